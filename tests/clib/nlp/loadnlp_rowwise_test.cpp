// Row-wise loading: netlib LPs handed over one row at a time load the same
// data as their MPS files and reach their optima; the refusals and codes of
// each call; integer promotion and the B-to-I rule; the loading counters
// and the coefficient range; the in-place transposition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/loadnlp.h"
#include "instruction_model_writer.h"
#include "model_data_compare.h"
#include "varko.h"

namespace {

using namespace model_data;

// Hands a model written as code to the row-wise API: numbers in a few
// batches, the objective, then each constraint.
int load_row_wise(pVQmodel m, InstructionModel &im) {
  if (int rc = VQloadLPInstRowWise(m, im.nCons, 1, im.nVars, im.varTypes.data(), nullptr, nullptr, im.lower.data(),
                                   im.upper.data()))
    return rc;
  const int nNum = (int)im.numbers.size();
  for (int first = 0; first < nNum;) {
    const int count = std::min(nNum - first, 1 + nNum / 3);
    std::vector<int> idx(count);
    if (int rc = VQaddLRWNumbers(m, count, im.numbers.data() + first, idx.data())) return rc;
    EXPECT_EQ(idx[0], first);
    first += count;
  }
  int at = -1;
  if (int rc = VQaddLRWobjective(m, im.sense, im.objLen[0], im.code.data() + im.objStart[0], &at)) return rc;
  EXPECT_EQ(at, 0);
  for (int i = 0; i < im.nCons; ++i) {
    if (int rc = VQaddLRWconstraint(m, im.conTypes[i], im.conLen[i], im.code.data() + im.conStart[i], &at)) return rc;
    EXPECT_EQ(at, i);
  }
  return VQbuildLRWModel(m);
}

void run_netlib(const std::vector<std::string> &only) {
  const std::string dir = data_dir("netlib");
  if (!std::ifstream(dir + "optimal.csv")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const Case &c : cases_of("netlib")) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    if (!c.known) continue;
    SCOPED_TRACE(c.name);
    TestEnv t;
    pVQmodel file = t.model(), rows = t.model();
    ASSERT_EQ(VQreadMPSFile(file, (dir + c.name + ".mps.gz").c_str(), 1), 0);
    InstructionModel im;
    ASSERT_TRUE(write_instruction_model(file, &im));
    ASSERT_EQ(load_row_wise(rows, im), 0);
    expect_same(data_of(file), data_of(rows));
    int status = -1;
    double obj = 0;
    EXPECT_EQ(VQoptimize(rows, VQ_METHOD_FREE, &status), 0);
    VQgetObjective(rows, &obj);
    EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
    EXPECT_NEAR(obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
  }
}

// A small model built by hand: x0 + 2 x1 + 3 (objective), rows as code.
struct Code {
  std::vector<int> w;
  Code &var(int j) { return w.insert(w.end(), {EP_PUSH_VAR, j}), *this; }
  Code &num(int k) { return w.insert(w.end(), {EP_PUSH_NUM, k}), *this; }
  Code &op(int c) { return w.push_back(c), *this; }
  Code &op(int c, int n) { return w.insert(w.end(), {c, n}), *this; }
  int len() const { return (int)w.size(); }
  int *data() { return w.data(); }
};

struct RowWiseTest : EnvModelTest {
  // Numbers 0: 1.0, 1: 2.0, 2: 3.0, 3: 2.5.
  int start(int nCons, int nVars, const char *types = nullptr, const double *lo = nullptr,
            const double *up = nullptr) {
    int rc = VQloadLPInstRowWise(model, nCons, 1, nVars, const_cast<char *>(types), nullptr, nullptr,
                                 const_cast<double *>(lo), const_cast<double *>(up));
    if (rc) return rc;
    double nums[] = {1.0, 2.0, 3.0, 2.5};
    return VQaddLRWNumbers(model, 4, nums, nullptr);
  }
  int objective(Code c, int sense = 1) { return VQaddLRWobjective(model, sense, c.len(), c.data(), nullptr); }
  int constraint(Code c, char type = 'L') { return VQaddLRWconstraint(model, type, c.len(), c.data(), nullptr); }
};

}  // namespace

TEST(RowWiseNetlib, SmallModelsLoadAsTheirMpsDataAndSolve) {
  run_netlib({"afiro", "adlittle", "blend", "sc50a", "share2b", "boeing2", "kb2", "stocfor1"});
}

TEST(RowWiseNetlibSlow, WholeNetlib) { run_netlib({}); }

