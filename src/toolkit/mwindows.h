// The window toolkit: framed windows that save the screen beneath them, mouse-sensitive areas
// polled by level, pull-down menus and the menu bar, scroll bars, push buttons, the one-line
// text editor and thin keyboard calls. Every fatal misuse ends the program through werror().
//
// Identifiers are small non-zero ints chosen by the application; windows and areas share one
// namespace, because each window owns an area with its own id. Rectangles are inclusive screen
// pixels. Drawing operations hide the mouse cursor themselves where noted below.
#pragma once

#include <cstdint>

#include "toolkit/mwindows_state.h"

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// A copy of one screen rectangle, one buffer per bit plane 0..3. Each buffer holds, row after
// row from the top, the bytes from the one holding the left column to the one holding the right.
struct IrgbBuffer {
  uint8_t* plane[4] = {};
};

// A mouse-sensitive rectangle. Allocated on first definition, kept until LeaveWindows().
struct Area {
  Area* next = {};  // in order of first definition
  int16_t id = {};
  int16_t left = {}, top = {}, right = {}, bottom = {};  // always left <= right, top <= bottom
  int8_t level = {};                                     // a poll asks for one level at a time
  uint8_t enabled = {};  // only enabled areas are found by GetCurArea
};

struct MenuStyle;

inline constexpr int kMaxItems = 10;  // slots; the id list ends at the first 0, so 9 items fit
inline constexpr int16_t kAutoSize = 9999;    // right or bottom computed from the menu
inline constexpr uint8_t kItemSeparator = 2;  // item flag: a separator line follows the item

struct Window {
  Window* next = {};
  int16_t id = {};
  // right and bottom may be kAutoSize until DefineMenu sizes the window.
  int16_t left = {}, top = {}, right = {}, bottom = {};
  uint8_t is_open = {};
  uint8_t save_background = {};  // opening saves the screen beneath, closing restores it
  int8_t level = {};             // level of the window's own area
  int8_t fill_color = {}, title_color = {}, frame_color = {};
  const char* title = {};  // nullptr: no title bar
  const MenuStyle* menu = {};
  const char* item_text[kMaxItems] = {};
  uint8_t item_flags[kMaxItems] = {};
  int16_t item_id[kMaxItems] = {};
  IrgbBuffer background = {};
};

// Which area is shown inverted; one record per highlight context.
struct AreaHighlight {
  Area* area = {};
  uint8_t active = {};
};

// Look of a family of menus; all values are pixels or colours.
struct MenuStyle {
  int8_t item_height = {};
  int8_t item_gap = {};
  int8_t area_left_inset = {}, area_right_inset = {};
  int8_t area_top_ext = {}, area_bottom_ext = {};
  int8_t text_bg_color = {}, text_color = {};
  int8_t text_left_margin = {};
  int8_t text_right_margin = {};
  int8_t top_margin = {};  // also the gap between an item's text and the separator below it
  int8_t separator_gap = {};
  int8_t item_level = {};
};

struct MenuBar {
  int8_t item_height = {};
  int8_t area_left_ext = {}, area_right_ext = {}, area_top_ext = {}, area_bottom_ext = {};
  int8_t level = {};
  int8_t text_bg_color = {}, text_color = {};
  const char* item_text[kMaxItems] = {};
  int16_t item_id[kMaxItems] = {};
  int16_t item_x[kMaxItems] = {};
  int16_t y = {};
};

struct ScrollBar {
  uint8_t vertical = {};  // 1 vertical, 0 horizontal
  int8_t fill_color = {};
  int8_t line_color = {};
  int8_t level = {};
  int16_t id_minus = {}, id_plus = {}, id_page_minus = {}, id_page_plus = {}, id_thumb = {};
  int16_t left = {}, top = {}, right = {}, bottom = {};
  int16_t track_start = {}, track_end = {};  // along the bar; T = track_end - track_start
  int16_t thumb_start = {}, thumb_end = {};  // offsets from the track's first pixel
  int32_t range_min = {}, range_max = {}, view_first = {}, view_last = {};
  int32_t thumb_length = {};
  int16_t track_left = {}, track_top = {}, track_right = {}, track_bottom = {};
  int16_t saved_size = {};      // bytes per plane of track_image
  IrgbBuffer track_image = {};  // the empty, dithered track
};

