// Information items: library items without a model, absence answers before
// a solve, values read from the solution records, truncation and the
// classification predicates.
#include <gtest/gtest.h>

#include <cstring>

#include "model_fixture.h"
#include "clib/base/model_info.h"
#include "clib/base/model_internal.h"

namespace {

TEST(InfoNoModel, LibraryItemsAndNullResult) {
  int v = -1;
  struct Case {
    int id, value;
  } cases[] = {{990, 1}, {991, 0}, {992, 0}, {993, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(VQgetInfo(nullptr, c.id, &v), 0) << c.id;
    EXPECT_EQ(v, c.value) << c.id;
  }
  EXPECT_EQ(VQgetInfo(nullptr, VQ_IINFO_OBJSENSE, &v), 2010);
  EXPECT_EQ(VQgetInfo(nullptr, VQ_IINFO_NUM_CONS, &v), 2010);
  char text[64] = "";
  EXPECT_EQ(VQgetInfo(nullptr, 11242, text), 0);
  EXPECT_STREQ(text, "*?*");
  EXPECT_EQ(VQgetInfo(nullptr, 11236, text), 0);
  EXPECT_STRNE(text, "");
  // A null result answers 0 and writes nothing, with or without a model.
  EXPECT_EQ(VQgetInfo(nullptr, 12345, nullptr), 0);
}

class InfoTest : public ModelTest {};

TEST_F(InfoTest, AbsenceAnswersBeforeSolve) {
  int st = -1;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_MODEL_STATUS, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_UNLOADED);
  loaded();
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_MODEL_STATUS, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_LOADED);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_NUM_CONS, nullptr), 0);

  double d = 0;
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_POBJ, &d), 2009);
  EXPECT_EQ(d, 1e30);
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_DOBJ, &d), 2009);
  EXPECT_EQ(d, -1e30);
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_PINFEAS, &d), 2009);
  EXPECT_EQ(d, 1e30);
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_DINFEAS, &d), 2009);
  EXPECT_EQ(d, 1e30);
  // Maximisation flips the placeholders.
  model->nObjSense = -1;
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_POBJ, &d), 2009);
  EXPECT_EQ(d, -1e30);
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_MIP_OBJ, &d), 2009);
  EXPECT_EQ(d, -1e30);
  model->nObjSense = 1;

  int v = -1;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_SIM_ITER, &v), 2009);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_NUM_SUF_ROWS, &v), 2009);  // no IIS record, no parent
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_MIP_THREADS, &v), 2009);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(VQgetInfo(model, 12000, &d), 2009);  // no profiler tables
}

TEST_F(InfoTest, DimensionsAndStatistics) {
  loaded();
  struct Case {
    int id, value;
  } cases[] = {{VQ_IINFO_NUM_CONS, 3},   {VQ_IINFO_NUM_VARS, 4},   {VQ_IINFO_NUM_NONZ, 7},
               {VQ_IINFO_NUM_CONS_L, 1}, {VQ_IINFO_NUM_CONS_E, 1}, {VQ_IINFO_NUM_CONS_G, 1},
               {VQ_IINFO_NUM_CONT, 4},   {VQ_IINFO_NUM_BIN, 0},    {VQ_IINFO_NUM_VARS_LUB, 1},
               {VQ_IINFO_NUM_VARS_LB, 3}, {11001, 4}};
  for (const Case &c : cases) {
    int v = -1;
    EXPECT_EQ(VQgetInfo(model, c.id, &v), 0) << c.id;
    EXPECT_EQ(v, c.value) << c.id;
  }
  char cls[16] = "";
  EXPECT_EQ(VQgetInfo(model, 11242, cls), 0);
  EXPECT_STREQ(cls, "LP");
  int sense = 0;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_OBJSENSE, &sense), 0);
}

TEST_F(InfoTest, SolutionRecordValues) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  SolutionRecord *s = model->sol;
  s->model_status = VQ_STATUS_OPTIMAL;
  s->dPobj = 12.5;
  s->dSimplexIters = 42;
  s->dBarrierIters = 3;
  s->nMethod = 3;
  s->dElapsed = 2.9;
  double d = 0;
  int v = 0;
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_POBJ, &d), 0);
  EXPECT_EQ(d, 12.5);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_SIM_ITER, &v), 0);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(VQgetInfo(model, 11244, &d), 0);
  EXPECT_EQ(d, 45.0);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_METHOD, &v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_ELAPSED_TIME, &v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_MODEL_STATUS, &v), 0);
  EXPECT_EQ(v, VQ_STATUS_OPTIMAL);

  // Thread-load text: shares of the summed work.
  char text[256] = "";
  EXPECT_EQ(VQgetInfo(model, 11235, text), 2009);  // no work amounts
  s->nThreadsSim = 2;
  s->nThreadWork = 2;
  s->dThreadWork[0] = 3;
  s->dThreadWork[1] = 1;
  EXPECT_EQ(VQgetInfo(model, 11235, text), 0);
  EXPECT_STREQ(text, "|75%|25%|");
}

TEST_F(InfoTest, MipRecordCountsAndGap) {
  loaded();
  ASSERT_EQ(VQmipallocateSolution(model), 0);
  MIPSolutionRecord *s = model->mipsol;
  s->dSimplexIters = 3e9;
  int v = 0;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_MIP_SIM_ITER, &v), 0);
  EXPECT_EQ(v, 2147483647);

  s->MIPstatus = VQ_STATUS_OPTIMAL;
  s->dObj = 10;
  s->dBestBound = 9;
  double d = 0;
  EXPECT_EQ(VQgetInfo(model, 11358, &d), 0);
  EXPECT_NEAR(d, 0.1, 1e-12);
  s->dBestBound = 1e30;
  EXPECT_EQ(VQgetInfo(model, 11358, &d), 0);
  EXPECT_EQ(d, 1e30);

  // While a search runs the interim status and incumbent answer.
  s->nInterim = 1;
  s->nInterimStatus = VQ_STATUS_UNKNOWN;
  EXPECT_EQ(VQgetInfo(model, VQ_IINFO_MIP_STATUS, &v), 0);
  EXPECT_EQ(v, VQ_STATUS_UNKNOWN);
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_MIP_OBJ, &d), 2009);
  s->nInterimStatus = VQ_STATUS_FEASIBLE;
  s->dInterimObj = 7;
  EXPECT_EQ(VQgetInfo(model, VQ_DINFO_MIP_OBJ, &d), 0);
  EXPECT_EQ(d, 7);
}

TEST(InfoPredicates, SetsAreDisjointAndCounted) {
  int nInt = 0, nDou = 0, nStr = 0;
  for (int id = 0; id < 30000; ++id) {
    int a = int_info_ok(id), b = dou_info_ok(id), c = string_info_ok(id);
    EXPECT_LE(a + b + c, 1) << id;
    nInt += a, nDou += b, nStr += c;
  }
  EXPECT_EQ(nInt, 308);
  EXPECT_EQ(nDou, 144);
  EXPECT_EQ(nStr, 15);
  EXPECT_EQ(string_par_ok(11233), 0);
}

}  // namespace
