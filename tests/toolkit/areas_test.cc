// Area registry: definition, redefinition, lookup by id and by pointer position.
#include "mouse/msmouse.h"
#include "platform/host/headless.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

using AreaTest = ToolkitTest;

// Points the mouse at (x, y) and polls areas of `level`.
int16_t area_at(int x, int y, int8_t level) {
  headless_move(x, y);
  return GetCurArea(level);
}

TEST_F(AreaTest, DefinitionNormalisesCornersAndLeavesTheAreaDisabled) {
  // The corners come bottom-right first; the area must store them sorted.
  DefineArea(5, 8, 247, 191, 230, 177);
  ASSERT_EQ(set_cur_area(5), 5);
  EXPECT_EQ(cur_area->left, 230);
  EXPECT_EQ(cur_area->top, 177);
  EXPECT_EQ(cur_area->right, 247);
  EXPECT_EQ(cur_area->bottom, 191);
  EXPECT_EQ(cur_area->level, 8);
  EXPECT_EQ(cur_area->enabled, 0);
}

TEST_F(AreaTest, RedefinitionKeepsThePlaceAndTakesNewRectangleAndLevelDisabled) {
  DefineArea(1, 2, 0, 0, 9, 9);
  DefineArea(2, 2, 10, 10, 19, 19);
  DefineArea(3, 2, 20, 20, 29, 29);
  EnableArea(2);
  // Changes the middle area of three, with its corners reversed again, so that a lost link or a
  // move to the end of the list would show below.
  DefineArea(2, 4, 100, 100, 50, 50);
  ASSERT_EQ(first_area->id, 1);
  Area* second = first_area->next;
  ASSERT_EQ(second->id, 2);
  EXPECT_EQ(second->next->id, 3);
  EXPECT_EQ(second->next->next, nullptr);
  EXPECT_EQ(second->level, 4);
  EXPECT_EQ(second->left, 50);
  EXPECT_EQ(second->bottom, 100);
  EXPECT_EQ(second->enabled, 0);
  // The redefined area becomes the current one, although it is not the last in the list.
  EXPECT_EQ(cur_area, second);
}

TEST_F(AreaTest, UpdateKeepsLevelAndEnabledState) {
  DefineArea(7, 3, 0, 0, 10, 10);
  EnableArea(7);
  // Reversed corners once more: 40, 30, 20, 10 must be stored as left 20, top 10, right 40, bottom
  // 30.
  UpdateArea(7, 40, 30, 20, 10);
  set_cur_area(7);
  EXPECT_EQ(cur_area->left, 20);
  EXPECT_EQ(cur_area->top, 10);
  EXPECT_EQ(cur_area->right, 40);
  EXPECT_EQ(cur_area->bottom, 30);
  EXPECT_EQ(cur_area->level, 3);
  EXPECT_EQ(cur_area->enabled, 1);
}

TEST_F(AreaTest, LookupByIdMissLeavesTheLastAreaCurrent) {
  DefineArea(1, 0, 0, 0, 1, 1);
  DefineArea(2, 0, 0, 0, 1, 1);
  EXPECT_EQ(set_cur_area(1), 1);
  // The failed search returns 0 but leaves cur_area on the end of the list, here area 2, so
  // callers must go by the result and not by the pointer.
  EXPECT_EQ(set_cur_area(99), 0);
  ASSERT_NE(cur_area, nullptr);
  EXPECT_EQ(cur_area->id, 2);
  EXPECT_EQ(set_cur_area(1), 1);
  EXPECT_EQ(cur_area->id, 1);
}

// All four edges belong to the area: 100,50 and 120,60 both hit, while one pixel beyond any side
// gives 0.
TEST_F(AreaTest, PointerLookupIncludesRightAndBottomEdgesOnly) {
  DefineArea(4, 1, 100, 50, 120, 60);
  EnableArea(4);
  struct Case {
    int x, y;
    int16_t expected;
  } cases[] = {
      {100, 50, 4}, {120, 60, 4}, {110, 55, 4}, {121, 60, 0},
      {120, 61, 0}, {99, 55, 0},  {110, 49, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(area_at(c.x, c.y, 1), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(AreaTest, PointerLookupTakesTheFirstEnabledAreaOfTheLevel) {
  DefineArea(10, 1, 0, 0, 200, 200);    // other level
  DefineArea(11, 2, 50, 50, 150, 150);  // disabled
  DefineArea(12, 2, 0, 0, 100, 100);
  DefineArea(13, 2, 0, 0, 300, 300);
  EnableArea(10);
  EnableArea(12);
  EnableArea(13);
  // Four areas cover this point: 10 is on another level and 11 is disabled, which leaves 12 ahead
  // of 13 by order of definition.
  EXPECT_EQ(area_at(60, 60, 2), 12);
  // The lookup also records the level it was asked for.
  EXPECT_EQ(*current_level, 2);
  // Beyond the right and bottom edges of 12, so 13 gets its turn.
  EXPECT_EQ(area_at(250, 250, 2), 13);
  // Once enabled, 11 wins over 12 because it was defined earlier; the order of enabling does not
  // matter.
  EnableArea(11);
  EXPECT_EQ(area_at(60, 60, 2), 11);
  EXPECT_EQ(area_at(60, 60, 1), 10);
  EXPECT_EQ(*current_level, 1);
}

TEST_F(AreaTest, PointerMissClearsTheCurrentAreaButIdLookupStillWorks) {
  DefineArea(20, 0, 0, 0, 10, 10);
  DefineArea(21, 0, 20, 20, 30, 30);
  EnableArea(20);
  EXPECT_EQ(area_at(500, 300, 0), 0);
  EXPECT_EQ(cur_area, nullptr);
  // Area 21 was never enabled; the lookup by id finds it all the same, and starts from the list
  // and not from the cleared cur_area.
  EXPECT_EQ(set_cur_area(21), 21);
  EXPECT_EQ(cur_area->id, 21);
}

}  // namespace
