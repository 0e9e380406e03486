#include "bilevel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Histogram = std::array<uint64_t, 256>;

Histogram histogram_of(const GreyImage& image) {
  Histogram histogram{};
  for (uint8_t p : image.pixels) ++histogram[p];
  return histogram;
}

int levels_of(const Histogram& histogram) {
  int levels = 0;
  for (uint64_t h : histogram) levels += h != 0;
  return levels;
}

int otsu_of(const Histogram& histogram) {
  uint64_t total = 0;
  for (uint64_t h : histogram) total += h;
  int levels = 0, only = 255;
  for (int i = 0; i < 256; ++i)
    if (histogram[i] != 0) ++levels, only = i;
  if (levels <= 1) return only < 128 ? 255 : -1;

  double sum_all = 0;
  for (int i = 0; i < 256; ++i) sum_all += static_cast<double>(i) * histogram[i];
  double sum_dark = 0, best = -1;
  uint64_t dark = 0;
  int threshold = 127;
  for (int t = 0; t < 255; ++t) {
    dark += histogram[t];
    sum_dark += static_cast<double>(t) * histogram[t];
    if (dark == 0) continue;
    const uint64_t light = total - dark;
    if (light == 0) break;
    const double mean_dark = sum_dark / dark;
    const double mean_light = (sum_all - sum_dark) / light;
    const double between =
        static_cast<double>(dark) * light * (mean_dark - mean_light) * (mean_dark - mean_light);
    if (between > best) best = between, threshold = t;
  }
  return threshold;
}

bool uneven(const GreyImage& image, const Histogram& histogram, int threshold);

}  // namespace

int otsu_threshold(const GreyImage& image) {
  return otsu_of(histogram_of(image));
}

