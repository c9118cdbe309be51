// Services the simplex loops call: pivot history, tolerances and marks,
// basis load and repair, the row-wise copy, scaling, the slack basis.
#include <gtest/gtest.h>

#include <cmath>

#include "driver_fixture.h"

namespace {

// min -x1 - x2, x1 + 2x2 <= 4, 3x1 + x2 <= 6, x >= 0.
MiniGlp tiny(int ring = 0) {
  return MiniGlp(2, 2, {1, 2, 3, 1}, {-1, -1}, {4, 6}, {0, 0}, {1e30, 1e30}, nullptr, ring);
}

}  // namespace

TEST(DriverHistory, RingWrapsAtSize) {
  MiniGlp f = tiny(400);
  glp *g = f.g;
  g->pivj = 3;
  g->pivi = 1;
  for (int k = 0; k < 400; ++k) simhist_update(g, g->simhist);
  EXPECT_EQ(g->simhist->top, 399);
  EXPECT_EQ(g->simhist->nwrap, 0);
  simhist_update(g, g->simhist);
  EXPECT_EQ(g->simhist->top, 0);
  EXPECT_EQ(g->simhist->nwrap, 1);
  EXPECT_EQ(g->simhist->oldest, 1);
  simhist_update(g, g->simhist);
  EXPECT_EQ(g->simhist->top, 1);
  EXPECT_EQ(g->simhist->oldest, 2);
}

TEST(DriverHistory, IgnoredUpdatesAndBoundFlip) {
  MiniGlp f = tiny(20);
  glp *g = f.g;
  g->pivj = -1;
  g->pivi = 0;
  simhist_update(g, g->simhist);
  g->pivj = 2;
  g->pivi = -2;
  simhist_update(g, g->simhist);
  EXPECT_EQ(g->simhist->top, -1);
  g->pivi = -1;
  g->vleave = 7;
  simhist_update(g, g->simhist);
  ASSERT_EQ(g->simhist->top, 0);
  EXPECT_EQ(g->simhist->rec[0].vleave, 2);  // a bound flip leaves with the entering variable
}

TEST(DriverHistory, CyclingAndSearch) {
  MiniGlp f = tiny(20);
  glp *g = f.g;
  for (int k = 0; k < 20; ++k) {
    g->pivj = (k % 4 == 0) ? 5 : 10 + k;
    g->pivi = 0;
    g->vleave = 100 + k;
    g->iter = k;
    simhist_update(g, g->simhist);
  }
  g->iter = 10;  // fewer iterations than the ring holds: no test yet
  EXPECT_EQ(simhist_chkcyc(g, g->simhist, -1, 15, 3, 1), -1);
  g->iter = 20;
  g->pivj = 5;
  simhist_update(g, g->simhist);  // newest record enters 5 again
  EXPECT_EQ(simhist_chkcyc(g, g->simhist, -1, 15, 3, 1), 5);
  EXPECT_EQ(simhist_chkcyc(g, g->simhist, -1, 15, 6, 1), -1);
  // Count 20 on a ring of 20 becomes 10: eleven newest records.
  EXPECT_EQ(simhist_search_pivj(g, 20, 5), 3);
  MiniGlp s = tiny(8);
  s.g->pivj = 1;
  s.g->pivi = 0;
  simhist_update(s.g, s.g->simhist);
  EXPECT_EQ(simhist_search_pivj(s.g, 20, 1), 0);
}

