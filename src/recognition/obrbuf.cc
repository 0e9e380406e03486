// Band processing: the strips of each band are cut into pieces, formed into lines and
// recognised; a line cut by the band's end is carried over to the next band.
#include "recognition/obrbuf.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "classify/raspstr.h"
#include "classify/slivers.h"
#include "classify/tree.h"
#include "formstr/columns.h"
#include "formstr/formstr.h"
#include "formstr/marks.h"
#include "model/model.h"
#include "recognition/mend_strokes.h"
#include "recognition/recogntc.h"
#include "recognition/text_order.h"
#include "recognition/text_output.h"

namespace {

// The carried pieces reached the bottom of the band they were cut in; in the band that
// continues them they do not, so the merge must not keep them open at the bottom (with
// equal bottom edges it would OR the flags and the line would be carried for ever).
void close_bottom(Segment& segment) {
  segment.attr.open_bottom = 0;
  for (Model* child = segment.children.first(); child != nullptr; child = segment.children.next())
    close_bottom(static_cast<Segment&>(*child));
}

// Joins the carried line to the strip that continues it and destroys the carried line.
void merge_carried(Segment& strip) {
  if (CutStr == nullptr) return;
  close_bottom(*CutStr);
  strip += *CutStr;
  delete CutStr;
  CutStr = nullptr;
}

// Ink pixels of page column x in rows y0 .. y0 + ly - 1, read from the band's rows (all of
// them are in the ring: a carried piece starts at or below Base).
int16_t column_ink(int16_t x, int16_t y0, int16_t ly) {
  int16_t count = 0;
  for (int16_t y = y0; y < y0 + ly; ++y) count += (RowPtrs[y - Base][x / 8] >> (7 - x % 8)) & 1;
  return count;
}

// A column of the piece that is ink in all but an eighth of its rows or more: part of a rule,
// of an edge, of a bar.
bool solid_column(const Segment& piece, int16_t x) {
  return column_ink(x, piece.y0, piece.ly) >= piece.ly - piece.ly / 8;
}

// A piece that no text can make: one that runs through the band segment from its top row to
// its bottom row (an edge of the page, a rule, a picture taller than the band: carried, it
// would fill the ring and stop the run), or a bar wider than a huge piece and thicker than a
// grid cell is wide that is nearly all ink (a black edge along the top or bottom of the page,
// a blot). Dashes and underlines are thinner and stay.
bool cannot_be_text(const Segment& piece, const Segment& band) {
  if (piece.y0 <= band.y0 && piece.y0 + piece.ly >= band.y0 + band.ly && piece.ly > HUGE_LY)
    return true;
  if (piece.lx <= HUGE_LX || piece.ly <= HUGE_STEP_X) return false;
  int32_t ink = 0;
  for (int16_t x = piece.x0; x < piece.x0 + piece.lx; ++x) ink += column_ink(x, piece.y0, piece.ly);
  const int32_t area = static_cast<int32_t>(piece.lx) * piece.ly;
  return ink >= area - area / 8;
}

// The text that a piece which cannot be text holds beside its solid columns (letters that
// touch a rule, or share its columns on other lines): every run of columns that are not
// solid is cut again on its own and its pieces put into `into`. What is cut again and still
// cannot be text, or is a sliver of an edge, is dropped.
void keep_text_beside(const Segment& piece, const Segment& band, Set& into) {
  const SegAttr a(0, 0, 0, 0, piece.attr.open_left, piece.attr.open_top, piece.attr.open_right,
                  piece.attr.open_bottom, SEG_CUT);
  const int16_t end = static_cast<int16_t>(piece.x0 + piece.lx);
  int16_t x = piece.x0;
  while (x < end) {
    while (x < end && solid_column(piece, x)) ++x;
    int16_t e = x;
    while (e < end && !solid_column(piece, e)) ++e;
    if (e > x) {
      Segment* part = model_new<Segment>(x, piece.y0, static_cast<int16_t>(e - x), piece.ly, a);
      if (part == nullptr) return;
      part->main_break();
      if (part->children.is_empty()) {
        if (part->attr.kind != 0 && !cannot_be_text(*part, band) && !IsEdgeSliver(*part))
          into.add_tail(part);
        else
          delete part;
      } else {
        for (Model* m = part->children.first(); m != nullptr; m = part->children.next()) {
          Model* p = part->children.get_cur();
          if (cannot_be_text(static_cast<Segment&>(*p), band) || IsEdgeSliver(*p))
            delete p;
          else
            into.add_tail(p);
        }
        delete part;
      }
    }
    x = e;
  }
}

// Takes the pieces that cannot be text out of the strip, each replaced in its place by the
// text found beside its solid columns, so that the text is formed into lines as if they were
// not there; the slivers beside an edge band are dropped.
void set_aside(Segment& strip, const Segment& band) {
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    Segment& piece = static_cast<Segment&>(*m);
    if (IsEdgeSliver(piece)) {
      strip.children.del_cur();
      continue;
    }
    if (!cannot_be_text(piece, band)) continue;
    Set beside;
    keep_text_beside(piece, band, beside);
    if (beside.is_empty()) {
      strip.children.del_cur();
      continue;
    }
    const int16_t replacements = beside.count;
    for (Model* b = beside.first(); b != nullptr; b = beside.next())
      piece.children.add_tail(beside.get_cur());
    strip.children.subst_cur();
    // The cursor is before the first replacement; step over them all.
    for (int16_t k = replacements; k > 0; --k) strip.children.next();
  }
}

