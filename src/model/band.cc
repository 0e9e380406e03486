// The band's globals.
#include "model/band.h"

// Shared globals describe the current band; set_band resets them together.
uint8_t* RowPtrs[RING_ROWS];
int16_t FirstEmptyStr = 0;
int16_t FirstFullStr = 0;
int16_t Base = 0;
int16_t LenStrGood = 0;

void set_band(uint8_t* const* rows, int16_t count, int16_t bytes_per_line) {
  // Only pointers are copied, so the caller's row buffers must outlive the band.
  for (int16_t k = 0; k < count; ++k) RowPtrs[k] = rows[k];
  FirstEmptyStr = count;
  FirstFullStr = 0;
  LenStrGood = bytes_per_line;
  Base = 0;
}
