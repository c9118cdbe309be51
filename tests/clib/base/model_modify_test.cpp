// Modifying coefficients, bounds, right-hand sides, types and the objective.
#include <cmath>
#include <vector>

#include "clib/base/model_internal.h"
#include "clib/simplex/model_stats.h"
#include "model_fixture.h"

namespace {

std::vector<int> col_rows(Model *m, int j) {
  return std::vector<int>(m->paiArows + m->paiAcols[j], m->paiArows + m->paiAcols[j] + m->panAcols[j]);
}

TEST_F(ModelTest, ModifyAjUpdatesAndInsertsWithoutTouchingCaller) {
  loaded();
  int rows[] = {2, 0};  // column 1 holds rows 0 and 1; row 2 is new
  double vals[] = {9, 8};
  ASSERT_EQ(VQmodifyAj(model, 1, 2, rows, vals), 0);
  EXPECT_EQ(rows[0], 2);  // caller arrays never used as scratch
  EXPECT_EQ(rows[1], 0);
  EXPECT_EQ(col_rows(model, 1), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(model->padAcoef[model->paiAcols[1]], 8);
  EXPECT_EQ(model->padAcoef[model->paiAcols[1] + 2], 9);
  EXPECT_EQ(model->nAnnz, 8);
  EXPECT_GE(model->nAnnzAlloc, 7 + 1 + 100);  // no room: need plus 100 at least
  EXPECT_EQ(col_rows(model, 2), (std::vector<int>{1, 2}));  // later columns moved intact
  EXPECT_EQ(model->padAcoef[model->paiAcols[2] + 1], 2);
  int r2[] = {1};
  ASSERT_EQ(VQmodifyAj(model, 1, 1, r2, nullptr), 0);  // null values: 0.0, entry kept
  EXPECT_EQ(model->padAcoef[model->paiAcols[1] + 1], 0.0);
  EXPECT_EQ(model->nAnnz, 8);
}

TEST_F(ModelTest, ModifyAjRefusesBadInputUnchanged) {
  loaded();
  int dup[] = {2, 2};
  double v[] = {1, 1};
  EXPECT_EQ(VQmodifyAj(model, 0, 2, dup, v), 2032);
  int out[] = {5};
  EXPECT_EQ(VQmodifyAj(model, 0, 1, out, v), 2012);
  EXPECT_EQ(VQmodifyAj(model, 4, 1, dup, v), 2012);
  double nan[] = {NAN};
  int one[] = {1};
  EXPECT_EQ(VQmodifyAj(model, 0, 1, one, nan), 2025);
  EXPECT_EQ(model->nAnnz, 7);
  EXPECT_EQ(VQmodifyAj(nullptr, 0, 1, one, v), 2010);
}

TEST_F(ModelTest, DeleteAjCompactsColumn) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nSolStatus = VQ_STATUS_OPTIMAL;
  int absent[] = {1};
  ASSERT_EQ(VQdeleteAj(model, 0, 1, absent), 0);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_OPTIMAL);  // nothing removed
  int rows[] = {0};
  ASSERT_EQ(VQdeleteAj(model, 0, 1, rows), 0);
  EXPECT_EQ(col_rows(model, 0), (std::vector<int>{2}));
  EXPECT_EQ(model->nAnnz, 6);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_UNKNOWN);
  EXPECT_EQ(model->nStatus, VQ_STATUS_LOADED);
}

TEST_F(ModelTest, BoundsValidateFirstAndUpdateBasis) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nBasisStatus = VQ_STATUS_BASIC_OPTIMAL;
  model->sol->panColBasis[2] = -1;  // at lower; upper bound 5 is finite
  int cols[] = {2, 9};
  double vals[] = {-1e31, 0};
  EXPECT_EQ(VQmodifyLowerBounds(model, 2, cols, vals), 2012);
  EXPECT_EQ(model->padL[2], 0);  // nothing applied
  ASSERT_EQ(VQmodifyLowerBounds(model, 1, cols, vals), 0);
  EXPECT_EQ(model->padL[2], -1e30);
  EXPECT_EQ(model->sol->panColBasis[2], -2);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_LOADED);
  model->nStatus = VQ_STATUS_OPTIMAL;
  ASSERT_EQ(VQmodifyLowerBounds(model, 1, cols, vals), 0);  // same value: no effect
  EXPECT_EQ(model->nStatus, VQ_STATUS_OPTIMAL);
  double u[] = {7};
  ASSERT_EQ(VQmodifyUpperBounds(model, 1, cols, u), 0);
  EXPECT_EQ(model->padU[2], 7);
  int sc[] = {3};
  double l[] = {1}, up[] = {4};
  ASSERT_EQ(VQloadSemiContData(model, 1, sc, l, up), 0);
  EXPECT_EQ(VQmodifyLowerBounds(model, 1, sc, l), 2047);
}

TEST_F(ModelTest, RhsTypesObjectiveAndConstant) {
  loaded();
  int rows[] = {0, 2};
  double b[] = {5, 6};
  ASSERT_EQ(VQmodifyRHS(model, 2, rows, b), 0);
  EXPECT_EQ(model->padB[2], 6);
  char bad[] = {'L', 'X'};
  EXPECT_EQ(VQmodifyConstraintType(model, 2, rows, bad), 2024);
  EXPECT_EQ(model->pszConTypes[0], 'G');  // all checked before any change
  char t[] = {'L', 'N'};
  ASSERT_EQ(VQmodifyConstraintType(model, 2, rows, t), 0);
  EXPECT_EQ(model->pszConTypes[2], 'N');
  int cols[] = {3};
  double c[] = {-1};
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nSolStatus = VQ_STATUS_OPTIMAL;
  model->sol->dObj = 10;
  ASSERT_EQ(VQmodifyObjConstant(model, 2.5), 0);
  EXPECT_EQ(model->sol->dObj, 12);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_OPTIMAL);
  ASSERT_EQ(VQmodifyObjective(model, 1, cols, c), 0);
  EXPECT_EQ(model->padC[3], -1);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_UNKNOWN);
  EXPECT_EQ(model->stats->current, 0);
}

TEST_F(ModelTest, VariableTypeBinaryClampsBounds) {
  loaded();
  int cols[] = {2};
  char b[] = {'B'};
  ASSERT_EQ(VQmodifyVariableType(model, 1, cols, b), 0);  // bounds [0, 5]
  EXPECT_EQ(model->padU[2], 1);
  EXPECT_EQ(model->pszVarTypes[2], 'B');
  EXPECT_EQ(model->pszVarTypes[0], 'C');
  double l[] = {2};
  int c3[] = {3};
  ASSERT_EQ(VQmodifyLowerBounds(model, 1, c3, l), 0);
  EXPECT_EQ(VQmodifyVariableType(model, 1, c3, b), 2047);
  char x[] = {'Z'};
  EXPECT_EQ(VQmodifyVariableType(model, 1, cols, x), 2024);
}

}  // namespace
