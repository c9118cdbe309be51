// General presolve and postsolve: small models, one per reduction, solved
// with the reduction's level bit alone and compared with the unpresolved
// solve; the undo walk on hand-made stacks; and netlib LPs solved at the
// default level with the postsolved solution, basis and a warm re-solve
// checked (the whole set in the Slow suite).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/c/genpre.h"
#include "varko.h"
#include "../clib/base/postsolve_fixture.h"
#include "../clib/common/data_sets.h"

namespace {

struct Sol {
  int rc = -1, status = -1;
  double obj = 0;
  std::vector<double> x, y, slack, d;
  std::vector<int> cb, rb;
};

Sol solve_at(pVQenv env, const DenseLP &lp, int level) {
  Sol s;
  int err = 0;
  pVQmodel m = VQcreateModel(env, &err);
  EXPECT_EQ(lp.load(m), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, level);
  s.rc = VQoptimize(m, VQ_METHOD_FREE, &s.status);
  VQgetObjective(m, &s.obj);
  s.x.resize(lp.cols());
  s.d.resize(lp.cols());
  s.y.resize(lp.rows());
  s.slack.resize(lp.rows());
  s.cb.resize(lp.cols());
  s.rb.resize(lp.rows());
  VQgetPrimalSolution(m, s.x.data());
  VQgetDualSolution(m, s.y.data());
  VQgetSlacks(m, s.slack.data());
  VQgetReducedCosts(m, s.d.data());
  if (VQgetBasis(m, s.cb.data(), s.rb.data()) != 0) s.cb.clear();
  VQdeleteModel(&m);
  return s;
}

int basic_count(const Sol &s) {
  int n = 0;
  for (int v : s.cb) n += v >= 0;
  for (int v : s.rb) n += v >= 0;
  return n;
}

struct EdgeCase {
  const char *name;
  int level;
  DenseLP lp;
  bool uniqueDuals = true;
  bool uniquePrimal = true;
  const char *tag = nullptr;  // presolve log pass the reduction must print
};

void keep_log(pVQmodel, const char *text, void *data) { *static_cast<std::string *>(data) += text; }

// The presolve log of one solve at the given level.
std::string presolve_log(pVQenv env, const DenseLP &lp, int level) {
  std::string log;
  int err = 0;
  pVQmodel m = VQcreateModel(env, &err);
  EXPECT_EQ(lp.load(m), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, level);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, 1);
  VQsetModelLogfunc(m, keep_log, &log);
  int status = 0;
  VQoptimize(m, VQ_METHOD_FREE, &status);
  VQdeleteModel(&m);
  return log;
}

