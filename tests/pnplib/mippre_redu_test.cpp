// MIP presolve reductions on small models: singleton columns and rows,
// doubletons, integer row tests, implied integers with column shift and
// scaling, the column eliminator and the GUB doubleton substitution. Each
// primitive runs on a working context built from a small model; whole
// models are also solved with presolve on and off to the same optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../bnb/mip_fixture.h"
#include "bnb/bandb_pam.h"
#include "bnb/cgraph.h"
#include "clib/base/model.h"
#include "pnplib/mip_pre.h"
#include "pnplib/mipeli.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"

#include "mippre_work.h"

namespace {

constexpr double kInf = 1e30;

}  // namespace

TEST(MipPreRedu, DoubletonEliminatesSingleColumn) {
  // x + 3y = 6, x in [0, 10] continuous, y integer in [0, 5]: x leaves, y's
  // bounds come from x's: 3y = 6 - x in [-4, 6], so y in [0, 2].
  Work w({{{1, 3}}, "E", {6}, {1, 1}, {0, 0}, {10, 5}, "CI"});
  EXPECT_EQ(mip_eli_doubleton(&w.c, &w.ps, &w.st, 0, nullptr, nullptr, 1), 2);
  EXPECT_EQ(w.nnz[0], -1);
  EXPECT_TRUE(w.dead_row(0));
  EXPECT_EQ(w.c.col_lb[1], 0);
  EXPECT_EQ(w.c.col_ub[1], 2);
  // Cost of x moved onto y: x = 6 - 3y.
  EXPECT_DOUBLE_EQ(w.obj[1], 1 - 3);
  EXPECT_DOUBLE_EQ(w.lp.obj_const, 6);
  for (double y : {0.0, 1.0, 2.0}) {
    auto x = w.undo({0, y});
    EXPECT_DOUBLE_EQ(x[0], 6 - 3 * y);
    EXPECT_LE(w.violation(x), 1e-9);
  }
}

TEST(MipPreRedu, DoubletonIntegerRatioAndRounding) {
  // 2x - 3y = 4 with both integer, y in [1, 9]: only even y keep x integral.
  {
    Work w({{{2, -3}}, "E", {4}, {0, 0}, {0, 1}, {100, 9}, "II"});
    EXPECT_EQ(mip_eli_doubleton(&w.c, &w.ps, &w.st, 0, nullptr, nullptr, 1), 1);
    EXPECT_EQ(w.c.col_lb[1], 2);
    EXPECT_EQ(w.c.col_ub[1], 8);
    EXPECT_EQ(w.nnz[0], 1);
  }
  // 2x - 2y = 3: the quotient is not integral, nothing happens.
  {
    Work w({{{2, -2}}, "E", {3}, {0, 0}, {0, 0}, {10, 10}, "II"});
    EXPECT_EQ(mip_eli_doubleton(&w.c, &w.ps, &w.st, 0, nullptr, nullptr, 1), 0);
  }
  // Negative fractional bounds on the kept integer column round inward:
  // x - y = 0.5 with x in [-3.2, -1.4] continuous gives y in [-3.7, -1.9],
  // so y in [-3, -2]; every y there maps back inside x's bounds.
  {
    Work w({{{1, -1}}, "E", {0.5}, {0, 0}, {-3.2, -10}, {-1.4, 10}, "CI"});
    EXPECT_EQ(mip_eli_doubleton(&w.c, &w.ps, &w.st, 0, nullptr, nullptr, 1), 2);
    EXPECT_EQ(w.c.col_lb[1], -3);
    EXPECT_EQ(w.c.col_ub[1], -2);
    for (double y : {-3.0, -2.0}) EXPECT_LE(w.violation(w.undo({0, y})), 1e-9);
  }
  // A coefficient more than 5 |a_e| + 1 on the kept column refuses.
  {
    Work w({{{0.1, 10}, {0, 1}}, "EL", {1, 5}, {0, 0}, {0, 0}, {10, 10}, "CC"});
    EXPECT_EQ(mip_eli_doubleton(&w.c, &w.ps, &w.st, 0, nullptr, nullptr, 1), 0);
  }
}

