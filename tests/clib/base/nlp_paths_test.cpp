// Paths for models that are not plain LPs: the quadratic evaluation
// callbacks, and the dispatch of quadratic and nonlinear models to solvers
// this library does not have yet (a clear code, never a crash).
#include "clib/base/nlp_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "clib/base/model.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

// Two columns, one L row (x1 + x2 <= 4), zero costs; quadratic objective
// x1^2 + 2 x1 x2 stored as the terms (0, 0, 2) and (0, 1, 2).
struct QPModel : TestEnvModel {
  int idx[1] = {-1}, beg[1] = {0}, cnt[1] = {2}, c1[2] = {0, 0}, c2[2] = {0, 1};
  double coef[2] = {2, 2}, work[4] = {0, 0, 0, 0};
  QPModel() {
    double c[] = {0, 0}, b[] = {4}, l[] = {0, 0}, u[] = {1e30, 1e30}, v[] = {1, 1};
    int st[] = {0, 1, 2}, r[] = {0, 0};
    char t[] = "L";
    EXPECT_EQ(VQloadLPData(model, 1, 2, 1, 0, c, b, t, 2, st, nullptr, v, r, l, u), 0);
    model->nQCrows = 1;
    model->nQCnnz = 2;
    model->paiQCrowIdx = idx;
    model->paiQCrowBeg = beg;
    model->panQCrowNnz = cnt;
    model->paiQCcols1 = c1;
    model->paiQCcols2 = c2;
    model->padQCcoef = coef;
    model->padQCwork = work;
  }
  ~QPModel() {
    // The storage above belongs to the test.
    model->nQCrows = model->nQCnnz = 0;
    model->paiQCrowIdx = model->paiQCrowBeg = model->panQCrowNnz = model->paiQCcols1 = model->paiQCcols2 = nullptr;
    model->padQCcoef = model->padQCwork = nullptr;
  }
};

}  // namespace

TEST(NlpPaths, QuadraticObjectiveValueAndGradient) {
  QPModel q;
  double x[2] = {1, 1}, f = -1;
  EXPECT_EQ(QP_Funcalc(q.model, nullptr, -1, x, 0, &f, 0, nullptr), 0);
  EXPECT_DOUBLE_EQ(f, 3.0);
  double x2[2] = {2, -1};
  EXPECT_EQ(QP_Funcalc(q.model, nullptr, -1, x2, 0, &f, 0, nullptr), 0);
  EXPECT_DOUBLE_EQ(f, 0.0);  // 4 - 4
  int cols[2] = {0, 1};
  double g[2] = {-1, -1}, lb[2] = {0, 0}, ub[2] = {1e30, 1e30};
  EXPECT_EQ(QP_Gradcalc(q.model, nullptr, -1, x, lb, ub, 1, 2, cols, g), 0);
  EXPECT_DOUBLE_EQ(g[0], 4.0);
  EXPECT_DOUBLE_EQ(g[1], 2.0);
  ub[1] = 0;  // a fixed column keeps 0
  EXPECT_EQ(QP_Gradcalc(q.model, nullptr, -1, x, lb, ub, 1, 2, cols, g), 0);
  EXPECT_DOUBLE_EQ(g[1], 0.0);
  // The work array is left clean for the next caller.
  for (double w : q.work) EXPECT_EQ(w == 0.0 || w == 4.0 || w == 2.0, true);
}

TEST(NlpPaths, ModelsWithoutTheirSolverGetAClearCode) {
  QPModel q;
  int st = -1;
  // Quadratic: the NLP driver and its local solver.
  EXPECT_EQ(VQoptimize(q.model, 0, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_LOCAL_OPTIMAL);
  EXPECT_EQ(q.model->funcFunc, nullptr);  // the callbacks installed for the solve are removed
  q.model->nQCnnz = 0;
  q.model->nQCrows = 0;

  // Nonlinear: only methods 0 and 4, then by the NLP solver (those not
  // built answer 2029; least squares refuses a model of another form, the
  // multistart search solves it).
  q.model->nNLPobj = 1;
  struct Case {
    int method, solver, code;
  } cases[] = {{1, 7, 2006}, {2, 7, 2006}, {0, 7, 0}, {4, 5, 2071}, {0, 6, 2006}, {4, 10, 2029}, {0, 9, 0}};
  for (const Case &c : cases) {
    VQsetModelIntParameter(q.model, VQ_IPARAM_NLP_SOLVER, c.solver);
    EXPECT_EQ(VQoptimize(q.model, c.method, nullptr), c.code) << c.method << "/" << c.solver;
  }
  q.model->nNLPobj = 0;
  VQsetModelIntParameter(q.model, VQ_IPARAM_NLP_SOLVER, 7);
  EXPECT_EQ(VQoptimize(q.model, 0, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
}

TEST(NlpPaths, Comparators) {
  int v[] = {3, -1, 2, 2};
  qsort(v, 4, sizeof(int), compare_int);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[3], 3);
  EXPECT_EQ(compare_int(&v[1], &v[2]), 0);
}
