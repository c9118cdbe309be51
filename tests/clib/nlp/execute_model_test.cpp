// Hock-Schittkowski 71 as instruction lists through the evaluation
// callbacks and the sparse Jacobian and Hessian, the callbacks' checks,
// clamps and interrupt, and parallel evaluation of separate models.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_codes.h"
#include "varko.h"

namespace {

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

// min x0 x3 (x0 + x1 + x2) + x2  s.t.  x0 x1 x2 x3 >= 25,
// x0^2 + x1^2 + x2^2 + x3^2 = 40, 1 <= x <= 5.
int load_hs71(pVQmodel m, int autoderiv = 2) {
  std::vector<int> code = {V, 0, V, 3, EP_MULTIPLY, V, 0, V, 1, EP_PLUS, V, 2, EP_PLUS, EP_MULTIPLY, V, 2, EP_PLUS};
  const int c1 = (int)code.size();
  code.insert(code.end(), {V, 0, V, 1, EP_MULTIPLY, V, 2, EP_MULTIPLY, V, 3, EP_MULTIPLY});
  const int c2 = (int)code.size();
  code.insert(code.end(), {V, 0, N, 0, EP_POWER, V, 1, N, 0, EP_POWER, EP_PLUS, V, 2, N, 0, EP_POWER, EP_PLUS, V, 3,
                           N, 0, EP_POWER, EP_PLUS});
  const int end = (int)code.size();
  int objStart = 0, objLen = c1, sense = 1;
  int conStart[2] = {c1, c2}, conLen[2] = {c2 - c1, end - c2};
  char types[3] = {'G', 'E', 0};
  double numbers[1] = {2};
  std::vector<double> lo(4, 1), up(4, 5);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTOHESS, 3);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTODERIV, autoderiv);
  return VQloadNLPCode(m, 2, 1, 4, 1, &sense, types, nullptr, code.data(), end, nullptr, numbers, nullptr, &objStart,
                       &objLen, conStart, conLen, lo.data(), up.data());
}

// Closed forms at x.
double hs71_grad(int r, int j, const double *x) {
  const double s = x[0] + x[1] + x[2];
  if (r == 0) {
    const double g[4] = {x[3] * s + x[0] * x[3], x[0] * x[3], x[0] * x[3] + 1, x[0] * s};
    return g[j];
  }
  if (r == 1) {
    double p = 1;
    for (int i = 0; i < 4; ++i)
      if (i != j) p *= x[i];
    return p;
  }
  return 2 * x[j];
}
double hs71_hess(int r, int a, int b, const double *x) {
  if (a > b) std::swap(a, b);
  if (r == 0) {
    if (a == 0 && b == 0) return 2 * x[3];
    if (a == 0 && b == 3) return 2 * x[0] + x[1] + x[2];
    if (a == 0) return x[3];
    if (b == 3 && a != 3) return x[0];
    return 0;
  }
  if (r == 1) {
    if (a == b) return 0;
    double p = 1;
    for (int i = 0; i < 4; ++i)
      if (i != a && i != b) p *= x[i];
    return p;
  }
  return a == b ? 2 : 0;
}

int rowcb(int r) { return r - 1; }  // callback row of derivative row r

class Hs71 : public EnvModelTest {};

}  // namespace

