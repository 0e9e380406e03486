// The mouse layer over the interrupt 0x33 driver: every operation loads the shared register
// block, raises the interrupt and copies the answer into the program's mouse state. The
// cursor's visibility is one flag, so hide and show requests never pile up in the driver.
#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"

// The program's copy of the mouse state.
struct MouseState {
  int16_t x;  // pointer at the last GetMouseState
  int16_t y;
  int16_t left_button;   // 1 while the left button was down at the last GetMouseState
  int16_t right_button;  // 2 while the right button was down
  int16_t mickey_x;      // motion counted since the previous GetMickeyCount
  int16_t mickey_y;
};

// What MousePress / MouseRelease report.
struct ButtonReport {
  int16_t x;
  int16_t y;
  int16_t left;   // 0 or 1
  int16_t right;  // 0 or 2
};

extern MouseState mouse;
// 1 while this program has the driver's cursor hidden, 0 while it is shown.
extern int16_t mouse_set;
// The register block all operations share for their interrupt calls.
extern MouseRegs mouse_regs;

// Function 0: resets the driver (cursor hidden, default ranges); mouse_set := 1 first.
// Returns the driver's status (0xFFFF when a driver is installed).
int16_t ResetMouse();
// Function 1, only while mouse_set is 1; then mouse_set := 0.
void ShowMouseCursor();
// Function 2, only while mouse_set is 0; then mouse_set := 1.
void HideMouseCursor();
// Function 3: mouse.x, mouse.y, left_button (0/1) and right_button (0/2).
void GetMouseState();
// Function 4: moves the pointer.
void PositionMouseCursor(int16_t x, int16_t y);
// Functions 5 / 6 for button 1 (left) or 2 (right): the position and buttons of the last
// press / release go to report; returns the presses / releases since the last call.
int16_t MousePress(int16_t button, ButtonReport* report);
int16_t MouseRelease(int16_t button, ButtonReport* report);
// Functions 7 and 8: limits the pointer to the rectangle.
void DefineMouseRegion(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Function 9: shape is a 34-word cursor record (hot spot x, y, then the two 16-row masks).
void DefineGraphicsCursor(const uint16_t* shape);
// Function 10: the software text cursor's two masks.
void DefineTextCursor(uint16_t screen_mask, uint16_t cursor_mask);
// Function 11: mouse.mickey_x / mickey_y; the driver restarts its counts.
void GetMickeyCount();
// Function 12: installs handler (MouseUserHandler of the driver) for the events in
// event_mask; null removes it.
void HookUpUserHandler(MouseUserHandler handler, uint16_t event_mask);
// Functions 21 and 22: a heap copy of the driver's state, or null when no driver answered
// (size 0) or memory ran out. Give it back with RestoreMouseState.
void* SaveMouseState();
// Function 23 with a buffer from SaveMouseState, which is then freed; null does nothing.
void RestoreMouseState(void* buffer);
// Functions 29 and 30: the display page the cursor is drawn on.
void DefineMousePage(int16_t page);
int16_t GetMousePage();

// While mouse.left_button is set, GetMouseState(); returns at once when it is already clear.
void wait_lbutton_release();
// The same until both buttons are clear.
void wait_bbutton_release();
