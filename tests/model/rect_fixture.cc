/*
 * Lists a segment's direct children as plain rectangles, moving the child list's cursor, and
 * formats them as one string; an empty list gives an empty string.
 */
#include "rect_fixture.h"

std::vector<Rect> child_rects(Segment& s) {
  std::vector<Rect> out;
  for (Model* m = s.children.first(); m; m = s.children.next()) out.push_back(*m);
  return out;
}

std::string str(const Rect& r) {
  return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.lx) + "," +
         std::to_string(r.ly);
}

std::string str(const std::vector<Rect>& rs) {
  std::string out;
  for (const Rect& r : rs) {
    out += '(';
    out += str(r);
    out += ')';
  }
  return out;
}
