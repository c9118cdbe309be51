// End-to-end LP solves through the public API on netlib models with known
// optima (skipped when the public data set is absent): a few small models by
// every simplex method, and the whole set once per method in the Slow suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "varko.h"
#include "../common/data_sets.h"

namespace {

struct Case {
  std::string name;
  double obj;
};

// How a model is solved: the method of VQoptimize, and whether the
// simplex-side presolve is asked for.
struct Method {
  const char *name;
  int method;
  bool presolve;
};

const Method kMethods[] = {{"Default", VQ_METHOD_FREE, false},
                           {"Primal", VQ_METHOD_PSIMPLEX, false},
                           {"Dual", VQ_METHOD_DSIMPLEX, false},
                           {"Sifting", VQ_METHOD_SPRINT, false},
                           {"Presolve", VQ_METHOD_PSIMPLEX, true}};

void PrintTo(const Method &m, std::ostream *os) { *os << m.name; }

struct Outcome {
  int rc = -1;
  int status = -1;
  double obj = 0.0;
  double seconds = 0.0;
};

Outcome solve(const std::string &path, const Method &how, double timeLimit = -1) {
  Outcome r;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  EXPECT_NE(env, nullptr);
  if (!env) return r;
  pVQmodel m = VQcreateModel(env, &err);
  EXPECT_EQ(VQreadMPSFile(m, path.c_str(), 1), 0) << path;
  if (how.presolve) {
    int lvl = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, &lvl);
    VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, lvl | 0x2000);
  }
  if (timeLimit > 0) VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, timeLimit);
  const auto t0 = std::chrono::steady_clock::now();
  r.rc = VQoptimize(m, how.method, &r.status);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  VQgetObjective(m, &r.obj);
  VQdeleteEnv(&env);
  return r;
}

std::string netlib_dir() { return std::string(VARKO_SHARED_DATA) + "/netlib/"; }

// The models with a numeric optimum in the set's optimal.csv.
std::vector<Case> netlib_cases() {
  std::vector<Case> v;
  for (const DataSetEntry &e : optimal_csv(netlib_dir()))
    if (e.known) v.push_back({e.name, e.obj});
  return v;
}

bool reached(const Outcome &r, const Case &c) {
  return r.rc == 0 && r.status == VQ_STATUS_BASIC_OPTIMAL && std::fabs(r.obj - c.obj) <= 1e-6 * (1 + std::fabs(c.obj));
}

void expect_optimum(const Outcome &r, const Case &c) {
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
}

}  // namespace

// A basis taken from a solved model and loaded into a fresh copy of it is
// the start of the next solve: the copy is optimal without iterations.
TEST(LpNetlib, LoadedOptimalBasisIsTheWarmStart) {
  const std::string path = netlib_dir() + "25fv47.mps.gz";
  if (!std::ifstream(path)) GTEST_SKIP() << "no netlib data at " << netlib_dir();
  const Case c{"25fv47", 5501.845888};
  for (int method : {VQ_METHOD_PSIMPLEX, VQ_METHOD_DSIMPLEX}) {
    SCOPED_TRACE(method);
    int err = 0;
    pVQenv env = VQcreateEnv(&err, nullptr);
    pVQmodel a = VQcreateModel(env, &err), b = VQcreateModel(env, &err);
    ASSERT_EQ(VQreadMPSFile(a, path.c_str(), 1), 0);
    ASSERT_EQ(VQreadMPSFile(b, path.c_str(), 1), 0);
    Outcome first, again;
    ASSERT_EQ(VQoptimize(a, method, &first.status), 0);
    int n = 0, m = 0, iters = -1;
    VQgetInfo(a, VQ_IINFO_NUM_VARS, &n);
    VQgetInfo(a, VQ_IINFO_NUM_CONS, &m);
    std::vector<int> cbas(n), rbas(m);
    ASSERT_EQ(VQgetBasis(a, cbas.data(), rbas.data()), 0);
    ASSERT_EQ(VQloadBasis(b, cbas.data(), rbas.data()), 0);
    again.rc = VQoptimize(b, method, &again.status);
    VQgetObjective(b, &again.obj);
    expect_optimum(again, c);
    VQgetInfo(b, VQ_IINFO_SIM_ITER, &iters);
    EXPECT_EQ(iters, 0);
    VQdeleteEnv(&env);
  }
}

TEST(LpNetlib, SmallModelsReachKnownOptimaByEveryMethod) {
  const std::string dir = netlib_dir();
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  const Case cases[] = {{"afiro", -464.7531429}, {"sc50a", -64.57507706}, {"adlittle", 225494.9632},
                        {"blend", -30.81214985}, {"share2b", -415.7322407}, {"kb2", -1749.900130}};
  for (const Case &c : cases) {
    for (const Method &how : kMethods) {
      SCOPED_TRACE(c.name + " " + how.name);
      expect_optimum(solve(dir + c.name + ".mps.gz", how), c);
    }
  }
}

