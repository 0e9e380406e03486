// Pages scanned at a slant: the slant of the text lines is measured on a band of decoded rows,
// and rows are rebuilt with every column taken from the page row its text line runs through,
// so that the band processor sees level lines.
#pragma once

#include <cstdint>

#include "model/band.h"

// Steepest slant looked for: 3 degrees, as rows of drop per 10,000 columns (tan 3 deg).
inline constexpr int32_t SKEW_MAX_PER_10000 = 524;
// Deepest drop over a row's width: a rebuilt row reads this many page rows above its own,
// which the ring must still hold beside the row being decoded.
inline constexpr int16_t SKEW_MAX_DROP = RING_ROWS - 1;

// Fixed point of the fine slant and the phases: 1 << SKEW_FRACTION_BITS is one pixel.
inline constexpr int16_t SKEW_FRACTION_BITS = 16;
inline constexpr int32_t SKEW_ONE = int32_t{1} << SKEW_FRACTION_BITS;
// Side phases told apart.
inline constexpr int16_t SKEW_SIDE_PHASES = 256;

// What a band says about the slant of its lines.
struct SkewMeasure {
  // False when the band holds too little ink for a measure; drop is then 0.
  bool enough_ink = false;
  // Rows a text line descends from the row's first pixel to its last (8 x bytes - 1 columns
  // on); negative when the lines rise to the right, 0 for level lines.
  int16_t drop = 0;
  // The same drop in sixteenths of a row, as the rows themselves tell it. 0 when drop is 0.
  int32_t fine = 0;
  // Where the turned page's lines step down a row and its uprights a column: the fractions
  // (0 .. SKEW_ONE - 1) that Shear::set takes.
  int32_t phase = 0;
  int32_t side_phase = 0;
};

// Measures the slant of the text lines in rows[0 .. count - 1] (bytes bytes each, 1 bits
// for ink) by the sharpness of the row profile over the candidate slants up to 3 degrees.
// A drop of one row over the width, or a profile barely sharper than the level one, counts
// as level. A slant found is then told to a sixteenth of a row by the rows themselves, with
// the phases of the steps of the lines and of the uprights; top is the page row of rows[0],
// where the rebuilt rows of the band begin.
SkewMeasure measure_skew(uint8_t* const* rows, int16_t count, int16_t bytes, int32_t top = 0);

// Turns the rows of a slanted page back about its top left corner by the measured angle a.
// Pixel x of rebuilt row y is the point (X, Y) = (x + K, y + M) of the text, K and M the
// whole columns and rows taken up so far; it is read on the page at
//   column u = X cos a - Y sin a + side phase,
//   row    v = y - lead + M + u tan a + Y (1 / cos a - 1) + phase,
// in fixed point, between the four nearest page pixels, each weighed by its nearness (ink
// when the ink weighs half or more). At every blank rebuilt row K and M take up the whole
// columns and rows the turn has added since, so that the page never drifts far sideways or
// down while the fractions, and with them the turned page's own steps, stay. Every page row
// read lies in [y - depth(), y], so a rebuilt row needs only rows decoded already; a page of
// n rows gives n + depth() rebuilt rows.
class Shear {
 public:
  Shear() = default;
  ~Shear();
  Shear(const Shear&) = delete;
  Shear& operator=(const Shear&) = delete;

  // Prepares the turn for the measure's fine drop and phases; false when there is no width. The
  // drop is limited to SKEW_MAX_DROP - 6 rows and to an eighth of the width.
  bool set(const SkewMeasure& slant, int16_t bytes);
  // The same for a whole drop of rows and phases of 0.
  bool set(int16_t drop, int16_t bytes);
  // Adds what the page rows top .. top + count - 1 (decoded as they stand) say of the side
  // phase to what the bands before said, and takes the phase they agree on best from the
  // next blank rebuilt row on: a band or two hold few steps of the uprights of a gentle
  // slant.
  void refine(uint8_t* const* rows, int16_t count, int32_t top);
  // Rows above a rebuilt row that it reads.
  int16_t depth() const { return depth_; }
  // Rebuilds row y into out (bytes bytes). Page row p is ring[p % ring_rows] when
  // first <= p < end and paper otherwise (released, above the page, or not decoded). Rows are
  // given in order of y.
  void build(uint8_t* out, int32_t y, uint8_t* const* ring, int16_t ring_rows, int32_t first,
             int32_t end);

  // What a rebuilt row is read by beside the turn itself: the whole rows and columns taken up
  // and the side phase in force when it was built.
  struct RowPlace {
    int32_t rows_taken = 0;
    int32_t columns_taken = 0;
    int32_t side_phase = 0;
  };
  // The place of the next row build() makes.
  RowPlace place() const { return {rows_taken_, columns_taken_, side_phase_}; }
  // The page pixel (column *u, row *v) nearest above and left of the point that pixel x of
  // rebuilt row y, built at place, is read from; the pixel is read from *u .. *u + 1 and
  // *v .. *v + 1. When given, *right and *below are how far the point lies towards column
  // *u + 1 and row *v + 1, in 256ths: the weights of the four pixels are
  // (256 - right) (256 - below), right (256 - below), (256 - right) below, right below.
  void page_point(const RowPlace& place, int32_t x, int32_t y, int32_t* u, int32_t* v,
                  int32_t* right = nullptr, int32_t* below = nullptr) const;

 private:
  int16_t bytes_ = 0;
  int16_t depth_ = 0;
  int16_t lead_ = 0;     // rows above the row itself that down() = 0 reads
  int32_t sin_ = 0;      // sin a, fixed point
  int32_t cos_gap_ = 0;  // 1 - cos a, fixed point
  int32_t tan_ = 0;      // tan a, fixed point
  int32_t stretch_ = 0;  // 1 / cos a - 1, fixed point
  int32_t phase_ = 0;
  int32_t side_phase_ = 0;
  int32_t next_side_phase_ = 0;
  int64_t side_costs_[SKEW_SIDE_PHASES] = {};
  // The whole rows and columns taken up at the last blank row.
  int32_t rows_taken_ = 0;
  int32_t columns_taken_ = 0;
  // Whether page row p holds ink, kept in slot p % RING_ROWS with p beside it (-1: none), so
  // that a rebuilt row whose page rows are all paper is made without reading them.
  int32_t ink_known_[RING_ROWS] = {};
  bool ink_[RING_ROWS] = {};
  bool has_ink(const uint8_t* row, int32_t p);
};
