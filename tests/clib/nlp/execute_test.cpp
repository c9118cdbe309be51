// The instruction evaluator: every operator in value, forward, reverse and
// Taylor work against each other and against central differences, the
// entry's checks and codes, the domain rules and mended edge cases, the
// structure pass, the evaluation callbacks, and Hock-Schittkowski 71
// through the callbacks and the sparse Jacobian and Hessian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/instruction_list.h"
#include "varko.h"

namespace {

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

// A model whose objective (and constraints) are given as code; loaded in
// copy mode so that the code is kept even for linear rows.
struct CodeModel {
  std::vector<int> obj;
  std::vector<std::vector<int>> cons;
  std::vector<double> numbers;
  int nVars = 3;
  std::vector<double> lower, upper;
  int autohess = 1;

  int load(pVQmodel m) {
    std::vector<int> words = obj, objStart{0}, objLen{(int)obj.size()}, conStart, conLen;
    for (auto &c : cons) {
      conStart.push_back((int)words.size());
      conLen.push_back((int)c.size());
      words.insert(words.end(), c.begin(), c.end());
    }
    std::vector<char> types(cons.size() + 1, 'G');
    int sense = 1;
    VQsetModelIntParameter(m, VQ_IPARAM_INSTRUCT_LOADTYPE, 1);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTOHESS, autohess);
    if (lower.empty()) lower.assign(nVars, -100);
    if (upper.empty()) upper.assign(nVars, 100);
    return VQloadNLPCode(m, (int)cons.size(), 1, nVars, (int)numbers.size(), &sense, types.data(), nullptr,
                         words.data(), (int)words.size(), nullptr, numbers.empty() ? nullptr : numbers.data(),
                         nullptr, objStart.data(), objLen.data(), conStart.empty() ? nullptr : conStart.data(),
                         conLen.empty() ? nullptr : conLen.data(), lower.data(), upper.data());
  }
};

double rel(double a, double b) { return std::fabs(a - b) / std::max({1.0, std::fabs(a), std::fabs(b)}); }

int value(pVQmodel m, const double *x, double *v, int list = 0, int row = 0) {
  return VQexecuteInstruct(m, 1, list, row, 0, 0, 0, x, nullptr, nullptr, v, nullptr, nullptr, nullptr);
}

std::vector<double> reverse_grad(pVQmodel m, const std::vector<double> &x, int *rc, int list = 0, int row = 0) {
  std::vector<double> g(x.size(), 0.0);
  double v;
  *rc = VQexecuteInstruct(m, -2, list, row, 0, 0, 0, x.data(), nullptr, nullptr, &v, g.data(), nullptr, nullptr);
  return g;
}

// Second (or third, with c >= 0) derivative from the last Taylor run.
double taylor_at(pVQmodel m, int va, int vb, int vc = -1) {
  const EvalWork *w = m->instrList->evalWork;
  const int n = (int)w->rowVec.size();
  int a = w->rowMap[va], b = w->rowMap[vb], c = vc >= 0 ? w->rowMap[vc] : 0;
  if (a < 0 || b < 0 || c < 0) return 0.0;
  if (vc < 0) return hes_res_value(w, n, a, b);
  int s[3] = {a, b, c};
  std::sort(s, s + 3);
  const size_t base = 2 + n + (size_t)n * (n + 1) / 2;
  return w->hesRes[base + (size_t)s[2] * (s[2] + 1) * (s[2] + 2) / 6 + (size_t)s[1] * (s[1] + 1) / 2 + s[0]];
}

struct OpCase {
  std::string name;
  std::vector<int> code;  // the objective over x0, x1, x2
  std::vector<std::vector<double>> points;
  bool smooth;      // matches central differences
  bool taylorSame;  // Taylor first order equals the forward partials
  bool order2;      // a second-order rule is offered
  bool order3;      // a third-order rule is offered
  std::vector<double> numbers;

  OpCase(std::string n, std::vector<int> c, std::vector<std::vector<double>> p, bool sm = true, bool ts = true,
         bool o2 = true, bool o3 = true, std::vector<double> nums = {})
      : name(std::move(n)), code(std::move(c)), points(std::move(p)), smooth(sm), taylorSame(ts), order2(o2),
        order3(o3), numbers(std::move(nums)) {}
};

