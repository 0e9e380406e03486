// The host file system over POSIX calls.
#include "platform/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Carries out file operations directly through POSIX calls and serves as the default behind
// host_fs(). Errors come back in two forms. Calls that return only a status give 0 or a positive
// errno, while open, read, write, seek and length give a negative errno, because their good
// results are zero or more. The object holds no state of its own; descriptors belong to the
// caller.
class SystemFs final : public HostFs {
 public:
  int list_dir(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return errno;
    for (;;) {
      // readdir returns null both at the end and on an error; only an errno cleared beforehand
      // tells them apart.
      errno = 0;
      const dirent* e = readdir(d);
      if (e == nullptr) break;
      if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
      names->emplace_back(e->d_name);
    }
    // Saved before closedir, which may change errno.
    const int err = errno;
    closedir(d);
    return err;
  }

  int stat(const std::string& path, bool follow, HostStat* st) override {
    struct stat s;
    if (::lstat(path.c_str(), &s) != 0) return errno;
    st->symlink = S_ISLNK(s.st_mode);
    // lstat has to come first, since stat would hide the link. With follow, s now describes the
    // target; without it, a link is reported as kOther.
    if (follow && st->symlink && ::stat(path.c_str(), &s) != 0) return errno;
    st->kind = S_ISREG(s.st_mode)   ? HostKind::kFile
               : S_ISDIR(s.st_mode) ? HostKind::kDirectory
                                    : HostKind::kOther;
    st->writable = (s.st_mode & S_IWUSR) != 0;
    st->size = s.st_size;
    st->device = static_cast<uint64_t>(s.st_dev);
    st->inode = static_cast<uint64_t>(s.st_ino);
    st->mtime_ns = int64_t{s.st_mtim.tv_sec} * 1000000000 + s.st_mtim.tv_nsec;
    st->ctime_ns = int64_t{s.st_ctim.tv_sec} * 1000000000 + s.st_ctim.tv_nsec;
    return 0;
  }

  int real_path(const std::string& path, std::string* real) override {
    char* r = ::realpath(path.c_str(), nullptr);
    if (r == nullptr) return errno;
    *real = r;
    // Given a null buffer, realpath allocates the result, which must be freed here.
    std::free(r);
    return 0;
  }

  int open(const std::string& path, int flags) override {
    // The mode counts only when flags ask for creation, and the umask still narrows it.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    return fd < 0 ? -errno : fd;
  }

  long read(int fd, void* buffer, size_t count) override {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, count);
      // A short count is passed on as it is; only a call interrupted by a signal is repeated.
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -errno;
    }
  }

  long write(int fd, const void* buffer, size_t count) override {
    for (;;) {
      const ssize_t n = ::write(fd, buffer, count);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -errno;
    }
  }

  int64_t seek(int fd, int64_t offset, int whence) override {
    const off_t r = ::lseek(fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -errno : static_cast<int64_t>(r);
  }

  int64_t length(int fd) override {
    struct stat s;
    if (::fstat(fd, &s) != 0) return -errno;
    return static_cast<int64_t>(s.st_size);
  }

  int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

  int get_cwd(std::string* dir) override {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return errno;
    *dir = buffer;
    return 0;
  }

  int change_dir(const std::string& dir) override { return ::chdir(dir.c_str()) == 0 ? 0 : errno; }
};

SystemFs system_fs;
HostFs* installed_fs = nullptr;

}  // namespace

HostFs& host_fs() {
  // An installed file system takes precedence; host_fs_set(nullptr) brings the system one back.
  // The pointer is not owned, so the object must outlive its installation.
  return installed_fs ? *installed_fs : system_fs;
}

void host_fs_set(HostFs* fs) {
  installed_fs = fs;
}

HostFs& host_fs_system() {
  return system_fs;
}
