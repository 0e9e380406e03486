// The batch command's image readers (PNG, PNM, TIFF, the PCX kinds it converts, and what
// leptonica reads for it) and the reduction to one bit that follows them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bilevel.h"
#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  GreyImage image;
  std::string error;
  // Every reader sees every input: each must refuse what is not its kind cleanly.
  const bool read =
      read_png(bytes, &image, &error) || read_pnm(bytes, &image, &error) ||
      read_tiff(bytes, &image, &error) ||
      (size >= 2 &&
       (data[0] == 0xFF || data[0] == 'B' || data[0] == 'G' || data[0] == 'R' || data[0] == 'P') &&
       read_with_leptonica(bytes, "JPEG", &image, &error)) ||
      (bytes.size() >= 128 && pcx_needs_conversion(bytes.substr(0, 128)) &&
       read_pcx(bytes, &image, &error));
  if (read) {
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
    // Pages of millions of pixels are within the readers' limits; the reduction is run on
    // the small ones, where the fuzzer spends its time.
    if (image.pixels.size() <= 4u << 20) {
      bilevel_pcx(image, Threshold::kAuto);
      bilevel_pcx(image, Threshold::kLocal);
      if (reduction_for(image) == 1 && image.width > 1) reduced(image, 2);
    }
  }
  return 0;
}
