// Rectangles of page pixels and the flags that record how a region of the page came about.
#pragma once

#include <cstdint>

// A rectangle of the page, both edges inclusive: columns x0 .. x0 + lx - 1, page rows
// y0 .. y0 + ly - 1. A zero width or height means empty. Rows are page rows, not band rows.
class Rect {
 public:
  int16_t x0 = 0;  // left pixel column; 0 is the left edge of the image
  int16_t y0 = 0;  // top page row; 0 is the first row of the page
  int16_t lx = 0;  // width in pixels
  int16_t ly = 0;  // height in rows

  Rect() = default;
  Rect(int16_t x0_, int16_t y0_, int16_t lx_, int16_t ly_) : x0(x0_), y0(y0_), lx(lx_), ly(ly_) {}

  // 1 when both rectangles are non-empty and share at least one pixel, else 0.
  int16_t operator&(const Rect& other) const;
};

// 1 when both are non-empty and their column ranges share a column; rows are ignored.
int16_t x_and(const Rect& a, const Rect& b);
// Left-to-right order: a.x0 > b.x0.
bool operator>(const Rect& a, const Rect& b);
// Top-to-bottom order: a.y0 <= b.y0.
bool operator<=(const Rect& a, const Rect& b);

// How a segment came about. Fit flags: the edge lies on ink, found by a projection. Open
// flags: the edge lies on the border of the region that was cut, so the ink may go on beyond.
// A segment with all four fit flags set is finished and is not cut again.
struct SegAttr {
  // Byte 0, bits 0 to 7.
  uint8_t fit_left : 1;
  uint8_t fit_top : 1;
  uint8_t fit_right : 1;
  uint8_t fit_bottom : 1;
  uint8_t open_left : 1;
  uint8_t open_top : 1;
  uint8_t open_right : 1;
  uint8_t open_bottom : 1;
  // Byte 1, bits 0 and 1.
  uint8_t kind : 2;  // SEG_BLANK, SEG_CUT or SEG_BUILT

  // Each flag takes the lowest bit of its argument, kind the lowest two bits.
  SegAttr(unsigned fit_left_, unsigned fit_top_, unsigned fit_right_, unsigned fit_bottom_,
          unsigned open_left_, unsigned open_top_, unsigned open_right_, unsigned open_bottom_,
          unsigned kind_);
  SegAttr(const SegAttr& other) = default;
  SegAttr& operator=(const SegAttr& other) = default;

  // 1 when fitted on all four sides.
  int16_t is_finished() const { return fit_left & fit_top & fit_right & fit_bottom; }
};

// Values of SegAttr::kind.
inline constexpr unsigned SEG_BLANK = 0;  // a cut found no ink in the region
inline constexpr unsigned SEG_CUT = 1;    // produced by a row or column cut
inline constexpr unsigned SEG_BUILT = 2;  // a band, an empty model, a merge, a huge-segment cell
