// Recognised lines into the output file and the teletype text pane.
#include "recognition/text_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "pcx_fixture.h"
#include "platform/dos_file.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "recognition/recogntc.h"
#include "shell/screen_view.h"
#include "shell/viewexe.h"

namespace {

// The result counts bytes from the start of the text through the CR LF or terminator, whatever
// start or the 73-character cut leave out of the row: "abcdef\r\n" from 2 copies "cdef" yet gives
// 8, and 80 q's with their terminator give 81.
TEST(MakeString, CopiesOneDisplayRow) {
  struct Case {
    const char* what;
    std::string text;
    int16_t start;
    std::string row;
    int16_t result;
  };
  const Case cases[] = {
      {"ended by the terminator", std::string("abc\0", 4), 0, "abc", 4},
      {"ended by CR LF", "ab\r\ncd", 0, "ab", 4},
      {"empty segment before CR LF", "\r\nx", 0, "", 2},
      {"start skips into the segment", "abcdef\r\n", 2, "cdef", 8},
      {"start beyond a short segment", std::string("ab\0", 3), 5, "", 3},
      {"cut to 73 characters", std::string(80, 'q') + '\0', 0, std::string(73, 'q'), 81},
      {"no end within 512 bytes", std::string(600, 'q'), 0, std::string(73, 'q'), 512},
  };
  for (const Case& c : cases) {
    char row[80];
    // With the fill, a missing terminator leaves 0x55 bytes behind the text and the string
    // comparison fails.
    std::memset(row, 0x55, sizeof row);
    EXPECT_EQ(makestring(row, c.text.data(), c.start), c.result) << c.what;
    EXPECT_EQ(std::string(row), c.row) << c.what;
  }
}

// The ASCII layout's text pane: x 32..621, rows 48..321; its bottom text row 308..321.
class Pane : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    InitEGAgraphics(1);
    DefineFont(myfont8x14, 14, 0);
    set_layout(LAYOUT_ASCII);
    clear_ascii();
    AsciiFile = static_cast<int16_t>(dos_create(dir_.file("out.txt").c_str()));
    ASSERT_NE(AsciiFile, -1);
    // The failed-write test leaves this flag set and TearDown does not clear it, so each test
    // starts by resetting it.
    OutputWriteFailed = false;
    CurrentView = &screen_;
  }
  void TearDown() override {
    // screen_ is destroyed with the fixture, so the global pointer must not outlive it.
    CurrentView = nullptr;
    dos_close(AsciiFile);
    AsciiFile = -1;
    set_layout(LAYOUT_ASCII);
    headless_stop();
  }
  // Reads by path while AsciiFile is still open, so the tests expect a line to be in the file once
  // WriteRecString returns.
  std::string file() {
    std::vector<uint8_t> b = read_bytes(dir_.file("out.txt"));
    return std::string(b.begin(), b.end());
  }
  // Black pixels in the text row whose top is y, between x0 and x1.
  static int ink(int y, int x0 = 32, int x1 = 621) {
    int n = 0;
    for (int yy = y; yy < y + 14; ++yy)
      for (int x = x0; x <= x1; ++x) n += ega_pixel(x, yy) == 0;
    return n;
  }
  TempDir dir_;
  ScreenView screen_;
};

TEST_F(Pane, ALineShowsInTheBottomRowAndGoesToTheFile) {
  WriteRecString("\r\nabc");
  EXPECT_EQ(file(), "\r\nabc");
  // Three glyphs of 8 pixels from x 32 end at x 55; anything from 56 on would be stray ink.
  EXPECT_GT(ink(308, 32, 55), 0);
  EXPECT_EQ(ink(308, 56), 0);
  EXPECT_EQ(ink(294), 0);
}

TEST_F(Pane, FurtherLineBreaksShowAsEmptyRows) {
  WriteRecString("\r\nabc");
  WriteRecString("\r\n\r\n\r\nx");
  EXPECT_EQ(file(), "\r\nabc\r\n\r\n\r\nx");
  EXPECT_GT(ink(308), 0) << "x at the bottom";
  EXPECT_EQ(ink(294), 0);
  EXPECT_EQ(ink(280), 0);
  // Three line breaks of 14 rows each lift abc from 308 to 266.
  EXPECT_GT(ink(266, 32, 55), 0) << "abc moved up by three rows";
}

TEST_F(Pane, OnlyTheFirst73CharactersAreShown) {
  std::string line = "\r\n" + std::string(80, '\xDB');  // full blocks
  WriteRecString(line.c_str());
  EXPECT_EQ(file(), line);
  // The 73rd character starts at 32 + 72 * 8 = 608, and a full block blackens all its 8 x 14
  // pixels.
  EXPECT_EQ(ink(308, 608, 615), 8 * 14) << "the 73rd character";
  EXPECT_EQ(ink(308, 616, 621), 0);
}

TEST_F(Pane, TheGraphicsLayoutShowsNothingButTheFileGetsEveryLine) {
  set_layout(LAYOUT_GRAPHICS);
  WriteRecString("\r\nabc");
  WriteRecString("\r\n\r\ndef");
  EXPECT_EQ(file(), "\r\nabc\r\n\r\ndef");
  EXPECT_EQ(ink(308), 0);
}

TEST_F(Pane, AStringWithoutTerminatorIsCutAt512Bytes) {
  std::string line = "\r\n" + std::string(600, 'a');
  WriteRecString(line.c_str());  // the std::string's own terminator lies beyond 512
  // The limit counts the leading CR LF too, so 510 of the 600 letters reach the file.
  EXPECT_EQ(file(), line.substr(0, 512));
}

TEST_F(Pane, AFailedWriteStopsTheFileButNotThePane) {
  dos_close(AsciiFile);
  // /dev/full opens normally but fails each write for lack of space; TearDown closes this handle
  // in place of the one from SetUp.
  AsciiFile = static_cast<int16_t>(dos_open("/dev/full", DOS_WRITE));
  ASSERT_NE(AsciiFile, -1);
  WriteRecString("\r\nabc");
  EXPECT_TRUE(OutputWriteFailed);
  EXPECT_GT(ink(308), 0);
}

}  // namespace
