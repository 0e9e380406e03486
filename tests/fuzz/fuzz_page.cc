// A whole recognition of one page given as bytes, through the batch command's own entry (the
// page a file in memory), with the shipped English tree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "ocr_page.h"
#include "platform/dos_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool in_data = chdir(fuzz_data_dir()) == 0;
  if (!in_data) std::abort();
  // The page is a file in memory, as the batch command hands over a converted page.
  const std::string page = "FUZZPAGE.PCX";
  dos_memory_file(page, std::string(reinterpret_cast<const char*>(data), size));
  const PageOutcome outcome = recognise_page(page, 1, fuzz_scratch_dir() + "/page.txt");
  // KV_FUZZ_VERBOSE shows what each input came to, for looking at a finding.
  static const bool verbose = std::getenv("KV_FUZZ_VERBOSE") != nullptr;
  if (verbose)
    std::fprintf(stderr, "code %d, %zu bytes of text%s%s\n", outcome.code, outcome.text.size(),
                 outcome.message.empty() ? "" : ": ", outcome.message.c_str());
  return 0;
}
