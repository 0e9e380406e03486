// Size statistics of a strip, the thresholds derived from them, and the geometric predicates
// that judge pieces and pairs of pieces against the thresholds.
#include "formstr/sizes.h"

#include <algorithm>
#include <cstdlib>

#include "formstr/constants.h"
#include "model/model.h"

namespace {

// The thresholds are 16-bit values computed with 16-bit products and quotients.
int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Geometry in 32-bit int: coordinates are 16-bit, so differences of edges and centres are
// exact here, where 16-bit arithmetic would wrap on the widest pages.
int right(const Rect& r) {
  return r.x0 + r.lx - 1;
}
int bottom(const Rect& r) {
  return r.y0 + r.ly - 1;
}
int cx(const Rect& r) {
  return r.x0 + r.lx / 2;
}
int cy(const Rect& r) {
  return r.y0 + r.ly / 2;
}

// The overlap of the ranges a0 .. a1 and b0 .. b1 (inclusive), in per cent of the shorter
// length, is above one half. Ranges that share a single position do not count.
bool mostly_overlap(int a0, int a1, int b0, int b1, int len_a, int len_b) {
  int t = std::max(a0, b0);
  int u = std::min(a1, b1);
  int shorter = std::min(len_a, len_b);
  if (u <= t || shorter <= 0) return false;
  return (u - t + 1) * 100 / shorter > 50;
}

}  // namespace

void Segment::sobr_stat(Statist& W, Statist& H, Statist& G) {
  int16_t edge = 0;
  for (Model* m = children.first(); m != nullptr; m = children.next()) {
    G.add(std::max<int16_t>(w16(m->x0 - edge), 0));
    W.add(m->lx);
    H.add(m->ly);
    edge = w16(m->x0 + m->lx);
  }
}

void set_constants(Statist& W, Statist& H) {
  int16_t a = H.avr_all();
  H.set_1(w16(w16(2 * a) / 3));
  H.set_2(w16(2 * a));
  int16_t b = W.avr_all();
  W.set_1(w16(b / 2));
  W.set_2(w16(w16(4 * b) / 3));

  if (H.is_nadezhn()) {
    AVR_GOOD_Y = H.avr_2();
    MAX_GOOD_Y = w16(w16(7 * AVR_GOOD_Y) / 4);
    MIN_GOOD_Y = w16(w16(2 * AVR_GOOD_Y) / 3);
    SHUM_Y = w16(AVR_GOOD_Y / 7);
    LOCAL_Y = w16(w16(3 * AVR_GOOD_Y) / 4);
  } else {
    AVR_GOOD_Y = fallback::AVR_GOOD_Y;
    MAX_GOOD_Y = fallback::MAX_GOOD_Y;
    MIN_GOOD_Y = fallback::MIN_GOOD_Y;
    SHUM_Y = fallback::SHUM_Y;
    LOCAL_Y = fallback::LOCAL_Y;
  }
  NEAR_Y_UP = fallback::NEAR_Y_UP;
  NEAR_Y_DOWN = fallback::NEAR_Y_DOWN;

  if (W.is_nadezhn()) {
    AVR_GOOD_X = W.avr_2();
    MAX_GOOD_X = w16(w16(7 * AVR_GOOD_X) / 4);
    SHUM_X = w16(AVR_GOOD_X / 6);
    LOCAL_X = w16(6 * AVR_GOOD_X);
    NEAR_X = w16(3 * AVR_GOOD_X);
  } else {
    AVR_GOOD_X = fallback::AVR_GOOD_X;
    MAX_GOOD_X = fallback::MAX_GOOD_X;
    SHUM_X = fallback::SHUM_X;
    LOCAL_X = fallback::LOCAL_X;
    NEAR_X = fallback::NEAR_X;
  }
}

