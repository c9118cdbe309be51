// The cut loop on small hand-written MIPs: maximal clique cuts, plant-
// location and disaggregation builders, the objective cut, coefficient
// tightening, the deletion of cuts with what the search remembers of them,
// the pass loop's threshold, the take-back of a failed re-solve, and whole
// solves with and without root cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"
#include "clib/simplex/splex_pam.h"
#include "../mip_fixture.h"

namespace {

// A loaded search record over a dense model, with the LP point of the root
// when asked for.
struct CutFixture {
  TestEnvModel t;
  std::unique_ptr<BnbContext> holder{new BnbContext{}};
  BnbContext &ctx = *holder;
  char msg[BNB_MSG_BUF_SIZE];

  explicit CutFixture(const DenseMip &d) {
    EXPECT_EQ(load_dense(t.model, d), 0);
    EXPECT_EQ(bnb_load(&ctx, t.model, nullptr, t.model->BandBPam, t.model->BandBPam, lt_get_cputime(), 0, 0,
                       lt_get_cputime(), nullptr, msg),
              0);
    EXPECT_EQ(bnb_increase_work(&ctx), 0);
    // Inside a search the LP solves carry the pool's cuts as rows.
    t.model->SplexPam->in_mip = 1;
  }
  ~CutFixture() {
    t.model->SplexPam->in_mip = 0;
    bnb_unload(&ctx);
  }

  int solve_lp() {
    int st = 0;
    int rc = VQoptimize(t.model, VQ_METHOD_FREE, &st);
    if (rc) return rc;
    return solution_load(&ctx.lp_sol, &ctx, 1, nullptr);
  }

  int ncuts() { return cp_num_cuts(t.model); }

