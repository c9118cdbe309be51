// The simplex-side presolve: primal and dual reductions on small LPs built in
// code (what is removed, how, and what postsolve recovers), and the driver's
// verdicts on reduced problems solved through the simplex entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_presolve.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

constexpr double kInf = 1e30;

// A column-form LP from a dense row-major matrix; row types as in blp.
struct LpIn {
  int m, n;
  std::vector<double> a, c, b, l, u;
  std::vector<int> types;
  double constant = 0.0;
  std::vector<int> beg, idx;
  std::vector<double> val;
  blp in;

  LpIn(int m_, int n_, std::vector<double> a_, std::vector<double> c_, std::vector<double> b_,
       std::vector<double> l_, std::vector<double> u_, std::vector<int> t_)
      : m(m_), n(n_), a(a_), c(c_), b(b_), l(l_), u(u_), types(t_) {
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(idx.size()));
      for (int i = 0; i < m; ++i)
        if (a[i * n + j] != 0.0) {
          idx.push_back(i);
          val.push_back(a[i * n + j]);
        }
    }
    beg.push_back(static_cast<int>(idx.size()));
    in.rows = m;
    in.columns = n;
    in.cost = c.data();
    in.constant = constant;
    in.colbeg = beg.data();
    in.rowidx = idx.data();
    in.val = val.data();
    in.rhs = b.data();
    in.lower = l.data();
    in.upper = u.data();
    in.rowtype = types.data();
  }
};

struct Prep {
  blp out;
  rinfo ri;
  int rc = -1;
  Prep(LpIn &lp, PrepPam pam) { rc = VQprep(nullptr, &lp.in, &pam, &out, &ri); }
  ~Prep() {
    freeblp(&out);
    freerinfo(&ri);
  }
  // The value a postsolve step gives column j, with every other column 0.
  double step_value(int j) const {
    for (int s = 0; s < ri.nsteps; ++s)
      if (ri.stepcol[ri.stepbeg[s]] == j) return ri.stepval[ri.stepbeg[s]];
    return NAN;
  }
};

PrepPam pam(int dual, int subst, int relax = 2) {
  PrepPam p;
  p.dual = dual;
  p.subst = subst;
  p.relax = relax;
  return p;
}

// Two rows on two further columns that no reduction touches, so that the
// reduced LP keeps something and the maps of the other columns show.
LpIn with_anchor(int m, int n, std::vector<double> a, std::vector<double> c,
                 std::vector<double> b, std::vector<double> l, std::vector<double> u,
                 std::vector<int> t) {
  const int M = m + 2, N = n + 2;
  std::vector<double> A(M * N, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) A[i * N + j] = a[i * n + j];
  // x + y >= 1, x - y <= 1 over the anchor columns x, y >= 0 with cost 1.
  A[m * N + n] = 1;
  A[m * N + n + 1] = 1;
  A[(m + 1) * N + n] = 1;
  A[(m + 1) * N + n + 1] = -1;
  c.insert(c.end(), {1, 1});
  b.insert(b.end(), {1, 1});
  l.insert(l.end(), {0, 0});
  u.insert(u.end(), {kInf, kInf});
  t.insert(t.end(), {-1, 1});
  return LpIn(M, N, A, c, b, l, u, t);
}

}  // namespace

TEST(Presolve, EverythingRemovedLeavesAnEmptyResult) {
  // min x1 + x2, x1 + x2 <= 4, x in [0, 10]: the row is redundant once the
  // bounds are tightened and both columns go to their lower bounds.
  LpIn lp(1, 2, {1, 1}, {1, 1}, {4}, {0, 0}, {10, 10}, {1});
  Prep p(lp, pam(1, 1));
  EXPECT_EQ(p.rc, 0);
  EXPECT_EQ(p.out.rows, 0);
  EXPECT_EQ(p.out.columns, 0);
  EXPECT_EQ(p.ri.rowmap, nullptr);
}

TEST(Presolve, FailuresReportTheRowOrColumn) {
  // x1 + x2 <= -1 with x >= 0 cannot hold: row index + 1.
  LpIn infeasible(1, 2, {1, 1}, {1, 1}, {-1}, {0, 0}, {kInf, kInf}, {1});
  EXPECT_EQ(Prep(infeasible, pam(0, 1)).rc, 1);
  // An empty column with cost 1 and no lower bound: complement of its index.
  LpIn unbounded = with_anchor(0, 1, {}, {1}, {}, {-kInf}, {5}, {});
  EXPECT_EQ(Prep(unbounded, pam(0, 1)).rc, ~0);
  // Crossing bounds.
  LpIn crossing = with_anchor(1, 1, {1}, {0}, {10}, {3}, {2}, {1});
  EXPECT_EQ(Prep(crossing, pam(0, 1)).rc, ~0);
}

