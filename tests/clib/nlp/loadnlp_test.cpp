// Loading models written as instruction lists: argument checks, row errors,
// variable types, linear and quadratic models, and the symbolic split of
// single rows into linear part, quadratic terms, class and shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/instruction_list.h"
#include "varko.h"

namespace {

// A small model in code form: objective and constraints as word vectors.
struct Code {
  std::vector<int> obj;
  std::vector<std::vector<int>> cons;
  std::vector<char> types;
  std::vector<double> numbers;
  int nVars = 2;
  int sense = 1;
  std::vector<char> varTypes;
  std::vector<double> lower, upper;

  std::vector<int> words, objStart, objLen, conStart, conLen;
  void lay_out() {
    words = obj;
    objStart = {0};
    objLen = {(int)obj.size()};
    conStart.clear();
    conLen.clear();
    for (auto &c : cons) {
      conStart.push_back((int)words.size());
      conLen.push_back((int)c.size());
      words.insert(words.end(), c.begin(), c.end());
    }
    types.resize(cons.size() + 1, 'L');
  }
  int load(pVQmodel m) {
    lay_out();
    return VQloadNLPCode(m, (int)cons.size(), 1, nVars, (int)numbers.size(), &sense, types.data(),
                         varTypes.empty() ? nullptr : varTypes.data(), words.data(), (int)words.size(), nullptr,
                         numbers.empty() ? nullptr : numbers.data(), nullptr, objStart.data(), objLen.data(),
                         conStart.data(), conLen.data(), lower.empty() ? nullptr : lower.data(),
                         upper.empty() ? nullptr : upper.data());
  }
};

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

class NlpLoad : public EnvModelTest {};

}  // namespace

TEST_F(NlpLoad, ArgumentChecksAnswerTheirCodesAndLeaveTheModelEmpty) {
  Code base;
  base.obj = {V, 0, V, 1, EP_PLUS};
  base.cons = {{V, 0, N, -6, EP_MINUS}};
  base.lay_out();
  struct Row {
    const char *what;
    int nCons, nObjs, nVars, codeLen, sense, start0;
    int expect;
  } rows[] = {
      {"no variables", 1, 1, 0, -1, 1, -1, 2064},
      {"no code", 1, 1, 2, 0, 1, -1, 2064},
      {"negative constraints", -1, 1, 2, -1, 1, -1, 2064},
      {"negative objectives", 1, -1, 2, -1, 1, -1, 2064},
      {"no objective", 1, 0, 2, -1, 1, -1, 2007},
      {"bad sense", 1, 1, 2, -1, 3, -1, 2007},
      {"code one word short", 1, 1, 2, (int)base.words.size() - 1, 1, -1, 2065},
      {"row start outside", 1, 1, 2, -1, 1, 1000, 2065},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    Code c = base;
    c.lay_out();
    if (r.start0 >= 0) c.conStart[0] = r.start0;
    int sense = r.sense;
    const int len = r.codeLen >= 0 ? r.codeLen : (int)c.words.size();
    EXPECT_EQ(VQloadNLPCode(model, r.nCons, r.nObjs, r.nVars, 0, &sense, c.types.data(), nullptr, c.words.data(),
                            len, nullptr, nullptr, nullptr, c.objStart.data(), c.objLen.data(), c.conStart.data(),
                            c.conLen.data(), nullptr, nullptr),
              r.expect);
    EXPECT_EQ(model->nVars, 0);
    EXPECT_EQ(model->instrList, nullptr);
  }
  EXPECT_EQ(VQloadNLPCode(nullptr, 1, 1, 2, 0, &base.sense, base.types.data(), nullptr, base.words.data(),
                          (int)base.words.size(), nullptr, nullptr, nullptr, base.objStart.data(), base.objLen.data(),
                          base.conStart.data(), base.conLen.data(), nullptr, nullptr),
            2010);
  EXPECT_EQ(VQloadNLPCode(model, 1, 1, 2, 0, &base.sense, nullptr, nullptr, base.words.data(), (int)base.words.size(),
                          nullptr, nullptr, nullptr, base.objStart.data(), base.objLen.data(), base.conStart.data(),
                          base.conLen.data(), nullptr, nullptr),
            2010);
}

