// Trains a small tree on a few letters of one font and reads pages of them back through
// the whole recognition.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "classify/tree.h"
#include "trainer.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Without pruning pages, and with some (the tree grown three times larger and pruned back).
class SmallTree : public testing::TestWithParam<int> {};

TEST_P(SmallTree, PagesOfItsLettersAreReadBack) {
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // A file of each case's own: the cases run side by side.
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("kelvadra_small_tree_test_" + std::to_string(GetParam()) + "_" +
                            std::to_string(getpid()) + ".trr"))
                              .string();
  train::TrainOptions opt;
  opt.lang = train::Language::kEnglish;
  opt.output = out;
  opt.fonts = {kFont};
  // a, e and n fix the guide lines; o and s are class codes resolved by their size.
  opt.alphabet = U"aenost";
  opt.pages = 16;
  opt.heldout_every = 4;
  opt.check_pages = 4;
  opt.sizes = {12};
  opt.dpis = {300};
  opt.clean_only = true;
  opt.grow.threads = 1;
  opt.prune_pages = GetParam();
  train::TrainFigures fig;
  ASSERT_TRUE(train::run_training(opt, fig));
  train::print_figures(stdout, fig);
  EXPECT_GT(fig.samples, 500u);
  EXPECT_LE(fig.heldout_error, 0.02);
  ASSERT_GT(fig.check_chars, 200u);
  // Word spaces are decided by the line's gaps, not by the tree: counted apart.
  EXPECT_LE(double(fig.check_edits_no_space) / double(fig.check_chars), 0.01);
  EXPECT_LE(double(fig.check_edits) / double(fig.check_chars), 0.05);
  EXPECT_LE(fig.nodes, 1098);

  // The recogniser's own loader takes the file.
  EXPECT_EQ(LoadDerevo(out.c_str()), TREE_LOADED);
  EXPECT_NE(PtrUsla[NODE_START], nullptr);
  EXPECT_NE(PtrUsla[NODE_REJECT], nullptr);
  FreeDerevo();
  std::filesystem::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Pruning, SmallTree, testing::Values(0, 8));

}  // namespace
