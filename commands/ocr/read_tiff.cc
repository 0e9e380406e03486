// TIFF through libtiff, from memory: every compression libtiff knows (CCITT G3 and G4 of
// scanners among them) and every photometric interpretation its RGBA reader converts. Any
// image of a file of many is read by its number.
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "image.h"

namespace {

struct MemoryStream {
  const std::string* bytes;
  toff_t at = 0;
};

tsize_t stream_read(thandle_t h, tdata_t buffer, tsize_t size) {
  auto* m = static_cast<MemoryStream*>(h);
  if (m->at >= m->bytes->size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), m->bytes->size() - m->at);
  std::memcpy(buffer, m->bytes->data() + m->at, n);
  m->at += n;
  return static_cast<tsize_t>(n);
}

tsize_t stream_write(thandle_t, tdata_t, tsize_t) {
  return -1;
}

toff_t stream_seek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<MemoryStream*>(h);
  const toff_t base = whence == SEEK_END ? m->bytes->size() : whence == SEEK_CUR ? m->at : 0;
  m->at = base + offset;
  return m->at;
}

int stream_close(thandle_t) {
  return 0;
}

toff_t stream_size(thandle_t h) {
  return static_cast<MemoryStream*>(h)->bytes->size();
}

int stream_map(thandle_t, tdata_t*, toff_t*) {
  return 0;
}

void stream_unmap(thandle_t, tdata_t, toff_t) {}

// libtiff's messages: the first error of a read is kept as its reason, warnings are dropped.
thread_local std::string* tiff_error = nullptr;

void on_error(const char*, const char* format, va_list args) {
  if (tiff_error == nullptr || !tiff_error->empty()) return;
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  *tiff_error = text;
}

void on_warning(const char*, const char*, va_list) {}

// RGBA bytes a band of the converted page may hold.
constexpr uint32_t kBandBytes = 8u << 20;

// A page of one grey or bilevel sample a pixel, upright, in strips: it can be read row by row
// into grey, as libtiff's RGBA form would give it (a bit or byte of value v is grey v, or
// 255 - v where 0 is white), without the 4 bytes a pixel of that form.
bool rows_readable(TIFF* tif) {
  uint16_t bits = 0, samples = 0, photometric = 0, orientation = 0, planar = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  return !TIFFIsTiled(tif) && (bits == 1 || bits == 8) && samples == 1 &&
         orientation == ORIENTATION_TOPLEFT && planar == PLANARCONFIG_CONTIG &&
         (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
}

// Reads a page that rows_readable accepts, one row at a time.
bool read_rows(TIFF* tif, uint32_t width, uint32_t height, GreyImage* image) {
  uint16_t bits = 0, photometric = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  const uint8_t flip = photometric == PHOTOMETRIC_MINISWHITE ? 0xFF : 0x00;
  const tmsize_t size = TIFFScanlineSize(tif);
  if (size <= 0 || static_cast<uint64_t>(size) * 8 < uint64_t{width} * bits) return false;
  std::vector<uint8_t> line(static_cast<size_t>(size));
  image->resize(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return false;
    uint8_t* out = image->row(static_cast<int>(y));
    if (bits == 8) {
      for (uint32_t x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(line[x] ^ flip);
    } else {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t v = (line[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFF : 0x00;
        out[x] = static_cast<uint8_t>(v ^ flip);
      }
    }
  }
  return true;
}

// The first image of tif, converted a band of rows at a time, so that the 4 bytes a pixel of
// libtiff's RGBA form are held for a band and not for the page: a band is about 8 MiB of
// pixels or one strip (or row of tiles), whichever is taller. A grey or bilevel page whose
// strips are taller than that (a scanner's single strip) is read row by row instead.
bool read_image(TIFF* tif, std::string& reason, GreyImage* image, std::string* error) {
  auto fail = [&](const char* fallback) {
    *error = reason.empty() ? fallback : reason;
    tiff_error = nullptr;
    return false;
  };
  uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  if (!image_size_ok(width, height)) {
    reason.clear();
    return fail(too_large(width, height).c_str());
  }
  if (!TIFFIsTiled(tif)) {
    uint32_t strip = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &strip);
    strip = std::clamp<uint32_t>(strip, 1, height);
    if (uint64_t{4} * width * strip > kBandBytes && rows_readable(tif)) {
      if (!read_rows(tif, width, height, image)) return fail("data libtiff cannot decode");
      tiff_error = nullptr;
      return true;
    }
  }
  char message[1024] = "";
  TIFFRGBAImage rgba{};
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&rgba, tif, 0, message)) {
    if (reason.empty()) reason = message;
    return fail("data libtiff cannot decode");
  }
  std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ending(&rgba, TIFFRGBAImageEnd);
  rgba.req_orientation = ORIENTATION_TOPLEFT;
  uint32_t unit = 1;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
  else
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
  unit = std::clamp<uint32_t>(unit, 1, height);
  uint32_t band = std::max<uint32_t>(1, kBandBytes / (4u * width) / unit) * unit;
  // A page stored bottom to top (or turned) is put upright by libtiff within what it reads:
  // such a page is read in one band.
  if (rgba.orientation != ORIENTATION_TOPLEFT) band = height;
  band = std::min(band, height);
  std::vector<uint32_t> raster(static_cast<size_t>(width) * band);
  image->resize(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t top = 0; top < height; top += band) {
    const uint32_t rows = std::min(band, height - top);
    rgba.row_offset = static_cast<int>(top);
    rgba.col_offset = 0;
    if (!TIFFRGBAImageGet(&rgba, raster.data(), width, rows))
      return fail("data libtiff cannot decode");
    uint8_t* out = image->row(static_cast<int>(top));
    for (size_t i = 0; i < static_cast<size_t>(width) * rows; ++i) {
      const uint32_t p = raster[i];
      // Laid over white paper by the pixel's alpha.
      const int a = static_cast<int>(TIFFGetA(p));
      auto over_white = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      out[i] = luminance(over_white(static_cast<int>(TIFFGetR(p))),
                         over_white(static_cast<int>(TIFFGetG(p))),
                         over_white(static_cast<int>(TIFFGetB(p))));
    }
  }
  tiff_error = nullptr;
  return true;
}

}  // namespace

