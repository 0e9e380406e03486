// Marks beside a line that are no glyphs of it.
//
// A scanner's black edge has a ragged border: just inside it stand slivers a pixel or two
// wide and as tall as letters, apart from the band by a white column or two. The band
// itself is set aside before lines are formed, but a sliver is as narrow as a letter piece
// and joins the line, where it ends the text as a stick and its wide gap from the text
// raises the word-space threshold above every word gap of the line.
#include "classify/slivers.h"

#include <algorithm>
#include <vector>

#include "model/band.h"
#include "model/model.h"

namespace {

int16_t w16(int32_t v) {
  return static_cast<int16_t>(v);
}

int16_t BandRows() {
  return FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
}

// Whether the band holds page rows y0 .. y1 and page columns x0 .. x1.
bool held(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return x0 >= 0 && x1 < 8 * int32_t{LenStrGood} && y0 - Base >= 0 && y1 - Base < BandRows() &&
         x0 <= x1 && y0 <= y1;
}

bool ink(int32_t x, int32_t y) {
  return ((RowPtrs[y - Base][x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

// Whether page column x is ink in all but an eighth of the rows y0 .. y1.
bool solid_column(int32_t x, int32_t y0, int32_t y1) {
  int32_t n = 0;
  for (int32_t y = y0; y <= y1; ++y) n += ink(x, y) ? 1 : 0;
  const int32_t rows = y1 - y0 + 1;
  return n >= rows - rows / 8;
}

constexpr int BESIDE = 4;  // how far from a band a sliver stands, in pixels
constexpr int THIN = 4;    // a sliver is at most a THIN-th of the line's stroke width

// Whether every column of g is solid over its rows.
bool is_solid(const Rect& g) {
  for (int32_t x = g.x0; x < g.x0 + g.lx; ++x)
    if (!solid_column(x, g.y0, g.y0 + g.ly - 1)) return false;
  return true;
}

// Whether a column that is solid from half g's height above it to half its height below it
// stands within BESIDE pixels left or right of g: a band or a rule, which runs on past the
// line's rows, and no letter beside g (the other l of "ll").
bool beside_band(const Rect& g) {
  const int32_t y0 = std::max<int32_t>(g.y0 - g.ly / 2, Base);
  const int32_t y1 = std::min<int32_t>(g.y0 + g.ly - 1 + g.ly / 2, Base + BandRows() - 1);
  if (y1 - y0 + 1 < 2 * int32_t{g.ly} - 1) return false;  // the band cannot show it
  for (int32_t d = 1; d <= BESIDE; ++d) {
    const int32_t l = g.x0 - d, r = g.x0 + g.lx - 1 + d;
    if (held(l, y0, l, y1) && solid_column(l, y0, y1)) return true;
    if (held(r, y0, r, y1) && solid_column(r, y0, y1)) return true;
  }
  return false;
}

}  // namespace

bool IsEdgeSliver(const Rect& piece) {
  return 8 * int32_t{piece.lx} <= piece.ly &&
         held(piece.x0, piece.y0, piece.x0 + piece.lx - 1, piece.y0 + piece.ly - 1) &&
         is_solid(piece) && beside_band(piece);
}

int16_t line_stroke_width(StrModel& line) {
  std::vector<int16_t> runs;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    const int32_t y = m->y0 + m->ly / 2, x1 = m->x0 + m->lx - 1;
    if (!held(m->x0, y, x1, y)) continue;
    int32_t run = 0;
    for (int32_t x = m->x0; x <= x1 + 1; ++x) {
      if (x <= x1 && ink(x, y)) {
        ++run;
      } else if (run > 0) {
        runs.push_back(w16(run));
        run = 0;
      }
    }
  }
  if (runs.empty()) return 0;
  auto mid = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
  std::nth_element(runs.begin(), mid, runs.end());
  return *mid;
}

int16_t DropSlivers(StrModel& line) {
  const int16_t stroke = line_stroke_width(line);
  if (stroke <= 0) return 0;
  std::vector<const Model*> drop;
  const Model* last = line.children.last();
  bool first = true;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    const bool end = first || m == last;
    first = false;
    if (!held(m->x0, m->y0, m->x0 + m->lx - 1, m->y0 + m->ly - 1) || m->lx > stroke ||
        !is_solid(*m))
      continue;
    if ((end && THIN * int32_t{m->lx} <= stroke && m->lx == 1) || beside_band(*m))
      drop.push_back(m);
  }
  if (drop.empty() || drop.size() == static_cast<size_t>(line.children.count)) return 0;
  int16_t n = 0;
  for (Model* m = line.children.first(); m != nullptr; m = line.children.next()) {
    if (std::find(drop.begin(), drop.end(), m) == drop.end()) continue;
    line.children.del_cur();
    ++n;
  }
  return n;
}
