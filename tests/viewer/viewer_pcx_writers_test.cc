// The page viewer on pages as other writers leave them: pad bits past the header's width, and
// a palette that makes the file's 1 bits ink.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "viewer_fixture.h"

namespace {

void put_word(std::vector<uint8_t>& file, int offset, uint16_t v) {
  file[offset] = uint8_t(v & 0xFF);
  file[offset + 1] = uint8_t(v >> 8);
}

TEST_F(ViewerTest, PadColumnsPastTheHeaderWidthShowAsPaper) {
  // 8 x 40 - 5 columns; the writer filled the last 5 bits of every row with 0, which is ink
  // to a PCX reader that takes the row's bytes as the image.
  constexpr int kWidth = 8 * 40 - 5;
  Bitmap page = text_page(40, 300);
  page.box(kWidth - 3, 0, kWidth - 1, 299);  // ink up to the last column
  for (int y = 0; y < 300; ++y)
    for (int x = kWidth; x < 8 * 40; ++x) page.row(y)[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
  Bitmap written = page;
  written.box(kWidth, 0, 8 * 40 - 1, 299);
  std::vector<uint8_t> file = pcx_file(written);
  put_word(file, 8, kWidth - 1);
  ASSERT_TRUE(open(file));
  ASSERT_EQ(view(0, 0), 0);
  expect_pane(page, 0, 0);
  // Rows drawn after a scroll are decoded the same way.
  ASSERT_EQ(view(20, 0), 0);
  expect_pane(page, 20, 0);
}

TEST_F(ViewerTest, AWhiteBlackPaletteShowsThePageTheRightWayRound) {
  const Bitmap page = text_page(30, 200);
  // The file's bits are the ink itself: encode the complement, which the encoder complements.
  Bitmap complement = page;
  for (uint8_t& b : complement.bits) b = uint8_t(~b);
  std::vector<uint8_t> file = pcx_file(complement);
  const uint8_t white_black[] = {255, 255, 255, 0, 0, 0};
  std::copy(std::begin(white_black), std::end(white_black), file.begin() + 16);
  ASSERT_TRUE(open(file));
  ASSERT_EQ(view(0, 0), 0);
  expect_pane(page, 0, 0);
}

}  // namespace
