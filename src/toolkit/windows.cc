// Areas, windows, the screen copies beneath windows, the XOR highlight and werror().
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/bios.h"
#include "platform/ega.h"
#include "toolkit/mwindows.h"
#include "toolkit/toolkit_deps.h"

// ---------------------------------------------------------------------------------------------
// werror
// ---------------------------------------------------------------------------------------------

const char* werror_message(int code) {
  // Callers pass these codes as bare numbers, so renumbering a case means changing the matching
  // werror calls too.
  switch (code) {
    case 0:
      return "Insufficient memory to operate";
    case 1:
      return "Invalid window redefinition";
    case 2:
      return "Undefined window request";
    case 3:
      return "Reopen window request";
    case 4:
      return "Not open window request";
    case 5:
      return "Invalid window definition";
    case 6:
      return "None menu defined for autosize";
    case 7:
      return "Invalid area definition";
    case 8:
      return "Undefined area request";
    case 9:
      return "Invalid xor buffer size";
    case 10:
      return "Too many items";
    case 11:
      return "Invalid scroll buffer size";
    case 12:
      return "Windows not initialized";
    default:
      return "Undefined error";
  }
}

// Callers rely on this not returning: DefineArea, for example, goes on to use its new record
// without a further null test. Graphics mode is left first so that the message appears on the text
// screen.
void werror(int code) {
  LeaveEGAgraphics();
  std_output_line(werror_message(code));
  dos_exit(1);
}

// ---------------------------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------------------------

namespace {

void order(int16_t& a, int16_t& b) {
  if (a > b) {
    int16_t t = a;
    a = b;
    b = t;
  }
}

// The area with `id` made current, or a fatal "Undefined area request".
Area* must_find_area(int16_t id) {
  if (set_cur_area(id) == 0) werror(8);
  return cur_area;
}

}  // namespace

int16_t set_cur_area(int16_t id) {
  if (cur_area != nullptr && cur_area->id == id) return id;
  for (Area* a = first_area; a != nullptr; a = a->next) {
    // cur_area follows the walk so that a miss leaves it on the tail, where DefineArea appends.
    // With an empty list it is not touched.
    cur_area = a;
    if (a->id == id) return id;
  }
  return 0;  // cur_area stays at the last area of the list
}

void DefineArea(int16_t id, int8_t level, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Zero is reserved because the lookups return it for "not found".
  if (id == 0) werror(7);
  order(x1, x2);
  order(y1, y2);
  Area* area = nullptr;
  // An empty list has no tail for the failed lookup to stop at, so the first record is linked
  // separately.
  if (first_area == nullptr) {
    area = new (std::nothrow) Area{};
    if (area == nullptr) werror(0);
    first_area = area;
  } else if (set_cur_area(id) != 0) {
    // Redefinition reuses the record in place. Its position in the list, which decides who wins
    // where areas overlap, does not change.
    area = cur_area;
  } else {
    area = new (std::nothrow) Area{};
    if (area == nullptr) werror(0);
    cur_area->next = area;  // the failed lookup left cur_area at the last area
  }
  area->id = id;
  area->level = level;
  area->left = x1;
  area->top = y1;
  area->right = x2;
  area->bottom = y2;
  area->enabled = 0;
  cur_area = area;
}

// Like DisableArea and UpdateArea, this moves cur_area to the area named, so a caller that still
// needs the result of GetCurArea must keep it elsewhere.
void EnableArea(int16_t id) {
  must_find_area(id)->enabled = 1;
}

void DisableArea(int16_t id) {
  must_find_area(id)->enabled = 0;
}

void UpdateArea(int16_t id, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Area* area = must_find_area(id);
  order(x1, x2);
  order(y1, y2);
  area->left = x1;
  area->top = y1;
  area->right = x2;
  area->bottom = y2;
}

int16_t GetCurArea(int8_t level) {
  GetMouseState();
  for (Area* a = first_area; a != nullptr; a = a->next) {
    // The level must match exactly and all four edges belong to the area. Where enabled areas of
    // one level overlap, the one defined first wins.
    if (a->enabled && a->level == level && a->left <= mouse.x && mouse.x <= a->right &&
        a->top <= mouse.y && mouse.y <= a->bottom) {
      cur_area = a;
      *current_level = a->level;
      return a->id;
    }
  }
  cur_area = nullptr;
  return 0;
}

namespace {

// Inverts the area's rectangle; the caller has selected colour 15 and the XOR logic.
void invert(const Area* a) {
  Rectab(a->left, a->top, a->right, a->bottom, 1);
}

}  // namespace

