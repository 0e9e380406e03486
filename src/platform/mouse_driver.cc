// The interrupt 0x33 mouse driver over the host's pointer.
#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "platform/ega.h"
#include "platform/host/host.h"

namespace {

constexpr int kButtons = 3;

// The arrow shown after a reset. The screen mask clears the arrow's area, the cursor mask
// then lights its inside: a white arrow with a black border.
constexpr uint16_t kArrowScreenMask[16] = {0x7FFF, 0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF,
                                           0x01FF, 0x00FF, 0x007F, 0x003F, 0x01FF, 0x10FF,
                                           0x30FF, 0x787F, 0xF87F, 0xFCFF};
constexpr uint16_t kArrowCursorMask[16] = {0x0000, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800,
                                           0x7C00, 0x7E00, 0x7F00, 0x7800, 0x6C00, 0x4600,
                                           0x0600, 0x0300, 0x0300, 0x0000};

// Everything functions 22 and 23 save and restore. Plain data, copied as bytes.
struct DriverState {
  int16_t x, y;
  int16_t min_x, max_x, min_y, max_y;
  int16_t show_counter;  // 0 shown, below 0 hidden
  uint16_t press_count[kButtons], release_count[kButtons];
  int16_t press_x[kButtons], press_y[kButtons], release_x[kButtons], release_y[kButtons];
  uint16_t mickey_x, mickey_y;  // 16-bit counters that wrap, as the driver's do
  int16_t hot_x, hot_y;
  uint16_t screen_mask[16], cursor_mask[16];
  uint16_t text_cursor_type, text_screen_mask, text_cursor_mask;
  uint16_t handler_mask;
  MouseUserHandler handler;
  uint16_t page;
};

// The driver and the hardware under it: the buttons held and the host pointer position
// before clamping (mickeys count its motion, also beyond the limits).
struct MouseDriver {
  DriverState s;
  uint16_t buttons = 0;
  int raw_x = 320, raw_y = 175;
  // What function 3 answered last, to tell a poll that finds nothing new.
  uint16_t last_buttons = 0;
  int16_t last_x = -1, last_y = -1;
  uint32_t cursor_generation = 0;
  bool installed = true;
} drv;

int16_t clamp16(int v, int lo, int hi) {
  return static_cast<int16_t>(std::clamp(v, lo, hi));
}

void cursor_changed() {
  ++drv.cursor_generation;
}

bool cursor_on_screen() {
  return drv.installed && drv.s.show_counter == 0 && drv.s.page == 0 &&
         ega.bios_mode == kBiosEgaHiresMode;
}

// Moves the pointer to (x, y) inside the limits.
void place_pointer(int x, int y) {
  const int16_t nx = clamp16(x, drv.s.min_x, drv.s.max_x);
  const int16_t ny = clamp16(y, drv.s.min_y, drv.s.max_y);
  if (nx == drv.s.x && ny == drv.s.y) return;
  drv.s.x = nx;
  drv.s.y = ny;
  if (drv.s.show_counter == 0) cursor_changed();
}

// The driver moves the pointer itself: the hardware and the host follow.
void warp_pointer(int x, int y) {
  place_pointer(x, y);
  drv.raw_x = drv.s.x;
  drv.raw_y = drv.s.y;
  pc_host().pointer_moved(drv.s.x, drv.s.y);
}

void call_handler(uint16_t events) {
  const uint16_t due = events & drv.s.handler_mask;
  if (drv.s.handler && due) drv.s.handler(due, drv.buttons, drv.s.x, drv.s.y);
}

void reset_driver(bool notify_host = true) {
  DriverState& s = drv.s;
  s = DriverState{};
  s.min_x = 0;
  s.max_x = kEgaWidth - 1;
  s.min_y = 0;
  s.max_y = kEgaHeight - 1;
  s.show_counter = -1;
  std::memcpy(s.screen_mask, kArrowScreenMask, sizeof s.screen_mask);
  std::memcpy(s.cursor_mask, kArrowCursorMask, sizeof s.cursor_mask);
  s.text_screen_mask = 0x77FF;
  s.text_cursor_mask = 0x7700;
  s.x = kEgaWidth / 2;
  s.y = kEgaHeight / 2;
  drv.raw_x = s.x;
  drv.raw_y = s.y;
  cursor_changed();
  if (notify_host) pc_host().pointer_moved(s.x, s.y);
}

// The driver as the machine starts, before any host is there.
struct DriverPowerOn {
  DriverPowerOn() { reset_driver(false); }
} driver_power_on;

void set_limits(int16_t a, int16_t b, int16_t& lo, int16_t& hi) {
  lo = std::min(a, b);
  hi = std::max(a, b);
  place_pointer(drv.s.x, drv.s.y);
  drv.raw_x = drv.s.x;
  drv.raw_y = drv.s.y;
}

// Functions 5 and 6: a button's count since the last call and where it last happened.
void report_button(MouseRegs& r, uint16_t* count, const int16_t* xs, const int16_t* ys) {
  const int b = r.bx;
  r.ax = drv.buttons;
  if (b >= kButtons) {
    r.bx = r.cx = r.dx = 0;
    return;
  }
  r.bx = count[b];
  r.cx = static_cast<uint16_t>(xs[b]);
  r.dx = static_cast<uint16_t>(ys[b]);
  count[b] = 0;
}

// Interrupt 0x33 with no driver behind it.
void no_driver(MouseRegs& r) {
  switch (r.ax) {
    case 0:
      r.ax = 0;
      break;
    case 3:
      // Nothing ever changes: every poll lets the host wait, as a poll that finds nothing does.
      pc_host().idle(false);
      r.bx = 0;
      break;
    case 21:
      r.bx = 0;
      break;
    default:
      break;
  }
}

}  // namespace

