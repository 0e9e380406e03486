// Line formation: from the fitted pieces of one strip to recognised text lines.
#include "formstr/formstr.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "formstr/columns.h"
#include "formstr/constants.h"
#include "formstr/sizes.h"
#include "formstr/symbols.h"
#include "model/model.h"
#include "model/statist.h"

namespace {

StrModel* as_line(Model* m) {
  return static_cast<StrModel*>(m);
}
Segment* as_piece(Model* m) {
  return static_cast<Segment*>(m);
}

// Gives the piece at the cursor of `pieces` to the line.
void move_to(Set& pieces, StrModel& line) {
  line + as_piece(pieces.get_cur());
}

// Numbers of lines (their places in a pass) filed by rows: each in every cell of `cell` rows
// that its reach covers, so that the lines a row range can meet are found without looking at
// the others. A cell may name a line more than once, or one whose reach has moved away; the
// caller tests every line it is handed, so the index only has to name too many, never too few.
class RowIndex {
 public:
  explicit RowIndex(int cell) : cell_(cell < 1 ? 1 : cell) {}
  int cell_of(int y) const { return y >= 0 ? y / cell_ : -((-y + cell_ - 1) / cell_); }
  void put(int id, int lo, int hi) {
    for (int c = cell_of(lo); c <= cell_of(hi); ++c) cells_[c].push_back(id);
  }
  // The ids filed in cell c; entries for which gone(id) holds are dropped first.
  template <class Gone>
  const std::vector<int>& cell(int c, Gone gone) {
    auto it = cells_.find(c);
    if (it == cells_.end()) return empty_;
    std::erase_if(it->second, gone);
    return it->second;
  }

 private:
  int cell_;
  std::unordered_map<int, std::vector<int>> cells_;
  std::vector<int> empty_;
};

struct RowRange {
  int lo, hi;  // empty when lo > hi
};

int centre_y(const Rect& r) {
  return r.y0 + r.ly / 2;
}
int bottom_y(const Rect& r) {
  return r.y0 + r.ly - 1;
}

// One pass of a joining line `a` over the lines v[from ..] in order: every line b still
// there for which joins(b, a) holds, at the moment the pass reaches it, is merged into a and
// destroyed (null in v). a may grow with every merge; a line that the rows of `a` could not
// meet when the pass went by it is not looked at again. reach(b) are the rows of b that a
// joining line must meet, query(a) the rows a can meet; lines are taken from the index
// `rows` (built over v by reach) in the order of their places, exactly as a walk over all
// of them would find them.
template <class Joins, class Query>
void join_pass(StrModel& a, std::vector<StrModel*>& v, size_t from, RowIndex& rows,
               std::vector<int>& seen, int stamp, std::vector<int>& next, Joins joins,
               Query query) {
  // next holds the lines still to be looked at in ascending order from `pos`; lines met
  // after a merge (all beyond the one merged) are added at the end and sorted in.
  next.clear();
  size_t pos = 0;
  bool any = false;
  int done_lo = 0, done_hi = -1;  // cells already taken, as a hull
  int at = static_cast<int>(from) - 1;
  auto gone = [&](int id) { return v[static_cast<size_t>(id)] == nullptr; };
  auto take = [&](int c) {
    for (int id : rows.cell(c, gone)) {
      if (id > at && id >= static_cast<int>(from) && seen[static_cast<size_t>(id)] != stamp) {
        seen[static_cast<size_t>(id)] = stamp;
        next.push_back(id);
      }
    }
  };
  auto widen = [&]() {
    RowRange q = query(a);
    if (q.lo > q.hi) return;
    int c0 = rows.cell_of(q.lo), c1 = rows.cell_of(q.hi);
    const size_t had = next.size();
    if (!any) {
      for (int c = c0; c <= c1; ++c) take(c);
      done_lo = c0;
      done_hi = c1;
      any = true;
    } else {
      for (int c = c0; c < done_lo; ++c) take(c);
      for (int c = done_hi + 1; c <= c1; ++c) take(c);
      done_lo = std::min(done_lo, c0);
      done_hi = std::max(done_hi, c1);
    }
    if (next.size() == had) return;
    const auto rest = next.begin() + static_cast<std::ptrdiff_t>(pos);
    const auto added = next.begin() + static_cast<std::ptrdiff_t>(had);
    std::sort(added, next.end());
    std::inplace_merge(rest, added, next.end());
  };
  widen();
  while (pos < next.size()) {
    at = next[pos++];
    StrModel* b = v[static_cast<size_t>(at)];
    if (b == nullptr || !joins(*b, a)) continue;
    a += *b;
    delete b;
    v[static_cast<size_t>(at)] = nullptr;
    widen();
  }
}

// Merges into a line every line b for which joins(b, a) holds, a pass for each line a taken
// from the front; then CutStr takes every line b for which joins(CutStr, b) holds (joins is
// symmetric). Each pass looks only at the lines whose rows (reach) meet the rows that its
// line can join (query), through an index by rows; the lines met are taken in their order,
// so the result is that of comparing every pair.
template <class Joins, class Reach, class Query>
void unite(Set& lines, int cell, Joins joins, Reach reach, Query query) {
  std::vector<StrModel*> v;
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) v.push_back(as_line(m));
  while (lines.first() != nullptr) lines.get_cur();  // v owns them for now
  RowIndex rows(cell);
  for (size_t i = 0; i < v.size(); ++i) {
    RowRange r = reach(*v[i]);
    if (r.lo <= r.hi) rows.put(static_cast<int>(i), r.lo, r.hi);
  }
  std::vector<int> seen(v.size(), -1);
  std::vector<int> next;
  int stamp = 0;
  std::vector<StrModel*> united;
  for (size_t i = 0; i < v.size(); ++i) {
    StrModel* a = v[i];
    if (a == nullptr) continue;
    v[i] = nullptr;
    join_pass(*a, v, i + 1, rows, seen, stamp++, next, joins, query);
    united.push_back(a);
  }
  if (CutStr != nullptr) {
    // The same pass for CutStr, over the united lines.
    RowIndex urows(cell);
    for (size_t i = 0; i < united.size(); ++i) {
      RowRange r = reach(*united[i]);
      if (r.lo <= r.hi) urows.put(static_cast<int>(i), r.lo, r.hi);
    }
    std::vector<int> useen(united.size(), -1);
    join_pass(*CutStr, united, 0, urows, useen, 0, next, joins, query);
  }
  for (StrModel* a : united) {
    if (a != nullptr) lines.add_tail(a);
  }
}

