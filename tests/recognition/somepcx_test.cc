// The PCX header test, header reading and the scan-line decoder.
#include "recognition/somepcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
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

TEST(DefinePcxFormat, ResolutionFieldsHoldingTheImagesSizeAlwaysPass) {
  // netpbm writes the width and height there: 331 x 606 fails the byte tests otherwise.
  std::vector<uint8_t> header = pcx_header(42, 606);
  auto put = [&](int at, uint16_t v) {
    header[at] = uint8_t(v);
    header[at + 1] = uint8_t(v >> 8);
  };
  put(4, 0);
  put(6, 0);
  put(8, 330);
  put(10, 605);
  put(12, 331);
  put(14, 606);
  EXPECT_EQ(DefinePcxFormat(header.data()), 0);
  put(14, 94 + 3 * 256);  // not the height: the byte test holds again
  EXPECT_EQ(DefinePcxFormat(header.data()), -1);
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

void put_word(std::vector<uint8_t>& file, int offset, uint16_t v) {
  file[offset] = uint8_t(v & 0xFF);
  file[offset + 1] = uint8_t(v >> 8);
}

// Opens the file through InfoPcx and decodes every row of it, as the run and the viewer do.
struct Decoded {
  PcxInfo info;
  std::vector<std::vector<uint8_t>> rows;
};

Decoded open_and_decode(const std::vector<uint8_t>& file) {
  TempDir dir;
  const std::string name = dir.file("page.pcx");
  write_bytes(name, file);
  Decoded out;
  out.info.file_name = name.c_str();
  EXPECT_EQ(InfoPcx(out.info), PCX_OK);
  if (out.info.handle == -1) return out;
  dos_close(out.info.handle);
  out.info.handle = -1;
  out.info.file_name = nullptr;
  std::vector<uint8_t> data = file;
  const size_t length = size_t{out.info.bytes_per_line} * out.info.planes;
  data.resize(data.size() + 2 * length, 0xFF);  // the worst case of a cut last row
  size_t pos = PCX_HEADER_SIZE;
  for (int y = 0; y < out.info.y_max; ++y) {
    std::vector<uint8_t> row(length + 1, 0xAB);  // one guard byte
    pos += UnCompress(data.data() + pos, row.data(), out.info);
    EXPECT_EQ(row.back(), 0xAB) << "wrote past the row";
    row.pop_back();
    out.rows.push_back(row);
  }
  return out;
}

// A page of `width` columns in rows of bytes_per_line bytes: row 0 has ink in its first and
// last column, row 1 is ink all across. The file's bits past the width are pad_bit (0 bits
// are ink in a PCX file, so pad 0 is what the decoder must not show).
struct PadPage {
  Bitmap file_bits;  // what the file holds, 1 = ink
  Bitmap image;      // what the image is: no ink past the width
};

PadPage pad_page(uint16_t width, uint16_t bytes_per_line, int pad_bit) {
  PadPage page{Bitmap(bytes_per_line, 2), Bitmap(bytes_per_line, 2)};
  for (Bitmap* b : {&page.file_bits, &page.image}) {
    b->set(0, 0);
    b->set(width - 1, 0);
    b->box(0, 1, width - 1, 1);
  }
  if (pad_bit == 0) page.file_bits.box(width, 0, bytes_per_line * 8 - 1, 1);
  return page;
}

TEST(UnCompress, ColumnsPastTheHeaderWidthArePaper) {
  // Widths 8k + 1 .. 8k + 7, in the fewest bytes and with a whole pad byte more (writers that
  // keep rows even), with pad bits 0 and 1, at Xmin 0 and at an offset Xmin.
  for (uint16_t k : {0, 2}) {
    for (uint16_t r = 1; r <= 7; ++r) {
      for (uint16_t extra : {0, 1}) {
        for (int pad_bit : {0, 1}) {
          for (uint16_t x_min : {0, 100}) {
            const auto width = uint16_t(8 * k + r);
            const auto bytes = uint16_t(k + 1 + extra);
            SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(bytes) +
                         " bytes, pad " + std::to_string(pad_bit) + ", Xmin " +
                         std::to_string(x_min));
            PadPage page = pad_page(width, bytes, pad_bit);
            std::vector<uint8_t> file = pcx_file(page.file_bits);
            put_word(file, 4, x_min);
            put_word(file, 8, uint16_t(x_min + width - 1));
            Decoded d = open_and_decode(file);
            EXPECT_EQ(d.info.width, width);
            EXPECT_EQ(d.info.x_min, x_min);
            EXPECT_EQ(d.info.x_max, x_min + width - 1);
            ASSERT_EQ(d.rows.size(), 2u);
            for (int y = 0; y < 2; ++y) {
              EXPECT_EQ(d.rows[y],
                        std::vector<uint8_t>(page.image.row(y), page.image.row(y) + bytes))
                  << "row " << y;
            }
          }
        }
      }
    }
  }
}

