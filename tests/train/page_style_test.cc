// The mix of training page styles: the share of rough scans and what a rough scan is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "text_render.h"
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

// With only the share of rough scans given, the styles are those of the plain rough style,
// draw for draw: trees built with the older options stay the same.
TEST(RoughStyle, ShareAloneDrawsThePlainStyles) {
  const std::vector<std::string> fonts = {"a.ttf", "b.ttf", "c.ttf"};
  std::mt19937 a(3), b(3);
  train::RoughStyle rough;
  rough.share = 0.3;
  for (int i = 0; i < 500; ++i) {
    const train::PageStyle p = train::random_style(fonts, a, 0.3);
    const train::PageStyle q = train::random_style(fonts, b, rough);
    ASSERT_EQ(p.font_path, q.font_path);
    ASSERT_EQ(p.kind, q.kind);
    ASSERT_EQ(p.points, q.points);
    ASSERT_EQ(p.dpi, q.dpi);
    ASSERT_EQ(p.degradation.blur_sigma, q.degradation.blur_sigma);
    ASSERT_EQ(p.degradation.threshold, q.degradation.threshold);
    ASSERT_EQ(q.thin_y, 0);
    ASSERT_EQ(q.thin_x, 0);
  }
}

TEST(RoughStyle, HairlineScansAreThinnedByAFewHundredthsOfTheEmAndMayUseTheExtraFaces) {
  const std::vector<std::string> fonts = {"a.ttf"};
  train::RoughStyle rough;
  rough.share = 1;
  rough.hairline = 0.5;
  rough.extra_fonts = {"x.otf", "y.otf"};
  std::mt19937 rng(9);
  int hairline = 0, extra = 0;
  const int draws = 2000;
  for (int i = 0; i < draws; ++i) {
    const train::PageStyle s = train::random_style(fonts, rng, rough);
    if (s.font_path != "a.ttf") ++extra;
    const train::Degradation& d = s.degradation;
    if (s.kind == "rough") {
      EXPECT_EQ(s.thin_y, 0);
      continue;
    }
    ASSERT_EQ(s.kind, "hairline");
    ++hairline;
    // Horizontal strokes lose more than vertical ones: the thin strokes of a face
    // stressed upright.
    const double em = s.points * s.dpi / 72.0;
    EXPECT_GE(s.thin_y, 0.015 * em);
    EXPECT_LE(s.thin_y, 0.035 * em);
    EXPECT_GE(s.thin_x, 0);
    EXPECT_LE(s.thin_x, 0.3 * s.thin_y);
    EXPECT_GE(d.blur_sigma * 300.0 / s.dpi, 0.9);
    EXPECT_LE(d.blur_sigma * 300.0 / s.dpi, 1.3);
  }
  EXPECT_NEAR(hairline, draws / 2, draws / 20);
  EXPECT_NEAR(extra, draws * 2 / 3, draws / 20);
}

// Light pages replace a share of the other pages: clean, at body sizes and the low
// resolutions, thinned by at most a fortieth of the em, upright strokes less.
TEST(RoughStyle, LightPagesAreCleanAndThinnedLessThanHairlineScans) {
  const std::vector<std::string> fonts = {"a.ttf"};
  train::RoughStyle rough;
  rough.share = 0.2;
  rough.light = 0.5;
  std::mt19937 rng(11);
  int light = 0, other = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    const train::PageStyle s = train::random_style(fonts, rng, rough);
    if (s.kind == "rough") continue;
    if (s.kind != "light") {
      ++other;
      EXPECT_EQ(s.thin_y, 0);
      continue;
    }
    ++light;
    EXPECT_TRUE(s.dpi == 200 || s.dpi == 300) << s.dpi;
    EXPECT_GE(s.points, 9);
    EXPECT_LE(s.points, 14);
    const double em = s.points * s.dpi / 72.0;
    EXPECT_GE(s.thin_y, 0.005 * em);
    EXPECT_LE(s.thin_y, 0.025 * em);
    EXPECT_GE(s.thin_x, 0);
    EXPECT_LE(s.thin_x, 0.3 * s.thin_y);
    const train::Degradation& d = s.degradation;
    EXPECT_EQ(d.blur_sigma, 0);
    EXPECT_EQ(d.grey_noise, 0);
    EXPECT_EQ(d.specks, 0);
    EXPECT_EQ(d.skew_degrees, 0);
    EXPECT_GE(d.threshold, 0.45);
    EXPECT_LE(d.threshold, 0.55);
  }
  EXPECT_NEAR(light, other, draws / 20);
}

