// The tree heuristic schedule, the top-tree re-optimisation and the
// level-rounding set-up: gates that keep the expensive heuristics away,
// the re-optimisation settling an infeasible or integral root, the GUB
// cover of the unfixed integers, and the chain ranking of GUB rows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "search_fixture.h"

namespace {

// Loads d, solves its LP, classifies it for the search and starts a tree.
struct Prepared {
  TestEnvModel te;
  std::unique_ptr<LoadedSearch> ls;
  BnbContext *ctx = nullptr;
  explicit Prepared(const DenseMip &d) {
    EXPECT_EQ(load_dense(te.model, d), 0);
    ls.reset(new LoadedSearch(te.model));
    ctx = ls->ctx;
    int status = 0;
    EXPECT_EQ(VQoptimize(te.model, 2, &status), 0);
    EXPECT_EQ(bnb_set_rowcla(ctx), 0);
    EXPECT_EQ(bnb_init_loop(ctx, 0), 0);
  }
};

}  // namespace

TEST(BnbTopReopt, InfeasibleOrIntegralRootSettlesTheSearch) {
  // x0 + x1 >= 1 over binaries, min x0 + 2 x1: the root LP is integral.
  DenseMip d;
  d.rows = {{1, 1}};
  d.types = "G";
  d.rhs = {1};
  d.c = {1, 2};
  d.lb = {0, 0};
  d.ub = {1, 1};
  d.vtypes = "BB";
  {
    Prepared p(d);
    int solved = 0;
    EXPECT_EQ(bnb_do_reopt_top_tree(p.ctx, &solved), 0);
    EXPECT_EQ(solved, 1);
    EXPECT_EQ(p.ctx->search_status, 3);
    EXPECT_NEAR(p.ctx->best_obj, 1.0, 1e-9);
    // The root keeps the basis of the LP just solved.
    EXPECT_GE(tnode(p.ctx, p.ctx->root_node)->basis, 0);
  }
  // The row asks for more than both binaries give: the root LP is infeasible.
  d.rhs = {3};
  {
    Prepared p(d);
    int solved = 0;
    EXPECT_EQ(bnb_do_reopt_top_tree(p.ctx, &solved), 0);
    EXPECT_EQ(solved, 1);
    EXPECT_NE(p.ctx->search_status, 3);
  }
}

TEST(BnbTreeSchedule, GatesKeepHeuristicsAway) {
  Prepared p(knapsack4());
  BnbContext *ctx = p.ctx;
  TreeHeurState st;
  tree_heur_init(ctx, &st, 20);
  EXPECT_DOUBLE_EQ(st.time_cap, 18);
  // Many open nodes and no incumbent would call a root restart, but not
  // with a heuristic level of 2; one incumbent never calls polishing.
  ctx->n_active_nodes = 4000;
  ctx->branch_count = 100000;
  ctx->polish_num_branch_next = 10;
  ctx->polish_branch_mark = 0;
  ctx->heulevel = 2;
  bool finished = false;
  TreeLoopMarks mk = tree_loop_marks(ctx, true, 0, 0);
  EXPECT_EQ(tree_heur_iteration(ctx, &st, mk, &finished), 0);
  EXPECT_EQ(st.restart_calls, 0);
  EXPECT_EQ(ctx->polish_branch_mark, 0);
  EXPECT_FALSE(finished);
  // The re-optimisation: never without an objective lattice, in a split
  // search, with nonlinear rows, below the top level, or a second time.
  struct Case {
    const char *what;
    double unit;
    int trees, nonlinear;
    bool top, done;
  } cases[] = {{"no lattice", 0, 0, 0, true, false},     {"split tree", 1, 1, 0, true, false},
               {"nonlinear", 1, 0, 1, true, false},      {"nested", 1, 0, 0, false, false},
               {"already ran", 1, 0, 0, true, true}};
  ctx->search_status = 3;
  ctx->best_obj = 10;  // ten lattice steps above the bound in minimisation form
  ctx->global_bound = -20;
  ctx->cutlevel_tree = 0x800;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ctx->obj_unit = c.unit;
    ctx->n_trees = c.trees;
    ctx->lp.has_nonlinear = c.nonlinear;
    st.reopt_done = c.done;
    mk = tree_loop_marks(ctx, c.top, 0, 0);
    EXPECT_EQ(tree_heur_reopt(ctx, &st, mk, 20, &finished), 0);
    EXPECT_FALSE(finished);
    EXPECT_EQ(st.reopt_done, c.done);
  }
  // With every gate open it runs once: the root LP is solved again and the
  // fractional root leaves the search unfinished.
  ctx->obj_unit = 1;
  ctx->n_trees = 0;
  ctx->lp.has_nonlinear = 0;
  st.reopt_done = false;
  mk = tree_loop_marks(ctx, true, 0, 0);
  const int lps = ctx->lp_count;
  EXPECT_EQ(tree_heur_reopt(ctx, &st, mk, 20, &finished), 0);
  EXPECT_TRUE(st.reopt_done);
  EXPECT_FALSE(finished);
  EXPECT_GT(ctx->lp_count, lps);
}

