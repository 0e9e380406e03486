#include "recognition/slant_reading.h"

#include <algorithm>
#include <climits>
#include <new>

#include "model/band.h"
#include "model/model.h"

namespace {

// New page rows between two refinements of a slanted page's shear.
constexpr int32_t REFINE_ROWS = 64;

}  // namespace

SlantReading::~SlantReading() {
  if (level_rows_ == nullptr) return;
  for (int16_t k = 0; k < RING_ROWS; ++k) delete[] level_rows_[k];
  delete[] level_rows_;
}

bool SlantReading::alloc_level_rows(uint16_t size) {
  level_rows_ = new (std::nothrow) uint8_t*[RING_ROWS];
  if (level_rows_ == nullptr) return false;
  for (int16_t k = 0; k < RING_ROWS; ++k) level_rows_[k] = nullptr;
  for (int16_t k = 0; k < RING_ROWS; ++k) {
    level_rows_[k] = new (std::nothrow) uint8_t[size]();
    if (level_rows_[k] == nullptr) return false;
  }
  return true;
}

void SlantReading::next_row(uint8_t* const* ring, int32_t decoded) {
  if (!rebuilding_) return;
  const int32_t first = first_kept_ > decoded - RING_ROWS ? first_kept_ : decoded - RING_ROWS;
  places_[made_ % RING_ROWS] = shear_.place();
  shear_.build(level_rows_[made_ % RING_ROWS], made_, ring, RING_ROWS, first, decoded);
  ++made_;
}

bool SlantReading::prepare_band(uint8_t* const* ring, int32_t decoded, uint16_t page_rows,
                                bool page_decoded, int16_t pending, uint16_t row_bytes) {
  if (!known_ && CutStr == nullptr && pending > 0) {
    const SkewMeasure slant = measure_skew(RowPtrs, FirstEmptyStr, LenStrGood, Base);
    if (slant.enough_ink || page_decoded) known_ = true;
    if (slant.drop != 0 && int32_t{page_rows} + SKEW_MAX_DROP <= INT16_MAX) {
      if (!shear_.set(slant, LenStrGood) || !alloc_level_rows(row_bytes)) return false;
      // The rows released so far held no line to continue; they read as paper.
      rebuilding_ = true;
      first_kept_ = Base;
      for (made_ = Base; made_ < decoded; ++made_) {
        places_[made_ % RING_ROWS] = shear_.place();
        shear_.build(level_rows_[made_ % RING_ROWS], made_, ring, RING_ROWS, first_kept_, decoded);
      }
      level_end_ = int32_t{page_rows} + shear_.depth();
      shear_.refine(RowPtrs, FirstEmptyStr, Base);
      refined_ = decoded;
    }
  } else if (rebuilding_ && decoded - refined_ >= REFINE_ROWS) {
    // The decoded rows the ring still holds tell the shear more of the uprights' steps.
    const int32_t first = first_kept_ > decoded - RING_ROWS ? first_kept_ : decoded - RING_ROWS;
    uint8_t* page_band[RING_ROWS];
    for (int32_t p = first; p < decoded; ++p) page_band[p - first] = ring[p % RING_ROWS];
    shear_.refine(page_band, static_cast<int16_t>(decoded - first), first);
    refined_ = decoded;
  }
  if (rebuilding_)
    for (int16_t k = 0; k < pending; ++k) RowPtrs[k] = level_rows_[(Base + k) % RING_ROWS];
  return true;
}

PageBox SlantReading::to_page(const PageBox& box, int32_t width, int32_t rows) const {
  PageBox out = box;
  if (rebuilding_ && !box.empty()) {
    out = PageBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    auto place_of = [&](int32_t y) -> const Shear::RowPlace& {
      return places_[((y % RING_ROWS) + RING_ROWS) % RING_ROWS];
    };
    auto same = [](const Shear::RowPlace& a, const Shear::RowPlace& b) {
      return a.rows_taken == b.rows_taken && a.columns_taken == b.columns_taken &&
             a.side_phase == b.side_phase;
    };
    auto add_row = [&](int32_t y) {
      for (const int32_t x : {box.x0, box.x1}) {
        int32_t u = 0, v = 0;
        shear_.page_point(place_of(y), x, y, &u, &v);
        out.add(PageBox{u, v, u + 1, v + 1});
      }
    };
    // Within the rows of one place a rebuilt row's pixels are read along a straight line, so
    // the ends of the box's first and last rows, and of the rows on either side of a change
    // of place, bound the pixels its ink was read from. A place changes only at a blank row,
    // which a glyph's box seldom holds: the rows between are looked at only when the top
    // and bottom rows differ.
    add_row(box.y0);
    add_row(box.y1);
    if (!same(place_of(box.y0), place_of(box.y1))) {
      for (int32_t y = box.y0 + 1; y <= box.y1; ++y) {
        if (same(place_of(y), place_of(y - 1))) continue;
        add_row(y - 1);
        add_row(y);
      }
    }
  }
  out.x0 = std::max(out.x0, int32_t{0});
  out.y0 = std::max(out.y0, int32_t{0});
  out.x1 = std::min(out.x1, width - 1);
  out.y1 = std::min(out.y1, rows - 1);
  return out;
}
