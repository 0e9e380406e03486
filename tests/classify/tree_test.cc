// Loading tree files: the node table, the language's file name, and malformed files.
#include "classify/tree.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classify/classify_state.h"
#include "shell/viewexe.h"
#include "support/trr_writer.h"

namespace {

// Counts directory entries, so the total includes "." and ".." and the descriptor opendir itself
// holds. That excess is the same on each call, which makes only the difference between two calls
// meaningful.
int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d != nullptr && readdir(d) != nullptr) ++n;
  if (d != nullptr) closedir(d);
  return n;
}

// Gives each test its own scratch directory. The loaded tree lives in the globals Derevo and
// PtrUsla, so it is freed both before and after a test to keep one test's nodes out of the next.
class TreeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/kv_tree_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    FreeDerevo();
  }
  void TearDown() override {
    FreeDerevo();
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // EXPECT and not ASSERT, because ASSERT_* returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(trr::WriteBytes(Path(name), bytes));
    return Path(name);
  }
  std::string dir_;
};

TEST(TreeRecord, BytesOfARecord) {
  // The writer takes the two links last, but the record stores them right after the number. Words
  // are little-endian: 0x0102 becomes 02 01, -1 becomes FF FF, and 0x0304 becomes 04 03.
  const trr::Record r = trr::LocalTest(0x0102, 9, trr::kRows, {0x11, 0x12, 0x13, 0x14, 0x15},
                                       trr::Window{0x21, 0x22, 0x23, 0x24}, -1, 0x0304);
  const std::vector<uint8_t> expected = {0x02, 0x01, 0xFF, 0xFF, 0x04, 0x03, 9,    1,    1,
                                         0x11, 0x12, 0x13, 0x14, 0x15, 0x21, 0x22, 0x23, 0x24};
  EXPECT_EQ(trr::EncodeRecord(r), expected);
  const std::vector<uint8_t> file = trr::Encode({r});
  // Two count bytes, one 18-byte record and an 18-byte zero terminator make 38. The count is 1, so
  // it leaves the terminator out, which starts at offset 2 + 18 = 20.
  ASSERT_EQ(file.size(), 2u + 2 * 18);
  EXPECT_EQ(file[0], 1);
  EXPECT_EQ(file[1], 0);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 20, file.end()), std::vector<uint8_t>(18, 0));
  const std::vector<uint8_t> end = trr::EncodeRecord(trr::End(7, 0xEB, 0x36, 8));
  EXPECT_EQ(end, (std::vector<uint8_t>{7, 0, 8, 0, 0xFF, 0xFF, 16, 0, 0, 0xEB, 0x36, 0, 0, 0, 0, 0,
                                       0, 0}));
}

TEST_F(TreeFile, LoadsEveryRecordIntoTheNodeTable) {
  const std::string path =
      Write("t.trr", trr::Encode({trr::Test(1, 0, trr::kRows, {150, 0}, 2, 1099),
                                  trr::End(2, 'I', 0x07), trr::End(1099, '~', 0x04)}));
  ASSERT_EQ(LoadDerevo(path.c_str()), TREE_LOADED);
  ASSERT_NE(Derevo, nullptr);
  ASSERT_NE(PtrUsla[1], nullptr);
  EXPECT_EQ(PtrUsla[1], &Derevo[0]);
  EXPECT_EQ(PtrUsla[1]->if_true, 2);
  EXPECT_EQ(PtrUsla[1]->if_false, 1099);
  EXPECT_EQ(PtrUsla[1]->proc, 0);
  EXPECT_EQ(PtrUsla[1]->profile, 1);
  EXPECT_EQ(PtrUsla[1]->p1, 150);
  ASSERT_NE(PtrUsla[2], nullptr);
  EXPECT_EQ(PtrUsla[2]->proc, PROC_END);
  EXPECT_EQ(PtrUsla[2]->p1, 'I');
  EXPECT_EQ(PtrUsla[2]->p2, 0x07);
  EXPECT_EQ(PtrUsla[2]->if_true, NODE_STOP);
  // PtrUsla is indexed by node number, Derevo by position in the file: node 1099 is the third
  // record, hence element 2.
  EXPECT_EQ(PtrUsla[1099], &Derevo[2]);
  int entered = 0;
  for (TreeNode* node : PtrUsla) entered += node != nullptr;
  EXPECT_EQ(entered, 3);
}

