// The C-level graphics interface: start and end of graphics, colours and palette levels,
// drawing and pattern logic, fill styles, boxes, lines, polylines, flood fill, text, icons.
//
// Every drawing call changes exactly the pixels its shape covers, each to op(old, c) under
// the current drawing logic; other pixels, also those sharing a byte with covered ones, keep
// their colour. Pixels outside the current mode's screen are skipped (see egalib.h).
#pragma once

#include <cstdint>

#include "graphics/egalib.h"

// Remembers the BIOS video mode in force, runs Set_Mode(mode), then selects the BIOS's
// 640 x 350 16-colour mode (its standard palette: entry 6 is brown, 0x14).
void InitEGAgraphics(int16_t mode);
// Selects the BIOS video mode remembered by InitEGAgraphics (text mode 3 before it ran).
void LeaveEGAgraphics();

// SetMap(index, red, green, blue, 1); levels 0..3. Returns 1.
int16_t SetColorMap(int16_t index, int16_t red, int16_t green, int16_t blue);
// Stores the levels 0..3 decoded from the library's palette record (not the adapter).
void GetColorMap(int16_t index, int16_t* red, int16_t* green, int16_t* blue);

// Current colour := color & 15.
void SetColor(int16_t color);
int16_t GetColor();
// Drawing logic := logic & 3 (LOGIC_REPLACE, LOGIC_AND, LOGIC_OR, LOGIC_XOR).
void SetDrawLogic(int16_t logic);
// Pattern logic (PTRN_OPAQUE / PTRN_TRANSPARENT) and the background colour of the 0 bits of
// fill patterns and glyphs.
void SetPtrnLogic(uint16_t mode, int16_t background);

// style: 16 pattern rows (bit 15 leftmost), horizontal scale, vertical scale (0 -> 1). The
// pattern is anchored to the screen origin: pixel (x, y) takes row (y / yscale) % 16, bit
// 15 - (x / xscale) % 16.
void SetFStyle(const uint16_t* style);
// SetFStyle of the 16 rows of pattern followed by the two scales.
void SetFillStyle(const uint16_t* pattern, int16_t xscale, int16_t yscale);

// Current position.
void Moveab(int16_t x, int16_t y);
// Line from the current position to (x, y), both ends drawn; the position stays.
void Drawab(int16_t x, int16_t y);
// Line (x1, y1)-(x2, y2); the current position ends at (x1, y1).
void Lineab(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Fills the rectangle with the current colour; corners in any order. Ignores the fill style.
void Solid_Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The four edges as lines: top, bottom, left, right (corners are written twice).
void Empty_Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Nothing when the corners coincide, else Solid_Box (filled != 0) or Empty_Box.
void Rectab(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t filled);
// Lines from the current position to point 0, then through points 1 .. count - 1; points
// holds count (x, y) pairs. count <= 0 draws nothing. The current position stays.
void Poly_Line(int16_t count, const int16_t* points);
// Poly_Line(count, points); closed has no effect.
void Polyab(int16_t count, const int16_t* points, int16_t closed);
// Fills the 4-connected region of the seed pixel's colour with the fill style: pattern 1
// bits in the current colour, 0 bits in the pattern background (opaque) or untouched
// (transparent). Nothing when the seed has the current colour or lies off the screen.
void Flood(int16_t x, int16_t y);

// Current font: source 0 -> (font, height); 1 -> the built-in 14-row font; other -> the
// built-in 8-row font. height 1..255; the table must hold 256 * height bytes.
void DefineFont(const uint8_t* font, int16_t height, int16_t source);
// Draws count characters (code page 866 codes) at the current position, 8 pixels apart, and
// advances the position by 8 * count. Glyph 1 bits take the current colour, 0 bits the
// pattern background (opaque) or nothing (transparent). count <= 0 draws nothing.
void StringOut(int16_t count, const char* string);
// StringOut of a NUL-terminated string.
void Text(const char* string);
// Moveab(x, y), Text(string).
void Textab(int16_t x, int16_t y, const char* string);
// Moveab(x, y), then exactly count characters (NUL bytes included).
void TextabLen(int16_t x, int16_t y, const char* string, int16_t count);
// Draws an icon at (x, y): byte width w, byte height h, then w * h colour bytes column by
// column (low four bits count).
void show_icon(int16_t x, int16_t y, const uint8_t* icon);
