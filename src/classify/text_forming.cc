#include "classify/text_forming.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "classify/classify_state.h"
#include "classify/walk.h"
#include "model/model.h"
#include "model/band.h"

namespace {

// ---- Writing the line's text ----------------------------------------------------------

// The byte written last, 0 when nothing has been written yet.
uint8_t Prev() {
  return feChar > 0 ? static_cast<uint8_t>(OutString[feChar - 1]) : 0;
}

void ReplacePrev(uint8_t c) {
  OutString[feChar - 1] = static_cast<char>(c);
}

// Appends one byte; the last byte of OutString stays free for the terminator.
bool Put(uint8_t c) {
  if (feChar >= OUTSTRING_SIZE - 1) return false;
  OutString[feChar++] = static_cast<char>(c);
  return true;
}

// A line break is written whole or not at all.
bool PutLineBreak() {
  if (feChar >= OUTSTRING_SIZE - 2) return false;
  OutString[feChar++] = 0x0D;
  OutString[feChar++] = 0x0A;
  return true;
}

// Two apostrophe-like marks in a row make one double quote.
void Apostrophe() {
  if (Prev() == 0x27) {
    ReplacePrev(0x22);
  } else {
    Put(0x27);
  }
}

// A stick after a soft sign completes a yeru (small 0xEC -> 0xEB, capital 0x9C -> 0x9B).
void SoftSignStick(uint8_t own) {
  if (Prev() == 0xEC) {
    ReplacePrev(0xEB);
  } else if (Prev() == 0x9C) {
    ReplacePrev(0x9B);
  } else {
    Put(own);
  }
}

bool IsDigit(uint8_t c) {
  return c >= 0x30 && c <= 0x39;
}

// After a comma, a full stop, a digit or a small l, a look-alike is read as a digit.
bool DigitContext() {
  const uint8_t p = Prev();
  return p == 0x2C || p == 0x2E || IsDigit(p) || p == 0x6C;
}

// ---- A glyph measured against the guide lines ------------------------------------------

struct Glyph {
  int16_t top;
  int16_t bottom;
  bool small;       // shorter than from the middle of the top zone to the baseline
  bool low_top;     // top below the middle of the top zone
  int16_t mid;      // middle of the small-letter zone
  int16_t low_mid;  // middle of the descender zone
};

// The lowest row a letter standing on the baseline reaches: a quarter into the descender
// zone (a descender reaches further).
int16_t BaselineReach() {
  return static_cast<int16_t>(h3 + (h4 - h3) / 4);
}

Glyph Measure(const OutEntry& e) {
  Glyph g{};
  g.top = e.y0;
  g.bottom = e.y1;
  const int top_zone_mid = (h1 + h2) / 2;
  g.small = e.y1 - e.y0 < h3 - top_zone_mid;
  g.low_top = e.y0 > top_zone_mid;
  g.mid = static_cast<int16_t>((h2 + h3) / 2);
  g.low_mid = static_cast<int16_t>((h3 + h4) / 2);
  return g;
}

// Rules shared by both languages: marks told apart by their height on the line.
void CommaClass(const Glyph& g) {
  if (g.top > h2) {
    Put(g.top >= g.mid ? 0x2C : 0x2D);
  } else {
    Apostrophe();
  }
}

void FullStopClass(const Glyph& g) {
  if (g.top > h2) {
    Put(g.top >= g.mid ? 0x2E : 0x2D);
  } else {
    Apostrophe();
  }
}

// The small letter of a Cyrillic capital: 0x80..0x8F map to 0xA0..0xAF, 0x90..0x9F to
// 0xE0..0xEF.
uint8_t SmallOf(uint8_t capital) {
  return static_cast<uint8_t>(capital < 0x90 ? capital + 0x20 : capital + 0x50);
}

// One of two codes by a condition.
void Either(bool condition, uint8_t yes, uint8_t no) {
  Put(condition ? yes : no);
}

// ---- Russian ----------------------------------------------------------------------------

bool RussianRule(uint8_t code, const Glyph& g) {
  switch (code) {
    case 0x21:
      SoftSignStick(0x21);
      break;
    case 0x28:
      if (g.bottom > h3) {
        Put(0x28);
      } else {
        Apostrophe();
      }
      break;
    case 0x2C:
      CommaClass(g);
      break;
    case 0x2D:
      Either(g.top >= g.mid, 0x2E, 0x2D);
      break;
    case 0x2E:
      FullStopClass(g);
      break;
    case 0x31:
      if (g.top >= g.mid) {
        Put(0x2C);
      } else if (g.bottom > g.mid) {
        SoftSignStick(0x31);
      } else {
        Apostrophe();
      }
      break;
    case 0x33:  // small ze
      Either(g.small, 0xA7, 0x33);
      break;
    case 0x36:  // small be
      Either(Prev() == 0x20 || DigitContext(), 0x36, 0xA1);
      break;
    case 0x38:  // small a
      Either(g.small, 0xA0, 0x38);
      break;
    case 0x3C:  // small e, digit nine
      Either(g.small, 0xED, 0x39);
      break;
    case 0x3E:  // che above the descender zone, tse reaching into it
      if (g.bottom < g.low_mid) {
        Either(g.small, 0xE7, 0x97);
      } else {
        Either(g.low_top, 0xE6, 0x96);
      }
      break;
    case 0x7B:  // small ve, digit eight
      Either(g.small, 0xA2, 0x38);
      break;
    case 0x80:  // capital A, or de with or without its descenders
      if (g.bottom < g.low_mid) {
        Either(g.small, 0xA4, 0x80);
      } else {
        Either(g.low_top, 0xA4, 0x84);
      }
      break;
    case 0x84:  // De: its small letter descends
      // A small glyph of de's shape that stands on the baseline is no de: in faces the tree
      // has not seen it is most often a two-storey small a.
      if (g.low_top && g.bottom < BaselineReach()) {
        Put(0xA0);
      } else {
        Either(g.low_top, 0xA4, 0x84);
      }
      break;
    case 0x90:  // Er, U, Tse, Shcha: small letters told by the top only
    case 0x93:
    case 0x96:
    case 0x99:
      Either(g.low_top, SmallOf(code), code);
      break;
    case 0x87:  // capital Ze
      if (g.small) {
        Put(0xA7);
      } else {
        Either(DigitContext(), 0x33, 0x87);
      }
      break;
    case 0x89:  // short i
      Either(g.top > 2 * h1 - h2, 0xA9, 0x89);
      break;
    case 0x8E:  // capital O
      if (g.small) {
        Put(0xAE);
      } else {
        Either(DigitContext(), 0x30, 0x8E);
      }
      break;
    case 0x94:  // ef
      Either(g.bottom > g.low_mid, 0xE4, 0x94);
      break;
    case 0x82:
    case 0x83:
    case 0x86:
    case 0x88:
    case 0x8A:
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x8F:
      Either(g.small, SmallOf(code), code);
      break;
    case 0x91:
    case 0x92:
    case 0x95:
    case 0x97:
    case 0x98:
    case 0x9A:
    case 0x9B:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:
      Either(g.small, SmallOf(code), code);
      break;
    default:
      return false;
  }
  return true;
}

// ---- English ----------------------------------------------------------------------------

bool EnglishRule(uint8_t code, const Glyph& g) {
  switch (code) {
    case 0x21:
      Put(0x6C);
      break;
    case 0x23:  // q, Q
      Either(g.low_top, 0x71, 0x51);
      break;
    case 0x2C:
      CommaClass(g);
      break;
    case 0x2D:
      Either(g.top > g.mid, 0x2E, 0x2D);
      break;
    case 0x2E:
      FullStopClass(g);
      break;
    case 0x2F:  // s, 6
      Either(g.small, 0x73, 0x36);
      break;
    case 0x31:
    case 0x6C:  // digit one or small l; the letter l does not make a digit context here
      if (g.top >= g.mid) {
        Put(0x2C);
      } else if (g.bottom > g.mid) {
        const uint8_t p = Prev();
        Either(p == 0x2C || p == 0x2E || IsDigit(p), 0x31, 0x6C);
      } else {
        Apostrophe();
      }
      break;
    case 0x36:  // e, 6
      Either(g.small, 0x65, 0x36);
      break;
    case 0x38:  // a, 8
      Either(g.small, 0x61, 0x38);
      break;
    case 0x39:  // g, 9
      Either(g.low_top, 0x67, 0x39);
      break;
    case 0x3C:  // a, B
      Either(g.small, 0x61, 0x42);
      break;
    case 0x3E:  // s, 8
      Either(g.small, 0x73, 0x38);
      break;
    case 0x40:
      if (g.bottom >= g.low_mid) {
        Put(0x67);
      } else {
        Either(g.low_top, 0x65, 0x38);
      }
      break;
    case 0x42:  // s, B
      Either(g.small, 0x73, 0x42);
      break;
    case 0x4A:  // J, j
      Either(g.bottom - g.top < g.low_mid - h1, 0x4A, 0x6A);
      break;
    case 0x4F:  // capital O
      if (g.small) {
        Put(0x6F);
      } else {
        Either(DigitContext(), 0x30, 0x4F);
      }
      break;
    case 0x50:
      Either(g.top + g.bottom > (h1 + h2 + h3 + h4) / 2, 0x70, 0x50);
      break;
    case 0x59:  // y, Y
      Either(g.low_top, 0x79, 0x59);
      break;
    case 0x5E:  // s, 5
      Either(g.small, 0x73, 0x35);
      break;
    case 0x6A:  // i, j
      Either(g.bottom <= g.low_mid, 0x69, 0x6A);
      break;
    case 0x81:  // v
      Either(g.low_top, 0x76, 0x81);
      break;
    case 0x43:
    case 0x53:
    case 0x55:
    case 0x56:
    case 0x57:
    case 0x58:
    case 0x5A:
      Either(g.small, static_cast<uint8_t>(code + 0x20), code);
      break;
    default:
      return false;
  }
  return true;
}

using Rule = bool (*)(uint8_t code, const Glyph& g);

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

// Rows here are band rows, as the glyph boxes give them.
bool RowHasInk(int16_t row, int16_t x0, int16_t x1) {
  return Segment::hor_color(static_cast<int16_t>(row + Base), x0, x1) == BLACK;
}

bool InkAt(int16_t row, int16_t x) {
  return RowHasInk(row, x, x);
}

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

// One glyph's height and its guide lines disagree with the rest of the line too often to
// settle a size class: a stray mark read as a small letter, an ascender taller than the
// capitals, a capital measured as the top of an ascender. The line is measured instead by
// all its final height-defining glyphs that stand on the baseline: the median height of
// its small letters (the x-height), of its capitals and of its ascenders, each kind apart,
// and its baseline where a class code stands as the median bottom of the nearest of them
// (a skewed line's baseline drifts along it).
struct BaseGlyph {
  int16_t index;   // in OutBuf
  int16_t bottom;  // row of its bottom
};

int16_t Median(int16_t* values, int n) {
  std::nth_element(values, values + n / 2, values + n);
  return values[n / 2];
}

bool IsCapitalLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0x9F);
}

