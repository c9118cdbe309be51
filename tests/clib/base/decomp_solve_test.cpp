// Total decomposition: independent blocks solved serially and in parallel
// reach the monolithic optimum, the messages name the blocks, and the
// parameters changed for the final re-solve read back unchanged.
#include "clib/base/decomp_solve.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <string>
#include <vector>

#include "clib/base/dual_model.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

struct Log {
  std::string text;
  static void fn(pVQmodel, const char *t, void *d) {
#pragma omp critical(decomp_test_log)
    static_cast<Log *>(d)->text += t;
  }
  int count(const std::string &s) const {
    int k = 0;
    for (size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + 1)) ++k;
    return k;
  }
};

// `blocks` copies of the tiny LP (min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <=
// 6), copy k scaled by k + 1 in its costs; copy `infeasibleBlock` gets an
// extra contradiction (x1 >= 10 through its first row's right-hand side).
int load_blocks(pVQmodel m, int blocks, int infeasibleBlock = -1) {
  std::vector<double> c, b, l, u, val;
  std::vector<int> start{0}, rows;
  std::string types;
  for (int k = 0; k < blocks; ++k) {
    const int r = 2 * k;
    c.push_back(-(k + 1.0));
    c.push_back(-(k + 1.0));
    b.push_back(k == infeasibleBlock ? -4 : 4);
    b.push_back(6);
    types += "LL";
    rows.insert(rows.end(), {r, r + 1});
    val.insert(val.end(), {1, 3});
    start.push_back((int)rows.size());
    rows.insert(rows.end(), {r, r + 1});
    val.insert(val.end(), {2, 1});
    start.push_back((int)rows.size());
    l.insert(l.end(), {0, 0});
    u.insert(u.end(), {1e30, 1e30});
  }
  return VQloadLPData(m, 2 * blocks, 2 * blocks, 1, 0.0, c.data(), b.data(), types.data(), (int)rows.size(),
                      start.data(), nullptr, val.data(), rows.data(), l.data(), u.data());
}

struct Fixture : TestEnvModel {
  Log log;
  Fixture() { VQsetModelLogfunc(model, Log::fn, &log); }
};

}  // namespace

TEST(DecompSolve, BlocksSerialAndParallelReachTheMonolithicOptimum) {
  const double expected = -2.8 * (1 + 2 + 3 + 4 + 5);
  for (int threads : {1, 4}) {
    Fixture f;
    ASSERT_EQ(load_blocks(f.model, 5), 0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_DECOMPOSITION_TYPE, 2);
    VQsetModelIntParameter(f.model, VQ_IPARAM_NUM_THREADS, threads);
    VQsetModelIntParameter(f.model, VQ_IPARAM_LP_PRINTLEVEL, 1);
    int st = -1;
    ASSERT_EQ(VQoptimize(f.model, 0, &st), 0) << threads;
    EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
    double obj = 0;
    VQgetObjective(f.model, &obj);
    EXPECT_NEAR(obj, expected, 1e-9) << threads;
    std::vector<double> x(10);
    VQgetPrimalSolution(f.model, x.data());
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(x[2 * k], 1.6, 1e-9);
      EXPECT_NEAR(x[2 * k + 1], 1.2, 1e-9);
    }
    EXPECT_EQ(f.log.count("LP has been decomposed into 5 independent blocks"), 1);
    EXPECT_EQ(f.log.count("Reoptimizing the original LP with consolidated basis."), 1);
    if (threads == 1) {
      size_t p = 0;
      for (int k = 1; k <= 5; ++k) {
        size_t q = f.log.text.find("\n\nSolving subproblem " + std::to_string(k) + "\n");
        ASSERT_NE(q, std::string::npos) << k;
        EXPECT_GT(q, p);
        p = q;
      }
      EXPECT_EQ(f.log.count("Completed solving block"), 0);
    } else {
      EXPECT_EQ(f.log.count("Thread"), 5 + 1) << f.log.text;  // five block lines and the workload head
      EXPECT_EQ(f.log.count("Completed solving block"), 5);
      EXPECT_EQ(f.log.count("Solving subproblem"), 0);
    }
    int v = 0;
    VQgetModelIntParameter(f.model, VQ_IPARAM_NUM_THREADS, &v);
    EXPECT_EQ(v, threads);
    VQgetModelIntParameter(f.model, VQ_IPARAM_DECOMPOSITION_TYPE, &v);
    EXPECT_EQ(v, 2);
  }
}

