// DOS drive and directory services of the emulated PC: the current drive and the current
// directory of each drive, change directory, find first / find next, and the critical-error
// hook that a failing device call asks before it gives up.
//
// While drives are mapped (drives.h), every DOS path, also those given to dos_file.h, is a
// DOS path: an optional drive letter and colon, backslashes (forward slashes are taken too),
// names looked up without regard to case and shown as upper-case 8.3 names or their aliases.
// With no drive mapped (the power-on state of tests and batch tools) paths are host paths
// and these services answer as a machine with one drive C: over the host's current directory.
#pragma once

#include <cstdint>

// Attribute bits of a directory entry.
inline constexpr uint8_t DOS_ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
inline constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
inline constexpr uint8_t DOS_ATTR_LABEL = 0x08;
inline constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

// One search in progress and its last hit. The caller keeps it between dos_find_first and
// dos_find_next and must not change it; dos_find_close releases what the search holds (a
// search that ran to its end has released it already).
struct DosFind {
  uint8_t attrib = 0;   // attributes of the hit
  int32_t size = 0;     // file size in bytes (0 for directories)
  char name[13] = {};   // the DOS name: upper case, 8.3 (NAME.EXT) or its alias, NUL-ended
  int32_t search = -1;  // internal: the search slot, -1 when none
};

// Starts a search of pattern (a DOS path whose last part may hold * and ?) for entries with
// attributes allowed by attrib: plain files always; directories only when attrib has
// DOS_ATTR_DIRECTORY (then files are found too, as DOS does). "." and ".." are found in
// directories below a drive's root. Returns 0 with the first hit in *find, or non-zero when
// nothing matches or the directory cannot be read.
int dos_find_first(const char* pattern, uint8_t attrib, DosFind* find);
// The next hit of the search: 0, or non-zero when no more entries match.
int dos_find_next(DosFind* find);
// Ends a search early.
void dos_find_close(DosFind* find);

// The current drive, 0 = A:.
int dos_get_drive();
// Selects drive (0 = A:) when it exists; returns the number of drive letters (as DOS does,
// whether or not the selection worked). Selecting a diskette drive does not touch it.
int dos_set_drive(int drive);
// The current directory of drive (0 = the current drive, 1 = A:, ...), without drive letter
// and without the leading backslash ("" at the root, "SCANS\BOOK" below it), into dir (at
// least 65 bytes). 0, or -1 when the drive does not exist, its root is gone or it cannot be
// read. A current directory found gone is moved up first (dos_cur_dir_lost).
int dos_get_cur_dir(int drive, char* dir);
// Changes the current directory of the path's drive (the current drive when it names none)
// to path, absolute or relative. ".." never climbs above the drive's root. 0, or -1 when it
// does not exist.
int dos_chdir(const char* path);
// Whether the current directory of drive (0 = A:) was found gone since the last call. It has
// then been moved up to the nearest directory above it that is still there, the drive's root
// at most; each move is told once. A drive whose root is gone keeps its current directory
// and fails the calls that need it.
bool dos_cur_dir_lost(int drive);
// Number of drive letters the machine answers to (as dos_set_drive returns).
int dos_drive_count();

// DOS critical errors. A device error inside a DOS call (a diskette drive with its door
// open, a write to a write-protected drive, a read or write fault of the host) calls the
// installed handler before the call returns. ax: AH bit 7 clear for a disk error, AL the
// drive (0 = A:); di: the error code in its low byte (0 write-protected, 2 not ready,
// 10 write fault, 11 read fault, 12 general failure). The handler returns 1 to retry the
// operation or 3 to fail it; the call then returns its failure (-1, or non-zero for
// find). Without a handler the call fails at once.
inline constexpr uint8_t DOS_CRIT_WRITE_PROTECTED = 0;
inline constexpr uint8_t DOS_CRIT_NOT_READY = 2;
inline constexpr uint8_t DOS_CRIT_WRITE_FAULT = 10;
inline constexpr uint8_t DOS_CRIT_READ_FAULT = 11;
inline constexpr uint8_t DOS_CRIT_GENERAL_FAILURE = 12;
inline constexpr int DOS_CRIT_RETRY = 1;
inline constexpr int DOS_CRIT_FAIL = 3;
using CriticalErrorHandler = int (*)(uint16_t ax, uint16_t di);
// Installs handler for interrupt 0x24 (null: none). The previous handler is not returned.
void dos_set_critical_handler(CriticalErrorHandler handler);