struct Button {
  int16_t left = {}, top = {};
  int16_t right = {}, bottom = {};  // computed by DrawButton (kAutoSize until then)
  int16_t area_id = {};
  int8_t level = {};
  int8_t text_height = {};
  int8_t margin = {};
  int8_t fill_color = {};
  int8_t text_color = {};
  const char* text = {};
};

// ---------------------------------------------------------------------------------------------
// Error reporting
// ---------------------------------------------------------------------------------------------

// Returns the display to the text mode of the start, writes the message of `code` on standard
// output and ends the program with status 1.
[[noreturn]] void werror(int code);
// The message werror() shows for `code` ("Undefined error" for unknown codes).
const char* werror_message(int code);

// ---------------------------------------------------------------------------------------------
// Areas and windows
// ---------------------------------------------------------------------------------------------

// Checks that every window has its final size (werror 6) and allows opening windows.
void InitWindows();
// Frees every window and area record (and the screen copies of windows still open).
void LeaveWindows();

// Creates or redefines area `id` (non-zero): corners in any order; left disabled and current.
void DefineArea(int16_t id, int8_t level, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void EnableArea(int16_t id);
void DisableArea(int16_t id);
// Replaces the rectangle; level and enabled state stay.
void UpdateArea(int16_t id, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Makes the area with `id` current and returns id, or returns 0 when none has it.
int16_t set_cur_area(int16_t id);
// Reads the mouse; returns the id of the first enabled area of `level` under the pointer (it
// becomes cur_area, its level is stored at current_level), or 0 with no current area.
int16_t GetCurArea(int8_t level);
// Moves the inverted highlight to cur_area / removes it. Hide the mouse cursor themselves.
void IntensCurArea(AreaHighlight* highlight);
void NormalArea(AreaHighlight* highlight);
// Outlines the area in `color`.
void show_area(int16_t id, int8_t color);

void DefineWindow(int16_t id, int8_t level, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  int8_t fill_color, int8_t title_color, int8_t frame_color, const char* title,
                  uint8_t save_background);
// 1 when a window has `id` (it becomes cur_window), else 0 and no current window.
int16_t set_cur_window(int16_t id);
// 0 when a window has `id` (it becomes current); otherwise appends a new empty record, makes it
// current and returns 1.
int16_t get_cur_window(int16_t id);
void OpenWindow(int16_t id);
void CloseWindow(int16_t id);
// Repaints the title bar of window `id` with `title`; the window keeps its own title field.
void rewrite_header(int16_t id, const char* title);
// A box filled with `fill`, framed by `width` one-pixel rings in `frame`, with an optional
// shadow. Leaves the current colour at `frame`. Does not hide the mouse cursor.
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t fill, int8_t frame,
             int16_t width, int16_t shadow);
void draw_window();

int16_t get_row_width(int16_t x1, int16_t x2);
int16_t get_region_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Allocates four plane copies of `size` bytes; werror(0) when one fails.
void get_irgb_buff(IrgbBuffer* buffers, int16_t size);
// Frees the copies and clears the references.
void free_irgb_buff(IrgbBuffer* buffers);
// Copies the rectangle's bytes of all four planes into `buffers`.
void save_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, IrgbBuffer* buffers);
// Writes the copy back, top row first when top_down is non-zero, else bottom row first; only
// pixels inside the rectangle change.
void rest_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, IrgbBuffer* buffers,
                 int16_t top_down);
void save_bground();
void rest_bground();

// ---------------------------------------------------------------------------------------------
// Menus and the menu bar
// ---------------------------------------------------------------------------------------------

// Result codes of SelectMenu and SelectBarAll besides item ids.
inline constexpr int16_t kMenuCancel = -1;
inline constexpr int16_t kMenuTab = 9997;
inline constexpr int16_t kBarKey = 9998;
inline constexpr int16_t kBarTab = 9999;

