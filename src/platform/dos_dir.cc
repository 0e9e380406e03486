// Find first / find next, the current drive and directories, and the critical-error hook,
// over the drive table; with no drive mapped, over host paths and the process's current
// directory as drive C:.
#include "platform/dos_dir.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos_names.h"
#include "platform/drive_state.h"
#include "platform/host_fs.h"

namespace {

constexpr int kDriveC = 2;
// DOS error codes a failed search reports.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kNoMoreFiles = 18;

DosHit make_hit(const std::string& name, uint8_t attrib, int64_t size) {
  DosHit hit{};
  std::memcpy(hit.name, name.data(), std::min(name.size(), sizeof hit.name - 1));
  hit.attrib = attrib;
  hit.size = static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX));
  return hit;
}

// The hits of a search of dir (a canonical host directory inside root) for pattern; root bounds the
// links followed ("/" for host paths). dots: the directory lies below a root and has the
// "." and ".." entries. 0, or EIO when the directory could not be read, another errno when
// it is missing.
int collect_hits(const std::string& root, const std::string& dir, bool dots,
                 const DosPattern& pattern, uint8_t attrib, bool read_only,
                 std::vector<DosHit>* hits) {
  const DosDirNames* listing = nullptr;
  if (const int err = dos_dir_listing(dir, &listing)) return err;
  const bool want_dirs = (attrib & DOS_ATTR_DIRECTORY) != 0;
  if (dots && want_dirs) {
    for (const char* dot : {".", ".."})
      if (dos_pattern_match(pattern, dot)) hits->push_back(make_hit(dot, DOS_ATTR_DIRECTORY, 0));
  }
  for (const DosEntry& e : listing->entries) {
    if (!dos_pattern_match(pattern, e.dos_name)) continue;
    const std::string path = host_join(dir, {e.host_name});
    HostStat st;
    std::string real;
    if (host_fs().stat(path, true, &st) != 0) continue;
    // dir is canonical and inside root, so only a link can lead elsewhere.
    if (st.symlink && (host_fs().real_path(path, &real) != 0 || !path_inside(root, real))) continue;
    if (st.kind == HostKind::kDirectory && want_dirs) {
      hits->push_back(make_hit(e.dos_name, DOS_ATTR_DIRECTORY, 0));
    } else if (st.kind == HostKind::kFile) {
      const bool ro = read_only || !st.writable;
      hits->push_back(
          make_hit(e.dos_name, DOS_ATTR_ARCHIVE | (ro ? DOS_ATTR_READ_ONLY : 0), st.size));
    }
  }
  return 0;
}

// A search of a host path pattern (no drive mapped).
int host_search(const char* pattern, uint8_t attrib, std::vector<DosHit>* hits) {
  if (pattern == nullptr || !*pattern) return kFileNotFound;
  const std::string text = pattern;
  const size_t slash = text.rfind('/');
  std::string dir = slash == std::string::npos ? "." : text.substr(0, slash + 1);
  DosPattern compiled;
  std::string real;
  if (!dos_pattern_compile(text.substr(slash + 1), &compiled)) return kFileNotFound;
  if (host_fs().real_path(dir, &real) != 0) return kPathNotFound;
  if (collect_hits("/", real, real != "/", compiled, attrib, false, hits) != 0)
    return kPathNotFound;
  return hits->empty() ? kFileNotFound : 0;
}

// A search of a DOS path pattern, asking the critical-error handler about device errors.
int drive_search(const char* pattern, uint8_t attrib, std::vector<DosHit>* hits) {
  for (;;) {
    DosWalk walk;
    const DosStatus status = dos_walk(pattern, &walk);
    uint8_t code = DOS_CRIT_READ_FAULT;
    if (status == DosStatus::kOk) {
      DosPattern compiled;
      if (walk.last.empty() || !dos_pattern_compile(walk.last, &compiled)) return kFileNotFound;
      const DosDrive& medium = drive_medium(walk.drive);
      hits->clear();
      const int err = collect_hits(medium.root, walk.dir, !walk.parts.empty(), compiled, attrib,
                                   medium.read_only, hits);
      if (err == 0) return hits->empty() ? kFileNotFound : 0;
      if (err != EIO) return kPathNotFound;
    } else if (status == DosStatus::kNotReady) {
      code = DOS_CRIT_NOT_READY;
    } else if (status != DosStatus::kReadFault) {
      return kPathNotFound;
    }
    if (!dos_critical(walk.drive, code, false)) return kPathNotFound;
  }
}

DosSearch* search_of(const DosFind* find) {
  if (find == nullptr || find->search < 0) return nullptr;
  const int slot = find->search % kSearchSlots;
  DosSearch& s = drive_table.search[slot];
  const uint32_t generation = static_cast<uint32_t>(find->search / kSearchSlots);
  return s.used && s.generation == generation ? &s : nullptr;
}

void release(DosFind* find) {
  if (DosSearch* s = search_of(find)) *s = DosSearch{};
  find->search = -1;
}

// Gives the next hit of s to find; false (and the slot released) at the end.
bool deliver(DosSearch& s, DosFind* find) {
  if (s.next >= s.hits.size()) {
    release(find);
    return false;
  }
  const DosHit& hit = s.hits[s.next++];
  std::memcpy(find->name, hit.name, sizeof find->name);
  find->attrib = hit.attrib;
  find->size = hit.size;
  if (s.next >= s.hits.size()) release(find);
  return true;
}

