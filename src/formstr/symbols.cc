// Character boxes within lines.
#include "formstr/symbols.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formstr/constants.h"
#include "formstr/formstr.h"
#include "formstr/join.h"
#include "formstr/sizes.h"
#include "model/band.h"
#include "model/model.h"

namespace {

int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Whole units in length, plus one when the rest is at least six tenths of a unit; at least 2.
// A unit that is not positive (thresholds measured on a degenerate strip) gives the minimum.
int16_t krat(int16_t length, int16_t unit) {
  if (unit <= 0) return 2;
  int16_t q = w16(length / unit);
  int16_t r = w16(length % unit);
  if (w16(r * 10) / unit > 5) q = w16(q + 1);
  return q < 2 ? 2 : q;
}

// Start of part i of n over a range of `length` from `origin`. The product is taken in 32
// bits: a piece more than a few hundred pixels wide would otherwise wrap and place parts
// outside the piece.
int16_t part_start(int16_t origin, int16_t length, int16_t i, int16_t n) {
  return w16(origin + static_cast<int32_t>(length) * i / n);
}

// Whether the band holds page row y; the pixel of page column x in it.
bool in_band(int32_t y) {
  const int32_t k = y - Base;
  return k >= 0 && k < FirstEmptyStr && k < RING_ROWS;
}
bool ink_at(int32_t x, int32_t y) {
  return (RowPtrs[y - Base][x >> 3] >> (7 - (x & 7))) & 1;
}

// Ink pixels of page row y in columns x0 .. x1, counted up to `cap`; -1 when the band does
// not hold the row.
int16_t row_ink(int32_t y, int32_t x0, int32_t x1, int16_t cap) {
  if (!in_band(y) || x0 < 0 || x1 >= 8 * LenStrGood) return -1;
  int16_t n = 0;
  for (int32_t x = x0; x <= x1 && n < cap; ++x) n = w16(n + ink_at(x, y));
  return n;
}

// Whether the SPECK rows (two) at one edge of a glyph box hold a speck stuck to the glyph:
// SPECK pixels of ink or fewer in each of them, on a row of at least four times as much ink
// and at least 3 x SPECK pixels, the stroke it sits on. ink(k, cap) is the ink of the k-th row
// from the edge inwards counted up to cap, -1 where the band does not hold it. A round
// letter's top or bottom comes to a point of a single row, and its rows widen more gently; a
// glyph of print has no two such rows at its edge.
template <class Ink>
bool stuck_speck(Ink ink, int16_t rows) {
  if (rows <= SPECK + 1) return false;
  int16_t thin = 0;
  for (int16_t k = 0; k < SPECK; ++k) {
    const int16_t here = ink(k, SPECK + 1);
    if (here < 0 || here > SPECK) return false;
    thin = std::max(thin, here);
  }
  const int16_t need = std::max<int16_t>(3 * SPECK, w16(4 * thin));
  return ink(SPECK, need) >= need;
}

// Draws the box of a glyph in past a speck stuck to its top or bottom, so that the tree sees
// the glyph as it was printed: a speck that touches a stroke is one piece with it and no cut
// can part them.
void draw_in_stuck_specks(Segment& g) {
  const int32_t x1 = g.x0 + g.lx - 1;
  auto from_top = [&](int16_t k, int16_t cap) { return row_ink(g.y0 + k, g.x0, x1, cap); };
  if (stuck_speck(from_top, g.ly)) {
    g.y0 = w16(g.y0 + SPECK);
    g.ly = w16(g.ly - SPECK);
  }
  auto from_bottom = [&](int16_t k, int16_t cap) {
    return row_ink(g.y0 + g.ly - 1 - k, g.x0, x1, cap);
  };
  if (stuck_speck(from_bottom, g.ly)) g.ly = w16(g.ly - SPECK);
}

// The measures of a wide letter against the small-letter height h of its line, in tenths of h.
constexpr int WIDE_LETTER = 20;  // widest one letter may be (ж, щ, W: about 1.6 to 1.9 h)
constexpr int BRIDGE = 1;        // a column of at most this much ink joins two letters
// Share of the box's columns (tenths) that one body of ink spans in a single letter.
constexpr int BODY_SPAN = 9;
// 32-pixel words of the widest character judged (2 h of print up to 128 rows high).
constexpr int WIDE_WORDS = 8;

// The pixels of the row from page column px on, the leftmost in the top bit, as far as the
// band's row and `left` pixels reach (white beyond).
uint32_t window(const uint8_t* row, int32_t px, int32_t left) {
  const int32_t b = px >> 3;
  uint64_t v = 0;
  if (b + 5 <= LenStrGood) {
    v = uint64_t{row[b]} << 32 | uint64_t{row[b + 1]} << 24 | uint64_t{row[b + 2]} << 16 |
        uint64_t{row[b + 3]} << 8 | row[b + 4];
  } else {
    for (int32_t k = 0; k < 5; ++k) v = v << 8 | (b + k < LenStrGood ? row[b + k] : 0u);
  }
  const uint32_t bits = static_cast<uint32_t>(v >> (8 - (px & 7)));
  return left >= 32 ? bits : bits & ~(UINT32_MAX >> left);
}

// Whether the inked columns of g in its rows below the top third make one run.
bool one_column_run_below_top(const Segment& g) {
  uint32_t any[WIDE_WORDS] = {};
  const int32_t words = (g.lx + 31) / 32;
  for (int32_t y = g.ly / 3; y < g.ly; ++y) {
    const uint8_t* row = RowPtrs[g.y0 + y - Base];
    for (int32_t k = 0; k < words; ++k) any[k] |= window(row, g.x0 + 32 * k, g.lx - 32 * k);
  }
  int32_t runs = 0;
  bool before = false;
  for (int32_t k = 0; k < words; ++k) {
    // A run starts at each 1 bit whose left neighbour is 0.
    const uint32_t starts = any[k] & ~(any[k] >> 1 | (before ? 1u << 31 : 0u));
    runs += std::popcount(starts);
    before = (any[k] & 1u) != 0;
  }
  return runs == 1;
}

// The runs of ink of a glyph box, row by row, joined into 8-connected bodies (a run touches a
// run of the row above that it overlaps or meets at a corner), and the box's column profiles.
class InkRuns {
 public:
  explicit InkRuns(const Segment& g) : w_(g.lx) {
    // The buffers are kept from one character to the next: a page has many.
    runs_.clear();
    column_.assign(static_cast<size_t>(w_) + 1, 0);
    size_t above_from = 0, above_to = 0;
    for (int32_t y = 0; y < g.ly; ++y) {
      const uint8_t* row = RowPtrs[g.y0 + y - Base];
      const size_t from = runs_.size();
      for (int32_t x = 0; x < w_;) {
        const uint32_t white = window(row, g.x0 + x, w_ - x);
        if (white == 0) {
          x += 32;
          continue;
        }
        x += std::countl_zero(white);
        const int32_t x0 = x;
        for (int32_t n = 32; n == 32 && x < w_; x += n)
          n = std::countl_one(window(row, g.x0 + x, w_ - x));
        add_run(x0, x - 1, y, above_from, above_to);
      }
      above_from = from;
      above_to = runs_.size();
    }
    for (int32_t x = 1; x <= w_; ++x) {
      column_[static_cast<size_t>(x)] += column_[static_cast<size_t>(x) - 1];
    }
  }

