// Growing and numbering trees.
#include "grower.h"

#include <gtest/gtest.h>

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

}  // namespace
