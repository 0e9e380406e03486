// The choice among the shelf's trees: the word list's search, the score of a reading and the
// shelf's order.
#include "tree_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
