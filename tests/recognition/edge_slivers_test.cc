// A scanner's black edge and the sliver its ragged border leaves beside the text cost the
// page nothing: the page reads as the same page without them, word spaces and all.
#include <gtest/gtest.h>

#include <string>

#include "recognition/recogntc.h"
#include "run_fixture.h"

namespace {

// The text with line breaks dropped and runs of spaces as one.
std::string words(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  return out;
}

std::string read(const Bitmap& page) {
  RunFixture run;
  run.tree(every_glyph_tree('x'));
  const RunResult r = run.run(page);
  EXPECT_EQ(r.code, RUN_DONE);
  return r.text;
}

// One line of three words of four glyphs 14 x 24, 5 columns apart, words 30 apart, on a
// page 640 x 200.
Bitmap text_page() {
  Bitmap page(80, 200);
  for (int w = 0; w < 3; ++w) draw_glyphs(page, 80 + 107 * w, 60, 4, 14, 24, 5);
  return page;
}

TEST(EdgeSlivers, ASideAndFootBandWithASliverReadAsThePageWithoutThem) {
  const std::string want = read(text_page());
  ASSERT_EQ(words(want), "xxxx xxxx xxxx");
  struct Edge {
    const char* name;
    int band_x0, band_x1, sliver_x;
  };
  for (const Edge& e : {Edge{"left", 0, 31, 34}, Edge{"right", 600, 639, 597}}) {
    SCOPED_TRACE(e.name);
    Bitmap page = text_page();
    page.box(e.band_x0, 0, e.band_x1, 199);      // the side band, the page's full height
    page.box(0, 170, 639, 199);                  // the foot band
    page.box(e.sliver_x, 56, e.sliver_x, 88);    // a sliver a pixel wide beside the band
    page.box(e.sliver_x, 110, e.sliver_x, 150);  // and one on rows of its own
    // The same words with the same spaces between them. (The count of line breaks before
    // the first line comes from the band's rows above it, which the side band fills.)
    EXPECT_EQ(words(read(page)), words(want));
  }
}

}  // namespace
