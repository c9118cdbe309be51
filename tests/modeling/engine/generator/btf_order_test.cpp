// Block triangular ordering: hand cases, and the blocks compared with
// SuiteSparse BTF's strongly connected components on random graphs.
#include <gtest/gtest.h>

#include <suitesparse/btf.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "modeling/engine/generator/fixed_vars.h"

namespace {

struct Graph {
  int n = 0;
  std::vector<int> start, end, adj;  // 1-based positions and nodes
  explicit Graph(const std::vector<std::vector<int>> &succ) : n(int(succ.size())) {
    for (const auto &s : succ) {
      start.push_back(int(adj.size()) + 1);
      adj.insert(adj.end(), s.begin(), s.end());
      end.push_back(int(adj.size()));
    }
    if (adj.empty()) adj.push_back(0);
  }
};

struct Order {
  std::vector<int> perm, bstart;
  int nblocks = 0;
};

Order order(const Graph &g, bool rearrange) {
  Order o;
  int n = g.n;
  std::vector<int> numb(n + 1), lowl(n + 1), prev(n + 1), w1(n + 1), w2(n + 1), w3(n + 1);
  o.perm.assign(n + 1, 0);
  o.bstart.assign(n + 1, 0);
  bumps_(n, 0, g.start.data(), g.end.data(), g.adj.data(), o.perm.data(), numb.data(), o.bstart.data(),
         lowl.data(), prev.data(), o.nblocks);
  if (rearrange)
    minbmp_(n, g.adj.data(), g.start.data(), 0, g.end.data(), o.nblocks, o.perm.data(), o.bstart.data(),
            w1.data(), w2.data(), w3.data());
  o.perm.resize(n);
  o.bstart.resize(o.nblocks);
  return o;
}

// Block of each node; checks that every successor lies in the node's own
// block or an earlier one.
std::vector<int> blocks_checked(const Graph &g, const Order &o) {
  std::vector<int> block(g.n + 1, 0);
  for (int b = 1; b <= o.nblocks; ++b) {
    int last = b < o.nblocks ? o.bstart[b] - 1 : g.n;
    for (int p = o.bstart[b - 1]; p <= last; ++p) block[o.perm[p - 1]] = b;
  }
  for (int v = 1; v <= g.n; ++v) {
    EXPECT_GT(block[v], 0) << "node " << v << " not placed";
    for (int q = g.start[v - 1]; q <= g.end[v - 1]; ++q) EXPECT_LE(block[g.adj[q - 1]], block[v]);
  }
  return block;
}

std::set<std::set<int>> partition(const std::vector<int> &block, int n) {
  std::vector<std::set<int>> parts(n + 1);
  for (int v = 1; v <= n; ++v) parts[block[v]].insert(v);
  std::set<std::set<int>> out;
  for (auto &p : parts)
    if (!p.empty()) out.insert(p);
  return out;
}

}  // namespace

TEST(BlockOrdering, HandCases) {
  struct Case {
    std::vector<std::vector<int>> succ;
    std::vector<int> perm, bstart, permAfter, bstartAfter;
  };
  const Case cases[] = {
      // Every node on its own: nodes in increasing order, nothing moves.
      {{{1}, {2}, {3}}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      // A pair: the node pushed second comes first.
      {{{2}, {1}}, {2, 1}, {1}, {2, 1}, {1}},
      // A cycle and a node that needs it: kept.
      {{{2}, {3}, {1}, {1}}, {3, 2, 1, 4}, {1, 4}, {3, 2, 1, 4}, {1, 4}},
      // A cycle and an independent node: the node moves to the front.
      {{{2}, {3}, {1}, {4}}, {3, 2, 1, 4}, {1, 4}, {4, 3, 2, 1}, {1, 2}},
      // One pair and the rest single: unchanged by the rearrangement.
      {{{2}, {1}, {1}, {4}}, {2, 1, 3, 4}, {1, 3, 4}, {2, 1, 3, 4}, {1, 3, 4}},
  };
  for (const Case &c : cases) {
    Graph g(c.succ);
    Order o = order(g, false);
    EXPECT_EQ(o.perm, c.perm);
    EXPECT_EQ(o.bstart, c.bstart);
    Order m = order(g, true);
    EXPECT_EQ(m.perm, c.permAfter);
    EXPECT_EQ(m.bstart, c.bstartAfter);
  }
  Graph empty({});
  EXPECT_EQ(order(empty, true).nblocks, 0);
}

TEST(BlockOrdering, SingleRowsAroundTheSimultaneousPart) {
  // 1 alone; the cycle 2 -> 3 -> 7 -> 2, where 2 also needs 4 and 4 needs 1;
  // 5 needs the cycle, 6 needs only 1. Front: 1, 4, 6; middle: the cycle;
  // back: 5.
  Graph g({{1}, {3, 4}, {7}, {1}, {2}, {1}, {2}});
  Order o = order(g, false);
  EXPECT_EQ(o.perm, (std::vector<int>{1, 4, 7, 3, 2, 5, 6}));
  EXPECT_EQ(o.bstart, (std::vector<int>{1, 2, 3, 6, 7}));
  Order m = order(g, true);
  blocks_checked(g, m);
  EXPECT_EQ(m.perm, (std::vector<int>{1, 4, 6, 7, 3, 2, 5}));
  EXPECT_EQ(m.bstart, (std::vector<int>{1, 2, 3, 4, 7}));
}

TEST(BlockOrdering, BlocksEqualSuiteSparseStrongComponents) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 300; ++trial) {
    int n = 1 + int(rng() % 60);
    int degree = 1 + int(rng() % 3);
    std::vector<std::vector<int>> succ(n);
    for (int v = 0; v < n; ++v) {
      succ[v].push_back(v + 1);  // a row always uses its own variable
      int extra = int(rng() % (degree + 1));
      for (int k = 0; k < extra; ++k) succ[v].push_back(1 + int(rng() % n));
    }
    Graph g(succ);
    Order o = order(g, false);
    std::vector<int> block = blocks_checked(g, o);
    // BTF on the same pattern: column v holds the successors of v.
    std::vector<int> ap{0}, ai;
    for (int v = 0; v < n; ++v) {
      for (int w : succ[v]) ai.push_back(w - 1);
      ap.push_back(int(ai.size()));
    }
    std::vector<int> p(n), r(n + 1), work(4 * n);
    int nb = btf_strongcomp(n, ap.data(), ai.data(), nullptr, p.data(), r.data(), work.data());
    std::vector<int> btfBlock(n + 1, 0);
    for (int b = 0; b < nb; ++b)
      for (int k = r[b]; k < r[b + 1]; ++k) btfBlock[p[k] + 1] = b + 1;
    ASSERT_EQ(o.nblocks, nb) << "trial " << trial;
    EXPECT_EQ(partition(block, n), partition(btfBlock, n)) << "trial " << trial;
    // The rearrangement keeps the blocks and their dependency order.
    Order m = order(g, true);
    EXPECT_EQ(partition(blocks_checked(g, m), n), partition(block, n)) << "trial " << trial;
  }
}
