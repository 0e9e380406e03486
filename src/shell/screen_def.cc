// The program's static screen: records of every window, menu, bar, button and scroll bar,
// and the one routine that defines them all.
#include "shell/screen_def.h"

#include <initializer_list>

#include "graphics/font.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"

// Field order: item height, item gap, area insets left and right, area extensions top and
// bottom, text background, text colour, text margins left and right, top margin, separator
// gap, item level.
const MenuStyle dir_menu = {14, 0, 1, 1, 1, 1, 11, 3, 4, 4, 1, 1, 10};
// Unlike the file list's style, this one draws colour 0 on 15 and puts its items at level 7. All
// three pull-downs of the menu bar share it.
const MenuStyle pldn_menu = {14, 0, 1, 1, 1, 1, 15, 0, 4, 4, 1, 1, 7};

// Fields not set here start at zero. The items come later, from DefineMenuBar in define_screen().
MenuBar view_mbar = [] {
  MenuBar bar{};
  bar.item_height = 14;
  bar.level = 2;
  bar.text_bg_color = 15;
  bar.text_color = 0;
  return bar;
}();

AreaHighlight mbar_hinfo;
AreaHighlight menu_hl;
AreaHighlight mdir_hl;

namespace {

// Right and bottom stay kAutoSize, so a caller gives only the top-left corner. The text pointer is
// stored, not copied, so the text must live as long as the button.
constexpr Button make_button(int16_t left, int16_t top, int16_t area, int8_t level,
                             const char* text) {
  Button b{};
  b.left = left;
  b.top = top;
  b.right = kAutoSize;
  b.bottom = kAutoSize;
  b.area_id = area;
  b.level = level;
  b.text_height = 14;
  b.margin = 0;
  b.fill_color = 15;
  b.text_color = 0;
  b.text = text;
  return b;
}

// The order of the five numbers must match the AREA_VBAR_ and AREA_HBAR_ constants the click
// handlers switch on: first_id 28 gives arrows 28 and 29, tracks 30 and 31, thumb 32. Place and
// length are not set here; for the page view's bars show_bar passes them to DefineScrollBar.
ScrollBar make_bar(uint8_t vertical, int8_t level, int16_t first_id) {
  ScrollBar bar{};
  bar.vertical = vertical;
  bar.fill_color = 15;
  bar.line_color = 0;
  bar.level = level;
  bar.id_minus = first_id;
  bar.id_plus = static_cast<int16_t>(first_id + 1);
  bar.id_page_minus = static_cast<int16_t>(first_id + 2);
  bar.id_page_plus = static_cast<int16_t>(first_id + 3);
  bar.id_thumb = static_cast<int16_t>(first_id + 4);
  return bar;
}

// view_edit_exe writes the mark from its own constant of the same value, so change both together.
constexpr uint8_t kCheckMark = 0xFB;

}  // namespace

Button dir_okbut = make_button(412, 180, AREA_DIR_OK, 10, "   Ok   ");
Button dir_cnbut = make_button(412, 210, AREA_DIR_CANCEL, 10, " Cancel ");
Button check_newbut = make_button(190, 163, AREA_CHECK_NEW, 13, "  New  ");
Button check_addbut = make_button(290, 163, AREA_CHECK_ADD, 13, "  Add  ");
Button check_cnbut = make_button(390, 163, AREA_CHECK_CANCEL, 13, " Cancel ");
Button req_rebut = make_button(214, 163, AREA_RETRY, 11, "  Retry  ");
Button req_abbut = make_button(374, 163, AREA_ABORT, 11, "  Abort  ");

ScrollBar vsbar = make_bar(1, 3, AREA_VBAR_UP);
ScrollBar hsbar = make_bar(0, 3, AREA_HBAR_LEFT);
ScrollBar dirbar = make_bar(1, 10, AREA_DIRBAR_FIRST);

// Each line is 13 blanks and the closing zero.
char dir_lines[7][14] = {"             ", "             ", "             ", "             ",
                         "             ", "             ", "             "};
// A writable array, since view_edit_exe changes the first character of the item text. The mark
// replaces a blank, so the name does not shift.
char russian_item[11] = "   Russian";
// Starts with the mark because Language starts at 1. The cast is needed where char is signed: 0xFB
// is 251, which braces would reject as narrowing.
char english_item[11] = {
    static_cast<char>(kCheckMark), ' ', ' ', 'E', 'n', 'g', 'l', 'i', 's', 'h', 0};

