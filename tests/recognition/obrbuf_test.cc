// Band processing: strips, line breaks for white rows, the rows finished, the carried line.
#include "recognition/obrbuf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "classify/classify_state.h"
#include "classify/raspstr.h"
#include "model/model.h"
#include "pcx_fixture.h"
#include "platform/dos_file.h"
#include "recognition/recogntc.h"
#include "recognition/text_output.h"
#include "run_fixture.h"
#include "shell/viewexe.h"

namespace {

// A run set up by InitAll in a directory holding the tree, its text going to out.txt, no
// text pane; the band is handed over from a bitmap of the page.
class Band : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    trr::Write(dir_.file("eng.trr"), every_glyph_tree());
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    RunLanguage = TextLanguage::English;
    my.mode = LAYOUT_GRAPHICS;
    ASSERT_EQ(InitAll(), 0);
    AsciiFile = static_cast<int16_t>(dos_create(dir_.file("out.txt").c_str()));
    ASSERT_NE(AsciiFile, -1);
  }
  void TearDown() override {
    CloseAll();
    dos_close(AsciiFile);
    AsciiFile = -1;
    my.mode = LAYOUT_ASCII;
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // Hands rows first .. first + count - 1 of the page over as the band (Base = first).
  void hand_over(Bitmap& page, int first, int count) {
    ASSERT_EQ(Base, first) << "the band must start at Base";
    LenStrGood = int16_t(page.bytes_per_line);
    for (int k = 0; k < count; ++k) RowPtrs[k] = page.row(first + k);
    FirstEmptyStr = int16_t(count);
    FirstFullStr = 0;
  }
  std::string text() {
    std::vector<uint8_t> bytes = read_bytes(dir_.file("out.txt"));
    return std::string(bytes.begin(), bytes.end());
  }
  static int lines_of(const std::string& text) {
    int n = 0;
    for (size_t at = text.find('x'); at != std::string::npos; at = text.find("\r\n", at)) {
      ++n;
      at = text.find('x', at);
      if (at == std::string::npos) break;
    }
    return n;
  }

  TempDir dir_;
  std::string old_cwd_;
};

TEST_F(Band, ABlankBandRecordsOneLineBreakOfItsHeight) {
  Bitmap page(20, 174);
  hand_over(page, 0, 174);
  ObrabBuf(0);
  EXPECT_EQ(FirstFullStr, 174);
  EXPECT_EQ(Base, 174);
  ASSERT_EQ(curOffset, 1);
  EXPECT_EQ(OutBuf[0].ch, 0x0A);
  EXPECT_EQ(OutBuf[0].value, 174);
  EXPECT_EQ(text(), "");
}

TEST_F(Band, ALineTouchingTheBandsBottomIsLeftForTheNextBand) {
  Bitmap page(20, 300);
  draw_glyphs(page, 16, 10, 4, 8, 20, 4);
  draw_glyphs(page, 16, 60, 4, 8, 20, 4);
  draw_glyphs(page, 16, 160, 4, 8, 20, 4);  // rows 160..179 cross the band's end at 173
  hand_over(page, 0, 174);
  ObrabBuf(0);
  EXPECT_EQ(FirstFullStr, 160) << "finished down to the third line's top row";
  EXPECT_EQ(Base, 160);
  EXPECT_EQ(CutStr, nullptr);
  EXPECT_EQ(lines_of(text()), 2);
  // The next band begins with that line and sees it whole.
  hand_over(page, 160, 140);
  ObrabBuf(1);
  EXPECT_EQ(lines_of(text()), 3);
  EXPECT_EQ(FirstFullStr, 140);
}

TEST_F(Band, TheBandThatEndsThePageRecognisesItsLowestLine) {
  Bitmap page(20, 100);
  draw_glyphs(page, 16, 10, 4, 8, 20, 4);
  draw_glyphs(page, 16, 80, 4, 8, 20, 4);  // rows 80..99: the page's last row
  hand_over(page, 0, 100);
  ObrabBuf(1);
  EXPECT_EQ(lines_of(text()), 2);
  EXPECT_EQ(FirstFullStr, 100);
  EXPECT_EQ(CutStr, nullptr);
}

