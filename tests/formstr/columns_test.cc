// Column gaps and pictures measured on pieces laid out by hand: lines of letter-sized pieces
// with word spaces, side by side in columns or not, and the dots of a halftone.
#include "formstr/columns.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/band.h"
#include "piece_fixture.h"

namespace {

using formstr_test::piece;

constexpr int16_t kLetter = 20;  // letter height of the pieces below

// A strip of one text line at row y: words of `letters` pieces (12 wide, a letter high, 4
// apart) starting at the given columns.
Segment* line_strip(int16_t y, std::vector<std::pair<int16_t, int16_t>> words) {
  Segment* strip = new Segment(0, y, 1600, 2 * kLetter, SegAttr(0, 1, 0, 1, 0, 0, 0, 0, 1));
  for (auto [x, letters] : words) {
    for (int16_t k = 0; k < letters; ++k)
      strip->children.add_tail(piece(static_cast<int16_t>(x + 16 * k), y, 12, kLetter));
  }
  return strip;
}

struct ColumnCase {
  const char* what;
  std::vector<std::vector<std::pair<int16_t, int16_t>>> lines;  // the words of each line
  std::vector<std::pair<int16_t, int16_t>> gaps;                // as found
};

class FindColumns : public ::testing::TestWithParam<ColumnCase> {
 protected:
  void SetUp() override {
    LenStrGood = 200;
    reset_columns();
  }
};

TEST_P(FindColumns, FindsTheGapsThatRunDownThroughTheLines) {
  const ColumnCase& c = GetParam();
  Set strips;
  int16_t y = 0;
  for (const auto& words : c.lines) {
    strips.add_tail(line_strip(y, words));
    y = static_cast<int16_t>(y + 3 * kLetter);
  }
  find_columns(strips, letter_rows(strips));
  std::vector<std::pair<int16_t, int16_t>> found;
  for (int16_t g = 0; g < PageGaps.count; ++g)
    found.push_back({PageGaps.gap[g].x0, PageGaps.gap[g].x1});
  EXPECT_EQ(found, c.gaps) << c.what;
}

// Words of 4 letters (60 columns) 72 columns apart from x on, n of them.
std::vector<std::pair<int16_t, int16_t>> words(int16_t x, int n) {
  std::vector<std::pair<int16_t, int16_t>> out;
  for (int k = 0; k < n; ++k) out.push_back({static_cast<int16_t>(x + 72 * k), 4});
  return out;
}
std::vector<std::pair<int16_t, int16_t>> two(int16_t left, int16_t right) {
  auto a = words(left, 5);
  auto b = words(right, 5);
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two words of a narrow column spread over it (ink 60 .. 295 and 342 .. 545), then eight words
// of the next column from 630 on.
std::vector<std::pair<int16_t, int16_t>> river_line() {
  auto a = std::vector<std::pair<int16_t, int16_t>>{{60, 15}, {342, 13}};
  auto b = words(630, 8);
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Bands, FindColumns,
    ::testing::Values(
        // The fifth word ends at 400 + 4 * 72 + 59 = 747; the next column starts at 800.
        ColumnCase{"two columns, three lines",
                   {two(400, 800), two(400, 800), two(400, 800)},
                   {{748, 799}}},
        ColumnCase{"a gap of two letter heights",
                   {two(400, 788), two(400, 788), two(400, 788)},
                   {{748, 787}}},
        ColumnCase{"one column", {words(400, 10), words(400, 10), words(400, 10)}, {}},
        // Spaces of three letter heights, one line each, at different places.
        ColumnCase{"wide spaces, not one over another",
                   {{{400, 4}, {520, 20}}, {{400, 10}, {620, 14}}, {{400, 16}, {720, 8}}},
                   {}},
        // A gap in two lines of three is not a column gap.
        ColumnCase{
            "a gap in two lines of three", {two(400, 800), two(400, 800), words(400, 10)}, {}},
        // The first line of three narrow justified columns, alone in the page's first band:
        // the first column's two words spread over it (their white, 264 .. 339, as wide as
        // the gaps) leave a river; the gaps after 511 and 999 are the columns'.
        ColumnCase{"a river in the first line of three columns",
                   {{{60, 13},
                     {340, 11},
                     {580, 4},
                     {652, 4},
                     {724, 4},
                     {796, 4},
                     {868, 4},
                     {940, 4},
                     {1100, 4},
                     {1172, 4},
                     {1244, 4},
                     {1316, 4},
                     {1388, 4},
                     {1460, 4}}},
                   {{512, 579}, {1000, 1099}}},
        // Three lines of a narrow justified column whose stretched spaces lie one over the
        // other (296 .. 341, as wide as a new gap may be) beside the column gap: the river
        // leaves the first column's halves narrower than half the second column.
        ColumnCase{"a river down three lines of a narrow column",
                   {river_line(), river_line(), river_line()},
                   {{546, 629}}},
        // The first line of three columns, the first column's last word alone after a river
        // wider than the gutters: the gutter beside it is refused for want of room at first,
        // and with the river dropped the columns are of no one measure; the two gutters are.
        ColumnCase{"a gutter between a river and the next column",
                   {{{60, 15},
                     {441, 4},
                     {590, 4},
                     {662, 4},
                     {734, 4},
                     {806, 4},
                     {878, 4},
                     {950, 4},
                     {1120, 4},
                     {1192, 4},
                     {1264, 4},
                     {1336, 4},
                     {1408, 4},
                     {1480, 4}}},
                   {{501, 589}, {1010, 1119}}},
        // A line of no gaps but rivers (three stretches of words, the middle one narrow):
        // without either river the columns are of no one measure, and both stay as found
        // (they lie within the columns; the next band's lines end them).
        ColumnCase{"rivers alone stay as found",
                   {{{60, 4},
                     {132, 4},
                     {204, 4},
                     {276, 4},
                     {348, 4},
                     {420, 4},
                     {492, 4},
                     {640, 4},
                     {712, 4},
                     {784, 4},
                     {932, 4},
                     {1004, 4},
                     {1076, 4},
                     {1148, 4},
                     {1220, 4},
                     {1292, 4},
                     {1364, 4}}},
                   {{552, 639}, {844, 931}}}));

TEST(ColumnsFromBandToBand, ARiverNarrowerThanTheGutterMakesNoNewGap) {
  LenStrGood = 200;
  reset_columns();
  // Two columns, the gutter 780 .. 899; in the next band three lines of the first column
  // with their stretched spaces one over the other (348 .. 395, two letter heights and more,
  // with room for columns on both sides), far narrower than the gutter.
  auto band = [](std::vector<std::pair<int16_t, int16_t>> line) {
    Set strips;
    for (int16_t y = 0; y < 9 * kLetter; y = static_cast<int16_t>(y + 3 * kLetter))
      strips.add_tail(line_strip(y, line));
    find_columns(strips, letter_rows(strips));
  };
  auto first = words(0, 11), right = words(900, 7);
  first.insert(first.end(), right.begin(), right.end());
  band(first);
  ASSERT_EQ(PageGaps.count, 1);
  EXPECT_EQ(PageGaps.gap[0].x0, 780);
  auto river = words(0, 5), after = words(396, 5);
  river.insert(river.end(), after.begin(), after.end());
  river.insert(river.end(), right.begin(), right.end());
  band(river);
  ASSERT_EQ(PageGaps.count, 1);
  EXPECT_EQ(PageGaps.gap[0].x1, 899);
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    LenStrGood = 200;
    reset_columns();
    PageGaps.letter_rows = kLetter;
    picture_hook = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      found.push_back({x0, y0, x1, y1});
    };
    found.clear();
  }
  void TearDown() override { picture_hook = nullptr; }
  static std::vector<std::vector<int32_t>> found;
};
std::vector<std::vector<int32_t>> Pictures::found;