TEST(Presolve, NearlyFixedColumnGoesToItsMidpoint) {
  LpIn lp = with_anchor(1, 1, {1}, {1}, {10}, {2}, {2 + 1e-8}, {1});
  Prep p(lp, pam(0, 1));
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.ri.colmap[0], -2);
  EXPECT_DOUBLE_EQ(p.step_value(0), 2 + 5e-9);
}

TEST(Presolve, EmptyZeroCostColumnWithoutLowerBoundTakesTheValueNearestZero) {
  struct Case {
    double up, want;
  } cases[] = {{5, 0.0}, {-3, -3.0}, {kInf, 0.0}};
  for (const Case &c : cases) {
    LpIn lp = with_anchor(0, 1, {}, {0}, {}, {-kInf}, {c.up}, {});
    Prep p(lp, pam(0, 1));
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.ri.colmap[0], -1);
    EXPECT_EQ(p.step_value(0), c.want) << "upper " << c.up;
  }
}

TEST(Presolve, GreaterRowBecomesLessOrEqualWithNegatedEntries) {
  LpIn lp = with_anchor(0, 0, {}, {}, {}, {}, {}, {});
  Prep p(lp, pam(0, 0, 0));
  ASSERT_EQ(p.rc, 0);
  ASSERT_EQ(p.out.rows, 2);
  EXPECT_EQ(p.out.rowtype[0], 1);
  EXPECT_EQ(p.out.rhs[0], -1.0);
  for (int j = 0; j < 2; ++j) EXPECT_EQ(p.out.val[p.out.colbeg[j]], -1.0);
}

TEST(Presolve, RedundantRowGoesButAnEqualityStays) {
  // x1 + x2 <= 30 with x in [0, 10] is redundant; x1 + x2 = 15 is not.
  for (int type : {1, 0}) {
    LpIn lp = with_anchor(1, 2, {1, 1}, {0, 0}, {type ? 30.0 : 15.0}, {0, 0}, {10, 10}, {type});
    Prep p(lp, pam(0, 0, 0));
    ASSERT_EQ(p.rc, 0);
    if (type) EXPECT_EQ(p.ri.rowmap[0], -2);
    else EXPECT_GE(p.ri.rowmap[0], 0);
  }
}

TEST(Presolve, BoundsMoveOnlyByMoreThanTheStepAndWithinTheLimits) {
  // x1 + x2 <= 10 - 1e-6 does not tighten x1's upper bound 10; <= 5 does.
  for (double rhs : {10 - 1e-6, 5.0}) {
    LpIn lp = with_anchor(1, 2, {1, 1}, {-1, 1}, {rhs}, {0, 0}, {10, 10}, {1});
    Prep p(lp, pam(0, 0, 0));
    ASSERT_EQ(p.rc, 0);
    ASSERT_GE(p.ri.colmap[0], 0);
    EXPECT_EQ(p.out.upper[p.ri.colmap[0]], rhs == 5.0 ? 5.0 : 10.0) << rhs;
  }
  // An upper bound implied at 1e9 is not applied.
  LpIn big = with_anchor(1, 2, {1, -1}, {-1, 1}, {1e9}, {0, 0}, {kInf, 0}, {1});
  Prep p(big, pam(0, 0, 0));
  ASSERT_EQ(p.rc, 0);
  EXPECT_GE(p.out.upper[p.ri.colmap[0]], 1e30);
}

TEST(Presolve, FreeColumnIsSubstitutedAndRecoveredByPostsolve) {
  // Columns x1, x2, x3 (free), x4; rows: x1 + x2 + x3 = 6,
  // x1 + 2x2 + x3 - x4 <= 8, x1 + x4 >= 1, x2 + x4 >= 1.
  LpIn lp(4, 4, {1, 1, 1, 0, 1, 2, 1, -1, 1, 0, 0, 1, 0, 1, 0, 1}, {1, 1, 0, 1}, {6, 8, 1, 1},
          {0, 0, -kInf, 0}, {kInf, kInf, kInf, kInf}, {0, 1, -1, -1});
  Prep p(lp, pam(0, 1));
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.ri.colmap[2], -3);  // substituted through row 0
  EXPECT_EQ(p.ri.rowmap[0], -3);
  ASSERT_GE(p.ri.rowmap[1], 0);
  // Row 1 became x2 - x4 <= 2.
  EXPECT_EQ(p.out.rhs[p.ri.rowmap[1]], 2.0);
  std::vector<double> x = {0.5, 1.0, 0.0, 7.0};
  prep_undo_steps(&p.ri, x.data());
  EXPECT_DOUBLE_EQ(x[2], 4.5);
}

