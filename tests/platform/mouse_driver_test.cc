#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ega.h"
#include "platform/frame.h"
#include "platform/host/headless.h"

namespace {

MouseRegs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
               void* es_dx = nullptr) {
  MouseRegs r{};
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.es_dx = es_dx;
  int33(r);
  return r;
}

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    bios_set_video_mode(kBiosEgaHiresMode);
  }
};

TEST_F(MouseDriverTest, ResetReportsDriverAndCentresTheHiddenPointer) {
  call(1);
  headless_move(10, 10);
  const MouseRegs r = call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  const MouseRegs s = call(3);
  EXPECT_EQ(s.cx, 320);
  EXPECT_EQ(s.dx, 175);
  EXPECT_FALSE(mouse_cursor_visible());
  call(1);
  EXPECT_TRUE(mouse_cursor_visible());
}

TEST_F(MouseDriverTest, ShowHideCounterNeverGoesAboveShown) {
  // Hidden by the reset and twice more: three shows are needed.
  call(2);
  call(2);
  call(1);
  call(1);
  EXPECT_FALSE(mouse_cursor_visible());
  call(1);
  EXPECT_TRUE(mouse_cursor_visible());
  call(1);  // no effect on a shown cursor
  call(2);
  EXPECT_FALSE(mouse_cursor_visible());
}

TEST_F(MouseDriverTest, PositionIsClampedToTheLimitsGivenInEitherOrder) {
  call(7, 0, 600, 100);  // x from 100 to 600
  call(8, 0, 50, 300);
  headless_move(20, 340);
  MouseRegs s = call(3);
  EXPECT_EQ(s.cx, 100);
  EXPECT_EQ(s.dx, 300);
  call(4, 0, 630, 10);
  s = call(3);
  EXPECT_EQ(s.cx, 600);
  EXPECT_EQ(s.dx, 50);
  // Narrowing the limits pulls the pointer inside.
  call(7, 0, 200, 300);
  s = call(3);
  EXPECT_EQ(s.cx, 300);
  // The whole screen as the program gives it: 0..640, 0..350.
  call(7, 0, 0, 640);
  call(8, 0, 0, 350);
  headless_move(639, 349);
  s = call(3);
  EXPECT_EQ(s.cx, 639);
  EXPECT_EQ(s.dx, 349);
}

TEST_F(MouseDriverTest, PressAndReleaseCountsPerButtonWithLastPositions) {
  headless_move(10, 20);
  headless_button(0, true);
  headless_move(30, 40);
  headless_button(0, false);
  headless_button(0, true);
  headless_button(1, true);
  MouseRegs p = call(5, 0);
  EXPECT_EQ(p.ax, 3);  // both buttons down now
  EXPECT_EQ(p.bx, 2);
  EXPECT_EQ(p.cx, 30);
  EXPECT_EQ(p.dx, 40);
  EXPECT_EQ(call(5, 0).bx, 0);  // the count restarts
  MouseRegs rel = call(6, 0);
  EXPECT_EQ(rel.bx, 1);
  EXPECT_EQ(rel.cx, 30);
  EXPECT_EQ(call(5, 1).bx, 1);
  EXPECT_EQ(call(6, 1).bx, 0);
  const MouseRegs s = call(3);
  EXPECT_EQ(s.bx, 3);
  // A repeated report of the same button state is not a new press.
  headless_button(0, true);
  EXPECT_EQ(call(5, 0).bx, 0);
}

TEST_F(MouseDriverTest, MickeysCountMotionAlsoBeyondTheLimits) {
  call(11);
  headless_move(330, 180);  // from the centre (320, 175)
  headless_move(325, 170);
  MouseRegs m = call(11);
  EXPECT_EQ(static_cast<int16_t>(m.cx), 5);
  EXPECT_EQ(static_cast<int16_t>(m.dx), -10);  // two mickeys per pixel vertically
  m = call(11);
  EXPECT_EQ(m.cx, 0);
  EXPECT_EQ(m.dx, 0);
  call(7, 0, 0, 100);
  headless_move(0, 170);
  headless_move(0, 170);
  call(11);
  headless_move(200, 170);  // the pointer stops at 100, the mickeys do not
  m = call(11);
  EXPECT_EQ(m.cx, 200);
  EXPECT_EQ(call(3).cx, 100);
}

