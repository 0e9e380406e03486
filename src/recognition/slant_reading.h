// How the run reads a page scanned at a slant: until a band has ink enough to measure, bands
// are read as they stand; once a slant is measured, every band is made of rebuilt rows, in
// which the text lines run level. The rows of the run's ring are the page rows as decoded.
#pragma once

#include <cstdint>

#include "recognition/deskew.h"
#include "recognition/line_record.h"

class SlantReading {
 public:
  SlantReading() = default;
  ~SlantReading();
  SlantReading(const SlantReading&) = delete;
  SlantReading& operator=(const SlantReading&) = delete;

  // True while rebuilt rows remain to be made: a rebuilt page is depth() rows longer than
  // the page, so the run goes on after its last row was decoded.
  bool rows_to_rebuild() const { return rebuilding_ && made_ < level_end_; }

  // Makes the next rebuilt row, when the page is being rebuilt, from the page rows of ring
  // (slot p % RING_ROWS holds page row p) decoded so far.
  void next_row(uint8_t* const* ring, int32_t decoded);

  // Called with a band of `pending` rows in RowPtrs, as decoded, before it is processed:
  // measures the slant on the first band that can tell it (and no line is carried into),
  // refines the measure as more rows come, and when the page is being rebuilt points
  // RowPtrs at the rebuilt rows of the band. page_decoded: no rows are left to decode.
  // False when there is no memory for the rebuilt rows.
  bool prepare_band(uint8_t* const* ring, int32_t decoded, uint16_t page_rows, bool page_decoded,
                    int16_t pending, uint16_t row_bytes);

  // The box of page rows and columns that the pixels of box (page columns, rows of the band's
  // RowPtrs counted from the page's top: rebuilt rows the ring still holds when the page is
  // being rebuilt) were read from, within a page of width columns and rows rows; the box
  // itself, so limited, when the page is read as it stands.
  PageBox to_page(const PageBox& box, int32_t width, int32_t rows) const;

  // Whether the band prepared last ends the page, given that every page row was decoded.
  bool band_ends_page(bool rows_decoded) const {
    return rebuilding_ ? made_ >= level_end_ : rows_decoded;
  }

 private:
  bool alloc_level_rows(uint16_t size);

  Shear shear_;
  bool known_ = false;       // a band could tell the slant (or the page ended)
  bool rebuilding_ = false;  // bands are rebuilt rows from Base .. made_ - 1
  int32_t made_ = 0;         // rebuilt rows so far
  int32_t first_kept_ = 0;   // page rows above it were released before the slant was known
  int32_t level_end_ = 0;    // rebuilt rows of the page
  int32_t refined_ = 0;      // page rows whose uprights the shear has looked at
  // The ring of rebuilt rows (RING_ROWS buffers; rebuilt row y in slot y % RING_ROWS);
  // null while the page is read as it stands.
  uint8_t** level_rows_ = nullptr;
  // Where each rebuilt row of the ring was read (rebuilt row y in slot y % RING_ROWS).
  Shear::RowPlace places_[RING_ROWS];
};
