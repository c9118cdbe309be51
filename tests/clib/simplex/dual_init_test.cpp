// Start of a dual run: pricing mode, crash basis, the active row copy, the
// sign of reported reduced costs, and bounds restored on a failed start.
#include <gtest/gtest.h>

#include "dual_test_lp.h"

namespace {

bool row_copy_consistent(glp *g) {
  for (int i = 0; i < g->m; ++i) {
    const svcol &r = g->rowmat[i];
    for (int k = 0; k < r.len; ++k) {
      const int j = r.ind[k];
      const bool active = g->bpos[j] == -1 || g->bpos[j] == -2 || g->bpos[j] == -3;
      if (active != (k < g->arowact[i])) return false;
      if (g->col[j].ind[r.pos[k]] != i || g->col[j].pos[r.pos[k]] != k) return false;
    }
  }
  return true;
}

}  // namespace

TEST(DualInit, PricingModeFromSetting) {
  TestLP lp{1, 1, {{1}}, {1}, {'L'}, {1}, {0}, {1e30}};
  struct { int dprice, mode; } t[] = {{-1, 1}, {1, 1}, {2, 1}, {5, 1}, {7, 1}, {0, 0}, {3, 3}, {4, 4}};
  for (auto &c : t) {
    DualInstance d(lp);
    d.g()->dpricing = c.dprice;
    ASSERT_EQ(dlpini(d.g(), nullptr), 0);
    EXPECT_EQ(d.g()->stpedg, c.mode) << c.dprice;
  }
}

TEST(DualInit, CrashPivotsFreeSingletonsAndEqualitySingletons) {
  // Column 0 is free with one entry (row 0); column 1 has one entry in the
  // equality row 1 and no upper bound; column 2 is boxed.
  TestLP lp{3, 3, {{1, 0, 1}, {0, 2, 1}, {0, 0, 1}}, {1, 1, -1}, {'L', 'E', 'L'}, {4, 2, 1},
            {-1e30, 0, 0}, {1e30, 1e30, 3}};
  DualInstance d(lp);
  glp *g = d.g();
  int cold = 1;
  dcrashbas(g, &cold);
  EXPECT_EQ(cold, 0);
  EXPECT_EQ(g->bhead[0], 0);
  EXPECT_EQ(g->bpos[3], -1);  // logical of row 0 leaves to its lower bound
  EXPECT_EQ(g->bhead[1], 1);
  EXPECT_EQ(g->bpos[4], -4);  // fixed logical of the equality row
  EXPECT_EQ(g->bhead[2], 5);
  reset_nnb(g);
  EXPECT_TRUE(row_copy_consistent(g));

  // In phase 3 free columns start at a bound and stay nonbasic.
  DualInstance d3(lp, 3);
  cold = 1;
  dcrashbas(d3.g(), &cold);
  EXPECT_EQ(d3.g()->bpos[0], -1);
}

TEST(DualInit, RowUpdateKeepsActivePartAfterSolve) {
  TestLP lp{3, 4, {{1, 1, 0, 2}, {0, 1, 1, 1}, {1, 0, 1, 0}}, {1, 2, 3, 1}, {'G', 'G', 'E'}, {2, 3, 4},
            {0, 0, 0, 1}, {1e30, 1e30, 1e30, 1}};
  DualInstance d(lp);
  ASSERT_EQ(dsimplex(d.g()), 0);
  EXPECT_EQ(d.g()->stat, XSTAT_OPT);
  EXPECT_TRUE(row_copy_consistent(d.g()));
  const svcol empty{0, 0, nullptr, nullptr, nullptr};
  svcol keep = d.g()->rowmat[0];
  d.g()->rowmat[0] = empty;
  reset_nnb(d.g());
  EXPECT_EQ(d.g()->arowact[0], 0);
  d.g()->rowmat[0] = keep;
}

TEST(DualInit, RecoverFlipsLogicalsAtLowerOrFixedOnly) {
  TestLP lp{4, 1, {{1}, {1}, {1}, {1}}, {0}, {'L', 'L', 'L', 'L'}, {1, 1, 1, 1}, {0}, {1}};
  DualInstance d(lp);
  glp *g = d.g();
  const int st[5] = {-1, -1, -2, -4, 0};
  for (int j = 0; j < 5; ++j) { g->bpos[j] = st[j]; g->dj[j] = 1.0 + j; }
  drecover(g, g->dj);
  EXPECT_EQ(g->dj[0], 1.0);   // structural
  EXPECT_EQ(g->dj[1], -2.0);  // logical at lower
  EXPECT_EQ(g->dj[2], 3.0);   // logical at upper
  EXPECT_EQ(g->dj[3], -4.0);  // logical fixed
  EXPECT_EQ(g->dj[4], 5.0);   // basic
}

TEST(DualInit, FailedStartRestoresBounds) {
  // Phase 3 clips the infinite bounds; a start that fails afterwards must
  // leave the caller's bounds as they were.
  TestLP lp{1, 2, {{1, 1}}, {1, 1}, {'G'}, {1}, {-1e30, 0}, {1e30, 1e30}};
  DualInstance d(lp, 3);
  glp *g = d.g();
  svcol *rows = g->rowmat;
  g->rowmat = nullptr;  // the row copy cannot be built for this instance
  g->nzcap = -2;
  const int r = dlpini(g, nullptr);
  g->rowmat = rows;
  if (r == 0) GTEST_SKIP() << "row copy was built";
  EXPECT_EQ(g->lo[0], -1e30);
  EXPECT_EQ(g->up[1], 1e30);
}

TEST(DualInit, FactorisationCountIsTrue) {
  TestLP lp{2, 2, {{1, 2}, {3, 1}}, {-1, -1}, {'L', 'L'}, {4, 6}, {0, 0}, {1e30, 1e30}};
  DualInstance a(lp), b(lp);
  b.g()->nfact = 1;  // an odd count at entry is not bumped
  ASSERT_EQ(dsimplex(a.g()), 0);
  ASSERT_EQ(dsimplex(b.g()), 0);
  EXPECT_EQ(b.g()->nfact, a.g()->nfact + 1);
  EXPECT_EQ(b.g()->stat, XSTAT_OPT);
}
