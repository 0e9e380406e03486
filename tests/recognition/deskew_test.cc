// The slant measure, the rebuilt rows, and whole runs over slanted pages.
#include "recognition/deskew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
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
    // The fine drop, in sixteenths of a row, within a row of the drop drawn.
    EXPECT_NEAR(m.fine, 16 * drop, 16) << drop;
    EXPECT_GE(m.phase, 0);
    EXPECT_LT(m.phase, SKEW_ONE);
    EXPECT_GE(m.side_phase, 0);
    EXPECT_LT(m.side_phase, SKEW_ONE);
  }
}

TEST(MeasureSkew, LevelOrLeftToTheNextBand) {
  struct Case {
    int drop, lines, thickness;
    bool enough;  // the measure is settled on this band
    int found;    // the drop it reports
  };
  const Case cases[] = {
      {0, 4, 14, true, 0},    // level lines
      {1, 4, 14, true, 0},    // a drop of one row counts as level
      {6, 4, 14, true, 6},    // lines that stay apart, ink enough: measured all the same
      {-6, 4, 14, true, -6},  //
      {6, 1, 14, false, 0},   // one line (light): the next band measures
      {40, 1, 14, false, 0},  //
      {0, 1, 14, true, 0},    // one level line settles it: straight pages measure once
      {40, 1, 1, false, 0},   // one thin line: too little ink for any measure
  };
  for (const Case& c : cases) {
    Bitmap page = slanted_lines(125, 174, 40, 24, c.thickness, c.drop, c.lines);
    std::vector<uint8_t*> rows = row_pointers(page);
    SkewMeasure m = measure_skew(rows.data(), 174, 125);
    EXPECT_EQ(m.enough_ink, c.enough) << c.drop << " " << c.lines;
    EXPECT_NEAR(m.drop, c.found, 1) << c.drop << " " << c.lines;
    if (c.found == 0) {
      EXPECT_EQ(m.drop, 0) << c.drop << " " << c.lines;
    }
  }
  Bitmap blank(125, 174);
  std::vector<uint8_t*> rows = row_pointers(blank);
  SkewMeasure m = measure_skew(rows.data(), 174, 125);
  EXPECT_FALSE(m.enough_ink);
  EXPECT_EQ(m.drop, 0);
}

// Bars (glyph-like rectangles, 11 columns wide and `thickness` rows high) in lines, turned
// about the top left corner by the angle whose tangent is drop over the last column: every
// pixel of the turned page takes the level pixel nearest to where its centre comes from.
Bitmap turned_bars(uint16_t bytes, uint16_t rows, int drop, int lines, int thickness) {
  Bitmap level(bytes, rows);
  const int width = 8 * bytes;
  for (int n = 0; n < lines; ++n)
    for (int x = 100; x + 11 < width - 100; x += 16)
      level.box(x, 60 + 30 * n, x + 10, 60 + 30 * n + thickness - 1);
  const double a = std::atan(static_cast<double>(drop) / (width - 1));
  Bitmap turned(bytes, rows);
  for (int v = 0; v < rows; ++v)
    for (int u = 0; u < width; ++u) {
      // Page point (u, v) = (x cos a - y sin a, x sin a + y cos a).
      const double x = u * std::cos(a) + v * std::sin(a);
      const double y = -u * std::sin(a) + v * std::cos(a) + 40;
      const int lx = static_cast<int>(std::lround(x)), ly = static_cast<int>(std::lround(y));
      if (lx >= 0 && lx < width && ly >= 0 && ly < rows && level.ink(lx, ly)) turned.set(u, v);
    }
  return turned;
}

