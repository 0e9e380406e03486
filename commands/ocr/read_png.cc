// PNG through libpng's simplified reader: every colour type and depth comes out as grey,
// transparency laid over white paper. A 1-bit grey page, as scanners and fax software write
// them, is taken as the 1-bit rows it holds.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bilevel.h"
#include "image.h"

namespace {

struct MemorySource {
  const std::string* bytes;
  size_t at = 0;
};

void read_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (m->bytes->size() - m->at < n) png_error(png, "truncated data");
  std::memcpy(out, m->bytes->data() + m->at, n);
  m->at += n;
}

void stop(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void ignore(png_structp, png_const_charp) {}

// The page of a 1-bit grey PNG without transparency or interlace, read from memory (source)
// or a stream (file), as the 1-bit PCX the run reads; false for any other PNG and on any
// fault, which the grey reader then meets and reports. Such a page comes out of the grey
// reader as levels 0 and 255 only (every gamma keeps both ends), whose threshold is 0: its
// rows are the PCX rows bit for bit, 1 paper, and the grey page need not be made.
bool read_one_bit(MemorySource* source, std::FILE* file, std::string* pcx) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, ignore);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Made before the jump point, so that a jump back leaves nothing to destroy but these.
  std::vector<uint8_t> row;
  BilevelPcxWriter writer;
  bool done = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    if (file != nullptr)
      png_init_io(png, file);
    else
      png_set_read_fn(png, source, read_memory);
#ifdef PNG_IGNORE_ADLER32
    // The rows' chunks carry a CRC of their own, which is still checked; the zlib stream's
    // second checksum over the same bytes costs a pass over every inflated row.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth == 1 && colour == PNG_COLOR_TYPE_GRAY && interlace == PNG_INTERLACE_NONE &&
        png_get_valid(png, info, PNG_INFO_tRNS) == 0 && image_size_ok(width, height)) {
      try {
        row.resize(png_get_rowbytes(png, info));
        writer.start(static_cast<int>(width), static_cast<int>(height));
        for (png_uint_32 y = 0; y < height; ++y) {
          png_read_row(png, row.data(), nullptr);
          writer.add_row(row.data());
        }
        png_read_end(png, nullptr);
        done = true;
      } catch (const std::bad_alloc&) {
        done = false;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (done) *pcx = std::move(writer.file());
  return done;
}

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

bool read_png_one_bit(const std::string& bytes, std::string* pcx) {
  MemorySource source{&bytes};
  return read_one_bit(&source, nullptr, pcx);
}

bool read_png_one_bit_file(int fd, std::string* pcx) {
  const int own = dup(fd);
  std::FILE* file = own >= 0 ? fdopen(own, "rb") : nullptr;
  if (file == nullptr) {
    if (own >= 0) close(own);
    return false;
  }
  const bool read = read_one_bit(nullptr, file, pcx);
  std::fclose(file);
  return read;
}
