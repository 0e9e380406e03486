// Glyph features: the crossing codes of the rows or columns of a rectangle of the band,
// cut into series, and the fringe filling of a glyph's edge rows. Rows are packed, most
// significant bit leftmost, 1 bits for ink; rectangles are inclusive.
#pragma once

#include <cstdint>

#include "classify/classify_state.h"

// Long-row threshold of a rectangle width: 60 % rounded, halves up.
int16_t LongRowThreshold(int16_t width);
// Long-column threshold of a rectangle height: 95 % rounded, halves up.
int16_t LongColumnThreshold(int16_t height);

// Crossing code of pixels left..right of one row; a single stroke of at least `threshold`
// ink pixels gives CODE_LONG_ROW. Requires 0 <= left <= right inside the row.
uint8_t NUMBER_STRING(const uint8_t* row, int16_t left, int16_t right, int16_t threshold);

// Crossing code of column x over rows top..bottom of the row table; a single stroke of at
// least `threshold` rows gives CODE_LONG_COL. Requires 0 <= top <= bottom inside the table.
uint8_t NUMBER_COLUMN(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t x,
                      int16_t threshold);

// The crossing codes of rows top..bottom, pixels left..right, into codes[0..bottom - top],
// each equal to NUMBER_STRING of its row. Requires 0 <= top <= bottom and 0 <= left <= right
// inside the table.
void RowCodes(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t left, int16_t right,
              int16_t threshold, uint8_t* codes);

// The crossing codes of columns left..right over rows top..bottom into codes[0..right -
// left], each equal to NUMBER_COLUMN of its column, found eight columns at a time.
// Requires 0 <= top <= bottom and 0 <= left <= right inside the table.
void ColumnCodes(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t left, int16_t right,
                 int16_t threshold, uint8_t* codes);

// Profiles rows top..bottom, columns left..right (a row profile when direction is nonzero,
// a column profile when 0), smooths it and writes its series into list (room for
// SERIES_MAX). Returns the index of the last series. A rectangle that is reversed or whose
// profile would be longer than PROFILE_MAX gets the single series (100, CODE_BLANK).
int16_t PROCESS(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t left, int16_t right,
                Series* list, uint8_t direction);

// A box of at most 64 pixels within eight bytes of a row, and at most 64 rows, held as words:
// rows[y - top] has pixel `left` at bit right - left and pixel `right` at bit 0, and
// columns[x - left] has row `top` at bit bottom - top and row `bottom` at bit 0. The
// profiles of the box and of any rectangle inside it come from the words as PROCESS finds
// them from the rows the box was loaded from, as long as those rows stay as they were.
struct GlyphWords {
  int16_t top = 0;
  int16_t bottom = -1;  // an empty box holds no rectangle
  int16_t left = 0;
  int16_t right = -1;
  uint64_t rows[64];
  uint64_t columns[64];
};

// Loads rows top..bottom, pixels left..right of the row table, whose rows are row_bytes
// long, into *words and returns true; a box too large for the words leaves *words empty and
// returns false. Requires 0 <= top <= bottom and 0 <= left <= right inside the table.
bool LoadGlyphWords(uint8_t* const* rows, int16_t row_bytes, int16_t top, int16_t bottom,
                    int16_t left, int16_t right, GlyphWords* words);

// Whether the rectangle top..bottom, left..right lies inside the box of `words`.
bool GlyphWordsHold(const GlyphWords& words, int16_t top, int16_t bottom, int16_t left,
                    int16_t right);

// PROCESS of a rectangle that GlyphWordsHold, from the words: the same series, the same
// return value.
int16_t ProcessWords(const GlyphWords& words, int16_t top, int16_t bottom, int16_t left,
                     int16_t right, Series* list, uint8_t direction);

// ORs the pixels left..right of neighbour into row; nothing else changes.
void UBR_BACHROM(uint8_t* row, const uint8_t* neighbour, int16_t left, int16_t right);
