// Appending to the output buffer of the line being recognised.
#pragma once

#include <cstdint>

// Appends a character (with its attribute flags and glyph box), a space (CH_SPACE, gap in
// columns) or a line break (CH_LINE_BREAK, gap in rows) to OutBuf. A space after a space
// and a line break after a line break append nothing; spaces and line breaks carry a box
// only as the first entry. An entry that finds the buffer full is dropped. Returns 1.
int16_t ProcEnd(uint8_t ch, int16_t value, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Empties the buffer and the line text for the next line (curOffset, lastChar, feChar 0).
void ResetLineOutput();
