// Test pages: PCX files written from bitmaps, with header fields that tests can spoil, and
// temporary directories that are removed with the fixture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A one-bit page: rows of bytes_per_line bytes, most significant bit leftmost, 1 = ink.
struct Bitmap {
  uint16_t bytes_per_line = 0;
  uint16_t rows = 0;
  std::vector<uint8_t> bits;

  Bitmap(uint16_t bytes, uint16_t height)
      : bytes_per_line(bytes), rows(height), bits(size_t{bytes} * height, 0) {}
  uint8_t* row(int y) { return bits.data() + size_t(y) * bytes_per_line; }
  const uint8_t* row(int y) const { return bits.data() + size_t(y) * bytes_per_line; }
  void set(int x, int y) { row(y)[x / 8] |= uint8_t(0x80 >> (x % 8)); }
  bool ink(int x, int y) const { return (row(y)[x / 8] & (0x80 >> (x % 8))) != 0; }
  // Fills the inclusive rectangle with ink.
  void box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y);
  }
};

// The 128 header bytes of a one-plane run-length-encoded page of this size.
std::vector<uint8_t> pcx_header(uint16_t bytes_per_line, uint16_t y_max, uint8_t planes = 1);
// Run-length codes of one file row (the complement of the ink bits), runs of at most 63.
std::vector<uint8_t> pcx_encode_row(const uint8_t* ink, uint16_t bytes);
// A whole file: header (row count bitmap.rows) and every row encoded.
std::vector<uint8_t> pcx_file(const Bitmap& bitmap);

// A fresh directory under the test temporary directory; removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& path);