std::vector<int> unary(int code) { return {V, 0, V, 1, EP_MULTIPLY, code}; }
std::vector<int> binary(int code) { return {V, 0, V, 1, code}; }
std::vector<int> ternary(int code) { return {V, 0, V, 1, V, 2, code}; }
std::vector<int> nary(int code, int n) {
  std::vector<int> c;
  for (int i = 0; i < n; ++i) c.insert(c.end(), {V, i % 3});
  c.insert(c.end(), {code, n});
  return c;
}

std::vector<OpCase> op_cases() {
  // Unary operators act on u = x0 * x1, so the table also checks the chain
  // rule over two variables.
  auto u = [](double a, double b) { return std::vector<double>{a, b, 0.5}; };
  std::vector<OpCase> t = {
      {"neg", unary(EP_NEGATE), {u(0.3, 1.2), u(-2, 0.7)}},
      {"percent", unary(EP_PERCENT), {u(0.3, 1.2)}},
      {"abs", unary(EP_ABS), {u(0.3, 1.2), u(-2, 0.7)}},
      {"sqrt", unary(EP_SQRT), {u(0.3, 1.2), u(2, 1.7)}},
      {"log", unary(EP_LOG), {u(0.3, 1.2), u(2, 1.7)}},
      {"ln", unary(EP_LN), {u(0.3, 1.2), u(2, 1.7)}},
      {"sin", unary(EP_SIN), {u(0.3, 1.2), u(-2, 1.7)}},
      {"cos", unary(EP_COS), {u(0.3, 1.2), u(-2, 1.7)}},
      {"tan", unary(EP_TAN), {u(0.3, 1.2), u(-0.5, 1.7)}},
      {"atan", unary(EP_ATAN), {u(0.3, 1.2), u(-2, 1.7)}},
      {"asin", unary(EP_ASIN), {u(0.3, 1.2), u(-0.5, 0.9)}},
      {"acos", unary(EP_ACOS), {u(0.3, 1.2), u(-0.5, 0.9)}},
      {"exp", unary(EP_EXP), {u(0.3, 1.2), u(-2, 1.7)}},
      {"sqr", unary(EP_SQR), {u(0.3, 1.2), u(-2, 1.7)}},
      {"sinh", unary(EP_SINH), {u(0.3, 1.2), u(-2, 0.7)}},
      {"cosh", unary(EP_COSH), {u(0.3, 1.2), u(-2, 0.7)}},
      {"tanh", unary(EP_TANH), {u(0.3, 1.2), u(-2, 0.7)}},
      {"asinh", unary(EP_ASINH), {u(0.3, 1.2), u(-2, 0.7)}},
      {"acosh", unary(EP_ACOSH), {u(1.3, 1.2), u(2, 1.7)}},
      {"atanh", unary(EP_ATANH), {u(0.3, 1.2), u(-0.5, 0.9)}},
      {"logx", unary(EP_LOGX), {u(0.3, 1.2), u(2, 1.7)}},
      {"lnx", unary(EP_LNX), {u(0.3, 1.2), u(2, 1.7)}},
      {"lgm", unary(EP_LGM), {u(0.3, 1.2), u(2, 1.7), u(9, 2)}},
      {"psn", unary(EP_PSN), {u(0.3, 1.2), u(-2, 0.7)}},
      {"psl", unary(EP_PSL), {u(0.3, 1.2), u(-2, 0.7)}},
      {"normdens", unary(EP_NORMDENS), {u(0.3, 1.2), u(-2, 0.7)}},
      {"normsinv", unary(EP_NORMSINV), {u(0.3, 1.2), u(0.9, 0.5)}},
      {"lnpsnx", unary(EP_LNPSNX), {u(0.3, 1.2), u(-2, 0.7)}},
      {"lncpsn", unary(EP_LNCPSN), {u(0.3, 1.2), u(-2, 0.7)}},
      {"erf", unary(EP_ERF), {u(0.3, 1.2), u(-2, 0.7)}},
      {"logit", unary(EP_LOGIT), {u(0.3, 1.2), u(0.9, 0.5)}},
      {"radians", unary(EP_RADIANS), {u(0.3, 1.2)}},
      {"degrees", unary(EP_DEGREES), {u(0.3, 1.2)}},
      {"sign", unary(EP_SIGN), {u(0.3, 1.2)}, false, false},
      {"floor", unary(EP_FLOOR), {u(2.3, 1.2)}, false, false},
      {"int", unary(EP_INT), {u(-2.3, 1.2)}, false, false},
      {"not", unary(EP_NOT), {u(0.3, 1.2)}, false},
      {"plus", binary(EP_PLUS), {{0.3, 1.2, 0}}},
      {"minus", binary(EP_MINUS), {{0.3, 1.2, 0}}},
      {"multiply", binary(EP_MULTIPLY), {{0.3, 1.2, 0}, {-2, 3, 0}}},
      {"divide", binary(EP_DIVIDE), {{0.3, 1.2, 0}, {-2, 3, 0}}},
      {"power", binary(EP_POWER), {{0.3, 1.2, 0}, {2, 3.5, 0}}},
      {"power_int", {V, 0, N, 0, EP_POWER}, {{-1.5, 0, 0}, {2, 0, 0}}, true, true, true, true, {3.0}},
      {"mod", binary(EP_MOD), {{7.3, 3, 0}, {-7.3, 3, 0}}, false, false},
      {"equal", binary(EP_EQUAL), {{0.3, 0.32, 0}}, false},
      {"notequal", binary(EP_NOT_EQUAL), {{0.3, 0.32, 0}}, false},
      {"ltoreq", binary(EP_LTOREQ), {{0.3, 0.32, 0}}, false},
      {"gtoreq", binary(EP_GTOREQ), {{0.3, 0.32, 0}}, false},
      {"lthan", binary(EP_LTHAN), {{0.3, 0.32, 0}}, false},
      {"gthan", binary(EP_GTHAN), {{0.3, 0.32, 0}}, false},
      {"and", binary(EP_AND), {{0.3, 1.2, 0}}, false},
      {"or", binary(EP_OR), {{0.3, 1.2, 0}}, false},
      {"atan2", binary(EP_ATAN2), {{0.3, 1.2, 0}, {-2, 0.5, 0}}},
      {"logb", binary(EP_LOGB), {{0.3, 1.2, 0}, {8, 2.5, 0}}},
      {"wrap", binary(EP_WRAP), {{7.3, 3, 0}}, false, false},
      {"round", binary(EP_ROUND), {{2.345, 1, 0}}, false, false},
      {"xexpnax", binary(EP_XEXPNAX), {{0.3, 1.2, 0}, {2, 0.5, 0}}},
      {"lmtd", binary(EP_LMTD), {{0.3, 1.2, 0}, {2, 2.5, 0}, {2, 2 + 1e-9, 0}}},
      {"rlmtd", binary(EP_RLMTD), {{0.3, 1.2, 0}, {2, 2.5, 0}}},
      {"signpower", binary(EP_SIGNPOWER), {{0.3, 1.2, 0}, {-2, 2.5, 0}}},
      {"if", ternary(EP_IF), {{1, 1.2, 0.4}, {0, 1.2, 0.4}}, false},
      {"xpowdivab", ternary(EP_XPOWDIVAB), {{0.3, 1.2, 2}, {2, 0.5, 4}}},
      {"logabexpx", ternary(EP_LOGABEXPX), {{0.3, 1.2, 2}, {-1, 0.5, 4}}},
      {"sum", nary(EP_SUM, 3), {{0.3, 1.2, 2}}},
      {"avg", nary(EP_AVG, 3), {{0.3, 1.2, 2}}},
      {"min", nary(EP_MIN, 3), {{0.3, 1.2, 2}}, false},
      {"max", nary(EP_MAX, 3), {{0.3, 1.2, 2}}, false},
      {"vmult", nary(EP_VMULT, 3), {{0.3, 1.2, 2}}},
      {"stdev", nary(EP_STDEV, 3), {{0.3, 1.2, 2}}, true, true, true, false},
      {"logsumexp", nary(EP_LOGSUMEXP, 3), {{0.3, 1.2, 2}, {-5, 1, 3}}},
      {"npv", nary(EP_NPV, 3), {{0.1, 1.2, 2}}},
      {"sumprod", {V, 0, V, 1, V, 2, V, 0, EP_SUMPROD, 2, 2}, {{0.3, 1.2, 2}}},
  };
  return t;
}

