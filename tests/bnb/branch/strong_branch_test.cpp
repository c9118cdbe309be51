// Strong branching and the bounds it derives, end to end on MIPLIB 3
// instances under the settings that change its path, and on small models
// written for the trial LPs, the scan back and the GUB sons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/branch/branch.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "../search/search_fixture.h"

TEST(StrongBranchSlow, OptimaStayUnderEverySetting) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  const std::vector<std::pair<const char *, std::vector<MipSetting>>> cases = {
      {"default", {}},
      {"no strong branching", {{VQ_IPARAM_MIP_STRONGBRANCHLEVEL, 0}, {VQ_IPARAM_MIP_STRONGBRANCHDONUM, 0}}},
      {"tree reorder 0", {{VQ_IPARAM_MIP_TREEREORDERLEVEL, 0}}},
      {"tree reorder 10", {{VQ_IPARAM_MIP_TREEREORDERLEVEL, 10}}},
      {"GUB branching", {{VQ_IPARAM_MIP_BRANCHRULE, 2}}},
      {"no cut branching", {{VQ_IPARAM_MIP_GENERAL_MODE, 0x10}}},
      {"deterministic", {{VQ_IPARAM_MIP_GENERAL_MODE, 0x2}}},
  };
  for (const char *name : {"p0033", "p0201", "lseu", "stein27"})
    for (const auto &c : cases) {
      SCOPED_TRACE(c.first);
      expect_optimum(name, c.second);
    }
}

TEST(StrongBranch, DeterministicModeRepeatsTheSearch) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  int branches[2] = {-1, -2};
  for (int run = 0; run < 2; ++run) {
    TestEnvModel te;
    ASSERT_EQ(read_miplib(te.model, "p0033"), 0);
    VQsetModelIntParameter(te.model, VQ_IPARAM_MIP_GENERAL_MODE, 0x2);
    int status = 0;
    ASSERT_EQ(VQsolveMIP(te.model, &status), 0);
    EXPECT_EQ(status, VQ_STATUS_OPTIMAL);
    VQgetInfo(te.model, VQ_IINFO_MIP_BRANCHCOUNT, &branches[run]);
  }
  EXPECT_EQ(branches[0], branches[1]);
}

namespace {

// What a trial must leave as it found it.
struct NodeState {
  std::vector<int32_t> lb, ub;
  std::vector<double> mlb, mub, res_max, res_min;
  std::vector<int32_t> nfin_min, nfin_max;
  int free_nodes, used_nodes, free_bins, used_bins;
  static NodeState of(const BnbContext *ctx) {
    NodeState s;
    const int ni = ctx->ip.n_int, n = ctx->lp.ncols, r = ctx->lp.nrows;
    s.lb.assign(ctx->ip.int_lb, ctx->ip.int_lb + ni);
    s.ub.assign(ctx->ip.int_ub, ctx->ip.int_ub + ni);
    s.mlb.assign(ctx->model->padL, ctx->model->padL + n);
    s.mub.assign(ctx->model->padU, ctx->model->padU + n);
    if (ctx->lp.row_res_max) {
      s.res_max.assign(ctx->lp.row_res_max, ctx->lp.row_res_max + r);
      s.res_min.assign(ctx->lp.row_res_min, ctx->lp.row_res_min + r);
      s.nfin_min.assign(ctx->lp.row_nfin_min, ctx->lp.row_nfin_min + r);
      s.nfin_max.assign(ctx->lp.row_nfin_max, ctx->lp.row_nfin_max + r);
    }
    s.free_nodes = ctx->nodes.free_count;
    s.used_nodes = ctx->nodes.used;
    s.free_bins = ctx->nodes.bin_free_count;
    s.used_bins = ctx->nodes.bin_used;
    return s;
  }
  bool operator==(const NodeState &o) const {
    auto near = [](const std::vector<double> &a, const std::vector<double> &b) {
      if (a.size() != b.size()) return false;
      for (size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > 1e-9 * (1 + std::fabs(a[k]))) return false;
      return true;
    };
    return lb == o.lb && ub == o.ub && mlb == o.mlb && mub == o.mub && near(res_max, o.res_max) &&
           near(res_min, o.res_min) && nfin_min == o.nfin_min && nfin_max == o.nfin_max &&
           free_nodes + (o.used_nodes - used_nodes) == o.free_nodes && free_bins + (o.used_bins - used_bins) == o.free_bins;
  }
};

// A loaded search whose root LP is solved and whose snapshot holds it.
struct RootLp {
  TestEnvModel te;
  std::unique_ptr<LoadedSearch> ls;
  BnbContext *ctx = nullptr;
  bool load(const std::string &name) {
    if (read_miplib(te.model, name)) return false;
    ls = std::make_unique<LoadedSearch>(te.model);
    ctx = ls->ctx;
    if (ls->rc || bnb_init_loop(ctx, 0)) return false;
    int st = 0, a = 0, b = 0, c = 0;
    bnb_optimizeLP(ctx, &st, 2, nullptr, 0, nullptr, -1, -1, -1, -1, -1e30, 0, 0, 2);
    if (st != 1 && st != 2) return false;
    return check_sol_add_cuts(ctx, &st, &a, &b, &c) == 0;
  }
};

}  // namespace

