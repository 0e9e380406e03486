// DOS paths over the drive mapping: whatever a path holds (.., aliases, wildcards, long
// names, links), what it opens, lists or changes to lies inside the mapped directory.
//
// The tree: OUTSIDE/secret.txt beside ROOT, which D: stands for; ROOT holds a directory, a
// long name, names that differ by case, a link to a file outside and a link to a directory
// outside.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/dos_dir.h"
#include "platform/dos_file.h"
#include "platform/drives.h"

namespace fs = std::filesystem;

namespace {

std::string root_real;

void make_tree() {
  const fs::path base = fuzz_scratch_dir();
  const fs::path root = base / "root";
  fs::create_directories(root / "scans" / "book");
  fs::create_directories(base / "outside");
  std::ofstream(base / "outside" / "secret.txt") << "outside";
  std::ofstream(root / "page.pcx") << "p";
  std::ofstream(root / "scans" / "Scanned page one.pcx") << "s";
  std::ofstream(root / "scans" / "Page.pcx") << "a";
  std::ofstream(root / "scans" / "PAGE.PCX") << "b";
  std::ofstream(root / "scans" / "book" / "chapter.txt") << "c";
  std::error_code ec;
  fs::create_symlink(base / "outside" / "secret.txt", root / "leak.txt", ec);
  fs::create_directory_symlink(base / "outside", root / "out", ec);
  root_real = fs::canonical(root).string();
}

bool inside(const std::string& host) {
  char real[PATH_MAX];
  if (realpath(host.c_str(), real) == nullptr) return true;  // names nothing there
  const std::string r = real;
  return r == root_real || r.rfind(root_real + "/", 0) == 0;
}

bool fd_inside(int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return true;
  target[n] = 0;
  const std::string t = target;
  return t == root_real || t.rfind(root_real + "/", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    make_tree();
    return true;
  }();
  (void)ready;
  drives_reset();
  if (!drives_map({'D', fuzz_scratch_dir() + "/root", true}, nullptr)) std::abort();
  dos_set_drive(3);

  std::string path(reinterpret_cast<const char*>(data), size);
  path = path.c_str();  // a DOS path ends at its first NUL

  std::string host;
  if (drives_host_path(path.c_str(), &host) && !inside(host)) std::abort();

  const int handle = dos_open(path.c_str(), DOS_READ);
  if (handle != -1) {
    if (!fd_inside(handle)) std::abort();
    dos_close(handle);
  }
  DosFind find;
  for (int rc = dos_find_first(path.c_str(), DOS_ATTR_DIRECTORY, &find), n = 0; rc == 0 && n < 50;
       rc = dos_find_next(&find), ++n) {
    if (std::strlen(find.name) > 12) std::abort();
  }
  dos_find_close(&find);
  if (dos_chdir(path.c_str()) == 0) {
    char dir[80];
    if (dos_get_cur_dir(0, dir) == 0) {
      std::string here;
      if (drives_host_path((std::string("D:\\") + dir).c_str(), &here) && !inside(here))
        std::abort();
    }
  }
  drives_reset();
  return 0;
}
