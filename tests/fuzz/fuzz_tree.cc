// The tree loader, then a run with the loaded tree: the bytes are the English tree file of
// the run, the page is a small piece of the sample page.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "classify/tree.h"
#include "fuzz_support.h"
#include "ocr_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string page = [] {
    // The sample page's header says how many rows follow: its first 200 rows, a line of
    // text, are enough (the rest of its data is never read).
    std::ifstream in(KV_SAMPLE_PAGE, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 128 || chdir(fuzz_scratch_dir().c_str()) != 0) std::abort();
    constexpr int kRows = 200;
    bytes[10] = static_cast<char>((kRows - 1) & 0xFF);
    bytes[11] = static_cast<char>((kRows - 1) >> 8);
    return fuzz_write("page.pcx", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }();
  const std::string tree = fuzz_write("eng.trr", data, size);
  if (LoadDerevo(tree.c_str()) != TREE_LOADED) return 0;
  FreeDerevo();
  recognise_page(page, 1, fuzz_scratch_dir() + "/page.txt");
  return 0;
}