TEST_F(Band, ABandThatIsOneStripCarriesThePiecesReachingItsBottom) {
  // Ink in every row: a text line at the top, beside a short rule that overlaps a long one
  // running on through the band's end.
  Bitmap page(40, 260);
  draw_glyphs(page, 16, 0, 4, 8, 20, 4);
  page.box(300, 0, 302, 100);
  page.box(200, 90, 202, 259);
  hand_over(page, 0, 174);
  ObrabBuf(0);
  ASSERT_NE(CutStr, nullptr);
  EXPECT_EQ(CutStr->y0 + CutStr->ly - 1, 173) << "the carried line reaches the band's bottom";
  EXPECT_EQ(FirstFullStr, CutStr->y0) << "finished down to the carried line's top";
  EXPECT_GT(FirstFullStr, 0);
  EXPECT_EQ(lines_of(text()), 1);

  // The next band starts at the carried line's top; its segment starts at its last row,
  // where the carried pieces are joined to their continuation.
  const int next = Base;
  hand_over(page, next, 260 - next);
  ObrabBuf(1);
  EXPECT_EQ(CutStr, nullptr);
  EXPECT_EQ(Base, 260);
}

// A rule through the whole band cannot be text: it is set aside, the band is finished and
// the glyphs beside it (one touching it) are read as they would be without it.
TEST_F(Band, ARuleThroughTheWholeBandIsSetAside) {
  Bitmap page(40, 400);
  page.box(300, 0, 302, 399);
  draw_glyphs(page, 16, 40, 4, 8, 20, 4);
  draw_glyphs(page, 291, 100, 2, 9, 20, 4);  // the second glyph touches the rule
  hand_over(page, 0, 174);
  ObrabBuf(0);
  EXPECT_EQ(FirstFullStr, 174);
  EXPECT_EQ(Base, 174);
  EXPECT_EQ(CutStr, nullptr);
  EXPECT_EQ(lines_of(text()), 2);
}

// A solid bar along the top of the page makes no line.
TEST_F(Band, ASolidBarAlongThePageEdgeMakesNoLine) {
  Bitmap page(40, 200);
  page.box(0, 0, 319, 29);
  draw_glyphs(page, 16, 60, 4, 8, 20, 4);
  hand_over(page, 0, 174);
  ObrabBuf(1);
  EXPECT_EQ(lines_of(text()), 1);
}

// What the band lines hook saw at each call: per line, its top page row and its glyphs;
// the band's Base.
struct SeenBand {
  int base;
  std::vector<std::pair<int, int>> lines;
};
std::vector<SeenBand> seen_bands;

void record_lines(PageModel& page) {
  SeenBand band{Base, {}};
  for (Model* l = page.children.first(); l != nullptr; l = page.children.next()) {
    int glyphs = 0;
    for (Model* g = l->children.first(); g != nullptr; g = l->children.next()) ++glyphs;
    band.lines.push_back({l->y0, glyphs});
  }
  seen_bands.push_back(band);
}

// Single flipped pixels strewn over a band, about 0.2 % of its pixels and some in every row,
// kept `clear` pixels away from the boxes given as {x0, y0, x1, y1}: the band is one strip,
// and the specks outnumber the characters.
void strew_specks(Bitmap& page, int rows, std::vector<std::vector<int>> boxes, int clear) {
  const int width = page.bytes_per_line * 8;
  uint32_t r = 866;
  for (int y = 0; y < rows; ++y) {
    for (int k = 0; k < 2; ++k) {
      r = r * 1103515245u + 12345u;
      const int x = int(r >> 8) % width;
      bool near = false;
      for (const auto& b : boxes)
        near = near ||
               (x >= b[0] - clear && x <= b[2] + clear && y >= b[1] - clear && y <= b[3] + clear);
      if (!near) page.set(x, y);
    }
  }
}

TEST_F(Band, SpecksBetweenAndBesideTheLinesMakeNoLines) {
  Bitmap page(40, 174);
  draw_glyphs(page, 16, 40, 4, 8, 20, 4);
  draw_glyphs(page, 16, 100, 3, 8, 20, 4);
  strew_specks(page, 174, {{16, 40, 63, 59}, {16, 100, 51, 119}}, 8);
  seen_bands.clear();
  band_lines_hook = record_lines;
  hand_over(page, 0, 174);
  ObrabBuf(1);
  band_lines_hook = nullptr;
  ASSERT_EQ(seen_bands.size(), 1u);
  EXPECT_EQ(seen_bands[0].lines, (std::vector<std::pair<int, int>>{{40, 4}, {100, 3}}));
  EXPECT_EQ(lines_of(text()), 2);
}

