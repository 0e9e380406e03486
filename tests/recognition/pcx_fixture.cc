/*
 * Turns one-bit pages into run-length-coded PCX files in memory and moves byte vectors to and from
 * disk. pcx_file puts the header first, then codes each row by itself, so no run crosses a row
 * border and a row's start can be found without its neighbours.
 */
#include "pcx_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<uint8_t> pcx_header(uint16_t bytes_per_line, uint16_t y_max, uint8_t planes) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version
  h[2] = 1;   // run-length encoding
  h[3] = 1;   // bits per pixel
  auto put = [&](int offset, uint16_t v) {
    h[offset] = uint8_t(v & 0xFF);
    h[offset + 1] = uint8_t(v >> 8);
  };
  // The last column's number for an Xmin of 0: 40 bytes per line give 319.
  put(8, uint16_t(bytes_per_line * 8 - 1));
  put(10, y_max);
  put(12, 300);
  put(14, 300);
  h[65] = planes;
  put(66, bytes_per_line);
  return h;
}

std::vector<uint8_t> pcx_encode_row(const uint8_t* ink, uint16_t bytes) {
  std::vector<uint8_t> out;
  for (int i = 0; i < bytes;) {
    uint8_t v = uint8_t(~ink[i]);
    int n = 1;
    while (i + n < bytes && n < 63 && uint8_t(~ink[i + n]) == v) ++n;
    // A lone byte from 0xC0 up needs a count too, or it could pass for one: a single ink byte 0x00
    // becomes 0xFF and is written as 0xC1 0xFF.
    if (n > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 + n));
    out.push_back(v);
    i += n;
  }
  return out;
}

std::vector<uint8_t> pcx_file(const Bitmap& bitmap) {
  std::vector<uint8_t> file = pcx_header(bitmap.bytes_per_line, bitmap.rows);
  for (int y = 0; y < bitmap.rows; ++y) {
    std::vector<uint8_t> row = pcx_encode_row(bitmap.row(y), bitmap.bytes_per_line);
    file.insert(file.end(), row.begin(), row.end());
  }
  return file;
}

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/kv-recognition-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable copy ending in a zero byte.
  std::vector<char> name(base.begin(), base.end());
  name.push_back(0);
  char* made = mkdtemp(name.data());
  path_ = made != nullptr ? made : "";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
