// Size statistics of a strip, the thresholds taken from them, and the predicates over them.
#include "formstr/sizes.h"

#include <gtest/gtest.h>

#include <vector>

#include "formstr/constants.h"
#include "piece_fixture.h"

namespace {

using formstr_test::line_of;
using formstr_test::piece;

class SizesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_constants(); }
  void TearDown() override { reset_constants(); }
};

void fill(Statist& s, const std::vector<int16_t>& values) {
  for (int16_t v : values) s.add(v);
}

std::vector<int16_t> repeat(int16_t v, int n) {
  return std::vector<int16_t>(n, v);
}

struct Thresholds {
  int16_t avr_good_x, max_good_x, shum_x, local_x, near_x;
  int16_t avr_good_y, max_good_y, min_good_y, shum_y, local_y;
};

Thresholds current() {
  return {AVR_GOOD_X, MAX_GOOD_X, SHUM_X,     LOCAL_X, NEAR_X,
          AVR_GOOD_Y, MAX_GOOD_Y, MIN_GOOD_Y, SHUM_Y,  LOCAL_Y};
}

TEST_F(SizesTest, SetConstantsFromStripStatistics) {
  struct Case {
    const char* name;
    std::vector<int16_t> widths, heights;
    Thresholds want;
  };
  const Case cases[] = {
      // Heights: overall average 28, cuts 18 and 56, 22 between them; widths too few.
      {"heights reliable", {}, {20, 21, 22, 23, 24, 60}, {20, 40, 3, 100, 50, 22, 38, 14, 3, 16}},
      {"widths reliable", repeat(18, 6), {}, {18, 31, 3, 108, 54, 22, 35, 12, 3, 15}},
      // Five values inside the range are not enough, whatever their sizes.
      {"five values", repeat(60, 5), repeat(70, 5), {20, 40, 3, 100, 50, 22, 35, 12, 3, 15}},
      // Values outside 1..100 do not make a distribution reliable either.
      {"outside the range", repeat(150, 9), repeat(0, 9), {20, 40, 3, 100, 50, 22, 35, 12, 3, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leftovers of an earlier strip must not survive.
    AVR_GOOD_X = MAX_GOOD_X = SHUM_X = LOCAL_X = NEAR_X = 77;
    AVR_GOOD_Y = MAX_GOOD_Y = MIN_GOOD_Y = SHUM_Y = LOCAL_Y = 77;
    NEAR_Y_UP = NEAR_Y_DOWN = 77;
    Statist W(0, 100), H(0, 100);
    fill(W, c.widths);
    fill(H, c.heights);
    set_constants(W, H);
    Thresholds t = current();
    EXPECT_EQ(t.avr_good_x, c.want.avr_good_x);
    EXPECT_EQ(t.max_good_x, c.want.max_good_x);
    EXPECT_EQ(t.shum_x, c.want.shum_x);
    EXPECT_EQ(t.local_x, c.want.local_x);
    EXPECT_EQ(t.near_x, c.want.near_x);
    EXPECT_EQ(t.avr_good_y, c.want.avr_good_y);
    EXPECT_EQ(t.max_good_y, c.want.max_good_y);
    EXPECT_EQ(t.min_good_y, c.want.min_good_y);
    EXPECT_EQ(t.shum_y, c.want.shum_y);
    EXPECT_EQ(t.local_y, c.want.local_y);
    EXPECT_EQ(NEAR_Y_UP, 5);
    EXPECT_EQ(NEAR_Y_DOWN, 3);
  }
}

TEST_F(SizesTest, SetConstantsMovesTheCuts) {
  Statist W(0, 100), H(0, 100);
  fill(H, {20, 21, 22, 23, 24, 60});
  fill(W, {10, 20});
  set_constants(W, H);
  EXPECT_EQ(H.lim1, 18);
  EXPECT_EQ(H.lim2, 56);
  EXPECT_EQ(W.lim1, 7);   // average 15, halved
  EXPECT_EQ(W.lim2, 20);  // 4 x 15 / 3
}

// Eight ordinary characters 12 wide, two narrow ones 4 wide and one 40 wide, all 20 high;
// gaps of 3 between characters, one word space of 20 and 50 columns before the first.
TEST_F(SizesTest, NewConstantsFromCharacters) {
  Statist W(0, 100), H(0, 100), G(0, 100);
  fill(W, repeat(12, 8));
  fill(W, {4, 4, 40});
  // Characters 18 rows high: the floor of the upper width cut (7 / 6 of the height, 21)
  // stays below the cut measured on the widths.
  fill(H, repeat(18, 11));
  fill(G, repeat(3, 9));
  fill(G, {20, 50});
  LOCAL_X = 111;
  LOCAL_Y = 22;
  NEAR_X = 33;
  NEAR_Y_UP = 7;
  NEAR_Y_DOWN = 6;
  new_constants(W, H, G);
  // Widths: 144 / 11 = 13, cut to 8..18 -> 12, cut to 7..17 -> 12; narrow average 4, lower
  // cut 6. Gaps below 9 average 3, cut to 4 -> 3. Upper width cut 3 x (3 + 12) / 2 = 22.
  EXPECT_EQ(AVR_GOOD_X, 12);
  EXPECT_EQ(MAX_GOOD_X, 22);
  EXPECT_EQ(SHUM_X, 2);
  EXPECT_EQ(AVR_SP_X, 3);
  EXPECT_EQ(AVR_ZM_X, 15);
  EXPECT_EQ(W.lim1, 6);
  EXPECT_EQ(W.lim2, 22);
  EXPECT_EQ(G.lim2, 4);
  EXPECT_EQ(AVR_GOOD_Y, 18);
  EXPECT_EQ(MAX_GOOD_Y, 31);
  EXPECT_EQ(MIN_GOOD_Y, 12);
  EXPECT_EQ(SHUM_Y, 2);
  // The reaches of line formation stay as set_constants left them.
  EXPECT_EQ(LOCAL_X, 111);
  EXPECT_EQ(LOCAL_Y, 22);
  EXPECT_EQ(NEAR_X, 33);
  EXPECT_EQ(NEAR_Y_UP, 7);
  EXPECT_EQ(NEAR_Y_DOWN, 6);
}

// A strip of a light face whose letters have lost their thin strokes: the halves of broken
// letters, 7 columns wide, outnumber the whole letters, so the upper width cut measured on
// the widths (3 x (1 + 7) / 2 = 12) lies below the width of a whole o (13). The cut is kept
// at 7 / 6 of the character height (15 rows: 17), and an o or a d is no pair of letters.
TEST_F(SizesTest, NewConstantsKeepWholeLettersOfBrokenPrint) {
  Statist W(0, 100), H(0, 100), G(0, 100);
  fill(W, repeat(7, 12));
  fill(W, {13, 13, 13});
  fill(H, repeat(15, 15));
  fill(G, repeat(1, 12));
  fill(G, {2, 2, 8});
  new_constants(W, H, G);
  EXPECT_EQ(AVR_GOOD_Y, 15);
  EXPECT_EQ(MAX_GOOD_X, 17);
  Segment o(0, 0, 13, 15, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  EXPECT_EQ(o.is_xbig(), 0);
  Segment pair(0, 0, 17, 15, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  EXPECT_EQ(pair.is_xbig(), 1);
}

TEST_F(SizesTest, NewConstantsFallBackOnThinStatistics) {
  Statist W(0, 100), H(0, 100), G(0, 100);
  fill(W, repeat(30, 5));
  fill(H, repeat(40, 5));
  fill(G, repeat(9, 5));
  AVR_GOOD_X = MAX_GOOD_X = SHUM_X = AVR_SP_X = AVR_ZM_X = 77;
  AVR_GOOD_Y = MAX_GOOD_Y = MIN_GOOD_Y = SHUM_Y = 77;
  new_constants(W, H, G);
  EXPECT_EQ(AVR_GOOD_X, 20);
  EXPECT_EQ(MAX_GOOD_X, 40);
  EXPECT_EQ(SHUM_X, 3);
  EXPECT_EQ(AVR_SP_X, 4);
  EXPECT_EQ(AVR_ZM_X, 24);
  EXPECT_EQ(AVR_GOOD_Y, 22);
  EXPECT_EQ(MAX_GOOD_Y, 35);
  EXPECT_EQ(MIN_GOOD_Y, 12);
  EXPECT_EQ(SHUM_Y, 3);
}

TEST_F(SizesTest, SobrStatMeasuresChildrenAndGaps) {
  // The first gap is measured from the image's left edge; an overlap counts as gap 0.
  StrModel* line = line_of({{5, 0, 10, 20}, {12, 2, 6, 8}, {30, 1, 4, 30}});
  Statist W(0, 100), H(0, 100), G(0, 100);
  line->sobr_stat(W, H, G);
  EXPECT_EQ(W.n_inside, 3);
  EXPECT_EQ(W.sum_inside, 20);
  EXPECT_EQ(H.sum_inside, 58);
  EXPECT_EQ(G.n_below, 1);      // the overlap
  EXPECT_EQ(G.sum_inside, 17);  // 5 from the edge, 30 - 18 = 12
  EXPECT_EQ(G.n_inside, 2);
  delete line;
}

TEST_F(SizesTest, HeightAndWidthClasses) {
  // With the fall-backs: small below 12, good 12..35, tall from 35, too wide from 40.
  struct Case {
    int16_t lx, ly;
    int16_t good, small, ybig, xbig;
  };
  const Case cases[] = {
      {10, 11, 0, 1, 0, 0}, {10, 12, 1, 0, 0, 0}, {10, 34, 1, 0, 0, 0},
      {10, 35, 1, 0, 1, 0},  // exactly MAX_GOOD_Y: good and tall
      {10, 36, 0, 0, 1, 0}, {39, 20, 1, 0, 0, 0}, {40, 20, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lx << " x " << c.ly);
    Segment s(0, 0, c.lx, c.ly, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(s.is_good(), c.good);
    EXPECT_EQ(s.is_small(), c.small);
    EXPECT_EQ(s.is_ybig(), c.ybig);
    EXPECT_EQ(s.is_xbig(), c.xbig);
  }
}

TEST_F(SizesTest, Noise) {
  struct Case {
    int16_t lx, ly, shum;
  };
  // SHUM_X = SHUM_Y = 3.
  const Case cases[] = {{5, 3, 1}, {6, 3, 0}, {3, 5, 1}, {3, 6, 0}, {4, 4, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    Segment s(0, 0, c.lx, c.ly, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(s.is_shum(), c.shum) << c.lx << " x " << c.ly;
  }
}

Segment box(int16_t x0, int16_t y0, int16_t lx, int16_t ly) {
  return Segment(x0, y0, lx, ly, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 1));
}

TEST_F(SizesTest, VerticalOverlap) {
  struct Case {
    int16_t y0a, lya, y0b, lyb, close;
  };
  const Case cases[] = {
      {10, 20, 25, 10, 0},  // rows 10..29 and 25..34: 5 of 10 rows, 50, not above 50
      {10, 20, 24, 10, 1},  // rows 24..33: 6 rows, 60
      {10, 20, 29, 1, 0},   // a single shared row does not count
      {10, 20, 12, 4, 1},   // contained
      {10, 20, 40, 20, 0},  // apart
  };
  for (const Case& c : cases) {
    Segment a = box(0, c.y0a, 10, c.lya);
    Segment b = box(500, c.y0b, 10, c.lyb);  // columns play no part
    EXPECT_EQ(a.is_yclose(b), c.close) << c.y0b;
    EXPECT_EQ(b.is_yclose(a), c.close) << c.y0b;
  }
}

TEST_F(SizesTest, OneLineAndSideBySide) {
  // LOCAL_X = 100, LOCAL_Y = 15; centres of a: (15, 20).
  Segment a = box(10, 10, 10, 20);
  EXPECT_EQ(a ^ box(109, 10, 10, 20), 1);  // centres 99 apart
  EXPECT_EQ(a ^ box(110, 10, 10, 20), 0);  // 100 apart
  EXPECT_EQ(a ^ box(10, 24, 10, 20), 1);   // 14 rows lower
  EXPECT_EQ(a ^ box(10, 25, 10, 20), 0);   // 15 rows lower
  // Side by side: the near ends of the two within LOCAL_X, centres within LOCAL_Y.
  Segment line = box(0, 10, 300, 20);
  EXPECT_EQ(line.is_riadom(box(398, 10, 50, 20)), 1);  // 299 to 398
  EXPECT_EQ(line.is_riadom(box(399, 10, 50, 20)), 0);
  EXPECT_EQ(line.is_riadom(box(-140, 10, 50, 20)), 1);  // right -91, 91 from x0
  EXPECT_EQ(line.is_riadom(box(398, 25, 50, 20)), 0);   // too low
}

TEST_F(SizesTest, SmallPieceNearALine) {
  // A line over columns 100..299, rows 50..69. NEAR_X = 50, NEAR_Y_UP = 5, NEAR_Y_DOWN = 3.
  Segment line = box(100, 50, 200, 20);
  struct Case {
    const char* name;
    Segment p;
    int16_t near;
  };
  const Case cases[] = {
      {"dot 4 rows above", box(150, 43, 4, 4), 1},
      {"dot 5 rows above", box(150, 42, 4, 4), 0},
      {"comma 2 rows below", box(150, 71, 3, 5), 1},
      {"comma 3 rows below", box(150, 72, 3, 5), 0},
      {"overlapping", box(298, 60, 4, 4), 1},
      {"beyond the right end", box(340, 58, 4, 4), 1},
      {"too far right", box(350, 58, 4, 4), 0},
      {"before the left end", box(55, 58, 4, 4), 1},
      {"above the left edge, outside", box(96, 43, 4, 4), 0},
      {"far above", box(150, 20, 4, 4), 0},
      // Reaching past the right end counts as lying over the line, however far out.
      {"past the right end, just above", box(360, 43, 4, 4), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line.is_near(c.p), c.near) << c.name;
  }
}

// Over a line of larger print a mark over a letter reaches a quarter of the letter height:
// with AVR_GOOD_Y = 32 its bottom row less than 8 rows over the line's top row; the piece is
// a mark when at most a third of the letter height high.
TEST_F(SizesTest, MarkOverALineOfLargePrint) {
  Segment line = box(100, 50, 200, 32);
  AVR_GOOD_Y = 32;
  struct Case {
    const char* name;
    Segment p;
    int16_t near;
  };
  const Case cases[] = {
      {"breve whose bottom is 6 rows over the top", box(150, 41, 8, 4), 1},
      {"breve whose bottom is 7 rows over the top", box(150, 40, 8, 4), 1},
      {"breve whose bottom is 8 rows over the top: too far", box(150, 39, 8, 4), 0},
      {"a piece half the letter height", box(150, 28, 8, 16), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(line.is_near(c.p), c.near) << c.name;
}

TEST_F(SizesTest, Distances) {
  EXPECT_EQ(mera(Rect(0, 0, 10, 10), Rect(3, 4, 10, 10)), 25);
  EXPECT_EQ(mera(Rect(0, 0, 10, 10), Rect(200, 0, 10, 10)), 30000);
  EXPECT_EQ(mera(Rect(0, 0, 10, 10), Rect(30000, 30000, 10, 10)), 30000);  // no wrap
  // Against a line: the nearest child; a childless line stands for itself.
  StrModel* line = line_of({{0, 0, 10, 10}, {100, 0, 10, 10}});
  Segment p = box(90, 0, 10, 10);
  EXPECT_EQ(p.min_mera(*line), 100);
  StrModel empty;
  empty.x0 = 0;
  empty.lx = 10;
  empty.ly = 10;
  EXPECT_EQ(p.min_mera(empty), 8100);
  delete line;
}

}  // namespace
