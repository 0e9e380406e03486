// Push buttons with rounded frames, the padded text field, the underline text cursor, the
// one-line editor and the BIOS keyboard calls.
#include <bit>
#include <cstring>

#include "platform/bios.h"
#include "platform/keys.h"
#include "toolkit/mwindows.h"
#include "toolkit/toolkit_deps.h"

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

void DefineButtonArea(Button* button) {
  // The button's right and bottom may still be kAutoSize here. DrawButton works out the real
  // corners, hands them to UpdateArea and enables the area, so this call has to come before
  // DrawButton.
  DefineArea(button->area_id, button->level, button->left, button->top, button->right,
             button->bottom);
}

namespace {

void draw_label(const Button* b, int8_t color) {
  SetPtrnLogic(1, 0);
  SetColor(color);
  Textab(b->left + b->margin + 1, b->top + b->margin + 1, b->text);
}

}  // namespace

// Sizes the button from its text, paints frame, fill and label in that order, then fits the mouse
// area to the result. Calling it again after a change of text or position recomputes everything.
void DrawButton(Button* button) {
  Button& b = *button;
  int16_t length = static_cast<int16_t>(std::strlen(b.text));
  // Each character is 8 pixels wide, with the margin and one frame pixel on both sides. With left
  // 100, margin 4 and the text "OK", right is 100 + 4 + 1 + 16 + 4 + 1 = 126.
  b.right = b.left + b.margin + 1 + 8 * length + b.margin + 1;
  b.bottom = b.top + b.margin + b.text_height + b.margin + 2;
  int16_t l = b.left, t = b.top, r = b.right, bt = b.bottom;

  HideMouseCursor();
  SetDrawLogic(0);
  SetColor(b.text_color);
  // The four sides stop 4 pixels short of the corners; the short strokes below join them in steps,
  // which gives the rounded look.
  Lineab(l + 4, t, r - 4, t);
  Lineab(l + 4, bt, r - 4, bt);
  Lineab(l, t + 4, l, bt - 4);
  Lineab(r, t + 4, r, bt - 4);
  Lineab(l + 2, t + 1, l + 3, t + 1);  // top-left corner
  Lineab(l + 1, t + 2, l + 1, t + 3);
  Lineab(r - 3, t + 1, r - 2, t + 1);  // top-right
  Lineab(r - 1, t + 2, r - 1, t + 3);
  Lineab(l + 2, bt - 1, l + 3, bt - 1);  // bottom-left
  Lineab(l + 1, bt - 3, l + 1, bt - 2);
  Lineab(r - 3, bt - 1, r - 2, bt - 1);  // bottom-right
  Lineab(r - 1, bt - 3, r - 1, bt - 2);

  SetColor(b.fill_color);
  Rectab(l + 2, t + 2, r - 2, bt - 2, 1);
  // The rectangle starts 2 pixels in, so these lines fill the ring between it and the frame. They
  // begin at offset 4 to spare the corner strokes at offsets 1 to 3.
  Lineab(l + 4, t + 1, r - 4, t + 1);
  Lineab(l + 4, bt - 1, r - 4, bt - 1);
  Lineab(l + 1, t + 4, l + 1, bt - 4);
  Lineab(r - 1, t + 4, r - 1, bt - 4);

  draw_label(&b, b.text_color);
  // The sensitive area leaves out the one-pixel frame.
  UpdateArea(b.area_id, l + 1, t + 1, r - 1, bt - 1);
  EnableArea(b.area_id);
  ShowMouseCursor();
}

// Redraws only the label in the highlight colour; frame, fill and area stay as DrawButton left
// them.
void SelectButtom(Button* button) {
  draw_label(button, kSelectedLabelColor);
}

void UnSelectButtom(Button* button) {
  draw_label(button, button->text_color);
}

// ---------------------------------------------------------------------------------------------
// Text field
// ---------------------------------------------------------------------------------------------

