// The guide lines h1..h4 of a line and the measures of a glyph against them: those one
// height-defining glyph sets, those borrowed from an earlier line, the line's own measured by
// all its glyphs on the baseline, and a glyph's own ink apart from a neighbour's.
#include <algorithm>
#include <cstdlib>

#include "classify/classify_state.h"
#include "classify/text_forming.h"
#include "classify/text_forming_shared.h"
#include "classify/walk.h"
#include "model/band.h"
#include "model/model.h"

namespace forming {

namespace {

// Rows here are band rows, as the glyph boxes give them.
bool RowHasInk(int16_t row, int16_t x0, int16_t x1) {
  return Segment::hor_color(static_cast<int16_t>(row + Base), x0, x1) == BLACK;
}

bool InkAt(int16_t row, int16_t x) {
  return RowHasInk(row, x, x);
}

int16_t Median(int16_t* values, int n) {
  std::nth_element(values, values + n / 2, values + n);
  return values[n / 2];
}

}  // namespace

int16_t BaselineReach() {
  return static_cast<int16_t>(h3 + (h4 - h3) / 4);
}

Glyph Measure(const OutEntry& e) {
  Glyph g{};
  g.top = e.y0;
  g.flat = e.x1 - e.x0 + 1 >= 2 * (e.y1 - e.y0 + 1);
  g.bottom = e.y1;
  const int top_zone_mid = (h1 + h2) / 2;
  g.small = e.y1 - e.y0 < h3 - top_zone_mid;
  g.low_top = e.y0 > top_zone_mid;
  g.mid = static_cast<int16_t>((h2 + h3) / 2);
  g.low_mid = static_cast<int16_t>((h3 + h4) / 2);
  return g;
}

// A line with no height-defining glyph ("улов поровну", "summer" in small letters only)
// would have its class codes written as they are, all capitals. When an earlier line of the
// run had guide lines and this line's glyphs are of that print's size, its guide lines are
// those of the earlier line set on this line's baseline (the middle of its glyphs' bottom
// rows: most letters stand on it). Returns whether it set them.
bool BorrowGuideLines() {
  if (lastCapRows <= 0 || lastMidRows <= 0) return false;
  int16_t bottoms[OUTBUF_SIZE];
  int16_t heights[OUTBUF_SIZE];
  int n = 0;
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    if (e.ch == CH_SPACE || e.ch == CH_LINE_BREAK) continue;
    bottoms[n] = e.y1;
    heights[n] = static_cast<int16_t>(e.y1 - e.y0 + 1);
    ++n;
  }
  if (n < 3) return false;
  std::nth_element(bottoms, bottoms + n / 2, bottoms + n);
  std::nth_element(heights, heights + n / 2, heights + n);
  const int height = heights[n / 2];
  if (2 * height < lastMidRows || 2 * height > 3 * lastCapRows) return false;
  h3 = bottoms[n / 2];
  h1 = static_cast<int16_t>(h3 - lastCapRows);
  h2 = static_cast<int16_t>(h3 - lastMidRows);
  h4 = static_cast<int16_t>(h3 + lastDescRows);
  return true;
}

// ---- Ink of a neighbour in a glyph's box ---------------------------------------------------

// The top of the glyph's own ink. A letter set under the arm of its neighbour ("To", "Го",
// "Vo") is cut out of the line with the part of the arm above it, and its box then stands as
// high as a capital: when the top rows of the box are a band that reaches to its left or right
// edge and paper rows part it from the rest, the letter begins below the paper. Other boxes,
// and boxes outside the band in memory, keep their top.
int16_t OwnTop(const OutEntry& e) {
  if (!BoxUsable(e.x0, e.y0, e.x1, e.y1)) return e.y0;
  const int16_t half = static_cast<int16_t>(e.y0 + (e.y1 - e.y0) / 2);
  bool at_edge = false;
  int16_t row = e.y0;
  for (; row <= half && RowHasInk(row, e.x0, e.x1); ++row)
    at_edge = at_edge || InkAt(row, e.x0) || InkAt(row, e.x1);
  if (!at_edge || row > half || row == e.y0) return e.y0;
  while (row <= half && !RowHasInk(row, e.x0, e.x1)) ++row;
  return row <= half ? row : e.y0;
}

