// Coordinates off the screen: drawing is cut at the screen's edges and the byte transfers at
// the planes' ends; nothing is written outside the planes (the sanitizer build checks the
// memory, these tests the visible result).
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "screen_fixture.h"

namespace {

constexpr int kScreenBytes = kEgaRowBytes * kEgaHeight;  // 28000
constexpr uint8_t kSentinel = 0xA5;

class ClippingTest : public ScreenTest {
 protected:
  // The plane bytes past the screen get a sentinel.
  static void MarkBeyondScreen() {
    for (auto& plane : ega.plane)
      std::memset(plane + kScreenBytes, kSentinel, kEgaPlaneBytes - kScreenBytes);
  }
  static bool BeyondScreenIntact() {
    for (auto& plane : ega.plane) {
      for (int i = kScreenBytes; i < kEgaPlaneBytes; ++i) {
        if (plane[i] != kSentinel) return false;
      }
    }
    return true;
  }
};

TEST_F(ClippingTest, DrawingFarOffTheScreenStaysOnTheScreen) {
  const uint8_t icon[] = {20, 20};
  std::vector<uint8_t> icon_data(2 + 400, 7);
  std::memcpy(icon_data.data(), icon, 2);
  const int16_t points[] = {SHRT_MIN, SHRT_MIN, SHRT_MAX, SHRT_MAX, -5, 400};
  const std::function<void()> calls[] = {
      [] { Solid_Box(SHRT_MIN, SHRT_MIN, SHRT_MAX, SHRT_MAX); },
      [] { Solid_Box(630, 340, 900, 900); },
      [] { Solid_Box(-20, -20, -1, -1); },
      [] { Empty_Box(-10, -10, 700, 400); },
      [] { Lineab(SHRT_MIN, 3, SHRT_MAX, 3); },
      [] { Lineab(-100, -100, 800, 500); },
      [] { Lineab(320, SHRT_MIN, 320, SHRT_MAX); },
      [&] {
        Moveab(0, 0);
        Poly_Line(3, points);
      },
      [] { Textab(636, 345, "WWWW"); },
      [] { Textab(-5, -7, "Hello"); },
      [] { Textab(-8, 0, "\xDB\xDB"); },  // a whole cell left of the screen
      [] { Textab(-16, 3, "ab"); },
      [] { Textab(SHRT_MIN, SHRT_MAX, "x"); },
      [] { Textab(630, 100, "a long line that runs past the right edge"); },
      [&] { show_icon(630, 340, icon_data.data()); },
      [] { Flood(-1, -1); },
      [] { Flood(640, 350); },
      [] { Flood(0, 0); },
  };
  SetPtrnLogic(PTRN_OPAQUE, 9);
  SetColor(12);
  for (size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    MarkBeyondScreen();
    calls[i]();
    EXPECT_TRUE(BeyondScreenIntact());
  }
}

TEST_F(ClippingTest, TextAtTheRightEdgeDoesNotWrapIntoTheNextRow) {
  SetColor(15);
  SetPtrnLogic(PTRN_OPAQUE, 15);
  Textab(636, 10, "\xDB\xDB");
  ExpectScreen(Screen(), [](int x, int y, int) { return x >= 636 && y >= 10 && y < 24 ? 15 : 0; });
}

TEST_F(ClippingTest, TextLeftOfTheScreenKeepsOnlyItsVisibleCells) {
  SetColor(15);
  SetPtrnLogic(PTRN_OPAQUE, 15);
  Textab(-8, 0, "\xDB\xDB");
  Textab(-13, 20, "\xDB\xDB");
  ExpectScreen(Screen(), [](int x, int y, int) {
    return (x < 8 && y < 14) || (x < 3 && y >= 20 && y < 34) ? 15 : 0;
  });
}

TEST_F(ClippingTest, BoxPartlyOffTheScreenFillsItsVisiblePart) {
  SetColor(6);
  Solid_Box(-50, 340, 5, 500);
  ExpectScreen(Screen(), [](int x, int y, int) { return x <= 5 && y >= 340 ? 6 : 0; });
}

TEST_F(ClippingTest, LineFromFarAwayPlotsItsVisiblePixels) {
  SetColor(3);
  Lineab(-10, -10, 20, 20);
  ExpectScreen(Screen(), [](int x, int y, int) { return x == y && x <= 20 ? 3 : 0; });
}

// The byte transfers address the planes: bytes whose source or destination lies outside the
// 64 KiB plane are skipped, the others move.
TEST_F(ClippingTest, ByteTransfersAreCutAtThePlanesEnds) {
  uint8_t row[400];  // four plane rows of 100 bytes
  std::memset(row, 0x0F, sizeof row);
  OutGraphStringASM(row, -3, 100, 5, 1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(ega.plane[p][0], 0xF0);
    EXPECT_EQ(ega.plane[p][1], 0xF0);
    EXPECT_EQ(ega.plane[p][2], 0x00);
  }
  OutGraphStringASM(row, 32760, 100, 100, 9);  // planes above 4: the four planes
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(ega.plane[p][32760], 0xF0);
    EXPECT_EQ(ega.plane[p][32859], 0xF0);
    EXPECT_EQ(ega.plane[p][32860], 0x00);
  }
  Scatter();
  std::vector<uint8_t> before(ega.plane[0], ega.plane[0] + kEgaPlaneBytes);
  // The band runs past the plane's end: only its first 736 bytes have a source inside.
  ScrollASM(0, 800, 0, 100, 10);
  EXPECT_EQ(0, std::memcmp(&ega.plane[0][64000], &before[64800], 736));
  EXPECT_EQ(0, std::memcmp(&ega.plane[0][64736], &before[64736], kEgaPlaneBytes - 64736));

  Scatter();
  before.assign(ega.plane[0], ega.plane[0] + kEgaPlaneBytes);
  CopyBlockASM(70, 815, 20, 10, 5, COPY_DOWN);  // every destination is past the end
  EXPECT_EQ(0, std::memcmp(ega.plane[0], before.data(), kEgaPlaneBytes));
  CopyBlockASM(0, -5, 10, 10, 3, COPY_LEFT);
  CopyBlockASM(SHRT_MAX, SHRT_MAX, SHRT_MAX, 3, SHRT_MAX, COPY_RIGHT);
  CopyBlockASM(SHRT_MIN, SHRT_MIN, 4, 4, SHRT_MIN, COPY_UP);
  ScrollASM(0, SHRT_MIN, 0, SHRT_MAX, 1);
}

}  // namespace
