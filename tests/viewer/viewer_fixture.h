// Test fixture of the page viewer: a headless PC in the 640 x 350 mode with the Graphics
// layout's image pane cleared to white, test pages written as PCX files and opened as the
// " Load .PCX " command opens them, and a check of the pane against the page's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pcx_fixture.h"

// A page of text-like ink: words of small glyph blobs on lines, different in every row.
Bitmap text_page(uint16_t bytes_per_line, uint16_t rows, uint32_t seed = 1);
// File offset of the start of every row of pcx_file(page) (rows + 1 entries).
std::vector<uint32_t> row_offsets(const Bitmap& page);

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Screen colour 0, the pane of the layout `my` white, as the layout switch leaves them.
  static void paint_pane();
  // Writes the file, opens it into Head, allocates the address array and resets the view;
  // false (with a failure) when any step fails.
  bool open(const std::vector<uint8_t>& pcx);
  bool open(const Bitmap& page) { return open(pcx_file(page)); }
  // Viewer(PSW) at (top, left) on the PC; stores the rows it decoded in *decoded.
  int16_t view(int top, int left, uint32_t* decoded = nullptr);
  // Expects the pane to show `page` from (top, left), white where the page has no pixel,
  // and the screen outside the pane untouched (colour 0). rows_known: image rows past it
  // are expected white (a truncated file).
  void expect_pane(const Bitmap& page, int top, int left, int rows_known = 1 << 30);

  TempDir dir_;
  std::string path_;
};
