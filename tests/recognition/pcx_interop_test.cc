// Pages written by another PCX writer decode to the pixels of their PNG twins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/host/png_io.h"
#include "recognition/somepcx.h"

namespace {

namespace fs = std::filesystem;

// Corpus directory: KV_EVAL_PAGES in the environment, else the one the build was told of.
fs::path corpus() {
  const char* env = std::getenv("KV_EVAL_PAGES");
  return env != nullptr ? fs::path(env) : fs::path(KV_EVAL_PAGES);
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

TEST(PcxInterop, EveryCorpusPageDecodesToItsPngTwin) {
  fs::path dir = corpus();
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no page corpus at " << dir;
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".pcx") continue;
    fs::path png = entry.path();
    png.replace_extension(".png");
    SCOPED_TRACE(entry.path().filename().string());
    Twin twin;
    ASSERT_TRUE(read_png(png, twin)) << "cannot read " << png;

    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(file.size(), 128u);
    ASSERT_EQ(DefinePcxFormat(file.data()), 0);
    PcxInfo info;
    info.bytes_per_line = uint16_t(file[66] | file[67] << 8);
    info.planes = file[65];
    info.y_max = uint16_t(file[10] | file[11] << 8);
    ASSERT_EQ(info.planes, 1);
    ASSERT_GE(info.bytes_per_line * 8, twin.width);
    // The page is rows 0 .. Ymax - 1; this writer stores height - 1 there and the data
    // holds every row, so all of the twin's rows are compared.
    ASSERT_LE(info.y_max, twin.height);

    // Room for the worst case of the last row, so the decoder never reads past the data.
    file.resize(file.size() + 2 * info.bytes_per_line, 0xFF);
    std::vector<uint8_t> row(info.bytes_per_line);
    size_t pos = 128;
    int wrong = 0;
    for (int y = 0; y < twin.height && wrong == 0; ++y) {
      pos += UnCompress(file.data() + pos, row.data(), info);
      for (int x = 0; x < twin.width; ++x) {
        bool ink = (row[x / 8] >> (7 - x % 8)) & 1;
        bool dark = (twin.pixels[size_t(y) * twin.width + x] & 0xFF) < 128;
        if (ink != dark) {
          ADD_FAILURE() << "pixel " << x << "," << y << " differs";
          ++wrong;
          break;
        }
      }
    }
    ++pages;
  }
  EXPECT_GT(pages, 0);
  std::printf("compared %d pages\n", pages);
}

}  // namespace
