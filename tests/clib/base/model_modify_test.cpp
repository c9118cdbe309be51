// Modifying coefficients, bounds, right-hand sides, types and the objective.
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clib/base/model_internal.h"
#include "clib/simplex/model_stats.h"
#include "model_fixture.h"
#include "clib/simplex/glp.h"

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

// Solves m and answers "optimal" with the objective, or "not optimal".
struct LpResult {
  bool optimal;
  double obj;
};
LpResult solve(pVQmodel m, bool cold) {
  if (cold) VQsetModelIntParameter(m, VQ_IPARAM_SOLVER_RESTART, 1);
  int st = 0;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_DSIMPLEX, &st), 0);
  int ms = 0;
  double obj = 0;
  VQgetInfo(m, VQ_IINFO_MODEL_STATUS, &ms);
  VQgetInfo(m, VQ_DINFO_POBJ, &obj);
  return {ms == VQ_STATUS_OPTIMAL || ms == 2, obj};
}

void expect_same(const LpResult &warm, const LpResult &cold, int step) {
  ASSERT_EQ(warm.optimal, cold.optimal) << "step " << step;
  if (warm.optimal) EXPECT_NEAR(warm.obj, cold.obj, 1e-7 * (1 + std::fabs(cold.obj))) << "step " << step;
}

// A kept simplex instance takes bound changes and loaded bases in place (no
// rebuild) and every warm re-solve ends where a cold solve of the same
// bounds does: a random walk of tightenings, restorations and basis loads on
// a scaled MIPLIB relaxation.
TEST_F(ModelTest, BoundChangesAndBasisLoadsKeepTheInstanceAndMatchColdSolves) {
  const std::string file = std::string(VARKO_SHARED_DATA) + "/miplib3/p0201.mps.gz";
  if (!std::ifstream(file).good()) GTEST_SKIP() << "no " << file;
  pVQmodel ref = TestEnv::model();
  ASSERT_EQ(VQreadMPSFile(model, file.c_str(), 0), 0);
  ASSERT_EQ(VQreadMPSFile(ref, file.c_str(), 0), 0);
  // No LP presolve: an instance built from a presolved copy is never kept.
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
  ASSERT_TRUE(solve(model, false).optimal);
  const int n = model->nVars, m = model->nCons;
  const std::vector<double> l0(model->padL, model->padL + n), u0(model->padU, model->padU + n);
  std::vector<int> cbas(n), rbas(m);
  std::mt19937 gen(7);
  ASSERT_EQ(VQgetBasis(model, cbas.data(), rbas.data()), 0);
  int kept = 0, steps = 200;
  for (int step = 0; step < steps; ++step) {
    int j = (int)(gen() % n);
    double lo = model->padL[j], up = model->padU[j];
    switch (gen() % 4) {
      case 0: lo = up = gen() % 2 ? l0[j] : u0[j]; break;  // fix
      case 1: lo = l0[j], up = u0[j]; break;               // restore
      case 2: lo = (l0[j] + u0[j]) / 2; break;             // fractional lower bound
      default: {                                           // restore several
        for (int k = 0; k < 5; ++k) {
          int c = (int)(gen() % n);
          ASSERT_EQ(VQmodifyLowerBounds(model, 1, &c, const_cast<double *>(&l0[c])), 0);
          ASSERT_EQ(VQmodifyUpperBounds(model, 1, &c, const_cast<double *>(&u0[c])), 0);
        }
      }
    }
    if (lo > up) std::swap(lo, up);
    // Widen first, then tighten, so that no step leaves lower above upper.
    if (lo < model->padL[j]) ASSERT_EQ(VQmodifyLowerBounds(model, 1, &j, &lo), 0);
    ASSERT_EQ(VQmodifyUpperBounds(model, 1, &j, &up), 0);
    ASSERT_EQ(VQmodifyLowerBounds(model, 1, &j, &lo), 0);
    if (step % 7 == 3) {
      // Back to a basis saved earlier, as a search does on a jump.
      ASSERT_EQ(VQloadBasis(model, cbas.data(), rbas.data()), 0);
    }
    if (model->glp) ++kept;
    LpResult warm = solve(model, false);
    if (step % 7 == 0 && warm.optimal) ASSERT_EQ(VQgetBasis(model, cbas.data(), rbas.data()), 0);
    std::vector<int> all(n);
    for (int k = 0; k < n; ++k) all[k] = k;
    ASSERT_EQ(VQmodifyLowerBounds(ref, n, all.data(), model->padL), 0);
    ASSERT_EQ(VQmodifyUpperBounds(ref, n, all.data(), model->padU), 0);
    expect_same(warm, solve(ref, true), step);
  }
  EXPECT_EQ(kept, steps);  // never rebuilt
}

