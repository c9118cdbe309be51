// The infeasible-subtree scan-back on small hand-built trees: splicing
// single-child ancestors, global contra bounds, hoisting the contra branching
// to the highest ancestor the row test or the relaxed LP proves, the working
// LP left at the node the search continues from, and the settings that switch
// it off; then whole searches with it on against the known optima.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "search_fixture.h"

namespace {

// Binaries x0..x3: x0 + x1 + x3 >= 1, x1 + x2 + x3 >= 1, x0 + x2 + x3 >= 1,
// x0 + x1 + x2 <= 1.4. With x3 <= 0 alone no row fails and propagation moves
// nothing, but the LP is infeasible (the three rows need a sum of 1.5); once
// x2 <= 0 as well, propagation fixes x0 and x1 to 1 and the last row fails.
DenseMip lp_model() {
  DenseMip d;
  d.rows = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 0}};
  d.types = "GGGL";
  d.rhs = {1, 1, 1, 1.4};
  d.c = {1, 1, 1, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  return d;
}

// top -> {A: x2 <= 0, A': x2 >= 1}; A -> {B: x1 >= 1, B': x1 <= 0};
// B -> {N: x3 <= 0, S: x3 >= 1}. The working LP is at N.
struct ThreeLevels {
  SmallTree t;
  int A, A2, B, B2, N, S;
  explicit ThreeLevels(const DenseMip &d, int reorder_level = 10) {
    t.load(d);
    t.ctx->treereorderlevel = reorder_level;
    t.ctx->treereordermode = 0;
    A = t.son(t.top, MOD_INT_UB, 2, 0);
    A2 = t.hang(t.top, MOD_INT_LB, 2, 1, true);
    B = t.son(A, MOD_INT_LB, 1, 1);
    B2 = t.hang(A, MOD_INT_UB, 1, 0, true);
    N = t.son(B, MOD_INT_UB, 3, 0);
    S = t.hang(B, MOD_INT_LB, 3, 1, true);
  }
  BnbNode &nd(int k) { return *tnode(t.ctx, k); }
};

}  // namespace

TEST(RemoveCutoffNodes, SplicesSingleChildAncestorsUpToABranchingOne) {
  SmallTree t;
  t.load(two_level_model());
  BnbContext *ctx = t.ctx;
  // top -> {A: x0 <= 0, A'}; A -> P: x1 >= 1 (alone) -> Q: rhs change (alone) -> N: x2 >= 1.
  int A = t.son(t.top, MOD_INT_UB, 0, 0);
  t.hang(t.top, MOD_INT_LB, 0, 1, true);
  int P = t.son(A, MOD_INT_LB, 1, 1);
  int Q = t.son(P, MOD_INT_LB, 3, 0);  // changes nothing; then made a special kind without a row
  tnode(ctx, Q)->mod.kind = MOD_RHS;
  tnode(ctx, Q)->mod.index = -1;
  int N = t.son(Q, MOD_INT_LB, 2, 1);
  t.hang(A, MOD_INT_LB, 0, 0, true);  // A branches twice: the splicing stops below it
  int free_before = ctx->nodes.free_count;
  int all_simple = 1;
  ASSERT_EQ(remove_cutoff_nodes(ctx, N, &all_simple), 0);
  EXPECT_EQ(all_simple, 0) << "the special ancestor clears the flag";
  EXPECT_EQ(tnode(ctx, N)->parent, A);
  EXPECT_EQ(tnode(ctx, A)->first_child, N);
  EXPECT_EQ(ctx->nodes.free_count, free_before + 2) << "P and Q went back to the pool";
  EXPECT_EQ(t.lb(1), 0) << "P's bound left the working LP";
  EXPECT_EQ(t.lb(2), 1) << "the node's own bound stays";
  EXPECT_EQ(ctx->model->padL[1], 0);
  // A root never goes: a son of the top keeps its parent.
  all_simple = 1;
  ASSERT_EQ(remove_cutoff_nodes(ctx, A, &all_simple), 0);
  EXPECT_EQ(tnode(ctx, A)->parent, t.top);
  EXPECT_EQ(all_simple, 1);
}

