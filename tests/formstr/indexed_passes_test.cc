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

StrModel* as_line(Model* m) {
  return static_cast<StrModel*>(m);
}

// ---- The reference: every line compared with every other ----

void ref_form_good(Set& pieces, Set& lines) {
  pieces.sort(SORT_X);
  for (Model* m = pieces.first(); m != nullptr; m = pieces.next()) {
    Segment* x = static_cast<Segment*>(m);
    if (x->attr.open_bottom) {
      if (CutStr == nullptr) CutStr = new StrModel();
      *CutStr + static_cast<Segment*>(pieces.get_cur());
    } else if (x->is_good()) {
      StrModel* target = nullptr;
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

template <class Joins>
void ref_unite(Set& lines, Joins joins) {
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
  for (Model* m = united.first(); m != nullptr; m = united.next()) lines.add_tail(united.get_cur());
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
      out.push_back({x, base - h + in(0, 8), w, h});
      if (std::uniform_real_distribution<double>(0, 1)(rng) < s.specks)
        out.push_back({in(0, s.width), in(0, s.lines * pitch), in(1, 3), in(1, 3)});
      x += w + (in(0, 9) == 0 ? in(30, 260) : in(1, 8));
    }
  }
  return out;
}

struct Formed {
  std::vector<std::vector<Box>> lines;  // each line's box, then its pieces
  std::vector<Box> carried;
};

std::vector<Box> line_boxes(StrModel& l) {
  std::vector<Box> out{box(l)};
  for (Model* c = l.children.first(); c != nullptr; c = l.children.next()) out.push_back(box(*c));
  return out;
}

template <class Good, class Words, class Strs>
Formed form(const std::vector<Box>& boxes, const Scene& s, Good good, Words words, Strs strs) {
  reset_constants();
  LOCAL_X = s.local_x;
  LOCAL_Y = s.local_y;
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
  lines.sort(SORT_Y);
  strs(lines);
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

TEST_P(IndexedPasses, FormTheLinesOfThePairwiseWalk) {
  const Scene s = GetParam();
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::vector<Box> boxes = make_pieces(s, seed);
    Formed want = form(
        boxes, s, ref_form_good,
        [](Set& l) {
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

INSTANTIATE_TEST_SUITE_P(
    Scenes, IndexedPasses,
    ::testing::Values(Scene{100, 15, 8, 2000, 0.0, false},  // ordinary text lines
                      Scene{60, 15, 12, 2400, 0.3, false},  // specks among them
                      Scene{300, 40, 6, 1500, 0.1, false},  // lines closer than their reach
                      Scene{100, 15, 6, 1200, 0.0, true},   // the bottom carried
                      Scene{100, 1, 5, 800, 0.0, false},    // a one-row reach
                      Scene{0, 15, 4, 600, 0.0, false}));   // no horizontal reach at all

}  // namespace
