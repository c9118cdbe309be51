// Injected solutions read back through the getters, block structures and
// the task file name.
#include <vector>

#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

class SolutionLoadTest : public ModelTest {};

TEST_F(SolutionLoadTest, ModelStatusKeepsTheErrorCodeAndAllocatesTheRecord) {
  loaded();
  EXPECT_EQ(VQloadModelStatus(model, 8, 2005), 2025);
  EXPECT_EQ(model->nErrorCode, 2005);
  EXPECT_EQ(VQloadModelStatus(model, 1, 17), 2025);
  EXPECT_EQ(VQloadModelStatus(nullptr, 1, 0), 2010);
  ASSERT_EQ(model->sol, nullptr);
  ASSERT_EQ(VQloadModelStatus(model, 1, 0), 0);
  ASSERT_NE(model->sol, nullptr);
  EXPECT_EQ(model->sol->model_status, 1);
}

TEST_F(SolutionLoadTest, PrimalSolutionComputesWhatIsNotGiven) {
  loaded();
  // Row 1 (L, rhs 10) has activity x1 + x2 + x3 = 11.
  double x[] = {1, 5, 3, 3};
  ASSERT_EQ(VQloadPrimalSolution(model, VQ_STATUS_FEASIBLE, nullptr, x, nullptr, nullptr), 0);
  std::vector<double> sl(3), px(4);
  ASSERT_EQ(VQgetSlacks(model, sl.data()), 0);
  EXPECT_DOUBLE_EQ(sl[1], -1.0);
  EXPECT_DOUBLE_EQ(sl[0], -5.0);   // G row above its rhs: no violation
  EXPECT_DOUBLE_EQ(sl[2], -3.0);   // E row: |slack| 3
  EXPECT_DOUBLE_EQ(model->sol->dPinf, 4.0);
  EXPECT_DOUBLE_EQ(model->sol->dPobj, 0.5 + 1 + 10 + 9 + 12);
  ASSERT_EQ(VQgetPrimalSolution(model, px.data()), 0);
  EXPECT_EQ(px[1], 5.0);

  double obj = 7.0, inf = 0.0;
  EXPECT_EQ(VQloadPrimalSolution(model, 9, &obj, x, nullptr, &inf), 2025);
  ASSERT_EQ(VQloadPrimalSolution(model, VQ_STATUS_UNLOADED, &obj, x, nullptr, &inf), 0);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_UNLOADED);
  EXPECT_EQ(model->sol->dPobj, 0.0);
}

TEST_F(SolutionLoadTest, DualAndInfoLoads) {
  loaded();
  double x[] = {0, 0, 0, 0}, y[] = {1, 2, 3}, dj[] = {4, 5, 6, 7}, dobj = 9;
  ASSERT_EQ(VQloadPrimalSolution(model, VQ_STATUS_OPTIMAL, nullptr, x, nullptr, nullptr), 0);
  ASSERT_EQ(VQloadDualSolution(model, VQ_STATUS_OPTIMAL, &dobj, y, dj, nullptr), 0);
  std::vector<double> gy(3), gd(4);
  ASSERT_EQ(VQgetDualSolution(model, gy.data()), 0);
  EXPECT_EQ(gy[2], 3.0);
  ASSERT_EQ(VQgetReducedCosts(model, gd.data()), 0);
  EXPECT_EQ(gd[3], 7.0);
  EXPECT_EQ(VQloadDualSolution(model, 7, &dobj, y, dj, nullptr), 2025);
  model->nCallbackMark = 1;
  EXPECT_EQ(VQloadDualSolution(model, 1, &dobj, y, dj, nullptr), 2015);
  EXPECT_EQ(VQloadSolutionInfo(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
            2015);
  model->nCallbackMark = 0;

  int before = model->sol->nDualStatus, pst = VQ_STATUS_FEASIBLE;
  ASSERT_EQ(VQloadSolutionInfo(model, nullptr, nullptr, nullptr, nullptr, nullptr, &pst, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_FEASIBLE);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_FEASIBLE);
  EXPECT_EQ(model->sol->nDualStatus, before);
  int it = 12;
  ASSERT_EQ(VQloadSolutionInfo(model, nullptr, nullptr, &it, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(model->sol->dSimplexIters, 12.0);
}

TEST_F(SolutionLoadTest, MipSolutionInfoNeedsTheRecord) {
  loaded();
  int st = VQ_STATUS_OPTIMAL, gom = 3;
  auto load = [&]() {
    return VQloadMIPSolutionInfo(model, nullptr, &st, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &gom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  };
  EXPECT_EQ(load(), 2009);
  ASSERT_EQ(VQmipallocateSolution(model), 0);
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(model->mipsol->MIPstatus, VQ_STATUS_OPTIMAL);
  EXPECT_EQ(model->mipsol->nCuts[5], 3);
  EXPECT_EQ(VQloadMultiStartSolution(model, 0), 2009);
  EXPECT_EQ(VQloadGASolution(model, 0), 2009);
}

TEST_F(SolutionLoadTest, BlockStructures) {
  loaded();
  int rb[] = {0, 1, 1}, cb[] = {0, 0, 1, 2};
  EXPECT_EQ(VQloadBlockStructure(model, 2, rb, cb, 1), 2012);
  EXPECT_EQ(model->blockinfo, nullptr);
  EXPECT_EQ(VQloadBlockStructure(model, 0, rb, cb, 1), 2025);
  EXPECT_EQ(VQloadBlockStructure(model, 2, rb, cb, 7), 2025);
  int cb2[] = {0, 0, 1, 1};
  ASSERT_EQ(VQloadBlockStructure(model, 2, rb, cb2, 3), 0);
  int nb = 0, type = 0, gr[3], gc[4];
  ASSERT_EQ(VQgetBlockStructure(model, &nb, gr, gc, &type), 0);
  EXPECT_EQ(nb, 2);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(gc[2], 1);
  EXPECT_EQ(model->blockinfo->ppBlockCols[1][1], 3);
  EXPECT_EQ(model->blockinfo->ppBlockRows[1][0], 1);

  int rs[] = {0, 1, 3}, cs[] = {0, 2, 4};
  ASSERT_EQ(VQloadTemporalBlockStructure(model, 2, rs, cs, 2), 0);
  ASSERT_EQ(VQgetBlockStructure(model, &nb, gr, gc, &type), 0);
  EXPECT_EQ(gr[0], 0);
  EXPECT_EQ(gr[1], 1);
  EXPECT_EQ(gc[1], 0);
  EXPECT_EQ(gc[2], 1);
  EXPECT_EQ(VQloadTemporalBlockStructure(model, -1, rs, cs, 2), 2025);
  EXPECT_EQ(model->blockinfo, nullptr);
}

TEST_F(SolutionLoadTest, TaskFileName) {
  ASSERT_EQ(VQsetTaskFile(model, "task.ptf"), 0);
  EXPECT_STREQ(model->pszTaskFile, "task.ptf");
  std::string longName(1024, 'a');
  EXPECT_EQ(VQsetTaskFile(model, longName.c_str()), 2025);
  EXPECT_STREQ(model->pszTaskFile, "task.ptf");
  ASSERT_EQ(VQsetTaskFile(model, nullptr), 0);
  EXPECT_EQ(model->pszTaskFile, nullptr);
}

}  // namespace
