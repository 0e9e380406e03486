// Joining the pieces of broken letters: which lines count as broken and which neighbours
// become one character.
#include "formstr/join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "piece_fixture.h"
#include "support/band.h"

namespace {

using formstr_test::Box;
using formstr_test::boxes;
using formstr_test::line_of;

// A line whose letters (30 rows high) have each fallen into a left and a right half, 7
// columns wide with 5 white columns between, as the bowls of a thin-stroked face do when the
// scan loses their hairlines: n letters 30 columns apart.
std::vector<Rect> halves(int n, int16_t x0 = 100) {
  std::vector<Rect> r;
  for (int k = 0; k < n; ++k) {
    const auto x = static_cast<int16_t>(x0 + 30 * k);
    r.push_back(Rect(x, 50, 7, 30));
    r.push_back(Rect(static_cast<int16_t>(x + 12), 50, 7, 30));
  }
  return r;
}

std::unique_ptr<StrModel> line_from(const std::vector<Rect>& rects) {
  auto line = std::make_unique<StrModel>();
  for (const Rect& r : rects) *line + formstr_test::piece(r.x0, r.y0, r.lx, r.ly);
  return line;
}

TEST(JoinBroken, HalvesOfLettersBecomeOneCharacterEach) {
  auto line = line_from(halves(6));
  EXPECT_EQ(join_broken(*line), 6);
  std::vector<Box> want;
  for (int k = 0; k < 6; ++k) want.push_back({100 + 30 * k, 50, 19, 30});
  EXPECT_EQ(boxes(line->children), want);
}

TEST(JoinBroken, LinesOfWholeLettersStayAsTheyAre) {
  // Letters 18 columns wide with a narrow i or l between some of them: most are no narrow
  // piece, so the line is not taken as broken, and the narrow pairs stay apart.
  std::vector<Rect> r;
  for (int k = 0; k < 12; ++k) {
    const auto x = static_cast<int16_t>(100 + 24 * k);
    r.push_back(Rect(x, 50, 18, 30));
    if (k % 4 == 0) r.push_back(Rect(static_cast<int16_t>(x + 20), 50, 3, 30));
  }
  auto line = line_from(r);
  std::vector<Box> before = boxes(line->children);
  EXPECT_EQ(join_broken(*line), 0);
  EXPECT_EQ(boxes(line->children), before);

  // Stops and commas are narrow whatever the letters are: a line with more of them and of
  // narrow letters than of wide letters is no broken line, and a stop stays beside its l.
  std::vector<Rect> marks;
  for (int k = 0; k < 10; ++k) {
    const auto x = static_cast<int16_t>(100 + 40 * k);
    marks.push_back(Rect(x, 50, 18, 30));
    if (k % 2 == 0) marks.push_back(Rect(static_cast<int16_t>(x + 22), 50, 3, 30));
    if (k < 8) marks.push_back(Rect(static_cast<int16_t>(x + 28), 74, 4, 6));
  }
  auto punctuated = line_from(marks);
  std::vector<Box> as_was = boxes(punctuated->children);
  EXPECT_EQ(join_broken(*punctuated), 0);
  EXPECT_EQ(boxes(punctuated->children), as_was);

  // Too few pieces to tell: a short word of narrow letters ("till") stays apart.
  auto word = line_of({{100, 50, 6, 30}, {110, 50, 4, 30}, {118, 50, 4, 30}, {126, 50, 4, 30}});
  EXPECT_EQ(join_broken(*word), 0);
  delete word;
}

struct PairCase {
  const char* what;
  Rect right;  // the piece right of a 7 x 30 piece at column 400, row 50
  bool joined;
};

const PairCase kPairs[] = {
    {"the upper part of an e beside its bowl", Rect(412, 50, 7, 12), true},
    {"touching halves", Rect(407, 50, 7, 30), true},
    {"a word space between", Rect(426, 50, 7, 30), false},
    {"together wider than a letter", Rect(418, 50, 16, 30), false},
    {"a piece as wide as a letter", Rect(412, 50, 18, 30), false},
    {"sharing too few rows", Rect(412, 72, 7, 30), false},
    {"a speck", Rect(412, 60, 2, 2), false},
};

TEST(JoinBroken, WhichNeighboursAreOneLetter) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(c.what);
    // The pair ends a line of broken letters, far from them.
    std::vector<Rect> r = halves(6);
    r.push_back(Rect(400, 50, 7, 30));
    r.push_back(c.right);
    auto line = line_from(r);
    EXPECT_EQ(join_broken(*line), c.joined ? 7 : 6);
    const Box last = boxes(line->children).back();
    if (c.joined) {
      EXPECT_EQ(last[0], 400);
      EXPECT_EQ(last[2], c.right.x0 + c.right.lx - 400);
    } else {
      EXPECT_EQ(last[0], c.right.x0);
    }
  }
}