  // Cut k as (column -> coefficient) text, type and right-hand side.
  std::string cut(int k) {
    int nnz = 0;
    std::vector<int> ind(t.model->nVars + 1);
    std::vector<double> val(t.model->nVars + 1);
    double rhs = 0;
    char type = 0;
    VQgetCut(t.model, k, nullptr, nullptr, nullptr, &type, &nnz, ind.data(), val.data(), &rhs);
    std::string s;
    for (int e = 0; e < nnz; ++e) {
      char b[64];
      std::snprintf(b, sizeof b, "%+gx%d ", val[e], ind[e]);
      s += b;
    }
    char b[64];
    std::snprintf(b, sizeof b, "%c %g", type, rhs);
    return s + b;
  }
};

DenseMip pair_rows(char type, double rhs, int nrows_used = 3) {
  DenseMip d;
  const std::vector<std::vector<double>> all = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
  d.rows.assign(all.begin(), all.begin() + nrows_used);
  d.types = std::string(nrows_used, type);
  d.rhs.assign(nrows_used, rhs);
  d.c = {-1, -1, -1};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  return d;
}

TEST(CliqueCuts, PairRowsJoinIntoOneCut) {
  {
    CutFixture f(pair_rows('L', 1));
    int n = 0, st = 0;
    EXPECT_EQ(find_maximal_clique_cuts(&f.ctx, &n, 100, &st), 1);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(f.ncuts(), 1);
    EXPECT_EQ(f.cut(0), "+1x0 +1x1 +1x2 L 1");
    EXPECT_EQ(find_complementary_maximal_clique_cuts(&f.ctx, &n, 100, &st), 0);
  }
  {
    CutFixture f(pair_rows('G', 1));
    int n = 0, st = 0;
    EXPECT_EQ(find_complementary_maximal_clique_cuts(&f.ctx, &n, 100, &st), 1);
    ASSERT_EQ(f.ncuts(), 1);
    EXPECT_EQ(f.cut(0), "-1x0 -1x1 -1x2 L -2");
  }
  {
    // A missing pair is no clique.
    CutFixture f(pair_rows('L', 1, 2));
    int n = 0, st = 0;
    EXPECT_EQ(find_maximal_clique_cuts(&f.ctx, &n, 100, &st), 0);
    EXPECT_EQ(f.ncuts(), 0);
  }
}

TEST(CliqueCuts, ContinuousPairColumnsAndForeignEntries) {
  // x_a + x_b - z_ab <= 1 for the three pairs, z non-negative.
  DenseMip d;
  d.rows = {{1, 1, 0, -1, 0, 0}, {1, 0, 1, 0, -1, 0}, {0, 1, 1, 0, 0, -1}};
  d.types = "LLL";
  d.rhs = {1, 1, 1};
  d.c = {-1, -1, -1, 1, 1, 1};
  d.lb = {0, 0, 0, 0, 0, 0};
  d.ub = {1, 1, 1, 1e30, 1e30, 1e30};
  d.vtypes = "BBBCCC";
  {
    CutFixture f(d);
    int n = 0, st = 0;
    EXPECT_EQ(find_maximal_clique_cuts(&f.ctx, &n, 100, &st), 2);
    ASSERT_EQ(f.ncuts(), 2);
    EXPECT_EQ(f.cut(0), "+1x0 +1x1 +1x2 -1x3 -1x4 -1x5 L 1");
    EXPECT_EQ(f.cut(1), "+2x0 +2x1 +2x2 -1x3 -1x4 -1x5 L 3");
  }
  // A continuous column that may be negative (or any third entry the pair
  // rule does not read) leaves the row out: no cut.
  d.lb[3] = -5;
  {
    CutFixture f(d);
    int n = 0, st = 0;
    EXPECT_EQ(find_maximal_clique_cuts(&f.ctx, &n, 100, &st), 0);
  }
}

TEST(DisaggCuts, PlantLocationAndVariableUpperBoundRows) {
  struct Case {
    std::vector<double> row;
    std::string vtypes;
    std::vector<double> ub;
    bool planloc;
    std::vector<std::string> cuts;
  } cases[] = {
      // x1 + x2 + x3 - 3y <= 0: x_i - y <= 0.
      {{1, 1, 1, -3}, "BBBB", {1, 1, 1, 1}, true, {"+1x0 -1x3 L 0", "+1x1 -1x3 L 0", "+1x2 -1x3 L 0"}},
      // Two non-unit coefficients: no plant.
      {{2, 1, 1, -3}, "BBBB", {1, 1, 1, 1}, true, {}},
      // Customers above 1 are not implied below y.
      {{1, 1, 1, -3}, "CCCB", {2, 2, 2, 1}, true, {}},
      // 5x1 + 5x2 - 20y <= 0, x continuous in [0, 2]: x_j - 2y <= 0.
      {{5, 5, 0, -20}, "CCCB", {2, 2, 2, 1}, false, {"+1x0 -2x3 L 0", "+1x1 -2x3 L 0"}},
      // With a negative coefficient beside it, y = 0 no longer forces x1 to
      // 0: no cut.
      {{5, -5, 0, -20}, "CCCB", {2, 2, 2, 1}, false, {}},
  };
  for (const Case &c : cases) {
    DenseMip d;
    d.rows = {c.row};
    d.types = "L";
    d.rhs = {0};
    d.c = {-1, -1, -1, 1};
    d.lb = {0, 0, 0, 0};
    d.ub = c.ub;
    d.vtypes = c.vtypes;
    CutFixture f(d);
    int n = 0;
    std::vector<double> x = {0.5, 0.5, 0.5, 0.5};
    if (c.planloc)
      make_all_planloc_row(&f.ctx, 0, 100, x.data(), f.t.model->padL, f.t.model->padU, &n, 1);
    else
      add_all_disagg_cut(&f.ctx, 0, 100, x.data(), f.t.model->padL, f.t.model->padU, &n, 1, nullptr);
    ASSERT_EQ(f.ncuts(), (int)c.cuts.size()) << c.row[0];
    for (int k = 0; k < f.ncuts(); ++k) EXPECT_EQ(f.cut(k), c.cuts[k]);
    if (!c.planloc) {
      // Each column is cut once per pass.
      add_all_disagg_cut(&f.ctx, 0, 100, x.data(), f.t.model->padL, f.t.model->padU, &n, 1, nullptr);
      EXPECT_EQ(f.ncuts(), (int)c.cuts.size());
    }
  }
}

TEST(ObjectiveCut, RoundsTheBoundToTheObjectiveStep) {
  // min 3x + 6y, x, y integer: every objective value is a multiple of 3.
  DenseMip d;
  d.rows = {{1, 1}};
  d.types = "G";
  d.rhs = {1};
  d.c = {3, 6};
  d.lb = {0, 0};
  d.ub = {10, 10};
  d.vtypes = "II";
  CutFixture f(d);
  f.ctx.obj_unit = 3;
  f.ctx.obj_improve_step = 3 - 1e-6;
  f.ctx.global_bound = 7.2;
  int cap = 10, added = 0, lps = 0, kind = 0;
  EXPECT_EQ(bnb_add_objcut(&f.ctx, 2, 0, 0, &cap, &added, &lps, nullptr, 0, 2048, 0, &kind), 0);
  EXPECT_EQ(kind, 2);
  ASSERT_EQ(f.ncuts(), 1);
  EXPECT_EQ(f.cut(0), "+3x0 +6x1 G 9");
  EXPECT_EQ(f.ctx.objcut_row, 1);
  EXPECT_DOUBLE_EQ(f.ctx.objcut_value, 9);
  // A better bound raises the same cut; one within the step changes nothing.
  f.ctx.global_bound = 11.5;
  EXPECT_EQ(bnb_add_objcut(&f.ctx, 0, 0, 0, nullptr, &added, &lps, nullptr, 0, 2048, 0, &kind), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(f.ncuts(), 1);
  EXPECT_EQ(f.cut(0), "+3x0 +6x1 G 12");
  EXPECT_EQ(bnb_add_objcut(&f.ctx, 0, 0, 0, nullptr, &added, &lps, nullptr, 0, 2048, 0, &kind), 0);
  EXPECT_EQ(kind, 0);
}

TEST(CutDeletion, RemembersPositionsAndSlackMarks) {
  CutFixture f(pair_rows('L', 1));
  const int n = 3, m = 3;
  int added = 0;
  for (int k = 0; k < 6; ++k) {
    int ind[2] = {0, 1};
    double val[2] = {1, 1};
    ASSERT_EQ(bnb_add_cut(&f.ctx, 100, 1, 2, ind, val, 1 + k, f.ctx.zero_tol, &added, 0, nullptr, 0, nullptr), 1);
  }
  f.ctx.objcut_row = 6;        // cut 5
  f.ctx.objcut2_rows[0] = 5;   // cut 4
  f.ctx.objcut2_rows[1] = 2;   // cut 1, deleted
  const int del[2] = {1, 3};
  ASSERT_EQ(delete_cut_set(&f.ctx, 2, del), 0);
  EXPECT_EQ(f.ncuts(), 4);
  EXPECT_EQ(f.ctx.objcut_row, 4);
  EXPECT_EQ(f.ctx.objcut2_rows[0], 3);
  EXPECT_EQ(f.ctx.objcut2_rows[1], 0);
  // Integer-slack marks follow their cuts.
  EXPECT_EQ(f.ctx.ip.int_index[n + m + 3], 3);
  EXPECT_EQ(f.cut(3), "+1x0 +1x1 L 6");
  // The last cuts of the pool.
  ASSERT_EQ(delete_cuts(&f.ctx, 2, nullptr), 0);
  EXPECT_EQ(f.ncuts(), 2);
  EXPECT_EQ(f.ctx.objcut_row, 0);
}

TEST(CoefficientTightening, RootEditsCutsNodesOnlyBounds) {
  // x binary, y continuous in [0, 1], z integer in [0, 5], w integer in [0, 5].
  DenseMip d;
  d.rows = {{1, 1, 1, 1}};
  d.types = "L";
  d.rhs = {20};
  d.c = {-1, -1, -1, -1};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 5, 5};
  d.vtypes = "BCII";
  struct Case {
    std::vector<int> ind;
    std::vector<double> val;
    int sense;
    double rhs;
    int depth;
    int result;
    std::string after;
    double ub2, ub3;
  } cases[] = {
      {{0, 1}, {5, 1}, 1, 5.5, 0, 1, "+0.5x0 +1x1 L 1", 5, 5},
      {{0, 1}, {-5, -1}, -1, -5.5, 0, 1, "-0.5x0 -1x1 G -1", 5, 5},
      {{2, 3}, {1, 1}, 1, 1.5, 0, 1, "+1x2 +0.5x3 L 1", 1, 1},
      // Below the root the bounds tighten, the pooled cut stays.
      {{2, 3}, {1, 1}, 1, 1.5, 3, 1, "+1x2 +1x3 L 1.5", 1, 1},
      // Beyond reach: listed as redundant, nothing edited.
      {{0, 2}, {2, 0.1}, 1, 10, 0, 0, "+2x0 +0.1x2 L 10", 5, 5},
  };
  for (const Case &c : cases) {
    CutFixture f(d);
    int added = 0, reset = 1, room = 0;
    ASSERT_EQ(bnb_add_cut(&f.ctx, 10, c.sense, (int)c.ind.size(), c.ind.data(), c.val.data(), c.rhs,
                          f.ctx.zero_tol, &added, 0, nullptr, 0, nullptr),
              1);
    f.ctx.cut_node_depth = c.depth;
    EXPECT_EQ(bnb_coef_tight_cuts(&f.ctx, 0, 1, &reset, &room), c.result) << c.after;
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(f.cut(0), c.after);
    EXPECT_EQ(f.t.model->padU[2], c.ub2) << c.after;
    EXPECT_EQ(f.t.model->padU[3], c.ub3) << c.after;
  }
  // An integer bound below the cut's reach proves the node infeasible.
  CutFixture f(d);
  int added = 0, reset = 0, room = 0;
  int j = 2;
  double a = 1;
  ASSERT_EQ(bnb_add_cut(&f.ctx, 10, -1, 1, &j, &a, 7, f.ctx.zero_tol, &added, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(bnb_coef_tight_cuts(&f.ctx, 0, 1, &reset, &room), -1);
}

TEST(CutPassLoop, ThresholdFallsWhenAPassFindsNothing) {
  CutFixture f(knapsack4());
  ASSERT_EQ(f.solve_lp(), 0);
  cutgenar gen{};
  ASSERT_EQ(setup_cutgenar(&gen, &f.ctx, 10), 1);
  CutWorkBuffers bufs{};
  ASSERT_EQ(alloc_bufs(&f.ctx, &bufs, 10, 100, 0, 0), 1);
  CutScratch sc{};
  ASSERT_EQ(cut_scratch_reserve(&sc, 100, &gen), 1);
  CutStats stats{};
  CutLoopArgs a{};
  a.min_eff = 0.0055625;
  a.left = 10;
  a.pass = 1;
  a.max_passes = 1;  // one pass left
  a.cut_level = 57342;
  a.max_nonimp = 3;
  a.gom_time = -1;
  a.update_bounds = 1;
  a.start_time = lt_get_realtime();
  EXPECT_EQ(bnb_vqcuts_loop(&f.ctx, &stats, &gen, &bufs, &sc, &a), 0);
  EXPECT_DOUBLE_EQ(a.cur_eff, 0.03125);
  EXPECT_EQ(a.counters0, 0);
  // Further passes that find nothing stop at the smallest threshold, with no
  // LP solved.
  const double lps0 = f.ctx.lp_count;
  a.pass = 0;
  a.max_passes = 10;
  EXPECT_EQ(bnb_vqcuts_loop(&f.ctx, &stats, &gen, &bufs, &sc, &a), 0);
  EXPECT_DOUBLE_EQ(a.cur_eff, 0.0055625);
  EXPECT_EQ(f.ctx.lp_count, lps0);
  // Level 0 runs no pass.
  a.pass = 0;
  a.cut_level = 0;
  EXPECT_EQ(bnb_vqcuts_loop(&f.ctx, &stats, &gen, &bufs, &sc, &a), 0);
  EXPECT_EQ(a.pass, 0);
  delete_cutgenar(&gen);
  dealloc_buffers(&bufs);
  cut_scratch_free(&sc);
}

TEST(RootStylePass, LogsStartAndEndAboveVerbositySix) {
  struct Log {
    std::string text;
    static void cb(pVQmodel, const char *t, void *d) { static_cast<Log *>(d)->text += t; }
  } log;
  for (int maxcut : {0, 5})
    for (int level : {6, 7}) {
      CutFixture f(knapsack4());
      ASSERT_EQ(f.solve_lp(), 0);
      log.text.clear();
      VQsetModelLogfunc(f.t.model, Log::cb, &log);
      f.ctx.print_level = level;
      int n = 0, c2 = 0, st = 0, lps = 1;
      bnb_add_cuts_top(&f.ctx, &n, &c2, maxcut, 0, 2, 57342, &st, &lps, 0);
      EXPECT_EQ(st, 0);
      const bool started = log.text.find("\nStarted add_cuts_top (maxcut:5)") != std::string::npos;
      const bool ended = log.text.find("\nTerminated add_cuts_top (numcuts:0)") != std::string::npos;
      EXPECT_EQ(started, level > 6 && maxcut > 0) << maxcut << " " << level;
      EXPECT_EQ(ended, level > 6) << maxcut << " " << level;
      VQsetModelLogfunc(f.t.model, nullptr, nullptr);
    }
}

// On every MIPLIB 3 instance the bound after the root cut phase lies between
// the LP relaxation and the optimum (a root-only search per instance).
TEST(RootCutsMiplibSlow, BoundAfterTheCutPhaseStaysValid) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  std::ifstream csv(miplib_dir() + "optimal.csv");
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    std::stringstream ss(line);
    std::string name, opt_s, lp_s;
    std::getline(ss, name, ',');
    std::getline(ss, opt_s, ',');
    std::getline(ss, lp_s, ',');
    if (opt_s.empty() || lp_s.empty()) continue;
    const double opt = std::stod(opt_s), lp = std::stod(lp_s);
    TestEnvModel t;
    if (read_miplib(t.model, name)) continue;
    VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_BRANCH_LIMIT, 0);
    VQsetModelDouParameter(t.model, VQ_DPARAM_MIP_TIMLIM, 10);
    int status = 0;
    VQsolveMIP(t.model, &status);
    double bound = 0;
    VQgetInfo(t.model, VQ_DINFO_MIP_BESTBOUND, &bound);
    if (!(std::fabs(bound) < 1e29)) continue;  // the root LP did not finish
    EXPECT_GE(bound, lp - 1e-5 * (std::fabs(lp) + 1)) << name;
    EXPECT_LE(bound, opt + 1e-6 * (std::fabs(opt) + 1)) << name;
  }
}

