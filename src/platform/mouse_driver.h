// The emulated interrupt 0x33 mouse driver: position, buttons, press and release counts,
// mickeys, limits, graphics cursor and its show/hide counter, save and restore of its state.
#pragma once

#include <cstdint>

// The register block of one interrupt call. Function number in ax; results in ax, bx, cx, dx.
// es_dx stands for the far pointer ES:DX where a function passes a buffer (cursor masks,
// state buffer, user handler).
struct MouseRegs {
  uint16_t ax, bx, cx, dx, si, di;
  uint16_t cflag, flags;
  void* es_dx;
};

// Raises interrupt 0x33 with r; the driver answers in r. Functions: 0 reset, 1 show, 2 hide,
// 3 state, 4 position, 5 press, 6 release, 7/8 x/y limits, 9 graphics cursor, 10 text cursor,
// 11 mickeys, 12 user handler, 21/22/23 state size/save/restore, 29/30 page.
void int33(MouseRegs& r);
