// Basic values and row letters of the primal simplex after a bound swing,
// and the statistics pass pcalcstat.
#include <gtest/gtest.h>

#include "primal_fixture.h"

namespace {

int nodyn(glp *, int, void *) { return 0; }

TEST(PrimalValues, SwingReclassifiesAlongThePivotColumn) {
  const double inf = 1e30, r = std::ldexp(1.0, -20);
  // Column 0 in [0, 1] swings to its upper bound: every basic value falls by
  // its pivot-column entry.
  PrimalFixture f(5, 1, {{1}, {1}, {1}, {1}, {1}}, {0}, {0, 0, 0, 2, -inf, 0},
                  {1, 10, 4, 2, inf, 10});
  f.g.reps = f.g.reps0 = r;
  f.g.dynobjfn = nodyn;  // keep the dual update out of this test
  f.g.fiter = 1;
  f.g.pivi = -1;
  f.g.pivj = 0;
  f.g.pivjstat = BAS_LOWER;
  f.g.stpedg = 2;
  const double x[5] = {1 - r, 11 + r, 2.5 + r / 2, 9, 3};
  for (int i = 0; i < 5; i++) {
    f.g.xb[i] = x[i];
    f.g.rowkind[i] = 'N';
  }
  f.g.rowkind[3] = 'F';
  f.g.rowkind[4] = 'N';
  f.g.npinf = 0;
  f.setpivcol({1, 1, 0.5, 1, -20});
  pdrhs(&f.g);
  EXPECT_EQ(f.g.rowkind[0], 'L');  // exactly reps below the lower bound
  EXPECT_EQ(f.g.rowkind[1], 'A');  // exactly reps above the upper bound
  EXPECT_EQ(f.g.rowkind[2], 'X');  // fixed, within reps
  EXPECT_EQ(f.g.rowkind[3], 'F');  // free: never infeasible
  EXPECT_EQ(f.g.rowkind[4], 'A');
  EXPECT_EQ(f.g.npinf, 2);
  EXPECT_EQ(f.g.phase, 1);
  EXPECT_DOUBLE_EQ(f.g.xb[4], 23.0);
  // The change of the phase-1 costs: +bigM for both rows now above.
  ASSERT_EQ(f.g.wvec->top, 2);
  EXPECT_EQ(f.g.wvec->ind[0], 1);
  EXPECT_DOUBLE_EQ(f.g.wvec->val[0], f.g.bigM);
}

TEST(PrimalValues, StatisticsSeparateViolationsBeyondTolerance) {
  const double inf = 1e30;
  PrimalFixture f(2, 2, {{1, 1}, {1, -1}}, {3, -1}, {0, 0, -inf, 0}, {4, inf, 2, inf});
  f.g.bpos[0] = BAS_UPPER;  // x0 = 4
  f.g.bpos[1] = BAS_LOWER;  // x1 = 0
  f.g.xb[0] = 2 + 1e-8;   // row 0 slightly above 2 (within reps)
  f.g.xb[1] = -0.5;       // row 1 below 0 by 0.5
  f.g.rowkind[0] = 'U';
  f.g.rowkind[1] = 'B';
  f.g.npinf = 1;
  f.g.dj[1] = -2e6;  // attractive at its lower bound: a dual infeasibility of 2 after /bigM
  f.g.objconst = 1;
  pcalcstat(&f.g, f.g.cost, f.g.objconst, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_DOUBLE_EQ(f.g.pobj, 13.0);
  EXPECT_NEAR(f.g.pinfsum, 0.5 + 1e-8, 1e-15);
  EXPECT_DOUBLE_EQ(f.g.sinf, 0.5);
  EXPECT_DOUBLE_EQ(f.g.pinfmax, 0.5);
  EXPECT_DOUBLE_EQ(f.g.dinfmax, 2.0);
  EXPECT_DOUBLE_EQ(f.g.compobj, 0.5 * f.g.bigM + 13.0);
}

}  // namespace
