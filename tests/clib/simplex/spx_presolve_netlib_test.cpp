// The simplex-side presolve and sifting against the plain solve on netlib
// models: every path must reach the same optimum (skipped when the public
// data set is absent). The whole set by each path runs in LpNetlibSlow.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "varko.h"

namespace {

enum class Path { Plain, Presolve, Sifting };

struct Result {
  int rc = -1;
  int status = -1;
  double obj = 0.0;
};

Result solve(const std::string &file, Path path, int method) {
  Result r;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  if (!env) return r;
  pVQmodel m = VQcreateModel(env, &err);
  if (m && VQreadMPSFile(m, file.c_str(), 1) == 0) {
    if (path == Path::Presolve) {
      int lvl = 0;
      VQgetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, &lvl);
      VQsetModelIntParameter(m, VQ_IPARAM_LP_PRELEVEL, lvl | 0x2000);
    }
    r.rc = VQoptimize(m, path == Path::Sifting ? VQ_METHOD_SPRINT : method, &r.status);
    VQgetObjective(m, &r.obj);
  }
  VQdeleteEnv(&env);
  return r;
}

struct Case {
  const char *name;
  double obj;
};

// Small and medium models with free rows, ranges, equality-heavy and
// degenerate structure.
const Case kCases[] = {
    {"afiro", -464.7531429},   {"sc50a", -64.57507706},  {"adlittle", 225494.9632},
    {"blend", -30.81214985},   {"share2b", -415.7322407}, {"kb2", -1749.900130},
    {"sc105", -52.20206121},   {"stocfor1", -41131.97622}, {"recipe", -266.6160000},
    {"boeing2", -315.0187280}, {"israel", -896644.8219},  {"scagr7", -2331389.824},
    {"lotfi", -25.26470606},   {"bore3d", 1373.080394},   {"brandy", 1518.509896},
    {"vtpbase", 129831.4625}, {"grow7", -47787811.81},   {"e226", -11.63892907},
};

}  // namespace

TEST(PresolveNetlib, SameOptimumAsThePlainSolve) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const Case &c : kCases) {
    const std::string file = dir + c.name + ".mps.gz";
    if (!std::ifstream(file)) continue;
    for (int method : {VQ_METHOD_PSIMPLEX, VQ_METHOD_DSIMPLEX}) {
      SCOPED_TRACE(std::string(c.name) + (method == VQ_METHOD_PSIMPLEX ? " primal" : " dual"));
      Result r = solve(file, Path::Presolve, method);
      EXPECT_EQ(r.rc, 0);
      EXPECT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL);
      EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
    }
  }
}

TEST(SiftingNetlib, SameOptimumAsThePlainSolve) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const Case &c : kCases) {
    const std::string file = dir + c.name + ".mps.gz";
    if (!std::ifstream(file)) continue;
    SCOPED_TRACE(c.name);
    Result r = solve(file, Path::Sifting, VQ_METHOD_PSIMPLEX);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL);
    EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
  }
}
