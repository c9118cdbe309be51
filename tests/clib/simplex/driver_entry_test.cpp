// The simplex entry end to end: a small LP solved by primal and dual simplex
// from a loaded model, its solution installed in the model's own terms
// (minimisation and maximisation signs, 'G' rows, mirrored columns), limits
// that stop with a point installed, and re-optimisation from the kept basis.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

struct LP {
  int m, n, sense;
  std::vector<double> c, b, a, l, u;
  std::vector<int> beg, rows;
  std::string types;
};

// min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= 6, x >= 0.
LP tiny(int sense) {
  double s = sense;
  return LP{2, 2, sense, {-s, -s}, {4, 6}, {1, 3, 2, 1}, {0, 0}, {1e30, 1e30},
            {0, 2, 4}, {0, 1, 0, 1}, "LL"};
}

// The environment of the test; each load replaces the model.
class EntryTest : public EnvTest {
 protected:
  pVQmodel model = nullptr;
  void load(LP lp) {
    if (model) VQdeleteModel(&model);
    model = TestEnv::model();
    ASSERT_NE(model, nullptr);
    model->SplexPam->lp_printlevel = 0;
    ASSERT_EQ(VQloadLPData(model, lp.m, lp.n, lp.sense, 0.0, lp.c.data(), lp.b.data(),
                           lp.types.data(), static_cast<int>(lp.a.size()), lp.beg.data(), nullptr,
                           lp.a.data(), lp.rows.data(), lp.l.data(), lp.u.data()),
              0);
  }
  int solve(int method) { return VQsplexOptimize(model, method); }
};

}  // namespace

TEST_F(EntryTest, TinyLPMinimisationBothMethods) {
  for (int method : {1, 2}) {
    SCOPED_TRACE(method == 1 ? "primal" : "dual");
    load(tiny(1));
    int rc = solve(method);
    ASSERT_EQ(rc, 0);
    const SolutionRecord *s = model->sol;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->model_status, VQ_STATUS_BASIC_OPTIMAL);
    EXPECT_NEAR(s->padX[0], 1.6, 1e-9);
    EXPECT_NEAR(s->padX[1], 1.2, 1e-9);
    EXPECT_NEAR(s->dPobj, -2.8, 1e-9);
    EXPECT_NEAR(s->padY[0], -0.4, 1e-9);
    EXPECT_NEAR(s->padY[1], -0.2, 1e-9);
    EXPECT_NEAR(s->padDj[0], 0.0, 1e-9);
    EXPECT_NEAR(s->padDj[1], 0.0, 1e-9);
    EXPECT_GE(s->panColBasis[0], 0);
    EXPECT_GE(s->panColBasis[1], 0);
    EXPECT_EQ(s->panRowBasis[0], -1);
    EXPECT_EQ(s->panRowBasis[1], -1);
    EXPECT_LE(s->dPinf, 1e-9);
    EXPECT_LE(s->dDinf, 1e-9);
    EXPECT_NE(model->glp, nullptr);  // kept for re-optimisation
  }
}

TEST_F(EntryTest, TinyLPMaximisationMirrorsSigns) {
  load(tiny(-1));  // max x1 + x2
  int rc = solve(2);
  ASSERT_EQ(rc, 0);
  const SolutionRecord *s = model->sol;
  EXPECT_EQ(s->model_status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(s->dPobj, 2.8, 1e-9);
  EXPECT_NEAR(s->dDobj, 2.8, 1e-9);
  EXPECT_NEAR(s->padY[0], 0.4, 1e-9);
  EXPECT_NEAR(s->padY[1], 0.2, 1e-9);
  EXPECT_NEAR(s->padX[0], 1.6, 1e-9);
}

TEST_F(EntryTest, GreaterRowsAndMirroredColumn) {
  // min x1 + 2x2, x1 + x2 >= 2, x1 - x2 <= 2, x1 in [-inf, 1.5], x2 >= 0.
  LP lp{2, 2, 1, {1, 2}, {2, 2}, {1, 1, 1, -1}, {-1e30, 0}, {1.5, 1e30},
        {0, 2, 4}, {0, 1, 0, 1}, "GL"};
  for (int method : {1, 2}) {
    SCOPED_TRACE(method);
    load(lp);
    int rc = solve(method);
    ASSERT_EQ(rc, 0);
    const SolutionRecord *s = model->sol;
    EXPECT_EQ(s->model_status, VQ_STATUS_BASIC_OPTIMAL);
    EXPECT_NEAR(s->padX[0], 1.5, 1e-9);
    EXPECT_NEAR(s->padX[1], 0.5, 1e-9);
    EXPECT_NEAR(s->dPobj, 2.5, 1e-9);
    EXPECT_NEAR(s->padY[0], 2.0, 1e-9);
    EXPECT_NEAR(s->padY[1], 0.0, 1e-9);
    EXPECT_NEAR(s->padDj[0], -1.0, 1e-9);
    EXPECT_EQ(s->panColBasis[0], -2);  // at its upper bound
    EXPECT_NEAR(s->padSlack[0], 0.0, 1e-9);
    EXPECT_NEAR(s->padSlack[1], 1.0, 1e-9);
  }
}

TEST_F(EntryTest, IterationAndTimeLimitsInstallAPoint) {
  load(tiny(1));
  model->SplexPam->lp_itrlmt = 1;
  int rc = solve(1);
  EXPECT_EQ(rc, 2016);
  ASSERT_NE(model->sol, nullptr);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_LOADED);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_UNKNOWN);
  ASSERT_NE(model->glp, nullptr);
  EXPECT_EQ(model->glp->stat, XSTAT_ITERLIM);
  // The point after one primal step from the slack basis is a feasible vertex.
  const double *x = model->sol->padX;
  ASSERT_NE(x, nullptr);
  EXPECT_GE(x[0], -1e-9);
  EXPECT_GE(x[1], -1e-9);
  EXPECT_LE(x[0] + 2 * x[1], 4 + 1e-9);
  EXPECT_LE(3 * x[0] + x[1], 6 + 1e-9);
  EXPECT_LT(x[0] + x[1], 2.8);  // not yet optimal

  // Re-optimisation continues from the kept instance once the limit is lifted.
  model->glp->itrlim = -1;
  EXPECT_EQ(VQsplexReoptimize(model, 1), 0);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-9);

  load(tiny(1));
  model->SolverPam->solver_timlmt = 0.0;
  rc = solve(2);
  EXPECT_EQ(rc, 2017);
  ASSERT_NE(model->sol, nullptr);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_LOADED);
  ASSERT_NE(model->sol->padX, nullptr);
  EXPECT_TRUE(std::isfinite(model->sol->padX[0]) && std::isfinite(model->sol->padX[1]));
}

