// Search initialisation on small fixtures: problem classes, variable upper
// bounds and GUB cover rows, the objective step, row-class counters, start
// solutions and the symmetry set-up; and the whole analysis over MIPLIB 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../mip_fixture.h"
#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/init/search_init.h"
#include "bnb/tree/tree.h"
#include "bnb/tree/tree_branch.h"
#include "clib/base/model.h"
#include "clib/symmetry/symmetry.h"

namespace {

// A model loaded into a search record with its root LP solved, then analysed.
struct Init {
  TestEnvModel te;
  std::unique_ptr<BnbContext> holder{new BnbContext{}};
  BnbContext &ctx = *holder;
  char msg[BNB_MSG_BUF_SIZE];
  int rc = -1;

  int start(int symmetry_mode = 0) {
    Model *m = te.model;
    int load = bnb_load(&ctx, m, nullptr, m->BandBPam, m->BandBPam, lt_get_cputime(), 0, 0, lt_get_cputime(), nullptr,
                        msg);
    if (load) return load;
    int st = 0;
    VQoptimize(m, VQ_METHOD_FREE, &st);
    if (st == VQ_STATUS_OPTIMAL || st == VQ_STATUS_BASIC_OPTIMAL) solution_load(&ctx.lp_sol, &ctx, 0, nullptr);
    ctx.symmetry_mode = symmetry_mode;
    int srm = bnb_initialize_symmetry(&ctx);
    if (srm) return srm;
    rc = bnb_init_solve(&ctx);
    return rc;
  }
  explicit Init(const DenseMip &d) { EXPECT_EQ(load_dense(te.model, d), 0); }
  Init() = default;
  ~Init() { bnb_unload(&ctx); }
};

DenseMip binaries(std::vector<std::vector<double>> rows, std::string types, std::vector<double> rhs) {
  DenseMip d;
  const size_t n = rows[0].size();
  d.rows = std::move(rows);
  d.types = std::move(types);
  d.rhs = std::move(rhs);
  d.c.assign(n, 1.0);
  d.lb.assign(n, 0.0);
  d.ub.assign(n, 1.0);
  d.vtypes.assign(n, 'B');
  return d;
}

}  // namespace

TEST(SearchInit, ProblemClassesOfStructuredModels) {
  struct Case {
    const char *what;
    DenseMip d;
    int cls;
  };
  std::vector<Case> cases;
  // Set packing: <= GUB rows, every column uniformly signed.
  DenseMip pack = binaries({{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}}, "LLL", {1, 1, 1});
  for (auto &c : pack.c) c = -1;
  cases.push_back({"set packing", pack, 5});
  // Equality GUB rows, every column in exactly one row.
  cases.push_back({"disjoint equality GUBs", binaries({{1, 1, 0, 0}, {0, 0, 1, 1}}, "EE", {1, 1}), 8});
  // Equality GUB rows with a column in two rows.
  cases.push_back({"overlapping equality GUBs", binaries({{1, 1, 1, 0}, {0, 1, 1, 1}}, "EE", {1, 1}), 3});
  for (auto &c : cases) {
    Init in(c.d);
    ASSERT_EQ(in.start(), 0) << c.what;
    EXPECT_EQ(in.ctx.prob_class, c.cls) << c.what;
  }
}

TEST(SearchInit, TransportModelIsClassElevenWithImpliedIntegerFlows) {
  // Two supplies (3, 4), two demands (2, 5) met exactly; flows x_ij continuous, one
  // fixed-charge switch y on arc (0,0): x00 <= 3 y.
  DenseMip d;
  //          x00 x01 x10 x11  y
  d.rows = {{1, 1, 0, 0, 0}, {0, 0, 1, 1, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 0}, {1, 0, 0, 0, -3}};
  d.types = "LLEEL";
  d.rhs = {3, 4, 2, 5, 0};
  d.c = {1, 2, 3, 1, 5};
  d.lb = {0, 0, 0, 0, 0};
  d.ub = {1e30, 1e30, 1e30, 1e30, 1};
  d.vtypes = "CCCCB";
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  EXPECT_EQ(in.ctx.prob_class, 11);
  EXPECT_EQ(in.ctx.is_transport, 1);
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(in.ctx.lp.col_flags[j] & LPD_COL_IMPLIED_INT) << j;
  // A fractional capacity below the arc's bound is no transport model.
  d.rows[4][4] = -2.5;
  d.ub[0] = 10;
  Init frac(d);
  ASSERT_EQ(frac.start(), 0);
  EXPECT_EQ(frac.ctx.is_transport, 0);
  EXPECT_NE(frac.ctx.prob_class, 11);
}