TEST(Presolve, DualReductionsFixColumnsAndTightenRows) {
  // x1 has cost 1, bounds [0, 5] and one positive entry in a <= row: its
  // reduced cost is at least 1, so it is fixed at 0.
  {
    LpIn lp = with_anchor(1, 2, {1, 1}, {1, -1}, {4}, {0, 0}, {5, 3}, {1});
    Prep p(lp, pam(1, 1));
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.ri.colmap[0], -2);
    EXPECT_EQ(p.step_value(0), 0.0);
  }
  // A free column x with cost -1 in x + z <= 2 (z >= 0, cost 0): the row's
  // multiplier is -1, the row becomes an equality and, with z fixed at 0,
  // fixes x at 2; without the dual reductions x stays.
  for (int dual : {1, 0}) {
    LpIn lp = with_anchor(1, 2, {1, 1}, {-1, 0}, {2}, {-kInf, 0}, {kInf, kInf}, {1});
    Prep p(lp, pam(dual, 1));
    ASSERT_EQ(p.rc, 0);
    if (dual) {
      EXPECT_EQ(p.ri.colmap[0], -2);
      EXPECT_EQ(p.step_value(0), 2.0);
    } else {
      EXPECT_GE(p.ri.colmap[0], 0);
    }
  }
  // A column with cost 0 and only positive entries in <= rows sits at its
  // lower bound.
  {
    LpIn lp = with_anchor(2, 2, {1, 1, 1, -1}, {0, -1}, {4, 1}, {1, 0}, {3, 2}, {1, 1});
    Prep p(lp, pam(1, 0, 0));
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.step_value(0), 1.0);
  }
}

namespace {

class PrepDriverTest : public EnvModelTest {
 protected:
  void load(int m, int n, int sense, std::vector<double> a, std::vector<double> c,
            std::vector<double> b, std::vector<double> l, std::vector<double> u,
            std::string types) {
    std::vector<int> beg, idx;
    std::vector<double> val;
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(idx.size()));
      for (int i = 0; i < m; ++i)
        if (a[i * n + j] != 0.0) {
          idx.push_back(i);
          val.push_back(a[i * n + j]);
        }
    }
    beg.push_back(static_cast<int>(idx.size()));
    ASSERT_EQ(VQloadLPData(model, m, n, sense, 0.0, c.data(), b.data(), types.data(),
                           static_cast<int>(val.size()), beg.data(), nullptr, val.data(),
                           idx.data(), l.data(), u.data()),
              0);
    model->SplexPam->lp_printlevel = 0;
    model->SplexPam->prepmode = 2;
  }
};

}  // namespace

TEST_F(PrepDriverTest, MaximisationSolvesThroughTheReducedProblem) {
  // max x1 + x2, x1 + 2x2 + x3 <= 5, 3x1 + x2 <= 6, x3 fixed at 1.
  load(2, 3, -1, {1, 2, 1, 3, 1, 0}, {1, 1, 0}, {5, 6}, {0, 0, 1}, {kInf, kInf, 1}, "LL");
  ASSERT_EQ(VQsplexOptimize(model, 1), 0);
  ASSERT_NE(model->sol, nullptr);
  EXPECT_EQ(model->sol->nRedVars, 2);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(model->sol->dPobj, 2.8, 1e-9);
  EXPECT_NEAR(model->sol->padX[0], 1.6, 1e-9);
  EXPECT_NEAR(model->sol->padX[1], 1.2, 1e-9);
  EXPECT_NEAR(model->sol->padX[2], 1.0, 1e-12);
}

TEST_F(PrepDriverTest, ProblemThatDoesNotShrinkIsSolvedWithoutPresolve) {
  load(2, 2, 1, {1, 2, 3, 1}, {-1, -1}, {4, 6}, {0, 0}, {kInf, kInf}, "LL");
  ASSERT_EQ(VQsplexOptimize(model, 2), 0);
  EXPECT_EQ(model->SplexPam->prepmode, 0);
  EXPECT_NEAR(model->sol->dPobj, -2.8, 1e-9);
}

TEST_F(PrepDriverTest, UnboundedReducedProblemIsNeverReportedInfeasible) {
  // min -x1, x1 - x2 + x3 <= 2, x3 fixed at 1, x1, x2 >= 0: unbounded.
  for (int dual : {0, 1}) {
    SCOPED_TRACE(dual);
    load(1, 3, 1, {1, -1, 1}, {-1, 0, 0}, {2}, {0, 0, 1}, {kInf, kInf, 1}, "L");
    model->SplexPam->prepdual = dual;
    ASSERT_EQ(VQsplexOptimize(model, 1), 0);
    const int st = model->sol->model_status;
    EXPECT_TRUE(st == VQ_STATUS_UNBOUNDED || st == VQ_STATUS_INFORUNB) << st;
    if (!dual) {
      EXPECT_EQ(st, VQ_STATUS_UNBOUNDED);
    }
    VQdeleteModel(&model);
    int err = 0;
    model = VQcreateModel(env, &err);
  }
}

TEST_F(PrepDriverTest, IterationLimitOnTheReducedProblemEndsTheSolve) {
  load(2, 3, -1, {1, 2, 1, 3, 1, 0}, {1, 1, 0}, {5, 6}, {0, 0, 1}, {kInf, kInf, 1}, "LL");
  model->SplexPam->lp_itrlmt = 1;
  EXPECT_EQ(VQsplexOptimize(model, 1), 2016);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_LOADED);
}
