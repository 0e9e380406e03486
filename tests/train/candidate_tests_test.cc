// The levels the grower trains on must agree with what the recogniser's walk computes for
// the node records the grower writes, local windows included.
#include "candidate_tests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "classify/walk.h"
#include "core_run.h"
#include "training_page.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

TEST(CandidateLevels, AgreeWithTheWalkOfTheWrittenNode) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  train::TextSource text(train::Language::kEnglish, U"abegkmswxy", 3);
  train::PageStyle style;
  style.font_path = kFont;
  style.points = 11;
  style.dpi = 300;
  std::mt19937 rng(7);
  train::TrainingPage page;
  ASSERT_TRUE(train::make_page(style, text, 600, train::max_page_rows(), rng, page));
  const std::vector<train::GlyphBox> boxes =
      train::find_glyphs(page.bitmap, train::Language::kEnglish);
  ASSERT_GT(boxes.size(), 10u);

  const train::Catalogue cat;
  std::vector<uint8_t> levels(cat.candidates().size());
  size_t checked = 0;
  train::prepare_glyphs(page.bitmap, boxes, [&](size_t i, bool usable) {
    if (!usable || i % 3 != 0) return;
    const train::GlyphBox& b = boxes[i];
    const train::GlyphLists g = cat.profile(b.x0, b.y0, b.x1, b.y1, usable);
    cat.levels(g, levels.data());
    for (size_t c = 0; c < cat.candidates().size(); c += 7) {
      const train::Candidate& cand = cat.candidates()[c];
      // The test with threshold p holds exactly when p < level, by the recogniser's walk.
      for (int p : {0, int(levels[c]) - 1, int(levels[c]), 254}) {
        if (p < 0 || p > 254) continue;
        const TreeNode node = cat.node(cand, p);
        const int16_t walked = NodeTest(b.x0, b.y0, b.x1, b.y1, node);
        ASSERT_NE(walked, TEST_REJECT) << cand.describe(p);
        const bool expect = cand.slot < 0 ? levels[c] > 0 : p < levels[c];
        ASSERT_EQ(walked == 1, expect) << cand.describe(p) << " level " << int(levels[c]);
        ++checked;
      }
    }
  });
  EXPECT_GT(checked, 1000u);
}

}  // namespace
