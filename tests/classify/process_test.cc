// Crossing codes, profiles cut into series, and fringe filling, on tiny bitmaps.
#include "classify/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/recogntc.h"
#include "support/band.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The series 0..last of a list as (share, code) pairs.
Pairs SeriesOf(const Series* list, int16_t last) {
  Pairs out;
  for (int i = 0; i <= last; ++i) out.emplace_back(list[i].share, list[i].code);
  return out;
}

TEST(Thresholds, RoundHalvesUp) {
  struct Case {
    int16_t length, row, column;
  };
  const Case cases[] = {
      {10, 6, 10},                 // 9.5 rounds up for columns
      {9, 5, 9},                   // 5.4 rounds down
      {11, 7, 10},                 // 6.6 rounds up; 10.45 down
      {20, 12, 19}, {1, 1, 1},     // 0.6 and 0.95 round up
      {2, 1, 2},    {19, 11, 18},  // 18.05 rounds down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongRowThreshold(c.length), c.row) << c.length;
    EXPECT_EQ(LongColumnThreshold(c.length), c.column) << c.length;
  }
}

TEST(NumberString, CodesOfOneRow) {
  struct Case {
    const char* row;
    int16_t left, right;
    uint8_t code;
  };
  const Case cases[] = {
      {"..........", 0, 9, CODE_BLANK},
      {"######....", 0, 9, CODE_LONG_ROW},  // 6 ink of 10: threshold 6
      {"#####.....", 0, 9, CODE_ONE},       // 5 ink of 10
      {"#####....", 0, 8, CODE_LONG_ROW},   // 9 wide: threshold 5
      {"######.....", 0, 10, CODE_ONE},     // 11 wide: threshold 7
      {"#######....", 0, 10, CODE_LONG_ROW},
      {"#..#......", 0, 9, CODE_TWO},
      {"#.#.#.....", 0, 9, CODE_THREE},
      {"#.#.#.#...", 0, 9, CODE_FOUR},
      {"#.#.#.#.#.", 0, 9, CODE_MANY},
      {"#.#.#.#.#.#.#.#.#.", 0, 17, CODE_MANY},  // nine strokes stay "many"
      // A stroke that runs on past `right` ends inside the segment.
      {"........####", 0, 9, CODE_ONE},
      // A stroke across a byte boundary is one stroke; one that stops at bit 0 is one too.
      {"......####......", 0, 15, CODE_ONE},
      {"......##........", 0, 15, CODE_ONE},
      {"......##.#......", 0, 15, CODE_TWO},
      {"#......#", 0, 7, CODE_TWO},
      // Pixels outside left..right are not looked at, also inside the first and last byte.
      {"#.#.#", 1, 3, CODE_ONE},
      {"#.......#", 1, 7, CODE_BLANK},
      {"##...........###", 2, 13, CODE_ONE},
      {"...#.#.#.#.#.#.#.#.#.#.###", 4, 22, CODE_MANY},
      {"...#.#.#.#.#.#.#.#.#.#.###", 20, 23, CODE_TWO},
  };
  for (const Case& c : cases) {
    Band band({c.row}, 4);
    const int16_t width = static_cast<int16_t>(c.right - c.left + 1);
    EXPECT_EQ(NUMBER_STRING(band.row(0), c.left, c.right, LongRowThreshold(width)), c.code)
        << c.row << " " << c.left << ".." << c.right;
  }
}

