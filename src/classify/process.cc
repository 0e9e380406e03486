#include "classify/process.h"

#include <array>
#include <bit>
#include <cstring>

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

// The eight pixels of a byte spread over the eight bytes of a word: pixel k of the byte
// (bit 7 - k, leftmost first) becomes byte k of the word, 0 or 1. Adding spread bytes row
// after row counts, in each byte of the sum, the rows in which that pixel column is set,
// all eight columns in one addition.
constexpr std::array<uint64_t, 256> kSpread = [] {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    uint64_t w = 0;
    for (int k = 0; k < 8; ++k) {
      if ((b >> (7 - k) & 1) != 0) w |= uint64_t{1} << (8 * k);
    }
    t[b] = w;
  }
  return t;
}();

// Rows added into a spread sum before its byte counters are emptied: a byte counts to 255.
constexpr int kSpreadRowsMax = 255;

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

// A row segment that spans at most eight bytes, first..last, as one word: its pixels in
// the low bits with pixel `right` at bit 0 and pixel `left` at bit right - left. `shift` is
// 7 - (right & 7), the pixels right of `right` in the last byte; `mask` clears the pixels
// left of `left`.
uint64_t SegmentWord(const uint8_t* row, int first, int last, int shift, uint64_t mask) {
  uint64_t w = 0;
  for (int i = first; i <= last; ++i) w = w << 8 | row[i];
  return w >> shift & mask;
}

// The low right - left + 1 bits set.
uint64_t WidthMask(int left, int right) {
  const int width = right - left + 1;
  return width < 64 ? (uint64_t{1} << width) - 1 : ~uint64_t{0};
}

// Crossing code of a segment word. A pixel ends a stroke when it is ink and its right-hand
// neighbour, the next lower bit, is not; `w << 1` holds that neighbour at each bit and a
// clear bit below bit 0, so a stroke reaching `right` ends there too. Five ends or more all
// give CODE_MANY, so counting stops at five. One end means one stroke, whose ink is the run
// from the highest set bit down to the lowest.
uint8_t WordCode(uint64_t w, int threshold, uint8_t long_code = CODE_LONG_ROW) {
  int strokes = 0;
  for (uint64_t e = w & ~(w << 1); e != 0 && strokes < 5; e &= e - 1) ++strokes;
  if (strokes != 1) return StrokeCode(strokes);
  const int run = static_cast<int>(std::bit_width(w)) - std::countr_zero(w);
  return run >= threshold ? long_code : CODE_ONE;
}

// Transposes a square bit matrix of N 64-bit words, N a power of two from 8 to 64, word i
// bit 63 - j being element (i, j): afterwards word j bit 63 - i is. The matrix is the top N
// bits of the words; the other bits must be zero and stay zero. Halves, then quarters, ...
// of the matrix are swapped across the diagonal, all bits of a word at once. The masks keep
// the low half of each field of 2j bits; as N is a multiple of 2j, the fields of the top N
// bits line up with those of the whole word, and what a shift moves below the top N bits
// falls into a high half, which the mask drops.
template <int N>
void TransposeBits(uint64_t* m) {
  constexpr uint64_t kMasks[] = {0x5555555555555555, 0x3333333333333333, 0x0F0F0F0F0F0F0F0F,
                                 0x00FF00FF00FF00FF, 0x0000FFFF0000FFFF, 0x00000000FFFFFFFF};
  for (int j = N / 2, level = std::countr_zero(static_cast<unsigned>(N)) - 1; j != 0;
       j >>= 1, --level) {
    const uint64_t mask = kMasks[level];
    for (int k = 0; k < N; k = (k + j + 1) & ~j) {
      const uint64_t t = (m[k] ^ (m[k + j] >> j)) & mask;
      m[k] ^= t;
      m[k + j] ^= t << j;
    }
  }
}

