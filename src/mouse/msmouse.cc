// The mouse layer: each operation loads mouse_regs, raises interrupt 0x33 and copies the
// answer into the mouse state.
#include "mouse/msmouse.h"

#include <cstdlib>

// One register block serves every driver call, so an answer lasts only until the next call and is
// copied out straight after it. Resetting marks the cursor hidden, and from then on show and hide
// reach the driver only when they change that flag. The release waits repeat the state query until
// the stored buttons clear.
MouseState mouse = {};
int16_t mouse_set = 0;
MouseRegs mouse_regs = {};

namespace {

// Raises the interrupt with function fn and the given inputs; the answer stays in mouse_regs.
void call(uint16_t fn, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, void* es_dx = nullptr) {
  // Every input is loaded, so unused ones go out as zero, not as leftovers from the previous
  // answer.
  mouse_regs.ax = fn;
  mouse_regs.bx = bx;
  mouse_regs.cx = cx;
  mouse_regs.dx = dx;
  mouse_regs.es_dx = es_dx;
  int33(mouse_regs);
}

int16_t as_int(uint16_t v) {
  return static_cast<int16_t>(v);
}

int16_t button_report(uint16_t fn, int16_t button, ButtonReport* report) {
  // Callers count buttons from 1 and the driver from 0, so button 2 is sent as 1. A null report
  // still yields the count.
  call(fn, static_cast<uint16_t>(button - 1));
  if (report != nullptr) {
    report->x = as_int(mouse_regs.cx);
    report->y = as_int(mouse_regs.dx);
    report->left = static_cast<int16_t>(mouse_regs.ax & 1);
    report->right = static_cast<int16_t>(mouse_regs.ax & 2);
  }
  return as_int(mouse_regs.bx);
}

}  // namespace

int16_t ResetMouse() {
  mouse_set = 1;
  call(0);
  return as_int(mouse_regs.ax);
}

void ShowMouseCursor() {
  if (mouse_set != 1) return;
  call(1);
  mouse_set = 0;
}

void HideMouseCursor() {
  // Two hides in a row reach the driver once, so a single show brings the cursor back.
  if (mouse_set != 0) return;
  call(2);
  mouse_set = 1;
}

void GetMouseState() {
  call(3);
  mouse.x = as_int(mouse_regs.cx);
  mouse.y = as_int(mouse_regs.dx);
  mouse.left_button = static_cast<int16_t>(mouse_regs.bx & 1);
  // The bit is masked but not shifted: bx = 3 gives left 1 and right 2, so test for non-zero.
  mouse.right_button = static_cast<int16_t>(mouse_regs.bx & 2);
}

void PositionMouseCursor(int16_t x, int16_t y) {
  call(4, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

int16_t MousePress(int16_t button, ButtonReport* report) {
  return button_report(5, button, report);
}

int16_t MouseRelease(int16_t button, ButtonReport* report) {
  return button_report(6, button, report);
}

void DefineMouseRegion(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  call(7, 0, static_cast<uint16_t>(left), static_cast<uint16_t>(right));
  call(8, 0, static_cast<uint16_t>(top), static_cast<uint16_t>(bottom));
}

// The hot spot travels in bx and cx, and the driver gets the address of the third word, where the
// masks begin.
void DefineGraphicsCursor(const uint16_t* shape) {
  // The driver only reads the masks.
  call(9, shape[0], shape[1], 0, const_cast<uint16_t*>(shape + 2));
}

void DefineTextCursor(uint16_t screen_mask, uint16_t cursor_mask) {
  call(10, 0, screen_mask, cursor_mask);
}

void GetMickeyCount() {
  call(11);
  // The signed cast keeps direction: 0xFFFF becomes -1.
  mouse.mickey_x = as_int(mouse_regs.cx);
  mouse.mickey_y = as_int(mouse_regs.dx);
}

void HookUpUserHandler(MouseUserHandler handler, uint16_t event_mask) {
  call(12, 0, event_mask, 0, reinterpret_cast<void*>(handler));
}

void* SaveMouseState() {
  call(21);
  const uint16_t size = mouse_regs.bx;
  // Zero must be caught here, because malloc(0) may return a non-null pointer.
  if (size == 0) return nullptr;
  void* buffer = std::malloc(size);
  if (buffer == nullptr) return nullptr;
  call(22, 0, 0, 0, buffer);
  return buffer;
}

void RestoreMouseState(void* buffer) {
  if (buffer == nullptr) return;
  call(23, 0, 0, 0, buffer);
  // The buffer is gone after this, so each save can be restored only once.
  std::free(buffer);
}

void DefineMousePage(int16_t page) {
  call(29, static_cast<uint16_t>(page));
}

int16_t GetMousePage() {
  call(30);
  return as_int(mouse_regs.bx);
}

// The stored flag is tested before any query, so a press since the last GetMouseState goes
// unnoticed.
void wait_lbutton_release() {
  while (mouse.left_button) GetMouseState();
}

void wait_bbutton_release() {
  while (mouse.left_button || mouse.right_button) GetMouseState();
}
