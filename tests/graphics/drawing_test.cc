// Boxes and lines under the pixel-write rule.
#include <set>
#include <utility>

#include "screen_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Checks boxes, rectangles and lines by reading the screen back as colour indices and comparing it
// with a rule for each pixel or an exact pixel set. The function apply is the reference for the
// four write logics, with XOR as its default, and is used over a scattered screen. PlotLine turns
// one line on an erased screen into a set, so the order of plotting doesn't matter. The fixture
// resets the graphics state before each test, so no colour or logic carries over.
int apply(int logic, int old, int c) {
  switch (logic) {
    case LOGIC_REPLACE:
      return c;
    case LOGIC_AND:
      return old & c;
    case LOGIC_OR:
      return old | c;
    default:
      return old ^ c;
  }
}

class DrawingTest : public ScreenTest {};

// Every logic, with boxes whose edges fall inside bytes: only the covered pixels change, to
// op(old, c), plane by plane; the rest of each partly covered byte keeps its colour.
TEST_F(DrawingTest, BoxWritesOpOfOldAndColourOnCoveredPixelsOnly) {
  struct Case {
    int logic, color, x1, y1, x2, y2;
  };
  const Case cases[] = {
      {LOGIC_REPLACE, 9, 3, 2, 5, 4},  // inside one byte
      {LOGIC_AND, 6, 5, 1, 22, 3},     // partial first and last byte, one whole byte
      {LOGIC_OR, 10, 7, 0, 8, 6},      // one pixel in each of two bytes
      {LOGIC_XOR, 13, 1, 5, 630, 7},   // long span, partial edge bytes
      {LOGIC_XOR, 15, 8, 9, 15, 9},    // exactly one byte
      {LOGIC_REPLACE, 0, 600, 340, 639, 349},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "logic " << c.logic << " box " << c.x1 << ".." << c.x2);
    Scatter();
    const auto before = Screen();
    SetDrawLogic(c.logic);
    SetColor(c.color);
    Solid_Box(c.x1, c.y1, c.x2, c.y2);
    ExpectScreen(before, [&](int x, int y, int old) {
      const bool in = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
      // The second case ANDs with 6: an old 13 becomes 4 (1101 & 0110 = 0100), while pixels
      // outside x 5 to 22 keep their colour.
      return in ? apply(c.logic, old, c.color) : old;
    });
  }
}

TEST_F(DrawingTest, BoxCornersInAnyOrderFillTheSameRectangle) {
  SetColor(4);
  Solid_Box(3, 1, 10, 5);
  const auto reference = Screen();
  const int corners[][4] = {{10, 5, 3, 1}, {3, 5, 10, 1}, {10, 1, 3, 5}};
  for (const auto& k : corners) {
    Erase();
    Solid_Box(k[0], k[1], k[2], k[3]);
    EXPECT_EQ(Screen(), reference) << k[0] << "," << k[1] << " " << k[2] << "," << k[3];
  }
}

TEST_F(DrawingTest, XorBoxTwiceRestoresTheScreen) {
  Scatter();
  const auto before = Screen();
  SetDrawLogic(7);  // & 3 = XOR
  SetColor(15);
  Solid_Box(13, 20, 301, 77);
  // Rules out a box that draws nothing, which would pass the second comparison too.
  EXPECT_NE(Screen(), before);
  Solid_Box(13, 20, 301, 77);
  EXPECT_EQ(Screen(), before);
}

TEST_F(DrawingTest, RectabDrawsNothingForOnePointAndALineForOneColumn) {
  SetColor(2);
  // A single point gives nothing, filled or not, unlike Lineab, which plots one pixel when both
  // ends are equal.
  Rectab(40, 40, 40, 40, 1);
  Rectab(40, 40, 40, 40, 0);
  ExpectScreen(Screen(), [](int, int, int) { return 0; });
  for (int filled : {0, 1}) {
    Erase();
    Rectab(17, 10, 17, 14, filled);
    ExpectScreen(Screen(), [](int x, int y, int) { return x == 17 && y >= 10 && y <= 14 ? 2 : 0; });
  }
}

