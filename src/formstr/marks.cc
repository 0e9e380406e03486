// Strips of marks that belong to the line below them.
#include "formstr/marks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/model.h"

namespace {

// The middle height of the strip's pieces: its letter height, where it holds a line.
int32_t middle_height(Segment& strip) {
  std::vector<int16_t> heights;
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next())
    heights.push_back(m->ly);
  if (heights.empty()) return 0;
  auto mid = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
  std::nth_element(heights.begin(), mid, heights.end());
  return *mid;
}

// Whether a piece of `below` shares columns with the mark and has its top under the mark's
// bottom, at most `reach` rows further down.
bool over_a_letter(const Model& mark, Segment& below, int32_t reach) {
  const int32_t bottom = mark.y0 + mark.ly - 1;
  for (Model* b = below.children.first(); b != nullptr; b = below.children.next()) {
    if (b->x0 > mark.x0 + mark.lx - 1 || b->x0 + b->lx - 1 < mark.x0) continue;
    if (b->y0 > bottom && b->y0 - bottom <= reach) return true;
  }
  return false;
}

// Whether the pieces of `marks` can be the marks over the letters of `below`, whose letter
// height is h: fewer than a third as many as the letters, each lower than half of h, no
// wider than h and over a letter within a third of h (a speck beside the letters, in the
// gap between two columns, is none).
bool are_marks_of(Segment& marks, Segment& below, int32_t h) {
  if (marks.children.count == 0 || 3 * marks.children.count > below.children.count) return false;
  for (Model* m = marks.children.first(); m != nullptr; m = marks.children.next()) {
    if (2 * int32_t{m->ly} > h || m->lx > h) return false;
    // over_a_letter walks the other set: this one's cursor stays where it is.
    if (!over_a_letter(*m, below, h / 3 + 1)) return false;
  }
  return true;
}

}  // namespace

int join_mark_strips(Segment& band) {
  int joined = 0;
  Model* m = band.children.first();
  while (m != nullptr) {
    Segment* marks = static_cast<Segment*>(m);
    Model* n = band.children.next();
    if (n == nullptr) break;
    Segment* below = static_cast<Segment*>(n);
    const int32_t gap = int32_t{below->y0} - (marks->y0 + marks->ly);
    if (marks->attr.open_bottom || marks->attr.open_top || 3 * int32_t{marks->ly} > below->ly ||
        gap < 1 || 4 * gap > below->ly) {
      m = n;
      continue;
    }
    if (marks->children.is_empty()) marks->main_break();
    if (below->children.is_empty()) below->main_break();
    const int32_t h = middle_height(*below);
    if (2 * int32_t{marks->ly} > h || 3 * gap > h || !are_marks_of(*marks, *below, h)) {
      m = n;
      continue;
    }
    while (marks->children.first() != nullptr) below->children.add_tail(marks->children.get_cur());
    const int16_t left = std::min(marks->x0, below->x0);
    const auto right = static_cast<int16_t>(std::max(marks->x0 + marks->lx, below->x0 + below->lx));
    const auto bottom = static_cast<int16_t>(below->y0 + below->ly);
    below->x0 = left;
    below->lx = static_cast<int16_t>(right - left);
    below->y0 = marks->y0;
    below->ly = static_cast<int16_t>(bottom - marks->y0);
    // The cursor is on `below`: step back to the marks and take them out.
    band.children.prev();
    band.children.del_cur();
    ++joined;
    m = band.children.next();  // `below` again: it may hold the marks of the next strip
  }
  return joined;
}
