// The graph grower: a decision graph grown level by level, where the children of a level's
// tests may be shared. Nodes whose glyphs need the same further tests are merged, so each
// test is chosen on the glyphs of several paths, and a node table of fixed size holds more
// levels than a tree would.
//
// A level's nodes are split, each by its best test; their children are merged down to at
// most `width` nodes, those whose merging costs least information first; then, a few
// passes over the level, each test is chosen again for the children it now feeds and each
// test's two children are chosen again among the level's nodes. Both steps only ever lower
// the entropy of the level's nodes weighted by their glyphs.
#pragma once

#include "grower.h"

namespace train {

struct GraphOptions {
  int width = 64;  // most nodes in a level
  int passes = 2;  // passes that choose each level's tests and children again
};

// Grows a graph with at most internal_budget tests over the samples. Its nodes come in
// levels, parents before children; a node may be the child of several tests.
GrownTree grow_graph(const Samples& samples, const Catalogue& cat, int class_count,
                     int internal_budget, const GrowOptions& opt, const GraphOptions& graph);

// The graph cut back to at most internal_budget tests: the tests whose glyphs would lose
// least, were the test a leaf of its majority class, become leaves first, an error on a
// pruning glyph (held) weighing held_weight training ones. Nodes no longer reached go.
GrownTree prune_graph(const GrownTree& graph, const Samples& train, const Samples& held,
                      int internal_budget, int held_weight);

}  // namespace train
