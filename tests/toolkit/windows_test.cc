// Windows: drawing, the screen copies beneath them, edge bytes, and the XOR highlight.
#include <cstring>

#include "graphics/egalibtc.h"
#include "platform/ega.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

using WindowTest = ToolkitTest;

void scribble_inside(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SetColor(9);
  Rectab(x1, y1, x2, y2, 1);
  SetColor(4);
  Lineab(x1, y1, x2, y2);
}

TEST_F(WindowTest, ClosingASavingWindowBringsBackExactlyThePixelsUnderIt) {
  DefineWindow(2, 0, 170, 90, 470, 230, 15, 15, 3, " About ", 1);
  InitWindows();
  fill_noise(1);
  std::vector<uint8_t> before = screen_pixels();
  OpenWindow(2);
  EXPECT_GT(count_differences(before, screen_pixels()), 30000);
  scribble_inside(180, 100, 460, 220);  // drawing inside after opening does not matter
  CloseWindow(2);
  EXPECT_EQ(count_differences(before, screen_pixels()), 0);
  set_cur_window(2);
  for (uint8_t* p : cur_window->background.plane) EXPECT_EQ(p, nullptr);
}

TEST_F(WindowTest, ClosingAWindowWithoutSavingLeavesItsPicture) {
  DefineWindow(12, 0, 23, 5, 630, 340, 15, 15, 3, " Recognition ", 0);
  InitWindows();
  fill_noise(2);
  OpenWindow(12);
  std::vector<uint8_t> open = screen_pixels();
  CloseWindow(12);
  EXPECT_EQ(count_differences(open, screen_pixels()), 0);
}

TEST_F(WindowTest, OpenAndCloseSwitchTheWindowAndItemAreas) {
  static const MenuStyle style = {14, 0, 1, 1, 1, 1, 15, 0, 4, 4, 1, 1, 7};
  DefineWindow(14, 6, 36, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
  DefineMenu(14, &style, 15, " Load .PCX ", 2, 16, " Load .TXT ", 2, 0);
  InitWindows();
  auto enabled = [](int16_t id) {
    set_cur_area(id);
    return cur_area->enabled;
  };
  EXPECT_EQ(enabled(14) + enabled(15) + enabled(16), 0);
  OpenWindow(14);
  EXPECT_EQ(enabled(14) + enabled(15) + enabled(16), 3);
  CloseWindow(14);
  EXPECT_EQ(enabled(14) + enabled(15) + enabled(16), 0);
}

TEST_F(WindowTest, TitledWindowHasFrameTitleBarAndInterior) {
  // (170, 90)-(470, 230), fill 15, title colour 15, frame colour 3, title " About ".
  DefineWindow(2, 0, 170, 90, 470, 230, 15, 15, 3, " About ", 1);
  InitWindows();
  OpenWindow(2);
  struct Probe {
    int x, y, color;
  } probes[] = {
      {170, 90, 0},   {470, 230, 0},   // outer outline in colour 0
      {171, 91, 3},   {172, 150, 3},   // frame rings
      {173, 150, 0},  {467, 150, 0},   // inner outline at left + 3 and right - 3
      {174, 93, 3},   {466, 108, 3},   // title bar corners, frame colour
      {250, 109, 0},                   // line under the title bar
      {174, 150, 15}, {466, 226, 15},  // interior
  };
  for (const Probe& p : probes) EXPECT_EQ(ega_pixel(p.x, p.y), p.color) << p.x << "," << p.y;
  // Title centred: 7 characters starting at (170 + 470 + 1 - 56) / 2 = 292; its first cell is
  // a blank drawn opaque on the frame colour, the 'A' cell holds colour-15 ink.
  int ink = 0;
  for (int y = 94; y < 108; ++y) {
    for (int x = 300; x < 308; ++x) ink += ega_pixel(x, y) == 15;
  }
  EXPECT_GT(ink, 10);
  for (int y = 94; y < 108; ++y) EXPECT_EQ(ega_pixel(292, y), 3);
}

TEST_F(WindowTest, RewriteHeaderRepaintsTheTitleBarOnly) {
  DefineWindow(12, 0, 23, 5, 630, 340, 15, 15, 3, " Recognition ", 0);
  DefineWindow(2, 0, 170, 90, 470, 230, 15, 15, 3, " About ", 1);
  InitWindows();
  OpenWindow(12);
  std::vector<uint8_t> before = screen_pixels();
  set_cur_window(2);
  rewrite_header(12, " IMAGE.PCX ");
  EXPECT_EQ(cur_window->id, 2);
  set_cur_window(12);
  EXPECT_STREQ(cur_window->title, " Recognition ");
  std::vector<uint8_t> after = screen_pixels();
  int changed = 0;
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) {
      if (before[y * kEgaWidth + x] != after[y * kEgaWidth + x]) {
        ++changed;
        EXPECT_TRUE(x >= 27 && x <= 626 && y >= 8 && y <= 23) << x << "," << y;
      }
    }
  }
  EXPECT_GT(changed, 0);
}

