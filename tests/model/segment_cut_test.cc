#include <gtest/gtest.h>

#include <vector>

#include "model/alloc.h"
#include "model/segment.h"
#include "rect_fixture.h"
#include "support/band.h"

namespace {

SegAttr unfitted(unsigned ol = 0, unsigned ot = 0, unsigned orr = 0, unsigned ob = 0) {
  return SegAttr(0, 0, 0, 0, ol, ot, orr, ob, SEG_BUILT);
}

TEST(HorColor, Table) {
  // Row 100 has ink in columns 3, 9 and 20; row 101 in column 31 (the last of 4 bytes).
  Band band({"...#.....#..........#", "...............................#"}, 4, 100);
  struct Case {
    int16_t row, first, last;
    PixelColor want;
  } cases[] = {
      {100, 0, 2, WHITE},    {100, 0, 3, BLACK},   {100, 3, 3, BLACK},
      {100, 4, 8, WHITE},    {100, 4, 9, BLACK},   {100, 10, 19, WHITE},
      {100, 10, 20, BLACK},  {100, 21, 31, WHITE}, {100, 0, 31, BLACK},
      {101, 0, 30, WHITE},   {101, 31, 31, BLACK}, {101, 24, 31, BLACK},
      {101, 31, 500, BLACK},  // columns past the row's end read as white, nothing past it read
      {101, 32, 500, WHITE}, {100, -40, 3, BLACK}, {100, -40, -1, WHITE},
      {99, 0, 31, WHITE},   // above the band
      {102, 0, 31, WHITE},  // below the band
      {100, 9, 3, WHITE},   // reversed range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Segment::hor_color(c.row, c.first, c.last), c.want)
        << "row " << c.row << " columns " << c.first << ".." << c.last;
  }
}

TEST(Fbit, Table) {
  const uint8_t mask[] = {0x00, 0x10, 0xFF, 0xF0};
  struct Case {
    int16_t from, to;
    PixelColor color;
    int16_t want;
  } cases[] = {
      {0, 32, BLACK, 11}, {11, 32, BLACK, 11}, {12, 32, BLACK, 16}, {12, 16, BLACK, 16},
      {0, 11, BLACK, 11}, {16, 32, WHITE, 28}, {11, 32, WHITE, 12}, {16, 28, WHITE, 28},
      {5, 5, BLACK, 5},   {9, 3, BLACK, 3},    {0, 8, BLACK, 8},    {24, 27, WHITE, 27},
      {3, 13, BLACK, 11}, {0, 32, WHITE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Segment::fbit(mask, c.from, c.to, c.color), c.want)
        << c.from << ".." << c.to << (c.color == BLACK ? " black" : " white");
  }
}

TEST(LineC, MaskClearsBitsOutsideTheSegment) {
  // Ink everywhere in two rows of 4 bytes; the segment covers columns 13 .. 22.
  Band band({std::string(32, '#'), std::string(32, '#')}, 4);
  Segment s(13, 0, 10, 2, unfitted());
  ASSERT_EQ(s.mask_bytes(), 2);
  uint8_t mask[2];
  s.line_c(mask);
  EXPECT_EQ(mask[0], 0x07);             // columns 13, 14, 15 of byte 1
  EXPECT_EQ(mask[1], 0xFE);             // columns 16 .. 22 of byte 2
  Segment one(9, 0, 3, 1, unfitted());  // columns 9 .. 11 in a single byte
  ASSERT_EQ(one.mask_bytes(), 1);
  one.line_c(mask);
  EXPECT_EQ(mask[0], 0x70);
}

TEST(CutStrs, StripsFromRowProfile) {
  // Rows (top to bottom): blank, ink, ink, blank, ink.
  Band band({"", "..#", "#", "", ".#"}, 1, 40);
  Segment s(0, 40, 8, 5, unfitted(1, 1, 1, 1));
  s.cut_strs();
  ASSERT_EQ(s.children.count, 2);
  auto* a = static_cast<Segment*>(s.children.first());
  auto* b = static_cast<Segment*>(s.children.next());
  EXPECT_EQ(str(*a), "0,41,8,2");
  EXPECT_EQ(str(*b), "0,44,8,1");
  EXPECT_EQ(a->attr.open_top, 0) << "does not start at the segment's top";
  EXPECT_EQ(a->attr.open_bottom, 0);
  EXPECT_EQ(b->attr.open_bottom, 1) << "reaches the last row of an open segment";
  for (Segment* c : {a, b}) {
    EXPECT_EQ(c->attr.open_left, 1);
    EXPECT_EQ(c->attr.open_right, 1);
    EXPECT_EQ(c->attr.fit_top, 1);
    EXPECT_EQ(c->attr.fit_bottom, 1);
    EXPECT_EQ(c->attr.fit_left, 0);
    EXPECT_EQ(c->attr.kind, SEG_CUT);
  }
}

TEST(CutStrs, NoInkMakesTheSegmentBlank) {
  Band band({"", "", ""}, 2);
  Segment s(0, 0, 16, 3, unfitted(1, 1, 1, 1));
  s.cut_strs();
  EXPECT_TRUE(s.children.is_empty());
  const SegAttr& a = s.attr;
  EXPECT_EQ(a.fit_left & a.fit_top & a.fit_right & a.fit_bottom, 1);
  EXPECT_EQ(a.open_left | a.open_top | a.open_right | a.open_bottom, 0);
  EXPECT_EQ(a.kind, SEG_BLANK);
}

TEST(CutStrs, FullInkGivesOneStripThatInheritsLeftAndRight) {
  Band band({"#", "#", "#"}, 1);
  Segment s(0, 0, 8, 3, SegAttr(1, 0, 1, 0, 0, 1, 0, 1, SEG_BUILT));
  s.cut_strs();
  ASSERT_EQ(s.children.count, 1);
  auto* strip = static_cast<Segment*>(s.children.first());
  EXPECT_EQ(str(*strip), "0,0,8,3");
  EXPECT_EQ(strip->attr.is_finished(), 1);
  EXPECT_EQ(strip->attr.open_top, 1);
  EXPECT_EQ(strip->attr.open_bottom, 1);
}

TEST(CutChars, PiecesFromColumnMask) {
  // Segment at x0 13, lx 10: ink in columns 13 .. 15 and 20, and just outside at 12 and 23.
  Band band({"............####....##.#"}, 3);
  Segment s(13, 0, 10, 1, SegAttr(0, 1, 0, 0, 1, 1, 1, 0, SEG_BUILT));
  s.cut_chars();
  ASSERT_EQ(str(child_rects(s)), "(13,0,3,1)(20,0,2,1)");
  auto* a = static_cast<Segment*>(s.children.first());
  auto* b = static_cast<Segment*>(s.children.next());
  EXPECT_EQ(a->attr.open_left, 1) << "starts at the segment's left edge";
  EXPECT_EQ(a->attr.open_right, 0);
  EXPECT_EQ(b->attr.open_left, 0);
  EXPECT_EQ(b->attr.open_right, 0) << "column 22 is the segment's last but holds no ink";
  EXPECT_EQ(a->attr.open_top, 1);
  EXPECT_EQ(a->attr.fit_left & a->attr.fit_right, 1);
  EXPECT_EQ(a->attr.fit_top | a->attr.fit_bottom, 0) << "two pieces: nothing inherited";
}

TEST(CutChars, OnePieceInheritsTopAndBottom) {
  Band band({"..##", "...#"}, 1);
  Segment s(0, 0, 8, 2, SegAttr(0, 1, 0, 1, 0, 0, 1, 0, SEG_CUT));
  s.cut_chars();
  ASSERT_EQ(s.children.count, 1);
  auto* p = static_cast<Segment*>(s.children.first());
  EXPECT_EQ(str(*p), "2,0,2,2");
  EXPECT_EQ(p->attr.is_finished(), 1);
}

TEST(CutChars, InkReachingTheRightEdgeIsOpenThere) {
  Band band({"......##"}, 1);
  Segment s(0, 0, 8, 1, SegAttr(0, 1, 0, 1, 0, 0, 1, 0, SEG_CUT));
  s.cut_chars();
  ASSERT_EQ(s.children.count, 1);
  EXPECT_EQ(static_cast<Segment*>(s.children.first())->attr.open_right, 1);
}

TEST(SBreak, ChoosesTheCut) {
  Band band({"#.#"}, 1);
  Segment rows(0, 0, 8, 1, SegAttr(1, 0, 1, 1, 0, 0, 0, 0, SEG_CUT));
  rows.sbreak();
  EXPECT_EQ(str(child_rects(rows)), "(0,0,8,1)") << "top not fitted: row cut";
  Segment cols(0, 0, 8, 1, SegAttr(1, 1, 0, 1, 0, 0, 0, 0, SEG_CUT));
  cols.sbreak();
  EXPECT_EQ(str(child_rects(cols)), "(0,0,1,1)(2,0,1,1)") << "right not fitted: column cut";
  Segment done(0, 0, 8, 1, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  done.sbreak();
  EXPECT_TRUE(done.children.is_empty());
}

TEST(MainBreak, TwoLinesOfThreeLettersGiveSixLeaves) {
  Band band(
      {
          "",
          ".###...#.#....##",
          ".#.#...#.#....#.",
          ".###....#.....##",
          "",
          "",
          "..#....###...#.#",
          "..#.....#....###",
          "..#....###...#.#",
          "",
      },
      2, 10);
  Segment b = band.whole();
  b.main_break();
  EXPECT_EQ(str(child_rects(b)), "(1,11,3,3)(7,11,3,3)(14,11,2,3)(2,16,1,3)(7,16,3,3)(13,16,3,3)");
  for (Model* m = b.children.first(); m; m = b.children.next()) {
    EXPECT_TRUE(m->children.is_empty());
    EXPECT_EQ(static_cast<Segment*>(m)->attr.is_finished(), 1) << str(*m);
  }
}

TEST(MainBreak, DotOfAnIIsAPieceOfItsOwn) {
  Band band({"#.", "..", "#.", "#.", "#."}, 1);
  Segment b = band.whole();
  b.main_break();
  EXPECT_EQ(str(child_rects(b)), "(0,0,1,1)(0,2,1,3)");
}

TEST(MainBreak, BlankOrFinishedSegmentGetsNoChildren) {
  Band band({"", ""}, 1);
  Segment b = band.whole();
  b.main_break();
  EXPECT_TRUE(b.children.is_empty());
  EXPECT_EQ(b.attr.kind, SEG_BLANK);
  Band inked({"####"}, 1);
  Segment fitted(0, 0, 4, 1, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  fitted.main_break();
  EXPECT_TRUE(fitted.children.is_empty());
}

TEST(MainBreak, NestedPiecesComeOutInCutOrder) {
  // One strip; its left column piece splits into two rows, the upper of which splits into
  // two columns again.
  Band band({"#.#...#", "......#", "###...#"}, 1);
  Segment b = band.whole();
  b.main_break();
  EXPECT_EQ(str(child_rects(b)), "(0,0,1,1)(2,0,1,1)(0,2,3,1)(6,0,1,3)");
}

// Segments that reach outside the band (beyond its last column, above or below its rows, or
// left of the image) are cut as if the outside were white, and nothing is read outside a
// row buffer (the fixture's rows are exact allocations, so ASan would report it).
TEST(MainBreak, SegmentsBeyondTheBandReadNothingOutside) {
  Band band({"#......#", "#......#"}, 1, 5);
  struct Case {
    Rect r;
    const char* want;
  } cases[] = {
      {{0, 5, 200, 2}, "(0,5,1,2)(7,5,1,2)"},   // far past the last column
      {{-20, 5, 28, 2}, "(0,5,1,2)(7,5,1,2)"},  // starts left of the image
      {{-20, 5, 10, 2}, ""},                    // wholly left of the image
      {{0, 0, 8, 20}, "(0,5,1,2)(7,5,1,2)"},    // rows above and below the band
      {{0, 100, 8, 3}, ""},                     // wholly below the band
      {{32000, 5, 767, 2}, ""},                 // at the end of the 16-bit range
      {{4, 5, 0, 2}, ""},                       // empty
      {{4, 5, -3, 2}, ""},                      // malformed
  };
  for (const Case& c : cases) {
    Segment s(c.r.x0, c.r.y0, c.r.lx, c.r.ly, unfitted());
    s.main_break();
    EXPECT_EQ(str(child_rects(s)), c.want) << "segment " << str(c.r);
  }
}

TEST(MainBreak, OverflowingRectangleIsLeftUncut) {
  Band band({"#"}, 1);
  Segment s(32760, 0, 100, 1, unfitted());  // its right edge does not fit in 16 bits
  s.main_break();
  EXPECT_TRUE(s.children.is_empty());
  EXPECT_EQ(s.attr.kind, SEG_BUILT);
}

TEST(CutStrs, FailedPieceAllocationKeepsThePiecesMadeSoFar) {
  Band band({"#", "", "#", "", "#"}, 1);
  Segment s(0, 0, 8, 5, SegAttr(1, 0, 1, 0, 0, 0, 0, 0, SEG_BUILT));
  model_fail_allocations_after(3);  // profile, first strip and its item
  s.cut_strs();
  model_fail_allocations_after(-1);
  EXPECT_EQ(str(child_rects(s)), "(0,0,8,1)");
  Segment u(0, 0, 8, 5, unfitted());
  model_fail_allocations_after(1);  // the profile only
  u.cut_strs();
  model_fail_allocations_after(-1);
  EXPECT_TRUE(u.children.is_empty());
  EXPECT_EQ(u.attr.kind, SEG_BUILT) << "a cut that ended early does not call the segment blank";
  Segment t(0, 0, 8, 5, unfitted());
  model_fail_allocations_after(0);  // no profile
  t.cut_strs();
  model_fail_allocations_after(-1);
  EXPECT_TRUE(t.children.is_empty());
  EXPECT_EQ(t.attr.kind, SEG_BUILT) << "uncut, not blank";
}

TEST(MainBreak, FailedAllocationsNeverLoseOrLeakWhatWasMade) {
  Band band(
      {
          ".###...#.#....##",
          ".#.#...#.#....#.",
          "",
          "..#....###...#.#",
      },
      2);
  // Whatever allocation fails, main_break ends with a consistent tree (ASan checks leaks).
  for (int32_t after = 0; after < 60; ++after) {
    Segment b = band.whole();
    model_fail_allocations_after(after);
    b.main_break();
    model_fail_allocations_after(-1);
    for (Model* m = b.children.first(); m; m = b.children.next()) {
      EXPECT_TRUE(m->children.is_empty()) << "after " << after;
    }
  }
}

}  // namespace
