// Next-best solutions of a solved LP.
#include <gtest/gtest.h>

#include <string>

#include "clib/base/model.h"
#include "varko.h"

namespace {

struct Fx {
  pVQenv env = nullptr;
  pVQmodel m = nullptr;
  std::string log;
  static void fn(pVQmodel, const char *t, void *d) { *static_cast<std::string *>(d) += t; }
  Fx() {
    int rc = 0;
    env = VQcreateEnv(&rc, nullptr);
    m = VQcreateModel(env, &rc);
    VQsetModelLogfunc(m, fn, &log);
  }
  ~Fx() { VQdeleteEnv(&env); }
  // min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= rhs2, x >= 0.
  void load(double rhs2, double lb = 0) {
    double c[] = {-1, -1}, b[] = {4, rhs2}, l[] = {lb, 0}, u[] = {1e30, 1e30}, v[] = {1, 3, 2, 1};
    int st[] = {0, 2, 4}, r[] = {0, 1, 0, 1};
    char t[] = "LL";
    EXPECT_EQ(VQloadLPData(m, 2, 2, 1, 0, c, b, t, 4, st, nullptr, v, r, l, u), 0);
  }
};

}  // namespace

TEST(NextBest, UniqueOptimumHasNoAlternative) {
  Fx f;
  f.load(6);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);  // not solved yet
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);
  EXPECT_NE(f.log.find("\nAdded resident optimal solution to the solution pool."), std::string::npos);
  EXPECT_NE(f.log.find("\nNo alternative optimal solutions were found ("), std::string::npos);
  // Later calls reset the marker and answer 2009 again.
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2009);
  EXPECT_NE(f.log.find("\nSolution pool marker has been reset..."), std::string::npos);
  double obj = 0;
  VQgetObjective(f.m, &obj);
  EXPECT_NEAR(obj, -2.8, 1e-9);
  EXPECT_EQ(VQgetNextBestSol(nullptr, &st), 2010);
}

TEST(NextBest, InfeasibleModelReportsItsStatus) {
  Fx f;
  f.load(6, 5);  // x1 >= 5 contradicts x1 + 2x2 <= 4
  ASSERT_EQ(VQoptimize(f.m, 0, nullptr), 0);
  int st = -1;
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(f.m->pLPObjPool, nullptr);
  VQsetModelIntParameter(f.m, VQ_IPARAM_SOLVER_MODE, 2);
  EXPECT_EQ(VQgetNextBestSol(f.m, &st), 2029);  // edge method not available
}
