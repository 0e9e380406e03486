// Composition of the presented frame: planes through the palette, then the mouse cursor.
#include "platform/frame.h"

#include <cstring>

#include "platform/ega.h"
#include "platform/mouse_driver.h"

// Turns the four bit planes into one colour index per pixel, lets the mouse cursor draw over them,
// and for RGB output looks each index up in the 16 palette registers. The generation puts the
// adapter's counter in the high 32 bits and the cursor's below it, so a change in either gives a
// new value.
uint64_t frame_generation() {
  return static_cast<uint64_t>(ega.generation) << 32 | mouse_cursor_generation();
}

void compose_frame_indices(uint8_t* indices) {
  if (ega.bios_mode != kBiosEgaHiresMode) {
    std::memset(indices, 0, kEgaWidth * kEgaHeight);
    return;
  }
  uint8_t* out = indices;
  for (int offset = 0; offset < kEgaHeight * kEgaRowBytes; ++offset) {
    const unsigned p0 = ega.plane[0][offset], p1 = ega.plane[1][offset];
    const unsigned p2 = ega.plane[2][offset], p3 = ega.plane[3][offset];
    // Bit 7 is the leftmost pixel: bytes 0x80, 0, 0x80, 0 in planes 0 to 3 give index 5, then
    // seven zeros.
    for (int bit = 7; bit >= 0; --bit)
      *out++ = static_cast<uint8_t>(((p0 >> bit) & 1) | ((p1 >> bit) & 1) << 1 |
                                    ((p2 >> bit) & 1) << 2 | ((p3 >> bit) & 1) << 3);
  }
  mouse_cursor_composite(indices);
}

void compose_frame_rgb(uint32_t* rgb) {
  static uint8_t indices[kEgaWidth * kEgaHeight];
  compose_frame_indices(indices);
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = ega_rgb(ega.palette[i]);
  for (int i = 0; i < kEgaWidth * kEgaHeight; ++i) rgb[i] = colour[indices[i]];
}