TEST(AddContraBound, OppositeBranchingBecomesGlobalEverywhere) {
  struct Case {
    int kind, value;
    int32_t want_lb, want_ub;
    int flag;
  } cases[] = {
      {MOD_INT_UB, 2, 3, 5, 0x40},  // x <= 2 infeasible: x >= 3
      {MOD_INT_LB, 3, 0, 2, 0x40},  // x >= 3 infeasible: x <= 2
      {MOD_INT_UB, 4, 5, 5, 0x20},  // x <= 4 infeasible: x = 5, fixed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.value);
    SmallTree t;
    DenseMip d = two_level_model();
    d.vtypes = "BBBI";
    d.ub[3] = 5;
    t.load(d);
    BnbContext *ctx = t.ctx;
    std::vector<double> work(ctx->lp.nrows + 1);
    auto setup_rows = [&] {
      return lpdata_setup_rowbounds2(&ctx->lp, ctx->model, work.data(), 0, ctx->orig_lb, ctx->orig_ub,
                                     ctx->ip.int_index, ctx->ip.int_lb, ctx->ip.int_ub);
    };
    setup_rows();
    int N = t.son(t.top, c.kind, 3, c.value);
    undo_modification(tnode(ctx, N), ctx, 0, 0, 1);
    ctx->cur_node = t.top;
    add_contra_bound(N, ctx);
    EXPECT_EQ(t.lb(3), c.want_lb);
    EXPECT_EQ(t.ub(3), c.want_ub);
    EXPECT_EQ(ctx->orig_lb[3], c.want_lb);
    EXPECT_EQ(ctx->orig_ub[3], c.want_ub);
    EXPECT_EQ(ctx->model->padL[3], c.want_lb);
    EXPECT_EQ(ctx->model->padU[3], c.want_ub);
    EXPECT_TRUE(ctx->ip.int_flags[ctx->ip.int_index[3]] & c.flag);
    // The row activity bounds equal a fresh computation over the new bounds.
    RowActivity inc, fresh;
    inc.save(ctx->lp);
    setup_rows();
    fresh.save(ctx->lp);
    EXPECT_EQ(inc.res_min, fresh.res_min);
    EXPECT_EQ(inc.res_max, fresh.res_max);
    EXPECT_EQ(inc.nfin_min, fresh.nfin_min);
    EXPECT_EQ(inc.nfin_max, fresh.nfin_max);
  }
}

TEST(ScanBack, RowTestHoistsTheContraBranchingBelowTheProvenAncestor) {
  DenseMip d = two_level_model();
  d.rows[0] = {0, 0, 1, 1};  // x2 + x3 >= 1: x3 <= 0 fails wherever x2 <= 0 (below A)
  ThreeLevels f(d);
  BnbContext *ctx = f.t.ctx;
  int out = -1, err = 0, removed = 0;
  EXPECT_EQ(bnb_scanback_infeas(ctx, f.N, 3, &out, 0, &err, &removed), 1);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(removed, 0);
  int C = f.nd(f.A).first_child;
  ASSERT_NE(C, f.B);
  EXPECT_EQ(f.nd(C).parent, f.A);
  EXPECT_EQ(f.nd(C).mod.kind, MOD_INT_LB);
  EXPECT_EQ(f.nd(C).mod.index, 3);
  EXPECT_EQ(f.nd(C).mod.new_value, 1);
  EXPECT_EQ(f.nd(C).mod.old_value, 0);
  EXPECT_EQ(f.nd(C).first_child, f.B);
  EXPECT_EQ(f.nd(C).second_child, f.B2);
  EXPECT_EQ(f.nd(f.B).parent, C);
  EXPECT_EQ(f.nd(f.B2).parent, C);
  EXPECT_EQ(f.nd(f.A).flags & (NODE_HAS_FIRST | NODE_HAS_SECOND), NODE_HAS_FIRST);
  // The working LP is at N's parent in the new tree: x1 >= 1, x2 <= 0, x3 >= 1.
  EXPECT_EQ(ctx->cur_node, f.B);
  EXPECT_EQ(f.t.lb(3), 1);
  EXPECT_EQ(f.t.ub(3), 1);
  EXPECT_EQ(ctx->model->padL[3], 1);
  EXPECT_EQ(f.t.lb(1), 1);
  EXPECT_EQ(f.t.ub(2), 0);
  EXPECT_EQ(ctx->orig_lb[3], 0) << "not global: the top does not prove it";
  // The node is fathomed as usual; then the sibling subtree of B sees the
  // contra bound, the other side of the top does not.
  tnode(ctx, f.N)->flags |= NODE_INSERTED;
  ASSERT_EQ(node_fathom_dead(tnode(ctx, f.N), ctx), 0);
  ASSERT_EQ(node_constructLP(ctx->cur_node, f.B2, ctx, nullptr), 0);
  EXPECT_EQ(f.t.lb(3), 1);
  EXPECT_EQ(f.t.ub(1), 0);
  ASSERT_EQ(node_constructLP(f.B2, f.A2, ctx, nullptr), 0);
  EXPECT_EQ(f.t.lb(3), 0);
  EXPECT_EQ(f.t.lb(2), 1);
  ASSERT_EQ(node_constructLP(f.A2, f.t.top, ctx, nullptr), 0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(f.t.lb(c), 0) << c;
    EXPECT_EQ(f.t.ub(c), 1) << c;
    EXPECT_EQ(ctx->model->padL[c], 0) << c;
    EXPECT_EQ(ctx->model->padU[c], 1) << c;
  }
}