class LineGuides {
 public:
  // Measures the line from OutBuf; returns whether it has glyphs to measure by.
  bool Measure() {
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

  // Sets h1..h4 for the entry at index i of OutBuf.
  void At(int16_t i) {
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

  int16_t cap_rows() const { return cap_rows_; }
  int16_t mid_rows() const { return mid_rows_; }
  int16_t desc_rows() const { return desc_rows_; }

 private:
  static constexpr int kNear = 5;

  static int KeepTaller(int16_t* heights, int n, int16_t x) {
    int kept = 0;
    for (int k = 0; k < n; ++k)
      if (8 * heights[k] > 9 * x) heights[kept++] = heights[k];
    return kept;
  }

  static bool OnBaseline(const OutEntry& e) {
    if (e.ch == CH_SPACE || e.ch == CH_LINE_BREAK) return false;
    const int need = ATTR_FINAL | ATTR_HEIGHT;
    if ((e.value & need) != need) return false;
    const int span = e.value & ATTR_SPAN;
    return (span == SPAN_TOP_BASE || span == SPAN_MID_BASE) && e.y1 > e.y0;
  }

  BaseGlyph base_[OUTBUF_SIZE];
  int n_ = 0;
  int next_ = 0;  // the first of base_ at or after the entry asked for last
  int16_t cap_rows_ = 0, mid_rows_ = 0, desc_rows_ = 0;
};

// What each byte of the line's text was formed from, for the passes over the whole word.
enum ByteKind : uint8_t {
  BYTE_OTHER = 0,
  BYTE_FINAL = 1,  // written as the tree gave it
  BYTE_SIZED = 2,  // a letter whose capital and small forms one class code stands for,
                   // settled by its size or position on the line, near the line between
  BYTE_SURE = 3,   // such a letter that stands clearly where its case puts it
};
uint8_t byteKind[OUTSTRING_SIZE];

bool IsSmallLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) ||
         c == 0xF1;
}
uint8_t CapitalOf(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
  return c;
}

