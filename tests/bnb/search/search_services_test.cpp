// Services of the search: storing and loading node bases (a basis its slot
// cannot hold is not kept; a stored bound status is repaired against the
// bounds the column has when the basis is loaded) and the bound propagation
// of the root and of the tree.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "search_fixture.h"

TEST(BnbBasisStore, UnfitBasesAreDroppedAndLostBoundsLoadFree) {
  // x0 is continuous and sits at its lower bound in the LP optimum.
  DenseMip d;
  d.rows = {{0, 2, 3}, {0, 1, 1}};
  d.types = "LL";
  d.rhs = {4.5, 2};
  d.c = {1, -1, -1};
  d.lb = {-5, 0, 0};
  d.ub = {5, 1, 1};
  d.vtypes = "CBB";
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, d), 0);
  LoadedSearch ls(te.model);
  ASSERT_EQ(ls.rc, 0);
  BnbContext *ctx = ls.ctx;
  int status = 0;
  ASSERT_EQ(VQoptimize(te.model, 2, &status), 0);
  ASSERT_EQ(bnb_init_loop(ctx, 0), 0);
  const int root = ctx->root_node, n = 3, rows = 2;
  // A slot without room for the rows: nothing is stored, nothing ends.
  node_destroy_BasicPool(&ctx->basis_pool);
  ASSERT_EQ(node_create_BasicPool(&ctx->basis_pool, 4, n, 0, 0), 0);
  EXPECT_EQ(bnb_storebasic_pool(ctx, root, ctx->iwork), -1);
  EXPECT_EQ(tnode(ctx, root)->basis, -1);
  // A pool that fits keeps it.
  node_destroy_BasicPool(&ctx->basis_pool);
  ASSERT_EQ(node_create_BasicPool(&ctx->basis_pool, 4, n, rows, 0), 0);
  int slot = bnb_storebasic_pool(ctx, root, ctx->iwork);
  ASSERT_GE(slot, 0);
  ASSERT_EQ(ctx->iwork[0], -1);
  // Both bounds of x0 become infinite: the stored at-lower status loads free.
  int j = 0;
  double lo = -1e30, up = 1e30;
  ASSERT_EQ(VQmodifyLowerBounds(te.model, 1, &j, &lo), 0);
  ASSERT_EQ(VQmodifyUpperBounds(te.model, 1, &j, &up), 0);
  int cst[3] = {0, 0, 0}, rst[2] = {0, 0};
  bnb_loadbasic_pool(ctx, root, cst, rst, 1);
  EXPECT_EQ(cst[0], -3);
}

TEST(BnbBoundTightening, IntegerPassLeavesTheModelRootPassAppliesIt) {
  // x0 + 2 x1 <= 3 over integers in [0, 5]: x0 <= 3 and x1 <= 1.
  DenseMip d;
  d.rows = {{1, 2}};
  d.types = "L";
  d.rhs = {3};
  d.c = {-1, -1};
  d.lb = {0, 0};
  d.ub = {5, 5};
  d.vtypes = "II";
  for (int root_pass = 0; root_pass < 2; ++root_pass) {
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, d), 0);
    LoadedSearch ls(te.model);
    ASSERT_EQ(ls.rc, 0);
    BnbContext *ctx = ls.ctx;
    ASSERT_EQ(bnb_set_rowcla(ctx), 0);
    int r = root_pass ? bound_tighing(ctx, 0, 0) : bnb_bound_tighting(ctx, -1, nullptr, nullptr);
    EXPECT_GT(r, 0);
    EXPECT_EQ(ctx->ip.int_ub[ctx->ip.int_index[0]], 3);
    EXPECT_EQ(ctx->ip.int_ub[ctx->ip.int_index[1]], 1);
    std::vector<double> u(2);
    VQgetLPData(te.model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                u.data());
    EXPECT_EQ(u[1], root_pass ? 1.0 : 5.0);
  }
}

TEST(BnbNodeLp, UnscaledResolveGetsHalfTheTimeLeft) {
  DenseMip d;
  d.rows = {{2, 3, 1}};
  d.types = "L";
  d.rhs = {4};
  d.c = {-3, -4, -1};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, d), 0);
  LoadedSearch ls(te.model);
  ASSERT_EQ(ls.rc, 0);
  BnbContext *ctx = ls.ctx;
  int st = 0;
  ASSERT_EQ(VQoptimize(te.model, 2, &st), 0);
  // The search started 1000 s ago and its deadline is 100 s from now: a bad
  // optimal result is solved again without scaling within 50 s, not within
  // half of the deadline counted from the start (which has passed).
  ctx->start_time = lt_get_cputime();
  ctx->start_time.sec -= 1000;
  ctx->lp_pinf = 1;
  ctx->lp_dinf = 0;
  ctx->global_bound = -1e30;
  int status = 1, solve_rc = 0, suspicious = 0, proved = 0;
  EXPECT_EQ(check_feas(ctx, &status, &solve_rc, &suspicious, 2, 1, 1100, 0, &proved, 0), 0);
  EXPECT_EQ(suspicious, 1);
  EXPECT_EQ(solve_rc, 0);
  double left = 0;
  VQgetModelDouParameter(te.model, VQ_DPARAM_SOLVER_TIMLMT, &left);
  EXPECT_NEAR(left, 50, 1);
}