// Changes the kept instance cannot take in place: a column whose lower bound
// goes to minus infinity (it would be mirrored) and a mirrored column whose
// upper bound goes to infinity (it becomes free) release it; a mirrored
// column takes a finite lower bound in place. Each re-solve matches a cold one.
TEST_F(ModelTest, BoundChangesOnMirroredAndFreeColumns) {
  SmallLP lp;
  lp.l[3] = -1e30;  // column 3 has only an upper bound: mirrored in the instance
  lp.u[3] = 3;
  lp.c[3] = -4;     // and sits at it
  ASSERT_EQ(lp.load(model), 0);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
  ASSERT_TRUE(solve(model, false).optimal);
  struct Step {
    int col;
    bool lower;
    double v;
    bool keeps;
  } steps[] = {
      {3, true, -2, true},      // mirrored column gets a finite lower bound
      {3, false, 1, true},
      {3, true, -1e30, true},   // and loses it again
      {3, false, 1e30, false},  // free now
      {0, true, -1e30, false},  // would be mirrored
      {2, false, 1, true},
  };
  for (size_t k = 0; k < sizeof(steps) / sizeof(steps[0]); ++k) {
    const Step &s = steps[k];
    int c = s.col;
    double v = s.v;
    ASSERT_EQ(s.lower ? VQmodifyLowerBounds(model, 1, &c, &v) : VQmodifyUpperBounds(model, 1, &c, &v), 0);
    EXPECT_EQ(model->glp != nullptr, s.keeps) << "step " << k;
    LpResult warm = solve(model, false);
    Model *ref = TestEnv::model();
    SmallLP copy;
    copy.c[3] = -4;
    copy.l.assign(model->padL, model->padL + 4);
    copy.u.assign(model->padU, model->padU + 4);
    ASSERT_EQ(copy.load(ref), 0);
    expect_same(warm, solve(ref, true), (int)k);
  }
}

// The time limit of a re-solve on a kept instance counts from that solve,
// not from the solve that built the instance.
TEST_F(ModelTest, ReSolveOfAKeptInstanceGetsItsOwnTimeLimit) {
  const std::string file = std::string(VARKO_SHARED_DATA) + "/miplib3/p0201.mps.gz";
  if (!std::ifstream(file).good()) GTEST_SKIP() << "no " << file;
  ASSERT_EQ(VQreadMPSFile(model, file.c_str(), 0), 0);
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRELEVEL, 0);
  ASSERT_TRUE(solve(model, false).optimal);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  VQsetModelDouParameter(model, VQ_DPARAM_SOLVER_TIMLMT, 0.5);
  // Fix every fractional column of the relaxation at 0: some dual pivots.
  std::vector<double> x(model->nVars);
  ASSERT_EQ(VQgetPrimalSolution(model, x.data()), 0);
  double zero = 0;
  for (int j = 0; j < model->nVars; ++j)
    if (x[j] > 1e-6 && x[j] < 1 - 1e-6) ASSERT_EQ(VQmodifyUpperBounds(model, 1, &j, &zero), 0);
  ASSERT_NE(model->glp, nullptr);
  int st = 0;
  EXPECT_EQ(VQoptimize(model, VQ_METHOD_DSIMPLEX, &st), 0);
  int ms = 0;
  VQgetInfo(model, VQ_IINFO_MODEL_STATUS, &ms);
  EXPECT_NE(ms, VQ_STATUS_UNKNOWN);
  EXPECT_GT(model->sol->dSimplexIters, 0);
  EXPECT_EQ(model->nErrorCode, 0);
}

}  // namespace
