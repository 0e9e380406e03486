// Glyphs weighted by how often prose has their class: the weights, and what they change in
// growth and pruning.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "grower.h"
#include "prose_frequencies.h"
#include "training_text.h"

namespace {

using train::Emit;
using train::GrownNode;
using train::GrownTree;

// 100 glyphs of class 0, 100 of class 1 and 20 of class 2 over two candidates: candidate 0
// is high for class 0 only, candidate 1 for class 2 only; every other candidate is flat.
train::Samples three_classes(size_t candidates) {
  train::Samples s;
  s.count = 220;
  s.cls.resize(s.count);
  s.levels.assign(candidates * s.count, 50);
  for (size_t i = 0; i < s.count; ++i) {
    s.cls[i] = i < 100 ? 0 : i < 200 ? 1 : 2;
    s.levels[0 * s.count + i] = s.cls[i] == 0 ? 200 : 10;
    s.levels[1 * s.count + i] = s.cls[i] == 2 ? 200 : 10;
  }
  return s;
}

TEST(ProseWeights, AHeavyClassDrawsTheFirstTestAndTheLeaf) {
  const train::Catalogue cat;
  const train::Samples s = three_classes(cat.candidates().size());
  train::GrowOptions opt;
  opt.threads = 1;
  const GrownTree plain = train::grow(s, cat, 3, 1, opt);
  ASSERT_EQ(plain.nodes.size(), 3u);
  EXPECT_EQ(plain.nodes[0].candidate, 0);  // 100 against 120 splits best
  opt.class_weights = {1, 1, 1};
  const GrownTree ones = train::grow(s, cat, 3, 1, opt);
  EXPECT_EQ(ones.nodes[0].candidate, 0);
  EXPECT_EQ(ones.nodes[0].threshold, plain.nodes[0].threshold);
  EXPECT_NEAR(ones.nodes[0].gain, plain.nodes[0].gain, 1e-6);
  opt.class_weights = {1, 1, 10};  // class 2 weighs as much as class 0 or 1 together
  const GrownTree heavy = train::grow(s, cat, 3, 1, opt);
  ASSERT_EQ(heavy.nodes.size(), 3u);
  EXPECT_EQ(heavy.nodes[0].candidate, 1);
  // The leaf holding classes 0 and 1 (100 each) goes to the lower class unless one weighs more.
  EXPECT_EQ(heavy.nodes[size_t(heavy.nodes[0].if_false)].cls, 0);
  opt.class_weights = {1, 1.5, 10};
  const GrownTree leaf = train::grow(s, cat, 3, 1, opt);
  EXPECT_EQ(leaf.nodes[size_t(leaf.nodes[0].if_false)].cls, 1);
  // Only the leaves weighted: the plain gain's test, and its false side (100 glyphs of
  // class 1, 20 of class 2 weighing 200) goes to class 2.
  opt.weighted_gain = false;
  const GrownTree leaves_only = train::grow(s, cat, 3, 1, opt);
  EXPECT_EQ(leaves_only.nodes[0].candidate, 0);
  EXPECT_EQ(leaves_only.nodes[size_t(leaves_only.nodes[0].if_false)].cls, 2);
}

TEST(ProseWeights, WeightedGrowthIsTheSameOnAnyNumberOfThreads) {
  const train::Catalogue cat;
  train::Samples s;
  s.count = 3000;
  s.cls.resize(s.count);
  s.levels.resize(cat.candidates().size() * s.count);
  uint32_t x = 12345;
  for (size_t i = 0; i < s.count; ++i) s.cls[i] = int(i % 7);
  for (size_t k = 0; k < s.levels.size(); ++k) {
    x = x * 1103515245u + 12345u;
    const size_t i = k % s.count;
    s.levels[k] = uint8_t(((x >> 16) % 120) + 15 * size_t(s.cls[i]) * ((k / s.count) % 3));
  }
  train::GrowOptions opt;
  opt.class_weights = {0.2, 3, 1, 1, 0.5, 2, 1};
  std::vector<GrownTree> trees;
  for (int threads : {1, 3, 4}) {
    opt.threads = threads;
    trees.push_back(train::grow(s, cat, 7, 40, opt));
  }
  for (size_t t = 1; t < trees.size(); ++t) {
    ASSERT_EQ(trees[t].nodes.size(), trees[0].nodes.size());
    for (size_t n = 0; n < trees[0].nodes.size(); ++n) {
      EXPECT_EQ(trees[t].nodes[n].candidate, trees[0].nodes[n].candidate);
      EXPECT_EQ(trees[t].nodes[n].threshold, trees[0].nodes[n].threshold);
      EXPECT_EQ(trees[t].nodes[n].cls, trees[0].nodes[n].cls);
      EXPECT_EQ(trees[t].nodes[n].gain, trees[0].nodes[n].gain);
    }
  }
}

// The pruning of grower_test.cc's tree: root c0, c1 below its true side (10 errors saved),
// c2 below its false side (2 glyphs of class 3 saved).
TEST(ProseWeights, PruningKeepsTheTestOfTheClassThatWeighsMore) {
  struct Node {
    bool leaf;
    int candidate, threshold, if_true, if_false, cls;
  };
  const std::vector<Node> shape = {{false, 0, 100, 1, 2, 2}, {false, 1, 100, 3, 4, 0},
                                   {false, 2, 100, 5, 6, 2}, {true, -1, 0, -1, -1, 0},
                                   {true, -1, 0, -1, -1, 1}, {true, -1, 0, -1, -1, 2},
                                   {true, -1, 0, -1, -1, 3}};
  GrownTree t;
  for (const Node& n : shape) {
    GrownNode g;
    g.leaf = n.leaf;
    g.candidate = n.candidate;
    g.threshold = n.threshold;
    g.if_true = n.if_true;
    g.if_false = n.if_false;
    g.cls = n.cls;
    t.nodes.push_back(g);
  }
  struct Row {
    int cls;
    uint8_t c0, c1, c2;
    int times;
  };
  train::Samples s;
  for (const Row& r : std::vector<Row>{
           {0, 200, 200, 0, 10}, {1, 200, 0, 0, 10}, {2, 0, 0, 200, 20}, {3, 0, 0, 0, 2}})
    for (int i = 0; i < r.times; ++i) s.cls.push_back(r.cls);
  s.count = s.cls.size();
  s.levels.assign(3 * s.count, 0);
  for (size_t i = 0; i < s.count; ++i) {
    const int c = s.cls[i];
    s.levels[0 * s.count + i] = c <= 1 ? 200 : 0;
    s.levels[1 * s.count + i] = c == 0 ? 200 : 0;
    s.levels[2 * s.count + i] = c == 2 ? 200 : 0;
  }
  const train::Samples none;
  auto tests = [](const GrownTree& p) {
    std::vector<int> out;
    for (const GrownNode& n : p.nodes)
      if (!n.leaf) out.push_back(n.candidate);
    return out;
  };
  EXPECT_EQ(tests(train::prune(t, s, none, 2, 16)), (std::vector<int>{0, 1}));
  EXPECT_EQ(tests(train::prune(t, s, none, 2, 16, {1, 1, 1, 1})), (std::vector<int>{0, 1}));
  // Class 3's two glyphs at weight 8 cost 16, more than class 1's ten.
  EXPECT_EQ(tests(train::prune(t, s, none, 2, 16, {1, 1, 1, 8})), (std::vector<int>{0, 2}));
}

TEST(ProseWeights, WeightsAreTheShareRatiosClampedAndAverageOne) {
  struct Case {
    std::vector<double> prose;
    std::vector<size_t> count;
    double power, limit;
    std::vector<double> want;
  };
  const std::vector<Case> cases = {
      // Prose has class 0 four times as often as the training text, class 1 a quarter:
      // 4 and 0.25, scaled to a mean of 1 (0.8 + 0.2).
      {{0.8, 0.2}, {20, 80}, 1, 8, {4, 0.25}},
      // The square roots, 2 and 0.5, scaled to a mean of 1 (0.4 + 0.4 = 0.8).
      {{0.8, 0.2}, {20, 80}, 0.5, 8, {2 / 0.8, 0.5 / 0.8}},
      // Limited to 1.5: 1.5 and 1 / 1.5, then scaled (0.3 + 0.8 / 1.5).
      {{0.8, 0.2}, {20, 80}, 1, 1.5, {1.5 / (0.3 + 0.8 / 1.5), 1 / 1.5 / (0.3 + 0.8 / 1.5)}},
      // A class prose has not (nothing, a pair) weighs 1 before scaling.
      {{0.5, 0}, {50, 50}, 1, 8, {1, 1}},
      {{0.8, 0.2}, {20, 80}, 0, 8, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> w = train::prose_weights(c.prose, c.count, c.power, c.limit);
    ASSERT_EQ(w.size(), c.want.size());
    double mean = 0;
    for (size_t k = 0; k < w.size(); ++k) {
      EXPECT_NEAR(w[k], c.want[k], 1e-9) << "class " << k << " power " << c.power;
      mean += w[k] * double(c.count[k]);
    }
    if (!w.empty()) {
      EXPECT_NEAR(mean / 100, 1, 1e-9);
    }
  }
}

TEST(ProseWeights, AClassCodeStandsForEveryCharacterThatEmitsIt) {
  const auto& counts = train::prose_counts(train::Language::kEnglish);
  auto share_of = [&](char32_t cp) {
    for (const train::ProseCount& p : counts)
      if (p.cp == cp) return p.per_100k / 100000.0;
    return 0.0;
  };
  const std::vector<std::vector<Emit>> classes = {
      {{'O', 0}},               // O and o (0 has its own final code)
      {{'e', 0x17}},            // e alone
      {},                       // nothing
      {{'r', 0x16}, {'n', 0}},  // a touching pair
  };
  const std::vector<double> s = train::prose_shares(train::Language::kEnglish, classes);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0], share_of(U'O') + share_of(U'o'), 1e-12);
  EXPECT_NEAR(s[1], share_of(U'e'), 1e-12);
  EXPECT_GT(s[1], 0.08);  // e is the commonest letter of English prose
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[3], 0);
}

