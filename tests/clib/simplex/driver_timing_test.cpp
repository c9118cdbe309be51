// Progress timing: time limits, progress callback results, keyboard
// interrupts and the MIP solution-supply callbacks.
#include <gtest/gtest.h>

#include <csignal>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

int g_cb_calls = 0;
int g_cb_result = 0;
int progress_cb(Model *, int, void *) {
  ++g_cb_calls;
  return g_cb_result;
}

double g_supplied[2];
int supply_sol(Model *, void *, double *x, int *) {
  x[0] = g_supplied[0];
  x[1] = g_supplied[1];
  return 1;
}

}  // namespace

TEST(DriverTiming, TimeLimitAndCallbackPrecedence) {
  TestEnvModel em;
  ASSERT_NE(em.model, nullptr);
  Model *m = em.model;
  lt_time start = lt_get_cputime();
  EXPECT_EQ(timelapsed(m, start, 0, 0, 0.0), 1);
  EXPECT_EQ(timelapsed(m, start, 0, 0, -1.0), 0);

  m->SplexPam->callbackfreq = 0.0;
  m->cbFunc = progress_cb;
  g_cb_calls = 0;
  g_cb_result = 5;
  EXPECT_EQ(timelapsed(m, start, 0, 0, 0.0), -5);  // the callback's stop wins over the limit
  g_cb_result = -3;
  EXPECT_EQ(timelapsed(m, start, 0, 0, -1.0), -3);
  EXPECT_EQ(g_cb_calls, 2);
  EXPECT_EQ(m->nCallbackMark, 0);

  g_cb_result = 0;
  m->SplexPam->callbackfreq = -1.0;
  EXPECT_EQ(timelapsed(m, start, 0, 0, -1.0), 0);
  EXPECT_EQ(g_cb_calls, 2);
  EXPECT_EQ(timelapsed(m, start, 0, 1, -1.0), 0);  // forced dispatch
  EXPECT_EQ(g_cb_calls, 3);
  m->cbFunc = nullptr;
}

TEST(DriverTiming, KeyboardInterrupt) {
  TestEnvModel em;
  Model *m = em.model;
  lt_time start = lt_get_cputime();
  VQresetctrlc();
  std::raise(SIGINT);
  EXPECT_EQ(VQcheckctrlc(), 1);
  m->SplexPam->allow_cntrlbreak = 0;
  EXPECT_EQ(timelapsed(m, start, 0, 0, -1.0), 0);
  EXPECT_EQ(VQcheckctrlc(), 1);  // neither reported nor cleared
  m->SplexPam->allow_cntrlbreak = 1;
  EXPECT_EQ(timelapsed(m, start, 0, 0, -1.0), -1);
  EXPECT_EQ(timelapsed(m, start, 0, 0, -1.0), 0);
  EXPECT_EQ(VQcheckctrlc(), 0);
}

TEST(DriverTiming, SuppliedIntegerSolutionMustBeFeasible) {
  TestEnvModel em;
  Model *m = em.model;
  // max-free: min x0 + x1, x0 + x1 >= 1, 0 <= x <= 3, x0 integer.
  double c[] = {1, 1}, b[] = {1}, a[] = {1, 1}, l[] = {0, 0}, u[] = {3, 3};
  int beg[] = {0, 1, 2}, rows[] = {0, 0};
  char types[] = "G", vt[] = "IC";
  ASSERT_EQ(VQloadLPData(m, 1, 2, 1, 0.0, c, b, types, 2, beg, nullptr, a, rows, l, u), 0);
  ASSERT_EQ(VQloadVarType(m, vt), 0);
  ASSERT_EQ(VQmipallocateSolution(m), 0);
  m->SplexPam->in_mip = 1;
  m->SplexPam->callbackfreq = 1e9;
  m->insMIPSolFunc = supply_sol;
  lt_time start = lt_get_cputime();

  struct Case { double x0, x1; bool accepted; } cases[] = {
      {2.4, 0.0, false},   // integer column off by 0.4
      {0.0, 0.5, false},   // row violated
      {0.0, 3.5, false},   // bound violated
      {1.0, 0.5, true},    // feasible, becomes the incumbent
      {1.0, 1.0, false},   // feasible but not better
  };
  for (const auto &cs : cases) {
    g_supplied[0] = cs.x0;
    g_supplied[1] = cs.x1;
    int before = m->mipsol->MIPstatus;
    double obj = m->mipsol->dObj;
    timelapsed(m, start, 5, 0, -1.0);
    if (cs.accepted) {
      EXPECT_EQ(m->mipsol->MIPstatus, 5);
      EXPECT_DOUBLE_EQ(m->mipsol->dObj, cs.x0 + cs.x1);
      EXPECT_EQ(m->mipsol->padX[1], cs.x1);
    } else {
      EXPECT_EQ(m->mipsol->MIPstatus, before) << cs.x0 << "," << cs.x1;
      EXPECT_EQ(m->mipsol->dObj, obj);
    }
  }
  m->insMIPSolFunc = nullptr;
  m->SplexPam->in_mip = 0;
}
