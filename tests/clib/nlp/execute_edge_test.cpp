// The evaluator's entry checks and codes, its deliberate value rules and
// domain handling, the mended edge cases, and the structure pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/gop_pam.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/instruction_list.h"
#include "clib/nlp/linearz/var_bounds.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

namespace {

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

struct Loaded {
  std::vector<int> obj;
  std::vector<double> numbers;
  int nVars = 2;
  int quadchk = 0;

  int load(pVQmodel m) {
    int start = 0, len = (int)obj.size(), sense = 1;
    char type = 'G';
    std::vector<double> lo(nVars, -100), up(nVars, 100);
    VQsetModelIntParameter(m, VQ_IPARAM_INSTRUCT_LOADTYPE, 1);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, quadchk);
    return VQloadNLPCode(m, 0, 1, nVars, (int)numbers.size(), &sense, &type, nullptr, obj.data(), len, nullptr,
                         numbers.empty() ? nullptr : numbers.data(), nullptr, &start, &len, nullptr, nullptr,
                         lo.data(), up.data());
  }
};

// A model of three variables whose objective is `code`.
pVQmodel three_variable_model(TestEnv &te, const std::vector<int> &code, const std::vector<double> &numbers,
                              int quadchk) {
  pVQmodel m = te.model();
  Loaded l;
  l.obj = code;
  l.numbers = numbers;
  l.nVars = 3;
  l.quadchk = quadchk;
  EXPECT_EQ(l.load(m), 0);
  return m;
}

// Value of a code range of the objective list, run over the model's code.
int range_value(pVQmodel m, int s, int e, const double *x, double *v) {
  return VQexecuteInstruct(m, 1, 0, -1, 0, s, e, x, nullptr, nullptr, v, nullptr, nullptr, nullptr);
}

class EvalEdges : public EnvTest {
 protected:
  // Makes `code` the objective of a loaded model (written over the list,
  // so that code the loader would fold or refuse is run as it stands) and
  // evaluates it at x.
  int eval(std::vector<int> code, std::vector<double> numbers, std::vector<double> x, double *v,
           double *dx0 = nullptr) {
    pVQmodel m = TestEnv::model();
    Loaded l;
    l.obj = {V, 0};
    l.numbers = numbers;
    l.nVars = (int)x.size();
    if (int rc = l.load(m)) return 10000 + rc;
    EquationList &ol = m->instrList->objList;
    if ((int)code.size() > ol.codeCap) return -1;
    std::copy(code.begin(), code.end(), ol.code);
    ol.codeLen = ol.rowEnd[0] = (int)code.size();
    if (dx0) return VQexecuteInstruct(m, 2, 0, 0, 0, 0, 0, x.data(), nullptr, nullptr, v, dx0, nullptr, nullptr);
    return VQexecuteInstruct(m, 1, 0, 0, 0, 0, 0, x.data(), nullptr, nullptr, v, nullptr, nullptr, nullptr);
  }
};

}  // namespace

