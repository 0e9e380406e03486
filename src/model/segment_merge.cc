// Merging segments by their bounding boxes, with their children, and the cutting of pieces
// too large for a character into a grid of overlapping cells.
#include <cstdint>

#include "model/alloc.h"
#include "model/segment.h"

namespace {

Segment* seg(Model* m) {
  return static_cast<Segment*>(m);
}

int32_t right_of(const Rect& r) {
  return int32_t{r.x0} + r.lx - 1;
}
int32_t bottom_of(const Rect& r) {
  return int32_t{r.y0} + r.ly - 1;
}
bool is_empty_rect(const Rect& r) {
  return r.lx == 0 || r.ly == 0;
}

// The grid cells of a rectangle whose edges do not fit in 16 bits could not be described.
bool edges_fit(const Rect& r) {
  return right_of(r) <= INT16_MAX && bottom_of(r) <= INT16_MAX;
}

// One side's fit and open flags.
struct SideFlags {
  unsigned fit, open;
};

// The flags of the segment that reaches further on a side (t_reach, o_reach: larger is
// further), or of both ORed when they reach equally far.
SideFlags pick(int32_t t_reach, int32_t o_reach, SideFlags t, SideFlags o) {
  if (t_reach > o_reach) return t;
  if (o_reach > t_reach) return o;
  return {t.fit | o.fit, t.open | o.open};
}

// The bounding box of two segments with each side's flags taken by pick(); kind is built.
struct Merged {
  int32_t left, top, right, bottom;
  SegAttr attr;
};

Merged side_rule(const Segment& t, const Segment& o) {
  const SegAttr& ta = t.attr;
  const SegAttr& oa = o.attr;
  const int32_t tr = right_of(t), orr = right_of(o);
  const int32_t tb = bottom_of(t), ob = bottom_of(o);
  SideFlags l = pick(-t.x0, -o.x0, {ta.fit_left, ta.open_left}, {oa.fit_left, oa.open_left});
  SideFlags u = pick(-t.y0, -o.y0, {ta.fit_top, ta.open_top}, {oa.fit_top, oa.open_top});
  SideFlags r = pick(tr, orr, {ta.fit_right, ta.open_right}, {oa.fit_right, oa.open_right});
  SideFlags d = pick(tb, ob, {ta.fit_bottom, ta.open_bottom}, {oa.fit_bottom, oa.open_bottom});
  return Merged{t.x0 < o.x0 ? t.x0 : o.x0, t.y0 < o.y0 ? t.y0 : o.y0, tr > orr ? tr : orr,
                tb > ob ? tb : ob,
                SegAttr(l.fit, u.fit, r.fit, d.fit, l.open, u.open, r.open, d.open, SEG_BUILT)};
}

void apply(Segment& s, const Merged& m) {
  s.x0 = static_cast<int16_t>(m.left);
  s.y0 = static_cast<int16_t>(m.top);
  s.lx = static_cast<int16_t>(m.right - m.left + 1);
  s.ly = static_cast<int16_t>(m.bottom - m.top + 1);
  s.attr = m.attr;
}

// Number of grid cells along a side of `size` with steps of `step`: a remainder of at least
// six tenths of a step makes a cell of its own, a smaller one goes to the last cell.
int16_t cells_along(int16_t size, int16_t step) {
  int16_t n = static_cast<int16_t>(size / step);
  if ((size % step) * 10 / step > 5) ++n;
  return n;
}

}  // namespace

void Segment::operator|=(const Segment& other) {
  if (is_empty_rect(other)) return;
  if (is_empty_rect(*this)) {
    static_cast<Rect&>(*this) = other;
    attr = other.attr;
    return;
  }
  apply(*this, side_rule(*this, other));
}

