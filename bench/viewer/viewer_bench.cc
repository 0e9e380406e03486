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
#include "long_page.h"
#include "mouse/msmouse.h"
#include "platform/host/headless.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"

namespace {

// The steady clock never steps back, and the result keeps its fraction, so short redraws do not
// round to 0.
double micros_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number makes atoi return 0, which is raised to 1, so the average at the end
  // never divides by zero.
  const int redraws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("viewer_bench_" + std::to_string(getpid()) + ".pcx"))
                               .string();
  {
    const std::vector<uint8_t> pcx = pcx_of(text_like_rows());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before InfoPcx is given its name.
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
    // Half of the 274-row pane is 137 rows. On 8000 rows the last top is 7726: from 0, 56 full
    // steps reach 7672 and the clamp below shortens the next to 54.
    const int step = my.graph_height / 2;
    const int last_top = kRows - my.graph_height;

    // The counter is not reset here, so each measurement is the difference of two readings.
    uint32_t before = viewer_rows_decoded;
    auto start = std::chrono::steady_clock::now();
    // Drawn ahead of the loop, so the first pane stays out of the scrolling average.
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
      // Taken before the printf, so console output is not timed.
      const double us = micros_since(start);
      const uint32_t decoded = viewer_rows_decoded - before;
      const int came = PSW.top - old;
      // Too many rows count as wrong just as too few do; the loop goes on after a mismatch, so the
      // table still shows the later steps.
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
    // Timings never affect the result, but a single step with a wrong row count makes it 1.
    return wrong == 0 ? 0 : 1;
  });
  std::filesystem::remove(path);
  return status;
}
