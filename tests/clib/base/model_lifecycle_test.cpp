// Model creation, registration, deletion, parameter copies and the small
// accessors.
#include <cstring>

#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

int list_length(Env *env) {
  int n = 0;
  for (ModelNode *p = env->modelList; p; p = p->next) ++n;
  return n;
}

TEST_F(ModelTest, CreateRegistersAndDeleteUnlinks) {
  EXPECT_EQ(model->nStatus, VQ_STATUS_UNLOADED);
  EXPECT_EQ(model->nObjSense, 1);
  EXPECT_EQ(model->nStringLenLmt, 20);
  EXPECT_EQ(model->useNameData, 1);
  EXPECT_EQ(model->cutsValid, 1);
  EXPECT_NE(model->cutpool, nullptr);
  EXPECT_NE(model->stats, nullptr);
  EXPECT_EQ(model->env, env);
  int rc;
  Model *second = VQcreateModel(env, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(list_length(env), 2);
  EXPECT_EQ(env->modelList->next->model, second);  // appended at the tail
  EXPECT_EQ(VQdeleteModel(&second), 0);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(VQdeleteModel(&second), 0);  // second delete sees null
  EXPECT_EQ(list_length(env), 1);
}

TEST_F(ModelTest, CreateArgumentErrors) {
  EXPECT_EQ(VQcreateModel(env, nullptr), nullptr);
  int rc = 0;
  EXPECT_EQ(VQcreateModel(nullptr, &rc), nullptr);
  EXPECT_EQ(rc, 2010);
  EXPECT_EQ(VQdeleteModel(nullptr), 0);
}

TEST_F(ModelTest, DeleteOfUnregisteredModelIs2015) {
  ModelNode *head = env->modelList;
  env->modelList = nullptr;
  Model *m = model;
  EXPECT_EQ(VQdeleteModel(&m), 2015);
  EXPECT_EQ(m, model);
  env->modelList = head;
}

TEST_F(ModelTest, ParameterBlocksAreIndependentCopies) {
  ASSERT_NE(model->SplexPam, nullptr);
  ASSERT_NE(model->SplexPam, env->SplexPam);
  int old = env->SplexPam->lp_printlevel;
  env->SplexPam->lp_printlevel = old + 7;
  EXPECT_EQ(model->SplexPam->lp_printlevel, old);
  model->SplexPam->lp_printlevel = old + 3;
  EXPECT_EQ(env->SplexPam->lp_printlevel, old + 7);
}

TEST_F(ModelTest, SetsStateAndMasterModel) {
  EXPECT_EQ(VQsetSETSStatei(nullptr, 0, 1), 2010);
  EXPECT_EQ(VQsetSETSStatei(model, 0, 1), 2012);  // no sets: no index valid
  model->nSETS = 2;
  EXPECT_EQ(VQsetSETSStatei(model, 2, 1), 2012);
  EXPECT_EQ(VQsetSETSStatei(model, 1, 2), 2025);
  EXPECT_EQ(VQsetSETSStatei(model, 1, 0), 0);
  EXPECT_EQ(model->paiSETSoff[1], 1);
  EXPECT_EQ(VQsetSETSStatei(model, 1, 1), 0);
  EXPECT_EQ(model->paiSETSoff[1], 0);
  EXPECT_EQ(VQgetMasterModel(model), nullptr);
  EXPECT_EQ(VQgetMasterModel(nullptr), nullptr);
}

TEST_F(ModelTest, ClearReleasesEverything) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  VQclearModel(model);
  EXPECT_EQ(model->env, env);
  EXPECT_EQ(model->nStatus, 0);
  EXPECT_EQ(model->sol, nullptr);
  EXPECT_EQ(model->padAcoef, nullptr);
  EXPECT_EQ(model->SplexPam, nullptr);
  EXPECT_EQ(model->cutpool, nullptr);
  EXPECT_EQ(model->dCoefMax, -1e30);
}

}  // namespace
