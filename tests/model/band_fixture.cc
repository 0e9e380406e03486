/*
 * Turns rows of text into one-bit image rows and publishes them through the global band variables,
 * which the destructor clears again. Those globals describe a single band, so constructing another
 * Band redirects them, and destroying either one resets them. The remaining functions turn
 * segments into rectangles and text for comparison.
 */
#include "band_fixture.h"

#include <cstring>

#include "recognition/recogntc.h"

Band::Band(const std::vector<std::string>& picture, int16_t bytes_per_line, int16_t base)
    : bytes_(bytes_per_line), base_(base) {
  for (const std::string& text : picture) {
    auto* row = new uint8_t[bytes_];
    std::memset(row, 0, bytes_);
    buffers_.push_back(row);
    for (size_t x = 0; x < text.size() && x < size_t{8} * bytes_; ++x) {
      // The leftmost pixel is the high bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
      if (text[x] == '#') row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  // Entries beyond this picture's rows must not keep pointers from an earlier band.
  for (auto& p : RowPtrs) p = nullptr;
  for (size_t k = 0; k < buffers_.size(); ++k) RowPtrs[k] = buffers_[k];
  Base = base_;
  FirstEmptyStr = rows();
  LenStrGood = bytes_;
}

Band::~Band() {
  for (uint8_t* row : buffers_) delete[] row;
  for (auto& p : RowPtrs) p = nullptr;
  FirstEmptyStr = 0;
  LenStrGood = 0;
  Base = 0;
}

void Band::ink(int16_t x, int16_t y) {
  if (y < base_ || y - base_ >= rows() || x < 0 || x >= width()) return;
  buffers_[y - base_][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

void Band::fill(int16_t x0, int16_t y0, int16_t lx, int16_t ly) {
  for (int16_t y = y0; y < y0 + ly; ++y) {
    for (int16_t x = x0; x < x0 + lx; ++x) ink(x, y);
  }
}

bool Band::is_ink(int32_t x, int32_t y) const {
  if (y < base_ || y - base_ >= rows() || x < 0 || x >= width()) return false;
  return (buffers_[y - base_][x / 8] >> (7 - x % 8)) & 1;
}

Segment Band::whole() const {
  // No side is fitted and only the bottom is open, so cutting starts from scratch.
  return Segment(0, base_, width(), rows(), SegAttr(0, 0, 0, 0, 0, 0, 0, 1, SEG_BUILT));
}

std::vector<Rect> child_rects(Segment& s) {
  std::vector<Rect> out;
  // Walking moves the list's own cursor, hence the non-const parameter.
  for (Model* m = s.children.first(); m; m = s.children.next()) out.push_back(*m);
  return out;
}

std::string str(const Rect& r) {
  return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.lx) + "," +
         std::to_string(r.ly);
}

std::string str(const std::vector<Rect>& rs) {
  std::string out;
  for (const Rect& r : rs) {
    out += '(';
    out += str(r);
    out += ')';
  }
  return out;
}
