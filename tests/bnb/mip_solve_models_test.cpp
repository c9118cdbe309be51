// VQsolveMIP end to end on public models: MIPLIB 3 instances to their known
// optima, LP-format and MPS models with set and semicontinuous sections,
// k-best solutions, a MIP start point and a time limit. The models keep their
// rows and columns and the settings the solve touched. The tests skip while
// the library has no branch-and-bound search (code 2029).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "mip_fixture.h"

namespace {

struct Solved {
  int rc = -1, status = -1;
  double obj = 0;
  int rows = 0, cols = 0, rows_after = 0, cols_after = 0;
  int mip_threads_after = 0, feaschk_after = 0, iusol_after = 0;
  double timlmt_after = 0;
};

Solved solve(pVQmodel m) {
  Solved s;
  s.rows = m->nCons;
  s.cols = m->nVars;
  s.rc = VQsolveMIP(m, &s.status);
  VQgetInfo(m, VQ_DINFO_MIP_OBJ, &s.obj);
  s.rows_after = m->nCons;
  s.cols_after = m->nVars;
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_NUM_THREADS, &s.mip_threads_after);
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_FEASCHK, &s.feaschk_after);
  VQgetModelIntParameter(m, VQ_IPARAM_SOLVER_IUSOL, &s.iusol_after);
  VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, &s.timlmt_after);
  return s;
}

void expect_optimum(const Solved &s, double opt, const std::string &name) {
  EXPECT_EQ(s.rc, 0) << name;
  EXPECT_EQ(s.status, VQ_STATUS_OPTIMAL) << name;
  EXPECT_NEAR(s.obj, opt, 1e-6 * std::max(1.0, std::fabs(opt))) << name;
  EXPECT_EQ(s.rows_after, s.rows) << name;
  EXPECT_EQ(s.cols_after, s.cols) << name;
  EXPECT_EQ(s.mip_threads_after, 1) << name;
  EXPECT_EQ(s.timlmt_after, -1) << name;
}

#define SKIP_WITHOUT_SEARCH(s) \
  if ((s).rc == 2029) GTEST_SKIP() << "no branch-and-bound search in this build"

}  // namespace

TEST(MipSolveMiplibSlow, SmallInstancesToOptimality) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  auto opt = miplib_optima();
  for (const char *name : {"p0033", "p0201", "stein27"}) {
    TestEnvModel t;
    ASSERT_EQ(VQreadMPSFile(t.model, (miplib_dir() + name + ".mps.gz").c_str(), 0), 0) << name;
    Solved s = solve(t.model);
    SKIP_WITHOUT_SEARCH(s);
    expect_optimum(s, opt[name], name);
  }
}

TEST(MipSolveModelsSlow, SetAndSemicontinuousSections) {
  const std::string root = shared_data_root();
  struct Case {
    const char *file;
    double opt;
    bool lp;
  } cases[] = {
      {"/lp_format/scip_findRoot.lp", 1.0, true},
      {"/lp_format/highs_semi-continuous.lp", 8.22333, true},
      {"/lp_format/highs_semi-integer.lp", 8.13333, true},
      {"/qp_mps_edge/scip_semicon1.mps", 1.1, false},
  };
  if (!std::ifstream(root + cases[0].file)) GTEST_SKIP() << "no LP-format data";
  for (const Case &c : cases) {
    TestEnvModel t;
    const std::string path = root + c.file;
    ASSERT_EQ(c.lp ? VQreadLPFile(t.model, path.c_str()) : VQreadMPSFile(t.model, path.c_str(), 0), 0) << c.file;
    Solved s = solve(t.model);
    SKIP_WITHOUT_SEARCH(s);
    EXPECT_EQ(s.rc, 0) << c.file;
    EXPECT_NEAR(s.obj, c.opt, 1e-5 * std::max(1.0, std::fabs(c.opt))) << c.file;
    EXPECT_EQ(s.rows_after, s.rows) << c.file;
    EXPECT_EQ(s.cols_after, s.cols) << c.file;
  }
}