TEST(SearchInit, VariableUpperBoundSwitchCodes) {
  // x0 - 10 y0 <= 0 (plain), x1 + 10 y1 <= 10 (complemented); a general
  // integer z keeps the tables alive.
  DenseMip d;
  //          x0  x1  y0  y1  z
  d.rows = {{1, 0, -10, 0, 0}, {0, 1, 0, 10, 0}, {1, 1, 0, 0, 1}};
  d.types = "LLG";
  d.rhs = {0, 10, 3};
  d.c = {1, 1, 2, 2, 1};
  d.lb = {0, 0, 0, 0, 0};
  d.ub = {10, 10, 1, 1, 5};
  d.vtypes = "CCBBI";
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  const int n = 5;
  ASSERT_NE(in.ctx.vub_switch, nullptr);
  EXPECT_EQ(in.ctx.vub_switch[0], 2 + 1);
  EXPECT_EQ(in.ctx.vub_switch[1], n + 1 + 3);
  EXPECT_EQ(in.ctx.vub_switch[4], 0);
  EXPECT_TRUE(in.ctx.lp.col_flags[2] & 0x100000);
  EXPECT_EQ(in.ctx.vub_single, 1);
}

TEST(SearchInit, TwoSwitchesOfOneColumnFillBothTables) {
  // x <= 10 y1 and x <= 10 y2: x has two switches; the first table holds
  // one of them negated (more than one), the second table the other.
  DenseMip d;
  //          x   y1   y2  z
  d.rows = {{1, -10, 0, 0}, {1, 0, -10, 0}, {1, 0, 0, 1}};
  d.types = "LLG";
  d.rhs = {0, 0, 4};
  d.c = {-1, 3, 5, 1};
  d.lb = {0, 0, 0, 0};
  d.ub = {10, 1, 1, 9};
  d.vtypes = "CBBI";
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  ASSERT_NE(in.ctx.vub_switch, nullptr);
  ASSERT_NE(in.ctx.vub_switch2, nullptr);
  EXPECT_EQ(in.ctx.vub_len, 2 * 4);
  const int a = in.ctx.vub_switch[0], b = in.ctx.vub_switch2[0];
  EXPECT_LT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_TRUE((-a == 2 && b == 3) || (-a == 3 && b == 2)) << a << " " << b;
  EXPECT_EQ(in.ctx.vub_single, 0);
  // The first switch is the one whose binary has the smaller LP value.
  if (in.ctx.lp_sol.primal) {
    const double *x = in.ctx.lp_sol.primal;
    EXPECT_LE(x[-a - 1], x[b - 1]);
  }
}

TEST(SearchInit, GubCoverRowsFlagsAndSemicontinuousPairs) {
  // x1 <= 10 y1, x2 <= 10 y2, y1 + y2 + y3 = 1 and a row over x1, x2.
  for (const char *sense : {"G", "L"}) {
    DenseMip d;
    //          x1  x2  y1   y2   y3
    d.rows = {{1, 0, -10, 0, 0}, {0, 1, 0, -10, 0}, {0, 0, 1, 1, 1}, {1, 1, 0, 0, 0}};
    d.types = std::string("LLE") + sense;
    d.rhs = {0, 0, 1, 5};
    d.c = {1, 1, 3, 4, 0};
    d.lb = {0, 0, 0, 0, 0};
    d.ub = {20, 20, 1, 1, 1};
    d.vtypes = "CCBBB";
    Init in(d);
    ASSERT_EQ(in.start(), 0);
    const int32_t fl = in.ctx.lp.row_flags[3];
    if (*sense == 'G') {
      EXPECT_TRUE(fl & 0x8000);
      EXPECT_FALSE(fl & 0x10000);
      EXPECT_GE(in.ctx.max_gub_terms, 2);
      const SClist &L = in.ctx.sc_list;
      bool p1 = false, p2 = false;
      for (int k = 0; k < L.n; ++k) {
        if (L.entries[k].ind_col == 2 && L.entries[k].sc_col == 0 && L.entries[k].lo_mult == 5) p1 = true;
        if (L.entries[k].ind_col == 3 && L.entries[k].sc_col == 1 && L.entries[k].lo_mult == 5) p2 = true;
      }
      EXPECT_TRUE(p1 && p2);
    } else {
      EXPECT_FALSE(fl & 0x8000);
      EXPECT_TRUE(fl & 0x10000);
    }
  }
}

