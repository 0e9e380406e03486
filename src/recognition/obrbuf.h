// Band processing: turns each band of rows into lines of text, carrying a line cut by the
// band's end over to the next band.
#pragma once

#include <cstdint>

class PageModel;

// Sets up a run: resets the output state, creates an empty page model, Base 0, nothing
// carried, loads the tree of RunLanguage. 0 when the run can start, otherwise
// the loader's error (1 not opened, 2 or 4 not read, 3 no memory).
int16_t InitAll();
// The same with the tree from the file at tree_file (null: the language's file).
int16_t InitAll(const char* tree_file);
// InitAll without the tree: the output state reset, the recognised lines sent to the text
// output, an empty page model, Base 0, nothing carried. 0, or 3 when there is no memory.
int16_t InitPageModel();
// Processes the band RowPtrs[0 .. FirstEmptyStr - 1]; sets FirstFullStr and advances Base
// by it. last is 1 for the band that ends the page.
void ObrabBuf(int16_t last);
// When set, called by ObrabBuf with the page model at the end of each band, after the
// band's strips are formed into lines and recognised and just before those lines are
// destroyed; Base is still the band's. The hook reads the lines (walking the page's
// children moves its cursor) and leaves them in place. Null (no call) unless a caller that
// inspects the lines, such as the tree trainer, sets it.
extern void (*band_lines_hook)(PageModel& page);
// Ends a run: frees the tree, the carried line and the page model. Harmless when repeated.
void CloseAll();
