/*
 * Checks the emulated EGA from colour value to composed frame: the RGB of a palette value, what a
 * BIOS mode change resets, and how four bit planes combine into pixel indices. The tests write
 * straight into the shared global ega, so all but the colour conversion first call headless_start
 * for a known state.
 */
#include "platform/ega.h"

#include <gtest/gtest.h>

#include "platform/frame.h"
#include "platform/host/headless.h"

namespace {

TEST(EgaRgb, PrimaryBitsGiveTwoThirdsSecondaryOneThird) {
  const struct {
    uint8_t value;
    // Bits 0 to 2 add AA and bits 3 to 5 add 55 to blue, green and red: 0x14 is bits 2 and 4, so
    // red AA and green 55.
    uint32_t rgb;
  } cases[] = {
      {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x03, 0x00AAAA},
      {0x04, 0xAA0000}, {0x14, 0xAA5500}, {0x07, 0xAAAAAA}, {0x38, 0x555555},
      {0x3C, 0xFF5555}, {0x3F, 0xFFFFFF}, {0x08, 0x000055}, {0x20, 0x550000},
  };
  for (const auto& c : cases) EXPECT_EQ(ega_rgb(c.value), c.rgb) << int(c.value);
}

TEST(EgaMode, HiresModeClearsPlanesAndLoadsBiosPalette) {
  headless_start();
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
  ega.plane[2][100] = 0xFF;
  ega.palette[6] = 0x06;
  const uint32_t before = ega.generation;
  bios_set_video_mode(kBiosEgaHiresMode);
  EXPECT_EQ(bios_get_video_mode(), kBiosEgaHiresMode);
  EXPECT_EQ(ega.plane[2][100], 0);
  EXPECT_EQ(ega.palette[6], 0x14);  // brown
  EXPECT_EQ(ega.palette[12], 0x3C);
  EXPECT_NE(ega.generation, before);
  bios_set_video_mode(0x13);  // no such mode here: nothing changes
  EXPECT_EQ(bios_get_video_mode(), kBiosEgaHiresMode);
  bios_set_video_mode(kBiosTextMode);
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
}

TEST(EgaPixel, ReadsBitSevenMinusXOfEveryPlane) {
  headless_start();
  bios_set_video_mode(kBiosEgaHiresMode);
  // Pixel (9, 2): byte 2 * 80 + 1, bit 6. Colour 0b1010 = planes 1 and 3.
  ega.plane[1][161] = 0x40;
  ega.plane[3][161] = 0x40;
  EXPECT_EQ(ega_pixel(9, 2), 10);
  EXPECT_EQ(ega_pixel(8, 2), 0);
  EXPECT_EQ(ega_pixel(10, 2), 0);
  // The last bit of the row's last byte: 639 / 8 = 79 and 639 % 8 = 7, hence mask 0x01.
  ega.plane[0][kEgaRowBytes * 349 + 79] = 0x01;
  EXPECT_EQ(ega_pixel(639, 349), 1);
  EXPECT_EQ(ega_pixel(640, 349), 0);
  EXPECT_EQ(ega_pixel(-1, 0), 0);
  EXPECT_EQ(ega_pixel(0, 350), 0);
}

TEST(Frame, TextModeShowsBlackAndHiresShowsPlanes) {
  headless_start();
  static uint8_t indices[kEgaWidth * kEgaHeight];
  ega.plane[0][0] = 0x80;
  compose_frame_indices(indices);
  EXPECT_EQ(indices[0], 0);  // text mode: nothing of the planes
  bios_set_video_mode(kBiosEgaHiresMode);
  // The mode change cleared the planes, so this byte has to be written again.
  ega.plane[0][0] = 0x80;
  ega.plane[2][0] = 0x01;
  compose_frame_indices(indices);
  EXPECT_EQ(indices[0], 1);
  EXPECT_EQ(indices[7], 4);
  EXPECT_EQ(indices[1], 0);
}

}  // namespace
