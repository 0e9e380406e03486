// DOS file handles are the host's file descriptors. With no drive mapped, paths are host paths
// and every failure becomes -1; with drives mapped, paths are DOS paths walked through the
// drive table, and device errors ask the critical-error handler before the call gives up.
#include "platform/dos_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos_names.h"
#include "platform/drive_state.h"
#include "platform/host_fs.h"

namespace {

constexpr int kNoDrive = -1;

// What one attempt of a call came to: its result, or a device error for the handler.
struct Attempt {
  int result = -1;
  int drive = kNoDrive;
  int crit = -1;  // the critical error code, -1 for none
  bool writing = false;
};

Attempt done(int result) {
  return Attempt{result};
}

Attempt device_error(int drive, uint8_t code, bool writing) {
  return Attempt{-1, drive, code, writing};
}

// Repeats attempt while it meets a device error and the handler says retry.
template <class F>
int with_retries(F attempt) {
  for (;;) {
    const Attempt a = attempt();
    if (a.crit < 0) return a.result;
    if (!dos_critical(a.drive, static_cast<uint8_t>(a.crit), a.writing)) return -1;
  }
}

void tag_handle(int handle, int drive) {
  if (handle < 0) return;
  auto& tags = drive_table.handle_drive;
  if (static_cast<size_t>(handle) >= tags.size()) tags.resize(handle + 1, kNoDrive);
  tags[handle] = static_cast<int8_t>(drive);
}

int drive_of(int handle) {
  const auto& tags = drive_table.handle_drive;
  return handle >= 0 && static_cast<size_t>(handle) < tags.size() ? tags[handle] : kNoDrive;
}

int open_flags(int access) {
  return access == DOS_WRITE ? O_WRONLY : access == DOS_RDWR ? O_RDWR : O_RDONLY;
}

// The device error a failed host call on drive stands for, or a plain failure.
Attempt host_failure(int drive, int err, bool writing) {
  if (err == EIO)
    return device_error(drive, writing ? DOS_CRIT_WRITE_FAULT : DOS_CRIT_READ_FAULT, writing);
  if (err == EROFS) return device_error(drive, DOS_CRIT_WRITE_PROTECTED, true);
  return done(-1);
}

Attempt walk_failure(const DosWalk& walk, DosStatus status) {
  if (status == DosStatus::kNotReady) return device_error(walk.drive, DOS_CRIT_NOT_READY, false);
  if (status == DosStatus::kReadFault) return device_error(walk.drive, DOS_CRIT_READ_FAULT, false);
  return done(-1);
}

// A bare name on the data search path: its first directory that holds it, read only.
int open_on_search_path(const char* name) {
  const std::string wanted = dos_upper(name);
  if (!dos_name_valid(wanted)) return -1;
  for (const std::string& dir : drive_table.search_path) {
    DosEntry entry;
    HostKind kind;
    std::string real;
    if (dos_lookup(dir, dir, wanted, &entry, &real, &kind) != DosStatus::kOk ||
        kind != HostKind::kFile)
      continue;
    const int fd = host_fs().open(real, O_RDONLY | O_NOFOLLOW);
    if (fd >= 0) return fd;
  }
  return -1;
}

bool is_bare_name(const char* path) {
  return std::strpbrk(path, ":\\/") == nullptr;
}

Attempt open_on_drive(const char* path, int access, bool* missing) {
  const bool writing = access != DOS_READ;
  DosWalk walk;
  const DosStatus status = dos_walk(path, &walk);
  if (status == DosStatus::kNoDir) *missing = true;
  if (status != DosStatus::kOk) return walk_failure(walk, status);
  if (!dos_name_valid(walk.last)) return done(-1);
  const DosDrive& medium = drive_medium(walk.drive);
  DosEntry entry;
  HostKind kind;
  std::string real;
  const DosStatus found = dos_lookup(medium.root, walk.dir, walk.last, &entry, &real, &kind);
  if (found == DosStatus::kMissing) *missing = true;
  if (found != DosStatus::kOk) return walk_failure(walk, found);
  if (kind != HostKind::kFile) return done(-1);
  if (writing && medium.read_only) return device_error(walk.drive, DOS_CRIT_WRITE_PROTECTED, true);
  const int fd = host_fs().open(real, open_flags(access) | O_NOFOLLOW);
  if (fd < 0) return host_failure(walk.drive, -fd, writing);
  tag_handle(fd, walk.drive);
  return done(fd);
}

// Whether UTF-8 text holds a lower-case letter, Latin or Cyrillic.
bool has_lower(const std::string& text) {
  for (char32_t cp : utf8_to_u32(text))
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0x430 && cp <= 0x44F) || cp == 0x451) return true;
  return false;
}