  // The least ink of a column in the middle half of the columns.
  int32_t thinnest_middle() const {
    int32_t least = INT32_MAX;
    for (int32_t x = w_ / 4; x <= 3 * w_ / 4; ++x)
      least = std::min(least, column_[static_cast<size_t>(x)]);
    return least;
  }

  // The boxes of the bodies of ink (columns and rows from the glyph's corner), in the order
  // of their first run.
  struct Box {
    int32_t x0, y0, x1, y1;
  };
  std::vector<Box> boxes() {
    std::vector<Box> out;
    std::vector<size_t> index(runs_.size(), SIZE_MAX);
    body_of_.resize(runs_.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
      size_t& k = index[root(i)];
      const bool first = k == SIZE_MAX;
      if (first) {
        k = out.size();
        out.push_back({runs_[i].x0, runs_[i].y, runs_[i].x1, runs_[i].y});
      }
      body_of_[i] = k;
      if (first) continue;
      Box& b = out[k];
      b.x0 = std::min(b.x0, runs_[i].x0);
      b.y0 = std::min(b.y0, runs_[i].y);
      b.x1 = std::max(b.x1, runs_[i].x1);
      b.y1 = std::max(b.y1, runs_[i].y);
    }
    return out;
  }

  // Adds the ink of each column to ink[part[body] * w + x], for the bodies numbered as
  // boxes() numbered them (called after it).
  void column_ink(const std::vector<int32_t>& part, std::vector<int32_t>& ink) const {
    for (size_t i = 0; i < runs_.size(); ++i) {
      const int32_t k = part[body_of_[i]];
      for (int32_t x = runs_[i].x0; x <= runs_[i].x1; ++x) ++ink[static_cast<size_t>(k * w_ + x)];
    }
  }

