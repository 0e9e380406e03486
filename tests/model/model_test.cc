/*
 * Checks how + builds a page from lines and lines from pieces, growing the rectangle and handing
 * over ownership, and how create_stat gathers sizes and gaps. Counting subclasses reveal whether
 * destruction reaches each object. The allocation limit is shared state, so the tests that set it
 * restore it with -1 before they check results.
 */
#include "model/model.h"

#include <gtest/gtest.h>

#include "model/alloc.h"
#include "rect_fixture.h"

namespace {

int live_segments = 0;
int live_lines = 0;

struct CountedSegment : Segment {
  CountedSegment(int16_t x, int16_t y, int16_t lx_, int16_t ly_)
      : Segment(x, y, lx_, ly_, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT)) {
    ++live_segments;
  }
  ~CountedSegment() override { --live_segments; }
};

struct CountedLine : StrModel {
  CountedLine() { ++live_lines; }
  ~CountedLine() override { --live_lines; }
};

TEST(StrModel, StartsEmptyAndOpen) {
  StrModel line;
  EXPECT_EQ(str(line), "0,0,0,0");
  // The flags are single bits, so the AND is 1 only if all four are set, and the OR below is 0
  // only if none is.
  EXPECT_EQ(line.attr.open_left & line.attr.open_top & line.attr.open_right & line.attr.open_bottom,
            1);
  EXPECT_EQ(line.attr.fit_left | line.attr.fit_top | line.attr.fit_right | line.attr.fit_bottom, 0);
  EXPECT_EQ(line.attr.kind, SEG_BUILT);
  EXPECT_EQ(line.stat_lx, nullptr);
  PageModel page;
  EXPECT_EQ(str(page), "0,0,0,0");
  EXPECT_EQ(page.attr.open_bottom, 1);
}

TEST(StrModel, FirstSegmentGivesItsRectangleAndAttributes) {
  StrModel line;
  line + new Segment(10, 20, 5, 6, SegAttr(1, 1, 1, 1, 0, 0, 0, 1, SEG_CUT));
  EXPECT_EQ(str(line), "10,20,5,6");
  EXPECT_EQ(line.attr.kind, SEG_CUT);
  EXPECT_EQ(line.attr.open_left, 0);
  EXPECT_EQ(line.attr.open_bottom, 1);
  EXPECT_EQ(line.attr.fit_top, 1);
  line + new Segment(30, 18, 4, 4, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  // The union spans columns 10 to 34 and rows 18 to 26, ends exclusive, which gives 24 by 8.
  EXPECT_EQ(str(line), "10,18,24,8");
  EXPECT_EQ(line.attr.kind, SEG_BUILT);
  EXPECT_EQ(line.children.count, 2);
  line + nullptr;
  EXPECT_EQ(line.children.count, 2);
}

TEST(PageModel, DestroyingThePageDestroysLinesAndPieces) {
  // Both counters are global, so they are reset before anything is built.
  live_segments = live_lines = 0;
  auto* page = new PageModel;
  for (int l = 0; l < 2; ++l) {
    auto* line = new CountedLine;
    for (int c = 0; c < 3; ++c) {
      *line + new CountedSegment(static_cast<int16_t>(10 * c), static_cast<int16_t>(30 * l), 8, 12);
    }
    line->create_stat();
    *page + line;
  }
  // The last piece starts at (20, 30) and measures 8 by 12, so the page ends at 28 and 42.
  EXPECT_EQ(str(*page), "0,0,28,42");
  EXPECT_EQ(live_segments, 6);
  EXPECT_EQ(live_lines, 2);
  Model* as_model = page;
  delete as_model;  // through the base: the lines' statistics go too (ASan checks)
  EXPECT_EQ(live_segments, 0);
  EXPECT_EQ(live_lines, 0);
}

TEST(StrModel, CreateStatCountsTheChildrenAgainEachTime) {
  StrModel line;
  line + new Segment(5, 0, 8, 12, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  line + new Segment(20, 0, 6, 10, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  line.create_stat();
  ASSERT_NE(line.stat_lx, nullptr);
  ASSERT_NE(line.stat_ly, nullptr);
  ASSERT_NE(line.stat_gap, nullptr);
  EXPECT_EQ(line.stat_lx->n_inside, 2);
  EXPECT_EQ(line.stat_lx->avr_all(), 7);
  EXPECT_EQ(line.stat_ly->avr_all(), 11);
  // The first gap runs from column 0 to the first piece at 5; the second is 20 - (5 + 8) = 7.
  EXPECT_EQ(line.stat_gap->sum_inside, 5 + 7);
  line.create_stat();
  // A repeated call adds to the existing statistics without clearing them, so two children counted
  // twice give 4.
  EXPECT_EQ(line.stat_lx->n_inside, 4);
}

TEST(StrModel, CreateStatStopsAtTheFirstRefusedStatistic) {
  StrModel line;
  line + new Segment(5, 0, 8, 12, SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_CUT));
  model_fail_allocations_after(2);  // the first statistic and its histogram
  line.create_stat();
  model_fail_allocations_after(-1);
  ASSERT_NE(line.stat_lx, nullptr);
  EXPECT_EQ(line.stat_ly, nullptr);
  EXPECT_EQ(line.stat_gap, nullptr);
  EXPECT_EQ(line.stat_lx->n_inside, 0) << "nothing is counted until all three exist";
  // With allocation working again, a second call supplies the missing statistics and then counts
  // the one child once.
  line.create_stat();
  EXPECT_NE(line.stat_gap, nullptr);
  EXPECT_EQ(line.stat_lx->n_inside, 1);
}

TEST(ModelAlloc, RefusedAllocationsYieldNull) {
  model_fail_allocations_after(1);
  auto* a = model_new<StrModel>();
  auto* b = model_new<StrModel>();
  model_fail_allocations_after(-1);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  delete a;
  // A zero-length request gives null even with no failure armed, so null here does not mean that
  // memory ran out.
  EXPECT_EQ(model_new_array<uint8_t>(0), nullptr);
}

}  // namespace
