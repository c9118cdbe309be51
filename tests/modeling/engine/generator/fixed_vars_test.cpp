// Solving one row for one variable, the rounding helpers and the
// transversal that pairs equalities with the variables they define.
#include "modeling/engine/generator/fixed_vars.h"

#include <cmath>
#include <cstring>

#include "generator_fixture.h"

namespace {

// One compiled row in a model whose variable of interest is X.
struct OneRow : ScalarEngine {
  int x = 0;
  bool make(const std::string &row, double lo, double up, int type, double start) {
    if (!compile("MODEL:\n " + row + "\nEND\n")) return false;
    add_plain_rows();
    if (rows.empty()) return false;
    file();
    x = scalar("X");
    if (wa->elem_lower_block <= 0 || wa->elem_upper_block <= 0 || wa->elem_type_block <= 0) return false;
    st().dput(wa->elem_lower_block, x, lo);
    st().dput(wa->elem_upper_block, x, up);
    st().put(wa->elem_type_block, x, type);
    st().dput(wa->var_value_block, x, start);
    return true;
  }
};

}  // namespace

TEST(FixedVariableSolving, RowsSolvedForTheirVariable) {
  struct Case {
    const char *row;
    double lo, up;
    int type;
    double start;
    int status;
    double root;  // checked when the status is not 1
  };
  const Case cases[] = {
      {"X - 5 = 0;", 0, 1e307, 0, 0, 0, 5},         // intercept probe
      {"X * ( X - 0.1) = 0;", 0, 10, 0, 0, -1, 0},  // second root at 0.1
      {"X * X - 4 = 0;", 0, 10, 0, 3, 0, 2},        // secant steps
      {"X + 3 = 0;", 0, -1e307, 0, 0, 0, -3},       // (0, -1e307) is a free variable
      {"X - 2.5 = 0;", 0, 10, 1, 0, 1, 0},          // integer variable, no integral root
      {"X - 1 = 0;", 0.2, 0.8, 1, 0, 1, 0},         // integer bounds cross
      {"X - 4 = 0;", 0, 10, 1, 2.6, 0, 4},          // integer start rounded, root integral
      {"X - 7 = 0;", 0, 10, 0, 20, 0, 7},           // start above the bounds
      {"X * X + 1 = 0;", -10, 10, 0, 1, 1, 0},      // no root at all
      {"1 / ( X - 2) = 0;", 0, 10, 0, 1, 1, 0},     // a sign change at a pole is no root
  };
  for (const Case &c : cases) {
    OneRow e;
    ASSERT_TRUE(e.make(c.row, c.lo, c.up, c.type, c.start)) << c.row;
    int domainErrors = -1, status = 9;
    secslv_(e.heap, e.wa.get(), 1, e.x, domainErrors, status);
    EXPECT_EQ(status, c.status) << c.row;
    EXPECT_GE(domainErrors, 0);
    if (c.status != 1) {
      EXPECT_NEAR(e.st().dget(e->var_value_block, e.x), c.root, 1e-9) << c.row;
      EXPECT_NEAR(e.st().dget(e->row_slack_block, 1), 0.0, 1e-9) << c.row;
    }
  }
}

