// Cutting a segment of the current band into pieces fitted to ink, by alternating row and
// column projections (a recursive XY cut).
#include <climits>
#include <cstring>

#include "model/alloc.h"
#include "model/segment.h"
#include "model/band.h"

namespace {

Segment* seg(Model* m) {
  return static_cast<Segment*>(m);
}

// Floor division by 8, so that a column left of the image still lands in a byte column
// (truncation and floor agree for every column of the image).
int32_t byte_of(int32_t x) {
  return x >= 0 ? x / 8 : -((7 - x) / 8);
}

int32_t band_bytes() {
  return LenStrGood > 0 ? LenStrGood : 0;
}

// The row buffer of page row y, or null when y is not a row of the band.
const uint8_t* band_row(int32_t y) {
  int32_t k = y - Base;
  int32_t rows = FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
  if (k < 0 || k >= rows) return nullptr;
  return RowPtrs[k];
}

// A rectangle whose rows, columns and mask positions all fit in 16 bits.
bool cuttable(const Rect& r) {
  if (r.lx <= 0 || r.ly <= 0) return false;
  int32_t right = int32_t{r.x0} + r.lx - 1;
  int32_t bottom = int32_t{r.y0} + r.ly - 1;
  int32_t off = r.x0 - 8 * byte_of(r.x0);
  return right <= INT16_MAX && bottom <= INT16_MAX && off + r.lx <= INT16_MAX;
}

// Marks a segment in which a cut found no ink: fitted everywhere, nothing open, blank.
void make_blank(Segment& s) {
  s.attr = SegAttr(1, 1, 1, 1, 0, 0, 0, 0, SEG_BLANK);
}

// True when any of the n bytes is not 0; eight bytes at a time.
bool any_ink(const uint8_t* bytes, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word) return true;
  }
  for (; i < n; ++i) {
    if (bytes[i]) return true;
  }
  return false;
}

// dst[i] |= src[i] for n bytes; eight bytes at a time.
void or_bytes(uint8_t* dst, const uint8_t* src, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t d, w;
    std::memcpy(&d, dst + i, 8);
    std::memcpy(&w, src + i, 8);
    d |= w;
    std::memcpy(dst + i, &d, 8);
  }
  for (; i < n; ++i) dst[i] |= src[i];
}

bool mask_bit(const uint8_t* mask, int32_t p) {
  return (mask[p >> 3] >> (7 - (p & 7))) & 1;
}

}  // namespace

PixelColor Segment::hor_color(int16_t row, int16_t first, int16_t last) {
  const uint8_t* r = band_row(row);
  if (!r) return WHITE;
  int32_t lo = first < 0 ? 0 : first;
  int32_t hi = last;
  if (hi > 8 * band_bytes() - 1) hi = 8 * band_bytes() - 1;
  if (lo > hi) return WHITE;
  int32_t a = lo / 8, b = hi / 8, ma = lo % 8, mb = hi % 8;
  if (a == b) return ((r[a] << ma) & 0xFF) >> (7 - (mb - ma)) ? BLACK : WHITE;
  if ((r[a] << ma) & 0xFF) return BLACK;
  if (r[b] >> (7 - mb)) return BLACK;
  return any_ink(r + a + 1, b - a - 1) ? BLACK : WHITE;
}

int16_t Segment::fbit(const uint8_t* mask, int16_t from, int16_t to, PixelColor color) {
  int32_t p = from < 0 ? 0 : from;
  const bool want = color == BLACK;
  const uint8_t skip = want ? 0x00 : 0xFF;
  while (p < to && (p & 7)) {  // the rest of the byte holding from
    if (mask_bit(mask, p) == want) return static_cast<int16_t>(p);
    ++p;
  }
  while (p + 8 <= to) {  // whole bytes
    if (mask[p >> 3] != skip) {
      for (int32_t q = p; q < p + 8; ++q) {
        if (mask_bit(mask, q) == want) return static_cast<int16_t>(q);
      }
    }
    p += 8;
  }
  for (; p < to; ++p) {  // the leading bits of the byte holding to
    if (mask_bit(mask, p) == want) return static_cast<int16_t>(p);
  }
  return to;
}

void Segment::line_s(PixelColor* profile) const {
  // hor_color of every row over columns x0 .. x0 + lx - 1, with the columns clipped to the
  // image and split into byte columns once for all rows: the first and last byte keep only
  // the bits of those columns, which is what hor_color's shifts test.
  const int32_t lo = x0 < 0 ? 0 : x0;
  int32_t hi = static_cast<int16_t>(x0 + lx - 1);
  if (hi > 8 * band_bytes() - 1) hi = 8 * band_bytes() - 1;
  const int32_t a = lo / 8;
  const int32_t b = hi / 8;
  const auto first_mask = static_cast<uint8_t>(0xFF >> (lo % 8));
  const auto last_mask = static_cast<uint8_t>(0xFF << (7 - hi % 8));
  for (int32_t i = 0; i < ly; ++i) {
    const uint8_t* r = band_row(static_cast<int16_t>(y0 + i));
    bool ink = false;
    if (r != nullptr && lo <= hi) {
      if (a == b) {
        ink = (r[a] & first_mask & last_mask) != 0;
      } else {
        ink = (r[a] & first_mask) != 0 || (r[b] & last_mask) != 0 || any_ink(r + a + 1, b - a - 1);
      }
    }
    profile[i] = ink ? BLACK : WHITE;
  }
}