void mouse_driver_reset() {
  drv = MouseDriver{};
  reset_driver();
}

void mouse_driver_set_installed(bool installed) {
  drv.installed = installed;
  cursor_changed();
}

void int33(MouseRegs& r) {
  if (!drv.installed) {
    no_driver(r);
    return;
  }
  DriverState& s = drv.s;
  switch (r.ax) {
    case 0:
      reset_driver();
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 1:
      if (s.show_counter < 0 && ++s.show_counter == 0) cursor_changed();
      break;
    case 2:
      if (s.show_counter == 0) cursor_changed();
      if (s.show_counter > INT16_MIN) --s.show_counter;
      break;
    case 3:
      if (drv.buttons == drv.last_buttons && s.x == drv.last_x && s.y == drv.last_y)
        pc_host().idle(false);
      drv.last_buttons = drv.buttons;
      drv.last_x = s.x;
      drv.last_y = s.y;
      r.bx = drv.buttons;
      r.cx = static_cast<uint16_t>(s.x);
      r.dx = static_cast<uint16_t>(s.y);
      break;
    case 4:
      warp_pointer(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      break;
    case 5:
      report_button(r, s.press_count, s.press_x, s.press_y);
      break;
    case 6:
      report_button(r, s.release_count, s.release_x, s.release_y);
      break;
    case 7:
      set_limits(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), s.min_x, s.max_x);
      break;
    case 8:
      set_limits(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), s.min_y, s.max_y);
      break;
    case 9:
      s.hot_x = static_cast<int16_t>(r.bx);
      s.hot_y = static_cast<int16_t>(r.cx);
      if (r.es_dx) {
        const auto* masks = static_cast<const uint16_t*>(r.es_dx);
        std::memcpy(s.screen_mask, masks, sizeof s.screen_mask);
        std::memcpy(s.cursor_mask, masks + 16, sizeof s.cursor_mask);
      }
      cursor_changed();
      break;
    case 10:
      s.text_cursor_type = r.bx;
      s.text_screen_mask = r.cx;
      s.text_cursor_mask = r.dx;
      break;
    case 11:
      r.cx = s.mickey_x;
      r.dx = s.mickey_y;
      s.mickey_x = s.mickey_y = 0;
      break;
    case 12:
      s.handler_mask = r.cx;
      s.handler = reinterpret_cast<MouseUserHandler>(r.es_dx);
      break;
    case 21:
      r.bx = sizeof(DriverState);
      break;
    case 22:
      if (r.es_dx) std::memcpy(r.es_dx, &s, sizeof s);
      break;
    case 23:
      if (r.es_dx) {
        std::memcpy(&s, r.es_dx, sizeof s);
        drv.raw_x = s.x;
        drv.raw_y = s.y;
        cursor_changed();
        pc_host().pointer_moved(s.x, s.y);
      }
      break;
    case 29:
      s.page = r.bx;
      cursor_changed();
      break;
    case 30:
      r.bx = s.page;
      break;
    default:
      break;  // not a function of this driver: the registers stay as they are
  }
}

void host_mouse_moved(int x, int y) {
  const int dx = x - drv.raw_x;
  const int dy = y - drv.raw_y;
  if (dx == 0 && dy == 0) return;
  drv.raw_x = x;
  drv.raw_y = y;
  drv.s.mickey_x = static_cast<uint16_t>(drv.s.mickey_x + dx);
  drv.s.mickey_y = static_cast<uint16_t>(drv.s.mickey_y + 2 * dy);
  place_pointer(x, y);
  call_handler(0x01);
}

void host_mouse_button(int button, bool down) {
  if (button < 0 || button >= kButtons) return;
  const uint16_t bit = static_cast<uint16_t>(1u << button);
  if (((drv.buttons & bit) != 0) == down) return;
  DriverState& s = drv.s;
  if (down) {
    drv.buttons |= bit;
    ++s.press_count[button];
    s.press_x[button] = s.x;
    s.press_y[button] = s.y;
  } else {
    drv.buttons &= static_cast<uint16_t>(~bit);
    ++s.release_count[button];
    s.release_x[button] = s.x;
    s.release_y[button] = s.y;
  }
  call_handler(static_cast<uint16_t>(1u << (1 + 2 * button + (down ? 0 : 1))));
}

bool mouse_cursor_visible() {
  return cursor_on_screen();
}

uint32_t mouse_cursor_generation() {
  return drv.cursor_generation;
}

void mouse_cursor_composite(uint8_t* indices) {
  if (!cursor_on_screen()) return;
  const DriverState& s = drv.s;
  const int left = s.x - s.hot_x;
  const int top = s.y - s.hot_y;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= kEgaHeight) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= kEgaWidth) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      uint8_t& pixel = indices[y * kEgaWidth + x];
      if (!(s.screen_mask[row] & bit)) pixel = 0;
      if (s.cursor_mask[row] & bit) pixel ^= 0x0F;
    }
  }
}
