// The toolkit's state in one place: the area and window registries, the current area and
// window, the level of the last area found, the last menu key, and the text field's pad and
// cursor.
#pragma once

#include <cstdint>

struct Area;
struct Window;

// Registries, in order of first definition.
extern Area* first_area;
extern Area* cur_area;  // the area found by the last lookup, or none
extern Window* first_window;
extern Window* cur_window;    // the window last looked up or defined, or none
extern int16_t init_windows;  // set by InitWindows

// GetCurArea stores the level of the area it finds at current_level, the first byte of
// level_stack.
extern int8_t level_stack[80];
extern int8_t* current_level;

// The last key code read by SelectMenu or SelectBarAll (an extended key as its scan code).
extern int16_t key_message;

// Text field: the pad of fill characters and the underline cursor (text_cursor_y 0: none).
extern char text_pad[81];
extern int16_t text_cursor_x;
extern int16_t text_cursor_y;
