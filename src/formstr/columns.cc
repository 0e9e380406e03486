// Columns of a page and the pictures in them.
#include "formstr/columns.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "formstr/formstr.h"
#include "model/alloc.h"
#include "model/band.h"
#include "model/model.h"

PageColumns PageGaps;
LinePlace CurrentLine;
void (*picture_hook)(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = nullptr;

namespace {

struct Span {
  int32_t a, b;  // first and last column or row
};

Segment* as_piece(Model* m) {
  return static_cast<Segment*>(m);
}

// The columns the pieces' ink covers, left to right, joined where less than `join` columns
// of white lie between.
std::vector<Span> ink_columns(Segment& strip, int32_t join) {
  std::vector<Span> spans;
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    if (m->lx > 0) spans.push_back({m->x0, m->x0 + m->lx - 1});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) { return p.a < q.a; });
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (!out.empty() && s.a - out.back().b - 1 < join) {
      out.back().b = std::max(out.back().b, s.b);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// The white of the strip within the gap's columns: the widest run of white columns of the
// strip inside a .. b (the strip's ink joined as ink_columns joins it), paper beyond its
// ink counting as white; empty (a > b) when it is narrower than `least`: the strip crosses
// the gap there.
Span white_within(const std::vector<Span>& spans, int32_t a, int32_t b, int32_t least) {
  Span best{1, 0};
  int32_t from = a;
  auto consider = [&](int32_t x0, int32_t x1) {
    x0 = std::max(x0, a);
    x1 = std::min(x1, b);
    if (x1 - x0 > best.b - best.a) best = {x0, x1};
  };
  for (const Span& sp : spans) {
    if (sp.b < a) continue;
    if (sp.a > b) break;
    consider(from, sp.a - 1);
    from = sp.b + 1;
  }
  consider(from, b);
  return best.b - best.a + 1 >= least ? best : Span{1, 0};
}

// The least white within a gap that keeps a strip's columns apart: the least width of a
// gap. Less would let a word space of a line that crosses the gap (a heading) part it.
int32_t least_cut(int32_t h) {
  return std::max<int32_t>(3, 5 * h / 4);
}

// The column of a line that starts at page column x: how many gaps in force end left of it
// (within a letter height, so that a line that starts in a gap's last column counts as
// beyond it). The right end of a gap is where the column after it starts; its left end is
// the ragged end of the lines before it.
int16_t column_of(int32_t x) {
  int16_t c = 0;
  while (c < PageGaps.count && PageGaps.gap[c].x1 < x + PageGaps.letter_rows) ++c;
  return c;
}
// The column of a line that ends at page column x.
int16_t last_column_of(int32_t x) {
  int16_t c = 0;
  while (c < PageGaps.count && PageGaps.gap[c].x1 < x) ++c;
  return c;
}

void place_line(Segment& part) {
  int32_t a = INT16_MAX, b = -1;
  for (Model* m = part.children.first(); m != nullptr; m = part.children.next()) {
    a = std::min<int32_t>(a, m->x0);
    b = std::max<int32_t>(b, m->x0 + m->lx - 1);
  }
  CurrentLine.columns = static_cast<int16_t>(PageGaps.count + 1);
  CurrentLine.column = b < 0 ? 0 : column_of(a);
  CurrentLine.span =
      b < 0 ? 1 : static_cast<int16_t>(std::max(1, last_column_of(b) - CurrentLine.column + 1));
}

// The letter height of one strip's pieces as letter_rows measures a band's; `otherwise`
// when fewer than six pieces are high enough.
int32_t strip_letter_rows(Segment& strip, int32_t otherwise) {
  std::vector<int16_t> heights;
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    if (m->ly > HUGE_STEP_Y + 1) heights.push_back(m->ly);
  }
  if (heights.size() < 6) return otherwise;
  const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
  std::nth_element(heights.begin(), middle, heights.end());
  return *middle;
}

// The most of the whites `candidates` that leave columns of one measure between `left` and
// `right` (the narrowest three quarters of the widest or more), each `least` wide or more, the
// most even of those that are as many; none when no white does, or there are more than twelve.
std::vector<Span> even_columns(std::vector<Span> candidates, int32_t left, int32_t right,
                               int32_t least) {
  std::vector<Span> best;
  if (candidates.size() > 12) return best;
  std::sort(candidates.begin(), candidates.end(),
            [](const Span& p, const Span& q) { return p.a < q.a; });
  double best_spread = 0;
  for (uint32_t mask = 1; mask < (1U << candidates.size()); ++mask) {
    std::vector<Span> pick;
    for (size_t k = 0; k < candidates.size(); ++k)
      if ((mask >> k & 1U) != 0) pick.push_back(candidates[k]);
    int32_t narrowest = INT32_MAX, widest = 0, from = left;
    for (size_t k = 0; k <= pick.size(); ++k) {
      const int32_t to = k < pick.size() ? pick[k].a - 1 : right;
      narrowest = std::min(narrowest, to - from + 1);
      widest = std::max(widest, to - from + 1);
      if (k < pick.size()) from = pick[k].b + 1;
    }
    if (narrowest < least || 4 * narrowest < 3 * widest) continue;
    const double spread = static_cast<double>(widest) / narrowest;
    if (pick.size() > best.size() || (pick.size() == best.size() && spread < best_spread)) {
      best = pick;
      best_spread = spread;
    }
  }
  return best;
}

// Drops from `gaps` (the gaps a band found, on a page with none before) the rivers: while the
// columns they leave between `left` and `right` are uneven (the narrowest less than half the
// widest), the one beside the narrowest whose end leaves the columns the most even. Where one
// was dropped, a gap must be left and the columns left must be of one measure (the narrowest
// three quarters of the widest or more). Else the most of the band's whites `candidates` (those
// refused for want of room too: a gap between two rivers wider than it) that leave columns of
// one measure, `least` wide or more, are the gaps; or, where none do, the gaps stay as found:
// where the line shows no gaps but rivers, the parts they make lie within the columns, and the
// next band's lines end them.
void drop_rivers(std::vector<Span>& gaps, const std::vector<Span>& candidates, int32_t left,
                 int32_t right, int32_t least) {
  std::sort(gaps.begin(), gaps.end(), [](const Span& p, const Span& q) { return p.a < q.a; });
  const std::vector<Span> found = gaps;
  auto as_found = [&] {
    std::vector<Span> even = even_columns(candidates, left, right, least);
    gaps = even.empty() ? found : even;
  };
  bool dropped = false;
  while (!gaps.empty()) {
    std::vector<int32_t> widths;
    for (size_t k = 0; k <= gaps.size(); ++k)
      widths.push_back((k < gaps.size() ? gaps[k].a : right + 1) -
                       (k > 0 ? gaps[k - 1].b + 1 : left));
    const auto narrowest = std::min_element(widths.begin(), widths.end());
    const int32_t widest = *std::max_element(widths.begin(), widths.end());
    if (dropped && 4 * *narrowest < 3 * widest) {
      as_found();
      return;
    }
    if (2 * *narrowest >= widest) return;
    dropped = true;
    const size_t c = static_cast<size_t>(narrowest - widths.begin());
    // The gaps beside column c are gaps[c - 1] and gaps[c]: the ratio of the widest column to
    // the narrowest without each.
    auto spread = [&](size_t drop) {
      std::vector<int32_t> w = widths;
      w[drop] += w[drop + 1] + (gaps[drop].b - gaps[drop].a + 1);
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(drop) + 1);
      return static_cast<double>(*std::max_element(w.begin(), w.end())) /
             std::max<int32_t>(1, *std::min_element(w.begin(), w.end()));
    };
    size_t drop = c < gaps.size() ? c : c - 1;
    if (c > 0 && c < gaps.size() && spread(c - 1) < spread(c)) drop = c - 1;
    gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  as_found();
}

}  // namespace

