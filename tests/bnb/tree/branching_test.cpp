// Branching: sons and their bounds and queues, splits without fractional
// values, the driver's direct choices and re-solve answer, pseudocost
// updates, bound lifting to the objective lattice, and the tree start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/tree/tree_branch.h"
#include "tree_fixture.h"

namespace {

struct BranchFixture : TreeFixture {
  std::vector<float> pc_up, pc_dn;
  std::vector<int32_t> frac;
  double *x;  // the LP snapshot's primal values

  BranchFixture() : TreeFixture(4, 3, 3, 7) {
    pc_up.assign(n, 1.0f);
    pc_dn.assign(n, 1.0f);
    frac.assign(n, 0);
    x = ctx.lp_sol.primal;
    std::fill(x, x + n, 0.0);
    ctx.ip.pcost_up = pc_up.data();
    ctx.ip.pcost_dn = pc_dn.data();
    ctx.ip.frac_list = frac.data();
    ctx.score_w_min = 6.25;
    ctx.score_w_max = 1;
    ctx.dive_threshold = 1e30;
    ctx.no_basis = 1;
    tree_ensure_pseudocost_arrays(&ctx);
  }
  int root() {
    int r = new_root();
    ctx.root_node = r;
    return r;
  }
};

TEST(MakeSons, SplitsAroundTheValueAndQueuesUpSonFirst) {
  BranchFixture f;
  int r = f.root();
  int col = f.nbin;  // general integer in [0, 20]
  // x = 4.3: up son >= 5, down son <= 4.
  ASSERT_EQ(make_sons(&f.ctx, r, 3, col, 4, 0.3, nullptr, nullptr), 0);
  const BnbNode &R = f.node(r);
  ASSERT_TRUE((R.flags & NODE_HAS_FIRST) && (R.flags & NODE_HAS_SECOND));
  const BnbNode &up = f.node(R.first_child), &dn = f.node(R.second_child);
  EXPECT_EQ(up.mod.kind, MOD_INT_LB);
  EXPECT_EQ(up.mod.new_value, 5);
  EXPECT_EQ(dn.mod.kind, MOD_INT_UB);
  EXPECT_EQ(dn.mod.new_value, 4);
  EXPECT_FLOAT_EQ(up.branch_frac, 0.3f);
  EXPECT_FLOAT_EQ(dn.branch_frac, 0.7f);
  EXPECT_EQ(up.depth, 1);
  EXPECT_EQ(f.ctx.child_count, 2);
  EXPECT_EQ(f.ctx.child_list[0], R.first_child);
  EXPECT_EQ(f.ctx.n_active_nodes, 2);
  // x = -2.4 (o < 0, v = -2 with -3 allowed): up son >= -2, down son <= -3.
  int free_col = f.n - 1;
  int a = R.first_child;
  ASSERT_EQ(make_sons(&f.ctx, a, 3, free_col, -2, -0.4, nullptr, nullptr), 0);
  EXPECT_EQ(f.node(f.node(a).first_child).mod.new_value, -2);
  EXPECT_EQ(f.node(f.node(a).second_child).mod.new_value, -3);
  // The dive list holds four: further sons go to the heap.
  int b = f.node(a).first_child;
  ASSERT_EQ(make_sons(&f.ctx, b, 3, col, 7, 0.5, nullptr, nullptr), 0);
  EXPECT_EQ(f.ctx.child_count, 4);
  EXPECT_EQ(f.ctx.open_heap.size, 2);
  EXPECT_TRUE(f.node(f.node(b).first_child).flags & NODE_IN_HEAP);
  EXPECT_EQ(f.ctx.n_active_nodes, 6);
}

TEST(MakeSons, FixedVariableGivesOneSonAndHeapWithoutIncumbent) {
  BranchFixture f;
  int r = f.root();
  f.lb(f.nbin) = f.ub(f.nbin) = 3;
  ASSERT_EQ(make_sons(&f.ctx, r, 1, f.nbin, 3, 0.2, nullptr, nullptr), 0);
  EXPECT_TRUE(f.node(r).flags & NODE_HAS_FIRST);
  EXPECT_FALSE(f.node(r).flags & NODE_HAS_SECOND);
  const BnbNode &s = f.node(f.node(r).first_child);
  EXPECT_EQ(s.mod.old_value, s.mod.new_value);
  // Above the dive threshold without an incumbent: both sons to the heap.
  f.ctx.dive_threshold = 5;
  f.node(r).bound = 10;
  f.lb(f.nbin) = 0;
  f.ub(f.nbin) = 20;
  int q = f.node(r).first_child;
  f.node(q).bound = 10;
  ASSERT_EQ(make_sons(&f.ctx, q, 2, f.nbin + 1, 2, 0.5, nullptr, nullptr), 0);
  EXPECT_EQ(f.ctx.open_heap.size, 2);
}

TEST(NoFracs, SplitValues) {
  struct Case {
    int32_t lb, ub;
    int down, up;
  } cases[] = {{0, 10, 5, 6}, {3, 2000000, 4, 5}, {-2000000, 5, 0, 1}};
  for (const Case &c : cases) {
    BranchFixture f;
    int r = f.root();
    // Only the free column is unfixed.
    for (int j = 0; j < f.n - 1; ++j) f.lb(j) = f.ub(j) = 0;
    f.lb(f.n - 1) = c.lb;
    f.ub(f.n - 1) = c.ub;
    ASSERT_EQ(node_branchandSpawnChildren_no_fracs(r, &f.ctx), 0);
    EXPECT_EQ(f.node(f.node(r).second_child).mod.new_value, c.down) << c.lb << " " << c.ub;
    EXPECT_EQ(f.node(f.node(r).first_child).mod.new_value, c.up) << c.lb << " " << c.ub;
  }
}

TEST(Driver, AllCandidatesFixedAsksForAResolve) {
  BranchFixture f;
  int r = f.root();
  f.frac[0] = f.nbin;
  f.x[f.nbin] = 2.5;
  f.ctx.ip.n_frac = 1;
  f.lb(f.nbin) = f.ub(f.nbin) = 2;  // fixed since the LP
  int resolve = -1, pruned = -1, unchanged = 1;
  ASSERT_EQ(node_branchandSpawnChildren(r, &f.ctx, &resolve, 0, &pruned, &unchanged), 0);
  EXPECT_EQ(resolve, 1);
  EXPECT_EQ(pruned, 0);
  EXPECT_FALSE(f.node(r).flags & NODE_HAS_FIRST) << "never branched";
}

TEST(Driver, BranchesOnTheScoredCandidate) {
  BranchFixture f;
  int r = f.root();
  // Two candidates; the second has much larger pseudocosts.
  f.frac[0] = f.nbin;
  f.frac[1] = f.nbin + 1;
  f.x[f.nbin] = 2.5;
  f.x[f.nbin + 1] = 7.5;
  f.pc_up[f.nbin + 1] = f.pc_dn[f.nbin + 1] = 100;
  f.ctx.ip.n_frac = 2;
  f.ctx.strongbranchlevel = f.ctx.strongbranchdonum = 0;  // the scores alone choose, no trial LPs
  int resolve = -1, pruned = -1, unchanged = 1;
  ASSERT_EQ(node_branchandSpawnChildren(r, &f.ctx, &resolve, 0, &pruned, &unchanged), 0);
  EXPECT_EQ(resolve, 0);
  ASSERT_TRUE(f.node(r).flags & NODE_HAS_FIRST);
  EXPECT_EQ(f.node(f.node(r).first_child).mod.index, f.nbin + 1);
  EXPECT_EQ(f.node(f.node(r).first_child).mod.new_value, 8);
}

TEST(Pseudocost, TreeUpdates) {
  BranchFixture f;
  int r = f.root();
  int i = f.nbin;
  ASSERT_EQ(make_sons(&f.ctx, r, 2, i, 4, 0.5, nullptr, nullptr), 0);
  int up = f.node(r).first_child, dn = f.node(r).second_child;
  f.node(r).bound = 10;
  // First observation replaces the initial value whatever the weight.
  f.node(up).bound = 13;
  node_update_pseudocosts(up, &f.ctx, 0);
  EXPECT_FLOAT_EQ(f.pc_up[i], 3 / 0.5);
  EXPECT_TRUE(f.iflags(i) & 0x1);
  // A second observation is smoothed with weight 0.5.
  f.node(up).bound = 11;
  node_update_pseudocosts(up, &f.ctx, 0);
  EXPECT_FLOAT_EQ(f.pc_up[i], 0.5f * 6 + 0.5f * 2);
  // Infeasible child of an unlearned direction without incumbent: untouched.
  node_update_pseudocosts(dn, &f.ctx, -1);
  EXPECT_FLOAT_EQ(f.pc_dn[i], 1.0f);
  // A learned direction infeasible: halves the sum and doubles it again for
  // a range of at most 20.
  f.ctx.search_status = 3;
  f.ctx.prune_obj = 20;
  f.ctx.global_bound = 10;
  node_update_pseudocosts(up, &f.ctx, -1);
  EXPECT_FLOAT_EQ(f.pc_up[i], (0.5f * (10 + 4)) * 2);
}

TEST(LatticeBounds, RoundUpOnlyWithAKnownOrigin) {
  BranchFixture f;
  f.ctx.obj_improve_step = 1;
  f.ctx.obj_unit = 1;
  EXPECT_EQ(bnb_local_bound_obj(&f.ctx, 3.2), 3.2) << "origin unknown: unchanged";
  f.ctx.obj_step_const_set = 1;
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj(&f.ctx, 3.2), 4);
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj(&f.ctx, -2.5), -2);
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj(&f.ctx, 3.00001), 3.00001);
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj(&f.ctx, 2e8), 2e8);
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj_objstep(&f.ctx, 1.2, 0.5), 1.5);
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj_objstep(&f.ctx, 1.2, 0.0005), 1.2);
  EXPECT_DOUBLE_EQ(bnb_global_bound_obj(&f.ctx, 2.99999), 2.99999);
  EXPECT_DOUBLE_EQ(bnb_global_bound_obj(&f.ctx, -2.00005), -2);
  // Fixed columns costing 0.5 shift the lattice to ... -0.5, 0.5, 1.5 ...
  f.ctx.obj_step_const = 0.5;
  EXPECT_DOUBLE_EQ(bnb_local_bound_obj(&f.ctx, 1.2), 1.5);
}

