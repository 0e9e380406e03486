// Reduction of a grey page to one bit, and the 1-bit PCX file the recognition run reads.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

// The global threshold of the page's histogram that best separates ink from paper (Otsu's
// criterion): grey levels at or below it are ink. A page of one grey level is all paper when
// that level is light, all ink when it is dark.
int otsu_threshold(const GreyImage& image);

// The page as a 1-bit, one-plane, run-length-encoded PCX file (palette: 0 white, 1 black),
// ink where the grey level is at or below threshold; rows of an even number of bytes, but never
// more than 4095 when the page is no wider than 32,760 pixels.
std::string bilevel_pcx(const GreyImage& image, int threshold);

// The same file made row by row from rows already of one bit: start(width, height) writes
// the header, and add_row takes each row in turn, (width + 7) / 8 bytes with 1 for paper and
// the highest bit the leftmost pixel (the bits past width are taken as paper).
class BilevelPcxWriter {
 public:
  void start(int width, int height);
  void add_row(const uint8_t* bits);
  std::string& file() { return out_; }

 private:
  int width_ = 0;
  int bytes_per_line_ = 0;
  std::string row_;
  std::string code_;  // the coded row before it joins the file
  std::string out_;
};

// How a grey page is reduced to one bit: one global threshold (Otsu's), a threshold of each
// pixel's neighbourhood (Sauvola's), or the global one unless the page's light is uneven.
enum class Threshold { kOtsu, kLocal, kAuto };

// Whether one global threshold would lose a part of the page: some stretch of the paper,
// darkened by a shadow or uneven light, lies at or below the threshold while still clearly
// lighter than the ink. A page of two grey levels (a bilevel scan) never is.
bool light_is_uneven(const GreyImage& image, int threshold);

// The page with each pixel made ink (0) or paper (255) by Sauvola's threshold of the square
// around it: mean * (1 + k * (deviation / 128 - 1)), k = 0.34, the square's side about a
// fiftieth of the page's shorter side (at least 15 pixels).
GreyImage local_bilevel(const GreyImage& image);

// The page as the run reads it, by the chosen threshold.
std::string bilevel_pcx(const GreyImage& image, Threshold threshold);

// The run's page limits: at most 8000 rows and rows of 4095 bytes (32,760 pixels).
inline constexpr int kRunMaxRows = 8000;
inline constexpr int kRunMaxWidth = 32760;

// The least whole factor by which the page must be reduced in each direction to fit the
// run's limits: 1 for a page that fits.
int reduction_for(const GreyImage& image);

// The page reduced by factor in each direction, each pixel the mean of the factor x factor
// pixels it stands for (fewer at the right and bottom edges).
GreyImage reduced(const GreyImage& image, int factor);