TEST(TrialLp, BothSidesOfEveryCandidateLeaveTheRootAsFound) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  RootLp root;
  ASSERT_TRUE(root.load("p0201"));
  BnbContext *ctx = root.ctx;
  ctx->prelevel_tree |= 2;  // propagation through the rows as well
  std::vector<int32_t> cands(ctx->ip.frac_list, ctx->ip.frac_list + ctx->ip.n_frac);
  ASSERT_GT(cands.size(), 2u);
  const NodeState before = NodeState::of(ctx);
  const int ni = ctx->ip.n_int;
  std::vector<int32_t> ints(ni), bounds(2 * ni), posmap(ni, 0);
  TrialBoundList list{0, ints.data(), bounds.data()};
  int solved = 0;
  for (int32_t j : cands) {
    int32_t v = (int32_t)std::floor(ctx->lp_sol.primal[j]);
    TrialOut out{};
    int r0 = node_compute_lp_fixe_j(ctx, j, v, 1, nullptr, -1, &out, 1, &list, posmap.data(), nullptr, nullptr, 1, 1,
                                    nullptr);
    EXPECT_EQ(out.err, 0);
    int r1 = node_compute_lp_fixe_j(ctx, j, v + 1, 0, nullptr, -1, &out, 1, &list, posmap.data(), nullptr, nullptr, 0,
                                    1, nullptr);
    solved += (r0 == 0) + (r1 == 0);
    NodeState now = NodeState::of(ctx);
    EXPECT_TRUE(now == before) << "after the trials on column " << j << " r0 " << r0 << " r1 " << r1 << " lb "
                               << (now.lb == before.lb) << (now.ub == before.ub) << (now.mlb == before.mlb)
                               << (now.mub == before.mub) << (now.nfin_min == before.nfin_min)
                               << (now.nfin_max == before.nfin_max) << " free " << now.free_nodes << " "
                               << before.free_nodes;
  }
  EXPECT_GT(solved, 0);
}

TEST(CutoffBranch, ScanBackPlacesTheSurvivingBoundWhereTheDroppedSideFails) {
  for (int reorder : {10, 0}) {
    SCOPED_TRACE(reorder);
    SmallTree t;
    t.load(two_level_model());
    BnbContext *ctx = t.ctx;
    ctx->treereorderlevel = reorder;
    // top -> A (x0 <= 0) -> B (x1 >= 1) -> N (x2 >= 1): two levels above N
    // the dropped side x3 <= 0 already empties the first row.
    int A = t.son(t.top, MOD_INT_UB, 0, 0);
    int B = t.son(A, MOD_INT_LB, 1, 1);
    int N = t.son(B, MOD_INT_LB, 2, 1);
    int rec = -1;
    ASSERT_EQ(make_node_mod_bound(-1, 0, 3, 1, ctx, &rec, tnode(ctx, N)->bound, 1, 0, 0, 0), 0);
    int node_io = rec;
    std::vector<int32_t> cg(16);
    int32_t none = -1;
    ASSERT_GE(do_cutoff_branch_tree(ctx, 3, 0, 1, N, &node_io, cg.data(), 0, &none, -1, 1), 0);
    EXPECT_EQ(t.lb(3), 1) << "the loaded LP carries the surviving bound";
    if (reorder > 0) {
      EXPECT_EQ(node_io, N);
      EXPECT_EQ(tnode(ctx, A)->first_child, rec);
      EXPECT_EQ(tnode(ctx, rec)->parent, A);
      EXPECT_EQ(tnode(ctx, rec)->first_child, B);
      EXPECT_EQ(tnode(ctx, B)->parent, rec);
      EXPECT_EQ(tnode(ctx, rec)->depth, tnode(ctx, A)->depth);
    } else {
      EXPECT_EQ(node_io, rec);
      EXPECT_EQ(tnode(ctx, rec)->parent, N);
      EXPECT_EQ(tnode(ctx, N)->first_child, rec);
    }
    // Back at the top every bound is the root's again.
    ASSERT_EQ(node_constructLP(ctx->cur_node, t.top, ctx, nullptr), 0);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(t.lb(c), 0) << c;
      EXPECT_EQ(t.ub(c), 1) << c;
    }
  }
}