TEST(DriverTolerances, ExpandingAndPivot) {
  MiniGlp f = tiny();
  glp *g = f.g;
  g->oprfree_2 = 1;
  g->expperiod = 10000;
  g->expmaxcyc = 2;
  g->usedual = 0;
  vqi_init_expcyc(g);
  EXPECT_DOUBLE_EQ(g->reps, 1e-9);
  EXPECT_NEAR(g->reps_step, 9.8e-12, 1e-24);
  EXPECT_DOUBLE_EQ(g->ceps, 1e-7);
  vqi_set_dynreps(g);
  EXPECT_NEAR(g->reps, 1e-9 + 9.8e-12, 1e-24);
  g->iter = 20001;
  vqi_set_dynreps(g);
  EXPECT_EQ(g->oprfree_2, 0);
  vqi_set_dynreps(g);
  EXPECT_EQ(g->reps, g->reps0);

  g->pvteps0 = 1e-8;
  struct { int fiter; double iter, want; } cases[] = {
      {0, 50, 1e-9}, {0, 150, 1e-8}, {6, 150, 1e-6}, {11, 150, 1e-5}, {3, 1, 1e-8}};
  for (auto c : cases) {
    g->fiter = c.fiter;
    g->iter = c.iter;
    vqi_set_dynpvteps(g);
    EXPECT_DOUBLE_EQ(g->pvteps, c.want) << c.fiter << " " << c.iter;
  }
}

TEST(DriverTolerances, BoundsAndMarks) {
  MiniGlp f(1, 2, {1, 1}, {0, 0}, {1}, {-1e30, 0}, {1e30, 5});
  glp *g = f.g;
  g->bndinf = 1e15;
  vqi_backup_bnds(g);
  vqi_truncate_bnds(g);
  EXPECT_EQ(g->lo[0], -1e15);
  EXPECT_EQ(g->up[0], 1e15);
  EXPECT_EQ(g->up[1], 5.0);
  vqi_restore_bnds(g);
  EXPECT_EQ(g->lo[0], -1e30);

  vqi_reject_col(g, 1, "dir/file.cpp", 10);
  vqi_reject_col(g, 1, nullptr, 0);
  EXPECT_EQ(g->nrejcol, 1);
  vqi_exclude_col(g, 0, nullptr, 0);
  EXPECT_EQ(vqi_unreject_allcol(g), 1);
  EXPECT_EQ(g->nrejcol, 0);
  EXPECT_EQ(g->cmark[0] & CMARK_EXCLUDE, CMARK_EXCLUDE);
  EXPECT_EQ(vqi_unexclude_allcol(g), 1);

  // Shifts removed: bounds back from the saved copies, shift records cleared.
  g->lo[1] = -0.5;
  g->xwork[1] = 0.5;
  g->iwork[1] = -1;
  g->npshift = 1;
  vqi_remove_pshifts(g);
  EXPECT_EQ(g->lo[1], 0.0);
  EXPECT_EQ(g->npshift, 0);
  EXPECT_EQ(g->iwork[1], 0);
}

TEST(DriverTolerances, ConditionBasedOnlyOnReoptimisation) {
  MiniGlp f = tiny();
  glp *g = f.g;
  g->cond1est = 1e12;
  vqi_do_eps2cond(g);  // first solve: nothing
  EXPECT_EQ(g->reps, 1e-7);
  g->sflags |= SFLAG_REOPT;
  vqi_do_eps2cond(g);  // no model record: nothing either
  EXPECT_EQ(g->sflags & SFLAG_EPS2COND, 0u);
  g->stat = XSTAT_CONT;
  vqi_undo_eps2cond(g);
  EXPECT_EQ(g->wfact, WFACT_CHKFSB);
}

TEST(DriverBasis, LoadBasisMapsStatuses) {
  // Column 0 mirrored at build time; columns 1..3 carry superbasic statuses.
  MiniGlp f(3, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1},
            {-2, -5, -1, -1e30}, {1e30, 2, 2, 1e30});
  glp *g = f.g;
  g->flipped[0] = 1;
  int col[4] = {-2, -4, -4, -4}, row[3] = {0, 1, 2}, nb = 0;
  ASSERT_EQ(vqi_load_basis(g, row, 3, col, 4, &nb), 0);
  EXPECT_EQ(g->bpos[0], BAS_LOWER);
  EXPECT_EQ(g->bpos[1], BAS_UPPER);
  EXPECT_EQ(g->bpos[2], BAS_LOWER);
  EXPECT_EQ(g->bpos[3], BAS_FREE);
  EXPECT_EQ(nb, 3);
  int badrow[3] = {0, -2, 1};
  EXPECT_EQ(vqi_load_basis(g, badrow, 3, col, 4, &nb), 2045);
}

