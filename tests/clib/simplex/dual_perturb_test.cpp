// Cost perturbation and the primal stall events: sizes, repeatability and
// counters.
#include <gtest/gtest.h>

#include "dual_test_lp.h"

namespace {

TestLP cols_lp(int n) {
  TestLP lp;
  lp.m = 1;
  lp.n = n;
  lp.a.assign(1, std::vector<double>(n, 1.0));
  lp.c.assign(n, 1.0);
  lp.sense = {'L'};
  lp.rhs = {1};
  lp.lo.assign(n, 0.0);
  lp.up.assign(n, 10.0);
  return lp;
}

}  // namespace

TEST(DualPerturb, ShiftsMoveZeroReducedCostsToFeasibleSide) {
  std::vector<double> first;
  for (int run = 0; run < 2; ++run) {
    DualInstance d(cols_lp(4));
    glp *g = d.g();
    g->dualphase = 2;
    g->bpos[0] = -1; g->dj[0] = 0.0;
    g->bpos[1] = -2; g->dj[1] = 0.0;
    g->bpos[2] = -4; g->dj[2] = 0.0;  // fixed: draws but keeps its cost
    g->bpos[3] = -3; g->dj[3] = 0.0;
    g->bpos[4] = 0;
    dperturb(g, 0);
    EXPECT_EQ(g->perturb, 1);
    // No reduced cost above ceps: h = 0.05, each shift within (h^2 + ceps, 2h^2(1+|c|) + ceps].
    EXPECT_GT(g->dj[0], 0.05 * 0.05);
    EXPECT_LE(g->dj[0], 2 * 0.05 * 0.05 * 2 + g->ceps);
    EXPECT_LT(g->dj[1], -0.05 * 0.05);
    EXPECT_EQ(g->dj[2], 0.0);
    EXPECT_LE(std::fabs(g->dj[3]), g->ceps);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(g->dj[j], g->cshift[j]);
    if (run == 0) first.assign(g->dj, g->dj + 4);
    else for (int j = 0; j < 4; ++j) EXPECT_EQ(g->dj[j], first[j]);
  }
}

TEST(DualPerturb, SmallestReducedCostSizesTheShifts) {
  // h is the smallest reduced cost above ceps, held within [1e-4, 0.05]:
  // each shift lies in (h^2 + ceps, 2 h^2 (1 + |c|) + ceps].
  const struct { double dj1, h; } cases[] = {{1e-6, 1e-4}, {3e-3, 3e-3}, {0.5, 0.05}};
  for (const auto &tc : cases) {
    DualInstance d(cols_lp(2));
    glp *g = d.g();
    g->dualphase = 2;
    g->bpos[0] = -1; g->dj[0] = 0.0;
    g->bpos[1] = -1; g->dj[1] = tc.dj1;
    g->bpos[2] = 0;
    ASSERT_GT(tc.dj1, g->ceps);
    dperturb(g, 0);
    EXPECT_GT(g->dj[0], tc.h * tc.h + g->ceps) << tc.dj1;
    EXPECT_LE(g->dj[0], 2 * tc.h * tc.h * 2 + g->ceps) << tc.dj1;
    EXPECT_EQ(g->dj[1], tc.dj1);
  }
}

TEST(DualPerturb, PrimalPerturbationSizes) {
  DualInstance d(cols_lp(1));
  glp *g = d.g();
  g->bhead[0] = 1;
  g->bpos[1] = 0;
  g->up[1] = 0.0;  // f = min(cub/2, 1) = 0: nothing moves
  g->rowkind[0] = 'L';
  g->xb[0] = 0.0;
  pperturb0(g);
  EXPECT_EQ(g->xb[0], 0.0);
  EXPECT_EQ(g->ptval, 2e-4);
  pperturb0(g);
  EXPECT_NEAR(g->ptval, 4e-5, 1e-18);
  pperturb0(g);
  EXPECT_NEAR(g->ptval, 8e-6, 1e-18);
  EXPECT_EQ(g->npert, 3);
}

TEST(DualPerturb, NoImprovementEventCounts) {
  DualInstance d(cols_lp(1));
  glp *g = d.g();
  g->bhead[0] = 1;
  g->bpos[1] = 0;
  g->rowkind[0] = 'N';
  int restarted = 0;
  for (int k = 0; k < 10; ++k) EXPECT_EQ(pevent_noimp(g, &restarted), 0);
  EXPECT_EQ(restarted, 0);
  EXPECT_EQ(pevent_noimp(g, &restarted), 0);
  EXPECT_EQ(restarted, 1);
  EXPECT_EQ(g->nnoimp, 0);
  EXPECT_EQ(g->perturb, 1);
}
