// A small band of image rows for the cutting tests, drawn as text: '#' is ink, anything else
// white. Installs itself as the current band (RowPtrs, Base, FirstEmptyStr, LenStrGood).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/segment.h"

class Band {
 public:
  // picture: one string a row, all padded to bytes_per_line x 8 pixels; base: page row of the
  // first row.
  Band(const std::vector<std::string>& picture, int16_t bytes_per_line, int16_t base = 0);
  ~Band();
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  // Sets one pixel (page coordinates) to ink; pixels outside the band are ignored.
  void ink(int16_t x, int16_t y);
  // Fills a rectangle (page coordinates) with ink.
  void fill(int16_t x0, int16_t y0, int16_t lx, int16_t ly);
  bool is_ink(int32_t x, int32_t y) const;
  int16_t rows() const { return static_cast<int16_t>(buffers_.size()); }
  int16_t width() const { return static_cast<int16_t>(bytes_ * 8); }
  int16_t base() const { return base_; }

  // A segment covering the whole band, attributes as the band processor gives them.
  Segment whole() const;

 private:
  int16_t bytes_;
  int16_t base_;
  // Each row is its own allocation of exactly bytes_per_line bytes, so that ASan catches a
  // read outside a row.
  std::vector<uint8_t*> buffers_;
};

// The leaves of a segment (its children, in order) as rectangles.
std::vector<Rect> child_rects(Segment& s);
// "x0,y0,lx,ly" for readable failure messages.
std::string str(const Rect& r);
std::string str(const std::vector<Rect>& rs);
