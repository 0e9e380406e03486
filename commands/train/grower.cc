#include "grower.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <queue>
#include <random>
#include <thread>

namespace train {
namespace {

constexpr double kLn2 = 0.6931471805599453;

struct Split {
  double gain = 0;  // bits, scaled to the leaf's full glyph count
  int candidate = -1, threshold = 0;
};

struct Scored {
  double gain;
  int candidate, threshold;
};

class SplitFinder {
 public:
  SplitFinder(const Samples& s, const Catalogue& cat, int classes, const GrowOptions& opt,
              const std::vector<bool>& allowed)
      : s_(s), classes_(classes), opt_(opt) {
    for (size_t c = 0; c < cat.candidates().size(); ++c)
      if (allowed.empty() || allowed[c]) usable_.push_back(int(c));
    xlogx_.resize(s.count + 2);
    for (size_t n = 0; n < xlogx_.size(); ++n) xlogx_[n] = n ? double(n) * std::log(double(n)) : 0;
    if (opt.weighted_gain && opt.class_weights.size() == size_t(classes)) {
      w_ = opt.class_weights;
      for (double w : w_) wlogw_.push_back(w > 0 ? w * std::log(w) : 0);
    }
  }

  // Best split of the glyphs idx (a subsample when there are many), and the runners-up.
  Split best(const std::vector<uint32_t>& idx, std::vector<Scored>* top) const {
    std::vector<uint32_t> sub = idx;
    if (sub.size() > opt_.eval_samples) {
      std::mt19937 rng(uint32_t(sub.size()));
      std::shuffle(sub.begin(), sub.end(), rng);
      sub.resize(opt_.eval_samples);
    }
    const double scale = double(idx.size()) / double(sub.size());
    const int threads = std::max(1, opt_.threads);
    std::vector<std::vector<Scored>> found(static_cast<size_t>(threads));
    auto work = [&](int t) {
      if (!w_.empty()) {
        found[size_t(t)] = weighted(sub, scale, t, threads);
        return;
      }
      std::vector<int> parent(static_cast<size_t>(classes_), 0);
      for (uint32_t i : sub) ++parent[size_t(s_.cls[i])];
      double s_parent = 0;
      for (int n : parent) s_parent += xlogx_[size_t(n)];
      const double h_parent = xlogx_[sub.size()] - s_parent;
      std::vector<int> bucket(LEVEL_MAX + 2), order(sub.size()), nt(static_cast<size_t>(classes_));
      std::vector<uint8_t> lv(sub.size());
      std::vector<Scored> mine;
      for (size_t k = size_t(t); k < usable_.size(); k += size_t(threads)) {
        const int c = usable_[k];
        order_by_level(c, sub, lv, bucket, order);
        // Sweep from the highest level down: the true side holds the levels above p.
        std::fill(nt.begin(), nt.end(), 0);
        std::vector<int> nf = parent;
        double st = 0, sf = s_parent;
        size_t n_true = 0;
        double best_gain = 0;
        int best_p = -1;
        size_t j = sub.size();
        while (j > 0) {
          const uint8_t v = lv[size_t(order[j - 1])];
          while (j > 0 && lv[size_t(order[j - 1])] == v) {
            const int cl = s_.cls[sub[size_t(order[j - 1])]];
            st += xlogx_[size_t(nt[size_t(cl)] + 1)] - xlogx_[size_t(nt[size_t(cl)])];
            sf += xlogx_[size_t(nf[size_t(cl)] - 1)] - xlogx_[size_t(nf[size_t(cl)])];
            ++nt[size_t(cl)];
            --nf[size_t(cl)];
            ++n_true;
            --j;
          }
          if (j == 0) break;
          const uint8_t u = lv[size_t(order[j - 1])];  // the next lower level
          const size_t n_false = sub.size() - n_true;
          if (int(n_true) < opt_.min_leaf || int(n_false) < opt_.min_leaf) continue;
          const double gain = h_parent - (xlogx_[n_true] - st) - (xlogx_[n_false] - sf);
          if (gain > best_gain) {
            best_gain = gain;
            best_p = (int(u) + int(v) - 1) / 2;
          }
        }
        if (best_p >= 0) mine.push_back({best_gain * scale / kLn2, c, best_p});
      }
      found[size_t(t)] = std::move(mine);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (auto& th : pool) th.join();
    std::vector<Scored> all;
    for (auto& f : found) all.insert(all.end(), f.begin(), f.end());
    // Ties go to the earlier candidate, so the result does not depend on the threads.
    std::sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) {
      return a.gain != b.gain ? a.gain > b.gain : a.candidate < b.candidate;
    });
    Split sp;
    if (!all.empty()) sp = {all[0].gain, all[0].candidate, all[0].threshold};
    if (top) {
      top->assign(all.begin(), all.begin() + std::min(all.size(), opt_.top_candidates));
    }
    return sp;
  }