// Page row y, or null when the ring does not hold it.
uint8_t* ring_row(int32_t y) {
  const int32_t k = y - Base;
  const int32_t rows = FirstEmptyStr < RING_ROWS ? FirstEmptyStr : RING_ROWS;
  return k >= 0 && k < rows ? RowPtrs[k] : nullptr;
}

// A row of paper, for the rows above the page's first row and below its last.
const uint8_t* paper_row() {
  static const uint8_t paper[INT16_MAX / 8 + 1] = {};
  return paper;
}

// Page row y for reading around a speck: paper above the page and, in the band that ends the
// page, below it; null for a row the ring does not hold.
const uint8_t* row_or_paper(int32_t y, bool page_ends) {
  if (y < 0) return paper_row();
  const uint8_t* row = ring_row(y);
  if (row == nullptr && page_ends && y >= int32_t{Base} + FirstEmptyStr) return paper_row();
  return row;
}

// Eight bytes of a row from byte i on as one number, its leftmost pixel the highest bit;
// paper past the row's ends.
uint64_t word_at(const uint8_t* row, int32_t i, int32_t n) {
  if (i < 0 || i >= n) return 0;
  uint64_t v = 0;
  if (i + 8 <= n) {
    std::memcpy(&v, row + i, 8);
  } else {
    uint8_t bytes[8] = {};
    std::memcpy(bytes, row + i, static_cast<size_t>(n - i));
    std::memcpy(&v, bytes, 8);
  }
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

// Stores a number made by word_at back into the row (the bytes of it that the row has).
void put_word(uint8_t* row, int32_t i, int32_t n, uint64_t v) {
  if (i < 0 || i >= n) return;
  const int32_t count = std::min<int32_t>(8, n - i);
  for (int32_t k = 0; k < count; ++k) row[i + k] = static_cast<uint8_t>(v >> (56 - 8 * k));
}

// Three words of a row side by side, the one before, the one being looked at and the one
// after, so that a bit can be set against its neighbours across the word's ends. At the bit
// of a column x: x - 1, x + 1 and x + 2.
struct Words {
  uint64_t prev = 0, cur = 0, next = 0;
  uint64_t left1() const { return (cur >> 1) | (prev << 63); }
  uint64_t right1() const { return (cur << 1) | (next >> 63); }
  uint64_t right2() const { return (cur << 2) | (next >> 62); }
  // Ink in columns x - 1 .. x + 2; in x - 1 or x + 2; in x .. x + 1.
  uint64_t reach4() const { return left1() | cur | right1() | right2(); }
  uint64_t sides() const { return left1() | right2(); }
  uint64_t pair() const { return cur | right1(); }
};

// The isolated specks of a strip: marks that fit in a window of SPECK x SPECK pixels (2 x 2)
// with paper all round it, the eight-way neighbours included, so that they touch no stroke.
// Looks at the windows whose top row runs from the row above the strip to its last row,
// 64 columns at a time, and counts the runs of 64 columns that hold any; with `erase` every
// window found is made paper in the ring, otherwise the count stops at the first. A window
// whose surrounding rows the ring does not hold (the row above the band's first row, rows
// past its last, unless the page ends there) is left as it is.
int32_t isolated_specks(const Segment& strip, bool erase, bool page_ends) {
  static_assert(SPECK == 2, "the bit masks below are those of a 2 x 2 window");
  const int32_t n = LenStrGood;
  const int32_t words = (n + 7) / 8;
  // The rows above the window, its two rows and the row below, as words of 64 pixels with a
  // word of paper at either end; each row is read once as the window moves down.
  std::vector<uint64_t> rows[4];
  for (auto& w : rows) w.assign(static_cast<size_t>(words) + 2, 0);
  auto load = [&](std::vector<uint64_t>& w, const uint8_t* row) {
    int32_t k = 0;
    for (; 8 * k + 8 <= n; ++k) {
      uint64_t v;
      std::memcpy(&v, row + 8 * k, 8);
      w[static_cast<size_t>(k) + 1] =
          std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
    }
    if (k < words) w[static_cast<size_t>(k) + 1] = word_at(row, 8 * k, n);
  };
  int32_t loaded = INT32_MIN;  // the window's top row that `rows` hold
  int32_t found = 0;
  for (int32_t y = int32_t{strip.y0} - 1; y < int32_t{strip.y0} + strip.ly; ++y) {
    const uint8_t* above = row_or_paper(y - 1, page_ends);
    uint8_t* r0 = ring_row(y);
    uint8_t* r1 = ring_row(y + 1);
    const uint8_t* below = row_or_paper(y + 2, page_ends);
    if (above == nullptr || r0 == nullptr || r1 == nullptr || below == nullptr) continue;
    if (loaded == y - 1) {
      std::swap(rows[0], rows[1]);
      std::swap(rows[1], rows[2]);
      std::swap(rows[2], rows[3]);
      load(rows[3], below);
    } else {
      load(rows[0], above);
      load(rows[1], r0);
      load(rows[2], r1);
      load(rows[3], below);
    }
    loaded = y;
    const uint64_t* a = rows[0].data();
    uint64_t* w0 = rows[1].data();
    uint64_t* w1 = rows[2].data();
    const uint64_t* b = rows[3].data();
    for (int32_t k = 1; k <= words; ++k) {
      const uint64_t m = w0[k] | w1[k];
      if (m == 0) continue;
      // A window's ink has paper above and below it: inside strokes there is none.
      const uint64_t m_pair = m | (m << 1) | ((w0[k + 1] | w1[k + 1]) >> 63);
      if ((m_pair & ~a[k] & ~b[k]) == 0) continue;
      const Words mid{w0[k - 1] | w1[k - 1], w0[k] | w1[k], w0[k + 1] | w1[k + 1]};
      const Words up{a[k - 1], a[k], a[k + 1]};
      const Words down{b[k - 1], b[k], b[k + 1]};
      const uint64_t corners = mid.pair() & ~mid.sides() & ~up.reach4() & ~down.reach4();
      if (corners == 0) continue;
      if (!erase) return 1;
      ++found;
      // Columns x and x + 1 of every window; x + 1 of the last column is the next word's first.
      const uint64_t ink = corners | (corners >> 1);
      const uint64_t spill = (corners & 1) << 63;
      w0[k] &= ~ink;
      w1[k] &= ~ink;
      w0[k + 1] &= ~spill;
      w1[k + 1] &= ~spill;
      const int32_t at = 8 * (k - 1);
      put_word(r0, at, n, w0[k]);
      put_word(r1, at, n, w1[k]);
      put_word(r0, at + 8, n, w0[k + 1]);
      put_word(r1, at + 8, n, w1[k + 1]);
    }
  }
  return found;
}

// Makes paper of the isolated specks in the band's strips when its print is large enough
// that they are below its noise size, or when it holds no print at all, and cuts the band
// into strips again when any went: specks between lines would otherwise join lines into one
// strip and split the white rows between them, and specks beside a glyph, inside its box,
// would change what the tree reads of it. A band without specks is left as the cut gave it;
// the strips of the others are broken into their pieces to measure their print, and keep
// them unless the band is cut again.
void drop_specks(Segment& band, bool page_ends) {
  bool any = false;
  for (Model* m = band.children.first(); m != nullptr && !any; m = band.children.next())
    any = isolated_specks(static_cast<Segment&>(*m), false, page_ends) > 0;
  if (!any) return;
  // A strip that is a picture forms no lines; its dots stay, or the strip would no longer
  // read as one and its dots would make lines of stray marks.
  std::vector<bool> picture;
  for (Model* m = band.children.first(); m != nullptr; m = band.children.next()) {
    static_cast<Segment*>(m)->main_break();
    picture.push_back(is_picture(static_cast<Segment&>(*m)));
  }
  if (speck_print(band.children) == 0) return;
  bool erased = false;
  size_t k = 0;
  for (Model* m = band.children.first(); m != nullptr; m = band.children.next(), ++k) {
    if (!picture[k] && isolated_specks(static_cast<Segment&>(*m), true, page_ends) > 0)
      erased = true;
  }
  if (!erased) return;
  while (band.children.first() != nullptr) band.children.del_cur();
  band.cut_strs();
}

// The column gaps of the band, from the strips it processes (broken into their pieces here
// rather than just before their lines are formed): all of them up to the first that is
// left for the next band, or the one strip that fills the band.
void find_band_columns(Segment& band, int16_t strips) {
  int16_t processed = 0;
  for (Model* m = band.children.first(); m != nullptr; m = band.children.next()) {
    Segment* strip = static_cast<Segment*>(m);
    const bool whole = strips == 1 && strip->y0 == band.y0;
    if (strip->attr.open_bottom && !whole) break;
    if (strip->children.is_empty()) strip->main_break();
    ++processed;
  }
  // The measures read the leading strips through a set of their own, and give them back in
  // their order.
  Set leading;
  for (int16_t k = 0; k < processed; ++k) {
    band.children.first();
    leading.add_tail(band.children.get_cur());
  }
  find_columns(leading, letter_rows(leading));
  while (leading.last() != nullptr) band.children.add_head(leading.get_cur());
}

void destroy_lines(PageModel& page) {
  while (page.children.first() != nullptr) page.children.del_cur();
}

}  // namespace