TEST(JoinBroken, PiecesPairFromTheLeftOnce) {
  // Three narrow pieces that could pair either way (4 columns, then 2, between them): the
  // first two become a letter, which takes no more pieces.
  std::vector<Rect> r = halves(6);
  r.push_back(Rect(400, 50, 6, 30));
  r.push_back(Rect(410, 50, 6, 30));
  r.push_back(Rect(418, 50, 6, 30));
  auto line = line_from(r);
  EXPECT_EQ(join_broken(*line), 7);
  const std::vector<Box> b = boxes(line->children);
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[6], (Box{400, 50, 16, 30}));
  EXPECT_EQ(b[7], (Box{418, 50, 6, 30}));
}

TEST(JoinBroken, LetterHeightLeavesMarksAndSpecksOut) {
  // Letters of 30 and 42 rows among more dots and specks than letters.
  auto line = line_of({{100, 50, 9, 30},
                       {110, 50, 9, 30},
                       {120, 38, 9, 42},
                       {130, 50, 9, 30},
                       {140, 76, 4, 4},
                       {146, 76, 4, 4},
                       {152, 76, 4, 4},
                       {158, 60, 2, 2},
                       {164, 60, 2, 2},
                       {170, 60, 2, 2}});
  EXPECT_EQ(line_letter_height(*line), 30);
  delete line;
  StrModel empty;
  EXPECT_EQ(line_letter_height(empty), 0);
}

// A line of whole letters, 20 columns wide and 30 rows high on the baseline at row 79 (some
// with ascenders from row 38), of which three, and the pair under test, have lost their
// arches and stand as two sides 7 columns wide with 5 white columns between: half of its
// pieces are narrow, too few for a broken line. Only a pair that stands as the two sides of
// one small letter is joined: the right side from the top of the small letters (row 50) to
// the baseline, the left one as high or higher, at least 0.15 of the height apart (5
// columns of 30 rows, not 4), neither with a dot over it.
struct SidesCase {
  const char* what;
  Rect left, right;
  bool dotted;  // the left piece is a stem with a dot over it, a white row between
  bool joined;
};

const SidesCase kSides[] = {
    {"the two stems of an n", Rect(400, 50, 7, 30), Rect(412, 50, 7, 30), false, true},
    {"the ascender and the stem of an h", Rect(400, 38, 7, 42), Rect(412, 50, 7, 30), false, true},
    {"an r before an l", Rect(400, 50, 7, 30), Rect(412, 38, 7, 42), false, false},
    {"a right part short of the top", Rect(400, 50, 7, 30), Rect(412, 62, 7, 18), false, false},
    {"a left part short of the top", Rect(400, 62, 7, 18), Rect(412, 50, 7, 30), false, false},
    {"an i before an r", Rect(400, 40, 7, 40), Rect(412, 50, 7, 30), true, false},
    {"two letters set close", Rect(400, 50, 7, 30), Rect(411, 50, 7, 30), false, false},
    {"the stem and the ear of an r", Rect(400, 50, 7, 30), Rect(410, 50, 5, 8), false, true},
    {"an ear far from the stem", Rect(400, 50, 7, 30), Rect(414, 50, 5, 8), false, false},
    {"a mark at the top beside an l", Rect(400, 38, 7, 42), Rect(410, 50, 5, 8), false, false},
    {"an i whose dot went to its neighbour", Rect(400, 50, 7, 30), Rect(412, 50, 7, 30), false,
     false},
};

