// The parallel scalarizer: the global lists, the row directory and the
// objective entry it assembles, the same for every thread count, and its
// failures (C-memory mode off, frames too long, host interrupts).
#include "generator_fixture.h"
#include "modeling/engine/generator/row_internal.h"

namespace {

constexpr const char *kTinyLp =
    "MODEL:\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nEND\n";

}  // namespace

TEST(ParallelScalarizer, SameListsForOneTwoAndEightThreads) {
  std::string c2 = GenEngine::corpus_model("C2.tvr");
  if (c2.empty()) GTEST_SKIP() << "corpus not found";
  GenEngine e;
  ASSERT_TRUE(e.compile(c2));
  e.add_plain_rows();
  ASSERT_EQ(e.rows.size(), 8u);
  e.file();
  ASSERT_EQ(e->gen_maps.generated_vars, 12);
  ASSERT_EQ(e.scalarize(1), 0);
  GenEngine::Snapshot one = e.snapshot();
  for (int threads : {2, 8}) {
    ASSERT_EQ(e.scalarize(threads), 0);
    EXPECT_TRUE(e.snapshot() == one) << threads;
  }
  const ScalarRowList &l = e->scalar;
  EXPECT_EQ(l.row_count, 7);
  EXPECT_EQ(std::string(l.row_type, 7), "LLLGGGG");
  EXPECT_EQ(l.obj_sense, 1);
  // SUPPLY for WEST: @SUM over the four markets of FLOW(WEST, M), less CAP.
  std::vector<int32_t> supply = e.words(l.row_start[0], l.row_length[0]);
  // Its constants follow the objective's 13 (the sum's start 0 and 12 costs).
  std::vector<int32_t> expect = {1070, -101, 1062, 13};
  for (int m = 0; m < 4; ++m) expect.insert(expect.end(), {1063, m, 1001});
  expect.insert(expect.end(), {1062, 14, 1002});
  EXPECT_EQ(supply, expect);
  // The objective's constants are the 12 costs after the sum's start 0.
  std::vector<double> c = e.constants();
  ASSERT_GE(c.size(), 13u);
  EXPECT_EQ(c[1], 4);
  EXPECT_EQ(c[12], 3);
}

TEST(ParallelScalarizer, DefaultObjectiveAndDummyRow) {
  GenEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n [R] X + Y >= 1;\nEND\n"));
  e.add_plain_rows();
  e.file();
  ASSERT_EQ(e.scalarize(2), 0);
  const ScalarRowList &l = e->scalar;
  // No objective: 1062 0 with the constant 0.0 first, minimise.
  EXPECT_EQ(e.words(0, 2), (std::vector<int32_t>{1062, 0}));
  EXPECT_EQ(l.obj_start, 0);
  EXPECT_EQ(l.obj_length, 2);
  EXPECT_EQ(l.obj_sense, 1);
  EXPECT_EQ(e.constants()[0], 0.0);
  EXPECT_EQ(l.dummy_row, 0);

  // Only an objective: the dummy row 1063 n holds entry 1.
  GenEngine d;
  ASSERT_TRUE(d.compile("MODEL:\n MAX = X + Y;\nEND\n"));
  d.add_plain_rows();
  d.file();
  ASSERT_EQ(d.scalarize(1), 0);
  const ScalarRowList &m = d->scalar;
  EXPECT_EQ(m.dummy_row, 1);
  ASSERT_EQ(m.row_count, 1);
  EXPECT_EQ(m.row_type[0], 'E');
  EXPECT_EQ(d.words(m.row_start[0], 2), (std::vector<int32_t>{1063, 2}));
  EXPECT_EQ(m.obj_sense, -1);
  EXPECT_EQ(m.var_count, 2);
  EXPECT_EQ(m.var_type[2], 'C');
}

// The objective is moved to the first position to generate; the rows keep
// their order behind it.
TEST(ParallelScalarizer, ObjectiveMovesFirst) {
  GenEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n [A] X >= 1;\n [B] Y >= 2;\n MIN = X + Y;\nEND\n"));
  e.add_plain_rows();
  e.file();
  ASSERT_EQ(e->gen_maps.objective_row, 3);
  ASSERT_EQ(e.scalarize(8), 0);
  EXPECT_EQ(e.st().get(e->gen_maps.row_order, 1), 3);
  EXPECT_EQ(e.st().get(e->gen_maps.row_position, 3), 1);
  const ScalarRowList &l = e->scalar;
  EXPECT_EQ(l.obj_start, 0);
  ASSERT_EQ(l.row_count, 2);
  // The objective and row A exchanged places: A's constant 1 comes last.
  EXPECT_EQ(e.constants().back(), 1.0);
  EXPECT_EQ(l.row_type[1], 'G');
}

