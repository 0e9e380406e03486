// Character boxes within lines.
#include "formstr/symbols.h"

#include <algorithm>
#include <vector>

#include "formstr/constants.h"
#include "formstr/formstr.h"
#include "formstr/join.h"
#include "formstr/sizes.h"
#include "model/model.h"
#include "recognition/recogntc.h"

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

// The columns spanned by the largest 8-connected body of ink in the box of g (by pixels).
// Two letters whose columns overlap without touching (ay, Te, fi) are two bodies.
int16_t widest_body(const Segment& g) {
  const int32_t w = g.lx, h = g.ly;
  std::vector<int32_t> body(static_cast<size_t>(w * h), 0);
  std::vector<int32_t> todo;
  int32_t next = 0, most = 0, span = 0;
  for (int32_t at = 0; at < w * h; ++at) {
    if (body[at] != 0 || !ink_at(g.x0 + at % w, g.y0 + at / w)) continue;
    body[at] = ++next;
    todo.push_back(at);
    int32_t pixels = 0, lo = at % w, hi = at % w;
    while (!todo.empty()) {
      const int32_t k = todo.back();
      todo.pop_back();
      ++pixels;
      const int32_t kx = k % w, ky = k / w;
      lo = std::min(lo, kx);
      hi = std::max(hi, kx);
      for (int32_t y = std::max(ky - 1, 0); y <= std::min(ky + 1, h - 1); ++y)
        for (int32_t x = std::max(kx - 1, 0); x <= std::min(kx + 1, w - 1); ++x) {
          const int32_t n = y * w + x;
          if (body[n] != 0 || !ink_at(g.x0 + x, g.y0 + y)) continue;
          body[n] = next;
          todo.push_back(n);
        }
    }
    if (pixels > most) {
      most = pixels;
      span = hi - lo + 1;
    }
  }
  return w16(span);
}

// The least ink of a column in the middle half of g's columns.
int16_t thinnest_middle(const Segment& g) {
  int16_t least = g.ly;
  for (int32_t x = g.x0 + g.lx / 4; x <= g.x0 + 3 * g.lx / 4; ++x) {
    int16_t n = 0;
    for (int32_t y = g.y0; y < g.y0 + g.ly; ++y) n = w16(n + ink_at(x, y));
    least = std::min(least, n);
  }
  return least;
}

// The runs of inked columns of g in the rows below its top third.
int16_t runs_below_top(const Segment& g) {
  int16_t runs = 0;
  bool before = false;
  for (int32_t x = g.x0; x < g.x0 + g.lx; ++x) {
    bool ink = false;
    for (int32_t y = g.y0 + g.ly / 3; y < g.y0 + g.ly && !ink; ++y) ink = ink_at(x, y);
    if (ink && !before) ++runs;
    before = ink;
  }
  return runs;
}

}  // namespace

bool is_one_wide_letter(const Segment& g, int16_t h) {
  if (h <= 0 || g.lx <= 0 || g.ly <= 0 || 10 * int32_t{g.lx} > WIDE_LETTER * int32_t{h})
    return false;
  if (!in_band(g.y0) || !in_band(g.y0 + g.ly - 1) || g.x0 < 0 ||
      g.x0 + g.lx > 8 * int32_t{LenStrGood})
    return false;
  if (10 * int32_t{widest_body(g)} < BODY_SPAN * int32_t{g.lx}) return false;
  if (10 * int32_t{thinnest_middle(g)} <= BRIDGE * int32_t{h}) return false;
  return runs_below_top(g) == 1;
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
  const int16_t h = line_letter_height(*this);
  for (Model* m = children.first(); m != nullptr; m = children.next()) {
    Segment* g = static_cast<Segment*>(m);
    // A part is cut again while still too wide; one column cannot get any narrower, so it
    // stays as it is (with a pitch of one column every piece would be cut for ever).
    if (!g->is_xbig() || g->lx < 2 || is_stem_letter(*g) || is_one_wide_letter(*g, h)) continue;
    int16_t before = g->children.count;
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
