// Joining the pieces of letters whose thin strokes the scan has lost.
//
// A thin-stroked face on a rough scan loses its hairlines: the bowl of an o falls into its
// two thick sides, an e into its side and the end of its bar, an n into two stems. The column
// cut then finds pieces narrower than any letter of the line's height, side by side with
// white columns between, and each would be read as a character of its own. Where most of a
// line's letter-sized pieces are that narrow the line is taken as broken, and neighbouring
// narrow pieces that together are no wider than one letter are joined. A light face printed
// whole but at a low resolution loses only its thinnest strokes, the arches of n, h, m and u:
// where many of a line's pieces are narrow, though not most, only the pairs that stand as the
// two sides of one small letter are joined. Every measure is a share of the line's own letter
// height, so the same holds at any resolution.
#include "formstr/join.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "model/band.h"
#include "model/model.h"

namespace {

// The glyphs made of the stems of one letter since forget_stem_letters.
std::vector<const Model*> stem_letters;

int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

int16_t bottom(const Rect& r) {
  return w16(r.y0 + r.ly - 1);
}
int16_t right(const Rect& r) {
  return w16(r.x0 + r.lx - 1);
}

// The value `percent` of the way up the sorted values (the lower quartile for 25); 0 for none.
int16_t quantile(std::vector<int16_t> v, int percent) {
  if (v.empty()) return 0;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(v.size() * static_cast<size_t>(percent) / 100);
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

// The heights not much lower than h: letters rather than dots, commas and specks.
std::vector<int16_t> letter_sized(const std::vector<int16_t>& heights, int16_t h) {
  std::vector<int16_t> out;
  for (int16_t v : heights) {
    if (3 * int32_t{v} >= 2 * int32_t{h}) out.push_back(v);
  }
  return out;
}

// The sizes a broken line is judged by, in twentieths of its letter height.
constexpr int NARROW = 11;  // widest piece too narrow for a letter: 0.55
constexpr int LETTER = 22;  // widest union that may be one letter: 1.1
constexpr int INNER = 12;   // widest white gap inside one letter: 0.6
constexpr int PART = 2;     // lowest piece that may be a part of a letter: 0.1
// A line is taken as broken when at least this share (percent) of its pieces of at least
// half the letter height are narrow, and it has at least BROKEN_PIECES of them: a short line
// of narrow letters ("till") tells nothing. Lower pieces (stops, commas, hyphens, specks) are
// narrow whether the letters are broken or not, and are left out of the count.
constexpr int BROKEN_SHARE = 60;
constexpr int BROKEN_PIECES = 10;
// A line of whole print where only the arches of some letters have fallen out (a light face
// at a low resolution: n, h, m, u in two stems) has fewer narrow pieces: from this share on,
// the pairs that stand as the two sides of one small letter are joined.
constexpr int PARTLY_SHARE = 35;
constexpr int ZONE = 2;       // how far a side may stand off the small-letter zone: 0.1
constexpr int SIDES_GAP = 3;  // the least white between the sides of a lost arch: 0.15
constexpr int EAR_GAP = 4;    // less white than this between an r's stem and its ear: 0.2
// A hairline arch that falls apart at a low resolution leaves its stems a column or two
// apart, as close as two letters set tight, so these are told by the stub of the arch the
// left stem keeps at its top right. They are judged on any line, broken or whole.
constexpr int STEM = 12;         // widest stem with its serifs and the stub of an arch: 0.6
constexpr int STEM_PAIR = 26;    // widest two stems of one letter (n, u, the first of m): 1.3
constexpr int STEM_TRIPLE = 40;  // widest three stems of one letter (m, ш): 2.0
constexpr int STUB = 2;          // how far the stub reaches right of its stem: 0.1

struct Sizes {
  int16_t half, narrow, letter, inner, part;

  explicit Sizes(int16_t h)
      : half(w16(h / 2)),
        narrow(w16(int32_t{h} * NARROW / 20)),
        letter(w16(int32_t{h} * LETTER / 20)),
        inner(w16(int32_t{h} * INNER / 20)),
        part(w16(int32_t{h} * PART / 20)) {}
};

bool is_part(const Rect& p, const Sizes& s) {
  return p.ly >= s.part;
}

bool is_narrow(const Rect& p, const Sizes& s) {
  return is_part(p, s) && p.lx <= s.narrow;
}

// The rows shared by a and b; 0 or less when they share none.
int16_t shared_rows(const Rect& a, const Rect& b) {
  return w16(std::min(bottom(a), bottom(b)) - std::max(a.y0, b.y0) + 1);
}

// a and b, a left of b, may be the parts of one letter: both narrow, a gap no wider than the
// inside of a letter, no wider than a letter together, and the lower of them lying mostly in
// the rows of the other.
bool may_join(const Rect& a, const Rect& b, const Sizes& s) {
  if (!is_narrow(a, s) || !is_narrow(b, s)) return false;
  const int16_t gap = w16(b.x0 - right(a) - 1);
  if (gap < 0 || gap > s.inner) return false;
  if (right(b) - a.x0 + 1 > s.letter) return false;
  const int16_t lower = std::min(a.ly, b.ly);
  return 3 * int32_t{shared_rows(a, b)} >= 2 * int32_t{lower};
}

// The percentage of narrow pieces among the pieces of at least half the letter height; -1
// for a line of fewer than BROKEN_PIECES of them.
int narrow_share(StrModel& line, const Sizes& s) {
  int32_t pieces = 0, narrow = 0;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    if (m->ly < s.half) continue;
    ++pieces;
    if (is_narrow(*m, s)) ++narrow;
  }
  return pieces >= BROKEN_PIECES ? static_cast<int>(100 * narrow / pieces) : -1;
}

}  // namespace