TEST_F(Hs71, CallbacksGiveValuesGradientsAndHessianVectors) {
  ASSERT_EQ(load_hs71(model), 0);
  const double x[4] = {1, 5, 5, 1};
  const double expect[3] = {16, 25, 52};
  for (int r = 0; r < 3; ++r) {
    double f = -1;
    ASSERT_EQ(VQFuncalcNLPCode(model, nullptr, rowcb(r), const_cast<double *>(x), -1, &f, 0, nullptr), 0);
    EXPECT_DOUBLE_EQ(f, expect[r]);
  }
  double f = -1;
  EXPECT_EQ(VQFuncalcNLPCode(model, nullptr, 2, const_cast<double *>(x), -1, &f, 0, nullptr), 0);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(VQFuncalcNLPCode(model, nullptr, -2, const_cast<double *>(x), -1, &f, 0, nullptr), 2025);
  int vars[4] = {0, 1, 2, 3};
  double lb[4] = {1, 1, 1, 1}, ub[4] = {5, 5, 5, 5};
  for (int method = 1; method <= 3; ++method) {
    SCOPED_TRACE(method);
    VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, method);
    for (int r = 0; r < 3; ++r) {
      double g[4];
      ASSERT_EQ(VQGradcalcNLPCode(model, nullptr, rowcb(r), const_cast<double *>(x), lb, ub, 1, 4, vars, g), 0);
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(g[j], hs71_grad(r, j, x), 1e-12) << r << " " << j;
    }
    // A fixed variable gets 0 without evaluation.
    double fixLb[4] = {1, 5, 1, 1}, fixUb[4] = {5, 5, 5, 5}, g[4];
    ASSERT_EQ(VQGradcalcNLPCode(model, nullptr, -1, const_cast<double *>(x), fixLb, fixUb, 1, 4, vars, g), 0);
    EXPECT_EQ(g[1], 0);
    EXPECT_EQ(g[0], 12);
  }
  // Hessian times each unit direction gives the Hessian's columns.
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 4; ++b) {
      double dir[4] = {0, 0, 0, 0}, out[4];
      dir[b] = 1;
      ASSERT_EQ(VQHessdccalcNLPCode(model, nullptr, rowcb(r), const_cast<double *>(x), dir, nullptr, nullptr, 0,
                                    4, vars, out),
                0);
      for (int a = 0; a < 4; ++a) EXPECT_NEAR(out[a], hs71_hess(r, a, b, x), 1e-12) << r << " " << a << " " << b;
    }
  double zero[4] = {0, 0, 0, 0}, out[4] = {7, 7, 7, 7};
  EXPECT_EQ(VQHessdccalcNLPCode(model, nullptr, 0, const_cast<double *>(x), zero, nullptr, nullptr, 0, 4, vars,
                                out),
            0);
  for (double o : out) EXPECT_EQ(o, 0);
  // A row past the constraints gives the objective's product.
  double dir[4] = {1, 0, 0, 0};
  ASSERT_EQ(VQHessdccalcNLPCode(model, nullptr, 9, const_cast<double *>(x), dir, nullptr, nullptr, 0, 4, vars,
                                out),
            0);
  EXPECT_NEAR(out[3], 12, 1e-12);
}

TEST_F(Hs71, GradientCallbackChecksMethodClampsAndInterrupt) {
  ASSERT_EQ(load_hs71(model), 0);
  double x[4] = {1, 5, 5, 1};
  int vars[1] = {0};
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, 0);
  double g[1] = {3e30};
  EXPECT_EQ(VQGradcalcNLPCode(model, nullptr, -1, x, nullptr, nullptr, 1, 1, vars, g), 2015);
  EXPECT_EQ(g[0], 9.99999000001e29) << "the caller's value, clamped";
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, 2);
  // A huge partial is clamped: x3 = 1e31 makes d/dx0 about 1e31.
  double big[4] = {1, 5, 5, 1e31};
  EXPECT_EQ(VQGradcalcNLPCode(model, nullptr, -1, big, nullptr, nullptr, 1, 1, vars, g), 0);
  EXPECT_EQ(g[0], 9.99999000001e29);
  // The user's progress callback stops an evaluation.
  VQsetModelDouParameter(model, VQ_DPARAM_CALLBACKFREQ, 0.0);
  VQsetCallback(model, [](pVQmodel, int, void *) { return 1; }, nullptr);
  double f;
  EXPECT_EQ(VQFuncalcNLPCode(model, nullptr, -1, x, -1, &f, 0, nullptr), 2023);
}