TEST_F(RowWiseTest, RefusalsBeforeAndAroundTheLoad) {
  double one = 1.0;
  int w[] = {EP_PUSH_VAR, 0};
  EXPECT_EQ(VQloadLPInstRowWise(nullptr, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 2010);
  struct Counts {
    int cons, objs, vars;
  };
  for (Counts c : {Counts{1, 0, 1}, Counts{1, 2, 1}, Counts{0, 1, 1}, Counts{1, 1, 0}})
    EXPECT_EQ(VQloadLPInstRowWise(model, c.cons, c.objs, c.vars, nullptr, nullptr, nullptr, nullptr, nullptr), 2064);
  // Nothing open yet.
  EXPECT_EQ(VQaddLRWNumbers(model, 1, &one, nullptr), 2031);
  EXPECT_EQ(VQaddLRWobjective(model, 1, 2, w, nullptr), 2031);
  EXPECT_EQ(VQaddLRWconstraint(model, 'L', 2, w, nullptr), 2031);
  EXPECT_EQ(VQbuildLRWModel(model), 2031);
  EXPECT_EQ(VQbuildLRWModel(nullptr), 2010);
  // Crossed bounds leave no open load behind.
  double lo = 5, up = 4;
  EXPECT_EQ(VQloadLPInstRowWise(model, 1, 1, 1, nullptr, nullptr, nullptr, &lo, &up), 2066);
  EXPECT_EQ(VQaddLRWNumbers(model, 1, &one, nullptr), 2031);
  ASSERT_EQ(start(1, 2), 0);
  EXPECT_EQ(VQaddLRWNumbers(model, 0, &one, nullptr), 2064);
  EXPECT_EQ(VQaddLRWNumbers(model, 1, nullptr, nullptr), 2010);
  EXPECT_EQ(VQaddLRWobjective(model, 1, 0, w, nullptr), 2064);
  EXPECT_EQ(VQaddLRWobjective(model, 1, 2, nullptr, nullptr), 2010);
  EXPECT_EQ(VQaddLRWconstraint(model, 'X', 2, w, nullptr), 2004);
  EXPECT_EQ(VQaddLRWconstraint(model, 'L', 2, w, nullptr), 2064);  // one constraint declared, slot used
  EXPECT_EQ(objective(Code().var(0)), 0);
  // The failed constraint took the only slot: the build cannot finish.
  EXPECT_EQ(VQbuildLRWModel(model), 2005);
  EXPECT_EQ(VQaddLRWNumbers(model, 1, &one, nullptr), 2031);
  // Started again, the load completes; a loaded model refuses everything.
  ASSERT_EQ(start(1, 2), 0);
  EXPECT_EQ(objective(Code().var(0)), 0);
  EXPECT_EQ(constraint(Code().var(0).var(1).op(EP_PLUS)), 0);
  EXPECT_EQ(VQbuildLRWModel(model), 0);
  EXPECT_EQ(VQloadLPInstRowWise(model, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 2030);
  EXPECT_EQ(VQaddLRWNumbers(model, 1, &one, nullptr), 2030);
  EXPECT_EQ(VQbuildLRWModel(model), 2030);
}

TEST_F(RowWiseTest, ObjectiveSenseZeroUsesUpTheSlot) {
  ASSERT_EQ(start(1, 1), 0);
  EXPECT_EQ(objective(Code().var(0), 0), 2007);
  EXPECT_EQ(objective(Code().var(0), 1), 2064);
  EXPECT_EQ(constraint(Code().var(0)), 0);
  EXPECT_EQ(VQbuildLRWModel(model), 2007);
}

TEST_F(RowWiseTest, NonlinearRowsAreRefusedAndTheBuildFails) {
  ASSERT_EQ(start(3, 2), 0);
  EXPECT_EQ(objective(Code().var(0)), 0);
  EXPECT_EQ(constraint(Code().var(0).var(1).op(EP_PLUS)), 0);
  EXPECT_EQ(constraint(Code().var(0).var(1).op(EP_MULTIPLY)), 2054);
  // A linear row after it is still recorded, and still answered 2054.
  EXPECT_EQ(constraint(Code().var(1)), 2054);
  EXPECT_EQ(VQbuildLRWModel(model), 2005);
  EXPECT_EQ(VQaddLRWNumbers(model, 1, std::vector<double>{1.0}.data(), nullptr), 2031);
  // A square, a nonlinear function and a syntax error.
  struct Row {
    Code code;
    int rc;
  };
  const Row rows[] = {{Code().var(0).var(0).op(EP_MULTIPLY), 2054},
                      {Code().var(0).op(EP_EXP), 2054},
                      {Code().var(0).op(EP_PLUS), 2067}};
  for (const Row &r : rows) {
    ASSERT_EQ(start(1, 1), 0);
    EXPECT_EQ(objective(Code().var(0)), 0);
    EXPECT_EQ(constraint(r.code), r.rc);
    EXPECT_EQ(VQbuildLRWModel(model), 2005);
  }
}

TEST_F(RowWiseTest, ConstantsRepeatedVariablesAndCounters) {
  // Objective x0 + 2 x1 + 3, maximised; constraint x0 + x0 + 2.5 - x1 <= 0
  // becomes 2 x0 - x1 <= -2.5.
  double lo[] = {0, 0}, up[] = {4, 5};
  ASSERT_EQ(start(1, 2, nullptr, lo, up), 0);
  EXPECT_EQ(objective(Code().var(0).var(1).num(1).op(EP_MULTIPLY).op(EP_PLUS).num(2).op(EP_PLUS), -1), 0);
  EXPECT_EQ(constraint(Code().var(0).var(0).op(EP_PLUS).num(3).op(EP_PLUS).var(1).op(EP_MINUS)), 0);
  int ttl = -1;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_GEN_NONZ_TTL, &ttl), 0);
  EXPECT_EQ(ttl, 4);
  ASSERT_EQ(VQbuildLRWModel(model), 0);
  LinearData d = data_of(model);
  EXPECT_EQ(d.sense, -1);
  EXPECT_DOUBLE_EQ(d.c0, 3.0);
  EXPECT_EQ(d.c, (std::vector<double>{1.0, 2.0}));
  EXPECT_DOUBLE_EQ(d.b[0], -2.5);
  EXPECT_EQ(d.types[0], 'L');
  EXPECT_DOUBLE_EQ((d.a[{0, 0}]), 2.0);
  EXPECT_DOUBLE_EQ((d.a[{0, 1}]), -1.0);
  // The coefficient range of the constraints: |-1| on x1 the smallest, the
  // right-hand side 2.5 (column -1) the largest.
  EXPECT_DOUBLE_EQ(model->dCoefMin, 1.0);
  EXPECT_EQ(model->nCoefMinCol, 1);
  EXPECT_DOUBLE_EQ(model->dCoefMax, 2.5);
  EXPECT_EQ(model->nCoefMaxCol, -1);
  EXPECT_EQ(model->nCoefMaxRow, 0);
  int status = -1;
  double obj = 0;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &status), 0);
  VQgetObjective(model, &obj);
  EXPECT_NEAR(obj, 1.25 + 2 * 5 + 3, 1e-9);  // x1 at 5 leaves x0 <= 1.25
}