TEST_F(Band, ABandOfNothingButSpecksWritesNoText) {
  Bitmap page(40, 174);
  strew_specks(page, 174, {}, 0);
  hand_over(page, 0, 174);
  ObrabBuf(1);
  EXPECT_EQ(text().find_first_not_of("\r\n"), std::string::npos) << text();
}

// Every glyph box the band lines hook saw, in page coordinates, line by line.
std::vector<std::vector<std::vector<int>>> seen_boxes;

void record_boxes(PageModel& page) {
  for (Model* l = page.children.first(); l != nullptr; l = page.children.next()) {
    std::vector<std::vector<int>> line;
    for (Model* g = l->children.first(); g != nullptr; g = l->children.next())
      line.push_back({g->x0, g->y0, g->lx, g->ly});
    seen_boxes.push_back(line);
  }
}

// Two lines of glyphs 20 x 28 with nine rows of paper between them. The first glyph of the
// upper line ends in a stem on its left, the first of the lower line begins with a stem on
// its right, so that a mark in the columns between the stems can come close to both.
Bitmap two_lines_of_print() {
  Bitmap page(40, 140);
  page.box(40, 30, 59, 50);
  page.box(40, 51, 43, 57);
  page.box(56, 67, 59, 73);
  page.box(40, 74, 59, 94);
  for (int k = 1; k < 4; ++k) {
    page.box(40 + 28 * k, 30, 59 + 28 * k, 57);
    page.box(40 + 28 * k, 67, 59 + 28 * k, 94);
  }
  return page;
}

// Single specks in every row between the lines, in the columns between the stems, each with
// paper all round it: in the projections they join the two first glyphs into one piece
// taller than a line, whose parts took the specks into their boxes.
const std::vector<std::pair<int, int>> kSpecksBetweenStems = {
    {48, 58}, {52, 59}, {48, 60}, {52, 61}, {48, 62}, {52, 63}, {48, 64}, {52, 65}, {48, 66}};

TEST_F(Band, SpecksBridgingTwoLinesLeaveTheGlyphBoxesAndTheTextAsWithout) {
  Bitmap clean = two_lines_of_print();
  seen_boxes.clear();
  band_lines_hook = record_boxes;
  hand_over(clean, 0, 140);
  ObrabBuf(1);
  const auto boxes = seen_boxes;
  const std::string text_clean = text();
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(boxes[0].size(), 4u);
  EXPECT_EQ(boxes[0][0], (std::vector<int>{40, 30, 20, 28}));

  CloseAll();
  dos_close(AsciiFile);
  ASSERT_EQ(InitAll(), 0);
  AsciiFile = static_cast<int16_t>(dos_create(dir_.file("out.txt").c_str()));
  Bitmap specked = two_lines_of_print();
  for (auto [x, y] : kSpecksBetweenStems) specked.set(x, y);
  seen_boxes.clear();
  hand_over(specked, 0, 140);
  ObrabBuf(1);
  band_lines_hook = nullptr;
  EXPECT_EQ(seen_boxes, boxes);
  EXPECT_EQ(text(), text_clean);
  EXPECT_EQ(specked.bits, clean.bits) << "the specks are made paper, the print is kept";
}

// A line of glyphs 20 x 28, the last three of which run into each other without a column of
// paper between them (a tall one and two short ones), so that they make one piece too wide
// for a character, cut into parts fitted to their ink.
Bitmap line_with_a_wide_piece() {
  Bitmap page(40, 100);
  draw_glyphs(page, 16, 40, 6, 20, 28, 8);
  page.box(184, 30, 203, 67);
  page.box(204, 40, 243, 67);
  return page;
}

TEST_F(Band, ASpeckAboveAPartOfAWidePieceLeavesThePartsBoxesAsWithout) {
  Bitmap clean = line_with_a_wide_piece();
  seen_boxes.clear();
  band_lines_hook = record_boxes;
  hand_over(clean, 0, 100);
  ObrabBuf(1);
  const auto boxes = seen_boxes;
  const std::string text_clean = text();
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_GT(boxes[0].size(), 7u) << "the wide piece is cut into parts";

  CloseAll();
  dos_close(AsciiFile);
  ASSERT_EQ(InitAll(), 0);
  AsciiFile = static_cast<int16_t>(dos_create(dir_.file("out.txt").c_str()));
  Bitmap specked = line_with_a_wide_piece();
  specked.set(230, 34);  // above the short glyphs, in the rows of the tall one
  seen_boxes.clear();
  hand_over(specked, 0, 100);
  ObrabBuf(1);
  band_lines_hook = nullptr;
  EXPECT_EQ(seen_boxes, boxes);
  EXPECT_EQ(text(), text_clean);
}

