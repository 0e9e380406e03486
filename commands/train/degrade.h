// Turns a grey page into the 1-bit rows the recogniser reads, clean or degraded like a
// poor scan: slight skew, blur, grey noise, a threshold that thickens or thins the strokes,
// and salt-and-pepper specks.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "text_render.h"

namespace train {

struct Degradation {
  double skew_degrees = 0;  // rotation about the page centre
  double blur_sigma = 0;    // Gaussian blur before the threshold, pixels; 0 = none
  double grey_noise = 0;    // standard deviation of noise added to the coverage
  double threshold = 0.5;   // coverage from which a pixel is ink; lower = thicker strokes
  double specks = 0;        // probability that a pixel flips after the threshold
};

// A page of packed rows: most significant bit leftmost, 1 = ink; bytes_per_line bytes a
// row. owner holds, per pixel, the index of the character that put the ink there (or -1).
struct Bitmap {
  int width = 0, height = 0, bytes_per_line = 0;
  std::vector<uint8_t> bits;
  std::vector<int32_t> owner;

  uint8_t* row(int y) { return bits.data() + size_t(y) * bytes_per_line; }
  bool ink(int x, int y) const {
    return (bits[size_t(y) * bytes_per_line + x / 8] >> (7 - x % 8)) & 1;
  }
  int32_t owner_at(int x, int y) const { return owner[size_t(y) * width + x]; }
};

// Applies d to page and thresholds it; the character boxes in page.chars are recomputed
// from the resulting ink. rng drives the noise.
Bitmap degrade(GreyPage& page, const Degradation& d, std::mt19937& rng);

}  // namespace train
