/*
 * Checks the model set, a doubly linked list that owns its models and carries its own cursor, by
 * driving it through first, next, last and prev and then reading the contents back. The counted
 * segments make ownership visible: their live total rises and falls with construction and
 * destruction, and the fixture expects zero after a test. The helpers that read a set back walk it
 * with that same cursor, so a check on the cursor has to come before them. Allocation failure is a
 * global switch, which the fixture turns off again.
 */
#include "model/set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/alloc.h"
#include "model/model.h"

namespace {

// A segment that counts the live instances, to see what a set destroys.
struct Counted : Segment {
  static inline int live = 0;
  Counted(int16_t x, int16_t y) : Segment(x, y, 1, 1, SegAttr(0, 0, 0, 0, 0, 0, 0, 0, 1)) {
    ++live;
  }
  // The base destructor is virtual, so a delete through a Model pointer, as the tests and the set
  // do, still lowers the count.
  ~Counted() override { --live; }
};

class SetTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::live = 0; }
  // Runs after the test body has returned, so local sets are already destroyed and whatever still
  // counts has leaked. Allocations are switched back on here too, because a test that stops early
  // would otherwise leave them failing for the next one.
  void TearDown() override {
    model_fail_allocations_after(-1);
    EXPECT_EQ(Counted::live, 0) << "models left alive";
  }
};

// Fills a set with counted models at x = xs[i], y = ys[i] (or y = i).
void fill(Set& s, const std::vector<int16_t>& xs, const std::vector<int16_t>& ys = {}) {
  // The set takes over the new models, so nothing here deletes them. A non-empty ys must be at
  // least as long as xs.
  for (size_t i = 0; i < xs.size(); ++i) {
    s.add_tail(new Counted(xs[i], ys.empty() ? static_cast<int16_t>(i) : ys[i]));
  }
}

// Moves the set's own cursor and leaves it null, since the loop ends only when next() runs out.
std::vector<int16_t> xs_of(Set& s) {
  std::vector<int16_t> out;
  for (Model* m = s.first(); m; m = s.next()) out.push_back(m->x0);
  return out;
}

std::vector<int16_t> ys_of(Set& s) {
  std::vector<int16_t> out;
  for (Model* m = s.first(); m; m = s.next()) out.push_back(m->y0);
  return out;
}

TEST_F(SetTest, CursorWalksBothWaysAndWrapsThroughNull) {
  Set s;
  EXPECT_EQ(s.first(), nullptr);
  EXPECT_EQ(s.next(), nullptr);
  EXPECT_EQ(s.prev(), nullptr);
  EXPECT_EQ(s.is_empty(), 1);
  fill(s, {1, 2, 3});
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.at_cur()->x0, 1) << "the first add sets the cursor, later ones do not move it";
  EXPECT_EQ(s.last()->x0, 3);
  // From here the null cursor acts as one gap between last and first: next() enters it from 3 and
  // leaves to 1, then prev() enters it from 1 and leaves to 3.
  EXPECT_EQ(s.next(), nullptr) << "past the end";
  EXPECT_EQ(s.next()->x0, 1) << "a next() after the end starts again at the first item";
  EXPECT_EQ(s.prev(), nullptr) << "before the first";
  EXPECT_EQ(s.prev()->x0, 3) << "a prev() from the null cursor gives the last item";
  EXPECT_EQ(s.prev()->x0, 2);
}

TEST_F(SetTest, AddHeadPutsInFront) {
  Set s;
  s.add_head(new Counted(2, 0));
  s.add_head(new Counted(1, 0));
  s.add_tail(new Counted(3, 0));
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(SetTest, NextAfterGetCurOfFirstGivesNewFirst) {
  Set s;
  fill(s, {1, 2, 3});
  s.first();
  // Ownership passes to the test, hence the delete at the end.
  Model* taken = s.get_cur();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->x0, 1);
  EXPECT_EQ(s.at_cur(), nullptr);
  EXPECT_EQ(s.next()->x0, 2);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(Counted::live, 3) << "get_cur hands the model over without destroying it";
  delete taken;
}

TEST_F(SetTest, GetCurInTheMiddleKeepsTheLoopGoing) {
  Set s;
  fill(s, {1, 2, 3, 4});
  std::vector<int16_t> visited;
  for (Model* m = s.first(); m; m = s.next()) {
    visited.push_back(m->x0);
    // The model m is gone after this, so the loop may continue only through the cursor. Removing 4
    // is the hard case: a null cursor would make next() start again at 1, so the cursor has to
    // fall back to 3 for the walk to end.
    if (m->x0 == 2 || m->x0 == 4) s.del_cur();
  }
  EXPECT_EQ(visited, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(s.tail->model->x0, 3);
  EXPECT_EQ(Counted::live, 2);
}

TEST_F(SetTest, DeletingEveryItemInALoopEmptiesTheSet) {
  Set s;
  fill(s, {1, 2, 3, 4, 5});
  // The item removed is the first one every time, which leaves the cursor null, and next() then
  // gives the new first item. The loop ends because next() on an empty set gives null.
  for (Model* m = s.first(); m; m = s.next()) s.del_cur();
  EXPECT_EQ(s.is_empty(), 1);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.head, nullptr);
  EXPECT_EQ(s.tail, nullptr);
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(SetTest, EmptyAfterGetCurEvenThoughModelsLive) {
  Set s;
  fill(s, {1, 2});
  std::vector<Model*> out;
  for (Model* m = s.first(); m; m = s.next()) out.push_back(s.get_cur());
  EXPECT_EQ(s.is_empty(), 1);
  EXPECT_EQ(Counted::live, 2);
  for (Model* m : out) delete m;
}

TEST_F(SetTest, NullCursorEditsDoNothing) {
  Set s;
  fill(s, {1, 2});
  s.first();
  s.prev();  // cursor null
  EXPECT_EQ(s.get_cur(), nullptr);
  s.del_cur();
  s.subst_cur();
  s.ex_cp();
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1, 2}));
}

