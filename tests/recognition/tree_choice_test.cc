// The choice among the shelf's trees: the word list's search, the score of a reading and the
// shelf's order.
#include "tree_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ocr_page.h"
#include "pcx_fixture.h"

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

}  // namespace
