// The mouse layer over the emulated driver of the headless PC.
#include <gtest/gtest.h>

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "mouse/msmouse.h"
#include "platform/host/headless.h"

namespace {

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    InitEGAgraphics(1);  // the driver shows its cursor in the graphics mode only
    // The layer's state is global and outlives a test, so it is cleared before the reset brings
    // layer and driver into step.
    mouse = {};
    mouse_set = 0;
    ResetMouse();
  }
};

TEST_F(MouseDriverTest, HideTwiceShowOnceLeavesTheCursorVisible) {
  EXPECT_FALSE(mouse_cursor_visible());
  ShowMouseCursor();
  EXPECT_TRUE(mouse_cursor_visible());
  HideMouseCursor();
  // The layer does not pass on a second hide, so a single show is enough.
  HideMouseCursor();
  EXPECT_FALSE(mouse_cursor_visible());
  ShowMouseCursor();
  EXPECT_TRUE(mouse_cursor_visible());
  ShowMouseCursor();
  HideMouseCursor();  // one hide undoes any number of shows
  EXPECT_FALSE(mouse_cursor_visible());
}

TEST_F(MouseDriverTest, StateFollowsTheHostPointerAndButtons) {
  headless_move(100, 60);
  // The host counts buttons from 0, so 1 is the right one, while MousePress() and MouseRelease()
  // count from 1.
  headless_button(1, true);
  GetMouseState();
  EXPECT_EQ(mouse.x, 100);
  EXPECT_EQ(mouse.y, 60);
  EXPECT_EQ(mouse.left_button, 0);
  EXPECT_EQ(mouse.right_button, 2);
  // A click between two polls is missed by GetMouseState() but still counted by the driver.
  // Reading the count clears it, so the second MouseRelease() gives 0.
  headless_button(0, true);
  headless_button(0, false);
  ButtonReport report{};
  EXPECT_EQ(MousePress(1, &report), 1);
  EXPECT_EQ(report.x, 100);
  EXPECT_EQ(MouseRelease(1, &report), 1);
  EXPECT_EQ(MouseRelease(1, &report), 0);
}

TEST_F(MouseDriverTest, RegionLimitsThePointer) {
  DefineMouseRegion(10, 20, 100, 80);
  headless_move(500, 300);
  GetMouseState();
  EXPECT_EQ(mouse.x, 100);
  EXPECT_EQ(mouse.y, 80);
  // Moves made by the program are limited too: (0, 0) becomes (10, 20).
  PositionMouseCursor(0, 0);
  GetMouseState();
  EXPECT_EQ(mouse.x, 10);
  EXPECT_EQ(mouse.y, 20);
}

TEST_F(MouseDriverTest, WaitForReleaseReturnsWhenTheScriptLetsGo) {
  ASSERT_TRUE(headless_start("move 30 40\ndown left\nwait 3\nup left\n"));
  InitEGAgraphics(1);
  // The wait returns at once unless the press has already been seen, so the test polls up to it.
  // The limit on steps ends the loop if no press comes.
  GetMouseState();
  while (!mouse.left_button && headless_steps_left() > 0) GetMouseState();
  ASSERT_EQ(mouse.left_button, 1);
  wait_lbutton_release();
  EXPECT_EQ(mouse.left_button, 0);
  EXPECT_EQ(mouse.x, 30);
}

TEST_F(MouseDriverTest, SaveAndRestoreGiveTheDriverItsStateBack) {
  DefineGraphicsCursor(CrossHairs);
  PositionMouseCursor(200, 100);
  void* saved = SaveMouseState();
  ASSERT_NE(saved, nullptr);
  PositionMouseCursor(5, 5);
  ShowMouseCursor();
  // Also frees the buffer, so saved is dead from here. The cursor was hidden when saved, which
  // undoes the show.
  RestoreMouseState(saved);
  GetMouseState();
  EXPECT_EQ(mouse.x, 200);
  EXPECT_EQ(mouse.y, 100);
  EXPECT_FALSE(mouse_cursor_visible());
}

}  // namespace
