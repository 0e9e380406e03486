// Provisional: the layout record, file names and pane clearing of the main loop, as far as
// the recognition run needs them. The main loop itself replaces this unit.
#include "shell/viewexe.h"

#include "graphics/egalibtc.h"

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

const char* start_result_message(int16_t result) {
  switch (result) {
    case 1:
      return " Insufficient memory ";
    case 2:
      return " Data reading error  ";
    case 3:
      return " File .TRR cant be open ";
    case 4:
      return " ASCII file can't be open. ";
    case 5:
      return " Not comatible format ";
    case 90:
      return " Successful recognition ";
    case 91:
      return " Recognition is completed ";
    default:
      return nullptr;
  }
}

const char* load_result_message(int16_t result) {
  switch (result) {
    case -1:
      return " File can't be open ";
    case -2:
      return " Insufficient memory ";
    case -3:
      return " Invalid PCX format ";
    case -4:
      return " Data reading error  ";
    default:
      return nullptr;
  }
}

const char* adress_result_message(int16_t result) {
  switch (result) {
    case 1:
      return " Insufficient memory ";
    case 2:
      return " File is very large ";
    default:
      return nullptr;
  }
}