void reset_columns() {
  PageGaps = PageColumns{};
  CurrentLine = LinePlace{};
}

int16_t letter_rows(Set& strips) {
  // Pieces of nine rows or fewer are left out: the cells into which a picture's large pieces
  // are cut are that high, the dots of a halftone lower, and letters broken into fragments
  // make many low pieces; the letters of print that columns are set in are higher.
  std::vector<int16_t> heights;
  for (Model* s = strips.first(); s != nullptr; s = strips.next()) {
    Set& pieces = s->children;
    for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
      if (m->ly > HUGE_STEP_Y + 1) heights.push_back(m->ly);
    }
  }
  if (heights.size() < 6) return 0;
  // The median: a heading in large type moves it less than it moves an average.
  const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
  std::nth_element(heights.begin(), middle, heights.end());
  return *middle;
}

void find_columns(Set& strips, int16_t letter) {
  if (letter > 0) PageGaps.letter_rows = letter;
  const int32_t h = PageGaps.letter_rows;
  if (h <= 0) return;
  const int32_t width = 8 * int32_t{LenStrGood};
  const int32_t least = std::max<int32_t>(3, 5 * h / 4);
  // Per page column, weighted by the text lines a strip holds: the lines that are white
  // there over a run of `least` columns or more between their ink, and the lines whose ink
  // reaches across it.
  // Without room for the counts the band is read with the gaps it has.
  std::unique_ptr<int32_t[]> counts(model_new_array<int32_t>(2 * (width + 1)));
  if (counts == nullptr) return;
  int32_t* white = counts.get();
  int32_t* across = white + width + 1;
  auto add = [&](int32_t* v, int32_t a, int32_t b, int32_t w) {
    a = std::clamp<int32_t>(a, 0, width);
    b = std::clamp<int32_t>(b + 1, 0, width);
    if (a >= b) return;
    v[a] += w;
    v[b] -= w;
  };
  // The band's lines of text in the page's type: a heading in larger type above the first lines
  // of the columns is not counted.
  int32_t band_lines = 0, smallest = h;
  for (Model* s = strips.first(); s != nullptr; s = strips.next())
    smallest = std::min(smallest, strip_letter_rows(*as_piece(s), h));
  for (Model* s = strips.first(); s != nullptr; s = strips.next()) {
    if (4 * strip_letter_rows(*as_piece(s), h) <= 5 * smallest)
      band_lines += std::max<int32_t>(1, s->ly / (2 * h));
  }
  // The page's first band of text, or a later one while no gap is found and the bands above
  // held two lines at most (a running head, a heading in large type: each may fill a band).
  const bool first = PageGaps.count == 0 && (PageGaps.text_bands == 0 || PageGaps.text_lines <= 2);
  if (band_lines > 0) ++PageGaps.text_bands;
  PageGaps.text_lines =
      static_cast<int16_t>(std::min<int32_t>(INT16_MAX, PageGaps.text_lines + band_lines));
  // The ink of each strip in the page's type, first to last column.
  std::vector<Span> reach;
  for (Model* s = strips.first(); s != nullptr; s = strips.next()) {
    const std::vector<Span> spans = ink_columns(*as_piece(s), 1);
    if (!spans.empty() && 4 * strip_letter_rows(*as_piece(s), h) <= 5 * smallest)
      reach.push_back({spans.front().a, spans.back().b});
  }
  for (Model* s = strips.first(); s != nullptr; s = strips.next()) {
    Segment& strip = *as_piece(s);
    const std::vector<Span> spans = ink_columns(strip, 1);
    if (spans.empty()) continue;
    const int32_t lines = std::max<int32_t>(1, strip.ly / (2 * h));
    add(across, spans.front().a, spans.back().b, lines);
    // In the page's first band of text, of one line, a gap of three letter heights between long
    // stretches of text on either side is a column gap on its own (the only line beside a heading),
    // unless the line has white runs wider than `least` and more than two thirds as wide as it: the
    // spaces of a justified line stretched wide. Of two lines, both must have it (the rivers of
    // narrow justified columns); in more lines, one line's wide space is no column.
    // Measured in the line's own letter height: beside a heading in large type the band's
    // is the heading's.
    const int32_t own = first ? std::min<int32_t>(h, strip_letter_rows(strip, h)) : h;
    const int32_t own_least = std::max<int32_t>(3, 5 * own / 4);
    // The widest of the line's word spaces stretched wider than `least`.
    int32_t stretched = 0;
    for (size_t k = 1; k < spans.size(); ++k) {
      const int32_t gap = spans[k].a - spans[k - 1].b - 1;
      if (gap >= own_least && gap < 3 * own) stretched = std::max(stretched, gap);
    }
    for (size_t k = 1; k < spans.size(); ++k) {
      const int32_t gap = spans[k].a - spans[k - 1].b - 1;
      const bool wide = first && band_lines <= 2 && 2 * gap >= 3 * stretched && gap >= 3 * own &&
                        spans[k - 1].b - spans.front().a >= 10 * own &&
                        spans.back().b - spans[k].a >= 10 * own;
      if (gap < least && !wide) continue;
      // Another line of the band that reaches across the white must have it too.
      bool alone = true;
      for (const Span& o : reach) {
        if (o.a != spans.front().a || o.b != spans.back().b)
          alone = alone && !(o.a < spans[k - 1].b && o.b > spans[k].a);
      }
      add(white, spans[k - 1].b + 1, spans[k].a - 1, wide ? (alone ? 3 : 2) * lines : lines);
    }
  }
  for (int32_t x = 1; x <= width; ++x) {
    white[x] += white[x - 1];
    across[x] += across[x - 1];
  }
  auto in_force = [&](int32_t x) {
    for (int16_t g = 0; g < PageGaps.count; ++g) {
      if (PageGaps.gap[g].x0 <= x && x <= PageGaps.gap[g].x1) return true;
    }
    return false;
  };
  // The runs of page columns that hold a gap, then those wide enough, the widest first,
  // each kept when the columns it leaves on either side (up to the band's ink, or a gap
  // kept before it) are eight letter heights wide or more: no narrower run of text makes
  // a column, and two lines' wide spaces one over the other make none.
  std::vector<Span> runs;
  int32_t start = -1;
  for (int32_t x = 0; x <= width; ++x) {
    bool gap = false;
    if (x < width) {
      const int32_t w = white[x], s = across[x];
      gap = in_force(x) ? w >= 1 && 5 * w >= 2 * s : w >= 3 && 5 * w >= 4 * s;
    }
    if (gap && start < 0) start = x;
    if (!gap && start >= 0) {
      // A new gap must be wider than the rivers of a narrow justified column; one in force
      // goes on while `least` of it is white.
      bool old = false;
      for (int32_t k = start; k < x && !old; ++k) old = in_force(k);
      if (x - start >= (old ? least : 2 * h)) runs.push_back({start, x - 1});
      start = -1;
    }
  }
  int32_t left = width, right = -1;
  for (int32_t x = 0; x < width; ++x) {
    if (across[x] > 0) {
      left = std::min(left, x);
      right = x;
    }
  }
  std::sort(runs.begin(), runs.end(),
            [](const Span& p, const Span& q) { return p.b - p.a > q.b - q.a; });
  const int32_t cut = least_cut(h);
  auto meets = [](const Span& r, const ColumnGap& g) { return r.a <= g.x1 && g.x0 <= r.b; };
  // Whether a line of the band crosses the gap in force.
  auto crossed = [&](const ColumnGap& old) {
    for (Model* s = strips.first(); s != nullptr; s = strips.next()) {
      const std::vector<Span> spans = ink_columns(*as_piece(s), 1);
      if (spans.empty() || spans.back().b < old.x0 || spans.front().a > old.x1) continue;
      const Span w = white_within(spans, old.x0, old.x1, cut);
      if (w.a > w.b) return true;
    }
    return false;
  };
  // The gaps in force that go on through the band: met by a run, or crossed by no line.
  std::vector<ColumnGap> going;
  for (int16_t g = 0; g < PageGaps.count; ++g) {
    bool met = false;
    for (const Span& r : runs) met = met || meets(r, PageGaps.gap[g]);
    if (met || !crossed(PageGaps.gap[g])) going.push_back(PageGaps.gap[g]);
  }
  std::vector<Span> kept;
  for (const Span& r : runs) {
    // A new gap beside gaps that go on would part one of the page's columns: the rivers of
    // narrow justified columns do that now and then, columns set in narrower columns
    // seldom. It must leave columns twice as wide, up to those gaps too.
    bool fresh = !going.empty();
    for (const ColumnGap& g : going) fresh = fresh && !meets(r, g);
    const int32_t least_column = (fresh ? 16 : 8) * h;
    bool room = r.a - left >= least_column && right - r.b >= least_column;
    for (const Span& k : kept)
      room = room && (r.a - k.b >= least_column || k.a - r.b >= least_column);
    for (const ColumnGap& g : going) {
      if (fresh) room = room && (r.a - g.x1 >= least_column || g.x0 - r.b >= least_column);
    }
    // The gutters of a page are of one width: a new gap beside gaps that go on is as wide as
    // three quarters of the narrowest of them or more; a river down a few lines of a narrow
    // justified column is narrower.
    for (const ColumnGap& g : going) {
      if (fresh) room = room && 4 * (r.b - r.a + 1) >= 3 * (g.x1 - g.x0 + 1);
    }
    if (room) kept.push_back(r);
  }
  // The page's first gaps leave columns of one measure; where they leave a column narrower
  // than half the widest, the gap beside it whose end makes the columns the most even is a
  // river of stretched word spaces (a line of two words of a narrow justified column spread
  // over it, or the spaces of three such lines one over the other).
  if (going.empty() && first) drop_rivers(kept, runs, left, right, 8 * h);
  // A column that ends before the others leaves one wide white over two gaps in force and the
  // column between them: the gaps go on (the empty column keeps its place, and the columns
  // beyond it their numbers).
  std::erase_if(kept, [](const Span& k) {
    int16_t met = 0;
    for (int16_t g = 0; g < PageGaps.count; ++g)
      met += k.a <= PageGaps.gap[g].x1 && PageGaps.gap[g].x0 <= k.b ? 1 : 0;
    return met >= 2;
  });
  // Gaps in force that no line of the band crosses go on.
  for (int16_t g = 0; g < PageGaps.count; ++g) {
    const ColumnGap& old = PageGaps.gap[g];
    bool met = false;
    for (const Span& k : kept) met = met || meets(k, old);
    if (!met && !crossed(old)) kept.push_back({old.x0, old.x1});
  }
  PageColumns found = PageGaps;
  found.count = 0;
  for (const Span& k : kept) {
    if (found.count < MAX_COLUMN_GAPS)
      found.gap[found.count++] = {static_cast<int16_t>(k.a), static_cast<int16_t>(k.b)};
  }
  std::sort(found.gap, found.gap + found.count,
            [](const ColumnGap& p, const ColumnGap& q) { return p.x0 < q.x0; });
  PageGaps = found;
}

