// Reading broken letters whole: the pieces of one letter that a rough scan or a low
// resolution has parted are tried together through the tree.
#pragma once

#include <cstdint>
#include <vector>

class StrModel;

// What one walk of the tree made of a box: the characters it appended, the first of them
// with its attribute flags, and whether it went through the reject node.
struct TrialReading {
  int16_t chars = 0;
  uint8_t first = 0;
  int16_t flags = 0;
  bool rejected = false;
};

// Walks the tree over the box (inclusive, y as rows of the band) as RasposSymbol does and
// takes back everything the walk changed: the entries it appended to OutBuf, lastChar, and
// the rows of the band its fringe filling changed. The line's output is as it was.
TrialReading TrialRead(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Each glyph of the line walked by TrialRead, in the order of the line's children.
std::vector<TrialReading> ReadGlyphs(StrModel& line);

// The share (percent) of the line's glyphs of about the letter height or more that read as
// nothing or through the reject node: how broken the line's print is. `readings` are
// ReadGlyphs of the line. 0 for a line without such glyphs.
int16_t UnreadShare(StrModel& line, const std::vector<TrialReading>& readings);

// Where a glyph of the line is read as nothing, through the reject node, or as a stroke
// class (a stick, an exclamation mark, an apostrophe no higher than the small letters, which
// the text forming places by its size: a final code is a letter the tree is sure of), and its
// neighbours are near (gap and width in shares of the line's letter height), the union of
// it with the next one or two glyphs of the same kind is walked; the union replaces them
// when the tree reads it as one character that is no stroke. A line whose glyphs all read
// as characters is left as it is. The line's children must be its glyphs left to right,
// in page rows; `readings` are ReadGlyphs of the line. Returns the number of glyphs joined
// away.
int16_t JoinUnread(StrModel& line, const std::vector<TrialReading>& readings);
