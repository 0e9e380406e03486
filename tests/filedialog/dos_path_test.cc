// DOS path splitting and merging, the wild-card test, the path field's filter and the
// comparison of two paths' directories.
#include "filedialog/dos_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filedialog/scandirs.h"
#include "platform/host/headless.h"

namespace {

// Checks the path helpers as plain functions on fixed strings, mostly from tables whose rows carry
// the input and what must come back. Splitting and merging share the same part limits: 2
// characters of drive with its colon, 65 of directory with its closing separator, 8 of name and 4
// of extension with its dot. Both report failure through their result, but a failed split empties
// its parts while a failed merge leaves its buffer alone. Only the key filter needs the headless
// platform, whose recorded tones show the buzz.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
};

TEST(DosPathTest, SplitsIntoDriveDirectoryNameAndExtension) {
  const SplitCase cases[] = {
      {"C:\\SCANS\\PAGE01.PCX", "C:", "\\SCANS\\", "PAGE01", ".PCX"},
      {"C:*.PCX", "C:", "", "*", ".PCX"},
      {"C:", "C:", "", "", ""},
      {"\\", "", "\\", "", ""},
      {"PAGE", "", "", "PAGE", ""},
      {"A.B.C", "", "", "A.B", ".C"},  // the extension starts at the last dot
      {"SUB\\.PCX", "", "SUB\\", "", ".PCX"},
      {"D:..", "D:", "..", "", ""},  // "." and ".." are directories, not names
      {"\\WORK\\.", "", "\\WORK\\.", "", ""},
      {"A/B/C.TXT", "", "A/B/", "C", ".TXT"},
      {"", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    DosPathParts p;
    // A fatal check, so the parts are not read after a refused split; p starts uninitialised, so
    // even an absent part must be written as an empty string.
    ASSERT_TRUE(split_dos_path(c.path, &p)) << c.path;
    EXPECT_STREQ(p.drive, c.drive) << c.path;
    EXPECT_STREQ(p.dir, c.dir) << c.path;
    EXPECT_STREQ(p.name, c.name) << c.path;
    EXPECT_STREQ(p.ext, c.ext) << c.path;
  }
}

TEST(DosPathTest, RefusesPartsLongerThanDosAllows) {
  std::string dir65 = "\\" + std::string(63, 'A') + "\\";  // 65 characters: the limit
  DosPathParts p;
  EXPECT_TRUE(split_dos_path((dir65 + "N.E").c_str(), &p));
  EXPECT_EQ(std::string(p.dir), dir65);
  // One path for each limit: a directory of 66 characters, a name of 9, an extension of 5 with its
  // dot, and a bare name of 200.
  for (std::string bad : {"\\" + std::string(64, 'A') + "\\X", std::string("NINECHARS.PCX"),
                          std::string("NAME.LONG"), std::string(200, 'Z')}) {
    EXPECT_FALSE(split_dos_path(bad.c_str(), &p)) << bad;
    // The accepted split above left dir65 and "N" in p, so empty strings here prove that a refusal
    // clears old contents too.
    EXPECT_STREQ(p.dir, "");  // nothing half split
    EXPECT_STREQ(p.name, "");
  }
}

TEST(DosPathTest, MergeAddsTheSeparatorsThatAreMissing) {
  // "C" and "PCX" gain their colon and dot. A separator is added only after a directory that lacks
  // one, and '/' counts as one, so "A/" stays as it is.
  struct Case {
    const char *drive, *dir, *name, *ext, *merged;
  } cases[] = {
      {"C", "\\SCANS", "PAGE", "PCX", "C:\\SCANS\\PAGE.PCX"},
      {"C:", "\\SCANS\\", "PAGE", ".PCX", "C:\\SCANS\\PAGE.PCX"},
      {"", "", "*", ".PCX", "*.PCX"},
      {"C:", "", "", "", "C:"},
      {"C:", "\\", "", "", "C:\\"},
      {"", "A/", "B", "", "A/B"},
  };
  for (const Case& c : cases) {
    char out[kPathBytes];
    ASSERT_TRUE(merge_dos_path(out, c.drive, c.dir, c.name, c.ext)) << c.merged;
    EXPECT_STREQ(out, c.merged);
  }
}

TEST(DosPathTest, MergeRefusesAndLeavesTheOutputAlone) {
  std::string dir64 = "\\" + std::string(63, 'A');  // the added '\' makes 65: fits
  std::string dir65 = dir64 + "B";                  // 66 with the '\': refused
  char out[kPathBytes] = "UNTOUCHED";
  EXPECT_TRUE(merge_dos_path(out, "C:", dir64.c_str(), "NAMENAME", ".EXT"));
  // The longest path: 2 + 65 + 8 + 4 = 79 characters, and the terminator needs one byte more.
  EXPECT_EQ(std::string(out).size(), 79u);
  // The successful merge overwrote the marker, so it is put back; one check after the four
  // refusals then covers them all.
  std::strcpy(out, "UNTOUCHED");
  EXPECT_FALSE(merge_dos_path(out, "C:", dir65.c_str(), "N", ".E"));
  EXPECT_FALSE(merge_dos_path(out, "C:", "\\", "NINECHARS", ".E"));
  EXPECT_FALSE(merge_dos_path(out, "C:", "\\", "N", "LONG"));  // ".LONG" with the dot
  EXPECT_FALSE(merge_dos_path(out, "CC:", "\\", "N", ".E"));
  EXPECT_STREQ(out, "UNTOUCHED");
}

TEST(DosPathTest, BoundedCopiesRefuseWhatDoesNotFit) {
  // Six bytes hold five characters and the terminator, so "ABCDE" fills the buffer exactly.
  char small[6] = "AB";
  EXPECT_TRUE(append_text(small, sizeof small, "CDE"));
  EXPECT_STREQ(small, "ABCDE");
  EXPECT_FALSE(append_text(small, sizeof small, "F"));
  EXPECT_FALSE(copy_text(small, sizeof small, "123456"));
  EXPECT_STREQ(small, "ABCDE");
  EXPECT_TRUE(copy_text(small, sizeof small, "12345"));
  EXPECT_STREQ(small, "12345");
}

TEST(DosPathTest, WildCardsAndDirectoryMatch) {
  EXPECT_EQ(is_wild_card("C:\\*.PCX"), 1);
  EXPECT_EQ(is_wild_card("C:\\PAGE?.PCX"), 1);
  EXPECT_EQ(is_wild_card("C:\\PAGE.PCX"), 0);
  EXPECT_EQ(is_wild_card(""), 0);
  EXPECT_EQ(test_dir_match("C:\\SCANS\\A.PCX", "C:\\SCANS\\*.PCX"), 1);
  EXPECT_EQ(test_dir_match("C:\\SCANS\\A.PCX", "C:\\SCANS\\BOOK\\A.PCX"), 0);
  EXPECT_EQ(test_dir_match("C:\\A.PCX", "D:\\A.PCX"), 0);
  // Without a closing separator the last part is split off as the name, so the directories
  // compared are "\" and "\SCANS\".
  EXPECT_EQ(test_dir_match("C:\\SCANS", "C:\\SCANS\\X"), 0);  // SCANS is a name here
}

TEST(DosPathTest, FileLetterFilterUpperCasesAndBuzzesAtTheRest) {
  headless_start();
  struct Case {
    uint8_t typed;
    int accepted;
    // For a refused character this equals the typed one: the filter must not alter it.
    uint8_t result;
  } cases[] = {
      {'a', 1, 'A'},
      {'z', 1, 'Z'},
      {'Q', 1, 'Q'},
      {'7', 1, '7'},
      {'\\', 1, '\\'},
      {'*', 1, '*'},
      {'?', 1, '?'},
      {':', 1, ':'},
      {'.', 1, '.'},
      {'~', 1, '~'},
      {'&', 1, '&'},
      {'+', 0, '+'},
      {' ', 0, ' '},
      {'/', 0, '/'},
      {'"', 0, '"'},
      // Cyrillic letters of code page 866 in upper case; box drawing and the rest refused.
      {0x80, 1, 0x80},
      {0xA0, 1, 0x80},
      {0xAF, 1, 0x8F},
      {0xE0, 1, 0x90},
      {0xEF, 1, 0x9F},
      {0xF1, 1, 0xF0},
      {0xB0, 0, 0xB0},
      {0xDB, 0, 0xDB},
      {0xFF, 0, 0xFF},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    // Tones accumulate over the cases, so each case is measured against the count just before its
    // call.
    size_t tones = headless_tones().size();
    uint8_t ch = c.typed;
    uint16_t key = 0;
    // The filter rewrites ch in place. Lower case Cyrillic lies in separate runs, so the shift
    // varies: 0xAF drops by 0x20 to 0x8F, 0xE0 by 0x50 to 0x90, 0xF1 by 1 to 0xF0.
    EXPECT_EQ(is_file_letter(&ch, &key), c.accepted) << int{c.typed};
    EXPECT_EQ(ch, c.result) << int{c.typed};
    if (c.accepted) {
      EXPECT_EQ(headless_tones().size(), tones);
    } else {
      // Fatal, because back() on an empty list is undefined.
      ASSERT_EQ(headless_tones().size(), tones + 1) << int{c.typed};
      EXPECT_EQ(headless_tones().back().frequency, 100u);
    }
  }
}

}  // namespace
