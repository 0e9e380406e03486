// Flood fill: the 4-connected region of the seed's colour, filled span by span with the fill
// style.
//
// A pixel joins the fill once: every span is marked in a bitmap when it is found, and only
// unmarked pixels of the seed's colour are searched. A transparent pattern leaves pixels of
// the seed's colour behind, and under AND, OR or XOR a filled pixel may keep or regain that
// colour; the marks keep the search from finding such pixels again, so the fill ends and
// writes each pixel once.
#include <bit>
#include <cstring>
#include <initializer_list>

#include "graphics/egalibtc.h"
#include "graphics/pixel_write.h"
#include "platform/ega.h"

namespace {

struct Span {
  int16_t left, right, y;
};

// Spans on the stack are disjoint and separated in their row by an unfilled pixel, so a
// row holds at most (width + 1) / 2 of them; the widest mode has 752 x 410 pixels.
constexpr int kMaxSpans = (752 + 1) / 2 * 410;

// Scratch of one Flood call: the marks (one bit per pixel, addressed like the planes) and
// the pending spans.
uint8_t marked[kEgaPlaneBytes];
Span pending[kMaxSpans];

int seed_color;

// Pixels of the byte at offset that have the seed's colour and are not yet marked.
inline uint8_t free_bits(int offset) {
  return static_cast<uint8_t>(pixel::compare(offset, seed_color) & ~marked[offset]);
}

inline bool is_free(int x, int row_offset) {
  return (free_bits(row_offset + (x >> 3)) >> (7 - (x & 7)) & 1) != 0;
}

// The run of free pixels through (x, row) that contains x, which must be free.
void expand(int x, int row_offset, int* left, int* right) {
  int l = x;
  while (l > 0) {
    if ((l & 7) == 0 && free_bits(row_offset + (l >> 3) - 1) == 0xFF) {
      l -= 8;
    } else if (is_free(l - 1, row_offset)) {
      --l;
    } else {
      break;
    }
  }
  int r = x;
  const int last = graph.width - 1;
  while (r < last) {
    if ((r & 7) == 7 && r + 8 <= last && free_bits(row_offset + (r >> 3) + 1) == 0xFF) {
      r += 8;
    } else if (is_free(r + 1, row_offset)) {
      ++r;
    } else {
      break;
    }
  }
  *left = l;
  *right = r;
}

void mark(int row_offset, int left, int right) {
  const int b1 = left >> 3;
  const int b2 = right >> 3;
  const uint8_t first = static_cast<uint8_t>(0xFF >> (left & 7));
  const uint8_t last = static_cast<uint8_t>(0xFF << (7 - (right & 7)));
  if (b1 == b2) {
    marked[row_offset + b1] |= first & last;
    return;
  }
  marked[row_offset + b1] |= first;
  if (b2 - b1 > 1) std::memset(&marked[row_offset + b1 + 1], 0xFF, b2 - b1 - 1);
  marked[row_offset + b2] |= last;
}

// Pattern bits of the byte of x (a multiple of 8) in pattern row `bits`.
uint8_t pattern_byte(uint16_t bits, int x) {
  const int xs = graph.fill_xscale;
  if (xs == 1) return static_cast<uint8_t>((x & 8) ? bits : bits >> 8);
  uint8_t out = 0;
  for (int c = 0; c < 8; ++c) {
    const int bit = 15 - ((x + c) / xs) % 16;
    out = static_cast<uint8_t>(out | ((bits >> bit & 1) << (7 - c)));
  }
  return out;
}

void fill(int left, int right, int y) {
  const int row_offset = y * graph.bytes_per_row;
  if (graph.fill_solid) {
    pixel::span(row_offset, left, right, graph.color, graph.logic);
    return;
  }
  const uint16_t bits = graph.fill_rows[(y / graph.fill_yscale) % 16];
  const bool opaque = graph.ptrn_logic == PTRN_OPAQUE;
  for (int b = left >> 3; b <= right >> 3; ++b) {
    uint8_t covered = 0xFF;
    if (b == left >> 3) covered &= static_cast<uint8_t>(0xFF >> (left & 7));
    if (b == right >> 3) covered &= static_cast<uint8_t>(0xFF << (7 - (right & 7)));
    const uint8_t pat = pattern_byte(bits, b * 8);
    pixel::write(row_offset + b, covered & pat, graph.color, graph.logic);
    if (opaque) {
      pixel::write(row_offset + b, covered & static_cast<uint8_t>(~pat), graph.ptrn_background,
                   graph.logic);
    }
  }
}

}  // namespace

void Flood(int16_t x, int16_t y) {
  if (!pixel::on_screen(x, y)) return;
  seed_color = pixel::get(x, y);
  if (seed_color == graph.color) return;
  const int bpr = graph.bytes_per_row;
  std::memset(marked, 0, static_cast<size_t>(graph.height) * bpr);

  int count = 0;
  int left, right;
  expand(x, y * bpr, &left, &right);
  mark(y * bpr, left, right);
  pending[count++] = {static_cast<int16_t>(left), static_cast<int16_t>(right), y};

  while (count > 0) {
    const Span s = pending[--count];
    fill(s.left, s.right, s.y);
    for (const int row : {s.y - 1, s.y + 1}) {
      if (row < 0 || row >= graph.height) continue;
      const int row_offset = row * bpr;
      int pos = s.left;
      while (pos <= s.right) {
        const uint8_t bits =
            static_cast<uint8_t>(free_bits(row_offset + (pos >> 3)) & (0xFF >> (pos & 7)));
        if (bits == 0) {
          pos = (pos | 7) + 1;
          continue;
        }
        pos = (pos & ~7) + std::countl_zero(bits);
        if (pos > s.right) break;
        expand(pos, row_offset, &left, &right);
        mark(row_offset, left, right);
        pending[count++] = {static_cast<int16_t>(left), static_cast<int16_t>(right),
                            static_cast<int16_t>(row)};
        pos = right + 2;
      }
    }
  }
  ega_touch();
}
