// A comma under the arm of a letter, which line formation puts into the letter's box, is
// read as a comma of its own when the tree reads the two apart as a letter and a comma.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/recogntc.h"
#include "run_fixture.h"

namespace {

// Glyphs told by their width-to-height ratio (procedure 0, mode 1), all final but the comma
// class: >= 100 'O', >= 78 Ghe (a stem with an arm, 16 x 20), >= 75 'x' (15 x 20), >= 66 'X'
// (the arm's letter with the comma in its box, 17 x 23), >= 50 the comma class (4 x 7).
std::vector<trr::Record> ratio_tree() {
  return {
      trr::Test(1, 0, trr::kColumns, {100, 1}, 11, 2),
      trr::Test(2, 0, trr::kColumns, {78, 1}, 12, 3),
      trr::Test(3, 0, trr::kColumns, {75, 1}, 13, 4),
      trr::Test(4, 0, trr::kColumns, {66, 1}, 14, 5),
      trr::Test(5, 0, trr::kColumns, {50, 1}, 15, 16),
      trr::End(11, 'O', 0x05),
      trr::End(12, 0x83, 0x05),
      trr::End(13, 'x', 0x05),
      trr::End(14, 'X', 0x05),
      trr::End(15, ',', 0x01),
      trr::End(16, '!', 0x01),
      trr::End(1099, '?', 0x04),
  };
}

std::string letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') out += c;
  return out;
}

TEST(MergedStops, ACommaUnderAnArmIsReadApartAndAFootOfTheLetterIsNot) {
  struct Case {
    const char* name;
    bool hook;  // the arm comes down at its end, over the mark
    const char* expected;
  };
  for (const Case& c : {Case{"comma under the arm", false, "\x83,xxxO"},
                        Case{"piece under a hooked arm", true, "XxxxO"}}) {
    SCOPED_TRACE(c.name);
    Bitmap page(40, 100);
    page.box(40, 40, 43, 59);  // the stem, on the baseline at row 59
    page.box(40, 40, 55, 43);  // the arm
    if (c.hook) page.box(52, 40, 55, 53);
    page.box(53, 56, 56, 62);  // the comma, under the arm's end and below the baseline
    for (int x : {70, 90, 110}) page.box(x, 40, x + 14, 59);
    page.box(200, 30, 229, 59);
    RunFixture run;
    run.tree(ratio_tree());
    const RunResult r = run.run(page);
    ASSERT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(letters(r.text), c.expected);
  }
}

// Where the mark stands at the edge of what is read apart: the white over it just a quarter
// of the letter height or a row less, its top just within how high over the baseline it may
// stand or a row above. The glyph is read apart on the one side of each edge and whole on
// the other.
TEST(MergedStops, AMarkAtTheEdgesOfItsPlaceIsReadAsBefore) {
  struct Case {
    const char* name;
    int hook_foot;  // the last row of a hook down from the arm's end, 0 for none
    int mark_top;   // the comma's rows, four columns wide
    int mark_foot;
    const char* expected;
  };
  for (const Case& c : {Case{"five white rows over the mark", 50, 56, 62, "\x83,xxxO"},
                        Case{"four white rows over the mark", 51, 56, 62, "XxxxO"},
                        Case{"top five rows over the baseline", 0, 54, 61, "\x83,xxxO"},
                        Case{"top six rows over the baseline", 0, 53, 60, "\x83xxxO"}}) {
    SCOPED_TRACE(c.name);
    Bitmap page(40, 100);
    page.box(40, 40, 43, 59);  // the stem, on the baseline at row 59
    page.box(40, 40, 55, 43);  // the arm
    if (c.hook_foot > 0) page.box(52, 40, 55, c.hook_foot);
    page.box(53, c.mark_top, 56, c.mark_foot);
    for (int x : {70, 90, 110}) page.box(x, 40, x + 14, 59);
    page.box(200, 30, 229, 59);
    RunFixture run;
    run.tree(ratio_tree());
    const RunResult r = run.run(page);
    ASSERT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(letters(r.text), c.expected);
  }
}

}  // namespace