TEST(NodeBounds, PropagationStopsAndDeadNodesNameTheirAncestor) {
  BranchFixture f;
  int r = f.root();
  int a = f.son(r, MOD_INT_UB, f.nbin, 3);
  int b = f.son(r, MOD_INT_LB, f.nbin, 4);
  int a1 = f.son(a, MOD_INT_UB, f.nbin + 1, 3);
  f.node(r).bound = f.node(a).bound = f.node(b).bound = f.node(a1).bound = 1;
  f.node(b).bound = 5;
  int cand;
  f.node(a1).bound = 3;
  EXPECT_EQ(bound_updateLocalBounds(&f.ctx, a1, &cand, 3), 1);
  EXPECT_DOUBLE_EQ(f.node(a).bound, 3);
  EXPECT_DOUBLE_EQ(f.node(r).bound, 3);
  EXPECT_DOUBLE_EQ(f.ctx.global_bound, 3);
  EXPECT_EQ(bound_updateLocalBounds(&f.ctx, a1, &cand, 2), 0) << "the parent is already higher";
  // a1 dies as a's only child: a is the candidate; the root takes b's bound.
  EXPECT_EQ(bound_dead_updateLocalBounds(&f.ctx, a1, &cand), 0);
  EXPECT_EQ(cand, a);
  EXPECT_DOUBLE_EQ(f.node(r).bound, 5);
}

