// Multistart search: size defaults and generator seeds of a run's record,
// bound preprocessing, trial-point repair, and whole runs on the public NL
// set (optima reached, no value better than the global optimum, one thread
// repeating exactly, four threads reaching the same best objective).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "../../common/data_sets.h"
#include "../../common/env_fixture.h"
#include "clib/nlp/mswquest/msw.h"
#include "spex/random_generator.h"
#include "varko.h"

namespace {

// One row, n columns: min sum c_j x_j s.t. sum a_j x_j (type) b.
void load_linear(pVQmodel m, std::vector<double> c, std::vector<double> a, char type, double b,
                 std::vector<double> lo, std::vector<double> up) {
  const int n = (int)c.size();
  std::vector<int> beg(n + 1), rows(n, 0), len(n, 1);
  for (int j = 0; j <= n; ++j) beg[j] = j;
  char t[2] = {type, 0};
  ASSERT_EQ(VQloadLPData(m, 1, n, 1, 0, c.data(), &b, t, n, beg.data(), len.data(), a.data(), rows.data(), lo.data(),
                         up.data()),
            0);
}

struct EnvGuard {
  MSWenv *env;
  ~EnvGuard() {
    MSW_delete_env(env);
    delete env;
  }
};

}  // namespace

TEST(MswSizes, DefaultsByNumberOfVariables) {
  struct Case {
    int n, pop, maxpop, pop_out, maxpop_out, ref;
  } cases[] = {{40, -1, -1, 3120, 100, 40}, {600, -1, -1, 180, 10, 10}, {80, -1, -1, 1740, 100, 30},
               {120, -1, -1, 1200, 50, 25}, {200, -1, -1, 760, 30, 20}, {300, -1, -1, 420, 20, 15},
               {10, 100, 7, 100, 7, 8}};
  for (const Case &c : cases) {
    int pop = c.pop, maxpop = c.maxpop, ref = 0;
    MSW_size_defaults(c.n, 5, &pop, &maxpop, &ref);
    EXPECT_EQ(pop, c.pop_out) << c.n;
    EXPECT_EQ(maxpop, c.maxpop_out) << c.n;
    EXPECT_EQ(ref, c.ref) << c.n;
    // Each default size is 2 r (r - 1) for its reference-set size r.
    if (c.pop < 1) {
      EXPECT_EQ(pop, 2 * ref * (ref - 1));
    }
  }
  int pop = -1, maxpop = -1, ref = 0;
  MSW_size_defaults(20, 150, &pop, &maxpop, &ref);
  EXPECT_EQ(maxpop, 150);  // never below the local-search limit
}

TEST(MswEnv, SettingsSeedsAndThreads) {
  TestEnvModel t;
  load_linear(t.model, {1, 1}, {1, 1}, 'G', 1, {0, 0}, {10, 10});
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_MSW_NUM_THREADS, 3);
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  int rc = 0;
  KKTPool *pool = KKT_create_pool(t.model, 6, &rc);
  ASSERT_EQ(rc, 0);
  EnvGuard g{MSW_create_env(t.model, pool, &rc)};
  ASSERT_EQ(rc, 0);
  MSWenv *env = g.env;
  EXPECT_EQ(env->nthreads, 3);
  EXPECT_EQ(env->workers.size(), 3u);
  EXPECT_EQ(env->workers[0], t.model);
  EXPECT_EQ(t.model->nWorkerModels, 2);
  EXPECT_EQ(env->popsize, 3120);
  EXPECT_EQ(env->max_fevals, 312000.0);
  EXPECT_EQ(env->prepmode, 272);
  EXPECT_EQ(env->filtmode, 5);
  // Generator t draws the sequence of seed (t + 1) * 1019.
  for (int k = 0; k < 3; ++k) {
    pVQrg ref = VQcreateRG(t.env, -1);
    vqi_set_rg_seed(ref, 1019 * (k + 1));
    EXPECT_EQ(VQgetDoubleRV(env->rgs[k]), VQgetDoubleRV(ref)) << k;
    VQdisposeRG(&ref);
  }
  // Callback relays per worker index.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(env->workers[k]->cbFunc, MSW_thread_cbfun);
    EXPECT_EQ(env->workers[k]->cbData, &env->slots[k]);
  }
  MSW_delete_env(env);
  EXPECT_EQ(t.model->cbFunc, nullptr);  // the caller's (absent) callback is back
  EXPECT_EQ(t.model->nWorkerModels, 0);
  KKT_delete(pool, -1);
}

