// The text output of a run: every recognised line is appended to the output file AsciiFile
// and handed to the run's view to be shown.
#pragma once

#include <cstdint>

// Appends one recognised line (CR LF pairs, text, terminating 0; at most 512 bytes) to
// AsciiFile and shows it through CurrentView (when one is set).
void WriteRecString(const char* text);
// Copies one display row out of a line string into row (at most 73 bytes and a 0); returns
// how far the scan went: the segment length plus 1 at the 0, plus 2 at a CR, or 512.
int16_t makestring(char* row, const char* text, int16_t start);

// Characters of a line that one row of the text pane shows.
inline constexpr int16_t PANE_ROW_CHARS = 73;

// True after a write to AsciiFile failed or fell short during this run (a full disk); the
// run goes on, and the caller tells the user.
extern bool OutputWriteFailed;
