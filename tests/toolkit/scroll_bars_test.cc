// Scroll bars: geometry, the thumb in proportion to 32-bit ranges, clamped moves, clicks in
// the track, dragging, and the saved track picture.
#include "mouse/msmouse.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

// Fixture with one vertical bar defined, enabled and drawn but not yet given a range, so a test
// that needs a thumb calls ShowScrollBar() itself.
class ScrollBarTest : public ToolkitTest {
 protected:
  // The tests here do not call start(), so the base SetUp() has to run before the bar is drawn.
  // DefineScrollBar() comes before the other two calls because it fills in the geometry and areas
  // they work on.
  void SetUp() override {
    ToolkitTest::SetUp();
    DefineScrollBar(608, 47, 274, &vbar);
    EnableScrollBarAreas(&vbar);
    DrawScrollBar(&vbar);
  }
  void TearDown() override {
    DisableScrollBarAreas(&vbar);
    ToolkitTest::TearDown();
  }
  // Makes the area current and returns the global cur_area, which the next call sets anew. The
  // result of set_cur_area() is not checked, so the id must belong to a bar that is already
  // defined.
  Area* area(int16_t id) {
    set_cur_area(id);
    return cur_area;
  }
  // The leading 1 makes the bar vertical; the horizontal one below starts with 0. Ids 28 and 29
  // are the minus and plus ends, 30 and 31 the track before and after the thumb, 32 the thumb
  // itself.
  ScrollBar vbar = {1, 15, 0, 3, 28, 29, 30, 31, 32};
};

TEST_F(ScrollBarTest, VerticalGeometry) {
  EXPECT_EQ(vbar.right, 622);
  EXPECT_EQ(vbar.bottom, 320);
  EXPECT_EQ(vbar.track_left, 609);
  EXPECT_EQ(vbar.track_top, 68);
  EXPECT_EQ(vbar.track_right, 621);
  EXPECT_EQ(vbar.track_bottom, 299);
  // Rows 68 to 299 are 232 rows, so offsets in the track run from 0 to 231, and the thumb
  // positions below scale by 231.
  EXPECT_EQ(vbar.track_end - vbar.track_start, 231);
  // Two bytes per row are enough for the 13 pixels from 609 to 621.
  EXPECT_EQ(vbar.saved_size, 2 * 232);
  Area* minus = area(28);
  EXPECT_EQ(minus->top, 47);
  EXPECT_EQ(minus->bottom, 67);
  Area* plus = area(29);
  EXPECT_EQ(plus->top, 300);
  EXPECT_EQ(plus->bottom, 320);
  EXPECT_EQ(area(32)->enabled, 1);
}

TEST_F(ScrollBarTest, HorizontalGeometry) {
  ScrollBar h = {0, 15, 0, 3, 33, 34, 35, 36, 37};
  // The length 585 includes both ends: 23 + 585 - 1 = 607.
  DefineScrollBar(23, 327, 585, &h);
  EXPECT_EQ(h.right, 607);
  EXPECT_EQ(h.bottom, 339);
  EXPECT_EQ(h.track_left, 46);
  EXPECT_EQ(h.track_right, 584);
  EXPECT_EQ(h.track_top, 328);
  EXPECT_EQ(h.track_bottom, 338);
  Area* plus = area(34);
  EXPECT_EQ(plus->left, 585);
  EXPECT_EQ(plus->right, 607);
  // This bar is defined but not enabled, so its areas stay off, unlike those of vbar.
  EXPECT_EQ(plus->enabled, 0);
}

