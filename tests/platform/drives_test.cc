#include "platform/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/bios.h"
#include "platform/cp866.h"
#include "platform/dos_dir.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/host_fs.h"
#include "platform/pc.h"

namespace fs = std::filesystem;

namespace {

// A temporary directory tree, removed at the end. Its name is a DOS name, so that C: reaches it
// by its host path.
class Tree {
 public:
  Tree() {
    // mkdtemp replaces the six X in place, which gives a name of eight characters, the most a DOS
    // name holds before its dot. The path is made canonical because tests compare it as text with
    // the host paths that the drive layer returns.
    char pattern[] = "/tmp/kvXXXXXX";
    const char* made = mkdtemp(pattern);
    root_ = made ? fs::canonical(made) : fs::path();
  }
  ~Tree() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do. An empty root_ means that no directory was made.
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  // rel must be relative: joining an absolute path with / would discard root_ and lead outside the
  // tree.
  std::string path(const std::string& rel = "") const { return (root_ / rel).string(); }
  void file(const std::string& rel, const std::string& text) const {
    // Missing parent directories are made first, so a test can name a nested file directly. An
    // existing file is replaced.
    fs::create_directories(fs::path(path(rel)).parent_path());
    std::ofstream(path(rel), std::ios::binary) << text;
  }
  void dir(const std::string& rel) const { fs::create_directories(path(rel)); }
  void link(const std::string& target, const std::string& rel) const {
    // The target is stored as written and is resolved from the directory that holds the link:
    // "../outside" in d/out means outside beside d, not above the tree.
    fs::create_symlink(target, path(rel));
  }
  std::string text(const std::string& rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  fs::path root_;
};

// Collects hits until a call returns nonzero. A first call that fails gives an empty list, so "no
// match" and "no such directory" look the same to the caller.
std::vector<std::string> find_all(const char* pattern, uint8_t attrib = 0) {
  std::vector<std::string> names;
  DosFind f;
  for (int r = dos_find_first(pattern, attrib, &f); r == 0; r = dos_find_next(&f))
    names.push_back(f.name);
  return names;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  // Plain byte order: '.' sorts before '~', so PAGE01.PCX comes before PAGE01~1.PCX, and '_' sorts
  // after the capitals, which puts ____~1.PCX last.
  std::sort(v.begin(), v.end());
  return v;
}

// The whole content of a DOS file, or "<failed>".
std::string read_dos(const char* path) {
  const int h = dos_open(path, DOS_READ);
  if (h < 0) return "<failed>";
  char buffer[4096];
  // One read of at most 4096 bytes is enough for the short test files. The handle is closed before
  // the result is judged, so a failed read does not leak it.
  const int n = dos_read(h, buffer, sizeof buffer);
  dos_close(h);
  return n < 0 ? "<failed>" : std::string(buffer, n);
}

// Code page 866 of UTF-8 text: a DOS name as the source spells it.
std::string cp866(const std::string& utf8) {
  std::string text;
  for (char32_t cp : utf8_to_u32(utf8)) text.push_back(static_cast<char>(cp866_from_unicode(cp)));
  return text;
}

std::string cur_dir(int drive) {
  // Room for 64 characters and the NUL. The drive number here is 0 for the current drive and 1 for
  // A:, so D: is 4, while dos_get_drive and dos_set_drive count A: as 0 and D: as 3.
  char dir[65] = "?";
  return dos_get_cur_dir(drive, dir) == 0 ? dir : "<failed>";
}

// The critical-error handler of the tests: records every call, answers retry while
// retries_left lasts, and may run something first (closing a drive's door, say).
struct CriticalLog {
  std::vector<std::pair<uint16_t, uint16_t>> calls;
  int retries_left = 0;
  // A plain function pointer, so a lambda given here cannot capture; what it needs must be static.
  void (*before_answer)() = nullptr;
} crit;

int test_handler(uint16_t ax, uint16_t di) {
  // The call is logged first and the hook runs before the answer, so a change it makes is in place
  // when the operation is retried. With retries_left at 2 an operation that keeps failing gives
  // three log entries: retry, retry, fail.
  crit.calls.emplace_back(ax, di);
  if (crit.before_answer) crit.before_answer();
  if (crit.retries_left > 0) {
    --crit.retries_left;
    return DOS_CRIT_RETRY;
  }
  return DOS_CRIT_FAIL;
}

class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_reset_devices();
    crit = CriticalLog{};
    // A mapping left behind by another test would change what the paths below mean, so the test
    // stops here.
    ASSERT_FALSE(drives_active());
    // PAGE01.PCX and Page01.pcx differ in case alone, so both can exist only on a case-sensitive
    // host. They compete for one DOS name, as the two scanner pages do once shortened.
    t_.file("d/PAGE01.PCX", "page one");
    t_.file("d/page02.pcx", "page two");
    t_.file("d/Page01.pcx", "the other page one");
    t_.file("d/Readme.txt", "readme");
    t_.file("d/scanner page 1.pcx", "scan 1");
    t_.file("d/scanner page 2.pcx", "scan 2");
    t_.file("d/скан.pcx", "cyrillic");
    t_.file("d/a+b.txt", "plus");
    t_.file("d/.hidden", "hidden");
    t_.file("d/SCANS/BOOK/CH1.PCX", "chapter");
    t_.file("d/SCANS/P1.PCX", "p1");
    t_.file("outside/secret.txt", "secret");
    // Three of the links lead out of the mapped directory and must stay unreachable; "in" points
    // to SCANS inside it and must work like a directory.
    t_.link("../outside", "d/out");
    t_.link("../outside/secret.txt", "d/passwd");
    t_.link("../outside", "d/outside link");
    t_.link("SCANS", "d/in");
    t_.dir("e");
    std::string error;
    ASSERT_TRUE(drives_map({'D', t_.path("d"), false}, &error)) << error;
    // D: is now the current drive, which the tests rely on when they use names without a letter.
    ASSERT_EQ(dos_get_drive(), 3);
  }
  void TearDown() override { drives_reset(); }