TEST_F(WindowTest, RestoreWritesOnlyThePixelsInsideTheRectangle) {
  // Columns 13 to 20 live in the bytes of columns 8 to 23.
  fill_noise(3);
  IrgbBuffer saved{};
  get_irgb_buff(&saved, get_region_size(13, 10, 20, 12));
  EXPECT_EQ(get_region_size(13, 10, 20, 12), 6);
  save_region(13, 10, 20, 12, &saved);
  std::vector<uint8_t> original = screen_pixels();
  SetColor(5);
  Rectab(0, 0, 40, 20, 1);  // the whole neighbourhood changes before the restore
  std::vector<uint8_t> changed = screen_pixels();
  rest_region(13, 10, 20, 12, &saved, 0);
  for (int y = 0; y <= 20; ++y) {
    for (int x = 0; x <= 40; ++x) {
      bool inside = x >= 13 && x <= 20 && y >= 10 && y <= 12;
      const std::vector<uint8_t>& expected = inside ? original : changed;
      EXPECT_EQ(ega_pixel(x, y), expected[y * kEgaWidth + x]) << x << "," << y;
    }
  }
  free_irgb_buff(&saved);
}

// A copy whose rows alias the screen rows just below the rectangle shows the order in which
// rest_region writes: top row first shifts the picture up by one row, bottom row first spreads
// the row below the rectangle over all of it.
TEST_F(WindowTest, RestoreOrderFollowsTheTopDownFlag) {
  for (int top_down = 0; top_down <= 1; ++top_down) {
    fill_noise(4);
    std::vector<uint8_t> original = screen_pixels();
    IrgbBuffer alias{};
    for (int p = 0; p < 4; ++p) alias.plane[p] = &ega.plane[p][101 * kEgaRowBytes];
    rest_region(0, 100, 639, 104, &alias, static_cast<int16_t>(top_down));
    for (int y = 100; y <= 104; ++y) {
      int source_row = top_down ? y + 1 : 105;
      for (int x = 0; x < kEgaWidth; x += 37) {
        EXPECT_EQ(ega_pixel(x, y), original[source_row * kEgaWidth + x])
            << "top_down " << top_down << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(WindowTest, ARectanglePartlyOffTheScreenIsCopiedOnlyWhereItIsOnIt) {
  fill_noise(6);
  std::vector<uint8_t> original = screen_pixels();
  IrgbBuffer saved{};
  get_irgb_buff(&saved, get_region_size(600, 340, 700, 360));
  save_region(600, 340, 700, 360, &saved);
  SetColor(2);
  Rectab(560, 330, 639, 349, 1);
  rest_region(600, 340, 700, 360, &saved, 1);
  for (int y = 330; y < kEgaHeight; ++y) {
    for (int x = 560; x < kEgaWidth; ++x) {
      int expected = x >= 600 && y >= 340 ? original[y * kEgaWidth + x] : 2;
      EXPECT_EQ(ega_pixel(x, y), expected) << x << "," << y;
    }
  }
  free_irgb_buff(&saved);
}

TEST_F(WindowTest, RegionArithmetic) {
  EXPECT_EQ(get_row_width(170, 470), 38);
  EXPECT_EQ(get_region_size(170, 90, 470, 230), 38 * 141);
  EXPECT_EQ(get_row_width(8, 15), 1);
  EXPECT_EQ(get_row_width(7, 8), 2);
}

TEST_F(WindowTest, HighlightInvertsAndUnhighlightRestoresEveryPixel) {
  DefineArea(15, 7, 37, 44, 132, 59);
  DefineArea(16, 7, 37, 61, 132, 76);
  fill_noise(5);
  std::vector<uint8_t> before = screen_pixels();
  AreaHighlight hl{};
  set_cur_area(15);
  IntensCurArea(&hl);
  EXPECT_EQ(hl.active, 1);
  for (int x = 37; x <= 132; x += 5) {
    EXPECT_EQ(ega_pixel(x, 50), 15 - before[50 * kEgaWidth + x]) << x;
  }
  std::vector<uint8_t> once = screen_pixels();
  IntensCurArea(&hl);  // already on that area: nothing changes
  EXPECT_EQ(count_differences(once, screen_pixels()), 0);

  set_cur_area(16);
  IntensCurArea(&hl);  // moves: the first area comes back, the second is inverted
  for (int x = 37; x <= 132; x += 5) {
    EXPECT_EQ(ega_pixel(x, 50), before[50 * kEgaWidth + x]) << x;
    EXPECT_EQ(ega_pixel(x, 70), 15 - before[70 * kEgaWidth + x]) << x;
  }
  NormalArea(&hl);
  EXPECT_EQ(hl.active, 0);
  EXPECT_EQ(count_differences(before, screen_pixels()), 0);
  NormalArea(&hl);  // inactive: nothing
  EXPECT_EQ(count_differences(before, screen_pixels()), 0);
  EXPECT_EQ(GetColor(), 15);  // the colour in force before is back
}

TEST_F(WindowTest, LeavingWithAWindowOpenFreesEverything) {
  DefineWindow(2, 0, 170, 90, 470, 230, 15, 15, 3, nullptr, 1);
  DefineArea(39, 10, 256, 113, 501, 132);
  InitWindows();
  OpenWindow(2);
  LeaveWindows();  // the leak checker of the sanitizer build sees the screen copy
  EXPECT_EQ(first_window, nullptr);
  EXPECT_EQ(first_area, nullptr);
  EXPECT_EQ(cur_window, nullptr);
  EXPECT_EQ(cur_area, nullptr);
}

}  // namespace