TEST(DriverBasis, RepairDropsSlacksFirstAndAddsSlacks) {
  MiniGlp f(3, 2, {1, 0, 0, 1, 1, 1}, {0, 0}, {1, 1, 1}, {0, 0}, {1e30, 1e30});
  glp *g = f.g;
  // Four basic statuses where the last is a slack.
  int col[2] = {0, 1}, row[3] = {2, -1, 3}, nb = 0;
  ASSERT_EQ(vqi_load_basis(g, row, 3, col, 2, &nb), 0);
  EXPECT_EQ(nb, 3);
  EXPECT_GE(g->bpos[0], 0);
  EXPECT_GE(g->bpos[1], 0);
  EXPECT_LT(g->bpos[2 + 2], 0);
  EXPECT_EQ(countbas(g, "test"), 0);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(g->bpos[g->bhead[p]], p);
  // One basic column: the repair adds the first two nonbasic slacks.
  int col1[2] = {0, -1}, row1[3] = {-1, -1, -1};
  ASSERT_EQ(vqi_load_basis(g, row1, 3, col1, 2, &nb), 0);
  EXPECT_EQ(nb, 3);
  EXPECT_GE(g->bpos[2], 0);
  EXPECT_GE(g->bpos[3], 0);
  EXPECT_LT(g->bpos[4], 0);
}

TEST(DriverBasis, SlackBasisVariants) {
  MiniGlp f(1, 3, {1, 1, 1}, {0, 0, 0}, {1}, {3, -1e30, 0}, {3, 1e30, 1});
  glp *g = f.g;
  int st[4], hd[1];
  VQI_spx_set_biden(g, st, hd);
  EXPECT_EQ(st[0], BAS_FIXED);
  EXPECT_EQ(st[1], BAS_FREE);
  EXPECT_EQ(st[2], BAS_LOWER);
  EXPECT_EQ(st[3], 0);
  EXPECT_EQ(hd[0], 3);
  VQI_spx_set_biden2(g, st, nullptr);
  EXPECT_EQ(st[0], BAS_UPPER);
  EXPECT_EQ(st[1], BAS_FREE);
}

TEST(DriverRowCopy, PositionsAgree) {
  MiniGlp f(3, 3, {1, 0, 2, 0, 3, 0, 4, 5, 6}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1});
  glp *g = f.g;
  ASSERT_EQ(vqi_build_rows(g), 0);
  const int nt = g->n + g->m;
  int total = 0;
  for (int i = 0; i < g->m; ++i) {
    const svcol &r = g->rowmat[i];
    for (int p = 0; p < r.len; ++p) {
      const int j = r.ind[p], q = r.pos[p];
      ASSERT_LT(j, nt);
      EXPECT_EQ(g->col[j].ind[q], i);
      EXPECT_EQ(g->col[j].pos[q], p);
      EXPECT_EQ(g->col[j].val[q], r.val[p]);
      ++total;
    }
  }
  EXPECT_EQ(total, 6 + 3);
  for (int j = 0; j < nt; ++j)
    for (int k = 1; k < g->col[j].len; ++k) EXPECT_LT(g->col[j].ind[k - 1], g->col[j].ind[k]);
  EXPECT_EQ(vqi_build_rows(g), 0);
}

