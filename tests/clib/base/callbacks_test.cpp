// Callbacks and callback information: setters and gradient masks, the stop
// request of a progress callback, what a callback reads during and after a
// solve, and the evaluation adaptor in front of user function and gradient
// callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clib/base/solve_services.h"
#include "postsolve_fixture.h"

namespace {

struct Seen {
  int calls = 0;
  int lastLoc = -1;
  int mark = 99;
  int timeDuring = 0;
  int firstLoc = -1, firstTime = 0;
  int presolveCalls = 0;
  double objDuring = 0.0;
  int stop = 0;
};

int progress(pVQmodel m, int loc, void *data) {
  Seen *s = static_cast<Seen *>(data);
  ++s->calls;
  s->lastLoc = loc;
  s->mark = m->nCallbackMark;
  double t = 0.0;
  s->timeDuring = VQgetProgressInfo(m, loc, VQ_DINFO_CUR_TIME, &t);
  if (loc == 12) ++s->presolveCalls;  // general presolve's progress reports
  else if (s->firstLoc < 0) {
    s->firstLoc = loc;
    s->firstTime = s->timeDuring;
  }
  VQgetCallbackInfo(m, loc, VQ_DINFO_POBJ, &s->objDuring);
  return s->stop;
}

// f(x) = x0^2 + 3 x1 for every row.
int value(pVQmodel, void *, int, double *x, int, double *f, double, void *) {
  *f = x[0] * x[0] + 3 * x[1];
  return 0;
}
int g_newPoint = -1;
int gradient(pVQmodel, void *, int, double *x, double *, double *, int newPoint, int count, int *vars,
             double *vals) {
  g_newPoint = newPoint;
  for (int k = 0; k < count; ++k) vals[k] = vars[k] == 0 ? 2 * x[0] : 3.0;
  return 0;
}

}  // namespace

using Callbacks = PostsolveTest;

TEST_F(Callbacks, SettersRefuseANullModel) {
  EXPECT_EQ(VQsetCallback(nullptr, progress, nullptr), 2010);
  EXPECT_EQ(VQsetMIPCallback(nullptr, nullptr, nullptr), 2010);
  EXPECT_EQ(VQsetFuncalc(nullptr, value, nullptr), 2010);
  EXPECT_EQ(VQsetGradcalc(nullptr, gradient, nullptr, 0, nullptr), 2010);
  EXPECT_EQ(VQsetGradcalcFullPartial(nullptr, gradient, nullptr, 0, nullptr), 2010);
  EXPECT_EQ(VQsetUsercalc(nullptr, nullptr, nullptr), 2010);
  int v = 0;
  EXPECT_EQ(VQgetCallbackInfo(nullptr, 0, VQ_DINFO_POBJ, &v), 2010);
  EXPECT_EQ(VQgetFinalInfo(nullptr, VQ_DINFO_CUR_OBJ, &v), 2010);
}