// A class code that stands for a capital and its small letter: a capital letter's code
// whose rule wrote that letter in one case or the other.
bool SizedLetter(uint8_t code, uint8_t written) {
  if (!IsCapitalLetter(code) || code == 0x80) return false;  // 0x80: A or de
  return written == code || (IsSmallLetter(written) && CapitalOf(written) == code);
}

bool IsLetterOrDigit(uint8_t c) {
  return IsCapitalLetter(c) || IsSmallLetter(c) || IsDigit(c) || c == 0xF0;
}

// A glyph written as letters, digits or a stick that stands wholly above the middle of the
// small letters' zone is a quote or an apostrophe: no letter or digit ends so high. The
// ticks of quotes in faces the tree has not seen come out as j, f, i or ! ("if" for a
// double quote). OutString[start .. feChar) is what the glyph was written as.
bool HighMark(const OutEntry& e, int16_t start) {
  if (feChar == start) return false;
  for (int16_t k = start; k < feChar; ++k) {
    const auto c = static_cast<uint8_t>(OutString[k]);
    if (!IsLetterOrDigit(c) && c != '!') return false;
  }
  return e.y1 < Measure(e).mid;
}

// A glyph read as f and a second letter (the fi, fl and ff ligatures, an f touching its
// neighbour) whose top stands below the middle of the top zone: an f reaches the ascenders,
// so the glyph is one letter of the small letters' height that the tree took for the pair
// ("g" read as "fi", "a" as "fl").
bool LowLigature(int16_t i) {
  const OutEntry& e = OutBuf[i];
  if (e.ch != 'f' || i + 1 >= curOffset) return false;
  const OutEntry& n = OutBuf[i + 1];
  if (n.ch == CH_SPACE || n.ch == CH_LINE_BREAK) return false;
  if (n.x0 != e.x0 || n.x1 != e.x1 || n.y0 != e.y0 || n.y1 != e.y1) return false;
  return Measure(e).low_top;
}