TEST_F(ScrollBarTest, ThumbInProportionToTheVisiblePart) {
  // start is (first - min) * 231 / (max - min), rounded down; end is start + (last - first) * 231
  // / (max - min) + 1, so even a tiny view keeps a thumb one row long. For 93 to 100 out of 100:
  // start 214, length 16 + 1, end 231.
  struct Case {
    int32_t min, max, first, last;
    int16_t start, end;
  } cases[] = {
      {0, 7, 0, 7, 0, 232},   // everything visible: T + 1 long, far edge on the end bar
      {0, 100, 0, 7, 0, 17},  // 7 * 231 / 100 + 1 = 17
      {0, 100, 93, 100, 214, 231},
      {0, 8000, 4000, 4274, 115, 123},           // a page of 8000 rows: 274 * 231 / 8000 + 1 = 8
      {0, 2000000, 1000000, 1000274, 115, 116},  // beyond 16 bits
      {0, 2000000000, 1999999726, 2000000000, 230, 231},  // products beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.max << " " << c.first);
    ShowScrollBar(c.min, c.max, c.first, c.last, &vbar);
    EXPECT_EQ(vbar.thumb_start, c.start);
    EXPECT_EQ(vbar.thumb_end, c.end);
    EXPECT_EQ(area(30)->bottom, 68 + c.start);
    // With everything visible, 68 + 232 = 300 would lie past the track, so the area after the
    // thumb is held at row 299.
    EXPECT_EQ(area(31)->top, std::min(68 + c.end, 299));
    EXPECT_EQ(area(32)->top, 68 + c.start);
    EXPECT_EQ(area(32)->bottom, std::max(68 + c.end, 68 + c.start));
  }
}

TEST_F(ScrollBarTest, ThumbIsDrawnOnTheDitheredTrack) {
  ShowScrollBar(0, 100, 50, 57, &vbar);  // thumb rows 68 + 115 .. 68 + 132
  EXPECT_EQ(vbar.thumb_start, 115);
  EXPECT_EQ(vbar.thumb_end, 132);
  for (int x = 609; x <= 621; ++x) {
    EXPECT_EQ(ega_pixel(x, 183), 0) << x;  // the thumb's edge lines
    EXPECT_EQ(ega_pixel(x, 200), 0) << x;
  }
  for (int x = 610; x <= 620; ++x) EXPECT_EQ(ega_pixel(x, 190), 15) << x;  // its face
  for (int y = 69; y < 183; ++y) {  // the dither inside the frame: x + y odd in line colour
    EXPECT_EQ(ega_pixel(609, y), 0);
    EXPECT_EQ(ega_pixel(621, y), 0);
    for (int x = 610; x <= 620; ++x) EXPECT_EQ(ega_pixel(x, y), (x + y) % 2 ? 0 : 15) << x;
  }
}

TEST_F(ScrollBarTest, MovingRestoresTheTrackBeneathTheOldThumb) {
  // No range has been shown yet, so this is the bar without a thumb.
  std::vector<uint8_t> empty = screen_pixels();
  ShowScrollBar(0, 100, 0, 7, &vbar);
  // The thumb goes from rows 68..85 down to 282..299 and back. If the track were not restored,
  // traces would remain in the lower rows, which the loop compares.
  ShowScrollBar(0, 100, 93, 100, &vbar);
  MoveScrollBar(-93, &vbar);
  ShowScrollBar(0, 100, 0, 7, &vbar);
  std::vector<uint8_t> first = screen_pixels();
  // Only the thumb's rows differ from the empty bar.
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 600; x < kEgaWidth; ++x) {
      if (y >= 68 && y <= 68 + 17) continue;
      EXPECT_EQ(first[y * kEgaWidth + x], empty[y * kEgaWidth + x]) << x << "," << y;
    }
  }
}

TEST_F(ScrollBarTest, MovesAreClampedToTheRange) {
  // moved is what clamping leaves of delta: a view of 90 to 97 moved by 7 goes only 3, because
  // last stops at 100. With INT32_MAX the sum 57 + delta does not fit in 32 bits, so the limit has
  // to hold without relying on that sum.
  struct Case {
    int32_t first, delta, moved;
  } cases[] = {
      {3, -7, -3}, {0, -7, 0},   {93, 7, 0},           {90, 7, 3},
      {50, 7, 7},  {50, -7, -7}, {50, INT32_MIN, -50}, {50, INT32_MAX, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.delta);
    ShowScrollBar(0, 100, c.first, c.first + 7, &vbar);
    std::vector<uint8_t> before = screen_pixels();
    MoveScrollBar(c.delta, &vbar);
    EXPECT_EQ(vbar.view_first, c.first + c.moved);
    EXPECT_EQ(vbar.view_last, c.first + 7 + c.moved);
    EXPECT_EQ(vbar.thumb_start, vbar.view_first * 231 / 100);
    if (c.moved == 0) {
      EXPECT_EQ(count_differences(before, screen_pixels()), 0);
    }
  }
}

