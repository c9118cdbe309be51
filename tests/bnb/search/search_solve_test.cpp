// The branch-and-bound search of a loaded record end to end: small models
// written by hand for the status rules and the faults the search guards
// against, and MIPLIB 3 instances checked against their known optima.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "search_fixture.h"

namespace {

struct Outcome {
  int rc = -1;
  int status = 0;   // MIP record status
  double obj = 0, bound = 0;
  int branches = 0;
  std::vector<double> x;
};

// One search over the model as loaded: bnb_load into a zero-filled record,
// bnb_solve, bnb_unload.
struct SearchRun {
  TestEnvModel te;
  Outcome run() {
    Outcome o;
    Model *m = te.model;
    // BNB_TEST_PRINT=<level> shows the search log while a test runs.
    const char *pl = std::getenv("BNB_TEST_PRINT");
    int print = pl ? std::atoi(pl) : 0;
    if (print) VQsetModelLogfunc(m, [](pVQmodel, const char *t, void *) { fputs(t, stderr); }, nullptr);
    LoadedSearch ls(m, print);
    if (ls.rc) return o;
    BnbContext *ctx = ls.ctx;
    o.rc = bnb_solve(ctx, 1);
    o.branches = ctx->branch_count;
    if (m->mipsol) {
      o.status = m->mipsol->MIPstatus;
      o.obj = m->mipsol->dObj;
      o.bound = m->mipsol->dBestBound;
      if (m->mipsol->padX) o.x.assign(m->mipsol->padX, m->mipsol->padX + m->nVars);
    }
    return o;
  }
};

// Largest violation of the model's rows, bounds and integrality at x.
double violation(pVQmodel m, const std::vector<double> &x) {
  int nr = 0, nc = 0, nz = 0;
  VQgetDimensions(m, &nc, &nr, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if ((int)x.size() < nc) return 1e30;
  std::vector<double> c(nc), b(nr), a(nz + 1), l(nc), u(nc);
  std::vector<int> beg(nc + 1), len(nc), ind(nz + 1);
  std::string types(nr + 1, ' '), vt(nc + 1, 'C');
  VQgetLPData(m, nullptr, nullptr, c.data(), b.data(), types.data(), beg.data(), len.data(), a.data(), ind.data(),
              l.data(), u.data());
  VQgetVarType(m, vt.data());
  std::vector<double> act(nr, 0.0);
  double v = 0;
  for (int j = 0; j < nc; ++j) {
    for (int p = beg[j]; p < beg[j] + len[j]; ++p) act[ind[p]] += a[p] * x[j];
    v = std::max({v, l[j] - x[j], x[j] - u[j]});
    if (vt[j] == 'I' || vt[j] == 'B') v = std::max(v, std::fabs(x[j] - std::nearbyint(x[j])));
  }
  for (int i = 0; i < nr; ++i) {
    double s = b[i] - act[i];
    double sc = 1.0 + std::fabs(b[i]);
    if (types[i] == 'E') v = std::max(v, std::fabs(s) / sc);
    else if (types[i] == 'L') v = std::max(v, -s / sc);
    else if (types[i] == 'G') v = std::max(v, s / sc);
  }
  return v;
}

}  // namespace

TEST(BnbSolve, SmallModelsEndWithTheRightStatus) {
  struct Case {
    const char *name;
    DenseMip d;
    int status;
    double obj;
  };
  DenseMip gen;  // general integers: min -x0 - x1, 3x0 + 2x1 <= 7.5, x0 - x1 <= 0.5
  gen.rows = {{3, 2}, {1, -1}};
  gen.types = "LL";
  gen.rhs = {7.5, 0.5};
  gen.c = {-1, -1};
  gen.lb = {0, 0};
  gen.ub = {10, 10};
  gen.vtypes = "II";
  DenseMip parity;  // 2x0 - 2x1 = 1 has no integer point although the LP is feasible
  parity.rows = {{2, -2}};
  parity.types = "E";
  parity.rhs = {1};
  parity.c = {1, 1};
  parity.lb = {0, 0};
  parity.ub = {5, 5};
  parity.vtypes = "II";
  DenseMip lp = gen;  // without integers the LP optimum is the answer
  lp.vtypes = "CC";
  std::vector<Case> cases = {
      {"knapsack", knapsack4(), 1, 12}, {"general", gen, 1, -3}, {"parity", parity, 3, 0}, {"lp", lp, 1, -3.75}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    SearchRun r;
    ASSERT_EQ(load_dense(r.te.model, c.d), 0);
    Outcome o = r.run();
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.status, c.status);
    if (c.status == 1) {
      EXPECT_NEAR(o.obj, c.obj, 1e-6);
      EXPECT_NEAR(o.bound, c.obj, 1e-6);
      EXPECT_LE(violation(r.te.model, o.x), 1e-6);
    }
  }
}

