// The line-forming passes find their neighbours through an index by rows; these tests run the
// plain walk over every pair (kept here as the reference) and the passes of the program on
// the same generated pieces and compare the lines formed, piece by piece.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "formstr/constants.h"
#include "formstr/formstr.h"
#include "model/model.h"
#include "piece_fixture.h"

namespace {

using formstr_test::Box;
using formstr_test::box;
using formstr_test::piece;

// A Set hands out plain Model pointers and this cast is unchecked, so it may be used only on sets
// whose members are lines.
StrModel* as_line(Model* m) {
  return static_cast<StrModel*>(m);
}

// ---- The reference: every line compared with every other ----

void ref_form_good(Set& pieces, Set& lines) {
  // Taking the pieces from left to right makes the last child of a line its rightmost start so
  // far, so one comparison per line is enough to chain a piece.
  pieces.sort(SORT_X);
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = static_cast<Segment*>(m);
    // Tested before the size, so a piece open at the bottom goes to the carried line whether it is
    // small, ordinary or tall.
    if (x->attr.open_bottom) {
      if (CutStr == nullptr) CutStr = new StrModel();
      *CutStr + static_cast<Segment*>(pieces.get_cur());
    } else if (x->is_good()) {
      StrModel* target = nullptr;
      // Lines are tried in the order they were made and the first that chains wins, even if a
      // later one would chain too. An index must keep this choice to form the same lines.
      for (Model* l = lines.first(); l != nullptr && target == nullptr; l = lines.next()) {
        Model* last = l->children.last();
        if (last != nullptr && (*static_cast<Segment*>(last) ^ *x)) target = as_line(l);
      }
      if (target == nullptr) {
        target = new StrModel();
        lines.add_tail(target);
      }
      *target + static_cast<Segment*>(pieces.get_cur());
    }
  }
}

// Each round takes the first line left and walks the rest once, absorbing those that join. Every
// test sees the line as grown so far, but a line already passed is not tried again. If A joins C
// only after taking B, the order A, B, C gives one line, while A, C, B leaves C to start a round
// of its own.
template <class Joins>
void ref_unite(Set& lines, Joins joins) {
  Set united;
  while (!lines.is_empty()) {
    // The line is taken out before the walk, so it never meets itself, and each round shortens the
    // set until it is empty.
    lines.first();
    StrModel* a = as_line(lines.get_cur());
    for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
      StrModel* b = as_line(m);
      if (joins(*b, *a)) {
        // Detached first, because the line is deleted below and the set must not keep a pointer to
        // it.
        lines.get_cur();
        *a += *b;
        delete b;
      }
    }
    united.add_tail(a);
  }
  for (Model* m = united.first(); m != nullptr; m = united.next()) lines.add_tail(united.get_cur());
  if (CutStr == nullptr) return;
  // The carried line comes last and so meets lines already united: a match brings in all the
  // pieces gathered there, not one word.
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
    StrModel* b = as_line(m);
    if (joins(*CutStr, *b)) {
      lines.get_cur();
      *CutStr += *b;
      delete b;
    }
  }
}

void ref_locate_some(Set& strips, Set& lines) {
  for (Model* m = strips.first(); m != nullptr; m = strips.next()) {
    Segment* y = static_cast<Segment*>(m);
    StrModel* target = nullptr;
    for (Model* l = lines.first(); l != nullptr && target == nullptr; l = lines.next()) {
      if (as_line(l)->is_yclose(*y)) target = as_line(l);
    }
    // The carried line is asked only when no ordinary line is close, so an ordinary line wins if
    // both are.
    if (target == nullptr && CutStr != nullptr && CutStr->is_yclose(*y)) target = CutStr;
    if (target != nullptr) {
      y->main_break();
      for (Model* p = y->children.first(); p != nullptr; p = y->children.next())
        *target + static_cast<Segment*>(y->children.get_cur());
    }
    // The strip goes whether or not a line was found. Pieces given to a line were detached from it
    // above and outlive it.
    strips.del_cur();
  }
}