bool is_speck(const Model& m) {
  return m.lx <= SPECK && m.ly <= SPECK;
}

// The size statistics of the strip's pieces, as sobr_stat gathers them, but without the
// specks: on a dirty page they can outnumber the characters, and the thresholds measured
// over them would make specks of ordinary height and characters tall.
void text_stat(Segment& strip, Statist& W, Statist& H, Statist& G) {
  int16_t edge = 0;
  for (Model* m = strip.children.first(); m != nullptr; m = strip.children.next()) {
    if (is_speck(*m)) continue;
    G.add(std::max<int16_t>(static_cast<int16_t>(m->x0 - edge), 0));
    W.add(m->lx);
    H.add(m->ly);
    edge = static_cast<int16_t>(m->x0 + m->lx);
  }
}

// A character and the paper around it take at least PICTURE_CELL x PICTURE_CELL pixels, and
// no page of text puts more than PICTURE_PIECES pieces into one strip.
constexpr int32_t PICTURE_CELL = 8;
constexpr int32_t PICTURE_PIECES = 1000;

}  // namespace

// The pieces are counted here rather than taken from the set's 16-bit count, which wraps on
// a wide strip of noise.
bool is_picture(Segment& strip) {
  const int32_t area = static_cast<int32_t>(strip.lx) * strip.ly;
  const int32_t limit = std::max(PICTURE_PIECES, area / (PICTURE_CELL * PICTURE_CELL));
  int32_t pieces = 0;
  for (Model* m = strip.children.first(); m != nullptr && pieces <= limit;
       m = strip.children.next())
    ++pieces;
  return pieces > limit;
}

int16_t speck_print(Set& strips) {
  Statist W(0, 100);
  Statist H(0, 100);
  Statist G(0, 100);
  for (Model* m = strips.first(); m != nullptr; m = strips.next()) text_stat(*as_piece(m), W, H, G);
  set_constants(W, H);
  if (AVR_GOOD_Y <= 2 * SPECK) return -1;
  return SHUM_X > SPECK && SHUM_Y > SPECK ? 1 : 0;
}

namespace {

// The lines of a set in their order, filed by their rows; a line that grows is filed again
// for its new rows (old entries stay, and are only looked at once more).
struct FiledLines {
  std::vector<StrModel*> order;
  RowIndex rows{std::max<int>(8, LOCAL_Y)};

