// The choice among the shelf's trees: the word list's search, the score of a reading, the
// shelf's order and the page's top as the trees read it.
#include "tree_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/band.h"
#include "ocr_page.h"
#include "pcx_fixture.h"
#include "run_command.h"

namespace {

WordList list_of(const TempDir& dir, const std::string& lines) {
  write_bytes(dir.file("words"), std::vector<uint8_t>(lines.begin(), lines.end()));
  WordList words;
  EXPECT_TRUE(words.load(dir.file("words")));
  return words;
}

// Code page 866: книга, книги, книгами.
const std::string kKniga = "\xAA\xAD\xA8\xA3\xA0";
const std::string kKnigi = "\xAA\xAD\xA8\xA3\xA8";
const std::string kKnigami = "\xAA\xAD\xA8\xA3\xA0\xAC\xA8";

TEST(WordList, KnowsListedWordsAndFormsOfAHeadwordNoOthers) {
  TempDir dir;
  // The last line has no line end; "the" is before "then" as in a sorted list.
  const WordList words = list_of(dir, "cat\nthe\nthen\nzebra\n" + kKniga);
  const struct {
    std::string word;
    bool known;
  } cases[] = {
      {"the", true},    {"then", true}, {"zebra", true}, {kKniga, true},
      {kKnigi, true},    // книг + и: a form of книга
      {kKnigami, true},  // книга + ми
      {"th", false},    {"ca", false},  {"cats", true},  {"cattle", false},
      {"aaa", false},   {"zzz", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(words.knows(c.word), c.known) << c.word;
}

TEST(WordList, AMissingFileIsEmptyAndKnowsNothing) {
  WordList words;
  EXPECT_FALSE(words.load("/nonexistent/eng.words"));
  EXPECT_TRUE(words.empty());
  EXPECT_FALSE(words.knows("the"));
}

TEST(ReadingScore, CountsLettersOfWordsInLowerCaseAndSkipsOneLetterWords) {
  TempDir dir;
  const WordList words = list_of(dir, "cat\n\xA4\xAE\xAC\n");  // cat, дом
  // "The CAT, a dog; Дом" with CR LF: the, cat, dog, дом (Д 0x84 as д 0xA4); "a" not counted.
  const ReadingScore s = score_text("The CAT, a dog;\r\n\x84\xAE\xAC\r\n", words);
  EXPECT_EQ(s.letters, 12);
  EXPECT_EQ(s.known_letters, 6);
  EXPECT_TRUE(reads_better(s, ReadingScore{12, 3}));
  EXPECT_TRUE(reads_better(ReadingScore{6, 6}, s));  // as many known, fewer unknown
  EXPECT_FALSE(reads_better(s, s));
}

TEST(ReadingScore, AShelfTreeBeatsTheGeneralTreeOnlyByMoreKnownLetters) {
  const struct {
    ReadingScore shelf, general;  // letters, known letters
    bool beats;
  } cases[] = {
      {{20, 9}, {20, 8}, true},       // one more known
      {{89, 71}, {90, 71}, false},    // as many known, one fewer unknown: a tie
      {{100, 60}, {100, 61}, false},  // fewer known
      {{5, 5}, {5, 0}, true},         // all against none
      {{0, 0}, {0, 0}, false},        // nothing read
  };
  for (const auto& c : cases) {
    EXPECT_EQ(beats_general(c.shelf, c.general), c.beats)
        << c.shelf.known_letters << "/" << c.shelf.letters << " against " << c.general.known_letters
        << "/" << c.general.letters;
  }
}

TEST(ShelfTrees, TheGeneralTreeFirstThenTheShelfByNameOnlyWhereTheLanguageHasOne) {
  TempDir dir;
  write_bytes(dir.file("eng.trr"), {0, 0});
  for (const char* name : {"sans", "book", "typewriter"})
    std::filesystem::create_directories(dir.file(std::string("shelf/") + name));
  write_bytes(dir.file("shelf/sans/eng.trr"), {0, 0});
  write_bytes(dir.file("shelf/book/eng.trr"), {0, 0});
  write_bytes(dir.file("shelf/typewriter/rus.trr"), {0, 0});
  std::vector<std::string> names;
  for (const ShelfTree& t : shelf_trees(dir.path(), "eng.trr")) names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"general", "book", "sans"}));
  EXPECT_EQ(shelf_trees(dir.path(), "rus.trr").size(), 1u);
  EXPECT_EQ(shelf_trees(dir.path(), "rus.trr")[0].path, dir.file("shelf/typewriter/rus.trr"));
}

