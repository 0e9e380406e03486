// Band processing: strips, line breaks for white rows, the rows finished, the carried line.
#include "recognition/obrbuf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "classify/classify_state.h"
#include "model/model.h"
#include "pcx_fixture.h"
#include "platform/dos_file.h"
#include "recognition/recogntc.h"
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
    Language = 1;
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
