// PNG through libpng's simplified reader: every colour type and depth comes out as grey,
// transparency laid over white paper.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "image.h"

namespace {

// The rest of a read whose header png has taken.
bool finish(png_image& png, GreyImage* image, std::string* error) {
  if (!image_size_ok(png.width, png.height)) {
    png_image_free(&png);
    *error = too_large(png.width, png.height);
    return false;
  }
  png.format = PNG_FORMAT_GRAY;
  image->resize(static_cast<int>(png.width), static_cast<int>(png.height));
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&png, &white, image->pixels.data(), static_cast<png_int_32>(png.width),
                             nullptr)) {
    *error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace

bool read_png(const std::string& bytes, GreyImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *error = png.message;
    return false;
  }
  return finish(png, image, error);
}

bool read_png_file(int fd, GreyImage* image, std::string* error) {
  // The stream has a descriptor of its own, so that closing it leaves fd open.
  const int own = dup(fd);
  std::FILE* file = own >= 0 ? fdopen(own, "rb") : nullptr;
  if (file == nullptr) {
    if (own >= 0) close(own);
    *error = "cannot read the file";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(file, std::fclose);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&png, file)) {
    *error = png.message;
    return false;
  }
  return finish(png, image, error);
}
