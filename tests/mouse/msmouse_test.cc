// The mouse layer against a stand-in for the interrupt: it records every call and answers
// from a script of register values.
#include "mouse/msmouse.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Members left out of a braced answer are zero, so {0xFFFF, 2} means cx = dx = 0.
struct Answer {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Holds the registers as they were on entry, before the answer overwrites them.
std::vector<MouseRegs> calls;
// Used up from the front, one per call; an empty script answers with zeros.
std::deque<Answer> answers;

// The function number travels in ax, so this list shows which calls were made and in what order.
std::vector<uint16_t> Functions() {
  std::vector<uint16_t> f;
  for (const MouseRegs& r : calls) f.push_back(r.ax);
  return f;
}

class MouseLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    // Answers left over from one test would be given to the first calls of the next.
    answers.clear();
    mouse = {};
    mouse_set = 0;
  }
};

TEST_F(MouseLayerTest, VisibilityIsOneFlagNotACount) {
  // mouse_set is 0 here, which means visible, so the first hide is sent as function 2 and the
  // second is dropped.
  HideMouseCursor();
  HideMouseCursor();
  ShowMouseCursor();
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(mouse_set, 0);
  calls.clear();
  ShowMouseCursor();  // already visible: nothing goes to the driver
  EXPECT_TRUE(calls.empty());
}

TEST_F(MouseLayerTest, ResetHidesSoTheFirstShowIsSent) {
  // 0xFFFF read as a signed 16-bit value is the -1 that ResetMouse() returns.
  answers.push_back({0xFFFF, 2});
  EXPECT_EQ(ResetMouse(), -1);
  EXPECT_EQ(mouse_set, 1);
  HideMouseCursor();  // hidden by the reset: nothing sent
  ShowMouseCursor();
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{0, 1}));
  EXPECT_EQ(mouse_set, 0);
}

TEST_F(MouseLayerTest, GetMouseStateCopiesPositionAndButtonBits) {
  // 0x7 is 1 + 2 + 4. Each button field keeps its masked bit, so a pressed right button reads 2,
  // not 1, and the middle bit 4 reaches neither field.
  answers.push_back({0, 0x7, 123, 45});  // left, right and middle down
  GetMouseState();
  EXPECT_EQ(calls[0].ax, 3);
  EXPECT_EQ(mouse.x, 123);
  EXPECT_EQ(mouse.y, 45);
  EXPECT_EQ(mouse.left_button, 1);
  EXPECT_EQ(mouse.right_button, 2);
  answers.push_back({0, 0x4, 0, 0});
  GetMouseState();
  EXPECT_EQ(mouse.left_button, 0);
  EXPECT_EQ(mouse.right_button, 0);
}

TEST_F(MouseLayerTest, PressAndReleaseAskAboutTheButtonGiven) {
  struct Case {
    int16_t button;
    uint16_t fn, bx;
  };
  // The layer numbers buttons from 1 and the driver from 0, so button 2 goes out as bx = 1.
  const Case cases[] = {{1, 5, 0}, {2, 5, 1}};
  for (const Case& c : cases) {
    calls.clear();
    // ax holds the buttons down now (3 is both), bx the number of presses, cx and dx the position
    // of the last one.
    answers.push_back({0x3, 4, 300, 200});
    ButtonReport report{};
    EXPECT_EQ(MousePress(c.button, &report), 4);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ax, c.fn);
    EXPECT_EQ(calls[0].bx, c.bx);
    EXPECT_EQ(report.x, 300);
    EXPECT_EQ(report.y, 200);
    EXPECT_EQ(report.left, 1);
    EXPECT_EQ(report.right, 2);
  }
  calls.clear();
  answers.push_back({0, 1, 7, 8});
  ButtonReport report{};
  EXPECT_EQ(MouseRelease(2, &report), 1);
  EXPECT_EQ(calls[0].ax, 6);
  EXPECT_EQ(calls[0].bx, 1);
  EXPECT_EQ(report.left, 0);
}

TEST_F(MouseLayerTest, RegionSendsTheXPairThenTheYPair) {
  DefineMouseRegion(0, 0, 640, 350);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, 7);
  EXPECT_EQ(calls[0].cx, 0);
  EXPECT_EQ(calls[0].dx, 640);
  EXPECT_EQ(calls[1].ax, 8);
  EXPECT_EQ(calls[1].cx, 0);
  EXPECT_EQ(calls[1].dx, 350);
}

