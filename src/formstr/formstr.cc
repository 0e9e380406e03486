// Line formation: from the fitted pieces of one strip to recognised text lines.
#include "formstr/formstr.h"

#include <algorithm>

#include "classify/classify_state.h"
#include "classify/outbuf.h"
#include "formstr/sizes.h"
#include "formstr/symbols.h"
#include "model/model.h"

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

// Merges into a line every line b for which joins(b, a) holds, a pass for each line a taken
// from the front; then CutStr takes every line b for which joins(CutStr, b) holds.
template <class Joins>
void unite(Set& lines, Joins joins) {
  Set united;
  while (!lines.is_empty()) {
    lines.first();
    StrModel* a = as_line(lines.get_cur());
    for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
      StrModel* b = as_line(m);
      if (joins(*b, *a)) {
        lines.get_cur();
        *a += *b;
        delete b;
      }
    }
    united.add_tail(a);
  }
  for (Model* m = united.first(); m != nullptr; m = united.next()) {
    lines.add_tail(united.get_cur());
  }
  if (CutStr == nullptr) return;
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* b = as_line(m);
    if (joins(*CutStr, *b)) {
      lines.get_cur();
      *CutStr += *b;
      delete b;
    }
  }
}

}  // namespace

void form_good(Set& pieces, Set& lines) {
  pieces.sort(SORT_X);
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = as_piece(m);
    if (x->attr.open_bottom) {
      if (CutStr == nullptr) CutStr = model_new<StrModel>();
      if (CutStr == nullptr) return;
      move_to(pieces, *CutStr);
    } else if (x->is_good()) {
      StrModel* target = nullptr;
      for (Model* l = lines.first(); l != nullptr && target == nullptr; l = lines.next()) {
        Model* last = l->children.last();
        if (last != nullptr && (*as_piece(last) ^ *x)) target = as_line(l);
      }
      if (target == nullptr) {
        target = model_new<StrModel>();
        if (target == nullptr || !lines.add_tail(target)) return;
      }
      move_to(pieces, *target);
    }
  }
}

void unite_words(Set& lines) {
  unite(lines, [](const StrModel& b, const StrModel& a) { return b.is_yclose(a) != 0; });
}

void unite_strs(Set& lines) {
  unite(lines, [](const StrModel& b, const StrModel& a) { return b.is_riadom(a) != 0; });
}

void locate_big(Set& pieces, Set& lines) {
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = as_piece(m);
    if (!x->is_ybig()) continue;
    x->y_cut(y_krat(*x));
    locate_some(x->children, lines);
    pieces.del_cur();
  }
}

void locate_some(Set& strips, Set& lines) {
  for (Model* m = strips.first(); m != nullptr; m = strips.next()) {
    Segment* y = as_piece(m);
    StrModel* target = nullptr;
    for (Model* l = lines.first(); l != nullptr && target == nullptr; l = lines.next()) {
      if (as_line(l)->is_yclose(*y)) target = as_line(l);
    }
    if (target == nullptr && CutStr != nullptr && CutStr->is_yclose(*y)) target = CutStr;
    if (target != nullptr) {
      y->main_break();
      for (Model* p = y->children.first(); p != nullptr; p = y->children.next()) {
        move_to(y->children, *target);
      }
    }
    strips.del_cur();
  }
}

void locate_small(Set& pieces, Set& lines) {
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = as_piece(m);
    if (!x->is_small()) continue;
    if (x->is_shum()) {
      pieces.del_cur();
      continue;
    }
    // On equal distances the earlier line wins; CutStr only when strictly nearer.
    StrModel* best = nullptr;
    int16_t d = 30000;
    for (Model* l = lines.first(); l != nullptr; l = lines.next()) {
      StrModel* line = as_line(l);
      if (!line->is_near(*x)) continue;
      int16_t dist = x->min_mera(*line);
      if (dist < d) {
        d = dist;
        best = line;
      }
    }
    if (CutStr != nullptr && CutStr->is_near(*x) && x->min_mera(*CutStr) < d) best = CutStr;
    if (best != nullptr) move_to(pieces, *best);
  }
}

void all_recogn(Set& lines, int16_t band_top) {
  int16_t prev = band_top;
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* line = as_line(m);
    ProcEnd(CH_LINE_BREAK, std::max<int16_t>(static_cast<int16_t>(line->y0 - prev), 0), 0, 0, 0, 0);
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
  Set lines;
  Statist W(0, 100);
  Statist H(0, 100);
  Statist G(0, 100);
  sobr_stat(W, H, G);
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
