// Ratio tests of the primal simplex: Harris choice, the letter-driven bounds
// of the composite phase, and the zero-tolerance fallback of pchuzr2.
#include <gtest/gtest.h>

#include "primal_fixture.h"

namespace {

// Four rows; every basic variable is the logical of its row.
PrimalFixture make4() {
  const double inf = 1e30;
  return PrimalFixture(4, 1, {{1}, {1}, {1}, {1}}, {0}, {0, 0, 0, 0, -inf}, {inf, 10, 10, 3, 3});
}

TEST(PrimalRatio, HarrisPicksLargestPivotThenEarliestRow) {
  struct Case {
    double x0, a0, x1, a1;
    int want;
  } cases[] = {
      {2, 1, 4, 2, 1},  // same exact ratio 2: larger |a| wins
      {2, 1, 2, 1, 0},  // same ratio and |a|: earlier row
      {1, 1, 4, 2, 0},  // row 0 blocks strictly first
  };
  for (const Case &c : cases) {
    PrimalFixture f = make4();
    f.g.xb[0] = c.x0;
    f.g.xb[1] = c.x1;
    f.g.xb[2] = 5;
    f.g.xb[3] = 1;
    f.g.rowkind[0] = f.g.rowkind[1] = f.g.rowkind[2] = 'N';
    f.g.rowkind[3] = 'F';
    f.setpivcol({c.a0, c.a1, 0, 0});
    double step = 0;
    EXPECT_EQ(ratio2(&f.g, f.g.pvteps, &step), c.want);
    EXPECT_NEAR(step, c.x0 / c.a0 == c.x1 / c.a1 ? c.x0 / c.a0 : std::min(c.x0 / c.a0, c.x1 / c.a1), 1e-12);
    for (int k = 0; k < 5; k++) EXPECT_EQ(f.g.ratidx[k], 0);  // work arrays left clean
  }
}

TEST(PrimalRatio, LettersDecideTheBlockingBound) {
  PrimalFixture f = make4();
  // Row 0 above its upper bound 10 and falling: blocks at 10, not at 0.
  f.g.xb[0] = 12;
  f.g.rowkind[0] = 'A';
  // Row 3 is free ('F', lower bound -inf): never blocks in the composite phase.
  f.g.xb[3] = 1;
  f.g.rowkind[3] = 'F';
  f.g.xb[1] = 50;
  f.g.rowkind[1] = 'A';
  f.g.xb[2] = 9;
  f.g.rowkind[2] = 'N';
  f.setpivcol({1, 0, 0, 1});
  double step = 0;
  EXPECT_EQ(ratio1(&f.g, 0, f.g.pvteps, &step), 0);
  EXPECT_NEAR(step, 2.0, 1e-12);
  f.setpivcol({0, 0, 0, -1});
  EXPECT_EQ(ratio1(&f.g, 0, f.g.pvteps, &step), -2);
  // Once feasible the free row blocks only when rising to its finite upper bound.
  f.g.xb[0] = 5;
  f.g.rowkind[0] = 'N';
  f.setpivcol({0, 0, 0, -1});
  EXPECT_EQ(ratio2(&f.g, f.g.pvteps, &step), 3);
  EXPECT_NEAR(step, 2.0, 1e-12);
  f.setpivcol({0, 0, 0, 1});
  EXPECT_EQ(ratio2(&f.g, f.g.pvteps, &step), -2);
  // A variable below its lower bound and rising stops at that bound.
  f.g.xb[1] = -3;
  f.g.rowkind[1] = 'B';
  f.setpivcol({0, -1, 0, 0});
  EXPECT_EQ(ratio1(&f.g, 0, f.g.pvteps, &step), 1);
  EXPECT_NEAR(step, 3.0, 1e-12);
}

TEST(PrimalRatio, TinyPivotFallbackAfterRefactorisation) {
  struct Case {
    double a;
    int fiter;
    int want;
  } cases[] = {
      {5e-9, 0, 0},    // positive and above pvtmin: accepted
      {-5e-9, 0, -3},  // negative: the column is refused
      {5e-11, 0, -3},  // below pvtmin: refused
      {5e-9, 3, -2},   // updates held: treated as no blocking row
  };
  for (const Case &c : cases) {
    PrimalFixture f = make4();
    for (int i = 0; i < 4; i++) {
      f.g.xb[i] = 1;
      f.g.rowkind[i] = 'N';
    }
    f.g.fiter = c.fiter;
    f.g.npinf = 0;
    f.setpivcol({c.a, 0, 0, 0});
    f.g.pivcl = 1;
    EXPECT_EQ(pchuzr2(&f.g), c.want) << c.a;
    if (c.want >= 0)
      EXPECT_NEAR(f.g.mrat, 1 / c.a, 1e-3);
    else
      EXPECT_EQ(f.g.mrat, f.g.inf);
  }
}

TEST(PrimalRatio, CompositePhaseRefusesTinyPivotAndReportsEmptyColumn) {
  PrimalFixture f = make4();
  for (int i = 0; i < 4; i++) {
    f.g.xb[i] = 1;
    f.g.rowkind[i] = 'N';
  }
  f.g.npinf = 1;
  f.setpivcol({1e-9, 0, 0, 0});
  f.g.pivcl = 1;
  EXPECT_EQ(pchuzr2(&f.g), -3);
  EXPECT_DOUBLE_EQ(f.g.pivcoe2, 1e-9);
  f.setpivcol({0, 0, 0, 0});
  f.g.pivcl = 0;
  EXPECT_EQ(pchuzr2(&f.g), -3);  // empty column: refused
  f.setpivcol({0, -1, 0, 0});
  f.g.up[f.g.bhead[1]] = 1e30;
  f.g.pivcl = 1;
  EXPECT_EQ(pchuzr2(&f.g), -2);  // a ray of the composite objective
}

}  // namespace

// An entry below the pivot tolerance is no pivot, but it still limits a long
// step: row 1 sits at its bound with a tiny entry while row 0 is far away.
TEST(PrimalRatio, EntriesBelowThePivotToleranceBoundTheStep) {
  const double inf = 1e30;
  struct Case {
    const char *name;
    double x0, a1, x1;
    int want;
    double step;
  } cases[] = {
      {"no small entry", 1e9, 0.0, 0.0, 0, 1e9},
      {"small entry at its bound rejects the column", 1e9, 1e-9, 0.0, -3, 0.0},
      {"pivot within the small entry's bound", 500, 1e-9, 1e-3, 0, 500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (int composite : {0, 1}) {
      PrimalFixture f(2, 1, {{1}, {1}}, {0}, {0, 0, 0}, {inf, inf, inf});
      f.g.pvteps = 1e-5;
      f.g.xb[0] = c.x0;
      f.g.xb[1] = c.x1;
      f.g.rowkind[0] = 'N';
      f.g.rowkind[1] = c.x1 == 0.0 ? 'L' : 'N';
      f.setpivcol({1, c.a1});
      double step = 0;
      const int got = composite ? ratio1(&f.g, 0, f.g.pvteps, &step) : ratio2(&f.g, f.g.pvteps, &step);
      EXPECT_EQ(got, c.want) << composite;
      if (c.want >= 0) {
        EXPECT_NEAR(step, c.step, 1e-9 * c.step) << composite;
      }
      for (int k = 0; k < 3; k++) EXPECT_EQ(f.g.ratval[k], 0.0);  // work arrays left clean
    }
  }
}
