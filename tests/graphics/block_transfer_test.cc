// Image rows, scrolling and block moves by whole bytes.
#include <cstring>
#include <vector>

#include "screen_fixture.h"

namespace {

// Checks the routines that move whole bytes in the four bit planes against a picture worked out in
// plain memory. A typical test fills the planes with Scatter, takes a Copy, runs one transfer,
// applies the same move to the copy and compares with ExpectPlanes. That comparison covers the
// full plane, so a stray write below the visible screen shows too.
class BlockTransferTest : public ScreenTest {
 protected:
  using Planes = std::vector<std::vector<uint8_t>>;
  static Planes Copy() {
    Planes p(4);
    for (int i = 0; i < 4; ++i) p[i].assign(ega.plane[i], ega.plane[i] + kEgaPlaneBytes);
    return p;
  }
  static void ExpectPlanes(const Planes& want) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(0, std::memcmp(want[i].data(), ega.plane[i], kEgaPlaneBytes)) << "plane " << i;
    }
  }
};

TEST_F(BlockTransferTest, OnePlaneRowIsDrawnInvertedInAllPlanes) {
  Scatter();
  const auto before = Screen();
  const uint8_t row[] = {0xF0, 0x00, 0xFF, 0x5A};
  // Offset 802 is byte 2 of row 10, so x runs from 16 to 39; 0x5A lies beyond the count and must
  // not be drawn.
  OutGraphStringASM(row, 10 * 80 + 2, 4, 3, 1);  // stride 4, count 3: three bytes
  ExpectScreen(before, [&](int x, int y, int old) {
    if (y != 10 || x < 16 || x >= 40) return old;
    const int k = (x - 16) / 8;
    // A set source bit gives colour 0 and a clear one 15: 0xF0 turns x 16 to 19 black and 20 to 23
    // white.
    return (row[k] >> (7 - x % 8) & 1) ? 0 : 15;
  });
}

TEST_F(BlockTransferTest, SeveralPlanesGoEachToItsOwnPlane) {
  Scatter();
  const auto before = Copy();
  // Two planes of two bytes each, stride 3 (one unused byte per plane row).
  const uint8_t rows[] = {0x0F, 0x33, 0xEE, 0xA5, 0xC3, 0xEE};
  OutGraphStringASM(rows, 100 * 80 + 70, 3, 2, 2);
  auto want = before;
  const int at = 100 * 80 + 70;
  // Bytes are stored complemented (0x0F becomes 0xF0), the 0xEE fillers are skipped, and planes 2
  // and 3 must stay as they were.
  want[0][at] = 0xF0;
  want[0][at + 1] = 0xCC;
  want[1][at] = 0x5A;
  want[1][at + 1] = 0x3C;
  ExpectPlanes(want);

  // Four planes of one byte: each plane gets its own complemented row.
  const uint8_t four[] = {0x01, 0x02, 0x04, 0x08};
  OutGraphStringASM(four, 0, 1, 1, 4);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(ega.plane[p][0], static_cast<uint8_t>(~four[p]));
}

TEST_F(BlockTransferTest, ScrollMovesTheBandUpAndKeepsItsLastRows) {
  Scatter();
  const auto before = Copy();
  // The band is 274 rows from row 48, so 48 to 321. Moving up by 14 leaves 62 to 321 as sources,
  // 260 rows that land on 48 to 307.
  ScrollASM(0, 48, 0, 274, 14);
  auto want = before;
  for (int p = 0; p < 4; ++p) {
    std::memmove(&want[p][48 * 80], &before[p][62 * 80], (321 - 62 + 1) * 80);
  }
  ExpectPlanes(want);
  // Rows 308 to 321 kept what they had.
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(0, std::memcmp(&ega.plane[p][308 * 80], &before[p][308 * 80], 14 * 80));
  }
}

// Each direction over a block that overlaps its destination gives the picture a copy
// through a separate buffer gives.
TEST_F(BlockTransferTest, OverlappingBlockMovesMatchACopyThroughABuffer) {
  struct Case {
    int column, row, width, rows, distance, direction;
  };
  const Case cases[] = {
      {10, 50, 20, 30, 1, COPY_UP},    {10, 50, 20, 30, 7, COPY_UP},
      {10, 50, 20, 30, 1, COPY_DOWN},  {10, 50, 20, 30, 13, COPY_DOWN},
      {10, 50, 20, 30, 1, COPY_LEFT},  {10, 50, 20, 30, 5, COPY_LEFT},
      {10, 50, 20, 30, 1, COPY_RIGHT}, {10, 50, 20, 30, 9, COPY_RIGHT},
      {0, 0, 80, 350, 3, COPY_DOWN},   {3, 3, 5, 5, 2, 17},  // any other direction: up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " distance " << c.distance);
    Scatter();
    const auto before = Copy();
    CopyBlockASM(c.column, c.row, c.width, c.rows, c.distance, c.direction);
    int dr = 0, dc = 0;
    switch (c.direction) {
      case COPY_DOWN:
        dr = c.distance;
        break;
      case COPY_LEFT:
        dc = -c.distance;
        break;
      case COPY_RIGHT:
        dc = c.distance;
        break;
      default:
        dr = -c.distance;
        break;
    }
    auto want = before;
    for (int p = 0; p < 4; ++p) {
      for (int j = 0; j < c.rows; ++j) {
        for (int i = 0; i < c.width; ++i) {
          const int src = (c.row + j) * 80 + c.column + i;
          // Reading from the untouched copy keeps already moved bytes from being moved again where
          // the blocks overlap.
          want[p][src + dr * 80 + dc] = before[p][src];
        }
      }
    }
    ExpectPlanes(want);
  }
}

TEST_F(BlockTransferTest, ScrollAndCopyIgnoreTheDrawingLogic) {
  Scatter();
  const auto before = Copy();
  SetDrawLogic(LOGIC_XOR);
  // XOR would mix row 1 into row 0; equality with the old row 1 shows a plain copy.
  CopyBlockASM(0, 1, 80, 1, 1, COPY_UP);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(0, std::memcmp(ega.plane[p], &before[p][80], 80));
}

}  // namespace
