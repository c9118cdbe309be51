// Explicit dual model and the solve path through it: the dual's shape for
// each kind of variable bound, names, the maximisation flip, the optimum
// reached through the dual, and the statuses reported when the dual is not
// optimal.
#include "clib/base/dual_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

// Loads a column-wise LP given densely by rows.
int load_dense(pVQmodel m, int sense, const std::vector<std::vector<double>> &A, const std::vector<double> &b,
               const std::string &types, const std::vector<double> &c, const std::vector<double> &l,
               const std::vector<double> &u) {
  const int nr = (int)A.size(), nc = (int)c.size();
  std::vector<int> start{0}, rows;
  std::vector<double> vals;
  for (int j = 0; j < nc; ++j) {
    for (int i = 0; i < nr; ++i)
      if (A[i][j] != 0) {
        rows.push_back(i);
        vals.push_back(A[i][j]);
      }
    start.push_back((int)rows.size());
  }
  std::vector<double> bb = b, cc = c, ll = l, uu = u;
  std::string t = types;
  return VQloadLPData(m, nr, nc, sense, 0.0, cc.data(), bb.data(), t.data(), (int)rows.size(), start.data(),
                      nullptr, vals.data(), rows.data(), ll.data(), uu.data());
}

struct DualData {
  int sense = 0, m = 0, n = 0;
  double cst = 0;
  std::vector<double> c, b, l, u, val;
  std::vector<char> types;
  std::vector<int> start, rows;
};

