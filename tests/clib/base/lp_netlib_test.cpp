// End-to-end LP solves through the public API on netlib models with known
// optima (skipped when the public data set is absent).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "varko.h"

namespace {

struct Case {
  const char *name;
  double obj;
};

double solve(const std::string &path, int method, int *status) {
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  EXPECT_NE(env, nullptr);
  pVQmodel m = VQcreateModel(env, &rc);
  EXPECT_EQ(VQreadMPSFile(m, path.c_str(), 1), 0) << path;
  EXPECT_EQ(VQoptimize(m, method, status), 0) << path;
  double obj = 0;
  VQgetObjective(m, &obj);
  VQdeleteEnv(&env);
  return obj;
}

}  // namespace

TEST(LpNetlib, SmallModelsReachKnownOptimaByEveryMethod) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  const Case cases[] = {{"afiro", -464.7531429}, {"sc50a", -64.57507706}, {"adlittle", 225494.9632},
                        {"blend", -30.81214985}, {"share2b", -415.7322407}, {"kb2", -1749.900130}};
  for (const Case &c : cases) {
    for (int method : {VQ_METHOD_FREE, VQ_METHOD_PSIMPLEX, VQ_METHOD_DSIMPLEX}) {
      int status = -1;
      double obj = solve(dir + c.name + ".mps.gz", method, &status);
      EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL) << c.name << " method " << method;
      EXPECT_NEAR(obj, c.obj, 1e-6 * (1 + std::fabs(c.obj))) << c.name << " method " << method;
    }
  }
}

// Every netlib LP of the public set by the default method, against the
// set's optimal.csv. Long-running (a few minutes), hence the suite name.
TEST(LpNetlibSlow, EveryModelReachesKnownOptimumByDefaultMethod) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  std::ifstream csv(dir + "optimal.csv");
  if (!csv) GTEST_SKIP() << "no netlib data at " << dir;
  std::string line;
  std::getline(csv, line);  // header
  int count = 0;
  while (std::getline(csv, line)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string name = line.substr(0, comma);
    const double opt = std::stod(line.substr(comma + 1));
    int status = -1;
    const double obj = solve(dir + name + ".mps.gz", VQ_METHOD_FREE, &status);
    EXPECT_EQ(status, VQ_STATUS_BASIC_OPTIMAL) << name;
    EXPECT_NEAR(obj, opt, 1e-6 * (1 + std::fabs(opt))) << name;
    ++count;
  }
  EXPECT_EQ(count, 91);
}