// Cuts the codes profile[0..length - 1] into series, smoothing them as it goes; see PROCESS.
int16_t CutSeries(int length, Series* list);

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
  if (last - first < 8) {
    return WordCode(SegmentWord(row, first, last, 7 - (right & 7), WidthMask(left, right)),
                    threshold);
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

void RowCodes(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t left, int16_t right,
              int16_t threshold, uint8_t* codes) {
  const int first = left >> 3;
  const int last = right >> 3;
  if (last - first >= 8) {
    for (int y = top; y <= bottom; ++y)
      codes[y - top] = NUMBER_STRING(rows[y], left, right, threshold);
    return;
  }
  // What NUMBER_STRING works out for each row, once for the rectangle.
  const int shift = 7 - (right & 7);
  const uint64_t mask = WidthMask(left, right);
  for (int y = top; y <= bottom; ++y)
    codes[y - top] = WordCode(SegmentWord(rows[y], first, last, shift, mask), threshold);
}

void ColumnCodes(uint8_t* const* rows, int16_t top, int16_t bottom, int16_t left, int16_t right,
                 int16_t threshold, uint8_t* codes) {
  // One byte column (eight pixel columns) at a time, top to bottom, each row's byte read
  // once. A pixel ends a stroke when it is ink and the pixel below is not (or it lies on
  // `bottom`), so `here & ~below` marks the stroke ends of a row in all eight columns.
  for (int byte = left >> 3; byte <= right >> 3; ++byte) {
    const int from = byte * 8 > left ? byte * 8 : left;
    const int to = byte * 8 + 7 < right ? byte * 8 + 7 : right;
    int ink[8] = {};
    int ends[8] = {};
    uint8_t here = rows[top][byte];
    // Rows y..last go into one pair of spread sums, at most kSpreadRowsMax of them.
    for (int y = top;; ++y) {
      const int last = bottom - y < kSpreadRowsMax ? bottom : y + kSpreadRowsMax - 1;
      uint64_t ink_sum = 0;
      uint64_t end_sum = 0;
      for (; y < last; ++y) {
        const uint8_t below = rows[y + 1][byte];
        ink_sum += kSpread[here];
        end_sum += kSpread[static_cast<uint8_t>(here & ~below)];
        here = below;
      }
      const uint8_t below = last < bottom ? rows[last + 1][byte] : 0;
      ink_sum += kSpread[here];
      end_sum += kSpread[static_cast<uint8_t>(here & ~below)];
      here = below;
      for (int x = from; x <= to; ++x) {
        const int shift = 8 * (x & 7);
        ink[x & 7] += static_cast<int>(ink_sum >> shift & 0xFF);
        ends[x & 7] += static_cast<int>(end_sum >> shift & 0xFF);
      }
      if (last == bottom) break;
    }
    for (int x = from; x <= to; ++x) {
      const uint8_t code = StrokeCode(ends[x & 7]);
      codes[x - left] = code == CODE_ONE && ink[x & 7] >= threshold ? CODE_LONG_COL : code;
    }
  }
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
    RowCodes(rows, top, bottom, left, right, LongRowThreshold(static_cast<int16_t>(width)),
             profile);
  } else {
    ColumnCodes(rows, top, bottom, left, right, LongColumnThreshold(static_cast<int16_t>(height)),
                profile);
  }

  return CutSeries(length, list);
}