 private:
  // The glyphs sub ordered by their level of candidate c, lowest first: lv[j] is the level of
  // sub[j], order the indices j by level (a counting sort; bucket is its scratch).
  void order_by_level(int c, const std::vector<uint32_t>& sub, std::vector<uint8_t>& lv,
                      std::vector<int>& bucket, std::vector<int>& order) const {
    std::fill(bucket.begin(), bucket.end(), 0);
    for (size_t j = 0; j < sub.size(); ++j) {
      lv[j] = s_.level(size_t(c), sub[j]);
      ++bucket[size_t(lv[j]) + 1];
    }
    for (int v = 1; v <= LEVEL_MAX + 1; ++v) bucket[size_t(v)] += bucket[size_t(v) - 1];
    std::vector<int> pos(bucket.begin(), bucket.end() - 1);
    for (size_t j = 0; j < sub.size(); ++j) order[size_t(pos[lv[j]]++)] = int(j);
  }

  // The candidates t, t + threads, ... scored with the glyphs weighted by their class: the
  // weighted entropy sum over classes of f(w n), f(x) = x ln x, is
  // w f(n) + n w ln w for each class, so a glyph moved between the sides changes it by a
  // table difference and a constant of its class.
  std::vector<Scored> weighted(const std::vector<uint32_t>& sub, double scale, int t,
                               int threads) const {
    auto f = [](double x) { return x > 0 ? x * std::log(x) : 0.0; };
    std::vector<int> parent(static_cast<size_t>(classes_), 0);
    for (uint32_t i : sub) ++parent[size_t(s_.cls[i])];
    double s_parent = 0, w_parent = 0;
    for (size_t c = 0; c < parent.size(); ++c) {
      s_parent += w_[c] * xlogx_[size_t(parent[c])] + double(parent[c]) * wlogw_[c];
      w_parent += w_[c] * double(parent[c]);
    }
    const double h_parent = f(w_parent) - s_parent;
    std::vector<int> bucket(LEVEL_MAX + 2), order(sub.size()), nt(static_cast<size_t>(classes_));
    std::vector<uint8_t> lv(sub.size());
    std::vector<Scored> mine;
    for (size_t k = size_t(t); k < usable_.size(); k += size_t(threads)) {
      const int c = usable_[k];
      order_by_level(c, sub, lv, bucket, order);
      std::fill(nt.begin(), nt.end(), 0);
      std::vector<int> nf = parent;
      double st = 0, sf = s_parent, w_true = 0;
      size_t n_true = 0;
      double best_gain = 0;
      int best_p = -1;
      size_t j = sub.size();
      while (j > 0) {
        const uint8_t v = lv[size_t(order[j - 1])];
        while (j > 0 && lv[size_t(order[j - 1])] == v) {
          const size_t cl = size_t(s_.cls[sub[size_t(order[j - 1])]]);
          st += w_[cl] * (xlogx_[size_t(nt[cl] + 1)] - xlogx_[size_t(nt[cl])]) + wlogw_[cl];
          sf += w_[cl] * (xlogx_[size_t(nf[cl] - 1)] - xlogx_[size_t(nf[cl])]) - wlogw_[cl];
          w_true += w_[cl];
          ++nt[cl];
          --nf[cl];
          ++n_true;
          --j;
        }
        if (j == 0) break;
        const uint8_t u = lv[size_t(order[j - 1])];
        const size_t n_false = sub.size() - n_true;
        if (int(n_true) < opt_.min_leaf || int(n_false) < opt_.min_leaf) continue;
        const double gain = h_parent - (f(w_true) - st) - (f(w_parent - w_true) - sf);
        if (gain > best_gain) {
          best_gain = gain;
          best_p = (int(u) + int(v) - 1) / 2;
        }
      }
      if (best_p >= 0) mine.push_back({best_gain * scale / kLn2, c, best_p});
    }
    return mine;
  }