int count(Set& s) {
  int n = 0;
  for (Model* m = s.first(); m != nullptr; m = s.next()) ++n;
  return n;
}

TEST_F(Pictures, HalftoneDotsGoAndTheLineBesideThemStays) {
  Segment strip(0, 0, 1600, 200, SegAttr(0, 1, 0, 1, 0, 0, 0, 0, 1));
  // Dots 4 x 4 every 6 columns and rows over rows 10 .. 129: a run six letter heights high.
  for (int16_t y = 10; y < 130; y = static_cast<int16_t>(y + 6))
    for (int16_t x = 100; x < 400; x = static_cast<int16_t>(x + 6))
      strip.children.add_tail(piece(x, y, 4, 4));
  // A line of ten letters under it, 20 rows below its last dots.
  for (int16_t k = 0; k < 10; ++k)
    strip.children.add_tail(piece(static_cast<int16_t>(100 + 16 * k), 150, 12, kLetter));
  drop_pictures(strip);
  EXPECT_EQ(count(strip.children), 10);
  EXPECT_EQ(found, (std::vector<std::vector<int32_t>>{{100, 10, 397, 127}}));
}

TEST_F(Pictures, AFewDotsJustBelowAPictureGoOnWithIt) {
  // The last picture found ends at row 99 over columns 100 .. 400; its lower rows beside its
  // dark parts (large pieces, counted neither way) leave only a few dots in the next strip.
  PageGaps.picture_x0 = 100;
  PageGaps.picture_x1 = 400;
  PageGaps.picture_bottom = 99;
  Segment strip(0, 100, 1600, 200, SegAttr(0, 1, 0, 1, 0, 0, 0, 0, 1));
  for (int16_t k = 0; k < 8; ++k)
    strip.children.add_tail(piece(static_cast<int16_t>(110 + 30 * k), 102, 4, 4));
  // A caption of ten letters under it.
  for (int16_t k = 0; k < 10; ++k)
    strip.children.add_tail(piece(static_cast<int16_t>(100 + 16 * k), 130, 12, kLetter));
  drop_pictures(strip);
  EXPECT_EQ(count(strip.children), 10);
  EXPECT_EQ(found, (std::vector<std::vector<int32_t>>{{110, 102, 323, 105}}));
}

