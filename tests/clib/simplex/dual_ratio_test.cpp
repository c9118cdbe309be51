// Dual ratio tests on hand-set pivot rows: breakpoint heap, long-step passes
// and flips, and the Harris test with entries signed by the leaving side.
#include <gtest/gtest.h>

#include "dual_test_lp.h"

namespace {

// One row over n columns; the tests set statuses, reduced costs and the
// (dense) pivot row by hand.
struct RowFixture {
  TestLP lp;
  DualInstance *d;
  glp *g;
  explicit RowFixture(int n, std::vector<double> lo, std::vector<double> up) {
    lp.m = 1;
    lp.n = n;
    lp.a.assign(1, std::vector<double>(n, 1.0));
    lp.c.assign(n, 0.0);
    lp.sense = {'L'};
    lp.rhs = {0};
    lp.lo = lo;
    lp.up = up;
    d = new DualInstance(lp, 2);
    g = d->g();
    g->bhead[0] = n;  // the logical is basic
    g->bpos[n] = 0;
    g->pivi = 0;
    g->pivrow->top = -1;
    for (int j = 0; j <= n; ++j) g->pivrow->val[j] = 0.0;
    g->pivrow->val[n] = 1.0;
  }
  ~RowFixture() { delete d; }
  void col(int j, int status, double dj, double a) {
    g->bpos[j] = status;
    g->dj[j] = dj;
    g->pivrow->val[j] = a;
  }
};

}  // namespace

TEST(DualRatio, HeapKeepsTakenRecordsInOrder) {
  bpqrec h[6];
  int cnt = 0;
  const double r[6] = {0.5, 0.1, 0.9, 0.3, 0.3, 0.7};
  for (int k = 0; k < 6; ++k) queue_put_min(h, &cnt, k, r[k]);
  double last = -1;
  for (int k = 0; k < 6; ++k) {
    const int slot = queue_take(h, &cnt, false);
    EXPECT_EQ(slot, 5 - k);
    EXPECT_GE(h[slot].ratio, last);
    last = h[slot].ratio;
  }
  // The removed records list the breakpoints taken, the latest at the lowest slot.
  for (int s = 5; s > 0; --s) EXPECT_LE(h[s].ratio, h[s - 1].ratio);
  cnt = 0;
  for (int k = 0; k < 6; ++k) queue_put_max(h, &cnt, k, -r[k]);
  EXPECT_EQ(h[queue_take(h, &cnt, true)].ratio, -0.1);
}

TEST(DualRatio, LongStepPassesAndFlips) {
  // Leaving row above its upper bound by 3 (lvdir 1): x_r = 3 must decrease.
  RowFixture f(3, {0, 0, 0}, {1, 1, 1e30});
  glp *g = f.g;
  g->lo[3] = -1e30;
  g->up[3] = 0.0;
  g->xb[0] = 3.0;
  g->lvdir = 1;
  f.col(0, -1, 0.1, 1.0);   // boxed, range 1: passed (t = 3 > 1)
  f.col(1, -1, 0.2, 1.0);   // boxed, range 1: passed (t = 2 > 1)
  f.col(2, -1, 0.3, 1.0);   // unbounded above: enters
  ASSERT_EQ(dual_ratios_long_phase2(g, g->bpq, 0, 1), 0);
  EXPECT_EQ(g->pivj, 2);
  EXPECT_EQ(g->nbp, 3);
  EXPECT_EQ(g->nbpass, 3);
  EXPECT_NEAR(g->mrat, (0.3 + 0.995 * g->ceps) / 1.0, 1e-12);
}

TEST(DualRatio, LongStepSingleBreakpointAndProof) {
  RowFixture f(2, {0, 0}, {1e30, 1e30});
  glp *g = f.g;
  g->lo[2] = -1e30;
  g->up[2] = 0.0;
  g->xb[0] = 2.0;
  g->lvdir = 1;
  f.col(0, -1, 1.0, 2.0);
  f.col(1, -1, 0.5, -1.0);  // moving it up raises x_r: no breakpoint
  ASSERT_EQ(dual_ratios_long_phase2(g, g->bpq, 0, 1), 0);
  EXPECT_EQ(g->pivj, 0);
  EXPECT_EQ(g->nbpass, 1);

  // Only the wrong-direction column: fresh factors prove infeasibility.
  f.col(0, -1, 1.0, 0.0);
  EXPECT_EQ(dual_ratios_long_phase2(g, g->bpq, 0, 1), 2);
  EXPECT_EQ(g->stat, XSTAT_INF);

  // A leaving row within reps of its bound proves nothing.
  g->stat = XSTAT_CONT;
  g->xb[0] = g->reps;
  EXPECT_EQ(dual_ratios_long_phase2(g, g->bpq, 0, 1), 3);
  EXPECT_EQ(g->stat, XSTAT_CONT);
}

TEST(DualRatio, HarrisSignsEntriesByLeavingSide) {
  // Leaving above the upper bound: a column at its lower bound with a
  // positive entry lowers x_r; one with a negative entry would raise it.
  RowFixture f(2, {0, 0}, {1e30, 1e30});
  glp *g = f.g;
  g->lvdir = 1;
  g->dualphase = 2;
  f.col(0, -1, 1.0, 2.0);
  f.col(1, -1, 0.1, -3.0);
  double theta;
  int cnt, fix;
  ASSERT_EQ(dual_ratio1_harris(g, 1, &theta, &cnt, &fix, 0), 0);
  ASSERT_EQ(dual_ratio2_harris(g, 1, cnt, fix, theta), 0);
  EXPECT_EQ(g->pivj, 0);
  EXPECT_EQ(g->pivcoe_d, 2.0);
  EXPECT_NEAR(g->mrat, 0.5, 1e-12);  // dj / entry of the same column
  for (int j = 0; j <= 2; ++j) EXPECT_EQ(g->ratidx[j], 0);

  // Leaving below the lower bound the roles swap.
  g->lvdir = 0;
  ASSERT_EQ(dual_ratio1_harris(g, 1, &theta, &cnt, &fix, 0), 0);
  ASSERT_EQ(dual_ratio2_harris(g, 1, cnt, fix, theta), 0);
  EXPECT_EQ(g->pivj, 1);
  EXPECT_NEAR(g->mrat, -0.1 / 3.0, 1e-12);
}

TEST(DualRatio, HarrisTiesFixedColumnsAndNoCandidate) {
  RowFixture f(3, {0, 0, 2}, {1e30, 1e30, 2});
  glp *g = f.g;
  g->lvdir = 1;
  f.col(0, -1, 0.0, 1.0);
  f.col(1, -1, 0.0, 1.0);
  f.col(2, -4, 0.0, 5.0);  // fixed: never enters
  double theta;
  int cnt, fix;
  ASSERT_EQ(dual_ratio1_harris(g, 1, &theta, &cnt, &fix, 0), 0);
  ASSERT_EQ(dual_ratio2_harris(g, 1, cnt, fix, theta), 0);
  EXPECT_EQ(g->pivj, 0);  // equal entries: the earlier one
  EXPECT_EQ(g->mrat, 0.0);

  f.col(0, -1, 0.0, -1.0);
  f.col(1, -1, 0.0, -1.0);
  EXPECT_EQ(dual_ratio1_harris(g, 1, &theta, &cnt, &fix, 0), 2);
  EXPECT_EQ(g->stat, XSTAT_INF);
  EXPECT_EQ(g->pivj, -1);
}