TEST(TreeStart, RootOnTheDiveListAndNodeRules) {
  BranchFixture f;
  f.ctx.no_basis = 0;
  for (int mode : {0, 1, 2, 5, 7, 9}) {
    f.ctx.nodeselrule = mode;
    heap_unload(&f.ctx.open_heap);
    ASSERT_EQ(bnb_init_loop(&f.ctx, 0), 0);
    EXPECT_EQ(f.ctx.node_cmp, node_compare_for_mode(mode == 0 ? 4 : mode));
    EXPECT_EQ(f.ctx.child_count, 1);
    EXPECT_EQ(f.ctx.child_list[0], f.ctx.root_node);
    EXPECT_EQ(f.ctx.n_active_nodes, 1);
    EXPECT_TRUE(heap_isEmpty(&f.ctx.open_heap));
    EXPECT_EQ(f.ctx.nodes.capacity, 32000);
    EXPECT_GE(f.ctx.basis_pool.fixed ? f.ctx.basis_pool.capacity : f.ctx.basis_pool.slot_capacity, 100);
  }
  EXPECT_EQ(node_compare_for_mode(7), node_worstEstimate);
}

TEST(TreeStart, ScalingOffAfterRepeatedFailures) {
  BranchFixture f;
  int method = 0, warm = 0;
  f.ctx.node_lp_solves = 30;
  f.ctx.node_lp_errors = 16;
  f.ctx.basis_loaded = 4;
  init_optimizeLP(&f.ctx, 1, 0, 0, 0, &method, &warm);
  EXPECT_EQ(f.ctx.scaling_state, 2);
  EXPECT_EQ(method, 2);
  EXPECT_EQ(warm, 1);
  int scale = -1;
  VQgetModelIntParameter(f.model, VQ_IPARAM_LP_SCALE, &scale);
  EXPECT_EQ(scale, 0);
  // A tall linear model at the root does not prefer dual and is unusual
  // enough for the barrier.
  int pd, pb, bar, nlp;
  int keep_n = f.ctx.lp.ncols, keep_m = f.ctx.lp.nrows;
  f.ctx.lp.ncols = 200;
  f.ctx.lp.nrows = 10000;
  f.ctx.basis_loaded = 0;
  f.ctx.topopt = 0;
  init_opt_loop(&f.ctx, 1, &pd, &pb, &bar, &method, &nlp);
  EXPECT_EQ(pd, 0);
  EXPECT_EQ(pb, 1);
  EXPECT_EQ(method, 1);
  f.ctx.lp.ncols = keep_n;
  f.ctx.lp.nrows = keep_m;
}