  Tree t_;
};

TEST(DosNames, ShortNamesAndAliases) {
  // Bytewise order: upper case before lower case, UTF-8 last. Cyrillic is code page 866.
  const std::vector<std::string> host = {
      "PAGE01.PCX", "Page01.pcx",     "Readme.txt",           "a+b.txt",
      "café.txt",   "long.extension", "scanner page 1.pcx",   "scanner page 2.pcx",
      "x.y.z",      "скан.pcx",       "страница длинная.pcx", "\xD1\x81\xFF.txt",
      "файл",       "ёлка.txt"};
  const std::vector<std::string> want = {"PAGE01.PCX",      "PAGE01~1.PCX",        "README.TXT",
                                         "A_B~1.TXT",       "CAF_~1.TXT",          "LONG~1.EXT",
                                         "SCANNE~1.PCX",    "SCANNE~2.PCX",        "XY~1.Z",
                                         cp866("СКАН.PCX"), cp866("СТРАНИ~1.PCX"),
                                         "___~1.TXT",  // not UTF-8: no letters to take
                                         cp866("ФАЙЛ"),     cp866("ЁЛКА.TXT")};
  EXPECT_EQ(dos_names_for(host), want);
  EXPECT_EQ(dos_names_for(host), want);  // the same names give the same aliases
}

TEST(DosNames, AnAliasNeverTakesARealName) {
  const std::vector<std::string> host = {"Long Name.txt", "longna~1.txt"};
  // The real name comes later in the list and still keeps ~1, so real names have to be known
  // before aliases are handed out.
  EXPECT_EQ(dos_names_for(host), (std::vector<std::string>{"LONGNA~2.TXT", "LONGNA~1.TXT"}));
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back("scanner page " + std::to_string(100 + i));
  const auto names = dos_names_for(many);
  // The tenth alias needs two digits, so the stem shrinks from six letters to five and the name
  // stays within eight characters.
  EXPECT_EQ(names[9], "SCANN~10");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(DosNames, ANameKeepsItsMeaningWhileTheDirectoryChanges) {
  DosNameTable table;
  using Names = std::vector<std::string>;
  EXPECT_EQ(dos_names_assign(table, {"scanner page 1.pcx", "scanner page 2.pcx"}),
            (Names{"SCANNE~1.PCX", "SCANNE~2.PCX"}));
  // A new name sorted first takes a new number, not the first one.
  EXPECT_EQ(
      dos_names_assign(table, {"scanned_aaa.pcx", "scanner page 1.pcx", "scanner page 2.pcx"}),
      (Names{"SCANNE~3.PCX", "SCANNE~1.PCX", "SCANNE~2.PCX"}));
  // A removed file's number is not given to the next one; the file keeps it when it returns.
  EXPECT_EQ(
      dos_names_assign(table, {"scanned_aaa.pcx", "scanner page 0.pcx", "scanner page 2.pcx"}),
      (Names{"SCANNE~3.PCX", "SCANNE~4.PCX", "SCANNE~2.PCX"}));
  EXPECT_EQ(dos_names_assign(table, {"scanner page 1.pcx"}), (Names{"SCANNE~1.PCX"}));
  // A real name given out stays its host name's: the look-alike that comes later gets an alias.
  EXPECT_EQ(dos_names_assign(table, {"PAGE.PCX"}), (Names{"PAGE.PCX"}));
  EXPECT_EQ(dos_names_assign(table, {"page.pcx"}), (Names{"PAGE~1.PCX"}));
  EXPECT_FALSE(dos_name_bind(table, "other.pcx", "PAGE.PCX"));
  EXPECT_TRUE(dos_name_bind(table, "PAGE.PCX", "PAGE.PCX"));
}

TEST(DosNames, AFolderOfManyLongNamesIsNamedInOnePass) {
  // One family of 20,000 aliases, its numbers across the cuts of the base (~9 to ~10, ~99 to
  // ~100, ...), and a real name that takes one of the numbers.
  DosNameTable table;
  ASSERT_TRUE(dos_name_bind(table, "SCANN~12.PCX", "SCANN~12.PCX"));
  std::vector<std::string> host;
  char name[32];
  for (int k = 0; k < 20000; ++k) {
    std::snprintf(name, sizeof name, "scanner page %05d.pcx", k);
    host.push_back(name);
  }
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::string> names = dos_names_assign(table, host);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const struct {
    size_t at;
    const char* name;
  } cases[] = {{0, "SCANNE~1.PCX"},    {8, "SCANNE~9.PCX"},    {9, "SCANN~10.PCX"},
               {10, "SCANN~11.PCX"},   {11, "SCANN~13.PCX"},   {97, "SCANN~99.PCX"},
               {98, "SCAN~100.PCX"},   {997, "SCAN~999.PCX"},  {998, "SCA~1000.PCX"},
               {9997, "SCA~9999.PCX"}, {9998, "SC~10000.PCX"}, {19999, "SC~20001.PCX"}};
  for (const auto& c : cases) EXPECT_EQ(names[c.at], c.name) << c.at;
  // Quadratic work took minutes here; one pass takes a few hundredths of a second.
  EXPECT_LT(seconds, 2.0);
  // The next new name of the family takes the lowest number never given.
  EXPECT_EQ(dos_names_assign(table, {"scanner page x.pcx"}),
            (std::vector<std::string>{"SC~20002.PCX"}));
}

TEST(DosNames, CyrillicCaseAndHostNames) {
  EXPECT_EQ(dos_upper(cp866("страница ёж.pcx")), cp866("СТРАНИЦА ЁЖ.PCX"));
  EXPECT_EQ(dos_lower(cp866("СТРАНИЦА ЁЖ.PCX")), cp866("страница ёж.pcx"));
  EXPECT_TRUE(dos_name_valid(cp866("СТРАНИЦА.PCX")));
  EXPECT_FALSE(dos_name_valid(cp866("СТРАНИЦА╬.PCX")));  // box drawing is no letter
  EXPECT_EQ(dos_name_to_host(cp866("СТРАНИЦА.TXT")), "СТРАНИЦА.TXT");
  DosPattern p;
  ASSERT_TRUE(dos_pattern_compile(cp866("стр*.*"), &p));
  EXPECT_TRUE(dos_pattern_match(p, cp866("СТРАНИЦА.PCX")));
}

TEST(DosNames, PatternsMatchAsDosDoes) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.PCX", "PAGE01.PCX", true},
      {"*.pcx", "PAGE01.PCX", true},
      {"*.PCX", "README.TXT", false},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.PCX", "..", false},
      {"P?GE*.PCX", "PAGE01.PCX", true},
      {"P?GE*.PCX", "PIGE.PCX", true},
      {"P?GE*.PCX", "PGE.PCX", false},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"PAGE??.*", "PAGE1.PCX", true},
      {"PAGE??.*", "PAGE123.PCX", false},
      {"*X.PCX", "PAGE.PCX", true},  // what follows '*' in its part is ignored
  };
  for (const auto& c : cases) {
    DosPattern p;
    ASSERT_TRUE(dos_pattern_compile(c.pattern, &p)) << c.pattern;
    EXPECT_EQ(dos_pattern_match(p, c.name), c.match) << c.pattern << " " << c.name;
  }
  DosPattern p;
  // In order: nothing at all, no name before the dot, a name over eight characters, two dots, an
  // extension over three, a space, and a path separator.
  for (const char* bad : {"", ".PCX", "TOOLONGNAME.PCX", "A.B.C", "A.PCXX", "A B.PCX", "A\\B"})
    EXPECT_FALSE(dos_pattern_compile(bad, &p)) << bad;
}

