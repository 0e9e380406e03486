// The host's file system as the DOS services reach it: the one seam between the emulated PC's
// files and drives and the machine it runs on. The system's own serves by default; a test may
// install another (one that fails on purpose, say) for as long as it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class HostKind : uint8_t { kFile, kDirectory, kOther };

struct HostStat {
  HostKind kind = HostKind::kOther;
  bool symlink = false;  // the path itself is a symbolic link (stat without following)
  bool writable = true;  // the owner may write it
  int64_t size = 0;
  // Which file it is: two paths of one file (links, hard links) share both.
  uint64_t device = 0;
  uint64_t inode = 0;
  // Last change of its contents and of its entry, in nanoseconds since 1970 (0: not known).
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
};

// Every call answers 0 or a positive errno value (ENOENT, EACCES, EIO, ...), except open, read
// and write, whose failures are the negated errno value.
class HostFs {
 public:
  virtual ~HostFs() = default;
  // The names in dir in no particular order, without "." and "..".
  virtual int list_dir(const std::string& dir, std::vector<std::string>* names) = 0;
  // What path is; follow: through a final symbolic link (symlink then tells what path was).
  virtual int stat(const std::string& path, bool follow, HostStat* st) = 0;
  // The absolute path without symbolic links, "." or ".." that path stands for.
  virtual int real_path(const std::string& path, std::string* real) = 0;
  // Opens path with open(2) flags (O_CLOEXEC is added); a descriptor, or -errno.
  virtual int open(const std::string& path, int flags) = 0;
  // One read(2) or write(2), retried after EINTR; bytes moved, or -errno.
  virtual long read(int fd, void* buffer, size_t count) = 0;
  virtual long write(int fd, const void* buffer, size_t count) = 0;
  // lseek(2) with SEEK_SET or SEEK_END; the new position, or -errno.
  virtual int64_t seek(int fd, int64_t offset, int whence) = 0;
  // Length of the open file, or -errno.
  virtual int64_t length(int fd) = 0;
  virtual int close(int fd) = 0;
  // The process's current directory (host paths of a PC without drives).
  virtual int get_cwd(std::string* dir) = 0;
  virtual int change_dir(const std::string& dir) = 0;
};

// The file system in force.
HostFs& host_fs();
// Installs fs (null: the system's again). The caller keeps fs alive while it is installed.
void host_fs_set(HostFs* fs);
// The system's own, for a test's file system to pass calls on to.
HostFs& host_fs_system();

// Passes every call on to the system's file system: a test's file system derives from it and
// overrides only the calls it changes.
class HostFsWrapper : public HostFs {
 public:
  int list_dir(const std::string& dir, std::vector<std::string>* names) override {
    return host_fs_system().list_dir(dir, names);
  }
  int stat(const std::string& path, bool follow, HostStat* st) override {
    return host_fs_system().stat(path, follow, st);
  }
  int real_path(const std::string& path, std::string* real) override {
    return host_fs_system().real_path(path, real);
  }
  int open(const std::string& path, int flags) override {
    return host_fs_system().open(path, flags);
  }
  long read(int fd, void* buffer, size_t count) override {
    return host_fs_system().read(fd, buffer, count);
  }
  long write(int fd, const void* buffer, size_t count) override {
    return host_fs_system().write(fd, buffer, count);
  }
  int64_t seek(int fd, int64_t offset, int whence) override {
    return host_fs_system().seek(fd, offset, whence);
  }
  int64_t length(int fd) override { return host_fs_system().length(fd); }
  int close(int fd) override { return host_fs_system().close(fd); }
  int get_cwd(std::string* dir) override { return host_fs_system().get_cwd(dir); }
  int change_dir(const std::string& dir) override { return host_fs_system().change_dir(dir); }
};
