// Objective pool: the pool's first objective is the model's own, items read
// back as set, removal moves the last entry, and refusals.
#include <cmath>
#include <string>

#include "clib/base/model_objpool.h"
#include "clib/base/kkt_pool.h"
#include "model_fixture.h"

namespace {

class ObjPoolTest : public ModelTest {
 protected:
  double item(int idx, int id) {
    double v = -99;
    EXPECT_EQ(VQgetObjPoolParam(model, idx, id, &v), 0);
    return v;
  }
};

TEST_F(ObjPoolTest, FirstAdditionCreatesTheLpPoolWithTheModelObjective) {
  loaded();
  double c[] = {4, 0, 16, 0};
  ASSERT_EQ(VQaddObjPool(model, c, -1, 3, 0.0), 0);
  ASSERT_NE(model->pLPObjPool, nullptr);
  EXPECT_EQ(model->pMIPObjPool, nullptr);
  const ObjPoolList *l = model->pLPObjPool->objList;
  ASSERT_EQ(l->nCount, 2);
  EXPECT_EQ(item(0, VQ_IINFO_OBJRANK), -1);
  EXPECT_EQ(item(1, VQ_IINFO_OBJRANK), 3);
  EXPECT_EQ(item(1, VQ_IINFO_OBJPOOL_SENSE), -1);
  EXPECT_EQ(l->entries[1].padCoef[2], -16.0);  // maximise on a minimise model
  EXPECT_DOUBLE_EQ(l->entries[1].dScale, std::exp(3.0));
  EXPECT_EQ(item(1, VQ_DINFO_OBJRELTOL), std::ldexp(1.0, -52));
  double v = 0;
  EXPECT_EQ(VQgetObjPoolParam(model, 1, VQ_DINFO_OBJAUX, &v), 2024);
  int n = -1;
  ASSERT_EQ(VQgetObjPoolNumSol(model, 1, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(VQgetObjPoolNumSol(model, 2, &n), 2012);
  ASSERT_EQ(VQfreeObjPool(model), 0);
  EXPECT_EQ(model->pLPObjPool, nullptr);
  EXPECT_EQ(VQgetObjPoolNumSol(model, 0, &n), 2009);
}

TEST_F(ObjPoolTest, RefusalsAndTolerances) {
  loaded();
  double c[] = {1, 1, 1, 1};
  EXPECT_EQ(VQaddObjPool(model, c, 1, 0, -1), 2024);
  EXPECT_EQ(VQaddObjPool(model, c, 2, 1, -1), 2024);
  EXPECT_EQ(VQaddObjPool(model, c, 1, 1, 1.0), 2024);
  EXPECT_EQ(VQaddObjPool(nullptr, c, 1, 1, -1), 2010);
  ASSERT_EQ(VQaddObjPool(model, c, 1, 1, -1), 0);
  double def = 0;
  ASSERT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_MIP_RELOPTTOL, &def), 0);
  EXPECT_EQ(item(1, VQ_DINFO_OBJRELTOL), def);
  EXPECT_EQ(VQsetObjPoolParam(model, 1, VQ_DINFO_OBJABSTOL, -1), 2024);
  EXPECT_EQ(VQsetObjPoolParam(model, 1, VQ_IINFO_OBJPOOL_SENSE, 0), 2024);
  EXPECT_EQ(VQsetObjPoolParam(model, 5, VQ_DINFO_OBJWEIGHT, 1), 2012);
  EXPECT_EQ(VQsetObjPoolParam(model, 1, 12345, 1), 2024);
  ASSERT_EQ(VQsetObjPoolParam(model, 1, VQ_DINFO_OBJWEIGHT, 2.5), 0);
  EXPECT_EQ(item(1, VQ_DINFO_OBJWEIGHT), 2.5);
  ASSERT_EQ(VQsetObjPoolParam(model, 0, VQ_DINFO_OBJABSTOL, 0.25), 0);
  double abs = 0;
  ASSERT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_MIP_ABSOPTTOL, &abs), 0);
  EXPECT_EQ(abs, 0.25);
  EXPECT_EQ(VQsetObjPoolName(model, 1, std::string(33, 'n').c_str()), 2061);
  ASSERT_EQ(VQsetObjPoolName(model, 1, std::string(32, 'n').c_str()), 0);
  EXPECT_EQ(std::string(model->pLPObjPool->objList->entries[1].pszName), std::string(32, 'n'));
}

// Columns added after an objective was pooled: a sense change turns only
// the coefficients the objective holds.
TEST_F(ObjPoolTest, SenseChangeAfterAddedColumnsTurnsOnlyTheHeldCoefficients) {
  loaded();
  double c[] = {1, 2, 3, 4};
  ASSERT_EQ(VQaddObjPool(model, c, 1, 1, -1), 0);
  const int more = 2000;
  ASSERT_EQ(VQaddVariables(model, more, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr),
            0);
  ASSERT_EQ(VQsetObjPoolParam(model, 1, VQ_IINFO_OBJPOOL_SENSE, -1), 0);
  const ObjPoolEntry &e = model->pLPObjPool->objList->entries[1];
  EXPECT_EQ(e.nCoefs, 4);
  EXPECT_EQ(e.padCoef[3], -4.0);
  EXPECT_EQ(item(1, VQ_IINFO_OBJPOOL_SENSE), -1);
}

TEST_F(ObjPoolTest, RemovingMovesTheLastEntryIntoPlace) {
  loaded();
  double c1[] = {1, 0, 0, 0}, c2[] = {0, 2, 0, 0};
  ASSERT_EQ(VQaddObjPool(model, c1, 1, 1, -1), 0);
  ASSERT_EQ(VQaddObjPool(model, c2, 1, 2, -1), 0);
  ASSERT_EQ(VQremObjPool(model, 1), 0);
  EXPECT_EQ(item(1, VQ_IINFO_OBJRANK), 2);
  EXPECT_EQ(VQremObjPool(model, 2), 2012);
  ASSERT_EQ(VQremObjPool(model, 1), 0);
  ASSERT_EQ(VQremObjPool(model, 0), 0);
  EXPECT_EQ(VQremObjPool(model, 0), 2087);
}

TEST_F(ObjPoolTest, IntegerModelsUseTheMipPoolAndNonlinearModelsAreRefused) {
  loaded();
  char types[] = {'I', 'C', 'C', 'C'};
  ASSERT_EQ(VQloadVarType(model, types), 0);
  double c[] = {1, 1, 1, 1};
  ASSERT_EQ(VQaddObjPool(model, c, 1, 1, -1), 0);
  ASSERT_NE(model->pMIPObjPool, nullptr);
  EXPECT_EQ(model->pMIPObjPool->objList->entries[1].dAux, -1.0);
  EXPECT_EQ(VQloadSolutionAt(model, 1, 0), 2012);

  int r[] = {-1}, a[] = {0};
  double q[] = {1.0};
  ASSERT_EQ(VQloadQCData(model, 1, r, a, a, q), 0);
  EXPECT_EQ(VQaddObjPool(model, c, 1, 1, -1), 2029);
}

}  // namespace