TEST_F(TreeFile, FieldsKeepTheirFileOffsets) {
  // Each parameter and window bound has its own value, so swapped fields would show. 0x1234
  // exposes a wrong byte order and -300 a lost sign. Neither link names a node in the file, and
  // the load still succeeds: links are not checked against the table.
  trr::Record r = trr::LocalTest(700, 10, trr::kColumns, {11, 12, 13, 14, 15},
                                 trr::Window{21, 22, 23, 24}, 0x1234, -300);
  ASSERT_EQ(LoadDerevo(Write("t.trr", trr::Encode({r})).c_str()), TREE_LOADED);
  const TreeNode* n = PtrUsla[700];
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->if_true, 0x1234);
  EXPECT_EQ(n->if_false, -300);
  EXPECT_EQ(n->proc, 10);
  EXPECT_EQ(n->local, 1);
  EXPECT_EQ(n->profile, 0);
  EXPECT_EQ(n->p1, 11);
  EXPECT_EQ(n->p5, 15);
  EXPECT_EQ(n->x_from, 21);
  EXPECT_EQ(n->x_to, 22);
  EXPECT_EQ(n->y_from, 23);
  EXPECT_EQ(n->y_to, 24);
}

// The loads follow one another with no FreeDerevo between them, so each one must also replace the
// tree before it.
TEST_F(TreeFile, TableEdgeCases) {
  // An empty table loads and enters nothing.
  ASSERT_EQ(LoadDerevo(Write("empty.trr", trr::Encode({})).c_str()), TREE_LOADED);
  EXPECT_NE(Derevo, nullptr);
  for (TreeNode* node : PtrUsla) EXPECT_EQ(node, nullptr);

  // A terminating record before the N-th record ends the table there.
  trr::Record stop;  // number 0
  ASSERT_EQ(
      LoadDerevo(Write("early.trr", trr::Encode({trr::End(1, 'a', 4), stop, trr::End(2, 'b', 4)}))
                     .c_str()),
      TREE_LOADED);
  EXPECT_NE(PtrUsla[1], nullptr);
  EXPECT_EQ(PtrUsla[2], nullptr);

  // Of two records with one number the later is entered.
  ASSERT_EQ(
      LoadDerevo(
          Write("twice.trr", trr::Encode({trr::End(5, 'a', 4), trr::End(5, 'b', 4)})).c_str()),
      TREE_LOADED);
  ASSERT_NE(PtrUsla[5], nullptr);
  EXPECT_EQ(PtrUsla[5]->p1, 'b');
  EXPECT_EQ(PtrUsla[1], nullptr);  // nothing of the earlier tree is left in the table

  // Bytes after the records do not matter.
  std::vector<uint8_t> longer = trr::Encode({trr::End(1, 'a', 4)});
  longer.insert(longer.end(), {1, 2, 3, 4, 5});
  EXPECT_EQ(LoadDerevo(Write("longer.trr", longer).c_str()), TREE_LOADED);
}

