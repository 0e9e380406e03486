// The main loop and its commands: the main window " Recognition " with its menu bar, the
// three layouts of the work area, loading and scrolling a page, choosing the output file
// and the language, and starting a recognition. Its state is shared with the recognition
// run, which draws decoded rows into the image pane and recognised lines into the text pane.
#pragma once

#include <cstdint>

#include "recognition/run_messages.h"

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
// Full path of the image file; Head.file_name points at it. Empty when none was chosen.
extern char pcx_file_name[FILE_NAME_SIZE];
// Full path of the output text file of the next run.
extern char ascii_file_name[FILE_NAME_SIZE];
// The two paths shortened for the title, and the title of the main window.
extern char help_grp[81];
extern char help_asc[81];
extern char HeaderString[80];
// Set by " Exit ": ends the main loop.
extern int16_t quit_flag1;

// Recognition language: 0 Russian, 1 English.
extern int16_t Language;

// Runs the main loop until " Exit ": opens the main window in the All layout, shows the
// About window once, then waits for commands. Closes the image and the main window at the end.
void make_view_exe();
// Opens the main window with its menu bar, area highlighted, and the line under the bar.
void make_view_screen(int16_t area);
// Switches the work area to a layout: repaints the panes (both are cleared), re-creates the
// scroll bars and shows the open image's position on them; the image is not drawn.
void set_screen(int16_t layout);
// Fills the work area with fill and draws the frames of layout.
void clear_view_screen(int16_t fill, int16_t layout);
// The pane geometry of a layout in the layout record, without drawing.
void set_layout(int16_t layout);
// Fills the image pane of the current layout with white (nothing in ASCII); colour stays 15.
void clear_graphics();
// Fills the text pane of the current layout with white (nothing in Graphics).
void clear_ascii();

// The exit status of a run in which a Start did not end in " Successful recognition "; a run
// whose Starts all succeeded, or that started none, ends with 0.
inline constexpr int kStartFailedStatus = 1;

// Handlers of the menu-bar items " File ", " Screen ", " Language ", " Start ".
void view_file_exe();
void view_func_exe();
void view_edit_exe();
void view_start_exe();
// Scroll the page view by the area of the horizontal or vertical bar in cur_area.
void process_hbar_click();
void process_vbar_click();

// Copies path src into dst (81 bytes) shortened to at most 28 characters for the title:
// C:\SCANS\BOOK\CHAPTER1\PAGE01.PCX becomes C:\..\PAGE01.PCX.
void make_breef(char* dst, const char* src);
// The n-th occurrence of ch counted backwards from text[length - 1] to text[0]; null when
// there are fewer than n.
char* strrevshr(char* text, int16_t length, char ch, int16_t n);
// Shows the About window until the user presses a key or a mouse button.
void ShowAbout();

// The message for a result of init_adress_array (1, 2); null otherwise.
const char* adress_result_message(int16_t result);
// The message for a result of Viewer (7, 8); null otherwise.
const char* viewer_result_message(int16_t result);
