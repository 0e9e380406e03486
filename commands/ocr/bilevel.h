// Reduction of a grey page to one bit, and the 1-bit PCX file the recognition run reads.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

// The global threshold of the page's histogram that best separates ink from paper (Otsu's
// criterion): grey levels at or below it are ink. A page of one grey level is all paper when
// that level is light, all ink when it is dark.
int otsu_threshold(const GreyImage& image);

// The page as a 1-bit, one-plane, run-length-encoded PCX file (palette: 0 black, 1 white),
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
  std::string out_;
};
