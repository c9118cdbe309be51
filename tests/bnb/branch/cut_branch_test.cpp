// Branching on a signed sum of integer columns: the branching cut switched
// on with each son's side as the LP moves between nodes, and the test that
// turns an empty side into a tightening of the node.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/branch/branch.h"
#include "bnb/cut_pool.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "clib/simplex/splex_pam.h"
#include "../mip_fixture.h"
#include "../search/search_fixture.h"

namespace {

// Binaries x0..x2 of cost -1 in 2(x0 + x1 + x2) <= 3, binaries y0, y1 of
// cost -2 in y0 + y1 <= 2: the LP optimum has x0 + x1 + x2 = 1.5, and
// the sum of the x is at most 1 on every integer point.
DenseMip two_cost_model() {
  DenseMip d;
  d.rows = {{2, 2, 2, 0, 0}, {0, 0, 0, 1, 1}};
  d.types = "LL";
  d.rhs = {3, 2};
  d.c = {-1, -1, -1, -2, -2};
  d.lb = {0, 0, 0, 0, 0};
  d.ub = {1, 1, 1, 1, 1};
  d.vtypes = "BBBBB";
  return d;
}

struct CutTree {
  TestEnvModel te;
  std::unique_ptr<LoadedSearch> ls;
  BnbContext *ctx = nullptr;
  int top = -1;
  void load() {
    ASSERT_EQ(load_dense(te.model, two_cost_model()), 0);
    ls = std::make_unique<LoadedSearch>(te.model);
    ctx = ls->ctx;
    ASSERT_EQ(bnb_init_loop(ctx, 0), 0);
    top = tree_top_node(ctx);
    ctx->cur_node = top;
    // LP solves inside a MIP search see the pool's cuts.
    te.model->SplexPam->in_mip = 1;
  }
  ~CutTree() {
    if (te.model && te.model->SplexPam) te.model->SplexPam->in_mip = 0;
  }
  // Solves the loaded LP: 1 solved (with its objective), 3 infeasible, or
  // the node status.
  int solve(double *obj) {
    int st = 0;
    bnb_optimizeLP(ctx, &st, 2, nullptr, 0, nullptr, -1, -1, -1, -1, -1e30, 0, 0, 2);
    if (st != 1 && st != 2) return st;
    VQgetObjective(ctx->model, obj);
    return 1;
  }
  void cut_state(int k, signed char *state, char *type, double *rhs) {
    unsigned char flags, cls;
    int nnz = 0;
    std::vector<int> ind(8);
    std::vector<double> val(8);
    ASSERT_EQ(VQgetCut(ctx->model, k, state, &flags, &cls, type, &nnz, ind.data(), val.data(), rhs), 0);
  }
};

}  // namespace

TEST(CutBranch, SonsSwitchTheirSideOfTheCutAsTheLpMoves) {
  CutTree t;
  t.load();
  BnbContext *ctx = t.ctx;
  double obj = 0;
  ASSERT_EQ(t.solve(&obj), 1);
  EXPECT_NEAR(obj, -5.5, 1e-7);
  const int32_t cols[3] = {0, 1, 2};
  const double coef[3] = {1, 1, 1};
  int cut = -1;
  ASSERT_EQ(add_cut_son(ctx, 3, cols, coef, &cut), 1);
  signed char state;
  char type;
  double rhs;
  t.cut_state(cut, &state, &type, &rhs);
  EXPECT_EQ(state, CUT_STATE_INACTIVE);
  CutBranchDecision d{};
  d.cut = cut;
  d.rhs_down = 1;
  d.rhs_up = 2;
  d.obj_down = d.obj_up = -5.5;
  const int active = ctx->n_active_nodes;
  int D = -1, U = -1;
  ASSERT_EQ(make_cut_sons(ctx, t.top, 3, 1, &d, &D, &U), 0);
  EXPECT_EQ(ctx->n_active_nodes, active + 2);
  EXPECT_EQ(tnode(ctx, t.top)->first_child, D);
  EXPECT_EQ(tnode(ctx, t.top)->second_child, U);
  // Each son sees its own side; the top sees the cut switched off.
  struct Step {
    int from, to;
    signed char state;
    char type;
    double rhs;
    int status;
    double obj;
  } steps[] = {{t.top, D, CUT_STATE_ACTIVE, 'L', 1, 1, -5},
               {D, U, CUT_STATE_ACTIVE, 'G', 2, 3, 0},
               {U, t.top, CUT_STATE_INACTIVE, 0, 0, 1, -5.5}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.to);
    ASSERT_EQ(node_constructLP(s.from, s.to, ctx, nullptr), 0);
    t.cut_state(cut, &state, &type, &rhs);
    EXPECT_EQ(state, s.state);
    if (s.type) {
      EXPECT_EQ(type, s.type);
      EXPECT_EQ(rhs, s.rhs);
    }
    obj = 0;
    int st = t.solve(&obj);
    EXPECT_EQ(st, s.status);
    if (s.status == 1) {
      EXPECT_NEAR(obj, s.obj, 1e-7);
    }
  }
}

TEST(CutBranch, AnEmptySideTightensTheNodeWithoutSons) {
  CutTree t;
  t.load();
  BnbContext *ctx = t.ctx;
  double obj = 0;
  ASSERT_EQ(t.solve(&obj), 1);
  ASSERT_EQ(solution_load(&ctx->lp_sol, ctx, 1, nullptr), 0);
  double xsum = ctx->lp_sol.primal[0] + ctx->lp_sol.primal[1] + ctx->lp_sol.primal[2];
  ASSERT_NEAR(xsum, 1.5, 1e-7);
  int j = -1;
  for (int c = 0; c < 3; ++c)
    if (std::fabs(ctx->lp_sol.primal[c] - std::round(ctx->lp_sol.primal[c])) > 1e-6) j = c;
  ASSERT_GE(j, 0);
  // The costs take the two magnitudes 1 and 2: the group of cost 1 sums to
  // 1.5, and its <= side (sum of the x at least 2) is empty.
  ctx->obj_two_values = 1;
  ctx->obj_value_pair[0] = 1;
  ctx->obj_value_pair[1] = 2;
  const int used = ctx->nodes.used - ctx->nodes.free_count;
  CutBranchDecision d{};
  int answer = check_cut_branch_use_obj(ctx, j, nullptr, 0.5, obj, 1, t.top, &d);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(d.error, 0);
  ASSERT_GE(d.cut, 0);
  EXPECT_EQ(ctx->nodes.used - ctx->nodes.free_count, used) << "no sons";
  signed char state;
  char type;
  double rhs;
  t.cut_state(d.cut, &state, &type, &rhs);
  EXPECT_EQ(state, CUT_STATE_ACTIVE);
  // -(x0 + x1 + x2) >= -1.
  EXPECT_EQ(type, 'G');
  EXPECT_EQ(rhs, -1);
  ASSERT_EQ(t.solve(&obj), 1);
  EXPECT_NEAR(obj, -5, 1e-7);
}
