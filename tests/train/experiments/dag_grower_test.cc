// Growing decision graphs: nodes shared by several tests.
#include "experiments/dag_grower.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using train::GrownNode;
using train::GrownTree;

// Three classes over two decisive candidates a and b: class 1 wherever b is high, class 0
// and class 2 where b is low, told apart by a. Class 1 is rare, so the best first test is
// a, and both of its sides then need the same test of b.
train::Samples shared_split(const train::Catalogue& cat, size_t a, size_t b) {
  struct Group {
    int cls;
    bool a_high, b_high;
    int count;
  };
  const Group groups[] = {
      {0, false, false, 40}, {1, false, true, 10}, {2, true, false, 40}, {1, true, true, 10}};
  train::Samples s;
  for (const Group& g : groups) s.count += size_t(g.count);
  s.levels.assign(cat.candidates().size() * s.count, 50);
  size_t i = 0;
  for (const Group& g : groups)
    for (int k = 0; k < g.count; ++k, ++i) {
      s.cls.push_back(g.cls);
      s.levels[a * s.count + i] = g.a_high ? uint8_t(200 + k % 20) : uint8_t(k % 20);
      s.levels[b * s.count + i] = g.b_high ? uint8_t(180 + k % 30) : uint8_t(10 + k % 30);
    }
  return s;
}

TEST(GraphGrower, SharesTheNodeThatTwoTestsFeedAlike) {
  const train::Catalogue cat;
  const size_t a = 7, b = cat.candidates().size() / 3;
  const train::Samples s = shared_split(cat, a, b);
  train::GrowOptions opt;
  opt.threads = 2;
  const GrownTree g = train::grow_graph(s, cat, 3, 100, opt, {3, 2});
  int tests = 0;
  std::map<int, int> parents;  // node -> tests leading to it
  for (size_t id = 0; id < g.nodes.size(); ++id) {
    const GrownNode& n = g.nodes[id];
    if (n.leaf) continue;
    ++tests;
    EXPECT_GT(n.if_true, int(id));  // children come after their parents
    EXPECT_GT(n.if_false, int(id));
    ++parents[n.if_true];
    ++parents[n.if_false];
  }
  EXPECT_EQ(g.nodes[0].candidate, int(a));
  EXPECT_EQ(tests, 3);
  ASSERT_EQ(g.nodes.size(), 6u);  // the root, its two sides, three leaves (one shared)
  int shared = 0;
  for (auto [node, n] : parents)
    if (n == 2) {
      ++shared;
      EXPECT_EQ(g.nodes[size_t(node)].cls, 1);
    }
  EXPECT_EQ(shared, 1);
  for (size_t i = 0; i < s.count; ++i) EXPECT_EQ(train::classify(g, s, i), s.cls[i]) << i;

  // Numbered, the shared test and end nodes appear once each.
  GrownTree reject;
  reject.nodes.resize(1);
  const std::vector<train::ClassEmits> classes = {{{'A', 6}}, {{'B', 6}}, {{'C', 6}}};
  std::vector<TreeNode> r;
  ASSERT_TRUE(train::number_nodes(g, reject, cat, classes, 1098, r));
  EXPECT_EQ(r.size(), 3u + 3u + 1u);  // tests, end nodes, the reject node
  std::map<int, int> seen;
  for (const TreeNode& n : r) EXPECT_EQ(++seen[n.number], 1) << n.number;
}

TEST(GraphGrower, ASharedTestIsNumberedOnce) {
  const train::Catalogue cat;
  // node 0 -> 1, 2; both 1 and 2 -> test 3 on one side; 3 -> leaves 4, 5.
  GrownTree g;
  g.nodes.resize(7);
  g.nodes[0] = {false, 1, 10, 1, 2, -1, 0, 0};
  g.nodes[1] = {false, 2, 10, 3, 6, -1, 0, 0};
  g.nodes[2] = {false, 3, 10, 6, 3, -1, 0, 0};
  g.nodes[3] = {false, 4, 10, 4, 5, -1, 0, 0};
  g.nodes[4].cls = 0;
  g.nodes[5].cls = 1;
  g.nodes[6].cls = 2;
  GrownTree reject;
  reject.nodes.resize(1);
  const std::vector<train::ClassEmits> classes = {{{'A', 6}}, {{'B', 6}}, {{'C', 6}}};
  std::vector<TreeNode> r;
  ASSERT_TRUE(train::number_nodes(g, reject, cat, classes, 1098, r));
  EXPECT_EQ(r.size(), 4u + 3u + 1u);
  std::map<int, const TreeNode*> at;
  for (const TreeNode& n : r) {
    EXPECT_TRUE(at.emplace(n.number, &n).second) << n.number;
    if (n.number != NODE_REJECT) {
      EXPECT_LT(n.number, 8) << "numbers are used without gaps";
    }
  }
  const TreeNode* one = at[at[1]->if_true];
  const TreeNode* two = at[at[1]->if_false];
  EXPECT_EQ(one->if_true, two->if_false);  // both reach the one shared test
}

TEST(GraphGrower, KeepsToTheBudgetAndTheWidth) {
  const train::Catalogue cat;
  const size_t a = 3, b = cat.candidates().size() / 2;
  const train::Samples s = shared_split(cat, a, b);
  train::GrowOptions opt;
  for (int budget : {0, 1, 2}) {
    const GrownTree g = train::grow_graph(s, cat, 3, budget, opt, {3, 2});
    int tests = 0;
    for (const GrownNode& n : g.nodes) tests += n.leaf ? 0 : 1;
    EXPECT_EQ(tests, budget);
  }
  // Width 2: the four sides of the second level go to two nodes.
  const GrownTree g = train::grow_graph(s, cat, 3, 100, opt, {2, 2});
  std::map<int, bool> below_level1;
  for (int side : {g.nodes[0].if_true, g.nodes[0].if_false}) {
    const GrownNode& n = g.nodes[size_t(side)];
    if (n.leaf) continue;
    below_level1[n.if_true] = below_level1[n.if_false] = true;
  }
  EXPECT_LE(below_level1.size(), 2u);
}

}  // namespace