void Segment::operator+=(Segment& other) {
  if (is_empty_rect(other) || &other == this) return;
  if (is_empty_rect(*this)) {
    if (!children.is_empty()) return;
    static_cast<Rect&>(*this) = other;  // the attributes stay for the side rule
  }
  const Merged m = side_rule(*this, other);
  const Rect before = *this;
  Set& theirs = other.children;

  if (!theirs.is_empty()) {
    for (Model* a = children.first(); a; a = children.next()) {
      if (!(*a & other)) continue;
      bool absorbed = false;
      for (Model* d = theirs.first(); d; d = theirs.next()) {
        if (!(*d & before)) {
          children.add_head(theirs.get_cur());  // lies before the cursor: not visited
        } else if (*d & *a) {
          *seg(a) += *seg(d);
          theirs.del_cur();
          absorbed = true;
        }
      }
      // A grew: it goes through the re-flagging below with the rest of other's children.
      if (absorbed) theirs.add_tail(children.get_cur());
    }
  }

  for (Model* m_s = theirs.first(); m_s; m_s = theirs.next()) {
    Segment* s = seg(m_s);
    s->attr.open_left = (s->x0 <= m.left) & m.attr.open_left;
    s->attr.open_top = (s->y0 <= m.top) & m.attr.open_top;
    s->attr.open_right = (right_of(*s) >= m.right) & m.attr.open_right;
    s->attr.open_bottom = (bottom_of(*s) >= m.bottom) & m.attr.open_bottom;
    children.add_head(theirs.get_cur());
  }
  apply(*this, m);
}

int16_t Segment::is_huge() const {
  return lx > HUGE_LX || ly > HUGE_LY ? 1 : 0;
}

void Segment::cut_huge() {
  if (!children.is_empty() || !edges_fit(*this)) return;
  const int16_t n = cells_along(lx, HUGE_STEP_X);
  const int32_t right = right_of(*this);
  for (int16_t i = 0; i < n; ++i) {
    const int32_t a = int32_t{x0} + HUGE_STEP_X * i;
    const int32_t end = i < n - 1 ? a + HUGE_STEP_X : right;
    SegAttr pa(0, 0, 0, 0, i > 0 ? 1u : attr.open_left, attr.open_top,
               i < n - 1 ? 1u : attr.open_right, attr.open_bottom, SEG_BUILT);
    Segment* piece =
        model_new<Segment>(static_cast<int16_t>(a), y0, static_cast<int16_t>(end - a + 1), ly, pa);
    if (!piece || !children.add_tail(piece)) return;  // left uncut and unmerged
  }
  Segment* f = seg(children.first());
  for (Model* p = f; p; p = children.next()) {
    seg(p)->hcut_s();
    if (p != f) {
      *f += *seg(p);
      children.del_cur();
    }
  }
}

void Segment::hcut_s() {
  if (!children.is_empty() || !edges_fit(*this)) return;
  const int16_t n = cells_along(ly, HUGE_STEP_Y);
  const int32_t bottom = bottom_of(*this);
  for (int16_t i = 0; i < n; ++i) {
    const int32_t b = int32_t{y0} + HUGE_STEP_Y * i;
    const int32_t end = i < n - 1 ? b + HUGE_STEP_Y : bottom;
    SegAttr sa(0, 0, 0, 0, attr.open_left, i > 0 ? 1u : attr.open_top, attr.open_right,
               i < n - 1 ? 1u : attr.open_bottom, SEG_BUILT);
    Segment* slice =
        model_new<Segment>(x0, static_cast<int16_t>(b), lx, static_cast<int16_t>(end - b + 1), sa);
    if (!slice || !children.add_tail(slice)) return;
  }
  Segment* f = seg(children.first());
  for (Model* s = f; s; s = children.next()) {
    seg(s)->main_break();
    if (s != f) {
      *f += *seg(s);
      children.del_cur();
    }
  }
}

void Segment::set_gr() {
  main_break();
  if (children.is_empty()) return;
  static_cast<Rect&>(*this) = Rect(0, 0, 0, 0);
  for (Model* c = children.first(); c; c = children.next()) {
    *this |= *seg(c);
    children.del_cur();
  }
}