TEST(DecompSolve, NotDecomposableOrNotAskedSolvesTheModelItself) {
  {
    Fixture f;  // one block only
    ASSERT_EQ(load_blocks(f.model, 1), 0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_DECOMPOSITION_TYPE, 2);
    VQsetModelIntParameter(f.model, VQ_IPARAM_LP_PRINTLEVEL, 1);
    int done = -1;
    EXPECT_EQ(vqi_solvelp_decomp(f.model, 0, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(f.log.count("WARNING: model is not totally decomposable"), 1);
    EXPECT_EQ(f.log.count("WARNING: reverting back to the original model..."), 1);
    int st = -1;
    ASSERT_EQ(VQoptimize(f.model, 0, &st), 0);
    EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
  }
  {
    Fixture f;  // decomposition type 1 (default): nothing done
    ASSERT_EQ(load_blocks(f.model, 3), 0);
    int done = -1;
    EXPECT_EQ(vqi_solvelp_decomp(f.model, 0, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(f.model->sol, nullptr);
  }
  EXPECT_EQ(solve_lp_decompose(nullptr, 0, 2), 2010);
  Fixture f;
  ASSERT_EQ(load_blocks(f.model, 2), 0);
  EXPECT_EQ(solve_lp_decompose(f.model, 0, 1), 2040);
}

// An infeasible block costs a warning; the whole model then ends infeasible
// after the final re-solve, never optimal.
TEST(DecompSolve, InfeasibleBlockIsNeverReportedOptimal) {
  for (int threads : {1, 3}) {
    Fixture f;
    ASSERT_EQ(load_blocks(f.model, 3, 1), 0);
    VQsetModelIntParameter(f.model, VQ_IPARAM_DECOMPOSITION_TYPE, 2);
    VQsetModelIntParameter(f.model, VQ_IPARAM_NUM_THREADS, threads);
    VQsetModelIntParameter(f.model, VQ_IPARAM_LP_PRINTLEVEL, 1);
    int st = -1;
    EXPECT_EQ(VQoptimize(f.model, 0, &st), 0);
    EXPECT_EQ(st, VQ_STATUS_INFEASIBLE) << threads;
    // The parallel region copies with print level 0.
    EXPECT_EQ(f.log.count("WARNING: failed to find a solution to subproblem #2"), threads == 1 ? 1 : 0);
  }
}

// A block that fails ends the solve with its code on both paths; the whole
// model is not re-solved behind it. The callback interrupts the blocks'
// sub-models only.
TEST(DecompSolve, BlockErrorIsReturnedSeriallyAndInParallel) {
  struct Parent {
    pVQmodel model;
    static int cb(pVQmodel m, int, void *d) { return m == static_cast<Parent *>(d)->model ? 0 : 1; }
  };
  for (int threads : {1, 3}) {
    Fixture f;
    ASSERT_EQ(load_blocks(f.model, 4), 0);
    Parent parent{f.model};
    VQsetCallback(f.model, Parent::cb, &parent);
    VQsetModelIntParameter(f.model, VQ_IPARAM_DECOMPOSITION_TYPE, 2);
    VQsetModelIntParameter(f.model, VQ_IPARAM_NUM_THREADS, threads);
    VQsetModelIntParameter(f.model, VQ_IPARAM_LP_PRINTLEVEL, 1);
    int st = -1;
    EXPECT_EQ(VQoptimize(f.model, 0, &st), 2023) << threads;
    EXPECT_EQ(f.log.count("Reoptimizing the original LP"), 0) << threads;
  }
}

// Copying a model's parameters (every block's sub-model does it, in parallel
// too) leaves the process's interrupt state alone: a host's SIGINT handler
// stays installed and a pending interrupt stays pending.
TEST(DecompSolve, ParameterCopyLeavesTheInterruptStateAlone) {
  TestEnv e;
  pVQmodel a = e.model(), b = e.model();
  struct sigaction host {}, old {}, seen {};
  host.sa_handler = [](int) {};
  sigemptyset(&host.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &host, &old), 0);
  EXPECT_EQ(XSP_memCopyPam(b, a), 0);
  ASSERT_EQ(sigaction(SIGINT, nullptr, &seen), 0);
  EXPECT_EQ(seen.sa_handler, host.sa_handler);
  VQcheckuserbreak(SIGINT);  // an interrupt arrives
  EXPECT_EQ(XSP_memCopyPam(b, a), 0);
  EXPECT_EQ(VQcheckctrlc(), 1);
  int v = 0;
  EXPECT_EQ(VQgetModelIntParameter(b, VQ_IPARAM_ALLOW_CNTRLBREAK, &v), 0);
  EXPECT_EQ(v, 1);
  VQresetctrlc();
  sigaction(SIGINT, &old, nullptr);
}
