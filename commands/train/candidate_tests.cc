/*
 * Builds a list of parameterised node tests and measures each one on a glyph. The constructor
 * fills the windows first, since the number of series lists depends on them. For a glyph,
 * profile() copies the series that the recogniser left in its buffers and adds those of the
 * windows; levels() then searches each candidate's threshold through holds(). List 0 is the rows
 * and 1 the columns of the whole glyph, 2 + 2k the rows and 3 + 2k the columns of window k.
 */
#include "candidate_tests.h"

#include <cstdio>

#include "classify/process.h"
#include "classify/walk.h"
#include "model/band.h"

namespace train {
namespace {

// Crossing codes a row profile can hold, and a column profile.
constexpr uint8_t kRowCodes[] = {CODE_BLANK, CODE_ONE,  CODE_TWO,
                                 CODE_THREE, CODE_FOUR, CODE_LONG_ROW};
constexpr uint8_t kColCodes[] = {CODE_BLANK, CODE_ONE,  CODE_TWO,
                                 CODE_THREE, CODE_FOUR, CODE_LONG_COL};
// A stop code no series carries: the sums then run to the end of the list.
constexpr uint8_t kNoStop = 0x80;

// Counts through the non-empty subsets of the six codes, bit i of the counter standing for
// codes[i]: 5 (binary 101) gives codes[0] | codes[2]. That makes 63 masks, against the 12 of
// few_masks().
std::vector<uint8_t> all_masks(const uint8_t* codes) {
  std::vector<uint8_t> m;
  for (int bits = 1; bits < 64; ++bits) {
    uint8_t mask = 0;
    for (int i = 0; i < 6; ++i)
      if (bits & (1 << i)) mask |= codes[i];
    m.push_back(mask);
  }
  return m;
}

// Single codes and the pairs of neighbouring stroke counts.
std::vector<uint8_t> few_masks(const uint8_t* codes) {
  std::vector<uint8_t> m(codes, codes + 6);
  m.push_back(uint8_t(codes[1] | codes[5]));  // any single stroke
  m.push_back(uint8_t(codes[1] | codes[2]));
  m.push_back(uint8_t(codes[2] | codes[3]));
  m.push_back(uint8_t(codes[3] | codes[4]));
  m.push_back(uint8_t(codes[2] | codes[3] | codes[4]));  // two strokes or more
  m.push_back(uint8_t(codes[0] | codes[1]));
  return m;
}

// Values go to p1, p2 and on in order; parameters not given stay zero, and more than five values
// would run past the slots.
TreeNode make(uint8_t proc, uint8_t local, uint8_t profile, std::initializer_list<uint8_t> p) {
  TreeNode n{};
  n.proc = proc;
  n.local = local;
  n.profile = profile;
  uint8_t* slots[] = {&n.p1, &n.p2, &n.p3, &n.p4, &n.p5};
  int i = 0;
  for (uint8_t v : p) *slots[i++] = v;
  return n;
}

uint8_t& param(TreeNode& n, int slot) {
  uint8_t* slots[] = {&n.p1, &n.p2, &n.p3, &n.p4, &n.p5};
  return *slots[slot];
}

}  // namespace

Catalogue::Catalogue(bool more_windows) {
  // Halves and thirds across and down, and the quarters.
  windows_ = {{0, 50, 0, 100},   {50, 100, 0, 100}, {0, 33, 0, 100},   {33, 67, 0, 100},
              {67, 100, 0, 100}, {0, 100, 0, 50},   {0, 100, 50, 100}, {0, 100, 0, 33},
              {0, 100, 33, 67},  {0, 100, 67, 100}, {0, 50, 0, 50},    {50, 100, 0, 50},
              {0, 50, 50, 100},  {50, 100, 50, 100}};
  if (more_windows)
    windows_.insert(windows_.end(), {{0, 20, 0, 100},
                                     {80, 100, 0, 100},
                                     {0, 100, 0, 20},
                                     {0, 100, 80, 100},
                                     {25, 75, 0, 100},
                                     {0, 100, 25, 75},
                                     {25, 75, 25, 75},
                                     {0, 100, 40, 60}});
  // The aspect test reads the box size instead of a series, hence list -1. slot keeps its default
  // 0, so p1 is the threshold and p2 the mode.
  for (uint8_t mode : {0, 1}) {
    Candidate c;
    c.node = make(0, 0, 0, {0, mode});
    c.list = -1;
    candidates_.push_back(c);
  }
  // From 2 on, two lists in a row belong to one window: list 7 is the columns of window (7 - 2) /
  // 2 = 2.
  for (size_t list = 0; list < list_count(); ++list) {
    const bool local = list >= 2;
    const uint8_t rows = (list % 2 == 0) ? 1 : 0;
    const uint8_t* codes = rows ? kRowCodes : kColCodes;
    const std::vector<uint8_t> masks = local ? few_masks(codes) : all_masks(codes);
    const uint8_t long_code = codes[5];
    auto add = [&](TreeNode n, int8_t slot) {
      Candidate c;
      c.node = n;
      c.node.local = local;
      c.node.profile = rows;
      if (local) {
        const WindowPct& w = windows_[(list - 2) / 2];
        c.node.x_from = w.x_from, c.node.x_to = w.x_to;
        c.node.y_from = w.y_from, c.node.y_to = w.y_to;
      }
      c.slot = slot;
      c.list = int16_t(list);
      candidates_.push_back(c);
    };
    for (uint8_t m : masks) {
      add(make(1, 0, 0, {0, m}), 0);
      add(make(3, 0, 0, {0, m}), 0);
      // Here the threshold sits in p2, after the mask, so the slot is 1 and p3 stays fixed at 255.
      add(make(6, 0, 0, {m, 0, 255}), 1);
      for (uint8_t which : {0, 1}) add(make(5, 0, 0, {m, which}), -1);
      for (uint8_t dir : {0, 1}) add(make(15, 0, 0, {0, m, dir}), 0);
      if (!local)
        for (uint8_t dir : {0, 1}) add(make(9, 0, 0, {0, m, dir}), 0);
    }
    const std::vector<uint8_t> stops = {CODE_BLANK, CODE_TWO, long_code, CODE_MANY};
    for (uint8_t m : few_masks(codes))
      for (uint8_t stop : stops)
        for (uint8_t dir : {0, 1}) {
          if (local && (stop == CODE_MANY || stop == CODE_TWO)) continue;
          add(make(12, 0, 0, {0, m, stop, dir}), 0);
        }
    if (local) continue;
    for (uint8_t a : kRowCodes)
      for (uint8_t b : kRowCodes) {
        const uint8_t ma = a == CODE_LONG_ROW ? long_code : a;
        const uint8_t mb = b == CODE_LONG_ROW ? long_code : b;
        if (ma == mb) continue;
        for (uint8_t stop : {CODE_BLANK, long_code, CODE_TWO, kNoStop}) {
          if (stop == ma || stop == mb) continue;
          for (uint8_t dir : {0, 1}) {
            add(make(2, 0, 0, {0, ma, mb, stop, dir}), 0);
            add(make(7, 0, 0, {0, ma, mb, stop, dir}), 0);
          }
        }
      }
    for (int mi = 0; mi < 6; ++mi)
      for (uint8_t bound : {CODE_BLANK, CODE_TWO, long_code})
        for (uint8_t dir : {0, 1})
          if (codes[mi] != bound) add(make(10, 0, 0, {0, codes[mi], bound, dir}), 0);
  }
}

GlyphLists Catalogue::profile(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool usable) const {
  GlyphLists g;
  g.h = int16_t(y1 - y0 + 1);
  g.w = int16_t(x1 - x0 + 1);
  g.usable = usable;
  g.lists.resize(list_count());
  g.rejected.assign(list_count(), false);
  // nSerHor and nSerVert are indexes of the last series, hence the + 1. Copies are taken so that
  // the lists outlast the next glyph's preparation.
  g.lists[0].assign(BufHor, BufHor + nSerHor + 1);
  g.lists[1].assign(BufVert, BufVert + nSerVert + 1);
  // The window lists stay empty for such a glyph, so holds() answers false on them, while the
  // whole-glyph and aspect tests still run.
  if (!usable) return g;
  // One static buffer serves all calls, so two threads must not profile at the same time.
  static Series scratch[SERIES_MAX];
  for (size_t k = 0; k < windows_.size(); ++k) {
    TreeNode n{};
    n.local = 1;
    n.x_from = windows_[k].x_from, n.x_to = windows_[k].x_to;
    n.y_from = windows_[k].y_from, n.y_to = windows_[k].y_to;
    const LocalRect r = LocalWindow(x0, y0, x1, y1, n);
    for (uint8_t dir : {1, 0}) {
      const int16_t last = PROCESS(RowPtrs, r.y0, r.y1, r.x0, r.x1, scratch, dir);
      const size_t index = 2 + 2 * k + (dir ? 0 : 1);
      g.lists[index].assign(scratch, scratch + last + 1);
      // last is an index, so a window is rejected from LOCAL_SERIES_MAX + 1 series on; its tests
      // then fail at all thresholds.
      g.rejected[index] = last >= LOCAL_SERIES_MAX;
    }
  }
  return g;
}

// Puts p into a copy of the node and runs the test on the stored series. A missing, empty or
// rejected list, a TEST_REJECT and a zero result all count as not holding.
bool Catalogue::holds(const Candidate& c, const GlyphLists& g, int p) const {
  TreeNode n = c.node;
  if (c.slot >= 0) param(n, c.slot) = uint8_t(p);
  if (c.list < 0) return Proc000(g.h, g.w, n.p1, n.p2);
  if (c.list >= int(g.lists.size()) || g.lists[size_t(c.list)].empty()) return false;
  if (g.rejected[size_t(c.list)]) return false;
  const Series* l = g.lists[size_t(c.list)].data();
  const int16_t last = int16_t(g.lists[size_t(c.list)].size() - 1);
  const int16_t result = SeriesTest(n, l, last, g.h, g.w);
  return result != TEST_REJECT && result != 0;
}

void Catalogue::levels(const GlyphLists& g, uint8_t* out) const {
  for (size_t i = 0; i < candidates_.size(); ++i) {
    const Candidate& c = candidates_[i];
    if (c.slot < 0) {
      // With the two extremes, any threshold from 0 to 254 separates the glyphs that pass from
      // those that fail.
      out[i] = holds(c, g, 0) ? LEVEL_MAX : 0;
      continue;
    }
    // The first threshold at which the test fails; the tests are monotone in it.
    int lo = 0, hi = LEVEL_MAX;
    // Halves the range 0 to 255 in eight steps: for a test that holds up to p = 9, the tries 127,
    // 63, 31, 15, 7, 11, 9 and 10 end at level 10. The largest p tried is 254.
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (holds(c, g, mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    out[i] = uint8_t(lo);
  }
}

TreeNode Catalogue::node(const Candidate& c, int p) const {
  TreeNode n = c.node;
  if (c.slot >= 0) param(n, c.slot) = uint8_t(p);
  return n;
}

std::string Candidate::describe(int p) const {
  char buf[160];
  TreeNode n = node;
  if (slot >= 0) param(n, slot) = uint8_t(p);
  std::snprintf(buf, sizeof buf, "proc %2d %s %s p=%3d,%3d,%3d,%3d,%3d win %3d-%3d x %3d-%3d",
                n.proc, n.local ? "local" : "whole", n.profile ? "rows" : "cols", n.p1, n.p2, n.p3,
                n.p4, n.p5, n.x_from, n.x_to, n.y_from, n.y_to);
  return buf;
}

}  // namespace train