namespace {

void put16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

void BilevelPcxWriter::start(int width, int height) {
  // Rows are padded to an even number of bytes, the pad bits paper, except where the pad byte
  // would make the row wider than the run reads (4095 bytes, 32,753 to 32,760 pixels): such a
  // row keeps its odd length.
  width_ = width;
  bytes_per_line_ = std::min(((width + 15) / 16) * 2, std::max((width + 7) / 8, 4095));
  out_.assign(128, '\0');
  out_[0] = 0x0A;  // manufacturer
  out_[1] = 5;     // version 3.0 with palette
  out_[2] = 1;     // run-length encoded
  out_[3] = 1;     // bits per pixel
  put16(out_, 8, width - 1);
  put16(out_, 10, height - 1);
  put16(out_, 12, 300);
  put16(out_, 14, 300);
  // Entry 0 white, entry 1 black: the rows are stored with 1 for ink, so that paper is the byte
  // 0, which needs no count, and most bytes of print are copied as they are.
  for (int i = 0; i < 3; ++i) out_[16 + i] = static_cast<char>(0xFF);
  out_[65] = 1;  // planes
  put16(out_, 66, bytes_per_line_);
  put16(out_, 68, 1);  // palette of colours
}

void BilevelPcxWriter::add_row(const uint8_t* bits) {
  const int used = (width_ + 7) / 8;
  const int copied = std::min(used, bytes_per_line_);
  // Eight bytes of room past the row, so that its last bytes can be read as a word.
  row_.assign(static_cast<size_t>(bytes_per_line_) + 8, '\0');
  char* row = row_.data();
  int i = 0;
  for (uint64_t w; i + 8 <= copied; i += 8) {
    std::memcpy(&w, bits + i, sizeof w);
    w = ~w;
    std::memcpy(row + i, &w, sizeof w);
  }
  for (; i < copied; ++i) row[i] = static_cast<char>(~bits[i]);
  if (width_ % 8 != 0 && used <= bytes_per_line_)
    row[used - 1] = static_cast<char>(row[used - 1] & (0xFF00 >> (width_ % 8)));
  // A row codes to at most two bytes a byte, made in a buffer of that size and appended at
  // once rather than byte by byte.
  code_.resize(2 * static_cast<size_t>(bytes_per_line_));
  char* out = code_.data();
  constexpr uint64_t kHighTwo = 0x8080808080808080u;
  for (i = 0; i < bytes_per_line_;) {
    if (i + 8 <= bytes_per_line_) {
      uint64_t w;
      std::memcpy(&w, row + i, sizeof w);
      // The bytes whose two high bits are both set, which would read as counts.
      const uint64_t counted = w & (w << 1) & kHighTwo;
      if (w != 0 && counted == 0) {
        std::memcpy(out, &w, sizeof w);
        out += 8;
        i += 8;
        continue;
      }
      if constexpr (std::endian::native == std::endian::little) {
        // The bytes ahead of the first that needs a count are copied as they are; the word is
        // stored whole (the buffer has room: a row of i bytes coded so far takes at most 2i)
        // and only those bytes kept.
        const int plain = w == 0 ? 0 : std::countr_zero(counted) / 8;
        if (plain > 0) {
          std::memcpy(out, &w, sizeof w);
          out += plain;
          i += plain;
        }
      }
    }
    const char b = row[i];
    const bool needs_count = (static_cast<uint8_t>(b) & 0xC0) == 0xC0;
    if (b != 0 && !needs_count) {
      *out++ = b;
      ++i;
      continue;
    }
    // Paper, or a byte that must be counted: the run of it, paper eight bytes at a time.
    int run = 1;
    if (b == 0) {
      for (uint64_t z; i + run + 8 <= bytes_per_line_ && run + 8 <= 63; run += 8) {
        std::memcpy(&z, row + i + run, sizeof z);
        if (z != 0) break;
      }
    }
    while (i + run < bytes_per_line_ && run < 63 && row[i + run] == b) ++run;
    if (run > 1 || needs_count) *out++ = static_cast<char>(0xC0 | run);
    *out++ = b;
    i += run;
  }
  out_.append(code_.data(), static_cast<size_t>(out - code_.data()));
}

std::string bilevel_pcx(const GreyImage& image, int threshold) {
  BilevelPcxWriter pcx;
  pcx.start(image.width, image.height);
  std::string bits(static_cast<size_t>((image.width + 7) / 8), '\0');
  const uint8_t* p = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    for (int x0 = 0; x0 < image.width; x0 += 8) {
      const int n = std::min(8, image.width - x0);
      uint8_t v = 0xFF;
      for (int i = 0; i < n; ++i, ++p)
        if (*p <= threshold) v = static_cast<uint8_t>(v & ~(0x80 >> i));
      bits[static_cast<size_t>(x0 >> 3)] = static_cast<char>(v);
    }
    pcx.add_row(reinterpret_cast<const uint8_t*>(bits.data()));
  }
  return std::move(pcx.file());
}

bool light_is_uneven(const GreyImage& image, int threshold) {
  return uneven(image, histogram_of(image), threshold);
}

namespace {

bool uneven(const GreyImage& image, const Histogram& histogram, int threshold) {
  if (levels_of(histogram) <= 2 || threshold < 0 || threshold >= 255) return false;
  // The ink's level: the mean of the levels at or below the global threshold.
  double ink_sum = 0;
  uint64_t ink = 0;
  for (int i = 0; i <= threshold; ++i)
    ink_sum += static_cast<double>(i) * histogram[i], ink += histogram[i];
  const double ink_level = ink == 0 ? 0 : ink_sum / ink;
  // The paper of each tile: the level a tenth of its pixels are lighter than. Even a tile of
  // dense print is mostly paper; a black edge or a dark picture is as dark as the ink, and is
  // no shadow.
  const int side = std::max(32, std::min(image.width, image.height) / 12);
  std::array<uint32_t, 256> tile{};
  for (int ty = 0; ty + side / 2 <= image.height; ty += side) {
    for (int tx = 0; tx + side / 2 <= image.width; tx += side) {
      tile.fill(0);
      const int y1 = std::min(image.height, ty + side), x1 = std::min(image.width, tx + side);
      // Every other pixel of every other row: the paper's level needs no more, and the
      // check costs an evenly lit page a quarter of a pass over it.
      uint32_t count = 0;
      for (int y = ty; y < y1; y += 2) {
        const uint8_t* p = image.pixels.data() + static_cast<size_t>(y) * image.width;
        for (int x = tx; x < x1; x += 2) ++tile[p[x]], ++count;
      }
      uint32_t lighter = 0;
      int paper = 255;
      while (paper > 0 && (lighter += tile[paper]) < count / 10) --paper;
      if (paper <= threshold && paper >= ink_level + 32) return true;
    }
  }
  return false;
}

}  // namespace