TEST(MipSolveMiplibSlow, KBestStartPointAndTimeLimit) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(VQreadMPSFile(m, (miplib_dir() + "p0033.mps.gz").c_str(), 0), 0);
  Solved s = solve(m);
  SKIP_WITHOUT_SEARCH(s);
  ASSERT_EQ(s.rc, 0);
  std::vector<double> best(static_cast<size_t>(m->nVars));
  ASSERT_EQ(VQgetMIPPrimalSolution(m, best.data()), 0);
  // Three next best solutions written as run_1.sol .. run_3.sol.
  char dir[] = "/tmp/varko_kbestXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base = std::string(dir) + "/run.mps";
  std::vector<double> objs;
  auto cb = [](pVQmodel, void *d, double obj, double *) {
    static_cast<std::vector<double> *>(d)->push_back(obj);
    return 0;
  };
  ASSERT_EQ(VQgetKBestMIPSols(m, base.c_str(), cb, &objs, 3), 0);
  ASSERT_EQ(objs.size(), 3u);
  for (size_t k = 0; k < objs.size(); ++k) {
    EXPECT_GE(objs[k], 3089 - 1e-6);
    if (k) {
      EXPECT_GE(objs[k], objs[k - 1] - 1e-6);
    }
    const std::string f = std::string(dir) + "/run_" + std::to_string(k + 1) + ".sol";
    EXPECT_TRUE(std::ifstream(f).good()) << f;
    std::remove(f.c_str());
  }
  rmdir(dir);
  EXPECT_EQ(m->nCons, s.rows);
  double obj = 0;
  VQgetInfo(m, VQ_DINFO_MIP_OBJ, &obj);
  EXPECT_EQ(obj, s.obj);

  // The optimum as MIP start point is taken and logged.
  TestEnvModel u;
  ASSERT_EQ(VQreadMPSFile(u.model, (miplib_dir() + "p0033.mps.gz").c_str(), 0), 0);
  std::string log;
  VQsetModelLogfunc(
      u.model, [](pVQmodel, const char *text, void *d) { *static_cast<std::string *>(d) += text; }, &log);
  ASSERT_EQ(VQloadMIPVarStartPoint(u.model, best.data()), 0);
  Solved w = solve(u.model);
  EXPECT_NE(log.find("Startpoint info (*):"), std::string::npos);
  EXPECT_NEAR(w.obj, 3089, 1e-6 * 3089);

  // A time limit of 0.01 s on markshare1 ends with 2017.
  TestEnvModel v;
  ASSERT_EQ(VQreadMPSFile(v.model, (miplib_dir() + "markshare1.mps.gz").c_str(), 0), 0);
  ASSERT_EQ(VQsetModelDouParameter(v.model, VQ_DPARAM_MIP_TIMLIM, 0.01), 0);
  Solved x = solve(v.model);
  EXPECT_EQ(x.rc, 2017);
}

// Orbital fixing (symmetry mode 2) and no symmetry handling (mode 0) reach the
// same optimum on two highly symmetric models; an infeasible one stays so.
TEST(MipSymmetrySolve, ModesZeroAndTwoKeepTheOptimum) {
  const std::string root = shared_data_root();
  struct Case {
    std::string path;
    bool lp;
    double opt;
  } cases[] = {
      {miplib_dir() + "stein27.mps.gz", false, 18.0},
      {root + "/lp_format/scip_MANN_a9.clq.lp", true, 16.0},
  };
  if (!miplib_present() || !std::ifstream(cases[1].path)) GTEST_SKIP() << "no MIPLIB 3 or LP-format data";
  for (const Case &c : cases)
    for (int mode : {0, 2}) {
      TestEnvModel t;
      ASSERT_EQ(c.lp ? VQreadLPFile(t.model, c.path.c_str()) : VQreadMPSFile(t.model, c.path.c_str(), 0), 0) << c.path;
      ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_SYMMETRY_MODE, mode), 0);
      Solved s = solve(t.model);
      SKIP_WITHOUT_SEARCH(s);
      EXPECT_EQ(s.status, VQ_STATUS_OPTIMAL) << c.path << " mode " << mode;
      EXPECT_NEAR(std::fabs(s.obj), c.opt, 1e-6) << c.path << " mode " << mode;
    }
  TestEnvModel t;
  const std::string inf = root + "/lp_format/scip_stein27_inf.lp";
  ASSERT_EQ(VQreadLPFile(t.model, inf.c_str()), 0);
  Solved s = solve(t.model);
  EXPECT_EQ(s.rc, 0);
  EXPECT_EQ(s.status, VQ_STATUS_INFEASIBLE);
}

