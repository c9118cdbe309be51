// Nonlinear pattern loader: entries missing from the matrix are inserted as
// zeros, positions and counts are consistent with the getters, refusals
// leave the model as it was, and the objective list is kept ascending.
#include <vector>

#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

class NlpLoadTest : public ModelTest {};

TEST_F(NlpLoadTest, InsertsMissingEntriesAndReadsBack) {
  loaded();
  // Column 0 has rows {0, 2}; column 3 only row 1.
  int starts[] = {0, 1, 1, 1}, counts[] = {1, 0, 0, 2}, rows[] = {2, 2, 0};
  double vals[] = {7.0, 0.5, -1.0};
  int obj[] = {3, 1};
  double objv[] = {9.0, 8.0};
  ASSERT_EQ(VQloadNLPData(model, starts, counts, vals, rows, 2, obj, objv), 0);
  int nnz = 0;
  VQgetDimensions(model, nullptr, nullptr, nullptr, &nnz, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
  EXPECT_EQ(nnz, 9);
  EXPECT_EQ(model->nNLPnnz, 3);
  EXPECT_EQ(model->nNLPvars, 3);  // columns 0 and 3, objective column 1
  EXPECT_EQ(model->nNLProws, 3);  // rows 0 and 2, the objective
  int n = 0, r[3];
  double x[3];
  ASSERT_EQ(VQgetNLPVariableDataj(model, 3, &n, r, x), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 2);
  EXPECT_EQ(x[0], -1.0);
  EXPECT_EQ(x[1], 0.5);
  int lnz = 0, lv[4];
  double la[4];
  ASSERT_EQ(VQgetLPVariableDataj(model, 3, nullptr, nullptr, nullptr, nullptr, &lnz, lv, la), 0);
  EXPECT_EQ(lnz, 3);
  ASSERT_EQ(VQgetNLPConstraintDatai(model, 2, &n, r, x), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 3);
  int no = 0, ov[2];
  double oc[2];
  ASSERT_EQ(VQgetNLPObjectiveData(model, &no, ov, oc), 0);
  ASSERT_EQ(no, 2);
  EXPECT_EQ(ov[0], 1);
  EXPECT_EQ(oc[0], 8.0);
  EXPECT_EQ(ov[1], 3);
  EXPECT_EQ(model->paiNLPobjPos[3], 2);
  // The caller's arrays are untouched.
  EXPECT_EQ(rows[1], 2);
  EXPECT_EQ(obj[0], 3);
}

TEST_F(NlpLoadTest, RefusalsLeaveTheModelAsItWas) {
  loaded();
  int starts[] = {0, 1, 1, 1}, counts[] = {1, 0, 0, 0}, rows[] = {0};
  ASSERT_EQ(VQloadNLPData(model, starts, counts, nullptr, rows, 0, nullptr, nullptr), 0);
  struct Case {
    std::vector<int> counts, rows, obj;
    int rc;
  } cases[] = {
      {{2, 0, 0, 0}, {1, 1}, {}, 2032},
      {{1, 0, 0, 0}, {3}, {}, 2012},
      {{1, 0, 0, 0}, {1}, {4}, 2012},
      {{1, 0, 0, 0}, {1}, {2, 2}, 2032},
  };
  for (auto &c : cases) {
    int st[] = {0, c.counts[0], c.counts[0], c.counts[0]};
    EXPECT_EQ(VQloadNLPData(model, st, c.counts.data(), nullptr, c.rows.data(), (int)c.obj.size(), c.obj.data(),
                            nullptr),
              c.rc);
    EXPECT_EQ(model->nStatus, VQ_STATUS_LOADED);
    EXPECT_EQ(model->nNLPnnz, 1);
    EXPECT_EQ(model->nAnnz, 7);
  }
  EXPECT_EQ(VQloadNLPData(model, nullptr, counts, nullptr, rows, 0, nullptr, nullptr), 2010);
  EXPECT_EQ(model->nNLPnnz, 1);
}

TEST_F(NlpLoadTest, RefusedOnQuadraticModelWithoutClearingIt) {
  loaded();
  int qr[] = {-1}, qa[] = {0}, qb[] = {0};
  double qc[] = {1.0};
  ASSERT_EQ(VQloadQCData(model, 1, qr, qa, qb, qc), 0);
  int starts[] = {0, 1, 1, 1}, counts[] = {1, 0, 0, 0}, rows[] = {0};
  EXPECT_EQ(VQloadNLPData(model, starts, counts, nullptr, rows, 0, nullptr, nullptr), 2030);
  EXPECT_EQ(model->nStatus, VQ_STATUS_LOADED);
  EXPECT_EQ(model->nQCnnz, 1);
  EXPECT_EQ(model->nVars, 4);
}

TEST_F(NlpLoadTest, ObjectiveListIsDistinctAndAscending) {
  loaded();
  int vars[] = {2, 0, 2};
  double vals[] = {5.0, 6.0, 5.0};
  ASSERT_EQ(VQloadNLPObjectiveData(model, 3, vars, vals), 0);
  EXPECT_EQ(model->nNLPobj, 2);
  EXPECT_EQ(model->paiNLPobj[0], 0);
  EXPECT_EQ(model->paiNLPobj[1], 2);
  EXPECT_EQ(model->padC[0], 6.0);
  EXPECT_EQ(model->nNLPvars, 2);
  int bad[] = {4};
  EXPECT_EQ(VQloadNLPObjectiveData(model, 1, bad, nullptr), 2012);
  EXPECT_EQ(model->nNLPobj, 2);
  ASSERT_EQ(VQloadNLPObjectiveData(model, 0, nullptr, nullptr), 0);
  EXPECT_EQ(model->nNLPobj, 0);
  EXPECT_EQ(model->paiNLPobj, nullptr);
}

TEST_F(NlpLoadTest, DenseModelWithoutInstructionStore) {
  char ct[] = {'L'}, vt[] = {'C', 'C'};
  double x0[] = {0, 0}, l[] = {0, 0}, u[] = {1, 1};
  EXPECT_EQ(VQloadNLPDense(nullptr, 1, 2, 1, ct, vt, x0, l, u), 2010);
  EXPECT_EQ(VQloadNLPDense(model, -1, 2, 1, ct, vt, x0, l, u), 2012);
}

}  // namespace
