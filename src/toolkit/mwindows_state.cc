// Storage of the toolkit's state (see mwindows_state.h).
#include "toolkit/mwindows_state.h"

// Everything starts empty or zero except current_level, which points at level_stack's first byte
// so that GetCurArea can store through it.
Area* first_area = nullptr;
Area* cur_area = nullptr;
Window* first_window = nullptr;
Window* cur_window = nullptr;
int16_t init_windows = 0;

int8_t level_stack[80] = {};
int8_t* current_level = level_stack;

int16_t key_message = 0;

char text_pad[81] = {};
int16_t text_cursor_x = 0;
int16_t text_cursor_y = 0;
