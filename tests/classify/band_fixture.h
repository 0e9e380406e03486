// A band of image rows drawn from text pictures ('#' ink, anything else white), installed
// as the current band (RowPtrs, FirstEmptyStr, LenStrGood, Base 0, FirstFullStr 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Band {
 public:
  // bytes_per_row 0: just wide enough for the widest picture row.
  explicit Band(const std::vector<std::string>& picture, int bytes_per_row = 0);
  // An empty band of the given size.
  Band(int rows, int bytes_per_row);
  ~Band();
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  // Draws a picture with its top-left pixel at (x, y).
  void Draw(int x, int y, const std::vector<std::string>& picture);
  void Set(int x, int y, bool ink = true);
  bool Ink(int x, int y) const;
  uint8_t* Row(int y) { return rows_[y].data(); }
  // The row as a picture of '#' and '.'.
  std::string Picture(int y) const;

 private:
  void Install();
  int width_bytes_;
  std::vector<std::vector<uint8_t>> rows_;
};
