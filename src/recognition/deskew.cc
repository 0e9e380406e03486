// Measuring the slant of text lines on a band and rebuilding level rows from slanted ones.
#include "recognition/deskew.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

// Ink pixels of a byte: a table, since the generic x86-64 build has no popcount instruction
// and the library's stand-in costs a dozen instructions a byte.
struct InkTable {
  uint8_t of[256];
  constexpr InkTable() : of() {
    for (int v = 0; v < 256; ++v) of[v] = static_cast<uint8_t>((v & 1) + of[v >> 1]);
  }
};
constexpr InkTable INK;
inline int32_t ink_of(uint8_t v) {
  return INK.of[v];
}

// Columns of one cell of the measure: the ink of a row is counted per cell, and a cell moves
// as a whole under a candidate slant (at 3 degrees its ends differ by 3 rows).
constexpr int16_t CELL_BYTES = 8;
// Ink below this many pixels per column of width is too little to tell a slant (about half
// a line of text).
constexpr int32_t MIN_INK_PER_COLUMN = 3;
// A slant is told to a fraction of a row only on a band with ink enough for about two lines
// across the width: a lighter band that shows a slant whose lines stay apart as they stand
// leaves the measure to the next one.
constexpr int32_t FIT_INK_PER_COLUMN = 12;
// A slant is taken only when its profile is sharper than the level one by 1 part in this.
constexpr int64_t GAIN_PARTS = 64;
// Candidate drops are first tried at this step, then one by one around the best.
constexpr int16_t COARSE_STEP = 4;

