// Character boxes within lines: pieces standing over one another become one character,
// characters too wide for one letter are cut by the character pitch. The even cut also
// serves line formation, across, for tall pieces.
#pragma once

#include <cstdint>

class Segment;
class Set;

// Forms the characters of all lines of a strip (a set of StrModel): merges each line's
// overlapping pieces, measures the thresholds again on the characters of all lines
// (new_constants), then cuts every character that is too wide.
void form_symbols(Set& lines);
// Whether a character too wide by the line's measures is one wide letter (ж, щ, ю, W, M, or a
// capital of a face whose measured widths are low) rather than letters that touch, judged by
// its pixels against the small-letter height h of its line: no wider than 2 h; one body of
// ink across nearly all its columns (letters whose columns only overlap are two bodies); no
// column of its middle half with ink of a tenth of h or less (the short bridge where two
// letters touch); and below its top third one run of inked columns (stems that stand apart
// under a joint at the top are an m, or letters touching at their tops: rn, ry). Needs the
// band that holds the character.
bool is_one_wide_letter(const Segment& g, int16_t h);
// Number of parts for cutting the segment across its width by the character pitch AVR_ZM_X:
// whole pitches, one more when the rest is at least six tenths of one; at least 2.
int16_t x_krat(const Segment& segment);
// The same for its height, by the tall-piece height 7 x AVR_GOOD_Y / 4.
int16_t y_krat(const Segment& segment);
