// The drive layer's state and the path walk that the DOS file and directory services share.
// Private to src/platform: the programs use dos_file.h, dos_dir.h and drives.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos_dir.h"
#include "platform/dos_names.h"
#include "platform/host_fs.h"

inline constexpr int kDriveLetters = 26;
inline constexpr size_t kDosPathMax = 127;   // characters of a DOS path
inline constexpr size_t kDosCurDirMax = 64;  // characters of a current directory
inline constexpr int kSearchSlots = 16;      // searches that may be in progress at once

struct DosDrive {
  bool present = false;  // the letter answers (A: and B: always while drives are mapped)
  std::string root;      // canonical host directory of the drive's root; empty: no medium
  bool read_only = false;
  std::vector<std::string> cur;  // host names of the current directory below the root
  bool cur_lost = false;         // cur was found gone and moved up; not told yet (dos_cur_dir_lost)
};

// One entry found by a search.
struct DosHit {
  char name[13];
  uint8_t attrib;
  int32_t size;
};

struct DosSearch {
  bool used = false;
  uint32_t generation = 0;  // told to the caller, so a recycled slot is not taken for its own
  std::vector<DosHit> hits;
  size_t next = 0;
};

// One entry of a directory: its host name and the DOS name it is shown by.
struct DosEntry {
  std::string host_name;
  std::string dos_name;
};

// What tells that a host directory changed: a new entry, one gone or renamed changes its
// modification time.
struct DosDirStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool operator==(const DosDirStamp&) const = default;
};

// One host directory as DOS sees it.
struct DosDirNames {
  DosNameTable table;  // the DOS names handed out there
  // The last listing: the entries in bytewise order of their host names, and the entry of
  // each DOS name. Trusted while the directory shows the same stamp, unless it changed too
  // shortly before the listing for a later change to show a new time.
  bool listed = false;
  bool settled = false;
  DosDirStamp stamp;
  std::vector<DosEntry> entries;
  std::unordered_map<std::string, size_t> entry_of;
};

struct DriveTable {
  bool active = false;  // false: paths are host paths
  DosDrive drive[kDriveLetters];
  int current = 2;  // 0 = A:
  std::vector<std::string> search_path;
  CriticalErrorHandler critical = nullptr;
  uint16_t (*equipment)() = nullptr;  // the BIOS equipment word; null: two diskette drives
  std::vector<int8_t> handle_drive;   // the drive of each open handle, -1 for none
  DosSearch search[kSearchSlots];
  uint32_t search_generation = 0;
  // Each host directory (by its canonical path) as DOS sees it: the DOS names handed out
  // there, kept while the program runs so that a name never changes its meaning, and its
  // last listing, kept until the directory changes.
  std::map<std::string, DosDirNames> names;
};

extern DriveTable drive_table;

// A DOS path taken apart and walked from its drive's root down to the directory that holds
// its last part.
struct DosWalk {
  int drive = 0;                   // 0 = A:
  std::vector<std::string> parts;  // host names of that directory below the root
  std::string dir;                 // its host path
  std::string last;  // the last part in upper case; empty when the path ends at a directory
};

enum class DosStatus : uint8_t {
  kOk,
  kBadPath,    // not a DOS path: too long, a bad drive letter or name
  kNoDrive,    // no such drive letter
  kNotReady,   // a diskette drive with no medium
  kNoDir,      // a directory of the path does not exist
  kMissing,    // the last part does not exist
  kLeadsOut,   // the last part is a link that leaves the drive, or neither file nor directory
  kReadFault,  // the host could not read a directory
};

// The drive of letter d as the machine sees it: with one diskette drive, A: and B: are one
// physical drive and show the same medium (A:'s when both letters were given one).
const DosDrive& drive_medium(int d);
// Moves the current directory of drive letter d up to the nearest directory of it that is
// still there (the root at most) when it is gone, and notes the move. False when the drive's
// root itself is gone.
bool dos_settle_cur_dir(int d);
// Walks path (the current drive's current directory for what it leaves out). ".." stops at
// the root; every directory on the way is checked to lie inside the drive's root.
DosStatus dos_walk(const char* path, DosWalk* walk);
// The entries of host directory dir with their DOS names, hidden names left out, in bytewise
// order of their host names. 0 or an errno value.
int dos_list_dir(const std::string& dir, std::vector<DosEntry>* entries);
// The same without a copy: the directory's names and its listing, valid until the next call
// that lists a directory. 0 or an errno value.
int dos_dir_listing(const std::string& dir, const DosDirNames** listing);
// The names handed out in host directory dir.
DosNameTable& dos_name_table(const std::string& dir);
// Looks up name (a DOS name in upper case, or an alias) in dir, a canonical host directory
// inside root: *entry and the canonical host path, which lies inside root too. kOk, kMissing,
// kLeadsOut (an entry whose link leaves root or that is neither file nor directory; *entry is
// set) or kReadFault.
DosStatus dos_lookup(const std::string& root, const std::string& dir, const std::string& name,
                     DosEntry* entry, std::string* real, HostKind* kind);
// Whether the canonical path real lies inside the canonical root.
bool path_inside(const std::string& root, const std::string& real);
// Host path of a directory below root.
std::string host_join(const std::string& root, const std::vector<std::string>& parts);
// Asks the critical-error handler about error code on drive; true when it says retry.
bool dos_critical(int drive, uint8_t code, bool writing);
// The drive letter's current directory as DOS shows it ("SCANS\BOOK"); false when one of
// its directories cannot be read any more.
bool dos_cur_dir_text(int d, const std::vector<std::string>& parts, std::string* text);
