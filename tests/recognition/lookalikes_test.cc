// An open c that the tree reads as an e is written as a c: the e has ink where its bar meets
// its bowl on the right, halfway up, and a bar across; the c has neither.
#include <gtest/gtest.h>

#include <string>

#include "recognition/recogntc.h"
#include "run_fixture.h"

namespace {

std::string letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') out += c;
  return out;
}

// A c of 3-pixel strokes in the box x .. x + 15, rows top .. top + rows - 1; with `bar`, an
// e: the right side of its eye and the bar at two fifths of the height.
void draw_round(Bitmap& page, int x, int top, int rows, bool bar) {
  const int bottom = top + rows - 1;
  page.box(x, top, x + 2, bottom);          // left side
  page.box(x, top, x + 15, top + 2);        // top
  page.box(x, bottom - 2, x + 15, bottom);  // foot
  page.box(x + 13, top, x + 15, top + 4);   // the c's terminal
  if (!bar) return;
  const int mid = top + 2 * rows / 5;
  page.box(x + 13, top, x + 15, mid + 2);  // the right side of the eye
  page.box(x, mid, x + 15, mid + 2);       // the bar
}

TEST(Lookalikes, AnOpenRoundLetterReadAsAnEIsAC) {
  struct Case {
    const char* name;
    int rows;
    bool bar;
    const char* expected;
  };
  for (const Case& c : {Case{"c", 20, false, "cO"}, Case{"e", 20, true, "eO"},
                        Case{"c too small to judge", 12, false, "eO"}}) {
    SCOPED_TRACE(c.name);
    Bitmap page(40, 100);
    draw_round(page, 40, 60 - c.rows, c.rows, c.bar);
    page.box(200, 40, 229, 59);
    RunFixture run;
    // Every glyph but the wide one (30 x 20) is read as a final e.
    run.tree({trr::Test(1, 0, trr::kColumns, {140, 1}, 2, 3), trr::End(2, 'O', 0x05),
              trr::End(3, 'e', 0x05), trr::End(1099, '?', 0x04)});
    const RunResult r = run.run(page);
    ASSERT_EQ(r.code, RUN_DONE);
    EXPECT_EQ(letters(r.text), c.expected);
  }
}

}  // namespace
