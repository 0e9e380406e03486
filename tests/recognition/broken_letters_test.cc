// Broken letters read whole: the pieces of a letter that a scan has parted are walked
// through the tree together, and kept together only where the tree reads them as one
// letter and the pieces alone read as no character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/recogntc.h"
#include "run_fixture.h"

namespace {

struct Box {
  int x0, y0, x1, y1;
};

// A tree that tells glyphs by their width-to-height ratio (procedure 0, mode 1): the first
// band whose lower bound w * 100 / h reaches gives its reading; code 0 ends the walk without
// a character. Below every band: the stick class '!' (not final, so the text forming places
// it), unless `sticks_final` makes it the final letter 'I'.
struct Band {
  uint8_t from;
  uint8_t code;
};
std::vector<trr::Record> ratio_tree(const std::vector<Band>& bands, bool sticks_final) {
  std::vector<trr::Record> t;
  int16_t n = 1;
  for (const Band& b : bands) {
    const int16_t end = static_cast<int16_t>(500 + n);
    t.push_back(trr::Test(n, 0, trr::kColumns, {b.from, 1}, b.code == 0 ? int16_t{-1} : end,
                          static_cast<int16_t>(n + 1)));
    if (b.code != 0) t.push_back(trr::End(end, b.code, 0x05));
    ++n;
  }
  t.push_back(sticks_final ? trr::End(n, 'I', 0x05) : trr::End(n, '!', 0x01));
  t.push_back(trr::End(1099, '?', 0x04));
  return t;
}

// The letters of the text, without line breaks and spaces.
std::string letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') out += c;
  return out;
}

struct Case {
  const char* name;
  std::vector<Box> pieces;  // the broken letter, on a line of rows 40..59
  std::vector<Band> bands;
  bool sticks_final;
  std::string expected;  // the letters read, code page 866
};

// Every line ends with a whole capital 'O' 30 x 30 (ratio 100), far to the right: the line is
// as long as text is, and its rows reach over the mark of a letter, as a capital's do, so
// that the mark is cut into the same strip.
constexpr Box kWhole{200, 30, 229, 59};

TEST(BrokenLetters, PiecesReadAsNothingOrSticksAreReadAsTheirLetter) {
  const Band o{100, 'O'};
  const std::vector<Case> cases = {
      // Two stems 4 wide, 4 apart: the union 12 x 20 (ratio 60) is an н.
      {"two-box en",
       {{40, 40, 43, 59}, {48, 40, 51, 59}},
       {o, {50, 0xAD}},
       false,
       "\xAD"
       "O"},
      // Three stems 4 wide, 3 apart: 18 x 20 (90) is a ш.
      {"three-box sha",
       {{40, 40, 43, 59}, {47, 40, 50, 59}, {54, 40, 57, 59}},
       {o, {80, 0xE8}, {50, 0xAD}},
       false,
       "\xE8"
       "O"},
      // An n in two stems 5 wide, 5 apart: 15 x 20 (75).
      {"n in two stems", {{40, 40, 44, 59}, {50, 40, 54, 59}}, {o, {70, 'n'}}, false, "nO"},
      // An и 12 x 20 (60) with its breve 6 x 3 apart at its upper right, read as nothing
      // (ratio 200): with it, 20 x 27 (74), a й.
      {"separate breve",
       {{40, 40, 51, 59}, {54, 34, 59, 36}},
       {{180, 0}, o, {70, 0xA9}, {50, 0xA8}},
       false,
       "\xA9"
       "O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap page(40, 100);
    for (const Box& b : c.pieces) page.box(b.x0, b.y0, b.x1, b.y1);
    page.box(kWhole.x0, kWhole.y0, kWhole.x1, kWhole.y1);
    RunFixture run;
    run.tree(ratio_tree(c.bands, c.sticks_final));
    const RunResult r = run.run(page);
    ASSERT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(letters(r.text), c.expected);
  }
}

TEST(BrokenLetters, PiecesThatReadAsCharactersOrStandApartAreLeftAsTheyAre) {
  const Band o{100, 'O'};
  const std::vector<Case> cases = {
      // The stems of the н read as the letter I: two letters, as on a clean page.
      {"sticks that are letters",
       {{40, 40, 43, 59}, {48, 40, 51, 59}},
       {o, {50, 0xAD}},
       true,
       "IIO"},
      // Three stems read as I I I.
      {"three letters",
       {{40, 40, 43, 59}, {47, 40, 50, 59}, {54, 40, 57, 59}},
       {o, {80, 0xE8}, {50, 0xAD}},
       true,
       "IIIO"},
      // Two sticks 12 apart (0.6 of the letter height): two marks, not one letter.
      {"sticks far apart", {{40, 40, 43, 59}, {56, 40, 59, 59}}, {o, {50, 0xAD}}, false, "!!O"},
      // Two sticks whose union the tree does not read as a letter.
      {"union read as no letter", {{40, 40, 43, 59}, {48, 40, 51, 59}}, {o}, false, "!!O"},
      // A whole и with no mark stays an и.
      {"whole letter",
       {{40, 40, 51, 59}},
       {{180, 0}, o, {70, 0xA9}, {50, 0xA8}},
       false,
       "\xA8"
       "O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap page(40, 100);
    for (const Box& b : c.pieces) page.box(b.x0, b.y0, b.x1, b.y1);
    page.box(kWhole.x0, kWhole.y0, kWhole.x1, kWhole.y1);
    RunFixture run;
    run.tree(ratio_tree(c.bands, c.sticks_final));
    const RunResult r = run.run(page);
    ASSERT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(letters(r.text), c.expected);
  }
}

}  // namespace
