// The PCX header test, header reading and the scan-line decoder.
#include "recognition/somepcx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "pcx_fixture.h"
#include "platform/dos_file.h"

namespace {

int open_descriptors() {
  int n = 0;
  for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

struct DecodeCase {
  const char* what;
  uint16_t bytes_per_line;
  uint8_t planes;
  std::vector<uint8_t> source;
  std::vector<uint8_t> row;
  uint16_t used;
};

TEST(UnCompress, DecodesRunsAndComplementsEveryByte) {
  const DecodeCase cases[] = {
      {"run of three", 3, 1, {0xC3, 0x0F}, {0xF0, 0xF0, 0xF0}, 2},
      {"0xC0 is a data byte", 1, 1, {0xC0}, {0x3F}, 1},
      {"run cut at the row's end", 3, 1, {0xC5, 0xFF, 0x12}, {0x00, 0x00, 0x00}, 2},
      {"runs and single bytes mixed",
       4,
       1,
       {0xC2, 0x00, 0x12, 0xC1, 0xC5},
       {0xFF, 0xFF, 0xED, 0x3A},
       5},
      {"planes follow one another", 2, 2, {0xC3, 0x00, 0x55}, {0xFF, 0xFF, 0xFF, 0xAA}, 3},
      {"run of 63", 63, 1, {0xFF, 0xFF}, std::vector<uint8_t>(63, 0x00), 2},
  };
  for (const DecodeCase& c : cases) {
    PcxInfo info;
    info.bytes_per_line = c.bytes_per_line;
    info.planes = c.planes;
    std::vector<uint8_t> row(c.row.size() + 1, 0xAB);  // one guard byte
    EXPECT_EQ(UnCompress(c.source.data(), row.data(), info), c.used) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.end() - 1), c.row) << c.what;
    EXPECT_EQ(row.back(), 0xAB) << c.what << ": wrote past the row";
  }
}

TEST(UnCompress, NextRowStartsAfterTheCutRun) {
  // Row 1 is a run of five cut to three; row 2 starts with the next source byte.
  const uint8_t source[] = {0xC5, 0xFF, 0xC3, 0x0F};
  PcxInfo info;
  info.bytes_per_line = 3;
  info.planes = 1;
  uint8_t row[3];
  uint16_t used = UnCompress(source, row, info);
  ASSERT_EQ(used, 2);
  EXPECT_EQ(UnCompress(source + used, row, info), 2);
  EXPECT_EQ(row[0], 0xF0);
  EXPECT_EQ(row[2], 0xF0);
}

TEST(DefinePcxFormat, AcceptsAndRejectsHeaders) {
  struct Case {
    const char* what;
    int offset;
    std::vector<uint8_t> bytes;
    int16_t result;
  };
  const Case cases[] = {
      {"plain 300 dpi", 12, {44, 1}, 0},
      {"horizontal 75", 12, {75, 0}, 0},
      {"horizontal 640", 12, {128, 2}, 0},
      {"horizontal 331 shares the low byte of 75", 12, {75, 1}, -1},
      {"horizontal 384 shares the low byte of 640", 12, {128, 1}, -1},
      {"vertical 75", 14, {75, 0}, 0},
      {"vertical 350", 14, {94, 1}, 0},
      {"vertical 606 shares the low byte of 350", 14, {94, 2}, -1},
      {"vertical 200", 14, {200, 0}, 0},
      {"manufacturer 11", 0, {11}, -1},
      {"encoding 0", 2, {0}, -1},
      {"two bits per pixel", 3, {2}, -1},
      {"2 planes", 65, {2}, 0},
      {"4 planes", 65, {4}, 0},
      {"8 planes", 65, {8}, 0},
      {"0 planes", 65, {0}, -1},
      {"3 planes", 65, {3}, -1},
      {"5 planes", 65, {5}, -1},
      {"7 planes", 65, {7}, -1},
      {"9 planes", 65, {9}, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> header = pcx_header(10, 10);
    for (size_t k = 0; k < c.bytes.size(); ++k) header[c.offset + k] = c.bytes[k];
    EXPECT_EQ(DefinePcxFormat(header.data()), c.result) << c.what;
  }
}

TEST(InfoPcx, FillsTheRecordAndKeepsTheFileOpenAfterTheHeader) {
  TempDir dir;
  std::vector<uint8_t> file = pcx_header(12, 7, 2);
  file[1] = 3;
  file.push_back(0x42);
  write_bytes(dir.file("page.pcx"), file);
  std::string name = dir.file("page.pcx");
  PcxInfo info;
  info.file_name = name.c_str();
  ASSERT_EQ(InfoPcx(info), PCX_OK);
  EXPECT_NE(info.handle, -1);
  EXPECT_EQ(info.y_max, 7);
  EXPECT_EQ(info.x_max, 95);
  EXPECT_EQ(info.bytes_per_line, 12);
  EXPECT_EQ(info.planes, 2);
  EXPECT_EQ(info.version, 3);
  uint8_t next = 0;
  EXPECT_EQ(dos_read(info.handle, &next, 1), 1);
  EXPECT_EQ(next, 0x42);
  EXPECT_EQ(dos_close(info.handle), 0);
}

TEST(InfoPcx, RefusesFilesItCannotReadAndLeavesNoneOpen) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no file at all
    int16_t result;
  };
  std::vector<uint8_t> good = pcx_header(10, 10);
  auto with_word = [&](int offset, uint16_t v) {
    std::vector<uint8_t> h = good;
    h[offset] = uint8_t(v & 0xFF);
    h[offset + 1] = uint8_t(v >> 8);
    return h;
  };
  const Case cases[] = {
      {"missing file", {}, PCX_CANT_OPEN},
      {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 100),
       PCX_BAD_FORMAT},
      {"one byte", {10}, PCX_BAD_FORMAT},
      {"bytes per line 0", with_word(66, 0), PCX_BAD_FORMAT},
      {"bytes per line 8001", with_word(66, 8001), PCX_BAD_FORMAT},
      {"three planes",
       [&] {
         std::vector<uint8_t> h = good;
         h[65] = 3;
         return h;
       }(),
       PCX_BAD_FORMAT},
  };
  const int before = open_descriptors();
  int n = 0;
  for (const Case& c : cases) {
    std::string name = dir.file("bad" + std::to_string(n++) + ".pcx");
    if (!c.bytes.empty()) write_bytes(name, c.bytes);
    PcxInfo info;
    info.file_name = name.c_str();
    info.handle = 5;
    EXPECT_EQ(InfoPcx(info), c.result) << c.what;
    EXPECT_EQ(info.handle, -1) << c.what;
  }
  EXPECT_EQ(open_descriptors(), before) << "a refused file was left open";
}

TEST(InfoPcx, AFailingReadIsAReadError) {
  // Reading this file from its start fails with an I/O error although it opens.
  PcxInfo info;
  info.file_name = "/proc/self/mem";
  EXPECT_EQ(InfoPcx(info), PCX_READ_ERROR);
  EXPECT_EQ(info.handle, -1);
}

TEST(InfoPcx, AcceptsTheWidestRowTheRunCanRead) {
  TempDir dir;
  write_bytes(dir.file("wide.pcx"), pcx_header(8000, 1));
  std::string name = dir.file("wide.pcx");
  PcxInfo info;
  info.file_name = name.c_str();
  ASSERT_EQ(InfoPcx(info), PCX_OK);
  EXPECT_EQ(info.bytes_per_line, 8000);
  dos_close(info.handle);
}

}  // namespace
