#include "classify/process.h"

#include <array>

namespace {

// Stroke ends inside a byte: a set bit followed by a clear bit, reading from bit 7 to bit 0.
// A stroke ending on bit 0 is decided by the next byte and is counted by the caller.
constexpr std::array<uint8_t, 256> kEnds = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int n = 0;
    for (int bit = 7; bit >= 1; --bit) {
      if ((b >> bit & 1) != 0 && (b >> (bit - 1) & 1) == 0) ++n;
    }
    t[b] = static_cast<uint8_t>(n);
  }
  return t;
}();

// Set bits of a byte.
constexpr std::array<uint8_t, 256> kInk = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) n += b >> bit & 1;
    t[b] = static_cast<uint8_t>(n);
  }
  return t;
}();

// The profile being built: one code per row or column.
uint8_t profile[PROFILE_MAX + 1];

// Code of a segment with `ends` strokes: one bit shifted once per stroke, five or more 0.
uint8_t StrokeCode(int ends) {
  return ends > 4 ? CODE_MANY : static_cast<uint8_t>(1 << ends);
}

int16_t RoundedPercent(int16_t length, int percent) {
  const int product = length * percent;
  return static_cast<int16_t>(product / 100 + (product % 100 >= 50 ? 1 : 0));
}

}  // namespace

int16_t LongRowThreshold(int16_t width) {
  return RoundedPercent(width, 60);
}

int16_t LongColumnThreshold(int16_t height) {
  return RoundedPercent(height, 95);
}

uint8_t NUMBER_STRING(const uint8_t* row, int16_t left, int16_t right, int16_t threshold) {
  const int first = left >> 3;
  const int last = right >> 3;
  const uint8_t first_mask = static_cast<uint8_t>(0xFF >> (left & 7));
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (right & 7)));

  int ends = 0;
  int ink = 0;
  if (first == last) {
    const uint8_t b = row[first] & first_mask & last_mask;
    ends = kEnds[b] + (b & 1);
    ink = kInk[b];
  } else {
    uint8_t b = row[first] & first_mask;
    for (int i = first; i < last; ++i) {
      const uint8_t next = i + 1 == last ? row[last] & last_mask : row[i + 1];
      ends += kEnds[b];
      if ((b & 1) != 0 && (next & 0x80) == 0) ++ends;  // stroke ends at the byte boundary
      ink += kInk[b];
      b = next;
    }
    ends += kEnds[b] + (b & 1);  // b is the masked last byte; its bit 0 may be `right`
    ink += kInk[b];
  }
  const uint8_t code = StrokeCode(ends);
  return code == CODE_ONE && ink >= threshold ? CODE_LONG_ROW : code;
}

uint8_t NUMBER_COLUMN(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t x,
                      int16_t threshold) {
  const int byte = x >> 3;
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
  int ends = 0;
  int ink = 0;
  bool above = (rows[top][byte] & mask) != 0;
  for (int y = top; y <= bottom; ++y) {
    const bool here = above;
    above = y < bottom && (rows[y + 1][byte] & mask) != 0;
    if (here) {
      ++ink;
      if (!above) ++ends;
    }
  }
  const uint8_t code = StrokeCode(ends);
  return code == CODE_ONE && ink >= threshold ? CODE_LONG_COL : code;
}

int16_t PROCESS(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t left, int16_t right,
                Series* list, uint8_t direction) {
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  const int length = direction != 0 ? height : width;
  if (top < 0 || left < 0 || height < 1 || width < 1 || length > PROFILE_MAX) {
    list[0] = Series{100, CODE_BLANK};
    return 0;
  }

  if (direction != 0) {
    const int16_t threshold = LongRowThreshold(static_cast<int16_t>(width));
    for (int y = top; y <= bottom; ++y)
      profile[y - top] = NUMBER_STRING(rows[y], left, right, threshold);
  } else {
    const int16_t threshold = LongColumnThreshold(static_cast<int16_t>(height));
    for (int x = left; x <= right; ++x) {
      profile[x - left] = NUMBER_COLUMN(rows, top, bottom, static_cast<int16_t>(x), threshold);
    }
  }

  // A series of one code is absorbed into the series before it, unless it is the first code
  // or a blank or long stroke. profile[k + 1] is still unsmoothed when code k is looked at.
  for (int k = 1; k < length; ++k) {
    const uint8_t c = profile[k];
    if (c == CODE_BLANK || c == CODE_LONG_ROW || c == CODE_LONG_COL) continue;
    if (k == length - 1 || c != profile[k + 1]) profile[k] = profile[k - 1];
  }

  int n = 0;
  int run = 1;
  for (int k = 1; k <= length; ++k) {
    if (k < length && profile[k] == profile[k - 1]) {
      ++run;
      continue;
    }
    list[n++] = Series{static_cast<uint8_t>(run * 100 / length), profile[k - 1]};
    run = 1;
  }
  return static_cast<int16_t>(n - 1);
}

void UBR_BACHROM(uint8_t* row, const uint8_t* neighbour, int16_t left, int16_t right) {
  if (left < 0 || left > right) return;
  const int first = left >> 3;
  const int last = right >> 3;
  const uint8_t first_mask = static_cast<uint8_t>(0xFF >> (left & 7));
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (right & 7)));
  if (first == last) {
    row[first] |= neighbour[first] & first_mask & last_mask;
    return;
  }
  row[first] |= neighbour[first] & first_mask;
  for (int i = first + 1; i < last; ++i) row[i] |= neighbour[i];
  row[last] |= neighbour[last] & last_mask;
}