void drop_pictures(Segment& strip) {
  const int32_t h = PageGaps.letter_rows;
  if (h <= 0 || strip.children.is_empty()) return;
  // Specks (a dirty scan) are no evidence of a picture either way.
  auto speck = [](const Model& m) { return m.lx <= SPECK && m.ly <= SPECK; };
  std::vector<Span> rows;
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    if (m->ly > 0 && !speck(*m)) rows.push_back({m->y0, m->y0 + m->ly - 1});
  }
  std::sort(rows.begin(), rows.end(), [](const Span& p, const Span& q) { return p.a < q.a; });
  // The rows of dots of a light halftone have white rows between them; lines of text more.
  const int32_t join = std::max<int32_t>(1, h / 4);
  std::vector<Span> runs;
  for (const Span& r : rows) {
    if (!runs.empty() && r.a <= runs.back().b + join) {
      runs.back().b = std::max(runs.back().b, r.b);
    } else {
      runs.push_back(r);
    }
  }
  std::vector<Span> pictures;
  for (const Span& run : runs) {
    int32_t letters = 0, specks = 0, x0 = INT16_MAX, x1 = -1;
    for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
      if (m->y0 < run.a || m->y0 > run.b || speck(*m)) continue;
      if (3 * m->ly < 2 * h) {
        ++specks;
      } else if (2 * m->ly <= 7 * h) {
        ++letters;
      }
      x0 = std::min<int32_t>(x0, m->x0);
      x1 = std::max<int32_t>(x1, m->x0 + m->lx - 1);
    }
    // Large pieces (a heading in large type) count neither way.
    const bool tall = run.b - run.a + 1 > 3 * h;
    const bool goes_on = PageGaps.picture_x0 <= PageGaps.picture_x1 &&
                         run.a <= PageGaps.picture_bottom + 2 * join + 1 &&
                         x0 <= PageGaps.picture_x1 && PageGaps.picture_x0 <= x1;
    // Where a picture goes on, the rows left of it below the band's bottom may hold only
    // a few dots beside its dark parts (pieces too large to count), or its last row only
    // specks: those are its.
    const bool dotted =
        specks > 2 * letters && (specks >= 20 || (goes_on && (specks >= 6 || letters == 0)));
    // Twenty dots or more and not one letter (fifty for every piece of a letter's height:
    // a picture's dark parts make a few), over a letter height's rows or more, are no line of
    // print however low the run (a picture's first rows in a band, its last rows beside
    // text, its top cut apart from its lower rows where it was turned with the page).
    const bool dense = specks >= 20 && specks >= 50 * letters && run.b - run.a + 1 >= h;
    if (!dotted || !(tall || goes_on || dense)) continue;
    pictures.push_back(run);
    PageGaps.picture_x0 = static_cast<int16_t>(x0);
    PageGaps.picture_x1 = static_cast<int16_t>(x1);
    PageGaps.picture_bottom = static_cast<int16_t>(run.b);
    if (picture_hook != nullptr) picture_hook(x0, run.a, x1, run.b);
  }
  if (pictures.empty()) return;
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    for (const Span& p : pictures) {
      if (m->y0 >= p.a && m->y0 <= p.b) {
        strip.children.del_cur();
        break;
      }
    }
  }
}

