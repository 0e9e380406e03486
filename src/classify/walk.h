// Classifying one glyph by a walk of the recognition tree. Glyph boxes are inclusive:
// x in pixel columns of the image, y as indexes into RowPtrs (page row - Base).
#pragma once

#include <cstdint>

#include "classify/classify_state.h"
#include "classify/node_procs.h"

// Steps a glyph's walk may take: more than there are nodes, so only a walk that runs in a
// cycle reaches it. Such a walk stops there and keeps the characters it emitted.
inline constexpr int16_t WALK_STEP_LIMIT = NODE_COUNT;

// Result of NodeTest when the node sends the glyph to the reject node.
inline constexpr int16_t TEST_REJECT = -1;

// Classifies one glyph: prepares it and walks the tree from its start node until a
// successor of -1 or of a node that is not loaded. Returns 0.
int16_t RasposSymbol(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// One step: runs the test of `node` for the glyph and returns its successor, NODE_REJECT,
// or NODE_STOP when `node` names no loaded record.
int16_t GoNextUsel(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t node);

// True when the box can be examined: at least two pixels wide and two rows high, inside
// the image width and the rows of the current band, and no side longer than PROFILE_MAX.
bool BoxUsable(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Fills the fringe rows of a usable box (BoxUsable) as PrepareGlyph does: its top row takes
// the ink of the row under it, its bottom row the ink of the row over it, over its columns.
void FillFringe(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Prepares a glyph for its walk and returns the start node (NODE_START or NODE_REJECT).
// A usable box gets its fringe rows filled (this changes the band's rows) and its whole
// profiles in BufHor / BufVert; another box is filled and profiled as far as it lies inside
// the band and the image: an edge row is filled only when it and its inner neighbour are
// both rows of the box in the band, over the box's columns inside the image.
int16_t PrepareGlyph(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// The pixel rectangle of a node's local window in a box (inclusive).
struct LocalRect {
  int16_t x0;
  int16_t y0;
  int16_t x1;
  int16_t y1;
};
LocalRect LocalWindow(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const TreeNode& node);

// Runs the test of one node record for a prepared glyph, without following successors:
// 1 true, 0 false, TEST_REJECT when the local window has too many series or the procedure
// number names no procedure. An end node appends its character and yields 1.
int16_t NodeTest(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const TreeNode& node);

// The test procedure of a node record over a series list of n + 1 series (the glyph's box
// h rows by w columns for the proportion test): 1 true, 0 false, TEST_REJECT when the
// procedure number names no test. End nodes are not tests; NodeTest runs those.
int16_t SeriesTest(const TreeNode& node, const Series* list, int16_t n, int16_t h, int16_t w);