TEST(NumberColumn, CodesOfOneColumn) {
  // Column 11 (in the second byte) holds the strokes; column 12 is solid ink beside it.
  struct Case {
    std::vector<int> ink_rows;
    int16_t top, bottom;
    uint8_t code;
  };
  std::vector<int> rows_0_18, rows_1_18;
  for (int y = 0; y <= 18; ++y) rows_0_18.push_back(y);
  for (int y = 1; y <= 18; ++y) rows_1_18.push_back(y);
  const Case cases[] = {
      {{}, 0, 19, CODE_BLANK},
      {rows_0_18, 0, 19, CODE_LONG_COL},  // 19 of 20 rows: threshold 19
      {rows_1_18, 0, 19, CODE_ONE},       // 18 of 20
      {{2, 3, 7, 8}, 0, 19, CODE_TWO},
      {{2, 5, 8, 19}, 0, 19, CODE_FOUR},  // the last stroke ends at `bottom`
      {{0, 2, 4, 6, 8}, 0, 19, CODE_MANY},
      {{4, 5, 6, 7}, 5, 9, CODE_ONE},  // cut by `top`: 3 rows of 5, threshold 5
      {{4, 5, 6, 7, 8, 9, 10}, 5, 9, CODE_LONG_COL},
  };
  for (const Case& c : cases) {
    Band band(20, 2);
    for (int y = 0; y < 20; ++y) band.set(12, y);
    for (int y : c.ink_rows) band.set(11, y);
    const int16_t height = static_cast<int16_t>(c.bottom - c.top + 1);
    EXPECT_EQ(NUMBER_COLUMN(RowPtrs, c.top, c.bottom, 11, LongColumnThreshold(height)), c.code)
        << c.top << ".." << c.bottom;
  }
}

TEST(Process, SmoothingAbsorbsSeriesOfOne) {
  // Rows 12 wide (long-row threshold 8): one, two and three short strokes.
  const char* one = "#...........";
  const char* two = "#.#.........";
  const char* three = "#.#.#.......";
  const char* blank = "............";
  struct Case {
    std::vector<std::string> rows;
    Pairs series;
  };
  const Case cases[] = {
      {{one, two, three, three}, {{50, CODE_ONE}, {50, CODE_THREE}}},
      {{one, one, one, two}, {{100, CODE_ONE}}},
      {{blank, two, blank}, {{100, CODE_BLANK}}},
      {{two, one, one}, {{33, CODE_TWO}, {66, CODE_ONE}}},
      {{one, two}, {{100, CODE_ONE}}},  // the last code is absorbed too
      {{two}, {{100, CODE_TWO}}},
      {{blank, "#########...", blank}, {{33, CODE_BLANK}, {33, CODE_LONG_ROW}, {33, CODE_BLANK}}},
  };
  for (const Case& c : cases) {
    Band band(c.rows);
    Series list[SERIES_MAX];
    const int16_t last =
        PROCESS(RowPtrs, 0, static_cast<int16_t>(c.rows.size() - 1), 0, 11, list, 1);
    EXPECT_EQ(SeriesOf(list, last), c.series);
  }
}

TEST(Process, ProfilesOnlyTheRectangle) {
  // An H of 5 x 5 at columns 9..13, rows 2..6, with ink all around it.
  Band band(
      {
          "########################",
          "#......................#",
          "#........#...#.........#",
          "#........#...#.........#",
          "#........#####.........#",
          "#........#...#.........#",
          "#........#...#.........#",
          "#......................#",
          "########################",
      },
      3);
  Series list[SERIES_MAX];
  int16_t last = PROCESS(RowPtrs, 2, 6, 9, 13, list, 1);
  EXPECT_EQ(SeriesOf(list, last), (Pairs{{40, CODE_TWO}, {20, CODE_LONG_ROW}, {40, CODE_TWO}}));
  last = PROCESS(RowPtrs, 2, 6, 9, 13, list, 0);
  EXPECT_EQ(SeriesOf(list, last),
            (Pairs{{20, CODE_LONG_COL}, {60, CODE_ONE}, {20, CODE_LONG_COL}}));
}

TEST(Process, EmptyAndSingleLineRectangles) {
  Band band({"..........", "...##.....", ".........."});
  Series list[SERIES_MAX];
  EXPECT_EQ(PROCESS(RowPtrs, 0, 2, 6, 9, list, 1), 0);
  EXPECT_EQ(SeriesOf(list, 0), (Pairs{{100, CODE_BLANK}}));
  EXPECT_EQ(PROCESS(RowPtrs, 1, 1, 0, 9, list, 1), 0);
  EXPECT_EQ(SeriesOf(list, 0), (Pairs{{100, CODE_ONE}}));
  EXPECT_EQ(PROCESS(RowPtrs, 0, 2, 3, 3, list, 0), 0);
  EXPECT_EQ(SeriesOf(list, 0), (Pairs{{100, CODE_ONE}}));
}

