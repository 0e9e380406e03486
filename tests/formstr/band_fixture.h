// Small synthetic bands for the line formation tests: a bitmap of page rows installed as the
// current band (RowPtrs, Base, FirstEmptyStr, LenStrGood), and pieces built by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/model.h"
#include "recognition/recogntc.h"

namespace formstr_test {

// A band of `rows` rows of `bytes` bytes from page row `base`, all white until ink() is
// called. Installs itself as the current band on construction and detaches on destruction.
class Band {
 public:
  Band(int16_t bytes, int16_t rows, int16_t base = 0)
      : rows_(rows, std::vector<uint8_t>(bytes, 0)) {
    for (int16_t k = 0; k < RING_ROWS; ++k) RowPtrs[k] = k < rows ? rows_[k].data() : nullptr;
    Base = base;
    FirstEmptyStr = rows;
    LenStrGood = bytes;
  }
  ~Band() {
    for (auto& p : RowPtrs) p = nullptr;
    Base = 0;
    FirstEmptyStr = 0;
    LenStrGood = 0;
  }
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  // Inks the rectangle of page pixels (x0, y0, lx, ly); what lies outside the band is left
  // out, as ink the band has not reached yet.
  void ink(int16_t x0, int16_t y0, int16_t lx, int16_t ly) {
    const int rows = static_cast<int>(rows_.size());
    const int width = rows == 0 ? 0 : 8 * static_cast<int>(rows_[0].size());
    for (int y = std::max<int>(y0, Base); y < std::min(y0 + ly, Base + rows); ++y) {
      for (int x = std::max<int>(x0, 0); x < std::min(x0 + lx, width); ++x) {
        rows_[y - Base][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }

 private:
  std::vector<std::vector<uint8_t>> rows_;
};

// A finished piece of a cut, as main_break leaves it.
inline Segment* piece(int16_t x0, int16_t y0, int16_t lx, int16_t ly, bool open_bottom = false) {
  return new Segment(x0, y0, lx, ly, SegAttr(1, 1, 1, 1, 0, 0, 0, open_bottom ? 1 : 0, SEG_CUT));
}

// A line holding pieces given as {x0, y0, lx, ly}.
inline StrModel* line_of(std::initializer_list<Rect> rects) {
  StrModel* line = new StrModel();
  for (const Rect& r : rects) *line + piece(r.x0, r.y0, r.lx, r.ly);
  return line;
}

// A rectangle as {x0, y0, lx, ly}, for comparing and printing.
using Box = std::array<int, 4>;

inline Box box(const Rect& r) {
  return {r.x0, r.y0, r.lx, r.ly};
}

// The rectangles of a set's models, in order.
inline std::vector<Box> boxes(Set& s) {
  std::vector<Box> out;
  for (Model* m = s.first(); m != nullptr; m = s.next()) out.push_back(box(*m));
  return out;
}

}  // namespace formstr_test