TEST(CutoffBranch, DroppedSideInfeasibleAtTheTopMakesTheBoundGlobal) {
  SmallTree t;
  DenseMip d = two_level_model();
  d.ub[0] = 0;  // x0 = 0 everywhere: x3 >= 1 holds in the whole tree
  t.load(d);
  BnbContext *ctx = t.ctx;
  int A = t.son(t.top, MOD_INT_LB, 1, 1);
  int N = t.son(A, MOD_INT_LB, 2, 1);
  int rec = -1;
  ASSERT_EQ(make_node_mod_bound(-1, 0, 3, 1, ctx, &rec, tnode(ctx, N)->bound, 1, 0, 0, 0), 0);
  int free_before = ctx->nodes.free_count;
  int node_io = rec;
  std::vector<int32_t> cg(16);
  int32_t none = -1;
  ASSERT_GE(do_cutoff_branch_tree(ctx, 3, 0, 1, N, &node_io, cg.data(), 0, &none, -1, 1), 0);
  EXPECT_EQ(node_io, N);
  EXPECT_EQ(ctx->orig_lb[3], 1);
  EXPECT_EQ(ctx->nodes.free_count, free_before + 1) << "the record went back to the pool";
  ASSERT_EQ(node_constructLP(ctx->cur_node, t.top, ctx, nullptr), 0);
  EXPECT_EQ(t.lb(3), 1);
}

TEST(StrongChecks, BoundsGoToTheNodeOrBecomeGlobal) {
  SmallTree t;
  DenseMip d = two_level_model();
  d.vtypes = "BBBI";
  d.ub[3] = 5;
  t.load(d);
  BnbContext *ctx = t.ctx;
  int N = t.son(t.top, MOD_INT_LB, 1, 1);
  // Pairs for x0 (binary) and x3 (general): both installed at N.
  int32_t ints[2] = {ctx->ip.int_index[0], ctx->ip.int_index[3]};
  int32_t bounds[4] = {1, 1, 0, 3};
  int err = 0;
  EXPECT_EQ(change_bounds_list(ctx, 2, ints, bounds, N, nullptr, &err), 2);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(t.lb(0), 1);
  EXPECT_EQ(t.ub(3), 3);
  // The binary's fixing is chained to N; the general bound sits above N.
  ASSERT_GE(tnode(ctx, N)->bin_list, 0);
  EXPECT_EQ(ctx->nodes.bin_nodes[tnode(ctx, N)->bin_list].entry, 0);
  int above = tnode(ctx, N)->parent;
  EXPECT_EQ(tnode(ctx, above)->mod.kind, MOD_INT_UB);
  EXPECT_EQ(tnode(ctx, above)->mod.index, 3);
  EXPECT_EQ(tnode(ctx, above)->parent, t.top);
  // A pair inside the node's bounds installs nothing.
  int32_t loose[2] = {0, 5};
  EXPECT_EQ(change_bounds_list(ctx, 1, ints + 1, loose, N, nullptr, &err), 0);
  // Node -1: the change is global and no record stays.
  int used = ctx->nodes.used - ctx->nodes.free_count;
  int32_t glob[2] = {2, 3};
  EXPECT_EQ(change_bounds_list(ctx, 1, ints + 1, glob, -1, nullptr, &err), 1);
  EXPECT_EQ(ctx->orig_lb[3], 2);
  EXPECT_EQ(ctx->nodes.used - ctx->nodes.free_count, used);
}

TEST(TrialLp, OwnIterationLimitGivesNoSolvedSide) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  RootLp root;
  ASSERT_TRUE(root.load("p0201"));
  BnbContext *ctx = root.ctx;
  const NodeState before = NodeState::of(ctx);
  int limited = 0;
  for (int q = 0; q < ctx->ip.n_frac; ++q) {
    int j = ctx->ip.frac_list[q];
    int32_t v = (int32_t)std::floor(ctx->lp_sol.primal[j]);
    TrialOut out{};
    // One simplex iteration, no propagation: the trial stops at its own limit.
    int r = node_compute_lp_fixe_j(ctx, j, v, 1, nullptr, 1, &out, 0, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                   nullptr);
    EXPECT_EQ(out.err, 0);
    if (r == -4 || r == 2) ++limited;
    else EXPECT_TRUE(r == -1 || out.lp_solved) << r;
  }
  EXPECT_GT(limited, 0);
  EXPECT_TRUE(NodeState::of(ctx) == before);
}

