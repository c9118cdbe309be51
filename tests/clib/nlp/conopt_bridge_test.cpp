// The NLP solver bridge around the solves: derivative-free callback models,
// time limits and stops, the loadable solver object, parallel solves,
// point evaluation, finite differences and the pieces of the set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/conopt/coilin.h"
#include "clib/nlp/ctrylle/ctrylle.h"
#include "clib/nlp/nlp_pam.h"
#include "nlp_problems.h"
#include "varko.h"

namespace {

using nlpt::Problem;

using nlpt::Outcome;
using nlpt::solve;

void log_to_string(pVQmodel, const char *text, void *data) { *static_cast<std::string *>(data) += text; }

// Rows given only by the function callback: differenced partials.
TEST(NlpBridge, CallbackModelWithoutGradientsUsesDifferences) {
  for (const char *name : {"hs6", "hs71", "hs21"}) {
    const Problem &p = *nlpt::find_problem(name);
    for (int kind : {0, 3}) {
      TestEnv env;
      pVQmodel m = env.model();
      ASSERT_EQ(nlpt::load_callback_model(m, p, 1, false), 0);
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
      VQsetModelIntParameter(m, VQ_IPARAM_NLP_DERIV_DIFFTYPE, kind);
      Outcome o = solve(m, p.n);
      ASSERT_EQ(o.rc, 0) << name;
      EXPECT_TRUE(o.status == VQ_STATUS_LOCAL_OPTIMAL || o.status == VQ_STATUS_FEASIBLE) << name << " " << o.status;
      EXPECT_NEAR(o.obj, p.fstar, 1e-4 * std::max(1.0, std::fabs(p.fstar))) << name << " difftype " << kind;
    }
  }
}

// A slow function callback and a short time limit: 2017, status 14, the
// point reached is kept.
int slow_func(pVQmodel m, void *d, int row, double *x, int j, double *f, double b, void *r) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return nlpt::func_cb(m, d, row, x, j, f, b, r);
}

TEST(NlpBridge, TimeLimitKeepsThePoint) {
  const Problem &p = *nlpt::find_problem("hs100");
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(nlpt::load_callback_model(m, p, 1, true), 0);
  ASSERT_EQ(VQsetFuncalc(m, slow_func, const_cast<Problem *>(&p)), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  ASSERT_EQ(VQsetModelDouParameter(m, VQ_DPARAM_SOLVER_TIMLMT, 0.05), 0);
  Outcome o = solve(m, p.n);
  EXPECT_EQ(o.rc, 2017);
  EXPECT_EQ(o.status, 14);
  bool moved = false;
  for (int j = 0; j < p.n; ++j) moved = moved || o.x[j] != 0.0;
  EXPECT_TRUE(moved);
}

int stop_now(pVQmodel, int, void *) { return 1; }

TEST(NlpBridge, ProgressCallbackStopGives2023) {
  const Problem &p = *nlpt::find_problem("hs71");
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(nlpt::load_instruction_model(m, p, 1), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  ASSERT_EQ(VQsetCallback(m, stop_now, nullptr), 0);
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, nullptr), 2023);
}

TEST(NlpBridge, IterationLimitAndProgressLines) {
  const Problem &p = *nlpt::find_problem("hs100");
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_EQ(nlpt::load_instruction_model(m, p, 1), 0);
  std::string log;
  ASSERT_EQ(VQsetModelLogfunc(m, log_to_string, &log), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 1);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_ITERS_PER_LOGLINE, 1);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_MAX_RETRY, 1);
  VQsetModelDouParameter(m, VQ_DPARAM_NLP_ITRLMT, 3);
  Outcome o = solve(m, p.n);
  EXPECT_EQ(o.rc, 2016);
  EXPECT_NE(log.find("NLP local optimizer started."), std::string::npos);
  EXPECT_NE(log.find("  Iter  Phase   nInf"), std::string::npos);
  EXPECT_NE(log.find("NLP local optimizer terminated"), std::string::npos);
}

