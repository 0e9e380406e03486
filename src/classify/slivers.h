// Marks beside a line that are no glyphs of it: the slivers a scanner leaves along a black
// edge band or a rule.
#pragma once

#include <cstdint>

class StrModel;
class Rect;

// Whether a piece of a strip is a sliver of a scanner's edge: solid ink, at least eight times
// as tall as it is wide, within a few pixels of a column that is solid from half its height
// above it to half its height below it (the edge band, which the band processor sets aside,
// or a rule). The piece must lie in the band. No text makes such a piece; on a line of its
// own it would be read as a stick.
bool IsEdgeSliver(const Rect& piece);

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