// The CI subset of MIPLIB 3 reaches its optima without root cuts as well
// (the default levels are checked by the MIP solve suite).
TEST(RootCutsMiplibSlow, CiSubsetWithoutCuts) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  auto opt = miplib_optima();
  for (const char *name : {"p0033", "p0201", "stein27"}) {
    TestEnvModel t;
    ASSERT_EQ(read_miplib(t.model, name), 0) << name;
    ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_CUTLEVEL_TOP, 0), 0);
    int status = 0;
    ASSERT_EQ(VQsolveMIP(t.model, &status), 0) << name;
    EXPECT_EQ(status, VQ_STATUS_OPTIMAL) << name;
    double obj = 0;
    VQgetInfo(t.model, VQ_DINFO_MIP_OBJ, &obj);
    EXPECT_NEAR(obj, opt[name], 1e-6 * std::max(1.0, std::fabs(opt[name]))) << name;
  }
}

int failing_solve(BnbContext *, int) { return 20; }

TEST(AllDisaggPass, FailedResolveLeavesThePoolAsBefore) {
  // max 2x1 + 0.1(x2 + x3) - 1.5y with the plant-location row
  // x1 + x2 + x3 - 3y <= 0 and at most one customer: the LP opens a third
  // of the plant. A cut is in the pool already.
  DenseMip d;
  d.rows = {{1, 1, 1, -3}, {1, 1, 1, 0}};
  d.types = "LL";
  d.rhs = {0, 1};
  d.c = {2, 0.1, 0.1, -1.5};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 1};
  d.vtypes = "BBBB";
  d.sense = -1;
  CutFixture f(d);
  int added = 0;
  int ind[2] = {0, 1};
  double val[2] = {1, 1};
  ASSERT_EQ(bnb_add_cut(&f.ctx, 10, 1, 2, ind, val, 2, f.ctx.zero_tol, &added, 0, nullptr, 0, nullptr), 1);
  ASSERT_EQ(f.solve_lp(), 0);
  ASSERT_NEAR(f.ctx.lp_sol.objective, 1.5, 1e-9);
  ASSERT_NE(f.ctx.lp.row_class, nullptr);
  f.ctx.lp.row_class[0] = 6;
  f.ctx.lp.row_class[1] = 0;
  cutgenar gen{};
  ASSERT_EQ(setup_cutgenar(&gen, &f.ctx, 10), 1);
  CutStats stats{};
  int numcuts = 0, count2 = 0, maxcut = 10, budget2 = 0, outcome = 0, lps = 0;
  cut_resolve_lp_override = failing_solve;
  const int rc = bnb_add_all_disagg(&f.ctx, &gen, &numcuts, &count2, &maxcut, &budget2, 16 | 32, 0, &stats,
                                    f.t.model->padL, f.t.model->padU, &outcome, &lps);
  cut_resolve_lp_override = nullptr;
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(stats.n_planloc, 3);
  EXPECT_EQ(f.ncuts(), 1);
  EXPECT_EQ(f.cut(0), "+1x0 +1x1 L 2");
  EXPECT_EQ(numcuts, 0);
  EXPECT_EQ(maxcut, 10);
  // With the LP solved, the cuts stay and close the gap.
  numcuts = 0;
  bnb_add_all_disagg(&f.ctx, &gen, &numcuts, &count2, &maxcut, &budget2, 16 | 32, 0, &stats, f.t.model->padL,
                     f.t.model->padU, &outcome, &lps);
  EXPECT_EQ(numcuts, 3);
  EXPECT_EQ(f.ncuts(), 4);
  EXPECT_NEAR(f.ctx.lp_sol.objective, 0.5, 1e-9);
  EXPECT_EQ(outcome, 1);  // the point is integral
  delete_cutgenar(&gen);
}

