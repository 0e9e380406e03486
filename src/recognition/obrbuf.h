// Band processing: turns each band of rows into lines of text, carrying a line cut by the
// band's end over to the next band.
#pragma once

#include <cstdint>

// Sets up a run: resets the output state, creates an empty page model, Base 0, nothing
// carried, loads the tree of the current language. 0 when the run can start, otherwise
// the loader's error (1 not opened, 2 or 4 not read, 3 no memory).
int16_t InitAll();
// Processes the band RowPtrs[0 .. FirstEmptyStr - 1]; sets FirstFullStr and advances Base
// by it. last is 1 for the band that ends the page.
void ObrabBuf(int16_t last);
// Ends a run: frees the tree, the carried line and the page model. Harmless when repeated.
void CloseAll();