TEST(BnbSolve, UnboundedRelaxationWithoutIntegerPointIsNotUnbounded) {
  // y is free to grow, but 2x0 - 2x1 = 1 admits no integer x.
  DenseMip d;
  d.rows = {{2, -2, 0}};
  d.types = "E";
  d.rhs = {1};
  d.c = {0, 0, 1};
  d.lb = {0, 0, 0};
  d.ub = {5, 5, 1e30};
  d.vtypes = "IIC";
  d.sense = -1;
  SearchRun r;
  ASSERT_EQ(load_dense(r.te.model, d), 0);
  Outcome o = r.run();
  EXPECT_NE(o.status, 4);
  EXPECT_TRUE(o.status == 6 || o.status == 3) << o.status;
  // With an integer point the model is not infeasible.
  d.rhs = {2};
  SearchRun r2;
  ASSERT_EQ(load_dense(r2.te.model, d), 0);
  int st = r2.run().status;
  EXPECT_TRUE(st == 4 || st == 6) << st;
}

TEST(BnbSolve, OneGubRowOfAllIntegersIsSolvedByTheDive) {
  // max 5x0 + 4x1 + 3x2 - 2y, x0 + x1 + x2 = 1, 10x0 + 2x1 + 2x2 - y <= 6,
  // y in [0, 5]: the LP splits x0 and x1; x0 = 1 costs y = 4 (value -3), so
  // the optimum is x1 = 1 (value 4).
  DenseMip d;
  d.rows = {{1, 1, 1, 0}, {10, 2, 2, -1}};
  d.types = "EL";
  d.rhs = {1, 6};
  d.c = {5, 4, 3, -2};
  d.lb = {0, 0, 0, 0};
  d.ub = {1, 1, 1, 5};
  d.vtypes = "BBBC";
  d.sense = -1;
  SearchRun r;
  ASSERT_EQ(load_dense(r.te.model, d), 0);
  Outcome o = r.run();
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_NEAR(o.obj, 4, 1e-9);
  // One trial settles it: no tree.
  EXPECT_EQ(o.branches, 1);
}

TEST(BnbSolve, AllZeroPointIsOfferedWhereEveryRowHoldsAtZero) {
  // The knapsack holds at zero; a row sum >= 1, or a column with a positive
  // lower bound, does not. The point goes to the incumbent only while the
  // record has no status.
  struct Case {
    bool covering, positive_lb;
    int offered;
  } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
  for (const Case &c : cases) {
    DenseMip d = knapsack4();
    if (c.covering) {
      d.rows.push_back({1, 1, 1, 1});
      d.types += "G";
      d.rhs.push_back(1);
    }
    if (c.positive_lb) d.lb[2] = 1;
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, d), 0);
    LoadedSearch ls(te.model);
    ASSERT_EQ(ls.rc, 0);
    Model *m = te.model;
    ASSERT_NE(m->mipsol, nullptr);
    m->mipsol->MIPstatus = VQ_STATUS_UNKNOWN;
    EXPECT_EQ(bnb_all_zero_heu(ls.ctx), c.offered) << c.covering << c.positive_lb;
    if (c.offered) {
      EXPECT_EQ(m->mipsol->MIPstatus, 5);
      EXPECT_EQ(m->mipsol->dObj, 0);
      EXPECT_EQ(std::vector<double>(m->mipsol->padX, m->mipsol->padX + 4), std::vector<double>(4, 0.0));
      EXPECT_EQ(bnb_all_zero_heu(ls.ctx), 0);  // the record has a status now
    }
  }
}

