// Byte-wise pixel writes on the planes, shared by the drawing operations of the library.
// A write covers the pixels of one plane byte selected by a mask and sets each to
// op(old, c) under the current drawing logic, plane by plane, as the adapter's write mode 2
// with bit mask and function select does; the byte's other pixels keep their bits.
#pragma once

#include <cstdint>

#include "graphics/egalib.h"
#include "platform/ega.h"

namespace pixel {

// Plane byte of colour bit p: all ones when colour has plane p's bit.
inline uint8_t plane_fill(int color, int p) {
  return (color >> p & 1) ? 0xFF : 0x00;
}

// One masked write of colour at offset of every plane under logic. The caller guarantees
// offset lies inside the planes.
inline void write(int offset, uint8_t mask, int color, int logic) {
  switch (logic) {
    case LOGIC_REPLACE:
      for (int p = 0; p < 4; ++p) {
        uint8_t& b = ega.plane[p][offset];
        b = static_cast<uint8_t>((b & ~mask) | (plane_fill(color, p) & mask));
      }
      break;
    case LOGIC_AND:
      for (int p = 0; p < 4; ++p)
        ega.plane[p][offset] &= static_cast<uint8_t>(plane_fill(color, p) | ~mask);
      break;
    case LOGIC_OR:
      for (int p = 0; p < 4; ++p)
        ega.plane[p][offset] |= static_cast<uint8_t>(plane_fill(color, p) & mask);
      break;
    default:
      for (int p = 0; p < 4; ++p)
        ega.plane[p][offset] ^= static_cast<uint8_t>(plane_fill(color, p) & mask);
      break;
  }
}

// Sets the pixels x1..x2 (inclusive, already clipped to the row) of the row starting at
// row_offset: edge bytes masked, whole bytes between them.
void span(int row_offset, int x1, int x2, int color, int logic);

// Bits of the byte at offset that hold colour s: the adapter's colour-compare read.
inline uint8_t compare(int offset, int s) {
  uint8_t differ = 0;
  for (int p = 0; p < 4; ++p)
    differ |= static_cast<uint8_t>(ega.plane[p][offset] ^ plane_fill(s, p));
  return static_cast<uint8_t>(~differ);
}

// Colour index of pixel (x, y) of the current geometry; the caller clips.
inline int get(int x, int y) {
  const int offset = y * graph.bytes_per_row + (x >> 3);
  const int bit = 7 - (x & 7);
  int c = 0;
  for (int p = 0; p < 4; ++p) c |= (ega.plane[p][offset] >> bit & 1) << p;
  return c;
}

// Whether (x, y) lies on the screen of the current geometry.
inline bool on_screen(int x, int y) {
  return x >= 0 && y >= 0 && x < graph.width && y < graph.height;
}

// Sets one pixel by the pixel-write rule; off-screen pixels are skipped.
inline void plot(int x, int y, int color, int logic) {
  if (!on_screen(x, y)) return;
  write(y * graph.bytes_per_row + (x >> 3), static_cast<uint8_t>(0x80 >> (x & 7)), color, logic);
}

}  // namespace pixel
