/*
 * Keeps rows of packed pixels and points the global RowPtrs at them, so code that reads those
 * globals sees a drawn picture. Both constructors size the rows before installing them, because
 * the pointers lead into that storage. Later drawing changes the same bytes, so it needs no new
 * install.
 */
#include "band_fixture.h"

#include <algorithm>

#include "recognition/recogntc.h"

Band::Band(const std::vector<std::string>& picture, int bytes_per_row) {
  size_t widest = 0;
  for (const std::string& row : picture) widest = std::max(widest, row.size());
  // Rounds up to whole bytes: a widest row of 10 pixels gives (10 + 7) / 8 = 2.
  width_bytes_ = bytes_per_row > 0 ? bytes_per_row : static_cast<int>((widest + 7) / 8);
  if (width_bytes_ == 0) width_bytes_ = 1;
  rows_.assign(picture.size(), std::vector<uint8_t>(width_bytes_, 0));
  Draw(0, 0, picture);
  Install();
}

Band::Band(int rows, int bytes_per_row) : width_bytes_(bytes_per_row) {
  rows_.assign(rows, std::vector<uint8_t>(width_bytes_, 0));
  Install();
}

Band::~Band() {
  for (int k = 0; k < RING_ROWS; ++k) RowPtrs[k] = nullptr;
  FirstEmptyStr = 0;
}

void Band::Install() {
  for (int k = 0; k < RING_ROWS; ++k) {
    RowPtrs[k] = k < static_cast<int>(rows_.size()) ? rows_[k].data() : nullptr;
  }
  FirstEmptyStr = static_cast<int16_t>(rows_.size());
  FirstFullStr = 0;
  Base = 0;
  LenStrGood = static_cast<int16_t>(width_bytes_);
}

void Band::Draw(int x, int y, const std::vector<std::string>& picture) {
  for (size_t r = 0; r < picture.size(); ++r) {
    for (size_t c = 0; c < picture[r].size(); ++c) {
      if (picture[r][c] == '#') Set(x + static_cast<int>(c), y + static_cast<int>(r));
    }
  }
}

void Band::Set(int x, int y, bool ink) {
  // The leftmost pixel is the high bit: x = 10 lands in byte 1 with mask 0x20.
  const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
  if (ink) {
    rows_[y][x / 8] |= bit;
  } else {
    rows_[y][x / 8] &= static_cast<uint8_t>(~bit);
  }
}

bool Band::Ink(int x, int y) const {
  return (rows_[y][x / 8] & (0x80 >> (x % 8))) != 0;
}

std::string Band::Picture(int y) const {
  std::string s;
  for (int x = 0; x < width_bytes_ * 8; ++x) s += Ink(x, y) ? '#' : '.';
  return s;
}
