// Leaving-row candidate list: allowance, heap sort, full sort, merge and
// dense count.
#include <gtest/gtest.h>

#include "dual_test_lp.h"

namespace {

// m rows x_i <= 0 on one column, so row i's basic logical has bounds [0, inf);
// the tests set the basic values directly.
TestLP rows_lp(int m) {
  TestLP lp;
  lp.m = m;
  lp.n = 1;
  lp.a.assign(m, std::vector<double>(1, 1.0));
  lp.c = {0};
  lp.sense.assign(m, 'L');
  lp.rhs.assign(m, 0.0);
  lp.lo = {0};
  lp.up = {1};
  return lp;
}

void slack_basis(glp *g) {
  for (int i = 0; i < g->m; ++i) { g->bhead[i] = g->n + i; g->bpos[g->n + i] = i; }
}

bool work_arrays_zero(glp *g) {
  for (int j = 0; j < g->n + g->m; ++j)
    if (g->ratval[j] != 0.0 || g->ratidx[j] != 0) return false;
  return true;
}

}  // namespace

TEST(DualCand, Allowance) {
  DualInstance d(rows_lp(2));
  glp *g = d.g();
  struct { int m; double e; int want; } t[] = {{50, 0.7, 20}, {77, 0.7, 20}, {100, 0.7, 25}, {1000, 0.7, 125},
                                               {10000, 0.7, 630}, {300, 1.0, 300}, {1000000, 0.001, 20}};
  for (auto &c : t) {
    g->m = c.m;
    g->mergefact = c.e;
    EXPECT_EQ(vqi_init_rhscndmax(g), c.want) << c.m;
  }
  g->m = 2;
}

TEST(DualCand, HeapSortDecreasing) {
  double key[8] = {3, 9, 1, 9, 4, 0, 7, 2};
  int list[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  bisort(8, list, key);
  for (int p = 1; p < 8; ++p) EXPECT_GE(key[list[p - 1]], key[list[p]]);
}

TEST(DualCand, SortMergeAndCount) {
  DualInstance d(rows_lp(5));
  glp *g = d.g();
  slack_basis(g);
  // Row values: rows 0, 2, 4 violate the lower bound 0 by 5, 7 (key 49) and 3.
  // The list is first built in the order 5, 7, 3 (keys 25, 49, 9).
  double x[5] = {-5, 1, -7, 2, -3};
  for (int i = 0; i < 5; ++i) g->xb[i] = x[i];
  rhssort_phase2(g);
  ASSERT_EQ(g->ncinf, 3);
  EXPECT_EQ(g->rcand[0], 2);
  EXPECT_EQ(g->rcand[1], 0);
  EXPECT_EQ(g->rcand[2], 4);
  EXPECT_TRUE(work_arrays_zero(g));

  // Merge of an out-of-order old list 5, 7, 3 with no new rows gives 7, 5, 3.
  g->rcand[0] = 0; g->rcand[1] = 2; g->rcand[2] = 4;
  g->rcandpos = 2;
  g->rcandroom = -1;
  rhsmerg_phase2(g);
  ASSERT_EQ(g->ncinf, 3);
  EXPECT_EQ(g->rcand[0], 2);
  EXPECT_EQ(g->rcand[1], 0);
  EXPECT_EQ(g->rcand[2], 4);
  EXPECT_EQ(g->rcandpos, 0);
  EXPECT_EQ(g->rcandroom, g->rhscnd);
  EXPECT_TRUE(work_arrays_zero(g));

  // A row that became feasible leaves the list, a new one joins; a rejected
  // row is skipped by the merge.
  g->xb[0] = 0.5;
  g->xb[1] = -10;
  g->rowkind[1] = '2';
  g->xb[3] = -20;
  g->rowkind[3] = '3';
  rhsmerg_phase2(g);
  ASSERT_EQ(g->ncinf, 3);
  EXPECT_EQ(g->rcand[0], 1);
  EXPECT_EQ(g->rcand[1], 2);
  EXPECT_EQ(g->rcand[2], 4);
  EXPECT_EQ(g->rowkind[0], '1');
  EXPECT_EQ(g->rowkind[3], '3');

  // A value exactly at clb - reps is listed by the sort but not counted dense.
  for (int i = 0; i < 5; ++i) g->xb[i] = 1;
  g->xb[2] = -g->reps;
  rhssort_phase2(g);
  EXPECT_EQ(g->ncinf, 1);
  rhsfull_phase2(g);
  EXPECT_EQ(g->ncinf, 0);
}

TEST(DualCand, MergeRelistsUnlistedCandidate) {
  // A row flagged as listed but missing from the list is not lost.
  DualInstance d(rows_lp(3));
  glp *g = d.g();
  slack_basis(g);
  g->xb[0] = -1; g->xb[1] = -2; g->xb[2] = 1;
  g->rowkind[0] = '0'; g->rowkind[1] = '0'; g->rowkind[2] = '1';
  g->rcand[0] = 0;
  g->ncinf = 1;
  rhsmerg_phase2(g);
  ASSERT_EQ(g->ncinf, 2);
  EXPECT_EQ(g->rcand[0], 1);
  EXPECT_EQ(g->rcand[1], 0);
  EXPECT_TRUE(work_arrays_zero(g));
}

TEST(DualCand, PhaseOneMergeBoundary) {
  DualInstance d(rows_lp(2));
  glp *g = d.g();
  slack_basis(g);
  g->rhs1ph1->val[0] = g->ceps;  // exactly the tolerance: infeasible for the merge only
  g->rhs1ph1->val[1] = 0.0;
  rhssort_phase1(g);
  EXPECT_EQ(g->ncinf, 0);
  rhsmerg_phase1(g);
  EXPECT_EQ(g->ncinf, 1);
  rhsfull_phase1(g);
  EXPECT_EQ(g->ncinf, 0);
}