TEST(ScanBack, ProofAtTheTopMakesTheContraBoundGlobal) {
  DenseMip d = two_level_model();
  d.ub[0] = 0;  // x0 = 0: x3 >= 1 holds in the whole tree
  ThreeLevels f(d);
  BnbContext *ctx = f.t.ctx;
  int nodes_before = ctx->nodes.used - ctx->nodes.free_count;
  int out = -1, err = 0, removed = 0;
  EXPECT_EQ(bnb_scanback_infeas(ctx, f.N, 3, &out, 0, &err, &removed), 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ctx->orig_lb[3], 1);
  EXPECT_EQ(f.t.lb(3), 1);
  EXPECT_EQ(ctx->model->padL[3], 1);
  EXPECT_EQ(ctx->nodes.used - ctx->nodes.free_count, nodes_before) << "no contra node";
  EXPECT_EQ(f.nd(f.A).first_child, f.B);
  EXPECT_EQ(ctx->cur_node, f.B);
  ASSERT_EQ(node_constructLP(ctx->cur_node, f.A2, ctx, nullptr), 0);
  EXPECT_EQ(f.t.lb(3), 1) << "the global bound survives the move to the other side";
}

TEST(ScanBack, PropagationAndTheRelaxedLpProveWhatNoSingleRowShows) {
  for (int lp_allowed : {1, 0}) {
    SCOPED_TRACE(lp_allowed);
    // The LP runs only for ancestors no deeper than the reorder level: with
    // level 1 and the ancestors moved deeper it never runs.
    ThreeLevels f(lp_model(), lp_allowed ? 10 : 1);
    BnbContext *ctx = f.t.ctx;
    if (!lp_allowed) {
      f.nd(f.t.top).depth = 6;
      f.nd(f.A).depth = f.nd(f.A2).depth = 7;
      f.nd(f.B).depth = f.nd(f.B2).depth = 8;
      f.nd(f.N).depth = f.nd(f.S).depth = 9;
    }
    int out = -1, err = 0, removed = 0;
    bnb_scanback_infeas(ctx, f.N, 3, &out, 0, &err, &removed);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ctx->n_scanback_moves, 1);
    if (lp_allowed) {
      EXPECT_EQ(ctx->orig_lb[3], 1) << "the LP at the top proves x3 >= 1";
      EXPECT_EQ(f.nd(f.A).first_child, f.B);
    } else {
      EXPECT_EQ(ctx->orig_lb[3], 0);
      int C = f.nd(f.A).first_child;
      EXPECT_NE(C, f.B) << "propagation proves it below A";
      EXPECT_EQ(f.nd(C).mod.kind, MOD_INT_LB);
      EXPECT_EQ(f.nd(f.B).parent, C);
    }
    EXPECT_EQ(f.t.lb(3), 1);
    EXPECT_EQ(ctx->cur_node, f.B);
  }
}