  // The part of each pixel of the box (part[body], -1 for white), row by row.
  void pixel_parts(const std::vector<int32_t>& part, int32_t h, std::vector<int8_t>& grid) const {
    grid.assign(static_cast<size_t>(w_ * h), -1);
    for (size_t i = 0; i < runs_.size(); ++i) {
      const auto k = static_cast<int8_t>(part[body_of_[i]]);
      for (int32_t x = runs_[i].x0; x <= runs_[i].x1; ++x)
        grid[static_cast<size_t>(runs_[i].y * w_ + x)] = k;
    }
  }

  // The columns spanned by the largest body of ink (by pixels).
  int32_t widest_body() {
    for (Run& r : runs_) {
      r.pixels = 0;
      r.lo = w_;
      r.hi = -1;
    }
    for (size_t i = 0; i < runs_.size(); ++i) {
      Run& r = runs_[root(i)];
      r.pixels += runs_[i].x1 - runs_[i].x0 + 1;
      r.lo = std::min(r.lo, runs_[i].x0);
      r.hi = std::max(r.hi, runs_[i].x1);
    }
    int32_t most = 0, span = 0;
    for (const Run& r : runs_) {
      if (r.pixels > most) {
        most = r.pixels;
        span = r.hi - r.lo + 1;
      }
    }
    return span;
  }

 private:
  struct Run {
    int32_t x0, x1, y;
    size_t parent;
    int32_t pixels, lo, hi;  // of the body, on its root run
  };

  size_t root(size_t i) {
    while (runs_[i].parent != i) {
      runs_[i].parent = runs_[runs_[i].parent].parent;
      i = runs_[i].parent;
    }
    return i;
  }

  void add_run(int32_t x0, int32_t x1, int32_t y, size_t above_from, size_t above_to) {
    const size_t n = runs_.size();
    runs_.push_back({x0, x1, y, n, 0, 0, 0});
    for (size_t k = above_from; k < above_to; ++k) {
      if (runs_[k].x1 < x0 - 1 || runs_[k].x0 > x1 + 1) continue;
      runs_[root(k)].parent = root(n);
    }
    ++column_[static_cast<size_t>(x0)];
    --column_[static_cast<size_t>(x1) + 1];
  }