int16_t line_letter_height(StrModel& line) {
  std::vector<int16_t> heights;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    heights.push_back(m->ly);
  // The middle height, taken again over the pieces not much lower than it until it stays
  // (dots and specks may outnumber the letters); then the lower quartile of those pieces,
  // the height of the small letters rather than of capitals and ascenders.
  int16_t h = quantile(heights, 50);
  for (int round = 0; round < 4; ++round) {
    const int16_t again = quantile(letter_sized(heights, h), 50);
    if (again == h) break;
    h = again;
  }
  return quantile(letter_sized(heights, h), 25);
}

namespace {

// The rows of the small-letter zone of a line: the middle top and the middle bottom of the
// pieces about as high as its small letters (four to six fifths of h).
struct Zone {
  int16_t top, bottom;
};
Zone small_zone(StrModel& line, int16_t h) {
  std::vector<int16_t> tops, bottoms;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    if (5 * int32_t{m->ly} < 4 * int32_t{h} || 5 * int32_t{m->ly} > 6 * int32_t{h}) continue;
    tops.push_back(m->y0);
    bottoms.push_back(bottom(*m));
  }
  return {quantile(tops, 50), quantile(bottoms, 50)};
}

// Whether a row of the piece inside its columns holds no ink: a dot over a stem (i, j) or
// a mark over a letter. False when the band does not hold the piece.
bool has_blank_row(const Rect& p) {
  const int32_t rows = FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
  if (p.y0 - Base < 0 || bottom(p) - Base >= rows || p.x0 < 0 ||
      right(p) >= 8 * int32_t{LenStrGood})
    return false;
  for (int32_t y = p.y0; y <= bottom(p); ++y)
    if (Segment::hor_color(w16(y), p.x0, right(p)) == WHITE) return true;
  return false;
}

// Whether the band holds ink in the columns of p in the rows from `above` rows over its top
// to the row over it: the dot of an i or j that was taken into a neighbour's box.
bool ink_over(const Rect& p, int16_t above) {
  if (p.x0 < 0 || right(p) >= 8 * int32_t{LenStrGood}) return false;
  for (int32_t y = p.y0 - above; y < p.y0; ++y)  // rows the band does not hold are white
    if (Segment::hor_color(w16(y), p.x0, right(p)) == BLACK) return true;
  return false;
}

// b is the ear of an r whose joining stroke is lost, a its stem: a from the top of the small
// letters to the baseline, b from the same top and ending above the middle of the zone.
bool is_ear(const Rect& a, const Rect& b, const Zone& z, int32_t off) {
  return std::abs(a.y0 - z.top) <= off && std::abs(bottom(a) - z.bottom) <= off &&
         std::abs(b.y0 - z.top) <= off && 2 * int32_t{bottom(b)} < int32_t{z.top} + z.bottom;
}

// a and b, a left of b, may be the two sides of a small letter whose arch or bowl is lost:
// parts of one letter by may_join, both standing on the baseline, b reaching up to the top
// of the small letters and no higher (the far side of an n, h, m), a up to it or higher (an
// h has its ascender), the white between them as wide as the inside of a letter rather than
// the gap between two letters set close (rr, ti), and neither with a mark over it (i, j: a
// letter of its own, even when its dot went into the box of a neighbour). The stem and the
// ear of an r are joined as well.
bool may_join_sides(const Rect& a, const Rect& b, const Sizes& s, const Zone& z, int16_t h) {
  if (!may_join(a, b, s)) return false;
  const int32_t off = int32_t{h} * ZONE / 20;
  if (is_ear(a, b, z, off) && 20 * int32_t{b.x0 - right(a) - 1} < EAR_GAP * int32_t{h})
    return !has_blank_row(a);
  if (std::abs(b.y0 - z.top) > off || std::abs(bottom(b) - z.bottom) > off) return false;
  if (std::abs(bottom(a) - z.bottom) > off || a.y0 > z.top + off) return false;
  if (20 * int32_t{b.x0 - right(a) - 1} < SIDES_GAP * int32_t{h}) return false;
  if (ink_over(b, w16(h / 2))) return false;
  return !has_blank_row(a) && !has_blank_row(b);
}

