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

// The largest page a reader accepts: 65,520 pixels a side and 64 Mpixels in all. Beyond them a
// file is refused before anything is allocated for it, so that a small file cannot claim
// gigabytes. A page beyond the run's own limits (8000 rows, 32,760 pixels a row) is reduced
// to fit them before it is recognised.
inline constexpr long kMaxImageWidth = 65520;
inline constexpr long kMaxImageHeight = 65520;
inline constexpr long kMaxImagePixels = 64L << 20;
inline bool image_size_ok(long width, long height) {
  return width >= 1 && height >= 1 && width <= kMaxImageWidth && height <= kMaxImageHeight &&
         width * height <= kMaxImagePixels;
}
// The reason given for a page beyond them, with its size and the limits.
inline std::string too_large(long width, long height) {
  return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; the most read is 65,520 pixels a side and 64 Mpixels in all)";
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

// The image'th image (from 0) of a TIFF, from its bytes or from a file.
bool read_tiff_image(const std::string& bytes, int image_index, GreyImage* image,
                     std::string* error);
bool read_tiff_file_image(int fd, int image_index, GreyImage* image, std::string* error);
// How many images a TIFF holds (its directories), from its bytes or a file; 0 when it cannot
// be opened (the read then says why).
int tiff_image_count(const std::string& bytes);
int tiff_image_count_file(int fd);
// A PCX of any kind but the 1-bit one-plane page the run reads itself.
bool read_pcx(const std::string& bytes, GreyImage* image, std::string* error);

// Whether a PCX header (at least 128 bytes) is one that read_pcx converts; the others (the
// 1-bit one-plane page within the run's 8000 rows and 4095 bytes a row, and headers it does
// not know) go to the run's own decoder as they are.
bool pcx_needs_conversion(const std::string& header);

// A BMP of run-length compression (RLE8 at 8 bits, RLE4 at 4), read here: leptonica reads
// only uncompressed ones.
bool bmp_is_run_length(const std::string& bytes);
bool read_bmp_rle(const std::string& bytes, GreyImage* image, std::string* error);

// JPEG, BMP, GIF, WebP and PAM through leptonica, its shared library loaded when the first
// such page is read (never for the other formats). format_name names the format in the
// message when the library is missing ("reading JPEG needs libleptonica ..."). Colour is laid
// over white paper by its alpha and brought to grey as luminance; a GIF or WebP of many
// frames gives its first.
bool read_with_leptonica(const std::string& bytes, const char* format_name, GreyImage* image,
                         std::string* error);