  const Samples& s_;
  int classes_;
  const GrowOptions& opt_;
  std::vector<int> usable_;
  std::vector<double> xlogx_;
  std::vector<double> w_, wlogw_;  // class weights and w ln w; empty when unweighted
};

// The class of most glyphs (weighted by class when weights are given); ties go to the
// lower class.
int majority(const Samples& s, const std::vector<uint32_t>& idx, int classes,
             const std::vector<double>& weights) {
  std::vector<int> n(size_t(classes), 0);
  for (uint32_t i : idx) ++n[size_t(s.cls[i])];
  if (weights.empty()) return int(std::max_element(n.begin(), n.end()) - n.begin());
  int best = 0;
  for (size_t c = 1; c < n.size(); ++c)
    if (weights[c] * double(n[c]) > weights[size_t(best)] * double(n[size_t(best)])) best = int(c);
  return best;
}

}  // namespace

GrownTree grow(const Samples& samples, const Catalogue& cat, int class_count, int internal_budget,
               const GrowOptions& opt, const std::vector<bool>& allowed) {
  GrownTree tree;
  SplitFinder finder(samples, cat, class_count, opt, allowed);
  std::vector<std::vector<uint32_t>> members(1);
  members[0].resize(samples.count);
  std::iota(members[0].begin(), members[0].end(), 0u);
  std::vector<Split> splits;
  std::vector<std::vector<Scored>> tops;

  auto open_leaf = [&](std::vector<uint32_t> idx) {
    GrownNode n;
    n.glyphs = idx.size();
    n.cls = idx.empty() ? 0 : majority(samples, idx, class_count, opt.class_weights);
    std::vector<Scored> top;
    Split sp = idx.size() >= 2 ? finder.best(idx, opt.verbose ? &top : nullptr) : Split{};
    tree.nodes.push_back(n);
    members.push_back(std::move(idx));
    splits.push_back(sp);
    tops.push_back(std::move(top));
    return int(tree.nodes.size() - 1);
  };
  members.clear();
  {
    std::vector<uint32_t> all(samples.count);
    std::iota(all.begin(), all.end(), 0u);
    open_leaf(std::move(all));
  }
  using Entry = std::pair<double, int>;
  auto cmp = [](const Entry& a, const Entry& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  };
  std::priority_queue<Entry, std::vector<Entry>, decltype(cmp)> queue(cmp);
  queue.push({splits[0].gain, 0});
  int internal = 0;
  while (!queue.empty() && internal < internal_budget) {
    const auto [gain, id] = queue.top();
    queue.pop();
    const Split sp = splits[size_t(id)];
    if (sp.candidate < 0 || gain < opt.min_gain) break;
    std::vector<uint32_t> yes, no;
    for (uint32_t i : members[size_t(id)])
      (samples.level(size_t(sp.candidate), i) > sp.threshold ? yes : no).push_back(i);
    if (yes.empty() || no.empty()) continue;
    members[size_t(id)].clear();
    members[size_t(id)].shrink_to_fit();
    if (opt.verbose) {
      std::fprintf(opt.verbose, "node %d: %zu glyphs, gain %.1f bits\n", id,
                   tree.nodes[size_t(id)].glyphs, gain);
      for (const Scored& t : tops[size_t(id)])
        std::fprintf(opt.verbose, "  %8.1f  %s\n", t.gain,
                     cat.candidates()[size_t(t.candidate)].describe(t.threshold).c_str());
    }
    const int t = open_leaf(std::move(yes));
    const int f = open_leaf(std::move(no));
    GrownNode& n = tree.nodes[size_t(id)];
    n.leaf = false;
    n.candidate = sp.candidate;
    n.threshold = sp.threshold;
    n.gain = gain;
    n.if_true = t;
    n.if_false = f;
    ++internal;
    queue.push({splits[size_t(t)].gain, t});
    queue.push({splits[size_t(f)].gain, f});
  }
  return tree;
}