TEST(BnbSolve, ModelIsRestoredAndRunsRepeat) {
  SearchRun r;
  DenseMip d = knapsack4();
  ASSERT_EQ(load_dense(r.te.model, d), 0);
  Outcome a = r.run();
  std::vector<double> l(4), u(4), b(2);
  VQgetLPData(r.te.model, nullptr, nullptr, nullptr, b.data(), nullptr, nullptr, nullptr, nullptr, nullptr, l.data(),
              u.data());
  EXPECT_EQ(l, d.lb);
  EXPECT_EQ(u, d.ub);
  EXPECT_EQ(b, d.rhs);
  Outcome b2 = r.run();
  EXPECT_EQ(a.obj, b2.obj);
  EXPECT_EQ(a.branches, b2.branches);
  EXPECT_EQ(a.x, b2.x);
}

TEST(BnbSolve, NodeStatusKeepsNumericalFailuresOfLinearModels) {
  // A NUMERICAL ERROR of a linear node LP keeps the node for a later solve.
  EXPECT_EQ(bnb_node_status(0, 11, 1, 1), NODE_LP_UNRELIABLE);
  EXPECT_EQ(bnb_node_status(0, 11, 0, 0), NODE_LP_INFEASIBLE);
  EXPECT_EQ(bnb_node_status(0, 6, 1, 1), NODE_LP_INFEASIBLE);
  EXPECT_EQ(bnb_node_status(0, 5, 1, 1), NODE_LP_UNRELIABLE);
  EXPECT_EQ(bnb_node_status(2017, 1, 1, 1), 2017);
  EXPECT_EQ(bnb_node_status(2019, 1, 1, 1), NODE_LP_UNRELIABLE);
}

TEST(BnbSolve, PureIntegerTighteningUsesReducedRows) {
  struct Case {
    std::vector<std::vector<double>> rows;
    int col;
    int32_t lb;
  };
  // 4x0 - 6x1 = 0: x1 >= 2 (x = (3, 2)), not 4. 2x0 - 3x1 - x2 = 0 leaves
  // two columns without a pivot: nothing is raised ((2, 1, 1) is feasible).
  std::vector<Case> cases = {{{{4, -6}}, 1, 2}, {{{2, -3, -1}}, 2, 1}, {{{2, -3, -1}}, 1, 1}};
  for (auto &c : cases) {
    int n = (int)c.rows[0].size();
    DenseMip d;
    d.rows = c.rows;
    d.types = "E";
    d.rhs = {0};
    d.c.assign(n, 1);
    d.lb.assign(n, 1);
    d.ub.assign(n, 100);
    d.vtypes.assign(n, 'I');
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, d), 0);
    LoadedSearch ls(te.model);
    ASSERT_EQ(ls.rc, 0);
    BnbContext *ctx = ls.ctx;
    pure_IP_bound_tightening(ctx, ctx->iwork, (int)ctx->iwork_size);
    EXPECT_EQ(ctx->ip.int_lb[ctx->ip.int_index[c.col]], c.lb);
  }
}

// ---- MIPLIB 3 ---------------------------------------------------------------------------