TEST_F(NlpLoad, BoundsAndTypesAreCheckedAndApplied) {
  struct Row {
    char type;
    double lo, up;
    int expect;
    double wantLo, wantUp;
    int wantSC;
  } rows[] = {
      {'C', 3, 2, 2066, 0, 0, 0},     {'B', 2, 3, 2047, 0, 0, 0},   {'B', -1, 0.5, 0, 0, 0.5, 0},
      {'S', 2, 5, 0, 0, 5, 1},        {'S', 0, 5, 0, 0, 5, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.type);
    TestEnvModel t;
    Code c;
    c.nVars = 1;
    c.obj = {V, 0};
    c.varTypes = {r.type, 0};
    c.lower = {r.lo};
    c.upper = {r.up};
    ASSERT_EQ(c.load(t.model), r.expect);
    if (r.expect) continue;
    double lo = 0, up = 0;
    VQgetLPData(t.model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &lo, &up);
    EXPECT_EQ(lo, r.wantLo);
    EXPECT_EQ(up, r.wantUp);
    EXPECT_EQ(t.model->nSC, r.wantSC);
  }
}

TEST_F(NlpLoad, SyntaxErrorKeepsTheRowAndLeavesNoData) {
  Code c;
  c.nVars = 5;
  c.obj = {V, 0};
  c.cons = {{V, 1, N, -6, EP_PLUS}, {V, 5}};  // variable 5 is out of range
  EXPECT_EQ(c.load(model), 2067);
  int row = -5;
  EXPECT_EQ(VQgetErrorRowIndex(model, &row), 0);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(model->nVars, 0);
  EXPECT_EQ(model->instrList, nullptr);
  // The model takes a correct load afterwards.
  c.cons.pop_back();
  EXPECT_EQ(c.load(model), 0);
}

TEST_F(NlpLoad, MarkersAreConsumedWithoutTouchingTheCallersCode) {
  Code c;
  c.obj = {V, 0, EP_USRCOD, kEpUsrcodMarker, V, 1, EP_PLUS};
  c.cons = {{V, 0, N, -6, EP_MINUS}};
  c.lay_out();
  const std::vector<int> before = c.words;
  ASSERT_EQ(c.load(model), 0);
  EXPECT_EQ(c.words, before);
  double cost[2] = {0, 0};
  VQgetLPData(model, nullptr, nullptr, cost, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(cost[0], 1.0);
  EXPECT_EQ(cost[1], 1.0);
}

TEST_F(NlpLoad, LinearModelKeepsNoCodeAndSolvesAsAnLp) {
  // min -x - 2y  s.t.  x + y <= 4,  x - y >= -2,  0 <= x, y
  Code c;
  c.numbers = {2, 4};
  c.obj = {V, 0, EP_NEGATE, V, 1, N, 0, EP_MULTIPLY, EP_MINUS};
  c.cons = {{V, 0, V, 1, EP_PLUS, N, 1, EP_MINUS}, {V, 0, V, 1, EP_MINUS, N, 0, EP_PLUS}};
  c.types = {'L', 'G'};
  c.lower = {0, 0};
  c.upper = {1e30, 1e30};
  ASSERT_EQ(c.load(model), 0);
  EXPECT_EQ(model->nInstrLoaded, 0);
  EXPECT_EQ(model->instrCodeModel, 1);
  int lin = -1;
  VQgetModelIntParameter(model, VQ_IPARAM_NLP_LINEARITY, &lin);
  EXPECT_EQ(lin, 1);
  int status = 0;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &status), 0);
  double obj = 0;
  VQgetObjective(model, &obj);
  EXPECT_NEAR(obj, -7.0, 1e-9);
  EXPECT_EQ(VQloadNLPCode(model, 0, 1, 1, 0, &c.sense, nullptr, nullptr, c.words.data(), 2, nullptr, nullptr, nullptr,
                          c.objStart.data(), c.objLen.data(), nullptr, nullptr, nullptr, nullptr),
            2030);
}

