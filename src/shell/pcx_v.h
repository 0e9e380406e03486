// The page viewer's state that the recognition run shares: the page view record and the
// page address array (file offset of every row's compressed data).
#pragma once

#include <cstdint>

#include "recognition/somepcx.h"

struct PageView {
  PcxInfo* image = nullptr;  // the image shown (Head)
  int16_t left = 0;          // first byte column shown at the pane's left edge
  int16_t top = 0;           // first image row shown at the pane's top edge
  int16_t single_plane = 0;
};

extern PageView PSW;
// (row count + 1) offsets; entry r is where row r's data begins, 0 when not yet known.
extern uint32_t* cur_adress;
// Position of what the image pane shows; -1000 when nothing reusable.
extern int16_t old_top;
extern int16_t old_left;

// Largest row count a page may have.
inline constexpr int16_t MAX_PAGE_ROWS = 8000;

// Points the view at Head, at the origin, nothing reusable in the pane.
void InitPSWStruct(PageView* view);
// Allocates the address array for rows rows: 0, 1 when the memory is missing, 2 when the
// page has more than MAX_PAGE_ROWS rows.
int16_t init_adress_array(int16_t rows);
// Frees the address array; returns 0.
int16_t delete_adress_array();
// Closes the image file (handle -1) and frees the address array.
void LeavePCXView(PageView* view);
