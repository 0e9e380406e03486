// A whole page through the run, compared byte for byte with an output file worked out by
// hand from the band processing, the line recognition and the text forming.
#include <gtest/gtest.h>

#include <string>

#include "recognition/recogntc.h"
#include "run_fixture.h"

namespace {

// Glyphs 20 rows high, told apart by their width-to-height ratio alone (procedure 0, mode
// 1): w * 100 / h >= 65 'O', >= 35 0x8F (capital Pe), else 'I'; all final, width-reliable.
std::vector<trr::Record> ratio_tree() {
  return {
      trr::Test(1, 0, trr::kColumns, {65, 1}, 2, 3),
      trr::End(2, 'O', 0x05),
      trr::Test(3, 0, trr::kColumns, {35, 1}, 4, 5),
      trr::End(4, 0x8F, 0x05),
      trr::End(5, 'I', 0x05),
      trr::End(1099, '?', 0x04),
  };
}

TEST(GoldenPage, OutputFileMatchesTheHandWorkedBytes) {
  // 320 x 100 pixels, one band (fewer than 174 rows, so the band ends the page).
  Bitmap page(40, 100);
  // Line 1, rows 20..39: I I Pe, a gap of 34 columns, O I.
  page.box(40, 20, 43, 39);
  page.box(48, 20, 51, 39);
  page.box(56, 20, 65, 39);
  page.box(100, 20, 115, 39);
  page.box(120, 20, 123, 39);
  // Line 2, rows 70..89: Pe O.
  page.box(8, 70, 17, 89);
  page.box(22, 70, 37, 89);

  // Line 1. The band holds two strips; the first has 20 white rows above it: a line break
  // of 20 (the line formation's own break of 20 follows it and adds nothing).
  // Gaps measured from the line's left edge: 0 (below the histogram), 4, 4, 34, 4: first
  // average 46 / 4 = 11, cut to 33, second average 12 / 3 = 4, threshold t = 12.
  // From the image's left edge: 40 > 12 gives a space of 40, 34 > 12 a space of 34.
  // Widths 4, 4, 10, 16, 4: AvrShir 38 / 5 = 7, ShirProbel 7 * 9 / 8 = 7,
  // VysProbel 7 * 4 / 3 = 9. Break 20 / 9 + 1 = 3 CR LF; spaces 40 / 7 = 5 and 34 / 7 = 4.
  const std::string line1 = "\r\n\r\n\r\n     II\x8F    OI";
  // Line 2. 70 - 40 = 30 white rows above the second strip. Gaps from the line's edge:
  // 0, 4: t = 12; from the image's edge 8 <= 12, so no leading space. Widths 10, 16:
  // AvrShir 13, ShirProbel 117 / 8 = 14, VysProbel 56 / 3 = 18; break 30 / 18 + 1 = 2.
  const std::string line2 = "\r\n\r\n\x8FO";

  RunFixture run;
  run.tree(ratio_tree());
  RunResult r = run.run(page);
  ASSERT_EQ(r.code, RUN_DONE);
  EXPECT_EQ(r.text, line1 + line2);
}

}  // namespace