TEST_F(NlpLoad, NonlinearModelKeepsItsCodeAndPattern) {
  Code c;
  c.obj = {V, 0, EP_EXP, V, 1, EP_PLUS};
  c.cons = {{V, 0, EP_SQRT, V, 1, EP_PLUS}, {V, 0, V, 1, EP_PLUS}};
  c.types = {'L', 'L'};
  c.lower = {1, 0};
  c.upper = {2, 3};
  ASSERT_EQ(c.load(model), 0);
  EXPECT_EQ(model->nInstrLoaded, 1);
  ASSERT_NE(model->instrList, nullptr);
  EXPECT_EQ(model->instrList->conList.rowClass[0], 1);
  EXPECT_EQ(model->instrList->conList.rowClass[1], 0);
  int prop = -1;
  EXPECT_EQ(VQgetConstraintProperty(model, 0, &prop), 0);
  EXPECT_EQ(prop, 4);  // sqrt(x) + y is concave
  EXPECT_EQ(VQgetConstraintProperty(model, -1, &prop), 0);
  EXPECT_EQ(prop, 3);
  int count = 0;
  EXPECT_EQ(VQgetNLPObjectiveData(model, &count, nullptr, nullptr), 0);
  EXPECT_EQ(count, 1);
  // The kept code reads back as loaded.
  std::vector<int> back(c.words.size());
  EXPECT_EQ(VQgetInstruct(model, nullptr, nullptr, nullptr, back.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(back, c.words);
}

// ---- The symbolic split of single rows ----------------------------------------

namespace {

struct Split {
  int rc = -1;
  int cls = -1;
  int prop = -1;
  double rhs = 0;
  std::map<int, double> lin;                        // column -> coefficient (nonzero)
  std::map<std::tuple<int, int, int>, double> quad;  // (row, i, j) of 0.5 x'Qx
};

// Loads min 0 s.t. row (<= 0) over 3 variables and reads the split back.
Split split_row(const std::vector<int> &row, const std::vector<double> &numbers, int quadChk = 1) {
  TestEnvModel t;
  Split s;
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_QUADCHK, quadChk);
  // Copied rows stay with the model also when they are linear.
  VQsetModelIntParameter(t.model, VQ_IPARAM_INSTRUCT_LOADTYPE, 1);
  Code c;
  c.nVars = 3;
  c.numbers = numbers;
  c.obj = {N, -8};
  c.cons = {row};
  c.lower = {1, 1, 1};
  c.upper = {2, 2, 2};
  s.rc = c.load(t.model);
  if (s.rc) return s;
  if (!t.model->instrList || !t.model->nInstrLoaded) return s;
  s.cls = t.model->instrList->conList.rowClass[0];
  VQgetConstraintProperty(t.model, 0, &s.prop);
  double b = 0, a[8] = {0};
  int beg[4] = {0}, len[3] = {0}, rows[8] = {0};
  VQgetLPData(t.model, nullptr, nullptr, nullptr, &b, nullptr, beg, len, a, rows, nullptr, nullptr);
  s.rhs = b;
  for (int j = 0; j < 3; ++j)
    for (int p = beg[j]; p < beg[j] + len[j]; ++p)
      if (a[p] != 0.0) s.lin[j] = a[p];
  int qnz = 0;
  VQgetInfo(t.model, VQ_IINFO_NUM_QC_NONZ, &qnz);
  if (qnz > 0) {
    std::vector<int> qr(qnz), q1(qnz), q2(qnz);
    std::vector<double> qv(qnz);
    VQgetQCData(t.model, qr.data(), q1.data(), q2.data(), qv.data());
    for (int k = 0; k < qnz; ++k) s.quad[{qr[k], std::min(q1[k], q2[k]), std::max(q1[k], q2[k])}] = qv[k];
  }
  return s;
}

}  // namespace

TEST(NlpParseRows, RowsSplitIntoLinearQuadraticAndNonlinearParts) {
  using Q = std::map<std::tuple<int, int, int>, double>;
  struct Row {
    const char *what;
    std::vector<int> code;
    std::vector<double> numbers;
    int rc, cls, prop;
    double rhs;
    std::map<int, double> lin;
    Q quad;
  } rows[] = {
      {"(x0 + x1) * 3", {V, 0, V, 1, EP_PLUS, N, 0, EP_MULTIPLY}, {3}, 0, 0, 2, 0, {{0, 3}, {1, 3}}, {}},
      {"avg(x0, 3)", {V, 0, N, 0, EP_AVG, 2}, {3}, 0, 0, 2, -1.5, {{0, 0.5}}, {}},
      {"2 x0 x1 + 3 x0 - 5", {N, 0, V, 0, EP_MULTIPLY, V, 1, EP_MULTIPLY, N, 1, V, 0, EP_MULTIPLY, EP_PLUS, N, 2, EP_MINUS},
       {2, 3, 5}, 0, 2, 0, 5, {{0, 3}}, Q{{{0, 0, 1}, 2.0}}},
      {"(x0 + 1)(x1 + 1) + x0", {V, 0, N, -6, EP_PLUS, V, 1, N, -6, EP_PLUS, EP_MULTIPLY, V, 0, EP_PLUS}, {}, 0, 2, 0,
       -1, {{0, 2}, {1, 1}}, Q{{{0, 0, 1}, 1.0}}},
      {"x0 * 0 + x1", {V, 0, N, -8, EP_MULTIPLY, V, 1, EP_PLUS}, {}, 0, 0, 2, 0, {{1, 1}}, {}},
      {"(2 x0 + 3)^2", {N, 0, V, 0, EP_MULTIPLY, N, 1, EP_PLUS, N, 0, EP_POWER}, {2, 3}, 0, 2, 3, -9, {{0, 12}},
       Q{{{0, 0, 0}, 8.0}}},
      {"x0 x1 + if(x2, 1, 2)", {V, 0, V, 1, EP_MULTIPLY, V, 2, N, -6, N, 0, EP_IF, EP_PLUS}, {2}, 0, 1, 0, 0, {}, {}},
      {"if(1, x0 x1, 7)", {N, -6, V, 0, V, 1, EP_MULTIPLY, N, 0, EP_IF}, {7}, 0, 2, 0, 0, {}, Q{{{0, 0, 1}, 1.0}}},
      {"x0 * x1 * x2", {V, 0, V, 1, EP_MULTIPLY, V, 2, EP_MULTIPLY}, {}, 0, 1, 0, 0, {}, {}},
      {"x0 / 2", {V, 0, N, 0, EP_DIVIDE}, {2}, 0, 0, 2, 0, {{0, 0.5}}, {}},
      {"1 / x0", {N, -6, V, 0, EP_DIVIDE}, {}, 0, 1, 4, 0, {}, {}},
      {"-1 / x0", {N, -7, V, 0, EP_DIVIDE}, {}, 0, 1, 3, 0, {}, {}},
      {"exp(x0)", {V, 0, EP_EXP}, {}, 0, 1, 3, 0, {}, {}},
      {"sqrt(exp(x0))", {V, 0, EP_EXP, EP_SQRT}, {}, 0, 1, 0, 0, {}, {}},
      {"x0^0.5", {V, 0, N, 0, EP_POWER}, {0.5}, 0, 1, 4, 0, {}, {}},
      {"x0^3", {V, 0, N, 0, EP_POWER}, {3}, 0, 1, 0, 0, {}, {}},
      {"x0 + int(-2.5)", {V, 0, N, 0, EP_INT, EP_PLUS}, {-2.5}, 0, 0, 2, 3, {{0, 1}}, {}},
      {"x0 + int(-2)", {V, 0, N, 0, EP_INT, EP_PLUS}, {-2}, 0, 0, 2, 2, {{0, 1}}, {}},
      {"x0 + mod(-6, 3)", {V, 0, N, 0, N, 1, EP_MOD, EP_PLUS}, {-6, 3}, 0, 0, 2, 0, {{0, 1}}, {}},
      {"x0 + mod(-7, 3)", {V, 0, N, 0, N, 1, EP_MOD, EP_PLUS}, {-7, 3}, 0, 0, 2, -2, {{0, 1}}, {}},
      {"x0 + log(0)", {V, 0, N, -8, EP_LOG, EP_PLUS}, {}, 0, 0, 2, 1e30, {{0, 1}}, {}},
      {"x0 + npv(0.1, 11)", {V, 0, N, 0, N, 1, EP_NPV, 2, EP_PLUS}, {0.1, 11}, 0, 0, 2, -10, {{0, 1}}, {}},
      {"x0 + sum of 1000 copies of x1",
       [] {
         std::vector<int> v{V, 0};
         for (int k = 0; k < 1000; ++k) v.insert(v.end(), {V, 1});
         v.insert(v.end(), {EP_SUM, 1000, EP_PLUS});
         return v;
       }(),
       {}, 0, 0, 2, 0, {{0, 1}, {1, 1000}}, {}},
      {"if(x0, 1/0, 2)", {V, 0, N, -6, N, -8, EP_DIVIDE, N, 0, EP_IF}, {2}, 0, 1, 0, 0, {}, {}},
      {"if(x0, 1/0, 1/0)", {V, 0, N, -6, N, -8, EP_DIVIDE, N, -6, N, -8, EP_DIVIDE, EP_IF}, {}, 2019, -1, -1, 0, {}, {}},
      {"two pushes", {V, 0, V, 1}, {}, 2067, -1, -1, 0, {}, {}},
      {"1 / 0", {N, -6, N, -8, EP_DIVIDE}, {}, 2019, -1, -1, 0, {}, {}},
      {"exp(710)", {N, 0, EP_EXP}, {710}, 2019, -1, -1, 0, {}, {}},
      {"log(-1)", {N, -7, EP_LOG}, {}, 2019, -1, -1, 0, {}, {}},
      {"code 1189", {V, 0, 1189}, {}, 2067, -1, -1, 0, {}, {}},
      {"code 999", {V, 0, 999}, {}, 2067, -1, -1, 0, {}, {}},
      {"sum of count 0", {V, 0, EP_SUM, 0}, {}, 2067, -1, -1, 0, {}, {}},
      {"npv of count 0", {V, 0, EP_NPV, 0}, {}, 2067, -1, -1, 0, {}, {}},
      {"sumprod of count 0", {V, 0, EP_SUMPROD, 0, 1}, {}, 2067, -1, -1, 0, {}, {}},
      {"multinv of count 3", {V, 0, V, 0, V, 0, EP_MULTINV, 3}, {}, 2067, -1, -1, 0, {}, {}},
      {"number index past the table", {N, 4}, {1}, 2067, -1, -1, 0, {}, {}},
      {"built-in operand -9", {N, -9}, {}, 2067, -1, -1, 0, {}, {}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    Split s = split_row(r.code, r.numbers);
    ASSERT_EQ(s.rc, r.rc);
    if (r.rc) continue;
    EXPECT_EQ(s.cls, r.cls);
    EXPECT_EQ(s.prop, r.prop);
    if (r.cls != 1) {
      EXPECT_NEAR(s.rhs, r.rhs, 1e-12 * (1 + std::fabs(r.rhs)));
      EXPECT_EQ(s.lin.size(), r.lin.size());
      for (auto [j, v] : r.lin) EXPECT_NEAR(s.lin[j], v, 1e-12) << "column " << j;
      EXPECT_EQ(s.quad.size(), r.quad.size());
      for (auto [k, v] : r.quad) EXPECT_NEAR(s.quad[k], v, 1e-12);
    }
  }
}

TEST(NlpParseRows, WithoutQuadraticRecognitionProductsAreNonlinear) {
  Split s = split_row({V, 0, V, 1, EP_MULTIPLY}, {}, 0);
  ASSERT_EQ(s.rc, 0);
  EXPECT_EQ(s.cls, 1);
  EXPECT_TRUE(s.quad.empty());
}

TEST(InstructionCodes, NamesAndLayoutsComeFromOneTable) {
  EXPECT_STREQ(ep_code_name(EP_PLUS), "EP_PLUS");
  EXPECT_STREQ(ep_code_name(EP_LOGSUMAEXP), "EP_LOGSUMAEXP");
  EXPECT_STREQ(ep_code_name(EP_XNEXPMX), "");
  EXPECT_STREQ(ep_code_name(1189), "");
  EXPECT_EQ(ep_code_of_name("EP_PUSH_SVAR"), EP_PUSH_SPAR);
  EXPECT_EQ(ep_code_of_name("EP_SQR"), EP_SQR);
  EXPECT_EQ(ep_code_of_name("EP_NOPE"), -1);
  for (int code = EP_FIRST_CODE; code <= EP_LAST_CODE; ++code)
    if (ep_info(code)->named) {
      EXPECT_EQ(ep_code_of_name(ep_code_name(code)), code);
    }
  const int lsq[] = {EP_LSQ, 2, 1, 0, 1, 0, 1, 2};
  EXPECT_EQ(ep_instruction_words(lsq, 0, 8), 8);
  EXPECT_EQ(ep_instruction_words(lsq, 0, 7), -1);
  const int vpush[] = {EP_VPUSH_VAR, 3, 0, 1, 2};
  EXPECT_EQ(ep_instruction_words(vpush, 0, 5), 5);
  EXPECT_EQ(operator_argument(EP_SUM), -6);
  EXPECT_EQ(operator_argument(EP_PUSH_NUM), -4);
  EXPECT_EQ(operator_argument(EP_TRIAN), 4);
  EXPECT_EQ(operator_argument(EP_LSQ), -1);
  EXPECT_EQ(operator_argument(EP_NO_OP), -2);
}

// ---- Strings, Hessian sparsity, implied integers, objectives, progress --------

TEST_F(NlpLoad, StringsAreRankedInByteOrder) {
  char b[] = "b", a[] = "a", b2[] = "b";
  char *texts[] = {b, a, b2};
  double v = 0;
  EXPECT_EQ(VQgetStringValue(model, 0, &v), 2060);
  ASSERT_EQ(VQloadStringData(model, 3, texts), 0);
  const double want[] = {2, 1, 2};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(VQgetStringValue(model, k, &v), 0);
    EXPECT_EQ(v, want[k]);
  }
  EXPECT_EQ(VQgetStringValue(model, 3, &v), 2009);
  EXPECT_EQ(VQloadString(model, a), 2059);
  EXPECT_EQ(VQloadStringData(model, 3, texts), 2059);
  // Ranks outlive the texts; deleting the list allows a new one.
  EXPECT_EQ(VQdeleteStringData(model), 0);
  EXPECT_EQ(VQgetStringValue(model, 0, &v), 0);
  EXPECT_EQ(VQdeleteString(model), 0);
  EXPECT_EQ(VQgetStringValue(model, 0, &v), 2060);
  // One at a time gives the same ranks.
  for (char *t : texts) ASSERT_EQ(VQloadString(model, t), 0);
  EXPECT_EQ(VQgetStringValue(model, 0, &v), 2060);
  ASSERT_EQ(VQbuildStringData(model), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(VQgetStringValue(model, k, &v), 0);
    EXPECT_EQ(v, want[k]);
  }
}

TEST_F(NlpLoad, StringLengthsAreCheckedBeforeAnythingIsStored) {
  VQsetModelIntParameter(model, VQ_IPARAM_STRING_LENLMT, 3);
  char ok[] = "abc", tooLong[] = "abcd", empty[] = "";
  char *texts[] = {ok, tooLong};
  EXPECT_EQ(VQloadStringData(model, 2, texts), 2061);
  double v = 0;
  EXPECT_EQ(VQgetStringValue(model, 0, &v), 2060);
  EXPECT_EQ(VQloadString(model, empty), 2061);
  EXPECT_EQ(VQloadString(model, ok), 0);
}

TEST_F(NlpLoad, RowsCompareStringsByRank) {
  char x[] = "x", y[] = "y";
  char *texts[] = {x, y};
  ASSERT_EQ(VQloadStringData(model, 2, texts), 0);
  Code c;
  c.obj = {V, 0};
  // x0 + (str0 < str1) <= 0 reads x0 <= -1; a string added to a number is illegal.
  c.cons = {{V, 0, EP_PUSH_STR, 0, EP_PUSH_STR, 1, EP_LTHAN, EP_PLUS}};
  ASSERT_EQ(c.load(model), 0);
  double b = 0;
  VQgetLPData(model, nullptr, nullptr, nullptr, &b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(b, -1.0);
  TestEnvModel t;
  ASSERT_EQ(VQloadStringData(t.model, 2, texts), 0);
  c.cons = {{V, 0, EP_PUSH_STR, 0, EP_PLUS}};
  EXPECT_EQ(c.load(t.model), 2058);
  double v = 0;
  EXPECT_EQ(VQgetStringValue(t.model, 1, &v), 0);  // the strings survive the failed load
  TestEnvModel u;
  c.cons = {{V, 0, EP_PUSH_STR, 0, EP_PLUS}};
  EXPECT_EQ(c.load(u.model), 2060);
}

TEST_F(NlpLoad, HessianSparsityIsCollectedOnRequest) {
  // x0*x1 + 3 x0 - 5 <= 0 (exact values), exp(x1 + x2) <= 1 (pattern).
  VQsetModelIntParameter(model, VQ_IPARAM_NLP_AUTOHESS, 2);
  Code c;
  c.nVars = 3;
  c.numbers = {3, 5};
  c.obj = {V, 0};
  c.cons = {{V, 0, V, 1, EP_MULTIPLY, N, 0, V, 0, EP_MULTIPLY, EP_PLUS, N, 1, EP_MINUS},
            {V, 1, V, 2, EP_PLUS, EP_EXP, N, -6, EP_MINUS}};
  ASSERT_EQ(c.load(model), 0);
  const JacobianStore &J = model->jac;
  ASSERT_EQ(J.nHessNnz, 4);
  EXPECT_EQ(J.paiHessRowStart[1], 0);  // objective: none
  EXPECT_EQ(J.paiHessRowStart[2], 1);
  EXPECT_EQ(J.paiHessRowExact[1], 1);
  EXPECT_EQ(J.paiHessRows[0], 1);
  EXPECT_EQ(J.paiHessCols[0], 0);
  EXPECT_EQ(J.padHessVals[0], 1.0);  // d2(x0 x1)/dx0 dx1
  EXPECT_EQ(J.paiHessRowStart[3], 4);  // (1,1), (2,1), (2,2)
  EXPECT_EQ(J.paiHessRowExact[2], 0);

  // A copy carries the per-row arrays with the entries.
  pVQmodel other = TestEnv::model();
  ASSERT_EQ(VQcopyHessian(model, other), 0);
  const JacobianStore &D = other->jac;
  ASSERT_EQ(D.nHessNnz, 4);
  ASSERT_NE(D.paiHessRowExact, nullptr);
  ASSERT_NE(D.paiHessRowStart, nullptr);
  EXPECT_TRUE(std::equal(J.paiHessRowExact, J.paiHessRowExact + 3, D.paiHessRowExact));
  EXPECT_TRUE(std::equal(J.paiHessRowStart, J.paiHessRowStart + 4, D.paiHessRowStart));
  EXPECT_TRUE(std::equal(J.paiHessRows, J.paiHessRows + 4, D.paiHessRows));
  EXPECT_EQ(VQcopyHessian(model, nullptr), 2010);
}

TEST_F(NlpLoad, ParseMarksImpliedIntegers) {
  // x + y = 4 with x integer: y is integer too; 3x + 2 = 7 - y: y stays.
  struct Row {
    std::vector<int> code;
    std::vector<double> numbers;
    char want;
  } rows[] = {{{V, 0, V, 1, EP_PLUS, N, 0, EP_MINUS}, {4}, 'I'},
              {{N, 0, V, 0, EP_MULTIPLY, N, 1, EP_PLUS, N, 2, V, 1, EP_MINUS, EP_MINUS}, {3, 2, 7}, 'C'}};
  for (const Row &r : rows) {
    TestEnvModel t;
    VQsetModelIntParameter(t.model, VQ_IPARAM_INSTRUCT_LOADTYPE, 1);
    Code c;
    c.numbers = r.numbers;
    c.obj = {V, 0};
    c.cons = {r.code};
    c.types = {'E'};
    c.varTypes = {'I', 'C', 0};
    ASSERT_EQ(c.load(t.model), 0);
    ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_CONVEXRELAX, -1), 0);
    ASSERT_EQ(VQparseModel(t.model), 0);
    EXPECT_EQ(t.model->instrList->varTable.varType[1], r.want);
    EXPECT_EQ(t.model->instrList->varTable.nInts, r.want == 'I' ? 2 : 1);
  }
}

