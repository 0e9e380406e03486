// The PCX page format: header test, header reading and the decoder of one scan line.
#include "recognition/somepcx.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/dos_file.h"

namespace {

// Widest row the run's 16,000-byte chunk can hold twice over (a row's compressed data is
// at most twice its length).
constexpr uint16_t MAX_BYTES_PER_LINE = 8000;

uint16_t word_at(const uint8_t* header, int offset) {
  return static_cast<uint16_t>(header[offset] | (header[offset + 1] << 8));
}

// The resolution test: a low byte shared with one of the two known values must come with
// that value's high byte; any other low byte passes.
bool resolution_ok(const uint8_t* field, uint8_t low_a, uint8_t high_a, uint8_t low_b,
                   uint8_t high_b) {
  if (field[0] == low_a) return field[1] == high_a;
  if (field[0] == low_b) return field[1] == high_b;
  return true;
}

// The image's width from Xmin and Xmax; a pair that is reversed, or that claims the whole row
// or more, leaves the row's full width.
uint16_t image_width(uint16_t x_min, uint16_t x_max, uint16_t bytes_per_line) {
  const uint32_t row_pixels = 8u * bytes_per_line;
  if (x_min > x_max) return static_cast<uint16_t>(row_pixels);
  const uint32_t width = uint32_t{x_max} - x_min + 1;
  return static_cast<uint16_t>(width < row_pixels ? width : row_pixels);
}

// Colour map entries 0 and 1 (offsets 16 and 19, red, green, blue). Most writers leave the map
// all zeros or write 0 black and 1 white; only a map that plainly says the opposite swaps ink
// and paper.
bool palette_inverted(const uint8_t* header) {
  const uint8_t* entry0 = header + 16;
  const uint8_t* entry1 = header + 19;
  for (int k = 0; k < 3; ++k) {
    if (entry0[k] < 0xC0 || entry1[k] > 0x40) return false;
  }
  return true;
}

// Paper in every plane's columns from width on, so that the pad bits at the end of a row never
// read as ink. Touches only the row's last byte or bytes.
void clear_pad(uint8_t* row, const PcxInfo& info) {
  const uint32_t full = info.width / 8u;
  const uint32_t bits = info.width % 8u;
  for (uint32_t plane = 0; plane < info.planes; ++plane) {
    uint8_t* line = row + plane * info.bytes_per_line;
    uint32_t from = full;
    if (bits != 0) line[from++] &= static_cast<uint8_t>(0xFF00u >> bits);
    std::memset(line + from, 0, info.bytes_per_line - from);
  }
}

}  // namespace

int16_t DefinePcxFormat(const uint8_t* header) {
  if (header[0] != 10 || header[2] != 1 || header[3] != 1) return -1;
  // Writers such as netpbm's ppmtopcx put the image's width and height in the resolution
  // fields; such a page is read whatever those numbers look like (a page 606 rows high would
  // otherwise fail the byte test of 350).
  const bool fields_hold_size =
      word_at(header, 12) == uint16_t(word_at(header, 8) - word_at(header, 4) + 1) &&
      word_at(header, 14) == uint16_t(word_at(header, 10) - word_at(header, 6) + 1);
  if (!fields_hold_size) {
    if (!resolution_ok(header + 12, 75, 0, 128, 2)) return -1;  // 75 or 640
    if (!resolution_ok(header + 14, 75, 0, 94, 1)) return -1;   // 75 or 350
  }
  uint8_t planes = header[65];
  if (planes != 1 && planes != 2 && planes != 4 && planes != 8) return -1;
  return 0;
}

int16_t InfoPcx(PcxInfo& info) {
  // Owned, so that a program ended inside a DOS call (while a critical error waits for its
  // answer) does not leave it behind.
  const std::unique_ptr<uint8_t[]> owner(new (std::nothrow) uint8_t[PCX_HEADER_SIZE]);
  uint8_t* const buffer = owner.get();
  if (buffer == nullptr) return PCX_NO_MEMORY;
  info.handle = static_cast<int16_t>(dos_open(info.file_name, DOS_READ));
  if (info.handle == -1) {
    return PCX_CANT_OPEN;
  }
  int got = dos_read(info.handle, buffer, PCX_HEADER_SIZE);
  int16_t result = PCX_OK;
  if (got < 0) {
    result = PCX_READ_ERROR;
  } else if (got < PCX_HEADER_SIZE || DefinePcxFormat(buffer) != 0) {
    // A file shorter than the header has no header to test.
    result = PCX_BAD_FORMAT;
  } else {
    uint16_t bytes_per_line = word_at(buffer, 66);
    // Rows of no bytes, or rows too long for the run's chunk buffer, cannot be read.
    if (bytes_per_line == 0 || bytes_per_line > MAX_BYTES_PER_LINE) result = PCX_BAD_FORMAT;
  }
  if (result != PCX_OK) {
    dos_close(info.handle);
    info.handle = -1;
    return result;
  }
  info.x_min = word_at(buffer, 4);
  info.x_max = word_at(buffer, 8);
  info.y_max = word_at(buffer, 10);
  info.version = buffer[1];
  info.planes = buffer[65];
  info.bytes_per_line = word_at(buffer, 66);
  info.width = image_width(info.x_min, info.x_max, info.bytes_per_line);
  info.inverted = info.planes == 1 && palette_inverted(buffer);
  return PCX_OK;
}

namespace {

// The run-length decoding of one row, each file byte XORed with kFlip while it is stored: the
// byte's complement for the usual pages, the byte itself for inverted ones. A constant, so
// that the inner loop is the same as with a fixed complement.
template <uint8_t kFlip>
uint16_t decode_row(const uint8_t* source, uint8_t* row, uint16_t length) {
  uint16_t written = 0;
  uint16_t used = 0;
  while (written < length) {
    const uint8_t c = source[used++];
    if (c <= 0xC0) {
      row[written++] = static_cast<uint8_t>(c ^ kFlip);
      continue;
    }
    // A run; one that reaches past the row's end is cut there.
    uint16_t count = static_cast<uint16_t>(c - 0xC0);
    if (count > length - written) count = static_cast<uint16_t>(length - written);
    const auto value = static_cast<uint8_t>(source[used++] ^ kFlip);
    if (length - written >= 64) {
      // A run is at most 63 bytes, so with 64 bytes of the row left it is stored eight bytes
      // at a time, without a call. The bytes stored past the run's end lie inside the row
      // and are written again by the data that follows: the row is complete only when every
      // byte has been decoded.
      const uint64_t pattern = value * uint64_t{0x0101010101010101};
      for (int i = 0; i < count; i += 8) std::memcpy(row + written + i, &pattern, 8);
    } else {
      std::memset(row + written, value, count);
    }
    written = static_cast<uint16_t>(written + count);
  }
  return used;
}

}  // namespace

uint16_t UnCompress(const uint8_t* source, uint8_t* row, PcxInfo info) {
  const uint16_t length = static_cast<uint16_t>(info.bytes_per_line * info.planes);
  const uint16_t used =
      info.inverted ? decode_row<0x00>(source, row, length) : decode_row<0xFF>(source, row, length);
  if (info.width != 0 && info.width < 8u * info.bytes_per_line) clear_pad(row, info);
  return used;
}