// A six that the tree gave as final but no taller than the small letters: every figure six,
// lining or old-style, reaches above them. In faces the tree has not seen such a glyph is
// mostly an s (of the class of s and 6, told apart by the same size).
bool SmallSix(const OutEntry& e) {
  return e.ch == '6' && (e.value & ATTR_FINAL) != 0 && Measure(e).small;
}

int16_t FormLine(int16_t top, int16_t bottom, Rule rule) {
  DefStrHar(top, bottom);
  static LineGuides guides;
  const bool measured = flagVys != 0 && guides.Measure();
  if (measured) {
    lastCapRows = guides.cap_rows();
    lastMidRows = guides.mid_rows();
    lastDescRows = guides.desc_rows();
  }
  const bool guided = flagVys != 0 || BorrowGuideLines();
  // A space one column wide or a line one row high is the least the divisions can take.
  const int16_t space = ShirProbel > 0 ? ShirProbel : 1;
  const int16_t line = VysProbel > 0 ? VysProbel : 1;
  // The last run of spaces written: where it starts, where it ends, the gap it stands for.
  int16_t spaces_from = -1, spaces_to = -1, spaces_gap = 0;
  for (int16_t i = 0; i < curOffset; ++i) {
    const OutEntry& e = OutBuf[i];
    const int16_t start = feChar;
    int16_t own_top = e.y0, own_bottom = e.y1;
    // The guide lines where the glyph stands.
    if (measured && e.ch != CH_LINE_BREAK && e.ch != CH_SPACE) guides.At(i);
    if (e.ch == CH_LINE_BREAK) {
      int pairs = e.value / line + 1;
      if (pairs < 1) pairs = 1;
      while (pairs-- > 0 && PutLineBreak()) {
      }
    } else if (e.ch == CH_SPACE) {
      int spaces = e.value / space;
      if (spaces < 1) spaces = 1;
      while (spaces-- > 0 && Put(CH_SPACE)) {
      }
      spaces_from = start;
      spaces_to = feChar;
      spaces_gap = e.value;
    } else if (!guided) {
      Put(e.ch);
    } else if (measured && LowLigature(i)) {
      // One letter for the glyph, g where it descends; its second character is passed over.
      Put(e.y1 > Measure(e).low_mid ? 'g' : 'a');
      ++i;
    } else if (measured && rule == EnglishRule && SmallSix(e)) {
      Put('s');
    } else if ((e.value & ATTR_FINAL) != 0) {
      Put(e.ch);
      // Without the line's own measures, later class codes are measured against the
      // nearest height-defining glyph.
      if (!measured && (e.value & ATTR_HEIGHT) != 0) SetGuideLines(e.y0, e.y1, e.value);
    } else {
      OutEntry own = e;
      // Only a box that reaches up into the capitals' zone can hold a neighbour's arm.
      if (IsCapitalLetter(e.ch) && e.ch != 0x80 && e.ch != 0x89) {
        if (e.y0 < h2 && TouchesNeighbour(i)) own.y0 = OwnTop(e);
        if (OnBaselineBothCases(e.ch) && own.y1 > BaselineReach()) own.y1 = BaselineReach();
      }
      own_top = own.y0;
      own_bottom = own.y1;
      if (!rule(e.ch, Measure(own))) return FORM_NO_RULE;
    }
    if (e.ch == CH_SPACE || e.ch == CH_LINE_BREAK) continue;
    if (measured && HighMark(e, start)) {
      feChar = start;
      Apostrophe();
    }
    const bool final = !guided || (e.value & ATTR_FINAL) != 0;
    for (int16_t k = start; k < feChar; ++k) byteKind[k] = final ? BYTE_FINAL : BYTE_OTHER;
    const auto written = static_cast<uint8_t>(OutString[start]);
    if (!final && feChar == start + 1 && SizedLetter(e.ch, written)) {
      // A capital from within a quarter of the top zone of the capital top down to the
      // baseline region; a small letter with its top within a quarter of it from the
      // small-letter top or lower.
      const int zone = h2 - h1;
      const bool sure =
          IsCapitalLetter(written)
              ? 4 * (own_top - h1) <= zone && 2 * (own_bottom - own_top) >= 2 * (h3 - h1) - zone
              : 4 * (h2 - own_top) <= zone;
      byteKind[start] = sure ? BYTE_SURE : BYTE_SIZED;
    }
    // The stops of a "..." stand wider apart than letters, often as far as words: a gap
    // narrower than a space between two full stops is none.
    if (spaces_to == start && feChar > start && spaces_from > 0 &&
        OutString[spaces_from - 1] == '.' && OutString[start] == '.' && spaces_gap < space) {
      const int16_t cut = static_cast<int16_t>(spaces_to - spaces_from);
      for (int16_t k = spaces_from; k + cut < feChar; ++k) {
        OutString[k] = OutString[k + cut];
        byteKind[k] = byteKind[k + cut];
      }
      feChar = static_cast<int16_t>(feChar - cut);
    }
  }
  return 0;
}

