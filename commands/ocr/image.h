// Page images as the batch command reads them: every format is brought to 8-bit grey first,
// then reduced to one bit and written as the 1-bit PCX the recognition run reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Luminance, 0 black to 255 white, width bytes a row, rows top to bottom.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
  }
  uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
};

// Luminance of an RGB colour (ITU-R 601 weights).
inline uint8_t luminance(int r, int g, int b) {
  return static_cast<uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// The largest page a reader accepts: the widest row the run reads (4095 bytes), the most rows
// a page may have, and at most 64 Mpixels in all. Beyond them a file is refused before
// anything is allocated for it, so that a small file cannot claim gigabytes.
inline constexpr long kMaxImageWidth = 32760;
inline constexpr long kMaxImageHeight = 8000;
inline constexpr long kMaxImagePixels = 64L << 20;
inline bool image_size_ok(long width, long height) {
  return width >= 1 && height >= 1 && width <= kMaxImageWidth && height <= kMaxImageHeight &&
         width * height <= kMaxImagePixels;
}

// Each reader takes the whole file's bytes; false with a short reason ("truncated data").
bool read_png(const std::string& bytes, GreyImage* image, std::string* error);
bool read_pnm(const std::string& bytes, GreyImage* image, std::string* error);
bool read_tiff(const std::string& bytes, GreyImage* image, std::string* error);
// PNG and TIFF read from a file that can be sought in, as far as the page needs; fd stays open.
bool read_png_file(int fd, GreyImage* image, std::string* error);
bool read_tiff_file(int fd, GreyImage* image, std::string* error);
// A 1-bit grey PNG (no transparency, not interlaced) as the 1-bit PCX the run reads, the
// same file the grey reader and the threshold would make of it; false for any other PNG or
// on a fault, for the grey reader to meet. The file's offset is left anywhere.
bool read_png_one_bit(const std::string& bytes, std::string* pcx);
bool read_png_one_bit_file(int fd, std::string* pcx);
// A PCX of any kind but the 1-bit one-plane page the run reads itself.
bool read_pcx(const std::string& bytes, GreyImage* image, std::string* error);

// Whether a PCX header (at least 128 bytes) is one that read_pcx converts; the others (the
// 1-bit one-plane page, and headers it does not know) go to the run's own decoder as they are.
bool pcx_needs_conversion(const std::string& header);