TEST_F(Pictures, DenseDotsOverALetterHeightArePictureAndLeadersText) {
  Segment strip(0, 0, 1600, 200, SegAttr(0, 1, 0, 1, 0, 0, 0, 0, 1));
  // Sixty dots over rows 0 .. 23, lower than a picture must be but more than a letter high,
  // and one dark part of a letter's height among them.
  for (int16_t k = 0; k < 60; ++k)
    strip.children.add_tail(
        piece(static_cast<int16_t>(100 + 6 * k), static_cast<int16_t>(k % 4 * 6), 4, 4));
  strip.children.add_tail(piece(470, 0, 12, kLetter));
  // Forty dots of a leader in one row, 60 rows below, and the page number after them.
  for (int16_t k = 0; k < 40; ++k)
    strip.children.add_tail(piece(static_cast<int16_t>(100 + 8 * k), 100, 4, 4));
  strip.children.add_tail(piece(440, 84, 12, kLetter));
  drop_pictures(strip);
  EXPECT_EQ(count(strip.children), 41);
  EXPECT_EQ(found, (std::vector<std::vector<int32_t>>{{100, 0, 481, 21}}));
}

TEST_F(Pictures, LettersInLargeTypeAreNoPicture) {
  Segment strip(0, 0, 1600, 200, SegAttr(0, 1, 0, 1, 0, 0, 0, 0, 1));
  // A heading of letters five letter heights high, with its stops and dots.
  for (int16_t k = 0; k < 8; ++k) {
    strip.children.add_tail(piece(static_cast<int16_t>(100 + 70 * k), 0, 60, 5 * kLetter));
    strip.children.add_tail(piece(static_cast<int16_t>(162 + 70 * k), 90, 6, 6));
  }
  drop_pictures(strip);
  EXPECT_EQ(count(strip.children), 16);
  EXPECT_TRUE(found.empty());
}

TEST(LetterRows, PiecesOfAGridCellOrLowerAreLeftOut) {
  Set strips;
  Segment* strip = line_strip(0, {{100, 10}});
  for (int16_t k = 0; k < 40; ++k)
    strip->children.add_tail(piece(static_cast<int16_t>(400 + 6 * k), 0, 4, 9));
  strips.add_tail(strip);
  EXPECT_EQ(letter_rows(strips), kLetter);
}

}  // namespace