TEST_F(NlpLoad, FurtherObjectivesMustBeAffineAndHaveAPoolEntry) {
  Code c;
  c.obj = {V, 0};
  c.cons = {{V, 0, V, 1, EP_PLUS}};
  c.lay_out();
  // A second objective x0 * x0, then x1 without a pool for it.
  std::vector<int> words = c.words;
  const int second = (int)words.size();
  words.insert(words.end(), {V, 0, V, 0, EP_MULTIPLY});
  int senses[2] = {1, 1}, starts[2] = {0, second}, lens[2] = {2, 5};
  EXPECT_EQ(VQloadNLPCode(model, 1, 2, 2, 0, senses, c.types.data(), nullptr, words.data(), (int)words.size(),
                          nullptr, nullptr, nullptr, starts, lens, c.conStart.data(), c.conLen.data(), nullptr, nullptr),
            2029);
  words.resize(second);
  words.insert(words.end(), {V, 1});
  lens[1] = 2;
  EXPECT_EQ(VQloadNLPCode(model, 1, 2, 2, 0, senses, c.types.data(), nullptr, words.data(), (int)words.size(),
                          nullptr, nullptr, nullptr, starts, lens, c.conStart.data(), c.conLen.data(), nullptr, nullptr),
            2015);
  EXPECT_EQ(model->nVars, 0);  // nothing of the failed load stays
  EXPECT_EQ(model->nCons, 0);
}

