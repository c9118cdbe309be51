// VQoptimize on small hand-written LPs whose outcome is not an optimum
// (crossed bounds, infeasible, unbounded) by every simplex route and with
// presolve on and off; refusal of non-finite data by loaders and modifiers;
// solving a model that was never loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "varko.h"
#include "../common/env_fixture.h"

namespace {

constexpr double kInfObj = 1e30;

// Column-wise LP with its expected outcome. Unbounded models may be
// reported as infeasible-or-unbounded by the routes that start from the
// dual; `altStatus` names that second answer.
struct LpCase {
  const char *name;
  int sense;
  std::vector<double> c, b;
  std::vector<char> types;
  std::vector<int> beg, rows;
  std::vector<double> vals, l, u;
  int status;
  double obj;
  int altStatus = -1;

  int load(pVQmodel m) const {
    const int nr = static_cast<int>(b.size()), nc = static_cast<int>(c.size());
    return VQloadLPData(m, nr, nc, sense, 0.0, const_cast<double *>(c.data()), const_cast<double *>(b.data()),
                        const_cast<char *>(types.data()), static_cast<int>(vals.size()),
                        const_cast<int *>(beg.data()), nullptr, const_cast<double *>(vals.data()),
                        const_cast<int *>(rows.data()), const_cast<double *>(l.data()),
                        const_cast<double *>(u.data()));
  }
};

const std::vector<LpCase> &cases() {
  static const std::vector<LpCase> all = {
      // min x + y, x + y >= 1, 3 <= x <= 2
      {"CrossedWithRow", 1, {1, 1}, {1}, {'G'}, {0, 1, 2}, {0, 0}, {1, 1}, {3, 0}, {2, 1e30},
       VQ_STATUS_INFEASIBLE, kInfObj},
      // min x, 3 <= x <= 2, no rows
      {"CrossedNoRows", 1, {1}, {}, {}, {0, 0}, {}, {}, {3}, {2}, VQ_STATUS_INFEASIBLE, kInfObj},
      {"CrossedNoRowsMax", -1, {1}, {}, {}, {0, 0}, {}, {}, {3}, {2}, VQ_STATUS_INFEASIBLE, -kInfObj},
      // Crossed by less than the feasibility tolerance: x sits at 1.
      {"CrossedWithinTolerance", 1, {1, 1}, {1}, {'G'}, {0, 1, 2}, {0, 0}, {1, 1}, {1 + 1e-9, 0}, {1, 1e30},
       VQ_STATUS_BASIC_OPTIMAL, 1.0},
      // max x + y, x - y <= 1
      {"UnboundedMax", -1, {1, 1}, {1}, {'L'}, {0, 1, 2}, {0, 0}, {1, -1}, {0, 0}, {1e30, 1e30},
       VQ_STATUS_UNBOUNDED, kInfObj, VQ_STATUS_INFORUNB},
      // min -x - y, x - y <= 1
      {"UnboundedMin", 1, {-1, -1}, {1}, {'L'}, {0, 1, 2}, {0, 0}, {1, -1}, {0, 0}, {1e30, 1e30},
       VQ_STATUS_UNBOUNDED, -kInfObj, VQ_STATUS_INFORUNB},
      {"UnboundedMaxNoRows", -1, {1}, {}, {}, {0, 0}, {}, {}, {0}, {1e30}, VQ_STATUS_UNBOUNDED, kInfObj},
      {"UnboundedMinNoRows", 1, {-1}, {}, {}, {0, 0}, {}, {}, {0}, {1e30}, VQ_STATUS_UNBOUNDED, -kInfObj},
      // x + y <= -1 with x, y >= 0
      {"InfeasibleMax", -1, {1, 1}, {-1}, {'L'}, {0, 1, 2}, {0, 0}, {1, 1}, {0, 0}, {1e30, 1e30},
       VQ_STATUS_INFEASIBLE, -kInfObj},
      {"InfeasibleMin", 1, {1, 1}, {-1}, {'L'}, {0, 1, 2}, {0, 0}, {1, 1}, {0, 0}, {1e30, 1e30},
       VQ_STATUS_INFEASIBLE, kInfObj},
      // 0 >= 1, no columns
      {"InfeasibleMaxNoColumns", -1, {}, {1}, {'G'}, {0}, {}, {}, {}, {}, VQ_STATUS_INFEASIBLE, -kInfObj},
      {"InfeasibleMinNoColumns", 1, {}, {1}, {'G'}, {0}, {}, {}, {}, {}, VQ_STATUS_INFEASIBLE, kInfObj},
      // max x + 2y, x + y <= 4, x <= 3, y <= 3
      {"OptimalMax", -1, {1, 2}, {4}, {'L'}, {0, 1, 2}, {0, 0}, {1, 1}, {0, 0}, {3, 3}, VQ_STATUS_BASIC_OPTIMAL,
       7.0},
  };
  return all;
}

struct Route {
  int method;
  int prelevel;
};

class SolveOutcome : public ::testing::TestWithParam<Route> {};

TEST_P(SolveOutcome, StatusAndObjectiveFollowTheSense) {
  const Route route = GetParam();
  for (const LpCase &c : cases()) {
    SCOPED_TRACE(c.name);
    TestEnvModel e;
    ASSERT_TRUE(e.ready());
    ASSERT_EQ(VQsetModelIntParameter(e.model, VQ_IPARAM_LP_PRELEVEL, route.prelevel), 0);
    ASSERT_EQ(c.load(e.model), 0);
    int status = -1;
    ASSERT_EQ(VQoptimize(e.model, route.method, &status), 0);
    if (c.altStatus >= 0 && status == c.altStatus) continue;
    ASSERT_EQ(status, c.status);
    double obj = 0.0;
    ASSERT_EQ(VQgetInfo(e.model, VQ_DINFO_POBJ, &obj), 0);
    EXPECT_NEAR(obj, c.obj, 1e-9 * (1.0 + std::fabs(c.obj)));
    if (status == VQ_STATUS_BASIC_OPTIMAL) {
      std::vector<double> x(c.c.size() + 1);
      ASSERT_EQ(VQgetPrimalSolution(e.model, x.data()), 0);
      for (size_t j = 0; j < c.c.size(); ++j) {
        EXPECT_GE(x[j], c.l[j] - 1e-7);
        EXPECT_LE(x[j], c.u[j] + 1e-7);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, SolveOutcome,
                         ::testing::Values(Route{VQ_METHOD_FREE, 0}, Route{VQ_METHOD_FREE, 126},
                                           Route{VQ_METHOD_PSIMPLEX, 0}, Route{VQ_METHOD_PSIMPLEX, 126},
                                           Route{VQ_METHOD_DSIMPLEX, 0}, Route{VQ_METHOD_DSIMPLEX, 126}),
                         [](const ::testing::TestParamInfo<Route> &i) {
                           return "Method" + std::to_string(i.param.method) + "Pre" +
                                  std::to_string(i.param.prelevel);
                         });

// min x + y, x + y >= 2, x - y <= 1, 0 <= x, y <= 10
struct TwoByTwo {
  double c[2] = {1, 1}, b[2] = {2, 1}, l[2] = {0, 0}, u[2] = {10, 10};
  char types[2] = {'G', 'L'};
  int beg[3] = {0, 2, 4}, rows[4] = {0, 1, 0, 1};
  double vals[4] = {1, 1, 1, -1};
  int load(pVQmodel m) { return VQloadLPData(m, 2, 2, 1, 0.0, c, b, types, 4, beg, nullptr, vals, rows, l, u); }
};

TEST(SolveInput, NonFiniteCostsCoefficientsAndRightHandSidesAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Loading: each array in turn holds one bad value.
  for (double bad : {inf, -inf, nan}) {
    for (int where = 0; where < 3; ++where) {
      TestEnvModel e;
      TwoByTwo lp;
      (where == 0 ? lp.c[1] : where == 1 ? lp.vals[2] : lp.b[0]) = bad;
      EXPECT_EQ(lp.load(e.model), VQERR_ERROR_IN_INPUT) << where << " " << bad;
      int st = 0;
      EXPECT_EQ(VQoptimize(e.model, VQ_METHOD_FREE, &st), VQERR_NO_MODEL_LOADED);
    }
  }
  // Infinite bounds stay allowed: they mean no bound.
  {
    TestEnvModel e;
    TwoByTwo lp;
    lp.u[0] = inf;
    lp.l[1] = -inf;
    ASSERT_EQ(lp.load(e.model), 0);
  }
  // Modifying: refused, and the model keeps its values.
  TestEnvModel e;
  TwoByTwo lp;
  ASSERT_EQ(lp.load(e.model), 0);
  int col = 0, row = 0;
  double v = inf;
  EXPECT_EQ(VQmodifyObjective(e.model, 1, &col, &v), VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(VQmodifyRHS(e.model, 1, &row, &v), VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(VQmodifyAj(e.model, col, 1, &row, &v), VQERR_ERROR_IN_INPUT);
  EXPECT_EQ(VQmodifyObjConstant(e.model, -inf), VQERR_ERROR_IN_INPUT);
  v = nan;
  EXPECT_EQ(VQmodifyObjective(e.model, 1, &col, &v), VQERR_ERROR_IN_INPUT);
  int st = 0;
  ASSERT_EQ(VQoptimize(e.model, VQ_METHOD_FREE, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
  double obj = 0;
  ASSERT_EQ(VQgetInfo(e.model, VQ_DINFO_POBJ, &obj), 0);
  EXPECT_NEAR(obj, 2.0, 1e-9);
}

TEST(SolveInput, ModelNeverLoadedIsNotSolvedAfterBasisOrStartLoads) {
  const std::string path = "/tmp/varko_unloaded_" + std::to_string(getpid()) + ".bas";
  // A basis file of a loaded model to read into an empty one.
  {
    TestEnvModel e;
    TwoByTwo lp;
    ASSERT_EQ(lp.load(e.model), 0);
    int st = 0;
    ASSERT_EQ(VQoptimize(e.model, VQ_METHOD_FREE, &st), 0);
    ASSERT_EQ(VQwriteBasis(e.model, path.c_str(), 1), 0);
  }
  int cst[2] = {0, -1}, rst[2] = {-1, 1};
  double x[2] = {1, 1};
  struct Load {
    const char *what;
    std::function<int(pVQmodel)> call;
    int rc;
  } loads[] = {
      {"VQloadBasis", [&](pVQmodel m) { return VQloadBasis(m, cst, rst); }, VQERR_NO_MODEL_LOADED},
      {"VQloadVarStartPoint", [&](pVQmodel m) { return VQloadVarStartPoint(m, x); }, VQERR_NO_MODEL_LOADED},
      {"VQreadBasis", [&](pVQmodel m) { return VQreadBasis(m, path.c_str(), 1); }, VQERR_NO_MODEL_LOADED},
      {"VQreadBasis missing file", [&](pVQmodel m) { return VQreadBasis(m, "/nonexistent/x.bas", 1); },
       VQERR_NO_MODEL_LOADED},
  };
  for (const Load &l : loads) {
    SCOPED_TRACE(l.what);
    TestEnvModel e;
    EXPECT_EQ(l.call(e.model), l.rc);
    int st = -1;
    EXPECT_EQ(VQoptimize(e.model, VQ_METHOD_FREE, &st), VQERR_NO_MODEL_LOADED);
    EXPECT_NE(st, VQ_STATUS_BASIC_OPTIMAL);
  }
  std::remove(path.c_str());
}

}  // namespace

// Several threads requested for an LP.

namespace threads_case {

// min -x - y  s.t.  x + 2y <= 4,  3x + y <= 6,  x, y >= 0: optimum -2.8.
int load_small_lp(pVQmodel m) {
  double c[] = {-1, -1}, b[] = {4, 6}, val[] = {1, 3, 2, 1}, l[] = {0, 0}, u[] = {1e30, 1e30};
  int start[] = {0, 2, 4}, rows[] = {0, 1, 0, 1};
  char types[] = "LL";
  return VQloadLPData(m, 2, 2, 1, 0.0, c, b, types, 4, start, nullptr, val, rows, l, u);
}

void append(pVQmodel, const char *text, void *data) { *static_cast<std::string *>(data) += text; }

}  // namespace threads_case

// Without a concurrent solver an LP asked for several threads is solved on
// one; the log says so once.
TEST(SolveDispatch, LpWithSeveralThreadsIsSolvedSerially) {
  struct Case {
    int param, threads;
  } cases[] = {{VQ_IPARAM_NUM_THREADS, 4}, {VQ_IPARAM_IPM_NUM_THREADS, 2}};
  for (const Case &c : cases) {
    TestEnvModel f;
    std::string log;
    VQsetModelLogfunc(f.model, threads_case::append, &log);
    ASSERT_EQ(threads_case::load_small_lp(f.model), 0);
    ASSERT_EQ(VQsetModelIntParameter(f.model, c.param, c.threads), 0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_LP_PRINTLEVEL, 1);
    for (int method : {VQ_METHOD_FREE, VQ_METHOD_PSIMPLEX, VQ_METHOD_DSIMPLEX}) {
      log.clear();
      int st = -1;
      ASSERT_EQ(VQoptimize(f.model, method, &st), 0) << c.param << " " << method;
      EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
      double obj = 0;
      VQgetObjective(f.model, &obj);
      EXPECT_NEAR(obj, -2.8, 1e-9);
      const std::string note = "threads requested; the LP is solved on one thread.";
      size_t at = log.find(note);
      EXPECT_NE(at, std::string::npos) << log;
      if (at != std::string::npos) EXPECT_EQ(log.find(note, at + 1), std::string::npos) << log;
    }
  }
}
