// The drive mapping of the emulated PC: which host directory each DOS drive letter stands
// for. The PC's main() sets it from its options; tests set it over temporary directories.
//
//   A: B:   diskette drives (as many as the equipment word says); unmapped, a drive with its
//           door open: every access raises the critical error "not ready"
//   C:      the host's root directory, read-only (--drive C=/ makes it writable)
//   D:      the directory the program was started from; the program starts at its root
//   --drive X=DIR[:ro] maps or remaps a letter, read-only with :ro
//
// Bare file names opened for reading that the current directory lacks are also looked up on
// the data search path (the checkout's data/ when run from the build tree, share/kelvadra
// beside the binary's bin directory, the installed data folder, --append DIR), so the
// recognition trees are found from any directory; a file in the current directory wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DriveMapping {
  char letter = 0;       // 'A'..'Z'
  std::string host_dir;  // host directory the drive's root stands for; empty: no medium
  bool read_only = false;
};

// No drive mapped: paths given to the DOS services are host paths (the power-on state). The
// critical-error handler is removed and searches in progress are forgotten.
void drives_reset();
// Where the diskette drives are counted: the BIOS equipment word (bits 6-7: drives minus one),
// installed by pc_reset_devices(). Without one the machine has two diskette drives.
void drives_set_equipment_source(uint16_t (*equipment)());
// The standard mapping: C: = "/" read-only, D: = host_start_dir, A: and B: diskette drives with no
// medium, current drive D: at its root; the data search path as described above.
void drives_standard(const std::string& host_start_dir);
// Maps (or remaps) one letter (either case) and sets its current directory to the root; false
// with a message in *error (when error is not null) when the letter is not A..Z or the
// directory does not exist. A diskette letter mapped to a directory holds that medium, mapped
// to "" it has none. The first letter mapped on a PC without drives gives it A: and B:, with
// no medium, and becomes the current drive.
bool drives_map(const DriveMapping& mapping, std::string* error);
// Parses the value of --drive ("X=DIR" or "X=DIR:ro") and maps it; false with a message
// (a trailing ":ro" is always taken for the flag).
bool drives_map_option(const char* value, std::string* error);
// Adds a directory to the data search path (after those already on it).
void drives_append(const std::string& host_dir);
// The data search path in force.
const std::vector<std::string>& drives_search_path();
// Whether a drive mapping is in force (DOS paths) or not (host paths).
bool drives_active();
// The host path a DOS path stands for, as the DOS services would open it (aliases resolved,
// never outside the mapped directories); false when it names nothing reachable. For tests
// and tools.
bool drives_host_path(const char* dos_path, std::string* host_path);
// Whether paths a and b (DOS paths, or host paths while no drive is mapped) name one host
// file: the same device and inode, so a link, a hard link or another drive's way to the file
// counts as the same; false when either names nothing.
bool drives_same_file(const char* a, const char* b);
