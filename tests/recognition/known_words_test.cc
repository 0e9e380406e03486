// The word list as line recognition asks it: whole words in any case, inflected forms of a
// Russian headword, and nothing that is no word of letters.
#include "classify/known_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pcx_fixture.h"

namespace {

using Match = KnownWords::Match;

TEST(KnownWords, FindsWordsInAnyCaseAndInflectedFormsOnlyWhenAsked) {
  TempDir dir;
  const std::string path = dir.file("list.words");
  // cp866: ёж as еж, книга; sorted by bytes; no final line end.
  std::ofstream(path, std::ios::binary) << "cursor\nfrom\nword\n\xA5\xA6\n\xAA\xAD\xA8\xA3\xA0";
  KnownWords list;
  ASSERT_TRUE(list.load(path.c_str()));
  struct Case {
    const char* word;
    bool inflections;
    Match expected;
  };
  const Case cases[] = {
      {"word", false, Match::Exact},
      {"Word", false, Match::Exact},
      {"WORD", false, Match::Exact},
      {"from", true, Match::Exact},
      {"words", false, Match::None},  // no inflections asked
      {"cursors", true, Match::Inflected},
      {"wor", true, Match::None},    // too short for a form of a headword
      {"wo-rd", true, Match::None},  // a mark inside
      {"", false, Match::None},
      {"\x8A\x8D\x88\x83\x88", true, Match::Inflected},  // КНИГИ
      {"\xAA\xAD\xA8\xA3\xA0", false, Match::Exact},     // книга
      {"\xF1\xA6", false, Match::Exact},                 // ёж
      {"\x9A\xA6", false, Match::None},                  // ъж
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(list.find(c.word, c.inflections), c.expected);
  }
}

TEST(KnownWords, AMissingOrEmptyFileIsNoList) {
  TempDir dir;
  KnownWords list;
  EXPECT_FALSE(list.load(dir.file("none.words").c_str()));
  EXPECT_TRUE(list.empty());
  std::ofstream(dir.file("empty.words"));
  EXPECT_FALSE(list.load(dir.file("empty.words").c_str()));
  EXPECT_EQ(list.find("word", true), Match::None);
}

}  // namespace