  int32_t w_;
  std::vector<size_t> body_of_;  // the body of each run, by boxes()
  static thread_local std::vector<Run> runs_;
  // Ink per column (first as differences).
  static thread_local std::vector<int32_t> column_;
};

thread_local std::vector<InkRuns::Run> InkRuns::runs_;
thread_local std::vector<int32_t> InkRuns::column_;

// Most bodies of ink a character parted by its bodies may hold.
constexpr size_t MOST_PARTED_BODIES = 6;

// Whether part f hangs from the top of the letter q beside it: its top in line with q's,
// its foot more than a quarter of the small-letter height h above q's, and itself less
// than three quarters of h high or within the upper half of q. That is the loose end of a
// hairline of one letter (the last upstroke of a w or a W in a thin face, broken off the
// rest), not a letter of its own: a letter beside another reaches the foot of the small
// letters (so a small letter beside one with a descender does not hang) or, as a quote or
// an accent, rises above them.
bool hangs_from(const InkRuns::Box& f, const InkRuns::Box& q, int16_t h) {
  const int32_t level = std::max<int32_t>(1, h / 8);
  if (std::abs(f.y0 - q.y0) > level || 4 * (q.y1 - f.y1) <= h) return false;
  return 4 * (f.y1 - f.y0 + 1) < 3 * h || 2 * (f.y1 + 1) <= q.y0 + q.y1 + 1;
}
// Whether one of the parts hangs from a neighbour.
bool hangs_from_neighbour(const std::vector<InkRuns::Box>& parts, int16_t h) {
  if (h <= 0) return false;
  for (size_t k = 0; k + 1 < parts.size(); ++k)
    if (hangs_from(parts[k], parts[k + 1], h) || hangs_from(parts[k + 1], parts[k], h)) return true;
  return false;
}

// Letters whose columns only overlap (an i beside the serif of a v, or over the loop of a
// g) are merged by the columns they share, and an even cut then gives the first part a
// piece of the second letter and leaves the second without it: "iv" read as "i" and
// nothing, "ig" as "ti" and "g". Where the character's ink falls into bodies that do not
// touch and each of the n even parts holds the middle column of at least one of them, each
// part is made of its own bodies instead; two neighbours whose bodies share columns part
// at the column that leaves the least of their ink on the wrong side (the first such
// column). Where that is more than a sixth of the smaller one's ink, one reaches far over
// the other (a long bar of a T over the letter after it) and the even cut stays; so it
// does where two neighbours of one height stand a single pixel apart, and where a part
// hangs from the top of its neighbour (h: the line's small-letter height). Returns whether it
// parted g (its parts appended to its children, fitted); false leaves g as it was.
bool part_by_bodies(Segment& g, int16_t n, int16_t h) {
  if (n < 2 || g.lx > 32 * WIDE_WORDS || !in_band(g.y0) || !in_band(g.y0 + g.ly - 1) || g.x0 < 0 ||
      g.x0 + g.lx > 8 * int32_t{LenStrGood})
    return false;
  InkRuns ink(g);
  const std::vector<InkRuns::Box> v = ink.boxes();
  if (v.size() < static_cast<size_t>(n) || v.size() > MOST_PARTED_BODIES) return false;
  std::vector<InkRuns::Box> parts(static_cast<size_t>(n), InkRuns::Box{g.lx, g.ly, -1, -1});
  std::vector<int32_t> part_of(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const InkRuns::Box& b = v[i];
    int32_t k = (b.x0 + b.x1) / 2 * n / g.lx;
    if (k >= n) k = n - 1;
    part_of[i] = k;
    InkRuns::Box& p = parts[static_cast<size_t>(k)];
    p.x0 = std::min(p.x0, b.x0);
    p.y0 = std::min(p.y0, b.y0);
    p.x1 = std::max(p.x1, b.x1);
    p.y1 = std::max(p.y1, b.y1);
  }
  for (const InkRuns::Box& p : parts)
    if (p.x1 < 0) return false;
  if (hangs_from_neighbour(parts, h)) return false;
  // Neighbours of one height a single white pixel apart are the pieces of one letter whose
  // hairline broke (the first arch of an m apart from its middle stem), not two letters.
  std::vector<int8_t> grid;
  ink.pixel_parts(part_of, g.ly, grid);
  auto part_at = [&](int32_t x, int32_t y) -> int8_t {
    if (x < 0 || y < 0 || x >= g.lx || y >= g.ly) return -1;
    return grid[static_cast<size_t>(y * g.lx + x)];
  };
  for (int32_t y = 0; y < g.ly; ++y) {
    for (int32_t x = 0; x < g.lx; ++x) {
      const int8_t k = part_at(x, y);
      if (k < 0 || k + 1 >= n) continue;
      const InkRuns::Box &a = parts[static_cast<size_t>(k)], &b = parts[static_cast<size_t>(k + 1)];
      if (std::abs(a.y0 - b.y0) > 1 || std::abs(a.y1 - b.y1) > 1) continue;
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx)
          if (part_at(x + dx, y + dy) == k + 1) return false;
    }
  }
  std::vector<int32_t> columns(static_cast<size_t>(n * g.lx), 0);
  ink.column_ink(part_of, columns);
  auto at = [&](int32_t k, int32_t x) { return columns[static_cast<size_t>(k * g.lx + x)]; };
  for (int32_t k = 0; k + 1 < n; ++k) {
    InkRuns::Box &a = parts[static_cast<size_t>(k)], &b = parts[static_cast<size_t>(k + 1)];
    if (b.x0 > a.x1) continue;  // apart already
    // Parting at column c leaves a's ink from c on and b's ink before c on the wrong side.
    int32_t best = -1, least = INT32_MAX;
    for (int32_t c = b.x0; c <= a.x1 + 1; ++c) {
      int32_t lost = 0;
      for (int32_t x = c; x <= a.x1; ++x) lost += at(k, x);
      for (int32_t x = b.x0; x < c; ++x) lost += at(k + 1, x);
      if (lost < least) least = lost, best = c;
    }
    int32_t ink_a = 0, ink_b = 0;
    for (int32_t x = 0; x < g.lx; ++x) ink_a += at(k, x), ink_b += at(k + 1, x);
    if (6 * least > std::min(ink_a, ink_b)) return false;
    a.x1 = best - 1;
    b.x0 = best;
    if (a.x0 > a.x1 || b.x0 > b.x1) return false;
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    const InkRuns::Box& p = parts[k];
    SegAttr a(0, 0, 0, 0, k == 0 ? g.attr.open_left : 0, g.attr.open_top,
              k + 1 == parts.size() ? g.attr.open_right : 0, g.attr.open_bottom, SEG_CUT);
    Segment* part = model_new<Segment>(w16(g.x0 + p.x0), w16(g.y0 + p.y0), w16(p.x1 - p.x0 + 1),
                                       w16(p.y1 - p.y0 + 1), a);
    if (part == nullptr || !g.children.add_tail(part)) break;
    part->set_gr();
  }
  return true;
}

}  // namespace

