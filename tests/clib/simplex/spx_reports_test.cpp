// Solution status reports: the LP summary's status sentence, the preset
// values and error line of a summary whose items cannot be read, and the
// enabled-cuts table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_reports.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

void capture(pVQmodel, const char *text, void *data) { *static_cast<std::string *>(data) += text; }

class ReportTest : public EnvModelTest {
 protected:
  std::string out;
  void solve_tiny() {
    std::vector<double> c = {-1, -1}, b = {4, 6}, a = {1, 3, 2, 1}, l = {0, 0}, u = {1e30, 1e30};
    std::vector<int> beg = {0, 2, 4}, rows = {0, 1, 0, 1};
    char types[] = "LL";
    ASSERT_EQ(VQloadLPData(model, 2, 2, 1, 0.0, c.data(), b.data(), types, 4, beg.data(), nullptr,
                           a.data(), rows.data(), l.data(), u.data()),
              0);
    int st = 0;
    ASSERT_EQ(VQoptimize(model, VQ_METHOD_PSIMPLEX, &st), 0);
    VQsetModelLogfunc(model, capture, &out);
    out.clear();
  }
};

}  // namespace

TEST_F(ReportTest, LpSummaryEndsWithTheStatusSentence) {
  solve_tiny();
  VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, 1);
  struct Case {
    int status;
    const char *tail;
  } cases[] = {{2, "\nBasic solution is optimal.\n"}, {7, "\nModel status is unknown (7).\n"},
               {6, "\nModel is infeasible or unbounded.\n"}};
  for (const Case &c : cases) {
    out.clear();
    model->sol->model_status = c.status;
    EXPECT_EQ(VQI_DispSolStatsLP(model), 0);
    ASSERT_GE(out.size(), std::string(c.tail).size());
    EXPECT_EQ(out.substr(out.size() - std::string(c.tail).size()), c.tail) << c.status;
  }
  EXPECT_NE(out.find("\nPrimal Objective   = -2.799999999999999822364 "), std::string::npos) << out;
  // At base print level 0 the summary stays silent.
  for (int id : {VQ_IPARAM_LP_PRINTLEVEL, VQ_IPARAM_MIP_PRINTLEVEL, VQ_IPARAM_NLP_PRINTLEVEL})
    VQsetModelIntParameter(model, id, 0);
  out.clear();
  VQI_DispSolStatsLP(model);
  EXPECT_EQ(out, "");
}

TEST_F(ReportTest, MipSummaryWithoutAMipSolveShowsPresetsAndTheErrorLine) {
  solve_tiny();
  EXPECT_EQ(VQI_DispSolStatsMIP(model), 0);
  EXPECT_NE(out.find("\nStatus                       : "), std::string::npos);
  EXPECT_NE(out.find("Objective Value              :                  1e+30\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Cutting planes applied       :                      0 (0)\n"),
            std::string::npos);
  EXPECT_EQ(out.find("    + "), std::string::npos);
  const std::string err = "\nError in retrieving solution stats.\n";
  EXPECT_EQ(out.substr(out.size() - err.size()), err);
}

TEST_F(ReportTest, CutTableWithEmptyMasks) {
  solve_tiny();
  VQsetModelIntParameter(model, VQ_IPARAM_MIP_CUTLEVEL_TOP, 0);
  VQsetModelIntParameter(model, VQ_IPARAM_MIP_CUTLEVEL_TREE, 0);
  VQsetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, 5);
  VQI_DisplayEnabledCutTypes(model);
  EXPECT_EQ(out.find("Enabled"), std::string::npos);
  EXPECT_NE(out.find("\nVQ_MIP_GOMORY_CUTS         Disabled Disabled      256"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\nCURRENT SETTING                   0        0         "), std::string::npos);
  // Below print level 5 nothing is written.
  out.clear();
  VQsetModelIntParameter(model, VQ_IPARAM_MIP_PRINTLEVEL, 4);
  VQI_DisplayEnabledCutTypes(model);
  EXPECT_EQ(out, "");
}

// A top-level solve ends with the LP summary when an LP or NLP print level
// is positive, and stays quiet otherwise.
TEST_F(ReportTest, OptimizeEndsWithTheLpSummary) {
  solve_tiny();
  struct Case {
    int lp, nlp;
    bool summary;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
  for (const Case &c : cases) {
    VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, c.lp);
    VQsetModelIntParameter(model, VQ_IPARAM_NLP_PRINTLEVEL, c.nlp);
    out.clear();
    ASSERT_EQ(VQoptimize(model, VQ_METHOD_PSIMPLEX, nullptr), 0);
    const size_t at = out.find("\nUsed Method        = ");
    EXPECT_EQ(at != std::string::npos, c.summary) << c.lp << c.nlp;
    if (c.summary) {
      EXPECT_NE(out.find("\nPrimal Objective   = -2.", at), std::string::npos);
      EXPECT_EQ(out.substr(out.size() - 28), "\nBasic solution is optimal.\n");
    }
  }
}
