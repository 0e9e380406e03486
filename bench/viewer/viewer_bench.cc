// Scrolling through an 8000-row page as the Down arrow does in the Graphics layout: rows
// decoded and time of every step, and the time of a whole-pane redraw.
//
//   viewer_bench [STEPS_OF_REDRAW]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/host/headless.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"

namespace {

constexpr int kRows = 8000;
constexpr int kBytesPerLine = 300;  // 2400 pixels

// Lines of word-like ink blobs, 20 rows apart, as a printed page gives.
std::vector<uint8_t> text_like_rows() {
  std::vector<uint8_t> ink(size_t{kRows} * kBytesPerLine, 0);
  uint32_t s = 12345;
  auto next = [&] { return (s = s * 1664525u + 1013904223u) >> 8; };
  auto set = [&](int x, int y) {
    ink[size_t(y) * kBytesPerLine + x / 8] |= uint8_t(0x80 >> x % 8);
  };
  for (int line = 10; line + 14 < kRows; line += 20) {
    for (int x = 80 + static_cast<int>(next() % 16); x + 90 < kBytesPerLine * 8;) {
      const int w = 4 + static_cast<int>(next() % 6);
      const int top = line + static_cast<int>(next() % 3);
      const int bottom = line + 9 + static_cast<int>(next() % 4);
      for (int y = top; y <= bottom; ++y) {
        for (int dx = 0; dx < w; ++dx) {
          if (dx == 0 || dx == w - 1 || y == top || y == bottom || (y + dx) % 4 == 0)
            set(x + dx, y);
        }
      }
      x += w + 2 + (next() % 5 == 0 ? 10 : 0);
    }
  }
  return ink;
}

std::vector<uint8_t> pcx_of(const std::vector<uint8_t>& ink) {
  std::vector<uint8_t> out(128, 0);
  auto put = [&](int at, uint16_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 1;
  put(8, kBytesPerLine * 8 - 1);
  put(10, kRows);
  put(12, 300);
  put(14, 300);
  out[65] = 1;
  put(66, kBytesPerLine);
  for (int y = 0; y < kRows; ++y) {
    const uint8_t* row = &ink[size_t(y) * kBytesPerLine];
    for (int i = 0; i < kBytesPerLine;) {
      const uint8_t v = uint8_t(~row[i]);
      int n = 1;
      while (i + n < kBytesPerLine && n < 63 && uint8_t(~row[i + n]) == v) ++n;
      if (n > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 + n));
      out.push_back(v);
      i += n;
    }
  }
  return out;
}

double micros_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const int redraws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("viewer_bench_" + std::to_string(getpid()) + ".pcx"))
                               .string();
  {
    const std::vector<uint8_t> pcx = pcx_of(text_like_rows());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), std::streamsize(pcx.size()));
    std::printf("page: %d rows of %d bytes, %zu bytes of PCX\n", kRows, kBytesPerLine, pcx.size());
  }

  headless_start();
  const int status = headless_run([&] {
    InitEGAgraphics(1);
    ResetMouse();
    my = ScreenLayout{};
    my.mode = LAYOUT_GRAPHICS;
    my.graph_top = 48;
    my.graph_height = 274;
    Head = PcxInfo{};
    Head.file_name = path.c_str();
    if (InfoPcx(Head) != PCX_OK || init_adress_array(static_cast<int16_t>(Head.y_max)) != 0) {
      std::fprintf(stderr, "viewer_bench: cannot open %s\n", path.c_str());
      return 1;
    }
    InitPSWStruct(&PSW);
    const int step = my.graph_height / 2;
    const int last_top = kRows - my.graph_height;

    uint32_t before = viewer_rows_decoded;
    auto start = std::chrono::steady_clock::now();
    if (Viewer(PSW) != 0) return 1;
    std::printf("first pane: %u rows decoded, %.0f us\n", viewer_rows_decoded - before,
                micros_since(start));

    std::printf("%6s %6s %8s %8s\n", "top", "came", "decoded", "us");
    int steps = 0, wrong = 0;
    double total = 0, worst = 0;
    while (PSW.top < last_top) {
      const int16_t old = PSW.top;
      PSW.top = static_cast<int16_t>(std::min(PSW.top + step, last_top));  // as the Down arrow
      before = viewer_rows_decoded;
      start = std::chrono::steady_clock::now();
      if (Viewer(PSW) != 0) return 1;
      const double us = micros_since(start);
      const uint32_t decoded = viewer_rows_decoded - before;
      const int came = PSW.top - old;
      wrong += decoded != static_cast<uint32_t>(came);
      std::printf("%6d %6d %8u %8.1f\n", PSW.top, came, decoded, us);
      ++steps;
      total += us;
      worst = std::max(worst, us);
    }
    std::printf("scrolling: %d steps, %.1f us a step on average, %.1f us at worst; %s\n", steps,
                total / steps, worst,
                wrong == 0 ? "every step decoded exactly the rows that came into view"
                           : "SOME STEPS DECODED OTHER ROWS");

    double redraw = 0;
    for (int k = 0; k < redraws; ++k) {
      start = std::chrono::steady_clock::now();
      if (Viewer(PSW) != 0) return 1;  // the same place again: the whole pane
      redraw += micros_since(start);
    }
    std::printf("whole-pane redraw (%d rows): %.1f us on average over %d\n", my.graph_height,
                redraw / redraws, redraws);
    LeavePCXView(&PSW);
    return wrong == 0 ? 0 : 1;
  });
  std::filesystem::remove(path);
  return status;
}