namespace {

std::vector<int> g_locations;
int record_location(pVQmodel, int loc, void *) {
  g_locations.push_back(loc);
  return 0;
}
int interrupt(pVQmodel, int, void *) { return 1; }

}  // namespace

TEST_F(NlpLoad, LoadingReportsProgressAndCounters) {
  Code c;
  c.obj = {V, 0, EP_EXP};
  c.cons = {{V, 0, V, 1, EP_MULTIPLY, V, 1, EP_PLUS}, {V, 0, V, 1, EP_PLUS}};
  c.types = {'L', 'L'};
  g_locations.clear();
  VQsetCallback(model, record_location, nullptr);
  ASSERT_EQ(c.load(model), 0);
  ASSERT_GE(g_locations.size(), 2u);
  EXPECT_EQ(g_locations.front(), 7);
  EXPECT_EQ(g_locations.back(), 9);
  EXPECT_NE(std::find(g_locations.begin(), g_locations.end(), 8), g_locations.end());
  int nz = 0, nl = 0;
  double pct = 0;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_GEN_NONZ_TTL, &nz), 0);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_GEN_ROW_NL, &nl), 0);
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_GEN_PERCENT, &pct), 0);
  EXPECT_EQ(nz, 5);  // objective 1, rows 2 and 2
  EXPECT_EQ(nl, 1);
  EXPECT_DOUBLE_EQ(pct, 100.0);
  TestEnvModel t;
  VQsetCallback(t.model, interrupt, nullptr);
  EXPECT_EQ(c.load(t.model), 2023);
  EXPECT_EQ(t.model->nVars, 0);
}