TEST(MipPreRedu, DoubletonCarriesIntoSecondRow) {
  // x + y = 4 where x and y have two entries each: x = 4 - y turns
  // x + z <= 6 into -y + z <= 2, y taking x's place.
  Work w({{{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, "ELL", {4, 6, 5}, {1, 0, 0}, {0, 0, 0}, {kInf, kInf, kInf}, "CCC"});
  EXPECT_EQ(mip_eli_doubleton(&w.c, &w.ps, &w.st, 0, nullptr, nullptr, 1), 2);
  EXPECT_EQ(w.nnz[0], -1);
  EXPECT_FALSE(w.dead_row(1));
  EXPECT_DOUBLE_EQ(w.c.rhs[1], 2);
  EXPECT_EQ(w.nnz[1], 2);
  EXPECT_EQ(w.nnz[2], 2);
  EXPECT_EQ(w.c.col_ub[1], 4);
  EXPECT_EQ(w.st.nnz_left, 4);
  auto x = w.undo({0, 3, 5});
  EXPECT_DOUBLE_EQ(x[0], 1);
  EXPECT_LE(w.violation({1, 3, 2}), 1e-9);
}

TEST(MipPreRedu, SingletonRows) {
  struct Case {
    const char *what;
    DenseMip d;
    int result;
    double lb, ub;
  };
  const std::vector<Case> cases = {
      {"2x = 3, x integer", {{{2}}, "E", {3}, {0}, {0}, {5}, "I"}, -1, 0, 0},
      {"2x = 4 fixes x at 2", {{{2}}, "E", {4}, {0}, {0}, {5}, "I"}, 1, 2, 2},
      {"2x <= 7, x integer", {{{2}}, "L", {7}, {0}, {0}, {10}, "I"}, 1, 0, 3},
      {"2x >= 7, x integer", {{{2}}, "G", {7}, {0}, {0}, {10}, "I"}, 1, 4, 10},
      {"x >= 2.00000005, x integer", {{{1}}, "G", {2.00000005}, {0}, {0}, {10}, "I"}, 1, 2, 10},
      {"1e-6 x <= 1 loosened", {{{1e-6}}, "L", {1}, {0}, {0}, {1e9}, "C"}, 1, 0, (1 + 1e-6) / 1e-6},
      // A tiny coefficient in an equality leaves an interval whose integer
      // bounds round inward: x in [(-1 - 1e-6) / 1e-6, (-1 + 1e-6) / 1e-6].
      {"1e-6 x = -1, x integer", {{{1e-6}}, "E", {-1}, {0}, {-2e6}, {0}, "I"}, 1, -1000001, -999999},
  };
  for (const auto &c : cases) {
    Work w(c.d);
    const int rows[1] = {0};
    const int r = check_sing_rows(&w.c, &w.ps, &w.st, -1, 1, rows, nullptr, nullptr, nullptr, 20, 0);
    EXPECT_EQ(r, c.result) << c.what;
    if (r < 0) continue;
    EXPECT_TRUE(w.dead_row(0)) << c.what;
    EXPECT_NEAR(w.c.col_lb[0], c.lb, 1e-6) << c.what;
    EXPECT_NEAR(w.c.col_ub[0], c.ub, 1e-6) << c.what;
  }
  // Empty rows: a greater-or-equal row with rhs 2e-7 is infeasible, with
  // 5e-8 it goes.
  for (double b : {2e-7, 5e-8}) {
    Work w({{{1}}, "G", {b}, {0}, {0}, {0}, "C"});
    // The fixed column leaves first: the row keeps only its slack.
    ASSERT_EQ(remove_fixe_cont(&w.c, &w.ps, 0, &w.st), 1);
    const int rows[1] = {0};
    EXPECT_EQ(check_sing_rows(&w.c, &w.ps, &w.st, -1, 1, rows, nullptr, nullptr, nullptr, 20, 0), b > 1e-7 ? -1 : 1);
  }
}

TEST(MipPreRedu, SingletonColumnDualFixingAndSlack) {
  // x only in x + y <= 4: cost -1 makes the row an equality; cost +1 fixes
  // x at 0; x free below with cost +1 is unbounded.
  {
    Work w({{{1, 1}}, "L", {4}, {-1, 0}, {0, 0}, {kInf, 3}, "CC"});
    mip_check_singleton_col(&w.c, &w.ps, &w.st, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(w.lp.row_sense[0], 0);
  }
  {
    Work w({{{1, 1}}, "L", {4}, {1, 0}, {0, 0}, {kInf, 3}, "CC"});
    EXPECT_EQ(mip_check_singleton_col(&w.c, &w.ps, &w.st, 0, 0, 0, nullptr, nullptr), 2);
    EXPECT_EQ(w.nnz[0], -1);
  }
  {
    Work w({{{1, 1}}, "L", {4}, {1, 0}, {-kInf, 0}, {kInf, 3}, "CC"});
    EXPECT_EQ(mip_check_singleton_col(&w.c, &w.ps, &w.st, 0, 0, 0, nullptr, nullptr), -2);
  }
  // Equality x + y + z = 4, y and z in [0, 3]: x in [0, 10] has only its
  // upper bound implied (x <= 4), so x becomes the slack of y + z <= 4.
  {
    Work w({{{1, 1, 1}}, "E", {4}, {2, 1, 0}, {0, 0, 0}, {10, 3, 3}, "CCC"});
    EXPECT_EQ(mip_check_singleton_col(&w.c, &w.ps, &w.st, 1, 0, 0, nullptr, nullptr), 2);
    EXPECT_EQ(w.nnz[0], -1);
    EXPECT_EQ(w.lp.row_sense[0], 1);
    EXPECT_DOUBLE_EQ(w.c.rhs[0], 4);
    EXPECT_DOUBLE_EQ(w.obj[1], 1 - 2);
    EXPECT_DOUBLE_EQ(w.obj[2], -2);
    EXPECT_DOUBLE_EQ(w.lp.obj_const, 8);
    auto x = w.undo({0, 1, 2});
    EXPECT_DOUBLE_EQ(x[0], 1);
  }
  // A column of 21 entries gets no dual fixing.
  {
    DenseMip d;
    for (int i = 0; i < 21; ++i) {
      d.rows.push_back({1, 1});
      d.types += 'L';
      d.rhs.push_back(4);
    }
    d.c = {1, 0};
    d.lb = {0, 0};
    d.ub = {5, 5};
    d.vtypes = "CC";
    Work w(d);
    EXPECT_EQ(mip_check_singleton_col(&w.c, &w.ps, &w.st, 0, 0, 0, nullptr, nullptr), 0);
  }
}

TEST(MipPreRedu, ImpliedFreeSingletonSubstituted) {
  // x free with its one entry in 2x + y - z = 6, y and z in [0, 1], cost 2
  // on x: x leaves with the row, the constant grows by 3 * 2 and the costs
  // of y and z change by -1 and +1.
  Work w({{{2, 1, -1}, {0, 1, 1}}, "EL", {6, 1.5}, {2, 0, 0}, {-kInf, 0, 0}, {kInf, 1, 1}, "CCC"});
  EXPECT_EQ(mip_check_singleton_col(&w.c, &w.ps, &w.st, 1, 0, 0, nullptr, nullptr), 2);
  EXPECT_TRUE(w.dead_row(0));
  EXPECT_DOUBLE_EQ(w.lp.obj_const, 6);
  EXPECT_DOUBLE_EQ(w.obj[1], -1);
  EXPECT_DOUBLE_EQ(w.obj[2], 1);
  EXPECT_EQ(w.nnz[1], 1);
  auto x = w.undo({0, 1, 0.5});
  EXPECT_DOUBLE_EQ(x[0], (6 - 1 + 0.5) / 2);
  EXPECT_LE(w.violation(x), 1e-9);
  // An implied free integer x in 3x + 3y + 3z = 6 stays (the row's smallest
  // coefficient counts as 1); in x + y + z = 2 (y, z in [0, 1]) it leaves.
  {
    Work v({{{3, 3, 3}}, "E", {6}, {1, 0, 0}, {-10, 0, 0}, {10, 1, 1}, "III"});
    EXPECT_EQ(mip_check_singleton_col(&v.c, &v.ps, &v.st, 1, 0, 0, nullptr, nullptr), 0);
    EXPECT_GE(v.nnz[0], 0);
    Work u({{{1, 1, 1}}, "E", {2}, {1, 0, 0}, {-10, 0, 0}, {10, 1, 1}, "III"});
    EXPECT_EQ(mip_check_singleton_col(&u.c, &u.ps, &u.st, 1, 0, 0, nullptr, nullptr), 2);
    EXPECT_EQ(u.nnz[0], -1);
  }
}

TEST(MipPreRedu, IntegerRowTests) {
  Work w({{{2, 4, 6}, {2, 4, 6}, {2.5, 4, 6}, {3e8, 2, 2}}, "EEEE", {8, 8, 8, 8}, {0, 0, 0}, {0, 0, 0}, {9, 9, 9},
          "III"});
  int g = 0, ncont = 0;
  double gr = 0;
  EXPECT_EQ(test_row_int_gcd(&w.c, &g, &gr, 0, &ncont, nullptr, 1e-9, 1e-6), 1);
  EXPECT_EQ(g, 2);
  EXPECT_NEAR(gr, 2, 1e-9);
  EXPECT_EQ(test_row_int_gcd(&w.c, &g, &gr, 2, &ncont, nullptr, 1e-9, 1e-6), -1);
  EXPECT_EQ(test_row_int_gcd(&w.c, &g, &gr, 3, &ncont, nullptr, 1e-9, 1e-6), 0);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(gr, 0);
  EXPECT_EQ(test_row_int_gcd_bounds(&w.c, &g, &gr, 3, &ncont, nullptr, -1, 1.0, 1e-9, 1e-6), 1);
  EXPECT_EQ(g, 0);
  w.im[2] = 0;  // z continuous
  EXPECT_EQ(test_row_int_gcd(&w.c, &g, &gr, 1, &ncont, nullptr, 1e-9, 1e-6), 0);
  EXPECT_EQ(ncont, 1);
  double amin = 0;
  int nimp = 0;
  w.im[2] = 1;
  EXPECT_EQ(test_row_int_data(1e-10, 1e-6, &w.c, nullptr, &amin, 0, -1, &nimp), 1);
  EXPECT_EQ(test_row_int_gcd2(&w.c, &g, 0, 1e-9, 1e-6), 1);
  EXPECT_EQ(g, 2);
}

TEST(MipPreRedu, ImpliedBoundsOfContinuousColumn) {
  // x in [0, 100] in x + y <= 10 (y >= 0): x <= 10; in x + y <= 200 nothing.
  for (double b : {10.0, 200.0}) {
    Work w({{{1, 1}}, "L", {b}, {0, 0}, {0, 0}, {100, kInf}, "CC"});
    int hl = 0, hu = 0, sp = 0, plain = 0;
    double l = 0, u = 0;
    mip_find_imply_bounds_cont(&w.c, 0, 0, &hl, &hu, &l, &u, &sp, &plain, 0);
    EXPECT_EQ(hu, b == 10.0 ? 1 : 0) << b;
    EXPECT_DOUBLE_EQ(u, b == 10.0 ? 10 : 100) << b;
    EXPECT_EQ(hl, 0);
  }
}

TEST(MipPreRedu, ColumnShiftAndScale) {
  // move_mul_j with shift 2 and multiplier -1 on [0, 5]: [-3, 2], rows'
  // right-hand sides lowered by 2a, coefficients negated, one record.
  for (const char *vt : {"CC", "IC"}) {
    Work w({{{3, 1}}, "L", {10}, {1, 0}, {0, 0}, {5, 1}, vt});
    ASSERT_EQ(move_mul_j(&w.c, 0, 2.0, -1.0, &w.ps), 0);
    EXPECT_DOUBLE_EQ(w.c.col_lb[0], -3);
    EXPECT_DOUBLE_EQ(w.c.col_ub[0], 2);
    EXPECT_DOUBLE_EQ(w.c.rhs[0], 10 - 6);
    EXPECT_DOUBLE_EQ(w.lp.acol->val[0], -3);
    EXPECT_DOUBLE_EQ(w.lp.obj_const, 2);
    EXPECT_DOUBLE_EQ(w.obj[0], -1);
    EXPECT_EQ(w.ps.istack[w.ps.ilen - 1], POST_MUL_BOUND_MOVE);
    auto x = w.undo({-1, 0});
    EXPECT_DOUBLE_EQ(x[0], 3);
  }
  // Integer bounds after a multiplier in (0, 1) round inward and never
  // divide by zero: [1, 7] with shift 1 and multiplier 0.5 gives [0, 12].
  {
    Work w({{{1, 1}}, "L", {10}, {0, 0}, {1, 0}, {7, 1}, "IC"});
    ASSERT_EQ(move_mul_j(&w.c, 0, 1.0, 0.5, &w.ps), 0);
    EXPECT_DOUBLE_EQ(w.c.col_lb[0], 0);
    EXPECT_DOUBLE_EQ(w.c.col_ub[0], 12);
  }
  // Negative fractional bounds: [-3.5, 2.5] shifted by 0.2 gives
  // [-3.7, 2.3], integer bounds [-3, 2].
  {
    Work w({{{1, 1}}, "L", {10}, {0, 0}, {-3.5, 0}, {2.5, 1}, "IC"});
    ASSERT_EQ(move_mul_j(&w.c, 0, 0.2, 1.0, &w.ps), 0);
    EXPECT_DOUBLE_EQ(w.c.col_lb[0], -3);
    EXPECT_DOUBLE_EQ(w.c.col_ub[0], 2);
  }
}

TEST(MipPreRedu, ImpliedIntegers) {
  // x + 2 y1 + 3 y2 = 7: x is integer.
  {
    Work w({{{1, 2, 3}}, "E", {7}, {0, 0, 0}, {0, 0, 0}, {10, 5, 5}, "CII"});
    EXPECT_GE(mip_find_ints_scale(&w.c, &w.ps, &w.st, 1), 1);
    EXPECT_EQ(w.im[0], 1);
    EXPECT_EQ(w.ps.ilen, 0);  // no transformation was needed
  }
  // x + 2y = 7.5: x is shifted by 0.5, then integer; without scaling the
  // row is dropped.
  {
    Work w({{{1, 2}}, "E", {7.5}, {0, 0}, {0, 0}, {10, 5}, "CI"});
    EXPECT_GE(mip_find_ints_scale(&w.c, &w.ps, &w.st, 1), 1);
    EXPECT_EQ(w.im[0], 1);
    ASSERT_EQ(w.ps.ilen, 2);
    EXPECT_EQ(w.ps.istack[1], POST_MUL_BOUND_MOVE);
    EXPECT_DOUBLE_EQ(w.ps.rstack[0], 0.5);
    EXPECT_DOUBLE_EQ(w.ps.rstack[1], 1.0);
    EXPECT_DOUBLE_EQ(w.c.rhs[0], 7);
    EXPECT_EQ(w.c.col_lb[0], 0);
    EXPECT_EQ(w.c.col_ub[0], 9);
    auto x = w.undo({3, 2});
    EXPECT_DOUBLE_EQ(x[0], 3.5);
    EXPECT_LE(w.violation(x), 1e-9);
    Work v({{{1, 2}}, "E", {7.5}, {0, 0}, {0, 0}, {10, 5}, "CI"});
    EXPECT_EQ(mip_find_ints_scale(&v.c, &v.ps, &v.st, 0), 0);
    EXPECT_EQ(v.im[0], 0);
  }
  // 0.5x + y1 + y2 = 3 proves x without a transformation; 2x + y1 + y2 = 3
  // rescales x by 0.5 first.
  {
    Work w({{{0.5, 1, 1}}, "E", {3}, {0, 0, 0}, {0, 0, 0}, {10, 5, 5}, "CII"});
    mip_find_ints_scale(&w.c, &w.ps, &w.st, 1);
    EXPECT_EQ(w.im[0], 1);
    EXPECT_EQ(w.ps.ilen, 0);
    Work v({{{2, 1, 1}}, "E", {3}, {0, 0, 0}, {0, 0, 0}, {10, 5, 5}, "CII"});
    mip_find_ints_scale(&v.c, &v.ps, &v.st, 1);
    EXPECT_EQ(v.im[0], 1);
    ASSERT_EQ(v.ps.ilen, 2);
    EXPECT_DOUBLE_EQ(v.ps.rstack[1], 0.5);
  }
}

TEST(MipPreRedu, EliminatorAndGubDoubletons) {
  // A free column in two equalities leaves through one of them.
  {
    Work w({{{1, 1, 1, 0}, {1, 0, 1, 1}}, "EE", {4, 6}, {1, 1, 0, 0}, {-kInf, 0, 0, 0}, {kInf, 5, 5, 5}, "CCCC"});
    int inf = 0, ts = 0;
    EXPECT_EQ(mip_eliminator(&w.c, &w.st, 0, 100, 0, &inf, &ts), 1);
    EXPECT_EQ(inf, 0);
    EXPECT_EQ(w.nnz[0], -1);
    // x = 4 - y - z leaves -y + w = 2 behind, a two-term row that goes too.
    EXPECT_EQ(w.st.rows_left, 0);
    EXPECT_EQ(w.st.cols_left, 2);
    auto x = w.undo({0, 1, 2, 3});
    EXPECT_LE(w.violation(x), 1e-9);
  }
  // x (cost -1) only in x + y + z <= 4 and x - w >= -6: the cost pushes x
  // against the first row alone, and that row as an equality gives x in
  // [2, 4] inside x's bounds [0, 10]: the row becomes tight and x leaves.
  {
    Work w({{{1, 1, 1, 0}, {1, 0, 0, -1}}, "LG", {4, -6}, {-1, 0, 0, 0}, {0, 0, 0, 0}, {10, 1, 1, 1}, "CCCC"});
    int inf = 0, ts = 0;
    EXPECT_EQ(mip_eliminator(&w.c, &w.st, 0, 100, 0, &inf, &ts), 1);
    EXPECT_EQ(w.nnz[0], -1);
    EXPECT_TRUE(w.dead_row(0));
    auto x = w.undo({0, 1, 0, 1});
    EXPECT_DOUBLE_EQ(x[0], 3);
    EXPECT_LE(w.violation(x), 1e-9);
    // With x's upper bound 3 the bound may stop x first: x stays.
    Work v({{{1, 1, 1, 0}, {1, 0, 0, -1}}, "LG", {4, -6}, {-1, 0, 0, 0}, {0, 0, 0, 0}, {3, 1, 1, 1}, "CCCC"});
    EXPECT_EQ(mip_eliminator(&v.c, &v.st, 0, 100, 0, &inf, &ts), 0);
    EXPECT_GE(v.nnz[0], 0);
  }
  // Doubleton rows of integers: coefficients 2 and 3 are not used, 1 and -1
  // with an integral right-hand side are.
  {
    Work w({{{2, 3, 0}, {1, 1, 1}}, "EL", {6, 9}, {0, 0, 1}, {0, 0, 0}, {9, 9, 9}, "III"});
    int inf = 0, ts = 0;
    EXPECT_EQ(mip_eliminator(&w.c, &w.st, 0, 100, 0, &inf, &ts), 0);
    Work v({{{1, -1, 0}, {1, 1, 1}}, "EL", {2, 9}, {0, 0, 1}, {0, 0, 0}, {9, 9, 9}, "III"});
    EXPECT_EQ(mip_eliminator(&v.c, &v.st, 0, 100, 0, &inf, &ts), 1);
    EXPECT_EQ(v.st.cols_left, 2);
  }
  // Three GUB doubletons x_a + x_b = 1: b is rewritten as 1 - a in its
  // other rows.
  {
    DenseMip d{{{1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}, {1, 1, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1},
                {1, 0, 1, 0, 1, 0}},
               "EEELLL", {1, 1, 1, 2, 2, 3}, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, "BBBBBB"};
    Work w(d);
    EXPECT_EQ(mip_gub_doubleton_pass(&w.c, &w.st), 1);
    EXPECT_EQ(w.st.cols_left, 3);
    EXPECT_EQ(w.st.rows_left, 3);
    // Column 1 (fewer entries than 0) left: b = 1 - a.
    EXPECT_EQ(w.nnz[1], -1);
    auto x = w.undo({1, 0, 0, 0, 1, 0});
    EXPECT_EQ(x[1], 0);
    EXPECT_EQ(x[3], 1);
    EXPECT_EQ(x[5], 0);
  }
}

TEST(MipPreRedu, SmallModelsSolveToTheSameOptimum) {
  const std::vector<std::pair<const char *, DenseMip>> models = {
      {"doubleton", {{{1, 3}, {1, 1}}, "EL", {6, 5}, {1, -1}, {0, 0}, {10, 5}, "CI"}},
      {"integer ratio", {{{2, -3}}, "E", {4}, {1, 1}, {0, 1}, {100, 9}, "II"}},
      {"implied free", {{{2, 1, -1}, {0, 1, 1}}, "EL", {6, 1.5}, {2, -1, 1}, {-kInf, 0, 0}, {kInf, 1, 1}, "CII"}},
      {"implied integer", {{{1, 2, 3}, {1, 1, 1}}, "EL", {7, 4}, {-1, 1, 1}, {0, 0, 0}, {10, 5, 5}, "CII"}},
      {"shift", {{{1, 2}, {1, -1}}, "EL", {7.5, 2}, {-1, 1}, {0, 0}, {10, 5}, "CI"}},
      {"gub doubletons",
       {{{1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}, {1, 1, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1},
         {1, 0, 1, 0, 1, 0}},
        "EEELLL", {1, 1, 1, 2, 2, 3}, {-1, 2, -3, 4, -5, 6}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, "BBBBBB"}},
      {"eliminator",
       {{{1, 1, 1, 0}, {1, 0, 1, 1}, {0, 1, 0, 1}}, "EEL", {4, 6, 7}, {1, -1, 0, -2}, {-kInf, 0, 0, 0},
        {kInf, 5, 5, 5}, "CICI"}},
  };
  for (const auto &[what, d] : models) {
    double objs[2] = {0, 0};
    for (int level : {0, 3070}) {
      TestEnvModel t;
      ASSERT_EQ(load_dense(t.model, d), 0) << what;
      ASSERT_EQ(VQsetModelIntParameter(t.model, VQ_IPARAM_MIP_PRELEVEL, level), 0);
      int status = 0;
      const int rc = VQsolveMIP(t.model, &status);
      if (rc == 2029) GTEST_SKIP() << "no branch-and-bound search in this build";
      ASSERT_EQ(rc, 0) << what << " level " << level;
      ASSERT_EQ(status, VQ_STATUS_OPTIMAL) << what << " level " << level;
      VQgetInfo(t.model, VQ_DINFO_MIP_OBJ, &objs[level ? 1 : 0]);
      std::vector<double> x(static_cast<size_t>(t.model->nVars));
      ASSERT_EQ(VQgetMIPPrimalSolution(t.model, x.data()), 0);
      double pinf = 0, intpinf = 0;
      int eval_err = 0;
      mip_point_infeas(t.model, x.data(), &pinf, &intpinf, &eval_err);
      EXPECT_LE(pinf, 1e-6) << what << " level " << level;
      EXPECT_LE(intpinf, 1e-6) << what << " level " << level;
    }
    EXPECT_NEAR(objs[0], objs[1], 1e-6 * (1 + std::fabs(objs[0]))) << what;
  }
}

TEST(MipPreRedu, ImplicationSubstitution) {
  // x_w = x_v over binaries is taken: v's own bounds already give w's.
  // x_w = 2 x_v - 1 with w in [0, 1] would make v = 1: skipped. Columns 2
  // and 3 share column 4 in two implications, taken in different passes.
  DenseMip d{{{1, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 1}, {1, 0, 1, 0, 0, 1, 0}},
             "LLLL", {1, 2, 1, 2}, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}, "BBBBBBB"};
  Work w(d);
  const int v[4] = {0, 5, 4, 4}, wc[4] = {1, 6, 2, 3};
  const double E[4] = {1, 2, 1, 1}, b[4] = {0, 1, 0, 0};
  EXPECT_EQ(mip_elim_impli_cons(&w.c, &w.ps, &w.st, 4, v, wc, E, b), 1);
  EXPECT_EQ(w.nnz[1], -1);  // x1 = x0
  EXPECT_GE(w.nnz[6], 0);   // x6 = 2 x5 - 1 refused
  EXPECT_EQ(w.nnz[2], -1);
  EXPECT_EQ(w.nnz[3], -1);
  EXPECT_DOUBLE_EQ(w.obj[0], 1 + 2);
  EXPECT_DOUBLE_EQ(w.obj[4], 5 + 3 + 4);
  // Row 0 became 2 x0 <= 1, row 1 3 x4 <= 2.
  auto x = w.undo({1, 0, 0, 0, 1, 1, 1});
  EXPECT_EQ(x[1], 1);
  EXPECT_EQ(x[2], 1);
  EXPECT_EQ(x[3], 1);
  // A merged coefficient of 1e-7 (nonzero, below the 1e-6 that feas_tol
  // 1e-7 gives) blocks the pair.
  Work u({{{1, -1 + 1e-7}}, "L", {1}, {0, 0}, {0, 0}, {1, 1}, "BB"});
  const int v2[1] = {1}, w2[1] = {0};
  const double E2[1] = {1}, b2[1] = {0};
  EXPECT_EQ(mip_elim_impli_cons(&u.c, &u.ps, &u.st, 1, v2, w2, E2, b2), 0);
}

TEST(MipPreRedu, EliminatorWithoutPivotsLeavesMatrices) {
  Work w({{{2, 3, 1}, {1, 1, 1}}, "LL", {6, 9}, {1, 1, 1}, {0, 0, 0}, {9, 9, 9}, "III"});
  const std::vector<double> vals(w.lp.arow->val, w.lp.arow->val + w.lp.arow->adjlist[2]);
  const std::vector<int> inds(w.lp.acol->ind, w.lp.acol->ind + w.lp.acol->adjlist[3]);
  int inf = 0, ts = 0;
  EXPECT_EQ(mip_eliminator(&w.c, &w.st, 0, 100, 0, &inf, &ts), 0);
  EXPECT_EQ(std::vector<double>(w.lp.arow->val, w.lp.arow->val + w.lp.arow->adjlist[2]), vals);
  EXPECT_EQ(std::vector<int>(w.lp.acol->ind, w.lp.acol->ind + w.lp.acol->adjlist[3]), inds);
}

TEST(MipPreRedu, FixingBeyondTheIntegerRange) {
  // 3x = 9e9 fixes an integer column at 3e9: its record keeps the value as
  // a double, never in the 32-bit integer fields.
  Work w({{{3}}, "E", {9e9}, {0}, {0}, {1e10}, "I"});
  const int rows[1] = {0};
  EXPECT_EQ(check_sing_rows(&w.c, &w.ps, &w.st, -1, 1, rows, nullptr, nullptr, nullptr, 20, 0), 1);
  EXPECT_EQ(w.nnz[0], -1);
  EXPECT_EQ(w.ps.istack[w.ps.ilen - 1], POST_FIXED_CONT);
  EXPECT_DOUBLE_EQ(w.undo({0})[0], 3e9);
}

namespace {
std::string g_log;
void collect(pVQmodel, const char *text, void *) { g_log += text; }
}  // namespace

TEST(MipPreRedu, DivisorDiagnosticsGoToTheLogOnlyAtDebugLevel) {
  Work w({{{1, 2, 3}}, "L", {6}, {0, 0, 0}, {0, 0, 0}, {9, 9, 9}, "III"});
  VQsetModelLogfunc(w.t.model, collect, nullptr);
  int g = 0;
  for (int debug : {0, 1}) {
    g_log.clear();
    w.c.debug_log = debug;
    testing::internal::CaptureStdout();
    EXPECT_EQ(test_row_int_gcd2(&w.c, &g, 0, 1e-9, 1e-6), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_log.find("nmin=1") != std::string::npos, debug == 1);
  }
  VQsetModelLogfunc(w.t.model, nullptr, nullptr);
}

TEST(MipPreRedu, DuplicateContinuousSingletonsMerge) {
  // x0 and x1 only in x0 + 2 x1 + y = 10 with costs 2 and 4: equal cost per
  // unit of the row, so x0 merges into x1 (x1' = x1 + 0.5 x0).
  Work w({{{1, 2, 1}, {0, 0, 1}}, "EL", {10, 3}, {2, 4, 1}, {0, 0, 0}, {4, 3, 5}, "CCI"});
  const int cols[2] = {0, 1};
  EXPECT_EQ(check_dup_sing_cont_eli(&w.c, &w.ps, &w.st, 0, 2, cols), 1);
  EXPECT_EQ(w.nnz[0], -1);
  EXPECT_DOUBLE_EQ(w.c.col_lb[1], 0);
  EXPECT_DOUBLE_EQ(w.c.col_ub[1], 0.5 * 4 + 3);
  EXPECT_EQ(w.ps.istack[w.ps.ilen - 1], POST_DUP_COL);
  // The merged value 4 splits back inside both columns' bounds.
  auto x = w.undo({0, 4, 2});
  EXPECT_NEAR(x[0] + 2 * x[1], 8, 1e-9);
  EXPECT_LE(w.violation(x), 1e-9);
  // Different costs per unit: nothing merges.
  Work v({{{1, 2, 1}}, "E", {10}, {2, 3, 1}, {0, 0, 0}, {4, 3, 5}, "CCI"});
  EXPECT_EQ(check_dup_sing_cont_eli(&v.c, &v.ps, &v.st, 0, 2, cols), 0);
}

TEST(MipPreRedu, GubDoubletonLiterals) {
  // x + y = 1 over binaries with x + y + z <= 1: z is fixed at 0.
  {
    Work w({{{1, 1, 0}, {1, 1, 1}}, "EL", {1, 1}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, "BBB"});
    EXPECT_EQ(mip_doubleton_sparse(&w.c, &w.ps, &w.st, 0, nullptr, nullptr), 1);
    EXPECT_EQ(w.nnz[2], -1);
    EXPECT_EQ(w.undo({0, 0, 1})[2], 0);
  }
  // With x - y <= 0 (x plus the complement of y at most 1): x = 0, y = 1.
  {
    Work w({{{1, 1}, {1, -1}}, "EL", {1, 0}, {0, 0}, {0, 0}, {1, 1}, "BB"});
    EXPECT_EQ(mip_doubleton_sparse(&w.c, &w.ps, &w.st, 0, nullptr, nullptr), 1);
    auto x = w.undo({0.5, 0.5});
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 1);
  }
  // x + y = 0: both literals 0, both columns fixed and the row deleted.
  {
    Work w({{{1, 1}}, "E", {0}, {1, 1}, {0, 0}, {1, 1}, "BB"});
    EXPECT_EQ(mip_doubleton_sparse(&w.c, &w.ps, &w.st, 0, nullptr, nullptr), 1);
    EXPECT_TRUE(w.dead_row(0));
    EXPECT_EQ(w.st.cols_left, 0);
  }
  // In a row of another kind, 2x + 2y + w <= 3 loses the pair's terms, which
  // add up to 2: w <= 1.
  {
    Work w({{{1, 1, 0}, {2, 2, 1}}, "EL", {1, 3}, {0, 0, 1}, {0, 0, 0}, {1, 1, 5}, "BBC"});
    EXPECT_EQ(mip_doubleton_sparse(&w.c, &w.ps, &w.st, 0, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(w.c.rhs[1], 1);
    EXPECT_EQ(w.nnz[0], 1);
    EXPECT_EQ(w.lp.row_nterms[1], 2);
  }
}