// The host name a new file named dos_name takes in dir: the one the name was given to before,
// if any; else, beside an entry of the same DOS base name, that entry's host name with the new
// extension in the entry's case ("страница.pcx" makes "страница.txt", "СТРАНИЦА.PCX"
// "СТРАНИЦА.TXT", "scanner page.pcx", shown as SCANNE~1.PCX, "scanner page.txt" for
// SCANNE~1.TXT); else the name in lower case.
std::string new_host_name(const std::string& dir, const std::string& dos_name) {
  std::vector<DosEntry> entries;
  dos_list_dir(dir, &entries);
  const DosNameTable& table = dos_name_table(dir);
  if (const auto bound = table.host_of.find(dos_name); bound != table.host_of.end())
    return bound->second;
  const size_t dot = dos_name.find('.');
  const std::string base = dos_name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : dos_name.substr(dot);
  const std::string lower = dos_name_to_host(dos_lower(dos_name));
  for (const DosEntry& e : entries) {
    if (e.dos_name.substr(0, e.dos_name.find('.')) != base) continue;
    const size_t host_dot = e.host_name.rfind('.');
    const bool host_ext = host_dot != std::string::npos && host_dot > 0;
    const std::string host_base = host_ext ? e.host_name.substr(0, host_dot) : e.host_name;
    const bool lower_case = has_lower(host_ext ? e.host_name.substr(host_dot) : host_base);
    const std::string name = host_base + dos_name_to_host(lower_case ? dos_lower(ext) : ext);
    const bool taken = table.dos_of.count(name) != 0 ||
                       std::any_of(entries.begin(), entries.end(),
                                   [&](const DosEntry& other) { return other.host_name == name; });
    return taken ? lower : name;
  }
  return lower;
}

Attempt create_on_drive(const char* path) {
  DosWalk walk;
  const DosStatus status = dos_walk(path, &walk);
  if (status != DosStatus::kOk) return walk_failure(walk, status);
  if (!dos_name_valid(walk.last)) return done(-1);
  const DosDrive& medium = drive_medium(walk.drive);
  if (medium.read_only) return device_error(walk.drive, DOS_CRIT_WRITE_PROTECTED, true);
  DosEntry entry;
  HostKind kind;
  std::string real;
  const DosStatus found = dos_lookup(medium.root, walk.dir, walk.last, &entry, &real, &kind);
  int fd;
  if (found == DosStatus::kOk) {
    if (kind != HostKind::kFile) return done(-1);
    fd = host_fs().open(real, O_RDWR | O_TRUNC | O_NOFOLLOW);
  } else if (found == DosStatus::kMissing) {
    // O_EXCL: whatever else holds that host name is never followed or emptied.
    const std::string host_name = new_host_name(walk.dir, walk.last);
    fd = host_fs().open(host_join(walk.dir, {host_name}), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
    // Bound at once, so that the next listing shows the file by the name it was made by.
    if (fd >= 0) dos_name_bind(dos_name_table(walk.dir), host_name, walk.last);
  } else {
    // kLeadsOut: the name is a link out of the drive (or to nothing). Writing through it
    // would reach outside the drive, and a file made beside it would be a second entry of
    // the same name that the name could never open; the create fails.
    return walk_failure(walk, found);
  }
  if (fd < 0) return host_failure(walk.drive, -fd, true);
  tag_handle(fd, walk.drive);
  return done(fd);
}

// Memory files. Their handles sit above the host's descriptors (a process holds far fewer than
// 0x7000 of those) and below 0x8000, so that they fit the 16-bit handles the program keeps.
constexpr int kMemoryHandleBase = 0x7000;
constexpr int kMemoryHandleLimit = 0x8000;

struct MemoryHandle {
  std::shared_ptr<const std::string> bytes;  // null: the slot is free
  size_t position = 0;
};

std::map<std::string, std::shared_ptr<const std::string>>& memory_files() {
  static std::map<std::string, std::shared_ptr<const std::string>> files;
  return files;
}

std::vector<MemoryHandle>& memory_handles() {
  static std::vector<MemoryHandle> handles;
  return handles;
}

// The open memory file behind handle, or null when handle is not one.
MemoryHandle* memory_handle(int handle) {
  auto& handles = memory_handles();
  if (handle < kMemoryHandleBase) return nullptr;
  const size_t slot = static_cast<size_t>(handle - kMemoryHandleBase);
  return slot < handles.size() && handles[slot].bytes ? &handles[slot] : nullptr;
}

// A handle on the memory file registered as path; -1 when there is none or writing is asked
// for; -2 when path is not registered.
int open_memory_file(const char* path, int access) {
  const auto& files = memory_files();
  if (files.empty()) return -2;
  const auto file = files.find(path);
  if (file == files.end()) return -2;
  if (access != DOS_READ) return -1;
  auto& handles = memory_handles();
  size_t slot = 0;
  while (slot < handles.size() && handles[slot].bytes) ++slot;
  if (kMemoryHandleBase + slot >= static_cast<size_t>(kMemoryHandleLimit)) return -1;
  if (slot == handles.size()) handles.emplace_back();
  handles[slot] = MemoryHandle{file->second, 0};
  return kMemoryHandleBase + static_cast<int>(slot);
}

}  // namespace