TEST_F(Callbacks, ProgressCallbackSeesTheSolveAndCanStopIt) {
  Seen seen;
  ASSERT_EQ(VQsetCallback(model, progress, &seen), 0);
  ASSERT_EQ(tiny_lp().load(model), 0);
  int status = -1;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_PSIMPLEX, &status), 0);
  EXPECT_GE(seen.calls, 1);
  EXPECT_EQ(seen.lastLoc, 11);  // the closing call of the dispatch
  EXPECT_EQ(seen.mark, 0);      // a model the caller created
  // The LP driver's closing call runs while the solve is still in progress:
  // no elapsed time yet; the dispatch's call answers from the record.
  EXPECT_GE(seen.presolveCalls, 1);
  EXPECT_EQ(seen.firstLoc, 0);
  EXPECT_EQ(seen.firstTime, 2009);
  EXPECT_EQ(seen.timeDuring, 0);
  EXPECT_NEAR(seen.objDuring, -2.8, 1e-9);
  // After the solve the progress items come from the solution held.
  double obj = 0.0, t = -1.0;
  ASSERT_EQ(VQgetProgressInfo(model, 0, VQ_DINFO_CUR_OBJ, &obj), 0);
  EXPECT_NEAR(obj, -2.8, 1e-9);
  EXPECT_EQ(VQgetFinalInfo(model, VQ_DINFO_CUR_TIME, &t), 0);
  EXPECT_GE(t, 0.0);
  int st = 0;
  ASSERT_EQ(VQgetFinalInfo(model, VQ_IINFO_CUR_STATUS, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
  int mipStatus = 0;
  EXPECT_EQ(VQgetMIPCallbackInfo(model, VQ_DINFO_POBJ + 1000, &mipStatus), 2009);

  // A non-zero answer stops the solve with 2023.
  seen = Seen{};
  seen.stop = 1;
  VQfreeSolverMemory(model);
  EXPECT_EQ(VQoptimize(model, VQ_METHOD_DSIMPLEX, &status), 2023);
  EXPECT_GE(seen.calls, 1);
}

TEST_F(Callbacks, GradientMasks) {
  ASSERT_EQ(tiny_lp().load(model), 0);
  int rows[2] = {-1, 1};
  // Count 0 with a list: an all-zero mask, no row uses the callback.
  ASSERT_EQ(VQsetGradcalc(model, gradient, nullptr, 0, rows), 0);
  ASSERT_NE(model->pachGradRowMask, nullptr);
  EXPECT_EQ(model->pachGradRowMask[0] + model->pachGradRowMask[1] + model->pachGradRowMask[2], 0);
  // The partial-gradient setter builds none for count 0.
  ASSERT_EQ(VQsetGradcalcFullPartial(model, gradient, nullptr, 0, rows), 0);
  EXPECT_EQ(model->pachGradRowMask, nullptr);
  ASSERT_EQ(VQsetGradcalc(model, gradient, nullptr, 2, rows), 0);
  EXPECT_EQ(model->pachGradRowMask[0], 1);
  EXPECT_EQ(model->pachGradRowMask[1], 0);
  EXPECT_EQ(model->pachGradRowMask[2], 1);
  ASSERT_EQ(VQsetGradcalc(model, nullptr, &rows, 2, rows), 0);
  EXPECT_EQ(model->gradData, nullptr);
  EXPECT_EQ(model->pachGradRowMask, nullptr);
}

TEST_F(Callbacks, EvaluationAdaptor) {
  ASSERT_EQ(tiny_lp().load(model), 0);
  int dummy = 0;
  ASSERT_EQ(VQsetFuncalc(model, value, &dummy), 0);
  ASSERT_NE(model->fdeFunc, nullptr);
  EXPECT_EQ(model->fdeData, &dummy);
  double x[2] = {2.0, 1.0}, f = 0.0, partials[2] = {0, 0};
  int vars[2] = {0, 1}, fails = 0;
  // Without gradient callbacks the partials come from finite differences.
  ASSERT_EQ(FDE_general(model, &dummy, 0, 0, 3, x, 1, vars, 2, &f, partials, &fails), 0);
  EXPECT_DOUBLE_EQ(f, 7.0);
  EXPECT_NEAR(partials[0], 4.0, 1e-5);
  EXPECT_NEAR(partials[1], 3.0, 1e-5);
  EXPECT_EQ(fails, 0);
  // With a gradient callback: after the value of mode 3 the point is no
  // longer new.
  ASSERT_EQ(VQsetGradcalc(model, gradient, nullptr, -1, nullptr), 0);
  partials[0] = partials[1] = 0;
  ASSERT_EQ(FDE_general(model, &dummy, 0, 0, 3, x, 1, vars, 2, &f, partials, &fails), 0);
  EXPECT_EQ(g_newPoint, 0);
  EXPECT_DOUBLE_EQ(partials[0], 4.0);
  EXPECT_DOUBLE_EQ(partials[1], 3.0);
  ASSERT_EQ(FDE_general(model, &dummy, 0, 0, 2, x, 1, vars, 2, &f, partials, &fails), 0);
  EXPECT_EQ(g_newPoint, 1);
  // Clearing the function clears the adaptor.
  ASSERT_EQ(VQsetFuncalc(model, nullptr, &dummy), 0);
  EXPECT_EQ(model->fdeFunc, nullptr);
  EXPECT_EQ(model->fdeData, nullptr);
}