TEST(DriverRowCopy, MattposRegrowsSmallPool) {
  std::vector<int> ind(25);
  std::vector<double> val(25, 1.0);
  svcol src[5];
  for (int s = 0; s < 5; ++s) {
    src[s].len = 5;
    src[s].ind = ind.data() + 5 * s;
    src[s].val = val.data() + 5 * s;
    for (int k = 0; k < 5; ++k) ind[5 * s + k] = k;
  }
  svcol tgt[5]{};
  svpool pool{};
  pool.ind = static_cast<int *>(std::malloc(10 * sizeof(int)));
  pool.pos = static_cast<int *>(std::malloc(10 * sizeof(int)));
  pool.val = static_cast<double *>(std::malloc(10 * sizeof(double)));
  pool.cap = 10;
  EXPECT_EQ(mattpos(nullptr, 5, 5, src, nullptr, tgt, &pool), 1);
  EXPECT_EQ(pool.cap, 45 * 5 + 50);
  EXPECT_EQ(mattpos(nullptr, 5, 5, src, nullptr, tgt, &pool), 0);
  EXPECT_EQ(tgt[2].len, 5);
  EXPECT_EQ(tgt[2].ind[4], 4);
  std::free(pool.ind);
  std::free(pool.pos);
  std::free(pool.val);
}

TEST(DriverScaling, PowerOfTwoRoundTrip) {
  std::vector<double> a = {1000, 0.002, 0, 3, 50000, 0.7, 0.0001, 0, 12};
  MiniGlp f(3, 3, a, {5, 0.01, 300}, {10, 20, 0.5}, {0, -1e30, 1}, {100, 1e30, 1e30});
  glp *g = f.g;
  g->scale = -1;
  g->oprfree_40 = 1;
  vqi_chuz_scal(g);
  EXPECT_EQ(g->scale, 1);
  ASSERT_EQ(VQI_spx_mscale(g), 0);
  ASSERT_NE(g->rscale, nullptr);
  ASSERT_NE(g->cscale, nullptr);
  EXPECT_TRUE(g->sflags & SFLAG_SCALED);
  for (int i = 0; i < 3; ++i) {
    int e;
    EXPECT_EQ(std::frexp(g->rscale[i], &e), 0.5);
  }
  // Unscaling the stored data gives the original exactly.
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < g->col[j].len; ++k) {
      int i = g->col[j].ind[k];
      EXPECT_EQ(g->col[j].val[k] / (g->rscale[i] * g->cscale[j]), a[i * 3 + j]);
    }
  const double c0[] = {5, 0.01, 300};
  for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(g->cost[j] / (g->oscal * g->cscale[j]), c0[j]);
  EXPECT_EQ(g->lo[1], -1e30);
  EXPECT_EQ(g->up[0] * g->cscale[0], 100.0);
  EXPECT_EQ(g->rhs[2] / g->rscale[2], 0.5);

  // A primal point in scaled space maps back through compsol.
  g->bpos[0] = BAS_LOWER;
  g->bpos[1] = BAS_FREE;
  g->bpos[2] = 0;
  g->bpos[3] = 1;
  g->bpos[4] = 2;
  g->xb[0] = 2.0;
  g->xb[1] = 4.0;
  g->xb[2] = 8.0;
  std::vector<double> x(6);
  compsol(g, g->xb, x.data());
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[2], 2.0 * g->cscale[2]);
  EXPECT_EQ(x[3], 4.0 / g->rscale[0]);
}

TEST(DriverScaling, ModesAndBigM) {
  MiniGlp f = tiny();
  glp *g = f.g;
  g->scale = 0;
  ASSERT_EQ(VQI_spx_mscale(g), 0);
  EXPECT_EQ(g->rscale, nullptr);
  EXPECT_EQ(g->bigM, 1e6);  // cmax 1: bigM times 1
  MiniGlp z(1, 2, {1, 1}, {0, 0}, {1}, {0, 0}, {1, 1});
  z.g->scale = 2;
  ASSERT_EQ(VQI_spx_mscale(z.g), 0);
  EXPECT_EQ(z.g->sminoc, 1.0);
  EXPECT_EQ(z.g->savgoc, 1.0);
  EXPECT_EQ(z.g->oscal, 1.0);
  EXPECT_EQ(z.g->cscale[0], 1.0);
}