bool is_one_wide_letter(const Segment& g, int16_t h) {
  if (h <= 0 || g.lx <= 0 || g.ly <= 0 || 10 * int32_t{g.lx} > WIDE_LETTER * int32_t{h} ||
      g.lx > 32 * WIDE_WORDS)
    return false;
  if (!in_band(g.y0) || !in_band(g.y0 + g.ly - 1) || g.x0 < 0 ||
      g.x0 + g.lx > 8 * int32_t{LenStrGood})
    return false;
  if (!one_column_run_below_top(g)) return false;
  InkRuns ink(g);
  if (10 * ink.thinnest_middle() <= BRIDGE * int32_t{h}) return false;
  return 10 * ink.widest_body() >= BODY_SPAN * int32_t{g.lx};
}

int16_t x_krat(const Segment& segment) {
  return krat(segment.lx, AVR_ZM_X);
}

int16_t y_krat(const Segment& segment) {
  return krat(segment.ly, w16(w16(7 * AVR_GOOD_Y) / 4));
}

void Segment::x_cut(int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    int16_t left = part_start(x0, lx, i, n);
    int16_t width = w16(part_start(x0, lx, w16(i + 1), n) - left);
    if (width < 1) width = 1;
    SegAttr a(0, 0, 0, 0, i == 0 ? attr.open_left : 0, attr.open_top,
              i == n - 1 ? attr.open_right : 0, attr.open_bottom, SEG_CUT);
    Segment* part = model_new<Segment>(left, y0, width, ly, a);
    if (part == nullptr || !children.add_tail(part)) return;
  }
}

void Segment::y_cut(int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    int16_t top = part_start(y0, ly, i, n);
    int16_t height = w16(part_start(y0, ly, w16(i + 1), n) - top);
    if (height < 1) height = 1;
    SegAttr a(0, 0, 0, 0, attr.open_left, i == 0 ? attr.open_top : 0, attr.open_right,
              i == n - 1 ? attr.open_bottom : 0, SEG_CUT);
    Segment* part = model_new<Segment>(x0, top, lx, height, a);
    if (part == nullptr || !children.add_tail(part)) return;
  }
}

void StrModel::form_symbols() {
  children.sort(SORT_X);
  // P grows with every merge, so each piece is compared with the union of everything merged
  // before it; pieces side by side without a shared column stay apart.
  Segment* p = static_cast<Segment*>(children.first());
  if (p == nullptr) return;
  for (Model* m = children.next(); m != nullptr; m = children.next()) {
    Segment* c = static_cast<Segment*>(m);
    if (x_and(*p, *c)) {
      *p += *c;
      children.del_cur();
    } else {
      p = c;
    }
  }
}

void StrModel::cut_bchars() {
  int16_t h = -1;  // the line's small-letter height, measured at the first too-wide piece
  for (Model* m = children.first(); m != nullptr; m = children.next()) {
    Segment* g = static_cast<Segment*>(m);
    // A part is cut again while still too wide; one column cannot get any narrower, so it
    // stays as it is (with a pitch of one column every piece would be cut for ever).
    if (!g->is_xbig() || g->lx < 2 || is_stem_letter(*g)) continue;
    if (h < 0) {
      h = line_letter_height(*this);  // walks the line: find g again
      for (Model* c = children.first(); c != nullptr && c != g; c = children.next()) {
      }
    }
    if (is_one_wide_letter(*g, h)) continue;
    int16_t before = g->children.count;
    if (part_by_bodies(*g, x_krat(*g), h)) {
      children.subst_cur();
      continue;
    }
    g->x_cut(x_krat(*g));
    int16_t k = 0;
    for (Model* part = g->children.first(); part != nullptr; part = g->children.next(), ++k) {
      if (k >= before) static_cast<Segment*>(part)->set_gr();
    }
    // The walk goes on with the first part.
    children.subst_cur();
  }
}

void form_symbols(Set& lines) {
  Statist W(0, 100);
  Statist H(0, 100);
  Statist G(0, 100);
  forget_stem_letters();
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* line = static_cast<StrModel*>(m);
    line->form_symbols();
    join_broken(*line);
    line->sobr_stat(W, H, G);
  }
  new_constants(W, H, G);
  // Where the print is large enough that a speck is below its noise size.
  const bool specks_below_print = SHUM_X > SPECK && SHUM_Y > SPECK;
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* line = static_cast<StrModel*>(m);
    line->cut_bchars();
    if (!specks_below_print) continue;
    for (Model* g = line->children.first(); g != nullptr; g = line->children.next())
      draw_in_stuck_specks(static_cast<Segment&>(*g));
  }
}
