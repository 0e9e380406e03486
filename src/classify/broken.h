// Reading broken letters whole: the pieces of one letter that a rough scan or a low
// resolution has parted are tried together through the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "classify/classify_state.h"

class StrModel;

// What one walk of the tree made of a box: the characters it appended, the first of them
// with its attribute flags, and whether it went through the reject node. Beside it, for a
// usable box whose changes were all taken back, the box and what the walk emitted, kept so
// that the line's own walk can replay it (`kept`).
struct TrialReading {
  int16_t chars = 0;
  uint8_t first = 0;
  int16_t flags = 0;
  bool rejected = false;
  bool kept = false;
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint32_t leaks = 0;  // TrialLeaks when it was walked
  WalkEmissions emitted;
};

// Walks the tree over the box (inclusive, y as rows of the band) as RasposSymbol does and
// takes back everything the walk changed: the entries it appended to OutBuf, lastChar, and
// the rows of the band its fringe filling changed. The line's output is as it was.
TrialReading TrialRead(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Each glyph of the line walked by TrialRead, in the order of the line's children.
std::vector<TrialReading> ReadGlyphs(StrModel& line);

// The share (percent) of the line's glyphs of about the letter height or more that read as
// nothing or through the reject node: how broken the line's print is. `readings` are
// ReadGlyphs of the line, `h` its letter height (line_letter_height). 0 for a line without
// such glyphs.
int16_t UnreadShare(StrModel& line, int16_t h, const std::vector<TrialReading>& readings);

// Where a glyph of the line is read as nothing, through the reject node, or as a stroke
// class (a stick, an exclamation mark, an apostrophe no higher than the small letters, which
// the text forming places by its size: a final code is a letter the tree is sure of), and its
// neighbours are near (gap and width in shares of the line's letter height), the union of
// it with the next one or two glyphs of the same kind is walked; the union replaces them
// when the tree reads it as one character that is no stroke. A line whose glyphs all read
// as characters is left as it is. The line's children must be its glyphs left to right,
// in page rows; `readings` are ReadGlyphs of the line, `h` its letter height
// (line_letter_height). Returns the number of glyphs joined away.
int16_t JoinUnread(StrModel& line, int16_t h, const std::vector<TrialReading>& readings);

// Joins the glyphs of line as take says, one entry a glyph: how many glyphs from it on make
// one (1: it alone; 0: taken by a glyph on its left). Returns how many glyphs were joined
// into others.
int16_t JoinTaken(StrModel& line, const std::vector<uint8_t>& take);

// The line's own walk of its glyphs, left to right, as RasposSymbol would walk each: where a
// glyph's box is one that a kept trial reading walked (`readings`, ReadGlyphs of the line,
// which must outlive this) and no glyph walked before it in this line filled a fringe row
// inside its box, the band under it is as the trial saw it, so the trial's emissions are
// replayed (its fringe rows filled, its entries appended through ProcEnd, WalkRejected set)
// instead of walking again. The whole-glyph profiles (BufHor, BufVert) then hold another
// glyph's. The line's output and band rows come out as walking every glyph would leave them.
class LineWalk {
 public:
  explicit LineWalk(const std::vector<TrialReading>& readings) : readings_(readings) {}
  void Read(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

 private:
  struct Box {
    int16_t x0, y0, x1, y1;
  };
  const TrialReading* kept_reading(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
  bool filled_inside(const Box& b) const;

  const std::vector<TrialReading>& readings_;
  size_t next_ = 0;            // readings before this one are matched or passed
  std::vector<Box> walked_;    // glyphs walked so far in this line
  int16_t reach_ = INT16_MIN;  // the rightmost column of any of them
};