void new_constants(Statist& W, Statist& H, Statist& G) {
  // Heights: the middle of the distribution, from half to one and a half of the average.
  int16_t a = H.avr_all();
  H.set_1(w16(a / 2));
  H.set_2(w16(w16(3 * a) / 2));
  if (H.is_nadezhn()) {
    AVR_GOOD_Y = H.avr_2();
    MAX_GOOD_Y = w16(w16(7 * AVR_GOOD_Y) / 4);
    MIN_GOOD_Y = w16(w16(2 * AVR_GOOD_Y) / 3);
    SHUM_Y = w16(AVR_GOOD_Y / 7);
  } else {
    AVR_GOOD_Y = fallback::AVR_GOOD_Y;
    MAX_GOOD_Y = fallback::MAX_GOOD_Y;
    MIN_GOOD_Y = fallback::MIN_GOOD_Y;
    SHUM_Y = fallback::SHUM_Y;
  }

  // Widths, narrowed twice around their middle; w2 is the ordinary character width.
  for (int pass = 0; pass < 2; ++pass) {
    int16_t w = W.avr_2();
    W.set_1(w16(w16(5 * w) / 9));
    W.set_2(w16(w16(13 * w) / 9));
  }
  int16_t w2 = W.avr_2();

  // Narrow characters (i, l, punctuation) stay below the lower cut.
  int16_t n = std::min<int16_t>(W.avr_1(), 10);
  W.set_1(w16(w16(3 * n) / 2));

  // Gaps: what lies below four fifths of a character width, narrowed once more; g2 is the
  // ordinary gap between characters.
  int16_t s = w16(w16(4 * w2) / 5);
  G.set_2(s);
  int16_t g = G.avr_2();
  G.set_2(std::min<int16_t>(w16(w16(3 * g) / 2), s));
  int16_t g2 = G.avr_2();

  int16_t m = w16(w16(3 * w16(g2 + w2)) / 2);
  W.set_2(m);
  if (W.is_nadezhn()) {
    AVR_GOOD_X = W.avr_2();
    MAX_GOOD_X = m;
    SHUM_X = w16(AVR_GOOD_X / 6);
  } else {
    AVR_GOOD_X = fallback::AVR_GOOD_X;
    MAX_GOOD_X = fallback::MAX_GOOD_X;
    SHUM_X = fallback::SHUM_X;
  }
  AVR_SP_X = G.is_nadezhn() ? G.avr_2() : fallback::AVR_SP_X;
  AVR_ZM_X = w16(AVR_GOOD_X + AVR_SP_X);
  // No ordinary letter is much wider than the characters are high on average. Where thin
  // strokes have fallen out of the print (the arches of n, h and m of a light face at a low
  // resolution), the halves of the broken letters pull the widths down so far that whole
  // letters (o, d, T) would count as too wide and be cut into halves.
  if (H.is_nadezhn()) MAX_GOOD_X = std::max(MAX_GOOD_X, w16(w16(7 * AVR_GOOD_Y) / 6));
}

int16_t Segment::is_good() const {
  return MIN_GOOD_Y <= ly && ly <= MAX_GOOD_Y ? 1 : 0;
}

int16_t Segment::is_small() const {
  return ly < MIN_GOOD_Y ? 1 : 0;
}

int16_t Segment::is_ybig() const {
  return ly >= MAX_GOOD_Y ? 1 : 0;
}

int16_t Segment::is_xbig() const {
  return lx >= MAX_GOOD_X ? 1 : 0;
}

int16_t Segment::is_shum() const {
  bool flat = ly <= SHUM_Y && lx < 2 * SHUM_X;
  bool thin = lx <= SHUM_X && ly < 2 * SHUM_Y;
  return flat || thin ? 1 : 0;
}

int16_t Segment::operator^(const Segment& other) const {
  return std::abs(cx(*this) - cx(other)) < LOCAL_X && std::abs(cy(*this) - cy(other)) < LOCAL_Y ? 1
                                                                                                : 0;
}

int16_t Segment::is_yclose(const Segment& other) const {
  return mostly_overlap(y0, bottom(*this), other.y0, bottom(other), ly, other.ly) ? 1 : 0;
}

// The same as is_yclose, across: the column ranges overlap by more than half the narrower.
int16_t Segment::is_xclose(const Segment& other) const {
  return mostly_overlap(x0, right(*this), other.x0, right(other), lx, other.lx) ? 1 : 0;
}

int16_t Segment::is_riadom(const Segment& other) const {
  bool beside =
      std::abs(x0 - right(other)) < LOCAL_X || std::abs(right(*this) - other.x0) < LOCAL_X;
  return beside && std::abs(cy(*this) - cy(other)) < LOCAL_Y ? 1 : 0;
}

int16_t Segment::is_near(const Segment& piece) const {
  const Segment& p = piece;
  if (*this & p) return 1;
  bool at_end = std::abs(x0 - right(p)) < NEAR_X || std::abs(right(*this) - p.x0) < NEAR_X;
  if (at_end && std::abs(cy(*this) - cy(p)) < LOCAL_Y) return 1;
  bool over = (x0 < p.x0 && p.x0 < right(*this)) || (right(p) > right(*this) && right(p) > x0);
  // A mark over a letter (the breve of a й, the dots of an ё) stands a share of the letter
  // height above it; over a line without ascenders or capitals, whose top is the top of its
  // small letters, that is more rows than the fixed reach at large print.
  const int reach = std::max<int>(NEAR_Y_UP, AVR_GOOD_Y / 4);
  bool just_above = std::abs(y0 - bottom(p)) < NEAR_Y_UP ||
                    (bottom(p) < y0 && y0 - bottom(p) < reach && 3 * p.ly <= AVR_GOOD_Y);
  bool just_below = std::abs(bottom(*this) - p.y0) < NEAR_Y_DOWN;
  return over && (just_above || just_below) ? 1 : 0;
}

int16_t mera(const Rect& a, const Rect& b) {
  int64_t dx = cx(a) - cx(b);
  int64_t dy = cy(a) - cy(b);
  int64_t d = dx * dx + dy * dy;
  return d > 30000 ? 30000 : static_cast<int16_t>(d);
}

int16_t Segment::min_mera(Segment& line) const {
  if (line.children.is_empty()) return mera(line, *this);
  int16_t best = 30000;
  for (Model* c = line.children.first(); c != nullptr; c = line.children.next()) {
    best = std::min(best, mera(*c, *this));
  }
  return best;
}