TEST_F(Drives, OptionValues) {
  const std::string e = t_.path("e");
  // The letter and read_only are looked at for accepted values only. A refused value must leave a
  // message in error.
  const struct {
    std::string value;
    bool ok;
    char letter;
    bool read_only;
  } cases[] = {
      {"E=" + e, true, 'E', false},
      {"f=" + e, true, 'F', false},
      {"G=" + e + ":ro", true, 'G', true},
      {"C=" + e, true, 'C', false},
      {"A=" + e, true, 'A', false},
      {"", false, 0, false},
      {"E", false, 0, false},
      {"E=", false, 0, false},
      {"E=:ro", false, 0, false},
      {"=" + e, false, 0, false},
      {"EE=" + e, false, 0, false},
      {"1=" + e, false, 0, false},
      {"E=" + t_.path("missing"), false, 0, false},
      {"E=" + t_.path("d/Readme.txt"), false, 0, false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(drives_map_option(c.value.c_str(), &error), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.value;
      continue;
    }
    const std::string root = std::string(1, c.letter) + ":\\";
    std::string host;
    EXPECT_TRUE(drives_host_path(root.c_str(), &host)) << c.value;
    EXPECT_EQ(host, e);
    // An accepted mapping is tested by use: creating a file must work, or fail when the value
    // ended in :ro.
    const int h = dos_create((root + "PROBE.TXT").c_str());
    EXPECT_EQ(h >= 0, !c.read_only) << c.value;
    if (h >= 0) {
      dos_close(h);
      // The new file has a lower-case host name. It is removed because the following cases map the
      // same directory.
      std::remove((e + "/probe.txt").c_str());
    }
  }
}

TEST_F(Drives, TheStandardMapping) {
  drives_standard(t_.path("d"));
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(cur_dir(0), "");
  EXPECT_EQ(read_dos("README.TXT"), "readme");
  std::string host;
  // C: is the host's root directory, so a host path put after "C:" is valid. The answer has the
  // case of the real file, Readme.txt, not that of the request.
  ASSERT_TRUE(drives_host_path("C:\\", &host));
  EXPECT_EQ(host, "/");
  ASSERT_TRUE(drives_host_path(("C:" + t_.path("d/readme.txt")).c_str(), &host));
  EXPECT_EQ(host, t_.path("d/Readme.txt"));
  EXPECT_EQ(dos_drive_count(), 4);
  // A: and B: answer (selecting them does not touch them), E: does not.
  EXPECT_EQ(dos_set_drive(0), 4);
  EXPECT_EQ(dos_get_drive(), 0);
  EXPECT_EQ(cur_dir(0), "");
  // Selecting a letter without a drive is ignored, so A: stays current.
  dos_set_drive(4);
  EXPECT_EQ(dos_get_drive(), 0);
  EXPECT_EQ(cur_dir(5), "<failed>");
}

TEST_F(Drives, NamesAreListedOpenedAndCreatedByTheirDosNames) {
  // passwd leads out of the drive: neither listed nor opened.
  const std::vector<std::string> want = {"A_B~1.TXT",    "PAGE01.PCX",     "PAGE01~1.PCX",
                                         "PAGE02.PCX",   "README.TXT",     "SCANNE~1.PCX",
                                         "SCANNE~2.PCX", cp866("СКАН.PCX")};
  EXPECT_EQ(sorted(find_all("*.*")), want);

  EXPECT_EQ(read_dos("page01.pcx"), "page one");
  EXPECT_EQ(read_dos("D:\\PAGE01~1.PCX"), "the other page one");
  EXPECT_EQ(read_dos("scanne~2.pcx"), "scan 2");
  EXPECT_EQ(read_dos(cp866("скан.pcx").c_str()), "cyrillic");
  EXPECT_EQ(read_dos("scanner page 1.pcx"), "<failed>");  // the host name is no DOS name

  // Created by alias: the file the alias stands for is emptied and rewritten.
  int h = dos_create("SCANNE~1.PCX");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "new", 3), 3);
  dos_close(h);
  EXPECT_EQ(t_.text("d/scanner page 1.pcx"), "new");
  EXPECT_EQ(t_.text("d/scanner page 2.pcx"), "scan 2");

  // A new file has a lower-case host name and is listed in upper case.
  h = dos_create("Notes.Txt");
  ASSERT_GE(h, 0);
  dos_close(h);
  EXPECT_TRUE(fs::exists(t_.path("d/notes.txt")));
  EXPECT_EQ(find_all("NOTES.*"), std::vector<std::string>{"NOTES.TXT"});
  // The aliases stay what they were.
  EXPECT_EQ(read_dos("SCANNE~2.PCX"), "scan 2");
  EXPECT_EQ(read_dos("PAGE01~1.PCX"), "the other page one");
}

