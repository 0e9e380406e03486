/*
 * Builds the same synthetic page on every call, from a generator with a fixed seed, and packs it
 * as a PCX file in memory. The packing step needs the full kRows * kBytesPerLine buffer and
 * inverts its bits, since paper is 1 in the file.
 */
#include "long_page.h"

#include <cstddef>

std::vector<uint8_t> text_like_rows() {
  std::vector<uint8_t> ink(std::size_t{kRows} * kBytesPerLine, 0);
  uint32_t s = 12345;
  auto next = [&] { return (s = s * 1664525u + 1013904223u) >> 8; };
  auto set = [&](int x, int y) {
    ink[std::size_t(y) * kBytesPerLine + x / 8] |= uint8_t(0x80 >> x % 8);
  };
  // A blob reaches at most row line + 12, so this bound keeps set inside the buffer.
  for (int line = 10; line + 14 < kRows; line += 20) {
    for (int x = 80 + static_cast<int>(next() % 16); x + 90 < kBytesPerLine * 8;) {
      const int w = 4 + static_cast<int>(next() % 6);
      const int top = line + static_cast<int>(next() % 3);
      const int bottom = line + 9 + static_cast<int>(next() % 4);
      for (int y = top; y <= bottom; ++y) {
        for (int dx = 0; dx < w; ++dx) {
          if (dx == 0 || dx == w - 1 || y == top || y == bottom || (y + dx) % 4 == 0)
            set(x + dx, y);
        }
      }
      x += w + 2 + (next() % 5 == 0 ? 10 : 0);
    }
  }
  return ink;
}

std::vector<uint8_t> pcx_of(const std::vector<uint8_t>& ink) {
  std::vector<uint8_t> out(128, 0);
  auto put = [&](int at, uint16_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 1;
  put(8, kBytesPerLine * 8 - 1);
  put(10, kRows);
  put(12, 300);
  put(14, 300);
  out[65] = 1;
  put(66, kBytesPerLine);
  for (int y = 0; y < kRows; ++y) {
    const uint8_t* row = &ink[std::size_t(y) * kBytesPerLine];
    for (int i = 0; i < kBytesPerLine;) {
      const uint8_t v = uint8_t(~row[i]);
      int n = 1;
      while (i + n < kBytesPerLine && n < 63 && uint8_t(~row[i + n]) == v) ++n;
      // A byte from 0xC0 up would read as a count, so even a single one gets a prefix. A blank
      // row, 300 bytes of 0xFF, becomes four runs of 63 and one of 48.
      if (n > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 + n));
      out.push_back(v);
      i += n;
    }
  }
  return out;
}