class EvalTable : public EnvTest {};

}  // namespace

TEST_F(EvalTable, EveryOperatorAgreesAcrossWorkKindsAndWithCentralDifferences) {
  for (const OpCase &c : op_cases()) {
    SCOPED_TRACE(c.name);
    pVQmodel m = TestEnv::model();
    CodeModel cm;
    cm.obj = c.code;
    cm.numbers = c.numbers;
    ASSERT_EQ(cm.load(m), 0);
    for (const std::vector<double> &x : c.points) {
      SCOPED_TRACE(x[0]);
      double v0;
      ASSERT_EQ(value(m, x.data(), &v0), 0);
      int rc;
      const std::vector<double> gr = reverse_grad(m, x, &rc);
      ASSERT_EQ(rc, 0);
      std::vector<double> gt(3, 0.0);
      double vt;
      ASSERT_EQ(VQexecuteInstruct(m, 4, 0, 0, 1, 0, 0, x.data(), nullptr, nullptr, &vt, gt.data(), nullptr, nullptr),
                0);
      for (int j = 0; j < 3; ++j) {
        double vf, gf;
        ASSERT_EQ(VQexecuteInstruct(m, 2, 0, 0, j, 0, 0, x.data(), nullptr, nullptr, &vf, &gf, nullptr, nullptr), 0);
        EXPECT_EQ(vf, v0);
        EXPECT_LE(rel(gf, gr[j]), 1e-10) << "forward/reverse " << j;
        if (c.taylorSame) {
          EXPECT_LE(rel(gt[j], gr[j]), 1e-10) << "taylor/reverse " << j;
        }
        if (c.smooth) {
          std::vector<double> xp = x, xm = x;
          const double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
          xp[j] += h;
          xm[j] -= h;
          double fp, fm;
          ASSERT_EQ(value(m, xp.data(), &fp), 0);
          ASSERT_EQ(value(m, xm.data(), &fm), 0);
          EXPECT_LE(rel((fp - fm) / (2 * h), gr[j]), 1e-6) << "central difference " << j;
        }
      }
      if (!c.smooth || !c.order2) continue;
      ASSERT_EQ(VQexecuteInstruct(m, 4, 0, 0, 2, 0, 0, x.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                0);
      std::vector<double> H(9);
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) H[a * 3 + b] = taylor_at(m, a, b);
      for (int b = 0; b < 3; ++b) {
        std::vector<double> xp = x, xm = x;
        const double h = 1e-5 * std::max(1.0, std::fabs(x[b]));
        xp[b] += h;
        xm[b] -= h;
        const std::vector<double> gp = reverse_grad(m, xp, &rc), gm = reverse_grad(m, xm, &rc);
        for (int a = 0; a < 3; ++a) EXPECT_LE(rel((gp[a] - gm[a]) / (2 * h), H[a * 3 + b]), 1e-6) << a << "," << b;
      }
      if (!c.order3) continue;
      ASSERT_EQ(VQexecuteInstruct(m, 4, 0, 0, 3, 0, 0, x.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                0);
      std::vector<double> T(27);
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          for (int d = 0; d < 3; ++d) T[(a * 3 + b) * 3 + d] = taylor_at(m, a, b, d);
      for (int d = 0; d < 3; ++d) {
        std::vector<double> xp = x, xm = x;
        const double h = 1e-4 * std::max(1.0, std::fabs(x[d]));
        xp[d] += h;
        xm[d] -= h;
        std::vector<double> Hp(9), Hm(9);
        ASSERT_EQ(VQexecuteInstruct(m, 4, 0, 0, 2, 0, 0, xp.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr),
                  0);
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) Hp[a * 3 + b] = taylor_at(m, a, b);
        ASSERT_EQ(VQexecuteInstruct(m, 4, 0, 0, 2, 0, 0, xm.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr),
                  0);
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) Hm[a * 3 + b] = taylor_at(m, a, b);
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            EXPECT_LE(rel((Hp[a * 3 + b] - Hm[a * 3 + b]) / (2 * h), T[(a * 3 + b) * 3 + d]), 1e-5)
                << a << "," << b << "," << d;
      }
    }
  }
}