// Letters that stand on the baseline in both their forms, told apart by size alone: their
// box reaches below the baseline only with a neighbour's descender in it ("гд", "гу").
bool OnBaselineBothCases(uint8_t code) {
  switch (code) {
    case 'C':
    case 'O':
    case 'S':
    case 'U':
    case 'V':
    case 'W':
    case 'X':
    case 'Z':
      return true;
    default:
      return code >= 0x82 && code <= 0x9F && code != 0x84 && code != 0x85 && code != 0x89 &&
             code != 0x90 && code != 0x93 && code != 0x94 && code != 0x96 && code != 0x99;
  }
}

// Whether the glyph at index i of OutBuf has a neighbour whose box touches or overlaps its
// own: only then can its box hold a piece of that neighbour (glyphs apart are cut at paper).
bool TouchesNeighbour(int16_t i) {
  const OutEntry& e = OutBuf[i];
  auto glyph = [](const OutEntry& o) { return o.ch != CH_SPACE && o.ch != CH_LINE_BREAK; };
  if (i > 0 && glyph(OutBuf[i - 1]) && OutBuf[i - 1].x1 + 1 >= e.x0) return true;
  return i + 1 < curOffset && glyph(OutBuf[i + 1]) && OutBuf[i + 1].x0 <= e.x1 + 1;
}

// ---- The line's own measures -------------------------------------------------------------

bool LineGuides::Measure() {
  int16_t small[OUTBUF_SIZE], caps[OUTBUF_SIZE], asc[OUTBUF_SIZE];
  int ns = 0, nc = 0, na = 0;
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    if (!OnBaseline(e)) continue;
    const auto height = static_cast<int16_t>(e.y1 - e.y0);
    if ((e.value & ATTR_SPAN) == SPAN_MID_BASE) {
      small[ns++] = height;
    } else if (IsCapitalLetter(e.ch)) {
      caps[nc++] = height;
    } else {
      asc[na++] = height;
    }
  }
  int16_t x = ns > 0 ? Median(small, ns) : 0;
  // Capitals or ascenders no taller than the small letters mean that one kind was
  // misread: small letters taken for capitals ("а" read as "А"), or in a line of
  // capitals a few capitals taken for small letters. The kind with fewer glyphs gives
  // way: its heights measure nothing.
  if (x > 0) {
    const int16_t c0 = nc > 0 ? Median(caps, nc) : 0;
    const int16_t a0 = na > 0 ? Median(asc, na) : 0;
    if ((nc > ns && 8 * c0 <= 9 * x) || (na > ns && 8 * a0 <= 9 * x)) {
      ns = 0;
      x = 0;
    } else {
      nc = KeepTaller(caps, nc, x);
      na = KeepTaller(asc, na, x);
    }
  }
  const int16_t c = nc > 0 ? Median(caps, nc) : 0;
  const int16_t a = na > 0 ? Median(asc, na) : 0;
  if (ns + nc + na == 0) return false;
  // What is not measured is derived as the guide lines' proportion derives it (the
  // small-letter zone three quarters of the capital height); ascenders stand for the
  // capitals only where they are no taller than that proportion makes them.
  if (x > 0) {
    mid_rows_ = x;
    cap_rows_ = c > 0 ? c : static_cast<int16_t>(4 * x / 3);
    if (c == 0 && a > 0 && a < cap_rows_) cap_rows_ = a;
    desc_rows_ = static_cast<int16_t>(x / 3);
  } else {
    cap_rows_ = c > 0 ? c : a;
    mid_rows_ = static_cast<int16_t>(3 * cap_rows_ / 4);
    desc_rows_ = static_cast<int16_t>(cap_rows_ / 4);
  }
  // The glyphs that fix the baseline: those whose height agrees with their kind's.
  n_ = 0;
  next_ = 0;
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    if (!OnBaseline(e)) continue;
    const int height = e.y1 - e.y0;
    const int expect = (e.value & ATTR_SPAN) == SPAN_MID_BASE ? x : IsCapitalLetter(e.ch) ? c : a;
    if (expect <= 0 || 4 * std::abs(height - expect) > expect) continue;
    base_[n_++] = BaseGlyph{i, e.y1};
  }
  return n_ > 0;
}

