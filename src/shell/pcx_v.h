// The PCX page viewer: a window of the image pane onto a page far larger than the screen.
// Rows are decoded straight from the open file, from the remembered file offset of each
// row's compressed data; when the view moves by less than a pane, what stays visible is
// moved inside video memory and only the strip that comes into view is decoded and drawn.
// The recognition run shares the view record and fills the same address array.
#pragma once

#include <cstdint>

#include "recognition/somepcx.h"

struct PageView {
  PcxInfo* image = nullptr;  // the image shown (Head)
  int16_t left = 0;          // first byte column shown at the pane's left edge
  int16_t top = 0;           // first image row shown at the pane's top edge
  // Non-zero: only the first plane is drawn, black on white. InitPSWStruct sets 0.
  int16_t single_plane = 0;
};

// The viewer's state.
extern PageView PSW;
// (row count + 1) file offsets; entry r is where row r's data begins (entry 0 is the end of
// the header), 0 while no decoding has passed row r - 1. Null when no image is open.
extern uint32_t* cur_adress;
// top and left of the last Viewer call that got its buffers: what the pane shows. -1000 in
// both when nothing in the pane can be reused.
extern int16_t old_top;
extern int16_t old_left;
// Rows decoded by Viewer since the program started, one per UnCompress call; for tests and
// benchmarks, which show with it that a scroll decodes only the rows that come into view.
extern uint32_t viewer_rows_decoded;

// Largest row count a page may have.
inline constexpr int16_t MAX_PAGE_ROWS = 8000;

// Failures of init_adress_array.
inline constexpr int16_t ADRESS_NO_MEMORY = 1;
inline constexpr int16_t ADRESS_TOO_MANY_ROWS = 2;

// Results of Viewer besides 0.
inline constexpr int16_t VIEWER_NO_MEMORY = 7;
inline constexpr int16_t VIEWER_READ_ERROR = 8;

// Points the view at Head, at the origin, drawn with all planes; nothing reusable in the pane.
void InitPSWStruct(PageView* view);
// Allocates the address array for `rows` rows (an array already there is freed first) with
// every entry 0 but entry 0, the end of the header. 0; 1 when the memory is missing; 2
// when the page has more than MAX_PAGE_ROWS rows (a header count above 32767, which
// arrives here negative, is refused too).
int16_t init_adress_array(int16_t rows);
// Frees the address array; returns 0.
int16_t delete_adress_array();
// The last row below n whose start offset is known: entries 1 .. n are examined in turn
// and the one before the first 0 is returned; n - 1 when none is 0. 0 when there is no array.
int16_t last_know_adress(int16_t n);
// Closes the image file (handle -1) and frees the address array.
void LeavePCXView(PageView* view);

// Draws the part of view.image selected by view.left and view.top into the image pane of
// the layout `my`, keeping what stays visible from the last call (old_top, old_left) and
// recording the start of every row it decodes in cur_adress. 0; VIEWER_NO_MEMORY when a
// buffer cannot be had (nothing drawn, nothing changed); VIEWER_READ_ERROR when the file
// cannot be sought or read (rows drawn so far stay, the cursor stays hidden for the message
// that follows). Row view.top must lie within the page; a row whose start is not yet known is
// reached by decoding, without drawing, from the last row whose start is. Data missing at
// the end of a truncated file reads as paper. The mouse cursor is hidden while drawing.
int16_t Viewer(PageView view);