TEST_F(SetTest, SubstCurSplicesChildrenInPlace) {
  Set s;
  fill(s, {1, 2, 3, 4, 5});
  Model* third = nullptr;
  for (Model* m = s.first(); m; m = s.next()) {
    if (m->x0 == 3) {
      third = m;
      break;
    }
  }
  ASSERT_NE(third, nullptr);
  fill(third->children, {31, 32, 33});
  // Destroys the model that third points to, so the pointer must not be used below. The count goes
  // from 5 to 5 - 1 + 3 = 7.
  s.subst_cur();
  EXPECT_EQ(s.count, 7);
  EXPECT_EQ(s.next()->x0, 31) << "the next next() returns the first child";
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1, 2, 31, 32, 33, 4, 5}));
  EXPECT_EQ(Counted::live, 7) << "the substituted model is destroyed, its children live on";
  // The list is linked both ways.
  std::vector<int16_t> back;
  for (Model* m = s.last(); m; m = s.prev()) back.push_back(m->x0);
  EXPECT_EQ(back, (std::vector<int16_t>{5, 4, 33, 32, 31, 2, 1}));
}

TEST_F(SetTest, SubstCurAtBothEndsUpdatesHeadAndTail) {
  Set s;
  fill(s, {1, 2});
  s.first();
  fill(s.at_cur()->children, {11, 12});
  s.subst_cur();
  EXPECT_EQ(s.at_cur(), nullptr);
  // The cursor is null after the first item was replaced, as no item stands before its children,
  // so it must be set again.
  s.last();
  fill(s.at_cur()->children, {21});
  s.subst_cur();
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{11, 12, 21}));
  EXPECT_EQ(s.head->model->x0, 11);
  EXPECT_EQ(s.tail->model->x0, 21);
  EXPECT_EQ(s.tail->next, nullptr);
  EXPECT_EQ(s.head->prev, nullptr);
}

TEST_F(SetTest, SubstCurOfChildlessModelDoesNothing) {
  Set s;
  fill(s, {1, 2});
  s.first();
  s.subst_cur();
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1, 2}));
}

TEST_F(SetTest, SortIsStableAndMovesContentsNotPositions) {
  Set s;
  fill(s, {0, 1, 2, 3}, {40, 10, 40, 20});
  Model* first_position = s.first();
  // The (x, y) pairs (0,40), (1,10), (2,40), (3,20) become (1,10), (3,20), (0,40), (2,40).
  s.sort(SORT_Y);
  EXPECT_EQ(ys_of(s), (std::vector<int16_t>{10, 20, 40, 40}));
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1, 3, 0, 2})) << "the two 40s keep their order";
  EXPECT_EQ(first_position, s.first()) << "a pointer keeps its position...";
  EXPECT_EQ(first_position->y0, 10) << "...and shows another rectangle";
}

TEST_F(SetTest, SortTable) {
  struct Case {
    int16_t key;
    std::vector<int16_t> xs, want;
  } cases[] = {
      {SORT_X, {}, {}},
      {SORT_X, {5}, {5}},
      {SORT_X, {3, 1, 2}, {1, 2, 3}},
      {SORT_X, {9, 8, 7, 6, 5, 4}, {4, 5, 6, 7, 8, 9}},
      {SORT_X, {1, 2, 3}, {1, 2, 3}},
      {SORT_X, {-4, 7, -9, 0}, {-9, -4, 0, 7}},
      {7, {3, 1, 2}, {3, 1, 2}},  // an unknown key swaps nothing
  };
  for (const Case& c : cases) {
    Set s;
    fill(s, c.xs);
    s.sort(c.key);
    EXPECT_EQ(xs_of(s), c.want);
  }
}

