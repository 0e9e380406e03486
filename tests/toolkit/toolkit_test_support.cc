/*
 * Gives the toolkit tests a known starting state and ways to compare what was drawn. start() loads
 * a script into the headless PC, clears leftover toolkit state and sets up graphics, font and
 * mouse; run() then carries out a test body under that PC. Results are compared either as colour
 * numbers read from the screen or as RGB values from a PNG written and read back.
 */
#include "toolkit_test_support.h"

#include <filesystem>

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "mouse/msmouse.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/host/png_io.h"
#include "toolkit/mwindows.h"

std::vector<uint8_t> screen_pixels() {
  std::vector<uint8_t> pixels(kEgaWidth * kEgaHeight);
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) pixels[y * kEgaWidth + x] = ega_pixel(x, y);
  }
  return pixels;
}

// Compares only the length both have in common, so a size mismatch is not counted.
int count_differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// The same seed gives the same noise. The top byte is used because the low bits of such a
// generator repeat after short periods.
void fill_noise(uint32_t seed) {
  uint32_t s = seed;
  for (auto& plane : ega.plane) {
    for (int i = 0; i < kEgaRowBytes * kEgaHeight; ++i) {
      s = s * 1664525u + 1013904223u;
      plane[i] = static_cast<uint8_t>(s >> 24);
    }
  }
  ega_touch();
}

std::string write_snapshot(const std::string& name) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvadra-toolkit-tests";
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  EXPECT_TRUE(headless_snapshot(path.c_str())) << path;
  return path;
}

// After a failed read the result is still resized to a full screen, so callers can index it
// without going out of bounds.
std::vector<uint32_t> read_snapshot(const std::string& path) {
  std::vector<uint32_t> rgb;
  int w = 0, h = 0;
  std::string error;
  EXPECT_TRUE(read_png_rgb(path.c_str(), &rgb, &w, &h, &error)) << error;
  EXPECT_EQ(w, kEgaWidth);
  EXPECT_EQ(h, kEgaHeight);
  rgb.resize(kEgaWidth * kEgaHeight);
  return rgb;
}

uint32_t palette_rgb(int color) {
  return ega_rgb(ega.palette[color & 15]);
}

void reset_toolkit() {
  init_windows = 1;
  LeaveWindows();
  key_message = 0;
  text_cursor_x = text_cursor_y = 0;
}

// A failed ASSERT_TRUE leaves only this function; the calling test goes on. The reset follows
// headless_start(), so a test can call start() repeatedly.
void ToolkitTest::start(const std::string& script) {
  std::string error;
  ASSERT_TRUE(headless_start(script, nullptr, &error)) << error;
  reset_toolkit();
  InitEGAgraphics(1);
  DefineFont(myfont8x14, 14, 0);
  ResetMouse();
  mouse = MouseState{};
}

int ToolkitTest::run(const std::function<int()>& body) {
  return headless_run(body);
}
