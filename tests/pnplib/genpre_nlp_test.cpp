// General presolve of nonlinear models evaluated through callbacks (user
// callbacks and instruction lists): the reduced model's rows, objective and
// derivatives agree with the caller's at mapped-back points, a row whose
// nonlinear columns are all fixed becomes linear, and the reduced model's
// optimum postsolves to the caller's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../clib/common/env_fixture.h"
#include "../clib/nlp/nlp_problems.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "pnplib/c/genpre.h"
#include "varko.h"

namespace {

using namespace nlpt;

// x0 fixed at 2; min exp(x1 - 1) + x2 + 2 x3 subject to
//   row 0: exp(x0) + x1 + x3 >= 8   (linear once x0 is fixed)
//   row 1: x1 exp(x2) <= 4
//   row 2: x2 + x3 = 1
Problem fixture() {
  return Problem{"nlpre",
                 4,
                 {2, 0, -1, 0},
                 {2, 5, 3, 10},
                 {2, 1, 0, 1},
                 ex(X(1) - 1) + X(2) + 2 * X(3),
                 {{ex(X(0)) + X(1) + X(3), 'G', 8}, {X(1) * ex(X(2)), 'L', 4}, {X(2) + X(3), 'E', 1}},
                 0};
}

struct Presolved {
  poststack P{};
  Model *red = nullptr;
  int st = -1, rc = -1;
  ~Presolved() {
    if (red) VQdeleteModel(&red);
    deallocate_poststack(&P);
  }
};

void presolve(Model *m, Presolved &p) {
  p.rc = gen_pre(m, &p.red, &p.P, 254, 1000, 0, -1.0, &p.st, 1, 1, 1, 0, 0);
}

// Value and gradient of row r (-1 the objective) of m at x over its columns.
double value(Model *m, int r, std::vector<double> &x, std::vector<double> *grad) {
  double v = 0;
  int fails = 0;
  std::vector<int> cols(m->nVars);
  for (int j = 0; j < m->nVars; ++j) cols[j] = j;
  std::vector<double> g(m->nVars, 0.0);
  m->fdeFunc(m, m->fdeData, 0, r, grad ? 3 : 1, x.data(), 1, cols.data(), m->nVars, &v, g.data(), &fails);
  EXPECT_EQ(fails, 0);
  if (grad) *grad = g;
  return v;
}

}  // namespace

TEST(GenPresolveNonlinear, ReducedEvaluationsMatchTheCallersAtMappedBackPoints) {
  const Problem p = fixture();
  for (bool instr : {true, false}) {
    SCOPED_TRACE(instr ? "instruction list" : "user callbacks");
    TestEnv te;
    Model *m = te.model();
    // The instruction list also gives second derivatives.
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_AUTOHESS, instr ? 1 : 0);
    ASSERT_EQ(instr ? load_instruction_model(m, p, 1) : load_callback_model(m, p, 1, true), 0);
    ASSERT_GT(m->nNLPnnz + m->nNLPobj, 0);
    ASSERT_EQ(m->hessFunc != nullptr, instr);
    Presolved pre;
    presolve(m, pre);
    ASSERT_EQ(pre.rc, 0);
    ASSERT_EQ(pre.st, 1);
    ASSERT_NE(pre.red, nullptr);
    Model *red = pre.red;
    EXPECT_EQ(red->nVars, 3) << "x0 is fixed";
    ASSERT_EQ(red->nCons, 3);
    ASSERT_NE(red->fdeFunc, nullptr);
    if (instr) {
      // Row 0 lost its only nonlinear column: it is linear with the fixed
      // column's value in its right-hand side.
      char ty = 0;
      double b = 0;
      int nnz = 0, var[4];
      double val[4];
      ASSERT_EQ(VQgetLPConstraintDatai(red, 0, &ty, &b, &nnz, var, val), 0);
      EXPECT_EQ(ty, 'G');
      EXPECT_NEAR(b, 8 - std::exp(2.0), 1e-12);
    }
    std::vector<double> xr(3), x(4), sl(3), slr(3), xe(2 * pre.P.nextra + 2);
    const double pts[][3] = {{0.5, 0.2, 0.8}, {3, -1, 2}, {1.2, 2.5, 9}};
    for (const auto &pt : pts) {
      xr.assign(pt, pt + 3);
      ASSERT_EQ(gen_undo_pre_stack_no_dual(&pre.P, m, x.data(), sl.data(), xr.data(), xe.data()), 1);
      EXPECT_EQ(x[0], 2.0);
      EXPECT_EQ(x[1], xr[0]);
      int e1 = 0, e2 = 0;
      ASSERT_EQ(VQcalSlacks(m, x.data(), sl.data(), &e1, 0, 0), 0);
      ASSERT_EQ(VQcalSlacks(red, xr.data(), slr.data(), &e2, 0, 0), 0);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(slr[i], sl[i], 1e-9) << "row " << i;
      std::vector<double> gr, gm;
      EXPECT_NEAR(value(red, -1, xr, &gr), value(m, -1, x, &gm), 1e-9);
      for (int t = 0; t < 3; ++t) EXPECT_NEAR(gr[t], gm[t + 1], 1e-9) << "objective, column " << t;
      value(red, 1, xr, &gr);
      value(m, 1, x, &gm);
      for (int t = 0; t < 3; ++t) EXPECT_NEAR(gr[t], gm[t + 1], 1e-9) << "row 1, column " << t;
      // Second derivatives along a direction, where the caller has them.
      ASSERT_EQ(red->hessFunc != nullptr, m->hessFunc != nullptr);
      if (m->hessFunc) {
        std::vector<double> dr = {0.3, -0.7, 0.2}, dm = {0, 0.3, -0.7, 0.2}, hr(3), hm(3);
        int vr[] = {0, 1, 2}, vm[] = {1, 2, 3};
        ASSERT_EQ(red->hessFunc(red, red->hessData, 1, xr.data(), dr.data(), red->padL, red->padU, 1, 3, vr,
                                hr.data()),
                  0);
        ASSERT_EQ(m->hessFunc(m, m->hessData, 1, x.data(), dm.data(), m->padL, m->padU, 1, 3, vm, hm.data()), 0);
        for (int t = 0; t < 3; ++t) EXPECT_NEAR(hr[t], hm[t], 1e-9) << "row 1 second derivative " << t;
      }
    }
  }
}

