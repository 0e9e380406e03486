// A PC started with --no-mouse: the program finds no driver and saves no state.
#include <gtest/gtest.h>

#include "mouse/msmouse.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "platform/mouse_driver.h"

namespace {

// Runs the mouse calls on a headless host with the driver switched off before each test: reset
// returns 0 until mouse_driver_reset brings the driver back.
class NoMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    bios_set_video_mode(kBiosEgaHiresMode);
    mouse_driver_set_installed(false);
  }
  // The driver setting lives outside the fixture object, so it is put back here for later tests.
  void TearDown() override { mouse_driver_reset(); }
};

// The press comes before the poll, so a left_button of 0 shows it was not picked up.
TEST_F(NoMouse, TheProgramFindsNoDriverAndNoCursorIsDrawn) {
  EXPECT_EQ(ResetMouse(), 0);
  EXPECT_EQ(SaveMouseState(), nullptr);
  ShowMouseCursor();
  EXPECT_FALSE(mouse_cursor_visible());
  headless_move(100, 100);
  headless_button(0, true);
  GetMouseState();
  EXPECT_EQ(mouse.left_button, 0);
}

TEST_F(NoMouse, AResetOfThePcInstallsTheDriverAgain) {
  mouse_driver_reset();
  EXPECT_EQ(ResetMouse(), -1);
  void* state = SaveMouseState();
  EXPECT_NE(state, nullptr);
  RestoreMouseState(state);
}

}  // namespace