GrownTree prune(const GrownTree& tree, const Samples& train, const Samples& held,
                int internal_budget, int held_weight, const std::vector<double>& class_weights) {
  const size_t n = tree.nodes.size();
  if (n == 0) return tree;
  // What an error on a glyph of each class costs: one, or its weight in 1/1024ths (integers,
  // so that the sums do not depend on their order).
  std::vector<int64_t> unit;
  for (double w : class_weights) unit.push_back(std::max<int64_t>(1, std::llround(w * 1024)));
  // Cost of each node as a leaf: its glyphs not of its majority class.
  std::vector<int64_t> leaf_cost(n, 0);
  auto charge = [&](const Samples& s, int64_t weight) {
    for (size_t i = 0; i < s.count; ++i) {
      int id = 0;
      const int64_t cost = unit.empty() ? weight : weight * unit[size_t(s.cls[i])];
      for (;;) {
        const GrownNode& g = tree.nodes[size_t(id)];
        if (g.cls != s.cls[i]) leaf_cost[size_t(id)] += cost;
        if (g.leaf) break;
        id = s.level(size_t(g.candidate), i) > g.threshold ? g.if_true : g.if_false;
      }
    }
  };
  charge(train, 1);
  charge(held, held_weight);
  // best[id][k]: the least cost of the subtree at id with at most k tests; split[id][k] the
  // tests given to the true child (-1: the node stays a leaf). Children come after their
  // parent in the node list, so a backward pass has them ready.
  const int budget = std::max(0, internal_budget);
  std::vector<std::vector<int64_t>> best(n);
  std::vector<std::vector<int16_t>> split(n);
  for (size_t id = n; id-- > 0;) {
    const GrownNode& g = tree.nodes[id];
    if (g.leaf) {
      best[id] = {leaf_cost[id]};
      split[id] = {-1};
      continue;
    }
    const std::vector<int64_t>& t = best[size_t(g.if_true)];
    const std::vector<int64_t>& f = best[size_t(g.if_false)];
    const size_t most = std::min(size_t(budget), t.size() + f.size() - 1);
    std::vector<int64_t> b(most + 1, leaf_cost[id]);
    std::vector<int16_t> sp(most + 1, -1);
    for (size_t a = 0; a < t.size() && a + 1 <= most; ++a)
      for (size_t c = 0; c < f.size() && a + c + 1 <= most; ++c) {
        const int64_t cost = t[a] + f[c];
        if (cost < b[a + c + 1]) {
          b[a + c + 1] = cost;
          sp[a + c + 1] = int16_t(a);
        }
      }
    // At most k tests: a smaller subtree that does as well stays the choice.
    for (size_t k = 1; k <= most; ++k)
      if (b[k - 1] <= b[k]) {
        b[k] = b[k - 1];
        sp[k] = sp[k - 1] == -1 ? int16_t(-1) : int16_t(-2 - int(k - 1));  // as with k - 1
      }
    best[id] = std::move(b);
    split[id] = std::move(sp);
    best[size_t(g.if_true)].clear();
    best[size_t(g.if_true)].shrink_to_fit();
    best[size_t(g.if_false)].clear();
    best[size_t(g.if_false)].shrink_to_fit();
  }
  // Rebuild breadth first with the tests each subtree was given.
  GrownTree out;
  struct Todo {
    int from, to, tests;
  };
  std::vector<Todo> todo = {{0, 0, budget}};
  out.nodes.push_back(tree.nodes[0]);
  for (size_t q = 0; q < todo.size(); ++q) {
    const Todo w = todo[q];
    const std::vector<int16_t>& sp = split[size_t(w.from)];
    int k = std::min(w.tests, int(sp.size()) - 1);
    while (sp[size_t(k)] <= -2) k = -2 - sp[size_t(k)];
    GrownNode& o = out.nodes[size_t(w.to)];
    if (sp[size_t(k)] < 0) {
      o.leaf = true;
      o.candidate = -1;
      o.if_true = o.if_false = -1;
      continue;
    }
    const GrownNode& g = tree.nodes[size_t(w.from)];
    const int a = sp[size_t(k)];
    const int t = int(out.nodes.size());
    out.nodes.push_back(tree.nodes[size_t(g.if_true)]);
    out.nodes.push_back(tree.nodes[size_t(g.if_false)]);
    out.nodes[size_t(w.to)].if_true = t;
    out.nodes[size_t(w.to)].if_false = t + 1;
    todo.push_back({g.if_true, t, a});
    todo.push_back({g.if_false, t + 1, k - 1 - a});
  }
  return out;
}

