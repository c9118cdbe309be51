// Solution, basis, dimension and status getters.
#include <cstring>
#include <string>

#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

class SolvedModelTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    loaded();
    ASSERT_EQ(VQallocateSolution(model), 0);
    SolutionRecord *s = model->sol;
    for (int j = 0; j < 4; ++j) {
      s->padX[j] = j + 1;
      s->padDj[j] = -j;
      s->panColBasis[j] = j;
    }
    for (int i = 0; i < 3; ++i) {
      s->padY[i] = 10 + i;
      s->padSlack[i] = 20 + i;
      s->panRowBasis[i] = -1;
    }
    s->dPobj = 42;
    s->model_status = VQ_STATUS_OPTIMAL;
    s->nSolStatus = VQ_STATUS_BASIC_OPTIMAL;
    s->nBasisStatus = VQ_STATUS_BASIC_OPTIMAL;
  }
};

TEST_F(SolvedModelTest, VectorsAreCopied) {
  double x[4], y[3], sl[3], dj[4], obj = 0;
  ASSERT_EQ(VQgetPrimalSolution(model, x), 0);
  EXPECT_EQ(x[3], 4);
  ASSERT_EQ(VQgetDualSolution(model, y), 0);
  EXPECT_EQ(y[2], 12);
  ASSERT_EQ(VQgetSlacks(model, sl), 0);
  EXPECT_EQ(sl[0], 20);
  ASSERT_EQ(VQgetReducedCosts(model, dj), 0);
  EXPECT_EQ(dj[2], -2);
  ASSERT_EQ(VQgetReducedCostsCone(model, dj), 0);
  EXPECT_EQ(dj[2], 0);
  ASSERT_EQ(VQgetObjective(model, &obj), 0);
  EXPECT_EQ(obj, 42);
  double v[4];
  ASSERT_EQ(VQgetSolution(model, VQ_SOLVEC_PRIMAL, v), 0);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(VQgetSolution(model, 10, v), 0);
  EXPECT_EQ(VQgetSolution(model, VQ_SOLVEC_IPM_PRIMAL, v), 2009);  // no interior solution kept
  int cs[4], rs[3];
  ASSERT_EQ(VQgetBasis(model, cs, rs), 0);
  EXPECT_EQ(cs[3], 3);
  EXPECT_EQ(rs[0], -1);
}

TEST_F(SolvedModelTest, WithheldWhenNotAvailable) {
  double x[4], obj;
  EXPECT_EQ(VQgetPrimalSolution(model, nullptr), 2010);
  EXPECT_EQ(VQgetPrimalSolution(nullptr, x), 2010);
  model->nCallbackMark = -1;  // callback of a presolve working copy
  EXPECT_EQ(VQgetPrimalSolution(model, x), 2009);
  EXPECT_EQ(VQgetSolutionStatus(model, nullptr), 2009);
  model->nCallbackMark = 0;
  model->sol->model_status = VQ_STATUS_INFORUNB;
  EXPECT_EQ(VQgetPrimalSolution(model, x), 2009);
  EXPECT_EQ(VQgetObjective(model, &obj), 2009);
  EXPECT_EQ(VQgetSolution(model, VQ_SOLVEC_PRIMAL, x), 2009);
  model->sol->model_status = VQ_STATUS_OPTIMAL;
  model->sol->nSolStatus = VQ_STATUS_UNLOADED;
  EXPECT_EQ(VQgetReducedCosts(model, x), 2009);
  VQdeleteSolution(&model->sol);
  int st;
  EXPECT_EQ(VQgetSolutionStatus(model, &st), 2009);
  EXPECT_EQ(VQgetMIPSolutionStatus(model, &st), 2009);
}