void ref_locate_small(Set& pieces, Set& lines) {
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = static_cast<Segment*>(m);
    if (!x->is_small()) continue;
    // Noise is destroyed before any line is looked at, so it goes even when it lies right beside
    // one.
    if (x->is_shum()) {
      pieces.del_cur();
      continue;
    }
    StrModel* best = nullptr;
    int16_t d = 30000;
    for (Model* l = lines.first(); l != nullptr; l = lines.next()) {
      StrModel* line = as_line(l);
      if (!line->is_near(*x)) continue;
      int16_t dist = x->min_mera(*line);
      // The strict comparison leaves a tie with the earlier line: distances 5, 3, 3 choose the
      // second line. The carried line must also be strictly nearer, so at 3 it loses and at 2 it
      // wins.
      if (dist < d) {
        d = dist;
        best = line;
      }
    }
    if (CutStr != nullptr && CutStr->is_near(*x) && x->min_mera(*CutStr) < d) best = CutStr;
    // A small piece near no line stays in the set.
    if (best != nullptr) *best + static_cast<Segment*>(pieces.get_cur());
  }
}

// ---- Generated pieces ----

struct Scene {
  int16_t local_x, local_y;  // thresholds of the strip
  int lines;                 // text lines
  int width;                 // page width
  double specks;             // small pieces per text piece
  bool carried;              // pieces at the bottom open (CutStr)
};

std::vector<Box> make_pieces(const Scene& s, uint32_t seed) {
  std::mt19937 rng(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Box> out;
  const int pitch = s.local_y * 3;
  for (int l = 0; l < s.lines; ++l) {
    int x = in(0, 40);
    const int base = 10 + l * pitch + in(-3, 3);
    while (x < s.width) {
      const int h = in(14, 26);
      const int w = in(4, 30);
      // The bottom edge falls 0 to 8 rows below the base, whatever the height. On the first line
      // the top can be negative, down to row -19 (base 7, height 26).
      out.push_back({x, base - h + in(0, 8), w, h});
      if (std::uniform_real_distribution<double>(0, 1)(rng) < s.specks)
        out.push_back({in(0, s.width), in(0, s.lines * pitch), in(1, 3), in(1, 3)});
      // About one gap in ten is 30 to 260 columns wide, so wide gaps fall on both sides of a reach
      // of 100; the others are 1 to 8.
      x += w + (in(0, 9) == 0 ? in(30, 260) : in(1, 8));
    }
  }
  return out;
}

// The result compared between two runs. Order counts, both of the lines and of the pieces within
// each; pieces that no line took are not recorded.
struct Formed {
  std::vector<std::vector<Box>> lines;  // each line's box, then its pieces
  std::vector<Box> carried;
};

std::vector<Box> line_boxes(StrModel& l) {
  std::vector<Box> out{box(l)};
  for (Model* c = l.children.first(); c != nullptr; c = l.children.next()) out.push_back(box(*c));
  return out;
}

// Runs the three stages on pieces built afresh from the boxes, since the passes move and destroy
// what they are given.
template <class Good, class Words, class Strs>
Formed form(const std::vector<Box>& boxes, const Scene& s, Good good, Words words, Strs strs) {
  reset_constants();
  LOCAL_X = s.local_x;
  LOCAL_Y = s.local_y;
  // Text pieces, 14 to 26 rows high, lie within these limits; specks of 1 to 3 rows lie below
  // them.
  MIN_GOOD_Y = 12;
  MAX_GOOD_Y = 30;
  const int bottom = s.lines * s.local_y * 3;
  Set pieces;
  for (const Box& b : boxes) {
    const bool open = s.carried && b[1] + b[3] - 1 >= bottom - 20;
    pieces.add_tail(piece(int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3]), open));
  }
  Set lines;
  good(pieces, lines);
  words(lines);
  // Uniting depends on the order of the lines, so both runs sort at this same point.
  lines.sort(SORT_Y);
  strs(lines);
  Formed f;
  for (Model* m = lines.first(); m != nullptr; m = lines.next())
    f.lines.push_back(line_boxes(*as_line(m)));
  if (CutStr != nullptr) {
    f.carried = line_boxes(*CutStr);
    // CutStr is global and would otherwise take this run's pieces into the next one.
    delete CutStr;
    CutStr = nullptr;
  }
  return f;
}

// Strips of tall pieces (each holding two finished pieces) and small pieces (dots, accents,
// specks, some of them noise) strewn over the page of a scene.
struct Extras {
  std::vector<Box> strips, smalls;
};

Extras make_extras(const Scene& s, uint32_t seed) {
  // The multiplied seed gives the extras a random sequence different from the one that made the
  // text pieces.
  std::mt19937 rng(seed * 7919);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int height = s.lines * s.local_y * 3;
  Extras e;
  for (int k = 0; k < s.lines * 4; ++k)
    e.strips.push_back({in(0, s.width), in(-10, height), in(4, 40), in(4, 30)});
  for (int k = 0; k < s.lines * 30; ++k)
    e.smalls.push_back({in(0, s.width), in(-10, height + 10), in(1, 9), in(1, 11)});
  return e;
}