void (*band_lines_hook)(PageModel& page) = nullptr;

int16_t InitAll() {
  return InitAll(nullptr);
}

int16_t InitAll(const char* tree_file) {
  if (InitPageModel() != 0) return TREE_NO_MEMORY;
  int16_t result = tree_file != nullptr ? LoadDerevo(tree_file) : InitDerevo();
  if (result != TREE_LOADED) {
    delete Page;
    Page = nullptr;
  }
  return result;
}

int16_t InitPageModel() {
  line_writer = RunTextOrder == TextOrder::Columns ? HoldRecString : WriteRecString;
  ForgetHeldLines();
  reset_columns();
  curOffset = 0;
  lastChar = 0;
  ffChar = 0;
  feChar = 0;
  flagVys = 0;
  flagShir = 0;
  VysProbel = -1;
  ShirProbel = -1;
  defVys = -1;
  ndShir = 0;
  AvrShir = 0;
  lastCapRows = 0;
  lastMidRows = 0;
  lastDescRows = 0;
  lastLineEndedSentence = false;

  delete CutStr;
  CutStr = nullptr;
  delete Page;
  Page = model_new<PageModel>();
  Base = 0;
  FirstFullStr = 0;
  return Page == nullptr ? TREE_NO_MEMORY : 0;
}