// round(a / b) for b > 0, halves away from zero.
int32_t round_div(int32_t a, int32_t b) {
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

// The rows a cell at column x is moved by under a whole drop over last columns, in
// [-|drop|, 0].
int16_t shift_at(int32_t x, int16_t drop, int32_t last) {
  return static_cast<int16_t>(round_div(x * drop, last) - (drop > 0 ? drop : 0));
}

// Ink counts of a band per row and cell, a cell's rows side by side: count[c * rows + k] is
// the ink of cell c in row k.
struct Cells {
  int16_t rows = 0;
  int16_t cells = 0;
  int32_t last = 0;  // last pixel column of the row
  uint8_t* count = nullptr;
  int32_t centre(int16_t c) const { return int32_t{c} * CELL_BYTES * 8 + CELL_BYTES * 4; }
};

constexpr int16_t PROFILE_ROWS = RING_ROWS + SKEW_MAX_DROP + 1;

// The row profile with every cell moved by its shift under drop. A row of it holds at most
// one row of each cell, at most 8 x bytes <= 32,760 pixels.
void profile_of(const Cells& cells, int16_t drop, uint16_t* profile) {
  for (int16_t k = 0; k < PROFILE_ROWS; ++k) profile[k] = 0;
  for (int16_t c = 0; c < cells.cells; ++c) {
    int32_t centre = cells.centre(c);
    if (centre > cells.last) centre = cells.last;
    const int16_t down = static_cast<int16_t>(-shift_at(centre, drop, cells.last));
    const uint8_t* column = cells.count + int32_t{c} * cells.rows;
    uint16_t* at = profile + down;
    const int32_t rows = cells.rows;  // held apart from the stores
    for (int32_t k = 0; k < rows; ++k) at[k] = static_cast<uint16_t>(at[k] + column[k]);
  }
}

// Sum of squares of the row profile under drop: the sharper, the more level the lines.
int64_t sharpness(const Cells& cells, int16_t drop) {
  uint16_t profile[PROFILE_ROWS];
  profile_of(cells, drop, profile);
  int64_t sum = 0;
  for (const int32_t v : profile) sum += int64_t{v} * v;
  return sum;
}

// Runs of rows with ink in the row profile under drop: the strips a band cut would find.
int16_t strips_under(const Cells& cells, int16_t drop) {
  uint16_t profile[PROFILE_ROWS];
  profile_of(cells, drop, profile);
  int16_t strips = 0;
  for (int16_t k = 0; k < PROFILE_ROWS; ++k)
    if (profile[k] != 0 && (k == 0 || profile[k - 1] == 0)) ++strips;
  return strips;
}

constexpr int32_t HALF = SKEW_ONE / 2;

// floor(a / SKEW_ONE).
int32_t whole_of(int32_t a) {
  return a >> SKEW_FRACTION_BITS;
}

// The turn of a slant of fine sixteenths of a row over last columns, in fixed point.
struct Turn {
  int32_t sine = 0;     // sin a
  int32_t cos_gap = 0;  // 1 - cos a
  int32_t tangent = 0;  // tan a: rows a line descends per column of the page
  int32_t stretch = 0;  // 1 / cos a - 1: page rows per row of text, less one
};

Turn turn_of(int32_t fine, int32_t last) {
  const double a = std::atan(static_cast<double>(fine) / (16.0 * last));
  Turn t;
  t.sine = static_cast<int32_t>(std::lround(std::sin(a) * SKEW_ONE));
  t.cos_gap = static_cast<int32_t>(std::lround((1.0 - std::cos(a)) * SKEW_ONE));
  t.tangent = static_cast<int32_t>(std::lround(std::tan(a) * SKEW_ONE));
  t.stretch = static_cast<int32_t>(std::lround((1.0 / std::cos(a) - 1.0) * SKEW_ONE));
  return t;
}

// Rows above its own row that a rebuilt row reads where the turn moves it by no row, and
// the rows it may read above that: a rebuilt row reads page rows y - lead + [lead - depth,
// lead]. The turn's fractions may add a row to either end, and the second row of the
// interpolation one below.
int16_t lead_of(int32_t tangent, int32_t last) {
  const int32_t most = tangent > 0 ? last * tangent : 0;
  return static_cast<int16_t>(whole_of(most) + 3);
}
int16_t depth_of(int32_t tangent, int32_t last) {
  const int32_t least = tangent < 0 ? last * tangent : 0;
  return static_cast<int16_t>(lead_of(tangent, last) - whole_of(least) + 2);
}

// Ink pixels of a byte in its own arithmetic, which a loop over many bytes does side by
// side.
inline uint8_t ink_of_byte(uint8_t v) {
  v = static_cast<uint8_t>(v - ((v >> 1) & 0x55));
  v = static_cast<uint8_t>((v & 0x33) + ((v >> 2) & 0x33));
  return static_cast<uint8_t>((v + (v >> 4)) & 0x0F);
}

// Sum of squares of the row profile of the ink pixels with every column x moved up by
// floor(x tan a + phase + 1/2): the sharper, the better the turn fits the lines.
// The ink of every row left of each byte: before[b * count + k] is the ink of bytes 0 .. b - 1
// of row k (b up to bytes), so that the bytes b0 .. b1 - 1 of a row together hold
// before[b1 * count + k] - before[b0 * count + k]. A row holds at most 32,760 pixels.
struct InkBefore {
  int16_t count = 0;
  uint16_t* before = nullptr;
  // The band's bytes a byte column at a time: column[b * count + k] is byte b of row k, so
  // that a byte column is read as one run of memory.
  uint8_t* column = nullptr;
  InkBefore(uint8_t* const* rows, int16_t rows_count, int16_t bytes) : count(rows_count) {
    before = new (std::nothrow) uint16_t[size_t(bytes + 1) * size_t(rows_count)];
    column = new (std::nothrow) uint8_t[size_t(bytes) * size_t(rows_count)];
    if (column != nullptr)
      for (int16_t k = 0; k < count; ++k) {
        const uint8_t* row = rows[k];
        for (int16_t b = 0; b < bytes; ++b) column[int32_t{b} * count + k] = row[b];
      }
    if (before == nullptr) return;
    for (int16_t k = 0; k < count; ++k) before[k] = 0;
    const int32_t n = count;
    for (int16_t b = 0; b < bytes; ++b) {
      const uint16_t* left = before + int32_t{b} * n;
      uint16_t* here = before + int32_t{b + 1} * n;
      if (column != nullptr) {
        const uint8_t* bytes_of = column + int32_t{b} * n;
        for (int32_t k = 0; k < n; ++k)
          here[k] = static_cast<uint16_t>(left[k] + ink_of_byte(bytes_of[k]));
      } else {
        for (int32_t k = 0; k < n; ++k)
          here[k] = static_cast<uint16_t>(left[k] + ink_of(rows[k][b]));
      }
    }
  }
  ~InkBefore() {
    delete[] before;
    delete[] column;
  }
  InkBefore(const InkBefore&) = delete;
  InkBefore& operator=(const InkBefore&) = delete;
};

int64_t fine_sharpness(uint8_t* const* rows, int16_t count, int16_t bytes, int32_t tangent,
                       int32_t phase, const InkBefore& ink) {
  constexpr int16_t SIZE = RING_ROWS + SKEW_MAX_DROP + 8;
  // Every column of the band puts at most one of its pixels into a row of the profile, so a
  // row holds at most 8 x bytes <= 32,760 pixels: 16 bits, which the loops add eight at a time.
  uint16_t profile[SIZE];
  for (uint16_t& v : profile) v = 0;
  uint8_t first_ink[RING_ROWS + 2];  // a split byte's first pixels a row, 0 either side
  const int32_t last = int32_t{8} * bytes - 1;
  const int32_t lead = whole_of(tangent > 0 ? last * tangent : 0) + 2;
  // Bytes whose eight pixels all move by the same rows, in runs of equal moves: a run adds its
  // rows' ink at once.
  int16_t run_start = -1;
  int32_t run_up = 0;
  auto end_run = [&](int16_t end) {
    if (run_start < 0) return;
    const uint16_t* from = ink.before + int32_t{run_start} * count;
    const uint16_t* to = ink.before + int32_t{end} * count;
    uint16_t* at = profile + run_up;
    for (int32_t k = 0; k < count; ++k) at[k] = static_cast<uint16_t>(at[k] + (to[k] - from[k]));
    run_start = -1;
  };
  for (int16_t b = 0; b < bytes; ++b) {
    const int32_t x = int32_t{8} * b;
    const int32_t first = lead - whole_of(x * tangent + phase + HALF);
    const int32_t second = lead - whole_of((x + 7) * tangent + phase + HALF);
    if (first == second && ink.before != nullptr) {
      if (run_start >= 0 && run_up == first) continue;
      end_run(b);
      run_start = b;
      run_up = first;
      continue;
    }
    end_run(b);
    if (first == second) {
      for (int16_t k = 0; k < count; ++k)
        if (rows[k][b] != 0)
          profile[k + first] = static_cast<uint16_t>(profile[k + first] + ink_of(rows[k][b]));
      continue;
    }
    // The byte's pixels in runs that move by the same rows (two at most slants).
    int32_t moves[8];
    uint8_t run_mask[8];
    int16_t runs = 0;
    for (int16_t i = 0; i < 8; ++i) {
      const int32_t up = lead - whole_of((x + i) * tangent + phase + HALF);
      if (runs == 0 || moves[runs - 1] != up) {
        moves[runs] = up;
        run_mask[runs++] = 0;
      }
      run_mask[runs - 1] = static_cast<uint8_t>(run_mask[runs - 1] | (0x80 >> i));
    }
    if (ink.column != nullptr && ink.before != nullptr && runs == 2 &&
        (moves[1] - moves[0] == 1 || moves[1] - moves[0] == -1)) {
      // The whole byte goes with the run of its last pixels (the bytes after it move as
      // they do), and its first pixels, F[k] of row k, are moved from there to their own
      // row: profile[k + moves[0]] gains F[k] and profile[k + moves[1]] loses it. The two
      // are neighbours, so row j of the profile from the lesser move on takes F[j] - F[j - 1]
      // when the first pixels move lower, F[j - 1] - F[j] otherwise (F beyond the band 0;
      // 16 bits wrap until the run is added).
      run_start = b;
      run_up = moves[1];
      const uint8_t* bytes_of = ink.column + int32_t{b} * count;
      const uint8_t mask = run_mask[0];
      const int32_t rows_count = count;
      first_ink[0] = 0;
      for (int32_t k = 0; k < rows_count; ++k)
        first_ink[k + 1] = ink_of_byte(static_cast<uint8_t>(bytes_of[k] & mask));
      first_ink[rows_count + 1] = 0;
      const bool lower = moves[0] < moves[1];
      uint16_t* at = profile + (lower ? moves[0] : moves[1]);
      const uint8_t* plus = lower ? first_ink + 1 : first_ink;
      const uint8_t* minus = lower ? first_ink : first_ink + 1;
      for (int32_t j = 0; j <= rows_count; ++j)
        at[j] = static_cast<uint16_t>(at[j] + plus[j] - minus[j]);
      continue;
    }
    if (ink.column != nullptr) {
      const uint8_t* bytes_of = ink.column + int32_t{b} * count;
      for (int16_t j = 0; j < runs; ++j) {
        uint16_t* at = profile + moves[j];
        const uint8_t mask = run_mask[j];
        for (int32_t k = 0; k < count; ++k)
          at[k] =
              static_cast<uint16_t>(at[k] + ink_of_byte(static_cast<uint8_t>(bytes_of[k] & mask)));
      }
      continue;
    }
    for (int16_t k = 0; k < count; ++k) {
      const uint8_t v = rows[k][b];
      if (v == 0) continue;
      for (int16_t j = 0; j < runs; ++j)
        profile[k + moves[j]] = static_cast<uint16_t>(
            profile[k + moves[j]] + ink_of(static_cast<uint8_t>(v & run_mask[j])));
    }
  }
  end_run(bytes);
  int64_t sum = 0;
  for (int32_t v : profile) sum += int64_t{v} * v;
  return sum;
}

// floor(a / b) and ceil(a / b) for b > 0.
int64_t floor_div(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t ceil_div(int64_t a, int64_t b) {
  return -floor_div(-a, b);
}

// Phases tried at every half column (for the steps of the lines) or half row (for the
// steps of the uprights) that the turn moves a step by, at most this many.
constexpr int32_t MOST_PHASES = 512;

int32_t phase_step(int32_t slope) {
  int32_t step = (slope < 0 ? -slope : slope) / 2;
  if (step < SKEW_ONE / MOST_PHASES) step = SKEW_ONE / MOST_PHASES;
  return step;
}

// Adds, for every column x > 0, the pixels of rows[0 .. count - 1] that differ from their
// neighbours in column x - 1 of the row `shift` rows up (shift 0, 1 or -1) to differ[x].
void column_differences(uint8_t* const* rows, int16_t count, int16_t bytes, int16_t shift,
                        int32_t* differ) {
  const int32_t width = int32_t{8} * bytes;
  for (int16_t k = 0; k < count; ++k) {
    const int16_t other = static_cast<int16_t>(k - shift);
    if (other < 0 || other >= count) continue;
    const uint8_t* here = rows[k];
    const uint8_t* left = rows[other];
    for (int16_t b = 0; b < bytes; ++b) {
      // Bit i of the left neighbour of byte b: pixel 8b + i - 1 of the other row.
      const uint8_t before = b > 0 ? left[b - 1] : 0;
      const uint8_t shifted = static_cast<uint8_t>((left[b] >> 1) | (before << 7));
      uint8_t d = static_cast<uint8_t>(here[b] ^ shifted);
      if (b == 0) d &= 0x7F;  // column 0 has no neighbour
      while (d != 0) {
        const int32_t i = std::countl_zero(d);
        const int32_t x = int32_t{8} * b + i;
        if (x < width) ++differ[x];
        d = static_cast<uint8_t>(d & ~(0x80 >> i));
      }
    }
  }
}

// The phase whose steps of the lines fall where the band's own lines step: the columns
// where the rows of a turned line step by one differ from their left neighbours less when
// the row above (or below) is taken, and the columns between less as they stand. `found`
// is kept when there is no memory for the counts.
int32_t step_phase_of(uint8_t* const* rows, int16_t count, int16_t bytes, int32_t tangent,
                      int32_t found) {
  const int32_t width = int32_t{8} * bytes;
  int32_t* level = new (std::nothrow) int32_t[size_t(width)]();
  int32_t* stepped = new (std::nothrow) int32_t[size_t(width)]();
  int32_t best = found;
  if (level != nullptr && stepped != nullptr) {
    // Lines that descend to the right read column x one row lower than column x - 1.
    column_differences(rows, count, bytes, 0, level);
    column_differences(rows, count, bytes, tangent > 0 ? 1 : -1, stepped);
    int64_t least = 0;
    bool any = false;
    const int32_t step = phase_step(tangent);
    for (int32_t phase = 0; phase < SKEW_ONE; phase += step) {
      // The columns x where whole_of(x tangent + phase + 1/2) moves on from column x - 1,
      // one after the other: the next is guessed from the next whole row and made sure of
      // at the columns either side.
      int64_t cost = 0;
      auto row_of = [&](int32_t x) { return whole_of(x * tangent + phase + HALF); };
      const int64_t start = int64_t{phase} + HALF;
      int32_t before = row_of(0);
      for (int32_t x = 1; tangent != 0 && x < width;) {
        int64_t guess = tangent > 0
                            ? ceil_div(int64_t{before + 1} * SKEW_ONE - start, tangent)
                            : floor_div(start - int64_t{before} * SKEW_ONE, -int64_t{tangent}) + 1;
        if (guess < x) guess = x;
        if (guess > width) guess = width;
        auto at = static_cast<int32_t>(guess);
        while (at > x && row_of(at - 1) != before) --at;
        while (at < width && row_of(at) == before) ++at;
        if (at >= width) break;
        cost += stepped[at] - level[at];
        before = row_of(at);
        x = at + 1;
      }
      if (!any || cost < least) {
        any = true;
        least = cost;
        best = phase;
      }
    }
  }
  delete[] level;
  delete[] stepped;
  return best;
}

// Column slices of the side phase: within one, x (1 - cos a) moves the uprights' steps by
// less than a fifth of a column at 3 degrees.
constexpr int16_t SLICES = 16;

// Adds to costs[n] (SKEW_SIDE_PHASES of them) how far the uprights of the band would be
// from straight with side phase n / SKEW_SIDE_PHASES: the band is rebuilt with the lines
// level (nearest rows, `phase` the phase of its own steps), and every rebuilt row is
// compared per slice of columns with the row above, as they stand and with the row above
// moved by a column; each phase takes the moved counts at its steps and the others
// elsewhere. Rebuilt row k is row top + k + depth of the page turned back. False, and
// nothing added, when there is no memory for the rows or the band is too short.
bool add_side_costs(uint8_t* const* rows, int16_t count, int16_t bytes, const Turn& turn,
                    int32_t phase, int32_t top, int64_t* costs) {
  const int32_t sine = turn.sine, cos_gap = turn.cos_gap;
  const int32_t last = int32_t{8} * bytes - 1;
  const int16_t depth = depth_of(turn.tangent, last);
  const int16_t usable = static_cast<int16_t>(count - depth);
  if (usable < 2) return false;
  const int32_t lead = lead_of(turn.tangent, last);
  // The rebuilt rows a byte column at a time, with a column of paper either side: byte b of
  // rebuilt row k is rebuilt[(b + 1) * usable + k]. Per slice and rebuilt row, how much a
  // row differs from the one above as they stand (same) and with the one above moved by a
  // column (moved): same[c * usable + k]. (A slice holds at most 2,048 pixels a row.)
  const int32_t columns = int32_t{bytes} + 2;
  uint8_t* rebuilt = new (std::nothrow) uint8_t[size_t(columns) * size_t(usable)]();
  uint16_t* same = new (std::nothrow) uint16_t[size_t(usable) * SLICES]();
  uint16_t* moved = new (std::nothrow) uint16_t[size_t(usable) * SLICES]();
  const bool ok = rebuilt != nullptr && same != nullptr && moved != nullptr;
  if (ok) {
    auto move_of = [&](int32_t x) { return whole_of(x * turn.tangent + phase + HALF); };
    auto byte_of = [&](int32_t r, int16_t b) -> uint8_t {
      return static_cast<uint32_t>(r) < static_cast<uint32_t>(count) ? rows[r][b] : 0;
    };
    // Every rebuilt row reads byte b from the rows its pixels move by, the same for every
    // row: the move of its first pixel and of its last, and the pixels that take the first
    // (all of them, or a leading run; a byte whose pixels take more than two moves is read
    // pixel by pixel).
    for (int16_t b = 0; b < bytes; ++b) {
      const int32_t x = int32_t{8} * b;
      const int32_t first_move = move_of(x), last_move = move_of(x + 7);
      uint8_t mask = 0;
      bool two = true;
      for (int16_t i = 0; i < 8; ++i) {
        const int32_t m = move_of(x + i);
        if (m == first_move)
          mask = static_cast<uint8_t>(mask | (0x80 >> i));
        else if (m != last_move)
          two = false;
      }
      uint8_t* out = rebuilt + int32_t{b + 1} * usable;
      const int32_t base = depth - lead;
      if (first_move == last_move) {
        // The run of whole bytes that move alike (the moves never fall back along the row,
        // so it ends at the first byte whose last pixel moves otherwise), read from rows k
        // whose page row base + k + first_move lies in the band, eight bytes of a row at a
        // time; paper elsewhere.
        int16_t end = static_cast<int16_t>(b + 1);
        while (end < bytes && move_of(int32_t{8} * end + 7) == first_move) ++end;
        const int32_t shift = base + first_move;
        const int32_t from = -shift > 0 ? -shift : 0;
        const int32_t to = count - shift < usable ? count - shift : usable;
        int16_t at = b;
        for (; at + 8 <= end; at = static_cast<int16_t>(at + 8)) {
          uint8_t* column = rebuilt + int32_t{at + 1} * usable;
          for (int32_t k = from; k < to; ++k) {
            uint8_t eight[8];
            std::memcpy(eight, rows[shift + k] + at, sizeof eight);
            for (int32_t i = 0; i < 8; ++i) column[i * usable + k] = eight[i];
          }
        }
        for (; at < end; ++at) {
          uint8_t* column = rebuilt + int32_t{at + 1} * usable;
          for (int32_t k = from; k < to; ++k) column[k] = rows[shift + k][at];
        }
        b = static_cast<int16_t>(end - 1);
      } else if (two) {
        const auto rest = static_cast<uint8_t>(~mask);
        for (int32_t k = 0; k < usable; ++k)
          out[k] = static_cast<uint8_t>((byte_of(base + k + first_move, b) & mask) |
                                        (byte_of(base + k + last_move, b) & rest));
      } else {
        for (int32_t k = 0; k < usable; ++k) {
          uint8_t v = 0;
          for (int16_t i = 0; i < 8; ++i)
            if ((byte_of(base + k + move_of(x + i), b) & (0x80 >> i)) != 0)
              v = static_cast<uint8_t>(v | (0x80 >> i));
          out[k] = v;
        }
      }
    }
    // The side move shrinks down the page for lines that descend to the right: where it
    // steps, a row reads one column further left than the row above. Byte b of the row
    // above moved so is its pixels 8b + move .. 8b + 7 + move.
    const int32_t move = sine > 0 ? 1 : -1;
    const int32_t slice_bytes = (bytes + SLICES - 1) / SLICES;
    const int32_t rows_count = usable;
    for (int16_t b = 0; b < bytes; ++b) {
      const uint8_t* here = rebuilt + int32_t{b + 1} * usable;
      const uint8_t* above = here - 1;  // row k - 1
      const uint8_t* beside = (move > 0 ? here + usable : here - usable) - 1;
      uint16_t* same_of = same + (b / slice_bytes) * usable;
      uint16_t* moved_of = moved + (b / slice_bytes) * usable;
      if (move > 0) {
        for (int32_t k = 1; k < rows_count; ++k) {
          const auto shifted = static_cast<uint8_t>((above[k] << 1) | (beside[k] >> 7));
          same_of[k] = static_cast<uint16_t>(same_of[k] + ink_of_byte(here[k] ^ above[k]));
          moved_of[k] = static_cast<uint16_t>(moved_of[k] + ink_of_byte(here[k] ^ shifted));
        }
      } else {
        for (int32_t k = 1; k < rows_count; ++k) {
          const auto shifted = static_cast<uint8_t>((above[k] >> 1) | (beside[k] << 7));
          same_of[k] = static_cast<uint16_t>(same_of[k] + ink_of_byte(here[k] ^ above[k]));
          moved_of[k] = static_cast<uint16_t>(moved_of[k] + ink_of_byte(here[k] ^ shifted));
        }
      }
    }
    // A row steps sideways from the row above at the side phases of one interval, |sin a|
    // long (modulo one column): the cell's difference goes to the phases of that interval,
    // through a table of differences.
    constexpr int32_t WIDTH = SKEW_ONE / SKEW_SIDE_PHASES;
    const int32_t span = sine > 0 ? sine : -sine;
    int64_t change[SKEW_SIDE_PHASES + 1] = {};
    auto add = [&](int32_t from, int32_t to, int64_t v) {  // phases n * WIDTH in [from, to)
      const int32_t first = (from + WIDTH - 1) / WIDTH, end = (to + WIDTH - 1) / WIDTH;
      if (first >= end) return;
      change[first] += v;
      change[end] -= v;
    };
    for (int16_t k = 1; k < usable; ++k) {
      // Row y of the text turned back, and the column of the text at the slice's middle
      // (the page column plus the columns the text has moved by at that row).
      const int32_t y = top + k + depth;
      const int32_t shift = whole_of(y * sine + HALF);
      for (int16_t c = 0; c < SLICES; ++c) {
        const int32_t cell = int32_t{c} * usable + k;
        const int64_t v = int64_t{moved[cell]} - same[cell];
        if (v == 0) continue;
        const int32_t x = int32_t{c} * slice_bytes * 8 + slice_bytes * 4 + shift;
        const int32_t at = -y * sine - x * cos_gap + HALF;
        // The phases where floor(at + side) and floor(at + sin a + side) differ.
        const int32_t start = (sine > 0 ? -at - sine : -at) & (SKEW_ONE - 1);
        if (start + span <= SKEW_ONE) {
          add(start, start + span, v);
        } else {
          add(start, SKEW_ONE, v);
          add(0, start + span - SKEW_ONE, v);
        }
      }
    }
    int64_t running = 0;
    for (int16_t n = 0; n < SKEW_SIDE_PHASES; ++n) {
      running += change[n];
      costs[n] += running;
    }
  }
  delete[] rebuilt;
  delete[] same;
  delete[] moved;
  return ok;
}

// The side phase of the least cost; the first of equals.
int32_t least_side(const int64_t* costs) {
  int16_t best = 0;
  for (int16_t n = 1; n < SKEW_SIDE_PHASES; ++n)
    if (costs[n] < costs[best]) best = n;
  return int32_t{best} * (SKEW_ONE / SKEW_SIDE_PHASES);
}

int16_t widest_drop(int16_t bytes) {
  int32_t widest = int32_t{8} * bytes * SKEW_MAX_PER_10000 / 10000;
  if (widest > int32_t{bytes}) widest = bytes;  // an eighth of the width
  if (widest > SKEW_MAX_DROP) widest = SKEW_MAX_DROP;
  return static_cast<int16_t>(widest);
}

}  // namespace

SkewMeasure measure_skew(uint8_t* const* rows, int16_t count, int16_t bytes, int32_t top) {
  SkewMeasure result;
  if (count <= 0 || bytes <= 0) return result;
  if (count > RING_ROWS) count = RING_ROWS;

  int32_t ink = 0;
  int64_t ink_rows = 0;  // the sum of the rows of the ink pixels
  for (int16_t k = 0; k < count; ++k) {
    int32_t in_row = 0;
    for (int16_t b = 0; b < bytes; ++b) in_row += ink_of(rows[k][b]);
    ink += in_row;
    ink_rows += int64_t{in_row} * k;
  }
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
    uint8_t* out = cells.count + k;
    for (int16_t b = 0; b < bytes; ++b) {
      uint8_t& cell = out[int32_t{b / CELL_BYTES} * count];
      cell = static_cast<uint8_t>(cell + ink_of(rows[k][b]));
    }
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

  if (best >= -1 && best <= 1) return result;
  const bool light = ink < FIT_INK_PER_COLUMN * 8 * int32_t{bytes};
  if (best_score * GAIN_PARTS <= level * (GAIN_PARTS + 1) || (lines_apart && light)) {
    // A light band tells a slant poorly: the next one measures again. (One that looks
    // level settles the measure, so that straight pages measure once.)
    if (light) result.enough_ink = false;
    return result;
  }

  // The cells told the drop to a row or so; the rows themselves tell it to a sixteenth of a
  // row, with the phase of its steps: first in quarters of a row and eighths of a phase,
  // then around the best one by one and in thirty-seconds.
  const int32_t last = int32_t{8} * bytes - 1;
  const int32_t limit = 16 * (int32_t{widest} + 1);  // a row beyond: 3 degrees exactly
  int64_t sharpest = -1;
  int32_t fine = 16 * int32_t{best};
  int32_t found = 0;  // the phase of rows[0]
  const InkBefore ink_before(rows, count, bytes);
  auto try_fine = [&](int32_t f, int32_t phase) {
    if (f == 0 || f < -limit || f > limit) return;
    phase &= SKEW_ONE - 1;
    const int64_t s =
        fine_sharpness(rows, count, bytes, turn_of(f, last).tangent, phase, ink_before);
    if (s > sharpest) {
      sharpest = s;
      fine = f;
      found = phase;
    }
  };
  const int32_t centre = 16 * int32_t{best};
  for (int32_t f = centre - 16; f <= centre + 16; f += 4)
    for (int32_t n = 0; n < 8; ++n) try_fine(f, n * (SKEW_ONE / 8));
  const int32_t coarse_fine = fine, coarse_phase = found;
  for (int32_t f = coarse_fine - 3; f <= coarse_fine + 3; ++f)
    for (int32_t n = -4; n <= 4; ++n) try_fine(f, coarse_phase + n * (SKEW_ONE / 32));

  const Turn turn = turn_of(fine, last);
  result.fine = fine;
  result.drop = static_cast<int16_t>(fine >= 0 ? (fine + 8) / 16 : -((-fine + 8) / 16));
  found = step_phase_of(rows, count, bytes, turn.tangent, found);
  // The phase found is that of the band's ink, which the rebuilt rows read about its middle
  // row: there (1 / cos a - 1) y has moved the phase on.
  const int32_t centre_row = top + static_cast<int32_t>(ink_rows / ink) +
                             lead_of(turn.tangent, last) - whole_of(last / 2 * turn.tangent);
  result.phase = (found - centre_row * turn.stretch) & (SKEW_ONE - 1);
  int64_t costs[SKEW_SIDE_PHASES] = {};
  add_side_costs(rows, count, bytes, turn, found, top, costs);
  result.side_phase = least_side(costs);
  return result;
}

Shear::~Shear() = default;

bool Shear::set(int16_t drop, int16_t bytes) {
  SkewMeasure slant;
  slant.drop = drop;
  slant.fine = 16 * int32_t{drop};
  return set(slant, bytes);
}

bool Shear::set(const SkewMeasure& slant, int16_t bytes) {
  bytes_ = depth_ = lead_ = 0;
  sin_ = cos_gap_ = tan_ = stretch_ = phase_ = side_phase_ = 0;
  rows_taken_ = columns_taken_ = 0;
  if (bytes <= 0) return false;
  int32_t fine = slant.fine != 0 ? slant.fine : 16 * int32_t{slant.drop};
  int32_t widest = bytes < SKEW_MAX_DROP - 6 ? bytes : SKEW_MAX_DROP - 6;
  widest *= 16;
  if (fine > widest) fine = widest;
  if (fine < -widest) fine = -widest;
  const int32_t last = int32_t{8} * bytes - 1;
  const Turn turn = turn_of(fine, last);
  sin_ = turn.sine;
  cos_gap_ = turn.cos_gap;
  tan_ = turn.tangent;
  stretch_ = turn.stretch;
  phase_ = slant.phase & (SKEW_ONE - 1);
  side_phase_ = next_side_phase_ = slant.side_phase & (SKEW_ONE - 1);
  for (int64_t& c : side_costs_) c = 0;
  lead_ = lead_of(tan_, last);
  depth_ = depth_of(tan_, last);
  bytes_ = bytes;
  for (int32_t& p : ink_known_) p = -1;
  return true;
}

bool Shear::has_ink(const uint8_t* row, int32_t p) {
  const int32_t slot = p % RING_ROWS;
  if (ink_known_[slot] != p) {
    uint64_t any = 0;
    int16_t b = 0;
    for (; b + 8 <= bytes_; b = static_cast<int16_t>(b + 8)) {
      uint64_t word;
      std::memcpy(&word, row + b, sizeof word);
      any |= word;
    }
    for (; b < bytes_; ++b) any |= row[b];
    ink_known_[slot] = p;
    ink_[slot] = any != 0;
  }
  return ink_[slot];
}

void Shear::refine(uint8_t* const* rows, int16_t count, int32_t top) {
  if (bytes_ <= 0 || count <= 0) return;
  const int32_t last = int32_t{8} * bytes_ - 1;
  Turn turn;
  turn.sine = sin_;
  turn.cos_gap = cos_gap_;
  turn.tangent = tan_;
  turn.stretch = stretch_;
  // The phase of the band's own steps: the rebuilt rows read it about its middle row.
  const int32_t centre_row = top + count / 2 + lead_ - whole_of(last / 2 * tan_);
  const int32_t phase = (phase_ + centre_row * stretch_) & (SKEW_ONE - 1);
  if (add_side_costs(rows, count, bytes_, turn, phase, top, side_costs_))
    next_side_phase_ = least_side(side_costs_);
}

namespace {

// Bits first .. first + 63 of row into *at and first + 1 .. first + 64 into *right, the
// first highest; paper outside the row.
[[gnu::always_inline]] inline void span_pair(const uint8_t* row, int16_t bytes, int32_t first,
                                             uint64_t* at, uint64_t* right) {
  if (row == nullptr) {
    *at = *right = 0;
    return;
  }
  const int32_t b = first >> 3, shift = first & 7;
  uint64_t high = 0;  // bytes b .. b + 7
  uint64_t next = 0;  // byte b + 8
  if (b >= 0 && b + 8 < bytes) {
    std::memcpy(&high, row + b, sizeof high);
    if constexpr (std::endian::native == std::endian::little) high = __builtin_bswap64(high);
    next = row[b + 8];
  } else {
    auto byte = [&](int32_t k) -> uint64_t { return k >= 0 && k < bytes ? row[k] : 0u; };
    for (int32_t k = 0; k < 8; ++k) high = (high << 8) | byte(b + k);
    next = byte(b + 8);
  }
  *at = shift == 0 ? high : (high << shift) | (next >> (8 - shift));
  *right = (high << (shift + 1)) | (next >> (7 - shift));
}

// Whether row has ink in columns first .. last; paper outside the row (and for no row).
bool ink_between(const uint8_t* row, int16_t bytes, int32_t first, int32_t last) {
  if (row == nullptr) return false;
  if (first < 0) first = 0;
  if (last > 8 * int32_t{bytes} - 1) last = 8 * int32_t{bytes} - 1;
  if (first > last) return false;
  const int32_t b0 = first >> 3, b1 = last >> 3;
  const auto head = static_cast<uint8_t>(0xFF >> (first & 7));
  const auto tail = static_cast<uint8_t>(0xFF << (7 - (last & 7)));
  if (b0 == b1) return (row[b0] & head & tail) != 0;
  if ((row[b0] & head) != 0 || (row[b1] & tail) != 0) return true;
  const int32_t middle = b1 - b0 - 1;  // bytes between, read whole
  if (middle > 0 && middle <= 8 && b0 + 9 <= bytes) {
    uint64_t v;
    std::memcpy(&v, row + b0 + 1, sizeof v);
    // The first `middle` bytes in memory: the low ones of a little-endian word.
    const uint64_t keep = middle == 8 ? ~uint64_t{0}
                          : std::endian::native == std::endian::little
                              ? (uint64_t{1} << (8 * middle)) - 1
                              : ~((~uint64_t{0}) >> (8 * middle));
    return (v & keep) != 0;
  }
  for (int32_t b = b0 + 1; b < b1; ++b)
    if (row[b] != 0) return true;
  return false;
}

}  // namespace

void Shear::page_point(const RowPlace& place, int32_t x, int32_t y, int32_t* u, int32_t* v,
                       int32_t* right, int32_t* below) const {
  // As build() reads pixel x of row y.
  const int32_t text_y = y + place.rows_taken;
  const int64_t side_base = int64_t{place.columns_taken} * (SKEW_ONE - cos_gap_) -
                            int64_t{text_y} * sin_ + place.side_phase;
  const int64_t down_base =
      int64_t{text_y} * stretch_ + int64_t{place.rows_taken} * SKEW_ONE + phase_;
  const int64_t column = int64_t{x} * SKEW_ONE - int64_t{x} * cos_gap_ + side_base;
  const int64_t row = ((column * tan_) >> SKEW_FRACTION_BITS) + down_base;
  *u = static_cast<int32_t>(column >> SKEW_FRACTION_BITS);
  *v = static_cast<int32_t>(y - lead_ + (row >> SKEW_FRACTION_BITS));
  if (right != nullptr) *right = static_cast<int32_t>(column >> (SKEW_FRACTION_BITS - 8)) & 0xFF;
  if (below != nullptr) *below = static_cast<int32_t>(row >> (SKEW_FRACTION_BITS - 8)) & 0xFF;
}

void Shear::build(uint8_t* out, int32_t y, uint8_t* const* ring, int16_t ring_rows, int32_t first,
                  int32_t end) {
  // The page rows this row may read, y - depth .. y, looked up once (null: paper).
  const int32_t nearest = y - depth_;
  const uint8_t* readable[RING_ROWS + 1];
  const int32_t readable_count = depth_ + 1 < RING_ROWS + 1 ? depth_ + 1 : RING_ROWS + 1;
  // Rows nearest + given_from .. nearest + given_to - 1 are given (and on the page).
  const int32_t lowest_given = first > 0 ? first : 0;
  int32_t given_from = lowest_given - nearest, given_to = end - nearest;
  if (given_from < 0) given_from = 0;
  if (given_to > readable_count) given_to = readable_count;
  if (given_to < given_from) given_to = given_from;
  for (int32_t k = 0; k < given_from; ++k) readable[k] = nullptr;
  int32_t slot = (((nearest + given_from) % ring_rows) + ring_rows) % ring_rows;
  for (int32_t k = given_from; k < given_to; ++k, slot = slot + 1 == ring_rows ? 0 : slot + 1)
    readable[k] = ring[slot];
  for (int32_t k = given_to; k < readable_count; ++k) readable[k] = nullptr;
  auto page_row = [&](int32_t p) -> const uint8_t* {
    const uint32_t k = static_cast<uint32_t>(p - nearest);
    return k < static_cast<uint32_t>(readable_count) ? readable[k] : nullptr;
  };
  // Pixel x of row y is the point (x + K, y + M) of the text turned back, K and M the
  // columns and rows taken up: page column u = (x + K) cos a - (y + M) sin a + side phase,
  // page row (y - lead) + M + u tan a + (y + M) (1 / cos a - 1) + phase, in fixed point.
  // The point is read between its four nearest pixels, each weighed by its nearness, and
  // is ink when the ink weighs half or more.
  const int32_t text_y = y + rows_taken_;
  const int32_t side_base = columns_taken_ * (SKEW_ONE - cos_gap_) - text_y * sin_ + side_phase_;
  const int32_t down_base = text_y * stretch_ + rows_taken_ * SKEW_ONE + phase_;
  const int32_t row0 = y - lead_;
  auto column_at = [&](int32_t px) -> int64_t {
    return int64_t{px} * SKEW_ONE - int64_t{px} * cos_gap_ + side_base;
  };
  auto row_at = [&](int64_t column) -> int64_t {
    return ((column * tan_) >> SKEW_FRACTION_BITS) + down_base;
  };
  constexpr int32_t FRACTION = SKEW_FRACTION_BITS - 8;  // weights of 8 bits
  // A row that can read only paper is paper, as the pixels one by one would find.
  bool any_ink = false;
  for (int32_t p = y - depth_ > 0 ? y - depth_ : 0; p <= y && !any_ink; ++p) {
    const uint8_t* page = page_row(p);
    any_ink = page != nullptr && has_ink(page, p);
  }
  if (!any_ink) std::memset(out, 0, size_t(bytes_));
  bool blank = true;
  // column_at is linear in the pixel: a word's columns follow from the word before.
  const int64_t column_step = int64_t{SKEW_ONE} - cos_gap_;
  // The row is made a word of 64 pixels at a time. Along a row the page row a pixel reads
  // (top) never falls back and its column gains 0 or 1 a pixel, so the word's pixels come in
  // groups, each reading two whole page rows at one column offset: a group's four neighbours
  // are four shifts of two spans of the page, the pixels whose neighbours agree are what they
  // are, and only the others are weighed, as each pixel would be on its own.
  constexpr int32_t WORD = 64;
  constexpr uint64_t FIRST_BIT = uint64_t{1} << 63;  // pixel 0 of a word
  const int32_t width = int32_t{8} * bytes_;
  // Rows of fixed point a pixel moves by, about, for guessing where a group ends.
  const int32_t row_per_pixel =
      static_cast<int32_t>(((column_step * (tan_ < 0 ? -tan_ : tan_)) >> SKEW_FRACTION_BITS));
  // A guess needs no exact quotient: n / d as n times 2^32 / d, at most one short, spares a
  // division a group.
  const uint64_t per_row_step =
      row_per_pixel > 0 ? (uint64_t{1} << 32) / uint32_t(row_per_pixel) : 0;
  const uint64_t per_column_step = cos_gap_ > 0 ? (uint64_t{1} << 32) / uint32_t(cos_gap_) : 0;
  int64_t word_column = column_at(0);
  for (int32_t x0 = 0; any_ink && x0 < width; x0 += WORD, word_column += WORD * column_step) {
    const int32_t n = width - x0 < WORD ? width - x0 : WORD;
    auto column_of = [&](int32_t i) -> int64_t { return word_column + i * column_step; };
    auto top_of = [&](int32_t i) {
      return static_cast<int32_t>(row_at(column_of(i)) >> SKEW_FRACTION_BITS);
    };
    auto offset_of = [&](int32_t i) {
      return static_cast<int32_t>(column_of(i) >> SKEW_FRACTION_BITS) - i;
    };
    uint64_t v = 0;
    // A word whose pixels can read only paper is paper. Its pixels read the page columns
    // from that of its first pixel to one right of its last's, in the rows from the first's
    // top to one below the last's (or the other way round where the lines rise): all paper
    // there, every pixel's four neighbours are paper.
    bool paper = false;
    {
      const int32_t left = static_cast<int32_t>(column_of(0) >> SKEW_FRACTION_BITS);
      const int32_t right = static_cast<int32_t>(column_of(n - 1) >> SKEW_FRACTION_BITS) + 1;
      const int32_t first_top = top_of(0), last_top = top_of(n - 1);
      const int32_t high = first_top < last_top ? first_top : last_top;
      const int32_t low = first_top < last_top ? last_top : first_top;
      bool ink = false;
      for (int32_t r = high; r <= low + 1 && !ink; ++r)
        ink = ink_between(page_row(row0 + r), bytes_, left, right);
      paper = !ink;
    }
    for (int32_t i0 = paper ? n : 0; i0 < n;) {
      const int32_t top = top_of(i0), offset = offset_of(i0);
      auto same = [&](int32_t i) { return top_of(i) == top && offset_of(i) == offset; };
      // The group ends at the first pixel that reads another row or offset: guessed from how
      // far the row and the column are from their next whole step, then found exactly (the
      // pixels of the group come first).
      int32_t group_end = n;
      if (!same(n - 1)) {
        const int64_t column = column_of(i0);
        const int32_t row_part = static_cast<int32_t>(row_at(column) & (SKEW_ONE - 1));
        int32_t guess = n;
        if (row_per_pixel > 0)
          guess = static_cast<int32_t>(
              (uint64_t(tan_ > 0 ? SKEW_ONE - row_part : row_part + 1) * per_row_step) >> 32);
        if (cos_gap_ > 0) {
          const uint64_t column_part = static_cast<uint64_t>(column & (SKEW_ONE - 1));
          const auto by_column = static_cast<int32_t>((column_part * per_column_step) >> 32);
          if (by_column < guess) guess = by_column;
        }
        group_end = i0 + 1 + guess;
        if (group_end > n - 1) group_end = n - 1;
        while (group_end > i0 + 1 && !same(group_end - 1)) --group_end;
        while (same(group_end)) ++group_end;
      }
      // Pixel i (bit 63 - i) reads columns offset + i and offset + i + 1 of rows top and
      // top + 1.
      uint64_t ul = 0, ur = 0, ll = 0, lr = 0;
      span_pair(page_row(row0 + top), bytes_, offset, &ul, &ur);
      span_pair(page_row(row0 + top + 1), bytes_, offset, &ll, &lr);
      const int32_t size = group_end - i0;
      const uint64_t group =
          size == WORD ? ~uint64_t{0} : ((uint64_t{1} << size) - 1) << (WORD - group_end);
      const uint64_t all = ul & ur & ll & lr & group;
      uint64_t mixed = (ul | ur | ll | lr) & ~all & group;
      v |= all;
      // Where two neighbours side by side are ink and the other two paper, the pixel is ink
      // when the ink's row is the nearer (its fraction at most a half), and so for two one
      // above the other and the column: (256 - fv) 256 >= 256 256 / 2 is fv <= 128. Within a
      // group both fractions run one way, so each such test holds on a run of the group's
      // pixels at its start or end, found without weighing every pixel (worth it from two
      // such pixels on).
      if (mixed != 0) {
        auto two_or_more = [](uint64_t m) { return (m & (m - 1)) != 0 ? m : 0; };
        const uint64_t top_pair = two_or_more(ul & ur & ~ll & ~lr & mixed);
        const uint64_t bottom_pair = two_or_more(ll & lr & ~ul & ~ur & mixed);
        const uint64_t left_pair = two_or_more(ul & ll & ~ur & ~lr & mixed);
        const uint64_t right_pair = two_or_more(ur & lr & ~ul & ~ll & mixed);
        const int64_t top_row = int64_t{top} << SKEW_FRACTION_BITS;
        // Pixels from .. to - 1 of the word.
        auto bits = [&](int32_t from, int32_t to) -> uint64_t {
          if (to <= from) return 0;
          const int32_t run = to - from;
          return run == WORD ? ~uint64_t{0} : ((uint64_t{1} << run) - 1) << (WORD - to);
        };
        // The group's pixels whose row fraction (of SKEW_ONE) is below t.
        auto row_below = [&](int32_t t) -> uint64_t {
          auto part_of = [&](int32_t i) { return row_at(column_of(i)) - top_row; };
          const int64_t first_part = part_of(i0);
          const bool at_start = first_part < t;
          // The fraction climbs along the group where the lines descend and falls where
          // they rise: below t from some pixel on, or up to some pixel, or everywhere or
          // nowhere.
          if (tan_ > 0 && !at_start) return 0;
          if (tan_ < 0 && at_start) return bits(i0, group_end);
          // The first pixel where it crosses t: guessed from how far it has to go, then made
          // sure of at the pixels either side.
          const int64_t gap = tan_ > 0 ? t - first_part : first_part - t;
          int64_t guess = i0 + 1 + static_cast<int64_t>((uint64_t(gap) * per_row_step) >> 32);
          if (guess > group_end) guess = group_end;
          auto at = static_cast<int32_t>(guess);
          auto below = [&](int32_t i) { return part_of(i) < t; };
          while (at > i0 + 1 && below(at - 1) != at_start) --at;
          while (at < group_end && below(at) == at_start) ++at;
          return at_start ? bits(i0, at) : bits(at, group_end);
        };
        // The group's pixels whose column fraction is below t: the fraction falls by
        // cos_gap_ a pixel.
        auto column_below = [&](int32_t t) -> uint64_t {
          const int64_t part = column_of(i0) - (int64_t{offset + i0} << SKEW_FRACTION_BITS);
          if (part < t) return bits(i0, group_end);
          if (cos_gap_ <= 0) return 0;
          // part - t < SKEW_ONE: a 32-bit quotient.
          const int64_t from = i0 + static_cast<uint32_t>(part - t) / uint32_t(cos_gap_) + 1;
          return from >= group_end ? 0 : bits(static_cast<int32_t>(from), group_end);
        };
        constexpr int32_t AT_MOST_HALF = 129 << FRACTION;  // fraction >> FRACTION <= 128
        constexpr int32_t HALF_OR_MORE = 128 << FRACTION;  // fraction >> FRACTION >= 128
        if (top_pair != 0) v |= top_pair & row_below(AT_MOST_HALF);
        if (bottom_pair != 0) v |= bottom_pair & ~row_below(HALF_OR_MORE);
        if (left_pair != 0) v |= left_pair & column_below(AT_MOST_HALF);
        if (right_pair != 0) v |= right_pair & ~column_below(HALF_OR_MORE);
        mixed &= ~(top_pair | bottom_pair | left_pair | right_pair);
      }
      // A lone pair one above the other (the pixel's two columns each agree, and differ):
      // the pixel takes the column nearer it, with no row to weigh.
      uint64_t upright = mixed & ~(ul ^ ll) & ~(ur ^ lr);
      mixed &= ~upright;
      while (upright != 0) {
        const int32_t i = __builtin_clzll(upright);
        upright &= ~(FIRST_BIT >> i);
        const int32_t fu = static_cast<int32_t>(column_of(i) >> FRACTION) & 0xFF;
        const bool left_ink = ((ul >> (WORD - 1 - i)) & 1) != 0;
        if (left_ink ? fu <= 128 : fu >= 128) v |= FIRST_BIT >> i;
      }
      while (mixed != 0) {
        const int32_t i = __builtin_clzll(mixed);
        mixed &= ~(FIRST_BIT >> i);
        const int64_t column = column_of(i);
        const int64_t row = row_at(column);
        const int32_t fv = static_cast<int32_t>(row >> FRACTION) & 0xFF;
        const int32_t fu = static_cast<int32_t>(column >> FRACTION) & 0xFF;
        const int32_t bit = WORD - 1 - i;
        const int32_t weight =
            (256 - fv) * ((256 - fu) * int32_t((ul >> bit) & 1) + fu * int32_t((ur >> bit) & 1)) +
            fv * ((256 - fu) * int32_t((ll >> bit) & 1) + fu * int32_t((lr >> bit) & 1));
        if (2 * weight >= 256 * 256) v |= FIRST_BIT >> i;
      }
      i0 = group_end;
    }
    if (n == WORD) {
      uint64_t bytes = v;
      if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(v);
      std::memcpy(out + x0 / 8, &bytes, sizeof bytes);
    } else {
      for (int32_t k = 0; k < n / 8; ++k)
        out[x0 / 8 + k] = static_cast<uint8_t>(v >> (WORD - 8 - 8 * k));
    }
    if (v != 0) blank = false;
  }
  if (blank) {
    // Between lines the whole rows and columns added since are taken up, so that the page
    // never drifts far; the fractions stay, and with them the page's own steps. A side
    // phase refined since is taken here too.
    side_phase_ = next_side_phase_;
    columns_taken_ = whole_of(text_y * sin_ + HALF);
    rows_taken_ = -whole_of(text_y * stretch_ + HALF);
  }
}