TEST_F(SetTest, AnUnknownKeyMakesOnePassThatSwapsNothing) {
  // The pass leaves the cursor where any finished pass over the whole set does: before the
  // first item, so the next next() starts again at the first.
  for (int n : {1, 3, 60}) {
    Set s;
    std::vector<int16_t> xs;
    // Descending values, so a pass that did swap by x would show in the final comparison.
    for (int i = 0; i < n; ++i) xs.push_back(static_cast<int16_t>(n - i));
    fill(s, xs);
    // Puts the cursor on an item first, so the null seen afterwards is the work of sort().
    s.last();
    s.sort(7);
    EXPECT_EQ(s.at_cur(), nullptr) << n << " items";
    Model* after = s.next();
    EXPECT_EQ(after, s.first()) << n << " items";
    EXPECT_EQ(xs_of(s), xs) << n << " items";
  }
  Set empty;
  empty.sort(-1);
  EXPECT_EQ(empty.next(), nullptr);
}

TEST_F(SetTest, LongSetsSortLikeTheBubbleSort) {
  // Long sets take a faster path when memory allows; both must give the same stable order
  // over the same positions.
  uint32_t seed = 7;
  std::vector<int16_t> xs, ys;
  for (int i = 0; i < 500; ++i) {
    seed = seed * 1103515245u + 12345u;
    xs.push_back(static_cast<int16_t>(i));
    // The subtraction is unsigned and wraps, and the cast brings back the sign: a remainder of 3
    // ends as -7. Keys run from -10 to 29, so 500 items must contain ties.
    ys.push_back(static_cast<int16_t>((seed >> 16) % 40 - 10));  // many equal keys
  }
  Set fast, slow;
  fill(fast, xs, ys);
  fill(slow, xs, ys);
  std::vector<Model*> fast_positions, slow_positions;
  for (Model* m = fast.first(); m; m = fast.next()) fast_positions.push_back(m);
  for (Model* m = slow.first(); m; m = slow.next()) slow_positions.push_back(m);
  fast.sort(SORT_Y);
  // Set only after both sets are filled, because adding items allocates as well.
  model_fail_allocations_after(0);  // no scratch array: the bubble sort
  slow.sort(SORT_Y);
  model_fail_allocations_after(-1);
  // Here x is the original index, so equal x sequences prove that ties came out in the same order;
  // the y values alone could not show that.
  EXPECT_EQ(xs_of(fast), xs_of(slow));
  EXPECT_EQ(ys_of(fast), ys_of(slow));
  std::vector<int16_t> sorted = ys;
  std::stable_sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ys_of(fast), sorted);
  size_t k = 0;
  for (Model* m = fast.first(); m; m = fast.next()) EXPECT_EQ(m, fast_positions[k++]);
  k = 0;
  for (Model* m = slow.first(); m; m = slow.next()) EXPECT_EQ(m, slow_positions[k++]);
  fast.sort(SORT_X);
  EXPECT_EQ(xs_of(fast), xs) << "back in the order of x";
}

TEST_F(SetTest, ExCpSwapsSegmentPartButNotWhatALineAdds) {
  Set s;
  auto* a = new StrModel;
  auto* b = new StrModel;
  a->x0 = 1;
  a->attr = SegAttr(1, 0, 0, 0, 0, 0, 0, 0, 1);
  b->x0 = 2;
  b->attr = SegAttr(0, 1, 0, 0, 0, 0, 0, 0, 0);
  a->children.add_tail(new Counted(100, 0));
  a->stat_lx.reset(new Statist(0, 100));
  // A plain look at the object, which stat_lx still owns; only its address is compared later.
  Statist* a_stat = a->stat_lx.get();
  s.add_tail(a);
  s.add_tail(b);
  // With the cursor on b, ex_cp() exchanges it with a, the item before.
  s.last();
  s.ex_cp();
  EXPECT_EQ(a->x0, 2);
  EXPECT_EQ(a->attr.fit_top, 1);
  EXPECT_TRUE(a->children.is_empty());
  EXPECT_EQ(b->x0, 1);
  EXPECT_EQ(b->attr.fit_left, 1);
  EXPECT_EQ(b->attr.kind, 1);
  ASSERT_FALSE(b->children.is_empty());
  EXPECT_EQ(b->children.first()->x0, 100);
  EXPECT_EQ(a->stat_lx.get(), a_stat) << "the statistics stay with the position";
}

TEST_F(SetTest, DestroyingASetDestroysEverythingBelow) {
  {
    Set s;
    fill(s, {1, 2});
    fill(s.first()->children, {3, 4});
    // Three levels deep: 2 items, 2 children and 1 grandchild make the 5 counted next.
    fill(s.first()->children.first()->children, {5});
    EXPECT_EQ(Counted::live, 5);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(SetTest, FailedItemAllocationLeavesSetUnchangedAndFreesModel) {
  Set s;
  fill(s, {1});
  model_fail_allocations_after(0);
  // The set owns the model even when it refuses it, so a caller must not delete it after a 0.
  EXPECT_EQ(s.add_tail(new Counted(2, 0)), 0);
  EXPECT_EQ(s.add_head(new Counted(3, 0)), 0);
  model_fail_allocations_after(-1);
  EXPECT_EQ(xs_of(s), (std::vector<int16_t>{1}));
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(Counted::live, 1) << "the refused models are not leaked";
  // A null model is refused although allocations work again.
  EXPECT_EQ(s.add_tail(nullptr), 0);
  EXPECT_EQ(s.count, 1);
}

}  // namespace
