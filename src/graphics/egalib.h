// The register-level graphics library: the one graphics state, mode setting, palette
// registers, retrace waits and the byte-wise block transfers over the EGA planes.
//
// Coordinates handed to drawing calls may lie anywhere: pixels outside the screen of the
// current mode are not drawn, and the byte-addressed transfers move only the bytes whose
// source and destination both lie inside the 64 KiB planes. Nothing writes outside them.
#pragma once

#include <cstdint>

// Drawing logics (SetDrawLogic): new colour index = op(old, c).
inline constexpr int16_t LOGIC_REPLACE = 0;
inline constexpr int16_t LOGIC_AND = 1;
inline constexpr int16_t LOGIC_OR = 2;
inline constexpr int16_t LOGIC_XOR = 3;

// Pattern logics (SetPtrnLogic): what the 0 bits of fill patterns and glyphs do.
inline constexpr uint16_t PTRN_OPAQUE = 0;       // take the pattern background colour
inline constexpr uint16_t PTRN_TRANSPARENT = 1;  // keep the screen's colour

// Directions of CopyBlockASM.
inline constexpr int16_t COPY_UP = 0;
inline constexpr int16_t COPY_DOWN = 1;
inline constexpr int16_t COPY_LEFT = 2;
inline constexpr int16_t COPY_RIGHT = 3;

inline constexpr int kFloodRows = 1024;

// The library's state. One global instance, `graph`; the values after load are those of the
// initialiser below (mode 0 with the 640 x 350 geometry, so that drawing before
// InitEGAgraphics still lands on the page-0 screen).
struct GraphState {
  // Mode and its geometry.
  int16_t mode = 0;
  int16_t width = 640;
  int16_t height = 350;
  int16_t bytes_per_row = 80;
  int16_t pages = 2;
  int16_t page_words = 14000;  // 16-bit words of one page

  // Drawing state.
  int16_t color = 0;  // 0..15
  int16_t cur_x = 0;  // current position
  int16_t cur_y = 0;
  int16_t logic = LOGIC_REPLACE;
  uint16_t ptrn_logic = PTRN_OPAQUE;
  int16_t ptrn_background = 0;

  // Fill style: 16 rows, bit 15 the leftmost pixel; scales >= 1; solid when all rows are 0xFFFF.
  uint16_t fill_rows[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                            0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint16_t fill_xscale = 1;
  uint16_t fill_yscale = 1;
  bool fill_solid = true;

  // The palette as last written by Set_Mode / SetMap (6-bit EGA values); GetColorMap reads it.
  uint8_t palette[16] = {};

  // Current font: 256 glyphs of font_height bytes, bit 7 the leftmost pixel.
  const uint8_t* font = nullptr;
  int16_t font_height = 0;

  // The BIOS video mode in force before InitEGAgraphics; LeaveEGAgraphics returns to it.
  int16_t saved_bios_mode = 3;
};

extern GraphState graph;

// Selects a mode (0 text, 1 = 640 x 350 x 16; 2..6 other planar geometries; above 6 -> 0).
// Graphics modes load the mode's palette, clear the plane window and set colour 15.
void Set_Mode(int16_t mode);
// Sets every pixel of the drawing page to colour 0 (the drawing logic does not apply).
void Erase();
// Writes palette entry index & 15: compose 0 -> a is the raw 6-bit EGA value; otherwise
// a, b, c are red, green, blue levels 0..3. Also stores it in graph.palette.
void SetMap(int16_t index, int16_t a, int16_t b, int16_t c, int16_t compose);
// Waits for the start of the next vertical retrace (one display frame).
void VrWait();
// VrWait count times; count <= 0 returns at once.
void VretWait(int16_t count);

// Draws one image row inverted (1 bits become colour 0, 0 bits colour 15 with one plane):
// min(stride, count) bytes (unsigned) of each source plane row to screen offset
// (y * 80 + byte column). planes 1: the row goes to all four planes; planes 2..4: source row
// p (at source + p * stride) to plane p only, the other planes keep their bytes; above 4 only
// the first four are drawn. Whole bytes; the drawing logic does not apply.
void OutGraphStringASM(const uint8_t* source, int16_t offset, int16_t stride, int16_t count,
                       int16_t planes);
// Moves the rows top + lines .. top + height - 1 (80 bytes each, all planes) up to row top;
// the last `lines` rows of the band keep their content. x1 and x2 have no effect.
void ScrollASM(int16_t x1, int16_t top, int16_t x2, int16_t height, int16_t lines);
// Moves the byte block at (column, row), width bytes by rows rows, all planes, distance rows
// up / down or bytes left / right (COPY_UP, COPY_DOWN, COPY_LEFT, COPY_RIGHT; other values
// move up). Overlapping moves give the picture a copy through a separate buffer would give.
void CopyBlockASM(int16_t column, int16_t row, int16_t width, int16_t rows, int16_t distance,
                  int16_t direction);