void LineGuides::At(int16_t i) {
  // The nearest glyphs in the line's order, up to kNear of them. The entries are asked for
  // in the line's order, so the search goes on from the last one asked for.
  if (next_ > 0 && base_[next_ - 1].index >= i) next_ = 0;
  while (next_ < n_ && base_[next_].index < i) ++next_;
  int lo = next_;
  int hi = lo;  // the window is base_[lo .. hi)
  while (hi - lo < kNear && (lo > 0 || hi < n_)) {
    const bool left = lo > 0 && (hi >= n_ || i - base_[lo - 1].index <= base_[hi].index - i);
    if (left) {
      --lo;
    } else {
      ++hi;
    }
  }
  int16_t bottoms[kNear];
  int n = 0;
  for (int k = lo; k < hi; ++k) bottoms[n++] = base_[k].bottom;
  h3 = Median(bottoms, n);
  h1 = static_cast<int16_t>(h3 - cap_rows_);
  h2 = static_cast<int16_t>(h3 - mid_rows_);
  h4 = static_cast<int16_t>(h3 + desc_rows_);
}

int LineGuides::KeepTaller(int16_t* heights, int n, int16_t x) {
  int kept = 0;
  for (int k = 0; k < n; ++k)
    if (8 * heights[k] > 9 * x) heights[kept++] = heights[k];
  return kept;
}

bool LineGuides::OnBaseline(const OutEntry& e) {
  if (e.ch == CH_SPACE || e.ch == CH_LINE_BREAK) return false;
  const int need = ATTR_FINAL | ATTR_HEIGHT;
  if ((e.value & need) != need) return false;
  const int span = e.value & ATTR_SPAN;
  return (span == SPAN_TOP_BASE || span == SPAN_MID_BASE) && e.y1 > e.y0;
}

}  // namespace forming

void SetGuideLines(int16_t top, int16_t bottom, int16_t flags) {
  const int t = top;
  const int b = bottom;
  switch (flags & ATTR_SPAN) {
    case SPAN_TOP_BASE:
      h1 = top;
      h3 = bottom;
      h2 = static_cast<int16_t>((3 * t + b) / 4);
      h4 = static_cast<int16_t>((5 * b - t) / 4);
      break;
    case SPAN_MID_BASE:
      h2 = top;
      h3 = bottom;
      h1 = static_cast<int16_t>((4 * t - b) / 3);
      h4 = static_cast<int16_t>((4 * b - t) / 3);
      break;
    case SPAN_MID_DESC:
      h2 = top;
      h4 = bottom;
      h1 = static_cast<int16_t>((5 * t - b) / 4);
      h3 = static_cast<int16_t>((3 * b + t) / 4);
      break;
    default:  // SPAN_TOP_DESC
      h1 = top;
      h4 = bottom;
      h2 = static_cast<int16_t>((4 * t + b) / 5);
      h3 = static_cast<int16_t>((4 * b + t) / 5);
      break;
  }
}

int16_t DefStrHar(int16_t top, int16_t bottom) {
  flagVys = 0;
  flagShir = 0;
  ndShir = 0;
  AvrShir = 0;
  int32_t width_sum = 0;  // 512 glyphs of 255 columns outgrow 16 bits
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    if (e.ch == CH_SPACE || e.ch == CH_LINE_BREAK) continue;
    if ((e.value & ATTR_WIDTH) != 0) {
      ++ndShir;
      width_sum += e.x1 - e.x0 + 1;
      flagShir = 1;
    }
    if (flagVys == 0 && (e.value & ATTR_HEIGHT) != 0) {
      flagVys = 1;
      defVys = i;
    }
  }
  if (ndShir != 0) AvrShir = static_cast<int16_t>(width_sum / ndShir);
  if (flagVys != 0) {
    const OutEntry& d = OutBuf[defVys];
    SetGuideLines(d.y0, d.y1, d.value);
    lastCapRows = static_cast<int16_t>(h3 - h1);
    lastMidRows = static_cast<int16_t>(h3 - h2);
    lastDescRows = static_cast<int16_t>(h4 - h3);
  }

  if (flagShir != 0) {
    ShirProbel = static_cast<int16_t>(AvrShir * 9 / 8);
  } else if (flagVys != 0) {
    ShirProbel = static_cast<int16_t>(h4 - h1);
  } else {
    const int height = bottom - top + 1;
    ShirProbel = static_cast<int16_t>(height < 30 ? 30 : height);
  }
  VysProbel = static_cast<int16_t>(ShirProbel * 4 / 3);
  return 0;
}
