// kv-make-page: typesets a text file into a one-bit, one-plane PCX page with FreeType, for
// the sample page and the benchmark pages.
//
//   kv-make-page --font F.ttf [--size PT] [--dpi N] [--width PIXELS] [--rows N] TEXT OUT.pcx
//
// Lines of TEXT (UTF-8) are wrapped at the width and set one under another; with --rows the
// text is repeated until the page has that many rows (the last line is cut off when it does
// not fit), otherwise the page ends after the text.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.h"

namespace {

struct Page {
  int width, height;
  std::vector<uint8_t> ink;  // one byte per pixel
};

class Typesetter {
 public:
  Typesetter(const char* font, int size, int dpi) {
    if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, font, 0, &face_)) {
      std::fprintf(stderr, "kv-make-page: cannot open the font %s\n", font);
      std::exit(1);
    }
    FT_Set_Char_Size(face_, 0, size * 64, dpi, dpi);
    line_height_ = int(face_->size->metrics.height >> 6);
    ascent_ = int(face_->size->metrics.ascender >> 6);
  }
  ~Typesetter() {
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  int advance(char32_t c) {
    if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT)) return 0;
    return int(face_->glyph->advance.x >> 6);
  }
  // Sets one line with its top at row top; ink where coverage is at least half.
  void set(Page& page, int left, int top, const std::u32string& line) {
    int pen = left;
    for (char32_t c : line) {
      if (FT_Load_Char(face_, c, FT_LOAD_RENDER)) continue;
      FT_GlyphSlot g = face_->glyph;
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          int x = pen + g->bitmap_left + int(col);
          int y = top + ascent_ - g->bitmap_top + int(r);
          if (x < 0 || y < 0 || x >= page.width || y >= page.height) continue;
          if (g->bitmap.buffer[r * g->bitmap.pitch + col] >= 128)
            page.ink[size_t(y) * page.width + x] = 1;
        }
      pen += int(g->advance.x >> 6);
    }
  }
  int line_height() const { return line_height_; }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
  int line_height_ = 0, ascent_ = 0;
};

// Splits a paragraph into lines that fit the width.
std::vector<std::u32string> wrap(Typesetter& t, const std::u32string& text, int width) {
  std::vector<std::u32string> lines;
  std::u32string line, word;
  int line_w = 0;
  auto flush_word = [&] {
    int w = 0;
    for (char32_t c : word) w += t.advance(c);
    int space = line.empty() ? 0 : t.advance(U' ');
    if (!line.empty() && line_w + space + w > width) {
      lines.push_back(line);
      line.clear();
      line_w = 0;
      space = 0;
    }
    if (space) line += U' ';
    line += word;
    line_w += space + w;
    word.clear();
  };
  for (char32_t c : text) {
    if (c == U' ') {
      if (!word.empty()) flush_word();
    } else {
      word += c;
    }
  }
  if (!word.empty()) flush_word();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void write_pcx(const Page& page, const char* path) {
  const int bytes = (page.width + 7) / 8 + ((page.width + 7) / 8) % 2;  // even, as usual
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 1;
  auto put = [&](int at, int v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t(v >> 8);
  };
  put(8, page.width - 1);
  put(10, page.height);  // the row count, as the reader takes it
  put(12, 300);
  put(14, 300);
  out[65] = 1;
  put(66, bytes);
  put(68, 1);
  std::vector<uint8_t> row(bytes);
  for (int y = 0; y < page.height; ++y) {
    for (int b = 0; b < bytes; ++b) {
      uint8_t v = 0xFF;  // paper is 1 bits in the file
      for (int k = 0; k < 8; ++k) {
        int x = b * 8 + k;
        if (x < page.width && page.ink[size_t(y) * page.width + x]) v &= uint8_t(~(0x80 >> k));
      }
      row[b] = v;
    }
    for (int i = 0; i < bytes;) {
      int n = 1;
      while (i + n < bytes && n < 63 && row[i + n] == row[i]) ++n;
      if (n > 1 || row[i] >= 0xC0) out.push_back(uint8_t(0xC0 + n));
      out.push_back(row[i]);
      i += n;
    }
  }
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  if (!f) {
    std::fprintf(stderr, "kv-make-page: cannot write %s\n", path);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* font = nullptr;
  int size = 12, dpi = 300, width = 2000, rows = 0;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--font" && i + 1 < argc)
      font = argv[++i];
    else if (a == "--size" && i + 1 < argc)
      size = std::atoi(argv[++i]);
    else if (a == "--dpi" && i + 1 < argc)
      dpi = std::atoi(argv[++i]);
    else if (a == "--width" && i + 1 < argc)
      width = std::atoi(argv[++i]);
    else if (a == "--rows" && i + 1 < argc)
      rows = std::atoi(argv[++i]);
    else
      files.push_back(argv[i]);
  }
  if (font == nullptr || files.size() != 2 || width < 16 || rows < 0 || rows > 65535) {
    std::fputs(
        "usage: kv-make-page --font F.ttf [--size PT] [--dpi N] [--width PIXELS] "
        "[--rows N] TEXT OUT.pcx\n",
        stderr);
    return 2;
  }
  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kv-make-page: cannot read %s\n", files[0]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), {});
  Typesetter t(font, size, dpi);
  const int margin = width / 16;
  std::vector<std::u32string> lines;
  std::istringstream paragraphs(text);
  for (std::string p; std::getline(paragraphs, p);) {
    for (auto& l : wrap(t, utf8_to_u32(p), width - 2 * margin)) lines.push_back(l);
  }
  if (lines.empty()) lines.push_back(U"");
  const int lh = t.line_height();
  const int height = rows > 0 ? rows : int(lines.size()) * lh + 2 * margin;
  Page page{width, height, std::vector<uint8_t>(size_t(width) * height, 0)};
  for (int k = 0, y = margin; y + lh <= height - margin / 2; ++k, y += lh) {
    if (rows == 0 && k >= int(lines.size())) break;
    t.set(page, margin, y, lines[k % lines.size()]);
  }
  write_pcx(page, files[1]);
  return 0;
}
