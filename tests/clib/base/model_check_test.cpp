// Convexity check, optimality verification and model comparison.
#include "clib/base/model_check.h"

#include <gtest/gtest.h>

#include <string>

#include "clib/base/model.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

// An environment with two models; a's log lines are kept.
struct Fx : TestEnv {
  pVQmodel a = model(), b = model();
  std::string log;
  static void fn(pVQmodel, const char *t, void *d) { *static_cast<std::string *>(d) += t; }
  Fx() { VQsetModelLogfunc(a, fn, &log); }
};

int load_tiny(pVQmodel m, double u1 = 1e30) {
  double c[] = {-1, -1}, b[] = {4, 6}, l[] = {0, 0}, u[] = {1e30, u1}, v[] = {1, 3, 2, 1};
  int st[] = {0, 2, 4}, r[] = {0, 1, 0, 1};
  char t[] = "LL";
  return VQloadLPData(m, 2, 2, 1, 0, c, b, t, 4, st, nullptr, v, r, l, u);
}

}  // namespace

TEST(ModelCheck, ConvexityOfLinearAndUnloadedModels) {
  Fx f;
  EXPECT_EQ(VQcheckConvexity(nullptr), 2010);
  EXPECT_EQ(VQcheckConvexity(f.a), 2031);
  EXPECT_EQ(f.a->nErrorCode, 2031);
  ASSERT_EQ(load_tiny(f.a), 0);
  EXPECT_EQ(VQcheckConvexity(f.a), 0);
  f.a->nNLPobj = 1;  // a nonlinear objective
  EXPECT_EQ(VQcheckConvexity(f.a), 2029);
  EXPECT_EQ(f.a->nErrorCode, 2029);
  f.a->nNLPobj = 0;
}

TEST(ModelCheck, OptimalBasicSolutionVerifiesSilently) {
  Fx f;
  EXPECT_EQ(VQverifyOptimality(nullptr), 2010);
  ASSERT_EQ(load_tiny(f.a), 0);
  EXPECT_EQ(VQverifyOptimality(f.a), 2010);  // no solution record yet
  ASSERT_EQ(VQoptimize(f.a, 0, nullptr), 0);
  f.log.clear();
  VQsetModelIntParameter(f.a, VQ_IPARAM_LP_PRINTLEVEL, 1);
  EXPECT_EQ(VQverifyOptimality(f.a), 0);
  EXPECT_EQ(f.log.find("error"), std::string::npos) << f.log;
  EXPECT_EQ(f.log.find("WARNING"), std::string::npos) << f.log;
  // A wrong dual value shows in the dual error.
  f.a->sol->padY[0] += 1.0;
  EXPECT_EQ(VQverifyOptimality(f.a), 0);
  EXPECT_NE(f.log.find("Derror="), std::string::npos);
}

TEST(ModelCheck, ComparisonReportsTheFirstDifference) {
  Fx f;
  ASSERT_EQ(load_tiny(f.a), 0);
  ASSERT_EQ(load_tiny(f.b, 5.0), 0);
  EXPECT_EQ(VQcompareModels(f.a, f.b), 0);
  EXPECT_NE(f.log.find("\nError: Upper bounds differ for column 1\n"), std::string::npos) << f.log;
  f.log.clear();
  EXPECT_EQ(VQcompareModels(f.a, f.a), 0);
  EXPECT_EQ(f.log, "");
}
