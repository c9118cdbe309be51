// Sensitivity ranges: the figures of the tiny LP, and on small nondegenerate
// LPs the ranges checked against re-solves of perturbed copies: inside a
// range the optimal objective moves linearly with the current point's
// multiplier, just beyond it the optimum changes its rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clib/simplex/splex_pam.h"
#include "postsolve_fixture.h"

namespace {

double solve_copy(Env *env, const DenseLP &lp) {
  int rc = 0;
  Model *m = VQcreateModel(env, &rc);
  EXPECT_EQ(lp.load(m), 0);
  int status = -1;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
  EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
  double obj = m->sol ? m->sol->dPobj : 0.0;
  VQdeleteModel(&m);
  return obj;
}

double objective_at(const DenseLP &lp, const std::vector<double> &x) {
  double v = 0.0;
  for (int j = 0; j < lp.cols(); ++j) v += lp.c[j] * x[j];
  return v;
}

// max 3x1 + 2x2 + 4x3 with a G row that is not binding and an upper bound.
DenseLP max_lp() {
  DenseLP lp;
  lp.sense = -1;
  lp.c = {3, 2, 4};
  lp.A = {{1, 1, 2}, {2, 1, 3}, {1, 1, 1}};
  lp.b = {4, 5, 1};
  lp.types = "LLG";
  lp.l = {0, 0, 0};
  lp.u = {1e30, 3.5, 1e30};
  return lp;
}

// min with a binding G row and an E row.
DenseLP min_ge_lp() {
  DenseLP lp;
  lp.c = {2, 3, 1};
  lp.A = {{1, 1, 1}, {1, -1, 0}, {0, 1, 2}};
  lp.b = {3, 0.5, 6};
  lp.types = "GEL";
  return lp;
}

}  // namespace

using SensRanges = PostsolveTest;

TEST_F(SensRanges, TinyLPFigures) {
  ASSERT_EQ(solve(tiny_lp()), VQ_STATUS_BASIC_OPTIMAL);
  double dec[2], inc[2];
  ASSERT_EQ(VQgetConstraintRanges(model, dec, inc), 0);
  EXPECT_NEAR(dec[0], 2, 1e-9);
  EXPECT_NEAR(dec[1], 4, 1e-9);
  EXPECT_NEAR(inc[0], 8, 1e-9);
  EXPECT_NEAR(inc[1], 6, 1e-9);
  ASSERT_EQ(VQgetObjectiveRanges(model, dec, inc), 0);
  EXPECT_NEAR(dec[0], 2, 1e-9);
  EXPECT_NEAR(inc[0], 0.5, 1e-9);
  EXPECT_NEAR(dec[1], 1, 1e-9);
  EXPECT_NEAR(inc[1], 2.0 / 3.0, 1e-9);
  // Both columns are basic: the bound ranges are the distances to the bounds.
  ASSERT_EQ(VQgetBoundRanges(model, dec, inc), 0);
  EXPECT_NEAR(inc[0], 1.6, 1e-9);
  EXPECT_NEAR(inc[1], 1.2, 1e-9);
  EXPECT_EQ(dec[0], 1e30);
  EXPECT_EQ(model->SplexPam->in_ranges, 0);
}