TEST(MswEnv, IntegerModelRunsSerially) {
  TestEnvModel t;
  load_linear(t.model, {1, 1}, {1, 1}, 'G', 1, {0, 0}, {10, 10});
  char types[] = "IC";
  ASSERT_EQ(VQloadVarType(t.model, types), 0);
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_MSW_NUM_THREADS, 4);
  int rc = 0;
  KKTPool *pool = KKT_create_pool(t.model, 6, &rc);
  EnvGuard g{MSW_create_env(t.model, pool, &rc)};
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(g.env->nthreads, 1);
  EXPECT_TRUE(g.env->slots.empty());
  EXPECT_EQ(g.env->offspring.size(), 3u);
  MSW_delete_env(g.env);
  KKT_delete(pool, -1);
}

TEST(MswBounds, LimitRaisedForLargeBoundsAndFreeColumns) {
  TestEnvModel t;
  // x0 in [5e10, 6e10], x1 free (a continuous singleton of the row), x2 in [0, 0.0005].
  load_linear(t.model, {1, 1, 1}, {1, 1, 1}, 'E', 1, {5e10, -1e30, 0}, {6e10, 1e30, 0.0005});
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  // Without the presolver's bounds (it would bound x1 through the row).
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_MSW_PREPMODE, VQ_MSW_MODE_POWER_SOLVE);
  int rc = 0;
  KKTPool *pool = KKT_create_pool(t.model, 6, &rc);
  EnvGuard g{MSW_create_env(t.model, pool, &rc)};
  ASSERT_EQ(rc, 0);
  MSWenv *env = g.env;
  ASSERT_EQ(MSW_get_bounds(env, env->lb.data(), env->ub.data(), env->lb_orig, env->ub_orig, env->center.data()), 0);
  EXPECT_DOUBLE_EQ(env->bndlim, 2e12);
  EXPECT_EQ(env->lb[0], 5e10);
  EXPECT_EQ(env->ub[0], 6e10);
  EXPECT_EQ(env->nfree, 1);
  EXPECT_EQ(env->nfree_sb, 1);
  EXPECT_EQ(env->lb[1], -1e30);
  EXPECT_DOUBLE_EQ(env->center[1], 1.23456789e-7);
  EXPECT_EQ(env->varmark[1], 0);  // repaired from row 0
  EXPECT_EQ(env->free_order_row[0], 0);
  EXPECT_EQ(env->free_order_var[0], 1);
  EXPECT_EQ(env->varmark[0], -1);
  MSW_delete_env(env);
  KKT_delete(pool, -1);
}

TEST(MswEval, RepairThroughFreeSingletonNeedsAUsableCoefficient) {
  struct Case {
    double coef;
    bool repaired;
  } cases[] = {{1e-15, true}, {1e-17, false}, {2.0, true}};
  for (const Case &c : cases) {
    TestEnvModel t;
    // min y  s.t. coef * x + y = 1, x free, y in [0, 10].
    load_linear(t.model, {0, 1}, {c.coef, 1}, 'E', 1, {-1e30, 0}, {1e30, 10});
    VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_MSW_PREPMODE, VQ_MSW_MODE_POWER_SOLVE);
    int rc = 0;
    KKTPool *pool = KKT_create_pool(t.model, 6, &rc);
    EnvGuard g{MSW_create_env(t.model, pool, &rc)};
    ASSERT_EQ(rc, 0);
    MSWenv *env = g.env;
    ASSERT_EQ(MSW_get_bounds(env, env->lb.data(), env->ub.data(), env->lb_orig, env->ub_orig, env->center.data()), 0);
    double x[2] = {0, 4}, P, M, F, I;
    ASSERT_EQ(MSW_eval_sol(env, x, nullptr, &P, &M, &F, &I, 0), 0);
    EXPECT_DOUBLE_EQ(F, 4);
    if (c.repaired) {
      EXPECT_DOUBLE_EQ(x[0], -3 / c.coef) << c.coef;
      EXPECT_EQ(I, 0);
      EXPECT_DOUBLE_EQ(P, 4);
    } else {
      EXPECT_EQ(x[0], 0) << c.coef;
      EXPECT_DOUBLE_EQ(I, 3);
      EXPECT_DOUBLE_EQ(P, 4 + env->penalty * 3);
    }
    MSW_delete_env(env);
    KKT_delete(pool, -1);
  }
}

