// Line formation stages: chaining pieces into lines, joining words and lines, distributing
// tall and small pieces, carrying pieces at the band's bottom, handing lines to the page.
#include "formstr/formstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formstr/constants.h"
#include "piece_fixture.h"
#include "support/band.h"

namespace {

using formstr_test::Box;
using formstr_test::box;
using formstr_test::boxes;
using formstr_test::line_of;
using formstr_test::piece;

class FormStrTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_constants(); }
  void TearDown() override {
    delete CutStr;
    CutStr = nullptr;
    delete Page;
    Page = nullptr;
    reset_constants();
  }

  // The pieces of each line, one vector per line.
  static std::vector<std::vector<Box>> pieces_by_line(Set& lines) {
    std::vector<std::vector<Box>> out;
    for (Model* m = lines.first(); m != nullptr; m = lines.next()) {
      out.push_back(boxes(m->children));
    }
    return out;
  }

  // Three letters 12 x 20 at a pitch of 15 from column x, rows y .. y + 19.
  static void add_word(Set& pieces, int16_t x, int16_t y) {
    for (int i = 0; i < 3; ++i) pieces.add_tail(piece(static_cast<int16_t>(x + 15 * i), y, 12, 20));
  }
  static std::vector<Box> word(int x, int y) {
    return {{x, y, 12, 20}, {x + 15, y, 12, 20}, {x + 30, y, 12, 20}};
  }
};