  explicit FiledLines(Set& lines) {
    for (Model* l = lines.first(); l != nullptr; l = lines.next()) order.push_back(as_line(l));
    for (size_t i = 0; i < order.size(); ++i) file(static_cast<int>(i));
  }
  void file(int id) {
    const StrModel& l = *order[static_cast<size_t>(id)];
    if (l.ly > 0) rows.put(id, l.y0, bottom_y(l));
  }
};

}  // namespace

void form_good(Set& pieces, Set& lines) {
  pieces.sort(SORT_X);
  // The lines by the centre row of their last piece, in cells of LOCAL_Y rows: a piece can
  // only join a line whose last piece lies in its own cell or a neighbour. The pieces come
  // left to right, so a line whose last piece is centred LOCAL_X or more left of a piece's
  // left edge can join no piece any more, and its entries are dropped.
  std::vector<StrModel*> order;
  for (Model* l = lines.first(); l != nullptr; l = lines.next()) order.push_back(as_line(l));
  RowIndex rows(LOCAL_Y);
  auto file = [&](int id) {
    Model* last = order[static_cast<size_t>(id)]->children.last();
    if (last != nullptr) rows.put(id, centre_y(*last), centre_y(*last));
  };
  for (size_t i = 0; i < order.size(); ++i) file(static_cast<int>(i));
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = as_piece(m);
    if (x->attr.open_bottom) {
      if (CutStr == nullptr) CutStr = model_new<StrModel>();
      if (CutStr == nullptr) return;
      move_to(pieces, *CutStr);
    } else if (x->is_good()) {
      int best = -1;
      if (LOCAL_X > 0 && LOCAL_Y > 0) {
        const int cy = centre_y(*x);
        int c = 0;
        // Entries of lines that have moved to another cell, or that no piece can join now.
        auto gone = [&](int id) {
          Model* last = order[static_cast<size_t>(id)]->children.last();
          return last == nullptr || rows.cell_of(centre_y(*last)) != c ||
                 last->x0 + last->lx / 2 + LOCAL_X <= x->x0;
        };
        for (c = rows.cell_of(cy - LOCAL_Y + 1); c <= rows.cell_of(cy + LOCAL_Y - 1); ++c) {
          for (int id : rows.cell(c, gone)) {
            if (best >= 0 && id >= best) continue;
            Model* last = order[static_cast<size_t>(id)]->children.last();
            if (last != nullptr && (*as_piece(last) ^ *x)) best = id;
          }
        }
      }
      StrModel* target = best >= 0 ? order[static_cast<size_t>(best)] : nullptr;
      if (target == nullptr) {
        target = model_new<StrModel>();
        if (target == nullptr || !lines.add_tail(target)) return;
        order.push_back(target);
        best = static_cast<int>(order.size() - 1);
      }
      move_to(pieces, *target);
      file(best);
    }
  }
}

void unite_words(Set& lines) {
  auto rows = [](const StrModel& l) { return RowRange{l.y0, bottom_y(l)}; };
  unite(
      lines, std::max<int>(8, LOCAL_Y),
      [](const StrModel& b, const StrModel& a) { return b.is_yclose(a) != 0; }, rows, rows);
}

void unite_strs(Set& lines) {
  unite(
      lines, std::max<int>(8, LOCAL_Y),
      [](const StrModel& b, const StrModel& a) { return b.is_riadom(a) != 0; },
      [](const StrModel& l) {
        return RowRange{centre_y(l), centre_y(l)};
      },
      [](const StrModel& l) {
        return RowRange{centre_y(l) - LOCAL_Y + 1, centre_y(l) + LOCAL_Y - 1};
      });
}

bool is_drop_capital(const Segment& piece) {
  return int32_t{piece.ly} >= 4 * int32_t{AVR_GOOD_Y} &&
         int32_t{piece.lx} >= 2 * int32_t{AVR_GOOD_Y};
}

void locate_big(Set& pieces, Set& lines) {
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = as_piece(m);
    if (!x->is_ybig()) continue;
    if (is_drop_capital(*x)) {
      pieces.del_cur();
      continue;
    }
    x->y_cut(y_krat(*x));
    locate_some(x->children, lines);
    pieces.del_cur();
  }
}

