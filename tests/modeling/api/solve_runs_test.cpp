// Solves of imported public models through the exported API: the K-best
// listing of p0033, a time limit and a host stop on a long MIP, and (as
// slow suites) the netlib LPs with three concurrent cores and the small
// MIPLIB 3 instances.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "../../clib/common/data_sets.h"
#include "host_fixture.h"

namespace {

class SolveRuns : public HostTest {
 protected:
  // Every objective value the log reports, in order.
  static std::vector<double> objectives(const std::string &text) {
    std::vector<double> v;
    std::regex re("Objective value:\\s+(\\S+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
      v.push_back(std::strtod((*it)[1].str().c_str(), nullptr));
    return v;
  }
  static bool relative_near(double x, double y, double tol) {
    return std::fabs(x - y) <= tol * std::max(1.0, std::fabs(y));
  }
  // A long MIP: markshare1 keeps branch-and-bound busy far beyond a second.
  static std::string long_mip() { return data_set_dir("miplib3") + "markshare1.mps.gz"; }

  // Imports each model of a data set with a known optimum (those named in
  // only, when given), solves it with GO after the settings and checks the
  // objective against optimal.csv; the count of models that reach it.
  int solve_set(const char *set, const std::vector<std::string> &only, const std::string &settings, int &tried) {
    const std::string dir = data_set_dir(set);
    int solved = 0;
    tried = 0;
    for (const DataSetEntry &e : optimal_csv(dir)) {
      if (!e.known || (!only.empty() && std::find(only.begin(), only.end(), e.name) == only.end())) continue;
      ++tried;
      pTVRenv one = make_env(e.name + ".log");
      EXPECT_EQ(run("SET LINLEN 200\nRMPS " + dir + e.name + ".mps.gz\n" + settings + "TERSE\nGO\nQUIT\n", one), TVR_OK);
      VQcloseLogFileTvr(one);
      std::vector<double> found = objectives(read(e.name + ".log"));
      bool ok = found.size() == 1 && relative_near(found[0], e.obj, 1e-6);
      EXPECT_TRUE(ok) << e.name << ": " << (found.empty() ? std::string("no objective") : std::to_string(found[0]))
                      << " vs " << e.obj;
      solved += ok;
    }
    return solved;
  }

  static int stop_at_once(pTVRenv, int, void *calls) {
    ++*static_cast<int *>(calls);
    return 1;
  }
};

TEST_F(SolveRuns, KbestThreeOnP0033) {
  const std::string file = data_set_dir("sample") + "p0033.mps";
  if (!std::ifstream(file)) GTEST_SKIP() << "sample data absent";
  EXPECT_EQ(run("RMPS " + file + "\nSET KBESTS 3\nGO\nQUIT\n"), TVR_OK);
  std::string text = log();
  std::vector<double> found = objectives(text);
  ASSERT_EQ(found.size(), 3u) << text;
  EXPECT_NEAR(found[0], 3089, 1e-6);
  EXPECT_LE(found[0], found[1]);
  EXPECT_LE(found[1], found[2]);
  EXPECT_NE(text.find(" K-Best termination cause: Solution limit reached."), std::string::npos) << text;
}

TEST_F(SolveRuns, TimeLimitEndsALongSolve) {
  if (!std::ifstream(long_mip())) GTEST_SKIP() << "miplib3 data absent";
  EXPECT_EQ(run("RMPS " + long_mip() + "\nSET TIMLIM 1\nTERSE\nGO\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{179, 90}));  // 179: names patched on import
}

TEST_F(SolveRuns, HostCallbackStopsALongSolve) {
  if (!std::ifstream(long_mip())) GTEST_SKIP() << "miplib3 data absent";
  int calls = 0;
  ASSERT_EQ(VQsetCallbackSolverTvr(env_, &SolveRuns::stop_at_once, &calls), TVR_OK);
  EXPECT_EQ(run("RMPS " + long_mip() + "\nTERSE\nGO\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{179, 73}));
  EXPECT_GT(calls, 0);
}

// Every netlib LP with a known optimum, imported with RMPS and solved by GO
// with three concurrent cores, reaches optimal.csv within 1e-6.
TEST_F(SolveRuns, SlowNetlibWithThreeCores) {
  int tried = 0, solved = solve_set("netlib", {}, "SET LCORES 3\nSET TIMLIM 120\n", tried);
  if (tried == 0) GTEST_SKIP() << "netlib data absent";
  std::printf("netlib with LCORES 3: %d of %d reach optimal.csv\n", solved, tried);
}

// The small MIPLIB 3 instances that the engine solves within a minute or two,
// imported with RMPS and solved by GO, reach their int_objective.
TEST_F(SolveRuns, SlowSmallMiplib3) {
  const std::vector<std::string> small = {"p0033", "p0201", "p0282",  "lseu",  "mod008",  "stein27",
                                          "flugpl", "egout", "enigma", "bell3a", "bell5", "gt2",
                                          "rgn",   "misc03", "dcmulti", "khb05250"};
  int tried = 0, solved = solve_set("miplib3", small, "SET TIMLIM 300\n", tried);
  if (tried == 0) GTEST_SKIP() << "miplib3 data absent";
  std::printf("small MIPLIB 3 instances: %d of %d reach int_objective\n", solved, tried);
}

}  // namespace