// Runs of rows with ink, and how many pixels differ between neighbouring rows that both
// hold the bars across the width (at least 3/4 of the ink of the fullest row): 0 for
// upright bars with level tops and bottoms. A pixel or two left over where a top or bottom
// steps between rows makes a row of its own.
struct Profile {
  std::vector<int> heights;
  long ragged = 0;
};
Profile profile_of(const std::vector<std::vector<uint8_t>>& rows) {
  Profile p;
  std::vector<int> ink(rows.size(), 0);
  int fullest = 0;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (uint8_t b : rows[y]) ink[y] += std::popcount(b);
    fullest = std::max(fullest, ink[y]);
  }
  int run = 0;
  for (size_t y = 0; y < rows.size(); ++y) {
    if (ink[y] > 0) {
      if (run > 0 && 4 * ink[y] >= 3 * fullest && 4 * ink[y - 1] >= 3 * fullest)
        for (size_t b = 0; b < rows[y].size(); ++b)
          p.ragged += std::popcount(static_cast<uint8_t>(rows[y][b] ^ rows[y - 1][b]));
      ++run;
    } else if (run > 0) {
      p.heights.push_back(run);
      run = 0;
    }
  }
  if (run > 0) p.heights.push_back(run);
  return p;
}

// A page turned by 1 to 3 degrees either way is rebuilt with its lines level and its bars
// upright: every line of bars is a strip of its own, as high as the bars (and a row of
// leftover pixels above or below), and the full rows of a strip differ far less than on the
// turned page.
TEST(Shear, TurnsAPageBackLevelAndUpright) {
  const uint16_t bytes = 150, height = 470;
  const int thickness = 18, lines = 12;
  for (int drop : {21, -21, 42, -42, 60, -60}) {
    Bitmap page = turned_bars(bytes, height, drop, lines, thickness);
    std::vector<uint8_t*> ring = row_pointers(page);
    SkewMeasure m = measure_skew(ring.data(), RING_ROWS, bytes);
    ASSERT_NE(m.drop, 0) << drop;
    Shear shear;
    ASSERT_TRUE(shear.set(m, bytes));
    std::vector<std::vector<uint8_t>> rebuilt;
    for (int32_t y = 0; y < height + shear.depth(); ++y) {
      std::vector<uint8_t> out(bytes, 0xA5);
      shear.build(out.data(), y, ring.data(), height, 0, height);
      rebuilt.push_back(out);
    }
    std::vector<std::vector<uint8_t>> as_is;
    for (int y = 0; y < height; ++y) as_is.emplace_back(page.row(y), page.row(y) + bytes);
    const Profile turned = profile_of(as_is);
    const Profile back = profile_of(rebuilt);
    ASSERT_EQ(back.heights.size(), size_t{lines}) << drop;
    for (int h : back.heights) {
      EXPECT_GE(h, thickness - 1) << drop;
      EXPECT_LE(h, thickness + 2) << drop;
    }
    EXPECT_LT(back.ragged, turned.ragged / 3) << drop;
  }
}

// Rows outside first .. end - 1 read as paper, and a rebuilt row reads no page row below
// its own or more than depth() above it.
TEST(Shear, ReadsOnlyTheRowsItIsGiven) {
  const int16_t bytes = 40;
  std::vector<std::vector<uint8_t>> page(RING_ROWS, std::vector<uint8_t>(bytes, 0xFF));
  std::vector<uint8_t*> ring;
  for (auto& row : page) ring.push_back(row.data());
  for (int16_t drop : {20, -20}) {
    Shear shear;
    ASSERT_TRUE(shear.set(drop, bytes));
    // Only page row 100 is kept: the rows that read it lie in 100 .. 100 + depth.
    for (int32_t y = 90; y < 100 + shear.depth() + 10; ++y) {
      std::vector<uint8_t> out(bytes, 0);
      shear.build(out.data(), y, ring.data(), RING_ROWS, 100, 101);
      bool ink = false;
      for (uint8_t b : out) ink = ink || b != 0;
      if (y < 100 || y > 100 + shear.depth()) {
        EXPECT_FALSE(ink) << drop << " row " << y;
      }
    }
    // Between solid rows the rebuilt rows are solid.
    Shear solid;
    ASSERT_TRUE(solid.set(drop, bytes));
    std::vector<uint8_t> out(bytes, 0);
    solid.build(out.data(), 150, ring.data(), RING_ROWS, 0, 174);
    // (The rows move sideways by their share of the turn: the edges may take in paper.)
    for (int16_t b = 4; b + 4 < bytes; ++b) EXPECT_EQ(out[b], 0xFF) << drop << " byte " << b;
  }
}