TEST_F(SensRanges, RangesAgreeWithPerturbedSolves) {
  for (const DenseLP &lp : {tiny_lp(), max_lp(), min_ge_lp()}) {
    SCOPED_TRACE(lp.types);
    int rc = 0;
    Model *m = VQcreateModel(env, &rc);
    ASSERT_EQ(lp.load(m), 0);
    int status = -1;
    ASSERT_EQ(VQoptimize(m, VQ_METHOD_FREE, &status), 0);
    ASSERT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
    const double obj = m->sol->dPobj;
    std::vector<double> x(m->sol->padX, m->sol->padX + lp.cols());
    std::vector<double> y(m->sol->padY, m->sol->padY + lp.rows());
    std::vector<double> dj(m->sol->padDj, m->sol->padDj + lp.cols());
    std::vector<int> cst(m->sol->panColBasis, m->sol->panColBasis + lp.cols());
    std::vector<double> cdec(lp.rows()), cinc(lp.rows()), odec(lp.cols()), oinc(lp.cols());
    std::vector<double> bdec(lp.cols()), binc(lp.cols());
    ASSERT_EQ(VQgetConstraintRanges(m, cdec.data(), cinc.data()), 0);
    ASSERT_EQ(VQgetObjectiveRanges(m, odec.data(), oinc.data()), 0);
    ASSERT_EQ(VQgetBoundRanges(m, bdec.data(), binc.data()), 0);
    VQdeleteModel(&m);

    // A column at its lower bound may be pushed up by its increase while the
    // reduced cost prices the move.
    for (int j = 0; j < lp.cols(); ++j) {
      if (cst[j] != -1 || binc[j] <= 0) continue;
      const double step = binc[j] >= 1e30 ? 1.0 : 0.9 * binc[j];
      DenseLP p = lp;
      if (p.l.empty()) p.l.assign(lp.cols(), 0.0);
      const double lo = p.l[j];
      p.l[j] = lo + step;
      EXPECT_NEAR(solve_copy(env, p), obj + dj[j] * step, 1e-7) << "bound of col " << j;
    }

    for (int i = 0; i < lp.rows(); ++i) {
      for (double dir : {-1.0, 1.0}) {
        const double range = dir < 0 ? cdec[i] : cinc[i];
        const double inside = range >= 1e30 ? 1.0 : 0.9 * range;
        if (inside <= 0) continue;
        DenseLP p = lp;
        p.b[i] += dir * inside;
        EXPECT_NEAR(solve_copy(env, p), obj + y[i] * dir * inside, 1e-7) << "row " << i << " dir " << dir;
        if (range < 1e30 && range > 0) {
          // Beyond the range the multiplier no longer prices the change.
          DenseLP q = lp;
          const double beyond = 1.5 * range;
          q.b[i] += dir * beyond;
          int r2 = 0;
          Model *mq = VQcreateModel(env, &r2);
          ASSERT_EQ(q.load(mq), 0);
          int st = -1;
          VQoptimize(mq, VQ_METHOD_FREE, &st);
          if (st == VQ_STATUS_BASIC_OPTIMAL) {
            EXPECT_GT(std::fabs(mq->sol->dPobj - (obj + y[i] * dir * beyond)), 1e-6) << "row " << i;
          }
          VQdeleteModel(&mq);
        }
      }
    }
    for (int j = 0; j < lp.cols(); ++j) {
      for (double dir : {-1.0, 1.0}) {
        const double range = dir < 0 ? odec[j] : oinc[j];
        const double inside = range >= 1e30 ? 1.0 : 0.9 * range;
        if (inside <= 0) continue;
        DenseLP p = lp;
        p.c[j] += dir * inside;
        EXPECT_NEAR(solve_copy(env, p), objective_at(p, x), 1e-7) << "col " << j << " dir " << dir;
        if (range < 1e30 && range > 0) {
          DenseLP q = lp;
          q.c[j] += dir * 1.5 * range;
          const double better = solve_copy(env, q) - objective_at(q, x);
          EXPECT_GT(lp.sense * -better, 1e-6) << "col " << j << " dir " << dir;
        }
      }
    }
  }
}

TEST_F(SensRanges, RangesWithoutKeptInstanceResolveFirst) {
  ASSERT_EQ(solve(tiny_lp()), VQ_STATUS_BASIC_OPTIMAL);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, 3);
  VQfreeSolverMemory(model);
  ASSERT_EQ(model->glp, nullptr);
  double dec[2], inc[2];
  ASSERT_EQ(VQgetConstraintRanges(model, dec, inc), 0);
  EXPECT_NEAR(inc[0], 8, 1e-9);
  int plev = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, &plev);
  EXPECT_EQ(plev, 3);
}

TEST_F(SensRanges, Errors) {
  double dec[2], inc[2];
  EXPECT_EQ(VQgetConstraintRanges(nullptr, dec, inc), 2010);
  EXPECT_EQ(VQgetObjectiveRanges(model, nullptr, inc), 2010);
  ASSERT_EQ(tiny_lp().load(model), 0);
  // Not solved yet.
  EXPECT_EQ(VQgetBoundRanges(model, dec, inc), 2009);
  EXPECT_EQ(model->SplexPam->in_ranges, 0);
  // An infeasible model has no ranges.
  DenseLP inf = tiny_lp();
  inf.types = "LG";
  inf.b = {1, 100};
  inf.A = {{1, 1}, {1, 1}};
  int rc = 0;
  Model *m = VQcreateModel(env, &rc);
  ASSERT_EQ(inf.load(m), 0);
  int status = -1;
  VQoptimize(m, VQ_METHOD_FREE, &status);
  EXPECT_NE(status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_EQ(VQgetConstraintRanges(m, dec, inc), 2009);
  VQdeleteModel(&m);
}