// The case of the letters that size settled, made one with the word around them, from
// OutString[from .. feChar): letters read by their shape tell the word's case better than
// one letter's height against the line (a stray row turns "happy" into "haPPy", a capital
// measured against an ascender turns "SOME" into "soME").
//  - Where the letters after a word's first that the tree gave as they are (final) are all
//    small, the sized letters after the first are small; where they are all capitals, the
//    word is in capitals and so are its sized letters, the first too.
//  - In a word with no such letters, sized letters after the first that are outnumbered
//    three to one by the others after the first take their case.
// Only letters that stood near the line between the two sizes change: a capital that stands
// clearly as one begins a word run into this one by a lost space ("ofVermont").
void WordCase(int16_t from) {
  int16_t k = from;
  while (k < feChar) {
    const auto c = static_cast<uint8_t>(OutString[k]);
    if (!IsCapitalLetter(c) && !IsSmallLetter(c)) {
      ++k;
      continue;
    }
    int16_t end = k;
    int finals_small = 0, finals_capital = 0, sized_small = 0, sized_capital = 0;
    while (end < feChar) {
      const auto d = static_cast<uint8_t>(OutString[end]);
      const bool capital = IsCapitalLetter(d);
      if (!capital && !IsSmallLetter(d)) break;
      if (end > k) {
        // A stick read as a capital I tells nothing: it is as often a small l.
        if (byteKind[end] == BYTE_FINAL && d != 'I') (capital ? finals_capital : finals_small)++;
        if (byteKind[end] >= BYTE_SIZED) (capital ? sized_capital : sized_small)++;
      }
      ++end;
    }
    int word_case = 0;  // 1 small, 2 capitals
    if (finals_small + finals_capital > 0) {
      if (finals_capital == 0) word_case = 1;
      if (finals_small == 0) word_case = 2;
    } else if (sized_small + sized_capital >= 3) {
      if (sized_small >= 3 * sized_capital) word_case = 1;
      if (sized_capital >= 3 * sized_small) word_case = 2;
    }
    for (int16_t j = k; j < end && word_case != 0; ++j) {
      if (byteKind[j] != BYTE_SIZED) continue;
      const auto d = static_cast<uint8_t>(OutString[j]);
      if (word_case == 2) {
        OutString[j] = static_cast<char>(CapitalOf(d));
      } else if (j > k && IsCapitalLetter(d)) {
        OutString[j] = static_cast<char>(SmallOf(d));
      }
    }
    k = end;
  }
}

