// The message box, the two-button request and the output-file prompt: three modal boxes of
// one look (light red, a grey inner outline, white text centred), and the warning sounds.
#include "shell/messages.h"

#include <cstring>

#include "graphics/egalib.h"
#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "platform/dos_file.h"
#include "shell/screen_def.h"

namespace {

// Console key codes the boxes act on; only the code is compared, so the letters K and M
// move the choice as the arrows do.
constexpr int kCodeEnter = 13;
constexpr int kCodeLeft = 75;
constexpr int kCodeRight = 77;

constexpr int16_t kBoxTextY = 150;     // message box
constexpr int16_t kButtonTextY = 139;  // boxes with buttons

// x of a text centred in the 320-pixel band from x = 169; texts are at most 40 characters.
int16_t centred_x(const char* text) {
  const uint16_t width = static_cast<uint16_t>(320 - 8 * std::strlen(text));
  return static_cast<int16_t>((width >> 1) + 169);
}

void draw_box_text(const char* text, int16_t y) {
  HideMouseCursor();
  SetColor(7);
  Rectab(172, 132, 486, 182, 0);
  Put_String(centred_x(text), y, 15, 12, text);
  ShowMouseCursor();
}

// One console key: a plain key's code, or an extended key's scan code.
int read_key() {
  int code = getch();
  if (code == 0) code = getch();
  return code;
}

void move_choice(Button* from, Button* to, int16_t* choice) {
  UnSelectButtom(from);
  SelectButtom(to);
  *choice = to->area_id;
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
  int16_t result = -1;
  OpenWindow(WIN_REQUEST);
  HideMouseCursor();
  SetColor(7);
  Rectab(172, 132, 486, 182, 0);
  ShowMouseCursor();
  DrawButton(first);
  DrawButton(second);
  draw_box_text(text, kButtonTextY);
  define_cursor(1);
  alarm(1);

  // The first button starts as the choice, and is drawn so: Enter at once takes it.
  SelectButtom(first);
  int16_t choice = first->area_id;
  while (result == -1) {
    bool enter = false;
    if (kbhit()) {
      switch (read_key()) {
        case kCodeEnter:
          enter = true;
          break;
        case kCodeLeft:
          if (choice != first->area_id) move_choice(second, first, &choice);
          break;
        case kCodeRight:
          if (choice != second->area_id) move_choice(first, second, &choice);
          break;
        default:
          break;
      }
    } else {
      const int16_t hit = GetCurArea(11);
      if (hit != 0) choice = hit;
    }
    if (enter || mouse.left_button) {
      if (choice == first->area_id) result = 1;
      if (choice == second->area_id) result = 0;
    }
  }
  DisableArea(first->area_id);
  DisableArea(second->area_id);
  CloseWindow(WIN_REQUEST);
  wait_lbutton_release();
  cur_area = area;
  define_cursor(cursor);
  return result;
}

int16_t check_file(const char* path, const char* text) {
  int handle = dos_open(path, DOS_WRITE);
  if (handle == -1) return static_cast<int16_t>(dos_create(path));

  OpenWindow(WIN_CHECK);
  HideMouseCursor();
  SetColor(7);
  Rectab(172, 132, 486, 182, 0);
  ShowMouseCursor();
  DrawButton(&check_newbut);
  DrawButton(&check_addbut);
  DrawButton(&check_cnbut);
  draw_box_text(text, kButtonTextY);
  alarm(1);
  SelectButtom(&check_addbut);
  int16_t choice = AREA_CHECK_ADD;

  int16_t result = -3;
  while (result == -3) {
    bool enter = false;
    if (kbhit()) {
      switch (read_key()) {
        case kCodeEnter:
          enter = true;
          break;
        case kCodeLeft:
          if (choice == AREA_CHECK_ADD)
            move_choice(&check_addbut, &check_newbut, &choice);
          else if (choice == AREA_CHECK_CANCEL)
            move_choice(&check_cnbut, &check_addbut, &choice);
          break;
        case kCodeRight:
          if (choice == AREA_CHECK_NEW)
            move_choice(&check_newbut, &check_addbut, &choice);
          else if (choice == AREA_CHECK_ADD)
            move_choice(&check_addbut, &check_cnbut, &choice);
          break;
        default:
          break;
      }
    } else {
      const int16_t hit = GetCurArea(13);
      if (hit != 0) choice = hit;
    }
    if (!enter && !mouse.left_button) continue;
    switch (choice) {
      case AREA_CHECK_NEW:
        dos_close(handle);
        result = static_cast<int16_t>(dos_create(path));
        break;
      case AREA_CHECK_ADD:
        // A file whose end cannot be found is not appended to at a wrong place.
        if (dos_seek(handle, 0, DOS_SEEK_END) == -1) {
          dos_close(handle);
          result = -1;
        } else {
          result = static_cast<int16_t>(handle);
        }
        break;
      case AREA_CHECK_CANCEL:
        dos_close(handle);
        result = -2;
        break;
      default:
        break;
    }
  }
  DisableArea(AREA_CHECK_NEW);
  DisableArea(AREA_CHECK_ADD);
  DisableArea(AREA_CHECK_CANCEL);
  CloseWindow(WIN_CHECK);
  return result;
}
