// The file dialog in a folder of many long names, through the whole program on the headless
// PC: the time to list the folder (File > Load .PCX opens the dialog on it), to load a page
// with a long name among them by its alias, and to start the recognition of that page, each
// beside the same steps in a folder that holds the page alone.
//
//   dialog_bench [COUNT...]   (default 1000 8000 20000); REPEATS=N runs of each step (3)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/host/headless.h"
#include "platform/pc.h"
#include "support/program_reset.h"

namespace fs = std::filesystem;

namespace {

std::string key(const char* name) {
  return std::string("key ") + name + "\nwait 1\n";
}

// The scripts of the steps, each the one before and one more.
std::string start_only() {
  return "wait 1\n" + key("Enter");  // the About window
}
std::string list() {
  return start_only() + key("Enter") + key("Enter");  // File > Load .PCX
}
std::string load() {
  std::string s = list() + "click 260 120\nwait 1\n";  // the path field
  for (int k = 0; k < 80; ++k) s += "key Del\n";
  return s + "type THEPAG~1.PCX\n" + key("Enter") + key("Tab") + key("Enter");  // Ok
}
std::string start() {
  std::string s = load() + key("Right") + key("Right") + key("Right") + key("Enter");
  for (int k = 0; k < 40; ++k) s += "wait 1\n";
  return s;
}

double seconds_of(const fs::path& dir, const std::string& script) {
  reset_program_state();
  headless_start(script);
  drives_standard(dir.string());
  const auto begin = std::chrono::steady_clock::now();
  headless_run([] { return program_main(); });
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

struct Steps {
  double list, load, start;
};

// The fastest of the runs of each script, less the run that only starts the program: the
// time from the start to the dialog listed, to the page loaded, to its recognition started.
Steps measure(const fs::path& dir, int repeats) {
  double t[4] = {1e9, 1e9, 1e9, 1e9};
  const std::string scripts[4] = {start_only(), list(), load(), start()};
  for (int r = 0; r < repeats; ++r)
    for (int k = 0; k < 4; ++k) t[k] = std::min(t[k], seconds_of(dir, scripts[k]));
  return {t[1] - t[0], t[2] - t[0], t[3] - t[0]};
}

void make_folder(const fs::path& dir, int count) {
  fs::create_directories(dir);
  fs::copy_file(KV_SAMPLE_PAGE, dir / "the page.pcx");
  char name[64];
  for (int k = 0; k < count; ++k) {
    std::snprintf(name, sizeof name, "scanned page %05d.pcx", k);
    std::ofstream(dir / name) << "x";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int k = 1; k < argc; ++k) counts.push_back(std::max(0, std::atoi(argv[k])));
  if (counts.empty()) counts = {1000, 8000, 20000};
  const char* repeats_text = std::getenv("REPEATS");
  const int repeats = repeats_text ? std::max(1, std::atoi(repeats_text)) : 3;
  const fs::path base = fs::temp_directory_path() / ("dialog_bench_" + std::to_string(getpid()));
  make_folder(base / "alone", 0);
  const Steps alone = measure(base / "alone", repeats);
  std::printf("| long names | listed (s) | page loaded (s) | started (s) |\n|---|---|---|---|\n");
  std::printf("| 0 | %.3f | %.3f | %.3f |\n", alone.list, alone.load, alone.start);
  for (int count : counts) {
    const fs::path dir = base / std::to_string(count);
    make_folder(dir, count);
    const Steps s = measure(dir, repeats);
    std::printf("| %d | %.3f | %.3f | %.3f |\n", count, s.list, s.load, s.start);
    std::fflush(stdout);
  }
  reset_program_state();
  fs::remove_all(base);
  return 0;
}