TEST(ScanBack, CutOffNodeProvenByItsOwnReducedCosts) {
  // min 5 x0 + x1 + x2 + x3 with x0 + x3 >= 1: x3 <= 0 costs at least 5
  // anywhere, so with an incumbent of 3 the node's duals prove x3 >= 1 at the
  // top without any further LP (the ancestors are too deep for one).
  DenseMip d = two_level_model();
  d.c = {5, 1, 1, 1};
  ThreeLevels f(d, 1);
  BnbContext *ctx = f.t.ctx;
  f.nd(f.A).depth = f.nd(f.A2).depth = 7;
  f.nd(f.t.top).depth = 6;
  f.nd(f.B).depth = f.nd(f.B2).depth = 8;
  f.nd(f.N).depth = f.nd(f.S).depth = 9;
  int st = 0, aux = 0;
  bnb_optimizeLP(ctx, &st, 4, ctx->dwork, 1, &aux, -1, -1, -1, -1, -1e30, 0, 0, 18);
  ASSERT_EQ(st == 1 || st == 2, true) << st;
  ASSERT_EQ(ctx->lp_bty_invalid, 0);
  ctx->prune_obj = 3;
  int out = -1, err = 0, removed = 0;
  for (int status : {3, 10}) {
    SCOPED_TRACE(status);
    bnb_scanback_infeas(ctx, f.N, status, &out, 0, &err, &removed);
    EXPECT_EQ(err, 0);
    // An infeasible node has no duals to use; the cut-off one does.
    EXPECT_EQ(ctx->orig_lb[3], status == 10 ? 1 : 0);
  }
  // Stale duals (the node was cut off by its inherited bound) prove nothing.
  ThreeLevels g(d, 1);
  g.t.ctx->lp_bty_invalid = 1;
  g.t.ctx->prune_obj = 3;
  bnb_scanback_infeas(g.t.ctx, g.N, 10, &out, 0, &err, &removed);
  EXPECT_EQ(g.t.ctx->orig_lb[3], 0);
}

TEST(ScanBack, NothingMovesWithoutAProofOrOutsideItsCases) {
  // The relaxed levels are feasible: the tree and the LP stay as they were.
  {
    ThreeLevels f(two_level_model());  // x0 + x3 >= 1 with x0 free above N
    BnbContext *ctx = f.t.ctx;
    int out = -1, err = 0, removed = 0;
    EXPECT_EQ(bnb_scanback_infeas(ctx, f.N, 3, &out, 0, &err, &removed), 0);
    EXPECT_EQ(f.nd(f.A).first_child, f.B);
    EXPECT_EQ(f.nd(f.B).parent, f.A);
    EXPECT_EQ(ctx->cur_node, f.N);
    EXPECT_EQ(f.t.ub(3), 0) << "the LP is still at the node";
    EXPECT_EQ(ctx->orig_lb[3], 0);
  }
  // Level 0 and a node that is not a bound branching do nothing.
  for (int variant = 0; variant < 2; ++variant) {
    DenseMip d = two_level_model();
    d.ub[0] = 0;
    ThreeLevels f(d, variant == 0 ? 0 : 10);
    BnbContext *ctx = f.t.ctx;
    if (variant == 1) f.nd(f.N).mod.kind = MOD_RHS;
    int out = -1, err = 0, removed = 0;
    EXPECT_EQ(bnb_scanback_infeas(ctx, f.N, 3, &out, 0, &err, &removed), 0);
    EXPECT_EQ(ctx->orig_lb[3], 0) << variant;
    EXPECT_EQ(ctx->cur_node, f.N) << variant;
  }
}

TEST(ScanBack, ReorderSettingsGateTheScan) {
  struct Case {
    int level, mode, sub_search, status;
    bool on;
  } cases[] = {
      {10, 0, 0, 10, true},  {10, 4, 0, 10, true},  {10, 3, 1, 3, false}, {0, 0, 1, 3, false},
      {10, 1, 0, 3, false},  {10, 1, 1, 3, true},   {10, 2, 0, 10, false}, {10, 2, 0, 3, true},
      {10, 2, 1, 10, true},
  };
  SmallTree t;
  t.load(two_level_model());
  for (const Case &c : cases) {
    t.ctx->treereorderlevel = c.level;
    t.ctx->treereordermode = c.mode;
    t.ctx->sub_search = c.sub_search;
    EXPECT_EQ(scanback_allowed(t.ctx, c.status), c.on)
        << "level " << c.level << " mode " << c.mode << " sub " << c.sub_search << " status " << c.status;
  }
  t.ctx->treereordermode = 0;
  t.ctx->is_transport = 1;
  EXPECT_FALSE(scanback_allowed(t.ctx, 3));
}

TEST(ScanBackSlow, OptimaWithTheScanOnEveryFathomedNode) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  for (int mode : {4, 2})
    for (const char *name : {"p0201", "lseu", "stein27", "flugpl", "bell3a", "misc03", "mod008", "rgn"}) {
      SCOPED_TRACE(mode);
      expect_optimum(name, {{VQ_IPARAM_MIP_TREEREORDERMODE, mode}, {VQ_IPARAM_MIP_TREEREORDERLEVEL, 10}});
    }
}
