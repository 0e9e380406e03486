// The file each run writes its text into: held in memory, so no directory is needed and
// nothing is left anywhere; the directory's file, made where memory offers none, names a
// directory it cannot use.
#include "run_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pcx_fixture.h"

namespace {

// Sets $TMPDIR for the life of the object and puts the old value back.
class TmpDirSetting {
 public:
  explicit TmpDirSetting(const std::string& dir) {
    const char* old = getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TmpDirSetting() {
    if (had_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

bool empty_dir(const std::string& dir) {
  return std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

// What the command does with a run file: empty it, write through a duplicate, read it back.
std::string write_and_read(int fd, const std::string& text) {
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) return "emptying failed";
  const int handle = dup(fd);
  if (write(handle, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    return "write failed";
  close(handle);
  std::string back(text.size() + 1, '\0');
  const ssize_t n = pread(fd, back.data(), back.size(), 0);
  back.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return back;
}

TEST(RunFile, IsHeldInMemoryAndNeedsNoTemporaryDirectory) {
  TempDir work;
  TmpDirSetting gone(work.file("gone"));
  std::string error;
  const int fd = make_run_file(&error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_EQ(error, "");
  char target[256] = {};
  ASSERT_GT(readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1),
            0);
  EXPECT_EQ(std::string(target).rfind("/memfd:", 0), 0u) << target;
  EXPECT_EQ(write_and_read(fd, "line one\r\nline two\r\n"), "line one\r\nline two\r\n");
  // A second page's run empties it first.
  EXPECT_EQ(write_and_read(fd, "x"), "x");
  close(fd);
  EXPECT_TRUE(empty_dir(work.path()));
}

TEST(RunFile, InTheTemporaryDirectoryHasNoNameThere) {
  TempDir tmp;
  {
    TmpDirSetting set(tmp.path());
    std::string error;
    const int fd = make_run_file_in_tmpdir(&error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(write_and_read(fd, "text\r\n"), "text\r\n");
    EXPECT_TRUE(empty_dir(tmp.path()));
    close(fd);
  }
  // Empty, it is /tmp.
  TmpDirSetting empty("");
  std::string error;
  const int fd = make_run_file_in_tmpdir(&error);
  EXPECT_GE(fd, 0) << error;
  if (fd >= 0) close(fd);
}

TEST(RunFile, InATemporaryDirectoryThatIsGoneNamesIt) {
  TempDir work;
  TmpDirSetting gone(work.file("gone"));
  std::string error;
  EXPECT_EQ(make_run_file_in_tmpdir(&error), -1);
  EXPECT_EQ(error, "cannot create a temporary file in $TMPDIR " + work.file("gone") +
                       ": No such file or directory");
}

}  // namespace