TEST_F(RowWiseTest, BinaryBoundsAndIntegerPromotion) {
  {
    // B with bounds [0, 2] is loaded as I, with [0, 1] it stays B.
    double lo[] = {0, 0}, up[] = {2, 1};
    ASSERT_EQ(start(1, 2, "BB", lo, up), 0);
    ASSERT_EQ(objective(Code().var(0)), 0);
    ASSERT_EQ(constraint(Code().var(0).var(1).op(EP_PLUS)), 0);
    ASSERT_EQ(VQbuildLRWModel(model), 0);
    char types[3] = {};
    ASSERT_EQ(VQgetVarType(model, types), 0);
    EXPECT_EQ(types[0], 'I');
    EXPECT_EQ(types[1], 'B');
  }
  // E row y + a x1 - x2 - c with x1, x2 integer: y becomes integer only
  // when every coefficient and the constant qualify.
  struct Case {
    int yCoef, x1Coef, constant;  // number indices: 0 is 1.0, 1 is 2.0, 2 is 3.0, 3 is 2.5
    int nContinuous;
    char expect;
  };
  const Case cases[] = {{0, 0, 2, 1, 'I'}, {1, 0, 2, 1, 'C'}, {0, 1, 2, 1, 'C'}, {0, 0, 3, 1, 'C'}, {0, 0, 2, 2, 'C'}};
  for (const Case &c : cases) {
    TestEnv t;
    pVQmodel m = t.model();
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONVEXRELAX, -1), 0);
    const char *types = c.nContinuous == 1 ? "CII" : "CIC";
    ASSERT_EQ(VQloadLPInstRowWise(m, 1, 1, 3, const_cast<char *>(types), nullptr, nullptr, nullptr, nullptr), 0);
    double nums[] = {1.0, 2.0, 3.0, 2.5};
    ASSERT_EQ(VQaddLRWNumbers(m, 4, nums, nullptr), 0);
    Code obj = Code().var(0);
    ASSERT_EQ(VQaddLRWobjective(m, 1, obj.len(), obj.data(), nullptr), 0);
    Code row = Code()
                   .var(0).num(c.yCoef).op(EP_MULTIPLY)
                   .var(1).num(c.x1Coef).op(EP_MULTIPLY).op(EP_PLUS)
                   .var(2).op(EP_MINUS)
                   .num(c.constant).op(EP_MINUS);
    ASSERT_EQ(VQaddLRWconstraint(m, 'E', row.len(), row.data(), nullptr), 0);
    ASSERT_EQ(VQbuildLRWModel(m), 0);
    char out[4] = {};
    ASSERT_EQ(VQgetVarType(m, out), 0);
    EXPECT_EQ(out[0], c.expect) << c.yCoef << " " << c.x1Coef << " " << c.constant << " " << c.nContinuous;
  }
}