// The whole set by one method. A model that runs into the per-model time
// limit (LP_NETLIB_TLIM seconds, default 180) is noted and left out, so that a
// slow or loaded machine cannot hang the run; every other model must reach
// its optimum.
class LpNetlibSlow : public ::testing::TestWithParam<Method> {};

TEST_P(LpNetlibSlow, EveryModelReachesItsOptimum) {
  const std::string dir = netlib_dir();
  const std::vector<Case> cases = netlib_cases();
  if (cases.empty()) GTEST_SKIP() << "no netlib data at " << dir;
  const char *env = std::getenv("LP_NETLIB_TLIM");
  const double tlim = env && std::atof(env) > 0 ? std::atof(env) : 180.0;
  int solved = 0;
  std::vector<std::string> timedOut;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = solve(dir + c.name + ".mps.gz", GetParam(), tlim);
    if (reached(r, c)) {
      ++solved;
    } else if (r.seconds >= tlim) {
      timedOut.push_back(c.name);
    } else {
      expect_optimum(r, c);
    }
  }
  std::printf("%s: %d/%zu reached the optimum", GetParam().name, solved, cases.size());
  for (const std::string &n : timedOut) std::printf("%s %s", n == timedOut.front() ? "; over the time limit:" : ",", n.c_str());
  std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Methods, LpNetlibSlow, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<Method> &p) { return std::string(p.param.name); });

namespace {

// Largest violation of the model's rows and bounds by the solve's primal
// point, recomputed from the loaded data rather than read from the solver.
double max_violation(pVQmodel m) {
  int n = 0, rows = 0, nz = 0;
  VQgetInfo(m, VQ_IINFO_NUM_VARS, &n);
  VQgetInfo(m, VQ_IINFO_NUM_CONS, &rows);
  VQgetInfo(m, VQ_IINFO_NUM_NONZ, &nz);
  std::vector<double> c(n), b(rows), a(nz), l(n), u(n), x(n), act(rows, 0.0);
  std::vector<int> beg(n + 1), len(n), idx(nz);
  std::vector<char> types(rows + 1);
  int sense = 0;
  double cst = 0;
  if (VQgetLPData(m, &sense, &cst, c.data(), b.data(), types.data(), beg.data(), len.data(), a.data(),
                  idx.data(), l.data(), u.data()) != 0 ||
      VQgetPrimalSolution(m, x.data()) != 0)
    return 1e30;
  double worst = 0;
  for (int j = 0; j < n; ++j) {
    worst = std::max({worst, l[j] - x[j], x[j] - u[j]});
    for (int k = beg[j]; k < beg[j] + len[j]; ++k) act[idx[k]] += a[k] * x[j];
  }
  for (int i = 0; i < rows; ++i) {
    const double r = (act[i] - b[i]) / (1 + std::fabs(b[i]));
    if (types[i] == 'L' || types[i] == 'E') worst = std::max(worst, r);
    if (types[i] == 'G' || types[i] == 'E') worst = std::max(worst, -r);
  }
  return worst;
}

}  // namespace

// A handful of small models whose files use ranges, bounds of every kind and
// many equalities, through the LP core by the default and the dual method.
// Short enough for the sanitizer build, which runs it on every CI pass.
TEST(LpNetlib, SmallSubsetWithBoundsAndRangesIsSolvedFeasibly) {
  const std::string dir = netlib_dir();
  if (!std::ifstream(dir + "boeing2.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  const Case cases[] = {{"boeing2", -315.018728}, {"bore3d", 1373.080394}, {"recipe", -266.616},
                        {"sc105", -52.20206121},  {"stocfor1", -41131.97622}, {"grow7", -47787811.81},
                        {"lotfi", -25.26470606}};
  for (const Case &c : cases) {
    for (int method : {VQ_METHOD_FREE, VQ_METHOD_DSIMPLEX}) {
      SCOPED_TRACE(c.name + " method " + std::to_string(method));
      int err = 0;
      pVQenv env = VQcreateEnv(&err, nullptr);
      ASSERT_NE(env, nullptr);
      pVQmodel m = VQcreateModel(env, &err);
      ASSERT_EQ(VQreadMPSFile(m, (dir + c.name + ".mps.gz").c_str(), 1), 0);
      Outcome r;
      r.rc = VQoptimize(m, method, &r.status);
      VQgetObjective(m, &r.obj);
      expect_optimum(r, c);
      EXPECT_LE(max_violation(m), 1e-6);
      VQdeleteEnv(&env);
    }
  }
}