TEST(JoinBroken, SidesOfSmallLettersInALinePartlyBroken) {
  for (const SidesCase& c : kSides) {
    SCOPED_TRACE(c.what);
    Band band(90, 64);
    std::vector<Rect> r;
    for (int k = 0; k < 6; ++k) {
      const auto x = static_cast<int16_t>(100 + 24 * k);
      r.push_back(k % 3 == 0 ? Rect(x, 38, 20, 42) : Rect(x, 50, 20, 30));
    }
    std::vector<Rect> sides = halves(3, 250);
    for (Rect& h : sides) h = Rect(h.x0, 50, h.lx, 30);
    r.insert(r.end(), sides.begin(), sides.end());
    r.push_back(c.left);
    r.push_back(c.right);
    for (size_t k = 0; k + 2 < r.size(); ++k) band.fill(r[k].x0, r[k].y0, r[k].lx, r[k].ly);
    band.fill(c.right.x0, c.right.y0, c.right.lx, c.right.ly);
    if (c.dotted) {
      band.fill(c.left.x0, c.left.y0, c.left.lx, 4);  // the dot, then two white rows
      band.fill(c.left.x0, c.left.y0 + 6, c.left.lx, c.left.ly - 6);
    } else {
      band.fill(c.left.x0, c.left.y0, c.left.lx, c.left.ly);
    }
    if (std::string(c.what).find("dot") != std::string::npos)
      band.fill(c.right.x0 + 2, c.right.y0 - 8, 3, 3);
    auto line = line_from(r);
    EXPECT_EQ(join_broken(*line), c.joined ? 4 : 3);
    const Box last = boxes(line->children).back();
    EXPECT_EQ(last[0], c.joined ? c.left.x0 : c.right.x0);
  }
}

}  // namespace

namespace {

// A line of whole letters 20 columns wide, 30 rows high on the baseline at row 79 (some with
// ascenders from row 38), too few of them narrow for a broken line, and after them the pieces
// under test, drawn as strokes: the stems of a thin face's n or m whose hairline arch fell
// apart at a low resolution are a column or two apart, as close as letters set tight, and
// are told by the start of the arch the left stem keeps at its top right and the end of it at
// the top of the next stem. Each piece is {box, strokes (x0, y0, lx, ly) inside it}.
struct Drawn {
  Rect box;
  std::vector<Rect> strokes;
};

// A stem 6 columns wide at x with a bar over `top_rows` rows at its top from column `from`
// to column `to` (both inclusive; none when from > to).
Drawn stem(int16_t x, int16_t from, int16_t to, int16_t y0 = 50, int16_t top_rows = 3) {
  const auto x0 = std::min(x, from), x1 = std::max<int16_t>(static_cast<int16_t>(x + 5), to);
  Drawn d{Rect(x0, y0, static_cast<int16_t>(x1 - x0 + 1), static_cast<int16_t>(80 - y0)),
          {Rect(x, y0, 6, static_cast<int16_t>(80 - y0))}};
  if (from <= to)
    d.strokes.push_back(Rect(from, y0, static_cast<int16_t>(to - from + 1), top_rows));
  return d;
}

struct StemsCase {
  const char* what;
  std::vector<Drawn> pieces;
  int joined;
};

TEST(JoinBroken, StemsOfALostArchOnAWholeLine) {
  // a t: the bar 4 rows under the top of its stem, on both sides
  Drawn t1{Rect(400, 44, 12, 36), {Rect(403, 44, 6, 36), Rect(400, 50, 12, 3)}};
  Drawn t2{Rect(414, 50, 12, 30), {Rect(417, 50, 6, 30), Rect(414, 54, 12, 3)}};
  const StemsCase cases[] = {
      {"the two stems of an n", {stem(400, 406, 411), stem(417, 415, 416)}, 1},
      {"the three stems of an m",
       {stem(400, 406, 411), stem(417, 414, 428), stem(434, 431, 439)},
       2},
      {"a stem with no arch at its top", {stem(400, 1, 0), stem(411, 408, 416)}, 0},
      {"no arch coming into the next stem", {stem(400, 406, 411), stem(414, 1, 0)}, 0},
      {"a whole r, wider than a stem", {stem(400, 406, 419), stem(425, 422, 430)}, 0},
      {"two t", {t1, t2}, 0},
      {"stems wider apart than one letter", {stem(400, 406, 411), stem(440, 436, 445)}, 0},
  };
  for (const StemsCase& c : cases) {
    SCOPED_TRACE(c.what);
    Band band(90, 64);
    std::vector<Rect> r;
    for (int k = 0; k < 12; ++k) {
      const auto x = static_cast<int16_t>(100 + 24 * k);
      r.push_back(k % 3 == 0 ? Rect(x, 38, 20, 42) : Rect(x, 50, 20, 30));
      band.fill(r.back().x0, r.back().y0, r.back().lx, r.back().ly);
    }
    for (const Drawn& d : c.pieces) {
      r.push_back(d.box);
      for (const Rect& s : d.strokes) band.fill(s.x0, s.y0, s.lx, s.ly);
    }
    auto line = line_from(r);
    EXPECT_EQ(join_broken(*line), c.joined);
    const Box last = boxes(line->children).back();
    const Rect& first = c.pieces.front().box;
    EXPECT_EQ(last[0], c.joined > 0 ? first.x0 : c.pieces.back().box.x0);
  }
}

}  // namespace
