// Mending of broken strokes: the rows of each band made whole where a scan broke thin
// strokes, before the band is cut into strips. Two mendings, each a pass over whole bytes of
// a row and its two neighbours; the run keeps two rows for it, whatever the page's height.
#pragma once

#include <cstdint>

enum class StrokeMending : uint8_t {
  // The rows as decoded.
  Off = 0,
  // A paper pixel with ink directly above and below it becomes ink: a stroke cut across by
  // one row of paper is whole again.
  Bridge = 1,
  // A paper pixel with ink in at least five of its eight neighbours becomes ink: notches and
  // one-pixel breaks through strokes three rows thick close; so does a one-pixel gap between
  // two such strokes side by side, which joins glyphs set that close.
  Fill = 2,
};

// Mends row, a row of bytes bytes, with above and below its neighbours as they were before
// any mending (null: paper); writes the mended row into out (which may not be row).
void mend_row(StrokeMending mending, const uint8_t* above, const uint8_t* row, const uint8_t* below,
              int16_t bytes, uint8_t* out);

// Forgets the rows of an earlier run; the run calls it before its first band.
void reset_mending();

// Mends the rows of the band RowPtrs[0 .. FirstEmptyStr - 1] (page rows from Base) that no
// earlier band mended, with RunMending; a band's last row waits for the row below it unless
// page_ends. Each row is mended once, from its neighbours as decoded; a band's last row
// that the band finished (a row of paper, or one the next band does not see) stays as
// decoded. Does nothing when RunMending is Off.
void mend_band(bool page_ends);
