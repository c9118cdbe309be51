// The small pieces of the model reports and model files: the picture
// character of a coefficient, the file-name helpers of the model files, and
// the checks of the stochastic declarations against the generated model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../engine/engine_fixture.h"
#include "modeling/solve/modelfiles/modelfiles.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/stoc_checks.h"

namespace {

TEST(MatrixPicture, CoefficientCharacters) {
  const struct {
    double value;
    char expected;
  } cases[] = {{1, '1'}, {2, '2'}, {9, '9'}, {-3, '3'}, {2.5, 'A'}, {10, 'B'}, {0.5, 'T'}, {1e-7, 'Z'},
               {0, 'Z'}, {1e6, 'G'}, {3e9, 'G'}, {0.001, 'V'}, {0.00099, 'W'}, {999999, 'F'}, {9.5, 'A'}};
  for (const auto &c : cases) {
    char out = ' ';
    piccoef_(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

TEST(ModelFileNames, ExtensionsOfTheLastComponent) {
  const struct {
    const char *name, *base;
  } cases[] = {{"/tmp/plan.mps", "/tmp/plan"}, {"plan", "plan"}, {"./out/plan", "./out/plan"},
               {"a.b/plan", "a.b/plan"},       {"a.b/plan.x.y", "a.b/plan.x"}, {".hidden", ""}};
  for (const auto &c : cases) {
    char name[64];
    std::strcpy(name, c.name);
    removeext_(name);
    EXPECT_STREQ(name, c.base) << c.name;
    appext_(name, ".CORE");
    EXPECT_EQ(std::string(name), std::string(c.base) + ".CORE");
  }
}

// A work area whose generated model has four rows (row 1 the objective) and
// six variables, with the messages the checks raise.
struct StochasticSetup : TestEngine {
  StochasticDeclarations d;
  StochasticSetup() : TestEngine(int64_t(1) << 16) {
    capture();
    wa->gen_maps.objective_row = 1;
    wa->stochastic_mode = 2;
    // Stage 0 decisions 1 and 2, stage-1 decision 3, random variables 4
    // (stage 1) and 5, 6 (stage 2).
    d.var_stage = {0, 0, 1, -2, -3, -3};
    d.random_vars = {4, 5, 6};
    d.random_var_dist = {0, 0, 0, 1, 2, 2};
    // A table of three outcomes over two random variables.
    d.tables.push_back({"@TBL", 1, {0.5, 0.25, 0.25}, {}, {}, 0, 0, 2});
    d.assignments.push_back({"D1", 0, 0, {4}});
    d.assignments.push_back({"D2", 1, 0, {5, 6}});
    d.row_random_count = {0, 1, 0, 1};
  }
  int check() {
    int status = -1;
    wa->LastMessageNumber = 0;
    sperrcheck_(heap, wa.get(), d, status);
    return status;
  }
};

struct StochasticChecks : StochasticSetup, ::testing::Test {};

TEST_F(StochasticChecks, AValidTwoStageProgramPasses) {
  EXPECT_EQ(check(), 0);
  // Sums within 1e-5 of 1 pass.
  d.tables[0].probabilities = {0.5, 0.499995};
  EXPECT_EQ(check(), 0);
  // Stage 1 of a program with stages 0 and 1 needs no decision variable.
  wa->stochastic_mode = 1;
  d.var_stage = {0, 0, 0, -2, -2, -2};
  EXPECT_EQ(check(), 0);
}

TEST_F(StochasticChecks, EachCheckHasItsStatusAndMessage) {
  struct Case {
    const char *name;
    void (*change)(StochasticSetup &);
    int status, message;
  };
  const Case cases[] = {
      {"chance_sets_with_stages", [](StochasticSetup &t) { t.d.ccp_rows = {{2}}; }, 11, 336},
      {"assume_linear", [](StochasticSetup &t) { t.wa->settings.LINEAR = 1; }, 15, 342},
      {"single_stage_without_chance_sets", [](StochasticSetup &t) { t.wa->stochastic_mode = 0; }, 5, 307},
      {"no_outcomes", [](StochasticSetup &t) { t.d.tables[0].probabilities.clear(); }, 1, 304},
      {"probabilities_short", [](StochasticSetup &t) { t.d.tables[0].probabilities = {0.5, 0.4999}; }, 2, 303},
      {"stage_without_random_variable", [](StochasticSetup &t) { t.d.var_stage[4] = t.d.var_stage[5] = -2; }, 3,
       305},
      {"stage_without_decision", [](StochasticSetup &t) { t.d.var_stage[2] = 0; }, 10, 334},
      {"table_count_mismatch", [](StochasticSetup &t) { t.d.assignments[1].vars = {5}; }, 4, 298},
      {"parametric_without_variables", [](StochasticSetup &t) { t.d.assignments[0].vars.clear(); }, 4, 298},
      {"correlated_decision", [](StochasticSetup &t) { t.d.correlations = {{4, 3, 0.5}}; }, 6, 311},
      {"random_without_distribution", [](StochasticSetup &t) { t.d.random_var_dist[5] = 0; }, 7, 323},
      {"attribute_across_stages",
       [](StochasticSetup &t) { t.d.assignments.push_back({"D3", 0, 7, {4, 5}}); }, 8, 324},
      // The random variables of an outcome table given by an attribute too.
      {"table_attribute_across_stages",
       [](StochasticSetup &t) { t.d.assignments.push_back({"D4", 1, 7, {4, 5}}); }, 8, 324},
  };
  for (const Case &c : cases) {
    StochasticSetup t;
    c.change(t);
    EXPECT_EQ(t.check(), c.status) << c.name;
    EXPECT_EQ(t.wa->LastMessageNumber, c.message) << c.name;
  }
}

TEST_F(StochasticChecks, ProbabilityFailureReportsTheSumAndTheShownName) {
  d.tables[0].probabilities = {0.5, 0.4999};
  EXPECT_EQ(check(), 2);
  EXPECT_NEAR(wa->MessageReal1, 0.9999, 1e-12);
  EXPECT_EQ(std::string(wa->MessageText2, 4), " TBL");
}

// Chance-constrained programs have stage 0 alone.
TEST_F(StochasticChecks, ChanceConstrainedSets) {
  struct Case {
    const char *name;
    std::vector<std::vector<int>> sets;
    int status, message, argument;
  };
  const Case cases[] = {
      {"valid", {{2}, {4}}, 0, 0, 0},
      {"empty_set", {{2}, {}}, 12, 337, 2},
      {"row_in_two_sets", {{2}, {4, 2}}, 17, 345, 2},
      {"objective_row", {{1}}, 14, 341, 0},
      {"row_without_random_variables", {{2, 3}, {4}}, 13, 340, 3},
      {"random_row_outside_sets", {{2}}, 16, 344, 4},
  };
  for (const Case &c : cases) {
    StochasticSetup t;
    t.wa->stochastic_mode = 0;
    t.d.var_stage = {0, 0, 0, -1, -1, -1};
    t.d.ccp_rows = c.sets;
    EXPECT_EQ(t.check(), c.status) << c.name;
    if (c.status == 0) continue;
    EXPECT_EQ(t.wa->LastMessageNumber, c.message) << c.name;
    if (c.argument) {
      EXPECT_EQ(t.wa->MessageInt0, c.argument) << c.name;
    }
  }
}

}  // namespace
