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
//
// Conventions of this driver:
//  - 0 reset: ax = 0xFFFF (installed), bx = 2 buttons; pointer at the centre (320, 175),
//    limits the whole screen, cursor hidden (counter -1), arrow shape with hot spot (0, 0),
//    counts and mickeys zero, no user handler, page 0.
//  - 1 show / 2 hide: a counter, visible at 0; show never raises it above 0.
//  - 3 state: bx buttons (1 left, 2 right, 4 middle), cx x, dx y. A call that finds nothing
//    changed since the previous one first lets the host wait for input.
//  - 5 press / 6 release, bx = button (0 left, 1 right, 2 middle): ax buttons, bx presses
//    (releases) since the last call for that button, cx dx where the last one happened.
//  - 7 / 8 limits: cx and dx in either order; the pointer is moved inside.
//  - 9 graphics cursor: bx cx hot spot, es_dx 16 words of screen mask then 16 of cursor mask
//    (bit 15 leftmost). Each cursor pixel shows (screen AND screen mask) XOR cursor mask on
//    all four planes, composited when a frame is presented.
//  - 11 mickeys: cx dx the motion since the last call; 8 mickeys per 8 pixels horizontally,
//    16 per 8 pixels vertically.
//  - 12 user handler: cx event mask (1 moved, 2/4 left pressed/released, 8/16 right, 32/64
//    middle), es_dx the handler as a MouseUserHandler cast to void*, or null for none.
//  - 21 bx = bytes of the state; 22 / 23 copy the whole state to / from es_dx.
//  - 29 bx = display page of the cursor (drawn only on page 0, the displayed one); 30 reads it.
void int33(MouseRegs& r);

// A user handler installed with function 12: the events that happened (of the mask), the
// buttons, the pointer.
using MouseUserHandler = void (*)(uint16_t events, uint16_t buttons, int16_t x, int16_t y);

// Power-on state of the driver (as after function 0) and of the mouse hardware; the driver
// is installed.
void mouse_driver_reset();
// Installs or removes the driver. Without it interrupt 0x33 changes no register except that
// function 0 answers ax = 0 (no driver), function 3 bx = 0 (no button) and function 21 bx = 0
// (no state to save); the cursor is never drawn.
void mouse_driver_set_installed(bool installed);

// For the host and the frame: whether the cursor is shown on the screen, and where.
bool mouse_cursor_visible();
// Draws the cursor over a frame of colour indices (kEgaWidth x kEgaHeight) when visible.
void mouse_cursor_composite(uint8_t* indices);
// Changes whenever the composited cursor may have changed.
uint32_t mouse_cursor_generation();
