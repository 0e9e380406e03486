// Rectangle predicates and orderings, and the segment attribute flags.
#include "model/rect.h"

namespace {

// Do the inclusive ranges [a0, a0 + la - 1] and [b0, b0 + lb - 1] share a value? Computed in
// 32 bits so that rectangles near the end of the 16-bit range compare correctly.
bool ranges_meet(int16_t a0, int16_t la, int16_t b0, int16_t lb) {
  return int32_t{a0} + la - 1 >= b0 && int32_t{b0} + lb - 1 >= a0;
}

}  // namespace

int16_t Rect::operator&(const Rect& other) const {
  if (lx == 0 || ly == 0 || other.lx == 0 || other.ly == 0) return 0;
  return ranges_meet(x0, lx, other.x0, other.lx) && ranges_meet(y0, ly, other.y0, other.ly) ? 1 : 0;
}

int16_t x_and(const Rect& a, const Rect& b) {
  if (a.lx == 0 || a.ly == 0 || b.lx == 0 || b.ly == 0) return 0;
  return ranges_meet(a.x0, a.lx, b.x0, b.lx) ? 1 : 0;
}

bool operator>(const Rect& a, const Rect& b) {
  return a.x0 > b.x0;
}

bool operator<=(const Rect& a, const Rect& b) {
  return a.y0 <= b.y0;
}

SegAttr::SegAttr(unsigned fit_left_, unsigned fit_top_, unsigned fit_right_, unsigned fit_bottom_,
                 unsigned open_left_, unsigned open_top_, unsigned open_right_,
                 unsigned open_bottom_, unsigned kind_)
    : fit_left(fit_left_ & 1),
      fit_top(fit_top_ & 1),
      fit_right(fit_right_ & 1),
      fit_bottom(fit_bottom_ & 1),
      open_left(open_left_ & 1),
      open_top(open_top_ & 1),
      open_right(open_right_ & 1),
      open_bottom(open_bottom_ & 1),
      kind(kind_ & 3) {}
