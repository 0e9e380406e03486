// libtiff, loaded when the first TIFF page is read rather than when the command starts: the
// library and the codecs it brings (JPEG, WebP, ZSTD, LZMA, LERC, JBIG and a second C++
// runtime) cost a PCX or PNG page more to map and relocate than its whole recognition.
//
// The functions of libtiff the readers call are defined here under their own names and hand
// each call on to the library, which is opened (dlopen) on the first of them. A reader that
// calls a libtiff function not listed here fails to link: add it below. Without the library
// every call fails the way libtiff's own do on a file it cannot read (a null TIFF*, 0), and
// the open calls say why through the error handler set.
#include <dlfcn.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

#ifndef KV_TIFF_SONAME
#define KV_TIFF_SONAME "libtiff.so.6"
#endif

namespace {

// The library, or null when it cannot be opened; opened once.
void* library() {
  static void* const handle = dlopen(KV_TIFF_SONAME, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

template <typename F>
F real(const char* name) {
  void* handle = library();
  return handle == nullptr ? nullptr : reinterpret_cast<F>(dlsym(handle, name));
}

// The handlers set while the library could not be opened, so that the open calls can still
// tell the reader why they failed.
TIFFErrorHandler error_handler = nullptr;
TIFFErrorHandler warning_handler = nullptr;

void say_missing(const char* module) {
  if (error_handler == nullptr) return;
  // The reader's handler takes a va_list; one made by a variadic call gives it the text.
  auto call = [](TIFFErrorHandler handler, const char* mod, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    handler(mod, format, ap);
    va_end(ap);
  };
  call(error_handler, module, "%s", "libtiff (" KV_TIFF_SONAME ") is not installed");
}

}  // namespace

extern "C" {

TIFFErrorHandler TIFFSetErrorHandler(TIFFErrorHandler handler) {
  static const auto f = real<decltype(&TIFFSetErrorHandler)>("TIFFSetErrorHandler");
  const TIFFErrorHandler before = error_handler;
  error_handler = handler;
  return f != nullptr ? f(handler) : before;
}

TIFFErrorHandler TIFFSetWarningHandler(TIFFErrorHandler handler) {
  static const auto f = real<decltype(&TIFFSetWarningHandler)>("TIFFSetWarningHandler");
  const TIFFErrorHandler before = warning_handler;
  warning_handler = handler;
  return f != nullptr ? f(handler) : before;
}

TIFF* TIFFClientOpen(const char* name, const char* mode, thandle_t h, TIFFReadWriteProc read,
                     TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close,
                     TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap) {
  static const auto f = real<decltype(&TIFFClientOpen)>("TIFFClientOpen");
  if (f == nullptr) {
    say_missing(name);
    return nullptr;
  }
  return f(name, mode, h, read, write, seek, close, size, map, unmap);
}

TIFF* TIFFFdOpen(int fd, const char* name, const char* mode) {
  static const auto f = real<decltype(&TIFFFdOpen)>("TIFFFdOpen");
  if (f == nullptr) {
    say_missing(name);
    return nullptr;
  }
  return f(fd, name, mode);
}

void TIFFClose(TIFF* tif) {
  static const auto f = real<decltype(&TIFFClose)>("TIFFClose");
  if (f != nullptr) f(tif);
}

int TIFFGetField(TIFF* tif, uint32_t tag, ...) {
  static const auto f = real<decltype(&TIFFVGetField)>("TIFFVGetField");
  if (f == nullptr) return 0;
  va_list ap;
  va_start(ap, tag);
  const int got = f(tif, tag, ap);
  va_end(ap);
  return got;
}

int TIFFGetFieldDefaulted(TIFF* tif, uint32_t tag, ...) {
  static const auto f = real<decltype(&TIFFVGetFieldDefaulted)>("TIFFVGetFieldDefaulted");
  if (f == nullptr) return 0;
  va_list ap;
  va_start(ap, tag);
  const int got = f(tif, tag, ap);
  va_end(ap);
  return got;
}

int TIFFIsTiled(TIFF* tif) {
  static const auto f = real<decltype(&TIFFIsTiled)>("TIFFIsTiled");
  return f != nullptr ? f(tif) : 0;
}

tmsize_t TIFFScanlineSize(TIFF* tif) {
  static const auto f = real<decltype(&TIFFScanlineSize)>("TIFFScanlineSize");
  return f != nullptr ? f(tif) : 0;
}

int TIFFReadScanline(TIFF* tif, void* buf, uint32_t row, uint16_t sample) {
  static const auto f = real<decltype(&TIFFReadScanline)>("TIFFReadScanline");
  return f != nullptr ? f(tif, buf, row, sample) : -1;
}

int TIFFReadDirectory(TIFF* tif) {
  static const auto f = real<decltype(&TIFFReadDirectory)>("TIFFReadDirectory");
  return f != nullptr ? f(tif) : 0;
}

int TIFFSetDirectory(TIFF* tif, tdir_t n) {
  static const auto f = real<decltype(&TIFFSetDirectory)>("TIFFSetDirectory");
  return f != nullptr ? f(tif, n) : 0;
}

tdir_t TIFFNumberOfDirectories(TIFF* tif) {
  static const auto f = real<decltype(&TIFFNumberOfDirectories)>("TIFFNumberOfDirectories");
  return f != nullptr ? f(tif) : 0;
}

tdir_t TIFFCurrentDirectory(TIFF* tif) {
  static const auto f = real<decltype(&TIFFCurrentDirectory)>("TIFFCurrentDirectory");
  return f != nullptr ? f(tif) : 0;
}

int TIFFRGBAImageOK(TIFF* tif, char message[1024]) {
  static const auto f = real<decltype(&TIFFRGBAImageOK)>("TIFFRGBAImageOK");
  if (f == nullptr) {
    std::snprintf(message, 1024, "libtiff (%s) is not installed", KV_TIFF_SONAME);
    return 0;
  }
  return f(tif, message);
}

int TIFFRGBAImageBegin(TIFFRGBAImage* image, TIFF* tif, int stop, char message[1024]) {
  static const auto f = real<decltype(&TIFFRGBAImageBegin)>("TIFFRGBAImageBegin");
  if (f == nullptr) {
    std::snprintf(message, 1024, "libtiff (%s) is not installed", KV_TIFF_SONAME);
    return 0;
  }
  return f(image, tif, stop, message);
}

int TIFFRGBAImageGet(TIFFRGBAImage* image, uint32_t* raster, uint32_t w, uint32_t h) {
  static const auto f = real<decltype(&TIFFRGBAImageGet)>("TIFFRGBAImageGet");
  return f != nullptr ? f(image, raster, w, h) : 0;
}

void TIFFRGBAImageEnd(TIFFRGBAImage* image) {
  static const auto f = real<decltype(&TIFFRGBAImageEnd)>("TIFFRGBAImageEnd");
  if (f != nullptr) f(image);
}

int TIFFReadRGBAImageOriented(TIFF* tif, uint32_t w, uint32_t h, uint32_t* raster, int orientation,
                              int stop) {
  static const auto f = real<decltype(&TIFFReadRGBAImageOriented)>("TIFFReadRGBAImageOriented");
  return f != nullptr ? f(tif, w, h, raster, orientation, stop) : 0;
}

}  // extern "C"