// A closing quote stands against the mark before it, however wide the gap its bar leaves
// ("me!" read as "me! "): a single space between a stop, comma or other mark and a quote
// that ends a word (a space, a mark or the end of the line after it) goes.
void ClosingQuotes(int16_t from) {
  auto mark = [](uint8_t c) {
    return c == '.' || c == ',' || c == '!' || c == '?' || c == ';' || c == ':';
  };
  for (int16_t k = static_cast<int16_t>(from + 1); k + 1 < feChar; ++k) {
    const auto quote = static_cast<uint8_t>(OutString[k + 1]);
    if (OutString[k] != CH_SPACE || !mark(static_cast<uint8_t>(OutString[k - 1])) ||
        (quote != '"' && quote != '\''))
      continue;
    const uint8_t after = k + 2 < feChar ? static_cast<uint8_t>(OutString[k + 2]) : CH_SPACE;
    if (after != CH_SPACE && after != 0x0D && !mark(after)) continue;
    for (int16_t j = k; j + 1 < feChar; ++j) {
      OutString[j] = OutString[j + 1];
      byteKind[j] = byteKind[j + 1];
    }
    --feChar;
  }
}

bool IsUpper(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(uint8_t c) {
  return c >= 'a' && c <= 'z';
}
bool IsLetter(uint8_t c) {
  return IsUpper(c) || IsLower(c);
}

// The stick letters of English read by their neighbours in the word, where size and position
// cannot tell them: a capital I and a small l differ by a row or two at most, and a digit one
// and a small l of a serif face by a flag the tree may not see. Applied to the bytes
// OutString[from .. feChar) of one line, each decided on the line as it was formed.
//  - A run of digit ones that follows a letter and is followed by no digit is a run of
//    small l (va1id, a11).
//  - A small l standing alone as a word is the pronoun I (l am, l'm); one followed by a
//    capital is a capital I of a word in capitals (lD, lNCLUDlNG, FlLE); one that opens a
//    word after the end of a sentence opens it with a capital (lt, lf, ln).
void EnglishSticks(int16_t from) {
  const int16_t end = feChar;
  if (end - from < 1) return;
  const std::string was(OutString + from, OutString + end);
  const auto n = static_cast<int>(was.size());
  auto at = [&](int k) {
    return k >= 0 && k < n ? static_cast<uint8_t>(was[static_cast<size_t>(k)]) : uint8_t{0};
  };
  for (int k = 0; k < n; ++k) {
    const uint8_t c = at(k);
    if (c == '1') {
      int last = k;
      while (at(last + 1) == '1') ++last;
      if (IsLetter(at(k - 1)) && !IsDigit(at(last + 1))) {
        for (int j = k; j <= last; ++j) OutString[from + j] = 'l';
      }
      k = last;
    } else if (c == 'l') {
      const uint8_t before = at(k - 1), after = at(k + 1);
      bool capital = false;
      if (!IsLetter(before) && !IsDigit(before) && !IsLetter(after) && !IsDigit(after)) {
        capital = true;
      } else if (IsUpper(after)) {
        capital = true;
      } else if (before == CH_SPACE && IsLower(after)) {
        int j = k - 1;
        while (j >= 0 && at(j) == CH_SPACE) --j;
        const uint8_t stop = at(j);
        capital = stop == '.' || stop == '!' || stop == '?';
      }
      if (capital) OutString[from + k] = 'I';
    }
  }
}

}  // namespace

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

int16_t FormStr_KIRILL(int16_t top, int16_t bottom) {
  const int16_t from = feChar;
  const int16_t result = FormLine(top, bottom, RussianRule);
  WordCase(from);
  ClosingQuotes(from);
  return result;
}

int16_t FormStr_LATIN(int16_t top, int16_t bottom) {
  const int16_t from = feChar;
  const int16_t result = FormLine(top, bottom, EnglishRule);
  WordCase(from);
  EnglishSticks(from);
  ClosingQuotes(from);
  return result;
}
