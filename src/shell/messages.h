// The output-file prompt and the text drawing the message boxes share.
#pragma once

#include <cstdint>

// Opens the output text file path for writing (created when missing). Returns a DOS
// handle, -1 when it cannot be opened or created, -2 when the user cancelled.
int16_t check_file(const char* path, const char* text);

// Writes text opaque on the background colour with its top-left corner at (x, y).
void Put_String(int16_t x, int16_t y, int16_t colour, int16_t background, const char* text);
