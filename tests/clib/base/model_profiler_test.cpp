// Profiler tables: creation from the schemas, reading regions back, sharing
// between models and the release rules that keep shared tables valid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clib/base/model_profiler.h"
#include "model_fixture.h"

namespace {

class ProfilerTest : public ModelTest {};

TEST_F(ProfilerTest, ReadRegionsAndSchemaNames) {
  int calls = -1;
  double t = -1;
  EXPECT_EQ(VQgetProfilerInfo(model, 12000, &calls, &t), 2009);  // no tables yet
  ASSERT_EQ(VQIprofNew(model), 0);
  EXPECT_EQ(VQgetProfilerInfo(model, 12500, &calls, &t), 2009);
  EXPECT_EQ(VQgetProfilerInfo(nullptr, 12000, &calls, &t), 2010);
  model->profRegions[9].nCalls = 4;
  model->profRegions[9].dTime = 1.5;
  EXPECT_EQ(VQgetProfilerInfo(model, 12009, &calls, &t), 0);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(VQIprofNew(model), 2030);  // keeps the counts
  EXPECT_EQ(model->profRegions[9].nCalls, 4);
  EXPECT_STREQ(VQgetProfilerContext(model, 12009), "f_VQI_lufactor");
  EXPECT_STREQ(VQgetProfilerContext(model, 12060), "f_lu_begin");
  EXPECT_STREQ(VQgetProfilerContext(model, 12101), "mip root lp");
  EXPECT_STREQ(VQgetProfilerContext(model, 12047), "sz_context_description_047");
  EXPECT_EQ(VQgetProfilerContext(model, 12500), nullptr);
  EXPECT_STREQ(model->profCounters[0].szName, "mark simplex counters");
  // The information items reach the region time.
  double d = 0;
  EXPECT_EQ(VQgetInfo(model, 12009, &d), 0);
  EXPECT_EQ(d, 1.5);
}

TEST_F(ProfilerTest, SharedTablesSurviveEitherDeletion) {
  int rc = 0;
  Model *other = VQcreateModel(env, &rc);
  ASSERT_EQ(VQIprofNew(model), 0);
  ASSERT_EQ(VQIprofHook(other, model), 0);
  other->profRegions[1].nCalls = 2;
  ASSERT_EQ(VQdeleteModel(&other), 0);  // the borrower frees nothing
  int calls = 0;
  EXPECT_EQ(VQgetProfilerInfo(model, 12001, &calls, nullptr), 0);
  EXPECT_EQ(calls, 2);

  // Deleting the owner unhooks the borrower.
  other = VQcreateModel(env, &rc);
  ASSERT_EQ(VQIprofHook(other, model), 0);
  ASSERT_EQ(VQdeleteModel(&model), 0);
  EXPECT_EQ(other->profRegions, nullptr);
  EXPECT_EQ(VQgetProfilerInfo(other, 12001, &calls, nullptr), 2009);
  VQdeleteModel(&other);
}

TEST_F(ProfilerTest, AccumulateAndDisplay) {
  int rc = 0;
  Model *worker = VQcreateModel(env, &rc);
  ASSERT_EQ(VQIprofNew(model), 0);
  ASSERT_EQ(VQIprofNew(worker), 0);
  worker->profRegions[3].nCalls = 2;
  worker->profRegions[3].dTime = 0.25;
  model->profRegions[3].nCalls = 1;
  EXPECT_EQ(VQIprofAccum(model, worker), 0);
  EXPECT_EQ(model->profRegions[3].nCalls, 3);
  EXPECT_EQ(model->profRegions[3].dTime, 0.25);
  VQdeleteModel(&worker);

  std::vector<std::string> lines;
  VQsetModelLogfunc(model, [](Model *, const char *t, void *d) { static_cast<std::vector<std::string> *>(d)->push_back(t); },
                    &lines);
  VQsetModelIntParameter(model, VQ_IPARAM_PROFILER_LEVEL, 0x80);
  EXPECT_EQ(VQIprofDisplayMode(model, 128), 0);
  ASSERT_EQ(lines.size(), 4u);  // header, two title lines, the one region with calls
  EXPECT_NE(lines[0].find("region f_spx_begin-f_spx_end"), std::string::npos);
  EXPECT_NE(lines[3].find("f_VQI_ftran_ylist (003)          3"), std::string::npos);
  int first = -1, last = -1;
  EXPECT_EQ(VQIprofGetModeRange(256, &first, &last), 79);
  EXPECT_EQ(first, 60);
}

}  // namespace
