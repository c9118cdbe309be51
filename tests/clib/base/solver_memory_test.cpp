// Release of solver memory and compaction of the model's storage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model_internal.h"
#include "clib/base/solve_services.h"
#include "postsolve_fixture.h"

using SolverMemory = PostsolveTest;

TEST_F(SolverMemory, ReleaseIsRepeatableAndTheNextSolveRebuilds) {
  VQfreeSolverMemory(nullptr);
  ASSERT_EQ(tiny_lp().load(model), 0);
  VQfreeSolverMemory(model);  // never solved: nothing to free
  VQfreeSolverMemory(model);
  int status = -1;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &status), 0);
  ASSERT_NE(model->glp, nullptr);
  VQfreeSolverMemory(model);
  EXPECT_EQ(model->glp, nullptr);
  VQfreeSolverMemory(model);
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_DSIMPLEX, &status), 0);
  EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-9);
  VQfreeSolutionMemory(model);
  EXPECT_EQ(model->sol, nullptr);
  VQfreeSolutionMemory(model);
}

TEST_F(SolverMemory, CompressModelGivesUpSpareRoom) {
  const DenseLP lp = tiny_lp();
  ASSERT_EQ(lp.load(model), 0);
  int extra[2] = {3, 5};
  ASSERT_EQ(vqi_add_empty_spaces_acolumns(model, extra), 0);
  ASSERT_EQ(VQcompressModel(model), 0);
  EXPECT_EQ(model->paiAcols[0], 0);
  EXPECT_EQ(model->paiAcols[1], 2);
  EXPECT_EQ(model->paiAcols[2], 4);
  EXPECT_EQ(model->nAnnz, 4);
  int status = -1;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &status), 0);
  EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-9);
  // Without spare room nothing moves.
  std::vector<int> before(model->paiArows, model->paiArows + 4);
  ASSERT_EQ(VQcompressModel(model), 0);
  EXPECT_EQ(std::vector<int>(model->paiArows, model->paiArows + 4), before);
}

TEST_F(SolverMemory, CompressQCDropsEmptyBlocks) {
  ASSERT_EQ(tiny_lp().load(model), 0);
  // Three quadratic blocks (objective, row 0, row 1); the middle one emptied.
  model->nQCrows = 3;
  int *blocks = static_cast<int *>(calloc(9, sizeof(int)));
  model->panQCrowNnz = blocks;
  model->paiQCrowIdx = blocks + 3;
  model->paiQCrowBeg = blocks + 6;
  const int cnt[3] = {1, 0, 2}, idx[3] = {-1, 0, 1}, beg[3] = {0, 1, 3};
  for (int b = 0; b < 3; ++b) {
    blocks[b] = cnt[b];
    blocks[3 + b] = idx[b];
    blocks[6 + b] = beg[b];
  }
  model->paiQCrowPos = static_cast<int *>(calloc(3, sizeof(int)));
  model->paiQCrowPos[0] = 1;
  model->paiQCrowPos[2] = 3;
  const int rows[5] = {-1, 0, 0, 1, 1}, c1[5] = {0, 9, 9, 0, 1}, c2[5] = {0, 9, 9, 1, 1};
  const double q[5] = {1, 9, 9, 2, 3};
  model->paiQCrows = static_cast<int *>(malloc(sizeof rows));
  model->paiQCcols1 = static_cast<int *>(malloc(sizeof c1));
  model->paiQCcols2 = static_cast<int *>(malloc(sizeof c2));
  model->padQCcoef = static_cast<double *>(malloc(sizeof q));
  memcpy(model->paiQCrows, rows, sizeof rows);
  memcpy(model->paiQCcols1, c1, sizeof c1);
  memcpy(model->paiQCcols2, c2, sizeof c2);
  memcpy(model->padQCcoef, q, sizeof q);
  model->nQCnnz = 3;
  model->qcCompressDue = 1;
  compressQC(model);
  EXPECT_EQ(model->nQCrows, 2);
  EXPECT_EQ(model->nQCnnz, 3);
  EXPECT_EQ(model->qcCompressDue, 0);
  EXPECT_EQ(model->paiQCrowIdx[1], 1);
  EXPECT_EQ(model->paiQCrowBeg[1], 1);
  EXPECT_EQ(model->panQCrowNnz[1], 2);
  EXPECT_EQ(model->padQCcoef[1], 2);
  EXPECT_EQ(model->padQCcoef[2], 3);
  EXPECT_EQ(model->paiQCcols1[2], 1);
  EXPECT_EQ(model->paiQCrowPos[2], 2);
  EXPECT_EQ(model->paiQCrowPos[1], 0);
  // Freed with the model's quadratic store.
  model->nQCnnz = 0;
}
