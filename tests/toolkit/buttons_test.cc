// Buttons, the padded text field, the text cursor and the line editor with scripted keys.
#include <cstring>
#include <string>

#include "graphics/egalibtc.h"
#include "platform/ega.h"
#include "platform/host/headless.h"
#include "toolkit/mwindows.h"
#include "toolkit_test_support.h"

namespace {

using ButtonTest = ToolkitTest;

// Right and bottom are left to be worked out from the label, whose blanks count: "   Ok   " is 8
// characters. The area gets id 40.
Button ok_button() {
  return {412, 180, kAutoSize, kAutoSize, 40, 10, 14, 0, 15, 0, "   Ok   "};
}

// The area is defined before the button is drawn, because DrawButton ends the program when the
// area is missing.
TEST_F(ButtonTest, ButtonSizeFrameAndArea) {
  Button b = ok_button();
  DefineButtonArea(&b);
  // Colour 7 lies under and around the button, so the probes can tell pixels it leaves alone from
  // those it draws in 0 or 15.
  SetColor(7);
  Rectab(400, 170, 500, 210, 1);
  DrawButton(&b);
  // The label takes 8 * 8 = 64 pixels by 14: 412 + 64 + 2 = 478 and 180 + 14 + 2 = 196.
  EXPECT_EQ(b.right, 478);
  EXPECT_EQ(b.bottom, 196);
  set_cur_area(40);
  // The area is the button less one pixel on each side, 413 to 477 and 181 to 195.
  EXPECT_EQ(cur_area->left, 413);
  EXPECT_EQ(cur_area->top, 181);
  EXPECT_EQ(cur_area->right, 477);
  EXPECT_EQ(cur_area->bottom, 195);
  EXPECT_EQ(cur_area->enabled, 1);
  struct Probe {
    int x, y, color;
  } probes[] = {
      {416, 180, 0},  {474, 180, 0},  {416, 196, 0},  {412, 184, 0},  {478, 192, 0},  // edges
      {415, 180, 7},  {412, 183, 7},  {412, 180, 7},                  // the corners are cut
      {414, 181, 0},  {413, 182, 0},  {476, 181, 0},  {477, 183, 0},  // corner strokes
      {414, 195, 0},  {413, 193, 0},  {476, 195, 0},  {477, 194, 0},  {413, 181, 7},
      {477, 195, 7},                                                   // outside the rounded corner
      {416, 181, 15}, {413, 184, 15}, {414, 183, 15}, {476, 193, 15},  // the face
      {411, 188, 7},  {479, 188, 7},                                   // nothing outside
  };
  for (const Probe& p : probes) EXPECT_EQ(ega_pixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(ButtonTest, SelectionRedrawsOnlyTheLabelInLightRed) {
  Button b = ok_button();
  DefineButtonArea(&b);
  DrawButton(&b);
  std::vector<uint8_t> plain = screen_pixels();
  SelectButtom(&b);
  std::vector<uint8_t> selected = screen_pixels();
  int red = 0;
  for (int i = 0; i < kEgaWidth * kEgaHeight; ++i) {
    if (plain[i] != selected[i]) {
      EXPECT_EQ(plain[i], 0);  // only the label's black ink changes
      EXPECT_EQ(selected[i], 12);
      int x = i % kEgaWidth, y = i / kEgaWidth;
      // The label's cells start one pixel inside the button: 64 pixels from x 413 and 14 rows from
      // y 181.
      EXPECT_TRUE(x >= 413 && x < 413 + 64 && y >= 181 && y < 181 + 14) << x << "," << y;
      ++red;
    }
  }
  // Without a lower limit the loop would also pass if selecting had changed nothing.
  EXPECT_GT(red, 10);  // the 'O' and the 'k'
  UnSelectButtom(&b);
  EXPECT_EQ(count_differences(plain, screen_pixels()), 0);
}

// The cells of the field as the characters they show, read back by comparing each 8 x 14 cell
// with the same character drawn at a scratch place.
std::string field_text(int16_t x, int16_t y, int cells, int8_t bg, int8_t fg) {
  std::string shown;
  for (int i = 0; i < cells; ++i) {
    int found = -1;
    // The lowest code that matches wins, so characters that look alike come back as the first of
    // them. Code 0 is left out because it would make an empty string.
    for (int ch = 1; ch < 256 && found < 0; ++ch) {
      char s[2] = {static_cast<char>(ch), 0};
      // Cells are compared by colour index, so the trial character needs the field's own two
      // colours.
      SetPtrnLogic(0, bg);
      SetColor(fg);
      // Each trial overwrites the cell at (0, 300). The call therefore changes the screen, and the
      // field being read must not reach that cell.
      Textab(0, 300, s);
      bool same = true;
      for (int r = 0; r < 14 && same; ++r) {
        for (int c = 0; c < 8 && same; ++c)
          same = ega_pixel(x + 8 * i + c, y + r) == ega_pixel(c, 300 + r);
      }
      if (same) found = ch;
    }
    // '?' stands for a cell that matched nothing; a real '?' reads the same.
    shown += found < 0 ? '?' : static_cast<char>(found);
  }
  return shown;
}

// The field is 30 * 8 = 240 pixels wide, x 259 to 498, so 258 and 499 must keep the colour 4
// painted beforehand.
TEST_F(ButtonTest, TextPadCoversExactlyTheFieldWidth) {
  SetColor(4);
  Rectab(250, 110, 520, 135, 1);
  PutTextPad(259, 116, 30, "A:\\", 15, 0, '.');
  EXPECT_EQ(field_text(259, 116, 30, 15, 0), "A:\\" + std::string(27, '.'));
  EXPECT_EQ(ega_pixel(259 + 240, 120), 4);  // just after the field
  EXPECT_EQ(ega_pixel(258, 120), 4);
  std::string long_text(40, 'W');
  // Index 29 is the last character that fits in 30 cells. The 'Z' there shows that the text is cut
  // at its end and not shifted.
  long_text[29] = 'Z';
  PutTextPad(259, 116, 30, long_text.c_str(), 15, 0, ' ');
  EXPECT_EQ(field_text(259, 116, 30, 15, 0), std::string(29, 'W') + "Z");
  EXPECT_EQ(ega_pixel(259 + 240, 120), 4);
  EXPECT_EQ(text_pad[80], ' ');
}

// The cursor is 8 pixels wide and 2 high: at (100, 50) it covers x 100 to 107 and y 50 to 51. The
// position of the last one is kept between calls.
TEST_F(ButtonTest, TextCursorIsAnUnderlineThatErasesTheLastOne) {
  PutTextCursor(100, 50, 15, 14);
  EXPECT_EQ(ega_pixel(100, 50), 14);
  EXPECT_EQ(ega_pixel(107, 51), 14);
  EXPECT_EQ(ega_pixel(108, 50), 0);
  EXPECT_EQ(ega_pixel(100, 52), 0);
  // The third argument colours the old cursor's place, not the new one's: (100, 50) turns 9 while
  // (200, 60) gets 14.
  PutTextCursor(200, 60, 9, 14);
  EXPECT_EQ(ega_pixel(100, 50), 9);
  EXPECT_EQ(ega_pixel(107, 51), 9);
  EXPECT_EQ(ega_pixel(200, 60), 14);
  EXPECT_EQ(ega_pixel(207, 61), 14);
  EXPECT_EQ(ega_pixel(208, 61), 0);
  // Moving to y 0 takes the cursor off the text; the editor tests look for this 0 after ReadText
  // returns.
  PutTextCursor(0, 0, 3, 14);
  EXPECT_EQ(ega_pixel(200, 60), 3);
  EXPECT_EQ(text_cursor_y, 0);
}

// Accepts letters (upper-cased), digits, and the signs of a path.
int path_filter(uint8_t* ch, uint16_t* key) {
  // Written back through the pointer, so the editor stores the changed letter.
  if (*ch >= 'a' && *ch <= 'z') *ch = static_cast<uint8_t>(*ch - 'a' + 'A');
  return (*ch >= 'A' && *ch <= 'Z') || (*ch >= '0' && *ch <= '9') || std::strchr(":\\._", *ch);
}

// One run of the editor: the buffer and cursor index it starts with, the keys it gets, and what it
// leaves. The result is 1 after Enter and 0 after Esc.
struct EditCase {
  const char* what;
  const char* initial;
  int max_length, position, width;
  std::string script;
  int result;
  std::string text;  // the buffer afterwards
};

// Every step ends in a newline, so another step can be appended directly: keys(2, "Left") is "key
// Left\nkey Left\n".
std::string keys(int count, const char* key) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string("key ") + key + "\n";
  return s;
}

TEST_F(ButtonTest, LineEditorKeys) {
  // This string and digits40 need names because the cases keep their c_str() pointers, which must
  // stay valid until the loop has run.
  const std::string x79(79, 'X');
  const std::string digits40 = "0123456789012345678901234567890123456789";
  // At the length limit the cursor stays on the last index and overwrites there. With a limit of
  // 4, "abcdef" fills A, B, C, D, then E and F each replace index 3, giving "ABCF". In the
  // scrolled case End goes to index 40, 28 times Left leads to 12, and Backspace removes index 11.
  const EditCase cases[] = {
      {"typing appends, upper-cased", "", 79, 0, 30, "type a:\\dir\nkey Enter", 1, "A:\\DIR"},
      {"Esc keeps the buffer", "OLD", 79, 0, 30, "type new\nkey Esc", 0, "OLD"},
      {"overwrite by default", "ABCD", 79, 1, 30, "type xy\nkey Enter", 1, "AXYD"},
      {"Ins toggles insert", "ABCD", 79, 1, 30, "key Ins\ntype xy\nkey Enter", 1, "AXYBCD"},
      {"Del removes under the cursor", "ABCD", 79, 1, 30, "key Del\nkey Enter", 1, "ACD"},
      {"Backspace removes left of the cursor", "ABCD", 79, 2, 30, "key Backspace\nkey Enter", 1,
       "ACD"},
      {"Backspace at the start does nothing", "ABCD", 79, 0, 30, "key Backspace\nkey Enter", 1,
       "ABCD"},
      {"Home and End", "ABCD", 79, 2, 30, "key End\ntype e\nkey Home\ntype z\nkey Enter", 1,
       "ZBCDE"},
      {"Left and Right", "ABCD", 79, 0, 30, "key Right\nkey Right\nkey Left\ntype q\nkey Enter", 1,
       "AQCD"},
      {"Right stops after the text", "AB", 79, 0, 30, keys(5, "Right") + "type c\nkey Enter", 1,
       "ABC"},
      {"the filter refuses a character", "AB", 79, 2, 30, "type c*d?\nkey Enter", 1, "ABCD"},
      {"a full text refuses appending", x79.c_str(), 79, 0, 30, "key End\ntype q\nkey Enter", 1,
       x79.substr(0, 78) + "Q"},
      {"a full text refuses inserting", x79.c_str(), 79, 0, 30, "key Ins\ntype q\nkey Enter", 1,
       x79},
      {"position is limited to the text", "AB", 79, 20, 30, "type z\nkey Enter", 1, "ABZ"},
      {"typing past the field scrolls up to the last index", "", 79, 0, 30,
       keys(85, "m") + "key Enter", 1, std::string(79, 'M')},
      {"backspace with the view scrolled moves the view", digits40.c_str(), 79, 0, 30,
       "key End\n" + keys(28, "Left") + "key Backspace\nkey Enter", 1,
       std::string(digits40).erase(11, 1)},
      {"a short limit", "", 4, 0, 30, "type abcdef\nkey Enter", 1, "ABCF"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.script);
    char buffer[96] = {};
    // The buffer starts zeroed and its last byte is never copied to, so the text stays terminated.
    std::strncpy(buffer, c.initial, sizeof buffer - 1);
    int result = run([&] {
      return ReadText(buffer, static_cast<int16_t>(c.max_length), static_cast<int16_t>(c.position),
                      13, 259, 116, static_cast<int16_t>(c.width), 15, 0, ' ', path_filter);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(buffer), c.text);
    EXPECT_EQ(text_cursor_y, 0);  // no cursor left behind
  }
}

// The character the filter is handed is the key word's own byte: a change made through
// either reference is the one the editor takes.
int key_word_filter(uint8_t* ch, uint16_t* key) {
  // The low byte is the scan code and the high byte the character, the reverse of the BIOS order.
  if ((*key & 0xFF) == 0x1E) *ch = '#';  // the A key: through the character
  if ((*key & 0xFF) == 0x30) *key = static_cast<uint16_t>((*key & 0x00FF) | ('%' << 8));  // B
  // Accepts a key only if both references show the same character. If they were separate copies,
  // the changes made for A and B would be refused.
  return (*key >> 8) == *ch;
}

// 'a' is changed through the character, 'b' through the key word, and 'c' passes unchanged.
TEST_F(ButtonTest, TheFilterChangesTheKeyWordsCharacter) {
  start("type abc\nkey Enter");
  char buffer[96] = {};
  EXPECT_EQ(
      run([&] { return ReadText(buffer, 79, 0, 13, 259, 116, 30, 15, 0, ' ', key_word_filter); }),
      1);
  EXPECT_EQ(std::string(buffer), "#%c");
}

// ZZZ has been typed over the text by the time Esc arrives, so the field must be drawn again from
// the caller's buffer.
TEST_F(ButtonTest, EscShowsTheCallersTextAgain) {
  start("type zzz\nkey Esc");
  char buffer[96] = "ABC";
  EXPECT_EQ(run([&] { return ReadText(buffer, 79, 0, 13, 259, 116, 30, 15, 0, ' ', nullptr); }), 0);
  EXPECT_EQ(field_text(259, 116, 30, 15, 0), "ABC" + std::string(27, ' '));
}

// With 40 characters the cursor goes to index 40. To show it in column 29 the view starts at 40 -
// 29 = 11, which leaves indices 11 to 39 in front of it.
TEST_F(ButtonTest, EndOnALongTextScrollsTheView) {
  std::string text = std::string(30, 'A') + "BCDEFGHIJK";
  start("key End");
  char buffer[96] = {};
  std::strcpy(buffer, text.c_str());
  run([&] {
    return ReadText(buffer, 79, 0, 13, 259, 116, 30, 15, 0, ' ', nullptr);
  });  // the script runs out while the editor waits
  // The last 29 characters, and the cursor in column 29 after them.
  EXPECT_EQ(field_text(259, 116, 29, 15, 0), text.substr(11));
  EXPECT_EQ(text_cursor_x, 259 + 8 * 29);
  EXPECT_EQ(text_cursor_y, 116 + 13);
}

// After 30 characters the cursor would fall in column 30, just outside the field; it is expected
// in column 29, at x 259 + 232 = 491. That cell is left out when the text is read back.
TEST_F(ButtonTest, EndOnATextAsWideAsTheFieldKeepsTheCursorInside) {
  std::string text(30, 'A');
  start("key End");
  char buffer[96] = {};
  std::strcpy(buffer, text.c_str());
  run([&] { return ReadText(buffer, 79, 0, 13, 259, 116, 30, 15, 0, ' ', nullptr); });
  EXPECT_EQ(text_cursor_x, 259 + 8 * 29);
  EXPECT_EQ(field_text(259, 116, 29, 15, 0), std::string(29, 'A'));
}

TEST_F(ButtonTest, KeyboardWordsHaveTheScanCodeInTheLowByte) {
  start("");
  // The headless PC takes the BIOS order, scan code 0x1E high and character 0x61 low; the
  // toolkit's words have the bytes swapped. Peeking leaves the key waiting, reading removes it.
  headless_key(0x1E61);  // 'a'
  EXPECT_EQ(KbdKeyTest(), 1);
  EXPECT_EQ(KbdKeyPeek(), 0x611E);
  EXPECT_EQ(KbdKeyRead(), 0x611E);
  EXPECT_EQ(KbdKeyTest(), 0);
}

}  // namespace