// ---- whole runs on the public NL set -------------------------------------------

namespace {

struct RunResult {
  int rc = -1, status = 0, nsol = 0, sense = 1;
  double obj = 0, pinf = 0;
  std::vector<double> x;
};

RunResult run_file(const std::string &path, int threads, int maxLocal = 10) {
  RunResult r;
  TestEnvModel t;
  pVQmodel m = t.model;
  if (VQreadNLFile(m, path.c_str()) != 0) return r;
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_SOLVER, 9);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_MAXLOCALSEARCH, maxLocal);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_MSW_NUM_THREADS, threads);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, 0);
  std::vector<double> lo(m->nVars), up(m->nVars);
  VQgetLPData(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, lo.data(), up.data());
  r.sense = m->nObjSense == -1 ? -1 : 1;
  r.rc = VQoptimize(m, VQ_METHOD_NLP, &r.status);
  VQgetInfo(m, VQ_DINFO_POBJ, &r.obj);
  VQgetInfo(m, VQ_DINFO_PINFEAS, &r.pinf);
  VQgetInfo(m, VQ_IINFO_MSW_NSOL, &r.nsol);
  r.x.assign(m->sol->padX, m->sol->padX + m->nVars);
  // The caller's bounds are as they were.
  std::vector<double> lo2(m->nVars), up2(m->nVars);
  VQgetLPData(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, lo2.data(),
              up2.data());
  EXPECT_EQ(lo, lo2);
  EXPECT_EQ(up, up2);
  EXPECT_EQ(m->nWorkerModels, 0);
  return r;
}

std::string nl_dir() { return data_set_dir("nl"); }

}  // namespace

TEST(MswRunSlow, PublicFilesReachTheGlobalOptimum) {
  const std::string dir = nl_dir();
  if (!std::ifstream(dir + "os_hs71.nl")) GTEST_SKIP() << "no NL files under " << dir;
  // The listed optima are of the minimisation form: a maximised model's
  // objective is compared with its negative.
  struct Case {
    const char *name;
    double obj;
    bool reach;  // reach the optimum; else only never report a better value
  } cases[] = {{"couenne_cube", -8.0e-3, true},     {"couenne_exp4", -2.202647e+04, true},
               {"couenne_log", -4.605170, true},    {"couenne_sin", -1.0, true},
               {"couenne_geoid", -8.284271e-01, true}, {"couenne_prod", 20.0, true},
               {"couenne_st_e01", -6.666667, true}, {"os_hs71", 17.0140173, true},
               {"couenne_alkyl", -1.765, false},    {"couenne_qquad", -1.311968e+02, false},
               {"couenne_small2", 0.0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run_file(dir + c.name + ".nl", 1);
    ASSERT_EQ(r.rc, 0);
    // Published precision: about seven significant digits.
    const double tol = 1e-6 * std::max(1.0, std::fabs(c.obj)), obj = r.sense * r.obj;
    if (c.reach) EXPECT_NEAR(obj, c.obj, tol);
    else EXPECT_GE(obj, c.obj - tol);
    EXPECT_GE(r.nsol, 1);
    EXPECT_LE(r.pinf, 1e-5);
  }
}

TEST(MswRun, OneThreadRepeatsExactly) {
  const std::string dir = nl_dir();
  if (!std::ifstream(dir + "couenne_sin.nl")) GTEST_SKIP() << "no NL files under " << dir;
  for (const char *name : {"couenne_sin", "couenne_geoid"}) {
    SCOPED_TRACE(name);
    RunResult a = run_file(dir + name + ".nl", 1), b = run_file(dir + name + ".nl", 1);
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(a.obj, b.obj);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.nsol, b.nsol);
  }
}

