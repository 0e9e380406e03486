// The message box, the two-button request and the output-file prompt: three modal boxes of
// one look (light red, a grey inner outline, white text centred), and the warning sounds.
#include "shell/messages.h"

#include <cstring>

#include "filedialog/scandirs.h"
#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/dos_file.h"
#include "platform/keys.h"
#include "shell/screen_def.h"

namespace {

constexpr int16_t kBoxTextY = 150;     // message box
constexpr int16_t kButtonTextY = 139;  // boxes with buttons

// x of a text centred in the 320-pixel band from x = 169; texts are at most 40 characters.
int16_t centred_x(const char* text) {
  const uint16_t width = static_cast<uint16_t>(320 - 8 * std::strlen(text));
  return static_cast<int16_t>((width >> 1) + 169);
}

// The inner outline and the text of a box.
void draw_box_text(const char* text, int16_t y) {
  HideMouseCursor();
  SetColor(7);
  Rectab(172, 132, 486, 182, 0);
  Put_String(centred_x(text), y, 15, 12, text);
  ShowMouseCursor();
}

// One console key: a plain key's character, or an extended key's scan code (console_code).
// Only the code is compared, so the letters K and M move the choice as the arrows do.
int read_key() {
  int code = getch();
  if (code == 0) code = getch();
  return code;
}

// The buttons of a box, left to right, starting on row[start], drawn selected. Keys move the
// choice along the row (no wrapping), the pointer over a button makes it the choice without
// redrawing; Enter or the left button takes the choice when it is one of the row's. Returns
// the index of the button taken.
int choose_button(Button* const* row, int count, int8_t level, int start) {
  SelectButtom(row[start]);
  int16_t choice = row[start]->area_id;
  auto index_of = [&](int16_t id) {
    for (int k = 0; k < count; ++k)
      if (row[k]->area_id == id) return k;
    return -1;
  };
  for (;;) {
    bool enter = false;
    if (kbhit()) {
      const int code = read_key();
      const int k = index_of(choice);
      if (code == console_code(kKeyEnter)) {
        enter = true;
      } else if (code == console_code(kKeyLeft) && k > 0) {
        UnSelectButtom(row[k]);
        SelectButtom(row[k - 1]);
        choice = row[k - 1]->area_id;
      } else if (code == console_code(kKeyRight) && k >= 0 && k < count - 1) {
        UnSelectButtom(row[k]);
        SelectButtom(row[k + 1]);
        choice = row[k + 1]->area_id;
      }
    } else {
      const int16_t hit = GetCurArea(level);
      if (hit != 0) choice = hit;
    }
    if ((enter || mouse.left_button) && index_of(choice) >= 0) return index_of(choice);
  }
}

}  // namespace

void Put_String(int16_t x, int16_t y, int16_t colour, int16_t background, const char* text) {
  SetPtrnLogic(0, background);
  SetColor(colour);
  Textab(x, y, text);
}

void alarm(int16_t count) {
  for (int16_t k = 0; k < count; ++k) {
    sound(500);
    VretWait(2);
    sound(350);
    VretWait(2);
    nosound();
    VretWait(1);
  }
}

void buzz() {
  sound(100);
  VretWait(2);
  nosound();
}

void wait_user_action() {
  wait_bbutton_release();
  relieve_kbd_buffer();
  for (;;) {
    GetMouseState();
    if (mouse.left_button || mouse.right_button || KbdKeyTest()) break;
  }
  relieve_kbd_buffer();
}

void show_message(const char* text) {
  Area* area = cur_area;
  const int16_t cursor = cursor_type;
  OpenWindow(WIN_MESSAGE);
  draw_box_text(text, kBoxTextY);
  define_cursor(1);
  alarm(1);
  wait_user_action();
  CloseWindow(WIN_MESSAGE);
  cur_area = area;
  define_cursor(cursor);
}

int16_t show_request(const char* text, Button* first, Button* second) {
  Area* area = cur_area;
  const int16_t cursor = cursor_type;
  OpenWindow(WIN_REQUEST);
  DrawButton(first);
  DrawButton(second);
  draw_box_text(text, kButtonTextY);
  define_cursor(1);
  alarm(1);

  // The first button starts as the choice, and is drawn so: Enter at once takes it.
  Button* const row[] = {first, second};
  const int16_t result = choose_button(row, 2, 11, 0) == 0 ? 1 : 0;
  DisableArea(first->area_id);
  DisableArea(second->area_id);
  CloseWindow(WIN_REQUEST);
  wait_lbutton_release();
  cur_area = area;
  define_cursor(cursor);
  return result;
}

int16_t check_file(const char* path, const char* text) {
  const int16_t aborts = critical_aborts;
  int handle = dos_open(path, DOS_WRITE);
  // An open the user gave up in the critical-error request is not tried again as a create.
  if (handle == -1) return critical_aborts == aborts ? static_cast<int16_t>(dos_create(path)) : -1;

  OpenWindow(WIN_CHECK);
  DrawButton(&check_newbut);
  DrawButton(&check_addbut);
  DrawButton(&check_cnbut);
  draw_box_text(text, kButtonTextY);
  alarm(1);
  // Add starts as the choice: Enter at once appends.
  Button* const row[] = {&check_newbut, &check_addbut, &check_cnbut};
  int16_t result;
  switch (choose_button(row, 3, 13, 1)) {
    case 0:  // New
      dos_close(handle);
      result = static_cast<int16_t>(dos_create(path));
      break;
    case 1:  // Add
      // A file whose end cannot be found is not appended to at a wrong place.
      if (dos_seek(handle, 0, DOS_SEEK_END) == -1) {
        dos_close(handle);
        result = -1;
      } else {
        result = static_cast<int16_t>(handle);
      }
      break;
    default:  // Cancel
      dos_close(handle);
      result = -2;
      break;
  }
  DisableArea(AREA_CHECK_NEW);
  DisableArea(AREA_CHECK_ADD);
  DisableArea(AREA_CHECK_CANCEL);
  CloseWindow(WIN_CHECK);
  return result;
}