TEST(ObjectiveCut, SingleEntryObjectiveLinksToTheBinary) {
  BranchFixture f;
  f.ctx.obj_improve_step = 1;
  SbEntry e{};
  e.col = 1;  // a binary
  e.v = 0;
  e.f = 0.4f;
  e.a = {1, 12.0, 0, 0};
  e.b = {1, 15.0, 0, 0};
  SbHistory h{1, 1, &e};
  // More than one objective entry and a child within 0.01(|z|+1): nothing.
  e.a.obj = 10.05;
  e.b.obj = 10.05;
  EXPECT_EQ(add_obj_cut(&f.ctx, 0, &h, 1, 0, 10.0), 0);
  e.a.obj = 12.0;
  e.b.obj = 15.0;
  // A single objective entry on column 5 with coefficient 2.
  int32_t *keep_idx = f.ctx.lp.obj_nz_index;
  double *keep_val = f.ctx.lp.obj_nz_value;
  int keep_nnz = f.ctx.lp.obj_nnz;
  int32_t idx = 5;
  double val = 2.0;
  f.ctx.lp.obj_nz_index = &idx;
  f.ctx.lp.obj_nz_value = &val;
  f.ctx.lp.obj_nnz = 1;
  EXPECT_EQ(add_obj_cut(&f.ctx, 0, &h, 1, 1, 10.0), 0) << "below the top node";
  EXPECT_EQ(cp_num_cuts(f.model), 0);
  EXPECT_EQ(add_obj_cut(&f.ctx, 0, &h, 1, 0, 10.0), 1);
  ASSERT_EQ(cp_num_cuts(f.model), 1);
  int nnz = 0, ind[2] = {-1, -1};
  double vals[2] = {0, 0}, rhs = 0;
  char type = 0;
  VQgetCut(f.model, 0, nullptr, nullptr, nullptr, &type, &nnz, ind, vals, &rhs);
  ASSERT_EQ(nnz, 2);
  EXPECT_EQ(ind[0], 1);
  EXPECT_DOUBLE_EQ(vals[0], -3.0);
  EXPECT_EQ(ind[1], 5);
  EXPECT_DOUBLE_EQ(vals[1], 2.0);
  EXPECT_DOUBLE_EQ(rhs, 12.0);
  EXPECT_EQ(type, 'G');
  // A side that was not solved is no proven bound: no cut from it.
  e.b.valid = 0;
  EXPECT_EQ(add_obj_cut(&f.ctx, 0, &h, 1, 0, 10.0), 0);
  EXPECT_EQ(cp_num_cuts(f.model), 1);
  f.ctx.lp.obj_nz_index = keep_idx;
  f.ctx.lp.obj_nz_value = keep_val;
  f.ctx.lp.obj_nnz = keep_nnz;
}

