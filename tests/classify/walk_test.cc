// The node procedures on series lists, local windows, usable boxes, and walks of fixture
// trees over small glyphs.
#include "classify/walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classify/broken.h"
#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/tree.h"
#include "recognition/recogntc.h"
#include "support/band.h"
#include "support/trr_writer.h"

namespace {

using List = std::vector<Series>;

int16_t Last(const List& l) {
  return static_cast<int16_t>(l.size() - 1);
}

struct ProcCase {
  const char* what;
  std::function<int16_t()> run;
  int16_t expected;
};

void RunCases(const std::vector<ProcCase>& cases) {
  for (const ProcCase& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

// Shares and codes used by most cases below.
const List kList = {{10, 0x02}, {20, 0x04}, {30, 0x01}, {40, 0x02}};

TEST(Procedures, AspectRatio) {
  RunCases({
      {"20 high, 10 wide, mode 0: 200 >= 200", [] { return Proc000(20, 10, 200, 0); }, 1},
      {"200 < 201", [] { return Proc000(20, 10, 201, 0); }, 0},
      {"mode 1: 50 >= 50", [] { return Proc000(20, 10, 50, 1); }, 1},
      {"mode 1: 50 < 51", [] { return Proc000(20, 10, 51, 1); }, 0},
      {"another mode is false", [] { return Proc000(20, 10, 0, 2); }, 0},
      {"no width: ratio 999", [] { return Proc000(5, 0, 255, 0); }, 1},
      {"a large box does not overflow", [] { return Proc000(250, 400, 62, 0); }, 1},
  });
}

TEST(Procedures, SharesOfMatchingSeries) {
  RunCases({
      {"001: 10 + 40 >= 50", [] { return Proc001(kList.data(), Last(kList), 50, 0x02); }, 1},
      {"001: 50 < 51", [] { return Proc001(kList.data(), Last(kList), 51, 0x02); }, 0},
      {"001: two masks", [] { return Proc001(kList.data(), Last(kList), 70, 0x06); }, 1},
      {"001: mask 0 matches nothing", [] { return Proc001(kList.data(), Last(kList), 1, 0); }, 0},
      {"003: some share >= 40", [] { return Proc003(kList.data(), Last(kList), 40, 0x02); }, 1},
      {"003: none >= 41", [] { return Proc003(kList.data(), Last(kList), 41, 0x02); }, 0},
      {"003: 30 of blank", [] { return Proc003(kList.data(), Last(kList), 30, 0x01); }, 1},
      {"005: series 0 matches", [] { return Proc005(kList.data(), Last(kList), 0x02, 0); }, 1},
      {"005: series 0 does not", [] { return Proc005(kList.data(), Last(kList), 0x04, 0); }, 0},
      {"005: series n matches", [] { return Proc005(kList.data(), Last(kList), 0x02, 1); }, 1},
      {"005: another which", [] { return Proc005(kList.data(), Last(kList), 0xFF, 2); }, 0},
      {"006: 2 in 2..3", [] { return Proc006(kList.data(), Last(kList), 0x02, 2, 3); }, 1},
      {"006: 2 not in 3..4", [] { return Proc006(kList.data(), Last(kList), 0x02, 3, 4); }, 0},
      {"006: 0 in 0..0", [] { return Proc006(kList.data(), Last(kList), 0x08, 0, 0); }, 1},
      {"006: minimum above maximum", [] { return Proc006(kList.data(), Last(kList), 0x02, 3, 1); },
       0},
  });
}

TEST(Procedures, SumsAroundAStopCode) {
  const Series* l = kList.data();
  const int16_t n = Last(kList);
  RunCases({
      // Forward: before the blank series 10 + 20 match 0x06, after it 40 matches 0x02.
      {"002 forward 30 / 40 = 75", [&] { return Proc002(l, n, 75, 0x06, 0x02, 0x01, 0); }, 1},
      {"002 forward 75 < 76", [&] { return Proc002(l, n, 76, 0x06, 0x02, 0x01, 0); }, 0},
      // Backward: before the stop 40, after it 10 + 20.
      {"002 backward 40 / 30 = 133", [&] { return Proc002(l, n, 133, 0x02, 0x06, 0x01, 1); }, 1},
      {"002 backward 133 < 134", [&] { return Proc002(l, n, 134, 0x02, 0x06, 0x01, 1); }, 0},
      // The stop series counts in neither sum even when it matches a mask.
      {"002 stop series left out", [&] { return Proc002(l, n, 100, 0x07, 0x03, 0x01, 0); }, 0},
      {"002 nothing matches B", [&] { return Proc002(l, n, 255, 0x02, 0x08, 0x01, 0); }, 1},
      {"002 no stop series: B is 0", [&] { return Proc002(l, n, 255, 0x02, 0x02, 0x10, 0); }, 1},
      {"002 another direction", [&] { return Proc002(l, n, 255, 0x02, 0x02, 0x01, 2); }, 1},
      // 007 stops before the stop code; one series may count in both sums.
      {"007 forward 10 / 30 = 33", [&] { return Proc007(l, n, 33, 0x02, 0x06, 0x01, 0); }, 1},
      {"007 forward 33 < 34", [&] { return Proc007(l, n, 34, 0x02, 0x06, 0x01, 0); }, 0},
      {"007 backward 40 / 40", [&] { return Proc007(l, n, 100, 0x02, 0x02, 0x01, 1); }, 1},
      {"007 backward 40 / 40 < 101", [&] { return Proc007(l, n, 101, 0x02, 0x02, 0x01, 1); }, 0},
      {"007 no series matches B", [&] { return Proc007(l, n, 255, 0x02, 0x08, 0x01, 0); }, 1},
      {"007 another direction", [&] { return Proc007(l, n, 255, 0x02, 0x02, 0x01, 7); }, 1},
      {"012 forward 10 + 20", [&] { return Proc012(l, n, 30, 0x06, 0x01, 0); }, 1},
      {"012 forward 30 < 31", [&] { return Proc012(l, n, 31, 0x06, 0x01, 0); }, 0},
      {"012 backward 40", [&] { return Proc012(l, n, 40, 0x06, 0x01, 1); }, 1},
      {"012 no stop: the whole list", [&] { return Proc012(l, n, 70, 0x06, 0x20, 0); }, 1},
      {"012 another direction, 0", [&] { return Proc012(l, n, 0, 0x06, 0x01, 3); }, 1},
      {"012 another direction, 1", [&] { return Proc012(l, n, 1, 0x06, 0x01, 3); }, 0},
  });
}

TEST(Procedures, FiveStrokeCodeMatchesNoMaskButStops) {
  const List l = {{25, 0x02}, {25, 0x00}, {50, 0x02}};
  EXPECT_EQ(Proc001(l.data(), Last(l), 1, 0xFF), 1);
  EXPECT_EQ(Proc001(l.data(), Last(l), 76, 0xFF), 0);  // 0x00 is not among the 75
  EXPECT_EQ(Proc012(l.data(), Last(l), 26, 0x02, 0x00, 0), 0);
  EXPECT_EQ(Proc012(l.data(), Last(l), 25, 0x02, 0x00, 0), 1);
}

TEST(Procedures, FirstAndNextMatchingSeries) {
  const Series* l = kList.data();
  const int16_t n = Last(kList);
  RunCases({
      {"009 forward 10 / 40 = 25", [&] { return Proc009(l, n, 25, 0x02, 0); }, 1},
      {"009 forward 25 < 26", [&] { return Proc009(l, n, 26, 0x02, 0); }, 0},
      {"009 backward 40 / 10 = 400 > 255", [&] { return Proc009(l, n, 255, 0x02, 1); }, 1},
      {"009 backward over masks 0x06", [&] { return Proc009(l, n, 200, 0x06, 1); }, 1},
      {"009 one match: the next is 0", [&] { return Proc009(l, n, 255, 0x04, 0); }, 1},
      {"009 another direction", [&] { return Proc009(l, n, 255, 0x04, 5); }, 1},
      {"015 forward first is 10", [&] { return Proc015(l, n, 10, 0x02, 0); }, 1},
      {"015 forward 10 < 11", [&] { return Proc015(l, n, 11, 0x02, 0); }, 0},
      {"015 backward first is 40", [&] { return Proc015(l, n, 40, 0x02, 1); }, 1},
      {"015 no match, 0", [&] { return Proc015(l, n, 0, 0x08, 0); }, 1},
      {"015 no match, 1", [&] { return Proc015(l, n, 1, 0x08, 0); }, 0},
      {"015 another direction", [&] { return Proc015(l, n, 1, 0x02, 2); }, 0},
  });
}

TEST(Procedures, StretchBetweenTwoBounds) {
  // Bounds are the blank series (0x01).
  const List l = {{5, 0x02}, {10, 0x01}, {15, 0x02}, {20, 0x04}, {25, 0x01}, {25, 0x02}};
  const List one = {{5, 0x02}, {10, 0x01}, {15, 0x02}, {20, 0x04}, {50, 0x02}};
  const List none = {{50, 0x02}, {50, 0x04}};
  RunCases({
      {"forward between 1 and 4: 15 + 20", [&] { return Proc010(l.data(), 5, 35, 0x06, 0x01, 0); },
       1},
      {"forward 35 < 36", [&] { return Proc010(l.data(), 5, 36, 0x06, 0x01, 0); }, 0},
      {"forward mask 0x02 only", [&] { return Proc010(l.data(), 5, 16, 0x02, 0x01, 0); }, 0},
      {"backward between 4 and 1", [&] { return Proc010(l.data(), 5, 35, 0x06, 0x01, 1); }, 1},
      {"one bound: a + 1 .. n", [&] { return Proc010(one.data(), 4, 85, 0x06, 0x01, 0); }, 1},
      {"one bound: 85 < 86", [&] { return Proc010(one.data(), 4, 86, 0x06, 0x01, 0); }, 0},
      {"one bound backward: 0 .. a - 1", [&] { return Proc010(one.data(), 4, 5, 0x06, 0x01, 1); },
       1},
      {"one bound backward: 5 < 6", [&] { return Proc010(one.data(), 4, 6, 0x06, 0x01, 1); }, 0},
      {"no bound encloses nothing", [&] { return Proc010(none.data(), 1, 1, 0x06, 0x01, 0); }, 0},
      {"no bound, threshold 0", [&] { return Proc010(none.data(), 1, 0, 0x06, 0x01, 0); }, 1},
      {"another direction", [&] { return Proc010(l.data(), 5, 1, 0x06, 0x01, 2); }, 0},
  });
}

TEST(LocalWindows, PercentOfTheBoxClampedInside) {
  struct Case {
    uint8_t from, to;
    int16_t first, last;  // relative to the box's left / top edge
  };
  const Case cases[] = {
      {50, 50, 5, 6},                     // the window is widened to two columns
      {0, 100, 0, 9},                     // the whole box
      {100, 100, 8, 9},                   // the last two columns
      {0, 0, 0, 1},                       // the first two
      {20, 60, 2, 5},   {90, 200, 8, 9},  // beyond the box: clamped
      {255, 255, 8, 9}, {70, 30, 7, 8},   // reversed
  };
  for (const Case& c : cases) {
    TreeNode node{};
    node.x_from = c.from;
    node.x_to = c.to;
    node.y_from = c.from;
    node.y_to = c.to;
    const LocalRect w = LocalWindow(20, 30, 29, 39, node);  // 10 x 10
    EXPECT_EQ(w.x0, 20 + c.first) << int(c.from) << ".." << int(c.to);
    EXPECT_EQ(w.x1, 20 + c.last) << int(c.from) << ".." << int(c.to);
    EXPECT_EQ(w.y0, 30 + c.first) << int(c.from) << ".." << int(c.to);
    EXPECT_EQ(w.y1, 30 + c.last) << int(c.from) << ".." << int(c.to);
  }
}

TEST(Boxes, OnlyBoxesInsideTheBandAreUsable) {
  Band band(20, 40);  // 320 columns, 20 rows
  struct Case {
    int16_t x0, y0, x1, y1;
    bool usable;
  };
  const Case cases[] = {
      {0, 0, 5, 5, true},       {3, 3, 3, 9, false},  // one pixel wide
      {3, 3, 9, 3, false},                            // one row high
      {9, 3, 3, 9, false},      {300, 0, 319, 19, true},
      {300, 0, 320, 19, false}, {0, 0, 5, 20, false},  // below the band's rows
      {-1, 0, 5, 5, false},     {0, -1, 5, 5, false},
      {0, 0, 254, 5, true},     {0, 0, 255, 5, false},  // 256 wide: longer than a profile
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxUsable(c.x0, c.y0, c.x1, c.y1), c.usable)
        << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
}

// Loads a tree written from records; the fixture empties the output buffer around each test.
class Walk : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_walk_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ResetLineOutput();
  }
  void TearDown() override {
    FreeDerevo();
    ResetLineOutput();
    std::system(("rm -rf " + dir_).c_str());
  }
  void Load(const std::vector<trr::Record>& records) {
    const std::string path = dir_ + "/t.trr";
    ASSERT_TRUE(trr::Write(path, records));
    ASSERT_EQ(LoadDerevo(path.c_str()), TREE_LOADED);
  }
  // The characters in OutBuf.
  static std::string Emitted() {
    std::string s;
    for (int i = 0; i < curOffset; ++i) s += static_cast<char>(OutBuf[i].ch);
    return s;
  }
  std::string dir_;
};

// A bar, a ring and a dash at known places.
const std::vector<std::string> kGlyphs = {
    "..........................", ".##....######.............", ".##....#....#.............",
    ".##....#....#.............", ".##....#....#....######...", ".##....#....#.............",
    ".##....######.............", "..........................",
};

// Tall boxes are I; of the others, boxes whose rows mostly cross two strokes are O; the
// rest are -, and boxes that cannot be examined are ~.
std::vector<trr::Record> ShapeTree() {
  return {
      trr::Test(1, 0, trr::kRows, {200, 0}, 2, 3),
      trr::End(2, 'I', 0x07),
      trr::Test(3, 1, trr::kRows, {50, 0x04}, 4, 5),
      trr::End(4, 'O', 0x05),
      trr::End(5, '-', 0x05),
      trr::End(1099, '~', 0x04),
  };
}

TEST_F(Walk, ClassifiesGlyphsByTheirTests) {
  Band band(kGlyphs);
  Load(ShapeTree());
  RasposSymbol(1, 1, 2, 6);
  RasposSymbol(7, 1, 12, 6);
  RasposSymbol(17, 4, 22, 5);  // a dash two rows high
  RasposSymbol(17, 4, 22, 4);  // one row high: not usable
  EXPECT_EQ(Emitted(), "IO-~");
  EXPECT_EQ(OutBuf[0].value, 0x07);
  EXPECT_EQ(OutBuf[1].x0, 7);
  EXPECT_EQ(OutBuf[1].x1, 12);
  EXPECT_EQ(OutBuf[1].y0, 1);
  EXPECT_EQ(OutBuf[1].y1, 6);
  EXPECT_EQ(lastChar, '~');
}

TEST_F(Walk, UnusableBoxesGoToTheRejectNode) {
  Band band(kGlyphs);
  Load(ShapeTree());
  const int16_t width = static_cast<int16_t>(LenStrGood * 8);
  RasposSymbol(1, 1, 1, 6);                                    // one pixel wide
  RasposSymbol(static_cast<int16_t>(width - 3), 1, width, 6);  // past the last column
  RasposSymbol(1, 5, 2, 9);                                    // below the band
  RasposSymbol(5, 1, 2, 6);                                    // reversed
  EXPECT_EQ(Emitted(), "~~~~");
  // What the reject node sees is the part of the box inside the band.
  RasposSymbol(1, 5, 2, 9);
  EXPECT_EQ(nSerHor, 1);  // rows 5, 6 with ink, row 7 blank
  EXPECT_EQ(BufHor[0].code, CODE_LONG_ROW);
  EXPECT_EQ(BufHor[1].code, CODE_BLANK);
}

TEST_F(Walk, FringeRowsAreFilledInsideTheBoxOnly) {
  Band band({
      "..#...#..",
      "##.#.#.##",
      "#.......#",
      "#..#....#",
      ".#...#...",
  });
  Load({trr::End(1, 'x', 0)});
  RasposSymbol(1, 0, 7, 4);
  EXPECT_EQ(band.picture(0).substr(0, 9), ".###.###.");  // columns 1..7 take row 1's ink
  EXPECT_EQ(band.picture(1).substr(0, 9), "##.#.#.##");
  EXPECT_EQ(band.picture(4).substr(0, 9), ".#.#.#...");  // row 3 into row 4
  EXPECT_EQ(band.picture(3).substr(0, 9), "#..#....#");
  EXPECT_EQ(Emitted(), "x");
}

TEST_F(Walk, UnusableBoxesAreFilledAsFarAsTheBoxAllows) {
  // Rows 0 and 5 gain ink in every column that their fringe filling covers.
  const int width = 272;  // wider than a profile
  std::string odd, even;
  for (int x = 0; x < width; ++x) {
    odd += x % 2 ? '#' : '.';
    even += x % 2 ? '.' : '#';
  }
  const std::string blank(width, '.');
  struct Case {
    const char* what;
    int16_t x0, y0, x1, y1;
    int top_from, top_to;        // columns of row 0 filled, none when from > to
    int bottom_from, bottom_to;  // columns of row 5 filled
  };
  const Case cases[] = {
      {"one pixel wide", 3, 0, 3, 5, 3, 3, 3, 3},
      {"past the last column", 264, 0, 272, 5, 264, 271, 264, 271},
      {"wider than a profile", 0, 0, 259, 5, 0, 259, 0, 259},
      {"below the band: no bottom row", 0, 0, 6, 7, 0, 6, 1, 0},
      {"above the band: no top row", 0, -2, 6, 5, 1, 0, 0, 6},
      {"one row high", 0, 0, 6, 0, 1, 0, 1, 0},
      {"reversed", 6, 0, 2, 5, 1, 0, 1, 0},
  };
  Load({trr::End(1099, '~', 4)});
  for (const Case& c : cases) {
    Band band({even, odd, blank, blank, odd, even});
    RasposSymbol(c.x0, c.y0, c.x1, c.y1);
    std::string top = even, bottom = even;
    for (int x = c.top_from; x <= c.top_to; ++x) top[x] = '#';
    for (int x = c.bottom_from; x <= c.bottom_to; ++x) bottom[x] = '#';
    EXPECT_EQ(band.picture(0), top) << c.what;
    EXPECT_EQ(band.picture(5), bottom) << c.what;
    EXPECT_EQ(band.picture(1), odd) << c.what;  // the inner rows are only read
    EXPECT_EQ(band.picture(4), odd) << c.what;
  }
  EXPECT_EQ(Emitted(), std::string(7, '~'));
}

TEST_F(Walk, EndNodesChainAndTestsGoOn) {
  Band band(kGlyphs);
  Load({
      trr::End(1, 'a', 0x04, 2),
      trr::End(2, 'b', 0x04, 3),
      trr::Test(3, 0, trr::kRows, {200, 0}, 4, -1),
      trr::End(4, 'c', 0x04),
  });
  RasposSymbol(1, 1, 2, 6);  // tall
  RasposSymbol(7, 1, 12, 6);
  EXPECT_EQ(Emitted(), "abcab");
}

TEST_F(Walk, MissingNodesEndTheGlyph) {
  Band band(kGlyphs);
  struct Case {
    const char* what;
    std::vector<trr::Record> tree;
    std::string emitted;  // for the bar, then for a box of one row
  };
  const Case cases[] = {
      {"successor that names no node",
       {trr::Test(1, 0, trr::kRows, {0, 0}, 77, 2), trr::End(2, 'b', 4), trr::End(1099, '~', 4)},
       "~"},
      {"successor beyond the table",
       {trr::Test(1, 0, trr::kRows, {0, 0}, 4000, 2), trr::End(1099, '~', 4)},
       "~"},
      {"successor 0", {trr::Test(1, 0, trr::kRows, {0, 0}, 0, 2), trr::End(1099, '~', 4)}, "~"},
      {"other negative successor",
       {trr::Test(1, 0, trr::kRows, {0, 0}, -2, 2), trr::End(1099, '~', 4)},
       "~"},
      {"no node 1", {trr::End(1099, '~', 4)}, "~"},
      {"no node 1099", {trr::End(1, 'a', 4)}, "a"},
      {"empty tree", {}, ""},
  };
  for (const Case& c : cases) {
    Load(c.tree);
    ResetLineOutput();
    RasposSymbol(1, 1, 2, 6);
    RasposSymbol(1, 1, 2, 1);
    EXPECT_EQ(Emitted(), c.emitted) << c.what;
  }
}

TEST_F(Walk, CyclesEndKeepingWhatTheyEmitted) {
  Band band(kGlyphs);
  struct Case {
    const char* what;
    std::vector<trr::Record> tree;
    std::string emitted;  // after the line break already in the buffer
  };
  const Case cases[] = {
      {"two tests",
       {trr::Test(1, 0, trr::kRows, {0, 0}, 2, 2), trr::Test(2, 0, trr::kRows, {0, 0}, 1, 1)},
       ""},
      {"a character, then two tests",
       {trr::End(1, 'a', 4, 2), trr::Test(2, 0, trr::kRows, {0, 0}, 3, 3),
        trr::Test(3, 0, trr::kRows, {0, 0}, 2, 2)},
       "a"},
      // Until the output buffer is full.
      {"an end node that leads to itself",
       {trr::End(1, 'a', 4, 1)},
       std::string(OUTBUF_SIZE - 1, 'a')},
      {"through the reject node",
       {trr::Test(1, 4, trr::kRows, {}, 2, 2),  // no procedure 4
        trr::End(1099, 'r', 4, 1)},
       std::string(OUTBUF_SIZE - 1, 'r')},
  };
  for (const Case& c : cases) {
    Load(c.tree);
    ResetLineOutput();
    ProcEnd(CH_LINE_BREAK, 3, 0, 0, 0, 0);
    RasposSymbol(1, 1, 2, 6);
    EXPECT_EQ(Emitted(), static_cast<char>(CH_LINE_BREAK) + c.emitted) << c.what;
    EXPECT_EQ(lastChar, c.emitted.empty() ? CH_LINE_BREAK : c.emitted.back()) << c.what;
  }
}

TEST_F(Walk, LocalWindowsReadTheirOwnProfile) {
  // An L and a mirrored L: the left half of the bottom rows decides.
  Band band({
      "..............",
      ".#.......####.",
      ".#..........#.",
      ".#..........#.",
      ".####.......#.",
      "..............",
  });
  Load({
      // Left half, top three quarters: a column holding a long stroke?
      trr::LocalTest(1, 1, trr::kColumns, {25, CODE_LONG_COL}, trr::Window{0, 50, 0, 75}, 2, 3),
      trr::End(2, 'L', 4),
      trr::End(3, 'J', 4),
  });
  RasposSymbol(1, 1, 4, 4);
  RasposSymbol(9, 1, 12, 4);
  EXPECT_EQ(Emitted(), "LJ");
  EXPECT_EQ(nSerLoc, 0);  // the J's window: one series of single strokes
}

TEST_F(Walk, LocalWindowWithTooManySeriesRejects) {
  // A box of 174 rows whose rows alternate between blank and ink: 174 series everywhere.
  Band band(RING_ROWS, 2);
  for (int y = 1; y < RING_ROWS; y += 2) {
    for (int x = 0; x < 10; ++x) band.set(x, y);
  }
  Load({
      trr::LocalTest(1, 1, trr::kRows, {0, 0xFF}, trr::Window{0, 50, 0, 100}, 2, 2),
      trr::Test(2, 1, trr::kRows, {0, 0xFF}, 3, 3),
      trr::End(3, 'w', 4),
      trr::End(1099, '~', 4),
  });
  RasposSymbol(0, 0, 9, RING_ROWS - 1);
  EXPECT_EQ(Emitted(), "~");
  // The fringe filling joins the first two rows: 173 series.
  EXPECT_EQ(nSerLoc, 172);
  EXPECT_EQ(nSerHor, 172);  // the whole-glyph list holds all of them

  // The same glyph without the local node reaches its end node.
  ResetLineOutput();
  PtrUsla[1] = PtrUsla[2];
  RasposSymbol(0, 0, 9, RING_ROWS - 1);
  EXPECT_EQ(Emitted(), "w");
}

TEST_F(Walk, ProcedureNumbersWithoutProcedureReject) {
  Band band(kGlyphs);
  for (uint8_t proc : {4, 8, 11, 13, 14, 17, 255}) {
    Load({trr::Test(1, proc, trr::kRows, {}, 2, 2), trr::End(2, 'x', 4), trr::End(1099, '~', 4)});
    ResetLineOutput();
    RasposSymbol(1, 1, 2, 6);
    EXPECT_EQ(Emitted(), "~") << int(proc);
  }
}

TEST_F(Walk, GoNextUselFollowsTheTest) {
  Band band(kGlyphs);
  Load(ShapeTree());
  ASSERT_EQ(PrepareGlyph(1, 1, 2, 6), NODE_START);
  EXPECT_EQ(GoNextUsel(1, 1, 2, 6, 1), 2);
  EXPECT_EQ(GoNextUsel(1, 1, 2, 6, 2), NODE_STOP);
  EXPECT_EQ(GoNextUsel(1, 1, 2, 6, 6), NODE_STOP);  // not loaded
  ASSERT_EQ(PrepareGlyph(7, 1, 12, 6), NODE_START);
  EXPECT_EQ(GoNextUsel(7, 1, 12, 6, 1), 3);
  EXPECT_EQ(GoNextUsel(7, 1, 12, 6, 3), 4);
  EXPECT_EQ(PrepareGlyph(7, 1, 7, 6), NODE_REJECT);
}

}  // namespace