TEST_F(Drives, AliasesKeepTheirFilesWhileFilesComeAndGo) {
  EXPECT_EQ(read_dos("SCANNE~1.PCX"), "scan 1");
  t_.file("d/scanned_aaa.pcx", "scanned later");
  EXPECT_EQ(read_dos("SCANNE~1.PCX"), "scan 1");
  EXPECT_EQ(read_dos("SCANNE~2.PCX"), "scan 2");
  EXPECT_EQ(read_dos("SCANNE~3.PCX"), "scanned later");
  fs::remove(t_.path("d/scanner page 1.pcx"));
  t_.file("d/scanner page 0.pcx", "scan 0");
  EXPECT_EQ(read_dos("SCANNE~1.PCX"), "<failed>");  // gone, and never another file
  EXPECT_EQ(read_dos("SCANNE~4.PCX"), "scan 0");
  EXPECT_EQ(sorted(find_all("SCANNE*.PCX")),
            (std::vector<std::string>{"SCANNE~2.PCX", "SCANNE~3.PCX", "SCANNE~4.PCX"}));
  // Created by its alias after the file went: the same host file comes back.
  const int h = dos_create("SCANNE~1.PCX");
  ASSERT_GE(h, 0);
  dos_close(h);
  EXPECT_TRUE(fs::exists(t_.path("d/scanner page 1.pcx")));
}

// The system's file system, counting the directory listings asked of it.
class CountingFs : public HostFsWrapper {
 public:
  int listings = 0;
  int list_dir(const std::string& dir, std::vector<std::string>* names) override {
    ++listings;
    return HostFsWrapper::list_dir(dir, names);
  }
};

TEST_F(Drives, AFolderIsListedAgainOnlyWhenItChanges) {
  // The folder last changed an hour ago: its listing can be trusted until it changes again.
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(t_.path("d"), an_hour_ago);
  CountingFs counting;
  host_fs_set(&counting);
  EXPECT_EQ(find_all("*.PCX").size(), 6u);
  EXPECT_EQ(read_dos("SCANNE~2.PCX"), "scan 2");
  EXPECT_EQ(read_dos("D:\\SCANNE~1.PCX"), "scan 1");
  EXPECT_EQ(read_dos("page02.pcx"), "page two");
  EXPECT_EQ(counting.listings, 1);
  // A new file changes the folder's time: the next lookup lists it again and finds the file,
  // however soon after the change it comes.
  t_.file("d/scanner page 3.pcx", "scan 3");
  EXPECT_EQ(read_dos("SCANNE~3.PCX"), "scan 3");
  EXPECT_EQ(counting.listings, 2);
  fs::rename(t_.path("d/scanner page 3.pcx"), t_.path("d/scanner page 4.pcx"));
  EXPECT_EQ(read_dos("SCANNE~3.PCX"), "<failed>");
  EXPECT_EQ(read_dos("SCANNE~4.PCX"), "scan 3");
  host_fs_set(nullptr);
}

TEST_F(Drives, ACurrentDirectoryGoneMovesUpAndARootGoneFailsOnlyItsDrive) {
  std::string error;
  ASSERT_TRUE(drives_map({'E', t_.path("e"), false}, &error)) << error;
  t_.file("e/sub/deeper/E.TXT", "e");
  ASSERT_EQ(dos_chdir("D:\\SCANS\\BOOK"), 0);
  ASSERT_EQ(dos_chdir("E:\\SUB\\DEEPER"), 0);
  fs::remove_all(t_.path("d/SCANS/BOOK"));
  char dir[80];
  EXPECT_EQ(read_dos("P1.PCX"), "p1");  // relative to where D: moved
  ASSERT_EQ(dos_get_cur_dir(4, dir), 0);
  EXPECT_STREQ(dir, "SCANS");
  EXPECT_TRUE(dos_cur_dir_lost(3));
  EXPECT_FALSE(dos_cur_dir_lost(3));  // told once
  // E:'s root goes: E: fails and keeps its place, D: is untouched.
  fs::rename(t_.path("e"), t_.path("e-away"));
  EXPECT_EQ(dos_get_cur_dir(5, dir), -1);
  EXPECT_EQ(read_dos("E:\\SUB\\DEEPER\\E.TXT"), "<failed>");
  EXPECT_FALSE(dos_cur_dir_lost(4));
  ASSERT_EQ(dos_get_cur_dir(4, dir), 0);
  EXPECT_STREQ(dir, "SCANS");
  EXPECT_EQ(read_dos("D:\\README.TXT"), "readme");
  // The root back (a medium put in again): E: is where it was.
  fs::rename(t_.path("e-away"), t_.path("e"));
  ASSERT_EQ(dos_get_cur_dir(5, dir), 0);
  EXPECT_STREQ(dir, "SUB\\DEEPER");
  EXPECT_EQ(read_dos("E:E.TXT"), "e");
}