TEST(Selection, PrioritiesRulesAndTies) {
  BranchFixture f;
  // Top-priority group: the two candidates of priority 3 go to the end.
  std::vector<int32_t> prio(f.n, 0);
  int32_t cols[4] = {f.nbin, f.nbin + 1, f.nbin + 2, 0};
  prio[f.nbin] = 1;
  prio[f.nbin + 1] = 3;
  prio[f.nbin + 2] = 3;
  prio[0] = 2;
  double o[4] = {0.5, 0.5, 0.5, 0.5};
  int32_t v[4] = {1, 2, 3, 0};
  int g = 0, excl = 0;
  put_maxpri_end(4, cols, o, v, prio.data(), &g, &excl, &f.ctx, 0);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(prio[cols[2]], 3);
  EXPECT_EQ(prio[cols[3]], 3);
  // All of one priority: the whole list.
  std::vector<int32_t> flat(f.n, 7);
  put_maxpri_end(4, cols, o, v, flat.data(), &g, &excl, &f.ctx, 0);
  EXPECT_EQ(g, 4);
  // Empty and single lists; on equal scores a later binary wins.
  EXPECT_EQ(node_naiveSelectVar2(0, cols, o, v, &f.ctx, nullptr, 0, 0), -1);
  EXPECT_EQ(node_naiveSelectVar2(1, cols, o, v, &f.ctx, nullptr, 0, 0), 0);
  int32_t bins[2] = {1, 2};
  int32_t bv[2] = {0, 0};
  EXPECT_EQ(node_naiveSelectVar2(2, bins, o, bv, &f.ctx, nullptr, 0, 0), 1);
  EXPECT_EQ(node_naiveSelectVar_feas(0, cols, o, &f.ctx), -1);
  // Strong branching's pick: nothing learned, everything moved to the tail.
  int moved = 0;
  EXPECT_EQ(node_naiveSelectVar_qp3(4, cols, o, v, &moved, &f.ctx, 0), -1);
  EXPECT_EQ(moved, 4);
  // Learned candidates are scored; the larger pseudocosts win.
  for (int k = 0; k < 4; ++k) f.iflags(cols[k]) |= 0x3;
  f.pc_up[cols[1]] = f.pc_dn[cols[1]] = 50;
  EXPECT_EQ(node_naiveSelectVar_qp3(4, cols, o, v, &moved, &f.ctx, 0), 1);
  EXPECT_EQ(moved, 0);
  // Trial order: heaviest first after the kept leading entry.
  PosWeight pairs[4];
  node_sortlist_useweigth_qp(4, o, cols, v, &f.ctx, pairs, 0, 0, 1);
  const int32_t *order = reinterpret_cast<const int32_t *>(pairs);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);
  std::vector<int32_t> all(order, order + 4);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(Driver, MaximumCoefficientRuleSkipsScoring) {
  BranchFixture f;
  int r = f.root();
  f.frac[0] = f.nbin;
  f.frac[1] = f.nbin + 1;
  f.x[f.nbin] = 2.5;
  f.x[f.nbin + 1] = 7.5;
  f.ctx.ip.n_frac = 2;
  // The column with the larger sum of |coefficients| wins whatever the
  // pseudocosts say.
  auto colsum = [&](int j) {
    double s = 0;
    for (int q = f.model->paiAcols[j]; q < f.model->paiAcols[j] + f.model->panAcols[j]; ++q)
      s += std::fabs(f.model->padAcoef[q]);
    return s;
  };
  int want = colsum(f.nbin) >= colsum(f.nbin + 1) ? f.nbin : f.nbin + 1;
  int other = want == f.nbin ? f.nbin + 1 : f.nbin;
  f.pc_up[other] = f.pc_dn[other] = 1000;
  f.ctx.branchrule = 4;
  int resolve = -1, pruned = -1, unchanged = 1;
  ASSERT_EQ(node_branchandSpawnChildren(r, &f.ctx, &resolve, 0, &pruned, &unchanged), 0);
  ASSERT_EQ(resolve, 0);
  EXPECT_EQ(f.node(f.node(r).first_child).mod.index, want);
}