// Whether path, taken on a drive whose current directory is cur, names the drive's root.
bool names_root(const char* path, const std::vector<std::string>& cur) {
  const char* p = path[0] && path[1] == ':' ? path + 2 : path;
  if (*p != '\\' && *p != '/' && !cur.empty()) return false;
  std::string name;
  for (const char* q = p;; ++q) {
    if (*q && *q != '\\' && *q != '/') {
      name += *q;
      continue;
    }
    if (!name.empty() && name != "." && name != "..") return false;
    name.clear();
    if (!*q) return true;
  }
}

std::string host_cur_dir_text() {
  std::string cwd;
  if (host_fs().get_cwd(&cwd) != 0) return {};
  std::string text = cwd.substr(
      cwd.find_first_not_of('/') == std::string::npos ? cwd.size() : cwd.find_first_not_of('/'));
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

}  // namespace

int dos_find_first(const char* pattern, uint8_t attrib, DosFind* find) {
  if (find == nullptr) return kFileNotFound;
  if (DosSearch* old = search_of(find)) *old = DosSearch{};
  find->search = -1;
  std::vector<DosHit> hits;
  const int err = drive_table.active ? drive_search(pattern, attrib, &hits)
                                     : host_search(pattern, attrib, &hits);
  if (err != 0) return err;

  // A free slot, or else the one least recently started: its owner's next call then ends.
  int slot = 0;
  for (int i = 0; i < kSearchSlots; ++i) {
    if (!drive_table.search[i].used) {
      slot = i;
      break;
    }
    if (drive_table.search[i].generation < drive_table.search[slot].generation) slot = i;
  }
  DosSearch& s = drive_table.search[slot];
  s.used = true;
  s.generation = ++drive_table.search_generation % (INT32_MAX / kSearchSlots);
  s.hits = std::move(hits);
  s.next = 0;
  find->search = static_cast<int32_t>(s.generation) * kSearchSlots + slot;
  deliver(s, find);
  return 0;
}

int dos_find_next(DosFind* find) {
  DosSearch* s = search_of(find);
  if (s == nullptr) return kNoMoreFiles;
  return deliver(*s, find) ? 0 : kNoMoreFiles;
}

void dos_find_close(DosFind* find) {
  if (find != nullptr) release(find);
}

bool dos_cur_dir_lost(int drive) {
  if (!drive_table.active || drive < 0 || drive >= kDriveLetters) return false;
  return std::exchange(drive_table.drive[drive].cur_lost, false);
}

int dos_drive_count() {
  if (!drive_table.active) return kDriveC + 1;
  int count = 0;
  for (int d = 0; d < kDriveLetters; ++d)
    if (drive_table.drive[d].present) count = d + 1;
  return count;
}

int dos_get_drive() {
  return drive_table.active ? drive_table.current : kDriveC;
}

int dos_set_drive(int drive) {
  if (drive_table.active && drive >= 0 && drive < kDriveLetters && drive_table.drive[drive].present)
    drive_table.current = drive;
  return dos_drive_count();
}

int dos_get_cur_dir(int drive, char* dir) {
  if (dir == nullptr) return -1;
  const int d = drive == 0 ? dos_get_drive() : drive - 1;
  std::string text;
  if (!drive_table.active) {
    if (d != kDriveC) return -1;
    text = host_cur_dir_text();
  } else {
    if (d < 0 || d >= kDriveLetters || !drive_table.drive[d].present) return -1;
    // A drive with no medium reports its root without touching the drive.
    if (!drive_medium(d).root.empty() &&
        (!dos_settle_cur_dir(d) || !dos_cur_dir_text(d, drive_table.drive[d].cur, &text)))
      return -1;
  }
  if (text.size() > kDosCurDirMax) return -1;
  std::memcpy(dir, text.c_str(), text.size() + 1);
  return 0;
}

int dos_chdir(const char* path) {
  if (path == nullptr || !*path) return -1;
  if (!drive_table.active) return host_fs().change_dir(path) == 0 ? 0 : -1;
  for (;;) {
    DosWalk walk;
    DosStatus status = dos_walk(path, &walk);
    // The root of a drive is always there: going back to it needs no medium, so a dialog
    // that returns to an empty diskette drive's root asks nothing.
    if (status == DosStatus::kNotReady && names_root(path, drive_table.drive[walk.drive].cur)) {
      drive_table.drive[walk.drive].cur.clear();
      return 0;
    }
    if (status == DosStatus::kOk && !walk.last.empty()) {
      DosEntry entry;
      HostKind kind;
      std::string real;
      status = dos_name_valid(walk.last) ? dos_lookup(drive_medium(walk.drive).root, walk.dir,
                                                      walk.last, &entry, &real, &kind)
                                         : DosStatus::kBadPath;
      if (status == DosStatus::kOk && kind != HostKind::kDirectory) return -1;
      if (status == DosStatus::kOk) walk.parts.push_back(entry.host_name);
    }
    if (status == DosStatus::kOk) {
      std::string text;
      if (!dos_cur_dir_text(walk.drive, walk.parts, &text) || text.size() > kDosCurDirMax)
        return -1;
      drive_table.drive[walk.drive].cur = std::move(walk.parts);
      return 0;
    }
    const uint8_t code = status == DosStatus::kNotReady ? DOS_CRIT_NOT_READY : DOS_CRIT_READ_FAULT;
    if (status != DosStatus::kNotReady && status != DosStatus::kReadFault) return -1;
    if (!dos_critical(walk.drive, code, false)) return -1;
  }
}

void dos_set_critical_handler(CriticalErrorHandler handler) {
  drive_table.critical = handler;
}
