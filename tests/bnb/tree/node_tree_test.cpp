// Node pool and tree: record reuse and growth, splicing and inserting nodes,
// broken links, and the move of the working LP between random nodes of a
// fixture tree checked against a rebuild from the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tree_fixture.h"

namespace {

TEST(NodePool, ReusesLastFreedAndDoublesWhenFull) {
  NodePool pool{};
  ASSERT_EQ(node_create_NodePool(&pool, 2, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(pool.bin_capacity, 100) << "few binaries: 100 BinNodes";
  int a, b, c;
  ASSERT_EQ(node_get_freeNode(&pool, &a), 0);
  ASSERT_EQ(node_get_freeNode(&pool, &b), 0);
  ASSERT_EQ(node_get_freeNode(&pool, &c), 0);
  EXPECT_EQ(pool.capacity, 4);
  // A chain of three BinNodes goes back with its node; the last freed BinNode
  // is handed out first.
  int prev = -1;
  for (int k = 0; k < 3; ++k) {
    int bn;
    ASSERT_EQ(node_get_freebinNode(&pool, &bn), 0);
    pool.bin_nodes[bn].entry = k;
    pool.bin_nodes[bn].next = prev;
    prev = bn;
  }
  pool.nodes[b].bin_list = prev;
  node_free_Node(&pool, a);
  node_free_Node(&pool, b);
  EXPECT_EQ(pool.free_count, 2);
  EXPECT_EQ(pool.bin_free_count, 3);
  int d;
  ASSERT_EQ(node_get_freeNode(&pool, &d), 0);
  EXPECT_EQ(d, b);
  EXPECT_EQ(pool.nodes[d].bin_list, -1);
  ASSERT_EQ(node_get_freeNode(&pool, &d), 0);
  EXPECT_EQ(d, a);
  int bn;
  ASSERT_EQ(node_get_freebinNode(&pool, &bn), 0);
  EXPECT_EQ(bn, 0) << "the chain was freed head first, its last entry is on top";
  node_destroy_NodePool(&pool);
}

TEST(NodePool, GrowthIsLoggedAbovePrintLevelOne) {
  for (int level : {1, 2}) {
    TestEnv te;
    pVQmodel m = te.model();
    std::string log;
    VQsetModelLogfunc(
        m, [](pVQmodel, const char *t, void *d) { *static_cast<std::string *>(d) += t; }, &log);
    NodePool pool{};
    ASSERT_EQ(node_create_NodePool(&pool, 1, level, 0, 0, m), 0);
    int a;
    ASSERT_EQ(node_get_freeNode(&pool, &a), 0);
    ASSERT_EQ(node_get_freeNode(&pool, &a), 0);
    EXPECT_EQ(pool.capacity, 2);
    EXPECT_EQ(log.find("Increase node pool size from =1 to 2") != std::string::npos, level > 1) << level;
    node_destroy_NodePool(&pool);
  }
}

TEST(NodeTree, SpliceInsertAndBrokenLinks) {
  TreeFixture f(2, 2, 2);
  int r = f.new_root();
  int a = f.son(r, MOD_INT_UB, 2, 5);
  int b = f.son(r, MOD_INT_LB, 2, 6);
  int a1 = f.son(a, MOD_INT_UB, 3, 4);
  int a2 = f.son(a, MOD_INT_LB, 3, 5);
  // N and P both with two children: nothing changes.
  EXPECT_EQ(node_delete_from_tree(a, &f.ctx), 0);
  EXPECT_EQ(node_delete_from_tree(r, &f.ctx), 0) << "a root";
  // Remove b, then splice a out: its children go to the root.
  ASSERT_EQ(node_fathom(&f.node(b), &f.ctx), 0);
  EXPECT_EQ(node_delete_from_tree(a, &f.ctx), 1);
  EXPECT_EQ(f.node(a1).parent, r);
  EXPECT_EQ(f.node(a2).parent, r);
  std::vector<int> kids = {f.node(r).first_child, f.node(r).second_child};
  std::sort(kids.begin(), kids.end());
  EXPECT_EQ(kids, (std::vector<int>{std::min(a1, a2), std::max(a1, a2)}));
  // Insert q above a1 with merge on the same column and kind.
  int q;
  ASSERT_EQ(node_get_freeNode(&f.ctx.nodes, &q), 0);
  node_initialize(&f.node(q), &f.node(a1), f.node(a1).depth, &f.ctx.nodes);
  f.node(q).mod.kind = MOD_INT_UB;
  f.node(q).mod.index = 3;
  f.node(q).mod.new_value = 6;
  f.node(q).mod.old_value = 20;
  f.node(a1).mod.old_value = 10;
  node_insert_parent(a1, q, &f.ctx, 1);
  EXPECT_EQ(f.node(q).parent, r);
  EXPECT_EQ(f.node(a1).parent, q);
  EXPECT_EQ(f.node(q).mod.new_value, 4);
  EXPECT_EQ(f.node(q).mod.old_value, 20);
  EXPECT_EQ(f.node(a1).mod.old_value, f.node(a1).mod.new_value);
  // A parent that does not name its child: 2015, nothing changed.
  f.node(a2).parent = a1;
  int free_before = f.ctx.nodes.free_count;
  EXPECT_EQ(node_fathom(&f.node(a2), &f.ctx), 2015);
  EXPECT_EQ(f.ctx.tree_error, 2015);
  EXPECT_EQ(f.ctx.nodes.free_count, free_before);
}

// Expected integer bounds at node t: the global bounds narrowed by every
// record on the path from the root (chains first, then the node's own).
void expected_bounds(TreeFixture &f, int t, std::vector<int32_t> &lo, std::vector<int32_t> &up) {
  lo.assign(f.n, 0);
  up.assign(f.n, 0);
  for (int j = 0; j < f.n; ++j) {
    lo[j] = f.glb[j] <= -1e30 ? INT_BOUND_MINF : (int32_t)f.glb[j];
    up[j] = f.gub[j] >= 1e30 ? INT_BOUND_INF : (int32_t)f.gub[j];
  }
  std::vector<int> path;
  for (int v = t; v >= 0; v = f.node(v).parent) path.push_back(v);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const BnbNode &nd = f.node(*it);
    for (int b = nd.bin_list; b >= 0; b = f.ctx.nodes.bin_nodes[b].next) {
      int e = f.ctx.nodes.bin_nodes[b].entry;
      if (e >= 0) lo[e] = std::max(lo[e], 1);
      else up[-e - 1] = std::min(up[-e - 1], 0);
    }
    if (nd.mod.kind == MOD_INT_UB) up[nd.mod.index] = std::min(up[nd.mod.index], nd.mod.new_value);
    if (nd.mod.kind == MOD_INT_LB) lo[nd.mod.index] = std::max(lo[nd.mod.index], nd.mod.new_value);
  }
}

void expect_at(TreeFixture &f, int t) {
  std::vector<int32_t> lo, up;
  expected_bounds(f, t, lo, up);
  for (int j = 0; j < f.n; ++j) {
    ASSERT_EQ(f.lb(j), lo[j]) << "column " << j << " at node " << t;
    ASSERT_EQ(f.ub(j), up[j]) << "column " << j << " at node " << t;
    double ml = lo[j] <= INT_BOUND_MBIG ? -1e30 : lo[j];
    double mu = up[j] >= INT_BOUND_BIG ? 1e30 : up[j];
    ASSERT_EQ(model_lb(f.model, j), ml) << "column " << j << " at node " << t;
    ASSERT_EQ(model_ub(f.model, j), mu) << "column " << j << " at node " << t;
  }
  int fixed = 0;
  for (int j = 0; j < f.n; ++j) fixed += f.lb(j) == f.ub(j);
  ASSERT_EQ(f.ctx.fixed_ints, fixed);
}

// Row activity bounds kept by the moves equal a recomputation under the
// node's bounds (rows marked unreliable are recomputed by their users).
void expect_rows_match_rebuild(TreeFixture &f) {
  lpdata &lp = f.ctx.lp;
  ASSERT_NE(lp.row_nterms, nullptr);
  int m = lp.nrows;
  std::vector<double> mx(lp.row_res_max, lp.row_res_max + m), mn(lp.row_res_min, lp.row_res_min + m);
  std::vector<int32_t> fmx(lp.row_nfin_max, lp.row_nfin_max + m), fmn(lp.row_nfin_min, lp.row_nfin_min + m);
  std::vector<int32_t> flags(lp.row_flags, lp.row_flags + m);
  std::vector<double> rhs(m + 1);
  ASSERT_EQ(lpdata_setup_rowbounds2(&lp, f.model, rhs.data(), 0, f.ctx.orig_lb, f.ctx.orig_ub, f.ctx.ip.int_index,
                                    f.ctx.ip.int_lb, f.ctx.ip.int_ub),
            1);
  for (int i = 0; i < m; ++i) {
    if (flags[i] & 0x2) continue;
    ASSERT_EQ(fmx[i], lp.row_nfin_max[i]) << "row " << i;
    ASSERT_EQ(fmn[i], lp.row_nfin_min[i]) << "row " << i;
    ASSERT_NEAR(mx[i], lp.row_res_max[i], 1e-9 * (1 + std::fabs(lp.row_res_max[i]))) << "row " << i;
    ASSERT_NEAR(mn[i], lp.row_res_min[i], 1e-9 * (1 + std::fabs(lp.row_res_min[i]))) << "row " << i;
  }
}

// Live records reachable from the roots.
int count_live(TreeFixture &f, const std::vector<int> &roots, int *bins) {
  int count = 0;
  *bins = 0;
  std::function<void(int)> walk = [&](int v) {
    ++count;
    for (int b = f.node(v).bin_list; b >= 0; b = f.ctx.nodes.bin_nodes[b].next) ++*bins;
    if (f.node(v).flags & NODE_HAS_FIRST) walk(f.node(v).first_child);
    if (f.node(v).flags & NODE_HAS_SECOND) walk(f.node(v).second_child);
  };
  for (int r : roots) walk(r);
  return count;
}

TEST(NodeTree, RandomSwitchesMatchARebuildFromTheRoot) {
  TreeFixture f(6, 4, 5, 11);
  std::mt19937 g(3);
  std::vector<int> roots = {f.new_root(), f.new_root()};
  // Second tree headed by a contra-like root carrying a bound of its own.
  f.node(roots[1]).mod.kind = MOD_INT_UB;
  f.node(roots[1]).mod.index = f.n - 2;
  f.node(roots[1]).mod.new_value = 7;
  f.node(roots[1]).mod.old_value = 20;
  std::vector<int> leaves = roots;
  for (int step = 0; step < 120; ++step) {
    int li = (int)(g() % leaves.size());
    int p = leaves[li];
    int what = (int)(g() % 3);
    if (what == 0 || f.node(p).parent < 0) {
      // Variable sons; the free column gets a finite bound now and then.
      int col = (int)(g() % f.n);
      int v = col < f.nbin ? 0 : (int)(g() % 15) - (col == f.n - 1 ? 7 : 0);
      int a = f.son(p, MOD_INT_UB, col, v);
      int b = f.son(p, MOD_INT_LB, col, v + 1);
      leaves[li] = a;
      leaves.push_back(b);
    } else if (what == 1) {
      // An inserted node above p at p's depth.
      int q;
      ASSERT_EQ(node_get_freeNode(&f.ctx.nodes, &q), 0);
      node_initialize(&f.node(q), &f.node(f.node(p).parent), f.node(p).depth, &f.ctx.nodes);
      f.node(q).flags = NODE_INSERTED;
      f.node(q).mod.kind = (int8_t)(g() % 2 ? MOD_INT_UB : MOD_INT_LB);
      f.node(q).mod.index = f.nbin + (int)(g() % 4);
      f.node(q).mod.new_value = (int)(g() % 20);
      f.node(q).mod.old_value = f.node(q).mod.kind == MOD_INT_UB ? 20 : 0;
      node_insert_parent(p, q, &f.ctx, 0);
    } else {
      // A binary fixing on p's chain.
      int bn;
      ASSERT_EQ(node_get_freebinNode(&f.ctx.nodes, &bn), 0);
      int col = (int)(g() % f.nbin);
      f.ctx.nodes.bin_nodes[bn].entry = g() % 2 ? col : -(col + 1);
      f.ctx.nodes.bin_nodes[bn].next = f.node(p).bin_list;
      f.node(p).bin_list = bn;
    }
  }
  // Switch between random node pairs, leaves and interior nodes alike.
  int cur = roots[0];
  ASSERT_EQ(node_constructLP(-1, cur, &f.ctx, nullptr), 0);
  std::vector<int> all;
  for (int v = 0; v < f.ctx.nodes.used; ++v) all.push_back(v);
  // Bring the working LP to the first root before comparing: nothing applied
  // so far, so apply the root's own record.
  int first_inf;
  ASSERT_EQ(node_constructLP(roots[1], roots[0], &f.ctx, &first_inf), 0);
  cur = roots[0];
  int switches = 0, infeasible_seen = 0;
  for (int step = 0; step < 300; ++step) {
    int t = all[g() % all.size()];
    int cur_before = cur;
    int inf = -2;
    ASSERT_EQ(node_constructLP(cur, t, &f.ctx, &inf), 0);
    cur = t;
    f.ctx.cur_node = cur;
    expect_at(f, t);
    expect_rows_match_rebuild(f);
    if (HasFatalFailure()) return;
    switches += t != cur_before;
    infeasible_seen += inf >= 0;
    if (inf >= 0) {
      // The named node crosses its own column's bounds or reported so.
      bool on_path = false;
      for (int v = t; v >= 0; v = f.node(v).parent) on_path |= v == inf;
      EXPECT_TRUE(on_path);
    }
  }
  EXPECT_GT(switches, 250);
  EXPECT_GT(infeasible_seen, 0) << "the fixture's random bounds cross on some paths";
  EXPECT_GT(f.ctx.nodes.used, 100);
  // Fathom random subtrees, the current node's among them: pool counts stay
  // consistent and the working LP follows the current node up.
  int fathomed = 0;
  for (int round = 0; round < 12; ++round) {
    int bins;
    int live = count_live(f, roots, &bins);
    ASSERT_EQ(f.ctx.nodes.used - f.ctx.nodes.free_count, live);
    ASSERT_EQ(f.ctx.nodes.bin_used - f.ctx.nodes.bin_free_count, bins);
    int v = round == 0 ? f.ctx.cur_node : (int)(g() % f.ctx.nodes.used);
    bool is_live = false;
    std::function<void(int)> find = [&](int w) {
      if (w == v) is_live = true;
      if (f.node(w).flags & NODE_HAS_FIRST) find(f.node(w).first_child);
      if (f.node(w).flags & NODE_HAS_SECOND) find(f.node(w).second_child);
    };
    for (int r : roots) find(r);
    if (!is_live || f.node(v).parent < 0) continue;
    ASSERT_EQ(node_fathom(&f.node(v), &f.ctx), 0);
    ++fathomed;
    ASSERT_EQ(bnb_update_bounds_stack(&f.ctx, nullptr), 0);
    if (f.ctx.cur_node >= 0) expect_at(f, f.ctx.cur_node);
  }
  EXPECT_GE(fathomed, 3);
  int bins;
  EXPECT_EQ(f.ctx.nodes.used - f.ctx.nodes.free_count, count_live(f, roots, &bins));
}

TEST(NodeTree, InfiniteIntegerBoundsReachTheModelAsInfinity) {
  TreeFixture f(1, 1, 1);
  int r = f.new_root();
  int free_col = f.n - 1;
  int a = f.son(r, MOD_INT_UB, free_col, 3);
  ASSERT_EQ(node_constructLP(r, a, &f.ctx, nullptr), 0);
  EXPECT_EQ(model_ub(f.model, free_col), 3);
  EXPECT_EQ(model_lb(f.model, free_col), -1e30);
  ASSERT_EQ(node_constructLP(a, r, &f.ctx, nullptr), 0);
  EXPECT_EQ(f.ub(free_col), INT_BOUND_INF);
  EXPECT_EQ(model_ub(f.model, free_col), 1e30);
}

TEST(NodeTree, FailedModelChangeStopsTheMoveWith2015) {
  TreeFixture f(1, 1, 1);
  int r = f.new_root();
  int a = f.son(r, MOD_INT_UB, f.nbin, 3);
  // A working model without these columns refuses every bound change.
  Model *keep = f.ctx.model;
  f.ctx.model = f.te.model();
  EXPECT_EQ(node_constructLP(r, a, &f.ctx, nullptr), 2015);
  EXPECT_EQ(f.ctx.tree_error, 2015);
  f.ctx.model = keep;
}

}  // namespace
