// The drive table: which host directory each letter stands for, and the walk of a DOS path
// through it. A walk never hands on a host path outside the drive's root: ".." is applied to
// the DOS path, not given to the host, and every directory and entry reached is checked by
// its canonical path, so a symbolic link that leaves the tree leads nowhere.
#include "platform/drives.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/drive_state.h"
#include "platform/host_fs.h"

// Holds the state these functions share with the file services: letters, current directories,
// search path and handle tags. drives_map fills a letter, and the first mapping switches the
// services from host paths to DOS paths. From then on dos_walk turns a path into a canonical host
// directory and a last part, and dos_lookup finds the host entry for that part. dos_walk uses
// dos_lookup for each named directory on the way, so aliases work at every level.
DriveTable drive_table;

namespace {

// Bit 0 says whether there are diskette drives at all, and bits 6 and 7 hold their number less
// one: 0x41 gives 2, 0x01 gives 1, 0x00 gives 0.
int diskette_count() {
  if (drive_table.equipment == nullptr) return 2;
  const uint16_t word = drive_table.equipment();
  return (word & 1) ? ((word >> 6) & 3) + 1 : 0;
}

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// Drives mapped but nothing else: the two diskette letters answer, with no medium.
void activate() {
  if (drive_table.active) return;
  drive_table.active = true;
  drive_table.drive[0].present = drive_table.drive[1].present = true;
}

bool is_directory(const std::string& path) {
  HostStat st;
  return host_fs().stat(path, true, &st) == 0 && st.kind == HostKind::kDirectory;
}

// Where the program runs from, to tell a run from the build tree.
std::string executable_dir() {
  std::string exe;
  if (host_fs().real_path("/proc/self/exe", &exe) != 0) return {};
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// The path is stored in canonical form because open_on_search_path passes it to dos_lookup as both
// root and directory. That form also lets one directory given by two spellings be listed once. A
// directory that does not exist is skipped without an error, and the order of adding is the order
// of searching.
void add_search_dir(const std::string& dir) {
  std::string real;
  if (host_fs().real_path(dir, &real) != 0 || !is_directory(real)) return;
  auto& path = drive_table.search_path;
  if (std::find(path.begin(), path.end(), real) == path.end()) path.push_back(real);
}

}  // namespace

// Only the medium is shared between A: and B:. Each letter keeps its own current directory, so
// callers take cur from the table entry of the letter and not from this result.
const DosDrive& drive_medium(int d) {
  const DosDrive* drives = drive_table.drive;
  if (d == 1 && diskette_count() <= 1) return drives[0].root.empty() ? drives[1] : drives[0];
  if (d == 0 && diskette_count() <= 1 && drives[0].root.empty()) return drives[1];
  return drives[d];
}

bool path_inside(const std::string& root, const std::string& real) {
  if (root == "/") return !real.empty() && real[0] == '/';
  // The separator after the prefix matters: /data/scans2 begins with /data/scans but is not inside
  // it. The root "/" already ends in a separator and would fail this test, hence its own case
  // above.
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          real[root.size()] == '/');
}

