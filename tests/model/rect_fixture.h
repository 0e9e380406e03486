// Rectangles for the model tests: the leaves of a segment, and rectangles as text.
#pragma once

#include <string>
#include <vector>

#include "model/segment.h"

// The leaves of a segment (its children, in order) as rectangles.
std::vector<Rect> child_rects(Segment& s);
// "x0,y0,lx,ly" for readable failure messages.
std::string str(const Rect& r);
std::string str(const std::vector<Rect>& rs);
