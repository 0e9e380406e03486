// The register-level library over the emulated adapter: the graphics state, mode setting,
// palette registers, retrace waits and the block transfers that move whole bytes.
#include "graphics/egalib.h"

#include <algorithm>
#include <cstring>

#include "graphics/pixel_write.h"
#include "platform/bios.h"
#include "platform/ega.h"

GraphState graph;

namespace {

struct ModeGeometry {
  int16_t width, height, bytes_per_row, pages, page_words;
};

// Modes 1..6. A page is width * height / 16 words, except mode 3, whose 512 x 512 page
// would be 16384 words and is kept one word short of the 32 KiB page.
constexpr ModeGeometry kModes[7] = {
    {640, 350, 80, 2, 14000},  // 0: text; drawing keeps the geometry in force
    {640, 350, 80, 2, 14000}, {512, 430, 64, 2, 13760}, {512, 512, 64, 2, 16383},
    {640, 200, 80, 4, 8000},  {640, 480, 80, 1, 19200}, {752, 410, 94, 1, 19270},
};

// Attribute palette of the graphics modes: the eight low-intensity colours, then the eight
// bright ones (secondary bits 0x38 added; mode 4 uses the 200-line values 0x10..0x17).
constexpr uint8_t kPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                  0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t kPalette200[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

// The bytes the mode clears: the plane window less its last 16 bytes.
constexpr int kClearBytes = 65520;

// Moves len bytes from src to dst in every plane, as if through a separate buffer. Only the
// bytes whose source and destination both lie in the plane move.
void move_bytes(int32_t dst, int32_t src, int32_t len) {
  const int32_t lo = std::max({int32_t{0}, -src, -dst});
  const int32_t hi = std::min({len, kEgaPlaneBytes - src, kEgaPlaneBytes - dst});
  if (hi <= lo) return;
  // A move by a row or more goes a distance at a time, each step a copy between parts that
  // do not overlap: from the front when the bytes move to lower addresses, from the back when
  // they move to higher ones. (Under the address sanitizer memmove copies byte by byte, and
  // every line of the text pane scrolls it.) Moves within a row are left to memmove.
  const int32_t distance = dst > src ? dst - src : src - dst;
  for (int p = 0; p < 4; ++p) {
    uint8_t* const to = &ega.plane[p][dst + lo];
    const uint8_t* const from = &ega.plane[p][src + lo];
    const int32_t n = hi - lo;
    if (distance < kEgaRowBytes) {
      std::memmove(to, from, static_cast<size_t>(n));
    } else if (dst < src) {
      for (int32_t k = 0; k < n; k += distance)
        std::memcpy(to + k, from + k, static_cast<size_t>(std::min(distance, n - k)));
    } else {
      for (int32_t k = n; k > 0; k -= distance) {
        const int32_t step = std::min(distance, k);
        std::memcpy(to + k - step, from + k - step, static_cast<size_t>(step));
      }
    }
  }
}

}  // namespace

void Set_Mode(int16_t mode) {
  if (mode < 0 || mode > 6) mode = 0;
  graph.mode = mode;
  if (mode == 0) {
    bios_set_video_mode(kBiosTextMode);
    return;
  }
  // Equipment bits 4-5 both set: a monochrome display is the initial one; the BIOS mode is
  // then left alone and the adapter is programmed directly.
  if ((biosequip() & 0x30) != 0x30) bios_set_video_mode(kBiosEgaHiresMode);
  VrWait();

  const uint8_t* palette = mode == 4 ? kPalette200 : kPalette;
  std::memcpy(ega.palette, palette, 16);
  std::memcpy(graph.palette, palette, 16);

  const ModeGeometry& g = kModes[mode];
  graph.width = g.width;
  graph.height = g.height;
  graph.bytes_per_row = g.bytes_per_row;
  graph.pages = g.pages;
  graph.page_words = g.page_words;

  for (auto& plane : ega.plane) std::memset(plane, 0, kClearBytes);
  graph.color = 15;
  ega_touch();
}

void Erase() {
  const int bytes = std::min(graph.page_words * 2, kEgaPlaneBytes);
  for (auto& plane : ega.plane) std::memset(plane, 0, bytes);
  ega_touch();
}

void SetMap(int16_t index, int16_t a, int16_t b, int16_t c, int16_t compose) {
  uint8_t value;
  if (compose == 0) {
    value = static_cast<uint8_t>(a & 0xFF);
  } else {
    // Level bit 0 is the one-third (secondary) bit, level bit 1 the two-thirds (primary) bit.
    value =
        static_cast<uint8_t>(((a & 1) ? 0x20 : 0) | ((a & 2) ? 0x04 : 0) | ((b & 1) ? 0x10 : 0) |
                             ((b & 2) ? 0x02 : 0) | ((c & 1) ? 0x08 : 0) | ((c & 2) ? 0x01 : 0));
  }
  // The attribute registers hold six bits.
  ega.palette[index & 15] = value & 0x3F;
  graph.palette[index & 15] = value;
  ega_touch();
}

void VrWait() {
  wait_retrace();
}

void VretWait(int16_t count) {
  for (int16_t i = 0; i < count; ++i) VrWait();
}

void OutGraphStringASM(const uint8_t* source, int16_t offset, int16_t stride, int16_t count,
                       int16_t planes) {
  const int32_t n = std::min(static_cast<uint16_t>(stride), static_cast<uint16_t>(count));
  if (n == 0 || planes < 1) return;
  const int32_t lo = std::max(int32_t{0}, -int32_t{offset});
  const int32_t hi = std::min(n, kEgaPlaneBytes - int32_t{offset});
  if (hi <= lo) return;
  // Bytes lo..hi-1 of the row land inside the planes.
  const int32_t first = offset + lo;
  const int32_t len = hi - lo;
  uint8_t* const dst[4] = {ega.plane[0] + first, ega.plane[1] + first, ega.plane[2] + first,
                           ega.plane[3] + first};
  if (planes == 1) {
    // One source row for all four planes: one read, four writes per byte.
    const uint8_t* row = source + lo;
    for (int32_t k = 0; k < len; ++k) {
      const uint8_t v = static_cast<uint8_t>(~row[k]);
      dst[0][k] = v;
      dst[1][k] = v;
      dst[2][k] = v;
      dst[3][k] = v;
    }
  } else {
    const int count_planes = std::min<int>(planes, 4);
    for (int p = 0; p < count_planes; ++p) {
      const uint8_t* row = source + static_cast<int32_t>(p) * static_cast<uint16_t>(stride) + lo;
      uint8_t* out = dst[p];
      for (int32_t k = 0; k < len; ++k) out[k] = static_cast<uint8_t>(~row[k]);
    }
  }
  ega_touch();
}

void ScrollASM(int16_t x1, int16_t top, int16_t x2, int16_t height, int16_t lines) {
  const int32_t rows = int32_t{height} - lines;
  if (lines < 1 || rows < 1) return;
  move_bytes(int32_t{top} * kEgaRowBytes, (int32_t{top} + lines) * kEgaRowBytes,
             rows * kEgaRowBytes);
  ega_touch();
}

void CopyBlockASM(int16_t column, int16_t row, int16_t width, int16_t rows, int16_t distance,
                  int16_t direction) {
  if (width < 1 || rows < 1) return;
  if (direction < COPY_UP || direction > COPY_RIGHT) direction = COPY_UP;
  int32_t d = distance;
  // A negative distance moves the other way; the copy order follows the real direction.
  if (d < 0) {
    d = -d;
    direction = static_cast<int16_t>(direction ^ 1);
  }
  int32_t delta = 0;
  switch (direction) {
    case COPY_UP:
      delta = -d * kEgaRowBytes;
      break;
    case COPY_DOWN:
      delta = d * kEgaRowBytes;
      break;
    case COPY_LEFT:
      delta = -d;
      break;
    default:
      delta = d;
      break;
  }
  const int32_t first = int32_t{row} * kEgaRowBytes + column;
  // Moving to higher addresses copies the bottom row first, to lower ones the top row
  // first, so no source byte is overwritten before it has been read.
  if (delta > 0) {
    for (int32_t j = rows - 1; j >= 0; --j) {
      const int32_t src = first + j * kEgaRowBytes;
      move_bytes(src + delta, src, width);
    }
  } else {
    for (int32_t j = 0; j < rows; ++j) {
      const int32_t src = first + j * kEgaRowBytes;
      move_bytes(src + delta, src, width);
    }
  }
  ega_touch();
}

namespace pixel {

void span(int row_offset, int x1, int x2, int color, int logic) {
  const int b1 = x1 >> 3;
  const int b2 = x2 >> 3;
  const uint8_t first = static_cast<uint8_t>(0xFF >> (x1 & 7));
  const uint8_t last = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  if (b1 == b2) {
    write(row_offset + b1, first & last, color, logic);
    return;
  }
  write(row_offset + b1, first, color, logic);
  const int inner = b2 - b1 - 1;
  if (inner > 0) {
    const int start = row_offset + b1 + 1;
    for (int p = 0; p < 4; ++p) {
      uint8_t* bytes = &ega.plane[p][start];
      const uint8_t c = plane_fill(color, p);
      switch (logic) {
        case LOGIC_REPLACE:
          std::memset(bytes, c, inner);
          break;
        case LOGIC_AND:
          if (c == 0) std::memset(bytes, 0, inner);
          break;
        case LOGIC_OR:
          if (c != 0) std::memset(bytes, 0xFF, inner);
          break;
        default:
          if (c != 0) {
            for (int k = 0; k < inner; ++k) bytes[k] = static_cast<uint8_t>(~bytes[k]);
          }
          break;
      }
    }
  }
  write(row_offset + b2, last, color, logic);
}

}  // namespace pixel
