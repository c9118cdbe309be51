// Basis tools on the final basis of a simplex solve: solves checked against
// the basis matrix in the caller's terms (scaled instance, mirrored column,
// G rows), argument checks, pivots that keep the solution record's statuses
// in step, and the extreme ray of an unbounded LP.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clib/base/solve_services.h"
#include "clib/simplex/glp.h"
#include "postsolve_fixture.h"

namespace {

// A scaled LP with badly scaled rows, a G row and a column with only a
// finite upper bound (stored mirrored by the simplex).
DenseLP mixed_lp() {
  DenseLP lp;
  lp.c = {1, 2, -1, 1};
  lp.A = {{100, 1, 0, 3}, {1, 0.01, 2, 0}, {0, 5, 1, 1}};
  lp.b = {50, 1, 40};
  lp.types = "GLL";
  lp.l = {0, 0, -1e30, 0};
  lp.u = {1e30, 10, 4, 1e30};
  return lp;
}

// Column of variable v of the basis in the caller's terms: a structural
// column, or the slack column (-1 for a G row, +1 otherwise).
std::vector<double> basis_column(const DenseLP &lp, int v) {
  std::vector<double> col(lp.rows(), 0.0);
  if (v < lp.cols()) {
    for (int i = 0; i < lp.rows(); ++i) col[i] = lp.A[i][v];
  } else {
    col[v - lp.cols()] = lp.types[v - lp.cols()] == 'G' ? -1.0 : 1.0;
  }
  return col;
}

std::vector<int> basis_head(const Model *m) {
  std::vector<int> head(m->nCons, -1);
  for (int j = 0; j < m->nVars; ++j)
    if (m->sol->panColBasis[j] >= 0) head[m->sol->panColBasis[j]] = j;
  for (int i = 0; i < m->nCons; ++i)
    if (m->sol->panRowBasis[i] >= 0) head[m->sol->panRowBasis[i]] = m->nVars + i;
  return head;
}

}  // namespace

using BasisTools = PostsolveTest;

TEST_F(BasisTools, SolvesAreInTheCallersTerms) {
  const DenseLP lp = mixed_lp();
  // Presolve would substitute the mirrored column out; the simplex must see it.
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
  ASSERT_EQ(solve(lp), VQ_STATUS_BASIC_OPTIMAL);
  ASSERT_NE(model->glp, nullptr);
  EXPECT_EQ(is_tran_ok(model), 1);
  // The case this test is about: a scaled instance with a mirrored column.
  EXPECT_NE(model->glp->scale, 0);
  ASSERT_NE(model->glp->flipped, nullptr);
  EXPECT_EQ(model->glp->flipped[2], 1);
  const int m = lp.rows();
  const std::vector<int> head = basis_head(model);
  for (int v : head) ASSERT_GE(v, 0);

  // FTRAN of each unit row: B x = e_r.
  for (int r = 0; r < m; ++r) {
    int nIn = 1, inInd[1] = {r}, nOut = 0;
    double inVal[1] = {1.0};
    std::vector<int> outInd(m);
    std::vector<double> outVal(m);
    ASSERT_EQ(VQdoFTRAN(model, &nIn, inInd, inVal, &nOut, outInd.data(), outVal.data()), 0);
    std::vector<double> bx(m, 0.0);
    for (int k = 0; k < nOut; ++k) {
      const std::vector<double> col = basis_column(lp, head[outInd[k]]);
      for (int i = 0; i < m; ++i) bx[i] += col[i] * outVal[k];
    }
    for (int i = 0; i < m; ++i) EXPECT_NEAR(bx[i], i == r ? 1.0 : 0.0, 1e-9) << "ftran row " << r;
  }
  // BTRAN of each unit position: y^T B = e_p^T.
  for (int p = 0; p < m; ++p) {
    int nIn = 1, inInd[1] = {p}, nOut = 0;
    double inVal[1] = {1.0};
    std::vector<int> outInd(m);
    std::vector<double> outVal(m);
    ASSERT_EQ(VQdoBTRAN(model, &nIn, inInd, inVal, &nOut, outInd.data(), outVal.data()), 0);
    std::vector<double> y(m, 0.0);
    for (int k = 0; k < nOut; ++k) y[outInd[k]] = outVal[k];
    for (int q = 0; q < m; ++q) {
      const std::vector<double> col = basis_column(lp, head[q]);
      double s = 0.0;
      for (int i = 0; i < m; ++i) s += y[i] * col[i];
      EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 1e-9) << "btran position " << p;
    }
  }
  // The dense FTRAN agrees and leaves its input alone.
  std::vector<double> in = {1.0, -2.0, 0.5}, keep = in, out(m);
  ASSERT_EQ(VQdoDenseFTRAN(model, in.data(), out.data()), 0);
  EXPECT_EQ(in, keep);
  std::vector<double> bx(m, 0.0);
  for (int p = 0; p < m; ++p) {
    const std::vector<double> col = basis_column(lp, head[p]);
    for (int i = 0; i < m; ++i) bx[i] += col[i] * out[p];
  }
  for (int i = 0; i < m; ++i) EXPECT_NEAR(bx[i], in[i], 1e-9);
  ASSERT_EQ(VQdoDenseBTRAN(model, in.data(), out.data()), 0);
  EXPECT_EQ(in, keep);
}

