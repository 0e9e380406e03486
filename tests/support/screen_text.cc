#include "support/screen_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/font.h"
#include "platform/cp866.h"
#include "platform/ega.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

using Bitmap = std::array<uint8_t, kCellHeight>;

bool is_cyrillic(uint8_t c) {
  return c >= 0x80 && (c <= 0xAF || (c >= 0xE0 && c <= 0xF1));
}

bool is_latin(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The glyphs of the font by their pixels. Codes that share a picture read as the first of
// them in `order`: printable ASCII, then the upper half, then the control codes.
struct FontIndex {
  std::map<Bitmap, uint8_t> code_of;
  uint8_t canonical[256];
  // The Cyrillic letter drawn as the code that reads for it (Latin E and Cyrillic Ie), or 0.
  uint8_t cyrillic_twin[256] = {};

  FontIndex() {
    std::vector<int> order;
    for (int c = 0x20; c < 0x7F; ++c) order.push_back(c);
    for (int c = 0x80; c < 0x100; ++c) order.push_back(c);
    for (int c = 0; c < 0x20; ++c) order.push_back(c);
    order.push_back(0x7F);
    for (int c : order) {
      const uint8_t code = static_cast<uint8_t>(c);
      canonical[code] = code_of.emplace(glyph(code), code).first->second;
      if (is_cyrillic(code) && canonical[code] != code) cyrillic_twin[canonical[code]] = code;
    }
  }

  static Bitmap glyph(uint8_t code) {
    Bitmap b;
    for (int r = 0; r < kCellHeight; ++r) b[r] = myfont8x14[code * kCellHeight + r];
    return b;
  }
};

const FontIndex& font_index() {
  static const FontIndex index;
  return index;
}

// The colour index of every pixel of page 0, taken once from the planes.
class ScreenImage {
 public:
  ScreenImage() : pixels_(kEgaWidth * kEgaHeight), next_change_(kEgaWidth * kEgaHeight) {
    for (int i = 0; i < kEgaRowBytes * kEgaHeight; ++i) {
      uint8_t* out = &pixels_[i * 8];
      for (int bit = 0; bit < 8; ++bit) {
        const int shift = 7 - bit;
        out[bit] = static_cast<uint8_t>(
            ((ega.plane[0][i] >> shift) & 1) | (((ega.plane[1][i] >> shift) & 1) << 1) |
            (((ega.plane[2][i] >> shift) & 1) << 2) | (((ega.plane[3][i] >> shift) & 1) << 3));
      }
    }
    for (int y = 0; y < kEgaHeight; ++y) {
      const uint8_t* row = &pixels_[y * kEgaWidth];
      int16_t* next = &next_change_[y * kEgaWidth];
      next[kEgaWidth - 1] = kEgaWidth;
      for (int x = kEgaWidth - 2; x >= 0; --x) {
        next[x] = row[x + 1] != row[x] ? static_cast<int16_t>(x + 1) : next[x + 1];
      }
    }
  }

  // The first x' > x of row y whose pixel differs from the one before it, or 640: pixels
  // x .. x + 7 have one colour when it is beyond x + 7.
  int next_change(int x, int y) const { return next_change_[y * kEgaWidth + x]; }

  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= kEgaWidth || y >= kEgaHeight) return 0;
    return pixels_[y * kEgaWidth + x];
  }

  // The code the cell at (x, y) reads as, or '?'.
  uint8_t read_cell(int x, int y) const {
    int count[16] = {};
    for (int r = 0; r < kCellHeight; ++r) {
      for (int c = 0; c < kCellWidth; ++c) ++count[at(x + c, y + r)];
    }
    int paper = 0;
    for (int k = 1; k < 16; ++k) {
      if (count[k] > count[paper]) paper = k;
    }
    Bitmap ink{};
    for (int r = 0; r < kCellHeight; ++r) {
      for (int c = 0; c < kCellWidth; ++c) {
        if (at(x + c, y + r) != paper) ink[r] |= static_cast<uint8_t>(0x80 >> c);
      }
    }
    const auto& code_of = font_index().code_of;
    if (auto it = code_of.find(ink); it != code_of.end()) return it->second;
    for (auto& row : ink) row = static_cast<uint8_t>(~row);
    if (auto it = code_of.find(ink); it != code_of.end()) return it->second;
    return '?';
  }

  // A quick test that never refuses a cell read_cell reads as `code`: some colour B fills
  // exactly the glyph's 0 pixels (the glyph in ink on paper B), or exactly its 1 pixels (the
  // inverse picture). Rows are compared eight pixels at a time, straight from the planes.
  // The cell must lie on the screen.
  bool may_read_as(int x, int y, uint8_t code) const {
    const uint8_t* g = &myfont8x14[code * kCellHeight];
    for (int inverse = 0; inverse < 2; ++inverse) {
      const uint8_t flip = inverse ? 0x00 : 0xFF;  // turns glyph bits into B's pixels
      int paper = -1;
      for (int r = 0; r < kCellHeight && paper < 0; ++r) {
        const uint8_t want = static_cast<uint8_t>(g[r] ^ flip);
        if (want != 0) paper = at(x + std::countl_zero(want), y + r);
      }
      if (paper < 0) continue;  // B has no pixel in this picture: read_cell never gives it
      bool fits = true;
      for (int r = 0; r < kCellHeight && fits; ++r) {
        fits = colour_mask(paper, x, y + r) == static_cast<uint8_t>(g[r] ^ flip);
      }
      if (fits) return true;
    }
    return false;
  }

 private:
  // The pixels x .. x + 7 of row y that have `colour`, bit 7 for pixel x; x + 7 < 640.
  static uint8_t colour_mask(int colour, int x, int y) {
    const int i = y * kEgaRowBytes + x / 8;
    const int shift = 8 - x % 8;
    uint8_t mask = 0xFF;
    for (int p = 0; p < 4; ++p) {
      const unsigned both = (unsigned{ega.plane[p][i]} << 8) | ega.plane[p][i + 1];
      const uint8_t bits = static_cast<uint8_t>(both >> shift);
      mask &= (colour >> p) & 1 ? bits : static_cast<uint8_t>(~bits);
    }
    return mask;
  }

  std::vector<uint8_t> pixels_;
  std::vector<int16_t> next_change_;
};

