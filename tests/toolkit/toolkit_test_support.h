// Test support for the toolkit on the headless PC: a fixture that powers the PC up with a
// script of input steps, in the 640 x 350 mode with the interface font and empty toolkit
// registries, and helpers that look at the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// All colour indices of the screen, row by row.
std::vector<uint8_t> screen_pixels();
// Number of pixels that differ between two screens.
int count_differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
// Fills the four planes with a fixed pseudo-random picture, so that a wrong restore shows.
void fill_noise(uint32_t seed);
// Writes the composited screen to a PNG in the temporary directory; returns its path.
std::string write_snapshot(const std::string& name);
// Reads a PNG back as 640 x 350 pixels 0xRRGGBB.
std::vector<uint32_t> read_snapshot(const std::string& path);
// 0xRRGGBB of colour index `color` in the palette in force.
uint32_t palette_rgb(int color);
// Frees the toolkit's registries whatever state a test left them in.
void reset_toolkit();

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { start(""); }
  void TearDown() override { reset_toolkit(); }
  // Restarts the headless PC with `script` (steps taken one per poll that finds no input),
  // graphics mode, font, mouse state and toolkit registries afresh.
  void start(const std::string& script);
  // Runs `body` as the PC's program: its result, or the status given to dos_exit.
  int run(const std::function<int()>& body);
};