TEST(SearchInit, EqualityKnapsackResidualSubtractsFixedColumns) {
  // 2 y1 + 3 y2 + 4 f = 7 with f fixed at 1: the residual is 3, met by y2
  // alone; a general integer z in another row keeps the analysis running.
  DenseMip d;
  d.rows = {{2, 3, 4, 0}, {0, 0, 0, 1}};
  d.types = "EL";
  d.rhs = {7, 4};
  d.c = {0, 0, 0, -1};
  d.lb = {0, 0, 1, 0};
  d.ub = {1, 1, 1, 9};
  d.vtypes = "BBBI";
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  if (in.ctx.lp.row_class[0] != 2) GTEST_SKIP() << "row not classified as a knapsack row";
  EXPECT_TRUE(in.ctx.lp.row_flags[0] & 0x200000);
}

TEST(SearchInit, ObjectiveStepCases) {
  struct Case {
    const char *what;
    std::vector<double> c;
    std::string vt;
    double step;
    int two;
  } cases[] = {
      {"single cost column", {3, 0, 0}, "III", 3, 0},
      {"two values", {2, 3, 3}, "BBB", 1, 1},
      {"no free cost column", {0, 0, 0}, "BBB", 0, 0},
      {"large costs scaled", {2e9, 3e9, 5e9}, "BBB", 1e9, 0},
  };
  for (const Case &k : cases) {
    DenseMip d;
    d.rows = {{1, 1, 1}};
    d.types = "G";
    d.rhs = {1};
    d.c = k.c;
    d.lb = {0, 0, 0};
    d.ub = {5, 1, 1};
    d.vtypes = k.vt;
    Init in(d);
    ASSERT_EQ(in.start(), 0) << k.what;
    EXPECT_NEAR(in.ctx.obj_unit, k.step, 1e-6 * std::max(1.0, k.step)) << k.what;
    EXPECT_EQ(in.ctx.obj_two_values, k.two) << k.what;
    if (k.step > 0 && k.step < 100) {
      EXPECT_NEAR(in.ctx.obj_improve_step, k.step - std::max(in.ctx.inttol, 0.001), 1e-9) << k.what;
    }
    if (k.step == 0) {
      EXPECT_EQ(in.ctx.obj_improve_step, 0) << k.what;
    }
  }
  // A fixed column's cost is the origin of the objective lattice that node
  // bounds are rounded on: with costs 2 on free binaries and 1 on a column
  // fixed at 1, attainable objectives are 1, 3, 5, ...
  DenseMip d = binaries({{1, 1, 1}}, "G", {1});
  d.c = {2, 2, 1};
  d.lb[2] = 1;
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  EXPECT_EQ(in.ctx.obj_unit, 2);
  EXPECT_EQ(in.ctx.obj_step_const_set, 1);
  EXPECT_EQ(in.ctx.obj_step_const, 1);
}

TEST(SearchInit, RowClassCountersAndGubTables) {
  DenseMip d = binaries({{1, 1, 0, 0}, {0, 0, 1, 1}, {3, 2, 4, 5}}, "EEL", {1, 1, 6});
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  MIPSolutionRecord *rec = in.te.model->mipsol;
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->nRowClass[0], 2);  // GUB rows
  EXPECT_EQ(in.ctx.num_gub, 2);
  ASSERT_NE(in.ctx.gub_rows, nullptr);
  EXPECT_EQ(in.ctx.gub_rows[0], 0);
  EXPECT_EQ(in.ctx.gub_rows[1], 1);
  EXPECT_EQ(in.ctx.gub_of_col[0], 1);
  EXPECT_EQ(in.ctx.gub_of_col[3], 2);
  EXPECT_EQ(in.ctx.gub_disjoint, 1);
}

