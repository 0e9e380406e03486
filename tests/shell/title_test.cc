// Paths shortened for the main window's title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/viewexe.h"

TEST(Title, PathsLongerThan28CharactersAreShortened) {
  struct Case {
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      {"D:\\PAGE.PCX", "D:\\PAGE.PCX"},
      {"C:\\SCANS\\BOOK\\CHAPTER1\\PAGE01.PCX", "C:\\..\\PAGE01.PCX"},
      {"C:\\ABCDEFGH\\ABCDEFGH\\PAGE0001.PCX", "C:\\..\\PAGE0001.PCX"},
      // Exactly 28 characters: shown whole.
      {"C:\\SCANS\\BOOK\\CH1\\PAGE01.PCX", "C:\\SCANS\\BOOK\\CH1\\PAGE01.PCX"},
      // First and last backslash fewer than 3 apart: cut to 28 characters.
      {"C:\\A\\ABCDEFGHIJKLMNOPQRSTUVWXYZ.PCX", "C:\\A\\ABCDEFGHIJKLMNOPQRSTUVW"},
      // No backslash at all.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
  };
  for (const Case& c : cases) {
    char shown[81];
    std::memset(shown, '#', sizeof shown);
    make_breef(shown, c.path);
    EXPECT_STREQ(shown, c.shown) << c.path;
    EXPECT_LE(std::strlen(shown), 28u);
  }
}

TEST(Title, StrrevshrCountsOccurrencesBackwards) {
  char text[] = "C:\\SCANS\\BOOK\\PAGE.PCX";
  const int16_t length = static_cast<int16_t>(std::strlen(text));
  EXPECT_EQ(strrevshr(text, length, '\\', 1), text + 13);
  EXPECT_EQ(strrevshr(text, length, '\\', 3), text + 2);
  EXPECT_EQ(strrevshr(text, length, '\\', 4), nullptr);
  // Only the first length characters are looked at.
  EXPECT_EQ(strrevshr(text, 8, '\\', 1), text + 2);
}
