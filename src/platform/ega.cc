// The emulated EGA adapter: planes, attribute palette and the BIOS video mode.
#include "platform/ega.h"

#include <cstring>

EgaAdapter ega = {};

namespace {

// The BIOS's standard palette of the 640 x 350 16-colour mode: the eight colours at two
// thirds, entry 6 brown (red with the secondary green bit), then the bright ones.
constexpr uint8_t kBiosPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The adapter as the machine starts: text mode, standard palette, empty planes.
struct EgaPowerOn {
  EgaPowerOn() {
    std::memcpy(ega.palette, kBiosPalette, sizeof ega.palette);
    ega.bios_mode = kBiosTextMode;
  }
} ega_power_on;

}  // namespace

void ega_reset() {
  std::memset(ega.plane, 0, sizeof ega.plane);
  std::memcpy(ega.palette, kBiosPalette, sizeof ega.palette);
  ega.bios_mode = kBiosTextMode;
  ega_touch();
}

void bios_set_video_mode(int mode) {
  if (mode == kBiosEgaHiresMode) {
    std::memset(ega.plane, 0, sizeof ega.plane);
    std::memcpy(ega.palette, kBiosPalette, sizeof ega.palette);
  } else if (mode != kBiosTextMode) {
    return;  // the adapter knows no other mode; the one in force stays
  }
  ega.bios_mode = static_cast<uint8_t>(mode);
  ega_touch();
}

int bios_get_video_mode() {
  return ega.bios_mode;
}

uint32_t ega_rgb(uint8_t value) {
  auto level = [value](int primary, int secondary) -> uint32_t {
    return ((value & primary) ? 0xAAu : 0u) + ((value & secondary) ? 0x55u : 0u);
  };
  return level(0x04, 0x20) << 16 | level(0x02, 0x10) << 8 | level(0x01, 0x08);
}

int ega_pixel(int x, int y) {
  if (x < 0 || x >= kEgaWidth || y < 0 || y >= kEgaHeight) return 0;
  const int offset = y * kEgaRowBytes + x / 8;
  const int bit = 7 - x % 8;
  int index = 0;
  for (int p = 0; p < 4; ++p) index |= ((ega.plane[p][offset] >> bit) & 1) << p;
  return index;
}