GreyImage local_bilevel(const GreyImage& image) {
  const int w = image.width, h = image.height;
  const int r = std::max(7, std::min(w, h) / 100);
  constexpr double k = 0.34, range = 128;
  GreyImage out;
  out.resize(w, h);
  // Sums of the column of 2r + 1 rows around the current row, then of the square along it.
  std::vector<uint32_t> sum(w, 0);
  std::vector<uint64_t> squares(w, 0);
  auto add_row = [&](int y, int sign) {
    const uint8_t* p = image.pixels.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      sum[x] += static_cast<uint32_t>(sign * p[x]);
      squares[x] += static_cast<uint64_t>(static_cast<int64_t>(sign) * p[x] * p[x]);
    }
  };
  for (int y = 0; y < std::min(h, r); ++y) add_row(y, 1);
  for (int y = 0; y < h; ++y) {
    if (y + r < h) add_row(y + r, 1);
    if (y - r - 1 >= 0) add_row(y - r - 1, -1);
    const int rows = std::min(h - 1, y + r) - std::max(0, y - r) + 1;
    uint64_t s = 0, q = 0;
    for (int x = 0; x < std::min(w, r); ++x) s += sum[x], q += squares[x];
    const uint8_t* p = image.pixels.data() + static_cast<size_t>(y) * w;
    uint8_t* o = out.row(y);
    for (int x = 0; x < w; ++x) {
      if (x + r < w) s += sum[x + r], q += squares[x + r];
      if (x - r - 1 >= 0) s -= sum[x - r - 1], q -= squares[x - r - 1];
      const int cols = std::min(w - 1, x + r) - std::max(0, x - r) + 1;
      const double n = static_cast<double>(rows) * cols;
      const double mean = static_cast<double>(s) / n;
      const double variance = std::max(0.0, static_cast<double>(q) / n - mean * mean);
      const double t = mean * (1 + k * (std::sqrt(variance) / range - 1));
      o[x] = p[x] <= t ? 0 : 255;
    }
  }
  return out;
}

std::string bilevel_pcx(const GreyImage& image, Threshold threshold) {
  // One pass for the histogram: on a page of 9 Mpixels each costs some milliseconds.
  const Histogram histogram = histogram_of(image);
  const int global = otsu_of(histogram);
  if (threshold == Threshold::kOtsu ||
      (threshold == Threshold::kAuto && !uneven(image, histogram, global)))
    return bilevel_pcx(image, global);
  return bilevel_pcx(local_bilevel(image), 0);
}

int reduction_for(const GreyImage& image) {
  int factor = 1;
  while ((image.height + factor - 1) / factor > kRunMaxRows ||
         (image.width + factor - 1) / factor > kRunMaxWidth)
    ++factor;
  return factor;
}

GreyImage reduced(const GreyImage& image, int factor) {
  GreyImage out;
  out.resize((image.width + factor - 1) / factor, (image.height + factor - 1) / factor);
  std::vector<uint32_t> sum(out.width);
  for (int oy = 0; oy < out.height; ++oy) {
    std::fill(sum.begin(), sum.end(), 0);
    const int y0 = oy * factor, y1 = std::min(image.height, y0 + factor);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = image.pixels.data() + static_cast<size_t>(y) * image.width;
      for (int x = 0; x < image.width; ++x) sum[x / factor] += p[x];
    }
    uint8_t* o = out.row(oy);
    for (int ox = 0; ox < out.width; ++ox) {
      const int cols = std::min(image.width, (ox + 1) * factor) - ox * factor;
      const uint32_t n = static_cast<uint32_t>(cols * (y1 - y0));
      o[ox] = static_cast<uint8_t>((sum[ox] + n / 2) / n);
    }
  }
  return out;
}