int16_t cursor_type = 0;
void* mouse_save = nullptr;

void define_screen() {
  DefineWindow(WIN_MAIN, 0, 23, 5, 630, 340, 15, 15, 3, " Recognition ", 0);
  DefineWindow(WIN_ABOUT, 0, 170, 90, 470, 230, 15, 15, 3, " About ", 1);
  // Each item is a number, a left position and a text; the final 0 ends the list. The first three
  // positions, 36, 96 and 176, are also the left edges of the pull-down windows below, so move
  // them together. " Start " has no pull-down.
  DefineMenuBar(&view_mbar, 29, ITEM_FILE, 36, " File ", ITEM_SCREEN, 96, " Screen ", ITEM_LANGUAGE,
                176, " Language ", ITEM_START, 276, " Start ", 0);
  DefineWindow(WIN_DIALOG, 0, 250, 107, 507, 264, 7, 0, 0, nullptr, 1);
  DefineWindow(WIN_DIR_LIST, 0, 256, 135, kAutoSize, kAutoSize, 11, 3, 3, nullptr, 0);
  // Item 43 + i shows dir_lines[i], for example 46 shows dir_lines[3], up to AREA_DIR_LINE_LAST at
  // 49.
  DefineMenu(WIN_DIR_LIST, &dir_menu, 43, dir_lines[0], 2, 44, dir_lines[1], 2, 45, dir_lines[2], 2,
             46, dir_lines[3], 2, 47, dir_lines[4], 2, 48, dir_lines[5], 2, 49, dir_lines[6], 2, 0);
  DefineWindow(WIN_FILE_MENU, 6, 36, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
  DefineMenu(WIN_FILE_MENU, &pldn_menu, ITEM_LOAD_PCX, " Load .PCX ", 2, ITEM_LOAD_TXT,
             " Load .TXT ", 2, ITEM_EXIT, " Exit ", 2, 0);
  DefineWindow(WIN_SCREEN_MENU, 6, 96, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
  DefineMenu(WIN_SCREEN_MENU, &pldn_menu, ITEM_GRAPHICS, " Graphics ", 2, ITEM_ALL, " All ", 2,
             ITEM_ASCII, " ASCII ", 2, 0);
  DefineWindow(WIN_LANGUAGE_MENU, 6, 176, 43, kAutoSize, kAutoSize, 15, 3, 3, nullptr, 1);
  DefineMenu(WIN_LANGUAGE_MENU, &pldn_menu, ITEM_RUSSIAN, russian_item, 2, ITEM_ENGLISH,
             english_item, 2, 0);
  // The three prompts share one rectangle. Button positions are absolute, so moving a prompt means
  // moving its buttons too.
  DefineWindow(WIN_REQUEST, 0, 169, 129, 489, 185, 12, 7, 7, nullptr, 1);
  DefineWindow(WIN_CHECK, 0, 169, 129, 489, 185, 12, 7, 7, nullptr, 1);
  DefineWindow(WIN_MESSAGE, 0, 169, 129, 489, 185, 12, 7, 7, nullptr, 1);
  for (Button* b :
       {&dir_okbut, &dir_cnbut, &check_newbut, &check_addbut, &check_cnbut, &req_rebut, &req_abbut})
    DefineButtonArea(b);
  DefineArea(AREA_PATH_FIELD, 10, 256, 113, 501, 132);
}

// The early return trusts cursor_type, so a shape loaded without going through here would go
// unnoticed.
void define_cursor(int16_t kind) {
  if (kind == cursor_type) return;
  const uint16_t* shape = PointingArrow;
  switch (kind) {
    case 2:
      shape = PointingHand;
      break;
    case 3:
      shape = CrossHairs;
      break;
    case 4:
      shape = LRarrow;
      break;
    case 5:
      shape = UDarrow;
      break;
    case 6:
      shape = Pencil;
      break;
    default:
      break;
  }
  DefineGraphicsCursor(shape);
  // Keeps the kind as passed, not the shape: 1 followed by 9 loads the arrow twice.
  cursor_type = kind;
}

// bioskey(1) only peeks and gives 0 when no key waits; bioskey(0) removes a key but would block on
// an empty buffer, hence the peek before each read.
void relieve_kbd_buffer() {
  while (bioskey(1) != 0) bioskey(0);
}
