// Least squares: recognition of models that minimise a sum of squared
// residuals (the three accepted forms of the squared term, the forms that
// are refused), the NIST Misra1a regression to its certified residual sum
// of squares, and the improper-input and iteration-limit outcomes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../../common/env_fixture.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/lsqsolve/lm_core.h"
#include "varko.h"

namespace {

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

// A fit with p parameters (columns 0..p-1), k residuals r (p..p+k-1) and k
// squared terms s (p+k..p+2k-1): min sum s subject to the residual rows
// (written by `resid` for point i into code, numbers appended to nums) and
// s_i = r_i^2 in the form `form` (0 sqr, 1 power 2, 2 product; 3 power 3).
struct Fit {
  int p, k;
  std::function<void(int i, int r, std::vector<int> &code, std::vector<double> &nums)> resid;
  int form = 0;
  double objCoef = 1;
  char rowType = 'E';
  std::vector<double> start;
  bool quadData = false;  // let the loader turn the squares into quadratic data
};

int load_fit(pVQmodel m, const Fit &f) {
  const int n = f.p + 2 * f.k, rows = 2 * f.k;
  std::vector<int> code, beg, len;
  std::vector<double> nums;
  auto num = [&](double v) {
    nums.push_back(v);
    return (int)nums.size() - 1;
  };
  const int objBeg = 0;
  for (int i = 0; i < f.k; ++i) {
    const int s = f.p + f.k + i;
    if (f.objCoef != 1) code.insert(code.end(), {N, num(f.objCoef), V, s, EP_MULTIPLY});
    else code.insert(code.end(), {V, s});
    if (i > 0) code.push_back(EP_PLUS);
  }
  const int objLen = (int)code.size();
  for (int i = 0; i < f.k; ++i) {
    beg.push_back((int)code.size());
    f.resid(i, f.p + i, code, nums);
    len.push_back((int)code.size() - beg.back());
  }
  for (int i = 0; i < f.k; ++i) {
    const int r = f.p + i, s = f.p + f.k + i;
    beg.push_back((int)code.size());
    switch (f.form) {
      case 0: code.insert(code.end(), {V, r, EP_SQR}); break;
      case 1: code.insert(code.end(), {V, r, N, num(2), EP_POWER}); break;
      case 2: code.insert(code.end(), {V, r, V, r, EP_MULTIPLY}); break;
      default: code.insert(code.end(), {V, r, N, num(3), EP_POWER}); break;
    }
    code.insert(code.end(), {V, s, EP_MINUS});
    len.push_back((int)code.size() - beg.back());
  }
  std::vector<char> types(rows + 1, 'E');
  types[0] = f.rowType;
  types[rows] = 0;
  std::vector<double> lo(n, -1e30), up(n, 1e30), x0(n, 0.0);
  for (size_t j = 0; j < f.start.size(); ++j) x0[j] = f.start[j];
  int sense = 1;
  if (nums.empty()) num(0);
  // Squares stay instruction code rather than becoming quadratic data.
  if (!f.quadData) VQsetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, 0);
  return VQloadNLPCode(m, rows, 1, n, (int)nums.size(), &sense, types.data(), nullptr, code.data(), (int)code.size(),
                       nullptr, nums.data(), x0.data(), const_cast<int *>(&objBeg), const_cast<int *>(&objLen),
                       beg.data(), len.data(), lo.data(), up.data());
}

// r_i - y_i + a + b x_i for the points (x, y).
Fit line_fit(std::vector<double> xs, std::vector<double> ys) {
  Fit f;
  f.p = 2;
  f.k = (int)xs.size();
  f.resid = [xs, ys](int i, int r, std::vector<int> &code, std::vector<double> &nums) {
    nums.push_back(ys[i]);
    const int yi = (int)nums.size() - 1;
    nums.push_back(xs[i]);
    const int xi = (int)nums.size() - 1;
    code.insert(code.end(), {V, r, N, yi, EP_MINUS, V, 0, EP_PLUS, N, xi, V, 1, EP_MULTIPLY, EP_PLUS});
  };
  return f;
}

}  // namespace

TEST(LsqSolve, ThreePointLineFitInEveryForm) {
  // The three forms of the square as code, and the squares loaded as the
  // model's quadratic data.
  for (int form : {0, 1, 2, -1}) {
    SCOPED_TRACE(form);
    TestEnvModel t;
    Fit f = line_fit({1, 2, 3}, {1, 3, 4});
    f.form = form < 0 ? 0 : form;
    f.quadData = form < 0;
    ASSERT_EQ(load_fit(t.model, f), 0);
    VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_SOLVER, 5);
    int status = 0;
    ASSERT_EQ(VQoptimize(t.model, VQ_METHOD_NLP, &status), 0);
    EXPECT_EQ(status, VQ_STATUS_LOCAL_OPTIMAL);
    double x[8] = {}, obj = 0;
    ASSERT_EQ(VQgetPrimalSolution(t.model, x), 0);
    VQgetInfo(t.model, VQ_DINFO_POBJ, &obj);
    // Least-squares line through (1,1), (2,3), (3,4): a = -1/3, b = 3/2.
    EXPECT_NEAR(x[0], -1.0 / 3, 1e-8);
    EXPECT_NEAR(x[1], 1.5, 1e-8);
    EXPECT_NEAR(obj, 1.0 / 6, 1e-10);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[5 + i], x[2 + i] * x[2 + i], 1e-12);
  }
}

