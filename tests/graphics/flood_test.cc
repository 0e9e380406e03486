// Flood fill with solid and patterned styles.
#include <string>
#include <utility>
#include <vector>

#include "screen_fixture.h"

namespace {

class FloodTest : public ScreenTest {
 protected:
  // A white rectangle (colour 15) inside a black frame at (100, 50)-(140, 70).
  void WhiteRoom() {
    SetColor(0);
    Solid_Box(0, 0, 639, 349);
    SetColor(15);
    Solid_Box(101, 51, 139, 69);
  }
  static bool InRoom(int x, int y) { return x >= 101 && x <= 139 && y >= 51 && y <= 69; }

  // Draws a picture given as rows of characters at (x0, y0): '#' colour 1, '.' colour 0.
  static void Picture(int x0, int y0, const std::vector<std::string>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        SetColor(rows[r][c] == '#' ? 1 : 0);
        Solid_Box(x0 + c, y0 + r, x0 + c, y0 + r);
      }
    }
  }
};

TEST_F(FloodTest, TransparentDashedFillColoursExactlyThePixelsWithOddSum) {
  WhiteRoom();
  const auto before = Screen();
  SetPtrnLogic(PTRN_TRANSPARENT, 0);
  SetFillStyle(dashed_fill_pattern, 1, 1);
  SetColor(4);
  Flood(120, 60);
  ExpectScreen(before,
               [](int x, int y, int old) { return InRoom(x, y) && (x + y) % 2 == 1 ? 4 : old; });
}

TEST_F(FloodTest, OpaqueDashedFillPaintsTheZeroBitsInTheBackgroundColour) {
  WhiteRoom();
  const auto before = Screen();
  SetPtrnLogic(PTRN_OPAQUE, 2);
  SetFillStyle(dashed_fill_pattern, 1, 1);
  SetColor(4);
  Flood(101, 51);
  ExpectScreen(before, [](int x, int y, int old) {
    if (!InRoom(x, y)) return old;
    return (x + y) % 2 == 1 ? 4 : 2;
  });
}

TEST_F(FloodTest, ScaledPatternIsAnchoredToTheScreenOrigin) {
  WhiteRoom();
  const auto before = Screen();
  SetPtrnLogic(PTRN_TRANSPARENT, 0);
  SetFillStyle(dashed_fill_pattern, 3, 2);
  SetColor(9);
  Flood(110, 60);
  ExpectScreen(before, [](int x, int y, int old) {
    const int row = (y / 2) % 16;
    const uint16_t bits = dashed_fill_pattern[row];
    const bool one = bits >> (15 - (x / 3) % 16) & 1;
    return InRoom(x, y) && one ? 9 : old;
  });
}

TEST_F(FloodTest, SeedOfTheCurrentColourDrawsNothing) {
  WhiteRoom();
  const auto before = Screen();
  SetColor(15);
  Flood(120, 60);
  EXPECT_EQ(Screen(), before);
}

// A winding region with dead ends, spirals entered from either side and a second region
// that touches it only diagonally: exactly the 4-connected pixels of the seed's colour are
// filled, also with a transparent pattern, which leaves pixels of the seed's colour behind.
TEST_F(FloodTest, FillsExactlyTheFourConnectedRegion) {
  const std::vector<std::string> art = {
      "##################", "#....#....#....#.#", "#.##.#.##.#.##.#.#", "#.#..#.#..#.#..#.#",
      "#.#.##.#.##.#.##.#", "#.#....#....#...##", "#.########.#####.#", "#........#.......#",
      "########.#.#######", "#........#.......#", "##################",
  };
  // Reference: the 4-connected '.' cells reached from the seed cell (1, 1).
  const int rows = static_cast<int>(art.size()), cols = static_cast<int>(art[0].size());
  std::vector<std::vector<bool>> region(rows, std::vector<bool>(cols));
  std::vector<std::pair<int, int>> todo = {{1, 1}};
  region[1][1] = true;
  while (!todo.empty()) {
    auto [r, c] = todo.back();
    todo.pop_back();
    const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& n : next) {
      if (art[n[0]][n[1]] == '.' && !region[n[0]][n[1]]) {
        region[n[0]][n[1]] = true;
        todo.push_back({n[0], n[1]});
      }
    }
  }
  ASSERT_FALSE(region[1][16]) << "the right-hand corridor must stay a separate region";

  for (uint16_t logic : {PTRN_OPAQUE, PTRN_TRANSPARENT}) {
    SCOPED_TRACE(logic);
    SetColor(1);
    Solid_Box(0, 0, 639, 349);
    Picture(200, 100, art);
    const auto before = Screen();
    SetPtrnLogic(logic, 7);
    SetFillStyle(dashed_fill_pattern, 1, 1);
    SetColor(12);
    Flood(201, 101);
    ExpectScreen(before, [&](int x, int y, int old) {
      const int r = y - 100, c = x - 200;
      if (r < 0 || r >= rows || c < 0 || c >= cols || !region[r][c]) return old;
      return (x + y) % 2 == 1 ? 12 : (logic == PTRN_OPAQUE ? 7 : old);
    });
  }
}

// Under OR with a colour whose bits the region already has, filled pixels keep the seed's
// colour; the fill must still end and change nothing.
TEST_F(FloodTest, EndsWhenTheLogicLeavesTheSeedColourUnchanged) {
  SetColor(7);
  Solid_Box(0, 0, 639, 349);
  SetDrawLogic(LOGIC_OR);
  SetColor(3);
  const auto before = Screen();
  Flood(320, 175);
  EXPECT_EQ(Screen(), before);
}

TEST_F(FloodTest, XorFillWritesEachPixelOnce) {
  SetColor(5);
  Solid_Box(10, 10, 30, 20);
  SetDrawLogic(LOGIC_XOR);
  SetColor(5);
  Flood(0, 0);  // the colour-0 surround: XOR 5 turns it to 5, the seed's colour is 0
  ExpectScreen(Screen(), [](int, int, int) { return 5; });
}

}  // namespace