void ObrabBuf(int16_t last) {
  mend_band(last != 0);
  const int16_t top = CutStr != nullptr ? static_cast<int16_t>(CutStr->y0 + CutStr->ly - 1)
                                        : static_cast<int16_t>(Base + FirstFullStr);
  // The band that ends the page is closed at the bottom, so that its lowest line is
  // recognised rather than carried past the page's end.
  const unsigned open_bottom = last ? 0 : 1;
  Segment* band = model_new<Segment>(
      static_cast<int16_t>(0), top, static_cast<int16_t>(8 * LenStrGood),
      static_cast<int16_t>(Base + FirstEmptyStr - top),
      SegAttr(0, 0, 0, 0, 0, CutStr != nullptr ? 1 : 0, 0, open_bottom, SEG_BUILT));
  if (band == nullptr) {
    FirstFullStr = 0;
    return;
  }

  band->cut_strs();
  drop_specks(*band, last != 0);
  int16_t strips = 0;
  for (Model* m = band->children.first(); m != nullptr; m = band->children.next()) ++strips;
  Segment* first = static_cast<Segment*>(band->children.first());
  find_band_columns(*band, strips);
  // After the columns are measured, which count strips as lines, and only where the band
  // has no columns: their lines are formed strip by strip in the columns' own rows. It
  // takes two strips to join, so `first` is still the first strip where there is one.
  if (PageGaps.count == 0) join_mark_strips(*band);

  int16_t finished = FirstEmptyStr;
  if (strips == 0) {
    ProcEnd(CH_LINE_BREAK, band->ly, 0, 0, 0, 0);
  } else if (strips == 1 && first->attr.open_bottom && first->y0 == band->y0) {
    // The whole band is one strip: process it in parts and carry what reaches the bottom.
    if (first->children.is_empty()) first->main_break();
    merge_carried(*first);
    set_aside(*first, *band);
    form_in_columns(*first, top);
    if (CutStr != nullptr) finished = static_cast<int16_t>(CutStr->y0 - Base);
  } else if (strips == 1 && first->attr.open_bottom) {
    ProcEnd(CH_LINE_BREAK, static_cast<int16_t>(first->y0 - band->y0), 0, 0, 0, 0);
    finished = static_cast<int16_t>(first->y0 - Base);
  } else {
    int16_t prev = top;
    bool is_first = true;
    for (Model* m = band->children.first(); m != nullptr; m = band->children.next()) {
      Segment* strip = static_cast<Segment*>(m);
      if (strip->attr.open_bottom) {
        // Left for the next band, which begins with this strip's rows.
        finished = static_cast<int16_t>(strip->y0 - Base);
        break;
      }
      ProcEnd(CH_LINE_BREAK, static_cast<int16_t>(strip->y0 - prev), 0, 0, 0, 0);
      if (strip->children.is_empty()) strip->main_break();  // unless the speck filter did
      if (is_first) merge_carried(*strip);
      set_aside(*strip, *band);
      form_in_columns(*strip, top);
      prev = static_cast<int16_t>(strip->y0 + strip->ly);
      is_first = false;
    }
  }

  // A band none of whose rows could be finished (its one strip runs from its top past its
  // bottom: fine vertical stripes, a pattern taller than the band) would be given again
  // unchanged and never end. It is set aside whole, as a picture is, and the page reads on
  // below it.
  if (finished <= 0 && !last && FirstEmptyStr > 0) {
    ProcEnd(CH_LINE_BREAK, band->ly, 0, 0, 0, 0);
    finished = FirstEmptyStr;
  }

  // The next band begins at the carried line's last row and needs every row from its top
  // on; a carried line above the rows released here could not be continued, so its pieces
  // are dropped rather than read from released rows.
  if (CutStr != nullptr && CutStr->y0 < Base + finished) {
    delete CutStr;
    CutStr = nullptr;
  }

  if (Page != nullptr) {
    if (band_lines_hook != nullptr) band_lines_hook(*Page);
    destroy_lines(*Page);
  }
  FirstFullStr = finished;
  Base = static_cast<int16_t>(Base + finished);
  delete band;
}

void CloseAll() {
  ForgetHeldLines();
  FreeDerevo();
  delete CutStr;
  CutStr = nullptr;
  delete Page;
  Page = nullptr;
}