// Unscaling maps everything scaling touched back, range bounds of slack
// columns included, and measures bigM afresh instead of compounding it.
TEST(DriverScaling, UnscalingRestoresSlackRangesAndBigM) {
  std::vector<double> a = {1000, 0.002, 0, 3, 50000, 0.7, 0.0001, 0, 12};
  const std::vector<double> cost = {5, 0.01, 300}, rhs = {10, 20, 0.5}, lo = {0, -1e30, 1},
                            up = {100, 1e30, 1e30};
  MiniGlp plain(3, 3, a, cost, rhs, lo, up);
  plain.g->scale = 0;
  ASSERT_EQ(VQI_spx_mscale(plain.g), 0);

  MiniGlp f(3, 3, a, cost, rhs, lo, up);
  glp *g = f.g;
  g->up[3 + 1] = 7.0;  // row 1 ranged: 0 <= slack <= 7
  g->lo[3 + 2] = -2.0;
  g->scale = -1;
  vqi_chuz_scal(g);
  ASSERT_EQ(VQI_spx_mscale(g), 0);
  vqi_backup_bnds(g);  // as a simplex loop does on entry
  ASSERT_NE(g->rscale[1], 1.0);
  EXPECT_EQ(g->up[3 + 1], 7.0 * g->rscale[1]);
  EXPECT_EQ(g->lo[3 + 2], -2.0 * g->rscale[2]);
  EXPECT_EQ(g->up[3 + 0], 1e30);

  ASSERT_EQ(vqi_unscale_opt(g, 0, 0), 0);
  EXPECT_EQ(g->scale, 0);
  EXPECT_EQ(g->up[3 + 1], 7.0);
  EXPECT_EQ(g->lo[3 + 2], -2.0);
  EXPECT_EQ(g->lo[3 + 1], 0.0);
  EXPECT_EQ(g->up[0], 100.0);
  EXPECT_EQ(g->rhs[2], 0.5);
  EXPECT_EQ(g->bigM, plain.g->bigM);
  // A second measurement of the same data leaves bigM where it is.
  ASSERT_EQ(VQI_spx_mscale(g), 0);
  EXPECT_EQ(g->bigM, plain.g->bigM);
}

TEST(DriverLoadBasis, ClassifiesAndSortsSuperbasics) {
  MiniGlp f(1, 4, {1, 1, 1, 1}, {0, 0, 0, 0}, {1}, {0, -1e30, -1e30, 3},
            {1e-8, 1e30, 1e30, 3});
  glp *g = f.g;
  g->reps = 1e-7;
  int st[5] = {-1, -1, -1, -1, 0};
  double x[5] = {0.0, 0.0, 5.0, 3.0, 1.0};
  ASSERT_EQ(VQI_spx_loadbas(g, st, x), 0);
  EXPECT_EQ(g->bpos[0], BAS_LOWER);  // near both bounds: lower wins
  EXPECT_EQ(g->bpos[1], BAS_FREE);
  EXPECT_EQ(g->bpos[3], BAS_FIXED);
  ASSERT_EQ(g->nsuperbas, 1);  // the free column at 0 is not listed
  EXPECT_EQ(g->sbind[0], 2);
  EXPECT_EQ(g->nobasis, 0);

  MiniGlp s(1, 3, {1, 1, 1}, {0, 0, 0}, {1}, {-10, -10, -10}, {10, 10, 10});
  int st2[4] = {-1, -1, -1, 0};
  double x2[4] = {-3, 1, 2, 0};
  ASSERT_EQ(VQI_spx_loadbas(s.g, st2, x2), 0);
  ASSERT_EQ(s.g->nsuperbas, 3);
  EXPECT_EQ(s.g->sbval[0], 1);
  EXPECT_EQ(s.g->sbval[1], 2);
  EXPECT_EQ(s.g->sbval[2], -3);
}