TEST(UnCompress, EveryPlaneLosesItsPadColumns) {
  // Two planes of 13 columns in 2 bytes each; the file's pad bits are 0 in both.
  std::vector<uint8_t> file = pcx_header(2, 1, 2);
  put_word(file, 8, 12);
  for (uint8_t b : {0x00, 0x00, 0x55, 0x50}) file.push_back(b);
  Decoded d = open_and_decode(file);
  ASSERT_EQ(d.rows.size(), 1u);
  EXPECT_EQ(d.rows[0], (std::vector<uint8_t>{0xFF, 0xF8, 0xAA, 0xA8}));
}

TEST(UnCompress, AHeaderWidthOutOfRangeKeepsTheWholeRow) {
  struct Case {
    const char* what;
    uint16_t x_min, x_max;
  };
  // Rows of 2 bytes (16 columns) whose file pad bits past column 13 are 0.
  const Case cases[] = {
      {"Xmax below Xmin", 20, 3},
      {"the whole row", 0, 15},
      {"one column more than the row", 0, 16},
      {"Xmax 65535", 0, 65535},
      {"an offset whole row", 7, 22},
  };
  for (const Case& c : cases) {
    PadPage page = pad_page(13, 2, 0);
    std::vector<uint8_t> file = pcx_file(page.file_bits);
    put_word(file, 4, c.x_min);
    put_word(file, 8, c.x_max);
    Decoded d = open_and_decode(file);
    EXPECT_EQ(d.info.width, 16) << c.what;
    EXPECT_EQ(d.info.x_max, c.x_max) << c.what;
    ASSERT_EQ(d.rows.size(), 2u) << c.what;
    EXPECT_EQ(d.rows[0], (std::vector<uint8_t>{0x80, 0x0F})) << c.what;
  }
}

TEST(UnCompress, ARecordNotFilledFromAHeaderDecodesTheWholeRow) {
  const uint8_t source[] = {0x00, 0x00};
  PcxInfo info;  // width 0
  info.bytes_per_line = 2;
  info.planes = 1;
  uint8_t row[2] = {};
  UnCompress(source, row, info);
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[1], 0xFF);
}

// A page netpbm's ppmtopcx wrote from a PBM of 13 x 4 pixels, the first 4 columns black: its
// rows hold 0 bits past the width, and the header says entry 0 black, entry 1 white.
const uint8_t kPpmtopcxPage[] = {
    0x0a, 0x05, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x03, 0x00, 0x0d, 0x00, 0x04, 0x00,
    0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x0f, 0xc1, 0xf8, 0x0f, 0xc1, 0xf8, 0x0f, 0xc1, 0xf8, 0x0f, 0xc1, 0xf8};

TEST(PcxWriters, APpmtopcxPageReadsWithPaperPastItsWidth) {
  Decoded d =
      open_and_decode(std::vector<uint8_t>(std::begin(kPpmtopcxPage), std::end(kPpmtopcxPage)));
  EXPECT_EQ(d.info.width, 13);
  EXPECT_FALSE(d.info.inverted);
  // Ymax 3 is the row count as the program reads it.
  ASSERT_EQ(d.rows.size(), 3u);
  for (const auto& row : d.rows) EXPECT_EQ(row, (std::vector<uint8_t>{0xF0, 0x00}));
}

// The netpbm writer on this machine, or null when there is none.
const char* netpbm_writer() {
  for (const char* tool : {"pbmtopcx", "ppmtopcx"}) {
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return tool;
  }
  return nullptr;
}

