// Refusal of non-finite data by loaders and modifiers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "varko.h"
#include "../common/env_fixture.h"

namespace {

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

}  // namespace