// Gives window `id` its items: after `style`, triples (int item id, const char* text, int
// flags) ended by an item id 0. Sizes the window when right or bottom is kAutoSize.
void DefineMenu(int id, const MenuStyle* style, ...);
void draw_menu();
// Opens the menu window, lets the user choose, closes it. Returns an item id, -1 or 9997.
int16_t SelectMenu(int16_t id, AreaHighlight* highlight, int16_t mouse_only);

// Fills the bar: after `y`, triples (int item id, int x, const char* text) ended by id 0.
void DefineMenuBar(MenuBar* bar, int y, ...);
void ShowMenuBar(MenuBar* bar);
void HideMenuBar(MenuBar* bar, int8_t color);
// The main wait on the bar. Returns an item id, -1, 9999 (Tab) or, with pass_keys, 9998 with
// the key in key_message.
int16_t SelectBarAll(MenuBar* bar, AreaHighlight* highlight, int16_t pass_keys);

// ---------------------------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------------------------

// Offset pairs of an arrow outline; the last pair is (0, 0), the tip.
struct ArrowShape {
  int16_t dx[7];
  int16_t dy[7];
};
extern const ArrowShape left_arrow_shape;
extern const ArrowShape up_arrow_shape;

void DefineScrollBar(int16_t x, int16_t y, int16_t length, ScrollBar* bar);
void EnableScrollBarAreas(ScrollBar* bar);
void DisableScrollBarAreas(ScrollBar* bar);
void DrawScrollBar(ScrollBar* bar);
// Sets the range and the visible part (last = first + visible count) and draws the thumb.
void ShowScrollBar(int32_t min, int32_t max, int32_t first, int32_t last, ScrollBar* bar);
// Moves the view by delta, clamped to the range, and redraws the thumb.
void MoveScrollBar(int32_t delta, ScrollBar* bar);
// The step that makes the view start (Minus) or end (Plus) at the unit under the pointer.
int32_t GetScrollBarMinus(ScrollBar* bar);
int32_t GetScrollBarPlus(ScrollBar* bar);
// Moves one step in the direction of the latest mouse motion; returns the step taken.
int32_t DragScrollBar(int32_t step, ScrollBar* bar);
void draw_white_bar(ScrollBar* bar);
void update_scroll_bar_areas(ScrollBar* bar);
void draw_scroll_arrow(int16_t x, int16_t y, int16_t sx, int16_t sy, const ArrowShape* shape);

// ---------------------------------------------------------------------------------------------
// Buttons, text entry and keyboard
// ---------------------------------------------------------------------------------------------

// Decides on a typed character for ReadText: may change *ch (e.g. to upper case); returns
// non-zero to accept it. `key` is the whole key word (scan code low byte), and `ch` points
// at its character byte: a change through either is the character typed.
using TextFilter = int (*)(uint8_t* ch, uint16_t* key);

inline constexpr int kPadLength = 81;  // widest text field, in characters
inline constexpr int8_t kSelectedLabelColor = 12;

void DefineButtonArea(Button* button);
void DrawButton(Button* button);
void SelectButtom(Button* button);
void UnSelectButtom(Button* button);
// Shows `text` in a field of `width` character cells, padded with `fill`.
void PutTextPad(int16_t x, int16_t y, int16_t width, const char* text, int8_t bg, int8_t fg,
                char fill);
// Erases the text cursor shown (in `erase`) and draws one at (x, y) in `draw` unless y is 0.
void PutTextCursor(int16_t x, int16_t y, int8_t erase, int8_t draw);
// Edits `buffer` (room for max_length + 1 bytes) in a one-line field. Returns 1 on Enter with
// the edited text in buffer, 0 on Esc with buffer unchanged.
int16_t ReadText(char* buffer, int16_t max_length, int16_t position, int16_t cursor_dy, int16_t x,
                 int16_t y, int16_t width, int8_t bg, int8_t fg, char fill, TextFilter filter);

// Key words with the scan code in the low byte and the character in the high byte.
uint16_t KbdKeyRead();
uint16_t KbdKeyPeek();
int16_t KbdKeyTest();
