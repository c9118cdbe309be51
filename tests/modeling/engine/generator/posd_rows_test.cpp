// Semidefinite rows appended to the scalar lists: the packed lower
// triangle of a square matrix with its symmetry rows, triangular sparse
// matrices with their own entries, and the shapes that cannot carry one.
#include "generator_fixture.h"
#include "modeling/engine/generator/generator_internal.h"

namespace {

constexpr const char *kSets =
    "MODEL:\nSETS:\n I / 1..3 /;\n J / 1..2 /;\n M( I, I): X;\n L( I, I) / 1 1 2 1 2 2 /: Y;\n"
    " U( I, I) / 1 2 2 2 /: Z;\n N( I, I) / 1 2 2 1 /: W;\n R( I, J): V;\nENDSETS\n"
    " MIN = @SUM( M: X) + @SUM( L: Y) + @SUM( U: Z) + @SUM( N: W) + @SUM( R: V);\n"
    " @SUM( M: X) >= 1;\nEND\n";

struct Posd {
  ScalarEngine e;
  int status = -1;
  int before = 0;  // directory entries before the semidefinite rows
  explicit Posd(const char *attr) {
    if (!e.compile(kSets)) return;
    e.add_plain_rows();
    e.file();
    if (e.scalarize(1) != 0) return;
    before = e->scalar.row_count;
    int n = 1, st = 0;
    setblk_(2, n, e.heap, e.wa.get(), e->gen.posd_attrs, st);
    e.st().put(e->gen.posd_attrs, 1, e.attr(attr));
    e->gen.posd_count = 1;
    doposd_(e.heap, e.wa.get(), status);
  }
  std::vector<int32_t> row(int k) {
    const ScalarRowList &l = e->scalar;
    return e.words(l.row_start[before + k - 1], l.row_length[before + k - 1]);
  }
  int column(const char *attr, int member) {
    return e.st().get(e->gen_maps.var_position, e.element(attr, member)) - 1;
  }
};

}  // namespace

TEST(PosdRows, DenseSquareGivesLowerTriangleAndSymmetryRows) {
  Posd p("X");
  ASSERT_EQ(p.status, 0);
  const ScalarRowList &l = p.e->scalar;
  ASSERT_EQ(l.row_count, p.before + 4);
  EXPECT_EQ(p.e->gen.symmetry_rows, 3);
  auto x = [&](int i, int j) { return p.column("X", (i - 1) * 3 + j); };
  EXPECT_EQ(p.row(1), (std::vector<int32_t>{1174, 3, 6, x(1, 1), 0, 0, x(2, 1), 1, 0, x(2, 2), 1, 1, x(3, 1), 2, 0,
                                            x(3, 2), 2, 1, x(3, 3), 2, 2}));
  EXPECT_EQ(l.row_type[p.before], 'G');
  EXPECT_EQ(p.row(2), (std::vector<int32_t>{1063, x(2, 1), 1063, x(1, 2), 1002}));
  EXPECT_EQ(p.row(4), (std::vector<int32_t>{1063, x(3, 2), 1063, x(2, 3), 1002}));
  EXPECT_EQ(l.row_type[p.before + 3], 'E');
}

TEST(PosdRows, TriangularSparseSetsAndRefusedShapes) {
  Posd lower("Y");
  ASSERT_EQ(lower.status, 0);
  EXPECT_EQ(lower.e->gen.symmetry_rows, 0);
  EXPECT_EQ(lower.row(1), (std::vector<int32_t>{1174, 3, 3, lower.column("Y", 1), 0, 0, lower.column("Y", 2), 1, 0,
                                                lower.column("Y", 3), 1, 1}));
  // An upper triangle enters transposed.
  Posd upper("Z");
  ASSERT_EQ(upper.status, 0);
  EXPECT_EQ(upper.row(1), (std::vector<int32_t>{1174, 3, 2, upper.column("Z", 1), 1, 0, upper.column("Z", 2), 1, 1}));
  // Neither triangular, index sets of different sizes: invalid use.
  EXPECT_EQ(Posd("W").status, 2);
  EXPECT_EQ(Posd("V").status, 2);
}
