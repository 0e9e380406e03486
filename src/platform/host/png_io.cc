// PNG reading and writing through libpng's simplified interface.
#include "platform/host/png_io.h"

#include <png.h>

#include <cstring>

// Converts between pixel words 0xRRGGBB and packed red, green, blue bytes, and leaves the file
// work to libpng. Writing packs the whole picture first and hands it over in one call. Reading
// takes the header, sizes a buffer from it, decodes into it and unpacks last. The top byte of a
// word is dropped on writing and comes back as zero.
bool write_png_rgb(const char* path, const uint32_t* rgb, int width, int height,
                   std::string* error) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    bytes[3 * i] = static_cast<uint8_t>(rgb[i] >> 16);
    bytes[3 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
    bytes[3 * i + 2] = static_cast<uint8_t>(rgb[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path, 0, bytes.data(), 0, nullptr)) {
    if (error) *error = std::string("cannot write ") + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool read_png_rgb(const char* path, std::vector<uint32_t>* rgb, int* width, int* height,
                  std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    if (error) *error = std::string("cannot read ") + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // Has to be set between the two read calls: PNG_IMAGE_SIZE and the decoder both go by it, and it
  // makes libpng convert grey or palette files to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    if (error) *error = std::string("cannot decode ") + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  // Reached only after a full decode, so a failed read leaves the caller's pixels as they were.
  rgb->resize(static_cast<size_t>(*width) * *height);
  for (size_t i = 0; i < rgb->size(); ++i)
    (*rgb)[i] =
        static_cast<uint32_t>(bytes[3 * i]) << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
  return true;
}