TEST_F(Hs71, SparseJacobianAndHessianEqualTheClosedForms) {
  ASSERT_EQ(load_hs71(model), 0);
  const double x[4] = {1, 5, 5, 1};
  EXPECT_EQ(VQgetJac(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 2010);
  int nnz = 0, nObj = 0;
  ASSERT_EQ(VQgetJac(model, &nnz, &nObj, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_GT(nnz, 0);
  std::vector<int> start(4), cols(nnz);
  std::vector<double> vals(nnz);
  EXPECT_EQ(VQgetJac(model, nullptr, nullptr, nullptr, nullptr, vals.data(), nullptr), 2010);
  ASSERT_EQ(VQgetJac(model, nullptr, nullptr, start.data(), cols.data(), vals.data(), const_cast<double *>(x)), 0);
  EXPECT_EQ(nObj, start[1]);
  std::map<std::pair<int, int>, double> jac;
  for (int r = 0; r < 3; ++r)
    for (int p = start[r]; p < start[r + 1]; ++p) jac[{r, cols[p]}] = vals[p];
  for (int r = 0; r < 3; ++r)
    for (int j = 0; j < 4; ++j) {
      const double e = hs71_grad(r, j, x);
      auto it = jac.find({r, j});
      ASSERT_TRUE(it != jac.end()) << r << " " << j;
      EXPECT_NEAR(it->second, e, 1e-12) << r << " " << j;
    }
  int hn = 0;
  ASSERT_EQ(VQgetHess(model, &hn, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_GT(hn, 0);
  std::vector<int> hs(4), h1(hn), h2(hn);
  std::vector<double> hv(hn);
  ASSERT_EQ(VQgetHess(model, nullptr, hs.data(), h1.data(), h2.data(), hv.data(), const_cast<double *>(x)), 0);
  for (int r = 0; r < 3; ++r)
    for (int q = hs[r]; q < hs[r + 1]; ++q)
      EXPECT_NEAR(hv[q], hs71_hess(r, h1[q], h2[q], x), 1e-12) << r << " " << h1[q] << " " << h2[q];
  // Every nonzero of the closed forms is listed.
  int listed = 0, nonzero = 0;
  for (int r = 0; r < 3; ++r) {
    for (int a = 0; a < 4; ++a)
      for (int b = a; b < 4; ++b) nonzero += hs71_hess(r, a, b, x) != 0;
    for (int q = hs[r]; q < hs[r + 1]; ++q) listed += hv[q] != 0;
  }
  EXPECT_EQ(listed, nonzero);
}

TEST_F(Hs71, SeparateModelsEvaluatedInParallelGiveTheSerialResults) {
  constexpr int kModels = 4, kPoints = 200;
  std::vector<pVQmodel> models(kModels);
  for (auto &m : models) {
    m = TestEnv::model();
    ASSERT_EQ(load_hs71(m), 0);
  }
  auto run = [](pVQmodel m, int seed, std::vector<double> *out) {
    int vars[4] = {0, 1, 2, 3};
    for (int p = 0; p < kPoints; ++p) {
      double x[4];
      for (int j = 0; j < 4; ++j) x[j] = 1 + std::fmod(0.37 * (p + 1) * (j + 1) + seed, 4.0);
      for (int r = -1; r < 2; ++r) {
        double f, g[4], h[4], dir[4] = {1, -1, 0.5, 2};
        VQFuncalcNLPCode(m, nullptr, r, x, -1, &f, 0, nullptr);
        VQGradcalcNLPCode(m, nullptr, r, x, nullptr, nullptr, 1, 4, vars, g);
        VQHessdccalcNLPCode(m, nullptr, r, x, dir, nullptr, nullptr, 0, 4, vars, h);
        out->push_back(f);
        out->insert(out->end(), g, g + 4);
        out->insert(out->end(), h, h + 4);
      }
    }
  };
  std::vector<std::vector<double>> serial(kModels), parallel(kModels);
  for (int i = 0; i < kModels; ++i) run(models[i], i, &serial[i]);
  std::vector<std::thread> threads;
  for (int i = 0; i < kModels; ++i) threads.emplace_back(run, models[i], i, &parallel[i]);
  for (auto &t : threads) t.join();
  for (int i = 0; i < kModels; ++i) EXPECT_EQ(serial[i], parallel[i]);
}

namespace {

// min x0 * x1 + x3  s.t.  x1 * x2 >= 1 (x3 enters linearly).
int load_small(pVQmodel m) {
  std::vector<int> code = {V, 0, V, 1, EP_MULTIPLY, V, 3, EP_PLUS, V, 1, V, 2, EP_MULTIPLY};
  int objStart = 0, objLen = 8, conStart = 8, conLen = 5, sense = 1;
  char types[2] = {'G', 0};
  std::vector<double> lo(4, -10), up(4, 10);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, 0);
  return VQloadNLPCode(m, 1, 1, 4, 0, &sense, types, nullptr, code.data(), (int)code.size(), nullptr, nullptr,
                       nullptr, &objStart, &objLen, &conStart, &conLen, lo.data(), up.data());
}

double second(pVQmodel m, int a, int b) {
  const EvalWork *w = m->instrList->evalWork;
  const int la = w->rowMap[a], lb = w->rowMap[b];
  if (la < 0 || lb < 0) return 0.0;
  return hes_res_value(w, (int)w->rowVec.size(), la, lb);
}

class SmallModel : public EnvModelTest {};

}  // namespace

TEST_F(SmallModel, TaylorNumberingIsKeptPerListRowAndRange) {
  ASSERT_EQ(load_small(model), 0);
  const double x[4] = {1, 2, 3, 4};
  auto taylor = [&](int list, int row, int s, int e) {
    return VQexecuteInstruct(model, 4, list, row, 2, s, e, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  };
  ASSERT_EQ(taylor(0, 0, 0, 0), 0);
  EXPECT_EQ(second(model, 0, 1), 1);
  // A range of the constraint list is not the objective, although both
  // were keyed 0 once.
  ASSERT_EQ(taylor(1, -1, 0, 5), 0);
  EXPECT_EQ(second(model, 0, 1), 0);
  EXPECT_EQ(second(model, 1, 2), 1);
  ASSERT_EQ(taylor(0, -1, 0, 5), 0);
  EXPECT_EQ(second(model, 0, 1), 1);
  EXPECT_EQ(second(model, 1, 2), 0);
}

TEST_F(SmallModel, VariablesOutsideTheNonlinearPartGetZeroSecondDerivatives) {
  ASSERT_EQ(load_small(model), 0);
  double x[4] = {1, 2, 3, 4};
  int vars[3] = {0, 3, 1};
  double dir[4] = {0, 5, 0, 1}, out[3] = {7, 7, 7};
  ASSERT_EQ(VQHessdccalcNLPCode(model, nullptr, -1, x, dir, nullptr, nullptr, 0, 3, vars, out), 0);
  EXPECT_EQ(out[0], 5);  // d2/dx0dx1 * 5
  EXPECT_EQ(out[1], 0);  // x3 is linear
  EXPECT_EQ(out[2], 0);
  // The Taylor gradient holds the linear coefficient too.
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTODERIV, 3);
  int all[4] = {0, 1, 2, 3};
  double g[4];
  ASSERT_EQ(VQGradcalcNLPCode(model, nullptr, -1, x, nullptr, nullptr, 1, 4, all, g), 0);
  EXPECT_EQ(g[0], 2);
  EXPECT_EQ(g[1], 1);
  EXPECT_EQ(g[2], 0);
  EXPECT_EQ(g[3], 1);
}

TEST_F(SmallModel, UserFunctionDifferencesThatBothFailCountAnError) {
  ASSERT_EQ(load_small(model), 0);
  // The function is defined at its unperturbed argument only.
  VQsetUsercalc(
      model, [](pVQmodel, int n, double *a, void *) { return n == 1 && a[0] == 2.0 ? 4.0 : NAN; }, nullptr);
  EquationList &ol = model->instrList->objList;
  const int code[] = {V, 1, EP_USER, 1};
  ASSERT_GE(ol.codeCap, 4);
  std::copy(std::begin(code), std::end(code), ol.code);
  ol.codeLen = ol.rowEnd[0] = 4;
  const double x[4] = {1, 2, 3, 4};
  double v, d = 7;
  EXPECT_EQ(VQexecuteInstruct(model, 1, 0, 0, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(VQexecuteInstruct(model, 2, 0, 0, 1, 0, 0, x, nullptr, nullptr, &v, &d, nullptr, nullptr), 2019);
  EXPECT_EQ(d, 0);
}

TEST_F(SmallModel, QuadraticRowsServeTheirHessianFromTheCache) {
  // Objective x0 * x1 + x3 is quadratic with the check on.
  std::vector<int> code = {V, 0, V, 1, EP_MULTIPLY, V, 3, EP_PLUS, V, 1, V, 2, EP_MULTIPLY};
  int objStart = 0, objLen = 8, conStart = 8, conLen = 5, sense = 1;
  char types[2] = {'G', 0};
  std::vector<double> lo(4, -10), up(4, 10);
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_QUADCHK, 1);
  ASSERT_EQ(VQloadNLPCode(model, 1, 1, 4, 0, &sense, types, nullptr, code.data(), (int)code.size(), nullptr, nullptr,
                          nullptr, &objStart, &objLen, &conStart, &conLen, lo.data(), up.data()),
            0);
  ASSERT_EQ(model->instrList->objList.rowClass[0], 2);
  double x[4] = {1, 2, 3, 4};
  int vars[2] = {0, 1};
  double dir[4] = {1, 0, 0, 0}, out[2];
  ASSERT_EQ(VQHessdccalcNLPCode(model, nullptr, -1, x, dir, nullptr, nullptr, 0, 2, vars, out), 0);
  EXPECT_EQ(out[1], 1);
  ASSERT_EQ(model->instrList->evalWork->qpCache.size() >= 1, true);
  EXPECT_FALSE(model->instrList->evalWork->qpCache[0].h.empty());
  // The second call is served from the cache with the same result.
  x[0] = 9;
  ASSERT_EQ(VQHessdccalcNLPCode(model, nullptr, -1, x, dir, nullptr, nullptr, 0, 2, vars, out), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
}
