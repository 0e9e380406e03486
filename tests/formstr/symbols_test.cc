// Character boxes within lines: merging pieces over one another, cutting wide characters.
#include "formstr/symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formstr/constants.h"
#include "piece_fixture.h"
#include "support/band.h"

namespace {

using formstr_test::Box;
using formstr_test::boxes;
using formstr_test::line_of;
using formstr_test::piece;

class SymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_constants(); }
  void TearDown() override { reset_constants(); }
};

Segment seg(int16_t lx, int16_t ly) {
  return Segment(0, 0, lx, ly, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
}

TEST_F(SymbolsTest, PartsForACut) {
  // AVR_ZM_X = 24: one more part when the rest is at least six tenths of 24 (15 columns).
  const int16_t widths[][2] = {{50, 2}, {70, 3}, {30, 2}, {24, 2}, {10, 2}, {86, 3}, {87, 4}};
  for (const auto& w : widths) EXPECT_EQ(x_krat(seg(w[0], 10)), w[1]) << w[0];
  // AVR_GOOD_Y = 22: the tall unit is 38.
  const int16_t heights[][2] = {{100, 3}, {76, 2}, {136, 3}, {137, 4}};
  for (const auto& h : heights) EXPECT_EQ(y_krat(seg(10, h[0])), h[1]) << h[0];
  // Thresholds measured on a degenerate strip give no unit: the minimum, not a crash.
  AVR_ZM_X = 0;
  AVR_GOOD_Y = 0;
  EXPECT_EQ(x_krat(seg(50, 10)), 2);
  EXPECT_EQ(y_krat(seg(10, 50)), 2);
}

struct CutCase {
  int16_t length, n;
  std::vector<int> sizes;
};

const CutCase kCuts[] = {
    {50, 2, {25, 25}},      {70, 3, {23, 23, 24}}, {30, 2, {15, 15}},
    {100, 3, {33, 33, 34}}, {1, 2, {1, 1}},  // never narrower than one pixel
};

TEST_F(SymbolsTest, XCutIntoEqualParts) {
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.length);
    // Open on every side, fitted everywhere: the parts keep the outer open flags only.
    Segment s(13, 7, c.length, 20, SegAttr(1, 1, 1, 1, 1, 1, 1, 1, 2));
    s.x_cut(c.n);
    ASSERT_EQ(s.children.count, c.n);
    int k = 0;
    int16_t left = 13;
    for (Model* m = s.children.first(); m != nullptr; m = s.children.next(), ++k) {
      const Segment* p = static_cast<Segment*>(m);
      EXPECT_EQ(p->lx, c.sizes[k]);
      if (c.length > 1) {
        EXPECT_EQ(p->x0, left);
      }
      EXPECT_EQ(p->y0, 7);
      EXPECT_EQ(p->ly, 20);
      EXPECT_EQ(p->attr.fit_left | p->attr.fit_top | p->attr.fit_right | p->attr.fit_bottom, 0);
      EXPECT_EQ(p->attr.open_left, k == 0 ? 1 : 0);
      EXPECT_EQ(p->attr.open_right, k == c.n - 1 ? 1 : 0);
      EXPECT_EQ(p->attr.open_top, 1);
      EXPECT_EQ(p->attr.open_bottom, 1);
      EXPECT_EQ(p->attr.kind, SEG_CUT);
      left = static_cast<int16_t>(left + p->lx);
    }
  }
}

