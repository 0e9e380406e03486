// The page viewer on the headless PC: the pane against the page's pixels, the rows decoded
// per call, the page address array, and its failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "failing_new.h"
#include "mouse/msmouse.h"
#include "platform/dos_file.h"
#include "platform/ega.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"
#include "viewer_fixture.h"

namespace {

constexpr int kPaneRows = 274;

TEST_F(ViewerTest, FirstDrawShowsThePaneAndRecordsEveryRowDecoded) {
  const Bitmap page = text_page(100, 600);
  ASSERT_TRUE(open(page));
  EXPECT_EQ(last_know_adress(600), 0);  // only the header's end is known
  uint32_t decoded = 0;
  ASSERT_EQ(view(0, 0, &decoded), 0);
  expect_pane(page, 0, 0);
  EXPECT_EQ(decoded, uint32_t{kPaneRows});
  const std::vector<uint32_t> offsets = row_offsets(page);
  for (int r = 0; r <= kPaneRows; ++r) ASSERT_EQ(cur_adress[r], offsets[r]) << "row " << r;
  EXPECT_EQ(cur_adress[kPaneRows + 1], 0u);
  EXPECT_EQ(last_know_adress(600), kPaneRows);
  EXPECT_EQ(old_top, 0);
  EXPECT_EQ(old_left, 0);
  EXPECT_EQ(mouse_set, 0);  // the cursor is shown again
}

struct Move {
  int top, left;
  uint32_t decoded;  // rows that come into view, or the whole pane
};

TEST_F(ViewerTest, ScrollingDecodesOnlyTheRowsThatComeIntoView) {
  const Bitmap page = text_page(100, 600, 7);  // 28 bytes wider than the pane
  ASSERT_TRUE(open(page));
  const Move moves[] = {
      {0, 0, kPaneRows},   {1, 0, 1},          {138, 0, 137},     {1, 0, 137},
      {0, 0, 1},           {0, 0, kPaneRows},  // the same place again: the whole pane
      {0, 20, kPaneRows},  {0, 28, kPaneRows}, {0, 5, kPaneRows},  // sideways: a strip of each
      {274, 5, kPaneRows},                                         // a whole pane down: everything
      {326, 5, 52},                                                // the last pane
      {189, 5, 137},       {0, 5, 189},
  };
  for (const Move& m : moves) {
    uint32_t decoded = 0;
    ASSERT_EQ(view(m.top, m.left, &decoded), 0);
    expect_pane(page, m.top, m.left);
    EXPECT_EQ(decoded, m.decoded) << "top " << m.top << " left " << m.left;
    if (HasFailure()) break;
  }
  EXPECT_EQ(cur_adress[600], row_offsets(page)[600]);  // the last row fills the last entry
}

TEST_F(ViewerTest, ImageSmallerThanThePane) {
  const Bitmap page = text_page(40, 100, 3);
  ASSERT_TRUE(open(page));
  uint32_t decoded = 0;
  ASSERT_EQ(view(0, 0, &decoded), 0);
  expect_pane(page, 0, 0);
  EXPECT_EQ(decoded, 100u);
  EXPECT_EQ(cur_adress[100], row_offsets(page)[100]);
  EXPECT_EQ(last_know_adress(100), 99);
}

TEST_F(ViewerTest, AllLayoutPane) {
  my.graph_top = 148;
  my.graph_height = 174;
  paint_pane();
  const Bitmap page = text_page(72, 400, 5);
  ASSERT_TRUE(open(page));
  const Move moves[] = {{0, 0, 174}, {87, 0, 87}, {226, 0, 139}, {0, 0, 174}};
  for (const Move& m : moves) {
    uint32_t decoded = 0;
    ASSERT_EQ(view(m.top, m.left, &decoded), 0);
    expect_pane(page, m.top, m.left);
    EXPECT_EQ(decoded, m.decoded) << "top " << m.top;
  }
}

TEST_F(ViewerTest, ARowNotYetKnownIsReachedFromTheLastKnownRow) {
  const Bitmap page = text_page(60, 900, 9);
  ASSERT_TRUE(open(page));
  uint32_t decoded = 0;
  ASSERT_EQ(view(0, 0), 0);
  // Rows 274 .. 625 are decoded to find where row 626 starts; only 274 are drawn.
  ASSERT_EQ(view(626, 0, &decoded), 0);
  expect_pane(page, 626, 0);
  EXPECT_EQ(decoded, 900u - kPaneRows);
  EXPECT_EQ(cur_adress[900], row_offsets(page)[900]);
}

TEST_F(ViewerTest, RowCountLimit) {
  struct Case {
    int16_t rows;
    int16_t result;
  } cases[] = {{0, 0}, {8000, 0}, {8001, 2}, {-1, 2}, {static_cast<int16_t>(40000), 2}};
  for (const Case& c : cases) {
    delete_adress_array();
    EXPECT_EQ(init_adress_array(c.rows), c.result) << c.rows;
    EXPECT_EQ(cur_adress != nullptr, c.result == 0) << c.rows;
    if (cur_adress != nullptr) {
      EXPECT_EQ(cur_adress[0], 128u);
      for (int r = 1; r <= c.rows; ++r) ASSERT_EQ(cur_adress[r], 0u) << r;
    }
  }
  EXPECT_EQ(delete_adress_array(), 0);
  EXPECT_EQ(cur_adress, nullptr);
  EXPECT_EQ(last_know_adress(10), 0);
}

TEST_F(ViewerTest, AnEightThousandRowPageIsViewedToItsEnd) {
  const Bitmap page = text_page(20, 8000, 11);
  ASSERT_TRUE(open(page));
  ASSERT_EQ(view(0, 0), 0);
  ASSERT_EQ(view(8000 - kPaneRows, 0), 0);
  expect_pane(page, 8000 - kPaneRows, 0);
  EXPECT_EQ(cur_adress[8000], row_offsets(page)[8000]);
  EXPECT_EQ(last_know_adress(8000), 7999);
}

TEST_F(ViewerTest, NoMemoryLeavesThePaneAndTheViewAlone) {
  const Bitmap page = text_page(100, 600);
  ASSERT_TRUE(open(page));
  ASSERT_EQ(view(0, 0), 0);
  for (int failing : {1, 2}) {  // the file buffer, then the row buffer
    fail_nothrow_array_new(failing);
    const uint32_t rows_before = viewer_rows_decoded;
    EXPECT_EQ(view(137, 0), VIEWER_NO_MEMORY);
    fail_nothrow_array_new(0);
    EXPECT_EQ(viewer_rows_decoded, rows_before);
    EXPECT_EQ(old_top, 0);
    expect_pane(page, 0, 0);
  }
}

TEST_F(ViewerTest, AFileClosedUnderTheViewerIsAReadError) {
  const Bitmap page = text_page(100, 600);
  ASSERT_TRUE(open(page));
  ASSERT_EQ(view(0, 0), 0);
  ASSERT_EQ(dos_close(Head.handle), 0);
  EXPECT_EQ(view(137, 0), VIEWER_READ_ERROR);
  EXPECT_EQ(mouse_set, 1);  // left hidden for the message box that follows
  Head.handle = -1;
  EXPECT_EQ(view(0, 0), VIEWER_READ_ERROR);
}

TEST_F(ViewerTest, ATruncatedFileShowsPaperWhereItsDataIsMissing) {
  const Bitmap page = text_page(100, 300, 13);
  std::vector<uint8_t> pcx = pcx_file(page);
  const std::vector<uint32_t> offsets = row_offsets(page);
  pcx.resize(offsets[120] + 5);  // five bytes of row 120 are left
  ASSERT_TRUE(open(pcx));
  ASSERT_EQ(view(0, 0), 0);
  expect_pane(page, 0, 0, 120);
  ASSERT_EQ(view(26, 0), 0);  // rows past the end, decoded from offsets past the end
  expect_pane(page, 26, 0, 120);
}

TEST_F(ViewerTest, WideRowsOfTheLongestCodesStayInsideTheBuffer) {
  // Every byte its own two-byte run: 16000 bytes of codes per row, more than the buffer
  // holds beyond its refill point. A short first row puts the next rows' starts off the
  // buffer's halves; a read past the buffer shows in the sanitizer build.
  constexpr uint16_t kWidth = 8000;
  Bitmap page(kWidth, 40);
  std::vector<uint8_t> pcx = pcx_header(kWidth, 40);
  std::vector<size_t> starts;
  for (int y = 0; y < page.rows; ++y) {
    starts.push_back(pcx.size());
    if (y == 0) {
      const std::vector<uint8_t> paper = pcx_encode_row(page.row(0), kWidth);
      pcx.insert(pcx.end(), paper.begin(), paper.end());
      continue;
    }
    for (int b = 0; b < kWidth; ++b) {
      const auto ink = static_cast<uint8_t>((b * 31 + y * 17) % 251);
      page.row(y)[b] = ink;
      pcx.push_back(0xC1);
      pcx.push_back(static_cast<uint8_t>(~ink));
    }
  }
  ASSERT_TRUE(open(pcx));
  ASSERT_EQ(view(0, 0), 0);
  expect_pane(page, 0, 0);
  ASSERT_EQ(view(0, 72), 0);
  expect_pane(page, 0, 72);
  EXPECT_EQ(cur_adress[40], pcx.size());
  // The same page cut short after the first code of its sixth row.
  pcx.resize(starts[5] + 1);
  LeavePCXView(&PSW);
  ASSERT_TRUE(open(pcx));
  ASSERT_EQ(view(0, 0), 0);
  expect_pane(page, 0, 0, 5);
}

}  // namespace
