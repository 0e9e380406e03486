// JPEG, BMP, GIF, WebP and PAM through leptonica. Its shared library is opened with dlopen the
// first time such a page is read, so that a process that reads only PCX, PNG, TIFF or PNM
// pages never loads it (nor the JPEG, GIF and WebP libraries beneath it). The functions' types
// are taken from leptonica's own header.
#include <dlfcn.h>
#include <leptonica/allheaders.h>

#include <cstdlib>
#include <string>

#include "image.h"

namespace {

// The library's names, newest first: Debian's liblept5 and the soname upstream uses since.
// KELVADRA_LEPTONICA names another file to load instead (tests point it at a missing one).
constexpr const char* kLibraries[] = {"liblept.so.5", "libleptonica.so.6", "libleptonica.so"};

struct Leptonica {
  decltype(&pixReadHeaderMem) read_header = nullptr;
  decltype(&pixReadMem) read = nullptr;
  decltype(&pixConvertTo32) to_rgb = nullptr;
  decltype(&pixDestroy) destroy = nullptr;
  decltype(&pixGetDimensions) dimensions = nullptr;
  decltype(&pixGetSpp) samples = nullptr;
  decltype(&pixGetWpl) words_per_line = nullptr;
  decltype(&pixGetData) data = nullptr;
  decltype(&setMsgSeverity) severity = nullptr;
  decltype(&pixGetColormap) colormap = nullptr;
  bool ok = false;
  std::string missing;  // what was not found, when !ok
};

template <typename F>
bool bind(void* library, const char* name, F* f) {
  *f = reinterpret_cast<F>(dlsym(library, name));
  return *f != nullptr;
}

Leptonica load() {
  Leptonica l;
  void* library = nullptr;
  const char* chosen = std::getenv("KELVADRA_LEPTONICA");
  if (chosen != nullptr && *chosen != 0) {
    library = dlopen(chosen, RTLD_NOW | RTLD_LOCAL);
  } else {
    for (const char* name : kLibraries)
      if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  }
  if (library == nullptr) {
    l.missing = chosen != nullptr && *chosen != 0 ? std::string("cannot load ") + chosen
                                                  : "liblept.so.5 is not installed";
    return l;
  }
  l.ok =
      bind(library, "pixReadHeaderMem", &l.read_header) && bind(library, "pixReadMem", &l.read) &&
      bind(library, "pixConvertTo32", &l.to_rgb) && bind(library, "pixDestroy", &l.destroy) &&
      bind(library, "pixGetDimensions", &l.dimensions) && bind(library, "pixGetSpp", &l.samples) &&
      bind(library, "pixGetWpl", &l.words_per_line) && bind(library, "pixGetData", &l.data) &&
      bind(library, "setMsgSeverity", &l.severity) && bind(library, "pixGetColormap", &l.colormap);
  if (!l.ok) {
    l.missing = "its library lacks the functions this program calls";
    return l;
  }
  // Its messages would go to stderr beside ours; a failed read gives our own reason.
  l.severity(L_SEVERITY_NONE);
  return l;
}

const Leptonica& leptonica() {
  static const Leptonica l = load();
  return l;
}

}  // namespace

bool read_with_leptonica(const std::string& bytes, const char* format_name, GreyImage* image,
                         std::string* error) {
  const Leptonica& l = leptonica();
  if (!l.ok) {
    *error = std::string("reading ") + format_name +
             " needs libleptonica (Debian package liblept5): " + l.missing;
    return false;
  }
  const auto* data = reinterpret_cast<const l_uint8*>(bytes.data());
  l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, colormap = 0;
  if (l.read_header(data, bytes.size(), &format, &w, &h, &bps, &spp, &colormap) != 0) {
    *error = "a damaged header";
    return false;
  }
  if (!image_size_ok(w, h)) {
    *error = too_large(w, h);
    return false;
  }
  PIX* pix = l.read(data, bytes.size());
  if (pix == nullptr) {
    *error = "data leptonica cannot decode";
    return false;
  }
  l_int32 depth = 0;
  l.dimensions(pix, &w, &h, &depth);
  if (!image_size_ok(w, h)) {
    l.destroy(&pix);
    *error = too_large(w, h);
    return false;
  }
  image->resize(w, h);
  if (depth == 8 && l.colormap(pix) == nullptr) {
    // Grey (a grey JPEG, a scanner's usual page): its bytes as they are, without the four
    // bytes a pixel of the colour form.
    const l_int32 wpl = l.words_per_line(pix);
    const l_uint32* words = l.data(pix);
    for (int y = 0; y < h; ++y) {
      const l_uint32* in = words + static_cast<size_t>(y) * wpl;
      uint8_t* out = image->row(y);
      // Four pixels a word, the first in its top byte.
      for (int x = 0; x < w; ++x) out[x] = static_cast<uint8_t>(in[x >> 2] >> (24 - 8 * (x & 3)));
    }
    l.destroy(&pix);
    return true;
  }
  PIX* rgb = l.to_rgb(pix);
  l.destroy(&pix);
  if (rgb == nullptr) {
    *error = "data leptonica cannot decode";
    return false;
  }
  const bool alpha = l.samples(rgb) == 4;
  const l_int32 wpl = l.words_per_line(rgb);
  const l_uint32* words = l.data(rgb);
  for (int y = 0; y < h; ++y) {
    const l_uint32* in = words + static_cast<size_t>(y) * wpl;
    uint8_t* out = image->row(y);
    for (int x = 0; x < w; ++x) {
      // One word a pixel: red in the top byte, then green, blue and alpha.
      const l_uint32 p = in[x];
      const int a = alpha ? static_cast<int>(p & 0xFF) : 255;
      auto over_white = [a](l_uint32 c) {
        return (static_cast<int>(c & 0xFF) * a + 255 * (255 - a)) / 255;
      };
      out[x] = luminance(over_white(p >> 24), over_white(p >> 16), over_white(p >> 8));
    }
  }
  l.destroy(&rgb);
  return true;
}
