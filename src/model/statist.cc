// Size histograms with three zone averages. All counts, sums and products are 16-bit and
// wrap; divisions truncate towards zero.
#include "model/statist.h"

#include "model/alloc.h"

namespace {

// Incoming values are sorted into below, inside and above totals, and inside values also fill a
// histogram cell. Because the cells keep the individual values, the zone averages can be asked for
// again after either split point moves. The outer zones add their totals to the cells they cover,
// while the overall average reads the totals alone.
int16_t wrap(int32_t v) {
  return static_cast<int16_t>(v);
}

// n / d truncated, or the fall-back when nothing was counted.
int16_t average(int16_t s, int16_t n, int16_t fallback) {
  return n == 0 ? fallback : wrap(int32_t{s} / n);
}

}  // namespace

Statist::Statist(int16_t lo_, int16_t hi_) : lo(lo_), hi(hi_), lim1(lo_), lim2(hi_) {
  // With lo = 2 and hi = 5, three cells hold 3, 4 and 5. When hi equals lo, hist stays null too.
  if (hi > lo) hist = model_new_array<uint8_t>(int32_t{hi} - lo);
}

Statist::~Statist() {
  delete[] hist;
}

void Statist::add(int16_t v) {
  if (!hist) return;
  if (v <= lo) {
    n_below = wrap(n_below + 1);
    sum_below = wrap(sum_below + v);
  } else if (v <= hi) {
    n_inside = wrap(n_inside + 1);
    sum_inside = wrap(sum_inside + v);
    ++hist[v - lo - 1];  // 8-bit cell: wraps from 255 to 0
  } else {
    n_above = wrap(n_above + 1);
    sum_above = wrap(sum_above + v);
  }
}

void Statist::set_1(int16_t v) {
  if (!hist) return;
  lim1 = v < lo ? lo : (v > lim2 ? lim2 : v);
}

void Statist::set_2(int16_t v) {
  if (!hist) return;
  lim2 = v < lim1 ? lim1 : (v > hi ? hi : v);
}

void Statist::cells(int32_t from, int32_t to, int16_t& n, int16_t& s) const {
  n = 0;
  s = 0;
  if (!hist) return;
  // Bounds are 32-bit, so a limit of 32767 plus one does not overflow; from > to leaves both
  // results zero.
  if (from <= lo) from = lo + 1;
  if (to > hi) to = hi;
  for (int32_t v = from; v <= to; ++v) {
    uint8_t c = hist[v - lo - 1];
    n = wrap(n + c);
    // The product wraps before it is added: 300 * 200 = 60000 becomes -5536.
    s = wrap(s + wrap(v * c));
  }
}

int16_t Statist::avr_1() const {
  int16_t n, s;
  cells(int32_t{lo} + 1, lim1, n, s);
  if (hist) {
    n = wrap(n + n_below);
    s = wrap(s + sum_below);
  }
  return average(s, n, wrap((int32_t{lim1} + lo) / 2));
}

int16_t Statist::avr_2() const {
  int16_t n, s;
  cells(int32_t{lim1} + 1, lim2, n, s);
  return average(s, n, wrap((int32_t{lim1} + lim2) / 2));
}

int16_t Statist::avr_3() const {
  int16_t n, s;
  cells(int32_t{lim2} + 1, hi, n, s);
  if (hist) {
    n = wrap(n + n_above);
    s = wrap(s + sum_above);
  }
  return average(s, n, wrap((int32_t{lim2} + hi) / 2));
}

int16_t Statist::avr_all() const {
  // No hist test is needed, since add leaves these totals at zero without one.
  int16_t n = wrap(n_below + n_above + n_inside);
  int16_t s = wrap(sum_below + sum_above + sum_inside);
  return average(s, n, wrap((int32_t{lim1} + lim2) / 2));
}

int16_t Statist::is_nadezhn() const {
  return n_inside > 5 ? 1 : 0;
}