std::string host_join(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

int dos_dir_listing(const std::string& dir, const DosDirNames** listing) {
  // Keyed by the canonical path, so that a directory reached through a link shows the names
  // it shows by its own path.
  std::string real;
  HostStat st;
  if (const int err = host_fs().real_path(dir, &real)) return err;
  if (const int err = host_fs().stat(real, true, &st)) return err;
  DosDirNames& names = drive_table.names[real];
  *listing = &names;
  const DosDirStamp stamp{st.device, st.inode, st.mtime_ns, st.ctime_ns};
  if (names.listed && names.settled && names.stamp == stamp) return 0;

  // The stamp is taken before the names are read: a change in between is seen next time.
  std::vector<std::string> host_names;
  names.listed = false;
  if (const int err = host_fs().list_dir(real, &host_names)) return err;
  host_names.erase(std::remove_if(host_names.begin(), host_names.end(),
                                  [](const std::string& n) { return n.empty() || n[0] == '.'; }),
                   host_names.end());
  std::sort(host_names.begin(), host_names.end());
  std::vector<std::string> dos_names = dos_names_assign(names.table, host_names);
  names.entries.clear();
  names.entries.reserve(host_names.size());
  names.entry_of.clear();
  names.entry_of.reserve(host_names.size());
  for (size_t i = 0; i < host_names.size(); ++i) {
    names.entry_of.emplace(dos_names[i], i);
    names.entries.push_back({std::move(host_names[i]), std::move(dos_names[i])});
  }
  names.listed = true;
  names.stamp = stamp;
  // A change made within the same tick of the host's clock as the last one may leave the
  // time as it was: a directory changed that recently is listed again at its next use. A
  // time in whole seconds is taken for a file system that keeps no more.
  const int64_t changed = st.mtime_ns;
  const int64_t tick = changed % 1000000000 == 0 ? 2000000000 : 20000000;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  names.settled = changed != 0 && changed + tick < now;
  return 0;
}

int dos_list_dir(const std::string& dir, std::vector<DosEntry>* entries) {
  entries->clear();
  const DosDirNames* listing = nullptr;
  if (const int err = dos_dir_listing(dir, &listing)) return err;
  *entries = listing->entries;
  return 0;
}

DosNameTable& dos_name_table(const std::string& dir) {
  std::string real;
  if (host_fs().real_path(dir, &real) != 0) real = dir;
  return drive_table.names[real].table;
}

DosStatus dos_lookup(const std::string& root, const std::string& dir, const std::string& name,
                     DosEntry* entry, std::string* real, HostKind* kind) {
  const DosDirNames* listing = nullptr;
  if (const int err = dos_dir_listing(dir, &listing))
    return err == EIO ? DosStatus::kReadFault : DosStatus::kNoDir;
  const auto found = listing->entry_of.find(name);
  if (found == listing->entry_of.end()) return DosStatus::kMissing;
  const DosEntry* hit = &listing->entries[found->second];
  const std::string path = host_join(dir, {hit->host_name});
  HostStat st;
  *entry = *hit;
  // A link that leads nowhere is an entry all the same: its name is not free.
  if (const int err = host_fs().stat(path, true, &st))
    return err == EIO ? DosStatus::kReadFault : DosStatus::kLeadsOut;
  if (st.kind == HostKind::kOther) return DosStatus::kLeadsOut;
  // dir is canonical and inside root, so only a link can lead elsewhere.
  if (!st.symlink) {
    *real = path;
  } else if (host_fs().real_path(path, real) != 0 || !path_inside(root, *real)) {
    return DosStatus::kLeadsOut;
  }
  *kind = st.kind;
  return DosStatus::kOk;
}

bool dos_settle_cur_dir(int d) {
  DosDrive& drive = drive_table.drive[d];
  const std::string& root = drive_medium(d).root;
  if (root.empty()) return true;
  std::string real;
  if (host_fs().real_path(root, &real) != 0 || !is_directory(real)) return false;
  size_t kept = drive.cur.size();
  for (; kept > 0; --kept) {
    const std::vector<std::string> parts(drive.cur.begin(), drive.cur.begin() + kept);
    const int err = host_fs().real_path(host_join(root, parts), &real);
    // A directory the host cannot read now is not taken for gone.
    if (err != 0 && err != ENOENT && err != ENOTDIR) return true;
    if (err == 0 && path_inside(root, real) && is_directory(real)) break;
  }
  if (kept < drive.cur.size()) {
    drive.cur.resize(kept);
    drive.cur_lost = true;
  }
  return true;
}

DosStatus dos_walk(const char* path, DosWalk* walk) {
  if (path == nullptr) return DosStatus::kBadPath;
  const size_t length = std::strlen(path);
  if (length == 0 || length > kDosPathMax) return DosStatus::kBadPath;
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(path[i]) < 0x20) return DosStatus::kBadPath;

  const char* p = path;
  int d = drive_table.current;
  if (length >= 2 && p[1] == ':') {
    const char letter = static_cast<char>(dos_upper(std::string(1, p[0]))[0]);
    if (letter < 'A' || letter > 'Z') return DosStatus::kBadPath;
    d = letter - 'A';
    p += 2;
  }
  walk->drive = d;
  if (!drive_table.drive[d].present) return DosStatus::kNoDrive;
  const DosDrive& medium = drive_medium(d);
  if (medium.root.empty()) return DosStatus::kNotReady;

  std::vector<std::string> parts;
  if (!dos_settle_cur_dir(d)) return DosStatus::kNoDir;
  if (!is_separator(*p)) parts = drive_table.drive[d].cur;
  std::vector<std::string> names;
  for (const char* q = p;;) {
    while (is_separator(*q)) ++q;
    const char* end = q;
    while (*end && !is_separator(*end)) ++end;
    names.emplace_back(q, end);
    if (!*end) break;
    q = end;
  }
  std::string last = dos_upper(names.back());
  names.pop_back();
  if (last == "." || last == "..") {
    names.push_back(last);
    last.clear();
  }

  std::string dir;
  if (host_fs().real_path(host_join(medium.root, parts), &dir) != 0 ||
      !path_inside(medium.root, dir))
    return DosStatus::kNoDir;
  for (const std::string& given : names) {
    const std::string name = dos_upper(given);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (parts.empty()) continue;
      parts.pop_back();
      if (host_fs().real_path(host_join(medium.root, parts), &dir) != 0 ||
          !path_inside(medium.root, dir))
        return DosStatus::kNoDir;
      continue;
    }
    if (!dos_name_valid(name)) return DosStatus::kBadPath;
    DosEntry entry;
    HostKind kind;
    std::string real;
    const DosStatus found = dos_lookup(medium.root, dir, name, &entry, &real, &kind);
    if (found == DosStatus::kReadFault) return found;
    if (found != DosStatus::kOk || kind != HostKind::kDirectory) return DosStatus::kNoDir;
    parts.push_back(entry.host_name);
    dir = real;
  }
  walk->parts = std::move(parts);
  walk->dir = std::move(dir);
  walk->last = std::move(last);
  return DosStatus::kOk;
}