int16_t Segment::mask_bytes() const {
  if (!cuttable(*this)) return 0;
  return static_cast<int16_t>(byte_of(int32_t{x0} + lx - 1) - byte_of(x0) + 1);
}

void Segment::line_c(uint8_t* mask) const {
  int32_t n = mask_bytes();
  if (n == 0) return;
  int32_t a = byte_of(x0);
  for (int32_t i = 0; i < n; ++i) mask[i] = 0;
  // The byte columns of the mask that exist in the image rows; the others stay white.
  int32_t c_from = a < 0 ? 0 : a;
  int32_t c_to = a + n < band_bytes() ? a + n : band_bytes();
  if (c_from < c_to) {
    for (int32_t y = y0; y < int32_t{y0} + ly; ++y) {
      const uint8_t* r = band_row(y);
      if (!r) continue;
      or_bytes(mask + (c_from - a), r + c_from, c_to - c_from);
    }
  }
  int32_t off = x0 - 8 * a;
  int32_t last_bit = (int32_t{x0} + lx - 1) - 8 * byte_of(int32_t{x0} + lx - 1);
  mask[0] &= static_cast<uint8_t>(0xFF >> off);
  mask[n - 1] &= static_cast<uint8_t>(0xFF << (7 - last_bit));
}

void Segment::cut_s(const PixelColor* profile) {
  const SegAttr a = attr;
  int32_t i = 0;
  for (;;) {
    while (i < ly && profile[i] == WHITE) ++i;
    if (i == ly) break;
    int32_t j = i;
    while (j < ly && profile[j] == BLACK) ++j;
    SegAttr sa(0, 1, 0, 1, a.open_left, i == 0 ? a.open_top : 0, a.open_right,
               j == ly ? a.open_bottom : 0, SEG_CUT);
    Segment* strip =
        model_new<Segment>(x0, static_cast<int16_t>(y0 + i), lx, static_cast<int16_t>(j - i), sa);
    if (!strip || !children.add_tail(strip)) return;  // cut ended early: no inheritance
    if (j == ly) break;
    i = j;
  }
  if (children.is_empty()) {
    make_blank(*this);
  } else if (children.head == children.tail) {
    Segment* only = seg(children.head->model);
    only->attr.fit_left = a.fit_left;
    only->attr.fit_right = a.fit_right;
  }
}

void Segment::cut_c(const uint8_t* mask) {
  const SegAttr a = attr;
  const int32_t base = 8 * byte_of(x0);
  const int16_t off = static_cast<int16_t>(x0 - base);
  const int16_t end = static_cast<int16_t>(off + lx);
  int16_t p = off;
  for (;;) {
    int16_t s = fbit(mask, p, end, BLACK);
    if (s >= end) break;
    int16_t e = fbit(mask, s, end, WHITE);
    SegAttr pa(1, 0, 1, 0, s == off ? a.open_left : 0, a.open_top, e >= end ? a.open_right : 0,
               a.open_bottom, SEG_CUT);
    Segment* piece =
        model_new<Segment>(static_cast<int16_t>(base + s), y0, static_cast<int16_t>(e - s), ly, pa);
    if (!piece || !children.add_tail(piece)) return;
    if (e >= end) break;
    p = e;
  }
  if (children.is_empty()) {
    make_blank(*this);
  } else if (children.head == children.tail) {
    Segment* only = seg(children.head->model);
    only->attr.fit_top = a.fit_top;
    only->attr.fit_bottom = a.fit_bottom;
  }
}

void Segment::cut_strs() {
  if (!children.is_empty()) return;
  if (lx <= 0 || ly <= 0) {  // no pixels, so no ink
    make_blank(*this);
    return;
  }
  if (!cuttable(*this)) return;
  PixelColor* profile = model_new_array<PixelColor>(ly);
  if (!profile) return;
  line_s(profile);
  cut_s(profile);
  delete[] profile;
}

void Segment::cut_chars() {
  if (!children.is_empty()) return;
  if (lx <= 0 || ly <= 0) {
    make_blank(*this);
    return;
  }
  if (!cuttable(*this)) return;
  uint8_t* mask = model_new_array<uint8_t>(mask_bytes());
  if (!mask) return;
  line_c(mask);
  cut_c(mask);
  delete[] mask;
}

void Segment::sbreak() {
  if (!(attr.fit_top && attr.fit_bottom)) {
    cut_strs();
  } else if (!(attr.fit_left && attr.fit_right)) {
    cut_chars();
  }
}

void Segment::main_break() {
  sbreak();
  // Flatten: every child is cut until it is a fitted leaf; the spliced pieces are visited
  // in turn by the same loop.
  for (Model* m = children.first(); m; m = children.next()) {
    seg(m)->sbreak();
    if (!m->children.is_empty()) children.subst_cur();
  }
  for (Model* m = children.first(); m; m = children.next()) {
    if (seg(m)->is_huge() && m->children.is_empty()) seg(m)->cut_huge();
  }
  for (Model* m = children.first(); m; m = children.next()) {
    if (!m->children.is_empty()) children.subst_cur();
  }
}
