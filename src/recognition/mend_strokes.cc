// Mending of broken strokes over the band's rows.
#include "recognition/mend_strokes.h"

#include <cstring>
#include <vector>

#include "model/band.h"
#include "recognition/recogntc.h"

namespace {

// Page rows above mended_to are mended (or were released before they could be).
int32_t mended_to = 0;
// Rows mended_to - 1 (above_row) and mended_to (waiting_row, the last band's last row) as
// they were decoded, and a spare row; empty until the first band.
std::vector<uint8_t> above_row;
std::vector<uint8_t> waiting_row;
std::vector<uint8_t> spare_row;

// The bits of a whole byte's eight pixels shifted one pixel: each bit gets its left
// neighbour's (from_left) or right neighbour's (from_right) value, across the byte's ends.
uint8_t from_left(const uint8_t* r, int16_t i) {
  const uint8_t prev = i > 0 ? r[i - 1] : 0;
  return static_cast<uint8_t>((r[i] >> 1) | (prev << 7));
}

uint8_t from_right(const uint8_t* r, int16_t i, int16_t bytes) {
  const uint8_t next = i + 1 < bytes ? r[i + 1] : 0;
  return static_cast<uint8_t>((r[i] << 1) | (next >> 7));
}

// The pixels of a byte that have ink in at least five of the eight neighbours n[]: the
// neighbours are counted bit by bit in a four-bit sum (s0 the lowest bit).
uint8_t five_of_eight(const uint8_t n[8]) {
  uint8_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int k = 0; k < 8; ++k) {
    uint8_t carry = n[k];
    uint8_t c = s0 & carry;
    s0 ^= carry;
    carry = c;
    c = s1 & carry;
    s1 ^= carry;
    carry = c;
    c = s2 & carry;
    s2 ^= carry;
    s3 |= c;
  }
  // Sum >= 5: 8 (s3), or 5, 6, 7 (s2 with s1 or s0).
  return static_cast<uint8_t>(s3 | (s2 & (s1 | s0)));
}

}  // namespace

void mend_row(StrokeMending mending, const uint8_t* above, const uint8_t* row, const uint8_t* below,
              int16_t bytes, uint8_t* out) {
  for (int16_t i = 0; i < bytes; ++i) {
    const uint8_t up = above != nullptr ? above[i] : 0;
    const uint8_t down = below != nullptr ? below[i] : 0;
    uint8_t add = 0;
    if (mending == StrokeMending::Bridge) {
      add = up & down;
    } else if (mending == StrokeMending::Fill) {
      const uint8_t n[8] = {
          above != nullptr ? from_left(above, i) : uint8_t{0},
          up,
          above != nullptr ? from_right(above, i, bytes) : uint8_t{0},
          from_left(row, i),
          from_right(row, i, bytes),
          below != nullptr ? from_left(below, i) : uint8_t{0},
          down,
          below != nullptr ? from_right(below, i, bytes) : uint8_t{0},
      };
      add = five_of_eight(n);
    }
    out[i] = row[i] | add;
  }
}

void reset_mending() {
  mended_to = 0;
  for (std::vector<uint8_t>* row : {&above_row, &waiting_row, &spare_row}) {
    row->clear();
    row->shrink_to_fit();
  }
}

void mend_band(bool page_ends) {
  if (RunMending == StrokeMending::Off || FirstEmptyStr <= 0 || LenStrGood <= 0) return;
  const auto bytes = static_cast<size_t>(LenStrGood);
  if (above_row.size() != bytes) {
    above_row.assign(bytes, 0);
    waiting_row.assign(bytes, 0);
    spare_row.assign(bytes, 0);
  }
  const int32_t rows_end = int32_t{Base} + FirstEmptyStr;
  const int32_t end = rows_end - (page_ends ? 0 : 1);
  // The band begins at the row that waited, or just below it when the last band finished it
  // (Base never passes the last band's end).
  bool have_above = mended_to > 0 && mended_to >= Base;
  if (mended_to > 0 && mended_to < Base) {
    above_row.swap(waiting_row);
    have_above = mended_to + 1 == Base;
  }
  int32_t y = mended_to > Base ? mended_to : int32_t{Base};
  for (; y < end; ++y) {
    uint8_t* row = RowPtrs[y - Base];
    const uint8_t* below = y + 1 < rows_end ? RowPtrs[y + 1 - Base] : nullptr;
    // The row as decoded is the next row's neighbour above.
    std::memcpy(spare_row.data(), row, bytes);
    mend_row(RunMending, have_above ? above_row.data() : nullptr, spare_row.data(), below,
             LenStrGood, row);
    above_row.swap(spare_row);
    have_above = true;
  }
  if (y > mended_to) mended_to = y;
  if (y < rows_end) std::memcpy(waiting_row.data(), RowPtrs[y - Base], bytes);
}