void IntensCurArea(AreaHighlight* highlight) {
  if (cur_area == nullptr) return;  // nothing to move the highlight to
  // Inverting the same area again would switch its highlight off, so a repeated call has to stop
  // here.
  if (highlight->active && highlight->area->id == cur_area->id) return;
  HideMouseCursor();
  int16_t color = GetColor();
  SetColor(15);
  SetDrawLogic(3);
  // A second XOR with 15 brings the old pixels back: colour 1 becomes 14, then 1 again. This works
  // only if the area's rectangle has not changed since it was highlighted.
  if (highlight->active) invert(highlight->area);
  highlight->area = cur_area;
  highlight->active = 1;
  invert(highlight->area);
  SetDrawLogic(0);
  SetColor(color);
  ShowMouseCursor();
}

// Remove a highlight before LeaveWindows, because the record points at an Area that LeaveWindows
// deletes.
void NormalArea(AreaHighlight* highlight) {
  if (!highlight->active) return;
  HideMouseCursor();
  int16_t color = GetColor();
  SetColor(15);
  SetDrawLogic(3);
  invert(highlight->area);
  highlight->active = 0;
  SetDrawLogic(0);
  SetColor(color);
  ShowMouseCursor();
}

// Leaves the drawing colour at `color` and does not hide the mouse cursor, so the caller handles
// both.
void show_area(int16_t id, int8_t color) {
  Area* a = must_find_area(id);
  SetColor(color);
  Rectab(a->left, a->top, a->right, a->bottom, 0);
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

int16_t set_cur_window(int16_t id) {
  if (cur_window != nullptr && cur_window->id == id) return 1;
  for (Window* w = first_window; w != nullptr; w = w->next) {
    if (w->id == id) {
      cur_window = w;
      return 1;
    }
  }
  // Unlike set_cur_area, a miss here clears the current window.
  cur_window = nullptr;
  return 0;
}

// The result is the reverse of set_cur_window: 0 means found. A new record has id 0 until the
// caller fills it in.
int16_t get_cur_window(int16_t id) {
  Window* last = nullptr;
  for (Window* w = first_window; w != nullptr; w = w->next) {
    if (w->id == id) {
      cur_window = w;
      return 0;
    }
    last = w;
  }
  Window* w = new (std::nothrow) Window{};
  if (w == nullptr) werror(0);
  if (last == nullptr) {
    first_window = w;
  } else {
    last->next = w;
  }
  cur_window = w;
  return 1;
}

void DefineWindow(int16_t id, int8_t level, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                  int8_t fill_color, int8_t title_color, int8_t frame_color, const char* title,
                  uint8_t save_background) {
  if (id == 0) werror(5);
  order(x1, x2);  // a kAutoSize right or bottom is the larger value and stays in place
  order(y1, y2);
  // A window may be defined only once; an id already in the list is fatal, unlike with areas.
  if (get_cur_window(id) == 0) werror(1);
  Window* w = cur_window;
  Window* next = w->next;
  *w = Window{};
  w->next = next;
  w->id = id;
  w->left = x1;
  w->top = y1;
  w->right = x2;
  w->bottom = y2;
  w->level = level;
  w->fill_color = fill_color;
  w->title_color = title_color;
  w->frame_color = frame_color;
  // Only the pointer is kept, so the text must stay valid for as long as the window may be drawn.
  w->title = title;
  w->save_background = save_background;
  // Uses the window's id, so an area already defined under that id would be silently redefined.
  DefineArea(id, level, x1, y1, x2, y2);
}

void InitWindows() {
  // Covers the windows defined so far; one defined after this call is not checked for a remaining
  // kAutoSize.
  for (Window* w = first_window; w != nullptr; w = w->next) {
    if (w->right == kAutoSize || w->bottom == kAutoSize) werror(6);
  }
  init_windows = 1;
}

void LeaveWindows() {
  if (!init_windows) werror(12);
  while (first_window != nullptr) {
    Window* w = first_window;
    // The link is read before the record that holds it is deleted.
    first_window = w->next;
    free_irgb_buff(&w->background);  // a window still open owns its screen copy
    delete w;
  }
  while (first_area != nullptr) {
    Area* a = first_area;
    first_area = a->next;
    delete a;
  }
  // The lookups test the current record first, so a pointer left here would make them read freed
  // memory.
  cur_window = nullptr;
  cur_area = nullptr;
  init_windows = 0;
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t fill, int8_t frame,
             int16_t width, int16_t shadow) {
  SetDrawLogic(0);
  SetColor(fill);
  Rectab(x1, y1, x2, y2, 1);
  SetColor(frame);
  for (int16_t i = 0; i < width; ++i) Rectab(x1 + i, y1 + i, x2 - i, y2 - i, 0);
  // The shadow lies outside the rectangle, starting `shadow` pixels in from the left and top. For
  // a box 10,10..50,40 and shadow 2, the lower lines are rows 41 and 42, from x = 12. A copy of
  // the box's rectangle does not cover them.
  for (int16_t i = 1; i <= shadow; ++i) {
    Lineab(x2 + i, y2 + i, x1 + shadow, y2 + i);
    Lineab(x2 + i, y2 + i, x2 + i, y1 + shadow);
  }
}

namespace {

// Title text on the title bar of cur_window, centred between left and right.
void draw_title(const Window* w, const char* title) {
  // Counts 8 pixels per character. With left 100, right 299 and ten characters, (400 - 80) / 2 =
  // 160, which leaves 60 pixels on either side.
  uint16_t span = static_cast<uint16_t>(w->left + w->right + 1 - 8 * std::strlen(title));
  SetPtrnLogic(0, w->frame_color);
  SetColor(w->title_color);
  Textab(static_cast<int16_t>(span / 2), w->top + 4, title);
}

}  // namespace

void draw_window() {
  Window* w = cur_window;
  if (w == nullptr) return;
  DrawBox(w->left, w->top, w->right, w->bottom, w->fill_color, w->frame_color,
          w->title != nullptr ? 3 : 1, 0);
  // Comes after DrawBox, whose fill would cover the items, and works on cur_window like this
  // function.
  draw_menu();
  if (w->title != nullptr) {
    SetColor(0);
    Rectab(w->left, w->top, w->right, w->bottom, 0);
    Rectab(w->left + 3, w->top + 2, w->right - 3, w->bottom - 2, 0);
    SetColor(w->frame_color);
    Rectab(w->left + 4, w->top + 3, w->right - 4, w->top + 19, 1);
    draw_title(w, w->title);
    SetColor(0);
    Lineab(w->left + 3, w->top + 19, w->right - 3, w->top + 19);
  }
}

void rewrite_header(int16_t id, const char* title) {
  // Restored at the end even for an unknown id, where the lookup clears cur_window and nothing is
  // painted.
  Window* former = cur_window;
  if (set_cur_window(id) != 0) {
    Window* w = cur_window;
    HideMouseCursor();
    SetColor(w->frame_color);
    // Stops one row short of the bar painted by draw_window, to spare the dividing line at top +
    // 19.
    Rectab(w->left + 4, w->top + 3, w->right - 4, w->top + 18, 1);
    draw_title(w, title);
    ShowMouseCursor();
  }
  cur_window = former;
}

namespace {

// Raises the errors common to opening and closing; returns the window.
Window* window_for_open_close(int16_t id) {
  if (!init_windows) werror(12);
  if (set_cur_window(id) == 0) werror(2);
  return cur_window;
}

void set_item_areas(const Window* w, bool enable) {
  if (w->menu == nullptr) return;
  // Each item id needs a defined area by now, since EnableArea and DisableArea end the program for
  // an unknown one.
  for (int i = 0; i < kMaxItems && w->item_id[i] != 0; ++i) {
    if (enable) {
      EnableArea(w->item_id[i]);
    } else {
      DisableArea(w->item_id[i]);
    }
  }
}

}  // namespace

void OpenWindow(int16_t id) {
  Window* w = window_for_open_close(id);
  if (w->is_open) werror(3);
  w->is_open = 1;
  // The cursor must be hidden before the save, or its image would be stored and reappear on
  // closing. The save in turn must precede draw_window, which overwrites those pixels.
  HideMouseCursor();
  if (w->save_background) {
    get_irgb_buff(&w->background, get_region_size(w->left, w->top, w->right, w->bottom));
    save_bground();
  }
  draw_window();
  ShowMouseCursor();
  EnableArea(w->id);
  set_item_areas(w, true);
}

// Overlapping windows that save their background must close in reverse order of opening. If B was
// opened over A and A closes first, A's copy paints over B, and closing B then brings back pieces
// of A.
void CloseWindow(int16_t id) {
  Window* w = window_for_open_close(id);
  if (!w->is_open) werror(4);
  w->is_open = 0;
  HideMouseCursor();
  if (w->save_background) {
    rest_bground();
    free_irgb_buff(&w->background);
  }
  ShowMouseCursor();
  DisableArea(w->id);
  set_item_areas(w, false);
}

// ---------------------------------------------------------------------------------------------
// Screen copies
// ---------------------------------------------------------------------------------------------

int16_t get_row_width(int16_t x1, int16_t x2) {
  // Counts the bytes touched, not pixels / 8: x 5..18 reaches bytes 0, 1 and 2, so the width is 3.
  return x2 / 8 - x1 / 8 + 1;
}

int16_t get_region_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return static_cast<int16_t>(get_row_width(x1, x2) * (y2 - y1 + 1));
}