// The loadable solver object gives the results of the linked one; a missing
// file gives 2080 with the loader's line.
TEST(NlpBridge, LoadableSolverObject) {
  const Problem &p = *nlpt::find_problem("hs71");
  TestEnv env;
  const std::string lib = std::string(VARKO_BINARY_DIR) + "/libvqcoi64.so";
  ASSERT_EQ(VQsetXSolverLibrary(env.env, 10, lib.c_str()), 0);
  pVQmodel m = env.model();
  ASSERT_EQ(nlpt::load_instruction_model(m, p, 1), 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONOPT_VER, 4);
  Outcome o = solve(m, p.n);
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(o.status, VQ_STATUS_LOCAL_OPTIMAL);
  EXPECT_NEAR(o.obj, p.fstar, 1e-6 * p.fstar);
  char name[300] = {0};
  EXPECT_EQ(VQgetXSolverLibrary(env.env, 10, name), 0);
  EXPECT_EQ(lib, name);
  // A quadratic model through the loaded object (Lagrangian Hessian).
  const Problem &q = *nlpt::find_problem("hs35");
  pVQmodel m2 = env.model();
  ASSERT_EQ(nlpt::load_instruction_model(m2, q, 1), 0);
  VQsetModelIntParameter(m2, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  VQsetModelIntParameter(m2, VQ_IPARAM_NLP_CONOPT_VER, 4);
  Outcome o2 = solve(m2, q.n);
  ASSERT_EQ(o2.rc, 0);
  EXPECT_NEAR(o2.obj, q.fstar, 1e-6);

  TestEnv other;
  ASSERT_EQ(VQsetXSolverLibrary(other.env, 10, "/nonexistent/libnothing.so"), 0);
  pVQmodel m3 = other.model();
  ASSERT_EQ(nlpt::load_instruction_model(m3, p, 1), 0);
  std::string log;
  VQsetModelIntParameter(m3, VQ_IPARAM_NLP_PRINTLEVEL, 0);
  VQsetModelIntParameter(m3, VQ_IPARAM_NLP_CONOPT_VER, 4);
  EXPECT_EQ(VQoptimize(m3, VQ_METHOD_FREE, nullptr), 2080);
  EXPECT_EQ(VQgetXSolverLibrary(other.env, 10, name), 2009);
}

TEST(NlpBridge, ParallelSolvesMatchTheSerialOne) {
  const Problem &p = *nlpt::find_problem("hs71");
  auto run = [&](Outcome *o) {
    TestEnv env;
    pVQmodel m = env.model();
    if (nlpt::load_instruction_model(m, p, 1)) return;
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_PRINTLEVEL, 0);
    *o = solve(m, p.n);
  };
  Outcome serial;
  run(&serial);
  ASSERT_EQ(serial.rc, 0);
  std::vector<Outcome> out(4);
  std::vector<std::thread> th;
  for (int t = 0; t < 4; ++t) th.emplace_back(run, &out[t]);
  for (auto &t : th) t.join();
  for (const Outcome &o : out) {
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.status, serial.status);
    EXPECT_NEAR(o.obj, serial.obj, 1e-9 * std::fabs(serial.obj));
    for (int j = 0; j < p.n; ++j) EXPECT_NEAR(o.x[j], serial.x[j], 1e-9);
  }
}

// ---- Point evaluation -------------------------------------------------------------------

TEST(NlpPointEval, SlacksObjectiveAndDualObjective) {
  TestEnv env;
  pVQmodel m = env.model();
  // Rows: x0 + x1 (G 1), quadratic row with terms (0,0,2) and (0,1,2), N row.
  double c[] = {1, 2}, b[] = {1, 0, 0}, lo[] = {0, 0}, up[] = {10, 1e30}, a[] = {1, 1, 1, 1};
  char t[] = {'G', 'L', 'N', 0};
  int beg[] = {0, 2, 4}, len[] = {2, 2}, rows[] = {0, 2, 0, 2};
  ASSERT_EQ(VQloadLPData(m, 3, 2, 1, 5.0, c, b, t, 4, beg, len, a, rows, lo, up), 0);
  int qr[] = {1, 1}, q1[] = {0, 0}, q2[] = {0, 1};
  double qv[] = {2, 2};
  ASSERT_EQ(VQloadQCData(m, 2, qr, q1, q2, qv), 0);
  double x[] = {3, 4}, s[3];
  int nerr = -1;
  ASSERT_EQ(VQcalSlacks(m, x, s, &nerr, 0, 0), 0);
  EXPECT_EQ(nerr, 0);
  EXPECT_DOUBLE_EQ(s[0], 1 - 7);
  EXPECT_DOUBLE_EQ(s[1], 0 - (9 + 24));
  EXPECT_DOUBLE_EQ(s[2], -7);
  EXPECT_EQ(VQcalSlacks(m, x, s, nullptr, 0, 0), 0);
  EXPECT_DOUBLE_EQ(VQcalObjective(m, x, &nerr), 5 + 3 + 8);
  // Dual objective: constant + b'y, plus d_j times the finite bound its
  // reduced cost points to (here the upper bound 10 of x0).
  double y[] = {2, 0, 0}, d[] = {-1, 0};
  const double xz[] = {0, 0};
  EXPECT_DOUBLE_EQ(VQcalDualObjective(m, xz, y, d, &nerr), 5 + 2 - 10);
  double d2[] = {0, 0};
  EXPECT_DOUBLE_EQ(VQcalDualObjective(m, xz, y, d2, &nerr), 7);
  // A huge but finite bound still counts.
  double bigUp[] = {1e12};
  int col0[] = {0};
  ASSERT_EQ(VQmodifyUpperBounds(m, 1, col0, bigUp), 0);
  EXPECT_DOUBLE_EQ(VQcalDualObjective(m, xz, y, d, &nerr), 7 - 1e12);
}