// The top a page's choice reads: its rows from the blank row above the first ink, as the
// page holds them, to the blank row after the lines wanted, and where each line ends.
TEST(PageTop, RunsFromAboveTheFirstInkToTheBlankRowAfterTheLinesWanted) {
  TempDir dir;
  const struct {
    const char* what;
    uint16_t rows;
    std::vector<int> line_tops;  // each line 6 rows high
    int lines_wanted;
    int first_row;                   // the page row of the top's first row
    std::vector<int16_t> line_ends;  // in the top's rows
    size_t top_rows;
  } cases[] = {
      {"five lines, four wanted", 80, {10, 20, 30, 40, 50}, 4, 9, {7, 17, 27, 37}, 38},
      {"fewer lines than wanted", 40, {5, 15}, 4, 4, {7, 17}, 36},
      {"ink on the page's last row", 30, {5, 24}, 4, 4, {7, 25}, 26},
      {"ink from the first row", 30, {0, 12}, 2, 0, {7, 19}, 20},
  };
  for (const auto& c : cases) {
    Bitmap page(4, c.rows);
    for (const int top : c.line_tops) page.box(3, top, 20, std::min(top + 5, c.rows - 1));
    write_bytes(dir.file("page.pcx"), pcx_file(page));
    const PageTop top = read_page_top(dir.file("page.pcx"), c.lines_wanted);
    EXPECT_EQ(top.bytes_per_line, 4) << c.what;
    EXPECT_EQ(top.line_ends, c.line_ends) << c.what;
    ASSERT_EQ(top.rows.size(), c.top_rows) << c.what;
    for (size_t k = 0; k < top.rows.size(); ++k) {
      // Above ink from the first row stands that row again.
      const int y =
          c.first_row == 0 && k > 0 ? static_cast<int>(k) - 1 : c.first_row + static_cast<int>(k);
      EXPECT_EQ(top.rows[k], std::vector<uint8_t>(page.row(y), page.row(y) + 4))
          << c.what << " row " << k;
    }
  }
}