// The outermost ink column of p (its rightmost when `rightmost`, else its leftmost) over the
// page rows from .. to; -1 when the rows hold no ink in p's columns or the band does not hold
// them all.
int16_t ink_edge(const Rect& p, int32_t from, int32_t to, bool rightmost) {
  const int32_t rows = FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
  if (from > to || from - Base < 0 || to - Base >= rows || p.x0 < 0 ||
      right(p) >= 8 * int32_t{LenStrGood})
    return -1;
  for (int32_t k = 0; k < p.lx; ++k) {
    const int16_t x = w16(rightmost ? right(p) - k : p.x0 + k);
    for (int32_t y = from; y <= to; ++y)
      if (Segment::hor_color(w16(y), x, x) == BLACK) return x;
  }
  return -1;
}

// a and b, a left of b, may be two stems of one small letter whose hairline arch fell apart
// (n, u, the first two of m): both no wider than a stem, standing in the small-letter zone (a
// may rise above it: h), with no mark over either, together no wider than `widest`; a keeps
// the start of the arch at its top right, reaching STUB past its stem in the middle rows, and
// b's top row reaches left of its stem. A whole r is wider than a stem; t and a sans r have no
// ink left of the stem at the top of the next piece.
bool may_join_stems(const Rect& a, const Rect& b, const Zone& z, int16_t h, int32_t widest) {
  const int32_t stem = int32_t{h} * STEM / 20;
  if (a.lx > stem || b.lx > stem || 20 * int32_t{a.ly} < PART * int32_t{h}) return false;
  const int16_t gap = w16(b.x0 - right(a) - 1);
  if (gap < 1 || 20 * int32_t{gap} > INNER * int32_t{h}) return false;
  if (20 * int32_t{right(b) - a.x0 + 1} > widest * int32_t{h}) return false;
  const int32_t off = int32_t{h} * ZONE / 20;
  if (std::abs(b.y0 - z.top) > off || std::abs(bottom(b) - z.bottom) > off) return false;
  if (std::abs(bottom(a) - z.bottom) > off || a.y0 > z.top + off) return false;
  const int32_t top_to = z.top + h / 4, mid_from = z.top + h / 3, mid_to = z.top + 2 * h / 3;
  const int16_t a_top = ink_edge(a, z.top, top_to, true);
  const int16_t a_mid = ink_edge(a, mid_from, mid_to, true);
  // The arch comes into b at its very top; the bar of a t stands below the top of its stem.
  const int16_t b_top = ink_edge(b, b.y0, b.y0 + h / 8, false);
  const int16_t b_mid = ink_edge(b, mid_from, mid_to, false);
  if (a_top < 0 || a_mid < 0 || b_top < 0 || b_mid < 0) return false;
  if (20 * int32_t{a_top - a_mid} < STUB * int32_t{h} || b_top >= b_mid) return false;
  if (ink_over(b, w16(h / 2)) || ink_over(a, w16(h / 2))) return false;
  return !has_blank_row(a) && !has_blank_row(b);
}

}  // namespace

int16_t join_broken(StrModel& line) {
  const int16_t h = line_letter_height(line);
  if (h <= 0) return 0;
  const Sizes s(h);
  const int share = narrow_share(line, s);
  const bool partly = share >= PARTLY_SHARE;
  const bool broken = share >= BROKEN_SHARE;
  const Zone z = small_zone(line, h);
  std::vector<Segment*> v;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    v.push_back(static_cast<Segment*>(m));
  // with_next[i]: piece i takes piece i + 1. The pairs are taken from the left, and a joined
  // letter is no narrow piece any more, so each piece is joined once at most; the stems of a
  // lost arch may take a third stem.
  std::vector<char> with_next(v.size(), 0);
  std::vector<char> stems(v.size(), 0);  // piece i heads a letter joined of its stems
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const Segment &a = *v[i], &b = *v[i + 1];
    // A short line (one word between capitals) gives no trustworthy small-letter zone.
    if (share >= 0 && may_join_stems(a, b, z, h, STEM_PAIR)) {
      stems[i] = 1;
      with_next[i] = 1;
      ++i;
      if (i + 1 < v.size() && may_join_stems(b, *v[i + 1], z, h, STEM_PAIR) &&
          20 * int32_t{right(*v[i + 1]) - a.x0 + 1} <= STEM_TRIPLE * int32_t{h}) {
        with_next[i] = 1;
        ++i;
      }
      continue;
    }
    if (!partly) continue;
    if (broken ? !may_join(a, b, s) : !may_join_sides(a, b, s, z, h)) continue;
    with_next[i] = 1;
    ++i;
  }
  int16_t joins = 0;
  size_t k = 0;
  Segment* p = nullptr;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next(), ++k) {
    if (k > 0 && with_next[k - 1]) {
      *p += *static_cast<Segment*>(m);
      line.children.del_cur();
      ++joins;
    } else {
      p = static_cast<Segment*>(m);
      if (stems[k]) stem_letters.push_back(p);
    }
  }
  return joins;
}

void forget_stem_letters() {
  stem_letters.clear();
}

bool is_stem_letter(const Model& glyph) {
  return std::find(stem_letters.begin(), stem_letters.end(), &glyph) != stem_letters.end();
}