TEST_F(MouseLayerTest, WaitsPollOnlyWhileAButtonIsKnownDown) {
  wait_lbutton_release();
  wait_bbutton_release();
  EXPECT_TRUE(calls.empty());

  // The wait trusts the last known state and polls only if that says down, so the test sets it by
  // hand.
  mouse.left_button = 1;
  answers.push_back({0, 1, 0, 0});
  answers.push_back({0, 1, 0, 0});
  answers.push_back({0, 2, 0, 0});  // left up, right still down
  wait_lbutton_release();
  EXPECT_EQ(calls.size(), 3u);

  calls.clear();
  // The previous wait ended with bx = 2, so the right button is still known down and this wait
  // polls without further setup. It needs both bits clear, which the second answer gives.
  answers.push_back({0, 2, 0, 0});
  answers.push_back({0, 0, 0, 0});
  wait_bbutton_release();
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{3, 3}));
  EXPECT_EQ(mouse.right_button, 0);
}

TEST_F(MouseLayerTest, GraphicsCursorPassesHotSpotAndMasks) {
  // Two words of hot spot come first, then 32 words of masks, so the driver gets the address of
  // word 2. A negative hot spot must keep its sign through the unsigned register.
  uint16_t shape[34] = {3, static_cast<uint16_t>(-1)};
  DefineGraphicsCursor(shape);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ax, 9);
  EXPECT_EQ(calls[0].bx, 3);
  EXPECT_EQ(static_cast<int16_t>(calls[0].cx), -1);
  EXPECT_EQ(calls[0].es_dx, static_cast<void*>(shape + 2));
}

TEST_F(MouseLayerTest, SaveAsksTheSizeAndRestoreFreesTheBuffer) {
  // Function 21 asks for the buffer size. With 0 nothing is allocated and the save call, 22, is
  // not made.
  answers.push_back({0, 0, 0, 0});  // size 0: no driver
  EXPECT_EQ(SaveMouseState(), nullptr);
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{21}));

  calls.clear();
  answers.push_back({0, 40, 0, 0});
  void* state = SaveMouseState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(Functions(), (std::vector<uint16_t>{21, 22}));
  EXPECT_EQ(calls[1].es_dx, state);

  calls.clear();
  RestoreMouseState(state);  // the sanitizer build checks that it is freed once
  // Null sends nothing, so the list below holds a single 23.
  RestoreMouseState(nullptr);
  ASSERT_EQ(Functions(), (std::vector<uint16_t>{23}));
  EXPECT_EQ(calls[0].es_dx, state);
}

TEST_F(MouseLayerTest, MickeysPositionAndPage) {
  // Mickey counts are signed: 0xFFF0 in cx has to come back as -16.
  answers.push_back({0, 0, static_cast<uint16_t>(-16), 8});
  GetMickeyCount();
  EXPECT_EQ(mouse.mickey_x, -16);
  EXPECT_EQ(mouse.mickey_y, 8);
  PositionMouseCursor(10, 20);
  EXPECT_EQ(calls.back().ax, 4);
  EXPECT_EQ(calls.back().cx, 10);
  EXPECT_EQ(calls.back().dx, 20);
  DefineMousePage(1);
  EXPECT_EQ(calls.back().ax, 29);
  EXPECT_EQ(calls.back().bx, 1);
  answers.push_back({0, 1, 0, 0});
  EXPECT_EQ(GetMousePage(), 1);
  DefineTextCursor(0x77FF, 0x7700);
  EXPECT_EQ(calls.back().ax, 10);
  // bx = 0 selects the software text cursor, for which cx and dx carry the screen and cursor
  // masks.
  EXPECT_EQ(calls.back().bx, 0);
  EXPECT_EQ(calls.back().cx, 0x77FF);
  EXPECT_EQ(calls.back().dx, 0x7700);
}

}  // namespace

// The stand-in for the interrupt.
void int33(MouseRegs& r) {
  // Recorded first, because r is overwritten with the answer below and the tests check what was
  // asked.
  calls.push_back(r);
  Answer a;
  // With no script left the zeros read as buttons up, which also ends a wait loop.
  if (!answers.empty()) {
    a = answers.front();
    answers.pop_front();
  }
  r.ax = a.ax;
  r.bx = a.bx;
  r.cx = a.cx;
  r.dx = a.dx;
}