std::vector<Box> join(std::initializer_list<std::vector<Box>> parts) {
  std::vector<Box> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(FormStrTest, FormGoodChainsOrdinaryPiecesIntoLines) {
  // Words 150 columns apart (LOCAL_X = 100): each word starts a line of its own. A second
  // text line lower down starts its own line, even though it shares the columns.
  Set pieces, lines;
  add_word(pieces, 190, 10);
  add_word(pieces, 10, 10);
  add_word(pieces, 370, 10);
  add_word(pieces, 10, 40);
  pieces.add_tail(piece(60, 5, 10, 35));  // exactly MAX_GOOD_Y: ordinary
  pieces.add_tail(piece(80, 5, 10, 36));  // tall: left for locate_big
  pieces.add_tail(piece(100, 12, 4, 4));  // small: left for locate_small
  form_good(pieces, lines);
  EXPECT_EQ(pieces_by_line(lines),
            (std::vector<std::vector<Box>>{join({word(10, 10), {{60, 5, 10, 35}}}), word(10, 40),
                                           word(190, 10), word(370, 10)}));
  EXPECT_EQ(boxes(pieces), (std::vector<Box>{{80, 5, 10, 36}, {100, 12, 4, 4}}));
  EXPECT_EQ(box(*lines.first()), (Box{10, 5, 60, 35}));
  EXPECT_EQ(CutStr, nullptr);
}

TEST_F(FormStrTest, UniteWordsJoinsTheWordsOfOneTextLine) {
  Set pieces, lines;
  add_word(pieces, 10, 10);
  add_word(pieces, 190, 11);
  add_word(pieces, 370, 9);
  add_word(pieces, 10, 40);
  form_good(pieces, lines);
  ASSERT_EQ(lines.count, 4);
  unite_words(lines);
  ASSERT_EQ(lines.count, 2);
  EXPECT_EQ(box(*lines.first()), (Box{10, 9, 402, 22}));
  EXPECT_EQ(lines.first()->children.count, 9);
  EXPECT_EQ(box(*lines.next()), (Box{10, 40, 42, 20}));
}

TEST_F(FormStrTest, PiecesAtTheBandBottomAreCarried) {
  Set pieces, lines;
  add_word(pieces, 10, 10);
  // A word of the next text line, cut by the band's end: ordinary, small and tall pieces.
  pieces.add_tail(piece(10, 150, 12, 20, true));
  pieces.add_tail(piece(25, 165, 12, 5, true));
  pieces.add_tail(piece(40, 130, 12, 40, true));
  form_good(pieces, lines);
  ASSERT_NE(CutStr, nullptr);
  EXPECT_EQ(boxes(CutStr->children),
            (std::vector<Box>{{10, 150, 12, 20}, {25, 165, 12, 5}, {40, 130, 12, 40}}));
  EXPECT_EQ(box(*CutStr), (Box{10, 130, 42, 40}));
  EXPECT_TRUE(pieces.is_empty());
  EXPECT_EQ(pieces_by_line(lines), (std::vector<std::vector<Box>>{word(10, 10)}));

  // A carried line that exists already takes further pieces; lines that overlap it by more
  // than half go with it.
  StrModel* carried = CutStr;
  Set more;
  more.add_tail(piece(300, 152, 12, 18, true));
  add_word(more, 100, 148);
  form_good(more, lines);
  EXPECT_EQ(CutStr, carried);
  EXPECT_EQ(CutStr->children.count, 4);
  unite_words(lines);
  EXPECT_EQ(pieces_by_line(lines), (std::vector<std::vector<Box>>{word(10, 10)}));
  EXPECT_EQ(CutStr->children.count, 7);
  EXPECT_EQ(box(*CutStr), (Box{10, 130, 302, 40}));
}

TEST_F(FormStrTest, FormGoodStopsWhenNoLineCanBeMade) {
  Set pieces, lines;
  add_word(pieces, 10, 10);
  add_word(pieces, 190, 10);
  // Enough memory for the first line and some of its letters, none for a second line.
  model_fail_allocations_after(4);
  form_good(pieces, lines);
  model_fail_allocations_after(-1);
  EXPECT_EQ(lines.count, 1);
  EXPECT_EQ(boxes(pieces), word(190, 10));
}

// A text line rows 5..24 and, carried, one at rows 70..89; a tall bar 100 rows high in
// columns 200..203 beside both (its box a little wider than its ink).
TEST_F(FormStrTest, TallPiecesAreCutAndShared) {
  Band band(120, 40);
  band.fill(200, 0, 4, 100);
  Set pieces, lines;
  lines.add_tail(line_of({{10, 5, 12, 20}, {25, 5, 12, 20}}));
  CutStr = line_of({{10, 70, 12, 20}});
  pieces.add_tail(piece(198, 0, 8, 100));
  pieces.add_tail(piece(300, 5, 12, 20));  // not tall: stays
  // AVR_GOOD_Y = 22: the tall unit is 38, and 100 rows give three strips of 33, 33, 34.
  locate_big(pieces, lines);
  EXPECT_EQ(boxes(pieces), (std::vector<Box>{{300, 5, 12, 20}}));
  EXPECT_EQ(boxes(lines.first()->children),
            (std::vector<Box>{{10, 5, 12, 20}, {25, 5, 12, 20}, {200, 0, 4, 33}}));
  EXPECT_EQ(boxes(CutStr->children), (std::vector<Box>{{10, 70, 12, 20}, {200, 66, 4, 34}}));
  // The middle strip lies beside no line and is dropped.
}

TEST_F(FormStrTest, LocateSomeGivesAStripToTheFirstLineItOverlaps) {
  Band band(60, 40);
  band.fill(100, 10, 5, 20);
  band.fill(110, 10, 5, 20);
  Set lines;
  lines.add_tail(line_of({{10, 8, 12, 24}}));
  lines.add_tail(line_of({{40, 10, 12, 20}}));
  Segment holder(0, 0, 10, 10, SegAttr(0, 0, 0, 0, 0, 0, 0, 0, 2));
  holder.children.add_tail(new Segment(98, 10, 20, 20, SegAttr(0, 0, 0, 0, 0, 0, 0, 0, 1)));
  holder.children.add_tail(new Segment(98, 40, 20, 20, SegAttr(0, 0, 0, 0, 0, 0, 0, 0, 1)));
  locate_some(holder.children, lines);
  EXPECT_TRUE(holder.children.is_empty());
  EXPECT_EQ(boxes(lines.first()->children),
            (std::vector<Box>{{10, 8, 12, 24}, {100, 10, 5, 20}, {110, 10, 5, 20}}));
  EXPECT_EQ(lines.next()->children.count, 1);
}

TEST_F(FormStrTest, SmallPiecesGoToTheNearestLine) {
  // Line A: rows 50..69, columns 100..291; line B: rows 80..99, the same columns; the carried
  // line C: rows 80..99, columns 330..341.
  struct Case {
    const char* name;
    Rect p;
    char where;  // 'A', 'B', 'C', 's' stays, 'x' destroyed
  };
  const Case cases[] = {
      {"dot over a letter of A", {104, 43, 4, 4}, 'A'},
      {"comma under B", {284, 101, 4, 6}, 'B'},
      {"noise", {150, 30, 2, 2}, 'x'},
      {"near no line", {600, 10, 5, 5}, 's'},
      {"as near A as B: the earlier line", {104, 71, 4, 8}, 'A'},
      {"nearer the carried line", {310, 86, 4, 6}, 'C'},
      {"as near B as the carried line", {309, 86, 4, 6}, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set pieces, lines;
    lines.add_tail(line_of({{100, 50, 12, 20}, {280, 50, 12, 20}}));
    lines.add_tail(line_of({{100, 80, 12, 20}, {280, 80, 12, 20}}));
    CutStr = line_of({{330, 80, 12, 20}});
    pieces.add_tail(piece(c.p.x0, c.p.y0, c.p.lx, c.p.ly));
    locate_small(pieces, lines);
    const Box want = box(c.p);
    auto holds = [&](Model* line) {
      std::vector<Box> b = boxes(line->children);
      return !b.empty() && b.back() == want;
    };
    EXPECT_EQ(holds(lines.first()), c.where == 'A');
    EXPECT_EQ(holds(lines.next()), c.where == 'B');
    EXPECT_EQ(holds(CutStr), c.where == 'C');
    EXPECT_EQ(pieces.count, c.where == 's' ? 1 : 0);
    delete CutStr;
    CutStr = nullptr;
  }
}

TEST_F(FormStrTest, UniteStrsJoinsLinesSideBySide) {
  // A slanting text line: its two halves overlap too little for unite_words (9 rows of 20)
  // but lie side by side with their centres within LOCAL_Y. A line far to the right stays
  // apart; the carried line takes the line beside it.
  Set lines;
  lines.add_tail(line_of({{0, 50, 100, 20}}));
  lines.add_tail(line_of({{600, 40, 100, 20}}));
  lines.add_tail(line_of({{150, 61, 100, 20}}));
  lines.add_tail(line_of({{0, 120, 100, 20}}));
  CutStr = line_of({{180, 131, 40, 20}});
  unite_words(lines);
  ASSERT_EQ(lines.count, 4);
  ASSERT_EQ(CutStr->children.count, 1);
  unite_strs(lines);
  for (Model* m = lines.first(); m != nullptr; m = lines.next()) m->children.sort(SORT_X);
  EXPECT_EQ(pieces_by_line(lines),
            (std::vector<std::vector<Box>>{{{0, 50, 100, 20}, {150, 61, 100, 20}},
                                           {{600, 40, 100, 20}}}));
  EXPECT_EQ(CutStr->children.count, 2);
  EXPECT_EQ(box(*CutStr), (Box{0, 120, 220, 31}));
}

TEST_F(FormStrTest, LinesGoToThePageWithStatisticsAndInOrder) {
  Page = new PageModel();
  Set lines;
  lines.add_tail(line_of({{40, 10, 12, 20}, {10, 12, 10, 18}}));
  lines.add_tail(line_of({{10, 50, 12, 20}}));
  set_to_page(lines);
  EXPECT_TRUE(lines.is_empty());
  ASSERT_EQ(Page->children.count, 2);
  StrModel* first = static_cast<StrModel*>(Page->children.first());
  EXPECT_EQ(boxes(first->children), (std::vector<Box>{{10, 12, 10, 18}, {40, 10, 12, 20}}));
  ASSERT_NE(first->stat_lx, nullptr);
  ASSERT_NE(first->stat_ly, nullptr);
  ASSERT_NE(first->stat_gap, nullptr);
  EXPECT_EQ(first->stat_lx->sum_inside, 22);
  EXPECT_EQ(first->stat_ly->sum_inside, 38);
  EXPECT_EQ(box(*Page), (Box{10, 10, 42, 60}));

  // Without a page the lines are destroyed, not lost with their pieces.
  delete Page;
  Page = nullptr;
  lines.add_tail(line_of({{10, 50, 12, 20}}));
  set_to_page(lines);
  EXPECT_TRUE(lines.is_empty());
}

}  // namespace
