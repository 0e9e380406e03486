// Joining the pieces of letters whose thin strokes the scan has lost.
//
// A thin-stroked face on a rough scan loses its hairlines: the bowl of an o falls into its
// two thick sides, an e into its side and the end of its bar, an n into two stems. The column
// cut then finds pieces narrower than any letter of the line's height, side by side with
// white columns between, and each would be read as a character of its own. Where most of a
// line's letter-sized pieces are that narrow the line is taken as broken, and neighbouring
// narrow pieces that together are no wider than one letter are joined. Every measure is a
// share of the line's own letter height, so the same holds at any resolution.
#include "formstr/join.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/model.h"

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

bool is_broken(StrModel& line, const Sizes& s) {
  int32_t pieces = 0, narrow = 0;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    if (m->ly < s.half) continue;
    ++pieces;
    if (is_narrow(*m, s)) ++narrow;
  }
  return pieces >= BROKEN_PIECES && 100 * narrow >= BROKEN_SHARE * pieces;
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

int16_t join_broken(StrModel& line) {
  const int16_t h = line_letter_height(line);
  if (h <= 0) return 0;
  const Sizes s(h);
  if (!is_broken(line, s)) return 0;
  std::vector<Segment*> v;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    v.push_back(static_cast<Segment*>(m));
  // with_next[i]: piece i takes piece i + 1. The pairs are taken from the left, and a joined
  // letter is no narrow piece any more, so each piece is joined once at most.
  std::vector<char> with_next(v.size(), 0);
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    if (!may_join(*v[i], *v[i + 1], s)) continue;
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
