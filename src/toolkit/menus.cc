// Pull-down menus and the menu bar: their items and areas, drawing, and the selection loops
// over the keyboard and the mouse.
#include <cstdarg>
#include <cstring>

#include "platform/bios.h"
#include "platform/keys.h"
#include "toolkit/mwindows.h"
#include "toolkit/toolkit_deps.h"

namespace {

// Reads one console key (console_code); an extended key arrives as 0 and then its scan code,
// which is kept.
int16_t read_key_code() {
  int code = getch();
  if (code == 0) code = getch();
  // Kept globally as well, because SelectBarAll with pass_keys returns only kBarKey and its caller
  // finds the key here.
  key_message = static_cast<int16_t>(code);
  return key_message;
}

int16_t text_length(const char* text) {
  return static_cast<int16_t>(std::strlen(text));
}

// The item under the pointer after GetCurArea found `hit`: a left click on the highlighted
// item chooses it, a left click on another moves the highlight there; a right click cancels.
// Returns the result or 0 to go on; *index follows the highlight.
int16_t mouse_choice(int16_t hit, const int16_t* ids, int count, AreaHighlight* highlight,
                     int* index) {
  int16_t result = 0;
  if (hit != 0) {
    if (mouse.left_button) {
      // The active flag is tested first, since the area pointer may be null before anything has
      // been highlighted.
      if (highlight->active && highlight->area->id == hit) {
        result = hit;
      } else {
        // GetCurArea has already made the hit area current, and that is the one IntensCurArea
        // inverts.
        IntensCurArea(highlight);
        for (int k = 0; k < count; ++k) {
          // If the hit area shares the level but is not in the list, the index stays as it was.
          if (ids[k] == hit) *index = k;
        }
      }
    }
    // Tested last, so a right click wins when both buttons are down. Outside the items only a left
    // click cancels.
    if (mouse.right_button) result = kMenuCancel;
  } else if (mouse.left_button) {
    result = kMenuCancel;
  }
  return result;
}

void highlight_item(int16_t id, AreaHighlight* highlight) {
  // IntensCurArea takes its target from cur_area, so this must come first.
  set_cur_area(id);
  IntensCurArea(highlight);
}

// An empty menu or bar cannot be chosen from: the program ends.
[[noreturn]] void end_without_items() {
  LeaveEGAgraphics();
  dos_exit(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pull-down menus
// ---------------------------------------------------------------------------------------------

void DefineMenu(int id, const MenuStyle* style, ...) {
  // The window must already be defined; otherwise werror ends the program.
  if (set_cur_window(static_cast<int16_t>(id)) == 0) werror(2);
  Window* w = cur_window;
  w->menu = style;
  // Clears what an earlier definition left, so that a shorter new list still ends at an id of 0.
  for (int i = 0; i < kMaxItems; ++i) {
    w->item_id[i] = 0;
    w->item_text[i] = nullptr;
    w->item_flags[i] = 0;
  }

  va_list args;
  va_start(args, style);
  int n = 0;
  for (;;) {
    // The closing 0 stands alone; text and flags are read only after a non-zero id.
    int item = va_arg(args, int);
    if (item == 0) break;
    w->item_id[n] = static_cast<int16_t>(item);
    w->item_text[n] = va_arg(args, const char*);
    w->item_flags[n] = static_cast<uint8_t>(va_arg(args, int));
    ++n;
    if (n == kMaxItems) {  // the tenth item leaves no room for the ending 0
      va_end(args);
      werror(10);
    }
  }
  va_end(args);

  const MenuStyle& s = *style;
  // Must be settled before the item areas are defined, as they reach to the right edge. With left
  // 10, margins of 8 and a longest text of 5 characters, right is 10 + 8 + 40 + 8 + 1 = 67.
  if (w->right == kAutoSize) {
    int16_t longest = 0;
    for (int i = 0; i < n; ++i) {
      if (text_length(w->item_text[i]) > longest) longest = text_length(w->item_text[i]);
    }
    w->right = w->left + s.text_left_margin + 8 * longest + s.text_right_margin + 1;
  }
  // y is the top of the current item's text. The steps below must add up to those in draw_menu, or
  // the areas drift away from the drawn items.
  int16_t y = w->top + s.top_margin + 1;
  for (int i = 0; i < n; ++i) {
    DefineArea(w->item_id[i], s.item_level, w->left + s.area_left_inset, y - s.area_top_ext,
               w->right - s.area_right_inset, y + s.item_height + s.area_bottom_ext - 1);
    if (w->item_flags[i] == kItemSeparator) {
      // With item_height 14, top_margin 4 and separator_gap 3, an item at y 100 puts the next at
      // 122; draw_menu gets there through a line at 118.
      y += s.top_margin + s.item_height + s.separator_gap + 1;
    } else {
      y += s.item_gap + s.item_height;
    }
  }
  if (w->bottom == kAutoSize) {
    // The test of n keeps an empty menu from reading the flag before the first slot.
    bool last_separated = n > 0 && w->item_flags[n - 1] == kItemSeparator;
    // y already points to the item that would come next, so the step after the last one is partly
    // taken back. Without a separator, separator_gap + 1 pixels remain below the last text.
    w->bottom = last_separated ? y - s.top_margin : y - s.item_gap + s.separator_gap + 1;
  }
  // The window's own area is set again, now that right and bottom are final.
  DefineArea(w->id, w->level, w->left, w->top, w->right, w->bottom);
  cur_window = w;
}

void draw_menu() {
  const Window* w = cur_window;
  if (w == nullptr || w->menu == nullptr) return;
  const MenuStyle& s = *w->menu;
  int16_t x = w->left + s.text_left_margin;
  int16_t y = w->top + s.top_margin + 1;
  SetPtrnLogic(0, s.text_bg_color);
  for (int i = 0; i < kMaxItems && w->item_id[i] != 0; ++i) {
    // Set for each item, because a separator leaves the frame colour behind.
    SetColor(s.text_color);
    Textab(x, y, w->item_text[i]);
    if (w->item_flags[i] == kItemSeparator) {
      y += s.item_height + s.top_margin;
      SetColor(w->frame_color);
      Lineab(w->left + 1, y, w->right - 1, y);
      y += s.separator_gap + 1;
    } else {
      y += s.item_height + s.item_gap;
    }
  }
}

// Runs the whole choice: opens the window, loops until there is a non-zero result, then removes
// the highlight and closes the window. It relies on OpenWindow leaving the menu's window current.
int16_t SelectMenu(int16_t id, AreaHighlight* highlight, int16_t mouse_only) {
  OpenWindow(id);
  Window* w = cur_window;
  int count = 0;
  while (count < kMaxItems && w->item_id[count] != 0 && w->item_text[count] != nullptr) ++count;
  if (count == 0) end_without_items();
  const MenuStyle& s = *w->menu;

  int i = 0;
  // The first item starts out highlighted, so Enter has something to return. From here i must
  // follow the highlight, as Up and Down step from it.
  highlight_item(w->item_id[0], highlight);
  int16_t result = 0;
  while (result == 0) {
    // Without this, a button still held after moving the highlight would count in the next round
    // as the click that chooses.
    wait_bbutton_release();
    // With mouse_only set, waiting keys are not read.
    if (!mouse_only && kbhit()) {
      switch (read_key_code()) {
        case console_code(kKeyTab):
          result = kMenuTab;
          break;
        case console_code(kKeyEnter):
          result = highlight->area->id;
          break;
        case console_code(kKeyEsc):
          result = kMenuCancel;
          break;
        case console_code(kKeyUp):
          if (i > 0) highlight_item(w->item_id[--i], highlight);
          break;
        case console_code(kKeyDown):
          if (i < count - 1) highlight_item(w->item_id[++i], highlight);
          break;
        default:
          break;
      }
      // Skips the mouse poll, which would overwrite the result the key has just set.
      continue;
    }
    result = mouse_choice(GetCurArea(s.item_level), w->item_id, count, highlight, &i);
  }
  // Done while the window is still open, so the inversion is undone on the item it was drawn on.
  NormalArea(highlight);
  CloseWindow(id);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Menu bar
// ---------------------------------------------------------------------------------------------

void DefineMenuBar(MenuBar* bar, int y, ...) {
  bar->y = static_cast<int16_t>(y);
  for (auto& item : bar->item_id) item = 0;

  va_list args;
  va_start(args, y);
  int n = 0;
  for (;;) {
    int item = va_arg(args, int);
    if (item == 0) break;
    bar->item_id[n] = static_cast<int16_t>(item);
    bar->item_x[n] = static_cast<int16_t>(va_arg(args, int));
    bar->item_text[n] = va_arg(args, const char*);
    ++n;
    if (n == kMaxItems) {
      va_end(args);
      werror(10);
    }
    bar->item_id[n] = 0;
  }
  va_end(args);

  for (int i = 0; i < n; ++i) {
    int16_t x = bar->item_x[i];
    // The area is the text box widened by the extensions. With x 40, "File" and extensions of 4,
    // it runs from 36 to 40 + 32 + 4 - 1 = 75.
    DefineArea(bar->item_id[i], bar->level, x - bar->area_left_ext, bar->y - bar->area_top_ext,
               x + 8 * text_length(bar->item_text[i]) + bar->area_right_ext - 1,
               bar->y + bar->item_height + bar->area_bottom_ext - 1);
  }
}

void ShowMenuBar(MenuBar* bar) {
  HideMouseCursor();
  SetPtrnLogic(0, bar->text_bg_color);
  SetColor(bar->text_color);
  for (int i = 0; i < kMaxItems && bar->item_id[i] != 0; ++i) {
    Textab(bar->item_x[i], bar->y, bar->item_text[i]);
    // DefineArea leaves areas disabled, so the bar reacts to the mouse only from here on.
    EnableArea(bar->item_id[i]);
  }
  ShowMouseCursor();
}

void HideMenuBar(MenuBar* bar, int8_t color) {
  HideMouseCursor();
  SetColor(color);
  for (int i = 0; i < kMaxItems && bar->item_id[i] != 0; ++i) {
    int16_t x = bar->item_x[i];
    // Paints over the text; the matching DisableArea keeps the hidden item from being hit.
    Rectab(x, bar->y, x + 8 * text_length(bar->item_text[i]), bar->y + bar->item_height, 1);
    DisableArea(bar->item_id[i]);
  }
  ShowMouseCursor();
}

int16_t SelectBarAll(MenuBar* bar, AreaHighlight* highlight, int16_t pass_keys) {
  int count = 0;
  while (count < kMaxItems && bar->item_id[count] != 0) ++count;
  if (count == 0) end_without_items();
  int i = 0;
  // Picks up a highlight left by an earlier call, so the arrow keys go on from that item. If none
  // is on the bar, i stays 0.
  for (int k = 0; k < count; ++k) {
    if (highlight->active && bar->item_id[k] == highlight->area->id) i = k;
  }

  int16_t result = 0;
  while (result == 0) {
    wait_bbutton_release();
    if (kbhit()) {
      int16_t code = read_key_code();
      // Returned before the key is interpreted, so even Tab, Enter and Esc go to the caller, in
      // key_message.
      if (pass_keys) return kBarKey;
      switch (code) {
        case console_code(kKeyTab):
          result = kBarTab;
          break;
        case console_code(kKeyEnter):
          // Unlike SelectMenu, nothing is highlighted at the start, so Enter is ignored until an
          // item is.
          if (highlight->active) result = highlight->area->id;
          break;
        case console_code(kKeyEsc):
          result = kMenuCancel;
          break;
        case console_code(kKeyLeft):
          if (i > 0) highlight_item(bar->item_id[--i], highlight);
          break;
        case console_code(kKeyRight):
          if (i < count - 1) highlight_item(bar->item_id[++i], highlight);
          break;
        default:
          break;
      }
      continue;
    }
    result = mouse_choice(GetCurArea(bar->level), bar->item_id, count, highlight, &i);
  }
  // The highlight stays on the bar; removing it is left to the caller.
  return result;
}
