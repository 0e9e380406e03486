// Size statistics of a strip, the thresholds derived from them, and the distance between
// pieces. The geometric predicates built on the thresholds are methods of Segment
// (model/segment.h); their bodies live in sizes.cc beside the thresholds they read.
#pragma once

#include <cstdint>

class Rect;
class Statist;

// First estimate of the thresholds, from the widths W and heights H of a strip's pieces.
// Moves the split points of W and H.
void set_constants(Statist& W, Statist& H);
// Second estimate, from the characters of all lines of a strip: widths W, heights H and gaps G
// between characters. Leaves LOCAL_X, LOCAL_Y, NEAR_X and the NEAR_Y values as they are.
// Moves the split points of all three.
void new_constants(Statist& W, Statist& H, Statist& G);
// Squared distance of the two centres, 0 .. 30000 (30000 for anything farther).
int16_t mera(const Rect& a, const Rect& b);