bool dos_critical(int drive, uint8_t code, bool writing) {
  if (drive_table.critical == nullptr) return false;
  // AH: bit 7 clear for a disk, bit 0 set for a write, bits 3 and 4: fail and retry allowed.
  const uint16_t ah = static_cast<uint16_t>(0x18 | (writing ? 0x01 : 0));
  // AL carries the drive: a write on C: gives 0x1902, a read on A: 0x1800.
  const uint16_t ax = static_cast<uint16_t>(ah << 8 | (drive & 0xFF));
  return drive_table.critical(ax, code) == DOS_CRIT_RETRY;
}

bool dos_cur_dir_text(int d, const std::vector<std::string>& parts, std::string* text) {
  std::string dir = drive_medium(d).root;
  text->clear();
  for (const std::string& part : parts) {
    const DosDirNames* listing = nullptr;
    if (dos_dir_listing(dir, &listing) != 0) return false;
    const auto& entries = listing->entries;
    const auto hit = std::lower_bound(
        entries.begin(), entries.end(), part,
        [](const DosEntry& e, const std::string& host) { return e.host_name < host; });
    if (hit == entries.end() || hit->host_name != part) return false;
    if (!text->empty()) *text += '\\';
    *text += hit->dos_name;
    dir = host_join(dir, {part});
  }
  return true;
}

void drives_set_equipment_source(uint16_t (*equipment)()) {
  drive_table.equipment = equipment;
}

void drives_reset() {
  auto* const equipment = drive_table.equipment;
  // This also drops the drive tags of open handles, so later errors on them fail plainly without
  // asking the handler.
  drive_table = DriveTable{};
  drive_table.equipment = equipment;
}

void drives_standard(const std::string& host_start_dir) {
  drive_table.names.clear();  // a program starts: no DOS name handed out yet
  for (DosDrive& d : drive_table.drive) d = DosDrive{};
  for (DosSearch& s : drive_table.search) s = DosSearch{};
  drive_table.search_path.clear();
  drive_table.active = false;
  activate();
  std::string error;
  // The whole host file system: a slip of a typed path must not write over the host's files.
  drives_map({'C', "/", true}, &error);
  drive_table.current = 2;
  if (drives_map({'D', host_start_dir, false}, &error)) drive_table.current = 3;
  const std::string exe_dir = executable_dir();
#if defined(KV_BUILD_DIR) && defined(KV_SOURCE_DATA_DIR)
  if (path_inside(KV_BUILD_DIR, exe_dir)) add_search_dir(KV_SOURCE_DATA_DIR);
#endif
  // An installation moved to another prefix keeps its trees beside its bin directory.
  if (!exe_dir.empty()) add_search_dir(exe_dir + "/../share/kelvadra");
#ifdef KV_DATA_DIR
  add_search_dir(KV_DATA_DIR);
#endif
}

