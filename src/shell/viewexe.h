// State of the main loop that the recognition run shares: the screen layout record, the
// file names, the language, and the pane clearing of the current layout.
#pragma once

#include <cstdint>

// Layouts of the work area (ScreenLayout::mode).
inline constexpr int16_t LAYOUT_GRAPHICS = 0;
inline constexpr int16_t LAYOUT_ASCII = 1;
inline constexpr int16_t LAYOUT_ALL = 2;

// Where the panes of the current layout are; all screen pixels except the byte columns.
struct ScreenLayout {
  int16_t mode = LAYOUT_ASCII;
  int16_t ascii_x = 32;  // text pane: top-left corner, width, height
  int16_t ascii_y = 48;
  int16_t ascii_width = 588;
  int16_t ascii_height = 274;
  int16_t graph_column = 4;  // image pane: left byte column of the 80-byte scan line
  int16_t graph_top = 48;
  int16_t graph_width_bytes = 72;
  int16_t graph_height = 274;
};

extern ScreenLayout my;

inline constexpr int FILE_NAME_SIZE = 82;
// Full path of the image file; Head.file_name points at it.
extern char pcx_file_name[FILE_NAME_SIZE];
// Full path of the output text file of the next run.
extern char ascii_file_name[FILE_NAME_SIZE];

// Recognition language: 0 Russian, 1 English.
extern int16_t Language;

// Sets the layout record for a layout without drawing anything: the pane geometry that
// the main loop's screen switch gives it.
void set_layout(int16_t mode);

// Fills the image pane of the current layout with white (nothing in ASCII); colour stays 15.
void clear_graphics();
// Fills the text pane of the current layout with white (nothing in Graphics).
void clear_ascii();

// The message " Start " shows for a result of recognition_exe; null for 0 (cancelled) and
// for codes it shows nothing for.
const char* start_result_message(int16_t result);
// The message " Load .PCX " shows for a result of InfoPcx (-1 .. -4); null otherwise.
const char* load_result_message(int16_t result);
// The message for a result of init_adress_array (1, 2); null otherwise.
const char* adress_result_message(int16_t result);
