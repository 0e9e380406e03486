// A small band of 1-bit image rows, installed as the recogniser's current band (RowPtrs,
// Base, FirstEmptyStr, LenStrGood, FirstFullStr 0) for as long as it lives. Pictures are
// drawn as text: '#' is ink, anything else white. Pixel coordinates are page coordinates:
// row y of the page is row y - base() of the band.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/segment.h"

class Band {
 public:
  // One picture row a band row. bytes_per_row 0: just wide enough for the widest picture row;
  // otherwise picture pixels beyond the band's width are left out. base: page row of the
  // first row.
  explicit Band(const std::vector<std::string>& picture, int bytes_per_row = 0, int base = 0);
  // An all-white band of the given size.
  Band(int rows, int bytes_per_row, int base = 0);
  ~Band();
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  // Pixel operations; pixels outside the band are left out (set) or white (is_ink).
  void set(int x, int y, bool ink = true);
  bool is_ink(int x, int y) const;
  // Inks the rectangle (x0, y0, lx, ly).
  void fill(int x0, int y0, int lx, int ly);
  // Draws a picture with its top-left pixel at (x, y); its white pixels leave the band as it is.
  void draw(int x, int y, const std::vector<std::string>& picture);

  // The bytes of page row y, which must lie in the band.
  uint8_t* row(int y) { return rows_.at(static_cast<size_t>(y - base_)).get(); }
  // Page row y as a picture of '#' and '.'.
  std::string picture(int y) const;

  int16_t rows() const { return static_cast<int16_t>(rows_.size()); }
  int16_t width() const { return static_cast<int16_t>(bytes_ * 8); }
  int16_t base() const { return base_; }

  // A segment covering the whole band, attributes as the band processor gives them.
  Segment whole() const;

 private:
  void install();

  int16_t bytes_;
  int16_t base_;
  // Each row is its own allocation of exactly bytes_ bytes, so that ASan catches a read
  // outside a row.
  std::vector<std::unique_ptr<uint8_t[]>> rows_;
};
