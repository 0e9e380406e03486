// The mix of training page styles: the share of rough scans and what a rough scan is.
#include <gtest/gtest.h>

#include <cmath>

#include "training_page.h"

namespace {

struct MixCase {
  double share;
  double low, high;  // bounds of the rough pages' share over the draws
};

class RoughMix : public testing::TestWithParam<MixCase> {};

TEST_P(RoughMix, RoughPagesAreBodySizesAtLowResolutionsAndBarelyRotated) {
  const MixCase c = GetParam();
  const std::vector<std::string> fonts = {"a.ttf", "b.ttf"};
  std::mt19937 rng(7);
  const int draws = 4000;
  int rough = 0;
  for (int i = 0; i < draws; ++i) {
    const train::PageStyle s = train::random_style(fonts, rng, c.share);
    if (s.kind != "rough") continue;
    ++rough;
    EXPECT_TRUE(s.dpi == 200 || s.dpi == 300) << s.dpi;
    EXPECT_GE(s.points, 9);
    EXPECT_LE(s.points, 14);
    const train::Degradation& d = s.degradation;
    // Blur in the paper's units: the same fuzz is fewer pixels at 200 dpi.
    const double sigma300 = d.blur_sigma * 300.0 / s.dpi;
    EXPECT_GE(sigma300, 0.7);
    EXPECT_LE(sigma300, 1.5);
    EXPECT_GT(d.grey_noise, 0);
    EXPECT_LE(std::abs(d.skew_degrees), 0.5);
    EXPECT_EQ(d.specks, 0);
  }
  EXPECT_GE(rough, int(c.low * draws));
  EXPECT_LE(rough, int(c.high * draws));
}

INSTANTIATE_TEST_SUITE_P(Shares, RoughMix,
                         testing::Values(MixCase{0, 0, 0}, MixCase{0.25, 0.22, 0.28},
                                         MixCase{1, 1, 1}));

}  // namespace