bool drives_map(const DriveMapping& mapping, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  const char letter = static_cast<char>(dos_upper(std::string(1, mapping.letter))[0]);
  if (letter < 'A' || letter > 'Z') {
    *error = std::string("'") + mapping.letter + "' is not a drive letter";
    return false;
  }
  const int d = letter - 'A';
  std::string root;
  if (mapping.host_dir.empty()) {
    if (d > 1) {
      *error = std::string("drive ") + letter + ": needs a directory";
      return false;
    }
  } else if (host_fs().real_path(mapping.host_dir, &root) != 0 || !is_directory(root)) {
    *error = "no directory '" + mapping.host_dir + "'";
    return false;
  }
  activate();
  DosDrive& drive = drive_table.drive[d];
  drive.present = true;
  drive.root = root;
  drive.read_only = mapping.read_only;
  drive.cur.clear();
  drive.cur_lost = false;
  // A new diskette in the one physical drive is new under both letters.
  if (d <= 1) drive_table.drive[1 - d].cur.clear();
  if (!drive_table.drive[drive_table.current].present) drive_table.current = d;
  return true;
}

bool drives_map_option(const char* value, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  const std::string text = value ? value : "";
  const auto bad = [&] {
    *error = "--drive wants X=DIR or X=DIR:ro, not '" + text + "'";
    return false;
  };
  if (text.size() < 3 || text[1] != '=') return bad();
  DriveMapping mapping;
  mapping.letter = text[0];
  mapping.host_dir = text.substr(2);
  const std::string ro = ":ro";
  // "E=/scans:ro" maps /scans read-only. The size test makes sure a directory is left once the
  // suffix is cut off.
  if (mapping.host_dir.size() > ro.size() &&
      mapping.host_dir.compare(mapping.host_dir.size() - ro.size(), ro.size(), ro) == 0) {
    mapping.read_only = true;
    mapping.host_dir.resize(mapping.host_dir.size() - ro.size());
  } else if (mapping.host_dir == ro) {
    return bad();
  }
  return drives_map(mapping, error);
}

void drives_append(const std::string& host_dir) {
  add_search_dir(host_dir);
}

const std::vector<std::string>& drives_search_path() {
  return drive_table.search_path;
}

bool drives_active() {
  return drive_table.active;
}

bool drives_host_path(const char* dos_path, std::string* host_path) {
  if (!drive_table.active) {
    HostStat st;
    if (dos_path == nullptr || host_fs().stat(dos_path, true, &st) != 0) return false;
    *host_path = dos_path;
    return true;
  }
  DosWalk walk;
  if (dos_walk(dos_path, &walk) != DosStatus::kOk) return false;
  // The path ended at a directory, which dos_walk has already resolved, so there is no entry to
  // look up.
  if (walk.last.empty()) {
    *host_path = walk.dir;
    return true;
  }
  DosEntry entry;
  HostKind kind;
  return dos_name_valid(walk.last) && dos_lookup(drive_medium(walk.drive).root, walk.dir, walk.last,
                                                 &entry, host_path, &kind) == DosStatus::kOk;
}

bool drives_same_file(const char* a, const char* b) {
  std::string path_a, path_b;
  if (!drives_host_path(a, &path_a) || !drives_host_path(b, &path_b)) return false;
  HostStat st_a, st_b;
  if (host_fs().stat(path_a, true, &st_a) != 0 || host_fs().stat(path_b, true, &st_b) != 0)
    return false;
  if (st_a.inode != 0 || st_b.inode != 0)
    return st_a.device == st_b.device && st_a.inode == st_b.inode;
  // A file system that does not tell inodes: by the canonical paths.
  std::string real_a, real_b;
  return host_fs().real_path(path_a, &real_a) == 0 && host_fs().real_path(path_b, &real_b) == 0 &&
         real_a == real_b;
}
