// The words of a line record as the formats with positions give them: split at the spaces,
// each word's box made of its glyphs' boxes, its confidence counted from how they were read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats.h"

namespace {

// Box corners are inclusive pixels. The default rows 10 to 30 let a case give just the columns
// when height does not matter to it.
GlyphRecord glyph(int32_t x0, int32_t x1, GlyphRead read = GlyphRead::kFinal, int32_t y0 = 10,
                  int32_t y1 = 30) {
  return GlyphRecord{PageBox{x0, y0, x1, y1}, read};
}

// The last three vectors run in parallel, with one entry for each word expected, in reading order.
struct Case {
  const char* what;
  std::string text;
  // One entry per byte of text: the index of the glyph that wrote it, or -1 for a space. A glyph
  // whose index is absent wrote nothing but can still count for the box: with {0, 1} and three
  // glyphs, the third widens the word to x1 = 18.
  std::vector<int16_t> byte_glyph;
  std::vector<GlyphRecord> glyphs;
  // The far corner scales to the end of its last pixel: at 2, x0 = 10 becomes 20, but x1 = 19
  // becomes (19 + 1) * 2 - 1 = 39.
  int scale;
  std::vector<std::string> words;
  std::vector<PageBox> boxes;
  // Percentage of the word's glyphs read as kFinal, leaving kNothing out of the count: two of four
  // give 50, a lone kRule gives 0.
  std::vector<int> conf;
};

TEST(WordBoxes, WordsTheirBoxesAndConfidence) {
  const Case cases[] = {
      {"two words of final glyphs",
       "ab  c",
       {0, 1, -1, -1, 2},
       {glyph(10, 19), glyph(21, 29, GlyphRead::kFinal, 5, 30), glyph(50, 59)},
       1,
       {"ab", "c"},
       {{10, 5, 29, 30}, {50, 10, 59, 30}},
       {100, 100}},
      {"a glyph settled by a rule and one that went to the reject node",
       "abcd",
       {0, 1, 2, 3},
       {glyph(0, 9), glyph(10, 19, GlyphRead::kRule), glyph(20, 29),
        glyph(30, 30, GlyphRead::kReject)},
       1,
       {"abcd"},
       {{0, 10, 30, 30}},
       {50}},
      // Two ticks written as one double quote: the second glyph wrote no byte of its own.
      {"a mark merged into the one before",
       "a\"",
       {0, 1},
       {glyph(0, 9), glyph(12, 14), glyph(16, 18)},
       1,
       {"a\""},
       {{0, 10, 18, 30}},
       {100}},
      {"a speck read as nothing after a word is no part of it, one inside is not counted",
       "ab c",
       {0, 2, -1, 3},
       {glyph(0, 9), glyph(11, 12, GlyphRead::kNothing), glyph(14, 19),
        glyph(40, 49, GlyphRead::kRule), glyph(52, 53, GlyphRead::kNothing)},
       1,
       {"ab", "c"},
       {{0, 10, 19, 30}, {40, 10, 49, 30}},
       {100, 0}},
      {"a reduced page's boxes in the input image's pixels",
       "a",
       {0},
       {glyph(10, 19)},
       2,
       {"a"},
       {{20, 20, 39, 61}},
       {100}},
      {"code page 866 letters in UTF-8",
       "\x8F\xE0",
       {0, 1},
       {glyph(0, 9), glyph(10, 19)},
       1,
       {"\xD0\x9F\xD1\x80"},
       {{0, 10, 19, 30}},
       {100}},
  };
  for (const Case& c : cases) {
    LineRecord line;
    line.text = c.text;
    line.byte_glyph = c.byte_glyph;
    line.glyphs = c.glyphs;
    for (const GlyphRecord& g : c.glyphs) line.box.add(g.box);
    const std::vector<Word> words = words_of(line, c.scale);
    // Stops the test on a mismatch, because the loop below indexes the expected vectors by k.
    ASSERT_EQ(words.size(), c.words.size()) << c.what;
    for (size_t k = 0; k < words.size(); ++k) {
      EXPECT_EQ(words[k].text, c.words[k]) << c.what;
      const PageBox& b = words[k].box;
      const PageBox& e = c.boxes[k];
      EXPECT_TRUE(b.x0 == e.x0 && b.y0 == e.y0 && b.x1 == e.x1 && b.y1 == e.y1)
          << c.what << ": word " << k << " is " << b.x0 << " " << b.y0 << " " << b.x1 << " "
          << b.y1;
      EXPECT_EQ(words[k].conf, c.conf[k]) << c.what;
    }
  }
}

// Each character's box is its glyph's.
TEST(WordBoxes, CharactersHaveTheirGlyphsBoxes) {
  LineRecord line;
  line.glyphs = {glyph(0, 9), glyph(12, 19, GlyphRead::kFinal, 4, 30)};
  line.text = "ab c";
  // Index 2 names the glyph appended on the next line, so both must be in place before words_of
  // runs.
  line.byte_glyph = {0, 1, -1, 2};
  line.glyphs.push_back(glyph(30, 39));
  const std::vector<Word> words = words_of(line, 2);
  ASSERT_EQ(words.size(), 2u);
  // The character index counts within the word, so character 1 of "ab" is glyph 1: 12 * 2 = 24.
  EXPECT_EQ(char_box(line, words[0], 1, 2).x0, 24);
  EXPECT_EQ(char_box(line, words[0], 1, 2).y0, 8);
  EXPECT_EQ(char_box(line, words[1], 0, 2).x0, 60);
}

}  // namespace
