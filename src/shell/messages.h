// The message box, the two-button request, the output-file prompt, the two warning sounds
// and the wait for any key or mouse button. Every box is modal and leaves the current area
// and the mouse cursor shape as it found them.
#pragma once

#include <cstdint>

#include "toolkit/mwindows.h"

// Shows text (at most 40 characters) in the message box, beeps once, waits for a key or a
// mouse button and closes the box.
void show_message(const char* text);
// Asks text with two buttons; 1 when the first was chosen, 0 when the second was.
int16_t show_request(const char* text, Button* first, Button* second);
// Opens the output text file path for writing. A missing file is created; when it exists,
// asks with text whether to replace it (New), append to it (Add) or give up (Cancel).
// Returns a DOS handle, -1 when the file cannot be created, -2 when the user cancelled.
int16_t check_file(const char* path, const char* text);

// Writes text opaque on the background colour with its top-left corner at (x, y).
void Put_String(int16_t x, int16_t y, int16_t colour, int16_t background, const char* text);

// count times a two-tone beep (500 Hz, 350 Hz).
void alarm(int16_t count);
// One short low beep (100 Hz).
void buzz();
// Waits for a mouse button or a key, starting from released buttons and an empty keyboard;
// the key that ends the wait is dropped.
void wait_user_action();
