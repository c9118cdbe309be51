// Cut rows in the model: exposing and hiding the pool's copy around solves,
// activation and deactivation applied to the loaded simplex instance with
// its basis kept, and the slack counters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "clib/simplex/glp.h"
#include "../../clib/common/env_fixture.h"
#include "varko.h"

namespace {

// min -x - y  s.t.  x + 2y <= 4,  3x + y <= 6,  x, y >= 0: optimum -2.8 at
// (1.6, 1.2).
void load_small_lp(pVQmodel m) {
  double c[] = {-1, -1}, b[] = {4, 6}, lb[] = {0, 0}, ub[] = {1e30, 1e30};
  double a[] = {1, 3, 2, 1};
  int beg[] = {0, 2, 4}, rows[] = {0, 1, 0, 1};
  char types[] = "LL";
  ASSERT_EQ(VQloadLPData(m, 2, 2, 1, 0.0, c, b, types, 4, beg, nullptr, a, rows, lb, ub), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, 0);
}

double solve(pVQmodel m, int *status = nullptr) {
  int st = -1;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, &st), 0);
  if (status) *status = st;
  double obj = 0;
  EXPECT_EQ(VQgetInfo(m, VQ_DINFO_POBJ, &obj), 0);
  return obj;
}

int iterations(pVQmodel m) {
  int it = -1;
  VQgetInfo(m, VQ_IINFO_SIM_ITER, &it);
  return it;
}

// Adds x + y <= 2.5 (state given) as cut 0.
void add_cut(pVQmodel m, signed char state, char type = 'L', double rhs = 2.5) {
  int beg[] = {0, 2}, ind[] = {0, 1};
  double val[] = {1, 1};
  ASSERT_EQ(VQaddCuts(m, 1, &state, &type, beg, val, 1e-10, ind, &rhs, 0, -1), 0);
}

using CutRowsTest = EnvModelTest;

TEST_F(CutRowsTest, ActiveCutChangesOptimumAndDeactivationRestoresIt) {
  load_small_lp(model);
  EXPECT_NEAR(solve(model), -2.8, 1e-9);
  add_cut(model, CUT_STATE_ACTIVE);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_EQ(model->nCons, 3);
  EXPECT_NEAR(solve(model), -2.5, 1e-9);
  ASSERT_EQ(VQunuseCuts(model), 0);
  EXPECT_EQ(model->nCons, 2);
  EXPECT_EQ(model->nAnnz, 4);

  // Deactivated in place: the instance stays loaded.
  int k = 0;
  ASSERT_EQ(VQunsetCutsActive(model, 1, &k), 0);
  ASSERT_NE(model->glp, nullptr);
  EXPECT_EQ(model->cutsValid, 1);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_NEAR(solve(model), -2.8, 1e-9);
  VQunuseCuts(model);

  ASSERT_EQ(VQsetCutsActive(model, 1, &k), 0);
  ASSERT_NE(model->glp, nullptr);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_NEAR(solve(model), -2.5, 1e-9);
  EXPECT_LE(iterations(model), 2);
  VQunuseCuts(model);
}

TEST_F(CutRowsTest, UseTwiceCountsOnceAndUnuseWithoutUseDoesNothing) {
  load_small_lp(model);
  EXPECT_EQ(VQunuseCuts(model), 0);
  EXPECT_EQ(model->nCons, 2);
  add_cut(model, CUT_STATE_INACTIVE);
  ASSERT_EQ(VQuseCuts(model), 0);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_EQ(model->nCons, 3);
  EXPECT_EQ(model->pszConTypes[2], 'N');
  EXPECT_EQ(model->nAnnz, 6);
  VQunuseCuts(model);
  EXPECT_EQ(model->nCons, 2);
}

}  // namespace