TEST_F(TreeFile, MalformedFilesAreRefused) {
  const trr::Record a = trr::End(1, 'a', 4);
  const trr::Record b = trr::End(1099, 'b', 4);
  std::vector<uint8_t> short_records = trr::Encode({a, b});
  // The full file is 2 + 3 * 18 = 56 bytes. Dropping 5 cuts into the terminator only; both real
  // records stay whole, and the file is still refused.
  short_records.resize(short_records.size() - 5);
  trr::Record high = a;
  // 1099 is the highest number PtrUsla is asked to hold, so 1100 and -1 probe just past either
  // side of the accepted range.
  high.number = 1100;
  trr::Record negative = a;
  negative.number = -1;

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t result;
  };
  // A count that cannot be read in full has its own result; everything after it gives
  // TREE_RECORDS_UNREAD. A count of 0 still needs a terminator, so two zero bytes alone fail. In
  // the last case the length fits a count of 1, but the record in the terminator's place has
  // number 1099 instead of 0.
  const Case cases[] = {
      {"empty file", {}, TREE_COUNT_UNREAD},
      {"half a count", {3}, TREE_COUNT_UNREAD},
      {"count only", {0, 0}, TREE_RECORDS_UNREAD},
      {"shorter than its count", trr::EncodeRaw(3, {a, b}, true), TREE_RECORDS_UNREAD},
      {"last record cut short", short_records, TREE_RECORDS_UNREAD},
      {"count far too large", trr::EncodeRaw(0xFFFF, {a, b}, true), TREE_RECORDS_UNREAD},
      {"node number above 1099", trr::Encode({a, high}), TREE_RECORDS_UNREAD},
      {"negative node number", trr::Encode({negative, b}), TREE_RECORDS_UNREAD},
      {"no terminating record", trr::EncodeRaw(1, {a, b}, false), TREE_RECORDS_UNREAD},
  };
  // Taken before the first load, so a file left open on any error path raises the later count.
  const int descriptors = OpenDescriptors();
  for (const Case& c : cases) {
    EXPECT_EQ(LoadDerevo(Write("bad.trr", c.bytes).c_str()), c.result) << c.what;
    EXPECT_EQ(Derevo, nullptr) << c.what;
    for (TreeNode* node : PtrUsla) EXPECT_EQ(node, nullptr) << c.what;
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.what << ": a file was left open";
  }
  EXPECT_EQ(LoadDerevo(Path("missing.trr").c_str()), TREE_NOT_OPENED);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(TreeFile, AFailedLoadLeavesNoTreeInUse) {
  const std::string good = Write("good.trr", trr::Encode({trr::End(1, 'a', 4)}));
  struct Case {
    const char* what;
    std::string path;
    int16_t result;
  };
  const Case cases[] = {
      {"records cut short", Write("bad.trr", trr::EncodeRaw(9, {}, true)), TREE_RECORDS_UNREAD},
      {"no count", Write("empty.trr", {}), TREE_COUNT_UNREAD},
      {"missing file", Path("missing.trr"), TREE_NOT_OPENED},
  };
  for (const Case& c : cases) {
    // A good tree is loaded anew for each case, so the null checks below prove that the failed
    // load dropped it, not that nothing was there.
    ASSERT_EQ(LoadDerevo(good.c_str()), TREE_LOADED);
    ASSERT_NE(PtrUsla[1], nullptr);
    EXPECT_EQ(LoadDerevo(c.path.c_str()), c.result) << c.what;
    EXPECT_EQ(Derevo, nullptr) << c.what;
    for (TreeNode* node : PtrUsla) EXPECT_EQ(node, nullptr) << c.what;
  }
  FreeDerevo();  // harmless when nothing is loaded
  EXPECT_EQ(Derevo, nullptr);
}

TEST_F(TreeFile, ReadOnlyFileLoads) {
  // Permission bits do not hold root back, so the test would pass even if the loader asked for
  // write access.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const std::string path = Write("ro.trr", trr::Encode({trr::End(1, 'a', 4)}));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(LoadDerevo(path.c_str()), TREE_LOADED);
}

TEST_F(TreeFile, TheLanguageChoosesTheFile) {
  EXPECT_STREQ(TreeFileName(TextLanguage::English), "eng.trr");
  EXPECT_STREQ(TreeFileName(TextLanguage::Russian), "rus.trr");
  EXPECT_STREQ(TreeFileName(static_cast<TextLanguage>(7)), "rus.trr");

  // The two files differ only in the end node's first parameter, 'e' against 0xE0, so p1 tells
  // which one was loaded.
  Write("eng.trr", trr::Encode({trr::End(1, 'e', 4)}));
  Write("rus.trr", trr::Encode({trr::End(1, 0xE0, 4)}));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // InitDerevo takes no path and opens the bare file name, so the working directory must be the
  // one holding both files.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const TextLanguage saved = RunLanguage;
  struct Case {
    int16_t language;
    uint8_t code;
  };
  // Only 1 selects the English file; 0 and the other value, 2, both lead to rus.trr.
  for (const Case& c : {Case{1, 'e'}, Case{0, 0xE0}, Case{2, 0xE0}}) {
    RunLanguage = static_cast<TextLanguage>(c.language);
    ASSERT_EQ(InitDerevo(), TREE_LOADED) << c.language;
    EXPECT_EQ(PtrUsla[1]->p1, c.code) << c.language;
  }
  // rus.trr is still present, so the failure shows that a missing English file is not replaced by
  // the Russian one.
  std::remove("eng.trr");
  RunLanguage = TextLanguage::English;
  EXPECT_EQ(InitDerevo(), TREE_NOT_OPENED);
  RunLanguage = saved;
  // Leaves the scratch directory before TearDown deletes it.
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace
