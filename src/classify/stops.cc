// Stops and commas that a letter beside them took into its box.
//
// The pieces of a line whose columns overlap are merged into one glyph, so a comma or a
// full stop kerned under the arm of a т, an г or the tail of a у, y, is read with the letter
// as one glyph: the mark is lost and the letter often misread ("у," as А, "y." as g). The
// ink of such a glyph falls into bodies that do not touch; the small one at the lower right
// on the baseline is tried on its own.
#include "classify/stops.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "classify/broken.h"
#include "classify/classify_state.h"
#include "model/band.h"
#include "model/model.h"

namespace {

int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

int16_t BandRows() {
  return FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
}

bool ink(int32_t x, int32_t y) {
  return ((RowPtrs[y - Base][x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

struct Body {
  int32_t x0, y0, x1, y1;
};

// A run of ink on one row of a glyph, and the earliest run of its body known so far.
struct Run {
  int32_t y, x0, x1;
  size_t root;
};

// Appends the runs of ink of one row over columns left..right.
void row_runs(const uint8_t* row, int32_t y, int32_t left, int32_t right, std::vector<Run>& runs) {
  const int32_t first = left >> 3, last = right >> 3;
  if (last - first < 8) {
    // The row's pixels as one word, pixel `right` at bit 0; each run is cut off its top.
    uint64_t w = 0;
    for (int32_t i = first; i <= last; ++i) w = w << 8 | row[i];
    const int width = right - left + 1;
    w = w >> (7 - (right & 7)) & (width < 64 ? (uint64_t{1} << width) - 1 : ~uint64_t{0});
    while (w != 0) {
      const int hi = 63 - std::countl_zero(w);
      const uint64_t white = ~w & ((uint64_t{1} << hi) - 1);
      const int lo = white == 0 ? 0 : 64 - std::countl_zero(white);
      runs.push_back({y, right - hi, right - lo, runs.size()});
      w &= lo == 0 ? 0 : (uint64_t{1} << (lo - 1)) - 1;
    }
    return;
  }
  // A wide box a byte at a time: empty and full bytes whole, the others pixel by pixel.
  int32_t open = -1;  // the first column of the run being read, -1 outside one
  for (int32_t byte = first; byte <= last; ++byte) {
    const int32_t from = std::max(left, byte * 8), to = std::min(right, byte * 8 + 7);
    const uint8_t b = row[byte];
    if (b == 0 || (b == 0xFF && from == byte * 8 && to == byte * 8 + 7)) {
      if (b == 0 && open >= 0) {
        runs.push_back({y, open, byte * 8 - 1, runs.size()});
        open = -1;
      } else if (b != 0 && open < 0) {
        open = from;
      }
      continue;
    }
    for (int32_t x = from; x <= to; ++x) {
      const bool set = ((b >> (7 - (x & 7))) & 1) != 0;
      if (set && open < 0) {
        open = x;
      } else if (!set && open >= 0) {
        runs.push_back({y, open, x - 1, runs.size()});
        open = -1;
      }
    }
  }
  if (open >= 0) runs.push_back({y, open, right, runs.size()});
}

// The 8-connected bodies of ink of the box (page columns and rows), at most `most` of them,
// in the order of their first pixel row by row; empty when there are more. The box's rows
// are cut into runs of ink, and runs that touch (by a side or a corner) on neighbouring rows
// are one body.
std::vector<Body> bodies(const Rect& g, size_t most) {
  // Kept from glyph to glyph so that its room is not asked for again each time.
  static std::vector<Run> runs;
  static std::vector<size_t> body_of;
  runs.clear();
  const int32_t left = g.x0, right = g.x0 + g.lx - 1;
  auto root_of = [](size_t r) {
    while (runs[r].root != r) r = runs[r].root = runs[runs[r].root].root;
    return r;
  };
  size_t above = 0;  // the first run of the row above
  for (int32_t y = g.y0; y < g.y0 + g.ly; ++y) {
    const size_t here = runs.size();
    row_runs(RowPtrs[y - Base], y, left, right, runs);
    // Runs of the row above that reach a column beside or under a run of this row join it.
    size_t a = above;
    for (size_t r = here; r < runs.size(); ++r) {
      while (a < here && runs[a].x1 < runs[r].x0 - 1) ++a;
      for (size_t k = a; k < here && runs[k].x0 <= runs[r].x1 + 1; ++k) {
        const size_t p = root_of(k), q = root_of(r);
        if (p < q) {
          runs[q].root = p;
        } else if (q < p) {
          runs[p].root = q;
        }
      }
    }
    above = here;
  }
  std::vector<Body> out;
  body_of.resize(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    const size_t root = root_of(r);
    if (root == r) {
      if (out.size() == most) return {};
      body_of[r] = out.size();
      out.push_back({run.x0, run.y, run.x1, run.y});
      continue;
    }
    Body& b = out[body_of[root]];
    b.x0 = std::min(b.x0, run.x0);
    b.x1 = std::max(b.x1, run.x1);
    b.y1 = std::max(b.y1, run.y);
  }
  return out;
}

// The baseline of the line: the middle bottom row of its glyphs about as high as its small
// letters (four to six fifths of h); -1 when there are none.
int32_t baseline(StrModel& line, int16_t h) {
  std::vector<int32_t> bottoms;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    if (5 * int32_t{m->ly} < 4 * int32_t{h} || 5 * int32_t{m->ly} > 6 * int32_t{h}) continue;
    bottoms.push_back(m->y0 + m->ly - 1);
  }
  if (bottoms.empty()) return -1;
  auto mid = bottoms.begin() + static_cast<std::ptrdiff_t>(bottoms.size() / 2);
  std::nth_element(bottoms.begin(), mid, bottoms.end());
  return *mid;
}

// The measures, in twentieths of the line's letter height h.
constexpr int MARK_HIGH = 12;  // highest mark: 0.6 h
constexpr int MARK_WIDE = 8;   // widest mark: 0.4 h
constexpr int MARK_LEAST = 4;  // narrowest and lowest mark: 0.2 h (less is a broken serif)
constexpr int ON_BASE = 5;     // how far above the baseline the mark's top may be: 0.25 h
constexpr int LETTER = 13;     // lowest letter left: 0.65 h
constexpr size_t MOST_BODIES = 8;
// A line is of broken print when more than this share (percent) of its glyphs of letter
// height read as nothing or through the reject node: there small bodies of ink at the foot
// of a letter are as often pieces of it as marks.
constexpr int BROKEN_SHARE = 10;

bool is_stop_code(uint8_t c) {
  return c == 0x2C || c == 0x2E;
}

TrialReading read_body(const Body& b) {
  return TrialRead(w16(b.x0), w16(b.y0 - Base), w16(b.x1), w16(b.y1 - Base));
}

// Whether the glyph's rightmost column of ink could be a column of a mark that parts_of
// takes: the mark reaches furthest right, so that column holds ink of it at or below the
// mark's top row, which lies no higher than ON_BASE over the baseline and has a quarter of
// the letter height of white over it in every column of the mark. Most letters fail this on
// one column, before their bodies are sought.
bool may_end_in_mark(const Rect& g, int16_t h, int32_t base) {
  const int32_t bottom = g.y0 + g.ly - 1;
  const int32_t first = g.x0 >> 3, last = (g.x0 + g.lx - 1) >> 3;
  // The rightmost column with ink: the box's rows ORed together, from its right end.
  int32_t right = -1;
  for (int32_t byte = last; byte >= first && right < 0; --byte) {
    const int32_t from = std::max<int32_t>(g.x0, byte * 8);
    const int32_t to = std::min<int32_t>(g.x0 + g.lx - 1, byte * 8 + 7);
    uint8_t mask = 0;
    for (int32_t x = from; x <= to; ++x) mask = static_cast<uint8_t>(mask | 0x80 >> (x & 7));
    uint8_t any = 0;
    for (int32_t y = g.y0; y <= bottom; ++y)
      any = static_cast<uint8_t>(any | RowPtrs[y - Base][byte]);
    any &= mask;
    if (any != 0) right = byte * 8 + 7 - std::countr_zero(any);
  }
  if (right < 0) return false;
  int32_t lowest = -1;  // the lowest ink of that column in the box
  for (int32_t y = bottom; y >= g.y0 && lowest < 0; --y)
    if (ink(right, y)) lowest = y;
  // The mark is at least MARK_LEAST wide, so the columns from its least width left of
  // `right` to `right` are all its own and white over its top.
  const int32_t least = (MARK_LEAST * int32_t{h} + 19) / 20;
  const int32_t left = std::max<int32_t>(right - std::max<int32_t>(least, 1) + 1, 0);
  auto white = [left, right](int32_t y) {
    const uint8_t* row = RowPtrs[y - Base];
    for (int32_t byte = left >> 3; byte <= right >> 3; ++byte) {
      const int32_t from = std::max(left, byte * 8) & 7, to = std::min(right, byte * 8 + 7) & 7;
      const auto mask = static_cast<uint8_t>((0xFF >> from) & (0xFF << (7 - to)));
      if ((row[byte] & mask) != 0) return false;
    }
    return true;
  };
  // The mark's top row: within the box, at or above `lowest`, no higher than ON_BASE over
  // the baseline; the rows over it, a quarter of h and no higher than the band, are white.
  const int32_t first_top = std::max<int32_t>(g.y0, base - ON_BASE * int32_t{h} / 20);
  int32_t run = 0;  // white rows ending at the row before y
  for (int32_t y = std::max<int32_t>(first_top - h / 4, Base); y <= lowest; ++y) {
    if (y >= first_top && run >= y - std::max<int32_t>(y - h / 4, Base)) return true;
    run = white(y) ? run + 1 : 0;
  }
  return false;
}

// The mark and the letter a glyph may be parted into; false when it is no such glyph.
bool parts_of(const Rect& g, int16_t h, int32_t base, Body& letter, Body& mark) {
  const int32_t bottom = g.y0 + g.ly - 1;
  if (bottom < base || 20 * int32_t{g.ly} < LETTER * int32_t{h} || g.lx > 255 || g.ly > 255)
    return false;
  if (g.x0 < 0 || g.x0 + g.lx > 8 * int32_t{LenStrGood} || g.y0 - Base < 0 ||
      bottom - Base >= BandRows())
    return false;
  if (!may_end_in_mark(g, h, base)) return false;
  const std::vector<Body> v = bodies(g, MOST_BODIES);
  if (v.size() < 2) return false;
  // The mark: the body reaching furthest right.
  size_t k = 0;
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i].x1 > v[k].x1) k = i;
  mark = v[k];
  const int32_t mh = mark.y1 - mark.y0 + 1, mw = mark.x1 - mark.x0 + 1;
  if (20 * mh > MARK_HIGH * int32_t{h} || 20 * mw > MARK_WIDE * int32_t{h}) return false;
  if (20 * mh < MARK_LEAST * int32_t{h} || 20 * mw < MARK_LEAST * int32_t{h}) return false;
  if (20 * (base - mark.y0) > ON_BASE * int32_t{h} || mark.y1 < base) return false;
  if (2 * (mark.x0 - g.x0) < g.lx) return false;  // in the right half of the box
  // Paper over the mark for a quarter of the letter height: a stop or a comma under an arm
  // or beside a tail, not the broken-off foot of a bowl or a stem.
  for (int32_t y = std::max<int32_t>(mark.y0 - h / 4, Base); y < mark.y0; ++y)
    for (int32_t x = mark.x0; x <= mark.x1; ++x)
      if (ink(x, y)) return false;
  bool any = false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i == k) continue;
    if (!any) {
      letter = v[i];
      any = true;
      continue;
    }
    letter.x0 = std::min(letter.x0, v[i].x0);
    letter.y0 = std::min(letter.y0, v[i].y0);
    letter.x1 = std::max(letter.x1, v[i].x1);
    letter.y1 = std::max(letter.y1, v[i].y1);
  }
  return any && 20 * (letter.y1 - letter.y0 + 1) >= LETTER * int32_t{h} && letter.x0 < mark.x0;
}

}  // namespace

int16_t SplitMergedStops(StrModel& line, int16_t h, int16_t unread_share) {
  if (Derevo == nullptr || h <= 0 || unread_share > BROKEN_SHARE) return 0;
  const int32_t base = baseline(line, h);
  if (base < 0) return 0;
  std::vector<Segment*> v;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next())
    v.push_back(static_cast<Segment*>(m));
  std::vector<Segment*> parted;
  for (Segment* g : v) {
    Body letter{}, mark{};
    if (!g->children.is_empty() || !parts_of(*g, h, base, letter, mark)) continue;
    // A glyph the tree reads with its mark ("r." as two characters) is left whole.
    const TrialReading whole = read_body({g->x0, g->y0, g->x0 + g->lx - 1, g->y0 + g->ly - 1});
    if (whole.chars > 1) continue;
    const TrialReading m = read_body(mark);
    if (m.chars != 1 || m.rejected || !is_stop_code(m.first)) continue;
    const TrialReading l = read_body(letter);
    if (l.chars < 1 || l.rejected || is_stop_code(l.first)) continue;
    const SegAttr a(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT);
    Segment* left =
        model_new<Segment>(w16(letter.x0), w16(letter.y0), w16(letter.x1 - letter.x0 + 1),
                           w16(letter.y1 - letter.y0 + 1), a);
    Segment* right = model_new<Segment>(w16(mark.x0), w16(mark.y0), w16(mark.x1 - mark.x0 + 1),
                                        w16(mark.y1 - mark.y0 + 1), a);
    if (left == nullptr || right == nullptr) {
      delete left;
      delete right;
      continue;
    }
    if (g->children.add_tail(left) == 0) {  // left is destroyed with the failed item
      delete right;
      continue;
    }
    if (g->children.add_tail(right) == 0) {
      while (g->children.first() != nullptr) g->children.del_cur();
      continue;
    }
    parted.push_back(g);
  }
  if (parted.empty()) return 0;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    if (std::find(parted.begin(), parted.end(), m) == parted.end()) continue;
    line.children.subst_cur();  // the walk goes on with the letter and the mark
  }
  return static_cast<int16_t>(parted.size());
}
