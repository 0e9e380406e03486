// The band: the decoded image rows that the run hands to the band processor, and through
// it to segmentation, line formation and the classifier, which read page rows from it.
#pragma once

#include <cstdint>

// Slots of the run's row ring; a band never holds more rows than this.
inline constexpr int16_t RING_ROWS = 174;

// RowPtrs[k] is the decoded row of page row Base + k, LenStrGood bytes, most significant
// bit leftmost, 1 bits for ink. Entries FirstEmptyStr and above are stale.
extern uint8_t* RowPtrs[RING_ROWS];
// Rows in the band (set by the run before each band).
extern int16_t FirstEmptyStr;
// 0 on entry to the band processor; on return the number of leading band rows finished with.
extern int16_t FirstFullStr;
// Page row of RowPtrs[0]; 0 at the start of a run, advanced by FirstFullStr after each band.
extern int16_t Base;
// Bytes per image row during the run; the band is 8 x LenStrGood pixels wide.
extern int16_t LenStrGood;

// Makes rows[0 .. count - 1] (count at most RING_ROWS) the band, starting at page row 0,
// with nothing finished: a page that is one band, as the trainer and the tests hand it over.
void set_band(uint8_t* const* rows, int16_t count, int16_t bytes_per_line);