TEST(PageTop, LinesThatNeverPartEndAtTheRowWithLeastInkOfABand) {
  TempDir dir;
  // One tall mark down the page: no blank row parts its lines; the row at 150 is thinnest.
  Bitmap page(4, 400);
  page.box(3, 10, 20, 300);
  page.box(3, 150, 3, 150);
  for (int x = 4; x <= 20; ++x) page.row(150)[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
  write_bytes(dir.file("page.pcx"), pcx_file(page));
  const PageTop top = read_page_top(dir.file("page.pcx"), 4);
  ASSERT_EQ(top.rows.size(), 150u - 9u + 1u);
  EXPECT_EQ(top.line_ends, (std::vector<int16_t>{static_cast<int16_t>(top.rows.size() - 1)}));
  EXPECT_TRUE(read_page_top(dir.file("missing.pcx"), 4).rows.empty());
}

// Lines of text set by ImageMagick in DejaVu Serif at 200 dpi, each at its baseline row, the
// page turned by turn degrees (none: level), thresholded and made a PCX file by netpbm.
struct SetLine {
  int baseline;
  std::string text;
};
std::string set_page(const TempDir& dir, const std::string& name, const std::vector<SetLine>& lines,
                     int turn = 0) {
  std::vector<std::string> cmd{
      "convert",  "-size",      "1700x900",
      "xc:white", "-font",      "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
      "-density", "200",        "-fill",
      "black",    "-pointsize", "11"};
  for (const SetLine& line : lines)
    cmd.insert(cmd.end(),
               {"-draw", "text 100," + std::to_string(line.baseline) + " '" + line.text + "'"});
  cmd.insert(cmd.end(), {"-background", "white", "-rotate", std::to_string(turn), "+repage",
                         "-threshold", "50%", "-type", "bilevel", dir.file(name + ".png")});
  EXPECT_EQ(test_process::run(cmd), 0) << "ImageMagick's convert";
  EXPECT_EQ(test_process::run({"pngtopnm", dir.file(name + ".png")}, dir.file(name + ".pnm")), 0);
  EXPECT_EQ(test_process::run({"ppmtopcx", dir.file(name + ".pnm")}, dir.file(name + ".pcx")), 0);
  return dir.file(name + ".pcx");
}

const char* const kLines[] = {
    "The people of the town had seen the river rise in the night and",
    "went down to the bank to watch the water carry away the old mill",
    "where their fathers had ground the corn for many long years before",
    "the railway came through the valley and the market moved away",
    "to the larger town beyond the hills where the new school stood",
};

std::string turned_page(const TempDir& dir, int turn) {
  std::vector<SetLine> lines;
  for (int k = 0; k < 5; ++k) lines.push_back({120 + 50 * k, kLines[k]});
  return set_page(dir, "page" + std::to_string(turn), lines, turn);
}

// A turned page's top is straightened as the run straightens the page, so that the general
// tree reads its first lines about as well as those of the level page; read as it stands,
// the lines of a page turned by three degrees run into each other and read as little.
TEST(PageTop, ATurnedPagesTopIsReadStraightenedAsTheRunReadsIt) {
  TempDir dir;
  WordList words;
  ASSERT_TRUE(words.load(std::string(KV_TREES) + "/eng.words"));
  const std::string tree = std::string(KV_TREES) + "/eng.trr";
  auto known_share = [&](const PageTop& top) {
    const ReadingScore s = score_text(read_rows(top, 1, tree), words);
    return s.letters == 0 ? 0 : 100 * s.known_letters / s.letters;
  };
  PageTop level = read_page_top(turned_page(dir, 0), kChoiceLines);
  const PageTop as_read = level;
  EXPECT_FALSE(straighten_top(&level)) << "a level page";
  EXPECT_EQ(level.rows, as_read.rows);
  EXPECT_EQ(level.line_ends, as_read.line_ends);
  EXPECT_GE(known_share(level), 90);
  for (const int turn : {3, -3}) {
    PageTop top = read_page_top(turned_page(dir, turn), kChoiceLines);
    EXPECT_LT(known_share(top), 50) << turn << " degrees, as it stands";
    ASSERT_TRUE(straighten_top(&top)) << turn << " degrees";
    EXPECT_LE(top.rows.size(), static_cast<size_t>(RING_ROWS));
    EXPECT_GE(top.line_ends.size(), 3u) << turn << " degrees: the lines part once level";
    EXPECT_GE(known_share(top), 75) << turn << " degrees, straightened";
  }
}

// A top that holds a heading and the start of a line its end cuts through (the page's text
// goes on below it) tells nothing of the body's face: the general tree is kept without
// reading the top with the others. A page's few lines above blank rows are no such top.
TEST(TreeChoice, AHeadingAloneKeepsTheGeneralTree) {
  TempDir dir;
  // With no words listed, no tree reads the top well enough to be taken at once.
  const WordList none;
  const std::vector<ShelfTree> trees = shelf_trees(KV_TREES, "eng.trr");
  ASSERT_GT(trees.size(), 1u);
  std::vector<ReadingScore> scores;
  const std::string heading =
      set_page(dir, "heading", {{120, "Short Tour"}, {290, kLines[0]}, {340, kLines[1]}});
  EXPECT_EQ(choose_tree(heading, 1, trees, none, &scores), 0u);
  ASSERT_EQ(scores.size(), 1u) << "only the general tree read the top";
  EXPECT_GT(scores[0].letters, 0);
  EXPECT_LT(scores[0].letters, kChoiceMinLetters);
  // Lines of text in the top are read with the others when the general tree knows too few
  // of their words.
  const std::string text = set_page(dir, "text", {{120, kLines[0]}, {170, kLines[1]}});
  choose_tree(text, 1, trees, none, &scores);
  EXPECT_EQ(scores.size(), trees.size());
}

}  // namespace
