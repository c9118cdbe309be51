// Partial pricing: reduced-cost builders, the full scan with its free-column
// rule, and the first-improving scan.
#include <gtest/gtest.h>

#include "primal_fixture.h"

namespace {

// n columns in one row; reduced costs equal the costs (duals 0).
PrimalFixture line(const std::vector<double> &c, const std::vector<int> &status) {
  const double inf = 1e30;
  const int n = (int)c.size();
  std::vector<std::vector<double>> a(1, std::vector<double>(n, 1.0));
  std::vector<double> lo(n + 1, 0.0), up(n + 1, 10.0);
  for (int j = 0; j < n; j++)
    if (status[j] == BAS_FREE) {
      lo[j] = -inf;
      up[j] = inf;
    }
  PrimalFixture f(1, n, a, c, lo, up);
  for (int j = 0; j < n; j++) f.g.bpos[j] = status[j];
  f.g.flagmode = 1;
  f.g.npinf = 0;
  return f;
}

TEST(PrimalPartial, FreeColumnRuleInFullScan) {
  struct Case {
    double free_d, best_o;
    int npinf;
    bool free_wins;
  } cases[] = {
      {1, -50, 0, true},    // 1 >= 50/100
      {1, -500, 0, false},  // 1 < 500/100
      {1, -500, 1, true},   // phase 1: 1 > sqrt(eps)
  };
  for (const Case &c : cases) {
    PrimalFixture f = line({c.free_d, c.best_o, 3}, {BAS_FREE, BAS_LOWER, BAS_LOWER});
    f.g.npinf = c.npinf;
    f.g.bigM = 1.0;
    ppscanfull(&f.g);
    EXPECT_EQ(f.g.pivj, c.free_wins ? 0 : 1) << c.free_d << " " << c.best_o;
    EXPECT_EQ(f.g.ndinf, 2);
    EXPECT_EQ(f.g.scannedfull, 1);
    EXPECT_EQ(f.g.pend, 2);  // attractive part of the rebuilt list
  }
}

TEST(PrimalPartial, BuilderOrdersByClassAndCounts) {
  // Column 2 at its upper bound with d = 8 is attractive (o = -8); column 0
  // at lower with d = -1; column 1 is not attractive.
  PrimalFixture f = line({-1, 2, 8}, {BAS_LOWER, BAS_LOWER, BAS_UPPER});
  f.g.cmark[1] = CMARK_REJECT;
  f.g.nrejcol = 1;
  pprdc1(&f.g);
  EXPECT_EQ(f.g.ndinf, 2);
  EXPECT_EQ(f.g.pricelist[0], 2);
  EXPECT_EQ(f.g.pricelist[1], 0);
  EXPECT_EQ(f.g.nrejcol, 0);  // the full pass releases rejections
  EXPECT_EQ(f.g.cmark[1], 0);
  EXPECT_DOUBLE_EQ(f.g.dj[3], 0.0);  // basic logical
  // A window over the whole list picks the most attractive column.
  f.g.pstart = 0;
  pgetpj1(&f.g);
  EXPECT_EQ(f.g.pivj, 2);
}

TEST(PrimalPartial, FirstImprovingScan) {
  PrimalFixture f = line({1, 2, -3, -9}, {BAS_LOWER, BAS_LOWER, BAS_LOWER, BAS_LOWER});
  pgetp0j(&f.g);
  EXPECT_EQ(f.g.pivj, 2);
  EXPECT_EQ(f.g.ndinf, 1);
  PrimalFixture h = line({1, 2}, {BAS_LOWER, BAS_LOWER});
  pgetp0j(&h.g);
  EXPECT_EQ(h.g.pivj, -1);
  EXPECT_EQ(h.g.ndinf, 0);
}

TEST(PrimalPartial, BucketWalkFindsTheBestColumn) {
  PrimalFixture f = line({-1, -1000, 4, -0.5}, {BAS_LOWER, BAS_LOWER, BAS_LOWER, BAS_LOWER});
  f.g.ppartial = 3;
  pprdc3(&f.g);
  EXPECT_EQ(f.g.ndinf, 3);
  pgetpj3(&f.g);
  EXPECT_EQ(f.g.pivj, 1);
  // The walk puts the walked columns back: the next walk finds column 0.
  f.g.bpos[1] = 0;  // entered the basis
  pgetpj3(&f.g);
  EXPECT_EQ(f.g.pivj, 0);
}

}  // namespace