// At misc06's optimum the duals and reduced costs of the LP with the integers
// fixed prove the MIP objective: y.b + d.x equals it, and the MIP solution
// is left as it was.
TEST(MipSolveMiplib, DualSolutionOfMisc06ProvesTheObjective) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(VQreadMPSFile(m, (miplib_dir() + "misc06.mps.gz").c_str(), 0), 0);
  Solved s = solve(m);
  SKIP_WITHOUT_SEARCH(s);
  expect_optimum(s, miplib_optima()["misc06"], "misc06");
  const int n = m->nVars, nr = m->nCons;
  std::vector<double> x(n), before(n), y(nr), dj(n), b(nr);
  ASSERT_EQ(VQgetMIPPrimalSolution(m, before.data()), 0);
  ASSERT_EQ(VQgetDualMIPsolution(m, x.data(), y.data(), dj.data(), nullptr, nullptr), 0);
  double objconst = 0;
  ASSERT_EQ(VQgetLPData(m, nullptr, &objconst, nullptr, b.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr),
            0);
  double dual = objconst;
  for (int i = 0; i < nr; ++i) dual += y[i] * b[i];
  for (int j = 0; j < n; ++j) dual += dj[j] * x[j];
  EXPECT_NEAR(dual, s.obj, 1e-6 * std::fabs(s.obj));
  std::vector<double> after(n);
  ASSERT_EQ(VQgetMIPPrimalSolution(m, after.data()), 0);
  EXPECT_EQ(after, before);
  double obj_after = 0;
  VQgetInfo(m, VQ_DINFO_MIP_OBJ, &obj_after);
  EXPECT_EQ(obj_after, s.obj);
}

// scip_sparse2 with its SOS1 section loaded through the API (the LP reader
// skips set sections): thirty-two two-member sets of a free column and a
// general integer in [0, 1]; the optimum keeps every set to one member.
TEST(MipSolveModelsSlow, SparseSosModelWithFreeMembers) {
  const std::string path = shared_data_root() + "/lp_format/scip_sparse2.lp";
  std::ifstream f(path);
  if (!f) GTEST_SKIP() << "no LP-format data";
  TestEnvModel t;
  pVQmodel m = t.model;
  ASSERT_EQ(VQreadLPFile(m, path.c_str()), 0);
  std::string line;
  bool in_sos = false;
  std::vector<int> beg{0}, cols;
  std::string types;
  while (std::getline(f, line)) {
    if (line.rfind("SOS", 0) == 0) {
      in_sos = true;
      continue;
    }
    if (!in_sos || line.find("::") == std::string::npos) continue;
    std::stringstream ss(line.substr(line.find("::") + 2));
    std::string item;
    while (ss >> item) {
      int j = -1;
      ASSERT_EQ(VQgetVariableIndex(m, item.substr(0, item.find(':')).c_str(), &j), 0) << item;
      cols.push_back(j);
    }
    beg.push_back(static_cast<int>(cols.size()));
    types.push_back(1);  // SOS1
  }
  ASSERT_EQ(types.size(), 32u);
  ASSERT_EQ(VQloadSETSData(m, static_cast<int>(types.size()), types.data(), nullptr, beg.data(), cols.data()), 0);
  Solved s = solve(m);
  SKIP_WITHOUT_SEARCH(s);
  EXPECT_EQ(s.status, VQ_STATUS_OPTIMAL);
  EXPECT_NEAR(s.obj, 26.0, 1e-6);
  std::vector<double> x(static_cast<size_t>(m->nVars));
  ASSERT_EQ(VQgetMIPPrimalSolution(m, x.data()), 0);
  for (size_t k = 0; k + 1 < beg.size(); ++k)
    EXPECT_FALSE(std::fabs(x[cols[beg[k]]]) > 1e-6 && std::fabs(x[cols[beg[k] + 1]]) > 1e-6)
        << "set " << k << ": " << x[cols[beg[k]]] << ", " << x[cols[beg[k] + 1]];
}
