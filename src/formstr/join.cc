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

#include "model/model.h"
#include "recognition/recogntc.h"

namespace {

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

}  // namespace

int16_t join_broken(StrModel& line) {
  const int16_t h = line_letter_height(line);
  if (h <= 0) return 0;
  const Sizes s(h);
  const int share = narrow_share(line, s);
  if (share < PARTLY_SHARE) return 0;
  const bool broken = share >= BROKEN_SHARE;
  const Zone z = small_zone(line, h);
  std::vector<Segment*> v;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    v.push_back(static_cast<Segment*>(m));
  // with_next[i]: piece i takes piece i + 1. The pairs are taken from the left, and a joined
  // letter is no narrow piece any more, so each piece is joined once at most.
  std::vector<char> with_next(v.size(), 0);
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    if (broken ? !may_join(*v[i], *v[i + 1], s) : !may_join_sides(*v[i], *v[i + 1], s, z, h))
      continue;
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
    }
  }
  return joins;
}
