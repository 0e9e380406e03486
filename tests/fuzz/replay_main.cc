// Replays inputs through a fuzz target without the fuzzer: each FILE, or every file in each
// DIRECTORY, once. Fails when an input takes longer than --max-seconds (default 10);
// --times prints each input's time.
//
//   replay_TARGET [--max-seconds S] [--times] FILE|DIRECTORY...
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  double max_seconds = 10;
  bool times = false;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--max-seconds") == 0 && i + 1 < argc) {
      max_seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--times") == 0) {
      times = true;
    } else if (fs::is_directory(argv[i])) {
      for (const auto& e : fs::directory_iterator(argv[i]))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else {
      inputs.emplace_back(argv[i]);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  int slow = 0;
  for (const fs::path& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (times) std::printf("%.6f %zu %s\n", s, bytes.size(), p.c_str());
    if (s > max_seconds) {
      std::fprintf(stderr, "%s: %.2f s, more than %.2f s\n", p.c_str(), s, max_seconds);
      ++slow;
    }
  }
  std::printf("%zu inputs replayed, %d too slow\n", inputs.size(), slow);
  return slow == 0 ? 0 : 1;
}
