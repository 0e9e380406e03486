// The C-level interface: start and end of graphics, colours, logics, fill styles, boxes,
// lines and polylines.
#include "graphics/egalibtc.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/pixel_write.h"
#include "platform/bios.h"
#include "platform/ega.h"

namespace {

// Bresenham from (x0, y0) to (x1, y1), both ends drawn, each pixel written once; the major
// axis is x on ties. Pixels off the screen are skipped, so the visible part of a line is the
// same whatever its ends.
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Colour and logic are read once here, so every pixel of the line is written with the same pair.
  const int color = graph.color;
  const int logic = graph.logic;
  if (y0 == y1) {
    // A horizontal line covers the same pixels as a one-row box.
    if (y0 < 0 || y0 >= graph.height) return;
    // The ends may come in either order and are clipped to the screen before the span, which does
    // no clipping itself: x from 700 to -5 at width 640 becomes 0..639. A line wholly to one side
    // leaves left > right and draws nothing.
    const int32_t left = std::max<int32_t>(std::min(x0, x1), 0);
    const int32_t right = std::min<int32_t>(std::max(x0, x1), graph.width - 1);
    if (left <= right) pixel::span(y0 * graph.bytes_per_row, left, right, color, logic);
    ega_touch();
    return;
  }
  const int32_t dx = std::abs(x1 - x0);
  const int32_t dy = std::abs(y1 - y0);
  const int32_t sx = x1 < x0 ? -1 : 1;
  const int32_t sy = y1 < y0 ? -1 : 1;
  const bool x_major = dx >= dy;
  const int32_t major = x_major ? dx : dy;
  const int32_t minor = x_major ? dy : dx;
  // The sign of the error decides whether the next step also moves along the minor axis. From
  // (0,0) to (5,2) it starts at 2*2 - 5 = -1 and runs -1, 3, -3, 1, -5, -1, which puts columns
  // 0..5 on rows 0, 0, 1, 1, 2, 2.
  int32_t error = 2 * minor - major;
  int32_t x = x0;
  int32_t y = y0;
  for (int32_t i = 0; i <= major; ++i) {
    pixel::plot(x, y, color, logic);
    if (error < 0) {
      if (x_major) {
        x += sx;
      } else {
        y += sy;
      }
      error += 2 * minor;
    } else {
      x += sx;
      y += sy;
      error += 2 * minor - 2 * major;
    }
  }
  ega_touch();
}

}  // namespace

void InitEGAgraphics(int16_t mode) {
  // The mode has to be read before Set_Mode, which may itself change the BIOS mode;
  // LeaveEGAgraphics returns to the value kept here.
  graph.saved_bios_mode = static_cast<int16_t>(bios_get_video_mode());
  Set_Mode(mode);
  bios_set_video_mode(kBiosEgaHiresMode);
}

void LeaveEGAgraphics() {
  bios_set_video_mode(graph.saved_bios_mode);
}

int16_t SetColorMap(int16_t index, int16_t red, int16_t green, int16_t blue) {
  SetMap(index, red, green, blue, 1);
  return 1;
}

void GetColorMap(int16_t index, int16_t* red, int16_t* green, int16_t* blue) {
  // Undoes the bit layout SetMap uses for levels: 0x14 has bits 0x10 and 0x04 set, giving red 2,
  // green 1, blue 0. A null pointer skips that component.
  const uint8_t v = graph.palette[index & 15];
  if (red) *red = static_cast<int16_t>(((v & 0x20) ? 1 : 0) + ((v & 0x04) ? 2 : 0));
  if (green) *green = static_cast<int16_t>(((v & 0x10) ? 1 : 0) + ((v & 0x02) ? 2 : 0));
  if (blue) *blue = static_cast<int16_t>(((v & 0x08) ? 1 : 0) + ((v & 0x01) ? 2 : 0));
}

void SetColor(int16_t color) {
  graph.color = static_cast<int16_t>(color & 15);
}

int16_t GetColor() {
  return graph.color;
}

void SetDrawLogic(int16_t logic) {
  // Masking keeps the logic within the four LOGIC_ values, so the default branch in pixel::span
  // means XOR.
  graph.logic = static_cast<int16_t>(logic & 3);
}

void SetPtrnLogic(uint16_t mode, int16_t background) {
  graph.ptrn_logic = mode;
  graph.ptrn_background = background;
}

// The style is 18 words: 16 pattern rows, then the x and y scales. A zero scale is stored as 1 to
// keep the rule that scales are at least 1, and fill_solid is recomputed here so that it agrees
// with the rows.
void SetFStyle(const uint16_t* style) {
  bool solid = true;
  for (int r = 0; r < 16; ++r) {
    graph.fill_rows[r] = style[r];
    if (style[r] != 0xFFFF) solid = false;
  }
  graph.fill_solid = solid;
  graph.fill_xscale = style[16] == 0 ? 1 : style[16];
  graph.fill_yscale = style[17] == 0 ? 1 : style[17];
}

void SetFillStyle(const uint16_t* pattern, int16_t xscale, int16_t yscale) {
  uint16_t style[18];
  std::copy(pattern, pattern + 16, style);
  style[16] = static_cast<uint16_t>(xscale);
  style[17] = static_cast<uint16_t>(yscale);
  SetFStyle(style);
}

void Moveab(int16_t x, int16_t y) {
  graph.cur_x = x;
  graph.cur_y = y;
}

void Drawab(int16_t x, int16_t y) {
  // The current position stays where Moveab put it, so successive calls draw from the same
  // starting point.
  draw_line(graph.cur_x, graph.cur_y, x, y);
}

void Lineab(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Moveab(x1, y1);
  Drawab(x2, y2);
}

void Solid_Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Opposite corners may come in any order; sorting and clipping them gives pixel::span an ordered
  // range on the screen.
  const int left = std::max<int>(std::min(x1, x2), 0);
  const int right = std::min<int>(std::max(x1, x2), graph.width - 1);
  const int top = std::max<int>(std::min(y1, y2), 0);
  const int bottom = std::min<int>(std::max(y1, y2), graph.height - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    pixel::span(y * graph.bytes_per_row, left, right, graph.color, graph.logic);
  }
  ega_touch();
}

void Empty_Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  draw_line(x1, y1, x2, y1);
  draw_line(x1, y2, x2, y2);
  draw_line(x1, y1, x1, y2);
  draw_line(x2, y1, x2, y2);
}

void Rectab(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t filled) {
  // A rectangle of one point draws nothing, even when filled, though Solid_Box alone would draw
  // that pixel.
  if (x1 == x2 && y1 == y2) return;
  if (filled != 0) {
    Solid_Box(x1, y1, x2, y2);
  } else {
    Empty_Box(x1, y1, x2, y2);
  }
}

void Poly_Line(int16_t count, const int16_t* points) {
  if (count <= 0) return;
  // The first segment joins the current position to the first point, so count points give count
  // segments; points holds x, y pairs, 2 * count values.
  draw_line(graph.cur_x, graph.cur_y, points[0], points[1]);
  for (int16_t i = 1; i < count; ++i) {
    draw_line(points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1]);
  }
}

void Polyab(int16_t count, const int16_t* points, int16_t closed) {
  Poly_Line(count, points);
}