// Each model has a unique primal and dual optimum, so values, duals and
// reduced costs must match the unpresolved solve.
std::vector<EdgeCase> edge_cases() {
  std::vector<EdgeCase> v;
  {  // x0 is fixed by the singleton equality row 2 x0 = 4.
    DenseLP lp;
    lp.c = {1, 2, 3};
    lp.A = {{2, 0, 0}, {1, 1, 1}, {0, 1, -1}};
    lp.b = {4, 10, 1};
    lp.types = "EGL";
    v.push_back({"singleton row", 2, lp});
  }
  {  // x2 is empty with a positive cost and goes to its lower bound 1.
    DenseLP lp;
    lp.c = {-1, -2, 5};
    lp.A = {{1, 1, 0}, {1, 3, 0}};
    lp.b = {4, 6};
    lp.types = "LL";
    lp.l = {0, 0, 1};
    lp.u = {1e30, 1e30, 4};
    v.push_back({"empty column", 2, lp});
  }
  {  // x2 is free and occurs only in the equality row: implied free singleton.
    DenseLP lp;
    lp.c = {3, 3, 1};
    lp.A = {{1, 2, 1}, {1, 1, 0}, {1, -1, 0}};
    lp.b = {10, 2, -1};
    lp.types = "EGG";
    lp.l = {0, 0, -1e30};
    lp.u = {1e30, 1e30, 1e30};
    v.push_back({"implied free column", 2, lp});
  }
  {  // x0 - x1 = 1 with x0 a column singleton: doubleton elimination.
    DenseLP lp;
    lp.c = {2, 1, 3};
    lp.A = {{1, -1, 0}, {0, 1, 1}, {0, 1, -1}};
    lp.b = {1, 4, -2};
    lp.types = "EGG";
    v.push_back({"doubleton row", 2 | 16, lp});
  }
  {  // The singleton inequality row 3 x1 >= 3 becomes a bound (the optimal
     // split of x0 + x1 = 5 is not unique).
    DenseLP lp;
    lp.c = {1, 1};
    lp.A = {{0, 3}, {1, 1}};
    lp.b = {3, 5};
    lp.types = "GG";
    v.push_back({"singleton inequality", 2 | 16, lp, true, false});
  }
  {  // Row 0 can never be active: x0 + x1 <= 100 with both bounded by 10
     // (every split of x0 + 2 x1 = 15 is optimal).
    DenseLP lp;
    lp.c = {-1, -2};
    lp.A = {{1, 1}, {1, 2}};
    lp.b = {100, 15};
    lp.types = "LL";
    lp.l = {0, 0};
    lp.u = {10, 10};
    v.push_back({"redundant row", 2, lp, true, false});
  }
  {  // A free row goes before the first sweep.
    DenseLP lp;
    lp.c = {1, 2};
    lp.A = {{1, 1}, {5, 7}, {1, -1}};
    lp.b = {2, 0, 1};
    lp.types = "GNL";
    v.push_back({"free row", 2, lp});
  }
  {  // x0 + x1 + x2 = 0 with x >= 0 forces all three to 0 (the row's dual
     // is not unique).
    DenseLP lp;
    lp.c = {1, 1, 1, 2};
    lp.A = {{1, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    lp.b = {0, 1, 0.5};
    lp.types = "EGG";
    v.push_back({"forcing row", 2 | 4, lp, false});
  }
  {  // x0 has cost 1 and only positive entries in <= rows: its reduced cost
     // is positive for every feasible dual, so it is fixed at 0.
    DenseLP lp;
    lp.c = {1, -1};
    lp.A = {{1, 1}, {2, 1}, {0, 1}};
    lp.b = {4, 6, 3};
    lp.types = "LLL";
    v.push_back({"dual fixing", 8, lp});
  }
  {  // Everything is fixed by presolve: no reduced model is solved.
    DenseLP lp;
    lp.c = {1, -1};
    lp.A = {{1, 0}, {0, 1}};
    lp.b = {2, 3};
    lp.types = "EL";
    lp.l = {0, 0};
    lp.u = {5, 10};
    v.push_back({"fully reduced", 254, lp});
  }
  {  // Row 1 is row 0 times 2: it is deleted (the pair's duals are not unique).
    DenseLP lp;
    lp.c = {1, 2, 1};
    lp.A = {{1, 1, 0}, {2, 2, 0}, {0, -1, 1}};
    lp.b = {2, 4, 0};
    lp.types = "EEG";
    v.push_back({"duplicate rows", 64, lp, false, true, "drp"});
  }
  {  // Row 1 minus twice row 0 leaves 3 x2 = 3: the singleton x2 is fixed at 1.
    DenseLP lp;
    lp.c = {1, 2, 1};
    lp.A = {{1, 1, 0}, {2, 2, 3}, {1, -1, 0}};
    lp.b = {2, 7, 0};
    lp.types = "EEG";
    lp.l = {0, 0, 0};
    lp.u = {1e30, 1e30, 10};
    v.push_back({"forced singleton of a duplicate row", 64, lp, true, true, "drp"});
  }
  {  // The same with the singleton in the lower row of the pair.
    DenseLP lp;
    lp.c = {1, 2, 1};
    lp.A = {{2, 2, 3}, {1, 1, 0}, {1, -1, 0}};
    lp.b = {7, 2, 0};
    lp.types = "EEG";
    lp.l = {0, 0, 0};
    lp.u = {1e30, 1e30, 10};
    v.push_back({"forced singleton of the head row", 2 | 64, lp, true, true, "drp"});
  }
  {  // Row 1 becomes -x2 - x3 = -3 once row 0 is taken out of it.
    DenseLP lp;
    lp.c = {1, 2, 1, 2};
    lp.A = {{1, 1, 0, 0}, {1, 1, 1, 1}, {1, -1, 0, 0}};
    lp.b = {2, 5, 0};
    lp.types = "EEG";
    lp.l = {0, 0, 0, 0};
    lp.u = {1e30, 1e30, 10, 1e30};
    v.push_back({"duplicate row rewritten into its singletons", 64, lp, true, true, "drp"});
  }
  {  // Rows with one singleton each combine into x2 - x3 = 3, which with
     // x2 <= 3 and x3 >= 0 pins both.
    DenseLP lp;
    lp.c = {1, 2, 0, 1};
    lp.A = {{1, 1, 1, 0}, {1, 1, 0, 1}, {1, -1, 0, 0}};
    lp.b = {4, 1, 0};
    lp.types = "EEG";
    lp.l = {0, 0, 0, 0};
    lp.u = {1e30, 1e30, 3, 1e30};
    v.push_back({"duplicate rows with one singleton each", 64, lp, false, true, "drp"});
    v.push_back({"duplicate rows with one singleton each, eliminated", 254, lp, false});
  }
  {  // x0 and x1 have proportional columns and costs: merged (the split
     // between them is not unique).
    DenseLP lp;
    lp.c = {1, 2, 3};
    lp.A = {{2, 4, 1}, {0, 0, 1}};
    lp.b = {6, 1};
    lp.types = "GL";
    lp.l = {0, 0, 0};
    lp.u = {1, 3, 1e30};
    v.push_back({"duplicate columns", 32, lp, true, false, "dcp"});
  }
  {  // x1 does per unit of the rows what x0 does, dearer; x0 has no upper
     // bound, so x1 sits at its lower bound in every optimum.
    DenseLP lp;
    lp.c = {1, 3};
    lp.A = {{2, 4}, {1, 2}};
    lp.b = {6, 10};
    lp.types = "GL";
    v.push_back({"dominated column", 32, lp, true, true, "dcp"});
    lp.sense = -1;
    lp.c = {-1, -3};
    v.push_back({"dominated column, maximised", 254, lp});
  }
  {  // x0 and x1 are column singletons of row 0 with costs in the
     // proportion of their coefficients: the row checks merge them.
    DenseLP lp;
    lp.c = {1, 2, 1, 1};
    lp.A = {{1, 2, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, -1}};
    lp.b = {4, 1, 0.5};
    lp.types = "GGL";
    lp.l = {0, 0, 0, 0};
    lp.u = {3, 1e30, 1e30, 1e30};
    v.push_back({"duplicate singletons of one row", 2, lp, true, false});
    // x1 does per unit of row 0 what x0 does, dearer: fixed at 0.
    lp.c = {1, 3, 1, 1};
    lp.u = {1e30, 1e30, 1e30, 1e30};
    v.push_back({"dominated singleton of one row", 2, lp});
    lp.u = {1e30, 5, 1e30, 1e30};
    v.push_back({"dominated singleton of one row, default level", 254, lp});
  }
  {  // x3 does in rows 1 and 2 twice what x2 does at three times the cost:
     // fixed at 0; the group's last column is then checked on its own.
    DenseLP lp;
    lp.c = {1, 2.5, 1, 3};
    lp.A = {{1, 1, 0, 0}, {0, 1, 1, 2}, {0, 0, 1, 2}};
    lp.b = {3, 4, 1};
    lp.types = "EGG";
    lp.l = {0, 0, 0, 0};
    lp.u = {2, 1e30, 1e30, 1e30};
    v.push_back({"dominated column of a two-row group", 2 | 32, lp});
  }
  {  // The free column x0 sits in two equality rows: substituted out
     // through row 0 into row 1 and the objective.
    DenseLP lp;
    lp.c = {1, 2, 1, 3};
    lp.A = {{1, 1, 2, 0}, {2, -1, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, -1}};
    lp.b = {4, 3, 1, 2};
    lp.types = "EEGL";
    lp.l = {-1e30, 0, 0, 0};
    lp.u = {1e30, 1e30, 1e30, 1e30};
    v.push_back({"eliminated free column", 16, lp, true, true, "eli"});
  }
  {  // x0 + x1 = 10 with x0 in [0, 4]: x0 leaves through the row and x1
     // takes the bounds [6, 10].
    DenseLP lp;
    lp.c = {1, 2, 2};
    lp.A = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    lp.b = {10, 3, 8};
    lp.types = "EGG";
    lp.l = {0, 0, 0};
    lp.u = {4, 100, 1e30};
    v.push_back({"eliminated doubleton with bound transfer", 16, lp, true, true, "eli"});
    v.push_back({"eliminated doubleton, default level", 254, lp});
    // With x1 <= 6 the transferred bounds pin x1 at 6: it is removed too.
    lp.u = {4, 6, 1e30};
    v.push_back({"eliminated doubleton pinning its partner", 16, lp, true, true, "eli"});
  }
  {  // Maximisation through the default level.
    DenseLP lp;
    lp.sense = -1;
    lp.c = {3, 2, 1};
    lp.A = {{1, 1, 1}, {2, 1, 0}, {0, 0, 1}};
    lp.b = {4, 5, 1};
    lp.types = "LLE";
    v.push_back({"maximise", 254, lp});
  }
  return v;
}

void PrintTo(const EdgeCase &c, std::ostream *os) { *os << c.name << " at level " << c.level; }

class GenPresolveEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(GenPresolveEdge, MatchesTheUnpresolvedSolve) {
  const EdgeCase &c = GetParam();
  TestEnv te;
  const Sol ref = solve_at(te.env, c.lp, 0), pre = solve_at(te.env, c.lp, c.level);
  ASSERT_EQ(ref.rc, 0);
  ASSERT_EQ(pre.rc, 0);
  EXPECT_EQ(pre.status, ref.status);
  if (c.tag) {
    EXPECT_NE(presolve_log(te.env, c.lp, c.level).find(std::string("\n ") + c.tag), std::string::npos)
        << "no " << c.tag << " pass";
  }
  EXPECT_NEAR(pre.obj, ref.obj, 1e-7 * (1 + std::fabs(ref.obj)));
  for (int j = 0; j < c.lp.cols(); ++j) {
    if (c.uniquePrimal) {
      EXPECT_NEAR(pre.x[j], ref.x[j], 1e-7) << "x" << j;
    }
    if (c.uniqueDuals) {
      EXPECT_NEAR(pre.d[j], ref.d[j], 1e-7) << "d" << j;
    }
  }
  for (int i = 0; i < c.lp.rows(); ++i) {
    if (c.uniqueDuals) {
      EXPECT_NEAR(pre.y[i], ref.y[i], 1e-7) << "y" << i;
    }
    if (c.uniquePrimal) {
      EXPECT_NEAR(pre.slack[i], ref.slack[i], 1e-7) << "slack" << i;
    }
  }
  // Reduced costs agree with the duals on the caller's model.
  for (int j = 0; j < c.lp.cols(); ++j) {
    double d = c.lp.c[j];
    for (int i = 0; i < c.lp.rows(); ++i) d -= c.lp.A[i][j] * pre.y[i];
    EXPECT_NEAR(pre.d[j], d, 1e-7) << "d" << j;
  }
  ASSERT_FALSE(pre.cb.empty());
  EXPECT_EQ(basic_count(pre), c.lp.rows());
  // The postsolved basis is optimal for the caller's model as it stands.
  TestEnv te2;
  int err = 0, ws = -1, iters = -1;
  pVQmodel w = VQcreateModel(te2.env, &err);
  ASSERT_EQ(c.lp.load(w), 0);
  std::vector<int> cb = pre.cb, rb = pre.rb;
  ASSERT_EQ(VQloadBasis(w, cb.data(), rb.data()), 0);
  VQsetModelIntParameter(w, VQ_IPARAM_LP_PRELEVEL, 0);
  EXPECT_EQ(VQoptimize(w, VQ_METHOD_FREE, &ws), 0);
  VQgetInfo(w, VQ_IINFO_SIM_ITER, &iters);
  EXPECT_EQ(ws, ref.status);
  EXPECT_EQ(iters, 0);
  VQdeleteModel(&w);
}

INSTANTIATE_TEST_SUITE_P(Reductions, GenPresolveEdge, ::testing::ValuesIn(edge_cases()),
                         [](const ::testing::TestParamInfo<EdgeCase> &p) {
                           std::string s = p.param.name;
                           for (char &ch : s)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

// Presolve proves infeasibility: an empty equality row with a nonzero
// right-hand side, crossed bounds beyond the tolerance, duplicate rows with
// different right-hand sides, a duplicate pair forcing a column off its
// bounds, and a singleton row the eliminator cannot satisfy.
TEST(GenPresolveVerdicts, InfeasibleModelsGetTheInfeasibleStatus) {
  TestEnv te;
  DenseLP a;
  a.c = {1, 1};
  a.A = {{1, 1}, {0, 0}};
  a.b = {1, 1};
  a.types = "GE";
  DenseLP b;
  b.c = {1, 1};
  b.A = {{1, 0}, {1, 1}};
  b.b = {3, 2};
  b.types = "EL";
  b.l = {0, 0};
  b.u = {2, 10};
  DenseLP c;  // row 1 repeats twice row 0 with a right-hand side off by 0.1
  c.c = {1, 1};
  c.A = {{1, 1}, {2, 2}};
  c.b = {2, 4.1};
  c.types = "EE";
  DenseLP d;  // the pair forces the singleton x2 to 1, above its bound 0.9
  d.c = {1, 1, 0};
  d.A = {{1, 1, 0}, {2, 2, 3}};
  d.b = {2, 7};
  d.types = "EE";
  d.l = {0, 0, 0};
  d.u = {1e30, 1e30, 0.9};
  DenseLP e;  // the eliminator's singleton row 2 x0 = 4 with x0 <= 1.9
  e.c = {1, 1};
  e.A = {{2, 0}, {1, 1}};
  e.b = {4, 3};
  e.types = "EG";
  e.l = {0, 0};
  e.u = {1.9, 10};
  const struct {
    const DenseLP *lp;
    int level;
  } cases[] = {{&a, 254}, {&b, 254}, {&c, 254}, {&d, 254}, {&e, 16}, {&e, 254}};
  for (const auto &k : cases) {
    const Sol s = solve_at(te.env, *k.lp, k.level);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.status, VQ_STATUS_INFEASIBLE);
  }
}

// An empty column whose cost improves without bound: presolve's verdict does
// not tell unbounded from infeasible, so the model itself decides.
TEST(GenPresolveVerdicts, DualInfeasibilityIsSettledOnTheModel) {
  TestEnv te;
  DenseLP unb;
  unb.c = {1, -1};
  unb.A = {{1, 0}};
  unb.b = {1};
  unb.types = "G";
  DenseLP inf = unb;
  inf.A = {{1, 0}, {1, 0}};
  inf.b = {1, 0};
  inf.types = "GL";
  const Sol su = solve_at(te.env, unb, 254), s0 = solve_at(te.env, unb, 0);
  EXPECT_EQ(su.rc, 0);
  EXPECT_EQ(su.status, s0.status);
  // A dominated column that would sit at its missing lower bound.
  DenseLP dom;
  dom.c = {1, 3};
  dom.A = {{2, 4}};
  dom.b = {6};
  dom.types = "G";
  dom.l = {0, -1e30};
  dom.u = {1e30, 1e30};
  const Sol sd = solve_at(te.env, dom, 32), sd0 = solve_at(te.env, dom, 0);
  EXPECT_EQ(sd.rc, 0);
  EXPECT_EQ(sd.status, sd0.status);
  const Sol si = solve_at(te.env, inf, 254);
  EXPECT_EQ(si.rc, 0);
  EXPECT_NE(si.status, VQ_STATUS_UNBOUNDED);
}

int stop_in_presolve(pVQmodel, int loc, void *) { return loc == 12 ? 1 : 0; }

// A time limit of 0 stops presolve after its first pass with 2017; a
// progress callback that answers non-zero during presolve stops it with 2023.
TEST(GenPresolveVerdicts, TimeLimitAndInterruptStopPresolve) {
  TestEnv te;
  DenseLP lp;
  lp.c = {1, 2, 3};
  lp.A = {{2, 0, 0}, {1, 1, 1}, {0, 1, -1}};
  lp.b = {4, 10, 1};
  lp.types = "EGL";
  pVQmodel a = te.model(), b = te.model();
  ASSERT_EQ(lp.load(a), 0);
  ASSERT_EQ(lp.load(b), 0);
  VQsetModelDouParameter(a, VQ_DPARAM_SOLVER_TIMLMT, 0.0);
  int status = -1;
  EXPECT_EQ(VQoptimize(a, VQ_METHOD_FREE, &status), 2017);
  ASSERT_EQ(VQsetCallback(b, stop_in_presolve, nullptr), 0);
  EXPECT_EQ(VQoptimize(b, VQ_METHOD_FREE, &status), 2023);
}

struct PresolveSeen {
  int rc = 0;
  std::vector<std::vector<int>> items;  // 11900..11905 at each call
};

int watch_presolve(pVQmodel m, int loc, void *data) {
  if (loc != 12) return 0;
  auto *seen = static_cast<PresolveSeen *>(data);
  std::vector<int> v(6);
  for (int k = 0; k < 6; ++k) seen->rc |= VQgetCallbackInfo(m, loc, 11900 + k, &v[k]);
  seen->items.push_back(v);
  return 0;
}

// The progress callback at location 12 reads the presolve counters as each
// pass reports them; outside presolve they are not available.
TEST(GenPresolveVerdicts, ProgressCallbackReadsThePresolveCounters) {
  TestEnv te;
  DenseLP lp;  // row 1 repeats row 0
  lp.c = {1, 2, 1};
  lp.A = {{1, 1, 0}, {2, 2, 0}, {0, -1, 1}};
  lp.b = {2, 4, 0};
  lp.types = "EEG";
  pVQmodel m = te.model();
  ASSERT_EQ(lp.load(m), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, 64);
  PresolveSeen seen;
  ASSERT_EQ(VQsetCallback(m, watch_presolve, &seen), 0);
  int status = -1;
  ASSERT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
  EXPECT_EQ(seen.rc, 0);
  bool dup = false;
  for (size_t k = 0; k < seen.items.size(); ++k) {
    const std::vector<int> &v = seen.items[k];
    if (k > 0) {
      EXPECT_GE(v[0], seen.items[k - 1][0]);
    }
    if (v[1] != 64) continue;
    // The duplicate-row pass: two rows, three columns and the slack of row
    // 2, five nonzeros, no integer columns.
    dup = true;
    EXPECT_GE(v[0], 1);
    EXPECT_EQ(v[2], 2);
    EXPECT_EQ(v[3], 4);
    EXPECT_EQ(v[4], 5);
    EXPECT_EQ(v[5], 0);
  }
  EXPECT_TRUE(dup);
  int v = 0;
  EXPECT_EQ(VQgetInfo(m, 11900, &v), 2009);
  EXPECT_EQ(VQgetCallbackInfo(m, 12, 11902, &v), 2009);
}

// The undo walk on a stack with a fixed column, an eliminated column and the
// two maps: x1 = 2 was fixed, x0 eliminated through row 0 (x0 + x1 + x2 = 5,
// cost 1), the reduced model holds x2 and row 1.
TEST(GenPresolveUndo, HandMadeStackRebuildsTheModelSolution) {
  TestEnv te;
  pVQmodel m = te.model();
  DenseLP lp;
  lp.c = {1, 0, 2};
  lp.A = {{1, 1, 1}, {0, 0, 1}};
  lp.b = {5, 1};
  lp.types = "EG";
  lp.l = {-1e30, 2, 0};
  lp.u = {1e30, 2, 1e30};
  ASSERT_EQ(lp.load(m), 0);
  poststack P{};
  ASSERT_EQ(allocate_poststack(&P, 4), 1);
  P.n = 3;
  P.m = 2;
  P.objsense = 1;
  P.linonly = 1;
  P.keepbasis = 1;
  // Fixed column 1 at 2 (entry in row 0), no rows named.
  const int fixI[] = {0, -1, -1, 1, -1, 1, GENPRE_REC_FIXED_COL};
  const double fixD[] = {1, 2, 2, 0, 2};
  // Column 0 eliminated through row 0 (columns 0 and 2 remain in it).
  const int eliI[] = {0, 2, 2, 1, 0, -1, 0, GENPRE_REC_ELIM_ROW};
  const double eliD[] = {1, 1, 1, 3, 1e30, -1e30};
  const int delI[] = {0, GENPRE_REC_DEL_ROW};
  const int mapI[] = {2, 1, GENPRE_REC_COL_MAP, 1, 1, GENPRE_REC_ROW_MAP};
  auto push = [&](const int *ip, int ni, const double *dp, int nd) {
    int *a = get_post_stack_ispace(&P, ni);
    double *b = nd ? get_post_stack_rspace(&P, nd) : nullptr;
    for (int k = 0; k < ni; ++k) a[k] = ip[k];
    for (int k = 0; k < nd; ++k) b[k] = dp[k];
  };
  push(fixI, 7, fixD, 5);
  push(eliI, 8, eliD, 6);
  push(delI, 2, nullptr, 0);
  push(mapI, 6, nullptr, 0);
  // Reduced model: min x2 subject to x2 >= 1, solved at x2 = 1 (basic) with
  // row 1 active and dual 1.
  const double xr[] = {1}, sr[] = {0}, yr[] = {1}, dr[] = {0};
  const int csr[] = {0}, rsr[] = {-1};
  std::vector<double> x(3), sl(2), y(2), d(3);
  std::vector<int> cs(3), rs(2);
  for (int pass = 0; pass < 2; ++pass) {  // the stack is read, never popped
    ASSERT_EQ(gen_undo_pre_stack(&P, m, x.data(), sl.data(), y.data(), d.data(), cs.data(), rs.data(), xr, sr, yr,
                                 dr, csr, rsr, nullptr, nullptr),
              1);
    EXPECT_DOUBLE_EQ(x[0], 2);
    EXPECT_DOUBLE_EQ(x[1], 2);
    EXPECT_DOUBLE_EQ(x[2], 1);
    EXPECT_DOUBLE_EQ(y[0], 1);
    EXPECT_DOUBLE_EQ(y[1], 1);
    EXPECT_NEAR(d[0], 0, 1e-12);
    EXPECT_NEAR(d[2], 0, 1e-12);
    EXPECT_EQ(cs[0], 0);
    EXPECT_EQ(cs[2], 0);
    EXPECT_EQ(rs[0], -1);
    EXPECT_EQ(rs[1], -1);
  }
  // A code that is no general presolve record stops the walk.
  int *bad = get_post_stack_ispace(&P, 1);
  bad[0] = 9;
  EXPECT_EQ(gen_undo_pre_stack(&P, m, x.data(), sl.data(), y.data(), d.data(), nullptr, nullptr, xr, sr, yr, dr,
                               nullptr, nullptr, nullptr, nullptr),
            0);
  deallocate_poststack(&P);
}

// A reduced status "at lower bound" on a column without a finite lower bound
// keeps the computed value: the end step never moves a column to infinity.
TEST(GenPresolveUndo, EndStepKeepsValuesOffInfiniteBounds) {
  TestEnv te;
  pVQmodel m = te.model();
  DenseLP lp;
  lp.c = {1, 1};
  lp.A = {{1, 1}};
  lp.b = {5};
  lp.types = "E";
  lp.l = {-1e30, 0};
  lp.u = {1e30, 1e30};
  ASSERT_EQ(lp.load(m), 0);
  poststack P{};
  ASSERT_EQ(allocate_poststack(&P, 8), 1);
  P.n = 2;
  P.m = 1;
  P.objsense = 1;
  P.linonly = 1;
  P.keepbasis = 1;
  const int maps[] = {0, 1, 2, GENPRE_REC_COL_MAP, 0, 1, GENPRE_REC_ROW_MAP};
  int *ip = get_post_stack_ispace(&P, 7);
  for (int k = 0; k < 7; ++k) ip[k] = maps[k];
  const double xr[] = {3, 2}, sr[] = {0}, yr[] = {1}, dr[] = {0, 0};
  const int csr[] = {-1, 0}, rsr[] = {-1};
  std::vector<double> x(2), sl(1), y(1), d(2);
  std::vector<int> cs(2), rs(1);
  ASSERT_EQ(gen_undo_pre_stack(&P, m, x.data(), sl.data(), y.data(), d.data(), cs.data(), rs.data(), xr, sr, yr, dr,
                               csr, rsr, nullptr, nullptr),
            1);
  EXPECT_DOUBLE_EQ(x[0], 3);
  EXPECT_EQ(cs[0], -4);
  EXPECT_DOUBLE_EQ(x[1], 2);
  EXPECT_EQ(cs[1], 0);
  deallocate_poststack(&P);
}

// ---- netlib ------------------------------------------------------------------

struct NetCase {
  std::string name;
  double obj;
};

std::string netlib_dir() { return std::string(VARKO_SHARED_DATA) + "/netlib/"; }

std::vector<NetCase> netlib_cases() {
  std::vector<NetCase> v;
  for (const DataSetEntry &e : optimal_csv(netlib_dir()))
    if (e.known) v.push_back({e.name, e.obj});
  return v;
}

struct NetOutcome {
  bool ok = false;
  int warmIters = -1, iters = -1;
};

// Solves at the default level, checks the postsolved solution and basis and
// re-solves the caller's model from that basis with presolve off. Primal
// feasibility is judged scaled, row by row.
NetOutcome check_netlib(pVQenv env, const NetCase &c) {
  NetOutcome o;
  const std::string path = netlib_dir() + c.name + ".mps.gz";
  int err = 0;
  pVQmodel m = VQcreateModel(env, &err);
  EXPECT_EQ(VQreadMPSFile(m, path.c_str(), 1), 0);
  int status = -1;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
  double obj = 0, pinf = 1, dinf = 1;
  VQgetObjective(m, &obj);
  VQgetInfo(m, VQ_DINFO_PINFEAS, &pinf);
  VQgetInfo(m, VQ_DINFO_DINFEAS, &dinf);
  VQgetInfo(m, VQ_IINFO_SIM_ITER, &o.iters);
  EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
  const int n = m->nVars, rows = m->nCons;
  // Row violations scaled by the largest term of the row at the solution,
  // bound violations by the bound.
  double spinf = 0;
  {
    int nnz = 0;
    VQgetInfo(m, VQ_IINFO_NUM_NONZ, &nnz);
    std::vector<int> beg(n + 1), len(n), idx(nnz);
    std::vector<double> val(nnz), b(rows), l(n), u(n), x(n), sl(rows);
    std::vector<char> ty(rows);
    EXPECT_EQ(VQgetLPData(m, nullptr, nullptr, nullptr, b.data(), ty.data(), beg.data(), len.data(), val.data(),
                          idx.data(), l.data(), u.data()),
              0);
    VQgetPrimalSolution(m, x.data());
    VQgetSlacks(m, sl.data());
    std::vector<double> big(rows, 0.0);
    for (int j = 0; j < n; ++j) {
      for (int k = beg[j]; k < beg[j] + len[j]; ++k)
        big[idx[k]] = std::max(big[idx[k]], std::fabs(val[k] * x[j]));
      const double v = std::max(l[j] - x[j], x[j] - u[j]);
      if (v > 0) spinf = std::max(spinf, v / (1 + std::min(std::fabs(l[j]), std::fabs(u[j]))));
    }
    for (int i = 0; i < rows; ++i) {
      double v = 0;
      if (ty[i] == 'E') v = std::fabs(sl[i]);
      else if (ty[i] == 'L') v = -sl[i];
      else if (ty[i] == 'G') v = sl[i];
      spinf = std::max(spinf, v / (1 + big[i]));
    }
  }
  EXPECT_LT(spinf, 1e-7);
  EXPECT_LT(pinf, 1e-6);
  EXPECT_LT(dinf, 1e-7);
  std::vector<int> cb(n), rb(rows);
  EXPECT_EQ(VQgetBasis(m, cb.data(), rb.data()), 0);
  int nb = 0;
  for (int v : cb) nb += v >= 0;
  for (int v : rb) nb += v >= 0;
  EXPECT_EQ(nb, rows);
  pVQmodel w = VQcreateModel(env, &err);
  EXPECT_EQ(VQreadMPSFile(w, path.c_str(), 1), 0);
  EXPECT_EQ(VQloadBasis(w, cb.data(), rb.data()), 0);
  VQsetModelIntParameter(w, VQ_IPARAM_LP_PRELEVEL, 0);
  int ws = -1;
  EXPECT_EQ(VQoptimize(w, VQ_METHOD_FREE, &ws), 0);
  double wobj = 0;
  VQgetObjective(w, &wobj);
  EXPECT_EQ(ws, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(wobj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
  VQgetInfo(w, VQ_IINFO_SIM_ITER, &o.warmIters);
  o.ok = status == VQ_STATUS_BASIC_OPTIMAL && std::fabs(obj - c.obj) <= 1e-6 * (1 + std::fabs(c.obj)) &&
         spinf < 1e-7 && pinf < 1e-6 && dinf < 1e-7 && nb == rows && ws == VQ_STATUS_BASIC_OPTIMAL;
  VQdeleteModel(&w);
  VQdeleteModel(&m);
  return o;
}

}  // namespace

TEST(GenPresolveNetlib, SmallModelsPostsolveToTheOptimumAndBasis) {
  if (!std::ifstream(netlib_dir() + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << netlib_dir();
  TestEnv te;
  const NetCase cases[] = {{"afiro", -464.7531429}, {"sc50a", -64.57507706}, {"adlittle", 225494.9632},
                           {"blend", -30.81214985}, {"share2b", -415.7322407}, {"kb2", -1749.900130}};
  for (const NetCase &c : cases) {
    SCOPED_TRACE(c.name);
    check_netlib(te.env, c);
  }
}

TEST(GenPresolveNetlibSlow, EveryModelPostsolvesToTheOptimumAndBasis) {
  const std::vector<NetCase> cases = netlib_cases();
  if (cases.empty()) GTEST_SKIP() << "no netlib data at " << netlib_dir();
  TestEnv te;
  int good = 0;
  long iters = 0, warm = 0;
  for (const NetCase &c : cases) {
    SCOPED_TRACE(c.name);
    const NetOutcome o = check_netlib(te.env, c);
    good += o.ok;
    iters += o.iters;
    warm += o.warmIters;
    std::printf("%-10s %s iters %d warm re-solve iters %d\n", c.name.c_str(), o.ok ? "ok  " : "FAIL", o.iters,
                o.warmIters);
  }
  std::printf("%d/%zu clean; simplex iterations %ld, warm re-solves %ld\n", good, cases.size(), iters, warm);
}

// A start point loaded into a model that keeps its presolve is mapped into
// the reduced model: the caller's optimum lands on the reduced optimum.
TEST(GenPresolveStart, StartPointIsMappedIntoTheReducedModel) {
  if (!std::ifstream(netlib_dir() + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << netlib_dir();
  TestEnv te;
  for (const char *name : {"afiro", "sc50a", "adlittle", "share2b"}) {
    SCOPED_TRACE(name);
    int err = 0, status = -1;
    pVQmodel m = VQcreateModel(te.env, &err);
    ASSERT_EQ(VQreadMPSFile(m, (netlib_dir() + name + ".mps.gz").c_str(), 1), 0);
    ASSERT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
    Model *red = m->pPrepModel;
    ASSERT_NE(red, nullptr);
    ASSERT_NE(red->sol, nullptr);
    std::vector<double> x(m->nVars);
    ASSERT_EQ(VQgetPrimalSolution(m, x.data()), 0);
    ASSERT_EQ(VQloadVarStartPoint(m, x.data()), 0);
    ASSERT_EQ(m->pPrepModel, red) << "the presolved copy is kept";
    ASSERT_NE(red->padPrimalStart, nullptr);
    for (int t = 0; t < red->nVars; ++t)
      EXPECT_NEAR(red->padPrimalStart[t], red->sol->padX[t], 1e-6 * (1 + std::fabs(red->sol->padX[t]))) << t;
    VQdeleteModel(&m);
  }
}

// A quadratic model presolved without a basis: columns that presolve fixes
// leave the quadratic terms as linear coefficients and constants, and the
// reduced model's objective and quadratic row equal the caller's at every
// mapped-back point.
TEST(GenPresolveQuadratic, FixedColumnsFoldIntoTheReducedModel) {
  TestEnv te;
  DenseLP lp;
  lp.c = {1, -1, 2, 1, 0.5};
  lp.A = {{1, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 2}, {1, 0, 0, -1, 0}};
  lp.b = {1, 5, 4, 3};
  lp.types = "GLEL";
  lp.l = {-10, 2, 0, 0, 0};
  lp.u = {10, 2, 8, 1e30, 1e30};
  int err = 0;
  pVQmodel m = VQcreateModel(te.env, &err);
  ASSERT_EQ(lp.load(m), 0);
  // Objective 0.5*2 x0^2 + x0 x1 + 3 x1 x2 + x2^2/2*2 + x4 x0; row 1 gets x0 x3.
  int qr[] = {-1, -1, -1, -1, -1, 1};
  int q1[] = {0, 0, 1, 2, 0, 0};
  int q2[] = {0, 1, 2, 2, 4, 3};
  double qc[] = {2, 1, 3, 2, 1, 1};
  ASSERT_EQ(VQloadQCData(m, 6, qr, q1, q2, qc), 0);
  poststack P{};
  Model *red = nullptr;
  int st = -1;
  ASSERT_EQ(gen_pre(m, &red, &P, 254, 1000, 0, -1.0, &st, 1, 1, 1, 0, 0), 0);
  ASSERT_EQ(st, 1);
  ASSERT_NE(red, nullptr);
  EXPECT_LT(red->nVars, m->nVars) << "x1 and x4 are fixed";
  EXPECT_GT(red->nQCnnz, 0);
  const int n = m->nVars, rows = m->nCons, nr = red->nVars;
  std::vector<double> xr(nr), x(n), sl(rows + 1), slr(red->nCons + 1), xextra(2 * P.nextra + 2);
  unsigned seed = 7;
  for (int trial = 0; trial < 5; ++trial) {
    for (int t = 0; t < nr; ++t) {
      seed = seed * 1103515245u + 12345u;
      const double f = (seed >> 8) / double(1 << 24);
      const double lo = red->padL[t] > -1e3 ? red->padL[t] : -5, up = red->padU[t] < 1e3 ? red->padU[t] : 5;
      xr[t] = lo + f * (up - lo);
    }
    ASSERT_EQ(gen_undo_pre_stack_no_dual(&P, m, x.data(), sl.data(), xr.data(), xextra.data()), 1);
    int e1 = 0, e2 = 0;
    const double fr = VQcalObjective(red, xr.data(), &e1), fm = VQcalObjective(m, x.data(), &e2);
    EXPECT_NEAR(fr, fm, 1e-9 * (1 + std::fabs(fm))) << "trial " << trial;
    EXPECT_NEAR(x[1], 2.0, 1e-12);
    EXPECT_NEAR(x[4], 2.0, 1e-12);
    // The quadratic row keeps its slack.
    VQcalSlacks(m, x.data(), sl.data(), &e1, 0, 0);
    VQcalSlacks(red, xr.data(), slr.data(), &e2, 0, 0);
    bool found = false;
    for (int t = 0; t < red->nCons; ++t)
      if (std::fabs(slr[t] - sl[1]) < 1e-9 * (1 + std::fabs(sl[1]))) found = true;
    EXPECT_TRUE(found) << "quadratic row slack " << sl[1];
  }
  VQdeleteModel(&red);
  deallocate_poststack(&P);
  VQdeleteModel(&m);
}

// The quadratic transfer: x appears in the objective only in 2 x y and is a
// free singleton of x - y = 4, so x = 4 + y turns the term into 8 y + 2 y^2;
// with x + y = 4 the square term of y would be concave and x stays.
TEST(GenPresolveQuadratic, CrossTermSingletonIsTransferred) {
  for (const double f : {-1.0, 1.0}) {
    SCOPED_TRACE(f);
    TestEnv te;
    DenseLP lp;
    lp.c = {0, 1, 1};
    lp.A = {{1, f, 0}, {0, 1, 1}};
    lp.b = {4, 1};
    lp.types = "EG";
    lp.l = {-1e30, 0, 0};
    lp.u = {1e30, 10, 1e30};
    int err = 0;
    pVQmodel m = VQcreateModel(te.env, &err);
    ASSERT_EQ(lp.load(m), 0);
    int qr[] = {-1}, q1[] = {0}, q2[] = {1};
    double qc[] = {2};
    ASSERT_EQ(VQloadQCData(m, 1, qr, q1, q2, qc), 0);
    poststack P{};
    Model *red = nullptr;
    int st = -1;
    ASSERT_EQ(gen_pre(m, &red, &P, 16, 1000, 0, -1.0, &st, 1, 1, 1, 0, 0), 0);
    if (f > 0) {
      EXPECT_TRUE(st == 0 || (red && red->nVars == 3)) << "x stays";
    } else {
      ASSERT_EQ(st, 1);
      ASSERT_NE(red, nullptr);
      ASSERT_EQ(red->nVars, 2);
      EXPECT_NEAR(red->padC[0], 1 + 8, 1e-12);
      ASSERT_EQ(red->nQCnnz, 1);
      EXPECT_EQ(red->paiQCcols1[0], 0);
      EXPECT_EQ(red->paiQCcols2[0], 0);
      EXPECT_NEAR(red->padQCcoef[0], 4, 1e-12);
      // Mapped back, every reduced point gives the caller's objective and row.
      std::vector<double> xr(2), x(3), sl(3), xextra(2 * P.nextra + 2);
      for (double y : {0.0, 1.5, 7.0}) {
        xr = {y, 2.0};
        ASSERT_EQ(gen_undo_pre_stack_no_dual(&P, m, x.data(), sl.data(), xr.data(), xextra.data()), 1);
        EXPECT_NEAR(x[0], 4 + y, 1e-12);
        int e1 = 0, e2 = 0;
        EXPECT_NEAR(VQcalObjective(red, xr.data(), &e1), VQcalObjective(m, x.data(), &e2), 1e-9);
      }
    }
    if (red) VQdeleteModel(&red);
    deallocate_poststack(&P);
    VQdeleteModel(&m);
  }
}

// Without a basis to carry (basis mode 1), presolve fixes single columns
// that their rows pin and, without nonlinear protection, shifts bounds
// inside groups of parallel columns; the reduced model's optimum postsolves
// to the caller's.
TEST(GenPresolveNoBasis, ReducedOptimumPostsolvesToTheCallersOptimum) {
  TestEnv te;
  std::vector<DenseLP> lps;
  {  // x0, x1, x2 are parallel in rows 0 and 1 with costs 1, 2, 3 per unit:
     // row 0 asks the group for at least 6 units, the cheapest first.
    DenseLP lp;
    lp.c = {1, 2, 3, 1};
    lp.A = {{1, 1, 1, 0}, {2, 2, 2, 1}, {0, 0, 0, 1}};
    lp.b = {6, 20, 1};
    lp.types = "GLG";
    lp.l = {0, 0, 0, 0};
    lp.u = {2, 3, 4, 1e30};
    lps.push_back(lp);
  }
  {  // x0 + x1 <= 0 with both non-negative pins them at 0.
    DenseLP lp;
    lp.c = {-1, 1, 2};
    lp.A = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    lp.b = {0, 4, 1};
    lp.types = "LLG";
    lps.push_back(lp);
  }
  for (size_t c = 0; c < lps.size(); ++c) {
    SCOPED_TRACE(c);
    const DenseLP &lp = lps[c];
    const Sol ref = solve_at(te.env, lp, 0);
    ASSERT_EQ(ref.status, VQ_STATUS_BASIC_OPTIMAL);
    int err = 0;
    pVQmodel m = VQcreateModel(te.env, &err);
    ASSERT_EQ(lp.load(m), 0);
    ASSERT_EQ(VQallocateSolution(m), 0);
    poststack P{};
    Model *red = nullptr;
    int st = -1;
    ASSERT_EQ(gen_pre(m, &red, &P, 254, 1000, 0, -1.0, &st, 1, 1, 0, 0, 1), 0);
    ASSERT_TRUE(st == 1 || st == 2) << st;
    int rc = 0;
    if (red) {
      VQsetModelIntParameter(red, VQ_IPARAM_LP_PRELEVEL, 0);
      int rs = -1;
      ASSERT_EQ(VQoptimize(red, VQ_METHOD_FREE, &rs), 0);
      EXPECT_EQ(rs, VQ_STATUS_BASIC_OPTIMAL);
    }
    rc = genpre_postsolv_prob(red, m, &P, rc);
    EXPECT_EQ(rc, 0);
    std::vector<double> x(lp.cols()), sl(lp.rows());
    VQgetPrimalSolution(m, x.data());
    VQgetSlacks(m, sl.data());
    double obj = 0;
    for (int j = 0; j < lp.cols(); ++j) {
      obj += lp.c[j] * x[j];
      EXPECT_GE(x[j], (lp.l.empty() ? 0.0 : lp.l[j]) - 1e-9) << j;
      EXPECT_LE(x[j], (lp.u.empty() ? 1e30 : lp.u[j]) + 1e-9) << j;
    }
    EXPECT_NEAR(obj, ref.obj, 1e-7 * (1 + std::fabs(ref.obj)));
    for (int i = 0; i < lp.rows(); ++i) {
      double act = 0;
      for (int j = 0; j < lp.cols(); ++j) act += lp.A[i][j] * x[j];
      if (lp.types[i] != 'G') {
        EXPECT_LE(act, lp.b[i] + 1e-9) << "row " << i;
      }
      if (lp.types[i] != 'L') {
        EXPECT_GE(act, lp.b[i] - 1e-9) << "row " << i;
      }
    }
    if (red) VQdeleteModel(&red);
    deallocate_poststack(&P);
    VQdeleteModel(&m);
  }
}

namespace {

// Presolve's own verdict on a model with an empty column whose cost
// improves without bound and rows that force a column past its bounds: the
// rows prove the model infeasible, so the verdict is infeasible, not
// unbounded; with a feasible pair of rows it stays unbounded.
TEST(GenPresolveVerdicts, UnboundedColumnDoesNotHideForcedInfeasibility) {
  TestEnv te;
  DenseLP lp;
  lp.c = {0, 0, -1};
  lp.A = {{1, 1, 0}, {1, -1, 0}};
  lp.b = {1, 3};
  lp.types = "LG";
  lp.l = {0, 0, 0};
  lp.u = {10, 10, 1e30};
  DenseLP ok = lp;
  ok.b = {5, 3};
  const struct {
    const DenseLP *lp;
    int want;
  } cases[] = {{&lp, -1}, {&ok, -2}};
  for (const auto &k : cases) {
    int err = 0;
    pVQmodel m = VQcreateModel(te.env, &err);
    ASSERT_EQ(k.lp->load(m), 0);
    poststack P{};
    Model *red = nullptr;
    int st = 0;
    ASSERT_EQ(gen_pre(m, &red, &P, 254, 1000, 0, -1.0, &st, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(st, k.want);
    if (red) VQdeleteModel(&red);
    deallocate_poststack(&P);
    VQdeleteModel(&m);
  }
}

// A forcing row that pins its columns leaves a singleton equality row
// behind, which fixes its own column at once; the postsolved answer is the
// caller's optimum.
TEST(GenPresolveForcing, SingletonRowsLeftByAForcingRowAreSettled) {
  TestEnv te;
  DenseLP lp;
  // x0 + x1 <= 0 pins x0 = x1 = 0; then row 1 reads 2 x2 = 4.
  lp.c = {1, 1, 1, 1};
  lp.A = {{1, 1, 0, 0}, {1, 0, 2, 0}, {0, 1, 1, 1}};
  lp.b = {0, 4, 3};
  lp.types = "LEG";
  const Sol ref = solve_at(te.env, lp, 0), pre = solve_at(te.env, lp, 254);
  ASSERT_EQ(ref.status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_EQ(pre.status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(pre.obj, ref.obj, 1e-9);
}

}  // namespace

namespace {

TEST(GenPresolveFill, NonlinearDataCutsTheEliminatorsFillLimit) {
  GenPresolveLp lp;
  lp.cflag.assign(3, 0);
  lp.rflag.assign(2, 0);
  EXPECT_EQ(genpre_fill_limit(lp, 1000), 1000);
  lp.rflag[1] = GP_RF_NONLIN;
  EXPECT_EQ(genpre_fill_limit(lp, 1000), 100);
  EXPECT_EQ(genpre_fill_limit(lp, 5000), 500);
  EXPECT_EQ(genpre_fill_limit(lp, 80), 80);
  lp.rflag[1] = 0;
  lp.cflag[2] = GP_RF_NONLIN;
  EXPECT_EQ(genpre_fill_limit(lp, 1500), 150);
}

}  // namespace