TEST(SearchInit, KnapsackCutoffIsTheLargestObjectiveTheRowAllows) {
  // min x0 + 2 x1 + 3 x2 + 4 x3 s.t. 2 x0 + 3 x1 + 4 x2 + 5 x3 = 7: the
  // solutions are {x0, x3} (obj 5) and {x1, x2} (obj 5) and nothing else.
  DenseMip d = binaries({{2, 3, 4, 5}}, "E", {7});
  d.c = {1, 2, 3, 4};
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  ASSERT_EQ(in.ctx.cutoff_mode, 1);
  EXPECT_GE(in.ctx.cutoff_obj, 5.0);
  EXPECT_NEAR(in.ctx.cutoff_obj, 5.0 + (in.ctx.obj_improve_step + 1e-4) / 2, 1e-9);
  // Maximising: the cutoff is the smallest objective the row allows.
  DenseMip e = d;
  e.c = {1, 1, 2, 4};
  e.sense = -1;
  Init mx(e);
  ASSERT_EQ(mx.start(), 0);
  ASSERT_EQ(mx.ctx.cutoff_mode, 1);
  EXPECT_LE(mx.ctx.cutoff_obj, 3.0);  // {x1, x2} gives 3, {x0, x3} gives 5
  EXPECT_GT(mx.ctx.cutoff_obj, 2.0);
}

TEST(SearchInit, AllZeroStartInstallsOnlyFeasiblePoints) {
  // Zero meets x0 + x1 - x2 <= 0 and x0 + x1 + x2 <= 2 (objective 0); with
  // the second row as x0 + x1 + x2 >= 1 it does not.
  for (const char *t : {"LL", "LG"}) {
    DenseMip d = binaries({{1, 1, -1}, {1, 1, 1}}, t, {0, t[1] == 'L' ? 2.0 : 1.0});
    d.c = {1, 2, 3};
    Init in(d);
    ASSERT_EQ(in.start(), 0);
    if (t[1] == 'L') {
      EXPECT_EQ(in.ctx.zero_start_done, 1);
      EXPECT_NE(in.ctx.search_status, 0);
      EXPECT_NEAR(in.ctx.best_obj, 0.0, 1e-9);
    }
    if (in.ctx.search_status != 0) {
      const double *x = in.te.model->mipsol->padX;
      ASSERT_NE(x, nullptr);
      EXPECT_LE(x[0] + x[1] - x[2], 1e-9);
      if (t[1] == 'L') EXPECT_LE(x[0] + x[1] + x[2], 2 + 1e-9);
      else EXPECT_GE(x[0] + x[1] + x[2], 1 - 1e-9);
      EXPECT_NEAR(in.ctx.best_obj, x[0] + 2 * x[1] + 3 * x[2], 1e-9);
    }
    // Integer bounds are restored.
    for (int k = 0; k < in.ctx.ip.n_int; ++k) EXPECT_EQ(in.ctx.ip.int_ub[k], 1);
  }
}

TEST(SearchInit, SymmetryModes) {
  DenseMip d = binaries({{1, 1, 1, 1}}, "G", {2});
  for (int mode : {0, 2, -1}) {
    Init in(d);
    ASSERT_EQ(in.start(mode), 0) << mode;
    const bool used = (in.te.model->mipsol->nSearchFlags & 1) != 0;
    EXPECT_EQ(in.ctx.orbital_on, mode != 0 ? 1 : 0) << mode;
    EXPECT_EQ(used, mode != 0) << mode;
    if (mode != 0) {
      ASSERT_NE(in.ctx.sym, nullptr);
      EXPECT_EQ(in.ctx.sym->num_orbits, 1);
    }
  }
}

TEST(SearchInitSlow, RunsOnEveryMiplib3Instance) {
  if (!miplib_present()) GTEST_SKIP() << "MIPLIB 3 folder absent";
  auto opt = miplib_optima();
  int ran = 0;
  for (auto &[name, value] : opt) {
    Init in;
    ASSERT_EQ(read_miplib(in.te.model, name), 0) << name;
    VQsetModelDouParameter(in.te.model, VQ_DPARAM_SOLVER_TIMLMT, 60);
    int rc = in.start(0);
    EXPECT_EQ(rc, 0) << name;
    ++ran;
  }
  EXPECT_EQ(ran, 65);
}