namespace {

using Tiff = std::unique_ptr<TIFF, void (*)(TIFF*)>;

Tiff open_bytes(const MemoryStream* stream) {
  return Tiff(
      TIFFClientOpen("page", "rm", const_cast<MemoryStream*>(stream), stream_read, stream_write,
                     stream_seek, stream_close, stream_size, stream_map, stream_unmap),
      TIFFClose);
}

// libtiff closes the descriptor it is given: it gets one of its own.
Tiff open_fd(int fd) {
  const int own = dup(fd);
  Tiff tif(own >= 0 ? TIFFFdOpen(own, "page", "rm") : nullptr, TIFFClose);
  if (!tif && own >= 0) close(own);
  return tif;
}

bool read_opened(TIFF* tif, int image_index, std::string& reason, GreyImage* image,
                 std::string* error) {
  if (!tif) {
    *error = reason.empty() ? "a damaged header" : reason;
    tiff_error = nullptr;
    return false;
  }
  if (image_index > 0 && !TIFFSetDirectory(tif, static_cast<tdir_t>(image_index))) {
    *error = "no image " + std::to_string(image_index + 1) + " in the file";
    tiff_error = nullptr;
    return false;
  }
  return read_image(tif, reason, image, error);
}

int count_opened(TIFF* tif) {
  const int count = tif ? static_cast<int>(TIFFNumberOfDirectories(tif)) : 0;
  tiff_error = nullptr;
  return count;
}

void quiet(std::string* reason) {
  TIFFSetErrorHandler(on_error);
  TIFFSetWarningHandler(on_warning);
  tiff_error = reason;
}

}  // namespace

bool read_tiff_image(const std::string& bytes, int image_index, GreyImage* image,
                     std::string* error) {
  std::string reason;
  quiet(&reason);
  MemoryStream stream{&bytes};
  return read_opened(open_bytes(&stream).get(), image_index, reason, image, error);
}

bool read_tiff_file_image(int fd, int image_index, GreyImage* image, std::string* error) {
  std::string reason;
  quiet(&reason);
  return read_opened(open_fd(fd).get(), image_index, reason, image, error);
}

bool read_tiff(const std::string& bytes, GreyImage* image, std::string* error) {
  return read_tiff_image(bytes, 0, image, error);
}

bool read_tiff_file(int fd, GreyImage* image, std::string* error) {
  return read_tiff_file_image(fd, 0, image, error);
}

int tiff_image_count(const std::string& bytes) {
  std::string reason;
  quiet(&reason);
  MemoryStream stream{&bytes};
  return count_opened(open_bytes(&stream).get());
}

int tiff_image_count_file(int fd) {
  std::string reason;
  quiet(&reason);
  return count_opened(open_fd(fd).get());
}