TEST(ProseText, FewerCapitalsDigitsAndSymbolsTheSameLinesForASeed) {
  const std::string path = testing::TempDir() + "prose_words.txt";
  {
    std::ofstream out(path);
    for (const char* w : {"house", "river", "stone", "garden", "window", "paper", "cat's", "light",
                          "table", "summer"})
      out << w << "\n";
  }
  struct Counted {
    size_t letters = 0, capitals = 0, digits = 0, other = 0;
    std::u32string text;
  };
  auto count = [&](bool prose) {
    train::TextSource src(train::Language::kEnglish, path);
    src.set_prose(prose);
    std::mt19937 rng(5);
    Counted c;
    for (int l = 0; l < 400; ++l) c.text += src.line(rng, 70);
    for (char32_t ch : c.text) {
      if (ch >= U'a' && ch <= U'z') {
        ++c.letters;
      } else if (ch >= U'A' && ch <= U'Z') {
        ++c.letters;
        ++c.capitals;
      } else if (ch >= U'0' && ch <= U'9') {
        ++c.digits;
      } else if (ch != U' ' && ch != U',' && ch != U'.') {
        ++c.other;
      }
    }
    return c;
  };
  const Counted plain = count(false), prose = count(true);
  EXPECT_EQ(count(true).text, prose.text);
  EXPECT_LT(prose.capitals * 2, plain.capitals);
  EXPECT_LT(prose.digits * 3, plain.digits);
  EXPECT_LT(prose.other * 2, plain.other);
  EXPECT_LT(double(prose.capitals) / double(prose.letters), 0.05);
  std::remove(path.c_str());
}

}  // namespace