TEST(Process, EverySeriesOfTheLongestProfileFits) {
  // 255 columns alternating blank and long: nothing is absorbed, 255 series of share 0.
  Band band(2, 32);
  for (int x = 1; x < 255; x += 2) {
    band.set(x, 0);
    band.set(x, 1);
  }
  Series list[SERIES_MAX];
  EXPECT_EQ(PROCESS(RowPtrs, 0, 1, 0, 254, list, 0), 254);
  EXPECT_EQ(list[0].code, CODE_BLANK);
  EXPECT_EQ(list[253].code, CODE_LONG_COL);
  EXPECT_EQ(list[254].code, CODE_BLANK);
  EXPECT_EQ(list[254].share, 0);
}

TEST(Process, RefusesRectanglesBeyondTheProfile) {
  Band band(4, 40);  // 320 columns
  Series list[SERIES_MAX];
  list[0] = Series{7, 7};
  list[1] = Series{7, 7};
  EXPECT_EQ(PROCESS(RowPtrs, 0, 3, 0, 300, list, 0), 0);  // 301 columns
  EXPECT_EQ(list[0].share, 100);
  EXPECT_EQ(list[0].code, CODE_BLANK);
  EXPECT_EQ(list[1].share, 7);                          // nothing more written
  EXPECT_EQ(PROCESS(RowPtrs, 3, 2, 0, 9, list, 1), 0);  // reversed
  // A row profile of a wide rectangle is only 4 long, and its ink counts do not overflow.
  for (int x = 0; x <= 300; ++x) band.set(x, 1);
  const int16_t last = PROCESS(RowPtrs, 0, 3, 0, 300, list, 1);
  EXPECT_EQ(SeriesOf(list, last), (Pairs{{25, CODE_BLANK}, {25, CODE_LONG_ROW}, {50, CODE_BLANK}}));
}

TEST(FringeFilling, OrsOnlyTheColumnsGiven) {
  struct Case {
    int16_t left, right;
    std::string neighbour, before, after;
  };
  const Case cases[] = {
      // A glyph three pixels wide inside one byte.
      {2, 4, "########", "#.......", "#.###..."},
      {5, 18, "########################", "#.......................", "#....##############....."},
      {8, 15, "########################", "........................", "........########........"},
      {0, 23, "#.#.#.#.#.#.#.#.#.#.#.#.", ".#......................", "###.#.#.#.#.#.#.#.#.#.#."},
  };
  for (const Case& c : cases) {
    Band band({c.before, c.neighbour}, 3);
    UBR_BACHROM(band.row(0), band.row(1), c.left, c.right);
    const std::string width = std::string(24 - c.after.size(), '.');
    EXPECT_EQ(band.picture(0), c.after + width) << c.left << ".." << c.right;
    EXPECT_EQ(band.picture(1), c.neighbour + std::string(24 - c.neighbour.size(), '.'));
  }
}

}  // namespace

namespace {

// A band of 70 rows of 12 bytes with strokes, solid patches and scattered ink, so that every
// code turns up: blank rows and columns, one to five strokes and more, long rows and columns.
void DrawMixedInk(Band& band) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int y = 0; y < 70; ++y) {
    const int density = y % 9 == 0 ? 0 : y % 7 == 0 ? 95 : 10 + 8 * (y % 5);
    for (int x = 0; x < 96; ++x)
      if (static_cast<int>(next() % 100) < density) band.set(x, y);
  }
  band.fill(20, 0, 3, 70);   // long columns
  band.fill(40, 30, 50, 2);  // long rows
  band.fill(70, 5, 10, 20);
}

}  // namespace