TEST_F(NlpLoad, StochasticCoefficientsBecomeExpressionsOverTheirParameters) {
  // p * (x0 + x1 + 1) <= 0 and x0 - q * x1 >= 0, p = parameter 4, q = 9.
  Code c;
  c.numbers = {1};
  c.obj = {V, 0};
  c.cons = {{EP_PUSH_SPAR, 4, V, 0, V, 1, EP_PLUS, N, 0, EP_PLUS, EP_MULTIPLY},
            {V, 0, EP_PUSH_SPAR, 9, V, 1, EP_MULTIPLY, EP_MINUS}};
  c.types = {'L', 'G'};
  ASSERT_EQ(c.load(model), 0);
  const StoLPData *s = model->instrList->stoLP;
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->count, 2);
  EXPECT_EQ(s->entries[0].parIndex, 4);
  ASSERT_EQ(s->nWij, 4);
  using E = std::vector<int>;
  struct W {
    int row, col;
    E expr;
  } want[] = {{0, -5, {EP_PUSH_SPAR, 4, N, 0, EP_MULTIPLY, EP_NEGATE}},
              {0, 0, {EP_PUSH_SPAR, 4}},
              {0, 1, {EP_PUSH_SPAR, 4}},
              {1, 1, {EP_PUSH_SPAR, 9, EP_NEGATE}}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s->wijRow[k], want[k].row);
    EXPECT_EQ(s->wijCol[k], want[k].col);
    EXPECT_EQ(E(s->wijExpr[k].code, s->wijExpr[k].code + s->wijExpr[k].length), want[k].expr);
  }
  EXPECT_EQ(s->sparWij[0].count, 3);
  EXPECT_EQ(s->sparWij[0].wijPos[0], 1);
  EXPECT_EQ(s->sparWij[1].count, 1);
  // Divisions by a parameter stay linear.
  TestEnvModel t;
  c.cons = {{EP_PUSH_SPAR, 4, V, 0, EP_MULTIPLY, V, 1, EP_PLUS, EP_PUSH_SPAR, 4, EP_DIVIDE, V, 0, EP_PLUS}};
  c.types = {'L'};
  ASSERT_EQ(c.load(t.model), 0);
  EXPECT_EQ(t.model->instrList->stoLP->nWij, 2);
}

