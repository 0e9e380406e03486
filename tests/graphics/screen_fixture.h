// Test fixture of the graphics library: a fresh headless PC in the 640 x 350 mode with the
// 8 x 14 font, and helpers that read the screen back as colour indices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "platform/ega.h"
#include "platform/host/headless.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    graph = GraphState{};
    InitEGAgraphics(1);
    DefineFont(myfont8x14, 14, 0);
  }

  // The colour index of every screen pixel, row by row.
  static std::vector<uint8_t> Screen() {
    std::vector<uint8_t> s(kEgaWidth * kEgaHeight);
    for (int y = 0; y < kEgaHeight; ++y) {
      for (int x = 0; x < kEgaWidth; ++x) s[y * kEgaWidth + x] = ega_pixel(x, y);
    }
    return s;
  }

  // Gives every pixel a colour that differs from its neighbours' in every plane pattern, so
  // that a write touching a wrong pixel or plane shows.
  static void Scatter() {
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < kEgaPlaneBytes; ++i) {
        ega.plane[p][i] = static_cast<uint8_t>((i * 37 + p * 101 + (i >> 7) * 13) ^ (0x5A << p));
      }
    }
  }

  // Expects every pixel of the screen to be want(x, y, colour before).
  static void ExpectScreen(const std::vector<uint8_t>& before,
                           const std::function<int(int x, int y, int old)>& want) {
    int wrong = 0;
    for (int y = 0; y < kEgaHeight; ++y) {
      for (int x = 0; x < kEgaWidth; ++x) {
        const int expected = want(x, y, before[y * kEgaWidth + x]);
        const int got = ega_pixel(x, y);
        if (got != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got << ", expected "
                        << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};