namespace {

void solve_miplib(const std::string &name) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  auto opt = miplib_optima();
  ASSERT_TRUE(opt.count(name));
  SearchRun r;
  ASSERT_EQ(read_miplib(r.te.model, name), 0);
  // A limit keeps a search that cannot finish from hanging the suite.
  VQsetModelDouParameter(r.te.model, VQ_DPARAM_MIP_TIMLIM, 300);
  Outcome o = r.run();
  double want = opt[name];
  EXPECT_EQ(o.rc, 0) << name;
  EXPECT_EQ(o.status, 1) << name;
  EXPECT_NEAR(o.obj, want, 1e-6 * std::max(1.0, std::fabs(want))) << name;
  EXPECT_NEAR(o.bound, want, 1e-4 * std::max(1.0, std::fabs(want))) << name;
  EXPECT_LE(violation(r.te.model, o.x), 1e-6) << name;
}

}  // namespace

TEST(BnbSolveMiplib, SmallInstancesReachTheirOptima) {
  for (const char *name : {"p0033", "flugpl", "stein27", "enigma"}) solve_miplib(name);
}

TEST(BnbSolveMiplibSlow, LargerInstancesReachTheirOptima) {
  // vpm1 is left out: plain LP branch-and-bound does not close its gap in
  // minutes (bound 16.75 of 20 after 160000 nodes); it needs the root cuts.
  for (const char *name : {"p0201", "rgn", "misc03", "mod008"}) solve_miplib(name);
}

TEST(BnbSolveMiplib, LpFormatModels) {
  const std::string dir = miplib_dir() + "../lp_format/";
  if (!std::ifstream(dir + "scip_stein27_inf.lp").good()) GTEST_SKIP() << "shared LP-format data not present";
  {
    SearchRun r;
    ASSERT_EQ(VQreadLPFile(r.te.model, (dir + "scip_stein27_inf.lp").c_str()), 0);
    EXPECT_EQ(r.run().status, 3);
  }
  {
    // A maximisation: the largest clique of MANN_a9 has 16 vertices.
    SearchRun r;
    ASSERT_EQ(VQreadLPFile(r.te.model, (dir + "scip_MANN_a9.clq.lp").c_str()), 0);
    Outcome o = r.run();
    EXPECT_EQ(o.status, 1);
    EXPECT_NEAR(o.obj, 16, 1e-6);
    EXPECT_LE(violation(r.te.model, o.x), 1e-6);
  }
}

TEST(BnbSolveMiplib, LimitsStopWithTheIncumbentInPlace) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  struct Case {
    int param;  // 0: a MIP callback that asks to stop
    double value;
    int rc;
  };
  const Case cases[] = {{VQ_DPARAM_MIP_TIMLIM, 1, 2017},
                        {VQ_IPARAM_MIP_BRANCH_LIMIT, 10, 2037},
                        {VQ_IPARAM_MIP_SOLLIM, 2, 2089},
                        {0, 0, 2023}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rc);
    SearchRun r;
    pVQmodel m = r.te.model;
    ASSERT_EQ(read_miplib(m, "stein45"), 0);
    int n = 0;
    VQgetDimensions(m, &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<double> l0(n), u0(n), l1(n), u1(n);
    VQgetLPData(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, l0.data(), u0.data());
    if (c.param == VQ_DPARAM_MIP_TIMLIM) VQsetModelDouParameter(m, c.param, c.value);
    else if (c.param) VQsetModelIntParameter(m, c.param, (int)c.value);
    else VQsetMIPCallback(m, [](pVQmodel, void *, double, double *) { return 1; }, nullptr);
    Outcome o = r.run();
    EXPECT_EQ(o.rc, c.rc);
    // The incumbent found so far is in the record (ten branches of plain
    // LP branch-and-bound may not find one, nor may one second of a slow
    // sanitizer build after the root's strong branching) and the model is
    // as loaded.
    if (c.rc != 2037 && c.rc != 2017) {
      EXPECT_EQ(o.status, 5);
    }
    if (o.status == 5) {
      EXPECT_LE(violation(m, o.x), 1e-6);
    } else {
      EXPECT_EQ(o.status, 12);
    }
    VQgetLPData(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, l1.data(), u1.data());
    EXPECT_EQ(l0, l1);
    EXPECT_EQ(u0, u1);
  }
}