TEST_F(EvalEdges, ValueRulesAndDomainHandling) {
  struct Case {
    const char *what;
    std::vector<int> code;
    std::vector<double> numbers;
    std::vector<double> x;
    int rc;
    double value;
  } cases[] = {
      {"1/0 floors the divisor and reports", {V, 0, V, 1, EP_DIVIDE}, {}, {1, 0}, 2019, 1e10},
      {"1/1e-12 is floored silently", {V, 0, V, 1, EP_DIVIDE}, {}, {1, 1e-12}, 0, 1e10},
      {"1/-1e-12", {V, 0, V, 1, EP_DIVIDE}, {}, {1, -1e-12}, 0, -1e10},
      {"equal within 1e-15", {V, 0, V, 1, EP_EQUAL}, {}, {1, 1 + 1e-15}, 0, 1},
      {"equal not within 1e-13", {V, 0, V, 1, EP_EQUAL}, {}, {1, 1 + 1e-13}, 0, 0},
      {"ltoreq tolerance at b", {V, 0, V, 1, EP_LTOREQ}, {}, {1 + 8e-15, 1}, 0, 1},
      {"gtoreq tolerance at a", {V, 1, V, 0, EP_GTOREQ}, {}, {1 + 8e-15, 1}, 0, 0},
      {"mod 7 3", {V, 0, V, 1, EP_MOD}, {}, {7, 3}, 0, 1},
      {"mod -7 3", {V, 0, V, 1, EP_MOD}, {}, {-7, 3}, 0, 2},
      {"mod of an exact multiple", {V, 0, V, 1, EP_MOD}, {}, {6, 3}, 0, 0},
      {"mod of a negative exact multiple", {V, 0, V, 1, EP_MOD}, {}, {-6, 3}, 0, 0},
      {"mod by 0", {V, 0, V, 1, EP_MOD}, {}, {7, 0}, 2019, 1e30},
      {"sqrt of -4", {V, 0, EP_SQRT}, {}, {-4}, 2019, 1e30},
      {"log of 0", {V, 0, EP_LOG}, {}, {0}, 0, -1e30},
      {"ln of -1", {V, 0, EP_LN}, {}, {-1}, 2019, 1e30},
      {"asin of 1", {V, 0, EP_ASIN}, {}, {1}, 0, M_PI / 2},
      {"exp of 710", {V, 0, EP_EXP}, {}, {710}, 2019, 1.7976931348623157e308},
      {"int of -2", {V, 0, EP_INT}, {}, {-2}, 0, -2},
      {"int of -2.5", {V, 0, EP_INT}, {}, {-2.5}, 0, -3},
      {"int snaps up", {V, 0, EP_INT}, {}, {2.9999999999999996}, 0, 3},
      {"floor of -2.5 is toward zero", {V, 0, EP_FLOOR}, {}, {-2.5}, 0, -2},
      {"normsinv of 1.5", {V, 0, EP_NORMSINV}, {}, {1.5}, 2019, 1e30},
      {"normsinv of 0", {V, 0, EP_NORMSINV}, {}, {0}, 0, -1e30},
      {"logit of 0.5", {V, 0, EP_LOGIT}, {}, {0.5}, 0, 0},
      {"atan2 of (0, 1)", {V, 0, V, 1, EP_ATAN2}, {}, {0, 1}, 0, M_PI / 2},
      {"atan2 of (0, 0)", {V, 0, V, 1, EP_ATAN2}, {}, {0, 0}, 2019, 1e30},
      {"logb (8, 2)", {V, 0, V, 1, EP_LOGB}, {}, {8, 2}, 0, 3},
      {"logb base 1", {V, 0, V, 1, EP_LOGB}, {}, {8, 1}, 2019, 1e30},
      {"wrap (7, 3)", {V, 0, V, 1, EP_WRAP}, {}, {7, 3}, 0, 1},
      {"wrap by 0", {V, 0, V, 1, EP_WRAP}, {}, {7, 0}, 2019, 1e30},
      {"round 2.5", {V, 0, V, 1, EP_ROUND}, {}, {2.5, 0}, 0, 3},
      {"round -2.5", {V, 0, V, 1, EP_ROUND}, {}, {-2.5, 0}, 0, -3},
      {"trunc -2.77 to 1 digit", {V, 0, V, 1, EP_TRUNC}, {}, {-2.77, 1}, 0, -2.7},
      {"lmtd (2, 2)", {V, 0, V, 1, EP_LMTD}, {}, {2, 2}, 0, 2},
      {"lmtd (0, 3)", {V, 0, V, 1, EP_LMTD}, {}, {0, 3}, 2019, 0},
      {"signpower (-8, 1/3)", {V, 0, V, 1, EP_SIGNPOWER}, {}, {-8, 1.0 / 3}, 0, -2},
      {"xpowdivab x1 < 0", {V, 0, V, 1, V, 2, EP_XPOWDIVAB}, {}, {-1, 2, 3}, 2019, 1e30},
      {"xpowdivab x3 = x1", {V, 0, V, 1, V, 2, EP_XPOWDIVAB}, {}, {2, 2, 2}, 2019, 1e30},
      {"stdev of one operand", {V, 0, EP_STDEV, 1}, {}, {3}, 2019, 1e30},
      {"logsumaexp of a sum <= 0", {V, 0, V, 1, V, 0, V, 1, EP_LOGSUMAEXP, 2}, {}, {-1, -2}, 2019, 1e30},
      {"multinv with p = 0 gives u1",
       {V, 0, N, 0, N, 1, N, 2, N, 3, EP_MULTINV, 5},
       {0.5, 0.5, 10, 20},
       {0},
       0,
       10},
      {"multinv with p = 0.7", {V, 0, N, 0, N, 1, N, 2, N, 3, EP_MULTINV, 5}, {0.5, 0.5, 10, 20}, {0.7}, 0, 20},
      {"true plus x", {EP_TRUE, V, 0, EP_PLUS}, {}, {1}, 0, 2},
      {"infinity constant in a value pass", {N, -3, V, 0, EP_PLUS}, {}, {1}, 2019, 1e30 + 1},
      {"0 times an undefined result", {N, -8, V, 0, EP_SQRT, EP_MULTIPLY}, {}, {-4}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    double v = -7;
    EXPECT_EQ(eval(c.code, c.numbers, c.x, &v), c.rc);
    EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
  }
}

TEST_F(EvalEdges, DerivativeRulesAndMendedLimits) {
  struct Case {
    const char *what;
    std::vector<int> code;
    std::vector<double> x;
    double d0;  // derivative with respect to x0
  } cases[] = {
      {"sqrt at 0 has the infinite-slope factor", {V, 0, EP_SQRT}, {0}, 1e15},
      {"log at 0", {V, 0, EP_LOG}, {0}, 1e15},
      {"abs at 0", {V, 0, EP_ABS}, {0}, 0},
      {"sign passes the derivative", {V, 0, EP_SIGN}, {0.5}, 1},
      {"erf at 0", {V, 0, EP_ERF}, {0}, 1.1283791670955126},
      {"logit at 0.5", {V, 0, EP_LOGIT}, {0.5}, 4},
      {"normsinv at 0", {V, 0, EP_NORMSINV}, {0}, 0},
      {"lmtd partial at x1 = x2", {V, 0, V, 1, EP_LMTD}, {2, 2}, 0.5},
      {"rlmtd partial at x1 = x2", {V, 0, V, 1, EP_RLMTD}, {2, 2}, -1.0 / 8},
      {"stdev of equal operands", {V, 0, V, 1, EP_STDEV, 2}, {2, 2}, 0},
      {"signpower below the zero band", {V, 0, V, 1, EP_SIGNPOWER}, {1e-16, 2}, 0},
      {"xpowdivab at x1 = 0", {V, 0, V, 1, V, 2, EP_XPOWDIVAB}, {0, 2, 3}, 0},
      {"comparison bump slope", {V, 0, V, 1, EP_LTHAN}, {1, 1}, -1.0 / 0.05 * std::exp(-0.5)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    double v, d = -7;
    EXPECT_EQ(eval(c.code, {}, c.x, &v, &d), 0);
    EXPECT_NEAR(d, c.d0, 1e-9 * std::max(1.0, std::fabs(c.d0)));
  }
}

TEST_F(EvalEdges, EntryChecksAndCodes) {
  pVQmodel m = TestEnv::model();
  const double x[2] = {1, 2};
  double v;
  EXPECT_EQ(VQexecuteInstruct(m, 1, 0, 0, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr), 2033);
  Loaded l;
  l.obj = {V, 0, V, 1, EP_PLUS};
  ASSERT_EQ(l.load(m), 0);
  // Beyond the row: two pushes, a code without an operator, a no-op and a
  // push, reached through code ranges.
  EquationList &ol = m->instrList->objList;
  const int extra[] = {V, 0, V, 1, EP_PLUS, N, -6, N, -7, EP_LSQ, EP_NO_OP, N, -6};
  ASSERT_GE(ol.codeCap, 13);
  std::copy(std::begin(extra), std::end(extra), ol.code);
  ol.codeLen = 13;
  const int len = m->instrList->objList.codeLen;
  EXPECT_EQ(range_value(m, 0, 5, x, &v), 0);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(range_value(m, 3, 3, x, &v), 2067) << "empty range";
  EXPECT_EQ(range_value(m, 0, len + 1, x, &v), 2025) << "range past the code";
  EXPECT_EQ(range_value(m, 5, 9, x, &v), 2067) << "two entries left";
  EXPECT_EQ(range_value(m, 9, 10, x, &v), 2067) << "a code without an operator";
  EXPECT_EQ(range_value(m, 10, 13, x, &v), 0) << "a no-op is skipped";
  EXPECT_EQ(range_value(m, 0, 4, x, &v), 2067) << "an operand word past the range end";
  EXPECT_EQ(VQexecuteInstruct(m, 1, 2, 0, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr), 2025);
  EXPECT_EQ(VQexecuteInstruct(m, 1, 0, 1, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr), 2025);
  EXPECT_EQ(VQexecuteInstruct(m, 1, 0, -2, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr), 2025);
  double g[2];
  EXPECT_EQ(VQexecuteInstruct(m, -2, 0, 0, 5, 0, 0, x, nullptr, nullptr, &v, g, nullptr, nullptr), 2025);
  // Interval work alone, and nothing to compute.
  const double lb[2] = {-1, 0}, ub[2] = {2, 3};
  double lo, up;
  EXPECT_EQ(VQexecuteInstruct(m, 3, 0, 0, 0, 0, 0, nullptr, lb, ub, nullptr, nullptr, &lo, &up), 0);
  EXPECT_LE(lo, -1);
  EXPECT_GE(up, 5);
  EXPECT_NEAR(lo, -1, 1e-12);
  EXPECT_EQ(VQexecuteInstruct(m, 3, 0, 0, 0, 0, 0, nullptr, lb, ub, nullptr, nullptr, nullptr, nullptr), 2010);
  // Mode 2 without a derivative output is a value call; mode 1 with one is
  // a forward derivative.
  EXPECT_EQ(VQexecuteInstruct(m, 2, 0, 0, 0, 0, 0, x, nullptr, nullptr, &v, nullptr, nullptr, nullptr), 0);
  double d = 0;
  EXPECT_EQ(VQexecuteInstruct(m, 1, 0, 0, 1, 0, 0, x, nullptr, nullptr, &v, &d, nullptr, nullptr), 0);
  EXPECT_EQ(d, 1);
  // The reverse gradient of a bare variable is 1 for it.
  g[0] = g[1] = 7;
  EXPECT_EQ(VQexecuteInstruct(m, -2, 0, -1, 0, 2, 4, x, nullptr, nullptr, &v, g, nullptr, nullptr), 0);
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[1], 1);
}

TEST_F(EvalEdges, MalformedCodeGives2067) {
  struct Case {
    const char *what;
    std::vector<int> code;
  } cases[] = {
      {"if with two entries", {V, 0, V, 0, EP_IF}},
      {"vector push of 0 numbers", {EP_VPUSH_NUM, 0, V, 0}},
      {"sum of 0 operands", {V, 0, EP_SUM, 0}},
      {"a bad number index", {N, 5}},
      {"a bad variable index", {V, 7}},
      {"plus with one entry", {V, 0, EP_PLUS}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pVQmodel m = TestEnv::model();
    Loaded l;
    l.obj = {V, 0};
    ASSERT_EQ(l.load(m), 0);
    // The bad code is run as a range over the model's own list.
    EquationList &ol = m->instrList->objList;
    std::vector<int> saved(ol.code, ol.code + ol.codeLen);
    std::vector<int> code = c.code;
    ASSERT_LE((int)code.size(), ol.codeCap) << "code too long for the fixture";
    std::copy(code.begin(), code.end(), ol.code);
    const int savedLen = ol.codeLen;
    ol.codeLen = (int)code.size();
    const double x[2] = {1, 2};
    double v;
    EXPECT_EQ(range_value(m, 0, (int)code.size(), x, &v), 2067);
    std::copy(saved.begin(), saved.end(), ol.code);
    ol.codeLen = savedLen;
  }
}

TEST_F(EvalEdges, StructurePassClassesRowsAndMarksNonlinearVariables) {
  struct Case {
    const char *what;
    std::vector<int> code;
    std::vector<double> numbers;
    int quadchk;
    int cls;
    std::vector<int> nonlinear;  // sorted
    double constant;
  } cases[] = {
      {"x^1 stays linear", {V, 0, N, 0, EP_POWER}, {1}, 1, 0, {}, 0},
      {"x^2 is quadratic with the check", {V, 0, N, 0, EP_POWER}, {2}, 1, 2, {0}, 0},
      {"x^2 is nonlinear without it", {V, 0, N, 0, EP_POWER}, {2}, 0, 1, {0}, 0},
      {"x^3 is nonlinear", {V, 0, N, 0, EP_POWER}, {3}, 1, 1, {0}, 0},
      {"x + 5 keeps its constant", {V, 0, N, 0, EP_PLUS}, {5}, 1, 0, {}, 5},
      {"x - 5", {V, 0, N, 0, EP_MINUS}, {5}, 1, 0, {}, -5},
      {"0 * exp(x) drops x", {N, -8, V, 0, EP_EXP, EP_MULTIPLY, V, 1, EP_PLUS}, {}, 1, 1, {}, 0},
      {"x0 * x1 + exp(x2)", {V, 0, V, 1, EP_MULTIPLY, V, 2, EP_EXP, EP_PLUS}, {}, 1, 1, {0, 1, 2}, 0},
      {"linear x0 with nonlinear x1", {V, 0, V, 1, EP_SIN, EP_PLUS}, {}, 1, 1, {1}, 0},
      {"radians of a linear form", {N, 0, V, 0, EP_MULTIPLY, EP_RADIANS}, {180}, 1, 0, {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pVQmodel m = three_variable_model(*this, c.code, c.numbers, c.quadchk);
    ASSERT_NE(m->instrList, nullptr);
    const double x[3] = {0.5, 0.5, 0.5};
    ASSERT_EQ(VQexecuteInstruct(m, 0, 0, 0, 0, 0, 0, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(m->instrList->objList.rowClass[0], c.cls);
    EXPECT_NEAR(m->instrList->valStack.data[0], c.constant, 1e-12);
    int n = -1;
    ASSERT_EQ(setup_row_nlvar_vec(m, 0, 0, 0, 0, x, &n), 0);
    EXPECT_EQ(m->instrList->evalWork->rowVec, c.nonlinear);
  }
  // The radians of 180 x is pi x.
  pVQmodel m = TestEnv::model();
  Loaded l;
  l.obj = {N, 0, V, 0, EP_MULTIPLY, EP_RADIANS};
  l.numbers = {180};
  ASSERT_EQ(l.load(m), 0);
  const double x[2] = {0.5, 0.5};
  ASSERT_EQ(VQexecuteInstruct(m, 0, 0, 0, 0, 0, 0, x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  const EvalWork *w = m->instrList->evalWork;
  const int head = m->instrList->lfStack.data[0];
  ASSERT_GE(head, 0);
  EXPECT_NEAR(w->pool.termCoef[head], M_PI, 1e-12);
  EXPECT_EQ(w->pool.termNext[head], -1);
}

// The structure pass and the symbolic parser share one term pool algebra:
// for the same row they find the same linear entries, nonlinear marks,
// quadratic terms and constant.
TEST_F(EvalEdges, StructurePassFindsTheQuadraticFormsOfTheSymbolicParser) {
  using Term = std::tuple<int, int, int, double>;
  struct Case {
    const char *what;
    std::vector<int> code;
    std::vector<double> numbers;
    int cls;
    std::vector<Term> quad;  // row, larger variable, smaller, coefficient (3 = the constant 1)
  } cases[] = {
      {"3 x0 x1 + (x2 + 1)^2 - 2 x0 + 5",
       {N, 0, V, 0, EP_MULTIPLY, V, 1, EP_MULTIPLY, V, 2, N, -6, EP_PLUS, N, 1, EP_POWER, EP_PLUS, N, 1, V, 0,
        EP_MULTIPLY, EP_MINUS, N, 2, EP_PLUS},
       {3, 2, 5},
       2,
       {{-1, 1, 0, 1.5}, {-1, 2, 2, 1.0}, {-1, 3, 0, -1.0}, {-1, 3, 2, 1.0}, {-1, 3, 3, 6.0}}},
      {"(x0 - x1)(x0 + 2) / 4",
       {V, 0, V, 1, EP_MINUS, V, 0, N, 0, EP_PLUS, EP_MULTIPLY, N, 1, EP_DIVIDE},
       {2, 4},
       2,
       {{-1, 0, 0, 0.25}, {-1, 1, 0, -0.125}, {-1, 3, 0, 0.25}, {-1, 3, 1, -0.25}}},
      {"sum of x0 x0, x1 and 2, negated",
       {V, 0, V, 0, EP_MULTIPLY, V, 1, N, 0, EP_SUM, 3, EP_NEGATE},
       {2},
       2,
       {{-1, 0, 0, -1.0}, {-1, 3, 1, -0.5}, {-1, 3, 3, -2.0}}},
      {"x0 x1 + exp(x2) is nonlinear", {V, 0, V, 1, EP_MULTIPLY, V, 2, EP_EXP, EP_PLUS}, {}, 1, {}},
      {"2 x0 + x1 / 4 is linear", {N, 0, V, 0, EP_MULTIPLY, V, 1, N, 1, EP_DIVIDE, EP_PLUS}, {2, 4}, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pVQmodel m = three_variable_model(*this, c.code, c.numbers, 1);
    ASSERT_NE(m->instrList, nullptr);
    InstructionList *il = m->instrList;
    ASSERT_EQ(il->qcUnitVar, 3);
    struct Result {
      std::vector<std::tuple<int, int, double>> lin;
      std::vector<Term> quad;
      double shift;
    } got[2];
    for (int pass = 0; pass < 2; ++pass) {
      ParseData pd;
      ASSERT_EQ(AllocParseData(&pd, 3), 0);
      pd.constIndex = il->qcUnitVar;
      ASSERT_EQ(pass == 0 ? VQparseRow(m, &pd, 0, 0) : VQstructureRow(m, &pd, 0, 0), 0);
      for (int k = 0; k < pd.nLin; ++k) got[pass].lin.emplace_back(pd.linVar[k], pd.linNonlin[k], pd.linCoef[k]);
      for (int k = 0; k < pd.nQuad; ++k)
        got[pass].quad.emplace_back(pd.quadRow[k], pd.quadVar1[k], pd.quadVar2[k], pd.quadCoef[k]);
      std::sort(got[pass].lin.begin(), got[pass].lin.end());
      std::sort(got[pass].quad.begin(), got[pass].quad.end());
      got[pass].shift = pd.rhsShift;
      DeleteParseData(&pd);
      if (pass == 1) EXPECT_EQ(il->objList.rowClass[0], c.cls);
    }
    EXPECT_EQ(got[1].lin, got[0].lin);
    EXPECT_EQ(got[1].quad, got[0].quad);
    EXPECT_EQ(got[1].shift, got[0].shift);
    ASSERT_EQ(got[1].quad.size(), c.quad.size());
    for (size_t k = 0; k < c.quad.size(); ++k) {
      EXPECT_EQ(std::get<1>(got[1].quad[k]), std::get<1>(c.quad[k]));
      EXPECT_EQ(std::get<2>(got[1].quad[k]), std::get<2>(c.quad[k]));
      EXPECT_NEAR(std::get<3>(got[1].quad[k]), std::get<3>(c.quad[k]), 1e-12);
    }
  }
}

TEST_F(EvalEdges, SubstitutedVariableBoundsAskTheirBoundProblemOnlyWhenASideIsFinite) {
  pVQmodel m = TestEnv::model();
  Loaded l;
  l.obj = {V, 1, N, -6, EP_POWER};
  ASSERT_EQ(l.load(m), 0);
  double lo = 0, up = 0;
  // Zero bounds read as infinite: nothing to solve.
  EXPECT_EQ(CalcOptVarBnd(m, 1, &lo, &up), 0);
  EXPECT_EQ(lo, -1e30);
  EXPECT_EQ(up, 1e30);
  lo = -5, up = 5;
  EXPECT_EQ(CalcOptVarBnd(m, 1, &lo, &up), 2029);
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(up, 5);
  EXPECT_EQ(CalcOptVarBnd(m, 2, &lo, &up), 2015);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(up, 0);
  // The global optimiser's interval work on x1^1 of a substituted x1: the
  // interval stays when the bound problem cannot be solved, and the model's
  // convex-relaxation setting comes back as it was.
  m->instrList->conList.origRowCount = 0;
  m->instrList->conList.origVarCount = 1;
  ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONVEXRELAX, 1), 0);
  const double x[2] = {0, 0}, lb[2] = {-1, -5}, ub[2] = {1, 5};
  double v = 0;
  ASSERT_EQ(VQexecuteInstruct(m, -3, 0, 0, 0, 0, 0, x, lb, ub, &v, nullptr, &lo, &up), 0);
  EXPECT_NEAR(lo, -5, 1e-9);
  EXPECT_NEAR(up, 5, 1e-9);
  int relax = -9;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_CONVEXRELAX, &relax);
  EXPECT_EQ(relax, 1);
}

TEST_F(EvalEdges, NonlinearFunctionListGrowsPastItsFirstRoom) {
  pVQmodel m = TestEnv::model();
  for (int c = 1001; c < 1188; c += 1) ASSERT_EQ(VQaddNLFncList(m, c), 0);
  ASSERT_EQ(VQaddNLFncList(m, 1005), 0);
  EXPECT_EQ(m->nFuncList, 187);
  EXPECT_TRUE(std::is_sorted(m->paiFuncList, m->paiFuncList + m->nFuncList));
}

TEST_F(EvalEdges, IntervalBoundsAndTheirSaturation) {
  struct Case {
    const char *what;
    std::vector<int> code;
    double lb, ub;
    int optMode;
    double lo, up;
  } cases[] = {
      {"log over [0, 10], mode -2", {V, 0, EP_LOG}, 0, 10, -2, -30, 1},
      {"log over [0, 10], mode 2", {V, 0, EP_LOG}, 0, 10, 2, -1e30, 1},
      {"sqr over [-2, 3]", {V, 0, EP_SQR}, -2, 3, 1, 0, 9},
      {"sin over [0, 4]", {V, 0, EP_SIN}, 0, 4, 1, std::sin(4.0), 1},
      {"x * x over [-2, 3]", {V, 0, V, 0, EP_MULTIPLY}, -2, 3, 1, -6, 9},
      {"exp over [0, 1]", {V, 0, EP_EXP}, 0, 1, 1, 1, M_E},
      {"x < 5 over [0, 1]", {V, 0, N, -6, N, -6, N, -6, N, -6, N, -6, EP_SUM, 5, EP_LTHAN}, 0, 1, 1, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pVQmodel m = TestEnv::model();
    Loaded l;
    l.obj = {V, 0};
    l.nVars = 1;
    ASSERT_EQ(l.load(m), 0);
    // The global optimiser sets the negative modes for its own models.
    ASSERT_NE(m->GOPPam, nullptr);
    m->GOPPam->gop_opt_mode = c.optMode;
    EquationList &ol = m->instrList->objList;
    std::copy(c.code.begin(), c.code.end(), ol.code);
    ol.codeLen = ol.rowEnd[0] = (int)c.code.size();
    const double lb[1] = {c.lb}, ub[1] = {c.ub};
    double lo, up;
    ASSERT_EQ(VQexecuteInstruct(m, 3, 0, 0, 0, 0, 0, nullptr, lb, ub, nullptr, nullptr, &lo, &up), 0);
    EXPECT_NEAR(lo, c.lo, 1e-12 * std::max(1.0, std::fabs(c.lo)));
    EXPECT_NEAR(up, c.up, 1e-12 * std::max(1.0, std::fabs(c.up)));
  }
  // An undefined point value does not fail a pure interval call.
  pVQmodel m = TestEnv::model();
  Loaded l;
  l.obj = {V, 0, EP_SQRT};
  l.nVars = 1;
  ASSERT_EQ(l.load(m), 0);
  const double x[1] = {-1}, lb[1] = {-1}, ub[1] = {4};
  double v, lo, up;
  EXPECT_EQ(VQexecuteInstruct(m, 1, 0, 0, 0, 0, 0, x, lb, ub, nullptr, nullptr, &lo, &up), 0);
  EXPECT_EQ(VQexecuteInstruct(m, 1, 0, 0, 0, 0, 0, x, lb, ub, &v, nullptr, &lo, &up), 2019);
  EXPECT_NEAR(up, 2, 1e-12);
}
