// PCX pages of the kinds other programs write: 1 bit with 2 to 4 planes (16 colours), 2 or 4
// bits packed in one plane, 8 bits in one plane (grey or a 256-colour palette), 8 bits in 3
// or 4 planes (red, green, blue, alpha ignored) and 24 bits in one plane; and the run's own
// 1-bit one-plane page when it is beyond what the run reads, so that it can be reduced.
#include <cstring>

#include "image.h"

namespace {

int u16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

struct PcxKind {
  int bits = 0;
  int planes = 0;
  int bytes_per_line = 0;
  int width = 0;
  int height = 0;
  bool rle = false;
};

PcxKind kind_of(const std::string& header) {
  PcxKind k;
  k.bits = static_cast<uint8_t>(header[3]);
  k.planes = static_cast<uint8_t>(header[65]);
  k.bytes_per_line = u16(header, 66);
  k.width = u16(header, 8) - u16(header, 4) + 1;
  k.height = u16(header, 10) - u16(header, 6) + 1;
  k.rle = header[2] == 1;
  return k;
}

// A 1-bit one-plane page of more rows (Ymax) or wider rows than the run reads.
bool beyond_the_run(const std::string& header, const PcxKind& k) {
  return k.bits == 1 && k.planes == 1 && (u16(header, 10) > 8000 || k.bytes_per_line > 4095);
}

bool converted_kind(const PcxKind& k) {
  return (k.bits == 1 && k.planes >= 2 && k.planes <= 4) ||
         ((k.bits == 2 || k.bits == 4) && k.planes == 1) ||
         (k.bits == 8 && (k.planes == 1 || k.planes == 3 || k.planes == 4)) ||
         (k.bits == 24 && k.planes == 1);
}

// The 16 colours of the EGA, for 16-colour pages whose header palette is left empty.
constexpr uint8_t kEgaPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

}  // namespace

bool pcx_needs_conversion(const std::string& header) {
  if (header.size() < 128 || header[0] != 0x0A) return false;
  const PcxKind k = kind_of(header);
  return (converted_kind(k) || beyond_the_run(header, k)) && k.width > 0 && k.height > 0;
}

bool read_pcx(const std::string& bytes, GreyImage* image, std::string* error) {
  if (bytes.size() < 128) {
    *error = "truncated data";
    return false;
  }
  const PcxKind k = kind_of(bytes);
  const int bits_per_row = k.width * (k.bits == 24 ? 24 : k.bits);
  if (!image_size_ok(k.width, k.height) || k.bytes_per_line * 8 < bits_per_row ||
      // One code pair gives at most 63 bytes: data too short for every row is refused here.
      bytes.size() - 128 <
          static_cast<size_t>(k.height) * k.planes * ((k.bytes_per_line + 62) / 63)) {
    *error = "a header with impossible values";
    return false;
  }
  // The palette: grey levels (palette type 2, or no palette at the end), the 256 colours after
  // the data's 0x0C, or the 16 of the header.
  uint8_t palette[256][3];
  for (int i = 0; i < 256; ++i)
    palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i);
  if (k.bits == 8 && k.planes == 1 && bytes.size() >= 128 + 769 &&
      bytes[bytes.size() - 769] == 0x0C && u16(bytes, 68) != 2) {
    std::memcpy(palette, bytes.data() + bytes.size() - 768, 768);
  } else if (k.bits == 1 && k.planes == 1) {
    // As the run reads its own page: 1 paper, 0 ink, unless the header's map plainly says
    // entry 0 is white and entry 1 black.
    bool inverted = true;
    for (int c = 0; c < 3; ++c)
      inverted = inverted && static_cast<uint8_t>(bytes[16 + c]) >= 0xC0 &&
                 static_cast<uint8_t>(bytes[19 + c]) <= 0x40;
    palette[0][0] = palette[0][1] = palette[0][2] = inverted ? 255 : 0;
    palette[1][0] = palette[1][1] = palette[1][2] = inverted ? 0 : 255;
  } else if (k.bits < 8 || k.planes > 1) {
    bool empty = true;
    for (int i = 0; i < 48; ++i) empty = empty && bytes[16 + i] == 0;
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c)
        palette[i][c] = empty ? kEgaPalette[i][c] : static_cast<uint8_t>(bytes[16 + 3 * i + c]);
  }

  const size_t scan = static_cast<size_t>(k.bytes_per_line) * k.planes;
  std::vector<uint8_t> line(scan);
  size_t at = 128;
  image->resize(k.width, k.height);
  for (int y = 0; y < k.height; ++y) {
    for (size_t i = 0; i < scan;) {
      if (at >= bytes.size()) {
        *error = "truncated data";
        return false;
      }
      uint8_t b = static_cast<uint8_t>(bytes[at++]);
      size_t run = 1;
      if (k.rle && (b & 0xC0) == 0xC0) {
        run = b & 0x3F;
        if (at >= bytes.size()) {
          *error = "truncated data";
          return false;
        }
        b = static_cast<uint8_t>(bytes[at++]);
      }
      // A run may cross into the next plane, never into the next row.
      for (; run > 0 && i < scan; --run) line[i++] = b;
    }
    uint8_t* out = image->row(y);
    const uint8_t* plane0 = line.data();
    for (int x = 0; x < k.width; ++x) {
      if (k.bits == 24) {
        out[x] = luminance(plane0[3 * x], plane0[3 * x + 1], plane0[3 * x + 2]);
      } else if (k.bits == 8 && k.planes >= 3) {
        out[x] =
            luminance(plane0[x], plane0[x + k.bytes_per_line], plane0[x + 2 * k.bytes_per_line]);
      } else {
        int index = 0;
        if (k.bits == 1) {
          for (int p = 0; p < k.planes; ++p)
            if (plane0[p * k.bytes_per_line + (x >> 3)] & (0x80 >> (x & 7))) index |= 1 << p;
        } else {
          const int bit = x * k.bits;
          index = (plane0[bit >> 3] >> (8 - k.bits - (bit & 7))) & ((1 << k.bits) - 1);
        }
        out[x] = luminance(palette[index][0], palette[index][1], palette[index][2]);
      }
    }
  }
  return true;
}
