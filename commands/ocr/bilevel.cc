#include "bilevel.h"

#include <algorithm>
#include <array>
#include <cstring>

int otsu_threshold(const GreyImage& image) {
  std::array<uint64_t, 256> histogram{};
  for (uint8_t p : image.pixels) ++histogram[p];
  const uint64_t total = image.pixels.size();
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
  for (int i = 0; i < 3; ++i) out_[19 + i] = static_cast<char>(0xFF);  // entry 1 white
  out_[65] = 1;                                                        // planes
  put16(out_, 66, bytes_per_line_);
  put16(out_, 68, 1);  // palette of colours
}

void BilevelPcxWriter::add_row(const uint8_t* bits) {
  const int used = (width_ + 7) / 8;
  row_.assign(static_cast<size_t>(bytes_per_line_), static_cast<char>(0xFF));
  std::memcpy(row_.data(), bits, static_cast<size_t>(std::min(used, bytes_per_line_)));
  if (width_ % 8 != 0 && used <= bytes_per_line_)
    row_[used - 1] = static_cast<char>(row_[used - 1] | (0xFF >> (width_ % 8)));
  for (int i = 0; i < bytes_per_line_;) {
    const char b = row_[i];
    int run = 1;
    // Paper comes in long runs: eight bytes are compared at a time while they can be.
    const uint64_t eight = uint64_t{static_cast<uint8_t>(b)} * 0x0101010101010101u;
    for (uint64_t w; i + run + 8 <= bytes_per_line_ && run + 8 <= 63; run += 8) {
      std::memcpy(&w, row_.data() + i + run, sizeof w);
      if (w != eight) break;
    }
    while (i + run < bytes_per_line_ && run < 63 && row_[i + run] == b) ++run;
    if (run > 1 || (static_cast<uint8_t>(b) & 0xC0) == 0xC0) out_ += static_cast<char>(0xC0 | run);
    out_ += b;
    i += run;
  }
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
