// The linearity checker on compiled rows: each row is classified with
// respect to X, with Y unsolved or fixed, A, P and Z parameters.
#include "modeling/engine/generator/lincheck.h"

#include "generator_fixture.h"

namespace {

struct LinCase {
  const char *row;
  int fixY;  // 0: Y unsolved; else Y fixed at this value
  int expected;
};

int classify(const LinCase &c) {
  GenEngine e;
  std::string text = std::string("MODEL:\nDATA:\n A = 5;\n P = 0;\n Z = 0;\nENDDATA\n ") + c.row + "\n Y >= 0;\nEND\n";
  if (!e.compile(text)) return -100;
  e.add_plain_rows();
  if (e.rows.empty()) return -101;
  e.file();
  int x = e.scalar("X"), y = e.scalar("Y");
  if (c.fixY) {
    e.st().put(e->var_kind_block, y, 4);
    e.st().dput(e->var_value_block, y, c.fixY);
  }
  int result = -1;
  xecute_lincheck_(e.heap, e.wa.get(), 1, x, 0, result);
  return result;
}

}  // namespace

TEST(LinearityChecker, RowsClassifiedByTheirCoefficientOfX) {
  const LinCase cases[] = {
      {"X - 2 * Y = 0;", 0, kLinLinearWithOthers},
      {"X - 2 * Y = 0;", 3, kLinIsLinear},
      {"X * ( A - A) = 1;", 0, kLinIndependent},
      {"X * X = 1;", 0, kLinIsNonlinear},
      {"X / 2 = 1;", 0, kLinIsLinear},
      {"2 / X = 1;", 0, kLinIsNonlinear},
      {"X / 4 + X / 4 - X / 2 = 1;", 0, kLinIndependent},
      {"@LOG( P) + X = 1;", 0, kLinIsUndetermined},
      {"X ^ 1 = 1;", 0, kLinIsLinear},
      {"X ^ 2 = 1;", 0, kLinIsNonlinear},
      {"2 ^ X = 1;", 0, kLinIsNonlinear},
      {"@IF( Y #GT# 0, X, 1) = 1;", 0, kLinIndependent},
      {"@IF( Y #GT# 0, X, 1) = 1;", 1, kLinIsLinear},
      // A divisor of zero gives no coefficient: undetermined, never infinite.
      {"X / Z = 1;", 0, kLinIsUndetermined},
      {"X * A / Z = 1;", 0, kLinIsUndetermined},
  };
  for (const LinCase &c : cases) EXPECT_EQ(classify(c), c.expected) << c.row << " Y=" << c.fixY;
}

TEST(LinearityChecker, TypeHelpers) {
  int types[4] = {0, 3, 2, 1};  // 1-based: entries 1..3
  int mx = 0, mn = 0, flag = 0;
  EXPECT_EQ(check_symbolic_stack_(2, types, 2, mx, mn, flag), 4);
  EXPECT_NE(flag, 0);
  int ones[3] = {0, 1, 1};
  EXPECT_EQ(check_symbolic_stack_(2, ones, 2, mx, mn, flag), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(check_symbolic_stack_(0, ones, 0, mx, mn, flag), 0);
  EXPECT_EQ(mn, 100);
  int bad[2] = {0, 7};
  EXPECT_EQ(check_symbolic_stack_(1, bad, 1, mx, mn, flag), -1);

  GenEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n X + Y >= 1;\nEND\n"));
  int x = e.scalar("X");
  int kinds[2] = {-16000, -16003}, handles[2] = {0, x};
  e.st().put(e->var_kind_block, x, 4);
  updatetypestack_(e.heap, e.wa.get(), kinds, handles, 2);
  EXPECT_EQ(kinds[0], -16000);
  EXPECT_EQ(handles[0], -1);
  int kinds2[2] = {-16000, -16003}, handles2[2] = {0, x};
  e.st().put(e->var_kind_block, x, 0);
  updatetypestack_(e.heap, e.wa.get(), kinds2, handles2, 2);
  EXPECT_EQ(kinds2[0], -16004);
}
