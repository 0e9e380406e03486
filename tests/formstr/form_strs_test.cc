// Line formation from a strip of a band to recognised text: pieces cut from a synthetic
// bitmap, every glyph classified as 'x' by a one-node tree, the text read back from the
// output file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/raspstr.h"
#include "classify/tree.h"
#include "formstr/constants.h"
#include "model/model.h"
#include "piece_fixture.h"
#include "platform/dos_file.h"
#include "recognition/recogntc.h"
#include "recognition/text_output.h"
#include "support/band.h"
#include "support/trr_writer.h"

namespace {

using formstr_test::Box;
using formstr_test::boxes;

class FormStrsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_constants();
    char dir_template[] = "/tmp/formstr_testXXXXXX";
    const char* dir = mkdtemp(dir_template);
    ASSERT_NE(dir, nullptr);
    dir_ = dir;
    ASSERT_TRUE(trr::Write(dir_ + "/eng.trr", {trr::End(1, 'x', 0)}));
    ASSERT_EQ(LoadDerevo((dir_ + "/eng.trr").c_str()), TREE_LOADED);
    out_path_ = dir_ + "/out.txt";
    AsciiFile = static_cast<int16_t>(dos_create(out_path_.c_str()));
    ASSERT_NE(AsciiFile, -1);
    OutputWriteFailed = false;
    saved_language_ = RunLanguage;
    line_writer = WriteRecString;
    RunLanguage = TextLanguage::English;
    ResetLineOutput();
    Page = new PageModel();
  }
  void TearDown() override {
    delete Page;
    Page = nullptr;
    delete CutStr;
    CutStr = nullptr;
    FreeDerevo();
    if (AsciiFile != -1) dos_close(AsciiFile);
    AsciiFile = -1;
    RunLanguage = saved_language_;
    line_writer = nullptr;
    ResetLineOutput();
    reset_constants();
    if (dir_.empty()) return;
    std::remove(out_path_.c_str());
    std::remove((dir_ + "/eng.trr").c_str());
    rmdir(dir_.c_str());
  }

  // The non-blank lines of the output file, each without its leading and trailing blanks,
  // in lower case.
  std::vector<std::string> text_lines() {
    std::ifstream in(out_path_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream split(all.str());
    while (std::getline(split, line, '\n')) {
      line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
      size_t a = line.find_first_not_of(' ');
      if (a == std::string::npos) continue;
      line = line.substr(a, line.find_last_not_of(' ') - a + 1);
      for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      lines.push_back(line);
    }
    return lines;
  }

  // A strip as the band processor hands it over: rows y0 .. y0 + ly - 1 of the full band
  // width, its pieces found by main_break.
  static Segment* strip(int16_t y0, int16_t ly, bool open_bottom = false) {
    Segment* s = new Segment(0, y0, static_cast<int16_t>(8 * LenStrGood), ly,
                             SegAttr(0, 1, 0, 1, 0, 0, 0, open_bottom ? 1 : 0, SEG_CUT));
    s->main_break();
    return s;
  }

  std::string dir_;
  std::string out_path_;
  TextLanguage saved_language_ = TextLanguage::English;
};

// Letters 10 x 20 at a pitch of 14 from column x, rows y .. y + 19.
void letters(Band& band, int x, int y, int n) {
  for (int i = 0; i < n; ++i)
    band.fill(static_cast<int16_t>(x + 14 * i), static_cast<int16_t>(y), 10, 20);
}

TEST_F(FormStrsRun, OneTextLineWithWordsAndADottedLetter) {
  Band band(60, 40);
  letters(band, 20, 10, 3);
  letters(band, 88, 10, 2);
  band.fill(116, 16, 3, 14);  // the stem of an i
  band.fill(116, 10, 3, 3);   // and its dot
  Segment* s = strip(10, 20);
  s->form_strs(0);
  EXPECT_EQ(text_lines(), (std::vector<std::string>{"xxx xxx"}));
  ASSERT_EQ(Page->children.count, 1);
  StrModel* line = static_cast<StrModel*>(Page->children.first());
  EXPECT_EQ(line->children.count, 6);
  EXPECT_EQ(boxes(line->children).back(), (Box{116, 10, 3, 20}));
  EXPECT_NE(line->stat_lx, nullptr);
  EXPECT_EQ(CutStr, nullptr);
  delete s;
}

TEST_F(FormStrsRun, LettersFallenIntoTheirThickSidesAreReadOnceEach) {
  // Two words of six letters 14 x 20 whose hairlines are lost: each is a left and a right
  // side 5 columns wide with 4 white columns between, so the column cut finds 24 pieces.
  Band band(60, 40);
  for (int word : {20, 160}) {
    for (int i = 0; i < 6; ++i) {
      band.fill(word + 18 * i, 10, 5, 20);
      band.fill(word + 18 * i + 9, 10, 5, 20);
    }
  }
  Segment* s = strip(10, 20);
  ASSERT_EQ(s->children.count, 24);
  s->form_strs(0);
  EXPECT_EQ(text_lines(), (std::vector<std::string>{"xxxxxx xxxxxx"}));
  ASSERT_EQ(Page->children.count, 1);
  StrModel* line = static_cast<StrModel*>(Page->children.first());
  EXPECT_EQ(boxes(line->children).front(), (Box{20, 10, 14, 20}));
  delete s;
}

TEST_F(FormStrsRun, LinesAreRecognisedTopToBottom) {
  // Two text lines in one strip, held together by a descender of the upper one; the lower
  // line starts further left, so line formation finds it first.
  Band band(60, 40);
  letters(band, 40, 10, 3);
  band.fill(82, 10, 10, 25);  // rows 10 .. 34
  letters(band, 10, 31, 5);
  Segment* s = strip(10, 41);
  s->form_strs(0);
  EXPECT_EQ(text_lines(), (std::vector<std::string>{"xxxx", "xxxxx"}));
  EXPECT_EQ(Page->children.count, 2);
  delete s;
}

TEST_F(FormStrsRun, PiecesReachingTheBandBottomAreCarried) {
  // A strip that fills the band (open at the bottom, as the band is): one finished line,
  // and a line cut by the band's last row.
  Band band(60, 40);
  letters(band, 20, 2, 4);
  letters(band, 20, 45, 3);  // rows 45 .. 64, cut at 59
  Segment* s = strip(0, 60, true);
  s->form_strs(0);
  EXPECT_EQ(text_lines(), (std::vector<std::string>{"xxxx"}));
  ASSERT_NE(CutStr, nullptr);
  EXPECT_EQ(boxes(CutStr->children),
            (std::vector<Box>{{20, 45, 10, 15}, {34, 45, 10, 15}, {48, 45, 10, 15}}));
  EXPECT_EQ(CutStr->attr.open_bottom, 1);
  delete s;
}

TEST_F(FormStrsRun, AStripWithoutPiecesGivesNothing) {
  Band band(60, 40);
  Segment* s = strip(10, 20);
  ASSERT_TRUE(s->children.is_empty());
  s->form_strs(0);
  EXPECT_EQ(curOffset, 0);
  EXPECT_TRUE(Page->children.is_empty());
  EXPECT_TRUE(text_lines().empty());
  delete s;
}

}  // namespace
