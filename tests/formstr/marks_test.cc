// Strips of marks joined to the line below them.
#include "formstr/marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/model.h"
#include "support/band.h"

namespace {

struct Mark {
  int x0, y0, lx, ly;
};

struct Case {
  const char* what;
  std::vector<Mark> marks;  // over a line of six letters 10 x 16 at rows 20 .. 35
  int strips;               // after the join
};

// A line with neither ascenders nor capitals, and marks over it.
TEST(MarkStrips, MarksJustOverALineJoinIt) {
  const Case cases[] = {
      {"a breve three rows over its letter", {{5, 14, 6, 3}}, 1},
      {"two breves", {{5, 14, 6, 3}, {61, 14, 6, 3}}, 1},
      {"a breve eight rows over the line: too far", {{5, 9, 6, 3}}, 2},
      {"a dot over every letter: a line of its own",
       {{6, 14, 3, 3},
        {20, 14, 3, 3},
        {34, 14, 3, 3},
        {48, 14, 3, 3},
        {62, 14, 3, 3},
        {76, 14, 3, 3}},
       2},
      {"a mark as high as half the letters", {{5, 9, 6, 8}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Band band(48, 16);
    for (int i = 0; i < 6; ++i) band.fill(4 + 14 * i, 20, 10, 16);
    for (const Mark& m : c.marks) band.fill(m.x0, m.y0, m.lx, m.ly);
    Segment whole = band.whole();
    whole.attr.open_bottom = 0;
    whole.cut_strs();
    ASSERT_EQ(whole.children.count, 2);
    join_mark_strips(whole);
    ASSERT_EQ(whole.children.count, c.strips);
    if (c.strips != 1) continue;
    // The line's strip took the marks' rows and their pieces beside its letters.
    Segment* line = static_cast<Segment*>(whole.children.first());
    EXPECT_EQ(line->y0, c.marks[0].y0);
    EXPECT_EQ(line->y0 + line->ly, 36);
    EXPECT_EQ(line->children.count, static_cast<int16_t>(6 + c.marks.size()));
  }
}

}  // namespace
