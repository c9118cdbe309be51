// Adding and deleting constraints and variables.
#include <vector>

#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

std::vector<int> col_rows(Model *m, int j) {
  return std::vector<int>(m->paiArows + m->paiAcols[j], m->paiArows + m->paiAcols[j] + m->panAcols[j]);
}

TEST_F(ModelTest, AddConstraintsAppendsRowsAndKeepsBasis) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nBasisStatus = VQ_STATUS_BASIC_OPTIMAL;
  int beg[] = {0, 2, 3};
  int cols[] = {3, 0, 1};
  double vals[] = {4, 5, 6};
  ASSERT_EQ(VQaddConstraints(model, 2, nullptr, nullptr, beg, vals, cols, nullptr), 0);
  EXPECT_EQ(model->nCons, 5);
  EXPECT_EQ(model->pszConTypes[3], 'E');  // null types: equality rows
  EXPECT_EQ(model->padB[4], 0.0);
  EXPECT_EQ(col_rows(model, 0), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(col_rows(model, 1), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(model->nAnnz, 10);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_LOADED);
  EXPECT_EQ(model->sol->panRowBasis[4], 4);
  int dup[] = {0, 2};
  int dc[] = {1, 1};
  EXPECT_EQ(VQaddConstraints(model, 1, nullptr, nullptr, dup, vals, dc, nullptr), 2032);
  int oc[] = {9, 1};
  EXPECT_EQ(VQaddConstraints(model, 1, nullptr, nullptr, dup, vals, oc, nullptr), 2012);
  char bad[] = {'Q'};
  EXPECT_EQ(VQaddConstraints(model, 1, bad, nullptr, nullptr, nullptr, nullptr, nullptr), 2004);
  EXPECT_EQ(model->nCons, 5);
  EXPECT_EQ(model->nAnnz, 10);
}

TEST_F(ModelTest, AddVariablesValidatesRowsFirst) {
  loaded();
  int beg[] = {0, 2};
  int rows[] = {1, 7};
  double vals[] = {1, 2};
  EXPECT_EQ(VQaddVariables(model, 1, nullptr, nullptr, beg, nullptr, vals, rows, nullptr, nullptr, nullptr), 2012);
  EXPECT_EQ(model->nVars, 4);
  EXPECT_EQ(model->nAnnz, 7);
  rows[1] = 2;
  double l[] = {-1e30}, u[] = {5};
  char *names[] = {(char *)"newcol"};
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nBasisStatus = VQ_STATUS_BASIC_OPTIMAL;
  ASSERT_EQ(VQaddVariables(model, 1, nullptr, names, beg, nullptr, vals, rows, nullptr, l, u), 0);
  EXPECT_EQ(model->nVars, 5);
  EXPECT_EQ(col_rows(model, 4), (std::vector<int>{1, 2}));
  EXPECT_EQ(model->sol->panColBasis[4], -2);  // nonbasic at its finite upper bound
  int idx;
  ASSERT_EQ(VQgetVariableIndex(model, "newcol", &idx), 0);
  EXPECT_EQ(idx, 4);
  ASSERT_EQ(VQaddVariables(model, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr),
            0);
  EXPECT_EQ(model->padU[5], 1e30);
  EXPECT_EQ(model->panAcols[5], 0);
}

TEST_F(ModelTest, DeleteConstraintsRenumbersAndDropsBasisOfNonbasicSlack) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nBasisStatus = VQ_STATUS_BASIC_OPTIMAL;
  for (int i = 0; i < 3; ++i) model->sol->panRowBasis[i] = i;
  int rows[] = {0};
  int dup[] = {1, 1};
  EXPECT_EQ(VQdeleteConstraints(model, 2, dup), 2032);
  ASSERT_EQ(VQdeleteConstraints(model, 1, rows), 0);
  EXPECT_EQ(model->nCons, 2);
  EXPECT_EQ(model->pszConTypes[0], 'L');
  EXPECT_EQ(col_rows(model, 0), (std::vector<int>{1}));
  EXPECT_EQ(model->nAnnz, 5);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_LOADED);
  model->sol->panRowBasis[1] = -1;
  int r1[] = {1};
  ASSERT_EQ(VQdeleteConstraints(model, 1, r1), 0);
  EXPECT_EQ(model->sol->nBasisStatus, VQ_STATUS_UNLOADED);
}

// A model with nothing loaded has no column to delete: an index is out of
// range, and the call leaves the model as it is.
TEST_F(ModelTest, DeleteVariablesOfAnEmptyModelChangesNothing) {
  int cols[] = {0};
  EXPECT_EQ(VQdeleteVariables(model, 0, cols), 0);
  EXPECT_EQ(VQdeleteVariables(model, 1, cols), 2012);
  EXPECT_EQ(model->nVars, 0);
  EXPECT_EQ(model->nStatus, VQ_STATUS_UNLOADED);
}

// An index outside the model refuses the call with nothing deleted; a
// repeated index deletes its column once.
TEST_F(ModelTest, DeleteVariablesRefusesBadIndicesAndRepacks) {
  loaded();
  char *vars[] = {(char *)"a", (char *)"b", (char *)"c", (char *)"d"};
  ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, vars, nullptr), 0);
  int bad[] = {1, 1, 9, -3};
  EXPECT_EQ(VQdeleteVariables(model, 4, bad), 2012);
  EXPECT_EQ(model->nVars, 4);
  int cols[] = {1, 1};
  ASSERT_EQ(VQdeleteVariables(model, 2, cols), 0);
  EXPECT_EQ(model->nVars, 3);
  EXPECT_EQ(model->nAnnz, 5);
  EXPECT_EQ(model->padC[1], 3);
  EXPECT_EQ(col_rows(model, 1), (std::vector<int>{1, 2}));
  int idx;
  ASSERT_EQ(VQgetVariableIndex(model, "c", &idx), 0);
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(VQgetVariableIndex(model, "b", &idx), 2068);
}

}  // namespace
