// Recognising a line: the word-space threshold, space entries, glyphs through the tree, and
// the line's text handed to the text output.
#include "classify/raspstr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/raspstr.h"
#include "classify/tree.h"
#include "model/model.h"
#include "platform/dos_file.h"
#include "recognition/recogntc.h"
#include "recognition/text_output.h"
#include "support/band.h"
#include "support/trr_writer.h"

namespace {

struct Box {
  int16_t x0, y0, lx, ly;
};

// A line of glyph segments (page coordinates), left to right.
void Build(StrModel& line, const std::vector<Box>& glyphs) {
  for (const Box& b : glyphs)
    line + new Segment(b.x0, b.y0, b.lx, b.ly, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
}

// Glyphs of width 5 and height h starting at x, separated by the given gaps.
std::vector<Box> Spaced(const std::vector<int>& gaps, int16_t x = 0, int16_t h = 10) {
  std::vector<Box> out = {{x, 0, 5, h}};
  for (int g : gaps) {
    x = static_cast<int16_t>(x + 5 + g);
    out.push_back({x, 0, 5, h});
  }
  return out;
}

TEST(SpaceThreshold, ThreeTimesTheOrdinaryGap) {
  struct Case {
    const char* what;
    std::vector<Box> glyphs;
    int16_t t;
  };
  const Case cases[] = {
      {"nine gaps of 3 and one of 15", Spaced({3, 3, 3, 3, 15, 3, 3, 3, 3, 3}), 9},
      {"one glyph", Spaced({}), 20},
      {"touching glyphs", Spaced({0, 0, 0}), 20},
      {"overlapping glyphs", Spaced({-2, -3}), 20},
      {"gaps of 1", Spaced({1, 1, 1, 1}), 3},
      {"gaps of 2 and a word gap of 30", Spaced({2, 2, 2, 30}), 16},
      {"gaps of 7", Spaced({7, 7, 7}), 20},
      {"gaps of 6", Spaced({6, 6, 6}), 18},
      {"a line far from the image edge", Spaced({3, 3, 3}, 300), 9},
  };
  for (const Case& c : cases) {
    StrModel line;
    Build(line, c.glyphs);
    EXPECT_EQ(SpaceThreshold(&line), c.t) << c.what;
  }
}

class LineRecognition : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_line_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ResetLineOutput();
    // Tall glyphs are x (width-reliable, final); other usable glyphs emit nothing.
    ASSERT_TRUE(trr::Write(dir_ + "/t.trr",
                           {trr::Test(1, 0, trr::kRows, {200, 0}, 2, -1), trr::End(2, 'x', 0x05)}));
    ASSERT_EQ(LoadDerevo((dir_ + "/t.trr").c_str()), TREE_LOADED);
    saved_language_ = RunLanguage;
    line_writer = WriteRecString;
  }
  void TearDown() override {
    FreeDerevo();
    ResetLineOutput();
    RunLanguage = saved_language_;
    line_writer = nullptr;
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string dir_;
  TextLanguage saved_language_ = TextLanguage::English;
};

// Where the letter gaps and the word gaps of a line are clearly apart, the threshold lies
// between them: three times an average raised by the word gaps, capped at 20, would lose
// the word gaps of a 300 dpi page, and a floor of 3 would turn a wide side bearing of
// tightly set type into a space.
TEST(SpaceThreshold, BetweenLetterGapsAndWordGaps) {
  struct Case {
    const char* what;
    std::vector<int> gaps;
    int16_t t;
    int16_t h = 10;
  };
  const Case cases[] = {
      {"word gaps of 18 beside letter gaps of 4", {4, 4, 18, 4, 4, 4, 18, 4, 4}, 11},
      {"tight letters, a side bearing of 5, a word gap of 12", {1, 1, 5, 1, 12, 1, 1}, 8},
      {"even spacing keeps three times the gap", {3, 3, 3, 3}, 9},
      // A wide letter gap of 7 falls in with the word gaps; judged by their narrowest the
      // groups would not count as apart, and three times the raised average (15) would
      // lose every word gap of the line.
      {"word gaps of 10 and 11 beside letter gaps of 3 and 4 and one of 7",
       {3, 4, 3, 10, 4, 3, 7, 3, 4, 11, 3, 4, 3, 10, 4, 3},
       5},
      // One word of a line 22 rows high: gaps of 3 to 5 are no word gaps at that height.
      {"one word, 22 rows high", {0, 4, 1, 3, 0, 4, 1, 5}, 9, 22},
  };
  for (const Case& c : cases) {
    StrModel line;
    Build(line, Spaced(c.gaps, 0, c.h));
    EXPECT_EQ(SpaceThreshold(&line), c.t) << c.what;
  }
}

TEST_F(LineRecognition, SpaceFromTheImageEdge) {
  Band band(20, 10);
  struct Case {
    int16_t x0;
    bool space;
  };
  for (const Case& c : {Case{40, true}, Case{20, false}, Case{21, true}}) {
    ResetLineOutput();
    StrModel line;
    Build(line, {{c.x0, 5, 2, 10}});
    RasposString(&line);
    ASSERT_EQ(curOffset, c.space ? 2 : 1) << c.x0;
    if (c.space) {
      EXPECT_EQ(OutBuf[0].ch, CH_SPACE);
      EXPECT_EQ(OutBuf[0].value, c.x0);
      EXPECT_EQ(OutBuf[0].x0, 0);
      EXPECT_EQ(OutBuf[0].x1, c.x0);
      EXPECT_EQ(OutBuf[0].y0, 5);
      EXPECT_EQ(OutBuf[0].y1, 14);
    }
    EXPECT_EQ(OutBuf[curOffset - 1].ch, 'x');
  }
}

TEST_F(LineRecognition, GlyphRowsAreRelativeToTheBand) {
  Band band(20, 10);
  Base = 100;  // the band starts at page row 100
  StrModel line;
  Build(line, {{3, 104, 2, 10}});
  RasposString(&line);
  ASSERT_EQ(curOffset, 1);
  EXPECT_EQ(OutBuf[0].ch, 'x');
  EXPECT_EQ(OutBuf[0].y0, 4);
  EXPECT_EQ(OutBuf[0].y1, 13);
  EXPECT_EQ(OutBuf[0].x0, 3);
  EXPECT_EQ(OutBuf[0].x1, 4);
}

TEST_F(LineRecognition, GlyphWithoutCharacterLeavesOneSpace) {
  Band band(20, 10);
  StrModel line;
  // A tall glyph, a wide one that emits nothing, a tall one; both gaps are spaces.
  Build(line, {{0, 5, 2, 10}, {30, 5, 6, 3}, {66, 5, 2, 10}});
  RasposString(&line);
  ASSERT_EQ(curOffset, 3);
  EXPECT_EQ(OutBuf[0].ch, 'x');
  EXPECT_EQ(OutBuf[1].ch, CH_SPACE);
  EXPECT_EQ(OutBuf[1].value, 28);
  EXPECT_EQ(OutBuf[2].ch, 'x');
}

TEST_F(LineRecognition, ObrabStrWritesTheLineAndResets) {
  Band band(40, 10);
  for (int x : {10, 50, 62}) band.draw(x, 10, std::vector<std::string>(16, "########"));
  RunLanguage = TextLanguage::English;
  const std::string out = dir_ + "/out.txt";
  AsciiFile = static_cast<int16_t>(dos_create(out.c_str()));
  ASSERT_GE(AsciiFile, 0);
  OutputWriteFailed = false;

  // The line formation puts the gap above the line first.
  ProcEnd(CH_LINE_BREAK, 14, 0, 0, 0, 0);
  StrModel line;
  Build(line, {{10, 10, 8, 16}, {50, 10, 8, 16}, {62, 10, 8, 16}});
  EXPECT_EQ(line.recogn(), 0);
  EXPECT_EQ(curOffset, 0);
  EXPECT_EQ(feChar, 0);
  EXPECT_EQ(lastChar, 0);

  ProcEnd(CH_LINE_BREAK, 0, 0, 0, 0, 0);
  StrModel second;
  Build(second, {{10, 10, 8, 16}});
  ObrabStr(&second);
  dos_close(AsciiFile);
  AsciiFile = -1;

  std::ifstream in(out, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Glyphs 8 wide: a space is 9 columns, a line 12 rows; the 32-column gap is 3 spaces.
  EXPECT_EQ(text, "\r\n\r\nx   xx\r\nx");
}

}  // namespace