TEST_F(SolvedModelTest, MIPStatusAndSolution) {
  ASSERT_EQ(VQmipallocateSolution(model), 0);
  MIPSolutionRecord *s = model->mipsol;
  EXPECT_EQ(s->MIPstatus, VQ_STATUS_UNKNOWN);
  s->nTermState = 2;
  int st = 0;
  ASSERT_EQ(VQgetMIPSolutionStatus(model, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_FEASIBLE);
  double obj, x[4];
  EXPECT_EQ(VQgetMIPSolution(model, &obj, x), 2009);  // MIPstatus itself has no solution
  s->MIPstatus = VQ_STATUS_OPTIMAL;
  s->dObj = 7;
  s->padX[2] = 3;
  ASSERT_EQ(VQgetMIPSolution(model, &obj, x), 0);
  EXPECT_EQ(obj, 7);
  EXPECT_EQ(x[2], 3);
  EXPECT_EQ(VQgetMIPBasis(model, nullptr, nullptr), 2010);
  double y[3];
  // A failing dual computation leaves no arrays behind.
  if (VQgetMIPDualSolution(model, y) != 0) {
    EXPECT_EQ(s->padY, nullptr);
    EXPECT_EQ(s->panRowBasis, nullptr);
  }
}

TEST_F(SolvedModelTest, DimensionsAndNames) {
  char *vars[] = {(char *)"x", (char *)"yy", (char *)"z", (char *)"w"};
  ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, vars, nullptr), 0);
  int nv, nc, nz, vlen, clen;
  ASSERT_EQ(VQgetDimensions(model, &nv, &nc, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, &vlen, &clen,
                            nullptr),
            0);
  EXPECT_EQ(nv, 4);
  EXPECT_EQ(nc, 3);
  EXPECT_EQ(nz, 7);
  EXPECT_EQ(vlen, 9);
  EXPECT_EQ(clen, 0);
  int rc;
  Model *fresh = VQcreateModel(env, &rc);
  EXPECT_EQ(VQgetDimensions(fresh, &nv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr),
            2009);
  VQdeleteModel(&fresh);
}

TEST_F(SolvedModelTest, AnalysisRecords) {
  int a, b, rows[3], cols[4], types[4];
  EXPECT_EQ(VQgetIIS(model, &a, &b, rows, &a, &b, cols, types), 2009);
  ASSERT_EQ(VQallocateIISInfo(model), 0);
  model->iisinfo->nIISRows = 1;
  model->iisinfo->paiRows[0] = 2;
  model->iisinfo->nIISBnds = 1;
  model->iisinfo->paiBndCols[0] = 3;
  model->iisinfo->paiBndTypes[0] = -1;
  ASSERT_EQ(VQgetIIS(model, &a, &b, rows, nullptr, nullptr, cols, types), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(rows[0], 2);
  EXPECT_EQ(cols[0], 3);
  EXPECT_EQ(types[0], -1);
  ASSERT_EQ(VQallocateBlockInfo(&model->blockinfo, 3, 4), 0);
  model->blockinfo->nBlocks = 2;
  int nb, rb[3], cb[4], t;
  ASSERT_EQ(VQgetBlockStructure(model, &nb, rb, cb, &t), 0);
  EXPECT_EQ(nb, 2);
  EXPECT_EQ(t, 1);
}

TEST_F(ModelTest, EnvironmentQueriesAndTexts) {
  int n = -1;
  EXPECT_EQ(VQgetEnvModelCount(nullptr, &n), 2009);
  ASSERT_EQ(VQgetEnvModelCount(env, &n), 0);
  EXPECT_EQ(n, 1);
  pVQmodel list[2] = {};
  ASSERT_EQ(VQgetEnvModelList(env, list), 0);
  EXPECT_EQ(list[0], model);
  pVQenv e = nullptr;
  EXPECT_EQ(VQgetModelEnv(nullptr, &e), 2009);
  ASSERT_EQ(VQgetModelEnv(model, &e), 0);
  EXPECT_EQ(e, env);
  char ver[256], build[256];
  VQgetVersionInfo(ver, build);
  EXPECT_STREQ(ver, "1.0.0.000");
  EXPECT_NE(std::string(build).find("Platform Linux 64x86 (D)"), std::string::npos);
  EXPECT_NE(std::string(build).find("Nonlinear Solver Version 3.119I"), std::string::npos);
  char arch[64];
  EXPECT_EQ(VQgetLibArch(arch, nullptr), 11);
  EXPECT_EQ(VQgetLibArch(nullptr, nullptr), 'D');
}

TEST_F(ModelTest, ModelTypeAndClass) {
  loaded();
  int t;
  ASSERT_EQ(VQI_get_model_type(model, &t), 0);
  EXPECT_EQ(t, 10);
  char types[] = {'B', 'C', 'C', 'C'};
  ASSERT_EQ(VQloadVarType(model, types), 0);
  EXPECT_STREQ(VQI_model_type_str(model), "MILP");
  model->nQCnnz = 1;
  model->nConeNnz = 1;
  ASSERT_EQ(VQI_get_model_type(model, &t), 0);
  EXPECT_EQ(t, 17);
  model->nQCnnz = model->nConeNnz = 0;
}

}  // namespace