std::string to_cp866(const std::string& utf8, bool* ok) {
  std::string text;
  *ok = true;
  for (char32_t cp : utf8_to_u32(utf8)) {
    const int c = cp866_from_unicode(static_cast<uint32_t>(cp));
    if (c < 0) *ok = false;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

}  // namespace

std::string screen_text_at(int x, int y, int chars) {
  const ScreenImage screen;
  const FontIndex& font = font_index();
  std::string text;
  for (int i = 0; i < chars; ++i) {
    text.push_back(static_cast<char>(screen.read_cell(x + i * kCellWidth, y)));
  }
  // A letter that Latin and Cyrillic draw alike reads as Cyrillic in a word that has a
  // letter only Cyrillic has and none only Latin has.
  auto code = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  auto in_word = [&](size_t i) {
    return is_latin(code(i)) || is_cyrillic(code(i)) || font.cyrillic_twin[code(i)] != 0;
  };
  for (size_t start = 0; start < text.size();) {
    if (!in_word(start)) {
      ++start;
      continue;
    }
    size_t end = start;
    bool cyrillic = false, latin = false;
    for (; end < text.size() && in_word(end); ++end) {
      if (font.cyrillic_twin[code(end)] != 0) continue;
      cyrillic |= is_cyrillic(code(end));
      latin |= is_latin(code(end));
    }
    if (cyrillic && !latin) {
      for (size_t i = start; i < end; ++i) {
        if (font.cyrillic_twin[code(i)] != 0)
          text[i] = static_cast<char>(font.cyrillic_twin[code(i)]);
      }
    }
    start = end;
  }
  return text;
}

bool screen_shows(const std::string& text, int* x, int* y) {
  const int n = static_cast<int>(text.size());
  if (n == 0 || n * kCellWidth > kEgaWidth) return false;
  const FontIndex& font = font_index();
  std::vector<uint8_t> want(n);
  int key = -1;  // the first cell whose glyph has ink: the one every position is tried on
  for (int i = 0; i < n; ++i) {
    want[i] = font.canonical[static_cast<uint8_t>(text[i])];
    if (key < 0 && want[i] != ' ') key = i;
  }
  if (key < 0) key = 0;
  // A row of the key glyph with both ink and paper: at any place that reads as the glyph,
  // that row of the cell has two colours. Runs of places where it has one are skipped.
  int mixed_row = -1;
  for (int r = 0; r < kCellHeight && mixed_row < 0; ++r) {
    const uint8_t bits = myfont8x14[want[key] * kCellHeight + r];
    if (bits != 0 && bits != 0xFF) mixed_row = r;
  }
  const ScreenImage screen;
  const int key_dx = key * kCellWidth;
  for (int top = 0; top + kCellHeight <= kEgaHeight; ++top) {
    for (int left = 0; left + n * kCellWidth <= kEgaWidth; ++left) {
      if (mixed_row >= 0) {
        const int change = screen.next_change(left + key_dx, top + mixed_row);
        if (change > left + key_dx + kCellWidth - 1) {
          left = change - kCellWidth - key_dx;  // the first place whose row holds the change
          continue;
        }
      }
      if (!screen.may_read_as(left + key_dx, top, want[key])) continue;
      bool all = true;
      for (int i = 0; i < n && all; ++i) {
        all = screen.read_cell(left + i * kCellWidth, top) == want[i];
      }
      if (!all) continue;
      if (x) *x = left;
      if (y) *y = top;
      return true;
    }
  }
  return false;
}

bool screen_shows_utf8(const std::string& utf8, int* x, int* y) {
  bool ok = false;
  const std::string text = to_cp866(utf8, &ok);
  return ok && screen_shows(text, x, y);
}

std::string screen_text_at_utf8(int x, int y, int chars) {
  std::string out;
  for (char c : screen_text_at(x, y, chars)) {
    append_utf8(out, cp866_to_unicode(static_cast<uint8_t>(c)));
  }
  return out;
}
