// PNG through libpng's simplified reader: every colour type and depth comes out as grey,
// transparency laid over white paper.
#include <png.h>

#include "image.h"

bool read_png(const std::string& bytes, GreyImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *error = png.message;
    return false;
  }
  if (!image_size_ok(png.width, png.height)) {
    png_image_free(&png);
    *error = "the image is too large";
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
