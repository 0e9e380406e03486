// Measuring the slant of text lines on a band and rebuilding level rows from slanted ones.
#include "recognition/deskew.h"

#include <bit>
#include <cstddef>
#include <new>

namespace {

// Columns of one cell of the measure: the ink of a row is counted per cell, and a cell moves
// as a whole under a candidate slant (at 3 degrees its ends differ by 3 rows).
constexpr int16_t CELL_BYTES = 8;
// Ink below this many pixels per column of width is too little to tell a slant (about half
// a line of text).
constexpr int32_t MIN_INK_PER_COLUMN = 3;
// A slant is taken only when its profile is sharper than the level one by 1 part in this.
constexpr int64_t GAIN_PARTS = 64;
// Candidate drops are first tried at this step, then one by one around the best.
constexpr int16_t COARSE_STEP = 4;

// round(a / b) for b > 0, halves away from zero.
int32_t round_div(int32_t a, int32_t b) {
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

// shift(x) of the rebuilt row, for a row of last pixel column `last`. The phase moves the
// columns where the shift steps; |phase| < last / 2 keeps every shift in [-|drop|, 0].
int16_t shift_at(int32_t x, int16_t drop, int32_t last, int32_t phase = 0) {
  return static_cast<int16_t>(round_div(x * drop + phase, last) - (drop > 0 ? drop : 0));
}

// Ink counts of a band per row and cell.
struct Cells {
  int16_t rows = 0;
  int16_t cells = 0;
  int32_t last = 0;  // last pixel column of the row
  uint8_t* count = nullptr;
  int32_t centre(int16_t c) const { return int32_t{c} * CELL_BYTES * 8 + CELL_BYTES * 4; }
};

constexpr int16_t PROFILE_ROWS = RING_ROWS + SKEW_MAX_DROP + 1;

// The row profile with every cell moved by its shift under drop.
void profile_of(const Cells& cells, int16_t drop, int32_t* profile) {
  for (int16_t k = 0; k < PROFILE_ROWS; ++k) profile[k] = 0;
  for (int16_t c = 0; c < cells.cells; ++c) {
    int32_t centre = cells.centre(c);
    if (centre > cells.last) centre = cells.last;
    const int16_t down = static_cast<int16_t>(-shift_at(centre, drop, cells.last));
    const uint8_t* column = cells.count + c;
    for (int16_t k = 0; k < cells.rows; ++k) profile[k + down] += column[int32_t{k} * cells.cells];
  }
}

// Sum of squares of the row profile under drop: the sharper, the more level the lines.
int64_t sharpness(const Cells& cells, int16_t drop) {
  int32_t profile[PROFILE_ROWS];
  profile_of(cells, drop, profile);
  int64_t sum = 0;
  for (int32_t v : profile) sum += int64_t{v} * v;
  return sum;
}

// Runs of rows with ink in the row profile under drop: the strips a band cut would find.
int16_t strips_under(const Cells& cells, int16_t drop) {
  int32_t profile[PROFILE_ROWS];
  profile_of(cells, drop, profile);
  int16_t strips = 0;
  for (int16_t k = 0; k < PROFILE_ROWS; ++k)
    if (profile[k] != 0 && (k == 0 || profile[k - 1] == 0)) ++strips;
  return strips;
}

// Phases tried for the drop found: the columns where a rotated page's lines step by a row
// are where the rebuilt rows should step too, or every glyph a step of the shift crosses
// gets a one-row step of its own.
constexpr int16_t PHASES = 16;

// Sum of squares of the row profile of the ink pixels under drop and phase, every column
// moved by its own shift.
int64_t pixel_sharpness(uint8_t* const* rows, int16_t count, int16_t bytes, int16_t drop,
                        int32_t phase) {
  int32_t profile[PROFILE_ROWS];
  for (int32_t& v : profile) v = 0;
  const int32_t last = int32_t{8} * bytes - 1;
  for (int16_t b = 0; b < bytes; ++b) {
    int16_t down[8];
    for (int16_t i = 0; i < 8; ++i)
      down[i] = static_cast<int16_t>(-shift_at(int32_t{8} * b + i, drop, last, phase));
    for (int16_t k = 0; k < count; ++k) {
      const uint8_t v = rows[k][b];
      if (v == 0) continue;
      for (int16_t i = 0; i < 8; ++i)
        if ((v & (0x80 >> i)) != 0) ++profile[k + down[i]];
    }
  }
  int64_t sum = 0;
  for (int32_t v : profile) sum += int64_t{v} * v;
  return sum;
}

int16_t widest_drop(int16_t bytes) {
  int32_t widest = int32_t{8} * bytes * SKEW_MAX_PER_10000 / 10000;
  if (widest > int32_t{bytes}) widest = bytes;  // an eighth of the width
  if (widest > SKEW_MAX_DROP) widest = SKEW_MAX_DROP;
  return static_cast<int16_t>(widest);
}

}  // namespace

SkewMeasure measure_skew(uint8_t* const* rows, int16_t count, int16_t bytes) {
  SkewMeasure result;
  if (count <= 0 || bytes <= 0) return result;
  if (count > RING_ROWS) count = RING_ROWS;

  int32_t ink = 0;
  for (int16_t k = 0; k < count; ++k)
    for (int16_t b = 0; b < bytes; ++b) ink += std::popcount(rows[k][b]);
  if (ink < MIN_INK_PER_COLUMN * 8 * int32_t{bytes}) return result;
  result.enough_ink = true;

  const int16_t widest = widest_drop(bytes);
  if (widest < 2) return result;

  Cells cells;
  cells.rows = count;
  cells.cells = static_cast<int16_t>((bytes + CELL_BYTES - 1) / CELL_BYTES);
  cells.last = int32_t{8} * bytes - 1;
  cells.count = new (std::nothrow) uint8_t[size_t(count) * size_t(cells.cells)]();
  if (cells.count == nullptr) return result;  // unmeasured: level
  for (int16_t k = 0; k < count; ++k) {
    uint8_t* out = cells.count + int32_t{k} * cells.cells;
    for (int16_t b = 0; b < bytes; ++b)
      out[b / CELL_BYTES] = static_cast<uint8_t>(out[b / CELL_BYTES] + std::popcount(rows[k][b]));
  }

  const int64_t level = sharpness(cells, 0);
  int64_t best_score = level;
  int16_t best = 0;
  // Ties go to the gentler slant: candidates are tried outwards from level.
  auto consider = [&](int16_t drop) {
    if (drop < -widest || drop > widest || drop == 0) return;
    int64_t s = sharpness(cells, drop);
    if (s > best_score ||
        (s == best_score && (drop < 0 ? -drop : drop) < (best < 0 ? -best : best))) {
      best_score = s;
      best = drop;
    }
  };
  for (int16_t d = COARSE_STEP; d <= widest + COARSE_STEP - 1;
       d = static_cast<int16_t>(d + COARSE_STEP)) {
    consider(d > widest ? widest : d);
    consider(static_cast<int16_t>(d > widest ? -widest : -d));
  }
  const int16_t coarse = best;
  for (int16_t d = 1; d < COARSE_STEP; ++d) {
    consider(static_cast<int16_t>(coarse + d));
    consider(static_cast<int16_t>(coarse - d));
  }
  // Rebuilt rows put small steps into the glyphs that a jump of the shift crosses, so a
  // slant gentle enough to leave the lines apart as they stand is read as it stands.
  const bool lines_apart = strips_under(cells, 0) >= strips_under(cells, best);
  delete[] cells.count;

  if ((best >= -1 && best <= 1) || lines_apart) return result;
  if (best_score * GAIN_PARTS <= level * (GAIN_PARTS + 1)) return result;

  // The cells told the drop to a row or so; the rows themselves tell it and its phase.
  const int32_t last = int32_t{8} * bytes - 1;
  int64_t sharpest = -1;
  for (int16_t d = static_cast<int16_t>(best - 1); d <= best + 1; ++d) {
    if (d == 0 || d < -widest || d > widest) continue;
    for (int16_t k = 0; k < PHASES; ++k) {
      const int32_t phase = -(last - 1) / 2 + int32_t{k} * (last - 1) / PHASES;
      const int64_t s = pixel_sharpness(rows, count, bytes, d, phase);
      if (s > sharpest) {
        sharpest = s;
        result.drop = d;
        result.phase = phase;
      }
    }
  }
  return result;
}

Shear::~Shear() {
  delete[] left_;
  delete[] right_;
  delete[] right_bits_;
  delete[] moved_;
}

bool Shear::set(int16_t drop, int16_t bytes, int32_t phase) {
  delete[] left_;
  delete[] right_;
  delete[] right_bits_;
  delete[] moved_;
  left_ = right_ = nullptr;
  right_bits_ = moved_ = nullptr;
  bytes_ = depth_ = drop_ = 0;
  taken_ = 0;
  if (bytes <= 0) return false;
  const int16_t widest = bytes < SKEW_MAX_DROP ? bytes : SKEW_MAX_DROP;
  if (drop > widest) drop = widest;
  if (drop < -widest) drop = static_cast<int16_t>(-widest);

  left_ = new (std::nothrow) int16_t[size_t(bytes)];
  right_ = new (std::nothrow) int16_t[size_t(bytes)];
  right_bits_ = new (std::nothrow) uint8_t[size_t(bytes)];
  moved_ = new (std::nothrow) uint8_t[size_t(bytes)];
  if (left_ == nullptr || right_ == nullptr || right_bits_ == nullptr || moved_ == nullptr) {
    delete[] left_;
    delete[] right_;
    delete[] right_bits_;
    delete[] moved_;
    left_ = right_ = nullptr;
    right_bits_ = moved_ = nullptr;
    return false;
  }
  const int32_t last = int32_t{8} * bytes - 1;
  if (2 * phase >= last || -2 * phase >= last) phase = 0;
  for (int16_t b = 0; b < bytes; ++b) {
    const int32_t x = int32_t{8} * b;
    left_[b] = shift_at(x, drop, last, phase);
    right_[b] = shift_at(x + 7, drop, last, phase);
    uint8_t bits = 0;
    for (int16_t i = 0; i < 8; ++i)
      if (shift_at(x + i, drop, last, phase) != left_[b])
        bits = static_cast<uint8_t>(bits | (0x80 >> i));
    right_bits_[b] = bits;
  }
  bytes_ = bytes;
  depth_ = static_cast<int16_t>(drop < 0 ? -drop : drop);
  drop_ = drop;
  return true;
}

void Shear::build(uint8_t* out, int32_t y, uint8_t* const* ring, int16_t ring_rows, int32_t first,
                  int32_t end) const {
  auto page_row = [&](int32_t p) -> const uint8_t* {
    return p >= first && p < end && p >= 0 ? ring[p % ring_rows] : nullptr;
  };
  // Runs of byte columns share their shifts; the row looked up is kept while they last.
  int16_t shift = 1;
  const uint8_t* row = nullptr;
  for (int16_t b = 0; b < bytes_; ++b) {
    if (left_[b] != shift) {
      shift = left_[b];
      row = page_row(y + shift);
    }
    uint8_t v = row != nullptr ? row[b] : 0;
    if (right_bits_[b] != 0) {
      const uint8_t* other = page_row(y + right_[b]);
      v = static_cast<uint8_t>((v & ~right_bits_[b]) |
                               (other != nullptr ? other[b] & right_bits_[b] : 0));
    }
    out[b] = v;
  }
}

void Shear::straighten(uint8_t* row, int32_t y) {
  const int32_t last = int32_t{8} * bytes_ - 1;
  const int32_t lean = round_div(y * drop_, last);
  const int32_t move = taken_ - lean;
  if (move == 0) return;
  bool blank = true;
  for (int16_t b = 0; b < bytes_ && blank; ++b) blank = row[b] == 0;
  if (blank) {
    // Between lines the move is taken up, so that the page never drifts far sideways; the
    // columns where it steps stay where the turned page steps.
    taken_ = lean;
    return;
  }
  if (move >= last || -move >= last) return;
  // Pixel x of the moved row is pixel x + move of the row.
  const int32_t whole = move >= 0 ? move / 8 : -((-move + 7) / 8);
  const int16_t bits = static_cast<int16_t>(move - whole * 8);
  auto byte_at = [&](int32_t b) -> uint8_t { return b >= 0 && b < bytes_ ? row[b] : 0; };
  for (int16_t b = 0; b < bytes_; ++b) {
    const uint8_t hi = byte_at(b + whole);
    const uint8_t lo = byte_at(b + whole + 1);
    moved_[b] = bits == 0 ? hi : static_cast<uint8_t>((hi << bits) | (lo >> (8 - bits)));
  }
  for (int16_t b = 0; b < bytes_; ++b) row[b] = moved_[b];
}