// A speck of two rows that touches the top or bottom stroke of a glyph is one piece with it;
// the glyph's box is drawn in past it. Marks of the glyph's own shape at its edge stay in
// the box: a point of one row, or two thin rows that widen gently.
TEST_F(Band, AGlyphsBoxLeavesOutASpeckStuckToItsTopOrBottom) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> marks;  // boxes x0, y0, x1, y1 on the fifth glyph
    std::vector<int> box;                 // its box x0, y0, lx, ly
  };
  // The fifth glyph covers columns 128 .. 147, rows 40 .. 67.
  const std::vector<Case> cases = {
      {"nothing", {}, {128, 40, 20, 28}},
      {"two by two on the top", {{135, 38, 136, 39}}, {128, 40, 20, 28}},
      {"one by two under the bottom", {{140, 68, 140, 69}}, {128, 40, 20, 28}},
      {"one row, one pixel, on the top", {{135, 39, 135, 39}}, {128, 39, 20, 29}},
      {"two rows on a row of twice as much: a gentle point",
       {{136, 36, 137, 37}, {135, 38, 138, 39}},
       {128, 36, 20, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(40, 100);
    draw_glyphs(page, 16, 40, 8, 20, 28, 8);
    for (const auto& m : c.marks) page.box(m[0], m[1], m[2], m[3]);
    seen_boxes.clear();
    band_lines_hook = record_boxes;
    hand_over(page, Base, 100);
    ObrabBuf(1);
    band_lines_hook = nullptr;
    ASSERT_EQ(seen_boxes.size(), 1u);
    ASSERT_EQ(seen_boxes[0].size(), 8u);
    EXPECT_EQ(seen_boxes[0][4], c.box);
    CloseAll();
    ASSERT_EQ(InitAll(), 0);
  }
}

// What the speck filter makes paper and what it keeps, beside and inside glyphs of print
// large enough for it (20 x 28) and of print too small for it (8 x 12, where a dot of two
// pixels may be print).
TEST_F(Band, OnlyIsolatedMarksOfTwoPixelsOrLessBesidePrintOfOrdinarySizeAreMadePaper) {
  struct Case {
    const char* what;
    int glyph_w, glyph_h;
    std::vector<std::vector<int>> marks;  // boxes x0, y0, x1, y1
    bool kept;
  };
  // Eight glyphs from column 16, row 30, eight columns apart; the first is a ring.
  const std::vector<Case> cases = {
      {"one pixel, alone", 20, 28, {{290, 10, 290, 10}}, false},
      {"two by two, alone", 20, 28, {{290, 10, 291, 11}}, false},
      {"two pixels touching at a corner", 20, 28, {{290, 10, 290, 10}, {291, 11, 291, 11}}, false},
      {"one by two, a pixel of paper right of a glyph", 20, 28, {{233, 40, 233, 41}}, false},
      {"one pixel, a pixel of paper above a glyph", 20, 28, {{21, 28, 21, 28}}, false},
      {"inside the hole of the ring", 20, 28, {{25, 43, 26, 44}}, false},
      {"three pixels wide", 20, 28, {{290, 10, 292, 10}}, true},
      {"three by three", 20, 28, {{290, 10, 292, 12}}, true},
      {"one pixel touching a glyph's corner", 20, 28, {{36, 58, 36, 58}}, true},
      {"one pixel, alone, beside small print", 8, 12, {{290, 10, 290, 10}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(40, 100);
    for (int k = 0; k < 8; ++k) {
      const int x = 16 + k * (c.glyph_w + 8);
      page.box(x, 30, x + c.glyph_w - 1, 30 + c.glyph_h - 1);
    }
    // The ring: a hole of 12 x 20 inside a frame of 4 pixels.
    if (c.glyph_w == 20) {
      for (int y = 34; y <= 53; ++y)
        for (int x = 20; x <= 31; ++x) page.row(y)[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
    }
    for (const auto& m : c.marks) page.box(m[0], m[1], m[2], m[3]);
    hand_over(page, Base, 100);
    ObrabBuf(1);
    for (const auto& m : c.marks)
      for (int y = m[1]; y <= m[3]; ++y)
        for (int x = m[0]; x <= m[2]; ++x) EXPECT_EQ(page.ink(x, y), c.kept) << x << "," << y;
    for (int k = 0; k < 8; ++k) {
      const int x = 16 + k * (c.glyph_w + 8);
      EXPECT_TRUE(page.ink(x, 30) && page.ink(x + c.glyph_w - 1, 30 + c.glyph_h - 1));
    }
    CloseAll();
    ASSERT_EQ(InitAll(), 0);
  }
}

// In the band that ends the page, a speck on its last row has paper below it; in a band that
// goes on, the rows below are not yet read and the speck is left for the next band.
TEST_F(Band, ASpeckOnTheLastRowIsMadePaperOnlyWhenThePageEndsThere) {
  for (int last : {0, 1}) {
    Bitmap page(40, 100);
    draw_glyphs(page, 16, 20, 8, 20, 28, 8);
    page.set(290, 99);
    hand_over(page, Base, 100);
    ObrabBuf(int16_t(last));
    EXPECT_EQ(page.ink(290, 99), last == 0) << "last " << last;
    CloseAll();
    ASSERT_EQ(InitAll(), 0);
  }
}

// A band of noise (a flipped pixel in every twenty) is a picture: the speck filter leaves it
// as it is, and it makes no text, rather than the stray marks of what is left once its single
// pixels are gone.
TEST_F(Band, ABandOfNoiseIsLeftAsItIsAndWritesNoText) {
  Bitmap page(80, 174);
  draw_glyphs(page, 40, 40, 8, 20, 28, 8);
  uint32_t r = 866;
  for (int y = 0; y < 174; ++y) {
    for (int x = 0; x < 640; ++x) {
      r = r * 1103515245u + 12345u;
      if ((r >> 16) % 20 == 0) page.set(x, y);
    }
  }
  const Bitmap before = page;
  hand_over(page, 0, 174);
  ObrabBuf(1);
  EXPECT_EQ(page.bits, before.bits);
  EXPECT_EQ(text().find_first_not_of("\r\n"), std::string::npos) << text();
}

TEST_F(Band, TheLinesHookSeesEachBandsFinishedLinesBeforeTheyAreDestroyed) {
  Bitmap page(20, 300);
  draw_glyphs(page, 16, 10, 4, 8, 20, 4);
  draw_glyphs(page, 16, 60, 3, 8, 20, 4);
  draw_glyphs(page, 16, 160, 2, 8, 20, 4);  // crosses the first band's end
  seen_bands.clear();
  band_lines_hook = record_lines;
  hand_over(page, 0, 174);
  ObrabBuf(0);
  EXPECT_EQ(Page->children.first(), nullptr) << "the lines are destroyed after the hook";
  hand_over(page, 160, 140);
  ObrabBuf(1);
  band_lines_hook = nullptr;

  ASSERT_EQ(seen_bands.size(), 2u);
  EXPECT_EQ(seen_bands[0].base, 0);
  EXPECT_EQ(seen_bands[0].lines, (std::vector<std::pair<int, int>>{{10, 4}, {60, 3}}));
  EXPECT_EQ(seen_bands[1].base, 160);
  EXPECT_EQ(seen_bands[1].lines, (std::vector<std::pair<int, int>>{{160, 2}}));
  EXPECT_EQ(lines_of(text()), 3) << "the hook changes nothing written";
}

TEST_F(Band, CloseAllLeavesNothingForTheNextRun) {
  Bitmap page(40, 260);
  // Lines that overlap by a few rows, their glyphs staggered: the band is one strip.
  for (int top = 0; top < 200; top += 16) draw_glyphs(page, top % 32 ? 22 : 16, top, 4, 4, 20, 8);
  hand_over(page, 0, 174);
  ObrabBuf(0);
  ASSERT_NE(CutStr, nullptr);
  CloseAll();
  EXPECT_EQ(CutStr, nullptr);
  EXPECT_EQ(Page, nullptr);
  EXPECT_EQ(Derevo, nullptr);
  ASSERT_EQ(InitAll(), 0);
  EXPECT_EQ(Base, 0);
  EXPECT_EQ(CutStr, nullptr);
  EXPECT_NE(Page, nullptr);
}

TEST_F(Band, AFailedTreeLoadLeavesNoPageModel) {
  CloseAll();
  std::remove(dir_.file("eng.trr").c_str());
  EXPECT_EQ(InitAll(), 1);
  EXPECT_EQ(Page, nullptr);
  EXPECT_EQ(Derevo, nullptr);
  CloseAll();
  EXPECT_EQ(Page, nullptr);
}

}  // namespace