TEST(PcxWriters, NetpbmPagesOfEveryWidthDecodeToTheirPixels) {
  const char* tool = netpbm_writer();
  if (tool == nullptr) GTEST_SKIP() << "netpbm is not installed";
  TempDir dir;
  std::mt19937 random(7);
  for (int width = 17; width <= 24; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    // Random ink, every row different; the image bits are kept to compare with.
    const int rows = 6;
    const int bytes = (width + 7) / 8;
    std::vector<uint8_t> pbm = {'P', '4', '\n'};
    for (char ch : std::to_string(width) + " " + std::to_string(rows + 1) + "\n")
      pbm.push_back(uint8_t(ch));
    Bitmap image(uint16_t(bytes), uint16_t(rows + 1));
    for (int y = 0; y <= rows; ++y)
      for (int x = 0; x < width; ++x)
        if (random() % 3 == 0) image.set(x, y);
    pbm.insert(pbm.end(), image.bits.begin(), image.bits.end());
    write_bytes(dir.file("in.pbm"), pbm);
    const std::string command =
        std::string(tool) + " " + dir.file("in.pbm") + " > " + dir.file("out.pcx") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Decoded d = open_and_decode(read_bytes(dir.file("out.pcx")));
    EXPECT_EQ(d.info.width, width);
    ASSERT_EQ(d.rows.size(), size_t(rows));  // the writer's Ymax is the last row's number
    for (int y = 0; y < rows; ++y) {
      ASSERT_GE(d.rows[y].size(), size_t(bytes));
      std::vector<uint8_t> want(d.rows[y].size(), 0);
      std::copy(image.row(y), image.row(y) + bytes, want.begin());
      EXPECT_EQ(d.rows[y], want) << "row " << y;
    }
  }
}

TEST(InfoPcx, OnlyAWhiteBlackPaletteSwapsInkAndPaper) {
  struct Case {
    const char* what;
    std::vector<uint8_t> entries;  // colour map entries 0 and 1, red, green, blue
    uint8_t planes;
    bool inverted;
  };
  const Case cases[] = {
      {"all zeros, as most writers leave it", {0, 0, 0, 0, 0, 0}, 1, false},
      {"0 black, 1 white", {0, 0, 0, 255, 255, 255}, 1, false},
      {"0 white, 1 black", {255, 255, 255, 0, 0, 0}, 1, true},
      {"0 light grey, 1 dark grey", {0xC0, 0xC8, 0xD0, 0x40, 0x30, 0x00}, 1, true},
      {"0 mid grey, 1 black", {0x80, 0x80, 0x80, 0, 0, 0}, 1, false},
      {"0 white, 1 mid grey", {255, 255, 255, 0x41, 0x41, 0x41}, 1, false},
      {"0 yellow, 1 black", {255, 255, 0, 0, 0, 0}, 1, false},
      {"0 white, 1 black, two planes", {255, 255, 255, 0, 0, 0}, 2, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = pcx_header(1, 1, c.planes);
    std::copy(c.entries.begin(), c.entries.end(), file.begin() + 16);
    for (int p = 0; p < c.planes; ++p) file.push_back(0x0F);  // 4 columns of 0, 4 of 1
    Decoded d = open_and_decode(file);
    EXPECT_EQ(d.info.inverted, c.inverted) << c.what;
    ASSERT_EQ(d.rows.size(), 1u) << c.what;
    EXPECT_EQ(d.rows[0][0], c.inverted ? 0x0F : 0xF0) << c.what;
  }
}

TEST(UnCompress, AnInvertedPageKeepsItsBytesAndStillLosesItsPadColumns) {
  // Runs and single bytes, 12 columns in 2 bytes: ink is the file's 1 bits.
  const uint8_t source[] = {0xC2, 0xFF, 0x81, 0x0F};
  PcxInfo info;
  info.bytes_per_line = 2;
  info.planes = 1;
  info.width = 12;
  info.inverted = true;
  uint8_t row[2] = {};
  EXPECT_EQ(UnCompress(source, row, info), 2);
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[1], 0xF0);
  EXPECT_EQ(UnCompress(source + 2, row, info), 2);
  EXPECT_EQ(row[0], 0x81);
  EXPECT_EQ(row[1], 0x00);
}

}  // namespace
