/*
 * Pins down the rectangle tests and orderings, and the packed layout of the segment attributes.
 * Overlap is checked in both directions because it must not depend on operand order, while the
 * orderings each look at one coordinate.
 */
#include "model/rect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct OverlapCase {
  const char* what;
  Rect a, b;
  int16_t overlap;  // a & b
  int16_t columns;  // x_and(a, b)
};

TEST(Rect, OverlapTable) {
  // A rectangle ends just before x0 + lx: one of width 10 at column 0 covers 0..9, so a neighbour
  // at 10 only touches it and one at 9 shares a column. The last row ends at 32760 + 7 = 32767,
  // the largest 16-bit value.
  const OverlapCase cases[] = {
      {"touching side by side", {0, 0, 10, 10}, {10, 0, 5, 10}, 0, 0},
      {"one shared column and row", {0, 0, 10, 10}, {9, 9, 5, 5}, 1, 1},
      {"touching one above the other", {0, 0, 10, 10}, {0, 10, 10, 5}, 0, 1},
      {"inside", {0, 0, 10, 10}, {3, 3, 2, 2}, 1, 1},
      {"far apart vertically, columns meet", {5, 0, 10, 3}, {12, 500, 4, 4}, 0, 1},
      {"zero width", {0, 0, 0, 10}, {0, 0, 10, 10}, 0, 0},
      {"zero height", {0, 0, 10, 0}, {0, 0, 10, 10}, 0, 0},
      {"other empty", {0, 0, 10, 10}, {2, 2, 0, 0}, 0, 0},
      {"negative columns", {-5, 0, 6, 1}, {0, 0, 1, 1}, 1, 1},
      {"near the 16-bit end", {32760, 32760, 7, 7}, {32766, 32766, 1, 1}, 1, 1},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(c.a & c.b, c.overlap) << c.what;
    EXPECT_EQ(c.b & c.a, c.overlap) << c.what << " (swapped)";
    EXPECT_EQ(x_and(c.a, c.b), c.columns) << c.what;
    EXPECT_EQ(x_and(c.b, c.a), c.columns) << c.what << " (swapped)";
  }
}

TEST(Rect, EmptyRectangleDoesNotOverlapItself) {
  Rect e(4, 4, 0, 3);
  EXPECT_EQ(e & e, 0);
  EXPECT_EQ(x_and(e, e), 0);
}

TEST(Rect, OrderingsCompareOnlyTheirCoordinate) {
  struct Case {
    Rect a, b;
    bool greater, less_equal;
  } cases[] = {
      {{5, 0, 1, 1}, {4, 9, 1, 1}, true, true},     // x larger, y smaller
      {{4, 9, 1, 1}, {5, 0, 1, 1}, false, false},   // x smaller, y larger
      {{7, 7, 1, 1}, {7, 7, 30, 30}, false, true},  // equal positions, sizes ignored
  };
  for (const Case& c : cases) {
    // > looks at x0 and <= at y0, so they are not opposites: the first pair satisfies both.
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a <= c.b, c.less_equal);
  }
}

TEST(SegAttr, TakesLowestBits) {
  // Flags keep one bit and kind keeps two, so 3 becomes 1 and 6 (binary 110) becomes 2.
  SegAttr a(3, 0, 0, 0, 0, 0, 0, 0, 6);
  EXPECT_EQ(a.fit_left, 1);
  EXPECT_EQ(a.fit_top, 0);
  EXPECT_EQ(a.kind, 2);
  SegAttr b(2, 5, 4, 7, 9, 8, 1, 0, 3);
  EXPECT_EQ(b.fit_left, 0);
  EXPECT_EQ(b.fit_top, 1);
  EXPECT_EQ(b.fit_right, 0);
  EXPECT_EQ(b.fit_bottom, 1);
  EXPECT_EQ(b.open_left, 1);
  EXPECT_EQ(b.open_top, 0);
  EXPECT_EQ(b.open_right, 1);
  EXPECT_EQ(b.open_bottom, 0);
  EXPECT_EQ(b.kind, 3);
  SegAttr c(b);
  uint8_t bb[2], cb[2];
  std::memcpy(bb, &b, 2);
  std::memcpy(cb, &c, 2);
  EXPECT_EQ(bb[0], cb[0]);
  // Kind fills only the low two bits of this byte; the others carry no value and are masked out.
  EXPECT_EQ(bb[1] & 3, cb[1] & 3);
}

TEST(SegAttr, TwoBytesFlagsThenKind) {
  ASSERT_EQ(sizeof(SegAttr), 2u);
  SegAttr a(1, 0, 0, 0, 0, 0, 0, 1, 2);  // bits 0 and 7 of byte 0, kind in byte 1
  uint8_t bytes[2];
  std::memcpy(bytes, &a, 2);
  EXPECT_EQ(bytes[0], 0x81);
  EXPECT_EQ(bytes[1] & 3, 2);
  SegAttr b(0, 1, 1, 1, 1, 1, 1, 0, 1);
  // One missing fit flag, here the left, is enough to make a segment unfinished.
  EXPECT_EQ(b.is_finished(), 0);
  EXPECT_EQ(SegAttr(1, 1, 1, 1, 0, 0, 0, 0, 0).is_finished(), 1);
}

}  // namespace
