// What a host presents: the screen composited from the planes, the palette and the mouse
// cursor. The cursor is drawn only here, never into the planes.
#pragma once

#include <cstdint>

// Changes whenever the composited picture may have changed (planes, palette, mode, cursor).
uint64_t frame_generation();

// Colour indices of the composited screen, kEgaWidth x kEgaHeight, row by row, cursor
// included. In text mode the screen is black (index 0).
void compose_frame_indices(uint8_t* indices);

// The composited screen as 0xRRGGBB pixels, kEgaWidth x kEgaHeight, row by row.
void compose_frame_rgb(uint32_t* rgb);