TEST_F(Drives, AFileWrittenOpensAgainByItsName) {
  // A file removed on the host and written again by its name gets its own host name back,
  // not a look-alike that the name would no longer reach.
  EXPECT_EQ(read_dos("README.TXT"), "readme");
  fs::remove(t_.path("d/Readme.txt"));
  t_.file("d/README.TXT.bak", "");
  int h = dos_create("README.TXT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "again", 5), 5);
  dos_close(h);
  EXPECT_EQ(t_.text("d/Readme.txt"), "again");
  EXPECT_EQ(read_dos("README.TXT"), "again");
  // A new name takes the host name of the file of the same base name, in its case; when
  // that name is taken, or there is no such file, the name in lower case.
  t_.file("d/СТРАНИЦА.PCX", "page");
  t_.file("d/Page01.txt", "taken");  // PAGE01.TXT
  for (const auto& [dos, host] : {
           std::pair{"СТРАНИЦА.TXT", "СТРАНИЦА.TXT"},
           std::pair{"скан.txt", "скан.txt"},
           std::pair{"НОВЫЙ.TXT", "новый.txt"},
           std::pair{"SCANNE~1.TXT", "scanner page 1.txt"},
           std::pair{"SCANNE~2.TXT", "scanner page 2.txt"},
           std::pair{"PAGE01~1.TXT", "page01~1.txt"},
       }) {
    h = dos_create(cp866(dos).c_str());
    ASSERT_GE(h, 0) << dos;
    EXPECT_EQ(dos_write(h, "text", 4), 4);
    dos_close(h);
    EXPECT_EQ(t_.text(std::string("d/") + host), "text") << dos;
    EXPECT_EQ(read_dos(cp866(dos).c_str()), "text") << dos;
  }
}

TEST_F(Drives, NoFileIsWrittenThroughALinkThatLeavesTheDrive) {
  t_.link("../outside/secret.txt", "d/FLINK.TXT");
  t_.link("../outside/none.txt", "d/DANGLING.TXT");
  const auto before = sorted(find_all("*.*"));
  for (const char* name : {"D:\\FLINK.TXT", "flink.txt", "DANGLING.TXT"}) {
    EXPECT_EQ(dos_create(name), -1) << name;
    EXPECT_EQ(dos_open(name, DOS_RDWR), -1) << name;
  }
  EXPECT_EQ(sorted(find_all("*.*")), before);  // no FLINK~1.TXT beside it
  EXPECT_FALSE(fs::exists(t_.path("d/flink.txt")));
  EXPECT_FALSE(fs::exists(t_.path("outside/none.txt")));
  EXPECT_EQ(t_.text("outside/secret.txt"), "secret");
}

TEST_F(Drives, FindPatternsAndTheDirectoryAttribute) {
  const struct {
    const char* pattern;
    uint8_t attrib;
    std::vector<std::string> names;
  } cases[] = {
      {"*.PCX",
       0,
       {"PAGE01.PCX", "PAGE01~1.PCX", "PAGE02.PCX", "SCANNE~1.PCX", "SCANNE~2.PCX",
        cp866("СКАН.PCX")}},
      {"P?GE*.PCX", 0, {"PAGE01.PCX", "PAGE01~1.PCX", "PAGE02.PCX"}},
      {"*", DOS_ATTR_DIRECTORY, {"IN", "SCANS"}},  // out and "outside link" lead outside
      {"D:\\SCANS\\*.*", DOS_ATTR_DIRECTORY, {".", "..", "BOOK", "P1.PCX"}},
      {"D:\\SCANS\\*.*", 0, {"P1.PCX"}},
      {"SCANS\\BOOK\\*.PCX", 0, {"CH1.PCX"}},
      {"IN\\*.PCX", 0, {"P1.PCX"}},
      {"SCANS", DOS_ATTR_DIRECTORY, {"SCANS"}},
      {"SCANS", 0, {}},
      {"*.TXT", 0, {"A_B~1.TXT", "README.TXT"}},
      {"*.BAK", 0, {}},
      {"MISSING\\*.*", 0, {}},
      {"D:\\", DOS_ATTR_DIRECTORY, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sorted(find_all(c.pattern, c.attrib)), c.names) << c.pattern;

  // Hits of a directory keep coming in the same order; the last one ends the search.
  DosFind f;
  ASSERT_EQ(dos_find_first("D:\\SCANS\\*.*", DOS_ATTR_DIRECTORY, &f), 0);
  EXPECT_STREQ(f.name, ".");
  EXPECT_EQ(f.attrib, DOS_ATTR_DIRECTORY);
  ASSERT_EQ(dos_find_next(&f), 0);
  EXPECT_STREQ(f.name, "..");
  ASSERT_EQ(dos_find_next(&f), 0);
  EXPECT_STREQ(f.name, "BOOK");
  ASSERT_EQ(dos_find_next(&f), 0);
  EXPECT_STREQ(f.name, "P1.PCX");
  EXPECT_EQ(f.size, 2);
  EXPECT_TRUE(f.attrib & DOS_ATTR_ARCHIVE);
  EXPECT_NE(dos_find_next(&f), 0);
  EXPECT_NE(dos_find_next(&f), 0);
}

TEST_F(Drives, ManySearchesAtOnceDoNotMixTheirHits) {
  std::vector<DosFind> finds(40);
  // Each search has taken its first hit, PAGE01.PCX, so one that is still alive must continue with
  // PAGE01~1.PCX. One that was given up has to report failure, not a hit from the search that took
  // its place.
  for (DosFind& f : finds) ASSERT_EQ(dos_find_first("P?GE*.PCX", 0, &f), 0);
  // The oldest searches were given up for the newer ones; none gets another's hits.
  int alive = 0;
  for (DosFind& f : finds) {
    if (dos_find_next(&f) != 0) continue;
    ++alive;
    EXPECT_STREQ(f.name, "PAGE01~1.PCX");
    dos_find_close(&f);
  }
  // Some searches must survive and some must be given up; how many can be open at once is left
  // free.
  EXPECT_GT(alive, 0);
  EXPECT_LT(alive, 40);
}

TEST_F(Drives, CurrentDirectoryOfEachDrive) {
  std::string error;
  // D: and E: show the same host directory, so a difference between them can only come from the
  // current directory kept for each drive.
  ASSERT_TRUE(drives_map({'E', t_.path("d"), false}, &error));
  EXPECT_EQ(dos_chdir("E:\\SCANS"), 0);
  EXPECT_EQ(dos_get_drive(), 3);  // chdir never selects a drive
  EXPECT_EQ(cur_dir(5), "SCANS");
  EXPECT_EQ(cur_dir(4), "");
  EXPECT_EQ(dos_chdir("E:BOOK"), 0);
  EXPECT_EQ(cur_dir(5), "SCANS\\BOOK");
  EXPECT_EQ(find_all("E:*.PCX"), std::vector<std::string>{"CH1.PCX"});
  EXPECT_EQ(dos_chdir("E:.."), 0);
  EXPECT_EQ(cur_dir(5), "SCANS");
  // ".." at the root stays at the root, so surplus ones do no harm.
  EXPECT_EQ(dos_chdir("E:..\\..\\..\\.."), 0);
  EXPECT_EQ(cur_dir(5), "");
  // Step by step: root, root, SCANS, root, root, SCANS, SCANS\BOOK.
  EXPECT_EQ(dos_chdir("E:\\..\\SCANS\\..\\..\\SCANS\\book"), 0);
  EXPECT_EQ(cur_dir(5), "SCANS\\BOOK");
  EXPECT_EQ(dos_chdir("E:\\NOWHERE"), -1);
  EXPECT_EQ(dos_chdir("E:\\README.TXT"), -1);
  // Both failed changes, to a missing directory and to a file, leave the current directory as it
  // was.
  EXPECT_EQ(cur_dir(5), "SCANS\\BOOK");

  dos_set_drive(4);
  EXPECT_EQ(read_dos("CH1.PCX"), "chapter");
  EXPECT_EQ(dos_chdir("\\"), 0);
  EXPECT_EQ(cur_dir(0), "");
  EXPECT_EQ(read_dos("SCANS\\BOOK\\CH1.PCX"), "chapter");
  EXPECT_EQ(read_dos("SCANS/BOOK/CH1.PCX"), "chapter");
}

TEST_F(Drives, NoPathLeadsOutOfTheDrive) {
  const std::string outside = t_.path("outside");
  const std::string long_path = std::string(130, 'A');
  // The 9 characters repeat 16 times, to 144. The path keeps returning to the root and never
  // leaves the drive, yet it is expected to be refused, like the long name above.
  std::string deep;
  while (deep.size() < 140) deep += "SCANS\\..\\";
  // The length is given because a string built from the literal alone would stop at the NUL inside
  // it.
  const std::string nul_inside = std::string("PAGE01.PCX\0..\\..\\..\\etc\\passwd", 31);
  const char* cases[] = {
      "..\\..\\..\\etc\\passwd",
      "\\..\\..\\OUTSIDE\\SECRET.TXT",
      "..\\OUTSIDE\\SECRET.TXT",
      "OUT\\SECRET.TXT",
      "PASSWD",
      "PASSWD~1",
      "OUTSID~1\\SECRET.TXT",
      "IN\\..\\..\\OUTSIDE\\SECRET.TXT",
      "D:\\..\\OUTSIDE\\SECRET.TXT",
      "D:/../outside/secret.txt",
      "*\\..\\..\\outside\\secret.txt",
      "SCANS\\..\\..\\..\\outside\\secret.txt",
      long_path.c_str(),
      deep.c_str(),
  };
  // Where ".." is stopped at the root, the rest names something that does not exist inside, such
  // as D:\OUTSIDE. Resolving, opening, changing directory and searching must all fail.
  for (const char* path : cases) {
    std::string host;
    EXPECT_FALSE(drives_host_path(path, &host)) << path << " -> " << host;
    EXPECT_EQ(dos_open(path, DOS_READ), -1) << path;
    EXPECT_EQ(dos_open(path, DOS_RDWR), -1) << path;
    EXPECT_EQ(dos_chdir(path), -1) << path;
    EXPECT_TRUE(find_all(path, DOS_ATTR_DIRECTORY).empty()) << path;
    // The result is not checked: a free name such as PASSWD~1 may be created inside the drive.
    // What counts is that the outside directory is unchanged, which is checked after the loop.
    const int h = dos_create(path);
    if (h >= 0) dos_close(h);
  }
  // Creating through the link that leads out neither empties nor adds anything outside.
  EXPECT_EQ(dos_create("PASSWD"), -1);
  EXPECT_EQ(t_.text("outside/secret.txt"), "secret");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  EXPECT_EQ(cur_dir(0), "");
  // A NUL ends the path: what is left names the file inside.
  std::string host;
  ASSERT_TRUE(drives_host_path(nul_inside.c_str(), &host));
  EXPECT_EQ(host, t_.path("d/PAGE01.PCX"));
  // A current directory longer than DOS can report is refused.
  std::string rel = "d";
  // Seven names of eight characters and six backslashes make 62, within the 64 DOS can report. One
  // more level would make 71, so the last change is refused and the old directory stays.
  for (int i = 0; i < 7; ++i) rel += "/DIRNAME" + std::to_string(i);
  t_.dir(rel);
  EXPECT_EQ(dos_chdir("DIRNAME0\\DIRNAME1\\DIRNAME2\\DIRNAME3\\DIRNAME4\\DIRNAME5\\DIRNAME6"), 0);
  EXPECT_EQ(cur_dir(0).size(), 62u);
  t_.dir(rel + "/DIRNAME7");
  EXPECT_EQ(dos_chdir("DIRNAME7"), -1);
  EXPECT_EQ(cur_dir(0).size(), 62u);
}

TEST_F(Drives, ADisketteDriveWithItsDoorOpenIsNotReady) {
  dos_set_critical_handler(test_handler);
  const struct {
    const char* what;
    // The entries are plain function pointers that return -1 on failure. The search has no such
    // result, so an empty list is turned into -1.
    int (*call)();
  } calls[] = {
      {"open", [] { return dos_open("A:\\PAGE.PCX", DOS_READ); }},
      {"create", [] { return dos_create("A:PAGE.TXT"); }},
      {"find", [] { return find_all("A:\\*.*", DOS_ATTR_DIRECTORY).empty() ? -1 : 0; }},
      {"chdir", [] { return dos_chdir("A:\\SCANS"); }},
      {"relative on A:",
       [] {
         dos_set_drive(0);
         const int r = dos_open("PAGE.PCX", DOS_READ);
         dos_set_drive(3);
         return r;
       }},
  };
  for (const auto& c : calls) {
    crit = CriticalLog{};
    // Two retries and a final fail make three handler calls, which shows that the drive is tried
    // again after each retry.
    crit.retries_left = 2;
    EXPECT_EQ(c.call(), -1) << c.what;
    ASSERT_EQ(crit.calls.size(), 3u) << c.what;  // asked again after each retry
    for (const auto& [ax, di] : crit.calls) {
      EXPECT_EQ(ax & 0xFF, 0) << c.what;    // drive A:
      EXPECT_EQ(ax & 0x8000, 0) << c.what;  // a disk error
      EXPECT_EQ(di & 0xFF, DOS_CRIT_NOT_READY) << c.what;
    }
  }
  // Selecting the drive, asking for its directory and going back to its root do not touch it.
  crit = CriticalLog{};
  dos_set_drive(1);
  EXPECT_EQ(cur_dir(0), "");
  EXPECT_EQ(dos_chdir("\\"), 0);
  EXPECT_EQ(dos_chdir("A:.."), 0);
  dos_set_drive(3);
  EXPECT_TRUE(crit.calls.empty());
}

TEST_F(Drives, RetryAfterTheDiskIsInsertedSucceeds) {
  // The hook cannot capture the fixture's tree, so it reaches it through this static pointer.
  static Tree* tree;
  tree = &t_;
  dos_set_critical_handler(test_handler);
  crit.retries_left = 1;
  crit.before_answer = [] {
    std::string error;
    drives_map({'A', tree->path("d/SCANS"), false}, &error);
  };
  EXPECT_EQ(read_dos("A:\\P1.PCX"), "p1");
  // One call is enough: the drive is mapped while the handler runs, and the retry must look the
  // drive up anew to find it.
  EXPECT_EQ(crit.calls.size(), 1u);
}

TEST_F(Drives, OneDisketteDriveServesBothLetters) {
  // With one diskette drive, B: reads the directory mapped to A:. With two, B: is a drive of its
  // own with nothing in it, and the error names drive 1.
  set_diskette_drives(1);
  std::string error;
  ASSERT_TRUE(drives_map({'A', t_.path("d/SCANS"), false}, &error));
  EXPECT_EQ(read_dos("B:\\P1.PCX"), "p1");
  set_diskette_drives(2);
  dos_set_critical_handler(test_handler);
  EXPECT_EQ(read_dos("B:\\P1.PCX"), "<failed>");
  ASSERT_EQ(crit.calls.size(), 1u);
  EXPECT_EQ(crit.calls[0].first & 0xFF, 1);
}

TEST_F(Drives, AReadOnlyDriveIsWriteProtected) {
  std::string error;
  // Mapping a letter again replaces its earlier mapping, so D: shows the same files but is now
  // read-only.
  ASSERT_TRUE(drives_map({'D', t_.path("d"), true}, &error));
  // Without a handler the call fails at once.
  EXPECT_EQ(dos_create("NEW.TXT"), -1);
  EXPECT_EQ(dos_open("README.TXT", DOS_WRITE), -1);

  dos_set_critical_handler(test_handler);
  const struct {
    const char* what;
    int (*call)();
  } calls[] = {
      {"create new", [] { return dos_create("NEW.TXT"); }},
      {"create existing", [] { return dos_create("README.TXT"); }},
      {"open for writing", [] { return dos_open("README.TXT", DOS_WRITE); }},
      {"open for both", [] { return dos_open("README.TXT", DOS_RDWR); }},
  };
  for (const auto& c : calls) {
    crit = CriticalLog{};
    EXPECT_EQ(c.call(), -1) << c.what;
    // The handler answers fail at once, so one entry per call. Opening for writing is already
    // refused, before a byte is written.
    ASSERT_EQ(crit.calls.size(), 1u) << c.what;
    EXPECT_EQ(crit.calls[0].first & 0xFF, 3) << c.what;
    EXPECT_EQ(crit.calls[0].second, DOS_CRIT_WRITE_PROTECTED) << c.what;
  }
  crit = CriticalLog{};
  EXPECT_EQ(read_dos("README.TXT"), "readme");
  EXPECT_TRUE(crit.calls.empty());
  EXPECT_FALSE(fs::exists(t_.path("d/new.txt")));
  // Creating an existing file would empty it, so the content shows that the refusal came first.
  EXPECT_EQ(t_.text("d/Readme.txt"), "readme");
  EXPECT_EQ(find_all("README.TXT")[0], "README.TXT");
  DosFind f;
  ASSERT_EQ(dos_find_first("README.TXT", 0, &f), 0);
  EXPECT_TRUE(f.attrib & DOS_ATTR_READ_ONLY);
}

// A host file system whose reads and writes fail with an I/O error a given number of times.
class FaultyFs : public HostFsWrapper {
 public:
  int read_faults = 0, write_faults = 0, full_after = -1;
  long read(int fd, void* buffer, size_t count) override {
    if (read_faults > 0) {
      --read_faults;
      return -EIO;
    }
    return HostFsWrapper::read(fd, buffer, count > 3 ? 3 : count);  // in pieces, to retry midway
  }
  long write(int fd, const void* buffer, size_t count) override {
    if (write_faults > 0) {
      --write_faults;
      return -EIO;
    }
    if (full_after >= 0) {
      if (full_after == 0) return -ENOSPC;
      if (count > static_cast<size_t>(full_after)) count = full_after;
      full_after -= static_cast<int>(count);
    }
    return HostFsWrapper::write(fd, buffer, count);
  }
};

TEST_F(Drives, HostFaultsAreReadAndWriteFaults) {
  FaultyFs faulty;
  // Installed before the file is opened, so that all reads and writes on the handle pass through
  // faulty.
  host_fs_set(&faulty);
  dos_set_critical_handler(test_handler);
  const int h = dos_open("README.TXT", DOS_RDWR);
  ASSERT_GE(h, 0);
  char buffer[16];
  faulty.read_faults = 1;
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), -1);
  ASSERT_EQ(crit.calls.size(), 1u);
  EXPECT_EQ(crit.calls[0].first & 0xFF, 3);
  EXPECT_EQ(crit.calls[0].second, DOS_CRIT_READ_FAULT);

  crit = CriticalLog{};
  crit.retries_left = 2;
  dos_seek(h, 0, DOS_SEEK_SET);
  EXPECT_EQ(dos_read(h, buffer, 2), 2);  // "re"
  // Both faults strike the first host read and use up the two retries. Then "adm" and "e" arrive
  // as separate pieces, starting at offset 2 where the earlier read stopped.
  faulty.read_faults = 2;
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "adme");  // nothing lost or read twice
  EXPECT_EQ(crit.calls.size(), 2u);

  crit = CriticalLog{};
  faulty.write_faults = 1;
  EXPECT_EQ(dos_write(h, "xy", 2), -1);
  ASSERT_EQ(crit.calls.size(), 1u);
  // Bit 8 of ax tells a write from a read; the shift is done before the mask.
  EXPECT_EQ(crit.calls[0].first >> 8 & 1, 1);  // a write
  EXPECT_EQ(crit.calls[0].second, DOS_CRIT_WRITE_FAULT);

  // A full disk is no device error: the count comes short.
  crit = CriticalLog{};
  faulty.full_after = 2;
  EXPECT_EQ(dos_write(h, "xyz", 3), 2);
  EXPECT_TRUE(crit.calls.empty());
  dos_close(h);
  // faulty is a local object, so it is taken out of use before it goes out of scope.
  host_fs_set(nullptr);
  // The file position was 6 after reading and the failed write did not move it, so the two bytes
  // that fitted are appended to "readme".
  EXPECT_EQ(t_.text("d/Readme.txt"), "readmexy");
}

