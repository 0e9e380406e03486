// Mending of broken strokes: what each mending adds to a row, and that a page read band by
// band, with rows kept over from one band to the next, is mended as the whole page would be.
#include "recognition/mend_strokes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/band.h"
#include "recognition/recogntc.h"

namespace {

// A row of pixels as text: '#' ink, '.' paper, eight a byte.
std::vector<uint8_t> bits(const std::string& s) {
  std::vector<uint8_t> row((s.size() + 7) / 8, 0);
  for (size_t x = 0; x < s.size(); ++x)
    if (s[x] == '#') row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return row;
}

std::string text(const std::vector<uint8_t>& row, size_t width) {
  std::string s;
  for (size_t x = 0; x < width; ++x) s += (row[x / 8] & (0x80 >> (x % 8))) != 0 ? '#' : '.';
  return s;
}

struct Case {
  const char* name;
  StrokeMending mending;
  const char* above;  // null: paper
  const char* row;
  const char* below;
  const char* mended;
};

TEST(MendRow, EachMendingAddsOnlyThePixelsItCloses) {
  const Case cases[] = {
      // A stem cut across by one row of paper, on both sides of a byte's end.
      {"bridge closes a one-row cut", StrokeMending::Bridge, "......##.#......", "................",
       "......##.#......", "......##.#......"},
      {"bridge adds only where above and below meet", StrokeMending::Bridge, "##..............",
       "..........##....", ".##.............", ".#........##...."},
      // Ink above only: the stroke ends there, nothing is added.
      {"bridge needs ink on both sides", StrokeMending::Bridge, "......####......",
       "................", nullptr, "................"},
      // A notch: the paper pixel has ink in seven of its eight neighbours.
      {"fill closes a notch", StrokeMending::Fill, ".......###......", ".......#.#......",
       ".......###......", ".......###......"},
      // A one-pixel break through a stroke three rows thick, across the byte's end: six
      // neighbours. Two glyphs one pixel apart are joined the same way.
      {"fill closes a one-pixel break", StrokeMending::Fill, "....####.#######", "....####.#######",
       "....####.#######", "....############"},
      // The same break through a stroke two rows thick has four.
      {"fill leaves a break in a thinner stroke", StrokeMending::Fill, "....####.#######",
       "....####.#######", "................", "....####.#######"},
      // Four neighbours are not five: a diagonal touch stays open.
      {"fill leaves a corner", StrokeMending::Fill, "......##........", "........##......",
       "................", "........##......"},
      {"fill adds nothing to a lone pixel", StrokeMending::Fill, "................",
       ".......#........", "................", ".......#........"},
      {"off adds nothing", StrokeMending::Off, "......##.#......", "................",
       "......##.#......", "................"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> row = bits(c.row);
    const std::vector<uint8_t> above = c.above != nullptr ? bits(c.above) : row;
    const std::vector<uint8_t> below = c.below != nullptr ? bits(c.below) : row;
    std::vector<uint8_t> out(row.size(), 0xAA);
    mend_row(c.mending, c.above != nullptr ? above.data() : nullptr, row.data(),
             c.below != nullptr ? below.data() : nullptr, static_cast<int16_t>(row.size()),
             out.data());
    EXPECT_EQ(text(out, 16), c.mended) << c.name;
  }
}

// A page of random marks, its rows mended in one pass from their neighbours as they were.
std::vector<std::vector<uint8_t>> mended_whole(const std::vector<std::vector<uint8_t>>& page,
                                               StrokeMending mending) {
  std::vector<std::vector<uint8_t>> out = page;
  const auto bytes = static_cast<int16_t>(page[0].size());
  for (size_t y = 0; y < page.size(); ++y)
    mend_row(mending, y > 0 ? page[y - 1].data() : nullptr, page[y].data(),
             y + 1 < page.size() ? page[y + 1].data() : nullptr, bytes, out[y].data());
  return out;
}

struct Bands {
  // Each band: its first page row and its rows; the last band ends the page.
  std::vector<std::pair<int16_t, int16_t>> bands;
  // A band's last row that the next band does not begin with: released as decoded.
  int released = -1;
};

TEST(MendBand, APageReadInBandsIsMendedAsTheWholePage) {
  std::mt19937 random(7);
  std::vector<std::vector<uint8_t>> page(60, std::vector<uint8_t>(5, 0));
  for (auto& row : page)
    for (uint8_t& b : row) b = static_cast<uint8_t>(random() & random());
  const Bands cases[] = {
      {{{0, 60}}},                      // one band, the last
      {{{0, 20}, {20, 40}}, 19},        // every row of the first band finished
      {{{0, 25}, {18, 30}, {40, 20}}},  // rows kept over into the next band
      {{{0, 30}, {29, 31}}},            // only the first band's last row kept
  };
  for (const StrokeMending mending : {StrokeMending::Bridge, StrokeMending::Fill}) {
    const auto whole = mended_whole(page, mending);
    for (const Bands& c : cases) {
      std::vector<std::vector<uint8_t>> ring = page;
      RunMending = mending;
      reset_mending();
      LenStrGood = 5;
      for (size_t k = 0; k < c.bands.size(); ++k) {
        Base = c.bands[k].first;
        FirstEmptyStr = c.bands[k].second;
        for (int16_t r = 0; r < FirstEmptyStr; ++r) RowPtrs[r] = ring[Base + r].data();
        mend_band(k + 1 == c.bands.size());
      }
      RunMending = StrokeMending::Off;
      reset_mending();
      for (size_t y = 0; y < page.size(); ++y)
        ASSERT_EQ(ring[y], static_cast<int>(y) == c.released ? page[y] : whole[y])
            << "row " << y << " of " << c.bands.size() << " bands";
    }
  }
}

TEST(MendBand, OffLeavesTheRowsAsDecoded) {
  std::vector<std::vector<uint8_t>> ring(3, std::vector<uint8_t>(2, 0));
  ring[0][0] = 0xF0;
  ring[2][0] = 0xF0;
  RunMending = StrokeMending::Off;
  reset_mending();
  LenStrGood = 2;
  Base = 0;
  FirstEmptyStr = 3;
  for (int16_t r = 0; r < 3; ++r) RowPtrs[r] = ring[r].data();
  mend_band(true);
  EXPECT_EQ(ring[1][0], 0);
}

}  // namespace