DualData read(pVQmodel d) {
  DualData r;
  VQgetDimensions(d, &r.n, &r.m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  int nnz = 0;
  VQgetDimensions(d, nullptr, nullptr, nullptr, &nnz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  r.c.resize(r.n);
  r.b.resize(r.m);
  r.l.resize(r.n);
  r.u.resize(r.n);
  r.types.resize(r.m + 1);
  r.start.resize(r.n + 1);
  r.rows.resize(nnz + 1);
  r.val.resize(nnz + 1);
  EXPECT_EQ(VQgetLPData(d, &r.sense, &r.cst, r.c.data(), r.b.data(), r.types.data(), r.start.data(), nullptr,
                        r.val.data(), r.rows.data(), r.l.data(), r.u.data()),
            0);
  return r;
}

const double kInf = 1e30;

}  // namespace

// One variable per bound kind: the dual row type, the bound columns (cost
// and bounds), in variable order after the constraint columns.
TEST(DualModel, BoundKindsGiveTheirRowTypesAndBoundColumns) {
  struct Case {
    double l, u;
    char rowType;
    std::vector<double> bndCost;  // YL then YU
  };
  const Case cases[] = {{0, kInf, 'L', {}},       {0, 0, 'E', {0, 0}},    {0, 4, 'L', {4}},
                        {-kInf, 0, 'G', {}},      {-3, 0, 'G', {-3}},     {-kInf, kInf, 'E', {}},
                        {2, 5, 'E', {2, 5}},      {-kInf, 5, 'E', {5}},   {2, kInf, 'E', {2}}};
  for (const Case &k : cases) {
    TestEnv e;
    pVQmodel p = e.model(), d = e.model();
    // min x s.t. x >= -100 (one G row), bounds of the case.
    ASSERT_EQ(load_dense(p, 1, {{1.0}}, {-100}, "G", {1.0}, {k.l}, {k.u}), 0);
    ASSERT_EQ(VQgetDualModel(p, d), 0);
    DualData r = read(d);
    SCOPED_TRACE(testing::Message() << "bounds [" << k.l << ", " << k.u << "]");
    EXPECT_EQ(r.sense, -1);
    ASSERT_EQ(r.m, 1);
    EXPECT_EQ(r.types[0], k.rowType);
    EXPECT_EQ(r.b[0], 1.0);
    ASSERT_EQ(r.n, 1 + (int)k.bndCost.size());
    EXPECT_EQ(r.c[0], -100.0);
    EXPECT_EQ(r.l[0], 0.0);  // G row: [0, inf)
    EXPECT_EQ(r.u[0], kInf);
    const bool hasYL = k.l != 0 && k.l > -kInf ? true : (k.l == 0 && k.u == 0);
    for (size_t q = 0; q < k.bndCost.size(); ++q) {
      const int col = 1 + (int)q;
      EXPECT_EQ(r.c[col], k.bndCost[q]);
      const bool isYL = q == 0 && hasYL;
      EXPECT_EQ(r.l[col], isYL ? 0.0 : -kInf);
      EXPECT_EQ(r.u[col], isYL ? kInf : 0.0);
      EXPECT_EQ(r.start[col + 1] - r.start[col], 1);
      EXPECT_EQ(r.rows[r.start[col]], 0);
      EXPECT_EQ(r.val[r.start[col]], 1.0);
    }
    VQdeleteModel(&d);
    VQdeleteModel(&p);
  }
}

TEST(DualModel, MaximisingPrimalSwapsRowTypesAndNegatesColumnBounds) {
  TestEnv e;
  pVQmodel p = e.model(), d = e.model();
  // max x0 + x1 s.t. x0 + x1 <= 4 (L), x0 >= 1 (G); x0 in [0, inf), x1 in [2, 5].
  ASSERT_EQ(load_dense(p, -1, {{1, 1}, {1, 0}}, {4, 1}, "LG", {1, 1}, {0, 2}, {kInf, 5}), 0);
  ASSERT_EQ(VQgetDualModel(p, d), 0);
  DualData r = read(d);
  EXPECT_EQ(r.sense, 1);
  EXPECT_EQ(r.types[0], 'G');  // 'L' for a minimiser
  EXPECT_EQ(r.types[1], 'E');
  ASSERT_EQ(r.n, 4);
  EXPECT_EQ(r.l[0], 0.0);  // L row: [-inf, 0] flipped
  EXPECT_EQ(r.u[0], kInf);
  EXPECT_EQ(r.l[1], -kInf);  // G row: [0, inf] flipped
  EXPECT_EQ(r.u[1], 0.0);
  EXPECT_EQ(r.l[2], -kInf);  // YL of x1
  EXPECT_EQ(r.u[2], 0.0);
  EXPECT_EQ(r.l[3], 0.0);  // YU of x1
  EXPECT_EQ(r.u[3], kInf);
  VQdeleteModel(&d);
  VQdeleteModel(&p);
}

TEST(DualModel, NamesComeFromThePrimalAndAreNeverCut) {
  TestEnv e;
  pVQmodel p = e.model(), d = e.model();
  ASSERT_EQ(load_dense(p, 1, {{1, 1, 1, 1}}, {1}, "G", {1, 1, 1, 1}, {0, 0, 0, 2}, {kInf, kInf, kInf, 9}), 0);
  char r0[] = "row0";
  char *cons[] = {r0};
  ASSERT_EQ(VQloadNameData(p, nullptr, nullptr, nullptr, nullptr, nullptr, cons, nullptr, nullptr), 0);
  ASSERT_EQ(VQgetDualModel(p, d), 0);
  char name[512];
  ASSERT_EQ(VQgetVariableNamej(d, 1, name), 0);
  EXPECT_STREQ(name, "YL_X0000003");
  ASSERT_EQ(VQgetVariableNamej(d, 2, name), 0);
  EXPECT_STREQ(name, "YU_X0000003");
  VQdeleteModel(&d);

  // A variable name far beyond 64 characters reaches the bound column whole.
  const std::string longName(150, 'v');
  std::vector<std::string> vn{"a", "b", "c", longName};
  std::vector<char *> vp;
  for (auto &s : vn) vp.push_back(s.data());
  ASSERT_EQ(VQloadNameData(p, nullptr, nullptr, nullptr, nullptr, nullptr, cons, vp.data(), nullptr), 0);
  d = e.model();
  ASSERT_EQ(VQgetDualModel(p, d), 0);
  ASSERT_EQ(VQgetVariableNamej(d, 2, name), 0);
  EXPECT_EQ(std::string(name), "YU_" + longName);
  ASSERT_EQ(VQgetConstraintNamei(d, 3, name), 0);
  EXPECT_EQ(std::string(name), longName);
  VQdeleteModel(&d);
  VQdeleteModel(&p);
}

TEST(DualModel, RefusesNullAndUnloadedModels) {
  TestEnv e;
  pVQmodel p = e.model(), d = e.model();
  EXPECT_EQ(VQgetDualModel(nullptr, d), 2010);
  EXPECT_EQ(VQgetDualModel(p, nullptr), 2010);
  EXPECT_EQ(VQgetDualModel(p, d), 2009);
  EXPECT_EQ(VQIoptimizeDual(p, 0, nullptr), 2031);
  VQdeleteModel(&d);
  VQdeleteModel(&p);
}

namespace {

// min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= 6, x >= 0: optimum -2.8 at (1.6, 1.2).
int load_tiny(pVQmodel m) {
  return load_dense(m, 1, {{1, 2}, {3, 1}}, {4, 6}, "LL", {-1, -1}, {0, 0}, {kInf, kInf});
}

}  // namespace

TEST(DualSolve, TinyLpThroughItsDualReachesThePrimalOptimum) {
  TestEnv e;
  for (int method : {VQ_METHOD_FREE, VQ_METHOD_PSIMPLEX, VQ_METHOD_DSIMPLEX}) {
    pVQmodel m = e.model();
    ASSERT_EQ(load_tiny(m), 0);
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_PROB_TO_SOLVE, 2), 0);
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_LP_SCALE, 1), 0);
    int st = -1;
    ASSERT_EQ(VQoptimize(m, method, &st), 0);
    EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
    double obj = 0, x[2] = {0, 0}, y[2] = {0, 0};
    VQgetObjective(m, &obj);
    VQgetPrimalSolution(m, x);
    VQgetDualSolution(m, y);
    EXPECT_NEAR(obj, -2.8, 1e-9);
    EXPECT_NEAR(x[0], 1.6, 1e-9);
    EXPECT_NEAR(x[1], 1.2, 1e-9);
    EXPECT_NEAR(y[0], -0.4, 1e-9);
    EXPECT_NEAR(y[1], -0.2, 1e-9);
    int v = -1;
    VQgetModelIntParameter(m, VQ_IPARAM_PROB_TO_SOLVE, &v);
    EXPECT_EQ(v, 2);
    VQgetModelIntParameter(m, VQ_IPARAM_LP_SCALE, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(m->SplexPam->in_dual, 0);
    VQdeleteModel(&m);
  }
}