void PutTextPad(int16_t x, int16_t y, int16_t width, const char* text, int8_t bg, int8_t fg,
                char fill) {
  if (width > kPadLength) width = kPadLength;
  // The padding row is refilled only when the fill character changes. Testing the first byte is
  // enough as long as the whole row holds one character.
  if (text_pad[0] != fill) std::memset(text_pad, fill, sizeof text_pad);
  SetPtrnLogic(0, bg);
  SetColor(fg);
  HideMouseCursor();
  int16_t n = static_cast<int16_t>(std::strlen(text));
  // With width 10, "abc" is drawn at x and 7 fill characters follow at x + 24. A text of 10 or
  // more characters is cut to the first 10, and a width of 0 or less draws nothing.
  if (n < width) {
    Textab(x, y, text);
    TextabLen(x + 8 * n, y, text_pad, width - n);
  } else if (width > 0) {
    TextabLen(x, y, text, width);
  }
  ShowMouseCursor();
}

namespace {

void draw_text_cursor(int16_t x, int16_t y, int8_t color) {
  SetColor(color);
  Lineab(x, y, x + 7, y);
  Lineab(x, y + 1, x + 7, y + 1);
}

}  // namespace

void PutTextCursor(int16_t x, int16_t y, int8_t erase, int8_t draw) {
  // A text_cursor_y of 0 means that no cursor is shown, so a cursor can't be placed on row 0. The
  // old one is painted over in a plain colour; the pixels it covered are not restored.
  if (text_cursor_y != 0) {
    draw_text_cursor(text_cursor_x, text_cursor_y, erase);
    text_cursor_y = 0;
  }
  if (y != 0) {
    text_cursor_x = x;
    text_cursor_y = y;
    draw_text_cursor(x, y, draw);
  }
}

namespace {

// The text being edited: at most kPadLength characters and a NUL.
struct EditText {
  char t[kPadLength + 1];
  int length() const { return static_cast<int>(std::strlen(t)); }
  // Moves the tail together with its NUL: removing index 1 of "abcd" shifts the 3 bytes "cd" and
  // NUL.
  void remove(int at) { std::memmove(t + at, t + at + 1, std::strlen(t + at)); }
  void insert(int at, char ch) {
    // The extra byte carries the NUL along. The caller must make sure there is room for one more
    // character.
    std::memmove(t + at + 1, t + at, std::strlen(t + at) + 1);
    t[at] = ch;
  }
};

// The character byte (the high byte) of a key word, in the word's own storage.
uint8_t* key_char_byte(uint16_t* key) {
  return reinterpret_cast<uint8_t*>(key) + (std::endian::native == std::endian::little ? 1 : 0);
}

}  // namespace