void get_irgb_buff(IrgbBuffer* buffers, int16_t size) {
  // At least one byte is requested because malloc(0) may return null, which would be taken for
  // lack of memory. Existing pointers are overwritten, so free an earlier copy first.
  size_t bytes = size > 0 ? static_cast<size_t>(size) : 1;
  for (auto& p : buffers->plane) {
    p = static_cast<uint8_t*>(std::malloc(bytes));
    if (p == nullptr) werror(0);
  }
}

void free_irgb_buff(IrgbBuffer* buffers) {
  for (auto& p : buffers->plane) {
    std::free(p);
    p = nullptr;
  }
}

namespace {

// The part of one rectangle row that lies on the screen, as byte columns [first, last] of
// the row's copy; empty when the row is off the screen. The toolkit copies the frame buffer
// directly, so it keeps every access inside the planes whatever rectangle it is given.
struct RowSpan {
  int first, last;  // indices into the row's copy
  bool empty() const { return first > last; }
};

// A rectangle whose copy does not fit the 16-bit size of its buffers (it would be larger
// than the screen) is neither saved nor restored.
bool copy_fits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Recomputed in 32 bits, since get_region_size may have wrapped and the buffers would then be
  // too small for the rectangle.
  int32_t bytes = static_cast<int32_t>(get_row_width(x1, x2)) * (y2 - y1 + 1);
  return bytes > 0 && bytes <= INT16_MAX;
}

