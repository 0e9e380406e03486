// Provisional: the page view's scroll-bar records, until the program's screen definition
// defines every record of the main screen. Position and length come from DefineScrollBar.
#include "shell/screen_def.h"

namespace {

ScrollBar make_bar(uint8_t vertical, int16_t first_id) {
  ScrollBar bar{};
  bar.vertical = vertical;
  bar.fill_color = 15;
  bar.line_color = 0;
  bar.level = 3;
  bar.id_minus = first_id;
  bar.id_plus = static_cast<int16_t>(first_id + 1);
  bar.id_page_minus = static_cast<int16_t>(first_id + 2);
  bar.id_page_plus = static_cast<int16_t>(first_id + 3);
  bar.id_thumb = static_cast<int16_t>(first_id + 4);
  return bar;
}

}  // namespace

ScrollBar vsbar = make_bar(1, 28);
ScrollBar hsbar = make_bar(0, 33);
