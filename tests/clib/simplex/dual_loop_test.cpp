// The dual simplex on small LPs with known answers: optimal (with degenerate,
// boxed, free and equality-heavy data), infeasible and unbounded models, each
// solved by the dual alone with both ratio tests and in phase 3.
#include <gtest/gtest.h>

#include "dual_test_lp.h"

namespace {

constexpr double INF = 1e30;

struct Case {
  const char *name;
  TestLP lp;
  int xstat;       // expected exit status
  double obj;      // expected optimum when XSTAT_OPT
};

std::vector<Case> cases() {
  std::vector<Case> v;
  v.push_back({"feasible", {2, 2, {{1, 2}, {3, 1}}, {-1, -1}, {'L', 'L'}, {4, 6}, {0, 0}, {INF, INF}},
               XSTAT_OPT, -2.8});
  v.push_back({"infeasible", {2, 2, {{1, 1}, {1, 1}}, {1, 1}, {'G', 'L'}, {5, 3}, {0, 0}, {INF, INF}},
               XSTAT_INF, 0});
  v.push_back({"unbounded", {1, 2, {{1, -1}}, {-1, 0}, {'L'}, {1}, {0, 0}, {INF, INF}},
               XSTAT_INFORUNB, 0});
  // Degenerate vertex: three constraints meet at the optimum (0, 1).
  v.push_back({"degenerate",
               {3, 2, {{1, 1}, {-1, 1}, {1, 2}}, {1, -1}, {'L', 'L', 'L'}, {1, 1, 2}, {0, 0}, {INF, INF}},
               XSTAT_OPT, -1});
  v.push_back({"boxed", {1, 2, {{1, 1}}, {-1, -2}, {'L'}, {3}, {0, 0}, {2, 2}}, XSTAT_OPT, -5});
  v.push_back({"free", {2, 2, {{1, 1}, {1, -1}}, {1, 0}, {'G', 'G'}, {1, -3}, {-INF, 0}, {INF, 10}},
               XSTAT_OPT, -1});
  v.push_back({"equality",
               {2, 3, {{1, 1, 1}, {1, -1, 0}}, {2, 3, 1}, {'E', 'E'}, {10, 2}, {0, 0, 0}, {INF, INF, INF}},
               XSTAT_OPT, 12});
  v.push_back({"ge_rows",
               {3, 3, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, {2, 3, 4}, {'G', 'G', 'G'}, {2, 3, 4},
                {0, 0, 0}, {INF, INF, INF}},
               XSTAT_OPT, 14.5});
  return v;
}

struct Outcome {
  int ret, xstat;
  double obj, viol;
};

Outcome solve(const TestLP &lp, int dratio, int dphase) {
  DualInstance d(lp, dphase, dratio);
  Outcome r;
  r.ret = dsimplex(d.g());
  r.xstat = d.g()->stat;
  r.obj = d.objective();
  r.viol = d.violation();
  return r;
}

}  // namespace

TEST(DualLoop, KnownAnswersBothRatioTests) {
  for (const Case &c : cases()) {
    for (int dratio : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (dratio ? " long-step" : " Harris"));
      Outcome r = solve(c.lp, dratio, 0);
      EXPECT_EQ(r.ret, 0);
      EXPECT_EQ(r.xstat, c.xstat);
      if (c.xstat == XSTAT_OPT) {
        EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
        EXPECT_LE(r.viol, 1e-6);
      }
    }
  }
}

TEST(DualLoop, PhaseThreeArtificialBounds) {
  // Phase 3 replaces infinite bounds by artificial ones; an unbounded model
  // ends with a column on an artificial bound and is handed to the primal.
  for (const Case &c : cases()) {
    for (int dratio : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (dratio ? " long-step" : " Harris"));
      Outcome r = solve(c.lp, dratio, 3);
      EXPECT_EQ(r.ret, 0);
      EXPECT_EQ(r.xstat, c.xstat == XSTAT_INFORUNB ? XSTAT_SWITCH : c.xstat);
      if (c.xstat == XSTAT_OPT) {
        EXPECT_NEAR(r.obj, c.obj, 1e-6 * (1 + std::fabs(c.obj)));
        EXPECT_LE(r.viol, 1e-6);
      }
    }
  }
}


TEST(DualLoop, SteepestEdgeWeightsStayNearTheTrueNorms) {
  // Large coefficients make the rows of the final basis inverse short
  // (squared norms near 2e-7): the updated weights must follow them, not a
  // floor of order one, or such rows are never chosen to leave.
  TestLP lp{3, 3,
            {{1000, 2000, 3000}, {3000, 1000, 2000}, {2000, 3000, 1000}},
            {-1, -1, -1},
            {'L', 'L', 'L'},
            {6000, 6000, 6000},
            {0, 0, 0},
            {INF, INF, INF}};
  DualInstance d(lp, 0, 1);
  glp *g = d.g();
  ASSERT_EQ(dsimplex(g), 0);
  ASSERT_EQ(g->stat, XSTAT_OPT);
  ASSERT_EQ(VQI_spx_bupdate(g), 0);
  int structural = 0;
  for (int i = 0; i < g->m; ++i) {
    if (g->bhead[i] >= g->n) continue;
    ++structural;
    const double s = dual_row_norm2(g, i);
    SCOPED_TRACE(i);
    EXPECT_LT(g->dnorms[i], 10.0 * s);
    EXPECT_GT(g->dnorms[i], 0.1 * s);
  }
  EXPECT_GT(structural, 0);
}
