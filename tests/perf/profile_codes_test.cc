// The row and column codes that are worked out a word or eight columns at a time, checked
// against counting the pixels one by one on random bitmaps of many shapes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "classify/process.h"

namespace {

// A bitmap of packed rows, most significant bit leftmost, with its row table.
class Bitmap {
 public:
  Bitmap(int rows, int bytes) : data_(rows, std::vector<uint8_t>(bytes)), table_(rows) {
    for (int y = 0; y < rows; ++y) table_[y] = data_[y].data();
  }
  // Ink with probability `density`; whole runs of ink or white so that long strokes occur.
  void Fill(std::mt19937& rng, double density) {
    std::bernoulli_distribution ink(density);
    std::uniform_int_distribution<int> run(1, 12);
    for (auto& row : data_) {
      for (int x = 0; x < static_cast<int>(row.size()) * 8;) {
        const bool on = ink(rng);
        for (int n = run(rng); n > 0 && x < static_cast<int>(row.size()) * 8; --n, ++x)
          Set(row, x, on);
      }
    }
  }
  void Set(int x, int y) { Set(data_[y], x, true); }
  bool Ink(int x, int y) const { return (data_[y][x >> 3] >> (7 - (x & 7)) & 1) != 0; }
  uint8_t* const* Rows() const { return table_.data(); }
  int Height() const { return static_cast<int>(data_.size()); }
  int Width() const { return static_cast<int>(data_[0].size()) * 8; }

 private:
  static void Set(std::vector<uint8_t>& row, int x, bool on) {
    const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = on ? row[x >> 3] | bit : row[x >> 3] & ~bit;
  }
  std::vector<std::vector<uint8_t>> data_;
  std::vector<uint8_t*> table_;
};

// The crossing code of a run of pixels counted one pixel at a time.
uint8_t CodeOf(const std::vector<bool>& pixels, int threshold, uint8_t long_code) {
  int ends = 0;
  int ink = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (!pixels[i]) continue;
    ++ink;
    if (i + 1 == pixels.size() || !pixels[i + 1]) ++ends;
  }
  if (ends == 0) return CODE_BLANK;
  if (ends > 4) return CODE_MANY;
  if (ends == 1 && ink >= threshold) return long_code;
  return static_cast<uint8_t>(1 << ends);
}

uint8_t RowCode(const Bitmap& b, int y, int left, int right, int threshold) {
  std::vector<bool> pixels;
  for (int x = left; x <= right; ++x) pixels.push_back(b.Ink(x, y));
  return CodeOf(pixels, threshold, CODE_LONG_ROW);
}

uint8_t ColumnCode(const Bitmap& b, int x, int top, int bottom, int threshold) {
  std::vector<bool> pixels;
  for (int y = top; y <= bottom; ++y) pixels.push_back(b.Ink(x, y));
  return CodeOf(pixels, threshold, CODE_LONG_COL);
}

// The series of a profile as a first pass smooths all its codes and a second cuts them.
std::vector<std::pair<int, int>> SeriesOf(std::vector<uint8_t> codes) {
  const int length = static_cast<int>(codes.size());
  for (int k = 1; k < length; ++k) {
    const uint8_t c = codes[k];
    if (c == CODE_BLANK || c == CODE_LONG_ROW || c == CODE_LONG_COL) continue;
    if (k == length - 1 || c != codes[k + 1]) codes[k] = codes[k - 1];
  }
  std::vector<std::pair<int, int>> out;
  int run = 1;
  for (int k = 1; k <= length; ++k) {
    if (k < length && codes[k] == codes[k - 1]) {
      ++run;
      continue;
    }
    out.emplace_back(run * 100 / length, codes[k - 1]);
    run = 1;
  }
  return out;
}

struct Shape {
  int rows, bytes;
  double density;
};
// Narrow and wide rectangles (a row segment of more than eight bytes takes another path),
// sparse and dense ink, and a bitmap taller than a byte counter can count.
const Shape kShapes[] = {{40, 4, 0.3},  {40, 4, 0.8},  {24, 12, 0.5},
                         {64, 40, 0.6}, {300, 3, 0.9}, {12, 2, 0.05}};

struct Rect {
  int top, bottom, left, right;
};

Rect RandomRect(std::mt19937& rng, const Bitmap& b) {
  auto pick = [&](int limit, int& lo, int& hi) {
    std::uniform_int_distribution<int> at(0, limit - 1);
    lo = at(rng);
    hi = at(rng);
    if (lo > hi) std::swap(lo, hi);
  };
  Rect r{};
  pick(b.Height(), r.top, r.bottom);
  pick(b.Width() < PROFILE_MAX ? b.Width() : PROFILE_MAX, r.left, r.right);
  return r;
}