TEST_F(SymbolsTest, YCutIntoEqualStrips) {
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.length);
    Segment s(5, 40, 30, c.length, SegAttr(0, 0, 0, 0, 1, 1, 1, 1, 2));
    s.y_cut(c.n);
    ASSERT_EQ(s.children.count, c.n);
    int k = 0;
    int16_t top = 40;
    for (Model* m = s.children.first(); m != nullptr; m = s.children.next(), ++k) {
      const Segment* p = static_cast<Segment*>(m);
      EXPECT_EQ(p->ly, c.sizes[k]);
      if (c.length > 1) {
        EXPECT_EQ(p->y0, top);
      }
      EXPECT_EQ(p->x0, 5);
      EXPECT_EQ(p->lx, 30);
      EXPECT_EQ(p->attr.open_top, k == 0 ? 1 : 0);
      EXPECT_EQ(p->attr.open_bottom, k == c.n - 1 ? 1 : 0);
      EXPECT_EQ(p->attr.open_left, 1);
      EXPECT_EQ(p->attr.open_right, 1);
      top = static_cast<int16_t>(top + p->ly);
    }
  }
}

TEST_F(SymbolsTest, XCutOfAVeryWidePieceStaysInside) {
  // 3000 columns in 125 parts: the positions need more than 16 bits on the way.
  Segment s(100, 0, 3000, 4, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
  s.x_cut(125);
  ASSERT_EQ(s.children.count, 125);
  int edge = 100;
  for (Model* m = s.children.first(); m != nullptr; m = s.children.next()) {
    EXPECT_EQ(m->x0, edge);
    EXPECT_TRUE(m->lx == 24) << m->lx;
    edge = m->x0 + m->lx;
  }
  EXPECT_EQ(edge, 3100);
}

TEST_F(SymbolsTest, XCutStopsWhenMemoryRunsOut) {
  Segment s(0, 0, 90, 10, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
  model_fail_allocations_after(2);
  s.x_cut(3);
  model_fail_allocations_after(-1);
  EXPECT_LT(s.children.count, 3);
}

TEST_F(SymbolsTest, PiecesOverOneAnotherBecomeOneCharacter) {
  struct Case {
    const char* name;
    std::vector<Rect> pieces;
    std::vector<Box> want;
  };
  const Case cases[] = {
      {"i: stem and dot", {{10, 20, 3, 15}, {10, 14, 3, 3}}, {{10, 14, 3, 21}}},
      {"side by side", {{0, 20, 10, 15}, {10, 20, 10, 15}}, {{0, 20, 10, 15}, {10, 20, 10, 15}}},
      // The third piece shares a column with the second only: the merged box grows.
      {"chain", {{0, 20, 10, 15}, {8, 10, 5, 5}, {12, 40, 4, 4}}, {{0, 10, 16, 34}}},
      {"out of order",
       {{30, 20, 10, 15}, {0, 20, 10, 15}, {32, 14, 4, 4}},
       {{0, 20, 10, 15}, {30, 14, 10, 21}}},
      {"one piece", {{5, 5, 5, 5}}, {{5, 5, 5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrModel line;
    for (const Rect& r : c.pieces) line + piece(r.x0, r.y0, r.lx, r.ly);
    line.form_symbols();
    EXPECT_EQ(boxes(line.children), c.want);
  }
  StrModel empty;
  empty.form_symbols();
  EXPECT_TRUE(empty.children.is_empty());
}

TEST_F(SymbolsTest, TouchingCharactersAreCutAndFitted) {
  // Two letters joined by a short bar: columns 4..19 rows 5..24, and 25..44 rows 10..24.
  Band band(40, 8);
  band.fill(4, 5, 16, 20);
  band.fill(19, 12, 6, 2);
  band.fill(25, 10, 20, 15);
  StrModel line;
  line + piece(4, 5, 41, 20);  // 41 >= MAX_GOOD_X = 40; 41 / 24 leaves 17: two parts
  line + piece(50, 5, 10, 20);
  line.cut_bchars();
  EXPECT_EQ(boxes(line.children),
            (std::vector<Box>{{4, 5, 20, 20}, {24, 10, 21, 15}, {50, 5, 10, 20}}));
}

TEST_F(SymbolsTest, PartsStillTooWideAreCutAgain) {
  // Stems every four columns on a base line one row thin: letters touching all along.
  Band band(30, 10);
  for (int x = 0; x < 70; x += 4) band.fill(x, 5, 2, 20);
  band.fill(0, 24, 70, 1);
  MAX_GOOD_X = 20;
  StrModel line;
  line + piece(0, 5, 70, 20);
  line.cut_bchars();
  // 70 -> 23, 23, 24; each still at least 20 wide -> halves.
  EXPECT_EQ(boxes(line.children), (std::vector<Box>{{0, 5, 11, 20},
                                                    {11, 5, 12, 20},
                                                    {23, 5, 11, 20},
                                                    {34, 5, 12, 20},
                                                    {46, 5, 12, 20},
                                                    {58, 5, 12, 20}}));
}

TEST_F(SymbolsTest, CutOfDegenerateWidthsEnds) {
  // Thresholds of a strip of hairlines: every piece counts as too wide and the pitch is one
  // column. One column cannot be cut narrower; the cut must still come to an end.
  Band band(30, 4);
  MAX_GOOD_X = 1;
  AVR_ZM_X = 1;
  StrModel line;
  line + piece(0, 5, 1, 20);
  line + piece(10, 5, 3, 20);
  line.cut_bchars();
  EXPECT_EQ(boxes(line.children),
            (std::vector<Box>{{0, 5, 1, 20}, {10, 5, 1, 20}, {11, 5, 1, 20}, {12, 5, 1, 20}}));
}

TEST_F(SymbolsTest, FormSymbolsMeasuresCharactersOfAllLines) {
  // Two lines of ordinary letters 12 wide at a pitch of 15, and one blob of two touching
  // letters: the second estimate makes it too wide and it is cut in two.
  Band band(80, 40);
  Set lines;
  StrModel* a = new StrModel();
  StrModel* b = new StrModel();
  for (int i = 0; i < 6; ++i) {
    *a + piece(static_cast<int16_t>(10 + 15 * i), 10, 12, 20);
    *b + piece(static_cast<int16_t>(10 + 15 * i), 50, 12, 20);
  }
  // The dot of an i over the second letter of line a.
  *a + piece(27, 4, 3, 3);
  // Two letters joined by a bar one row thin.
  band.fill(100, 10, 12, 20);
  band.fill(112, 20, 3, 1);
  band.fill(115, 10, 12, 20);
  *a + piece(100, 10, 27, 20);
  lines.add_tail(a);
  lines.add_tail(b);
  form_symbols(lines);
  EXPECT_EQ(AVR_GOOD_X, 12);
  EXPECT_EQ(AVR_SP_X, 3);
  EXPECT_EQ(AVR_ZM_X, 15);
  EXPECT_EQ(MAX_GOOD_X, 23);  // 3 x (3 + 12) / 2 = 22, kept at 7 / 6 of the height 20
  std::vector<Box> want;
  for (int i = 0; i < 6; ++i) {
    want.push_back(i == 1 ? Box{25, 4, 12, 26} : Box{10 + 15 * i, 10, 12, 20});
  }
  want.push_back({100, 10, 13, 20});
  want.push_back({113, 10, 14, 20});
  EXPECT_EQ(boxes(a->children), want);
  EXPECT_EQ(b->children.count, 6);
}

// Pictures of characters about 10 rows high, the small-letter height of their line.
const std::vector<std::string> kZhe = {
    "#.......#.......#", ".#......#......#.", "..#.....#.....#..", "...#....#....#...",
    "....#########....", "....#########....", "...#....#....#...", "..#.....#.....#..",
    ".#......#......#.", "#.......#.......#",
};
const std::vector<std::string> kSha = {
    "##.....##......##", "##.....##......##", "##.....##......##", "##.....##......##",
    "##.....##......##", "##.....##......##", "##.....##......##", "##.....##......##",
    "#################", "#################",
};
// Two round letters whose sides touch in one pixel.
const std::vector<std::string> kTouching = {
    "..####.....####..", ".##..##...##..##.", "##....##.##....##", "##....##.##....##",
    "##....##.##....##", "##....##.##....##", "##....##.##....##", "##....#####....##",
    ".##..##...##..##.", "..####.....####..",
};
// A T whose bar reaches over the next letter without touching it (Te): two bodies.
const std::vector<std::string> kOverhang = {
    "############.....", "############.....", "....##...........", "....##.....#####.",
    "....##....##...##", "....##....#######", "....##....##.....", "....##....##.....",
    "....##....##...##", "....##.....#####.",
};
// Three stems joined only at their top: an m, or letters touching at their tops (rn).
const std::vector<std::string> kEm = {
    "#################", "#################", "##.....##......##", "##.....##......##",
    "##.....##......##", "##.....##......##", "##.....##......##", "##.....##......##",
    "##.....##......##", "##.....##......##",
};

TEST_F(SymbolsTest, OneWideLetterToldFromTouchingLetters) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    int16_t h;
    bool whole;
  };
  std::vector<std::string> wide_sha;
  for (const std::string& row : kSha) wide_sha.push_back(row.substr(0, 8) + row.substr(4));
  const Case cases[] = {
      {"zhe: strokes across all its columns", kZhe, 10, true},
      {"sha: stems on a bar", kSha, 10, true},
      {"touching in one pixel", kTouching, 10, false},
      {"columns overlapping, two bodies", kOverhang, 10, false},
      {"stems joined at the top only", kEm, 10, false},
      {"wider than two small letters high", wide_sha, 10, false},
      {"no line height", kSha, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Band band(c.picture);
    const Segment g(0, 0, static_cast<int16_t>(c.picture[0].size()),
                    static_cast<int16_t>(c.picture.size()), SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(is_one_wide_letter(g, c.h), c.whole);
  }
  // A box reaching past the band's rows is not judged: it is cut as before.
  Band band(kSha);
  const Segment below(0, 5, 17, 10, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
  EXPECT_FALSE(is_one_wide_letter(below, 10));
}

TEST_F(SymbolsTest, WideLetterStaysWholeWhereTouchingLettersAreCut) {
  // Measured widths of a thin face: both pieces count as too wide.
  Band band(12, 8);
  band.draw(0, 1, kSha);
  band.draw(30, 1, kTouching);
  MAX_GOOD_X = 12;
  AVR_ZM_X = 10;
  StrModel line;
  line + piece(0, 1, 17, 10);
  line + piece(30, 1, 17, 10);
  line.cut_bchars();
  EXPECT_EQ(boxes(line.children),
            (std::vector<Box>{{0, 1, 17, 10}, {30, 1, 8, 10}, {38, 1, 9, 10}}));
}

// An i whose foot stands over the loop of the g beside it: three bodies (the dot, the i, the
// g), the g reaching left under the i.
const std::vector<std::string> kIG = {
    "....##...........", ".................", "...###...######..", "....##..##....##.",
    "....##..##....##.", "....##..##....##.", "....##...######..", "....##.........##",
    "....##.........##", "...###.........##", "...............##", "....#############",
};
// An m whose first arch broke off its middle stem: two bodies of one height a pixel apart.
const std::vector<std::string> kBrokenEm = {
    "#####.###########", "##.##.##...##..##", "##.##.##...##..##", "##....##...##..##",
    "##....##...##..##", "##....##...##..##", "##....##...##..##", "##....##...##..##",
    "##....##...##..##", "##....##...##..##",
};
// A T whose bar reaches far over the small letter after it.
const std::vector<std::string> kLongBar = {
    "#################", "#################", "#################", "..##.............",
    "..##.....#######.", "..##.....#.....#.", "..##.....#.....#.", "..##.....#.....#.",
    "..##.....#.....#.", "..##.....#######.",
};

// A w of a thin face whose last upstroke broke: its upper end hangs apart from the rest.
const std::vector<std::string> kBrokenW = {
    "##......#......##", ".##.....#......#.", ".##....#.#.....#.", "..##...#.#....#..",
    "..##..#...#...#..", "...##.#...#......", "...##.#....#.....", "....##.....#.....",
    "....##......#....", ".....#......#....",
};

// A capital W of a thin face, two small letters high, whose last upstroke broke: the
// loose end is more than three quarters of a small letter high, in the upper half of the W.
const std::vector<std::string> kBrokenCapitalW = {
    "##.........##.........#", "##.........##.........#", ".##.......#.##.......#.",
    ".##.......#.##.......#.", ".##.......#.##.......#.", "..##......#..##......#.",
    "..##.....#...##.....#..", "..##.....#...##.....#..", "...##....#....##....#..",
    "...##....#....##....#..", "...##...#.....##.......", "...##...#.....##.......",
    "....##..#......##......", "....##..#......##......", "....##.#.......##......",
    ".....###........##.....", ".....###........##.....", ".....###........##.....",
    "......##.........##....", "......##.........##....",
};

// A character cut in two whose ink falls into bodies that do not touch is parted by its
// bodies, each part fitted to its own ink; where the bodies are the pieces of one broken
// letter (one of them hanging from the top of the other), or one reaches far over the
// other, the even cut stays.
TEST_F(SymbolsTest, CharacterOfSeparateBodiesIsPartedByThem) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    std::vector<Box> parts;
  };
  const Case cases[] = {
      {"an i over the loop of a g", kIG, {{3, 0, 3, 10}, {6, 2, 11, 10}}},
      {"a broken m: the even cut", kBrokenEm, {{0, 0, 8, 10}, {8, 0, 9, 10}}},
      {"a long bar over the next letter: the even cut", kLongBar, {{0, 0, 8, 10}, {8, 0, 9, 10}}},
      {"the loose end of a broken w: the even cut", kBrokenW, {{0, 0, 8, 10}, {8, 0, 9, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Band band(c.picture);
    MAX_GOOD_X = 12;
    AVR_ZM_X = 10;  // 17 columns: two parts
    StrModel line;
    line + piece(0, 0, 17, static_cast<int16_t>(c.picture.size()));
    line.cut_bchars();
    EXPECT_EQ(boxes(line.children), c.parts);
  }
}

// A small letter beside one with a descender, their tops in line (ry): two bodies.
const std::vector<std::string> kBesideDescender = {
    "##.###.##......##", "####....#......#.", "##......##....##.", "##.......#....#..",
    "##.......##..##..", "##........#..#...", "##........####...", "##.........##....",
    "##.........##....", "##........##.....", "..........#......", ".........##......",
    "........##.......", ".......##........",
};

// A wide character among small letters, which set the line's small-letter height.
TEST_F(SymbolsTest, PartsBesideSmallLettersFollowTheLettersHeight) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    int16_t small;  // the height of the small letters beside it
    std::vector<Box> parts;
  };
  const Case cases[] = {
      // The r reaches the foot of the small letters: it does not hang from the y although
      // their tops are in line.
      {"a small letter beside a descender: parted",
       kBesideDescender,
       10,
       {{20, 0, 6, 10}, {27, 0, 10, 14}}},
      {"the loose end of a broken W: the even cut",
       kBrokenCapitalW,
       13,
       {{20, 0, 11, 20}, {31, 0, 6, 18}, {37, 0, 6, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Band band(static_cast<int>(c.picture.size()), 8);
    band.fill(0, 0, 8, c.small);
    band.fill(10, 0, 8, c.small);
    band.draw(20, 0, c.picture);
    MAX_GOOD_X = 12;
    AVR_ZM_X = 10;
    StrModel line;
    line + piece(0, 0, 8, c.small);
    line + piece(10, 0, 8, c.small);
    line + piece(20, 0, static_cast<int16_t>(c.picture[0].size()),
                 static_cast<int16_t>(c.picture.size()));
    line.cut_bchars();
    std::vector<Box> want{{0, 0, 8, c.small}, {10, 0, 8, c.small}};
    want.insert(want.end(), c.parts.begin(), c.parts.end());
    EXPECT_EQ(boxes(line.children), want);
  }
}

}  // namespace
