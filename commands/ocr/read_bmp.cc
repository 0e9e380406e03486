// BMP of run-length compression (RLE8, RLE4), which leptonica does not read: Windows'
// palette pages and ImageMagick's default for grey and palette BMPs. Uncompressed BMPs go to
// leptonica.
#include <cstdint>

#include "image.h"

namespace {

uint32_t u32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
         (static_cast<uint8_t>(s[at + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

uint16_t u16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                               (static_cast<uint8_t>(s[at + 1]) << 8));
}

}  // namespace

bool bmp_is_run_length(const std::string& bytes) {
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || u32(bytes, 14) < 40) return false;
  const uint32_t compression = u32(bytes, 30);
  const uint16_t bits = u16(bytes, 28);
  return (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
}

bool read_bmp_rle(const std::string& bytes, GreyImage* image, std::string* error) {
  if (!bmp_is_run_length(bytes)) {
    *error = "a damaged header";
    return false;
  }
  const uint32_t data = u32(bytes, 10), header = u32(bytes, 14);
  const auto width = static_cast<int32_t>(u32(bytes, 18));
  const auto signed_height = static_cast<int32_t>(u32(bytes, 22));
  const bool rle8 = u32(bytes, 30) == 1;
  // Rows are stored bottom to top unless the height is negative.
  const bool top_down = signed_height < 0;
  const long height = top_down ? -static_cast<long>(signed_height) : signed_height;
  if (!image_size_ok(width, height)) {
    *error = width < 1 || height < 1 ? "a header with impossible values" : too_large(width, height);
    return false;
  }
  // The palette: 4 bytes an entry (blue, green, red, unused), as many as the header says.
  uint8_t grey[256];
  const uint32_t most = rle8 ? 256 : 16;
  uint32_t colours = u32(bytes, 46);
  if (colours == 0 || colours > most) colours = most;
  for (uint32_t i = 0; i < 256; ++i) grey[i] = static_cast<uint8_t>(i * 255 / (most - 1));
  const size_t palette = 14 + static_cast<size_t>(header);
  for (uint32_t i = 0; i < colours && palette + 4 * i + 3 <= bytes.size(); ++i) {
    const size_t at = palette + 4 * i;
    grey[i] = luminance(static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                        static_cast<uint8_t>(bytes[at]));
  }
  if (data >= bytes.size()) {
    *error = "truncated data";
    return false;
  }
  // Pixels the codes skip (by a delta or a row's early end) are left as paper.
  image->resize(width, static_cast<int>(height));
  long x = 0, row = 0;
  auto put = [&](uint8_t index) {
    if (x < width && row < height) {
      const long y = top_down ? row : height - 1 - row;
      image->row(static_cast<int>(y))[x] = grey[index];
    }
    ++x;
  };
  size_t at = data;
  while (row < height) {
    if (at + 2 > bytes.size()) {
      *error = "truncated data";
      return false;
    }
    const uint8_t count = static_cast<uint8_t>(bytes[at]),
                  value = static_cast<uint8_t>(bytes[at + 1]);
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        put(rle8 ? value : static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F));
    } else if (value == 0) {  // end of the row
      x = 0, ++row;
    } else if (value == 1) {  // end of the image
      break;
    } else if (value == 2) {  // a move right and up
      if (at + 2 > bytes.size()) {
        *error = "truncated data";
        return false;
      }
      x += static_cast<uint8_t>(bytes[at]);
      row += static_cast<uint8_t>(bytes[at + 1]);
      at += 2;
    } else {  // value pixels as they are, padded to an even number of bytes
      const size_t length = rle8 ? value : (value + 1u) / 2;
      if (at + length > bytes.size()) {
        *error = "truncated data";
        return false;
      }
      for (int i = 0; i < value; ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[at + (rle8 ? i : i / 2)]);
        put(rle8 ? b : static_cast<uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F));
      }
      at += length + (length & 1);
    }
  }
  return true;
}