TEST(LsqSolve, ModelsOfOtherShapesAreRefused) {
  struct Case {
    const char *what;
    std::function<void(Fit &)> edit;
  } cases[] = {{"objective coefficient 2", [](Fit &f) { f.objCoef = 2; }},
               {"cube instead of square", [](Fit &f) { f.form = 3; }},
               {"greater-or-equal row", [](Fit &f) { f.rowType = 'G'; }}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TestEnvModel t;
    Fit f = line_fit({1, 2, 3}, {1, 3, 4});
    c.edit(f);
    ASSERT_EQ(load_fit(t.model, f), 0);
    int status = 0;
    EXPECT_EQ(VQsolveLSQ(t.model, &status), 2071);
    EXPECT_EQ(status, VQ_STATUS_UNKNOWN);
  }
}

TEST(LsqSolve, TwoPointsLeaveNoParameters) {
  TestEnvModel t;
  ASSERT_EQ(load_fit(t.model, line_fit({1, 2}, {1, 3})), 0);
  int status = 0;
  EXPECT_EQ(VQsolveLSQ(t.model, &status), 2025);
  EXPECT_EQ(status, VQ_STATUS_UNKNOWN);
}

TEST(LsqSolve, Misra1aReachesTheCertifiedResidualSumOfSquares) {
  const double ys[] = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02, 44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
  const double xs[] = {77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8, 378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
  Fit f;
  f.p = 2;
  f.k = 14;
  f.start = {500, 1e-4};
  // r_i - y_i + b1 (1 - exp(-b2 x_i))
  f.resid = [&](int i, int r, std::vector<int> &code, std::vector<double> &nums) {
    nums.push_back(ys[i]);
    const int yi = (int)nums.size() - 1;
    nums.push_back(xs[i]);
    const int xi = (int)nums.size() - 1;
    nums.push_back(1.0);
    const int one = (int)nums.size() - 1;
    code.insert(code.end(), {V, r, N, yi, EP_MINUS, V, 0, N, one, V, 1, N, xi, EP_MULTIPLY, EP_NEGATE, EP_EXP,
                             EP_MINUS, EP_MULTIPLY, EP_PLUS});
  };
  TestEnvModel t;
  ASSERT_EQ(load_fit(t.model, f), 0);
  int status = 0;
  ASSERT_EQ(VQsolveLSQ(t.model, &status), 0);
  EXPECT_EQ(status, VQ_STATUS_LOCAL_OPTIMAL);
  double obj = 0, x[30] = {};
  VQgetInfo(t.model, VQ_DINFO_POBJ, &obj);
  VQgetPrimalSolution(t.model, x);
  EXPECT_NEAR(obj, 1.2455138894e-1, 1.2455138894e-1 * 1e-6);
  EXPECT_NEAR(x[0], 2.3894212918e+02, 1e-3);
  EXPECT_NEAR(x[1], 5.5015643181e-04, 1e-8);

  // An iteration limit of 1 stops the core early: status 5 with 2016.
  TestEnvModel t2;
  ASSERT_EQ(load_fit(t2.model, f), 0);
  VQsetModelDouParameter(t2.model, VQ_DPARAM_NLP_ITRLMT, 1);
  EXPECT_EQ(VQsolveLSQ(t2.model, &status), 2016);
  EXPECT_EQ(status, VQ_STATUS_FEASIBLE);
}

TEST(LmCore, ImproperInputAndRosenbrock) {
  struct Data {
    int calls = 0;
  } d;
  auto rosen = [](void *p, const double *x, double *f, int *) {
    ++static_cast<Data *>(p)->calls;
    f[0] = 10 * (x[1] - x[0] * x[0]);
    f[1] = 1 - x[0];
  };
  double x[2] = {-1.2, 1}, fvec[2], diag[2], qtf[2], w1[2], w2[2], w3[2], w4[2], fjac[4];
  int ipvt[2], info = -9, iter = 0;
  lm_lmdif(2, 2, x, fvec, -1, diag, 1, 1e-15, 100, fjac, ipvt, qtf, w1, w2, w3, w4, rosen, nullptr, &d, &info, &iter);
  EXPECT_GE(info, 1);
  EXPECT_NEAR(x[0], 1, 1e-10);
  EXPECT_NEAR(x[1], 1, 1e-10);
  // Fewer residuals than parameters.
  lm_lmdif(1, 2, x, fvec, -1, diag, 1, 1e-15, 100, fjac, ipvt, qtf, w1, w2, w3, w4, rosen, nullptr, &d, &info, &iter);
  EXPECT_EQ(info, 0);
  EXPECT_DOUBLE_EQ(lm_enorm(2, (const double[]){3, 4}), 5);
}
