/*
 * Feeds values into a statistic over a range and checks its three zone averages, the overall
 * average and the reliability flag. Values go to a below, inside or above group, and two movable
 * split points decide which zone an inside value counts in. The split points may be set after the
 * values, as the averages are worked out when asked for.
 */
#include "model/statist.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/alloc.h"

namespace {

struct Averages {
  int16_t a1, a2, a3, all, reliable;
};

// Takes all results at once, in the field order of the expected rows in the table.
Averages averages(const Statist& s) {
  return {s.avr_1(), s.avr_2(), s.avr_3(), s.avr_all(), s.is_nadezhn()};
}

void expect(const Averages& got, const Averages& want, const char* what) {
  EXPECT_EQ(got.a1, want.a1) << what;
  EXPECT_EQ(got.a2, want.a2) << what;
  EXPECT_EQ(got.a3, want.a3) << what;
  EXPECT_EQ(got.all, want.all) << what;
  EXPECT_EQ(got.reliable, want.reliable) << what;
}

// A zone without values answers with its middle: split at 10 of 0 .. 100, the empty third zone
// gives (10 + 100) / 2 = 55. Averages drop the fraction, so 3 and 4 give 3. Values below join the
// first zone, values above the third, and both enter the overall average.
TEST(Statist, ZoneAveragesTable) {
  struct Case {
    const char* what;
    std::vector<int16_t> values;
    int16_t lim1, lim2;  // -1: leave as constructed
    Averages want;
  } cases[] = {
      {"fresh", {}, -1, -1, {0, 50, 100, 50, 0}},
      {"3, 4, 8 in zones split at 5 and 10", {3, 4, 8}, 5, 10, {3, 8, 55, 5, 0}},
      {"0 counts below the range", {0}, -1, -1, {0, 50, 100, 0, 0}},
      {"150 counts above the range", {150, 60}, 10, 80, {5, 60, 150, 105, 0}},
      {"negative values below", {-10, -20, 30}, 40, 90, {0, 65, 95, 0, 0}},
      {"six inside are reliable", {20, 21, 22, 23, 24, 60}, 18, 56, {9, 22, 60, 28, 1}},
      {"five inside are not", {20, 21, 22, 23, 24}, -1, -1, {0, 22, 100, 22, 0}},
  };
  for (const Case& c : cases) {
    Statist s(0, 100);
    for (int16_t v : c.values) s.add(v);
    if (c.lim1 >= 0) s.set_1(c.lim1);
    if (c.lim2 >= 0) s.set_2(c.lim2);
    expect(averages(s), c.want, c.what);
  }
}

// The range excludes its low end and includes its high end, so 0 is below and 100 is inside. Value
// v has cell v - 0 - 1, which gives 100 the last cell, 99.
TEST(Statist, AddCountsInTheRightZone) {
  Statist s(0, 100);
  s.add(0);
  s.add(100);
  s.add(101);
  s.add(1);
  EXPECT_EQ(s.n_below, 1);
  EXPECT_EQ(s.sum_below, 0);
  EXPECT_EQ(s.n_inside, 2);
  EXPECT_EQ(s.sum_inside, 101);
  EXPECT_EQ(s.n_above, 1);
  EXPECT_EQ(s.sum_above, 101);
  EXPECT_EQ(s.hist[0], 1) << "cell of 1";
  EXPECT_EQ(s.hist[99], 1) << "cell of 100";
}

TEST(Statist, CellsWrapAt256ButCountsDoNot) {
  Statist s(0, 100);
  for (int i = 0; i < 300; ++i) s.add(20);
  // 300 - 256 = 44. The average is still 20, because the only value present is 20 whatever its
  // cell count.
  EXPECT_EQ(s.hist[19], 44);
  EXPECT_EQ(s.n_inside, 300);
  EXPECT_EQ(s.avr_2(), 20);
  EXPECT_EQ(s.avr_all(), 20);
  EXPECT_EQ(s.is_nadezhn(), 1);
}

TEST(Statist, SumsWrapAt16Bits) {
  Statist s(0, 100);
  for (int i = 0; i < 400; ++i) s.add(100);  // 40000 wraps to -25536
  EXPECT_EQ(s.sum_inside, -25536);
  // The count stays 400, so the result is -63, rounded toward zero.
  EXPECT_EQ(s.avr_all(), -25536 / 400);
}

// Each split point is held between its end of the range and the other point, so lim1 never passes
// lim2.
TEST(Statist, SplitPointsAreClamped) {
  Statist s(0, 100);
  s.set_1(150);
  EXPECT_EQ(s.lim1, 100) << "clamped to lim2";
  s.set_2(-5);
  EXPECT_EQ(s.lim2, 100) << "clamped to lim1, which is 100";
  Statist t(0, 100);
  t.set_2(30);
  t.set_1(-3);
  EXPECT_EQ(t.lim1, 0);
  t.set_1(40);
  EXPECT_EQ(t.lim1, 30);
  t.set_2(10);
  EXPECT_EQ(t.lim2, 30);
  t.set_2(500);
  EXPECT_EQ(t.lim2, 100);
}

TEST(Statist, ZoneAveragesFollowMovedSplitPoints) {
  Statist s(0, 100);
  for (int16_t v : {2, 4, 10, 12, 50, 70}) s.add(v);
  // A split value belongs to the zone below it: 2 and 4 average 3, 10 and 12 average 11.
  s.set_1(4);
  s.set_2(12);
  EXPECT_EQ(s.avr_1(), 3);
  EXPECT_EQ(s.avr_2(), 11);
  EXPECT_EQ(s.avr_3(), 60);
  s.set_1(12);
  s.set_2(50);
  EXPECT_EQ(s.avr_1(), 7);
  EXPECT_EQ(s.avr_2(), 50);
  EXPECT_EQ(s.avr_3(), 70);
}

TEST(Statist, WithoutHistogramEverythingFallsBack) {
  // Failing just the constructor leaves an object without cells, whose later adds and splits
  // change nothing.
  model_fail_allocations_after(0);
  Statist s(0, 100);
  model_fail_allocations_after(-1);
  EXPECT_EQ(s.hist, nullptr);
  s.add(20);
  s.add(150);
  s.set_1(30);
  s.set_2(40);
  EXPECT_EQ(s.n_inside, 0);
  EXPECT_EQ(s.lim1, 0);
  EXPECT_EQ(s.lim2, 100);
  expect(averages(s), {0, 50, 100, 50, 0}, "no histogram");
}

TEST(Statist, OtherRanges) {
  Statist s(10, 20);  // cells for 11 .. 20
  for (int16_t v : {5, 11, 20, 25}) s.add(v);
  EXPECT_EQ(s.n_below, 1);
  EXPECT_EQ(s.n_inside, 2);
  EXPECT_EQ(s.n_above, 1);
  s.set_1(15);
  EXPECT_EQ(s.avr_1(), 8);   // (5 + 11) / 2
  EXPECT_EQ(s.avr_2(), 20);  // only 20 lies in 16 .. 20
  EXPECT_EQ(s.avr_3(), 25);  // only the value above
  // No value is both above 20 and at most 10.
  Statist inverted(20, 10);  // nothing can be kept
  inverted.add(15);
  EXPECT_EQ(inverted.n_inside, 0);
}

}  // namespace
