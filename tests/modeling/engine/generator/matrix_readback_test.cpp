// Read-back of the loaded model into the column-wise GeneratedModel matrix.
#include <gtest/gtest.h>

#include "gen_fixture.h"

namespace {

struct Entry {
  double value;
  int row;
  bool operator==(const Entry &o) const { return value == o.value && row == o.row; }
};

std::vector<std::vector<Entry>> columns(GenEngine &e) {
  const GeneratedModel &g = e->generated;
  std::vector<int> starts = e.ints(g.column_starts, g.n + 1), rows = e.ints(g.row_numbers, g.entry_count);
  std::vector<double> vals = e.dbls(g.coefficients, g.entry_count);
  std::vector<std::vector<Entry>> out(g.n);
  for (int j = 0; j < g.n; ++j)
    for (int k = starts[j]; k < starts[j + 1]; ++k) out[j].push_back({vals[k - 1], rows[k - 1]});
  return out;
}

// max 3x + 2y; x + y <= 4 (a zero coefficient of y in row 2 gets no entry):
// the objective entries are stored negated, the coefficients block keeps
// them as they are, and the senses follow the row types.
TEST(MatrixReadback, MaximisedLinearModel) {
  GenEngine e;
  e.load_lp(-1, {3, 2}, {{1, 1}, {2, 0}}, "LG", {4, 1});
  e.identity_orders(2, {2, 1, -1}, 1);
  int status = -1;
  buildmatrix_(e.heap, e.w(), status);
  ASSERT_EQ(status, 0);
  const GeneratedModel &g = e->generated;
  EXPECT_EQ(g.m, 3);
  EXPECT_EQ(g.n, 2);
  auto cols = columns(e);
  EXPECT_EQ(cols[0], (std::vector<Entry>{{-3, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(cols[1], (std::vector<Entry>{{-2, 1}, {1, 2}}));
  EXPECT_EQ(e.dbls(g.objective_coefs, 2), (std::vector<double>{3, 2}));
  EXPECT_EQ(e.ints(g.row_types, 3), (std::vector<int>{-1, 1, -1}));
  EXPECT_EQ(e.dbls(g.rhs, 3), (std::vector<double>{0, 4, 1}));
  // An infinite upper bound stays as it is; a finite one becomes the width.
  std::vector<double> widths = e.dbls(g.bound_widths, 2);
  EXPECT_GE(widths[0], 1e30);
}

TEST(MatrixReadback, NoObjectiveRowMeansNoObjectiveEntries) {
  GenEngine e;
  e.load_lp(1, {5, 0}, {{1, 1}}, "L", {4});
  e.identity_orders(2, {1}, 0);
  int status = -1;
  buildmatrix_(e.heap, e.w(), status);
  ASSERT_EQ(status, 0);
  auto cols = columns(e);
  EXPECT_EQ(cols[0], (std::vector<Entry>{{1, 2}}));
  EXPECT_EQ(e.dbls(e->generated.objective_coefs, 2), (std::vector<double>{0, 0}));
  EXPECT_EQ(e.ints(e->generated.row_types, 1)[0], 1);
}

// A quadratic row x*y + 4x <= 1: both columns carry the quadratic mark of
// the row, and x has no linear entry for it.
TEST(MatrixReadback, QuadraticMarksReplaceLinearEntries) {
  GenEngine e;
  e.load_lp(1, {0, 1}, {{4, 0}, {1, 1}}, "LL", {1, 5});
  int rows[] = {0, 0}, c1[] = {0, 1}, c2[] = {1, 0};
  double q[] = {1, 1};
  ASSERT_EQ(VQloadQCData(e.model(), 2, rows, c1, c2, q), 0);
  e.identity_orders(2, {-2, 1, 1}, 1);
  int status = -1;
  buildmatrix_(e.heap, e.w(), status);
  ASSERT_EQ(status, 0);
  auto cols = columns(e);
  EXPECT_EQ(cols[0], (std::vector<Entry>{{1, -2}, {1, 3}}));
  EXPECT_EQ(cols[1], (std::vector<Entry>{{1, 1}, {1, -2}, {1, 3}}));
  EXPECT_EQ(e.ints(e->generated.nonlinear_rows, 3), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(e.ints(e->generated.column_nonlinear, 2), (std::vector<int>{1, 1}));
}

}  // namespace