int classify(const GrownTree& tree, const Samples& samples, size_t s) {
  if (tree.nodes.empty()) return -1;
  int id = 0;
  while (!tree.nodes[size_t(id)].leaf) {
    const GrownNode& n = tree.nodes[size_t(id)];
    id = samples.level(size_t(n.candidate), s) > n.threshold ? n.if_true : n.if_false;
  }
  return tree.nodes[size_t(id)].cls;
}

bool number_nodes(const GrownTree& main, const GrownTree& reject, const Catalogue& cat,
                  const std::vector<ClassEmits>& classes, int node_budget,
                  std::vector<TreeNode>& records) {
  records.clear();
  int next = 1;
  std::map<std::pair<const GrownTree*, int>, int> number;
  // Tests first, breadth first from each root; the main root is node 1, the reject
  // root node 1099.
  for (const GrownTree* t : {&main, &reject}) {
    if (t->nodes.empty() || t->nodes[0].leaf) continue;
    std::vector<int> todo = {0};
    for (size_t k = 0; k < todo.size(); ++k) {
      const int id = todo[k];
      const GrownNode& n = t->nodes[size_t(id)];
      if (n.leaf || number.count({t, id})) continue;  // a graph's node reached twice
      number[{t, id}] = (t == &reject && id == 0) ? NODE_REJECT : next++;
      todo.push_back(n.if_true);
      todo.push_back(n.if_false);
    }
  }
  // End nodes: one per character, then one head per sequence, its tail shared.
  std::map<Emit, int> end_of;
  std::map<ClassEmits, int> head_of;
  std::vector<TreeNode> ends;
  auto end_node = [&](const Emit& e, int16_t after) {
    TreeNode r{};
    r.number = int16_t(next++);
    r.if_true = after;
    r.if_false = NODE_STOP;
    r.proc = PROC_END;
    r.p1 = e.code;
    r.p2 = e.flags;
    ends.push_back(r);
    return int(r.number);
  };
  auto target_of = [&](int cls) -> int {
    if (cls < 0 || size_t(cls) >= classes.size()) return NODE_STOP;  // a leaf without glyphs
    const ClassEmits& em = classes[size_t(cls)];
    if (em.empty()) return NODE_STOP;
    auto it = head_of.find(em);
    if (it != head_of.end()) return it->second;
    int after = NODE_STOP;
    for (size_t k = em.size(); k-- > 0;) {
      if (k == em.size() - 1) {
        auto e = end_of.find(em[k]);
        after = e != end_of.end() ? e->second : (end_of[em[k]] = end_node(em[k], NODE_STOP));
      } else {
        after = end_node(em[k], int16_t(after));
      }
    }
    head_of[em] = after;
    return after;
  };
  auto successor = [&](const GrownTree* t, int id) -> int {
    const GrownNode& n = t->nodes[size_t(id)];
    return n.leaf ? target_of(n.cls) : number[{t, id}];
  };
  for (const GrownTree* t : {&main, &reject}) {
    if (t->nodes.empty()) continue;
    if (t->nodes[0].leaf) {
      // A tree without tests: its root is a test that sends every glyph to the leaf.
      const int to = target_of(t->nodes[0].cls);
      TreeNode r{};
      r.number = int16_t(t == &reject ? NODE_REJECT : NODE_START);
      r.proc = 0;  // aspect >= 0 always holds
      r.if_true = int16_t(to);
      r.if_false = int16_t(to);
      records.push_back(r);
      continue;
    }
    for (size_t id = 0; id < t->nodes.size(); ++id) {
      const GrownNode& n = t->nodes[id];
      if (n.leaf) continue;
      TreeNode r = cat.node(cat.candidates()[size_t(n.candidate)], n.threshold);
      r.number = int16_t(number[{t, int(id)}]);
      r.if_true = int16_t(successor(t, n.if_true));
      r.if_false = int16_t(successor(t, n.if_false));
      records.push_back(r);
    }
  }
  records.insert(records.end(), ends.begin(), ends.end());
  std::sort(records.begin(), records.end(),
            [](const TreeNode& a, const TreeNode& b) { return a.number < b.number; });
  return next - 1 <= node_budget;
}

}  // namespace train
