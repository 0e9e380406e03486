// The library's built-in data: the two fonts, the mouse cursor shapes and the fill patterns.
#pragma once

#include <cstdint>

// 256 glyphs of 14 rows, code page 866: glyph k at byte k * 14, top row first, bit 7 the
// leftmost pixel. 0xFB (square root) serves as the check mark, 0xDB is the full block.
extern const uint8_t myfont8x14[256 * 14];
// 256 glyphs of 8 rows, the same layout; row 0xF0..0xFF holds a Cyrillic variant.
extern const uint8_t myfont8x8[256 * 8];

// A mouse cursor shape: 34 words: hot-spot x, hot-spot y (signed), 16 rows of the screen
// mask, 16 rows of the cursor mask (bit 15 the leftmost pixel). The driver shows a pixel as
// (screen AND screen mask) XOR cursor mask. Pass it to DefineGraphicsCursor.
inline constexpr int kCursorShapeWords = 34;
extern const uint16_t PointingArrow[kCursorShapeWords];
extern const uint16_t PointingHand[kCursorShapeWords];
extern const uint16_t CrossHairs[kCursorShapeWords];
extern const uint16_t LRarrow[kCursorShapeWords];
extern const uint16_t UDarrow[kCursorShapeWords];
extern const uint16_t Pencil[kCursorShapeWords];

// Fill patterns for SetFillStyle: solid, and a one-pixel checkerboard whose 1 bits are the
// pixels with x + y odd (scales 1).
extern const uint16_t normal_fill_pattern[16];
extern const uint16_t dashed_fill_pattern[16];
