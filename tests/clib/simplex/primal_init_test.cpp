// Crash basis of the primal simplex.
#include <gtest/gtest.h>

#include "primal_fixture.h"

namespace {

TEST(PrimalCrash, SingletonEntersEqualityRowEvenAgainstTheResidualSign) {
  const double inf = 1e30;
  // Row 0 is an equality (fixed logical); column 0 is a singleton in it with
  // an infinite upper bound and a coefficient whose sign does not suit the
  // residual: the second sweep still takes it.
  PrimalFixture f(2, 2, {{-1, 0}, {0, 1}}, {1, 1}, {0, 0, 5, 0}, {inf, inf, 5, inf});
  f.g.rhs[0] = 1;
  f.g.nobasis = 1;
  ASSERT_EQ(pcrashbas(&f.g), 0);
  EXPECT_EQ(f.g.bpos[0], 0);
  EXPECT_EQ(f.g.bhead[0], 0);
  EXPECT_EQ(f.g.bpos[2], BAS_FIXED);
  EXPECT_EQ(f.g.bpos[1], BAS_LOWER);  // row 1 is not an equality
  EXPECT_EQ(f.g.nobasis, 0);
}

TEST(PrimalCrash, TriangularStageSkipsLongColumns) {
  const int m = 10;
  std::vector<std::vector<double>> a(m, std::vector<double>(2, 0.0));
  for (int i = 0; i < m; i++) a[i][0] = 1.0;  // 10 entries
  a[3][1] = 2.0;
  a[4][1] = 1.0;  // 2 entries
  std::vector<double> lo(2 + m, 0.0), up(2 + m, 1.0);
  for (int i = 0; i < m; i++) lo[2 + i] = up[2 + i] = 1.0;  // equality rows
  PrimalFixture f(m, 2, a, {1, 1}, lo, up);
  ASSERT_EQ(pcrashbas(&f.g), 0);
  EXPECT_LT(f.g.bpos[0], 0);
  EXPECT_EQ(f.g.bpos[1], 3);  // pivot on the larger entry
  EXPECT_EQ(f.g.bpos[2 + 3], BAS_FIXED);
}

TEST(PrimalCrash, BoundMoveReducesRowViolation) {
  const double inf = 1e30;
  // Row activity x0 must reach [3, 5]; moving x0 in [0, 4] to its upper bound
  // removes the violation.
  PrimalFixture f(1, 1, {{1}}, {1}, {0, 3}, {4, 5});
  f.g.rhs[0] = 0;
  (void)inf;
  ASSERT_EQ(pcrashbas(&f.g), 0);
  EXPECT_EQ(f.g.bpos[0], BAS_UPPER);
}

}  // namespace
