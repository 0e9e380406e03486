/*
 * Grows a classifier as a graph of threshold tests, level by level, and cuts a grown one back to a
 * budget. For a level, grow_graph() picks a test per node with best_split(), merges the resulting
 * sides down to the allowed width, then lets tests and children adjust to each other for some
 * passes. The histograms of the level below are shared state: a test's sides are subtracted before
 * it is placed again and added back afterwards. Nodes are numbered as levels are made, so children
 * come after their parents, and prune_graph() relies on that order.
 */
#include "experiments/dag_grower.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <thread>

namespace train {
namespace {

constexpr double kLn2 = 0.6931471805599453;

using Hist = std::vector<int64_t>;  // glyphs per class

// n ln n, from a table for the counts a training can have.
class XLogX {
 public:
  // The table covers 0 to most + 1; entry 0 stays 0, the limit of n ln n. Larger counts fall back
  // to std::log.
  explicit XLogX(size_t most) : t_(most + 2) {
    for (size_t n = 1; n < t_.size(); ++n) t_[n] = double(n) * std::log(double(n));
  }
  double operator()(int64_t n) const {
    if (n <= 0) return 0;
    return size_t(n) < t_.size() ? t_[size_t(n)] : double(n) * std::log(double(n));
  }

 private:
  std::vector<double> t_;
};

// The glyphs of a node times its entropy, in nats.
double cost(const Hist& h, const XLogX& xl) {
  // N ln N less the sum of n ln n over the classes: two classes of 2 glyphs give 4 ln 4 - 2 * 2 ln
  // 2 = 2.77, a pure node 0.
  int64_t n = 0;
  double s = 0;
  for (int64_t v : h) {
    n += v;
    s += xl(v);
  }
  return xl(n) - s;
}

// What adding add to h raises cost(h) by; add is mostly zeros.
double added_cost(const Hist& h, int64_t h_total, const Hist& add, int64_t add_total,
                  const XLogX& xl) {
  // h_total and add_total must be the sums of their histograms. Classes absent from add leave
  // their terms unchanged and are skipped.
  double d = xl(h_total + add_total) - xl(h_total);
  for (size_t k = 0; k < add.size(); ++k)
    if (add[k]) d -= xl(h[k] + add[k]) - xl(h[k]);
  return d;
}

void add_to(Hist& h, const Hist& a, int64_t sign) {
  for (size_t k = 0; k < h.size(); ++k) h[k] += sign * a[k];
}

struct Choice {
  bool found = false;
  double objective = 0;  // in the subsample's glyphs
  double gain_bits = 0;  // with empty bases: what the test gains, scaled to all glyphs
  int candidate = -1, threshold = 0;
};

// The test for the glyphs idx whose true side, added to base_t, and false side, added to
// base_f, cost least together (bases null: empty). A node of many glyphs is measured on a
// subsample, its bases scaled down with it.
Choice best_split(const Samples& s, int classes, const std::vector<uint32_t>& idx,
                  const Hist* base_t, const Hist* base_f, const GrowOptions& opt, const XLogX& xl,
                  size_t candidates) {
  std::vector<uint32_t> sub = idx;
  if (sub.size() > opt.eval_samples) {
    // Seeded by the node's size, so a repeat of the training draws the same glyphs.
    std::mt19937 rng(uint32_t(sub.size()));
    std::shuffle(sub.begin(), sub.end(), rng);
    sub.resize(opt.eval_samples);
  }
  // idx must not be empty here. With 20000 glyphs cut to 5000 the ratio is 0.25, and a base count
  // of 300 becomes 75.
  const double ratio = double(sub.size()) / double(idx.size());
  Hist bt(size_t(classes), 0), bf(size_t(classes), 0), parent(size_t(classes), 0);
  for (size_t k = 0; k < size_t(classes); ++k) {
    if (base_t) bt[k] = std::llround(double((*base_t)[k]) * ratio);
    if (base_f) bf[k] = std::llround(double((*base_f)[k]) * ratio);
  }
  for (uint32_t i : sub) ++parent[size_t(s.cls[i])];
  const int threads = std::max(1, opt.threads);
  std::vector<Choice> found(static_cast<size_t>(threads));
  // Thread t takes candidates t, t + threads, t + 2 * threads and so on, and writes its result to
  // found[t] alone, so no lock is needed.
  auto work = [&](int t) {
    std::vector<int> bucket(size_t(LEVEL_MAX) + 2), order(sub.size());
    std::vector<uint8_t> lv(sub.size());
    Hist nt(static_cast<size_t>(classes)), nf(static_cast<size_t>(classes));
    double st0 = 0, sf0 = 0;
    int64_t bt_total = 0, f_total = 0;
    for (size_t k = 0; k < size_t(classes); ++k) {
      st0 += xl(bt[k]);
      sf0 += xl(bf[k] + parent[k]);
      bt_total += bt[k];
      f_total += bf[k] + parent[k];
    }
    Choice mine;
    for (size_t c = size_t(t); c < candidates; c += size_t(threads)) {
      std::fill(bucket.begin(), bucket.end(), 0);
      for (size_t j = 0; j < sub.size(); ++j) {
        lv[j] = s.level(c, sub[j]);
        // Counting sort: counts are stored one place up, so the running sum leaves in bucket[v]
        // the first position of level v. Levels 3, 0, 3 give level 3 the start 1 and the order 1,
        // 0, 2.
        ++bucket[size_t(lv[j]) + 1];
      }
      for (int v = 1; v <= LEVEL_MAX + 1; ++v) bucket[size_t(v)] += bucket[size_t(v) - 1];
      std::vector<int> pos(bucket.begin(), bucket.end() - 1);
      for (size_t j = 0; j < sub.size(); ++j) order[size_t(pos[lv[j]]++)] = int(j);
      // From the highest level down: the true side holds the levels above the threshold.
      for (size_t k = 0; k < size_t(classes); ++k) {
        nt[k] = bt[k];
        nf[k] = bf[k] + parent[k];
      }
      double st = st0, sf = sf0;
      int64_t n_t = bt_total, n_f = f_total;
      size_t moved = 0;
      size_t j = sub.size();
      while (j > 0) {
        const uint8_t v = lv[size_t(order[j - 1])];
        // Glyphs of equal level move together, since no threshold can part them.
        while (j > 0 && lv[size_t(order[j - 1])] == v) {
          const size_t cl = size_t(s.cls[sub[size_t(order[j - 1])]]);
          st += xl(nt[cl] + 1) - xl(nt[cl]);
          sf += xl(nf[cl] - 1) - xl(nf[cl]);
          ++nt[cl];
          --nf[cl];
          ++n_t;
          --n_f;
          ++moved;
          --j;
        }
        if (j == 0) break;
        // The bases don't count towards min_leaf; both sides need that many glyphs of the
        // subsample.
        if (int(moved) < opt.min_leaf || int(sub.size() - moved) < opt.min_leaf) continue;
        const double obj = xl(n_t) - st + xl(n_f) - sf;
        if (!mine.found || obj < mine.objective) {
          const uint8_t u = lv[size_t(order[j - 1])];  // the next lower level
          mine.found = true;
          mine.objective = obj;
          mine.candidate = int(c);
          // Any value from u to v - 1 separates the two levels, and the middle is taken: u = 3 and
          // v = 8 give 5, u = 3 and v = 4 give 3.
          mine.threshold = (int(u) + int(v) - 1) / 2;
        }
      }
    }
    found[size_t(t)] = mine;
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (auto& th : pool) th.join();
  // Ties go to the earlier candidate, so the result does not depend on the threads.
  Choice best;
  for (const Choice& c : found)
    if (c.found && (!best.found || c.objective < best.objective ||
                    (c.objective == best.objective && c.candidate < best.candidate)))
      best = c;
  // Dividing by ratio scales the gain to the whole node, and by kLn2 turns nats into bits. The
  // parent's cost is a fair measure when both bases are empty, as it leaves them out.
  if (best.found && !base_t && !base_f)
    best.gain_bits = (cost(parent, xl) - best.objective) / ratio / kLn2;
  return best;
}

Hist histogram(const Samples& s, const std::vector<uint32_t>& idx, int classes) {
  Hist h(size_t(classes), 0);
  for (uint32_t i : idx) ++h[size_t(s.cls[i])];
  return h;
}

int majority(const Hist& h) {
  return int(std::max_element(h.begin(), h.end()) - h.begin());
}

struct Parent {
  size_t at = 0;  // index in the level
  int candidate = -1, threshold = 0;
  double gain = 0;
  std::vector<uint32_t> yes, no;
  Hist ht, hf;
  int64_t nt = 0, nf = 0;
  int ct = -1, cf = -1;  // the children it feeds
};

// By the definition of a level, level > threshold means that the test holds. Lists, histograms and
// totals are replaced together so that they stay in step.
void split_members(const Samples& s, const std::vector<uint32_t>& members, Parent& p, int classes) {
  p.yes.clear();
  p.no.clear();
  for (uint32_t i : members)
    (s.level(size_t(p.candidate), i) > p.threshold ? p.yes : p.no).push_back(i);
  p.ht = histogram(s, p.yes, classes);
  p.hf = histogram(s, p.no, classes);
  p.nt = int64_t(p.yes.size());
  p.nf = int64_t(p.no.size());
}

// The two children of p among the level's nodes that its sides raise the cost of least
// (two different ones).
void choose_children(Parent& p, const std::vector<Hist>& h, const std::vector<int64_t>& n,
                     const XLogX& xl) {
  // The sides go to different nodes, so their added costs are independent and a pair costs dt[a] +
  // df[b]. There must be at least two nodes, and p's own sides must already be out of h and n.
  const size_t m = h.size();
  std::vector<double> dt(m), df(m);
  for (size_t c = 0; c < m; ++c) {
    dt[c] = added_cost(h[c], n[c], p.ht, p.nt, xl);
    df[c] = added_cost(h[c], n[c], p.hf, p.nf, xl);
  }
  double best = 0;
  int bt = -1, bf = -1;
  for (size_t a = 0; a < m; ++a)
    for (size_t b = 0; b < m; ++b) {
      if (a == b) continue;
      const double v = dt[a] + df[b];
      if (bt < 0 || v < best) {
        best = v;
        bt = int(a);
        bf = int(b);
      }
    }
  p.ct = bt;
  p.cf = bf;
}

}  // namespace

GrownTree grow_graph(const Samples& samples, const Catalogue& cat, int class_count,
                     int internal_budget, const GrowOptions& opt, const GraphOptions& graph) {
  GrownTree tree;
  if (samples.count == 0) {
    tree.nodes.push_back(GrownNode{});
    tree.nodes[0].cls = 0;
    return tree;
  }
  const XLogX xl(samples.count);
  const size_t candidates = cat.candidates().size();
  // Two at least, since a test's sides must go to different nodes.
  const int width = std::max(2, graph.width);

  struct LevelNode {
    int id;
    std::vector<uint32_t> members;
  };
  std::vector<LevelNode> level(1);
  level[0].id = 0;
  level[0].members.resize(samples.count);
  std::iota(level[0].members.begin(), level[0].members.end(), 0u);
  // Appends a node labelled with its majority class, 0 if it has no glyphs, and returns its
  // number.
  auto new_node = [&](const std::vector<uint32_t>& members) {
    GrownNode g;
    g.glyphs = members.size();
    g.cls = members.empty() ? 0 : majority(histogram(samples, members, class_count));
    tree.nodes.push_back(g);
    return int(tree.nodes.size() - 1);
  };
  new_node(level[0].members);

  int tests = 0;
  while (!level.empty() && tests < internal_budget) {
    // Each node's best test on its own.
    std::vector<Parent> parents;
    for (size_t k = 0; k < level.size(); ++k) {
      const std::vector<uint32_t>& m = level[k].members;
      // A node skipped here or by the checks below stays a leaf of its class and isn't looked at
      // in later levels.
      if (m.size() < 2) continue;
      const Hist h = histogram(samples, m, class_count);
      if (*std::max_element(h.begin(), h.end()) == int64_t(m.size())) continue;  // pure
      const Choice c = best_split(samples, class_count, m, nullptr, nullptr, opt, xl, candidates);
      if (!c.found || c.gain_bits < opt.min_gain) continue;
      Parent p;
      p.at = k;
      p.candidate = c.candidate;
      p.threshold = c.threshold;
      p.gain = c.gain_bits;
      split_members(samples, m, p, class_count);
      if (p.yes.empty() || p.no.empty()) continue;
      parents.push_back(std::move(p));
    }
    if (parents.empty()) break;
    // When the budget can't cover all tests, those of largest gain are kept. The sort by position
    // afterwards restores the level's order, in which the merging and the passes work.
    const size_t room = size_t(internal_budget - tests);
    if (parents.size() > room) {
      std::stable_sort(parents.begin(), parents.end(),
                       [](const Parent& a, const Parent& b) { return a.gain > b.gain; });
      parents.resize(room);
      std::sort(parents.begin(), parents.end(),
                [](const Parent& a, const Parent& b) { return a.at < b.at; });
    }

    // Their sides, merged down to the level's width, the cheapest merges first.
    std::vector<Hist> h;
    std::vector<int64_t> n;
    std::vector<int> cluster;  // per side: the node it went to
    for (const Parent& p : parents) {
      // Side 2k is the true and 2k + 1 the false side of parent k; the lookup after the merging
      // relies on this.
      h.push_back(p.ht);
      n.push_back(p.nt);
      h.push_back(p.hf);
      n.push_back(p.nf);
    }
    cluster.resize(h.size());
    std::iota(cluster.begin(), cluster.end(), 0);
    std::vector<bool> alive(h.size(), true);
    size_t count = h.size();
    const size_t target = std::min(count, size_t(width));
    if (count > target) {
      const size_t m = h.size();
      std::vector<double> own(m);
      for (size_t a = 0; a < m; ++a) own[a] = cost(h[a], xl);
      std::vector<double> pair(m * m, 0);
      auto merged_cost = [&](size_t a, size_t b) {
        Hist u = h[a];
        add_to(u, h[b], 1);
        return cost(u, xl) - own[a] - own[b];
      };
      for (size_t a = 0; a < m; ++a)
        for (size_t b = a + 1; b < m; ++b) pair[a * m + b] = merged_cost(a, b);
      while (count > target) {
        size_t ba = 0, bb = 0;
        double best = 0;
        bool any = false;
        for (size_t a = 0; a < m; ++a) {
          if (!alive[a]) continue;
          for (size_t b = a + 1; b < m; ++b)
            if (alive[b] && (!any || pair[a * m + b] < best)) {
              any = true;
              best = pair[a * m + b];
              ba = a;
              bb = b;
            }
        }
        // The lower index survives, and sides that had gone to bb are redirected to it. Pairs with
        // ba have new costs and are computed again; the rest still hold, and pairs with bb are
        // passed over through alive.
        add_to(h[ba], h[bb], 1);
        n[ba] += n[bb];
        own[ba] = cost(h[ba], xl);
        alive[bb] = false;
        for (int& c : cluster)
          if (c == int(bb)) c = int(ba);
        --count;
        for (size_t a = 0; a < m; ++a) {
          if (!alive[a] || a == ba) continue;
          const size_t lo = std::min(a, ba), hi = std::max(a, ba);
          pair[lo * m + hi] = merged_cost(lo, hi);
        }
      }
    }
    // The surviving nodes, numbered 0 .. count - 1.
    std::vector<int> renumber(h.size(), -1);
    std::vector<Hist> ch;
    std::vector<int64_t> cn;
    for (size_t a = 0; a < h.size(); ++a)
      if (alive[a]) {
        renumber[a] = int(ch.size());
        ch.push_back(h[a]);
        cn.push_back(n[a]);
      }
    for (size_t k = 0; k < parents.size(); ++k) {
      parents[k].ct = renumber[size_t(cluster[2 * k])];
      parents[k].cf = renumber[size_t(cluster[2 * k + 1])];
    }
    // A test whose two sides went to one node decides nothing: its sides are placed again.
    for (Parent& p : parents)
      if (p.ct == p.cf) {
        // Both sides come out first, so the choice is made against what the other tests send. A
        // node left empty may be chosen again, at the price of the side's own cost.
        add_to(ch[size_t(p.ct)], p.ht, -1);
        add_to(ch[size_t(p.ct)], p.hf, -1);
        cn[size_t(p.ct)] -= p.nt + p.nf;
        choose_children(p, ch, cn, xl);
        add_to(ch[size_t(p.ct)], p.ht, 1);
        add_to(ch[size_t(p.cf)], p.hf, 1);
        cn[size_t(p.ct)] += p.nt;
        cn[size_t(p.cf)] += p.nf;
      }

    // Passes: each test chosen again for the nodes it feeds, then its children again.
    if (ch.size() > 2 || parents.size() > 1)
      for (int pass = 0; pass < graph.passes; ++pass)
        for (Parent& p : parents) {
          // With this test's sides removed, its two children hold the glyphs of the other tests.
          // best_split() takes these as bases and so picks a test whose sides fit in with them.
          add_to(ch[size_t(p.ct)], p.ht, -1);
          add_to(ch[size_t(p.cf)], p.hf, -1);
          cn[size_t(p.ct)] -= p.nt;
          cn[size_t(p.cf)] -= p.nf;
          const std::vector<uint32_t>& m = level[p.at].members;
          const Choice c = best_split(samples, class_count, m, &ch[size_t(p.ct)], &ch[size_t(p.cf)],
                                      opt, xl, candidates);
          if (c.found && (c.candidate != p.candidate || c.threshold != p.threshold)) {
            // The new split is tried on a copy and taken if neither side is empty. gain keeps the
            // value of the first choice, since best_split() gives none when it has bases.
            Parent q = p;
            q.candidate = c.candidate;
            q.threshold = c.threshold;
            split_members(samples, m, q, class_count);
            if (!q.yes.empty() && !q.no.empty()) p = std::move(q);
          }
          choose_children(p, ch, cn, xl);
          add_to(ch[size_t(p.ct)], p.ht, 1);
          add_to(ch[size_t(p.cf)], p.hf, 1);
          cn[size_t(p.ct)] += p.nt;
          cn[size_t(p.cf)] += p.nf;
        }

    // The next level: the nodes that glyphs reach.
    std::vector<std::vector<uint32_t>> members(ch.size());
    for (const Parent& p : parents) {
      members[size_t(p.ct)].insert(members[size_t(p.ct)].end(), p.yes.begin(), p.yes.end());
      members[size_t(p.cf)].insert(members[size_t(p.cf)].end(), p.no.begin(), p.no.end());
    }
    std::vector<int> id(ch.size(), -1);
    std::vector<LevelNode> next;
    for (size_t c = 0; c < ch.size(); ++c) {
      if (members[c].empty()) continue;
      // Ascending order makes the subsample independent of the order in which the parents fed the
      // node.
      std::sort(members[c].begin(), members[c].end());
      id[c] = new_node(members[c]);
      next.push_back({id[c], std::move(members[c])});
    }
    for (const Parent& p : parents) {
      // Taken after the new nodes are made, because new_node() may move the vector. Neither side
      // of a test is empty, so both its children have been given a number.
      GrownNode& g = tree.nodes[size_t(level[p.at].id)];
      g.leaf = false;
      g.candidate = p.candidate;
      g.threshold = p.threshold;
      g.gain = p.gain;
      g.if_true = id[size_t(p.ct)];
      g.if_false = id[size_t(p.cf)];
      ++tests;
    }
    if (opt.verbose)
      std::fprintf(opt.verbose, "level: %zu tests, %zu nodes below, %d tests in all\n",
                   parents.size(), next.size(), tests);
    level = std::move(next);
  }
  return tree;
}

}  // namespace train

namespace train {

GrownTree prune_graph(const GrownTree& graph, const Samples& train, const Samples& held,
                      int internal_budget, int held_weight) {
  GrownTree g = graph;
  const size_t n = g.nodes.size();
  if (n == 0) return g;
  int classes = 0;
  for (const Samples* s : {&train, &held})
    for (int c : s->cls) classes = std::max(classes, c + 1);
  for (const GrownNode& node : g.nodes) classes = std::max(classes, node.cls + 1);
  std::vector<bool> reach(n);
  // A single sweep in number order finds what the root still reaches: a node's flag is settled
  // before its turn, because its parents come earlier.
  auto reachable_tests = [&]() {
    std::fill(reach.begin(), reach.end(), false);
    reach[0] = true;
    int tests = 0;
    for (size_t id = 0; id < n; ++id) {  // children come after their parents
      if (!reach[id] || g.nodes[id].leaf) continue;
      ++tests;
      reach[size_t(g.nodes[id].if_true)] = reach[size_t(g.nodes[id].if_false)] = true;
    }
    return tests;
  };
  const int budget = std::max(0, internal_budget);
  // By weight: the glyphs passing through, those the node's own class fits, and those misread at
  // the leaf they end in.
  std::vector<int64_t> weight_of(n), right(n), below_errors(n);  // per node
  std::vector<int> path;
  for (int tests = reachable_tests(); tests > budget; tests = reachable_tests()) {
    // What the glyphs reaching each test cost now, and what they would cost were the test a
    // leaf of its class.
    std::fill(weight_of.begin(), weight_of.end(), 0);
    std::fill(right.begin(), right.end(), 0);
    std::fill(below_errors.begin(), below_errors.end(), 0);
    // A glyph of held counts held_weight times: with 3, one error there weighs as much as three in
    // train.
    for (const auto& [s, w] :
         {std::pair{&train, int64_t(1)}, std::pair{&held, int64_t(held_weight)}})
      for (size_t i = 0; i < s->count; ++i) {
        path.clear();
        int id = 0;
        for (;;) {
          const GrownNode& node = g.nodes[size_t(id)];
          path.push_back(id);
          if (node.leaf) break;
          id = s->level(size_t(node.candidate), i) > node.threshold ? node.if_true : node.if_false;
        }
        const bool wrong = g.nodes[size_t(id)].cls != s->cls[i];
        for (int v : path) {
          weight_of[size_t(v)] += w;
          if (g.nodes[size_t(v)].cls == s->cls[i]) right[size_t(v)] += w;
          if (wrong) below_errors[size_t(v)] += w;
        }
      }
    // The tests whose loss costs least go first, a share of the excess at a time (a test
    // taken away takes the tests only it reached with it).
    std::vector<std::pair<int64_t, int>> loss;
    // Errors as a leaf less errors now: 100 passing, 70 right and 20 wrong below give 30 - 20 =
    // 10. A negative loss means that the leaf would do better. On a tie, -id puts the later node
    // first.
    for (size_t id = 0; id < n; ++id)
      if (reach[id] && !g.nodes[id].leaf)
        loss.push_back({(weight_of[id] - right[id]) - below_errors[id], -int(id)});
    std::sort(loss.begin(), loss.end());
    // With 100 tests and a budget of 60, 40 / 8 = 5 go before the losses are measured again. At
    // least one goes each round, so the loop ends; the count can drop below the budget when a test
    // takes others along.
    const size_t take = std::max<size_t>(1, size_t(tests - budget) / 8);
    for (size_t k = 0; k < take && k < loss.size(); ++k) {
      GrownNode& node = g.nodes[size_t(-loss[k].second)];
      node.leaf = true;
      node.candidate = -1;
      node.if_true = node.if_false = -1;
    }
  }
  // The nodes still reached, in their order.
  reachable_tests();
  // Keeping the order keeps children after parents, so the result can be pruned again. The
  // children of a kept test are reached as well, so no link turns into -1.
  std::vector<int> renumber(n, -1);
  GrownTree out;
  for (size_t id = 0; id < n; ++id)
    if (reach[id]) {
      renumber[id] = int(out.nodes.size());
      out.nodes.push_back(g.nodes[id]);
    }
  for (GrownNode& node : out.nodes)
    if (!node.leaf) {
      node.if_true = renumber[size_t(node.if_true)];
      node.if_false = renumber[size_t(node.if_false)];
    }
  return out;
}

}  // namespace train
