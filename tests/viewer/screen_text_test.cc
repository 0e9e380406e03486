// The screen text reader against text drawn by the graphics library.
#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "graphics/font.h"
#include "platform/host/headless.h"

namespace {

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_start();
    graph = GraphState{};
    InitEGAgraphics(1);
    DefineFont(myfont8x14, 14, 0);
  }

  // Text in `ink` on a `paper` box that holds it with a margin.
  static void draw(int x, int y, const std::string& text, int ink, int paper) {
    SetColor(static_cast<int16_t>(paper));
    Solid_Box(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 3),
              static_cast<int16_t>(x + 8 * static_cast<int>(text.size()) + 4),
              static_cast<int16_t>(y + 16));
    SetColor(static_cast<int16_t>(ink));
    SetPtrnLogic(PTRN_TRANSPARENT, 0);
    Textab(static_cast<int16_t>(x), static_cast<int16_t>(y), text.c_str());
  }
};

struct Placed {
  int x, y, ink, paper;
  const char* text;  // code page 866
};

// Cyrillic "Привет, мир" and "Ёё №" in code page 866.
const char kRussian[] = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";
const char kYo[] = "\xF0\xF1 \xFC";

TEST_F(ScreenTextTest, ReadsTextAtAnyOffsetAndColour) {
  const Placed cases[] = {
      {0, 0, 15, 0, "Open"},      {13, 30, 14, 1, " Successful recognition "},
      {101, 61, 0, 7, "a-Z 0~9"}, {250, 90, 4, 15, kRussian},
      {3, 120, 9, 2, kYo},        {627 - 8 * 6, 336, 12, 3, "Bottom"},
  };
  for (const Placed& c : cases) draw(c.x, c.y, c.text, c.ink, c.paper);
  for (const Placed& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(screen_text_at(c.x, c.y, static_cast<int>(text.size())), text) << c.x;
    int x = -1, y = -1;
    EXPECT_TRUE(screen_shows(text, &x, &y)) << text;
    EXPECT_EQ(x, c.x) << text;
    EXPECT_EQ(y, c.y) << text;
  }
  EXPECT_EQ(screen_text_at_utf8(250, 90, 11), "Привет, мир");
  EXPECT_TRUE(screen_shows_utf8("Привет"));
  EXPECT_TRUE(screen_shows_utf8("Ёё №"));
  // The look-alikes: Latin in Latin words, Cyrillic among Cyrillic letters.
  draw(300, 200, "\x8E\xAA\xAD\xAE \x8E\x8A\x8D\x8E Taxes", 15, 0);  // "Окно ОКНО Taxes"
  EXPECT_EQ(screen_text_at_utf8(300, 200, 15), "Окно OKHO Taxes");
  EXPECT_TRUE(screen_shows_utf8("ОКНО"));
  EXPECT_TRUE(screen_shows("O\xAA\xADo"));  // either look-alike is found
}

TEST_F(ScreenTextTest, BlanksAndMisplacedCells) {
  draw(40, 50, "ab  cd", 15, 1);
  // Blanks inside text read as blanks, and so does plain paper.
  EXPECT_EQ(screen_text_at(40, 50, 6), "ab  cd");
  EXPECT_EQ(screen_text_at(400, 200, 3), "   ");
  // A cell one pixel off the glyphs' grid does not read as the text.
  EXPECT_NE(screen_text_at(41, 50, 6), "ab  cd");
  EXPECT_NE(screen_text_at(40, 51, 6), "ab  cd");
  // The no-break space looks like a blank and is found as one.
  EXPECT_TRUE(
      screen_shows("b\xFF\xFF"
                   "c"));
}

TEST_F(ScreenTextTest, HeavyGlyphsReadOnPaperOfAnotherColour) {
  draw(200, 150, "\xB2\xB1", 10, 4);  // dark and medium shade
  EXPECT_EQ(screen_text_at(200, 150, 2), "\xB2\xB1");
}

TEST_F(ScreenTextTest, AbsentTextIsNotFound) {
  draw(60, 70, "Start", 15, 1);
  EXPECT_FALSE(screen_shows("Stop"));
  EXPECT_FALSE(screen_shows("Start!"));
  EXPECT_FALSE(screen_shows(""));
  EXPECT_FALSE(screen_shows(std::string(81, 'a')));
  EXPECT_FALSE(screen_shows_utf8("Start\u4e00"));
  // Something that is no glyph reads as '?'.
  SetColor(3);
  for (int k = 0; k < 14; ++k) {
    Solid_Box(static_cast<int16_t>(300 + k * 5 % 8), static_cast<int16_t>(300 + k),
              static_cast<int16_t>(300 + k * 5 % 8), static_cast<int16_t>(300 + k));
  }
  EXPECT_EQ(screen_text_at(300, 300, 1), "?");
}

TEST_F(ScreenTextTest, FindsTextOnABusyScreen) {
  // A screen full of text: every position has ink to compare.
  for (int y = 0; y + 14 <= 350; y += 14) {
    SetColor(static_cast<int16_t>(1 + y % 15));
    Textab(0, static_cast<int16_t>(y),
           "The quick brown fox jumps over the lazy dog 0123456789 The quick brown fox jumps");
  }
  draw(333, 333, "Needle", 14, 0);
  int x = 0, y = 0;
  EXPECT_TRUE(screen_shows("Needle", &x, &y));
  EXPECT_EQ(x, 333);
  EXPECT_EQ(y, 333);
  EXPECT_TRUE(screen_shows("lazy dog 0123"));
  EXPECT_FALSE(screen_shows("lazy cat"));
}

}  // namespace
