// Tests of the solution files: the plain column-activity file, the readable
// report, and the dispatch by report style and type.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "../base/model_fixture.h"

namespace {

std::string slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SolutionFileTest : public ModelTest {
 protected:
  std::string path;
  void SetUp() override {
    ModelTest::SetUp();
    path = ::testing::TempDir() + std::to_string(getpid()) + "_sol.txt";
    unlink(path.c_str());
    loaded();
    char v0[] = "production_plan_a", v1[] = "y", v2[] = "z", v3[] = "w";
    char r0[] = "r0", r1[] = "r1", r2[] = "r2";
    char *vn[] = {v0, v1, v2, v3}, *rn[] = {r0, r1, r2};
    ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, rn, vn, nullptr), 0);
    ASSERT_EQ(VQallocateSolution(model), 0);
    SolutionRecord *s = model->sol;
    double x[4] = {0, 1, 2.5, 1e30};
    for (int j = 0; j < 4; ++j) {
      s->padX[j] = x[j];
      s->padDj[j] = j;
      s->panColBasis[j] = j == 0 ? -1 : 0;
    }
    for (int i = 0; i < 3; ++i) {
      s->padY[i] = 0.5 * i;
      s->padSlack[i] = i;
      s->panRowBasis[i] = -2;
    }
    s->dPobj = 2e11;
    s->model_status = VQ_STATUS_OPTIMAL;
    s->nSolStatus = VQ_STATUS_OPTIMAL;
    s->nBasisStatus = VQ_STATUS_OPTIMAL;
  }
  void TearDown() override { unlink(path.c_str()); }
};

TEST_F(SolutionFileTest, PlainFileLayout) {
  ASSERT_EQ(VQwriteSolutionOfType(model, path.c_str(), 3), 0);
  std::string t = slurp(path);
  EXPECT_EQ(t.rfind("SOLUTION LP (OPTIMAL)\n", 0), 0u) << t;
  EXPECT_NE(t.find("OBJECTIVE VALUE     2.0000000000e+11\n"), std::string::npos) << t;
  EXPECT_NE(t.find("     3  production_p        LL"), std::string::npos) << t;  // numbered from m, name cut at 12
  EXPECT_NE(t.find("     5  z                   BS"), std::string::npos) << t;
  EXPECT_NE(t.find("     6  w                   UL"), std::string::npos) << t;

  model->sol->model_status = VQ_STATUS_INFEASIBLE;
  model->sol->nSolStatus = VQ_STATUS_INFEASIBLE;
  ASSERT_EQ(VQwriteSolutionOfType(model, path.c_str(), 3), 0);
  EXPECT_EQ(slurp(path).rfind("SOLUTION  LP (INFEASIBLE)\n", 0), 0u);
}

TEST_F(SolutionFileTest, ReportOfContinuousSolution) {
  ASSERT_EQ(VQwriteSolution(model, path.c_str()), 0);  // style 0: the report
  std::string t = slurp(path);
  EXPECT_NE(t.find("SOLUTION REPORT"), std::string::npos);
  EXPECT_NE(t.find("*   LP GLOBAL OPTIMUM FOUND"), std::string::npos) << t;
  EXPECT_NE(t.find("ITERATIONS BY SIMPLEX METHOD"), std::string::npos);
  EXPECT_NE(t.find("2.00000000000000e+11"), std::string::npos) << t;
  EXPECT_NE(t.find("VQ_BASTYPE_ATLO"), std::string::npos);
  EXPECT_NE(t.find("VQ_BASTYPE_ATUP"), std::string::npos);
  EXPECT_NE(t.find("  r2"), std::string::npos);
  EXPECT_EQ(t.size() - t.rfind("\n* END OF REPORT\n"), 17u);
}

TEST_F(SolutionFileTest, ErrorsAndDispatch) {
  EXPECT_EQ(VQwriteSolution(nullptr, path.c_str()), 2010);
  EXPECT_EQ(VQwriteSolutionOfType(model, nullptr, 3), 2010);
  EXPECT_EQ(VQwriteSolutionOfType(model, path.c_str(), 7), 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // type 7 writes nothing
  EXPECT_EQ(VQwriteSolutionOfType(model, path.c_str(), 4), 2009);  // no MIP solution
  EXPECT_EQ(VQwriteSolutionReport(model, path.c_str(), 1), 2009);
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_SOL_REPORT_STYLE, 1), 0);
  ASSERT_EQ(VQwriteSolution(model, path.c_str()), 0);
  EXPECT_EQ(slurp(path).rfind("SOLUTION LP", 0), 0u);
  EXPECT_EQ(VQwriteSolutionOfType(model, "/nonexistent/dir/sol.txt", 3), 2002);
  // A status that cannot be reported still closes the report.
  model->sol->nSolStatus = 6;
  EXPECT_EQ(VQwriteSolutionReport(model, path.c_str(), 0), 2321);
  std::string t = slurp(path);
  EXPECT_NE(t.find("Error 2321 occurred"), std::string::npos);
  EXPECT_NE(t.find("\n* END OF REPORT\n"), std::string::npos);
}

TEST_F(SolutionFileTest, MipReportAndPlainFile) {
  char types[] = "ICCC";
  ASSERT_EQ(VQloadVarType(model, types), 0);
  ASSERT_EQ(VQmipallocateSolution(model), 0);
  MIPSolutionRecord *s = model->mipsol;
  s->MIPstatus = VQ_STATUS_OPTIMAL;
  s->dObj = -0.5;
  s->padX[0] = 1;
  ASSERT_EQ(VQwriteSolutionOfType(model, path.c_str(), 4), 0);
  std::string t = slurp(path);
  EXPECT_NE(t.find("production_p        EQ"), std::string::npos) << t;
  ASSERT_EQ(VQwriteSolution(model, path.c_str()), 0);
  t = slurp(path);
  EXPECT_NE(t.find("MILP GLOBAL OPTIMUM FOUND"), std::string::npos) << t;
  EXPECT_NE(t.find("-0.500000000"), std::string::npos) << t;
  EXPECT_NE(t.find("TOTAL NUMBER OF CUTS GENERATED"), std::string::npos);
  // r0: x0 + x1 >= 1 with x = (1, 0, 0, 0): slack 1 - 1 = 0.
  EXPECT_NE(t.find("  r0"), std::string::npos);
}

}  // namespace
