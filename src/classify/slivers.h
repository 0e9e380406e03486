// Marks beside a line that are no glyphs of it: the slivers a scanner leaves along a black
// edge band or a rule.
#pragma once

#include <cstdint>

class StrModel;

// The stroke width of the line: the middle length of the runs of ink across the middle row
// of its glyphs; 0 for a line without ink there. The line's children are its glyphs, in
// page rows, inside the band.
int16_t line_stroke_width(StrModel& line);

// Takes out of the line the glyphs that are no text: a solid sliver at either end of the
// line far thinner than its strokes (a quarter of them or less), or one no wider than a stroke and
// standing within a few pixels of a solid band of ink over its rows (a scanner's edge, a rule).
// They would be read as sticks and spoil the word-space threshold, which is taken from the gaps
// between the glyphs. Returns the number of glyphs taken out.
int16_t DropSlivers(StrModel& line);
