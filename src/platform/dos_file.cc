// DOS file handles are the host's file descriptors; every failure becomes -1.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

int dos_open(const char* path, int access) {
  int flags = access == DOS_WRITE ? O_WRONLY : access == DOS_RDWR ? O_RDWR : O_RDONLY;
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  int fd = open(path, flags | O_CLOEXEC);
  return fd < 0 ? -1 : fd;
}

int dos_create(const char* path) {
  if (path == nullptr) return -1;
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? -1 : fd;
}

int dos_read(int handle, void* buffer, unsigned count) {
  if (count > INT_MAX) count = INT_MAX;
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<int>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int>(done);
}

int dos_write(int handle, const void* buffer, unsigned count) {
  if (count > INT_MAX) count = INT_MAX;
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(handle, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<int>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int>(done);
}

int32_t dos_seek(int handle, int32_t offset, int origin) {
  off_t r = lseek(handle, offset, origin == DOS_SEEK_END ? SEEK_END : SEEK_SET);
  return r < 0 || r > INT32_MAX ? -1 : static_cast<int32_t>(r);
}

int32_t dos_filelength(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0 || st.st_size > INT32_MAX) return -1;
  return static_cast<int32_t>(st.st_size);
}

int dos_close(int handle) { return close(handle) == 0 ? 0 : -1; }
