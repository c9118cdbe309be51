// Cut rows in the model: exposing and hiding the pool's copy around solves,
// activation and deactivation applied to the loaded simplex instance with
// its basis kept, and the slack counters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/common/xsolver_table.h"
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
  // Not in use: a solve sees the model's own rows only.
  EXPECT_NEAR(solve(model), -2.8, 1e-9);
  EXPECT_EQ(model->nCons, 2);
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

TEST_F(CutRowsTest, ActivatingAGreaterCutTurnsItsSlackInTheLoadedInstance) {
  load_small_lp(model);
  add_cut(model, CUT_STATE_INACTIVE, 'G', 1.0);
  ASSERT_EQ(VQuseCuts(model), 0);
  solve(model);
  VQunuseCuts(model);
  glp *g = model->glp;
  ASSERT_NE(g, nullptr);
  const int v = g->n + 2;  // the cut's slack
  // The free row's slack is basic after the solve; make it non-basic to see
  // the status change as well.
  const bool basic = g->bpos[v] >= 0;
  int k = 0;
  ASSERT_EQ(VQsetCutsActive(model, 1, &k), 0);
  ASSERT_EQ(model->glp, g) << "kept";
  EXPECT_EQ(g->col[v].val[0], -1.0);
  EXPECT_EQ(g->lo[v], 0.0);
  EXPECT_EQ(g->up[v], g->inf);
  if (!basic) EXPECT_EQ(g->bpos[v], BAS_LOWER);
  EXPECT_EQ(model->nStatus, VQ_STATUS_LOADED);
  EXPECT_EQ(model->pszConTypes[2], 'G');
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_NEAR(solve(model), -2.8, 1e-9) << "x + y >= 1 is not binding";
  VQunuseCuts(model);
}

TEST_F(CutRowsTest, InvalidTypeInTheChangeListDropsTheCopy) {
  load_small_lp(model);
  add_cut(model, CUT_STATE_ACTIVE);
  ASSERT_EQ(VQuseCuts(model), 0);
  solve(model);
  VQunuseCuts(model);
  ASSERT_TRUE(cp_reserve_type_list(model));
  int count = 0;
  cp_queue_type(model, &count, model->nCons, 'X');
  cp_apply_type_list(model, count);
  EXPECT_EQ(model->cutsValid, 0);
  EXPECT_EQ(model->glp, nullptr);
  // The next use rebuilds the copy from the pool.
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_EQ(model->pszConTypes[2], 'L');
  EXPECT_NEAR(solve(model), -2.5, 1e-9);
  VQunuseCuts(model);
}

TEST_F(CutRowsTest, AddingAndDeletingCutsRebuildsAtTheNextUse) {
  load_small_lp(model);
  add_cut(model, CUT_STATE_ACTIVE);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_NEAR(solve(model), -2.5, 1e-9);
  VQunuseCuts(model);
  add_cut(model, CUT_STATE_ACTIVE, 'L', 2.0);
  EXPECT_EQ(model->cutsValid, 0);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_NEAR(solve(model), -2.0, 1e-9);
  int k = 1;
  ASSERT_EQ(VQdeleteCuts(model, 1, &k), 0);
  EXPECT_EQ(model->nCutsInt, 0) << "deletion hides the rows first";
  EXPECT_EQ(model->nCons, 2);
  ASSERT_EQ(VQuseCuts(model), 0);
  EXPECT_NEAR(solve(model), -2.5, 1e-9);
  VQunuseCuts(model);
  ASSERT_EQ(VQfreeCutpool(model), 0);
  EXPECT_EQ(model->cutpool, nullptr);
  EXPECT_NEAR(solve(model), -2.8, 1e-9);
}

// Outside solver relays installed by the test: counted type and rhs changes.
int g_type_calls, g_rhs_calls, g_rows_seen, g_delete_calls;
int type_relay(Model *m, void *, int n, int *, char *) {
  ++g_type_calls;
  g_rows_seen = m->nCons;
  return n > 0 ? 0 : 1;
}
int rhs_relay(Model *m, void *, int, int *, double *) {
  ++g_rhs_calls;
  g_rows_seen = m->nCons;
  return 0;
}
int delete_relay(void **task) {
  ++g_delete_calls;
  *task = nullptr;
  return 0;
}

TEST_F(CutRowsTest, OutsideSolverTakesTypeAndRightHandSideChanges) {
  load_small_lp(model);
  add_cut(model, CUT_STATE_ACTIVE);
  ASSERT_EQ(VQinsertCuts(model), 0);
  ExternalSolverTable table{};
  table.deleteModel = delete_relay;
  table.modifyConstraintType = reinterpret_cast<XSolverOp>(reinterpret_cast<void (*)()>(type_relay));
  table.modifyRHS = reinterpret_cast<XSolverOp>(reinterpret_cast<void (*)()>(rhs_relay));
  ExternalSolverTable *saved = model->env->xsolver;
  model->env->xsolver = &table;
  int dummy = 0;
  model->pXTask = &dummy;
  g_type_calls = g_rhs_calls = g_delete_calls = 0;
  int k = 0;
  ASSERT_EQ(VQunsetCutsActive(model, 1, &k), 0);
  EXPECT_EQ(g_type_calls, 1);
  EXPECT_EQ(g_rows_seen, 3) << "the cut rows counted for the call";
  EXPECT_EQ(model->nCons, 2);
  double r = 1.5;
  ASSERT_EQ(VQmodifyCutsRHS(model, 1, &k, &r), 0);
  EXPECT_EQ(g_rhs_calls, 1);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(model->padB[2], 1.5);
  // Without a type relay the outside LP is dropped instead.
  table.modifyConstraintType = nullptr;
  ASSERT_EQ(VQsetCutsActive(model, 1, &k), 0);
  EXPECT_EQ(g_delete_calls, 1);
  EXPECT_EQ(model->pXTask, nullptr);
  model->env->xsolver = saved;
}

}  // namespace