void locate_some(Set& strips, Set& lines) {
  // A strip can only join a line whose rows meet its own: the lines are filed by their rows,
  // and the first of those met (in the order of the lines) that is close takes the strip. A
  // line that grows is filed again for its new rows.
  FiledLines filed(lines);
  std::vector<StrModel*>& order = filed.order;
  RowIndex& rows = filed.rows;
  auto file = [&](int id) { filed.file(id); };
  auto kept = [](int) { return false; };
  for (Model* m = strips.first(); m != nullptr; m = strips.next()) {
    Segment* y = as_piece(m);
    int best = -1;
    for (int c = rows.cell_of(y->y0); c <= rows.cell_of(bottom_y(*y)); ++c) {
      for (int id : rows.cell(c, kept)) {
        if ((best < 0 || id < best) && order[static_cast<size_t>(id)]->is_yclose(*y)) best = id;
      }
    }
    StrModel* target = best >= 0 ? order[static_cast<size_t>(best)] : nullptr;
    if (target == nullptr && CutStr != nullptr && CutStr->is_yclose(*y)) target = CutStr;
    if (target != nullptr) {
      y->main_break();
      for (Model* p = y->children.first(); p != nullptr; p = y->children.next()) {
        move_to(y->children, *target);
      }
      if (best >= 0) file(best);
    }
    strips.del_cur();
  }
}

void locate_small(Set& pieces, Set& lines) {
  // is_near holds only for a line whose rows meet the piece's rows widened by LOCAL_Y about
  // its centre and by the reaches above and below: the lines are filed by their rows, and
  // only those met are measured. On equal distances the earlier line wins, as in a walk over
  // all of them; CutStr only when strictly nearer. A line that takes a piece is filed again.
  FiledLines filed(lines);
  std::vector<StrModel*>& order = filed.order;
  RowIndex& rows = filed.rows;
  auto file = [&](int id) { filed.file(id); };
  std::vector<int> seen(order.size(), -1);
  int stamp = 0;
  auto kept = [](int) { return false; };
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = as_piece(m);
    if (!x->is_small()) continue;
    if (x->is_shum()) {
      pieces.del_cur();
      continue;
    }
    const int up = std::max({0, int{LOCAL_Y}, int{NEAR_Y_UP}, int{NEAR_Y_DOWN}});
    const int lo = int{x->y0} - up;
    const int hi = bottom_y(*x) + up;
    int best = -1;
    int16_t d = 30000;
    ++stamp;
    for (int c = rows.cell_of(lo); c <= rows.cell_of(hi); ++c) {
      for (int id : rows.cell(c, kept)) {
        if (seen[static_cast<size_t>(id)] == stamp) continue;
        seen[static_cast<size_t>(id)] = stamp;
        StrModel* line = order[static_cast<size_t>(id)];
        if (!line->is_near(*x)) continue;
        int16_t dist = x->min_mera(*line);
        if (dist < d || (dist == d && id < best)) {
          d = dist;
          best = id;
        }
      }
    }
    StrModel* target = best >= 0 ? order[static_cast<size_t>(best)] : nullptr;
    if (CutStr != nullptr && CutStr->is_near(*x) && x->min_mera(*CutStr) < d) target = CutStr;
    if (target != nullptr) {
      move_to(pieces, *target);
      if (target != CutStr) file(best);
    }
  }
}

void all_recogn(Set& lines, int16_t band_top) {
  int16_t prev = band_top;
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* line = as_line(m);
    ProcEnd(CH_LINE_BREAK, std::max<int16_t>(static_cast<int16_t>(line->y0 - prev), 0), 0, 0, 0, 0);
    CurrentLine.x0 = line->x0;
    CurrentLine.x1 = static_cast<int16_t>(line->x0 + line->lx - 1);
    CurrentLine.y0 = line->y0;
    CurrentLine.y1 = static_cast<int16_t>(line->y0 + line->ly - 1);
    line->recogn();
    prev = static_cast<int16_t>(line->y0 + line->ly);
  }
}

void set_to_page(Set& lines) {
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* line = as_line(lines.get_cur());
    line->create_stat();
    line->children.sort(SORT_X);
    if (Page != nullptr) {
      *Page + line;
    } else {
      delete line;
    }
  }
}

void Segment::form_strs(int16_t band_top) {
  if (children.is_empty()) return;
  if (is_picture(*this)) {
    while (children.first() != nullptr) children.del_cur();
    return;
  }
  Set lines;
  Statist W(0, 100);
  Statist H(0, 100);
  Statist G(0, 100);
  text_stat(*this, W, H, G);
  set_constants(W, H);
  form_good(children, lines);
  unite_words(lines);
  lines.sort(SORT_Y);
  locate_big(children, lines);
  locate_small(children, lines);
  form_symbols(lines);
  unite_strs(lines);
  lines.sort(SORT_Y);
  all_recogn(lines, band_top);
  set_to_page(lines);
}