TEST_F(ScrollBarTest, ReversedRangeClampsTheOtherWay) {
  ShowScrollBar(10, 0, 5, 8, &vbar);  // min >= max
  // first would become 14 and is stopped at 10, leaving a view of 10 to 13; the step of -20 would
  // then take last to -7, and it is stopped at 0.
  MoveScrollBar(9, &vbar);            // first may not pass min
  EXPECT_EQ(vbar.view_first, 10);
  MoveScrollBar(-20, &vbar);  // last may not fall below max
  EXPECT_EQ(vbar.view_last, 0);
}

TEST_F(ScrollBarTest, ClickInTheTrackGivesThePageStep) {
  struct Case {
    int32_t max, first;
    int y;
    bool plus;
    int32_t first_after;
  } cases[] = {
      {100, 50, 90, false, 9},   // (90 - 68) * 100 / 231 = 9: the view starts there
      {100, 10, 250, true, 71},  // (250 - 68) * 100 / 231 = 78: the view ends there
      {1000000, 0, 299, true, 1000000 - 7},
      {1000000, 500000, 68, false, 0},
      {3000000, 0, 183, true, 115 * 3000000 / 231 - 7},  // beyond 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.max << " " << c.y);
    ShowScrollBar(0, c.max, c.first, c.first + 7, &vbar);
    // The click position is put straight into the global mouse state. The two functions return a
    // step, not a position: with first at 50, a click at 90 gives 9 - 50 = -41; with last at 17, a
    // click at 250 gives 78 - 17 = 61.
    mouse.x = 615;
    mouse.y = static_cast<int16_t>(c.y);
    MoveScrollBar(c.plus ? GetScrollBarPlus(&vbar) : GetScrollBarMinus(&vbar), &vbar);
    EXPECT_EQ(vbar.view_first, c.first_after);
  }
}

TEST_F(ScrollBarTest, DragFollowsTheDirectionOfTheMotionAndKeepsThePointerOnTheThumb) {
  ShowScrollBar(0, 100, 50, 57, &vbar);  // thumb 115 .. 132
  headless_move(300, 300);
  GetMickeyCount();  // start from no motion
  EXPECT_EQ(DragScrollBar(1, &vbar), 0);
  EXPECT_EQ(vbar.view_first, 50);
  GetMouseState();
  EXPECT_EQ(mouse.x, 615);
  // Even without motion the pointer is put on the middle of the thumb, 8 being half of its 17
  // rows.
  EXPECT_EQ(mouse.y, 68 + 115 + 8);

  // The pointer stands at row 191, so 260 is downward and 100 upward. The distances differ, yet
  // the step is exactly 3 either way.
  headless_move(615, 260);  // pushed down, however far
  EXPECT_EQ(DragScrollBar(3, &vbar), 3);
  EXPECT_EQ(vbar.view_first, 53);
  headless_move(615, 100);
  EXPECT_EQ(DragScrollBar(3, &vbar), -3);
  EXPECT_EQ(vbar.view_first, 50);
}

TEST_F(ScrollBarTest, RedefinedShorterBarFitsItsNewBuffers) {
  DisableScrollBarAreas(&vbar);
  DefineScrollBar(608, 47, 160, &vbar);
  EnableScrollBarAreas(&vbar);
  DrawScrollBar(&vbar);
  ShowScrollBar(0, 100, 0, 7, &vbar);
  EXPECT_EQ(vbar.track_bottom, 185);
  // The track now runs from 68 to 185, a span of 117, so the end is 819 / 100 + 1 = 9.
  EXPECT_EQ(vbar.thumb_end, 7 * 117 / 100 + 1);
}

}  // namespace
