// Pages scanned at a slant: the slant of the text lines is measured on a band of decoded rows,
// and rows are rebuilt with every column taken from the page row its text line runs through,
// so that the band processor sees level lines.
#pragma once

#include <cstdint>

#include "recognition/recogntc.h"

// Steepest slant looked for: 3 degrees, as rows of drop per 10,000 columns (tan 3 deg).
inline constexpr int32_t SKEW_MAX_PER_10000 = 524;
// Deepest drop over a row's width: a rebuilt row reads this many page rows above its own,
// which the ring must still hold beside the row being decoded.
inline constexpr int16_t SKEW_MAX_DROP = RING_ROWS - 1;

// What a band says about the slant of its lines.
struct SkewMeasure {
  // False when the band holds too little ink for a measure; drop is then 0.
  bool enough_ink = false;
  // Rows a text line descends from the row's first pixel to its last (8 x bytes - 1 columns
  // on); negative when the lines rise to the right, 0 for level lines.
  int16_t drop = 0;
  // Where the shift steps: see Shear::set. 0 when drop is 0.
  int32_t phase = 0;
};

// Measures the slant of the text lines in rows[0 .. count - 1] (bytes bytes each, 1 bits
// for ink) by the sharpness of the row profile over the candidate slants up to 3 degrees.
// A drop of one row over the width, or a profile barely sharper than the level one, counts
// as level. Needs no memory beyond a small fixed table on the stack.
SkewMeasure measure_skew(uint8_t* const* rows, int16_t count, int16_t bytes);

// Rebuilds rows for one drop: pixel x of rebuilt row y is pixel x of page row y + shift(x),
// shift(x) = round((x * drop + phase) / (8 x bytes - 1)) - max(drop, 0), so that every shift lies
// in
// [-depth(), 0] and a rebuilt row needs only rows decoded already. Ink of page row p lands on
// rebuilt rows p .. p + depth(); a page of n rows gives n + depth() rebuilt rows.
class Shear {
 public:
  Shear() = default;
  ~Shear();
  Shear(const Shear&) = delete;
  Shear& operator=(const Shear&) = delete;

  // Prepares the shifts of every byte column; false when there is no memory for them. The
  // drop is limited to SKEW_MAX_DROP and to an eighth of the width, so that the pixels of one
  // byte take at most two shifts.
  // A phase of half the last column or more is taken as 0.
  bool set(int16_t drop, int16_t bytes, int32_t phase = 0);
  // Rows above a rebuilt row that it reads.
  int16_t depth() const { return depth_; }
  // Rebuilds row y into out (bytes bytes). Page row p is ring[p % ring_rows] when
  // first <= p < end and paper otherwise (released, above the page, or not decoded).
  void build(uint8_t* out, int32_t y, uint8_t* const* ring, int16_t ring_rows, int32_t first,
             int32_t end) const;
  // Moves rebuilt row y (bytes bytes) sideways: pixel x becomes pixel x + m of the row, with
  // m = t - round(y * drop / (8 x bytes - 1)) and t that round() at the last blank row, so
  // that the uprights of a turned page stand upright as its lines lie level (the trees read
  // a lean one way far worse than the other); paper comes in at the edge. Rows are given in
  // order of y, after build.
  void straighten(uint8_t* row, int32_t y);

 private:
  int16_t bytes_ = 0;
  int16_t depth_ = 0;
  int16_t drop_ = 0;
  // The sideways move taken up at the blank rows so far.
  int32_t taken_ = 0;
  uint8_t* moved_ = nullptr;  // one row, for straighten
  // Per byte column: the shift of its leftmost pixel, the shift of its rightmost, and the
  // pixels (bits) that take the second.
  int16_t* left_ = nullptr;
  int16_t* right_ = nullptr;
  uint8_t* right_bits_ = nullptr;
};