TEST(GlyphWords, ProfileEveryRectangleInsideTheBoxAsTheRowsDo) {
  Band band(70, 12);
  DrawMixedInk(band);
  struct Box {
    int16_t top, bottom, left, right;
  };
  // Squares at and just past the transpose's sizes, a box as tall as the words hold, and
  // boxes as wide as eight bytes hold, aligned and not.
  const Box boxes[] = {
      {3, 4, 5, 6},    {0, 15, 30, 45}, {2, 18, 9, 25},  {1, 32, 0, 31},
      {5, 37, 60, 92}, {0, 63, 10, 20}, {6, 69, 32, 95}, {4, 20, 3, 59},
  };
  Series from_rows[SERIES_MAX];
  Series from_words[SERIES_MAX];
  GlyphWords words;
  for (const Box& b : boxes) {
    ASSERT_TRUE(LoadGlyphWords(RowPtrs, 12, b.top, b.bottom, b.left, b.right, &words)) << b.top;
    const int step = b.bottom - b.top > 20 || b.right - b.left > 20 ? 3 : 1;
    for (int y0 = b.top; y0 <= b.bottom; y0 += step) {
      for (int y1 = y0; y1 <= b.bottom; y1 += step) {
        for (int x0 = b.left; x0 <= b.right; x0 += step) {
          for (int x1 = x0; x1 <= b.right; x1 += step) {
            for (uint8_t direction : {0, 1}) {
              const int16_t a =
                  PROCESS(RowPtrs, static_cast<int16_t>(y0), static_cast<int16_t>(y1),
                          static_cast<int16_t>(x0), static_cast<int16_t>(x1), from_rows, direction);
              const auto t = static_cast<int16_t>(y0), u = static_cast<int16_t>(y1);
              const auto l = static_cast<int16_t>(x0), r = static_cast<int16_t>(x1);
              ASSERT_TRUE(GlyphWordsHold(words, t, u, l, r));
              const int16_t w = ProcessWords(words, t, u, l, r, from_words, direction);
              ASSERT_EQ(SeriesOf(from_words, w), SeriesOf(from_rows, a))
                  << "rows " << y0 << ".." << y1 << ", columns " << x0 << ".." << x1
                  << ", direction " << int{direction};
            }
          }
        }
      }
    }
  }
}

TEST(GlyphWords, HoldNoBoxLargerThanTheWordsNorAnyRectangleOutsideTheBox) {
  Band band(70, 12);
  DrawMixedInk(band);
  GlyphWords words;
  // 65 rows; 65 columns; 58 columns over nine bytes (1..58 starts in byte 0, ends in byte 7:
  // fits; 7..64 ends in byte 8: does not).
  EXPECT_FALSE(LoadGlyphWords(RowPtrs, 12, 0, 64, 0, 10, &words));
  EXPECT_FALSE(GlyphWordsHold(words, 0, 0, 0, 0));
  EXPECT_FALSE(LoadGlyphWords(RowPtrs, 12, 0, 10, 0, 64, &words));
  EXPECT_TRUE(LoadGlyphWords(RowPtrs, 12, 0, 10, 1, 58, &words));
  EXPECT_FALSE(LoadGlyphWords(RowPtrs, 12, 0, 10, 7, 64, &words));
  EXPECT_FALSE(GlyphWordsHold(words, 0, 10, 7, 64));
  ASSERT_TRUE(LoadGlyphWords(RowPtrs, 12, 10, 30, 20, 40, &words));
  EXPECT_TRUE(GlyphWordsHold(words, 10, 30, 20, 40));
  EXPECT_FALSE(GlyphWordsHold(words, 9, 30, 20, 40));
  EXPECT_FALSE(GlyphWordsHold(words, 10, 31, 20, 40));
  EXPECT_FALSE(GlyphWordsHold(words, 10, 30, 19, 40));
  EXPECT_FALSE(GlyphWordsHold(words, 10, 30, 20, 41));
  EXPECT_FALSE(GlyphWordsHold(words, 12, 11, 20, 40));  // reversed
}
