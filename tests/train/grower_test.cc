// Growing and numbering trees.
#include "grower.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using train::ClassEmits;
using train::GrownNode;
using train::GrownTree;

// Samples whose class is decided by the level of one candidate: level above 100 is class 1.
train::Samples separable(const train::Catalogue& cat, size_t decisive) {
  train::Samples s;
  s.count = 200;
  s.cls.resize(s.count);
  s.levels.assign(cat.candidates().size() * s.count, 50);
  for (size_t i = 0; i < s.count; ++i) {
    const bool one = i % 2 == 1;
    s.cls[i] = one ? 1 : 0;
    s.levels[decisive * s.count + i] = one ? uint8_t(150 + i % 50) : uint8_t(i % 60);
  }
  return s;
}

TEST(Grower, FindsTheDecisiveTestAndStopsWhenPure) {
  const train::Catalogue cat;
  const size_t decisive = cat.candidates().size() / 2;
  const train::Samples s = separable(cat, decisive);
  train::GrowOptions opt;
  opt.threads = 2;
  const GrownTree t = train::grow(s, cat, 2, 100, opt);
  ASSERT_EQ(t.nodes.size(), 3u);  // one test, two pure leaves
  EXPECT_EQ(t.nodes[0].candidate, int(decisive));
  // The threshold lies between the classes' levels.
  EXPECT_GE(t.nodes[0].threshold, 59);
  EXPECT_LT(t.nodes[0].threshold, 150);
  for (size_t i = 0; i < s.count; ++i) EXPECT_EQ(train::classify(t, s, i), s.cls[i]);
}

TEST(Grower, EndNodesAreSharedAndSequencesChainToThem) {
  const train::Catalogue cat;
  // Root test: true -> leaf 'A'; false -> test: true -> leaf 'A', false -> leaf 'B','A'.
  GrownTree t;
  t.nodes.resize(5);
  t.nodes[0] = {false, 5, 10, 1, 2, -1, 0, 0};
  t.nodes[1].cls = 0;
  t.nodes[2] = {false, 6, 20, 3, 4, -1, 0, 0};
  t.nodes[3].cls = 0;
  t.nodes[4].cls = 1;
  GrownTree reject;
  reject.nodes.resize(1);
  reject.nodes[0].cls = 2;  // nothing
  const std::vector<ClassEmits> classes = {{{'A', 0x06}}, {{'B', 0x06}, {'A', 0x06}}, {}};
  std::vector<TreeNode> r;
  ASSERT_TRUE(train::number_nodes(t, reject, cat, classes, 1098, r));
  auto find = [&](int number) -> const TreeNode* {
    for (const TreeNode& n : r)
      if (n.number == number) return &n;
    return nullptr;
  };
  const TreeNode* root = find(1);
  ASSERT_NE(root, nullptr);
  const TreeNode* a = find(root->if_true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->proc, PROC_END);
  EXPECT_EQ(a->p1, 'A');
  EXPECT_EQ(a->if_true, -1);
  const TreeNode* second = find(root->if_false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->if_true, a->number);  // the same end node for every 'A' leaf
  const TreeNode* b = find(second->if_false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->p1, 'B');
  EXPECT_EQ(b->if_true, a->number);  // B then the shared A
  const TreeNode* rej = find(NODE_REJECT);
  ASSERT_NE(rej, nullptr);
  EXPECT_EQ(rej->if_true, -1);
  EXPECT_EQ(rej->if_false, -1);
  EXPECT_EQ(r.size(), 5u);  // two tests, two end nodes, the reject node
}

TEST(Grower, RefusesATreeBeyondTheBudget) {
  const train::Catalogue cat;
  GrownTree t;
  t.nodes.resize(3);
  t.nodes[0] = {false, 0, 10, 1, 2, -1, 0, 0};
  t.nodes[1].cls = 0;
  t.nodes[2].cls = 1;
  GrownTree reject;
  reject.nodes.resize(1);
  const std::vector<ClassEmits> classes = {{{'A', 4}}, {{'B', 4}}};
  std::vector<TreeNode> r;
  EXPECT_FALSE(train::number_nodes(t, reject, cat, classes, 2, r));
  EXPECT_TRUE(train::number_nodes(t, reject, cat, classes, 3, r));
}