TEST_F(RowWiseTest, ZeroObjectiveAndFreeVariables) {
  ASSERT_EQ(VQloadLPInstRowWise(model, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  double zero = 0.0;
  ASSERT_EQ(VQaddLRWNumbers(model, 1, &zero, nullptr), 0);
  ASSERT_EQ(objective(Code().num(0)), 0);
  ASSERT_EQ(constraint(Code().var(0), 'G'), 0);
  ASSERT_EQ(VQbuildLRWModel(model), 0);
  LinearData d = data_of(model);
  EXPECT_EQ(d.c0, 0.0);
  EXPECT_EQ(d.c[0], 0.0);
  EXPECT_EQ(d.lo[0], -1e30);
  EXPECT_EQ(d.up[0], 1e30);
}

// The in-place transposition against a plain counting sort, on matrices
// with empty rows and columns.
TEST(RowWiseTranspose, InPlaceMatchesACountingSort) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; ++trial) {
    const int nRows = 1 + (int)(rng() % 12), nCols = 1 + (int)(rng() % 12);
    std::vector<int> rowCount(nRows), colCount(nCols + 1, 0), idx, flags;
    std::vector<double> vals;
    for (int i = 0; i < nRows; ++i) {
      for (int j = 0; j < nCols; ++j)
        if (rng() % 3 == 0) {
          idx.push_back(j);
          flags.push_back((int)(rng() % 2));
          vals.push_back(100.0 * i + j);
          colCount[j]++;
          rowCount[i]++;
        }
    }
    // Shuffle columns inside each row: the routine must not rely on order.
    for (int i = 0, p = 0; i < nRows; p += rowCount[i++]) {
      for (int k = rowCount[i] - 1; k > 0; --k) {
        const int r = (int)(rng() % (k + 1));
        std::swap(idx[p + k], idx[p + r]);
        std::swap(vals[p + k], vals[p + r]);
        std::swap(flags[p + k], flags[p + r]);
      }
    }
    std::vector<std::vector<std::tuple<int, double, int>>> expect(nCols);
    for (int i = 0, p = 0; i < nRows; ++i)
      for (int k = 0; k < rowCount[i]; ++k, ++p) expect[idx[p]].push_back({i, vals[p], flags[p]});
    std::vector<int> fill(nCols);
    VQTransM(nCols, nRows, rowCount.data(), colCount.data(), idx.data(), flags.data(), vals.data(), fill.data());
    for (int j = 0; j < nCols; ++j) {
      ASSERT_EQ(colCount[j + 1] - colCount[j], (int)expect[j].size());
      EXPECT_EQ(fill[j], (int)expect[j].size());
      std::vector<std::tuple<int, double, int>> got;
      for (int p = colCount[j]; p < colCount[j + 1]; ++p) got.push_back({idx[p], vals[p], flags[p]});
      std::sort(got.begin(), got.end());
      std::sort(expect[j].begin(), expect[j].end());
      EXPECT_EQ(got, expect[j]) << "column " << j;
    }
  }
}

// The start point is stored once the model holds its columns, and only for
// a model without integer variables.
TEST(RowWiseStart, StartPointLoadedWithTheBuild) {
  for (const char *types : {"CC", "CI"}) {
    TestEnvModel t;
    pVQmodel m = t.model;
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_NLP_STARTPOINT, 1), 0);
    double start[] = {1.5, 2.5};
    ASSERT_EQ(VQloadLPInstRowWise(m, 1, 1, 2, const_cast<char *>(types), nullptr, start, nullptr, nullptr), 0);
    int w[] = {EP_PUSH_VAR, 0, EP_PUSH_VAR, 1, EP_PLUS};
    ASSERT_EQ(VQaddLRWobjective(m, 1, 5, w, nullptr), 0);
    ASSERT_EQ(VQaddLRWconstraint(m, 'G', 5, w, nullptr), 0);
    ASSERT_EQ(VQbuildLRWModel(m), 0);
    double got[2] = {};
    if (types[1] == 'C') {
      ASSERT_EQ(VQgetVarStartPoint(m, got), 0);
      EXPECT_EQ(got[0], 1.5);
      EXPECT_EQ(got[1], 2.5);
    } else {
      EXPECT_EQ(VQgetVarStartPoint(m, got), 2009);
    }
  }
}
