// Text output with the bitmap font, and icons.
#include <cstring>

#include "screen_fixture.h"

namespace {

class TextTest : public ScreenTest {
 protected:
  static bool GlyphBit(uint8_t code, int row, int col) {
    // A glyph is 14 consecutive bytes, one per row, with bit 7 as the leftmost pixel. Row 2 of 'A'
    // (65) is byte 65 * 14 + 2 = 912, and column 0 needs a shift by 7. The shift binds tighter
    // than &, so the mask applies last.
    return myfont8x14[code * 14 + row] >> (7 - col) & 1;
  }
};

TEST_F(TextTest, OpaqueLetterPaintsItsWholeCellAndAdvances) {
  Scatter();
  const auto before = Screen();
  SetColor(0);
  SetPtrnLogic(PTRN_OPAQUE, 15);
  Textab(0, 0, "A");
  EXPECT_EQ(graph.cur_x, 8);
  EXPECT_EQ(graph.cur_y, 0);
  ExpectScreen(before, [](int x, int y, int old) {
    if (x >= 8 || y >= 14) return old;
    return GlyphBit('A', y, x) ? 0 : 15;
  });
}

// At x = 3 each glyph row spans two bytes; pixels 0..2 and 11..15 of those bytes keep
// their colour, under every logic.
TEST_F(TextTest, TextAtAnUnalignedColumnChangesOnlyItsCell) {
  for (int16_t logic : {LOGIC_REPLACE, LOGIC_AND, LOGIC_OR, LOGIC_XOR}) {
    SCOPED_TRACE(logic);
    Scatter();
    // The snapshot follows Scatter and precedes the drawing, so each logic is judged against its
    // own old pixels.
    const auto before = Screen();
    SetDrawLogic(logic);
    SetColor(10);
    SetPtrnLogic(PTRN_OPAQUE, 5);
    Textab(3, 20, "\x8F");  // Cyrillic Pe
    ExpectScreen(before, [&](int x, int y, int old) {
      if (x < 3 || x > 10 || y < 20 || y > 33) return old;
      // Opaque background pixels go through the logic as well as the ink: under AND, an old colour
      // 12 becomes 12 & 10 = 8 on ink and 12 & 5 = 4 beside it.
      const int c = GlyphBit(0x8F, y - 20, x - 3) ? 10 : 5;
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
    });
  }
}

TEST_F(TextTest, TransparentTextChangesOnlyTheGlyphPixels) {
  SetColor(2);
  // A non-zero background lets the test tell pixels left alone from pixels painted with colour 0.
  Solid_Box(0, 0, 100, 40);
  const auto before = Screen();
  SetColor(14);
  SetPtrnLogic(PTRN_TRANSPARENT, 0);
  const char* text = "Kq\xDB\xFB";
  Textab(13, 7, text);
  EXPECT_EQ(graph.cur_x, 13 + 32);
  ExpectScreen(before, [&](int x, int y, int old) {
    // Division truncates towards zero, so x = 6..12 also gives i = 0. The separate x < 13 test is
    // what keeps those columns out of the first cell.
    const int i = (x - 13) / 8;
    if (x < 13 || i > 3 || y < 7 || y > 20) return old;
    // Without the cast, a signed char such as 0xDB would turn negative and index in front of the
    // font table.
    return GlyphBit(static_cast<uint8_t>(text[i]), y - 7, (x - 13) % 8) ? 14 : old;
  });
}

TEST_F(TextTest, TextabLenDrawsExactlyCountCharactersNulsIncluded) {
  SetColor(15);
  SetPtrnLogic(PTRN_OPAQUE, 1);
  const char buffer[] = {'a', 'b', 'c', '\0', 'x', 'y'};
  // A count of 5 takes in the NUL at index 3 and the 'x' after it, but leaves out the 'y'.
  TextabLen(16, 0, buffer, 5);
  EXPECT_EQ(graph.cur_x, 16 + 40);
  // This snapshot is taken after drawing, so the callback ignores the old colour and expects 0
  // outside the text.
  ExpectScreen(Screen(), [&](int x, int y, int) {
    if (x < 16 || x >= 56 || y >= 14) return 0;
    const uint8_t code = static_cast<uint8_t>(buffer[(x - 16) / 8]);
    return GlyphBit(code, y, (x - 16) % 8) ? 15 : 1;
  });
}

TEST_F(TextTest, EmptyTextDrawsNothingAndKeepsThePosition) {
  SetPtrnLogic(PTRN_OPAQUE, 3);
  // The position must still move to column 40, although there is no character to advance over.
  Textab(40, 40, "");
  EXPECT_EQ(graph.cur_x, 40);
  TextabLen(48, 40, "abc", 0);
  EXPECT_EQ(graph.cur_x, 48);
  ExpectScreen(Screen(), [](int, int, int) { return 0; });
}

TEST_F(TextTest, FontCoversTheCodePageSymbolsTheMenusUse) {
  // Full block, check mark, a box-drawing corner, Cyrillic letters: all have ink.
  for (int code : {0xDB, 0xFB, 0xC9, 0x80, 0x9F, 0xA0, 0xEF, 0x41, 0x7A}) {
    int ink = 0;
    // Adds 1 for each row that has a pixel set, so ink counts rows and not pixels.
    for (int r = 0; r < 14; ++r) ink += myfont8x14[code * 14 + r] != 0;
    EXPECT_GT(ink, 0) << std::hex << code;
  }
  for (int r = 0; r < 14; ++r) EXPECT_EQ(myfont8x14[0xDB * 14 + r], 0xFF);
  for (int r = 0; r < 14; ++r) EXPECT_EQ(myfont8x14[' ' * 14 + r], 0);
  // The 8-row font's last row is the Cyrillic variant: Io at 0xF0, a blank at 0xFF.
  int io_ink = 0, blank_ink = 0;
  for (int r = 0; r < 8; ++r) {
    io_ink += myfont8x8[0xF0 * 8 + r] != 0;
    blank_ink += myfont8x8[0xFF * 8 + r] != 0;
  }
  EXPECT_GT(io_ink, 4);
  EXPECT_EQ(blank_ink, 0);
  EXPECT_NE(0, std::memcmp(&myfont8x8[0xF0 * 8], &myfont8x8[0x85 * 8], 8));  // Io is not Ie
}

TEST_F(TextTest, DefineFontSelectsTheTables) {
  DefineFont(nullptr, 0, 2);
  EXPECT_EQ(graph.font, myfont8x8);
  EXPECT_EQ(graph.font_height, 8);
  DefineFont(nullptr, 0, 1);
  EXPECT_EQ(graph.font, myfont8x14);
  EXPECT_EQ(graph.font_height, 14);
  SetColor(1);
  SetPtrnLogic(PTRN_OPAQUE, 0);
  // The previous call left the 14-row font selected. Passing a table with its own height must
  // replace both, or the block would be taller than 8 rows.
  DefineFont(myfont8x8, 8, 0);
  Textab(0, 0, "\xDB");  // a full block of 8 rows
  ExpectScreen(Screen(), [](int x, int y, int) { return x < 8 && y < 8 ? 1 : 0; });
}

TEST_F(TextTest, IconColoursItsPixelsColumnByColumn) {
  // 2 pixels wide, 3 high; the bytes of column 0 come first.
  const uint8_t icon[] = {2, 3, 1, 2, 3, 0x14, 5, 6};
  show_icon(7, 4, icon);
  ExpectScreen(Screen(), [&](int x, int y, int) {
    if (x < 7 || x > 8 || y < 4 || y > 6) return 0;
    // The two size bytes are skipped and only the low four bits count: pixel (8, 4) reads icon[2 +
    // 3 + 0] = 0x14 and shows colour 4.
    return icon[2 + (x - 7) * 3 + (y - 4)] & 15;
  });
}

}  // namespace