// Whole solves with and without root cuts reach the same optimum.
TEST(RootCuts, SolvesWithAndWithoutCuts) {
  struct Case {
    DenseMip d;
    double opt;
  };
  DenseMip plant;
  plant.rows = {{1, 1, 1, -3, 0}, {0, 1, 1, 0, -2}, {1, 0, 1, 0, 0}};
  plant.types = "LLL";
  plant.rhs = {0, 0, 1};
  plant.c = {2, 3, 2.5, -2.2, -1.7};
  plant.lb = {0, 0, 0, 0, 0};
  plant.ub = {1, 1, 1, 1, 1};
  plant.vtypes = "BBBBB";
  plant.sense = -1;
  DenseMip clique = pair_rows('L', 1);
  clique.c = {-2, -3, -2.5};
  const Case cases[] = {{knapsack4(), 12}, {plant, 1.6}, {clique, -3}};
  for (const Case &c : cases)
    for (int level : {57342, 0}) {
      TestEnvModel t;
      ASSERT_EQ(load_dense(t.model, c.d), 0);
      ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_CUTLEVEL_TOP, level), 0);
      int status = 0;
      ASSERT_EQ(VQsolveMIP(t.model, &status), 0);
      EXPECT_EQ(status, VQ_STATUS_OPTIMAL);
      double obj = 0;
      VQgetInfo(t.model, VQ_DINFO_MIP_OBJ, &obj);
      EXPECT_NEAR(obj, c.opt, 1e-6) << level;
      EXPECT_EQ(t.model->nCons, (int)c.d.rows.size());
    }
}

}  // namespace