TEST_F(Drives, BareNamesForReadingAreFoundOnTheSearchPath) {
  t_.file("data/eng.trr", "installed tree");
  t_.file("more/rus.trr", "appended tree");
  drives_append(t_.path("data"));
  drives_append(t_.path("more"));
  // A directory that does not exist is left out of the list without an error. The others are
  // searched in the order they were added.
  drives_append(t_.path("missing"));
  EXPECT_EQ(drives_search_path(), (std::vector<std::string>{t_.path("data"), t_.path("more")}));
  EXPECT_EQ(read_dos("eng.trr"), "installed tree");
  EXPECT_EQ(read_dos("RUS.TRR"), "appended tree");
  // The search path holds host directories, so it works from any current directory.
  ASSERT_EQ(dos_chdir("SCANS"), 0);
  EXPECT_EQ(read_dos("eng.trr"), "installed tree");
  // Only bare names opened for reading.
  EXPECT_EQ(dos_open("eng.trr", DOS_RDWR), -1);
  // A directory or a drive letter in the name states where to look, so the search path is not
  // used.
  EXPECT_EQ(read_dos(".\\eng.trr"), "<failed>");
  EXPECT_EQ(read_dos("D:eng.trr"), "<failed>");
  // A tree in the current directory wins.
  t_.file("d/SCANS/eng.trr", "own tree");
  EXPECT_EQ(read_dos("eng.trr"), "own tree");
}