void form_in_columns(Segment& strip, int16_t band_top) {
  // The cuts: the white the strip leaves within each gap in force that it does not cross.
  std::vector<Span> cuts;
  bool running_head = false;
  if (PageGaps.count > 0) {
    const std::vector<Span> spans = ink_columns(strip, 1);
    const int32_t h = PageGaps.letter_rows;
    // In the strip's own letter height where it is larger: the word spaces of a heading in
    // large type are wider than a column's and must not part it where one lies over a gap.
    const int32_t least = least_cut(std::max(h, strip_letter_rows(strip, h)));
    // A strip of one line whose ink beyond a gap starts well past the gap's end, where the
    // column's lines start, is no pair of column lines: a running head (a name at the left,
    // a page number at the right) stands above the columns. It stays one line.
    const bool one_line = strip.ly < 3 * h;
    bool head = false;
    for (int16_t g = 0; g < PageGaps.count; ++g) {
      const Span w = white_within(spans, PageGaps.gap[g].x0, PageGaps.gap[g].x1, least);
      // Only white between ink on both sides parts anything.
      if (w.a > w.b || spans.empty() || spans.front().a >= w.a || spans.back().b <= w.b) continue;
      int32_t beyond = spans.back().a;
      for (const Span& sp : spans) {
        if (sp.a > w.b) {
          beyond = sp.a;
          break;
        }
      }
      // Where a later column starts (the line of a column between is blank), it is a column's.
      bool at_column = false;
      for (int16_t k = g; k < PageGaps.count; ++k)
        at_column =
            at_column || (beyond >= PageGaps.gap[k].x1 - h && beyond <= PageGaps.gap[k].x1 + 4 * h);
      head = head || (one_line && !at_column);
      cuts.push_back(w);
    }
    running_head = head;
  }
  if (cuts.empty()) {
    drop_pictures(strip);
    place_line(strip);
    strip.form_strs(band_top);
    return;
  }
  // One part per stretch between two cuts, left to right; each piece goes to the part its
  // left edge lies in (no piece reaches into a cut).
  std::vector<Segment*> parts;
  int32_t from = strip.x0;
  for (size_t k = 0; k <= cuts.size(); ++k) {
    const int32_t to = k < cuts.size() ? cuts[k].a - 1 : strip.x0 + strip.lx - 1;
    Segment* part = model_new<Segment>(static_cast<int16_t>(from), strip.y0,
                                       static_cast<int16_t>(std::max<int32_t>(1, to - from + 1)),
                                       strip.ly, strip.attr);
    if (part == nullptr) {
      for (Segment* p : parts) {
        while (p->children.first() != nullptr) strip.children.add_tail(p->children.get_cur());
        delete p;
      }
      drop_pictures(strip);
      place_line(strip);
      strip.form_strs(band_top);
      return;
    }
    parts.push_back(part);
    if (k < cuts.size()) from = cuts[k].b + 1;
  }
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    size_t k = 0;
    while (k < cuts.size() && m->x0 > cuts[k].b) ++k;
    parts[k]->children.add_tail(strip.children.get_cur());
  }
  bool first = true;
  for (Segment* part : parts) {
    if (!part->children.is_empty()) {
      drop_pictures(*part);
      place_line(*part);
      if (running_head) {
        CurrentLine.column = 0;
        CurrentLine.span = CurrentLine.columns;
        CurrentLine.joins = !first;
      }
      // Each part carries what reaches the band's bottom on its own: a line of one column must
      // not join the carried pieces of another (a picture beside it would take the column's
      // lines down into the next band, above whose rows they could not be read).
      StrModel* carried = CutStr;
      CutStr = nullptr;
      part->form_strs(first ? band_top : strip.y0);
      if (CutStr == nullptr) {
        CutStr = carried;
      } else if (carried != nullptr) {
        while (carried->children.first() != nullptr)
          *CutStr + static_cast<Segment*>(carried->children.get_cur());
        delete carried;
      }
      first = false;
    }
    delete part;
  }
  CurrentLine.joins = false;
}
