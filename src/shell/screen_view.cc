#include "shell/screen_view.h"

#include <cstring>

#include "graphics/egalibtc.h"
#include "mouse/msmouse.h"
#include "platform/bios.h"
#include "recognition/recogntc.h"
#include "recognition/text_output.h"
#include "shell/messages.h"
#include "shell/pcx_v.h"
#include "shell/screen_def.h"
#include "shell/viewexe.h"

namespace {

constexpr int16_t LINE_STRING_SIZE = 512;
constexpr int16_t TEXT_ROW_HEIGHT = 14;
constexpr int16_t SCREEN_ROW_BYTES = 80;

}  // namespace

int16_t ScreenView::open_output(const char* path) {
  return check_file(path, " ASCII file already exist ");
}

void ScreenView::clear_panes() {
  clear_graphics();
  clear_ascii();
}

void ScreenView::show_vertical_bar() {
  uint16_t total = Head.y_max > static_cast<uint16_t>(my.graph_height)
                       ? Head.y_max
                       : static_cast<uint16_t>(my.graph_height);
  ShowScrollBar(0, total, PSW.top, PSW.top + my.graph_height, &vsbar);
  HideMouseCursor();
}

void ScreenView::begin_rows() {
  has_image_pane_ = my.mode != LAYOUT_ASCII;
  draw_offset_ = (my.graph_top + 1) * SCREEN_ROW_BYTES + my.graph_column;
  pane_end_ = (my.graph_top + my.graph_height) * SCREEN_ROW_BYTES + my.graph_column;
  PSW.top = 0;
  HideMouseCursor();
  if (has_image_pane_) show_vertical_bar();
  if (cur_adress != nullptr) cur_adress[0] = PCX_HEADER_SIZE;
}

void ScreenView::show_row(const uint8_t* bits, uint16_t row, uint32_t next_offset, int16_t scroll) {
  if (has_image_pane_) {
    if (draw_offset_ >= pane_end_) {
      CopyBlockASM(my.graph_column, static_cast<int16_t>(my.graph_top + scroll),
                   my.graph_width_bytes, static_cast<int16_t>(my.graph_height - scroll), scroll, 0);
      draw_offset_ = (my.graph_top + my.graph_height - scroll) * SCREEN_ROW_BYTES + my.graph_column;
      // The view follows the pane, but never past the last pane of the page: the first
      // row was drawn one below the pane's top, so the plain sum would end one row on.
      const uint16_t last_top = static_cast<uint16_t>(Head.y_max - my.graph_height);
      if (last_top > static_cast<uint16_t>(PSW.top))
        PSW.top = static_cast<int16_t>(PSW.top + scroll > last_top ? last_top : PSW.top + scroll);
    }
    OutGraphStringASM(bits + PSW.left, static_cast<int16_t>(draw_offset_),
                      static_cast<int16_t>(Head.bytes_per_line - PSW.left), my.graph_width_bytes,
                      1);
    draw_offset_ += SCREEN_ROW_BYTES;
  }
  if (cur_adress != nullptr) cur_adress[row + 1] = next_offset;
}

void ScreenView::end_fill() {
  if (has_image_pane_) show_vertical_bar();
  // The pane no longer shows what the viewer drew: its next call redraws the whole pane.
  old_top = -1000;
  old_left = -1000;
}

bool ScreenView::stop_requested() {
  // Any other key waiting is read and dropped.
  return bioskey(1) != 0 && bioskey(0) == kKeyEsc;
}

void ScreenView::show_line(const char* text) {
  if (my.mode == LAYOUT_GRAPHICS) return;
  const size_t length = strnlen(text, LINE_STRING_SIZE);
  char row[PANE_ROW_CHARS + 1];
  const int16_t bottom = static_cast<int16_t>(my.ascii_y + my.ascii_height - TEXT_ROW_HEIGHT);
  size_t pos = 2;
  // The first CR LF ends the previous line, which is on screen already.
  while (pos - 1 <= length && text[pos - 1] != 0) {
    pos += static_cast<size_t>(makestring(row, text + pos, 0));
    ScrollASM(0, my.ascii_y, 0, my.ascii_height, TEXT_ROW_HEIGHT);
    SetColor(15);
    Rectab(my.ascii_x, bottom, static_cast<int16_t>(my.ascii_x + my.ascii_width),
           static_cast<int16_t>(my.ascii_y + my.ascii_height), 1);
    SetColor(0);
    Put_String(my.ascii_x, bottom, 0, 15, row);
  }
}

void ScreenView::end_rows() {
  ShowMouseCursor();
}
