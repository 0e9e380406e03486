// A whole recognition of one page given as bytes, through the batch command's own entry (the
// page a file in memory), with the shipped English tree.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "fuzz_support.h"
#include "ocr_page.h"
#include "platform/dos_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool in_data = chdir(fuzz_data_dir()) == 0;
  if (!in_data) std::abort();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The fuzzer keeps to pages of at most 4096 pixels (KV_FUZZ_MAX_PIXELS to change it): a
  // header that claims more has its row count cut to fit (its data are kept). Small pages
  // still go through every step of a run (bands, pieces, lines, the tree), at hundreds of
  // runs a second, and reach more of the code in a given time than pages of a megapixel.
  // Work on big pages is bounded by the regression replay, which (KV_FUZZ_WHOLE_PAGES set)
  // reads every page whole, and by the hostile-page benchmark.
  static const bool whole = std::getenv("KV_FUZZ_WHOLE_PAGES") != nullptr;
  if (!whole && bytes.size() >= 128) {
    const auto at = [&](int i) { return static_cast<uint8_t>(bytes[i]); };
    const uint32_t pixels_per_row = (at(66) | at(67) << 8) * 8u * (at(65) ? at(65) : 1u);
    const uint32_t rows = (at(10) | at(11) << 8) + 1u;
    static const uint32_t kMaxPixels = [] {
      const char* e = std::getenv("KV_FUZZ_MAX_PIXELS");
      return e != nullptr ? static_cast<uint32_t>(std::strtoul(e, nullptr, 10)) : 1u << 12;
    }();
    if (pixels_per_row > 0 && uint64_t{pixels_per_row} * rows > kMaxPixels) {
      const uint32_t fit = std::max<uint32_t>(1, kMaxPixels / pixels_per_row);
      bytes[10] = static_cast<char>((fit - 1) & 0xFF);
      bytes[11] = static_cast<char>((fit - 1) >> 8);
    }
  }
  // The page is a file in memory, as the batch command hands over a converted page.
  const std::string page = "FUZZPAGE.PCX";
  dos_memory_file(page, std::move(bytes));
  const PageOutcome outcome = recognise_page(page, 1, fuzz_scratch_dir() + "/page.txt");
  // KV_FUZZ_VERBOSE shows what each input came to, for looking at a finding.
  static const bool verbose = std::getenv("KV_FUZZ_VERBOSE") != nullptr;
  if (verbose)
    std::fprintf(stderr, "code %d, %zu bytes of text%s%s\n", outcome.code, outcome.text.size(),
                 outcome.message.empty() ? "" : ": ", outcome.message.c_str());
  return 0;
}
