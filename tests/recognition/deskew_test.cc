// The slant measure, the rebuilt rows, and whole runs over slanted pages.
#include "recognition/deskew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recognition/recogntc.h"
#include "run_fixture.h"

namespace {

// Lines of bars, each line `thickness` rows high, one every `pitch` rows from `top`, slanted
// so that a line descends `drop` rows from the first column to the last.
Bitmap slanted_lines(uint16_t bytes, uint16_t rows, int top, int pitch, int thickness, int drop,
                     int lines) {
  Bitmap page(bytes, rows);
  const int last = 8 * bytes - 1;
  for (int x = 0; x <= last; ++x) {
    if (x % 16 >= 11) continue;  // white columns between the bars
    const int down = (2 * x * drop + (drop >= 0 ? last : -last)) / (2 * last);
    for (int n = 0; n < lines; ++n)
      for (int y = top + n * pitch; y < top + n * pitch + thickness; ++y)
        if (y + down >= 0 && y + down < rows) page.set(x, y + down);
  }
  return page;
}

std::vector<uint8_t*> row_pointers(Bitmap& page) {
  std::vector<uint8_t*> rows;
  for (int y = 0; y < page.rows; ++y) rows.push_back(page.row(y));
  return rows;
}

TEST(MeasureSkew, FindsTheDropOfLinesThatRunTogether) {
  // Lines 14 rows high with 10 white rows between them: a drop of more than 10 rows over
  // the width makes them one strip as they stand.
  for (int drop : {-50, -24, 24, 50}) {
    Bitmap page = slanted_lines(125, 174, 40, 24, 14, drop, 4);
    std::vector<uint8_t*> rows = row_pointers(page);
    SkewMeasure m = measure_skew(rows.data(), 174, 125);
    EXPECT_TRUE(m.enough_ink) << drop;
    EXPECT_NEAR(m.drop, drop, 1) << drop;
  }
}

TEST(MeasureSkew, LevelWhenTheLinesStayApartOrThereIsTooLittleInk) {
  struct Case {
    int drop, lines;
    bool enough;
  };
  // Level lines; a drop of 6 rows that leaves the 10 white rows between lines open; one thin
  // line of too little ink.
  for (Case c : {Case{0, 4, true}, Case{6, 4, true}, Case{-6, 4, true}}) {
    Bitmap page = slanted_lines(125, 174, 40, 24, 14, c.drop, c.lines);
    std::vector<uint8_t*> rows = row_pointers(page);
    SkewMeasure m = measure_skew(rows.data(), 174, 125);
    EXPECT_EQ(m.enough_ink, c.enough) << c.drop;
    EXPECT_EQ(m.drop, 0) << c.drop;
  }
  Bitmap thin = slanted_lines(125, 174, 40, 24, 1, 40, 1);
  std::vector<uint8_t*> rows = row_pointers(thin);
  EXPECT_FALSE(measure_skew(rows.data(), 174, 125).enough_ink);
  Bitmap blank(125, 174);
  rows = row_pointers(blank);
  SkewMeasure m = measure_skew(rows.data(), 174, 125);
  EXPECT_FALSE(m.enough_ink);
  EXPECT_EQ(m.drop, 0);
}

// Pixel x of rebuilt row y is pixel x of page row y + shift(x), with paper outside the rows
// given; worked out pixel by pixel.
TEST(Shear, RebuiltRowsTakeEachPixelFromItsShiftedRow) {
  std::mt19937 random(7);
  const int16_t bytes = 40;
  const int last = 8 * bytes - 1;
  std::vector<std::vector<uint8_t>> page(RING_ROWS, std::vector<uint8_t>(bytes));
  std::vector<uint8_t*> ring;
  for (auto& row : page) {
    for (auto& b : row) b = static_cast<uint8_t>(random());
    ring.push_back(row.data());
  }
  // Rows 100 .. 299 are kept in the ring; the drop of 60 is cut to an eighth of the width.
  const int32_t first = 100, end = 300;
  for (int16_t drop : {1, -1, 17, -17, 40, -40, 60}) {
    Shear shear;
    ASSERT_TRUE(shear.set(drop, bytes));
    const int d = drop > bytes ? bytes : drop;
    EXPECT_EQ(shear.depth(), d < 0 ? -d : d);
    for (int32_t y : {95, 100, 101, 150, 299, 310, 400}) {
      std::vector<uint8_t> out(bytes, 0xA5);
      shear.build(out.data(), y, ring.data(), RING_ROWS, first, end);
      for (int x = 0; x <= last; ++x) {
        const int shift = (2 * x * d + (d >= 0 ? last : -last)) / (2 * last) - (d > 0 ? d : 0);
        const int32_t p = y + shift;
        const bool want =
            p >= first && p < end && (ring[p % RING_ROWS][x / 8] & (0x80 >> (x % 8))) != 0;
        ASSERT_EQ((out[x / 8] & (0x80 >> (x % 8))) != 0, want)
            << "drop " << drop << " row " << y << " column " << x;
      }
    }
  }
}

// Rows are moved sideways by the lean of their y less the lean at the last blank row; ink
// moved past the edge is gone and paper comes in.
TEST(Shear, StraightenMovesRowsByTheLeanSinceTheLastBlankRow) {
  struct Step {
    int16_t drop;
    int32_t y;
    int ink;    // column of the one ink pixel, -1 for a blank row
    int moved;  // where it is after, -1 for gone
  };
  // 40 bytes: the last column is 319, so that the lean of row y is round(y * drop / 319).
  const std::vector<std::vector<Step>> runs = {
      {{40, 0, 100, 100},
       {40, 80, 100, 110},
       {40, 81, -1, -1},
       {40, 82, 100, 100},
       {40, 200, 100, 115},
       {40, 201, 315, -1}},
      {{-40, 80, 100, 90}, {-40, 81, -1, -1}, {-40, 200, 100, 85}, {-40, 210, 3, -1}},
  };
  for (const auto& run : runs) {
    Shear shear;
    ASSERT_TRUE(shear.set(run[0].drop, 40));
    for (const Step& step : run) {
      std::vector<uint8_t> row(40, 0);
      if (step.ink >= 0) row[step.ink / 8] = static_cast<uint8_t>(0x80 >> (step.ink % 8));
      shear.straighten(row.data(), step.y);
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ((row[x / 8] & (0x80 >> (x % 8))) != 0, x == step.moved)
            << "drop " << step.drop << " row " << step.y << " column " << x;
    }
  }
}

// Lines of glyph bars one every 30 rows; the slanted page has every column moved down by its
// share of the drop and every row moved sideways by its share of the lean, as a page turned
// on the scanner has.
Bitmap glyph_page(int drop) {
  Bitmap level(150, 470);
  for (int n = 0; n < 12; ++n) draw_glyphs(level, 40, 60 + 30 * n, 60, 12, 18, 6);
  if (drop == 0) return level;
  Bitmap slanted(150, 470);
  const int last = 8 * 150 - 1;
  for (int y = 0; y < level.rows; ++y)
    for (int x = 0; x <= last; ++x) {
      const int down = (2 * x * drop + (drop >= 0 ? last : -last)) / (2 * last);
      const int side = (2 * y * drop + (drop >= 0 ? last : -last)) / (2 * last);
      if (level.ink(x, y) && y + down >= 0 && y + down < slanted.rows)
        slanted.set(x - side, y + down);
    }
  return slanted;
}

// The text without its empty lines and indents: the rebuilt page begins lower than the page
// itself, and a turned page's lines begin a few columns apart.
std::string lines_of(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && !(c == ' ' && (out.empty() || out.back() == '\n'))) out += c;
  while (!out.empty() && out.front() == '\n') out.erase(out.begin());
  return out;
}

TEST(SlantedRun, ReadsLikeTheLevelPageInsteadOfStalling) {
  RunFixture run;
  RunResult level = run.run(glyph_page(0));
  ASSERT_EQ(level.code, RUN_DONE);
  ASSERT_NE(level.text.find("xxxx"), std::string::npos);
  // A drop of 50 rows over the width runs the 12 white rows between lines together, so that
  // the band as it stands is one strip from top to bottom.
  for (int drop : {50, -50}) {
    RunResult slanted = run.run(glyph_page(drop));
    EXPECT_EQ(slanted.code, RUN_DONE) << drop;
    EXPECT_EQ(lines_of(slanted.text), lines_of(level.text)) << drop;
  }
}

}  // namespace
