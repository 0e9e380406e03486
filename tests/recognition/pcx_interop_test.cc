// Pages written by other PCX writers decode to the pixels of their PNG twins, with paper in
// the columns past the image's width.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "pcx_fixture.h"
#include "platform/dos_file.h"
#include "platform/host/png_io.h"
#include "recognition/somepcx.h"

namespace {

namespace fs = std::filesystem;

// Corpus directory: KV_EVAL_PAGES in the environment, else the one the build was told of
// (empty when none was).
fs::path corpus() {
  const char* env = std::getenv("KV_EVAL_PAGES");
  return env != nullptr ? fs::path(env) : fs::path(KV_EVAL_PAGES);
}

// The degraded validation set (bench/validation/make_set.py), when KV_VALIDATION_PAGES names
// it: odd widths with both kinds of pad bits, inverted palettes.
fs::path validation_set() {
  const char* env = std::getenv("KV_VALIDATION_PAGES");
  return env != nullptr ? fs::path(env) : fs::path();
}

// The twin as pixels 0xRRGGBB; the corpus pages are grey, so any channel tells ink.
struct Twin {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

bool read_png(const fs::path& path, Twin& out) {
  std::string error;
  return read_png_rgb(path.c_str(), &out.pixels, &out.width, &out.height, &error);
}

// Compares every .pcx of dir with its .png twin; returns the pages compared.
int compare_with_twins(const fs::path& dir) {
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".pcx") continue;
    fs::path png = entry.path();
    png.replace_extension(".png");
    SCOPED_TRACE(entry.path().string());
    Twin twin;
    if (!read_png(png, twin)) {
      ADD_FAILURE() << "cannot read " << png;
      continue;
    }
    const std::string name = entry.path().string();
    PcxInfo info;
    info.file_name = name.c_str();
    if (InfoPcx(info) != PCX_OK) {
      ADD_FAILURE() << "not read as a page";
      continue;
    }
    dos_close(info.handle);
    std::vector<uint8_t> file = read_bytes(name);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.width, twin.width);
    // The page is rows 0 .. Ymax - 1; these writers store height - 1 there and the data
    // holds every row, so all of the twin's rows are compared.
    EXPECT_LE(info.y_max, twin.height);
    if (info.planes != 1 || info.width != twin.width) continue;

    // Room for the worst case of the last row, so the decoder never reads past the data.
    file.resize(file.size() + 2 * info.bytes_per_line, 0xFF);
    std::vector<uint8_t> row(info.bytes_per_line);
    size_t pos = 128;
    int wrong = 0;
    for (int y = 0; y < twin.height && wrong == 0; ++y) {
      pos += UnCompress(file.data() + pos, row.data(), info);
      for (int x = 0; x < info.bytes_per_line * 8; ++x) {
        bool ink = (row[x / 8] >> (7 - x % 8)) & 1;
        bool dark = x < twin.width && (twin.pixels[size_t(y) * twin.width + x] & 0xFF) < 128;
        if (ink != dark) {
          ADD_FAILURE() << "pixel " << x << "," << y << " differs";
          ++wrong;
          break;
        }
      }
    }
    ++pages;
  }
  return pages;
}

TEST(PcxInterop, EveryCorpusPageDecodesToItsPngTwin) {
  fs::path dir = corpus();
  if (dir.empty() || !fs::is_directory(dir))
    GTEST_SKIP() << "no page corpus at " << dir << " (set KV_EVAL_PAGES)";
  const int pages = compare_with_twins(dir);
  EXPECT_GT(pages, 0);
  std::printf("compared %d pages\n", pages);
}

TEST(PcxInterop, EveryValidationPageDecodesToItsPngTwin) {
  fs::path dir = validation_set();
  if (dir.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "KV_VALIDATION_PAGES not set";
  const int pages = compare_with_twins(dir);
  EXPECT_GT(pages, 0);
  std::printf("compared %d pages\n", pages);
}

}  // namespace
