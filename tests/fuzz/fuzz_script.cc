// The headless host's script parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/script.h"

// Parses the input bytes as one script, with no terminating null, into fresh locals and ignores
// whether parsing succeeded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ScriptStep> steps;
  std::string error;
  parse_script(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", &steps, &error);
  return 0;
}