TEST_F(BasisTools, ArgumentChecks) {
  int nIn = 0, nOut = 0, ind[4] = {0, 0, 0, 0};
  double val[4] = {0, 0, 0, 0};
  EXPECT_EQ(VQdoBTRAN(nullptr, &nIn, ind, val, &nOut, ind, val), 2010);
  ASSERT_EQ(tiny_lp().load(model), 0);
  EXPECT_EQ(VQdoFTRAN(model, &nIn, ind, val, &nOut, ind, val), 2009);  // no basis yet
  EXPECT_EQ(VQdoPivotij(model, 0, 2, -1), 2044);
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, nullptr), 0);
  for (int bad : {3, -1}) {
    nIn = bad;
    EXPECT_EQ(VQdoBTRAN(model, &nIn, ind, val, &nOut, ind, val), 2012) << bad;
  }
  nIn = 1;
  ind[0] = 5;
  EXPECT_EQ(VQdoFTRAN(model, &nIn, ind, val, &nOut, ind, val), 2012);
  nIn = 0;
  EXPECT_EQ(VQdoFTRAN(model, &nIn, ind, val, &nOut, ind, val), 0);
  EXPECT_EQ(nOut, 0);
  // Both columns are basic and both slacks nonbasic at the optimum.
  EXPECT_EQ(VQdoPivotij(model, 9, 0, -1), 2049);
  EXPECT_EQ(VQdoPivotij(model, 0, 1, -1), 2043);  // entering column already basic
  EXPECT_EQ(VQdoPivotij(model, 2, 3, -1), 2043);  // leaving slack not basic
  EXPECT_EQ(VQdoPivotij(model, 2, 0, -7), 2025);
  // The instance and the model must have the same dimensions.
  model->glp->n++;
  EXPECT_EQ(VQdoPivotij(model, 2, 0, -1), 2015);
  model->glp->n--;
  EXPECT_EQ(model->sol->panColBasis[0] >= 0, true);
}

TEST_F(BasisTools, PivotsKeepTheSolutionRecordInStep) {
  ASSERT_EQ(solve(tiny_lp()), VQ_STATUS_BASIC_OPTIMAL);
  const int p0 = model->sol->panColBasis[0];
  // The slack of row 1 enters where x1 was basic.
  ASSERT_EQ(VQdoPivotij(model, 2 + 1, 0, -1), 0);
  EXPECT_EQ(model->sol->panColBasis[0], -1);
  EXPECT_EQ(model->sol->panRowBasis[1], p0);
  EXPECT_EQ(model->glp->bhead[p0], 3);
  // A row whose slack is basic is skipped; the other one is pivoted in.
  int rows[1] = {1};
  EXPECT_EQ(VQdoPivotIn(model, rows, 1), 0);
  EXPECT_EQ(model->sol->panRowBasis[1], p0);
  EXPECT_EQ(VQdoPivotIn(model, rows, 2), 2025);
  // x2 leaves for the slack of row 0: all slack basis.
  int cols[1] = {1};
  ASSERT_EQ(VQdoPivotOut(model, cols, 1), 0);
  EXPECT_LT(model->sol->panColBasis[1], 0);
  EXPECT_GE(model->sol->panRowBasis[0], 0);
  EXPECT_GE(model->sol->panRowBasis[1], 0);
  // The next solve starts from the changed basis and finds the optimum again.
  int status = -1;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &status), 0);
  EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-9);
}

TEST_F(BasisTools, ExtremeRayOfAnUnboundedLP) {
  // Minimise -x1 - 2x2 (or maximise x1 + 2x2) over x1 - x2 <= 1,
  // -x1 + x2 <= 2, x >= 0: x1 and x2 grow together without end.
  for (int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    DenseLP lp;
    lp.sense = sense;
    lp.c = {-1.0 * sense, -2.0 * sense};
    lp.A = {{1, -1}, {-1, 1}};
    lp.b = {1, 2};
    lp.types = "LL";
    int err = 0;
    Model *m = VQcreateModel(env, &err);
    ASSERT_EQ(lp.load(m), 0);
    int status = -1;
    VQoptimize(m, VQ_METHOD_PSIMPLEX, &status);
    ASSERT_TRUE(status == VQ_STATUS_UNBOUNDED || status == VQ_STATUS_INFORUNB) << status;
    int index = -9;
    double col[2], row[2];
    ASSERT_EQ(VQgetExtremeRay(m, &index, col, row), 0);
    // A direction that improves the objective without end and keeps every
    // row and bound.
    const double gain = lp.c[0] * col[0] + lp.c[1] * col[1];
    EXPECT_LT(sense * gain, -1e-9);
    EXPECT_GE(col[0], -1e-12);
    EXPECT_GE(col[1], -1e-12);
    for (int i = 0; i < 2; ++i) EXPECT_LE(lp.A[i][0] * col[0] + lp.A[i][1] * col[1], 1e-9);
    EXPECT_TRUE(index == 0 || index == 1 || index == -1 || index == -2);
    EXPECT_EQ(VQgetExtremeRay(m, nullptr, nullptr, nullptr), 2010);
    VQdeleteModel(&m);
  }
}

TEST_F(BasisTools, NoRayAtAnOptimalBasis) {
  ASSERT_EQ(solve(tiny_lp()), VQ_STATUS_BASIC_OPTIMAL);
  int index = 0;
  double col[2], row[2];
  EXPECT_EQ(VQgetExtremeRay(model, &index, col, row), 2015);
}