RowSpan on_screen(int16_t x1, int16_t x2, int y) {
  if (y < 0 || y >= kEgaHeight) return {1, 0};
  int b1 = x1 / 8, b2 = x2 / 8;
  // For x -20..50, b1 is -2 and b2 is 6, so the row's copy has 9 bytes. Indices 2..8 are on the
  // screen, as columns 0..6.
  int first = b1 < 0 ? -b1 : 0;
  int last = (b2 >= kEgaRowBytes ? kEgaRowBytes - 1 : b2) - b1;
  return {first, last};
}

}  // namespace

void save_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, IrgbBuffer* buffers) {
  if (!copy_fits(x1, y1, x2, y2)) return;
  int w = get_row_width(x1, x2);
  for (int y = y1; y <= y2; ++y) {
    RowSpan s = on_screen(x1, x2, y);
    // Bytes skipped here stay uninitialised; rest_region skips the same ones when given the same
    // rectangle.
    if (s.empty()) continue;
    // For x1 left of the screen this index falls before the row's start, and adding s.first brings
    // it to column 0.
    int screen = y * kEgaRowBytes + x1 / 8;
    for (int p = 0; p < 4; ++p) {
      std::memcpy(buffers->plane[p] + (y - y1) * w + s.first, &ega.plane[p][screen + s.first],
                  static_cast<size_t>(s.last - s.first + 1));
    }
  }
}

void rest_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, IrgbBuffer* buffers,
                 int16_t top_down) {
  if (!copy_fits(x1, y1, x2, y2)) return;
  int w = get_row_width(x1, x2);
  // Bit 7 is a byte's leftmost pixel. For x1 = 5 this is 0xF8, the five pixels left of it; for x2
  // = 18 keep_right is 0x1F, pixels 19..23.
  uint8_t keep_left = static_cast<uint8_t>(~(0xFF >> (x1 & 7)));  // bits left of x1
  uint8_t keep_right = static_cast<uint8_t>(0x7F >> (x2 & 7));    // bits right of x2
  int rows = y2 - y1 + 1;
  for (int r = 0; r < rows; ++r) {
    // The direction affects only the order of painting, because the copy's row is chosen from y.
    int y = top_down ? y1 + r : y2 - r;
    RowSpan s = on_screen(x1, x2, y);
    if (s.empty()) continue;
    int screen = y * kEgaRowBytes + x1 / 8;
    for (int p = 0; p < 4; ++p) {
      uint8_t* copy = buffers->plane[p] + (y - y1) * w;
      uint8_t* dst = &ega.plane[p][screen];
      // The screen's present edge pixels are merged into the copy, so the whole-byte memcpy below
      // leaves the neighbours unchanged. An edge byte that is off the screen is not written and
      // needs no merge.
      if (s.first == 0) copy[0] = (copy[0] & ~keep_left) | (dst[0] & keep_left);
      if (s.last == w - 1) copy[w - 1] = (copy[w - 1] & ~keep_right) | (dst[w - 1] & keep_right);
      std::memcpy(dst + s.first, copy + s.first, static_cast<size_t>(s.last - s.first + 1));
    }
  }
  ega_touch();
}

// Needs a current window with allocated buffers; OpenWindow provides both before calling.
void save_bground() {
  Window* w = cur_window;
  save_region(w->left, w->top, w->right, w->bottom, &w->background);
}

void rest_bground() {
  Window* w = cur_window;
  rest_region(w->left, w->top, w->right, w->bottom, &w->background, 0);
}