namespace {

int16_t CutSeries(int length, Series* list) {
  // A series of one code is absorbed into the series before it, unless it is the first code
  // or a blank or long stroke; the codes are then cut into series. One pass does both:
  // `prev` is the smoothed code before k, and profile[k + 1] is still unsmoothed when code k
  // is looked at, as smoothing the whole profile first and cutting it after would see them.
  // Every code is one bit or none, so one test of the three bits finds the codes that keep;
  // past the last code stands one that equals none, so the last code is a series of one.
  static_assert(CODE_MANY == 0 && std::has_single_bit(CODE_BLANK) &&
                std::has_single_bit(CODE_ONE) && std::has_single_bit(CODE_TWO) &&
                std::has_single_bit(CODE_THREE) && std::has_single_bit(CODE_FOUR) &&
                std::has_single_bit(CODE_LONG_ROW) && std::has_single_bit(CODE_LONG_COL));
  constexpr uint8_t kKeeps = CODE_BLANK | CODE_LONG_ROW | CODE_LONG_COL;
  profile[length] = 0xFF;
  int n = 0;
  int run = 1;
  uint8_t prev = profile[0];
  for (int k = 1; k < length; ++k) {
    uint8_t c = profile[k];
    if ((c & kKeeps) == 0 && c != profile[k + 1]) c = prev;
    if (c == prev) {
      ++run;
      continue;
    }
    list[n++] = Series{static_cast<uint8_t>(run * 100 / length), prev};
    prev = c;
    run = 1;
  }
  list[n++] = Series{static_cast<uint8_t>(run * 100 / length), prev};
  return static_cast<int16_t>(n - 1);
}

}  // namespace

bool LoadGlyphWords(uint8_t* const* rows, int16_t row_bytes, int16_t top, int16_t bottom,
                    int16_t left, int16_t right, GlyphWords* words) {
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  const int first = left >> 3;
  const int last = right >> 3;
  if (height > 64 || width > 64 || last - first >= 8) {
    *words = GlyphWords{};
    return false;
  }
  words->top = top;
  words->bottom = bottom;
  words->left = left;
  words->right = right;
  const int shift = 7 - (right & 7);
  const uint64_t mask = WidthMask(left, right);
  // The smallest square the transpose takes that holds the box.
  const int side = height > width ? height : width;
  const int n = side <= 16 ? 16 : side <= 32 ? 32 : 64;
  uint64_t square[64];
  // Where eight bytes from `first` lie inside the rows, each row's bytes are read as one
  // big-endian word, byte `first` highest, and shifted down past the bytes after `last`.
  const bool whole_words = first + 8 <= row_bytes;
  const int word_shift = 8 * (7 - (last - first)) + shift;
  for (int i = 0; i < height; ++i) {
    if (whole_words) {
      uint64_t w;
      std::memcpy(&w, rows[top + i] + first, sizeof w);
      if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
      words->rows[i] = w >> word_shift & mask;
    } else {
      words->rows[i] = SegmentWord(rows[top + i], first, last, shift, mask);
    }
    square[i] = words->rows[i] << (64 - width);  // pixel `left` at bit 63
  }
  for (int i = height; i < n; ++i) square[i] = 0;
  if (n == 16) {
    TransposeBits<16>(square);
  } else if (n == 32) {
    TransposeBits<32>(square);
  } else {
    TransposeBits<64>(square);
  }
  for (int x = 0; x < width; ++x) words->columns[x] = square[x] >> (64 - height);
  return true;
}

bool GlyphWordsHold(const GlyphWords& words, int16_t top, int16_t bottom, int16_t left,
                    int16_t right) {
  return top >= words.top && bottom <= words.bottom && left >= words.left && right <= words.right &&
         top <= bottom && left <= right;
}

int16_t ProcessWords(const GlyphWords& words, int16_t top, int16_t bottom, int16_t left,
                     int16_t right, Series* list, uint8_t direction) {
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  if (direction != 0) {
    const int threshold = LongRowThreshold(static_cast<int16_t>(width));
    const int shift = words.right - right;
    const uint64_t mask = WidthMask(left, right);
    for (int y = top; y <= bottom; ++y)
      profile[y - top] = WordCode(words.rows[y - words.top] >> shift & mask, threshold);
    return CutSeries(height, list);
  }
  const int threshold = LongColumnThreshold(static_cast<int16_t>(height));
  const int shift = words.bottom - bottom;
  const uint64_t mask = WidthMask(top, bottom);
  for (int x = left; x <= right; ++x) {
    profile[x - left] =
        WordCode(words.columns[x - words.left] >> shift & mask, threshold, CODE_LONG_COL);
  }
  return CutSeries(width, list);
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