// Every pixel of every rebuilt row is what its four page pixels give weighed one by one
// (ink when the ink weighs half or more, paper beyond the page and the rows given), over
// slants either way, fractions and phases, on a page of noise, solid blocks, thin lines and
// blank bands, so that each mix of four neighbours and every paper word comes up.
TEST(Shear, RebuiltPixelsAreTheirNeighboursWeighed) {
  const uint16_t bytes = 37, height = 260;  // a last word of 8 pixels
  Bitmap page(bytes, height);
  std::mt19937 random(26);
  const int width = 8 * bytes;
  for (int y = 0; y < height; ++y) {
    if (y % 64 >= 52) continue;  // blank bands between the "lines"
    for (int x = 0; x < width; ++x) {
      const bool noise = (x / 40 + y / 20) % 3 == 0 && random() % 2 == 0;
      const bool block = (x / 40 + y / 20) % 3 == 1 && (x % 40 < 25) && (y % 20 < 13);
      const bool line = (x / 40 + y / 20) % 3 == 2 && (y % 7 == 0 || x % 9 == 0);
      if (noise || block || line) page.set(x, y);
    }
  }
  std::vector<uint8_t*> ring = row_pointers(page);
  struct Case {
    int32_t fine, phase, side_phase;
    int32_t first, end;  // the page rows given
  };
  const Case cases[] = {
      {16 * 3, 0, 0, 0, height},
      {-16 * 3, 0, 0, 0, height},
      {16 * 20 + 5, 12345, 999, 0, height},
      {-16 * 20 - 7, 54321, 40000, 0, height},
      {16 * 30 + 11, 65535, 65535, 30, 200},
      {-16 * 30 - 3, 1, 32768, 30, 200},
      {1, 32768, 0, 0, height},
      {-1, 100, 7, 0, height},
  };
  for (const Case& c : cases) {
    SkewMeasure m;
    m.fine = c.fine;
    m.drop = static_cast<int16_t>(c.fine / 16);
    m.phase = c.phase;
    m.side_phase = c.side_phase;
    Shear shear;
    ASSERT_TRUE(shear.set(m, bytes));
    auto page_ink = [&](int32_t u, int32_t v) {
      return v >= c.first && v < c.end && u >= 0 && u < width && page.ink(u, v);
    };
    int wrong = 0, ink = 0;
    for (int32_t y = 0; y < height + shear.depth(); ++y) {
      const Shear::RowPlace place = shear.place();
      std::vector<uint8_t> out(bytes, 0x5A);
      shear.build(out.data(), y, ring.data(), height, c.first, c.end);
      for (int32_t x = 0; x < width; ++x) {
        int32_t u = 0, v = 0, right = 0, below = 0;
        shear.page_point(place, x, y, &u, &v, &right, &below);
        const int32_t weight =
            (256 - below) * ((256 - right) * page_ink(u, v) + right * page_ink(u + 1, v)) +
            below * ((256 - right) * page_ink(u, v + 1) + right * page_ink(u + 1, v + 1));
        const bool expected = 2 * weight >= 256 * 256;
        const bool got = (out[x / 8] & (0x80 >> (x % 8))) != 0;
        ink += got;
        if (got != expected && ++wrong <= 5)
          ADD_FAILURE() << "fine " << c.fine << " row " << y << " pixel " << x;
      }
    }
    EXPECT_EQ(wrong, 0) << c.fine;
    EXPECT_GT(ink, width * height / 8) << c.fine;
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
  // A drop of 6 leaves them apart (about a third of a degree): such a page is rebuilt too.
  for (int drop : {50, -50, 6, -6}) {
    RunResult slanted = run.run(glyph_page(drop));
    EXPECT_EQ(slanted.code, RUN_DONE) << drop;
    EXPECT_EQ(lines_of(slanted.text), lines_of(level.text)) << drop;
  }
}

}  // namespace
