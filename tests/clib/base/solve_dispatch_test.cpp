// Solve dispatch: the routes VQoptimize takes for a linear model.
#include <gtest/gtest.h>

#include <string>

#include "varko.h"
#include "../common/env_fixture.h"

namespace {

// min -x - y  s.t.  x + 2y <= 4,  3x + y <= 6,  x, y >= 0: optimum -2.8.
int load_small_lp(pVQmodel m) {
  double c[] = {-1, -1}, b[] = {4, 6}, val[] = {1, 3, 2, 1}, l[] = {0, 0}, u[] = {1e30, 1e30};
  int start[] = {0, 2, 4}, rows[] = {0, 1, 0, 1};
  char types[] = "LL";
  return VQloadLPData(m, 2, 2, 1, 0.0, c, b, types, 4, start, nullptr, val, rows, l, u);
}

void append(pVQmodel, const char *text, void *data) { *static_cast<std::string *>(data) += text; }

}  // namespace

// Without a concurrent solver an LP asked for several threads is solved on
// one; the log says so once.
TEST(SolveDispatch, LpWithSeveralThreadsIsSolvedSerially) {
  struct Case {
    int param, threads;
  } cases[] = {{VQ_IPARAM_NUM_THREADS, 4}, {VQ_IPARAM_IPM_NUM_THREADS, 2}};
  for (const Case &c : cases) {
    TestEnvModel f;
    std::string log;
    VQsetModelLogfunc(f.model, append, &log);
    ASSERT_EQ(load_small_lp(f.model), 0);
    ASSERT_EQ(VQsetModelIntParameter(f.model, c.param, c.threads), 0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_LP_PRINTLEVEL, 1);
    for (int method : {VQ_METHOD_FREE, VQ_METHOD_PSIMPLEX, VQ_METHOD_DSIMPLEX}) {
      log.clear();
      int st = -1;
      ASSERT_EQ(VQoptimize(f.model, method, &st), 0) << c.param << " " << method;
      EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
      double obj = 0;
      VQgetObjective(f.model, &obj);
      EXPECT_NEAR(obj, -2.8, 1e-9);
      const std::string note = "threads requested; the LP is solved on one thread.";
      size_t at = log.find(note);
      EXPECT_NE(at, std::string::npos) << log;
      if (at != std::string::npos) EXPECT_EQ(log.find(note, at + 1), std::string::npos) << log;
    }
  }
}