TEST(GubBranch, SonsSplitTheRowAndQueueOnlyWhileTheListHasRoom) {
  // x0 + ... + x6 <= 1 over binaries; x0 was branched; x1..x4 fractional.
  DenseMip d;
  d.rows = {{1, 1, 1, 1, 1, 1, 1}};
  d.types = "L";
  d.rhs = {1};
  d.c = {1, 1, 1, 1, 1, 1, 1};
  d.lb = std::vector<double>(7, 0);
  d.ub = std::vector<double>(7, 1);
  d.vtypes = "BBBBBBB";
  for (int full : {0, 1}) {
    SCOPED_TRACE(full);
    SmallTree t;
    t.load(d);
    BnbContext *ctx = t.ctx;
    int N = t.son(t.top, MOD_INT_UB, 0, 0);
    if (!ctx->gub_cand) {
      ASSERT_EQ(tree_calloc(&ctx->gub_cand, 10), 0);
    }
    std::vector<double> x = {0, 0.3, 0.25, 0.2, 0.15, 0, 0};
    std::copy(x.begin(), x.end(), ctx->lp_sol.primal);
    // Sides: the four fractional members against the two integral ones.
    for (int c = 1; c <= 4; ++c) ctx->gub_cand[c] = 1;
    ctx->gub_cand[5] = ctx->gub_cand[6] = -1;
    ctx->child_count = full ? 4 : 0;
    int heap_before = tree_cur_heap(ctx)->size;
    ASSERT_EQ(make_gub_sons(ctx, N, 4, 0, 0, -1), 0);
    ASSERT_TRUE((tnode(ctx, N)->flags & NODE_HAS_FIRST) && (tnode(ctx, N)->flags & NODE_HAS_SECOND));
    EXPECT_LE(ctx->child_count, 4);
    EXPECT_EQ(tree_cur_heap(ctx)->size - heap_before, full ? 2 : 0);
    int A = tnode(ctx, N)->first_child, B = tnode(ctx, N)->second_child;
    auto count = [&](int s) {
      int k = 0;
      for (int b = tnode(ctx, s)->bin_list; b >= 0; b = ctx->nodes.bin_nodes[b].next) ++k;
      return k;
    };
    EXPECT_EQ(count(A), 4);
    EXPECT_EQ(count(B), 3) << "two members and the slack";
  }
}

TEST(SlackBranch, SlackBoundAboveTheSonMirrorsTheUpperCase) {
  // x - 2 w >= 0 with x integer in [0, 5] and the slack w in (-inf, u]:
  // in the son where x falls, w's lower bound is min(u - 1/2, 0).
  for (double u : {-1.0, 3.0}) {
    SCOPED_TRACE(u);
    DenseMip d;
    d.rows = {{1, -2}};
    d.types = "G";
    d.rhs = {0};
    d.c = {1, 0};
    d.lb = {0, -1e30};
    d.ub = {5, u};
    d.vtypes = "IC";
    SmallTree t;
    t.load(d);
    BnbContext *ctx = t.ctx;
    ctx->lp.col_flags[0] |= 0x100;
    ctx->lp.col_flags[1] |= 0x80;
    ctx->lp.row_flags[0] |= 0x80;
    int a = t.son(t.top, MOD_INT_LB, 0, 3);
    ASSERT_EQ(node_constructLP(a, t.top, ctx, nullptr), 0);
    ctx->cur_node = t.top;
    int b = t.son(t.top, MOD_INT_UB, 0, 2);
    ASSERT_EQ(check_eks_slack_branch(ctx, 0, a, b), 1);
    const BnbNode *h = tnode(ctx, tnode(ctx, a)->parent);
    EXPECT_EQ(h->mod.kind, MOD_CONT_LB);
    EXPECT_EQ(h->mod.index, 1);
    EXPECT_FLOAT_EQ(mod_float(h->mod.new_value), (float)std::min(u - 0.5, 0.0));
    EXPECT_EQ(h->parent, t.top);
  }
}
