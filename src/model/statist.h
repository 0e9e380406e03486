// A distribution of small non-negative integers (sizes and gaps of segments) with averages over
// three zones split by two movable points. 16-bit counts and sums that wrap, as the rest of
// the recognition arithmetic.
#pragma once

#include <cstdint>

// Values lo + 1 .. hi are kept in a histogram of 8-bit cells (a cell wraps from 255 to 0), so
// the split points can move after the values were added; values <= lo and > hi are only
// counted and summed. Always lo <= lim1 <= lim2 <= hi. If the histogram cannot be allocated
// (or hi < lo) the statistic stays empty: add, set_1 and set_2 do nothing and every average
// gives its fall-back value.
class Statist {
 public:
  int16_t lo;
  int16_t hi;
  uint8_t* hist = nullptr;  // hi - lo cells; cell v - lo - 1 counts the value v
  int16_t n_below = 0, sum_below = 0;
  int16_t n_above = 0, sum_above = 0;
  int16_t n_inside = 0, sum_inside = 0;
  int16_t lim1;
  int16_t lim2;

  Statist(int16_t lo_, int16_t hi_);
  ~Statist();
  Statist(const Statist&) = delete;
  Statist& operator=(const Statist&) = delete;

  void add(int16_t v);
  void set_1(int16_t v);  // lim1 := v clamped to lo .. lim2
  void set_2(int16_t v);  // lim2 := v clamped to lim1 .. hi

  int16_t avr_1() const;       // values <= lim1; fall-back (lim1 + lo) / 2
  int16_t avr_2() const;       // cells lim1 + 1 .. lim2; fall-back (lim1 + lim2) / 2
  int16_t avr_3() const;       // values > lim2; fall-back (lim2 + hi) / 2
  int16_t avr_all() const;     // everything added, from the counts; fall-back (lim1 + lim2) / 2
  int16_t is_nadezhn() const;  // 1 when more than 5 values were added inside the range

 private:
  // Count and 16-bit sum of the cells for the values from .. to.
  void cells(int32_t from, int32_t to, int16_t& n, int16_t& s) const;
};
