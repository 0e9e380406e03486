// The candidate tests of the tree grower: every node procedure of the recogniser over the
// whole-glyph profiles and a set of local windows, with the masks, stop codes and
// directions worth trying. A candidate's outcome on a glyph is measured by running the
// recogniser's own procedures, and kept as a level: the test with threshold p holds
// exactly when p < level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classify/classify_state.h"

namespace train {

// A local window in percent of the glyph box.
struct WindowPct {
  uint8_t x_from, x_to, y_from, y_to;
};

// The series lists a glyph's tests read: the whole-glyph row and column profiles, then a
// row and a column profile per local window.
struct GlyphLists {
  int16_t h = 0, w = 0;
  bool usable = false;  // false: the walk starts at the reject node
  std::vector<std::vector<Series>> lists;
  std::vector<bool> rejected;  // per list: the local window has too many series
};

// One candidate: a node record whose threshold parameter (slot 0 = p1, 1 = p2) is filled
// in by the split; slot -1 for a test without threshold.
struct Candidate {
  TreeNode node{};
  int8_t slot = 0;
  int16_t list = -1;  // index into GlyphLists::lists; -1 for the aspect test
  std::string describe(int p) const;
};

// Levels saturate here: thresholds above LEVEL_MAX - 1 are not tried.
inline constexpr int LEVEL_MAX = 255;

class Catalogue {
 public:
  // more_windows: besides the halves, thirds and quarters, the strips along the edges and
  // through the middle and the centre.
  explicit Catalogue(bool more_windows = false);
  const std::vector<Candidate>& candidates() const { return candidates_; }
  const std::vector<WindowPct>& windows() const { return windows_; }
  size_t list_count() const { return 2 + 2 * windows_.size(); }

  // Profiles the glyph x0..x1, y0..y1 of the current band (already prepared by the
  // recogniser, so that BufHor / BufVert hold its whole profiles) into lists.
  GlyphLists profile(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool usable) const;
  // The level of every candidate on the glyph, into out (candidates().size() bytes).
  void levels(const GlyphLists& g, uint8_t* out) const;
  // Whether candidate c with threshold p holds on the glyph, by the recogniser's procedure.
  bool holds(const Candidate& c, const GlyphLists& g, int p) const;
  // The node record for candidate c with threshold p.
  TreeNode node(const Candidate& c, int p) const;

 private:
  std::vector<WindowPct> windows_;
  std::vector<Candidate> candidates_;
};

}  // namespace train
