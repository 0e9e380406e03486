// TIFF through libtiff, from memory: every compression libtiff knows (CCITT G3 and G4 of
// scanners among them) and every photometric interpretation its RGBA reader converts. The
// first image of the file is read.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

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

}  // namespace

bool read_tiff(const std::string& bytes, GreyImage* image, std::string* error) {
  TIFFSetErrorHandler(on_error);
  TIFFSetWarningHandler(on_warning);
  std::string reason;
  tiff_error = &reason;
  MemoryStream stream{&bytes};
  std::unique_ptr<TIFF, void (*)(TIFF*)> tif(
      TIFFClientOpen("page", "rm", &stream, stream_read, stream_write, stream_seek, stream_close,
                     stream_size, stream_map, stream_unmap),
      TIFFClose);
  auto fail = [&](const char* fallback) {
    *error = reason.empty() ? fallback : reason;
    tiff_error = nullptr;
    return false;
  };
  if (!tif) return fail("a damaged header");
  uint32_t width = 0, height = 0;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  if (!image_size_ok(width, height)) return fail("a header with impossible values");
  std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
    return fail("data libtiff cannot decode");
  tiff_error = nullptr;
  image->resize(static_cast<int>(width), static_cast<int>(height));
  for (size_t i = 0; i < raster.size(); ++i) {
    const uint32_t p = raster[i];
    // Laid over white paper by the pixel's alpha.
    const int a = static_cast<int>(TIFFGetA(p));
    auto over_white = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
    image->pixels[i] = luminance(over_white(static_cast<int>(TIFFGetR(p))),
                                 over_white(static_cast<int>(TIFFGetG(p))),
                                 over_white(static_cast<int>(TIFFGetB(p))));
  }
  return true;
}