TEST(NlpPointEval, RowViolations) {
  TestEnv env;
  pVQmodel m = env.model();
  double c[] = {0}, b[] = {0, 0, 0}, lo[] = {0}, up[] = {1}, a[] = {1, 1, 1};
  char t[] = {'L', 'E', 'G', 0};
  int beg[] = {0, 3}, len[] = {3}, rows[] = {0, 1, 2};
  ASSERT_EQ(VQloadLPData(m, 3, 1, 1, 0.0, c, b, t, 3, beg, len, a, rows, lo, up), 0);
  const double slack[] = {-2, 0.5, 3};
  int count = -1;
  EXPECT_DOUBLE_EQ(do_slack_feas2(m, slack, &count), 3.0);
  EXPECT_EQ(count, 3);
  const double resid[] = {-2, 1, -2};
  EXPECT_DOUBLE_EQ(get_slack_i(m, resid, 0), 0.0);
  EXPECT_DOUBLE_EQ(get_slack_i(m, resid, 2), 2.0);
}

// ---- Finite differences -------------------------------------------------------------------

struct Probe {
  std::vector<double> points;  // x_0 of every evaluation
};
int probe_func(pVQmodel, void *d, int, double *x, int, double *f, double, void *) {
  static_cast<Probe *>(d)->points.push_back(x[0]);
  *f = x[0] * x[0] + 3 * x[1] * x[2];
  return 0;
}

TEST(NlpFiniteDiff, StepsBoundsAndOrder) {
  TestEnv env;
  pVQmodel m = env.model();
  double c[] = {0, 0, 0}, b[] = {0}, lo[] = {-10, -10, 2}, up[] = {100, 10, 2}, a[] = {1, 1, 1};
  char t[] = {'L', 0};
  int beg[] = {0, 1, 2, 3}, len[] = {1, 1, 1}, rows[] = {0, 0, 0};
  ASSERT_EQ(VQloadLPData(m, 1, 3, 1, 0.0, c, b, t, 3, beg, len, a, rows, lo, up), 0);
  int nb[] = {0, 0, 0, 0}, nc[] = {0, 0, 0}, nr[] = {0};
  int ov[] = {0, 1, 2};
  ASSERT_EQ(VQloadNLPData(m, nb, nc, nullptr, nr, 3, ov, nullptr), 0);
  Probe pr;
  ASSERT_EQ(VQsetFuncalc(m, probe_func, &pr), 0);
  const struct {
    double x0;
    double step;
  } cases[] = {{0.0, 5e-8}, {100.0, -5e-5}, {4.0, 2e-6}};
  for (const auto &cs : cases) {
    double x[] = {cs.x0, 1, 2}, part[] = {-7, -7, -7};
    pr.points.clear();
    // Columns in any order; column 2 is fixed (partial 0, no evaluation).
    int vars[] = {2, 0, 1};
    int fails = 0;
    compute_partials_finite_diff(m, 1, 0, x, lo, up, part, 3, vars, 0, &fails);
    EXPECT_EQ(fails, 0);
    ASSERT_EQ(pr.points.size(), 3u);
    EXPECT_NEAR(pr.points[1] - cs.x0, cs.step, 1e-12 * std::max(1.0, cs.x0)) << cs.x0;
    EXPECT_NEAR(part[0], 2 * cs.x0, 1e-3 * std::max(1.0, cs.x0));
    EXPECT_NEAR(part[1], 6, 1e-4);
    EXPECT_EQ(part[2], 0.0);
  }
}

// ---- Set-up ---------------------------------------------------------------------------------

TEST(NlpSetup, IterationLimitClamp) {
  EXPECT_EQ(coilin_itlim(1e30, 0), INT_MAX);
  EXPECT_EQ(coilin_itlim(-1, 0), INT_MAX);
  EXPECT_EQ(coilin_itlim(4294967296.0, 0), INT_MAX);
  EXPECT_EQ(coilin_itlim(1000, 10), 990);
  EXPECT_EQ(coilin_itlim(5, 10), 0);
}

TEST(NlpSetup, OptionListCountsDownAndRestarts) {
  TestEnv env;
  pVQmodel m = env.model();
  ASSERT_NE(m->NLPPam, nullptr);
  std::vector<std::string> names;
  char name[9];
  double r = 0;
  int iv = 0, lv = 0;
  for (int k = 0; k < 28; ++k) {
    coilin_option(m, name, &r, &iv, &lv);
    names.emplace_back(name);
  }
  EXPECT_EQ(names[0], "RTBNDT  ");
  EXPECT_EQ(names[26], "RTMAXV  ");
  EXPECT_EQ(names[27], "        ");
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string("LSTCRS  ")), 2);
  coilin_option(m, name, &r, &iv, &lv);
  EXPECT_STREQ(name, "RTBNDT  ");
}

