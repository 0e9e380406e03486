// Scrolling an 8000-row page through the whole program, by the arrow keys: the page is loaded
// through the file dialog, the Graphics layout chosen, Tab gives the keys to the page view,
// then Down is pressed until the view reaches the page's end. Prints the rows decoded per
// step (each step must decode exactly the rows that came into view) and the time a step
// takes (the run with the steps against the same run without them).
//
//   program_scroll_bench [REPEATS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "long_page.h"
#include "platform/drives.h"
#include "platform/host/headless.h"
#include "platform/pc.h"
#include "shell/pcx_v.h"
#include "support/program_reset.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPaneRows = 274;        // the Graphics layout's image pane
constexpr int kStep = kPaneRows / 2;  // one Down arrow
constexpr int kLastTop = kRows - kPaneRows;
constexpr int kSteps = (kLastTop + kStep - 1) / kStep;

std::string script(int downs) {
  std::string s = "wait 1\nkey Enter\nwait 1\n";  // the About window
  s += "key Enter\nwait 1\nkey Enter\nwait 1\n";  // File > Load .PCX
  s += "click 260 120\n";                         // the path field
  for (int k = 0; k < 80; ++k) s += "key Del\n";
  s += "type LONG.PCX\nkey Enter\nwait 1\nkey Tab\nwait 1\nkey Enter\nwait 1\n";  // Ok
  s += "key Right\nwait 1\nkey Enter\nwait 1\nkey Enter\nwait 1\n";  // Screen > Graphics
  s += "key Tab\nwait 1\n";
  for (int k = 0; k < downs; ++k) s += "key Down\nwait 1\n";
  return s;
}

struct Outcome {
  double seconds;
  uint32_t decoded;
  int16_t top;
};

Outcome run(const fs::path& dir, int downs) {
  reset_program_state();
  headless_start(script(downs));
  drives_standard(dir.string());
  const uint32_t before = viewer_rows_decoded;
  const auto start = std::chrono::steady_clock::now();
  int16_t top = -1;
  headless_run([&] {
    const int status = program_main();
    top = PSW.top;
    return status;
  });
  // The script ends with the program waiting on the menu bar; what it shows is what counts.
  top = PSW.top;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, viewer_rows_decoded - before, top};
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("program_scroll_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    const std::vector<uint8_t> pcx = pcx_of(text_like_rows());
    std::ofstream(dir / "long.pcx", std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), std::streamsize(pcx.size()));
  }

  double without = 1e9, with = 1e9;
  Outcome base{}, scrolled{};
  for (int k = 0; k < repeats; ++k) {
    base = run(dir, 0);
    without = std::min(without, base.seconds);
    scrolled = run(dir, kSteps);
    with = std::min(with, scrolled.seconds);
  }
  const uint32_t decoded = scrolled.decoded - base.decoded;
  const uint32_t came = static_cast<uint32_t>(kLastTop);
  std::printf("page: %d rows of %d bytes; Graphics pane of %d rows\n", kRows, kBytesPerLine,
              kPaneRows);
  std::printf("%d Down steps: view from row 0 to row %d\n", kSteps, scrolled.top);
  std::printf("rows decoded by the steps: %u, rows that came into view: %u%s\n", decoded, came,
              decoded == came ? " (only those)" : "  MORE THAN CAME INTO VIEW");
  std::printf("time a step (fastest of %d runs): %.3f ms\n", repeats,
              (with - without) * 1000 / kSteps);
  reset_program_state();
  fs::remove_all(dir);
  return decoded == came && scrolled.top == kLastTop ? 0 : 1;
}