TEST_F(Drives, WithoutDrivesPathsAreHostPaths) {
  drives_reset();
  ASSERT_FALSE(drives_active());
  EXPECT_EQ(read_dos(t_.path("d/Readme.txt").c_str()), "readme");
  EXPECT_EQ(read_dos(t_.path("d/scanner page 1.pcx").c_str()), "scan 1");
  // Without a mapping this is just an odd host file name, and no such file exists.
  EXPECT_EQ(read_dos("D:\\README.TXT"), "<failed>");
  // Host names are taken as they are here, with capitals and a space, where a drive would have
  // stored a lower-case name.
  const int h = dos_create(t_.path("e/Mixed Case.txt").c_str());
  ASSERT_GE(h, 0);
  dos_close(h);
  EXPECT_TRUE(fs::exists(t_.path("e/Mixed Case.txt")));
  EXPECT_EQ(dos_open(t_.path("d").c_str(), DOS_READ), -1);
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(sorted(find_all((t_.path("d/SCANS") + "/*.*").c_str(), DOS_ATTR_DIRECTORY)),
            (std::vector<std::string>{".", "..", "BOOK", "P1.PCX"}));

  char before[4096];
  // Without drives dos_chdir changes the directory of the whole process. It is saved here and
  // restored at the end, so that later tests do not run in a directory that has been removed.
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(dos_chdir(t_.path("d").c_str()), 0);
  EXPECT_EQ(read_dos("Readme.txt"), "readme");
  // DOS reports the directory without the leading separator and with backslashes, so /tmp/x/d is
  // expected as tmp\x\d.
  std::string want = t_.path("d").substr(1);
  std::replace(want.begin(), want.end(), '/', '\\');
  EXPECT_EQ(cur_dir(0), want);
  ASSERT_EQ(chdir(before), 0);
}

}  // namespace
