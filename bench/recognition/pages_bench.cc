// Recognition time per page in this process, without the cost of starting a process: every
// page of a directory through the same run as kelvadra-ocr, several passes, the fastest
// counting. The time is the process's CPU time, which other work on a loaded machine
// disturbs less than the clock on the wall. Prints a checksum of the texts, so that a faster build
// can be seen to read the pages exactly as before.
//
//   kv-pages-bench TREES PAGES_DIR [PASSES]
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ocr_page.h"

namespace {

// 64-bit FNV-1a over the texts of all pages in order.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

uint64_t Checksum(uint64_t h, const std::string& text) {
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kv-pages-bench TREES PAGES_DIR [PASSES]\n");
    return 2;
  }
  const int passes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
    if (entry.path().extension() == ".pcx")
      pages.push_back(std::filesystem::absolute(entry.path()));
  }
  std::sort(pages.begin(), pages.end());
  if (pages.empty()) {
    std::fprintf(stderr, "no .pcx pages in %s\n", argv[2]);
    return 1;
  }
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string output = "/tmp/kv-pages-bench-" + std::to_string(getpid()) + ".txt";

  double best = 0;
  uint64_t sum = 0;
  int failed = 0;
  for (int pass = 0; pass < passes; ++pass) {
    uint64_t h = 0xcbf29ce484222325ULL;
    failed = 0;
    const double start = CpuSeconds();
    for (const auto& page : pages) {
      const int16_t language = page.filename().string().rfind("rus-", 0) == 0 ? 0 : 1;
      const PageOutcome outcome = recognise_page(page.string(), language, output);
      if (!outcome.recognised) ++failed;
      h = Checksum(h, outcome.text);
    }
    const double seconds = CpuSeconds() - start;
    if (pass == 0 || seconds < best) best = seconds;
    sum = h;
  }
  std::remove(output.c_str());
  std::printf(
      "%zu pages, %.3f ms of CPU a page in one process (fastest of %d passes), %d failed, texts "
      "%016llx\n",
      pages.size(), 1000 * best / static_cast<double>(pages.size()), passes, failed,
      static_cast<unsigned long long>(sum));
  return failed == 0 ? 0 : 1;
}
