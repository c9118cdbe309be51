// Solution information in one call: the LP record after a solve, records
// that hold no solution, the MIP status rule and the infeasibility measure
// of a MIP point.
#include <gtest/gtest.h>

#include "clib/base/model_internal.h"
#include "postsolve_fixture.h"

using SolutionInfo = PostsolveTest;

TEST_F(SolutionInfo, LPRecordAfterASolve) {
  ASSERT_EQ(solve(tiny_lp(), VQ_METHOD_PSIMPLEX), VQ_STATUS_BASIC_OPTIMAL);
  int method = -9, spx = -1, bar = -1, nlp = -1, ps = 0, ds = 0, bs = 0;
  double t = -1, pobj = 0, dobj = 0, pinf = 1, dinf = 1;
  ASSERT_EQ(VQgetSolutionInfo(model, &method, &t, &spx, &bar, &nlp, &ps, &ds, &bs, &pobj, &dobj, &pinf, &dinf), 0);
  EXPECT_EQ(method, VQ_METHOD_PSIMPLEX);
  EXPECT_GE(spx, 1);
  EXPECT_EQ(bar, 0);
  EXPECT_EQ(bs, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(pobj, -2.8, 1e-9);
  EXPECT_NEAR(dobj, -2.8, 1e-9);
  EXPECT_GE(t, 0.0);
  // Every output may be null.
  EXPECT_EQ(VQgetSolutionInfo(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(VQgetSolutionInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr),
            2010);
}

TEST_F(SolutionInfo, RecordsWithoutASolution) {
  ASSERT_EQ(tiny_lp().load(model), 0);
  ASSERT_EQ(VQallocateSolution(model), 0);
  SolutionRecord *s = model->sol;
  s->nSolStatus = VQ_STATUS_UNLOADED;
  s->nMethod = 0;
  int method = 0, it = 5, st = 0;
  EXPECT_EQ(VQgetSolutionInfo(model, &method, nullptr, &it, nullptr, nullptr, &st, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr),
            2009);
  s->nMethod = -1;
  ASSERT_EQ(VQgetSolutionInfo(model, &method, nullptr, &it, nullptr, nullptr, &st, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(method, -1);
  EXPECT_EQ(it, 0);
  EXPECT_EQ(st, VQ_STATUS_UNLOADED);
}

TEST_F(SolutionInfo, MIPStatusAndInfeasibility) {
  DenseLP lp = tiny_lp();
  ASSERT_EQ(lp.load(model), 0);
  int status = 0;
  EXPECT_EQ(VQgetCurrentMIPSolutionInfo(model, &status, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr),
            2009);
  ASSERT_EQ(VQmipallocateSolution(model), 0);
  model->mipsol->MIPstatus = VQ_STATUS_INFEASIBLE;
  model->mipsol->nTermState = 2;  // more than one integer solution counted
  EXPECT_EQ(VQgetCurrentMIPSolutionInfo(model, &status, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr),
            0);
  EXPECT_EQ(status, VQ_STATUS_FEASIBLE);

  // A binary column at 0.7 and a row violated by 0.5.
  char types[2] = {'B', 'C'};
  model->pszVarTypes = types;
  double x[2] = {0.7, 2.0};  // x1 + 2x2 = 4.7 > 4
  double ii = -1, pi = -1;
  ASSERT_EQ(VQcalinfeasMIPsolution(model, &ii, &pi, x), 0);
  EXPECT_NEAR(ii, 0.3, 1e-12);
  EXPECT_NEAR(pi, 0.7, 1e-12);
  model->pszVarTypes = nullptr;
  EXPECT_EQ(VQcalinfeasMIPsolution(model, nullptr, &pi, x), 2010);
  // Without a point the MIP record must hold a solution.
  EXPECT_EQ(VQcalinfeasMIPsolution(model, &ii, &pi, nullptr), 2009);
}
