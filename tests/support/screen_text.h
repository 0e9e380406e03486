// Text read back from the screen, as a person reads it: the planes of page 0 matched cell by
// cell against the 8 x 14 interface font (code page 866).
//
// A cell is 8 x 14 pixels. Its most common colour is its paper, every other colour is ink;
// the cell reads as the glyph whose 1 bits are exactly its ink pixels, or whose 0 bits are
// (so that glyphs with more ink than paper, such as the shade blocks, read too). Glyphs that
// look alike read as one code: a blank cell is ' ' (not 0x00 or 0xFF), and a cell of one
// colour is always ' ' (the full block 0xDB reads as a blank on its own). '?' when no glyph
// fits. Pixels off the screen read as colour 0. Latin and Cyrillic letters the font draws
// alike (E and Ie, o and o) read as Latin, except in a word whose other letters are only
// Cyrillic; screen_shows takes either for the other.
#pragma once

#include <string>

// `chars` cells of code page 866 text whose top-left corner is pixel (x, y), 8 pixels apart;
// x and y may be any pixel.
std::string screen_text_at(int x, int y, int chars);

// Whether the code page 866 `text` is shown anywhere on the screen, at any pixel row and any
// x: there is a position from which screen_text_at reads it. Characters that look alike
// count as one (the no-break space 0xFF is a blank). On success stores the first such
// position, top row first, then leftmost, in *x and *y when they are given. An empty text is
// never shown.
bool screen_shows(const std::string& text, int* x = nullptr, int* y = nullptr);

// screen_shows of UTF-8 text; false when the text holds a character code page 866 lacks.
bool screen_shows_utf8(const std::string& utf8, int* x = nullptr, int* y = nullptr);

// screen_text_at as UTF-8.
std::string screen_text_at_utf8(int x, int y, int chars);