// The dual of the dual's optimum equals the primal's optimum less the
// objective constant (the dual carries none).
TEST(DualSolve, DualOptimumMatchesPrimalWithoutConstant) {
  TestEnv e;
  pVQmodel p = e.model(), d = e.model();
  std::vector<double> c{-1, -1}, b{4, 6}, l{0, 0}, u{kInf, kInf}, val{1, 3, 2, 1};
  std::vector<int> start{0, 2, 4}, rows{0, 1, 0, 1};
  char t[] = "LL";
  ASSERT_EQ(VQloadLPData(p, 2, 2, 1, 10.0, c.data(), b.data(), t, 4, start.data(), nullptr, val.data(),
                         rows.data(), l.data(), u.data()),
            0);
  ASSERT_EQ(VQgetDualModel(p, d), 0);
  int st = 0;
  ASSERT_EQ(VQoptimize(d, 0, &st), 0);
  double obj = 0;
  VQgetObjective(d, &obj);
  EXPECT_NEAR(obj, -2.8, 1e-9);
  VQdeleteModel(&d);
  VQdeleteModel(&p);
}

// When the dual is infeasible the primal is unbounded only when it is
// known to be feasible; otherwise it is infeasible or unbounded.
TEST(DualSolve, InfeasibleDualReportsUnboundedOnlyForAFeasiblePrimal) {
  struct Case {
    const char *what;
    std::vector<std::vector<double>> A;
    std::vector<double> b;
    const char *types;
    std::vector<double> c;
    int status;
  };
  const Case cases[] = {
      {"unbounded", {{1, -1}}, {1}, "L", {-1, 0}, VQ_STATUS_UNBOUNDED},
      {"infeasible both ways", {{1, -1}, {-1, 1}}, {1, 1}, "GG", {-1, -1}, VQ_STATUS_INFORUNB},
  };
  for (const Case &k : cases) {
    TestEnv e;
    pVQmodel m = e.model();
    ASSERT_EQ(load_dense(m, 1, k.A, k.b, k.types, k.c, {0, 0}, {kInf, kInf}), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_PROB_TO_SOLVE, 2);
    int st = -1;
    EXPECT_EQ(VQoptimize(m, 0, &st), 0) << k.what;
    EXPECT_EQ(st, k.status) << k.what;
    VQdeleteModel(&m);
  }
}

