// Rounding and diving on LP points of the search: rounding places each
// fractional column on a side its rows allow, or offers nothing; the root
// dive gives an incumbent before the tree and leaves the working model's
// bounds as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "../search/search_fixture.h"

namespace {

std::vector<double> bounds(Model *m) {
  std::vector<double> b(m->padL, m->padL + m->nVars);
  b.insert(b.end(), m->padU, m->padU + m->nVars);
  return b;
}

}  // namespace

TEST(BnbRounding, FractionalColumnsGoWhereTheirRowsAllow) {
  struct Case {
    const char *name;
    std::vector<double> row2;
    char type2;
    double rhs2;
    std::vector<double> x;
    std::vector<int> frac;
    int offered;
    double obj;
  } cases[] = {
      // x2 = 0.5 can only go down: up breaks the knapsack row.
      {"down", {1, 1, 1, 1}, 'L', 3, {1, 0, 0.5, 1}, {2}, 1, 12},
      // Both columns of the equality are fractional: moving either one
      // alone breaks it, so nothing is offered.
      {"equality", {1, 1, 0, 0}, 'E', 1, {0.5, 0.5, 0, 1}, {0, 1}, 0, 0},
  };
  for (const Case &c : cases) {
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, knapsack4(c.row2, c.type2, c.rhs2)), 0);
    LoadedSearch ls(te.model);
    ASSERT_EQ(ls.rc, 0);
    int ok = -1;
    EXPECT_EQ(bnb_try_round_solution(ls.ctx, c.x.data(), c.frac.data(), (int)c.frac.size(), 0, nullptr, nullptr, &ok,
                                     100, 5),
              0)
        << c.name;
    EXPECT_EQ(ok, c.offered) << c.name;
    if (c.offered) {
      EXPECT_EQ(te.model->mipsol->MIPstatus, 5) << c.name;
      EXPECT_NEAR(te.model->mipsol->dObj, c.obj, 1e-9) << c.name;
    }
  }
}

TEST(BnbRounding, RootDiveGivesAnIncumbentBeforeTheTree) {
  // Two of the four columns must be 1 (equality) within the knapsack: the
  // root LP is fractional, the all-zero point breaks the equality, and with
  // no branch allowed only the root heuristics can find a point. The best
  // pair is x0, x3 (value 12).
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, knapsack4({1, 1, 1, 1}, 'E', 2)), 0);
  VQsetModelIntParameter(te.model, VQ_IPARAM_MIP_BRANCH_LIMIT, 0);
  Model *m = te.model;
  const std::vector<double> before = bounds(m);
  LoadedSearch ls(m);
  ASSERT_EQ(ls.rc, 0);
  int rc = bnb_solve(ls.ctx, 1);
  EXPECT_TRUE(rc == 2037 || rc == 0) << rc;
  ASSERT_NE(m->mipsol, nullptr);
  ASSERT_TRUE(m->mipsol->MIPstatus == 5 || m->mipsol->MIPstatus == 1) << m->mipsol->MIPstatus;
  const double *x = m->mipsol->padX;
  double sum = 0, knap = 0;
  const double w[] = {2, 3, 1, 4};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(x[j], std::round(x[j]));
    sum += x[j];
    knap += w[j] * x[j];
  }
  EXPECT_EQ(sum, 2);
  EXPECT_LE(knap, 6.5);
  EXPECT_EQ(bounds(m), before);
}