TEST(GenPresolveNonlinear, ReducedOptimumPostsolvesToTheCallersOptimum) {
  const Problem p = fixture();
  for (bool instr : {true, false}) {
    SCOPED_TRACE(instr ? "instruction list" : "user callbacks");
    TestEnv te;
    Model *ref = te.model();
    ASSERT_EQ(instr ? load_instruction_model(ref, p, 1) : load_callback_model(ref, p, 1, true), 0);
    VQsetModelIntParameter(ref, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    const Outcome want = solve(ref, 4, VQ_METHOD_NLP);
    ASSERT_EQ(want.rc, 0);

    Model *m = te.model();
    ASSERT_EQ(instr ? load_instruction_model(m, p, 1) : load_callback_model(m, p, 1, true), 0);
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    ASSERT_EQ(VQallocateSolution(m), 0);
    Presolved pre;
    presolve(m, pre);
    ASSERT_EQ(pre.st, 1);
    ASSERT_NE(pre.red, nullptr);
    VQsetModelIntParameter(pre.red, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    int rs = 0;
    const int rc = VQoptimize(pre.red, VQ_METHOD_NLP, &rs);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(genpre_postsolv_prob(pre.red, m, &pre.P, rc), 0);
    std::vector<double> x(4), d(4);
    ASSERT_EQ(VQgetPrimalSolution(m, x.data()), 0);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(x[j], want.x[j], 1e-5) << j;
    double obj = 0;
    VQgetInfo(m, VQ_DINFO_POBJ, &obj);
    EXPECT_NEAR(obj, want.obj, 1e-6);
    // The reduced costs come from the callback's gradients: at the optimum
    // the columns strictly between their bounds have none.
    ASSERT_EQ(VQgetReducedCosts(m, d.data()), 0);
    for (int j = 1; j < 4; ++j)
      if (x[j] > p.lo[j] + 1e-4 && x[j] < p.up[j] - 1e-4) EXPECT_NEAR(d[j], 0, 1e-4) << j;
  }
}

// The objective's only nonlinear column is fixed: its value moves into the
// reduced objective's constant, and the postsolved objective is the caller's.
TEST(GenPresolveNonlinear, FixedNonlinearObjectiveBecomesAConstant) {
  // x0 fixed at 1; min exp(x0) + x1 + 2 x2 subject to x1 + x2 >= 2, x1 + 3 x2 <= 5.
  const Problem p{"nlobj", 3, {1, 0, 0}, {1, 4, 4}, {1, 1, 1}, ex(X(0)) + X(1) + 2 * X(2),
                  {{X(1) + X(2), 'G', 2}, {X(1) + 3 * X(2), 'L', 5}}, std::exp(1.0) + 2};
  TestEnv te;
  Model *m = te.model();
  ASSERT_EQ(load_instruction_model(m, p, 1), 0);
  ASSERT_GT(m->nNLPobj, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  ASSERT_EQ(VQallocateSolution(m), 0);
  Presolved pre;
  presolve(m, pre);
  ASSERT_EQ(pre.rc, 0);
  ASSERT_TRUE(pre.st == 1 || pre.st == 2) << pre.st;
  int rc = 0;
  if (pre.red) {
    EXPECT_EQ(pre.red->nNLPobj, 0);
    EXPECT_NEAR(pre.red->dObjConst, std::exp(1.0), 1e-12);
    VQsetModelIntParameter(pre.red, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    int rs = 0;
    rc = VQoptimize(pre.red, VQ_METHOD_FREE, &rs);
    ASSERT_EQ(rc, 0);
  }
  ASSERT_EQ(genpre_postsolv_prob(pre.red, m, &pre.P, rc), 0);
  double obj = 0;
  std::vector<double> x(3);
  VQgetInfo(m, VQ_DINFO_POBJ, &obj);
  VQgetPrimalSolution(m, x.data());
  EXPECT_NEAR(obj, p.fstar, 1e-7);
  EXPECT_NEAR(x[1], 2, 1e-7);
  EXPECT_NEAR(x[2], 0, 1e-7);
}
