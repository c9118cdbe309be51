// Storage capacities and spare room inside matrix columns.
#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, AllocSizesGrowKeepAndNeverShrinkBelowData) {
  loaded();
  EXPECT_EQ(VQsetProbAllocSizes(model, -1, -1, -1, -1, -1, -1), 0);
  EXPECT_EQ(model->nVarsAlloc, 4);
  ASSERT_EQ(VQsetProbAllocSizes(model, 50, 40, -1, 500, -1, -1), 0);
  EXPECT_EQ(model->nVarsAlloc, 50);
  EXPECT_EQ(model->nConsAlloc, 40);
  EXPECT_EQ(model->nAnnzAlloc, 500);
  EXPECT_EQ(model->padC[3], 4);  // data kept
  EXPECT_EQ(model->paiAcols[4], 7);
  EXPECT_EQ(model->padB[2], 4);
  EXPECT_EQ(model->paiArows[6], 1);
  ASSERT_EQ(VQsetProbAllocSizes(model, 2, 1, -1, 3, -1, -1), 0);
  EXPECT_EQ(model->nVarsAlloc, 4);  // never below the data
  EXPECT_EQ(model->nConsAlloc, 3);
  EXPECT_EQ(model->nAnnzAlloc, 8);  // max(size, used) + 1
  EXPECT_EQ(model->padU[2], 5);
  EXPECT_EQ(VQsetProbAllocSizes(nullptr, 1, 1, 1, 1, 1, 1), 2010);
}

TEST_F(ModelTest, NameAllocSizesNeverShrink) {
  loaded();
  ASSERT_EQ(VQsetProbNameAllocSizes(model, 100, 50), 0);
  EXPECT_EQ(model->nVarNameBufLen, 100);
  EXPECT_EQ(model->nConNameBufLen, 50);
  ASSERT_EQ(VQsetProbNameAllocSizes(model, 10, 10), 0);
  EXPECT_EQ(model->nVarNameBufLen, 100);
}

TEST_F(ModelTest, EmptySpacesOpenRoomAfterEachColumn) {
  loaded();
  int none[] = {0, 0, 0, 0};
  ASSERT_EQ(VQaddEmptySpacesAcolumns(model, none), 0);
  EXPECT_EQ(model->paiAcols[4], 7);
  int extra[] = {2, 0, 1, 0};
  ASSERT_EQ(VQaddEmptySpacesAcolumns(model, extra), 0);
  EXPECT_EQ(model->paiAcols[0], 0);
  EXPECT_EQ(model->paiAcols[1], 4);  // 2 entries + 2 spare
  EXPECT_EQ(model->paiAcols[2], 6);
  EXPECT_EQ(model->paiAcols[3], 9);  // 2 entries + 1 spare
  EXPECT_EQ(model->paiAcols[4], 10);
  EXPECT_GE(model->nAnnzAlloc, 10);
  EXPECT_EQ(model->paiArows[6], 1);  // column 2 moved with its entries
  EXPECT_EQ(model->padAcoef[7], 2);
  EXPECT_EQ(model->paiArows[9], 1);
  EXPECT_EQ(model->cutsValid, 0);
  ASSERT_EQ(VQaddEmptySpacesAcolumns(model, extra), 0);  // room already there
  EXPECT_EQ(model->paiAcols[4], 10);
}

TEST_F(ModelTest, QuadraticAndNonlinearCapacities) {
  loaded();
  ASSERT_EQ(VQsetProbAllocSizes(model, -1, -1, 5, -1, 20, 10), 0);
  EXPECT_EQ(model->nQCrowsAlloc, 5);
  EXPECT_EQ(model->nQCnnzAlloc, 20);
  EXPECT_EQ(model->nNLPnnzAlloc, 10);
  ASSERT_NE(model->paiNLPcols, nullptr);
  ASSERT_EQ(VQsetProbAllocSizes(model, -1, -1, 0, -1, -1, 0), 0);  // no rows in use: freed
  EXPECT_EQ(model->nQCrowsAlloc, 0);
  EXPECT_EQ(model->panQCrowNnz, nullptr);
  EXPECT_EQ(model->paiNLPcols, nullptr);
}

}  // namespace