// The faces of the unseen pages are trained on by neither list, and no list holds a face
// of the validation set's families (Computer Modern and Latin Modern, Old Standard and its
// designer's Theano faces, Charis SIL, Open Sans).
TEST(FontLists, HeldOutFacesAreTrainedOnByNoListAndNoListHoldsAValidationFace) {
  for (train::Language lang : {train::Language::kEnglish, train::Language::kRussian}) {
    const std::vector<std::string> shipped = train::default_fonts(lang);
    const std::vector<std::string> many = train::many_fonts(lang);
    const std::vector<std::string> held = train::held_out_fonts(lang);
    for (const std::string& f : held) {
      EXPECT_EQ(std::count(shipped.begin(), shipped.end(), f), 0) << f;
      EXPECT_EQ(std::count(many.begin(), many.end(), f), 0) << f;
    }
    std::vector<std::string> all = many;
    all.insert(all.end(), held.begin(), held.end());
    for (const std::string& f : train::default_fonts(lang, true)) all.push_back(f);
    for (std::string f : all) {
      std::transform(f.begin(), f.end(), f.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      for (const char* family : {"cmu", "lmodern", "latinmodern", "lmroman", "oldstandard",
                                 "theano", "charis", "opensans", "open-sans"})
        EXPECT_EQ(f.find(family), std::string::npos) << f;
    }
    // Where the shipped families are installed, the wider list keeps them.
    for (const std::string& f : shipped) EXPECT_GE(std::count(many.begin(), many.end(), f), 1) << f;
  }
}

// Thinning takes its pixels off the strokes across its direction: horizontal strokes (an
// em dash) lose a share of their thickness, the upright stem of an l only its ends.
struct ThinCase {
  double x, y;
  double dash_low, dash_high;  // the dash's ink kept, bounds
  double stem_low, stem_high;  // the same for the l
};

float ink_of(const std::string& font_path, const std::u32string& text, double x, double y) {
  train::Font font(font_path, 12, 300);
  EXPECT_TRUE(font.ok());
  font.set_thinning(x, y);
  train::GreyPage page(200, 100);
  font.draw(page, text, 20, 70);
  float sum = 0;
  for (float v : page.cover) sum += v;
  return sum;
}

class Thinning : public testing::TestWithParam<ThinCase> {};

TEST_P(Thinning, TakesPixelsAcrossTheStrokes) {
  const ThinCase c = GetParam();
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const double dash = ink_of(font, U"\u2014", c.x, c.y) / ink_of(font, U"\u2014", 0, 0);
  const double stem = ink_of(font, U"l", c.x, c.y) / ink_of(font, U"l", 0, 0);
  EXPECT_GE(dash, c.dash_low);
  EXPECT_LE(dash, c.dash_high);
  EXPECT_GE(stem, c.stem_low);
  EXPECT_LE(stem, c.stem_high);
}

INSTANTIATE_TEST_SUITE_P(Directions, Thinning,
                         testing::Values(ThinCase{0, 0, 1, 1, 1, 1},
                                         ThinCase{0, 1, 0.3, 0.8, 0.95, 1},
                                         ThinCase{1, 0, 0.95, 1, 0.6, 0.9},
                                         ThinCase{0, -1, 1.2, 1.7, 1, 1.05}));

}  // namespace
