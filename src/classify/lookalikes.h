// Look-alike letters the tree confuses and their shape tells apart.
#pragma once

#include <cstdint>

// Mends the reading of one glyph whose walk appended the entries first .. curOffset - 1 of
// OutBuf: an e (Latin or Cyrillic) whose box holds no ink in the right part of its middle
// rows, where the bar of an e meets its bowl, and no bar, is the open c of the same
// alphabet. For lines of whole print only (the caller's to judge): a lost bar makes an e
// look open. The glyph
// box is inclusive, y as rows of the band. Returns 1 when an entry was changed.
int16_t MendLookalike(int16_t first, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// The stick of a ы that a rough scan left too thin for the tree, read as nothing: in a
// Russian line, where the glyph whose walk appended nothing (OutBuf holds entries up to
// `first`) stands right after a soft sign (its entry the last, at most half the letter
// height h away), is no wider than four tenths of h and has the soft sign's top and bottom
// (within an eighth of h, at least two rows), a stick is appended for it, which the text
// forming makes the second half of a ы. The box is inclusive, y as rows of the band.
// Returns 1 when it appended the stick.
int16_t MendLostStick(int16_t first, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t h);