TEST(MakeSons, SonsShareTheBasisUntilTheLastOneLeaves) {
  BranchFixture f;
  f.ctx.no_basis = 0;
  ASSERT_EQ(node_create_BasicPool(&f.ctx.basis_pool, 4, f.n, f.m, 0), 0);
  int r = f.root();
  int slot = node_get_free_basic(&f.ctx.basis_pool, 0, 1);
  ASSERT_GE(slot, 0);
  f.node(r).basis = slot;
  ASSERT_EQ(make_sons(&f.ctx, r, 2, f.nbin, 4, 0.5, nullptr, nullptr), 0);
  bnb_free_basic(&f.ctx, r);  // the branched node gives up its slot
  EXPECT_EQ(node_usebasic(&f.ctx.basis_pool, slot), 2);
  int a = f.node(r).first_child, b = f.node(r).second_child;
  EXPECT_EQ(f.node(a).basis, slot);
  ASSERT_EQ(node_fathom(&f.node(a), &f.ctx), 0);
  EXPECT_EQ(node_usebasic(&f.ctx.basis_pool, slot), 1);
  EXPECT_EQ(f.ctx.basis_pool.free_count + f.ctx.basis_pool.list_free_count, 0);
  EXPECT_EQ(f.ctx.n_active_nodes, 1);
  EXPECT_EQ(f.ctx.child_count, 1);
  ASSERT_EQ(node_fathom_dead(&f.node(b), &f.ctx), 0);
  EXPECT_EQ(node_usebasic(&f.ctx.basis_pool, slot), 0);
  EXPECT_EQ(f.ctx.basis_pool.free_count + f.ctx.basis_pool.list_free_count, 1) << "the slot is free again";
  EXPECT_EQ(f.ctx.n_active_nodes, 0);
  EXPECT_EQ(f.ctx.child_count, 0);
  EXPECT_EQ(f.ctx.nodes.used - f.ctx.nodes.free_count, 1) << "the search root stays";
}

}  // namespace