// Four worker threads (run under the thread sanitizer in CI) reach the best
// objective of the serial run.
TEST(MswParallel, FourThreadsReachTheSameBestObjective) {
  const std::string dir = nl_dir();
  if (!std::ifstream(dir + "couenne_sin.nl")) GTEST_SKIP() << "no NL files under " << dir;
  struct Case {
    const char *name;
    double best;
  } cases[] = {{"couenne_sin", -1.0}, {"couenne_geoid", -8.284271e-01}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunResult p = run_file(dir + c.name + ".nl", 4);
    ASSERT_EQ(p.rc, 0);
    EXPECT_NEAR(p.sense * p.obj, c.best, 1e-6);
    EXPECT_GE(p.nsol, 1);
  }
}

namespace {

void collect_log(pVQmodel, const char *text, void *data) { static_cast<std::string *>(data)->append(text); }

}  // namespace

TEST(MswEnv, WorkloadReportWithNoTimeShowsZeroShares) {
  TestEnvModel t;
  load_linear(t.model, {1, 1}, {1, 1}, 'G', 1, {0, 0}, {10, 10});
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  int rc = 0;
  KKTPool *pool = KKT_create_pool(t.model, 6, &rc);
  EnvGuard g{MSW_create_env(t.model, pool, &rc)};
  ASSERT_EQ(rc, 0);
  std::string log;
  VQsetModelLogfunc(t.model, collect_log, &log);
  const std::vector<double> zeros(12, 0.0);
  MSW_workload_report(g.env, "Evaluation process", zeros.data(), 12);
  EXPECT_NE(log.find("Evaluation process workload: 0.00 secs"), std::string::npos) << log;
  EXPECT_EQ(log.find("nan"), std::string::npos) << log;
  // Ten shares in the first row, two in the second, which opens with "1:|".
  EXPECT_NE(log.find("0:|0%|0%|0%|0%|0%|0%|0%|0%|0%|0%|\n1:|0%|0%|"), std::string::npos) << log;
  VQsetModelLogfunc(t.model, nullptr, nullptr);
  MSW_delete_env(g.env);
  KKT_delete(pool, -1);
}

TEST(MswLocal, SpentBudgetEndsTheSearchAndGivesTheLimitsBack) {
  TestEnvModel t;
  load_linear(t.model, {1, 1}, {1, 1}, 'G', 1, {0, 0}, {10, 10});
  VQsetModelIntParameter(t.model, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  VQsetModelDouParameter(t.model, VQ_DPARAM_NLP_ITRLMT, 1000);
  int rc = 0;
  KKTPool *pool = KKT_create_pool(t.model, 6, &rc);
  EnvGuard g{MSW_create_env(t.model, pool, &rc)};
  ASSERT_EQ(rc, 0);
  pool->composite->dMswIters[2] = 1000;  // the run's NLP iterations are used up
  int solver0 = 0;
  VQgetModelIntParameter(t.model, VQ_IPARAM_NLP_SOLVER, &solver0);
  EXPECT_EQ(MSW_opt_local(g.env, t.model, pool, &g.env->startpop), 2016);
  int solver = 0, pre = -1;
  double itl = 0;
  VQgetModelIntParameter(t.model, VQ_IPARAM_NLP_SOLVER, &solver);
  VQgetModelIntParameter(t.model, VQ_IPARAM_NLP_PRELEVEL, &pre);
  VQgetModelDouParameter(t.model, VQ_DPARAM_NLP_ITRLMT, &itl);
  EXPECT_EQ(itl, 1000);
  EXPECT_EQ(solver, solver0);
  EXPECT_EQ(pre, 0);
  EXPECT_EQ(g.env->nstarts.load(), 1);
  MSW_delete_env(g.env);
  KKT_delete(pool, -1);
}
