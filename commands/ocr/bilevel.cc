#include "bilevel.h"

#include <algorithm>
#include <array>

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

std::string bilevel_pcx(const GreyImage& image, int threshold) {
  // Rows are padded to an even number of bytes, the pad bits paper, except where the pad byte
  // would make the row wider than the run reads (4095 bytes, 32,753 to 32,760 pixels): such a
  // row keeps its odd length.
  const int bytes_per_line =
      std::min(((image.width + 15) / 16) * 2, std::max((image.width + 7) / 8, 4095));
  std::string out(128, '\0');
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version 3.0 with palette
  out[2] = 1;     // run-length encoded
  out[3] = 1;     // bits per pixel
  put16(out, 8, image.width - 1);
  put16(out, 10, image.height - 1);
  put16(out, 12, 300);
  put16(out, 14, 300);
  for (int i = 0; i < 3; ++i) out[19 + i] = static_cast<char>(0xFF);  // entry 1 white
  out[65] = 1;                                                        // planes
  put16(out, 66, bytes_per_line);
  put16(out, 68, 1);  // palette of colours

  std::string row(bytes_per_line, '\0');
  const uint8_t* p = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    row.assign(bytes_per_line, static_cast<char>(0xFF));
    for (int x = 0; x < image.width; ++x, ++p)
      if (*p <= threshold) row[x >> 3] = static_cast<char>(row[x >> 3] & ~(0x80 >> (x & 7)));
    for (int i = 0; i < bytes_per_line;) {
      const char b = row[i];
      int run = 1;
      while (i + run < bytes_per_line && run < 63 && row[i + run] == b) ++run;
      if (run > 1 || (static_cast<uint8_t>(b) & 0xC0) == 0xC0) out += static_cast<char>(0xC0 | run);
      out += b;
      i += run;
    }
  }
  return out;
}