TEST_F(NlpLoad, SetRowsBecomeTheModelsBlockData) {
  Code c;
  c.nVars = 3;
  c.obj = {V, 0};
  c.cons = {{EP_SETS, 1, 2, 0, 1},
            {EP_CARD, 1, 3, 0, 1, 2},
            {EP_ALLDIFF, 2, 0, 4, 1, 2},
            {EP_POSD, 2, 3, 0, 0, 0, 1, 1, 0, 2, 1, 1},
            {V, 0, V, 1, EP_PLUS}};
  c.types = {'L', 'L', 'L', 'L', 'L'};
  ASSERT_EQ(c.load(model), 0);
  EXPECT_EQ(model->nSETS, 2);
  EXPECT_EQ(model->nALLDIFF, 1);
  EXPECT_EQ(model->nPOSD, 1);
  EXPECT_EQ(model->nCons, 5);
  EXPECT_EQ(model->instrList->conList.rowFlags[0] & 2, 2);
  TestEnvModel t;
  c.cons = {{EP_SETS, 1, 2, 0, 3}};  // variable 3 is out of range
  c.types = {'L'};
  EXPECT_EQ(c.load(t.model), 2067);
}

TEST_F(NlpLoad, RewritesOfLaterSubsystemsAnswerNotSupported) {
  Code c;
  c.obj = {V, 0};
  // x'Qx with Q = [1 0; 0 1]: only the linearizer can rewrite it.
  c.cons = {{N, -6, N, -8, N, -8, N, -6, V, 0, V, 1, EP_QUADPROD, 2}};
  EXPECT_EQ(c.load(model), 2029);
  EXPECT_EQ(model->nVars, 0);
  TestEnvModel t;
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_CONVEXRELAX, 1);
  c.cons = {{V, 0, V, 1, EP_PLUS}};
  EXPECT_EQ(c.load(t.model), 2029);
}
