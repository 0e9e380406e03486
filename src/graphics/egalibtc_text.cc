// Text in the current bitmap font, and icons.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "graphics/pixel_write.h"
#include "platform/ega.h"

namespace {

// Writes the glyph bits `bits` of the mask's pixels: 1 bits in fg, 0 bits in bg when opaque.
// The common case, opaque under replace, takes one pass over the planes.
inline void put_glyph_bits(int offset, uint8_t mask, uint8_t bits, int fg, int bg, bool opaque,
                           int logic) {
  if (opaque && logic == LOGIC_REPLACE) {
    for (int p = 0; p < 4; ++p) {
      uint8_t& b = ega.plane[p][offset];
      const uint8_t c = static_cast<uint8_t>((bits & pixel::plane_fill(fg, p)) |
                                             (~bits & pixel::plane_fill(bg, p)));
      b = static_cast<uint8_t>((b & ~mask) | (c & mask));
    }
    return;
  }
  pixel::write(offset, mask & bits, fg, logic);
  if (opaque) pixel::write(offset, mask & static_cast<uint8_t>(~bits), bg, logic);
}

}  // namespace

void DefineFont(const uint8_t* font, int16_t height, int16_t source) {
  if (source == 0) {
    graph.font = font;
    graph.font_height = height;
  } else if (source == 1) {
    graph.font = myfont8x14;
    graph.font_height = 14;
  } else {
    graph.font = myfont8x8;
    graph.font_height = 8;
  }
}

void StringOut(int16_t count, const char* string) {
  if (count <= 0) return;
  const int32_t cx = graph.cur_x;
  const int32_t cy = graph.cur_y;
  const int h = graph.font_height;
  if (graph.font != nullptr && h > 0) {
    const int bpr = graph.bytes_per_row;
    const int fg = graph.color;
    const int bg = graph.ptrn_background & 15;
    const bool opaque = graph.ptrn_logic == PTRN_OPAQUE;
    const int logic = graph.logic;
    // Glyph rows that land on the screen.
    const int32_t r0 = std::max<int32_t>(0, -cy);
    const int32_t r1 = std::min<int32_t>(h, graph.height - cy);
    const int shift = static_cast<int>(cx & 7);
    const uint8_t left_mask = static_cast<uint8_t>(0xFF >> shift);
    for (int32_t i = 0; i < count; ++i) {
      // Floor division, so a cell that starts left of the screen is cut at its left edge.
      const int32_t column = (cx + 8 * i) >> 3;
      if (column >= bpr) break;
      if (column < -1) continue;
      const uint8_t* glyph = graph.font + static_cast<uint8_t>(string[i]) * h;
      const bool left_on = column >= 0;
      const bool right_on = shift != 0 && column + 1 < bpr;
      if (!left_on && !right_on) continue;
      if (opaque && logic == LOGIC_REPLACE) {
        // The cell's pixels are all replaced: per plane, the glyph row in that plane's
        // colour bits, rotated into one or two bytes.
        for (int p = 0; p < 4; ++p) {
          const uint8_t f = pixel::plane_fill(fg, p);
          const uint8_t b = pixel::plane_fill(bg, p);
          uint8_t* plane = ega.plane[p];
          if (shift == 0) {  // then left_on: the cell is on the screen
            for (int32_t r = r0; r < r1; ++r) {
              plane[(cy + r) * bpr + column] =
                  static_cast<uint8_t>((glyph[r] & f) | (~glyph[r] & b));
            }
            continue;
          }
          for (int32_t r = r0; r < r1; ++r) {
            const uint8_t c = static_cast<uint8_t>((glyph[r] & f) | (~glyph[r] & b));
            const int32_t at = (cy + r) * bpr + column;
            if (left_on) {
              plane[at] = static_cast<uint8_t>((plane[at] & ~left_mask) | (c >> shift));
            }
            if (right_on) {
              plane[at + 1] =
                  static_cast<uint8_t>((plane[at + 1] & left_mask) | (c << (8 - shift)));
            }
          }
        }
        continue;
      }
      for (int32_t r = r0; r < r1; ++r) {
        const int row_offset = static_cast<int>((cy + r) * bpr);
        const uint8_t g = glyph[r];
        if (left_on) {
          put_glyph_bits(row_offset + column, left_mask, static_cast<uint8_t>(g >> shift), fg, bg,
                         opaque, logic);
        }
        if (right_on) {
          put_glyph_bits(row_offset + column + 1, static_cast<uint8_t>(~left_mask),
                         static_cast<uint8_t>(g << (8 - shift)), fg, bg, opaque, logic);
        }
      }
    }
    ega_touch();
  }
  graph.cur_x = static_cast<int16_t>(cx + 8 * count);
}

void Text(const char* string) {
  const size_t n = std::strlen(string);
  if (n > 0) StringOut(static_cast<int16_t>(std::min<size_t>(n, INT16_MAX)), string);
}

void Textab(int16_t x, int16_t y, const char* string) {
  Moveab(x, y);
  Text(string);
}

void TextabLen(int16_t x, int16_t y, const char* string, int16_t count) {
  Moveab(x, y);
  if (count != 0) StringOut(count, string);
}

void show_icon(int16_t x, int16_t y, const uint8_t* icon) {
  const int w = icon[0];
  const int h = icon[1];
  const uint8_t* colors = icon + 2;
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < h; ++j) pixel::plot(x + i, y + j, colors[i * h + j] & 15, graph.logic);
  }
  ega_touch();
}