TEST_F(DrawingTest, EmptyBoxXorLeavesCornersAtTheirOldColour) {
  SetDrawLogic(LOGIC_XOR);
  SetColor(5);
  Empty_Box(10, 10, 20, 15);
  ExpectScreen(Screen(), [](int x, int y, int) {
    const bool corner = (x == 10 || x == 20) && (y == 10 || y == 15);
    const bool edge = ((y == 10 || y == 15) && x >= 10 && x <= 20) ||
                      ((x == 10 || x == 20) && y >= 10 && y <= 15);
    // An XOR corner lies on two edges and is written twice, 0 ^ 5 ^ 5 = 0; the other edge pixels
    // are written once and show 5.
    return corner ? 0 : edge ? 5 : 0;
  });
}

Pixels PlotLine(int x0, int y0, int x1, int y1) {
  Erase();
  SetColor(1);
  Lineab(x0, y0, x1, y1);
  Pixels got;
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) {
      if (ega_pixel(x, y) != 0) got.insert({x, y});
    }
  }
  return got;
}

TEST_F(DrawingTest, BresenhamLinesPlotTheExpectedPixels) {
  struct Case {
    int x0, y0, x1, y1;
    Pixels want;
  };
  // In the first line x is the major axis and y rises 2 in 5: at x = 1 to 4 the exact y is 0.4,
  // 0.8, 1.2 and 1.6, which rounds to 0, 1, 1 and 2. The reversed line must give the same pixels.
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {10, 10, 10, 10, {{10, 10}}},
      // Steep: y is the major axis.
      {3, 0, 4, 4, {{3, 0}, {3, 1}, {4, 2}, {4, 3}, {4, 4}}},
      // A tie goes to x; the diagonal steps both axes every pixel.
      {7, 7, 4, 4, {{7, 7}, {6, 6}, {5, 5}, {4, 4}}},
      {2, 9, 6, 9, {{2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}}},
      {20, 3, 20, 0, {{20, 0}, {20, 1}, {20, 2}, {20, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlotLine(c.x0, c.y0, c.x1, c.y1), c.want)
        << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

// Drawab leaves the position where it was, not at its end point; Lineab moves it to its first
// point, not its second; Poly_Line leaves it alone.
TEST_F(DrawingTest, LineOperationsLeaveTheCurrentPositionAsDocumented) {
  Moveab(1, 2);
  Drawab(30, 40);
  EXPECT_EQ(graph.cur_x, 1);
  EXPECT_EQ(graph.cur_y, 2);
  Lineab(50, 60, 70, 80);
  EXPECT_EQ(graph.cur_x, 50);
  EXPECT_EQ(graph.cur_y, 60);
  const int16_t points[] = {100, 100, 120, 100};
  Poly_Line(2, points);
  EXPECT_EQ(graph.cur_x, 50);
  EXPECT_EQ(graph.cur_y, 60);
}

TEST_F(DrawingTest, PolyLineStartsAtTheCurrentPosition) {
  SetColor(3);
  Moveab(0, 0);
  const int16_t points[] = {4, 0, 4, 3, 0, 3};
  // Three points give three segments, the first from (0, 0) to (4, 0). The shape stays open:
  // nothing joins (0, 3) back to the start.
  Polyab(3, points, 1);
  ExpectScreen(Screen(), [](int x, int y, int) {
    const bool on = (y == 0 && x <= 4) || (x == 4 && y <= 3) || (y == 3 && x <= 4);
    return on ? 3 : 0;
  });
  Erase();
  // A count of zero draws nothing, not even the current position.
  Poly_Line(0, points);
  ExpectScreen(Screen(), [](int, int, int) { return 0; });
}

}  // namespace
