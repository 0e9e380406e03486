// The tree grower: splits the training glyphs by the candidate test of highest information
// gain, always expanding the leaf whose best split gains most, until the node table is full
// or nothing gains; then numbers the nodes, sharing one end node per character.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "candidate_tests.h"
#include "labels.h"

namespace train {

// Training glyphs: a class per glyph and the level of every candidate, stored candidate by
// candidate (levels[c * count + s]).
struct Samples {
  size_t count = 0;
  std::vector<int> cls;
  std::vector<uint8_t> levels;
  uint8_t level(size_t candidate, size_t sample) const {
    return levels[candidate * count + sample];
  }
};

// What a class emits: nothing, one character or a sequence.
using ClassEmits = std::vector<Emit>;

struct GrowOptions {
  int node_budget = 1098;      // node numbers 1 .. node_budget for tests and end nodes
  double min_gain = 1.0;       // bits; a leaf gaining less stays a leaf
  size_t eval_samples = 6000;  // a leaf's split is chosen on at most this many of its glyphs
  int threads = 2;
  int min_leaf = 1;              // fewest glyphs on either side of a split
  std::FILE* verbose = nullptr;  // each node's best candidates are printed here
  size_t top_candidates = 5;
  // What a glyph of each class weighs in a leaf's majority and, with weighted_gain, in the
  // gain (empty: every glyph weighs one).
  std::vector<double> class_weights;
  bool weighted_gain = true;
};

// A grown tree, before numbering.
struct GrownNode {
  bool leaf = true;
  int candidate = -1, threshold = 0;
  int if_true = -1, if_false = -1;  // child indexes
  int cls = -1;                     // majority class of a leaf
  double gain = 0;
  size_t glyphs = 0;
};

struct GrownTree {
  std::vector<GrownNode> nodes;  // nodes[0] is the root
};

// Grows a tree over the samples using only the candidates for which allowed is true (all
// when empty). internal_budget bounds the number of tests.
GrownTree grow(const Samples& samples, const Catalogue& cat, int class_count, int internal_budget,
               const GrowOptions& opt, const std::vector<bool>& allowed = {});

// The subtree of tree with at most internal_budget tests that makes the fewest errors on
// the pruning glyphs (each weighing held_weight) and the training glyphs (each weighing one)
// together; every pruned test becomes a leaf of its majority class. With class_weights an
// error on a glyph weighs besides what its class weighs (counted in 1/1024ths). The nodes
// are numbered afresh, parents before children.
GrownTree prune(const GrownTree& tree, const Samples& train, const Samples& held,
                int internal_budget, int held_weight,
                const std::vector<double>& class_weights = {});

// The class the tree gives sample s of samples.
int classify(const GrownTree& tree, const Samples& samples, size_t s);

// The node records of a whole tree file: `main` walked from node 1 and `reject` from node
// 1099, end nodes shared among both. Returns false when the records do not fit the budget.
bool number_nodes(const GrownTree& main, const GrownTree& reject, const Catalogue& cat,
                  const std::vector<ClassEmits>& classes, int node_budget,
                  std::vector<TreeNode>& records);

}  // namespace train