TEST_F(MouseDriverTest, SaveAndRestoreBringBackTheWholeState) {
  const uint16_t size = call(21).bx;
  ASSERT_GT(size, 0);
  std::vector<uint8_t> saved(size);
  call(7, 0, 10, 20);
  call(1);
  call(4, 0, 15, 30);
  call(22, 0, 0, 0, saved.data());
  call(0);
  EXPECT_FALSE(mouse_cursor_visible());
  call(23, 0, 0, 0, saved.data());
  EXPECT_TRUE(mouse_cursor_visible());
  MouseRegs s = call(3);
  EXPECT_EQ(s.cx, 15);
  EXPECT_EQ(s.dx, 30);
  headless_move(300, 30);
  EXPECT_EQ(call(3).cx, 20);  // the restored limits hold
  call(23);                   // a null buffer changes nothing
  EXPECT_EQ(call(3).cx, 20);
}

TEST_F(MouseDriverTest, PageIsStoredAndTheCursorShowsOnlyOnPageZero) {
  call(1);
  call(29, 1);
  EXPECT_EQ(call(30).bx, 1);
  EXPECT_FALSE(mouse_cursor_visible());
  call(29, 0);
  EXPECT_TRUE(mouse_cursor_visible());
}

// Records the calls of the user handler.
std::vector<uint16_t> handler_events;
void record_handler(uint16_t events, uint16_t, int16_t, int16_t) {
  handler_events.push_back(events);
}

TEST_F(MouseDriverTest, UserHandlerSeesOnlyTheEventsOfItsMask) {
  handler_events.clear();
  call(12, 0, 0x02 | 0x10, 0, reinterpret_cast<void*>(&record_handler));
  headless_move(1, 1);
  headless_button(0, true);
  headless_button(0, false);
  headless_button(1, true);
  headless_button(1, false);
  EXPECT_EQ(handler_events, (std::vector<uint16_t>{0x02, 0x10}));
  call(12, 0, 0, 0, nullptr);
  headless_button(0, true);
  EXPECT_EQ(handler_events.size(), 2u);
}

TEST_F(MouseDriverTest, CursorIsScreenAndScreenMaskXorCursorMaskOnThePresentedFrame) {
  // A shape with four kinds of pixel in its first row: columns 0..3 with screen mask bits
  // 1 1 0 0 and cursor mask bits 0 1 0 1; the rest of the shape leaves the screen alone.
  uint16_t masks[32];
  for (int i = 0; i < 16; ++i) {
    masks[i] = 0xFFFF;
    masks[16 + i] = 0;
  }
  masks[0] = 0xCFFF;
  masks[16] = 0x5000;
  call(9, 2, 0, 0, masks);  // hot spot (2, 0)
  call(1);
  call(4, 0, 102, 50);  // shape's left column at x = 100
  // Screen colour 6 under the row (planes 1 and 2).
  for (int x = 100; x < 104; ++x) {
    ega.plane[1][50 * kEgaRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    ega.plane[2][50 * kEgaRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  static uint8_t frame[kEgaWidth * kEgaHeight];
  compose_frame_indices(frame);
  EXPECT_EQ(frame[50 * kEgaWidth + 100], 6);       // kept
  EXPECT_EQ(frame[50 * kEgaWidth + 101], 6 ^ 15);  // inverted
  EXPECT_EQ(frame[50 * kEgaWidth + 102], 0);       // cleared
  EXPECT_EQ(frame[50 * kEgaWidth + 103], 15);      // cleared, then set
  EXPECT_EQ(ega_pixel(103, 50), 6);                // never written into the planes
  call(2);
  compose_frame_indices(frame);
  EXPECT_EQ(frame[50 * kEgaWidth + 103], 6);
}

TEST_F(MouseDriverTest, CursorAtTheScreenEdgeIsClipped) {
  call(1);
  call(4, 0, 639, 349);  // the default arrow, hot spot at its tip
  static uint8_t frame[kEgaWidth * kEgaHeight];
  compose_frame_indices(frame);                // must not write past the frame (sanitizer build)
  EXPECT_EQ(frame[349 * kEgaWidth + 639], 0);  // the tip is the arrow's black border
  const uint64_t gen = frame_generation();
  call(4, 0, 300, 100);
  EXPECT_NE(frame_generation(), gen);
}

}  // namespace
