// Builds the library's 256-glyph font tables from PSF console fonts.
//
//   kelvadra-fontgen NAME HEIGHT LAYOUT FONT.psf [FONT.psf ...] > table.cc
//
// LAYOUT names the character set of the table: "cp866-437" (IBM symbols below 0x20, ASCII,
// the Cyrillic letters and box drawing of code page 866, the code page 437 symbols at
// 0xF0..0xFF) or "cp866-cyr" (the same with a Cyrillic symbol row at 0xF0..0xFF). Each
// code's Unicode character is looked up in the fonts' Unicode tables in the order given; a
// code no font maps takes the glyph at its own position in the first font. The fonts must be
// uncompressed PSF (version 1 or 2) with HEIGHT rows of 8 pixels.
//
// The committed tables come from the console-cyrillic package's fonts (public domain):
//   cd /usr/share/console-cyrillic
//   kelvadra-fontgen myfont8x14 14 cp866-437 866_8x14.psf CAG-8x14.psf UniCyr_8x14.psf
//       (into src/graphics/font8x14.cc)
//   kelvadra-fontgen myfont8x8 8 cp866-cyr 866_8x8.psf CAG-8x8.psf UniCyr_8x8.psf
//       (into src/graphics/font8x8.cc)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode of every code, low half: IBM graphic symbols for the control codes, then ASCII
// and the house at 0x7F.
constexpr char32_t kLow[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// 0x80..0xEF of code page 866: Cyrillic upper case, lower case a..p, box drawing and blocks
// (shared with code page 437), lower case r..ya.
constexpr char32_t kHigh[112] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F};

// 0xF0..0xFF, symbols of code page 437: three bars, plus-minus, >=, <=, integral halves,
// division, approximately, degree, bullet, middle dot, square root (the check mark),
// superscript n, superscript 2, black square, no-break space.
constexpr char32_t kRow437[16] = {0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
                                  0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// 0xF0..0xFF, the Cyrillic variant: Io, io, angle quotes, section, degree, copyright, en and
// em dash, superscript 2, division, plus-minus, numero, currency, black square, no-break space.
constexpr char32_t kRowCyr[16] = {0x0401, 0x0451, 0x00AB, 0x00BB, 0x00A7, 0x00B0, 0x00A9, 0x2013,
                                  0x2014, 0x00B2, 0x00F7, 0x00B1, 0x2116, 0x00A4, 0x25A0, 0x00A0};

struct Font {
  std::string path;
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;
  std::map<char32_t, int> index;  // Unicode -> glyph
};

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 sequence at d[i]; advances i.
char32_t utf8(const std::vector<uint8_t>& d, size_t& i) {
  const uint8_t b = d[i++];
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
  while (more-- > 0 && i < d.size()) c = c << 6 | (d[i++] & 0x3F);
  return c;
}

bool load(const std::string& path, Font* font) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  font->path = path;
  size_t glyph_at, count, bytes;
  bool psf2;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    psf2 = false;
    count = (d[2] & 1) ? 512 : 256;
    bytes = d[3];
    font->height = d[3];
    glyph_at = 4;
    if (!(d[2] & 2)) return false;  // no Unicode table
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
    psf2 = true;
    glyph_at = le32(d, 8);
    if (!(le32(d, 12) & 1)) return false;
    count = le32(d, 16);
    bytes = le32(d, 20);
    font->height = static_cast<int>(le32(d, 24));
    if (le32(d, 28) != 8) return false;
  } else {
    return false;
  }
  if (glyph_at + count * bytes > d.size()) return false;
  for (size_t g = 0; g < count; ++g) {
    font->glyphs.emplace_back(d.begin() + glyph_at + g * bytes,
                              d.begin() + glyph_at + (g + 1) * bytes);
  }
  // Unicode table: per glyph its characters, then a terminator; sequences after a
  // separator are combining forms and are skipped.
  size_t i = glyph_at + count * bytes;
  int g = 0;
  bool sequence = false;
  while (i < d.size() && g < static_cast<int>(count)) {
    char32_t c;
    if (psf2) {
      if (d[i] == 0xFF) {
        ++g;
        sequence = false;
        ++i;
        continue;
      }
      if (d[i] == 0xFE) {
        sequence = true;
        ++i;
        continue;
      }
      c = utf8(d, i);
    } else {
      if (i + 1 >= d.size()) break;
      c = d[i] | d[i + 1] << 8;
      i += 2;
      if (c == 0xFFFF) {
        ++g;
        sequence = false;
        continue;
      }
      if (c == 0xFFFE) {
        sequence = true;
        continue;
      }
    }
    if (!sequence) font->index.emplace(c, g);
  }
  return true;
}

char32_t unicode_of(int code, bool cyrillic_row) {
  if (code < 0x20) return kLow[code];
  if (code == 0x7F) return 0x2302;
  if (code < 0x80) return static_cast<char32_t>(code);
  if (code < 0xF0) return kHigh[code - 0x80];
  return cyrillic_row ? kRowCyr[code - 0xF0] : kRow437[code - 0xF0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s NAME HEIGHT cp866-437|cp866-cyr FONT.psf...\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const int height = std::atoi(argv[2]);
  const std::string layout = argv[3];
  if (layout != "cp866-437" && layout != "cp866-cyr") {
    std::fprintf(stderr, "unknown layout %s\n", layout.c_str());
    return 2;
  }
  std::vector<Font> fonts;
  for (int a = 4; a < argc; ++a) {
    Font f;
    if (!load(argv[a], &f) || f.height != height || f.glyphs.size() < 256) {
      std::fprintf(stderr, "%s: not an uncompressed 8 x %d PSF font with a Unicode table\n",
                   argv[a], height);
      return 1;
    }
    fonts.push_back(std::move(f));
  }

  std::printf("// Generated by tools/fontgen from the PSF console fonts");
  for (const Font& f : fonts) {
    const size_t slash = f.path.rfind('/');
    std::printf(" %s", f.path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  }
  std::printf(";\n// do not edit. 256 glyphs of %d rows, bit 7 the leftmost pixel.\n", height);
  std::printf("#include \"graphics/font.h\"\n\n// clang-format off\n");
  std::printf("const uint8_t %s[256 * %d] = {\n", name.c_str(), height);
  for (int code = 0; code < 256; ++code) {
    const char32_t u = unicode_of(code, layout == "cp866-cyr");
    const std::vector<uint8_t>* glyph = &fonts[0].glyphs[code];
    const char* from = "position";
    for (const Font& f : fonts) {
      auto it = f.index.find(u);
      if (it != f.index.end()) {
        glyph = &f.glyphs[it->second];
        from = "U+";
        break;
      }
    }
    std::printf("    ");
    for (uint8_t b : *glyph) std::printf("0x%02X, ", b);
    if (from[0] == 'U') {
      std::printf("// 0x%02X U+%04X\n", code, static_cast<unsigned>(u));
    } else {
      std::printf("// 0x%02X (glyph %02X of the first font)\n", code, code);
    }
  }
  std::printf("};\n// clang-format on\n");
  return 0;
}
