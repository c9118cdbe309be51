// The generation driver: the skip of an unchanged model, the message of a
// failure, and corpus models generated and loaded into a solver model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "generator_fixture.h"
#include "load_fixture.h"
#include "modeling/engine/model_text.h"

namespace {

constexpr const char *kTinyLp =
    "MODEL:\n TITLE 'Tiny LP';\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nEND\n";

// Variables and constraints of the loaded model.
std::pair<int, int> dimensions(pVQmodel m) {
  int vars = 0, cons = 0;
  VQgetDimensions(m, &vars, &cons, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return {vars, cons};
}

double solve(pVQmodel m) {
  int status = 0;
  if (VQoptimize(m, VQ_METHOD_FREE, &status) != 0) return 1e99;
  double obj = 0;
  VQgetInfo(m, VQ_DINFO_POBJ, &obj);
  return obj;
}

TEST(GenerationDriver, EmptyModelTextGivesMessage5) {
  DriverEngine e;
  int skipped = 1;
  EXPECT_TRUE(e.request(skipped));
  EXPECT_EQ(e->LastMessageNumber, 5);
}

constexpr const char *kTinyLpMps =
    "NAME           Tiny_LP\nROWS\n N  1\n L  C1\n L  C2\nCOLUMNS\n    X1  1  -1\n    X1  C1  1\n    X1  C2  3\n"
    "    X2  1  -1\n    X2  C1  2\n    X2  C2  1\nRHS\n    RHS1      C1  4\n    RHS1      C2  6\nBOUNDS\nENDATA\n";

// The tiny LP generates into the solver model, objective first, on both
// load paths, and the library's MPS writer gives the expected model.
TEST(GenerationDriver, TinyLpLoadsOnBothPaths) {
  for (int linear : {0, 1}) {
    DriverEngine e;
    e->settings.LINEAR = linear;
    e.store(kTinyLp);
    int skipped = 1;
    ASSERT_TRUE(e.request(skipped)) << e.output();
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(e->gen.model_class, kClassLP);
    // The read-back: the objective is row 1, C1 and C2 rows 2 and 3.
    EXPECT_EQ(e->generated.m, 3);
    EXPECT_EQ(e->generated.n, 2);
    std::vector<int> rows = e.ints(e->generated.row_numbers, e->generated.entry_count);
    std::sort(rows.begin(), rows.begin() + 3);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    int status = 0;
    loadnames_(e.heap, e.w(), 0, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(e.mps(), kTinyLpMps);
    EXPECT_NEAR(solve(e.model()), -2.8, 1e-9);
  }
}

// "@POSD( X);" records the matrix for the generator, which appends one
// semidefinite row (and the symmetry rows of a dense matrix) to the loaded
// model; a new compile forgets the list.
TEST(GenerationDriver, SemidefiniteStatementsReachTheGeneratedModel) {
  DriverEngine e;
  e.store("MODEL:\nSETS:\n I / 1..2 /;\n M( I, I): X;\nENDSETS\n MIN = @SUM( M: X);\n X( 1, 1) >= 1;\n"
          " @FOR( M: @FREE( X));\n@POSD( X);\nEND\n");
  int skipped = 1;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  ASSERT_EQ(e->gen.posd_count, 1);
  EXPECT_EQ(e.st().get(e->gen.posd_attrs, 1), 1);
  EXPECT_EQ(e->posd_row_count, 1);
  EXPECT_EQ(e->gen.symmetry_rows, 1);
  // Objective, the bound row, the semidefinite row and one symmetry row.
  EXPECT_EQ(dimensions(e.model()), (std::pair<int, int>{4, 3}));
  e.store("MODEL:\n MIN = X;\n X >= 1;\nEND\n");
  ASSERT_TRUE(e.request(skipped)) << e.output();
  EXPECT_EQ(e->gen.posd_count, 0);
}

// A submodel's statements are not part of the main model; a request that
// names submodels generates their statements alone.
TEST(GenerationDriver, SubmodelsAreGeneratedOnlyWhenAskedFor) {
  DriverEngine e;
  e->settings.MREGEN = 2;
  e.store("MODEL:\n MIN = X + Y;\n X >= 1;\nSUBMODEL EXTRA:\n MIN = Y;\n Y >= 5;\n X + Y >= 7;\nENDSUBMODEL\nEND\n");
  int skipped = 0;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  EXPECT_EQ(dimensions(e.model()).second, 1);
  EXPECT_NEAR(solve(e.model()), 1, 1e-9);
  const int extra = 1;
  e->generation_count = 0;
  ASSERT_TRUE(genmod_(e.heap, e.w(), 1, &extra, 0, skipped, 0) != 0) << e.output();
  EXPECT_EQ(dimensions(e.model()).second, 2);
  EXPECT_NEAR(solve(e.model()), 5, 1e-9);
}

// @BLOCKROW( b, R( s)) gives the generated row R( s) the block b once the
// pass has filed its rows; a record whose row was never generated is
// message 358.
TEST(GenerationDriver, BlockRowsAreAssignedToTheirGeneratedRows) {
  constexpr const char *kSets = "MODEL:\nSETS:\n S / 1..3 /: X;\nENDSETS\n MIN = @SUM( S: X);\n";
  DriverEngine e;
  e.store(std::string(kSets) + " @FOR( S( I): [R] X( I) >= I);\n @BLOCKROW( 2, R( 3));\n @BLOCKROW( 1, R( 1));\nEND\n");
  int skipped = 0;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  const GeneratorState &g = e->gen;
  ASSERT_EQ(g.block_row_count, 2);
  // Rows: objective 1, then R( 1) to R( 3).
  EXPECT_EQ(e.st().get(g.block_row_table, 2), 1);
  EXPECT_EQ(e.st().get(g.block_row_table, 3), 0);
  EXPECT_EQ(e.st().get(g.block_row_table, 4), 2);

  DriverEngine f;
  f.store(std::string(kSets) + " @FOR( S( I) | I #LE# 2: [R] X( I) >= I);\n @BLOCKROW( 2, R( 3));\nEND\n");
  EXPECT_FALSE(f.request(skipped));
  EXPECT_EQ(f->LastMessageNumber, 358);
}

// A @WARN( whose condition depends on a variable the reduction fixes runs
// again once everything else is defined, and prints its text then.
TEST(GenerationDriver, PostponedWarningsRunAfterTheReduction) {
  DriverEngine e;
  e->settings.SUBOUT = 1;
  e.store("MODEL:\n MIN = Y;\n @WARN( 'X is large', X #GT# 2);\n X = 3;\n Y >= X;\nEND\n");
  int skipped = 0;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  EXPECT_NE(e.output().find("X is large"), std::string::npos);
}

// The same request again is skipped; LOWMEM 1, a changed critical
// parameter or a changed text generates again.
TEST(GenerationDriver, AnUnchangedModelIsSkipped) {
  DriverEngine e;
  e->settings.MREGEN = 0;
  e.store(kTinyLp);
  int skipped = 1;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  EXPECT_EQ(skipped, 0);
  void *first = e->solver_model;
  ASSERT_TRUE(e.request(skipped));
  EXPECT_EQ(skipped, -1);
  EXPECT_EQ(e->solver_model, first);
  e->settings.LOWMEM = 1;
  ASSERT_TRUE(e.request(skipped));
  EXPECT_EQ(skipped, 0);
  e->settings.LOWMEM = 0;
  ASSERT_TRUE(e.request(skipped));
  EXPECT_EQ(skipped, -1);
  e->param_int[100] = 0;  // NONNEG, one of the parameters that force a generation
  ASSERT_TRUE(e.request(skipped));
  EXPECT_EQ(skipped, 0);
  e.store("MODEL:\n MIN = X1;\n X1 >= 2;\nEND\n");
  ASSERT_TRUE(e.request(skipped));
  EXPECT_EQ(skipped, 0);
  // MREGEN 2 always generates.
  e->settings.MREGEN = 2;
  ASSERT_TRUE(e.request(skipped));
  EXPECT_EQ(skipped, 0);
}

// A failed generation leaves no saved text, so the next request generates
// again.
TEST(GenerationDriver, AFailureMakesTheNextRequestGenerate) {
  DriverEngine e;
  e->settings.MREGEN = 0;
  e.store(kTinyLp);
  int skipped = 0;
  e->interrupt_state = 1;
  EXPECT_FALSE(e.request(skipped));
  EXPECT_EQ(e->LastMessageNumber, 73);
  e->interrupt_state = 0;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  EXPECT_EQ(skipped, 0);
}

// A nonlinear model asked to load row by row fails with message 235, and the
// next request (on the instruction-list path) generates it.
TEST(GenerationDriver, NonlinearModelRowByRowGivesMessage235) {
  DriverEngine e;
  e->settings.MREGEN = 0;
  e->settings.LINEAR = 1;
  e.store("MODEL:\n MIN = X * Y;\n X + Y >= 1;\nEND\n");
  int skipped = 0;
  EXPECT_FALSE(e.request(skipped));
  EXPECT_EQ(e->LastMessageNumber, 235);
  e->settings.LINEAR = 0;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(e->gen.model_class, kClassQP);  // the library keeps x * y as a quadratic term
}

TEST(GenerationDriver, TransportModelSolvesToItsOptimum) {
  std::string c2 = ScalarEngine::corpus_model("C2.tvr");
  if (c2.empty()) GTEST_SKIP() << "corpus not found";
  for (int linear : {0, 1}) {
    DriverEngine e;
    e->settings.LINEAR = linear;
    e.store(c2);
    int skipped = 0;
    ASSERT_TRUE(e.request(skipped)) << e.output();
    auto [vars, cons] = dimensions(e.model());
    EXPECT_EQ(vars, 12);
    EXPECT_EQ(cons, 7);
    EXPECT_NEAR(solve(e.model()), 3200, 1e-6);
  }
}

// The generated model does not depend on the load path or the thread
// count: the library writes the same MPS text for LINEAR 0 and 1 and for
// 1, 2 and 8 threads, for the corpus's linear models and a model whose
// rows reach each column in a mixed order.
TEST(GenerationDriver, SameModelForEveryLoadPathAndThreadCount) {
  std::vector<std::pair<std::string, std::string>> models = {
      {"mixed", "MODEL:\nSETS:\n S / 1..6 /: X;\nENDSETS\n MIN = @SUM( S( I): I * X( I));\n"
                " @FOR( S( I): [R] @SUM( S( J) | J #GE# 7 - I: X( J)) + X( I) >= I);\nEND\n"}};
  for (const char *name : {"C1.tvr", "C2.tvr", "C3.tvr", "C4.tvr", "C5.tvr"}) {
    std::string text = ScalarEngine::corpus_model(name);
    if (!text.empty()) models.emplace_back(name, text);
  }
  for (const auto &[name, text] : models) {
    std::string first;
    for (int linear : {0, 1})
      for (int threads : {1, 2, 8}) {
        DriverEngine e;
        e->settings.LINEAR = linear;
        e->settings.NTHRDS = threads;
        e.store(text);
        int skipped = 0;
        ASSERT_TRUE(e.request(skipped)) << name << e.output();
        int status = 0;
        loadnames_(e.heap, e.w(), 0, status);
        ASSERT_EQ(status, 0);
        std::string mps = e.mps();
        ASSERT_FALSE(mps.empty()) << name;
        if (first.empty()) first = mps;
        else EXPECT_EQ(mps, first) << name << " LINEAR " << linear << " NTHRDS " << threads;
      }
  }
}

// The message tables: every analyzer code maps as listed (41 is the
// warning), codes without a text and codes past the table give 142, and a
// scalarizer status outside its table is a failure, never success.
TEST(GenerationDriver, MessageTables) {
  struct Case {
    int code, message;
  } analyzer[] = {{1, 62}, {8, 142}, {17, 68}, {24, 0}, {41, 66}, {63, 142}, {152, 386}, {153, 142}, {0, 142}};
  for (const Case &c : analyzer) EXPECT_EQ(tvr_analyzer_message(c.code), c.message) << c.code;
  EXPECT_EQ(tvr_scalarizer_message(0, false), 0);
  EXPECT_EQ(tvr_scalarizer_message(5, false), 77);
  EXPECT_EQ(tvr_scalarizer_message(16, false), 217);
  EXPECT_EQ(tvr_scalarizer_message(16, true), 86);
  EXPECT_EQ(tvr_scalarizer_message(17, false), 142);
  EXPECT_EQ(tvr_scalarizer_message(-3, true), 142);
}

}  // namespace

// A chain of defined variables: with the reduction X, Y and Z are solved
// out in that order and only W is left; without it all four stay.
TEST(GenerationDriver, ChainOfDefinedVariablesIsSolvedOut) {
  constexpr const char *kChain = "MODEL:\n MIN = Z + W;\n X = 1;\n Y = X + 1;\n Z = X + Y;\n W >= Z;\nEND\n";
  for (int subout : {0, 1})
    for (int linear : {0, 1}) {
      DriverEngine e;
      e->settings.SUBOUT = subout;
      e->settings.LINEAR = linear;
      e.store(kChain);
      int skipped = 0;
      ASSERT_TRUE(e.request(skipped)) << e.output();
      auto [vars, cons] = dimensions(e.model());
      EXPECT_EQ(vars, subout ? 1 : 4) << "SUBOUT " << subout << " LINEAR " << linear;
      EXPECT_EQ(cons, subout ? 1 : 4);
      EXPECT_EQ(e->gen_maps.solved_out, subout ? 3 : 0);
      if (subout) {
        // Solving order X, Y, Z with their values.
        std::vector<int> order = e.ints(e->gen_maps.var_order, 3);
        const double values[] = {1, 2, 3};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(e.st().dget(e->var_value_block, order[size_t(k)]), values[k], 1e-12);
      }
      EXPECT_NEAR(solve(e.model()), 6.0, 1e-9);
    }
}

// A fixed row with a second root nearby: the generation restarts with the
// variable marked, so it stays in the model; a variable of an all-different
// list is never solved for.
TEST(GenerationDriver, NonUniqueRootsAndMarkedVariablesStayInTheModel) {
  DriverEngine e;
  e->settings.SUBOUT = 1;
  e->trace_level = 1;
  e.store("MODEL:\n MIN = W;\n X * ( X - 0.1) = 0;\n W >= X;\nEND\n");
  int skipped = 0;
  ASSERT_TRUE(e.request(skipped)) << e.output();
  auto [vars, cons] = dimensions(e.model());
  EXPECT_EQ(vars, 2);
  EXPECT_EQ(cons, 2);
  EXPECT_EQ(e->gen_maps.solved_out, 0);
  EXPECT_NE(e.output().find("DUE TO NON-UNIQUE ROOTS"), std::string::npos);
}

// Linear-only reduction: a row nonlinear in its variable stays in the model.
TEST(GenerationDriver, LinearOnlyReductionKeepsNonlinearDefinitions) {
  struct Case {
    int subout, vars, cons, solvedOut;
  };
  for (const Case c : {Case{1, 1, 1, 2}, Case{3, 2, 2, 1}, Case{0, 3, 3, 0}}) {
    DriverEngine e;
    e->settings.SUBOUT = c.subout;
    e.store("MODEL:\n MIN = W;\n X = 1;\n Y * Y = X + 3;\n W >= X + Y;\nEND\n");
    int skipped = 0;
    ASSERT_TRUE(e.request(skipped)) << e.output();
    auto [vars, cons] = dimensions(e.model());
    EXPECT_EQ(vars, c.vars) << "SUBOUT " << c.subout;
    EXPECT_EQ(cons, c.cons) << "SUBOUT " << c.subout;
    EXPECT_EQ(e->gen_maps.solved_out, c.solvedOut) << "SUBOUT " << c.subout;
  }
}
