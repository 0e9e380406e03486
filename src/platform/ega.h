// The emulated EGA adapter: four 64 KiB bit planes, the 16 attribute palette registers and
// the BIOS video mode. The graphics library writes the planes as a program writes the adapter;
// the host reads them when it presents a frame.
#pragma once

#include <cstdint>

inline constexpr int kEgaPlaneBytes = 65536;
inline constexpr int kEgaWidth = 640;
inline constexpr int kEgaHeight = 350;
inline constexpr int kEgaRowBytes = 80;

inline constexpr int kBiosTextMode = 0x03;      // 80 x 25 text
inline constexpr int kBiosEgaHiresMode = 0x10;  // 640 x 350, 16 colours

struct EgaAdapter {
  // Pixel (x, y) of page 0 is bit 7 - x % 8 of byte y * 80 + x / 8 in every plane;
  // plane p contributes 1 << p to the colour index.
  uint8_t plane[4][kEgaPlaneBytes];
  // Attribute palette registers 0..15, 6-bit values: 0x01 blue, 0x02 green, 0x04 red
  // (two thirds each), 0x08, 0x10, 0x20 the same components at one third.
  uint8_t palette[16];
  uint8_t bios_mode;  // kBiosTextMode or kBiosEgaHiresMode
  // Bumped by every write that can change the picture; the host presents a frame only when
  // it differs from the one it showed last.
  uint32_t generation;
};

extern EgaAdapter ega;

// Call after writing planes or palette directly.
inline void ega_touch() {
  ++ega.generation;
}

// Sets a BIOS video mode (int 10h, AH=0): mode 0x10 clears the planes and loads the BIOS
// standard palette (entry 6 is brown, 0x14); mode 3 returns to text.
void bios_set_video_mode(int mode);
// The BIOS video mode in force (int 10h, AH=0Fh).
int bios_get_video_mode();

// Screen colour of a 6-bit EGA value as 0xRRGGBB: a primary bit gives 0xAA, a secondary 0x55.
uint32_t ega_rgb(uint8_t value);

// Colour index 0..15 of screen pixel (x, y) of page 0; 0 outside the screen.
int ega_pixel(int x, int y);

// Back to the state of power-on: text mode, standard palette, planes cleared.
void ega_reset();
