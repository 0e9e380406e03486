// Pieces and lines built by hand for the line formation tests, and their rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/model.h"

namespace formstr_test {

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