// Pruning. Three candidates; the tree tests candidate 0, then 1 on its true side and 2 on
// its false side, and 2 again below that, where the split does not help:
//   node 0: c0 > 100 ? node 1 : node 2
//   node 1: c1 > 100 ? node 3 (class 0) : node 4 (class 1)
//   node 2: c2 > 100 ? node 5 : node 6 (class 3)
//   node 5: c2 > 150 ? node 7 (class 2) : node 8 (class 2)
struct Glyphs {
  train::Samples s;
  void add(int cls, uint8_t c0, uint8_t c1, uint8_t c2, int times) {
    for (int i = 0; i < times; ++i) {
      s.cls.push_back(cls);
      lv.push_back({c0, c1, c2});
    }
  }
  train::Samples done() {
    s.count = s.cls.size();
    s.levels.assign(3 * s.count, 0);
    for (size_t i = 0; i < s.count; ++i)
      for (size_t c = 0; c < 3; ++c) s.levels[c * s.count + i] = lv[i][c];
    return s;
  }
  std::vector<std::array<uint8_t, 3>> lv;
};

GrownTree overgrown() {
  GrownTree t;
  t.nodes.resize(9);
  t.nodes[0] = {false, 0, 100, 1, 2, 2, 0, 0};
  t.nodes[1] = {false, 1, 100, 3, 4, 0, 0, 0};
  t.nodes[2] = {false, 2, 100, 5, 6, 2, 0, 0};
  t.nodes[5] = {false, 2, 150, 7, 8, 2, 0, 0};
  t.nodes[3].cls = 0;
  t.nodes[4].cls = 1;
  t.nodes[6].cls = 3;
  t.nodes[7].cls = 2;
  t.nodes[8].cls = 2;
  return t;
}

// The candidates of the tests kept, breadth first.
std::vector<int> tests_of(const GrownTree& t) {
  std::vector<int> out;
  for (const GrownNode& n : t.nodes)
    if (!n.leaf) out.push_back(n.candidate);
  return out;
}

TEST(Prune, KeepsTheTestsThatSaveMostErrorsWithinTheBudget) {
  Glyphs train;
  train.add(0, 200, 200, 0, 10);   // node 3
  train.add(1, 200, 0, 0, 10);     // node 4
  train.add(2, 0, 0, 200, 10);     // node 7
  train.add(2, 0, 0, 120, 10);     // node 8
  train.add(3, 0, 0, 0, 2);        // node 6: rare in training
  const train::Samples ts = train.done();
  Glyphs held_rare;                // class 3 is common on the pruning pages
  held_rare.add(3, 0, 0, 0, 5);
  const train::Samples hs_rare = held_rare.done();
  const train::Samples none = Glyphs{}.done();
  struct Case {
    int budget;
    const train::Samples* held;
    std::vector<int> tests;
  };
  const std::vector<Case> cases = {
      {10, &none, {0, 1, 2}},  // node 5's split saves nothing and goes
      {3, &none, {0, 1, 2}},
      {2, &none, {0, 1}},      // 10 errors saved on the true side, 2 on the false
      {2, &hs_rare, {0, 2}},   // the pruning pages make the false side's test worth more
      {1, &none, {0}},
      {0, &none, {}},
  };
  for (const Case& c : cases) {
    const GrownTree p = train::prune(overgrown(), ts, *c.held, c.budget, 16);
    EXPECT_EQ(tests_of(p), c.tests) << "budget " << c.budget;
    // Every kept node is reachable and children follow their parents.
    for (size_t id = 0; id < p.nodes.size(); ++id) {
      const GrownNode& n = p.nodes[id];
      if (n.leaf) continue;
      EXPECT_GT(n.if_true, int(id));
      EXPECT_GT(n.if_false, int(id));
    }
    EXPECT_EQ(p.nodes.size(), 2 * c.tests.size() + 1);
  }
  // A pruned test's glyphs go to its majority class.
  const GrownTree root_only = train::prune(overgrown(), ts, none, 1, 16);
  ASSERT_EQ(root_only.nodes.size(), 3u);
  EXPECT_EQ(train::classify(root_only, ts, 0), 0);   // node 1 stands for class 0
  EXPECT_EQ(train::classify(root_only, ts, 41), 2);  // node 2 for class 2
}

}  // namespace
