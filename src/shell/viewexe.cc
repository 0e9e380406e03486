// Provisional: the layout record, file names and pane clearing of the main loop, as far as
// the recognition run needs them. The main loop itself replaces this unit.
#include "shell/viewexe.h"

#include "shell/graphics_calls.h"

ScreenLayout my;
char pcx_file_name[FILE_NAME_SIZE];
char ascii_file_name[FILE_NAME_SIZE];
int16_t Language = 1;

void set_layout(int16_t mode) {
  switch (mode) {
    case LAYOUT_GRAPHICS:
      my.graph_top = 48;
      my.graph_height = 274;
      break;
    case LAYOUT_ASCII:
      my.ascii_height = 274;
      break;
    default:
      my.graph_top = 148;
      my.graph_height = 174;
      my.ascii_height = 90;
      mode = LAYOUT_ALL;
      break;
  }
  my.mode = mode;
}

void clear_graphics() {
  SetColor(15);
  if (my.mode == LAYOUT_GRAPHICS) Rectab(32, 48, 607, 321, 1);
  if (my.mode == LAYOUT_ALL) Rectab(32, 148, 607, 321, 1);
}

void clear_ascii() {
  SetColor(15);
  if (my.mode == LAYOUT_ASCII) Rectab(32, 48, 621, 332, 1);
  if (my.mode == LAYOUT_ALL) Rectab(32, 48, 621, 138, 1);
}