void dos_memory_file(const std::string& name, std::string bytes) {
  memory_files()[name] = std::make_shared<const std::string>(std::move(bytes));
}

void dos_memory_file_forget(const std::string& name) {
  memory_files().erase(name);
}

int dos_open(const char* path, int access) {
  if (path == nullptr) return -1;
  const int memory = open_memory_file(path, access);
  if (memory != -2) return memory;
  if (!drive_table.active) {
    HostStat st;
    if (host_fs().stat(path, true, &st) != 0 || st.kind == HostKind::kDirectory) return -1;
    const int fd = host_fs().open(path, open_flags(access));
    tag_handle(fd, kNoDrive);
    return fd < 0 ? -1 : fd;
  }
  bool missing = false;
  const int fd = with_retries([&] {
    missing = false;
    return open_on_drive(path, access, &missing);
  });
  if (fd >= 0 || !missing || access != DOS_READ || !is_bare_name(path)) return fd;
  const int found = open_on_search_path(path);
  tag_handle(found, kNoDrive);
  return found;
}

int dos_create(const char* path) {
  if (path == nullptr) return -1;
  if (!drive_table.active) {
    const int fd = host_fs().open(path, O_RDWR | O_CREAT | O_TRUNC);
    tag_handle(fd, kNoDrive);
    return fd < 0 ? -1 : fd;
  }
  return with_retries([&] { return create_on_drive(path); });
}

int dos_read(int handle, void* buffer, unsigned count) {
  if (count > INT_MAX) count = INT_MAX;
  if (MemoryHandle* m = memory_handle(handle)) {
    const size_t n =
        std::min<size_t>(count, m->bytes->size() - std::min(m->position, m->bytes->size()));
    if (n > 0) std::memcpy(buffer, m->bytes->data() + m->position, n);
    m->position += n;
    return static_cast<int>(n);
  }
  const int drive = drive_of(handle);
  size_t got = 0;  // kept over a retry: what was read stays read
  return with_retries([&] {
    while (got < count) {
      const long n = host_fs().read(handle, static_cast<char*>(buffer) + got, count - got);
      if (n < 0) {
        if (drive != kNoDrive && n == -EIO) return device_error(drive, DOS_CRIT_READ_FAULT, false);
        return done(got > 0 ? static_cast<int>(got) : -1);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return done(static_cast<int>(got));
  });
}

int dos_write(int handle, const void* buffer, unsigned count) {
  if (count > INT_MAX) count = INT_MAX;
  if (memory_handle(handle) != nullptr) return -1;
  const int drive = drive_of(handle);
  size_t put = 0;  // kept over a retry: what was written stays written
  return with_retries([&] {
    if (drive != kNoDrive && drive_medium(drive).read_only)
      return device_error(drive, DOS_CRIT_WRITE_PROTECTED, true);
    while (put < count) {
      const long n = host_fs().write(handle, static_cast<const char*>(buffer) + put, count - put);
      if (n < 0) {
        if (drive != kNoDrive && n == -EIO) return device_error(drive, DOS_CRIT_WRITE_FAULT, true);
        return done(put > 0 ? static_cast<int>(put) : -1);
      }
      if (n == 0) break;
      put += static_cast<size_t>(n);
    }
    return done(static_cast<int>(put));
  });
}

int32_t dos_seek(int handle, int32_t offset, int origin) {
  if (MemoryHandle* m = memory_handle(handle)) {
    const int64_t base = origin == DOS_SEEK_END ? static_cast<int64_t>(m->bytes->size()) : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return -1;
    m->position = static_cast<size_t>(target);
    return static_cast<int32_t>(target);
  }
  const int64_t r = host_fs().seek(handle, offset, origin == DOS_SEEK_END ? SEEK_END : SEEK_SET);
  return r < 0 || r > INT32_MAX ? -1 : static_cast<int32_t>(r);
}

int32_t dos_filelength(int handle) {
  if (const MemoryHandle* m = memory_handle(handle))
    return m->bytes->size() > INT32_MAX ? -1 : static_cast<int32_t>(m->bytes->size());
  const int64_t length = host_fs().length(handle);
  return length < 0 || length > INT32_MAX ? -1 : static_cast<int32_t>(length);
}

int dos_close(int handle) {
  if (MemoryHandle* m = memory_handle(handle)) {
    *m = MemoryHandle{};
    return 0;
  }
  if (host_fs().close(handle) != 0) return -1;
  tag_handle(handle, kNoDrive);
  return 0;
}