TEST(NlpSetup, UnknownRowTypeFailsTheSetup) {
  TestEnv env;
  pVQmodel m = env.model();
  double c[] = {1}, b[] = {1}, lo[] = {0}, up[] = {5}, a[] = {1};
  char t[] = {'L', 0};
  int beg[] = {0, 1}, len[] = {1}, rows[] = {0};
  ASSERT_EQ(VQloadLPData(m, 1, 1, 1, 0.0, c, b, t, 1, beg, len, a, rows, lo, up), 0);
  CoilinSetup s{};
  ASSERT_EQ(coilin_setup_values(m, &s), 0);
  EXPECT_EQ(s.nz, 2);  // the objective entry and the matrix entry
  m->pszConTypes[0] = 'X';
  EXPECT_EQ(coilin_setup_values(m, &s), 2015);
}

// Second derivatives of quadratic rows: the directional product is H dx
// (the row's linear coefficients left out), the Lagrangian Hessian sums the
// terms times the row multipliers.
TEST(NlpSetup, QuadraticSecondDerivatives) {
  TestEnv env;
  pVQmodel m = env.model();
  // Row 0: x0 + x1 + x0^2 + 2 x0 x1 <= 10.
  double c[] = {0, 0}, b[] = {10}, lo[] = {-5, -5}, up[] = {5, 5}, a[] = {1, 1};
  char t[] = {'L', 0};
  int beg[] = {0, 1, 2}, len[] = {1, 1}, rows[] = {0, 0};
  ASSERT_EQ(VQloadLPData(m, 1, 2, 1, 0.0, c, b, t, 2, beg, len, a, rows, lo, up), 0);
  int qr[] = {0, 0}, q1[] = {0, 0}, q2[] = {0, 1};
  double qv[] = {2, 2};
  ASSERT_EQ(VQloadQCData(m, 2, qr, q1, q2, qv), 0);
  ASSERT_EQ(setup_arow_qc_nlp(m), 0);
  m->funcFunc = QP_Funcalc;
  m->gradFunc = QP_Gradcalc;
  m->fdeFunc = FDE_general;
  double x[] = {1, 1}, dx[] = {1, 0}, d2g[] = {0, 0};
  int cols[] = {0, 1}, nodrv = 0;
  coilin_2ddir(m, x, dx, d2g, 1, cols, 1, &nodrv, 2);
  EXPECT_EQ(nodrv, 0);
  EXPECT_DOUBLE_EQ(d2g[0], 2.0);
  EXPECT_DOUBLE_EQ(d2g[1], 2.0);
  int nh = 0;
  coilin_2dlagr(m, nullptr, nullptr, nullptr, nullptr, &nodrv, &nh, 1);
  ASSERT_EQ(nh, 2);
  int hr[2], hc[2];
  coilin_2dlagr(m, nullptr, hr, hc, nullptr, &nodrv, &nh, 2);
  EXPECT_EQ(hr[0], 0);
  EXPECT_EQ(hc[0], 0);
  EXPECT_EQ(hr[1], 1);
  EXPECT_EQ(hc[1], 0);
  double u[] = {1, 3}, hv[] = {0, 0};
  coilin_2dlagr(m, u, nullptr, nullptr, hv, &nodrv, &nh, 3);
  EXPECT_DOUBLE_EQ(hv[0], 6.0);
  EXPECT_DOUBLE_EQ(hv[1], 6.0);
  m->funcFunc = nullptr;
  m->gradFunc = nullptr;
  m->fdeFunc = nullptr;
}

TEST(NlpSetup, ParameterDefaults) {
  TestEnv env;
  int iv = 0;
  double dv = 0;
  ASSERT_EQ(VQgetEnvParameter(env.env, VQ_IPARAM_NLP_MAXSUP, &iv), 0);
  EXPECT_EQ(iv, 2147483647);
  ASSERT_EQ(VQgetEnvParameter(env.env, VQ_IPARAM_NLP_MAX_RETRY, &iv), 0);
  EXPECT_EQ(iv, 5);
  ASSERT_EQ(VQgetEnvParameter(env.env, VQ_IPARAM_NLP_CONOPT_VER, &iv), 0);
  EXPECT_EQ(iv, 3);
  ASSERT_EQ(VQgetEnvParameter(env.env, VQ_DPARAM_NLP_FEASTOL, &dv), 0);
  EXPECT_EQ(dv, 1e-6);
}

}  // namespace