namespace {

struct LineOutcome {
  std::string emitted;
  std::vector<std::string> rows;
};

// What a line of glyphs comes to, read through a line's walk after each glyph was tried
// alone (`trials`), or else walked glyph by glyph.
LineOutcome ReadLine(const std::vector<std::string>& picture, const std::vector<LocalRect>& boxes,
                     bool trials) {
  ResetLineOutput();
  Band band(picture);
  if (trials) {
    std::vector<TrialReading> readings;
    for (const LocalRect& b : boxes) readings.push_back(TrialRead(b.x0, b.y0, b.x1, b.y1));
    LineWalk walk(readings);
    for (const LocalRect& b : boxes) walk.Read(b.x0, b.y0, b.x1, b.y1);
  } else {
    for (const LocalRect& b : boxes) RasposSymbol(b.x0, b.y0, b.x1, b.y1);
  }
  LineOutcome out;
  for (int i = 0; i < curOffset; ++i) out.emitted += static_cast<char>(OutBuf[i].ch);
  for (int y = 0; y < band.rows(); ++y) out.rows.push_back(band.picture(y));
  return out;
}

}  // namespace

// The line's walk replays a glyph's trial only where the band under it is as the trial saw
// it. The first glyph's fringe filling gives the second, whose box takes in its columns, a
// stroke on a row that was blank when the second was tried alone: that glyph is walked
// again. The third stands apart and is replayed. Every glyph emits twice.
TEST_F(Walk, ALineWalkReadsAsWalkingGlyphByGlyph) {
  const std::vector<std::string> picture = {
      "...#......#.###.", "...#......#.#.#.", "................", "...##.......#.#.",
      "............#.#.", "...#......#.###.", "................",
  };
  const std::vector<LocalRect> boxes = {{0, 2, 4, 5}, {3, 0, 10, 5}, {12, 0, 14, 5}};
  // Boxes with a third of their rows or more crossing one stroke are O, the others -; each
  // reading is followed by a '+'.
  Load({trr::Test(1, 1, trr::kRows, {30, CODE_ONE}, 2, 3), trr::End(2, 'O', 0x05, 4),
        trr::End(3, '-', 0x05, 4), trr::End(4, '+', 0x05)});
  const LineOutcome walked = ReadLine(picture, boxes, false);
  const LineOutcome replayed = ReadLine(picture, boxes, true);
  EXPECT_EQ(replayed.emitted, walked.emitted);
  EXPECT_EQ(replayed.rows, walked.rows);
  EXPECT_EQ(walked.emitted, "O+O+-+");
  // The second glyph alone reads otherwise than after the first.
  ResetLineOutput();
  Band alone(picture);
  EXPECT_EQ(TrialRead(3, 0, 10, 5).first, '-');
}
