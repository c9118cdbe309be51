// Termination checks, row choice outcomes and rejected rows of the dual:
// verdicts only where they are proven, hand-overs and rebuilds otherwise.
#include <gtest/gtest.h>

#include "dual_test_lp.h"

namespace {

TestLP two_rows() {
  return TestLP{2, 2, {{1, 1}, {1, -1}}, {1, 1}, {'L', 'L'}, {4, 2}, {0, 0}, {1e30, 1e30}};
}

void slack_basis(glp *g) {
  for (int j = 0; j < g->n; ++j) g->bpos[j] = -1;
  for (int i = 0; i < g->m; ++i) { g->bhead[i] = g->n + i; g->bpos[g->n + i] = i; }
}

}  // namespace

TEST(DualChecks, IterationLimit) {
  DualInstance d(two_rows());
  glp *g = d.g();
  g->wfact = 0;
  int od = 0;
  double of = 1.0;
  g->ncinf = 1;
  g->itrlim = 100;
  g->iter0 = 40;
  g->iter = 60;
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_CONT);
  g->iter = 61;
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_ITERLIM);
  g->stat = XSTAT_CONT;
  g->itrlim = -1;
  g->iter = 1e9;
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_CONT);
}

TEST(DualChecks, EmptyListVerdicts) {
  DualInstance d(two_rows());
  glp *g = d.g();
  g->wfact = 0;
  int od = 0;
  double of = 1.0;
  g->ncinf = 0;
  g->ndinf = 0;
  g->npinf = 0;
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_OPT);

  // Counted infeasibilities with no listed row: rejected rows are released
  // and the list rebuilt first; without any, the primal takes over.
  g->stat = XSTAT_CONT;
  g->npinf = 2;
  g->rjlist->top = 1;
  g->rjlist->ind[0] = 0;
  g->rowkind[0] = '3';
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_CONT);
  EXPECT_EQ(g->wfact, WFACT_CHKFSB);
  EXPECT_EQ(g->rjlist->top, 0);
  g->wfact = 0;
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_SWITCH);

  // Dual infeasible on fresh factors.
  g->stat = XSTAT_CONT;
  g->ndinf = 3;
  check_terminate_phase12(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_INFORUNB);
}

TEST(DualChecks, PhaseThreeEndsWithHandOverNotInfeasible) {
  DualInstance d(two_rows(), 3);
  glp *g = d.g();
  g->wfact = 0;
  slack_basis(g);
  int od = 0;
  double of = 1.0;
  g->dpickrow = 0;
  g->ncinf = 0;
  g->perturb = 1;
  g->ndinf = 2;
  g->npinf = 0;
  g->dj[0] = 1e-3;
  g->cshift[0] = 1e-4;  // no column rests on its shift alone
  check_terminate_phase3(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_SWITCH);
  EXPECT_EQ(g->perturb, 0);
  EXPECT_EQ(g->cshift[0], 0.0);
  EXPECT_NEAR(g->dj[0], 1e-3 - 1e-4, 1e-15);

  // A column whose remaining infeasibility is the shift alone moves bound.
  g->stat = XSTAT_CONT;
  g->perturb = 1;
  g->up[0] = 5;
  g->dj[0] = 0.0;
  g->cshift[0] = 1e-3;
  check_terminate_phase3(g, &od, &of, g->ceps);
  EXPECT_EQ(g->stat, XSTAT_CONT);
  EXPECT_EQ(g->wfact, WFACT_CHKOPT);
  EXPECT_EQ(g->bpos[0], -2);
}

TEST(DualChecks, FeasibilityHelpers) {
  DualInstance d(two_rows());
  glp *g = d.g();
  g->wfact = 0;
  slack_basis(g);
  g->dj[0] = -1.0;
  EXPECT_EQ(check_if_feas_ceps(g, 1e-7), 0);
  g->up[0] = g->lo[0];  // equal bounds are never counted
  EXPECT_EQ(check_if_feas_ceps(g, 1e-7), 1);
  g->oscal = 1.0;
  EXPECT_EQ(check_un_oscal_red(g, 1e-7), 0);
  g->oscal = 0.5;
  EXPECT_EQ(check_un_oscal_red(g, 1e-7), 1);
}

TEST(DualChecks, RejectedRowsBoundedAndUnique) {
  DualInstance d(two_rows());
  glp *g = d.g();
  g->wfact = 0;
  g->pivi = 1;
  EXPECT_EQ(dreject_row(g, 0), 0);
  EXPECT_EQ(dreject_row(g, 0), 0);  // already listed
  EXPECT_EQ(g->rjlist->top, 1);
  EXPECT_EQ(g->unrejcnt, 5);
  g->pivi = 0;
  EXPECT_EQ(dreject_row(g, 0), 0);
  EXPECT_EQ(g->rjlist->top, 2);
  // A third distinct row would pass m: the list is released, and on fresh
  // factors the iteration gives up as numerical trouble.
  g->rjlist->ind[1] = 1;
  g->rjlist->ind[0] = 1;
  g->rjlist->top = 2;
  g->pivi = 0;
  g->rowkind[0] = '1';
  EXPECT_EQ(dreject_row(g, 0), 1);
  EXPECT_EQ(g->rjlist->top, 0);
}

TEST(DualChecks, PhaseTwoNoRowWithCountedInfeasibilitiesHandsOver) {
  DualInstance d(two_rows(), 2);
  glp *g = d.g();
  g->wfact = 0;
  slack_basis(g);
  g->xb[0] = 1;
  g->xb[1] = 1;
  g->dpickrow = 1;
  g->npinf = 1;
  g->nmerge = 5;
  ASSERT_EQ(getrow(g, nullptr), 0);
  EXPECT_EQ(g->stat, XSTAT_SWITCH);

  // Rejected rows that are still infeasible on fresh factors: released, and
  // the empty choice is numerical trouble, not a verdict.
  g->stat = XSTAT_CONT;
  g->xb[0] = -1;
  g->rowkind[0] = '3';
  g->rjlist->top = 1;
  g->rjlist->ind[0] = 0;
  EXPECT_EQ(getrow(g, nullptr), 1);
  EXPECT_EQ(g->stat, XSTAT_CONT);
  EXPECT_EQ(g->rjlist->top, 0);
}

TEST(DualChecks, PhaseThreeChoiceDecidesItsOwnSide) {
  DualInstance d(two_rows(), 3);
  glp *g = d.g();
  g->wfact = 0;
  slack_basis(g);
  g->dpickrow = 0;
  g->xb[0] = 1;  // feasible row still listed
  g->rowkind[0] = '0';
  g->rcand[0] = 0;
  g->ncinf = 1;
  g->rcandpos = 0;
  g->lvdir = 1;  // side of an earlier pivot
  int numerr = 0;
  EXPECT_EQ(dual_find_pivi_phase3(g, 0, &numerr), 2);
  EXPECT_EQ(g->lvdir, -1);
}