TEST_F(EntryTest, InfeasibleAndUnbounded) {
  // x1 + x2 >= 5 and x1 + x2 <= 3.
  LP inf{2, 2, 1, {1, 1}, {5, 3}, {1, 1, 1, 1}, {0, 0}, {1e30, 1e30},
         {0, 2, 4}, {0, 1, 0, 1}, "GL"};
  for (int method : {1, 2}) {
    load(inf);
    int rc = solve(method);
    EXPECT_EQ(rc, 0);
    const int st = model->sol->model_status;
    EXPECT_TRUE(st == VQ_STATUS_INFEASIBLE || st == VQ_STATUS_INFORUNB) << st;
  }
  // min -x1, x1 - x2 <= 1.
  LP unb{1, 2, 1, {-1, 0}, {1}, {1, -1}, {0, 0}, {1e30, 1e30}, {0, 1, 2}, {0, 0}, "L"};
  for (int method : {1, 2}) {
    load(unb);
    int rc = solve(method);
    EXPECT_EQ(rc, 0);
    const int st = model->sol->model_status;
    EXPECT_TRUE(st == VQ_STATUS_UNBOUNDED || st == VQ_STATUS_INFORUNB) << st;
  }
}

TEST_F(EntryTest, ScaledSolveRoundTrips) {
  // Badly scaled rows and columns; the answer is reported unscaled.
  // min -x1 - x2 with rows scaled by 1000 and 0.001 and x2 measured in 1/100.
  LP lp{2, 2, 1, {-1, -0.01}, {4000, 0.006}, {1000, 0.003, 20, 0.00001}, {0, 0},
        {1e30, 1e30}, {0, 2, 4}, {0, 1, 0, 1}, "LL"};
  for (int scale : {0, 1, 2, 3}) {
    SCOPED_TRACE(scale);
    load(lp);
    model->SplexPam->lp_scale = scale;
    int rc = solve(1);
    ASSERT_EQ(rc, 0);
    EXPECT_NEAR(model->sol->padX[0], 1.6, 1e-7);
    EXPECT_NEAR(model->sol->padX[1], 120.0, 1e-5);
    EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-7);
    EXPECT_NEAR(model->sol->padY[0], -0.0004, 1e-9);
  }
}

TEST_F(EntryTest, RetToErrAndNullArguments) {
  EXPECT_EQ(vqi_spx_ret2err(2), 2001);
  EXPECT_EQ(vqi_spx_ret2err(3), 2019);
  EXPECT_EQ(vqi_spx_ret2err(9), 2023);
  EXPECT_EQ(vqi_spx_ret2err(10), 2088);
  EXPECT_EQ(vqi_spx_ret2err(1), 0);
  EXPECT_EQ(VQsplexOptimize(nullptr, 1), 2010);
  EXPECT_EQ(vqi_spx_solve(nullptr, nullptr, -1), 2010);
  load(tiny(1));
  EXPECT_EQ(VQsplexReoptimize(model, 1), 2009);  // no kept instance
}

TEST_F(EntryTest, SiftingReachesTheOptimum) {
  load(tiny(1));
  int err = 0;
  LP lp = tiny(1);
  glp *g = lpini(model, 1, 2, 2, lp.c.data(), lp.beg.data(), 0.0, model->panAcols, lp.rows.data(),
                 lp.a.data(), lp.b.data(), lp.l.data(), lp.u.data(), lp.types.data(), &err);
  ASSERT_NE(g, nullptr) << err;
  model->glp = g;
  model->SplexPam->lp_sprint_maxpass = 5;
  ASSERT_EQ(vqi_spx_sprint(g, model), 0);
  ASSERT_NE(model->glp, nullptr);
  EXPECT_EQ(model->glp->stat, XSTAT_OPT);
  EXPECT_EQ(model->glp->sflags & SFLAG_SIFTING, 0u);
  EXPECT_NEAR(model->sol->padX[0], 1.6, 1e-9);
  EXPECT_NEAR(model->sol->padX[1], 1.2, 1e-9);
  EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-9);
}
