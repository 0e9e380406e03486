// Modes, palette, drawing state setters and retrace waits.
#include "platform/bios.h"
#include "screen_fixture.h"

namespace {

// Checks modes, palette, state setters and retrace counting by calling the library and reading
// back two places: graph, the library's own state, and ega, the adapter's planes and palette. The
// fixture has already entered mode 1 through InitEGAgraphics, so tests start from there. They can
// change mode without cleaning up, because the next SetUp restarts the headless machine and resets
// graph.
class ModePaletteTest : public ScreenTest {};

TEST_F(ModePaletteTest, InitEndsInTheBiosModeWithItsStandardPalette) {
  EXPECT_EQ(bios_get_video_mode(), kBiosEgaHiresMode);
  const uint8_t standard[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ega.palette[i], standard[i]) << i;
  EXPECT_EQ(ega_rgb(ega.palette[3]), 0x00AAAAu);
  EXPECT_EQ(ega_rgb(ega.palette[12]), 0xFF5555u);
  // Palette bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55: 0x14 is red 0xAA
  // with green 0x55, a brown.
  EXPECT_EQ(ega_rgb(ega.palette[6]), 0xAA5500u);
  EXPECT_EQ(graph.mode, 1);
  EXPECT_EQ(GetColor(), 15);
  ExpectScreen(Screen(), [](int, int, int) { return 0; });
}

TEST_F(ModePaletteTest, LeaveReturnsToTheModeInForceBeforeInit) {
  LeaveEGAgraphics();
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
  // Before any InitEGAgraphics the remembered mode is text mode 3.
  graph = GraphState{};
  bios_set_video_mode(kBiosEgaHiresMode);
  LeaveEGAgraphics();
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
}

TEST_F(ModePaletteTest, ModeNumbersAboveSixSelectTextMode) {
  SetColor(3);
  Set_Mode(9);
  EXPECT_EQ(graph.mode, 0);
  EXPECT_EQ(bios_get_video_mode(), kBiosTextMode);
  EXPECT_EQ(GetColor(), 3);  // text mode changes nothing else
}

TEST_F(ModePaletteTest, SetModeClearsThePlanesAndLoadsItsPalette) {
  Scatter();
  SetColor(2);
  Moveab(5, 6);
  Set_Mode(1);
  ExpectScreen(Screen(), [](int, int, int) { return 0; });
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(graph.cur_x, 5);
  // Set_Mode loads 0x06 here, whereas InitEGAgraphics ends with 0x14 in the adapter's entry 6.
  EXPECT_EQ(graph.palette[6], 0x06);
  EXPECT_EQ(ega.palette[8], 0x38);
}

// The other planar modes draw within their own geometry: a box over everything fills
// exactly width / 8 * height bytes of each plane.
TEST_F(ModePaletteTest, OtherModesDrawWithinTheirGeometry) {
  struct Case {
    int16_t mode;
    int width, height;
    uint8_t palette8;
  };
  const Case cases[] = {{2, 512, 430, 0x38},
                        {3, 512, 512, 0x38},
                        {4, 640, 200, 0x10},
                        {5, 640, 480, 0x38},
                        {6, 752, 410, 0x38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode change must clear the planes, or bytes from a larger earlier mode would be counted:
    // 512 x 512 fills 32768 in each plane, 640 x 200 only 16000.
    Set_Mode(c.mode);
    EXPECT_EQ(graph.width, c.width);
    EXPECT_EQ(graph.height, c.height);
    EXPECT_EQ(ega.palette[8], c.palette8);
    SetColor(15);
    Solid_Box(-1, -1, 2000, 2000);
    // Mode 2 gives 512 / 8 * 430 = 27520 bytes, so byte 27519 must be full and byte 27520 empty.
    const int bytes = c.width / 8 * c.height;
    int set = 0;
    for (int i = 0; i < kEgaPlaneBytes; ++i) set += ega.plane[3][i] == 0xFF;
    EXPECT_EQ(set, bytes);
    EXPECT_EQ(ega.plane[0][bytes - 1], 0xFF);
    EXPECT_EQ(ega.plane[0][bytes], 0x00);
  }
}

TEST_F(ModePaletteTest, SetMapComposesLevelsAndGetColorMapDecodesThem) {
  struct Case {
    int red, green, blue;
    uint8_t value;
  };
  // The 2 in a level goes to bits 0 to 2 and the 1 to bits 3 to 5, in the order blue, green, red.
  // Levels 1, 3, 2 give red 0x20, green 0x12 and blue 0x01, together 0x33.
  const Case cases[] = {
      {0, 0, 0, 0x00}, {2, 0, 0, 0x04}, {1, 0, 0, 0x20}, {3, 3, 3, 0x3F},
      {0, 2, 1, 0x0A}, {2, 1, 0, 0x14}, {1, 3, 2, 0x33},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetColorMap(21, c.red, c.green, c.blue), 1);  // index 21 & 15 = 5
    EXPECT_EQ(ega.palette[5], c.value);
    int16_t r = -1, g = -1, b = -1;
    GetColorMap(5, &r, &g, &b);
    EXPECT_EQ(r, c.red);
    EXPECT_EQ(g, c.green);
    EXPECT_EQ(b, c.blue);
  }
  // The three levels would compose to 0, so reading 0x2A back shows that the raw value wins.
  SetMap(2, 0x2A, 0, 0, 0);  // a raw value
  EXPECT_EQ(ega.palette[2], 0x2A);
  EXPECT_EQ(graph.palette[2], 0x2A);
}

TEST_F(ModePaletteTest, SettersMaskTheirArguments) {
  SetColor(17);
  EXPECT_EQ(GetColor(), 1);
  SetDrawLogic(7);
  EXPECT_EQ(graph.logic, LOGIC_XOR);
  SetPtrnLogic(PTRN_TRANSPARENT, 9);
  EXPECT_EQ(graph.ptrn_logic, PTRN_TRANSPARENT);
  EXPECT_EQ(graph.ptrn_background, 9);
}

TEST_F(ModePaletteTest, FillStyleIsSolidOnlyWhenEveryRowIsFull) {
  uint16_t style[18];
  for (int r = 0; r < 16; ++r) style[r] = 0xFFFF;
  // Elements 16 and 17 are the horizontal and vertical scale; zero is taken as 1.
  style[16] = 0;
  style[17] = 0;
  SetFStyle(style);
  EXPECT_TRUE(graph.fill_solid);
  EXPECT_EQ(graph.fill_xscale, 1);
  EXPECT_EQ(graph.fill_yscale, 1);
  // One clear bit in one row is enough to make the style patterned.
  style[11] = 0xFFFE;
  style[16] = 4;
  SetFStyle(style);
  EXPECT_FALSE(graph.fill_solid);
  EXPECT_EQ(graph.fill_xscale, 4);
  SetFillStyle(normal_fill_pattern, 1, 1);
  EXPECT_TRUE(graph.fill_solid);
  SetFillStyle(dashed_fill_pattern, 1, 1);
  EXPECT_FALSE(graph.fill_solid);
}

TEST_F(ModePaletteTest, EraseClearsThePageAndKeepsTheLogic) {
  Scatter();
  SetDrawLogic(LOGIC_OR);
  Erase();
  ExpectScreen(Screen(), [](int, int, int) { return 0; });
  EXPECT_EQ(graph.logic, LOGIC_OR);
}

TEST_F(ModePaletteTest, RetraceWaitsCountFrames) {
  const uint64_t start = retrace_count();
  VretWait(3);
  EXPECT_EQ(retrace_count() - start, 3u);
  VretWait(0);
  // Zero and negative counts return without a frame being counted.
  VretWait(-2);
  EXPECT_EQ(retrace_count() - start, 3u);
}

}  // namespace
