// Stops and commas that a letter beside them took into its box.
#pragma once

#include <cstdint>

class StrModel;

// Whether the line is of broken print: more than a tenth of its glyphs of letter height
// read as nothing or through the reject node. There small bodies of ink at the foot of a
// letter are as often pieces of it as marks, and a lost bar makes an e look open.
bool BrokenPrint(StrModel& line);

// Where a glyph of the line holds, apart from the ink of its letter, a small body of ink at
// its lower right that sits on the baseline (a comma or a full stop set under the arm of a
// т or the tail of a у or y), and the tree reads the letter alone as a letter and the mark
// alone as a comma or a full stop, the glyph is parted into the two. The line's children
// must be its glyphs left to right, in page rows. A line of broken print is left alone.
// Returns the number of glyphs parted.
int16_t SplitMergedStops(StrModel& line);
