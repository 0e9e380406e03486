// Stops and commas that a letter beside them took into its box.
#pragma once

#include <cstdint>

class StrModel;

// Where a glyph of the line holds, apart from the ink of its letter, a small body of ink at
// its lower right that sits on the baseline (a comma or a full stop set under the arm of a
// т or the tail of a у or y), and the tree reads the letter alone as a letter and the mark
// alone as a comma or a full stop, the glyph is parted into the two. The line's children
// must be its glyphs left to right, in page rows. A line of broken print, more than a tenth
// of its letters unread (`unread_share`, UnreadShare of the line), is left alone. `h` is the
// line's letter height (line_letter_height). Returns the number of glyphs parted.
int16_t SplitMergedStops(StrModel& line, int16_t h, int16_t unread_share);