TEST(ProfileCodes, RowsMatchPixelCounting) {
  std::mt19937 rng(7);
  for (const Shape& s : kShapes) {
    Bitmap b(s.rows, s.bytes);
    b.Fill(rng, s.density);
    for (int trial = 0; trial < 300; ++trial) {
      const Rect r = RandomRect(rng, b);
      const auto threshold = LongRowThreshold(static_cast<int16_t>(r.right - r.left + 1));
      std::vector<uint8_t> codes(r.bottom - r.top + 1);
      RowCodes(b.Rows(), static_cast<int16_t>(r.top), static_cast<int16_t>(r.bottom),
               static_cast<int16_t>(r.left), static_cast<int16_t>(r.right), threshold,
               codes.data());
      for (int y = r.top; y <= r.bottom; ++y) {
        const uint8_t want = RowCode(b, y, r.left, r.right, threshold);
        ASSERT_EQ(codes[y - r.top], want) << "row " << y << " x " << r.left << ".." << r.right;
        ASSERT_EQ(NUMBER_STRING(b.Rows()[y], static_cast<int16_t>(r.left),
                                static_cast<int16_t>(r.right), threshold),
                  want)
            << "row " << y << " x " << r.left << ".." << r.right;
      }
    }
  }
}

TEST(ProfileCodes, ColumnsMatchPixelCounting) {
  std::mt19937 rng(11);
  for (const Shape& s : kShapes) {
    Bitmap b(s.rows, s.bytes);
    b.Fill(rng, s.density);
    for (int trial = 0; trial < 300; ++trial) {
      const Rect r = RandomRect(rng, b);
      const auto threshold = LongColumnThreshold(static_cast<int16_t>(r.bottom - r.top + 1));
      std::vector<uint8_t> codes(r.right - r.left + 1);
      ColumnCodes(b.Rows(), static_cast<int16_t>(r.top), static_cast<int16_t>(r.bottom),
                  static_cast<int16_t>(r.left), static_cast<int16_t>(r.right), threshold,
                  codes.data());
      for (int x = r.left; x <= r.right; ++x) {
        const uint8_t want = ColumnCode(b, x, r.top, r.bottom, threshold);
        ASSERT_EQ(codes[x - r.left], want) << "column " << x << " y " << r.top << ".." << r.bottom;
        ASSERT_EQ(NUMBER_COLUMN(b.Rows(), static_cast<int16_t>(r.top),
                                static_cast<int16_t>(r.bottom), static_cast<int16_t>(x), threshold),
                  want);
      }
    }
  }
}

TEST(ProfileCodes, InkCountsPastTwoHundredFiftyFiveRows) {
  // 300 rows of ink in column 3 and 256 in column 4 (a byte counter would wrap to 0), and
  // a column with one white row in the middle: two strokes.
  Bitmap b(300, 1);
  for (int y = 0; y < 300; ++y) b.Set(3, y);
  for (int y = 0; y < 256; ++y) b.Set(4, y);
  for (int y = 0; y < 300; ++y) {
    if (y != 150) b.Set(6, y);
  }
  uint8_t codes[8];
  ColumnCodes(b.Rows(), 0, 299, 0, 7, LongColumnThreshold(300), codes);
  EXPECT_EQ(codes[3], CODE_LONG_COL);
  EXPECT_EQ(codes[4], CODE_ONE);  // 256 of 300 rows is below 95 %
  EXPECT_EQ(codes[6], CODE_TWO);
  EXPECT_EQ(codes[0], CODE_BLANK);
  ColumnCodes(b.Rows(), 0, 255, 4, 4, LongColumnThreshold(256), codes);
  EXPECT_EQ(codes[0], CODE_LONG_COL);
}

TEST(ProfileCodes, SeriesMatchSmoothingThenCutting) {
  std::mt19937 rng(13);
  for (const Shape& s : kShapes) {
    Bitmap b(s.rows, s.bytes);
    b.Fill(rng, s.density);
    for (int trial = 0; trial < 200; ++trial) {
      const Rect r = RandomRect(rng, b);
      for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
        if (direction != 0 && r.bottom - r.top + 1 > PROFILE_MAX) continue;
        std::vector<uint8_t> codes;
        if (direction != 0) {
          const auto threshold = LongRowThreshold(static_cast<int16_t>(r.right - r.left + 1));
          for (int y = r.top; y <= r.bottom; ++y)
            codes.push_back(RowCode(b, y, r.left, r.right, threshold));
        } else {
          const auto threshold = LongColumnThreshold(static_cast<int16_t>(r.bottom - r.top + 1));
          for (int x = r.left; x <= r.right; ++x)
            codes.push_back(ColumnCode(b, x, r.top, r.bottom, threshold));
        }
        Series list[SERIES_MAX];
        const int16_t last =
            PROCESS(b.Rows(), static_cast<int16_t>(r.top), static_cast<int16_t>(r.bottom),
                    static_cast<int16_t>(r.left), static_cast<int16_t>(r.right), list, direction);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i <= last; ++i) got.emplace_back(list[i].share, list[i].code);
        ASSERT_EQ(got, SeriesOf(codes)) << "direction " << int{direction} << " y " << r.top << ".."
                                        << r.bottom << " x " << r.left << ".." << r.right;
      }
    }
  }
}

}  // namespace