// Works on a private copy, so Esc can leave the buffer alone. The character being edited is at v +
// c, where v is the scroll offset and c the cursor cell, kept within 0 to w - 1.
int16_t ReadText(char* buffer, int16_t max_length, int16_t position, int16_t cursor_dy, int16_t x,
                 int16_t y, int16_t width, int8_t bg, int8_t fg, char fill, TextFilter filter) {
  EditText text{};
  if (max_length > kPadLength) max_length = kPadLength;
  // The copy starts zeroed and is one byte longer than the limit given here, so it ends in a NUL
  // even when strncpy writes none.
  std::strncpy(text.t, buffer, kPadLength);
  int w = width < max_length ? width : max_length;
  if (w < 1) w = 1;
  int v = 0;  // index of the first character shown
  int c = position;
  // The cursor may start just after the last character, but not outside the field: "abc" in 10
  // cells allows cell 3 at most, a text of 30 characters cell 9.
  int limit = text.length() < w - 1 ? text.length() : w - 1;
  if (c > limit) c = limit;
  if (c < 0) c = 0;
  bool insert_mode = false;
  bool redraw = true;
  HideMouseCursor();

  int16_t result = -1;
  while (result < 0) {
    if (redraw) {
      redraw = false;
      PutTextPad(x, y, static_cast<int16_t>(w), text.t + v, bg, fg, fill);
    }
    PutTextCursor(static_cast<int16_t>(x + 8 * c), static_cast<int16_t>(y + cursor_dy), bg, fg);
    uint16_t k = KbdKeyRead();
    int n = text.length();
    switch (k & 0xFF) {  // the scan code: KbdKeyRead swaps the bytes of the key word
      case key_scan(kKeyEsc):
        result = 0;
        break;
      case key_scan(kKeyEnter):
        std::memcpy(buffer, text.t, static_cast<size_t>(n) + 1);
        result = 1;
        break;
      case key_scan(kKeyLeft):
        if (c > 0) {
          --c;
        } else if (v > 0) {
          --v;
          redraw = true;
        }
        break;
      case key_scan(kKeyRight):
        // The cursor can't pass the end of the text. In the last cell the view scrolls instead,
        // until v + c reaches max_length - 1, the last slot that can hold a character.
        if (text.t[v + c] != 0) {
          if (c < w - 1) {
            ++c;
          } else if (v + c < max_length - 1) {
            ++v;
            redraw = true;
          }
        }
        break;
      case key_scan(kKeyHome):
        c = 0;
        if (v > 0) {
          v = 0;
          redraw = true;
        }
        break;
      case key_scan(kKeyEnd):
        // A text as wide as the field but not full scrolls too, so that the cursor after
        // its last character stays inside the field.
        if (n > w || (n == w && n < max_length)) {
          // With w 10 and max_length 20, 15 characters give c 9 and v 6, the free slot at index
          // 15. A full 20 give v 10, the last character, as nothing can be added after it.
          c = w - 1;
          v = n - w + (n < max_length ? 1 : 0);
        } else {
          c = n - (n == max_length ? 1 : 0);
          v = 0;
        }
        redraw = true;
        break;
      case key_scan(kKeyIns):
        insert_mode = !insert_mode;
        break;
      case key_scan(kKeyDel):
        if (text.t[v + c] != 0) {
          text.remove(v + c);
          redraw = true;
        }
        break;
      case key_scan(kKeyBackspace):
        // In a scrolled view the cursor steps back only while a character stays visible to its
        // left; from cell 0 or 1 the view scrolls back instead. Either way the character before
        // the cursor goes.
        if ((v > 0 && c > 1) || (v == 0 && c > 0)) {
          --c;
          text.remove(v + c);
        } else if (v > 0) {
          --v;
          text.remove(v + c);
        }
        redraw = true;
        break;
      default: {
        // The filter gets the key word's own character byte, so that a change made through
        // either of its two references is the one typed.
        uint8_t* typed = key_char_byte(&k);
        // Keys without a character, such as unhandled function keys, end here unless the filter
        // supplies one.
        if ((filter != nullptr && filter(typed, &k) == 0) || *typed == 0) break;
        const uint8_t ch = *typed;
        int at = v + c;
        if (text.t[at] == 0) {
          if (n >= max_length) break;
          text.t[at] = static_cast<char>(ch);
          text.t[at + 1] = 0;
        } else if (insert_mode) {
          // A full text refuses insertion, while overwriting still works.
          if (n >= max_length) break;
          text.insert(at, static_cast<char>(ch));
        } else {
          text.t[at] = static_cast<char>(ch);
        }
        // Advances as the Right key does. In the last slot of a full text the cursor stays put, so
        // the next key overwrites that character.
        if (c < w - 1) {
          ++c;
        } else if (v + c < max_length - 1) {
          ++v;
        }
        redraw = true;
        break;
      }
    }
  }
  // Shows the buffer from its first character again: the edited text after Enter, the untouched
  // one after Esc.
  PutTextPad(x, y, static_cast<int16_t>(w), buffer, bg, fg, fill);
  PutTextCursor(0, 0, bg, fg);
  ShowMouseCursor();
  return result;
}

// ---------------------------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------------------------

namespace {

uint16_t swap_bytes(int word) {
  // Cutting to 16 bits first keeps sign bits out of the shift. The BIOS word 0x1E61, the key "a",
  // becomes 0x611E.
  uint16_t w = static_cast<uint16_t>(word);
  return static_cast<uint16_t>((w >> 8) | (w << 8));
}

}  // namespace

uint16_t KbdKeyRead() {
  // Waits for a key and takes it out of the BIOS buffer.
  return swap_bytes(bioskey(0));
}

uint16_t KbdKeyPeek() {
  // Leaves the key in the buffer, so KbdKeyRead still gets it; 0 means that none is waiting.
  return swap_bytes(bioskey(1));
}

int16_t KbdKeyTest() {
  return bioskey(1) != 0 ? 1 : 0;
}