TEST(FixedVariableSolving, DerivativeAndEvaluationLimits) {
  OneRow e;
  ASSERT_TRUE(e.make("3 * X - 1 = 0;", 0, 10, 0, 2));
  int domainErrors = 0, status = 9;
  secslv_(e.heap, e.wa.get(), 1, e.x, domainErrors, status);
  ASSERT_EQ(status, 0);
  double x = e.st().dget(e->var_value_block, e.x), d = 0;
  cmprtl_(e.heap, e.wa.get(), 1, e.x, d, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(d, 3.0, 1e-6);
  EXPECT_EQ(e.st().dget(e->var_value_block, e.x), x);

  // More than 60 index values: nothing is evaluated.
  OneRow f;
  ASSERT_TRUE(f.compile("MODEL:\n X = 1;\nEND\n"));
  f.add_plain_rows();
  ASSERT_FALSE(f.rows.empty());
  f.rows[0].list.assign(61, 1);
  f.file();
  double value = 0, aux = 0;
  gcomp2_(f.heap, f.wa.get(), 1, value, status, aux);
  EXPECT_EQ(status, 8);
}

TEST(FixedVariableSolving, RoundingHelpers) {
  EXPECT_EQ(nearestint_(2.5), 3);
  EXPECT_EQ(nearestint_(-2.5), -3);
  EXPECT_EQ(nearestint_(3e9), 2147483640.0);
  EXPECT_EQ(nearestint_(-3e9), -2147483640.0);
  EXPECT_EQ(roundup_(-2.5), -2);
  EXPECT_EQ(roundup_(3.0), 3);
  EXPECT_EQ(roundup_(0.2), 1);
  EXPECT_EQ(rounddown_(-2.5), -3);
  EXPECT_EQ(rounddown_(0.8), 0);
}

namespace {

struct Transversal {
  std::vector<int> iperm;
  int numnz = -1;
  bool undecided = false, interrupted = false;
};

// rows: the variables of each row, in list order.
Transversal pair_rows(ScalarEngine &e, int nvars, const std::vector<std::vector<int>> &rows) {
  std::vector<int> list, ip, lenr;
  for (const auto &r : rows) {
    ip.push_back(int(list.size()) + 1);
    lenr.push_back(int(r.size()));
    list.insert(list.end(), r.begin(), r.end());
  }
  int nrows = int(rows.size());
  list.push_back(0), ip.push_back(0), lenr.push_back(0);
  Transversal t;
  t.iperm.assign(size_t(nvars) + 1, -1);
  std::vector<int> pr(nrows + 1), arp(nrows + 1), cv(nvars + 1), out(nrows + 1);
  trnrec_(e.heap, e.wa.get(), nvars, nrows, list.data(), 0, ip.data(), lenr.data(), t.iperm.data(), t.numnz,
          pr.data(), arp.data(), cv.data(), out.data(), t.undecided, t.interrupted);
  t.iperm.resize(size_t(nvars));
  return t;
}

}  // namespace

TEST(FixedRowTransversal, AugmentingPathsAndLimits) {
  ScalarEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n X + Y >= 1;\nEND\n"));
  e->settings.SUBOUT = 1;
  struct Case {
    int nvars;
    std::vector<std::vector<int>> rows;
    int numnz;
    std::vector<int> iperm;
  };
  const Case cases[] = {
      {2, {}, 0, {0, 0}},
      {2, {{1}, {1}}, 1, {1, 0}},          // one variable, two rows
      {2, {{1, 2}, {1}}, 2, {2, 1}},       // row 2 takes a, row 1 moves to b
      {2, {{1}, {2}, {1, 2}}, 2, {1, 2}},  // stops after the second pair
      {3, {{1, 2}, {2, 3}, {1, 2}}, 3, {3, 1, 2}},  // a path through two rows
  };
  for (const Case &c : cases) {
    Transversal t = pair_rows(e, c.nvars, c.rows);
    EXPECT_EQ(t.numnz, c.numnz);
    EXPECT_EQ(t.iperm, c.iperm);
    EXPECT_FALSE(t.interrupted);
  }
}

TEST(FixedRowTransversal, MarkedVariablesAreNeverAssigned) {
  ScalarEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n X + Y >= 1;\nEND\n"));
  e->settings.SUBOUT = 1;
  GeneratorState &g = e->gen;
  for (int *h : {&g.nosub_marks, &g.posd_marks, &g.alldiff_marks}) {
    int bytes = 4, status = 0;
    setblk_(1, bytes, e.heap, e.wa.get(), *h, status);
    ASSERT_EQ(status, 0);
    std::memset(e.st().chars(*h), 0, 4);
  }
  e.st().chars(g.nosub_marks)[0] = 1;  // non-unique root: variable 1
  e.st().chars(g.posd_marks)[1] = 1;   // semidefinite: variable 2
  e.st().chars(g.alldiff_marks)[2] = 1;
  g.nosub_count = 0;
  Transversal t = pair_rows(e, 4, {{1, 2, 3, 4}, {1}, {2}, {3}});
  EXPECT_EQ(t.numnz, 2);  // the non-unique marks count only when there are some
  g.nosub_count = 1;
  t = pair_rows(e, 4, {{1, 2, 3, 4}, {1}, {2}, {3}});
  EXPECT_EQ(t.numnz, 1);
  EXPECT_EQ(t.iperm, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_TRUE(varisnosub_(e.heap, e.wa.get(), 3));
  EXPECT_FALSE(varisnosub_(e.heap, e.wa.get(), 4));
}

TEST(FixedRowTransversal, LinearOnlyReductionChecksEachCandidate) {
  struct Case {
    int subout, global, multis;
    int numnz;
  };
  const Case cases[] = {{1, 0, 1, 1}, {2, 0, 1, 1}, {2, 0, 2, 0}, {2, 1, 1, 0}, {3, 0, 1, 0}};
  for (const Case &c : cases) {
    ScalarEngine e;
    ASSERT_TRUE(e.compile("MODEL:\n X * X = 4;\nEND\n"));
    e.add_plain_rows();
    e.file();
    e->settings.SUBOUT = c.subout;
    e->settings.GLOBAL = c.global;
    e->settings.MULTIS = c.multis;
    Transversal t = pair_rows(e, e->element_capacity, {{e.scalar("X")}});
    EXPECT_EQ(t.numnz, c.numnz) << c.subout << " " << c.global << " " << c.multis;
  }
  // A linear row keeps its variable under the linear-only reduction.
  ScalarEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n 2 * X = 4;\nEND\n"));
  e.add_plain_rows();
  e.file();
  e->settings.SUBOUT = 3;
  Transversal t = pair_rows(e, e->element_capacity, {{e.scalar("X")}});
  EXPECT_EQ(t.numnz, 1);
}
