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
    // The sample page's header says how many rows follow; its first rows are text enough.
    std::ifstream in(KV_SAMPLE_PAGE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 128 || chdir(fuzz_scratch_dir().c_str()) != 0) std::abort();
    return fuzz_write("page.pcx", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }();
  const std::string tree = fuzz_write("eng.trr", data, size);
  if (LoadDerevo(tree.c_str()) != TREE_LOADED) return 0;
  FreeDerevo();
  recognise_page(page, 1, fuzz_scratch_dir() + "/page.txt");
  return 0;
}
