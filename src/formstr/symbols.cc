// Character boxes within lines.
#include "formstr/symbols.h"

#include "formstr/constants.h"
#include "formstr/join.h"
#include "formstr/sizes.h"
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

}  // namespace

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
  for (Model* m = children.first(); m != nullptr; m = children.next()) {
    Segment* g = static_cast<Segment*>(m);
    // A part is cut again while still too wide; one column cannot get any narrower, so it
    // stays as it is (with a pitch of one column every piece would be cut for ever).
    if (!g->is_xbig() || g->lx < 2) continue;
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
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* line = static_cast<StrModel*>(m);
    line->form_symbols();
    join_broken(*line);
    line->sobr_stat(W, H, G);
  }
  new_constants(W, H, G);
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    static_cast<StrModel*>(m)->cut_bchars();
  }
}