TEST(BnbTreeSchedule, GubCoverOfTheUnfixedIntegers) {
  DenseMip d;
  d.rows = {{1, 1, 0}, {1, 1, 1}};
  d.types = "LL";
  d.rhs = {1, 1};
  d.c = {-1, -1, -1};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  Prepared p(d);
  BnbContext *ctx = p.ctx;
  ASSERT_EQ(ctx->lp.row_class[0], 3);
  ASSERT_EQ(ctx->lp.row_class[1], 3);
  EXPECT_EQ(find_gub_cover_all_ints_not_fixed(ctx), 2);
  const int k = ctx->ip.int_index[2];
  ctx->ip.int_ub[k] = 0;
  EXPECT_EQ(find_gub_cover_all_ints_not_fixed(ctx), 1);
}

TEST(BnbLevelRound, GubChainsRankTheCostlyColumnAndRowsHoldingAtZero) {
  // min 4 x0 - x1 - 2 x2 + x3 with the GUB rows x0 + x1 + x2 <= 1 (x0 the
  // one costly column), x2 - x3 <= 0 (holds at zero, no parent) and
  // x1 + x3 >= 1 (does not hold at zero; x1 its costly column).
  DenseMip d;
  d.rows = {{1, 1, 1, 0}, {0, 0, 1, -1}, {0, 1, 0, 1}};
  d.types = "LLG";
  d.rhs = {1, 0, 1};
  d.c = {4, -1, -2, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  Prepared p(d);
  BnbContext *ctx = p.ctx;
  ASSERT_EQ(ctx->lp.row_class[0], 3);
  ASSERT_EQ(bnb_init_solve(ctx), 0);
  ASSERT_EQ(ctx->lp.row_class[2], 15);
  // Row 0 hangs x1 and x2 (down) on x0 (up); row 2 hangs x3 (up) on x1
  // (down). The walk from x3 passes x1's weight on to x0, where a walk
  // begun at an up node counts x0's earlier weight twice: 2*2 + 1 + 1.
  ASSERT_EQ(ctx->n_level, 2);
  struct Rec {
    double weight;
    int32_t col, pad;
  };
  const Rec *r = static_cast<const Rec *>(ctx->level_list);
  EXPECT_EQ(r[0].col, 0);
  EXPECT_DOUBLE_EQ(r[0].weight, 6);
  EXPECT_EQ(r[1].col, 1);
  EXPECT_DOUBLE_EQ(r[1].weight, -1);
  EXPECT_EQ(ctx->level_rank[0], 2);
  EXPECT_EQ(ctx->level_rank[1], 3);
  EXPECT_EQ(ctx->level_rank[2], 0);
  EXPECT_TRUE(ctx->lp.row_flags[0] & LPD_ROW_ZERO_OK);
  EXPECT_TRUE(ctx->lp.row_flags[1] & LPD_ROW_ZERO_OK);
  EXPECT_FALSE(ctx->lp.row_flags[2] & LPD_ROW_ZERO_OK);
  // A second call rebuilds the data in place.
  find_level_round_vars(ctx);
  EXPECT_EQ(ctx->n_level, 2);
}
