// The pieces of a line's text forming that its files share, inside namespace forming: the
// writer of OutString (text_forming.cc), the letters of code page 866, a glyph measured
// against the guide lines and the line's own measures (text_forming_guides.cc), the rules
// that resolve class codes (text_forming_rules.cc) and the passes over the words of a formed
// line (text_forming_words.cc).
#pragma once

#include <cstdint>

#include "classify/classify_state.h"

namespace forming {

// ---- Writing the line's text ----------------------------------------------------------

// The byte written last, 0 when nothing has been written yet.
uint8_t Prev();
// Appends one byte; the last byte of OutString stays free for the terminator.
bool Put(uint8_t c);
// A line break is written whole or not at all.
bool PutLineBreak();
// Two apostrophe-like marks in a row make one double quote.
void Apostrophe();
// A stick after a soft sign completes a yeru (small 0xEC -> 0xEB, capital 0x9C -> 0x9B).
void SoftSignStick(uint8_t own);
// After a comma, a full stop, a digit or a small l, a look-alike is read as a digit.
bool DigitContext();

// ---- Letters of code page 866 -----------------------------------------------------------

bool IsDigit(uint8_t c);
bool IsCapitalLetter(uint8_t c);
bool IsSmallLetter(uint8_t c);
bool IsLetterOrDigit(uint8_t c);
// The small letter of a Cyrillic capital: 0x80..0x8F map to 0xA0..0xAF, 0x90..0x9F to
// 0xE0..0xEF.
uint8_t SmallOf(uint8_t capital);
// The capital of a small letter; any other code as it is.
uint8_t CapitalOf(uint8_t c);
// A class code that stands for a capital and its small letter: a capital letter's code
// whose rule wrote that letter in one case or the other.
bool SizedLetter(uint8_t code, uint8_t written);

// ---- A glyph measured against the guide lines ------------------------------------------

struct Glyph {
  int16_t top;
  int16_t bottom;
  bool small;       // shorter than from the middle of the top zone to the baseline
  bool low_top;     // top below the middle of the top zone
  int16_t mid;      // middle of the small-letter zone
  int16_t low_mid;  // middle of the descender zone
  bool flat;        // at least twice as wide as high: a dash, never a full stop
};

// The lowest row a letter standing on the baseline reaches: a quarter into the descender
// zone (a descender reaches further).
int16_t BaselineReach();
// The glyph's box against the guide lines h1..h4 in force.
Glyph Measure(const OutEntry& e);
// A line with no height-defining glyph takes the guide lines of an earlier line of the same
// print, set on its own baseline; returns whether it did.
bool BorrowGuideLines();
// The top of the glyph's own ink, below a neighbour's arm cut out with it.
int16_t OwnTop(const OutEntry& e);
// Letters that stand on the baseline in both their forms, told apart by size alone.
bool OnBaselineBothCases(uint8_t code);
// Whether the glyph at index i of OutBuf has a neighbour whose box touches or overlaps its
// own.
bool TouchesNeighbour(int16_t i);

// One glyph's height and its guide lines disagree with the rest of the line too often to
// settle a size class: a stray mark read as a small letter, an ascender taller than the
// capitals, a capital measured as the top of an ascender. The line is measured instead by
// all its final height-defining glyphs that stand on the baseline: the median height of
// its small letters (the x-height), of its capitals and of its ascenders, each kind apart,
// and its baseline where a class code stands as the median bottom of the nearest of them
// (a skewed line's baseline drifts along it).
struct BaseGlyph {
  int16_t index;   // in OutBuf
  int16_t bottom;  // row of its bottom
};

class LineGuides {
 public:
  // Measures the line from OutBuf; returns whether it has glyphs to measure by.
  bool Measure();

  // Sets h1..h4 for the entry at index i of OutBuf.
  void At(int16_t i);

  int16_t cap_rows() const { return cap_rows_; }
  int16_t mid_rows() const { return mid_rows_; }
  int16_t desc_rows() const { return desc_rows_; }

 private:
  static constexpr int kNear = 5;

  static int KeepTaller(int16_t* heights, int n, int16_t x);
  static bool OnBaseline(const OutEntry& e);

  BaseGlyph base_[OUTBUF_SIZE];
  int n_ = 0;
  int next_ = 0;  // the first of base_ at or after the entry asked for last
  int16_t cap_rows_ = 0, mid_rows_ = 0, desc_rows_ = 0;
};

// ---- Rules that resolve class codes --------------------------------------------------------

// Writes the character a class code of the language stands for, by the glyph's place on the
// line and what was written before it; false when the language has no rule for the code.
bool RussianRule(uint8_t code, const Glyph& g);
bool EnglishRule(uint8_t code, const Glyph& g);
using Rule = bool (*)(uint8_t code, const Glyph& g);

// A glyph written as letters, digits or a stick (OutString[start .. feChar)) that stands
// wholly above the middle of the small letters' zone: a quote or an apostrophe.
bool HighMark(const OutEntry& e, int16_t start);
// A glyph read as f and a second letter whose top stands below the middle of the top zone:
// one small letter the tree took for the pair.
bool LowLigature(int16_t i);
// A final six no taller than the small letters: an s.
bool SmallSix(const OutEntry& e);

// A flat mark of the hyphen class below the baseline, with the pieces beside it that line
// formation cut from the same rule: the index of the run's last entry in OutBuf, or -1 when
// the entry at index i is no underscore. Measured against the guide lines in force.
int16_t UnderscoreRun(int16_t i);
// The number of underscores a run of entries first .. last stands for, by its width.
int16_t UnderscoreCount(int16_t first, int16_t last);
// Writes n underscores.
void PutUnderscores(int16_t n);

// A glyph read as a letter or a digit that is less than half as high as the small letters
// and stands in the lower half of their zone, down to the baseline or below: the comma
// (0x2C) or full stop (0x2E) it is, 0 when it is no such glyph.
uint8_t LowMark(const OutEntry& e);

// ---- Passes over the words of a formed line --------------------------------------------

// What each byte of the line's text was formed from, for the passes over the whole word.
enum ByteKind : uint8_t {
  BYTE_OTHER = 0,
  BYTE_FINAL = 1,  // written as the tree gave it
  BYTE_SIZED = 2,  // a letter whose capital and small forms one class code stands for,
                   // settled by its size or position on the line, near the line between
  BYTE_SURE = 3,   // such a letter that stands clearly where its case puts it
};
// The kind of each byte of OutString, set as the line is formed.
extern uint8_t byteKind[OUTSTRING_SIZE];

// The case of the letters that size settled, made one with the word around them, from
// OutString[from .. feChar).
void WordCase(int16_t from);
// A single space between a mark and a closing quote that ends a word goes.
void ClosingQuotes(int16_t from);
// The stick letters of English (I, l, 1) read by their neighbours in the word.
void EnglishSticks(int16_t from);

}  // namespace forming
