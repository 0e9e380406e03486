// The batch command's image readers and threshold, and the in-memory DOS files that carry a
// converted page to the run: every kind of file read back to the ink it was written from.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bilevel.h"
#include "image.h"
#include "pcx_fixture.h"
#include "platform/dos_file.h"
#include "recognition/somepcx.h"

namespace {

// 37 pixels are four whole bytes and five bits of a fifth. The readers must therefore ignore
// padding bits, and padding bytes where a format has them.
constexpr int kW = 37, kH = 23;  // an odd width: rows end inside a byte

// Ink in a pattern that no row or column repeats exactly.
bool ink_at(int x, int y) {
  // At y = 0, x = 0 gives 0 and is ink, x = 1 gives 7 and is paper, x = 2 gives 14 % 11 = 3 and is
  // ink. The second condition puts ink in the last column of even rows: x = 36, y = 0 gives 10,
  // paper by the first condition alone. A reader that loses the end of a row is thus caught.
  return (x * 7 + y * 3) % 11 < 4 || (x == kW - 1 && y % 2 == 0);
}

// Copied with memcpy into a palette as three bytes, so it must remain exactly r, g, b in this
// order.
struct Rgb {
  uint8_t r, g, b;
};
// Ink has to stay darker than paper, because expect_ink takes the pixels at or below the threshold
// for ink.
constexpr Rgb kInk{20, 30, 120}, kPaper{250, 240, 200};

Rgb colour_at(int x, int y) {
  return ink_at(x, y) ? kInk : kPaper;
}

// Low byte first, as PCX stores its words: 36 becomes 0x24, 0x00. Meant for values from 0 to
// 65535.
std::string le16(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A PCX of bits a pixel and planes planes; pixel(x, y, plane) gives a plane's value.
std::string pcx(int bits, int planes, const std::function<int(int, int, int)>& pixel,
                const std::string& header_palette, const std::string& tail) {
  // Bytes in one plane's row, rounded up to an even number. For 37 pixels, 1 bit gives (37 + 15) /
  // 16 = 3 words or 6 bytes, 4 bits give 20 bytes, and 24 bits give 112 bytes for 111 bytes of
  // data.
  const int bpl = ((kW * bits + 15) / 16) * 2;
  std::string h(128, '\0');
  h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = static_cast<char>(bits);
  // PCX stores the last column and row, not the size, so 37 by 23 is written as 36 and 22. The
  // first column and row stay zero.
  h.replace(8, 2, le16(kW - 1));
  h.replace(10, 2, le16(kH - 1));
  // Replaces as many bytes as it inserts, so the header stays 128 bytes long. The palette may take
  // at most 48 bytes, the room the format gives it. An empty string leaves the zeros.
  h.replace(16, header_palette.size(), header_palette);
  h[65] = static_cast<char>(planes);
  h.replace(66, 2, le16(bpl));
  h.replace(68, 2, le16(1));
  std::string out = h;
  for (int y = 0; y < kH; ++y) {
    std::string scan;
    // Within a scan line the planes follow one another, each a full row of bpl bytes with its
    // padding.
    for (int p = 0; p < planes; ++p) {
      std::string row(bpl, '\0');
      for (int x = 0; x < kW; ++x) {
        const int v = pixel(x, y, p);
        if (bits == 8) {
          row[x] = static_cast<char>(v);
        } else if (bits == 24) {
          // With 24 bits there is one plane, so the third argument of pixel serves as the colour
          // component here and v goes unused.
          for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<char>(pixel(x, y, c));
        } else {
          const int bit = x * bits;
          // Packs the leftmost pixel into the highest bits. With 4 bits, x = 0 is shifted by 4 and
          // x = 1 by 0, both in byte 0. v must fit into bits, or it would spill into its
          // neighbour.
          row[bit >> 3] = static_cast<char>(row[bit >> 3] | (v << (8 - bits - (bit & 7))));
        }
      }
      scan += row;
    }
    // Every byte as a run of one, so that runs of 0xC0 and above are exercised.
    for (char c : scan) out += std::string{static_cast<char>(0xC1), c};
  }
  // The tail goes on without run-length coding, as PCX expects of a 256-colour palette after the
  // data.
  return out + tail;
}

// The flags must agree with magic, since nothing here derives one from the other: P1 and P4 need
// bitmap, P3 and P6 colour, P4 to P6 raw.
std::string pnm(const char* magic, int maxval, bool bitmap, bool colour, bool raw) {
  std::string out =
      std::string(magic) + "\n# a comment\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n";
  // Bitmaps have no maximum value in their header, and writing one would be read as pixels.
  if (!bitmap) out += std::to_string(maxval) + "\n";
  for (int y = 0; y < kH; ++y) {
    if (bitmap && raw) {
      // A raw bitmap row is padded to whole bytes, (37 + 7) / 8 = 5 here. A set bit is black,
      // hence ink.
      std::string row((kW + 7) / 8, '\0');
      for (int x = 0; x < kW; ++x)
        if (ink_at(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      out += row;
      continue;
    }
    for (int x = 0; x < kW; ++x) {
      if (bitmap) {
        out += ink_at(x, y) ? "1" : "0";  // plain PBM needs no blanks between pixels
        continue;
      }
      const Rgb c = colour_at(x, y);
      const int grey = luminance(c.r, c.g, c.b);
      const int values[3] = {colour ? c.r : grey, c.g, c.b};
      for (int k = 0; k < (colour ? 3 : 1); ++k) {
        // Scales 0..255 down or up to 0..maxval, rounding down. With maxval 15 the paper's 250
        // becomes 3750 / 255 = 14 and the ink's 20 becomes 1, still far apart.
        const long v = static_cast<long>(values[k]) * maxval / 255;
        if (!raw) {
          out += std::to_string(v) + " ";
        } else if (maxval > 255) {
          // Above 255 a raw sample takes two bytes, the high one first.
          out += static_cast<char>(v >> 8);
          out += static_cast<char>(v & 0xFF);
        } else {
          out += static_cast<char>(v);
        }
      }
    }
    if (!raw) out += "\n";
  }
  return out;
}

std::string png(uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kW;
  image.height = kH;
  image.format = format;
  const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb c = colour_at(x, y);
      // One or two channels mean grey without or with alpha, three or four mean RGB without or
      // with alpha. The alpha byte is appended last in either case.
      if (channels <= 2) pixels.push_back(luminance(c.r, c.g, c.b));
      if (channels >= 3) pixels.insert(pixels.end(), {c.r, c.g, c.b});
      // Transparent paper: read as white, still paper.
      if (format & PNG_FORMAT_FLAG_ALPHA) pixels.push_back(ink_at(x, y) ? 255 : 0);
    }
  // With no buffer libpng just reports the size it needs; the second call fills a string of that
  // size. The row stride of 0 tells it that the rows are packed without gaps.
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  return out;
}

// A TIFF written by libtiff into a temporary file: 1 bit (min-is-white, CCITT G4 as scanners
// write it), or 8-bit grey or RGB with LZW.
std::string tiff(int samples, int bits, int compression) {
  TempDir dir;
  const std::string path = dir.file("page.tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  // For 1 bit, zero is white, so a set bit is ink. For 8-bit grey, zero is black, so the stored
  // luminance can be used as it is.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
               bits == 1      ? PHOTOMETRIC_MINISWHITE
               : samples == 3 ? PHOTOMETRIC_RGB
                              : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Puts the whole page into a single strip.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kH);
  for (int y = 0; y < kH; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(kW) * samples + 8, 0);
    for (int x = 0; x < kW; ++x) {
      const Rgb c = colour_at(x, y);
      if (bits == 1) {
        if (ink_at(x, y)) row[x / 8] |= 0x80 >> (x % 8);
      } else if (samples == 3) {
        row[3 * x] = c.r, row[3 * x + 1] = c.g, row[3 * x + 2] = c.b;
      } else {
        row[x] = luminance(c.r, c.g, c.b);
      }
    }
    TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
  }
  // Closing writes out the remaining data and the directory, so the file is not complete for
  // read_bytes before this.
  TIFFClose(t);
  std::vector<uint8_t> bytes = read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Sixteen entries of three bytes, so an index runs from 0 to 15; ink at index 9 fills bytes 27 to
// 29. Entries not named stay black.
std::string ega_palette_with(Rgb ink_colour, int ink_index, Rgb paper_colour, int paper_index) {
  std::string p(48, '\0');
  p[3 * ink_index] = static_cast<char>(ink_colour.r);
  p[3 * ink_index + 1] = static_cast<char>(ink_colour.g);
  p[3 * ink_index + 2] = static_cast<char>(ink_colour.b);
  p[3 * paper_index] = static_cast<char>(paper_colour.r);
  p[3 * paper_index + 1] = static_cast<char>(paper_colour.g);
  p[3 * paper_index + 2] = static_cast<char>(paper_colour.b);
  return p;
}

using Reader = bool (*)(const std::string&, GreyImage*, std::string*);

// Compares ink and paper after thresholding, not the grey values, so kinds that store colours with
// different precision can share one check. The size assertions come first because the loops index
// the image by kW and kH.
void expect_ink(Reader reader, const std::string& file, const char* what) {
  GreyImage image;
  std::string error;
  ASSERT_TRUE(reader(file, &image, &error)) << what << ": " << error;
  ASSERT_EQ(image.width, kW) << what;
  ASSERT_EQ(image.height, kH) << what;
  const int t = otsu_threshold(image);
  // Counting the wrong pixels gives one failure per file in place of up to 37 * 23 = 851.
  int wrong = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) wrong += (image.row(y)[x] <= t) != ink_at(x, y);
  EXPECT_EQ(wrong, 0) << what;
}

TEST(OcrReaders, EveryKindOfFileReadsBackToItsInk) {
  // 16 colours in 4 planes: ink 9, paper 6 (bits in planes 0 and 3; 1 and 2).
  const std::string pal16 = ega_palette_with(kInk, 9, kPaper, 6);
  // 9 is binary 1001 and 6 is 0110, so in each plane exactly one of ink and paper has its bit set.
  auto planar = [](int x, int y, int p) { return ((ink_at(x, y) ? 9 : 6) >> p) & 1; };
  // 256 colours: ink 200, paper 17, palette after the data.
  std::string vga(769, '\0');
  // A marker byte and 256 entries of three bytes make 769. Entry 200 therefore starts at 1 + 600 =
  // 601.
  vga[0] = 0x0C;
  std::memcpy(&vga[1 + 3 * 200], &kInk, 3);
  std::memcpy(&vga[1 + 3 * 17], &kPaper, 3);
  auto indexed = [](int x, int y, int) { return ink_at(x, y) ? 200 : 17; };
  auto rgb = [](int x, int y, int p) {
    const Rgb c = colour_at(x, y);
    return p == 0 ? c.r : p == 1 ? c.g : c.b;
  };
  auto nibble = [](int x, int y, int) { return ink_at(x, y) ? 9 : 6; };
  auto two_bits = [](int x, int y, int) { return ink_at(x, y) ? 1 : 2; };
  const std::string pal4 = ega_palette_with(kInk, 1, kPaper, 2);
  // Ink sets plane 0 and paper plane 1. A reader that takes the planes in the wrong order swaps
  // the two and fails.
  auto two_planes = [](int x, int y, int p) { return ((ink_at(x, y) ? 1 : 2) >> p) & 1; };

  struct Case {
    const char* what;
    Reader reader;
    std::string file;
  };
  const Case cases[] = {
      {"PCX 1 bit, 4 planes", read_pcx, pcx(1, 4, planar, pal16, "")},
      {"PCX 1 bit, 4 planes, empty header palette", read_pcx,
       pcx(
           1, 4, [](int x, int y, int p) { return ((ink_at(x, y) ? 1 : 15) >> p) & 1; }, "", "")},
      {"PCX 1 bit, 2 planes", read_pcx, pcx(1, 2, two_planes, pal4, "")},
      {"PCX 2 bits, 1 plane", read_pcx, pcx(2, 1, two_bits, pal4, "")},
      {"PCX 4 bits, 1 plane", read_pcx, pcx(4, 1, nibble, pal16, "")},
      {"PCX 8 bits, palette", read_pcx, pcx(8, 1, indexed, "", vga)},
      {"PCX 8 bits, grey", read_pcx,
       pcx(
           8, 1, [](int x, int y, int) { return ink_at(x, y) ? 40 : 230; }, "", "")},
      {"PCX 8 bits, 3 planes", read_pcx, pcx(8, 3, rgb, "", "")},
      {"PCX 24 bits", read_pcx, pcx(24, 1, rgb, "", "")},
      {"PBM plain", read_pnm, pnm("P1", 1, true, false, false)},
      {"PBM raw", read_pnm, pnm("P4", 1, true, false, true)},
      {"PGM plain", read_pnm, pnm("P2", 255, false, false, false)},
      {"PGM raw", read_pnm, pnm("P5", 255, false, false, true)},
      {"PGM raw, 16 bits", read_pnm, pnm("P5", 65535, false, false, true)},
      {"PPM plain, maxval 15", read_pnm, pnm("P3", 15, false, true, false)},
      {"PPM raw", read_pnm, pnm("P6", 255, false, true, true)},
      {"PNG grey", read_png, png(PNG_FORMAT_GRAY)},
      {"PNG RGB", read_png, png(PNG_FORMAT_RGB)},
      {"PNG RGBA, transparent paper", read_png, png(PNG_FORMAT_RGBA)},
      {"TIFF CCITT G4", read_tiff, tiff(1, 1, COMPRESSION_CCITTFAX4)},
      {"TIFF grey, LZW", read_tiff, tiff(1, 8, COMPRESSION_LZW)},
      {"TIFF RGB, LZW", read_tiff, tiff(3, 8, COMPRESSION_LZW)},
  };
  // A failed assertion in expect_ink ends that call alone, so the remaining kinds are still tried.
  for (const Case& c : cases) expect_ink(c.reader, c.file, c.what);
}

TEST(OcrReaders, DamagedFilesAreRefusedWithAReason) {
  const std::string pgm = pnm("P5", 255, false, false, true);
  const std::string ppm = pnm("P3", 255, false, true, false);
  const std::string tif = tiff(1, 1, COMPRESSION_CCITTFAX4);
  const std::string png_file = png(PNG_FORMAT_GRAY);
  // A scan line is 3 * 38 = 114 bytes, written as 228 because each byte carries a run count.
  // Cutting at 400 leaves the header, one whole line and 44 bytes of the second, so the data ends
  // in mid-line. The local name hides the fixture's pcx_file() in this test.
  const std::string pcx_file = pcx(
      8, 3, [](int, int, int) { return 7; }, "", "");
  struct Case {
    const char* what;
    Reader reader;
    std::string file;
    const char* reason;  // part of it; empty: any
  };
  const Case cases[] = {
      {"PGM cut short", read_pnm, pgm.substr(0, pgm.size() - 5), "truncated data"},
      {"PPM plain cut short", read_pnm, ppm.substr(0, ppm.size() / 2), "truncated data"},
      {"PGM without a height", read_pnm, "P5 12\n", "a damaged header"},
      {"PGM of zero width", read_pnm, "P5 0 4 255\n", "impossible values"},
      {"PGM wider than any page", read_pnm, "P5 99999 4 255\n", "impossible values"},
      {"PPM sample above maxval", read_pnm, "P3 1 1 7\n8 0 0\n", "above the maximum"},
      {"PCX cut short", read_pcx, pcx_file.substr(0, 400), "truncated data"},
      {"PNG cut short", read_png, png_file.substr(0, png_file.size() - 20), ""},
      {"TIFF cut short", read_tiff, tif.substr(0, 12), ""},
  };
  for (const Case& c : cases) {
    GreyImage image;
    std::string error;
    EXPECT_FALSE(c.reader(c.file, &image, &error)) << c.what;
    // An empty reason is found in any string, so this line is what makes the PNG and TIFF cases
    // demand a message.
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(OcrReaders, OnlyOtherKindsThanTheRunsOwnPcxAreConverted) {
  const auto ink = [](int x, int y, int) { return ink_at(x, y) ? 0 : 1; };
  // One bit and one plane is the kind the run reads by itself; the two files after it differ in
  // planes or in bits.
  EXPECT_FALSE(pcx_needs_conversion(pcx(1, 1, ink, "", "")));
  EXPECT_TRUE(pcx_needs_conversion(pcx(1, 4, ink, "", "")));
  EXPECT_TRUE(pcx_needs_conversion(pcx(8, 1, ink, "", "")));
  std::string odd = pcx(8, 1, ink, "", "");
  odd[3] = 5;  // bits a pixel no writer uses: the run's decoder judges it
  EXPECT_FALSE(pcx_needs_conversion(odd));
}

TEST(OcrThreshold, SeparatesInkFromPaperAndKeepsUniformPagesWhole) {
  GreyImage page;
  page.resize(100, 10);
  // A fifth of the 1000 pixels are dark, 60 to 66, and the others light, 180 to 190. As a pixel
  // equal to the threshold counts as ink, any result from 66 to 179 separates them without error.
  for (size_t i = 0; i < page.pixels.size(); ++i)
    page.pixels[i] = static_cast<uint8_t>(i % 5 == 0 ? 60 + i % 7 : 180 + i % 11);
  const int t = otsu_threshold(page);
  EXPECT_GE(t, 66);
  EXPECT_LT(t, 180);
  // A page of one value has no two groups to separate, so the threshold must fall on the proper
  // side of it: below white paper, and at or above dark ink.
  GreyImage blank;
  blank.resize(8, 8);
  EXPECT_LT(otsu_threshold(blank), 255);  // all paper
  std::fill(blank.pixels.begin(), blank.pixels.end(), 10);
  EXPECT_GE(otsu_threshold(blank), 10);  // all ink
}

TEST(OcrThreshold, TheBilevelPcxHoldsTheInkOfThePage) {
  GreyImage page;
  page.resize(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) page.row(y)[x] = ink_at(x, y) ? 0 : 255;
  // 127 lies between the page's two values, 0 and 255. Reading the result back checks that black
  // and white are not exchanged and that the padded row ends are right.
  const std::string file = bilevel_pcx(page, 127);
  EXPECT_FALSE(pcx_needs_conversion(file));
  expect_ink(read_pcx, file, "bilevel PCX");
}

TEST(DosMemoryFile, ServesItsBytesAheadOfTheHostFile) {
  TempDir dir;
  const std::string name = dir.file("page.pcx");
  write_bytes(name, {'h', 'o', 's', 't'});
  // Uses the name of an existing host file. The contents differ in length, 12 bytes against 4, so
  // the reported length tells which one was opened.
  dos_memory_file(name, "memory bytes");
  const int h = dos_open(name.c_str(), DOS_READ);
  ASSERT_GE(h, 0);
  EXPECT_LT(h, 0x8000);  // fits the program's 16-bit handles
  EXPECT_EQ(dos_filelength(h), 12);
  // Zeroed so that the six bytes read first are followed by a terminator, which EXPECT_STREQ
  // needs.
  char buffer[16] = {};
  EXPECT_EQ(dos_read(h, buffer, 6), 6);
  EXPECT_STREQ(buffer, "memory");
  // Seeking returns the new position, 12 - 5 = 7. The next read asks for 16 bytes and gets the 5
  // that are left; the one after it gets 0, the end of the file.
  EXPECT_EQ(dos_seek(h, -5, DOS_SEEK_END), 7);
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "bytes");
  EXPECT_EQ(dos_read(h, buffer, sizeof buffer), 0);
  // Memory files are for reading: writing through the handle fails, and so does opening the name
  // for writing, even though a host file of that name exists.
  EXPECT_EQ(dos_write(h, "x", 1), -1);
  EXPECT_EQ(dos_open(name.c_str(), DOS_WRITE), -1);

  // A second handle reads on its own; forgetting the name leaves open handles whole.
  const int second = dos_open(name.c_str(), DOS_READ);
  ASSERT_GE(second, 0);
  EXPECT_NE(second, h);
  dos_memory_file_forget(name);
  // Starts at the first byte although h already stands at the end, so the position belongs to the
  // handle. The bytes must also outlive the forgotten name until the handles are closed.
  EXPECT_EQ(dos_read(second, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "mem");
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_close(second), 0);
  // Closing a handle a second time has to be reported as an error.
  EXPECT_EQ(dos_close(second), -1);

  // Forgotten, the name is the host's file again.
  const int host = dos_open(name.c_str(), DOS_READ);
  ASSERT_GE(host, 0);
  EXPECT_EQ(dos_filelength(host), 4);
  EXPECT_EQ(dos_close(host), 0);
}

// A tall TIFF of one-row strips, each row's ink a single pixel at x = y: libtiff's RGBA form
// of it is read in several bands, and every band must land on its own rows.
std::string diagonal_tiff(int width, int height) {
  TempDir dir;
  const std::string path = dir.file("tall.tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
  std::vector<uint8_t> row(width);
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 255);
    row[y % width] = 0;
    TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(t);
  std::vector<uint8_t> bytes = read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The readers that take a file by its descriptor, fed through a temporary file.
template <bool (*FromFile)(int, GreyImage*, std::string*)>
bool through_file(const std::string& bytes, GreyImage* image, std::string* error) {
  TempDir dir;
  write_bytes(dir.file("page"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const int fd = open(dir.file("page").c_str(), O_RDONLY);
  const bool read = FromFile(fd, image, error);
  close(fd);
  return read;
}

TEST(OcrReaders, PngAndTiffReadFromAFileAsFromMemory) {
  expect_ink(through_file<read_png_file>, png(PNG_FORMAT_RGB), "PNG RGB from a file");
  expect_ink(through_file<read_tiff_file>, tiff(1, 1, COMPRESSION_CCITTFAX4),
             "TIFF G4 from a file");
  GreyImage image;
  std::string error;
  EXPECT_FALSE(through_file<read_png_file>("\x89PNG\r\n\x1a\n", &image, &error));
  EXPECT_FALSE(through_file<read_tiff_file>(std::string("II*\0\0\0\0\0", 8), &image, &error));
}

TEST(OcrReaders, ATallTiffIsReadInBandsThatKeepEveryRowInPlace) {
  // 3000 pixels wide: a band of libtiff's 4 bytes a pixel is about 700 rows, so 2000 rows
  // take three bands, the last one short.
  const int width = 3000, height = 2000;
  const std::string file = diagonal_tiff(width, height);
  for (Reader reader : {read_tiff, through_file<read_tiff_file>}) {
    GreyImage image;
    std::string error;
    ASSERT_TRUE(reader(file, &image, &error)) << error;
    ASSERT_EQ(image.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) wrong += (image.row(y)[x] == 0) != (x == y % width);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(OcrThreshold, TheWidestPagesKeepTheirRowsWithinWhatTheRunReads) {
  // Rows are even up to 32,752 pixels; from 32,753 the pad byte would make 4096.
  for (int width : {32752, 32753, 32760}) {
    GreyImage page;
    page.resize(width, 2);
    page.row(1)[width - 1] = 0;
    const std::string file = bilevel_pcx(page, 127);
    const int bytes_per_line = static_cast<uint8_t>(file[66]) | static_cast<uint8_t>(file[67]) << 8;
    EXPECT_LE(bytes_per_line, 4095) << width;
    EXPECT_GE(bytes_per_line * 8, width) << width;
    if (width <= 32752) {
      EXPECT_EQ(bytes_per_line % 2, 0) << width;
    }
    GreyImage back;
    std::string error;
    ASSERT_TRUE(read_pcx(file, &back, &error)) << error;
    EXPECT_EQ(back.row(1)[width - 1], 0) << width;
    EXPECT_EQ(back.row(0)[width - 1], 255) << width;
  }
}

}  // namespace

namespace {

// A page of a pattern of grey levels (or of bits) written by libtiff with rows_per_strip rows a
// strip: the same pixels whatever the strips.
std::string patterned_tiff(int bits, int photometric, int compression, int rows_per_strip,
                           int width, int height) {
  TempDir dir;
  const std::string path = dir.file("page.tif");
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
  std::vector<uint8_t> row(static_cast<size_t>(bits == 8 ? width : (width + 7) / 8));
  for (int y = 0; y < height; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 7 + y * 13) ^ y);
    TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(t);
  std::vector<uint8_t> bytes = read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(OcrReaders, ASingleStripPageReadsAsTheSamePageInSmallStrips) {
  // 2100 x 1100: one strip holds more than a band of libtiff's 4 bytes a pixel, so the page
  // of one strip is read row by row, and its twin of 16-row strips band by band.
  const int width = 2100, height = 1100;
  struct Case {
    const char* what;
    int bits, photometric, compression;
  };
  const Case cases[] = {
      {"1 bit, min-is-white, G4", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
      {"1 bit, min-is-black, uncompressed", 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE},
      {"8 bits, min-is-black, LZW", 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW},
      {"8 bits, min-is-white, uncompressed", 8, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE},
  };
  for (const Case& c : cases) {
    const std::string one =
        patterned_tiff(c.bits, c.photometric, c.compression, height, width, height);
    const std::string small =
        patterned_tiff(c.bits, c.photometric, c.compression, 16, width, height);
    GreyImage whole, banded;
    std::string error;
    ASSERT_TRUE(through_file<read_tiff_file>(one, &whole, &error)) << c.what << ": " << error;
    ASSERT_TRUE(read_tiff(small, &banded, &error)) << c.what << ": " << error;
    ASSERT_EQ(whole.width, width) << c.what;
    ASSERT_EQ(whole.height, height) << c.what;
    EXPECT_TRUE(whole.pixels == banded.pixels) << c.what;
  }
}

namespace {

// A PNG that netpbm's pnmtopng writes from a PBM of the test pattern (all ink, all paper or
// the pattern) with the given options; empty when netpbm is not installed.
std::string netpbm_png(const std::string& options, int fill = -1) {
  if (std::system("command -v pnmtopng >/dev/null 2>&1") != 0) return "";
  TempDir dir;
  std::string pbm = "P4\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n";
  for (int y = 0; y < kH; ++y) {
    std::string row((kW + 7) / 8, '\0');
    for (int x = 0; x < kW; ++x)
      if (fill == 1 || (fill < 0 && ink_at(x, y)))
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    pbm += row;
  }
  write_bytes(dir.file("in.pbm"), std::vector<uint8_t>(pbm.begin(), pbm.end()));
  const std::string command = "pnmtopng " + options + " " + dir.file("in.pbm") + " > " +
                              dir.file("out.png") + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  std::vector<uint8_t> bytes = read_bytes(dir.file("out.png"));
  return std::string(bytes.begin(), bytes.end());
}

TEST(OcrReaders, AOneBitPngGivesThePcxTheGreyReaderAndThresholdWouldMake) {
  struct Case {
    const char* what;
    std::string options;
    int fill;
    bool one_bit;  // taken as 1-bit rows; the others are left to the grey reader
  };
  const Case cases[] = {
      {"the pattern", "", -1, true},
      {"with a gamma", "-gamma 0.45", -1, true},
      {"all ink", "", 1, true},
      {"all paper", "", 0, true},
      {"interlaced", "-interlace", -1, false},
      {"white transparent", "-transparent =white", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = netpbm_png(c.options, c.fill);
    if (file.empty()) GTEST_SKIP() << "netpbm's pnmtopng is not installed";
    GreyImage grey;
    std::string error;
    ASSERT_TRUE(read_png(file, &grey, &error)) << error;
    const std::string want = bilevel_pcx(grey, otsu_threshold(grey));
    std::string pcx;
    EXPECT_EQ(read_png_one_bit(file, &pcx), c.one_bit);
    if (c.one_bit) {
      EXPECT_EQ(pcx, want);
    }
    TempDir dir;
    write_bytes(dir.file("page.png"), std::vector<uint8_t>(file.begin(), file.end()));
    const int fd = open(dir.file("page.png").c_str(), O_RDONLY);
    std::string from_file;
    EXPECT_EQ(read_png_one_bit_file(fd, &from_file), c.one_bit);
    close(fd);
    if (c.one_bit) {
      EXPECT_EQ(from_file, want);
    }
  }
  // An 8-bit grey PNG, and a 1-bit one cut short, are the grey reader's.
  std::string pcx;
  EXPECT_FALSE(read_png_one_bit(png(PNG_FORMAT_GRAY), &pcx));
  const std::string whole = netpbm_png("");
  EXPECT_FALSE(read_png_one_bit(whole.substr(0, whole.size() - 30), &pcx));
}

// The file with the last IDAT chunk's last data byte (the zlib stream's adler-32) changed and
// the chunk's CRC made right again.
std::string with_wrong_adler(std::string file) {
  size_t at = 8, last_idat = std::string::npos;
  while (at + 12 <= file.size()) {
    const uint32_t length = (uint32_t(uint8_t(file[at])) << 24) |
                            (uint32_t(uint8_t(file[at + 1])) << 16) |
                            (uint32_t(uint8_t(file[at + 2])) << 8) | uint8_t(file[at + 3]);
    if (file.compare(at + 4, 4, "IDAT") == 0) last_idat = at;
    at += 12 + length;
  }
  if (last_idat == std::string::npos) return "";
  const uint32_t length = (uint32_t(uint8_t(file[last_idat + 2])) << 8) |
                          uint8_t(file[last_idat + 3]);  // small test pages
  file[last_idat + 8 + length - 1] = static_cast<char>(file[last_idat + 8 + length - 1] ^ 0x5A);
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(file.data() + last_idat + 4), length + 4));
  for (int k = 0; k < 4; ++k)
    file[last_idat + 8 + length + k] = static_cast<char>((crc >> (24 - 8 * k)) & 0xFF);
  return file;
}

TEST(OcrReaders, AOneBitPngReadsThoughItsZlibChecksumIsWrongWhileItsChunkCrcsHold) {
  const std::string whole = netpbm_png("");
  if (whole.empty()) GTEST_SKIP() << "netpbm's pnmtopng is not installed";
  const std::string changed = with_wrong_adler(whole);
  ASSERT_FALSE(changed.empty());
  std::string want, pcx;
  ASSERT_TRUE(read_png_one_bit(whole, &want));
  EXPECT_TRUE(read_png_one_bit(changed, &pcx));
  EXPECT_EQ(pcx, want);
  // A byte changed inside a chunk is still found by the chunk's CRC.
  std::string damaged = whole;
  damaged[damaged.size() - 20] = static_cast<char>(damaged[damaged.size() - 20] ^ 0x5A);
  EXPECT_FALSE(read_png_one_bit(damaged, &pcx));
}

TEST(OcrThreshold, RowsOfOneBitComeBackFromTheRunsDecoderAsTheyWent) {
  // Rows the coder takes apart in different ways: paper, ink, bytes that must be counted
  // (both high bits set) between bytes that need none, runs longer than one count, and
  // widths that end inside a byte or inside an eight-byte word.
  struct Row {
    const char* what;
    uint8_t (*byte)(int x);
  };
  const Row rows[] = {
      {"paper", [](int) -> uint8_t { return 0xFF; }},
      {"ink", [](int) -> uint8_t { return 0x00; }},
      {"counted bytes between plain ones",
       [](int x) -> uint8_t { return x % 3 == 0   ? 0x3F
                                     : x % 3 == 1 ? 0x21
                                                  : 0x7E; }},
      {"every value", [](int x) -> uint8_t { return static_cast<uint8_t>(x * 37 + 11); }},
      {"paper with a dot", [](int x) -> uint8_t { return x == 70 ? 0xEF : 0xFF; }},
      {"long ink then plain", [](int x) -> uint8_t { return x < 130 ? 0x00 : 0xA5; }},
  };
  for (int width : {1, 7, 8, 9, 63, 64, 65, 127, 500, 1043, 1993}) {
    const int used = (width + 7) / 8;
    BilevelPcxWriter writer;
    writer.start(width, static_cast<int>(std::size(rows)));
    for (const Row& r : rows) {
      std::vector<uint8_t> bits(static_cast<size_t>(used));
      for (int x = 0; x < used; ++x) bits[static_cast<size_t>(x)] = r.byte(x);
      writer.add_row(bits.data());
    }
    const std::string file = writer.file();
    TempDir dir;
    const std::string name = dir.file("rows.pcx");
    dos_memory_file(name, file);
    PcxInfo info;
    info.file_name = name.c_str();
    ASSERT_EQ(InfoPcx(info), PCX_OK) << width;
    dos_close(info.handle);
    dos_memory_file_forget(name);
    // The file ends in 64 bytes of room, so that a row's data is always wholly in source.
    std::vector<uint8_t> data(file.begin() + PCX_HEADER_SIZE, file.end());
    data.resize(data.size() + 64);
    std::vector<uint8_t> row(info.bytes_per_line);
    size_t at = 0;
    for (const Row& r : rows) {
      ASSERT_LE(at, file.size() - PCX_HEADER_SIZE) << width << " " << r.what;
      at += UnCompress(data.data() + at, row.data(), info);
      for (int x = 0; x < width; ++x) {
        const bool ink = ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
        const bool want = ((r.byte(x / 8) >> (7 - x % 8)) & 1) == 0;
        ASSERT_EQ(ink, want) << width << " " << r.what << " pixel " << x;
      }
      // The pad bits past the width are paper.
      for (int x = width; x < 8 * info.bytes_per_line; ++x)
        ASSERT_EQ((row[x / 8] >> (7 - x % 8)) & 1, 0) << width << " " << r.what << " pad " << x;
    }
    EXPECT_EQ(at, file.size() - PCX_HEADER_SIZE) << width;
  }
}

}  // namespace
