// The word list as line recognition asks it: whole words in any case, inflected forms of a
// Russian headword, and nothing that is no word of letters.
#include "classify/known_words.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// A list of several of the 16 KiB blocks the index marks, so that a search goes through the
// index: its words differ in their first three letters and have tails of 0-4 letters; the
// line across the end of the first block is longer than what the index reads there. The
// last line has no LF.
std::vector<std::string> LongList() {
  std::vector<std::string> words;
  size_t bytes = 0;
  bool long_one = false;
  for (int i = 0; i < 26 * 26 * 26; ++i) {
    std::string w = {static_cast<char>('a' + i / 676), static_cast<char>('a' + i / 26 % 26),
                     static_cast<char>('a' + i % 26)};
    const bool across = !long_one && bytes + 100 > 16384;
    w.append(across ? 600 : static_cast<size_t>(i % 5), 'q');
    long_one = long_one || across;
    bytes += w.size() + 1;
    words.push_back(w);
  }
  return words;
}

TEST(KnownWords, FindsEveryWordOfAListOfManyBlocksAndNoneBetween) {
  TempDir dir;
  const std::string path = dir.file("long.words");
  const std::vector<std::string> words = LongList();
  {
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < words.size(); ++i) out << words[i] << (i + 1 < words.size() ? "\n" : "");
  }
  KnownWords list;
  ASSERT_TRUE(list.load(path.c_str()));
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    EXPECT_EQ(list.find(w, false), Match::Exact);
    EXPECT_EQ(list.find(w + "z", false), Match::None);      // between it and the next word
    EXPECT_EQ(list.find(w + "q", true), Match::Inflected);  // begins it
  }
  EXPECT_EQ(list.find("a", false), Match::None);     // before the first word
  EXPECT_EQ(list.find("zzzb", false), Match::None);  // after the last word
}

TEST(KnownWords, AMovedListStillFindsItsWords) {
  // Both kinds of list: one mapped, and a short one read from a pipe, whose bytes live
  // inside its string and move with it.
  TempDir dir;
  const std::string path = dir.file("list.words");
  std::ofstream(path, std::ios::binary) << "cat\ndog\n";
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "cat\ndog\n", 8), 8);
  close(ends[1]);
  const std::string piped = "/dev/fd/" + std::to_string(ends[0]);
  for (const std::string& from : {path, piped}) {
    SCOPED_TRACE(from);
    KnownWords first;
    ASSERT_TRUE(first.load(from.c_str()));
    KnownWords second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.find("dog", false), Match::Exact);
    KnownWords third;
    third = std::move(second);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(third.find("cat", false), Match::Exact);
    EXPECT_EQ(third.find("cow", false), Match::None);
  }
  close(ends[0]);
}

TEST(KnownWords, AListThatCannotBeMappedIsRead) {
  // A pipe cannot be mapped: the list is read from it instead.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string list_text = "cat\ndog\nmouse";
  ASSERT_EQ(write(ends[1], list_text.data(), list_text.size()),
            static_cast<ssize_t>(list_text.size()));
  close(ends[1]);
  KnownWords list;
  const bool loaded = list.load(("/dev/fd/" + std::to_string(ends[0])).c_str());
  close(ends[0]);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(list.find("Cat", false), Match::Exact);
  EXPECT_EQ(list.find("dog", false), Match::Exact);
  EXPECT_EQ(list.find("mouse", false), Match::Exact);
  EXPECT_EQ(list.find("cow", false), Match::None);
}

}  // namespace