TEST(ParallelScalarizer, FailuresReleaseTheLists) {
  {
    GenEngine e;
    ASSERT_TRUE(e.compile(kTinyLp));
    e.add_plain_rows();
    e.file();
    e->gen_maps.cmemory = 0;
    EXPECT_EQ(e.scalarize(1), 6);
    EXPECT_NE(e.output().find(" MUST USE C MEMORY ALLOCATIONS"), std::string::npos);
    EXPECT_EQ(e->scalar.ins, nullptr);
  }
  // A named row's frame is the second half of its list: 122 stored values
  // are 61 and fail; 120 are 60 and pass.
  for (int stored : {120, 122}) {
    GenEngine e;
    ASSERT_TRUE(e.compile(kTinyLp));
    e.add_plain_rows();
    e.rows[1].name = 1;
    e.rows[1].list.assign(size_t(stored), 1);
    e.file();
    EXPECT_EQ(e.scalarize(2), stored == 122 ? 4 : 0) << stored;
    if (stored == 122) {
      EXPECT_EQ(e->scalar.ins, nullptr);
    }
  }
  // Any positive interrupt state stops the rows with 9 (10 and 11 for the
  // time and iteration limits); nothing is merged.
  for (auto [state, expected] : {std::pair{1, 9}, {4, 9}, {2, 10}, {3, 11}, {7, 9}}) {
    GenEngine e;
    ASSERT_TRUE(e.compile(kTinyLp));
    e.add_plain_rows();
    e.file();
    e->interrupt_state = state;
    EXPECT_EQ(e.scalarize(4), expected) << state;
    EXPECT_EQ(e->scalar.ins, nullptr);
    EXPECT_EQ(e->scalar.ins_count, 0);
  }
}

// The list routines: growth floors and the variable types.
TEST(ScalarRowLists, GrowthAndVariableTypes) {
  GenEngine e;
  int err = -1;
  checkfreeins_(e.heap, e.wa.get(), 1, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(e->scalar.ins_capacity, 1024);
  for (int k = 0; k < 1025; ++k) {
    checkfreeins_(e.heap, e.wa.get(), 2, err);
    addscalarins_(e.heap, e.wa.get(), 1062);
    addconsttolist_(e.heap, e.wa.get(), k, err);
  }
  EXPECT_EQ(e->scalar.const_capacity, 2048);
  EXPECT_EQ(e->scalar.ins[2 * 1024 + 1], 1024);
  trimconvexrows_(e.wa.get());
  EXPECT_EQ(e->scalar.convex_capacity, 0);
  freescalarlists_(e.wa.get());
  EXPECT_EQ(e->scalar.ins, nullptr);
  EXPECT_EQ(e->scalar.const_count, 0);

  // Integer with bounds 0/1 is binary; 0/2 and -1/1 general; the free mark
  // (0, -1e307) gives -1e307..1e307.
  ASSERT_TRUE(e.compile("MODEL:\n MIN = A + B + C + D + F;\n A + B + C + D + F >= 1;\nEND\n"));
  e.add_plain_rows();
  e.file();
  struct V {
    const char *name;
    int integer;
    double lo, up;
    char type;
  } vars[] = {{"A", 1, 0, 1, 'B'}, {"B", 1, 0, 2, 'I'}, {"C", 1, -1, 1, 'I'}, {"D", 0, 0, 1, 'C'},
              {"F", 1, 0, -1e307, 'I'}};
  for (const V &v : vars) {
    int x = e.scalar(v.name);
    e.st().put(e->elem_type_block, x, v.integer);
    e.st().dput(e->elem_lower_block, x, v.lo);
    e.st().dput(e->elem_upper_block, x, v.up);
  }
  buildvtypearray_p_(e.heap, e.wa.get(), err);
  ASSERT_EQ(err, 0);
  const ScalarRowList &l = e->scalar;
  for (int k = 0; k < 5; ++k) {
    int x = e.st().get(e->gen_maps.var_order, k + 1);
    for (const V &v : vars)
      if (e.scalar(v.name) == x) {
        EXPECT_EQ(l.var_type[k], v.type) << v.name;
      }
  }
  EXPECT_EQ(l.integer_count, 4);
  EXPECT_EQ(l.binary_count, 1);
  int f = e.st().get(e->gen_maps.var_position, e.scalar("F")) - 1;
  EXPECT_EQ(l.var_lower[f], -1e307);
  EXPECT_EQ(l.var_upper[f], 1e307);
}