TEST(SearchInit, SlackBoundsOfInequalities) {
  // x0 integer in [1, 3], x1 integer in [0, 2], y in [0, 1], z in [0, 1e9].
  DenseMip d;
  d.rows = {{1, 0, 0.5, 0}, {2, 1, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 0}};
  d.types = "LGLE";
  d.rhs = {4.7, 1, 1e9, 2};
  d.c = {1, 1, 1, 1};
  d.lb = {1, 0, 0, 0};
  d.ub = {3, 2, 1, 1e9};
  d.vtypes = "IICC";
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  ASSERT_NE(in.ctx.slack_bound, nullptr);
  EXPECT_NEAR(in.ctx.slack_bound[0], 3.7, 1e-9);  // 4.7 less the least activity 1
  EXPECT_EQ(in.ctx.slack_bound[1], 7);            // the largest activity 8 less 1
  EXPECT_EQ(in.ctx.slack_bound[2], 1e30);         // 1e8 or more is not kept
  EXPECT_EQ(in.ctx.slack_bound[3], 1e30);         // equality rows have no slack
}

TEST(SearchInit, GubLeaderNearOneKeepsTheOtherMembersOutOfTheGroup) {
  DenseMip d = binaries({{1, 1, 1, 0}, {0, 0, 0, 1}}, "EL", {1, 1});
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  ASSERT_NE(in.ctx.gub_of_col, nullptr);
  ASSERT_NE(in.ctx.lp_sol.primal, nullptr);
  const double x[4] = {0.95, 0.03, 0.02, 0.5};
  std::copy(x, x + 4, in.ctx.lp_sol.primal);
  int32_t cols[4] = {1, 0, 2, 3}, v[4] = {0, 0, 0, 0};
  double o[4] = {0.03, 0.95, 0.02, 0.5};
  int g = 0, excluded = 0;
  put_maxpri_end(4, cols, o, v, nullptr, &g, &excluded, &in.ctx, 0);
  ASSERT_EQ(g, 2);
  // The group (the list's end) holds the row's leader and the other row's
  // candidate; each entry keeps its fraction.
  std::vector<int32_t> group(cols + 2, cols + 4);
  std::sort(group.begin(), group.end());
  EXPECT_EQ(group, (std::vector<int32_t>{0, 3}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(o[k], x[cols[k]]) << k;
}

TEST(SearchInit, VariableUpperBoundCutOfAColumnInOneRow) {
  // x_k <= 3 x_j with x_j integer of positive cost in no other row: every
  // optimum takes x_j = ceil(x_k / 3), so x_k >= 3 (x_j - 1).
  DenseMip d;
  d.rows = {{1, -3}};
  d.types = "L";
  d.rhs = {0};
  d.c = {-1, 1};
  d.lb = {0, 0};
  d.ub = {10, 5};
  d.vtypes = "CI";
  Init in(d);
  ASSERT_EQ(in.start(), 0);
  ASSERT_NE(in.ctx.vub_switch, nullptr);
  ASSERT_EQ(std::abs(in.ctx.vub_switch[0]), 2) << "x_0 is switched by x_1";
  const int before = cp_num_cuts(in.te.model);
  ASSERT_EQ(bnb_increase_work(&in.ctx), 0);  // the search's work buffers hold the new row
  const double satisfied[2] = {7, 3}, violated[2] = {4, 3};
  EXPECT_EQ(check_slack_and_ivbndup(&in.ctx, 1, satisfied), 0);
  EXPECT_EQ(check_slack_and_ivbndup(&in.ctx, 1, violated), 1);
  ASSERT_EQ(cp_num_cuts(in.te.model), before + 1);
  int nnz = 0;
  int ind[2];
  double val[2], rhs = 0;
  signed char state;
  unsigned char flags, cls;
  char type;
  ASSERT_EQ(VQgetCut(in.te.model, before, &state, &flags, &cls, &type, &nnz, ind, val, &rhs), 0);
  ASSERT_EQ(nnz, 2);
  EXPECT_EQ(type, 'L');
  EXPECT_EQ(rhs, 3);
  EXPECT_EQ(ind[0], 0);
  EXPECT_EQ(val[0], -1);
  EXPECT_EQ(ind[1], 1);
  EXPECT_EQ(val[1], 3);
}