// Both runs form their lines with the program's own passes, so a difference can come only from the
// two placing passes handed in.
template <class Some, class Small>
Formed place(const std::vector<Box>& boxes, const Extras& e, const Scene& s, Some some,
             Small small) {
  reset_constants();
  LOCAL_X = s.local_x;
  LOCAL_Y = s.local_y;
  MIN_GOOD_Y = 12;
  MAX_GOOD_Y = 30;
  SHUM_X = 1;
  SHUM_Y = 1;
  const int bottom = s.lines * s.local_y * 3;
  Set pieces;
  for (const Box& b : boxes) {
    const bool open = s.carried && b[1] + b[3] - 1 >= bottom - 20;
    pieces.add_tail(piece(int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3]), open));
  }
  Set lines;
  form_good(pieces, lines);
  unite_words(lines);
  lines.sort(SORT_Y);
  Set strips;
  for (const Box& b : e.strips) {
    Segment* y = piece(int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3]));
    y->children.add_tail(piece(int16_t(b[0]), int16_t(b[1]), int16_t(b[2] / 2), int16_t(b[3])));
    // The right piece starts after one blank column and one row lower. A strip 9 wide gives 4 and
    // 4 columns; the narrowest, 4 wide, gives 2 and 1, so neither piece is ever empty.
    y->children.add_tail(piece(int16_t(b[0] + b[2] / 2 + 1), int16_t(b[1] + 1),
                               int16_t(b[2] - b[2] / 2 - 1), int16_t(b[3] - 1)));
    strips.add_tail(y);
  }
  some(strips, lines);
  Set smalls;
  for (const Box& b : e.smalls)
    smalls.add_tail(piece(int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3])));
  // Small pieces come after the strips, so distances are measured to lines that already hold the
  // strips' pieces.
  small(smalls, lines);
  Formed f;
  for (Model* m = lines.first(); m != nullptr; m = lines.next())
    f.lines.push_back(line_boxes(*as_line(m)));
  if (CutStr != nullptr) {
    f.carried = line_boxes(*CutStr);
    delete CutStr;
    CutStr = nullptr;
  }
  return f;
}

class IndexedPasses : public ::testing::TestWithParam<Scene> {};

TEST_P(IndexedPasses, PlaceTallAndSmallPiecesAsThePairwiseWalk) {
  const Scene s = GetParam();
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::vector<Box> boxes = make_pieces(s, seed);
    const Extras e = make_extras(s, seed);
    Formed want = place(boxes, e, s, ref_locate_some, ref_locate_small);
    Formed got = place(boxes, e, s, locate_some, locate_small);
    // The assertion ends the test at the first seed that differs, and the message names it for a
    // repeat run.
    ASSERT_EQ(want.lines, got.lines) << "seed " << seed;
    ASSERT_EQ(want.carried, got.carried) << "seed " << seed;
  }
}

TEST_P(IndexedPasses, FormTheLinesOfThePairwiseWalk) {
  const Scene s = GetParam();
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::vector<Box> boxes = make_pieces(s, seed);
    Formed want = form(
        boxes, s, ref_form_good,
        [](Set& l) {
          // The first argument is the line that may be absorbed, except in the last step of
          // ref_unite, where it is the carried line.
          ref_unite(l, [](const StrModel& b, const StrModel& a) { return b.is_yclose(a) != 0; });
        },
        [](Set& l) {
          ref_unite(l, [](const StrModel& b, const StrModel& a) { return b.is_riadom(a) != 0; });
        });
    Formed got = form(boxes, s, form_good, unite_words, unite_strs);
    ASSERT_EQ(want.lines, got.lines) << "seed " << seed << ", " << boxes.size() << " pieces";
    ASSERT_EQ(want.carried, got.carried) << "seed " << seed;
  }
}

// Each scene runs through both tests with twelve seeds. The values are positional, in the order of
// Scene's fields.
INSTANTIATE_TEST_SUITE_P(
    Scenes, IndexedPasses,
    ::testing::Values(Scene{100, 15, 8, 2000, 0.0, false},  // ordinary text lines
                      Scene{60, 15, 12, 2400, 0.3, false},  // specks among them
                      Scene{300, 40, 6, 1500, 0.1, false},  // lines closer than their reach
                      Scene{100, 15, 6, 1200, 0.0, true},   // the bottom carried
                      Scene{100, 1, 5, 800, 0.0, false},    // a one-row reach
                      Scene{0, 15, 4, 600, 0.0, false}));   // no horizontal reach at all

}  // namespace
