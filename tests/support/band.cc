/*
 * Keeps rows of 1-bit pixels in separate heap blocks and points the recogniser's global row table
 * at them. The picture constructor delegates to the sized one, which checks the size, allocates
 * the rows and installs them, and then draws on top. fill, draw and picture reach pixels through
 * set and is_ink, so clipping at the band's edges is decided there. The globals hold raw pointers
 * into the object, so a second band alive at the same time would replace the first one's
 * installation.
 */
#include "support/band.h"

#include <algorithm>
#include <stdexcept>

#include "recognition/recogntc.h"

namespace {

// bytes_per_row, or if it is 0 just enough bytes for the widest picture row (at least one).
int row_bytes(const std::vector<std::string>& picture, int bytes_per_row) {
  if (bytes_per_row > 0) return bytes_per_row;
  size_t widest = 0;
  for (const std::string& text : picture) widest = std::max(widest, text.size());
  // Rounds up to whole bytes: 9 pixels need (9 + 7) / 8 = 2.
  return static_cast<int>(std::max<size_t>(1, (widest + 7) / 8));
}

}  // namespace

Band::Band(const std::vector<std::string>& picture, int bytes_per_row, int base)
    : Band(static_cast<int>(picture.size()), row_bytes(picture, bytes_per_row), base) {
  draw(0, base, picture);
}

Band::Band(int rows, int bytes_per_row, int base)
    : bytes_(static_cast<int16_t>(bytes_per_row)), base_(static_cast<int16_t>(base)) {
  if (rows < 0 || rows > RING_ROWS || bytes_per_row < 0) {
    throw std::invalid_argument("band size out of range");
  }
  for (int k = 0; k < rows; ++k) {
    // make_unique zeroes the array, so a new band starts white.
    rows_.push_back(std::make_unique<uint8_t[]>(static_cast<size_t>(bytes_per_row)));
  }
  install();
}

Band::~Band() {
  // The rows are freed right after this body, so RowPtrs must let go of them first.
  for (auto& p : RowPtrs) p = nullptr;
  Base = 0;
  FirstEmptyStr = 0;
  FirstFullStr = 0;
  LenStrGood = 0;
}

void Band::install() {
  for (int k = 0; k < RING_ROWS; ++k) {
    RowPtrs[k] = k < rows() ? rows_[static_cast<size_t>(k)].get() : nullptr;
  }
  Base = base_;
  FirstEmptyStr = rows();
  FirstFullStr = 0;
  LenStrGood = bytes_;
}

void Band::set(int x, int y, bool ink) {
  if (y < base_ || y - base_ >= rows() || x < 0 || x >= width()) return;
  // Bit 7 is the leftmost pixel: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
  const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
  uint8_t& b = rows_[static_cast<size_t>(y - base_)][static_cast<size_t>(x / 8)];
  b = ink ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
}

bool Band::is_ink(int x, int y) const {
  if (y < base_ || y - base_ >= rows() || x < 0 || x >= width()) return false;
  return (rows_[static_cast<size_t>(y - base_)][static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

void Band::fill(int x0, int y0, int lx, int ly) {
  for (int y = std::max(y0, static_cast<int>(base_)); y < std::min(y0 + ly, base_ + rows()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x0 + lx, static_cast<int>(width())); ++x) {
      set(x, y);
    }
  }
}

void Band::draw(int x, int y, const std::vector<std::string>& picture) {
  for (size_t r = 0; r < picture.size(); ++r) {
    for (size_t c = 0; c < picture[r].size(); ++c) {
      if (picture[r][c] == '#') set(x + static_cast<int>(c), y + static_cast<int>(r));
    }
  }
}

std::string Band::picture(int y) const {
  std::string s;
  for (int x = 0; x < width(); ++x) s += is_ink(x, y) ? '#' : '.';
  return s;
}

Segment Band::whole() const {
  return Segment(0, base_, width(), rows(), SegAttr(0, 0, 0, 0, 0, 0, 0, 1, SEG_BUILT));
}
