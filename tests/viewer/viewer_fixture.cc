/*
 * Draws pseudo-random pages of ink blobs, hands them to the viewer as PCX files and compares the
 * whole emulated screen with the page. The steps meet in the program's globals: the layout my
 * places the pane, open() fills Head and the address array, and view() sets the position in PSW. A
 * test therefore calls open(), then view(), then expect_pane() with the same top and left.
 */
#include "viewer_fixture.h"

#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "recognition/recogntc.h"
#include "shell/pcx_v.h"
#include "shell/viewexe.h"

Bitmap text_page(uint16_t bytes_per_line, uint16_t rows, uint32_t seed) {
  Bitmap page(bytes_per_line, rows);
  uint32_t s = seed;
  // The shift drops the low bits, which repeat after short cycles modulo 2^32, and leaves 24, so
  // the casts to int stay non-negative.
  auto next = [&] { return (s = s * 1664525u + 1013904223u) >> 8; };
  const int width = bytes_per_line * 8;
  // A glyph reaches at most row line + 11 and column x + 6, so the two loop conditions keep it on
  // the page.
  for (int line = 4; line + 12 < rows; line += 20) {
    for (int x = 6 + static_cast<int>(next() % 16); x + 8 < width;) {
      const int glyph_width = 3 + static_cast<int>(next() % 5);
      const int glyph_top = line + static_cast<int>(next() % 3);
      const int glyph_bottom = line + 8 + static_cast<int>(next() % 4);
      page.box(x, glyph_top, x + glyph_width - 1, glyph_bottom);
      // A hole in the glyph, so that rows of one blob differ.
      for (int y = glyph_top + 1 + static_cast<int>(next() % 4); y < glyph_bottom - 1; y += 3)
        page.row(y)[(x + 1) / 8] &= static_cast<uint8_t>(~(0x80 >> ((x + 1) % 8)));
      x += glyph_width + 1 + static_cast<int>(next() % 2) + (next() % 5 == 0 ? 6 : 0);
    }
  }
  return page;
}

std::vector<uint32_t> row_offsets(const Bitmap& page) {
  // Rows encoded in 10 and 12 bytes give the header size, then 10 and 22 more: the last entry is
  // the end of the data.
  std::vector<uint32_t> offsets{PCX_HEADER_SIZE};
  for (int y = 0; y < page.rows; ++y) {
    offsets.push_back(
        offsets.back() +
        static_cast<uint32_t>(pcx_encode_row(page.row(y), page.bytes_per_line).size()));
  }
  return offsets;
}

void ViewerTest::SetUp() {
  headless_start();
  graph = GraphState{};
  mouse = MouseState{};
  InitEGAgraphics(1);
  ResetMouse();
  my = ScreenLayout{};
  my.mode = LAYOUT_GRAPHICS;
  my.graph_top = 48;
  my.graph_height = 274;
  // Takes the pane's box from my, so the layout has to be set first.
  paint_pane();
  Head = PcxInfo{};
  path_ = dir_.file("page.pcx");
}

void ViewerTest::paint_pane() {
  SetColor(0);
  Solid_Box(0, 0, kEgaWidth - 1, kEgaHeight - 1);
  SetColor(15);
  Solid_Box(static_cast<int16_t>(my.graph_column * 8), my.graph_top,
            static_cast<int16_t>((my.graph_column + my.graph_width_bytes) * 8 - 1),
            static_cast<int16_t>(my.graph_top + my.graph_height - 1));
}

void ViewerTest::TearDown() {
  LeavePCXView(&PSW);
}

bool ViewerTest::open(const std::vector<uint8_t>& pcx) {
  write_bytes(path_, pcx);
  Head = PcxInfo{};
  Head.file_name = path_.c_str();
  EXPECT_EQ(InfoPcx(Head), PCX_OK);
  if (Head.handle == -1) return false;
  EXPECT_EQ(init_adress_array(static_cast<int16_t>(Head.y_max)), 0);
  if (cur_adress == nullptr) return false;
  InitPSWStruct(&PSW);
  return true;
}

int16_t ViewerTest::view(int top, int left, uint32_t* decoded) {
  PSW.top = static_cast<int16_t>(top);
  PSW.left = static_cast<int16_t>(left);
  // The counter runs on between calls; the difference is this view's rows.
  const uint32_t before = viewer_rows_decoded;
  const int result = headless_run([] { return Viewer(PSW); });
  if (decoded) *decoded = viewer_rows_decoded - before;
  return static_cast<int16_t>(result);
}

void ViewerTest::expect_pane(const Bitmap& page, int top, int left, int rows_known) {
  const int x0 = my.graph_column * 8;
  const int x1 = x0 + my.graph_width_bytes * 8;
  const int y0 = my.graph_top;
  const int y1 = y0 + my.graph_height;
  int wrong = 0;
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) {
      int want = 0;
      if (x >= x0 && x < x1 && y >= y0 && y < y1) {
        // left counts bytes: with left 2, the pane's fourth column is page column 19.
        const int px = left * 8 + x - x0;
        const int py = top + y - y0;
        // Tested before page.ink(), so that no pixel outside the bitmap is asked for.
        const bool on_page = px < page.bytes_per_line * 8 && py < page.rows;
        want = on_page && py < rows_known && page.ink(px, py) ? 0 : 15;
      }
      const int got = ega_pixel(x, y);
      // Only the first five mismatches are printed, but all are counted for the final check.
      if (got != want && ++wrong <= 5) {
        ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << got << ", expected " << want
                      << " (view top " << top << ", left " << left << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}