TEST(DualSolve, NetlibModelsReachKnownOptimaThroughTheDual) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  struct Case {
    const char *name;
    double obj;
  };
  const Case cases[] = {{"afiro", -464.7531429}, {"sc50a", -64.57507706},  {"adlittle", 225494.9632},
                        {"blend", -30.81214985}, {"share2b", -415.7322407}, {"kb2", -1749.900130},
                        {"boeing2", -315.0187280}, {"stocfor1", -41131.97622}};
  for (const Case &c : cases) {
    TestEnv e;
    pVQmodel m = e.model();
    ASSERT_EQ(VQreadMPSFile(m, (dir + c.name + ".mps.gz").c_str(), 1), 0) << c.name;
    VQsetModelIntParameter(m, VQ_IPARAM_PROB_TO_SOLVE, 2);
    int st = -1;
    EXPECT_EQ(VQoptimize(m, 0, &st), 0) << c.name;
    EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL) << c.name;
    double obj = 0;
    VQgetObjective(m, &obj);
    EXPECT_NEAR(obj, c.obj, 1e-6 * (1 + std::fabs(c.obj))) << c.name;
    VQdeleteModel(&m);
  }
}

TEST(DualSolve, OrientationRule) {
  TestEnv e;
  pVQmodel m = e.model();
  ASSERT_EQ(load_tiny(m), 0);
  EXPECT_EQ(VQI_choose_orient(m, 0), 0);  // small: primal
  VQsetModelIntParameter(m, VQ_IPARAM_PROB_TO_SOLVE, 2);
  EXPECT_EQ(VQI_choose_orient(m, 0), 1);
  EXPECT_EQ(VQI_choose_orient(m, VQ_METHOD_BARRIER), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_PROB_TO_SOLVE, 1);
  EXPECT_EQ(VQI_choose_orient(m, 0), 0);
  VQdeleteModel(&m);

  // 3000 rows, 500 columns: the dual shape.
  m = e.model();
  const int nr = 3000, nc = 500;
  std::vector<double> c(nc, 1), b(nr, 1), l(nc, 0), u(nc, kInf), val;
  std::vector<int> start{0}, rows;
  for (int j = 0; j < nc; ++j) {
    for (int i = j; i < nr; i += nc) {
      rows.push_back(i);
      val.push_back(1.0);
    }
    start.push_back((int)rows.size());
  }
  std::vector<char> t(nr + 1, 'G');
  ASSERT_EQ(VQloadLPData(m, nr, nc, 1, 0, c.data(), b.data(), t.data(), (int)rows.size(), start.data(), nullptr,
                         val.data(), rows.data(), l.data(), u.data()),
            0);
  EXPECT_EQ(VQI_choose_orient(m, 0), 1);
  EXPECT_EQ(VQI_choose_orient(m, VQ_METHOD_BARRIER), 0);
  VQdeleteModel(&m);
}
