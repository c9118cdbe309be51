// Stochastic declarations in generation mode: stages, sample sizes,
// correlations, parametric and table distributions, chance-constrained
// sets, and the tables they fill for the solve driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec_fixture.h"
#include "modeling/engine/stochastic_tables.h"

namespace {

const char *kModel =
    "MODEL:\nSETS:\n SC / 1..3/: V, P, Q;\n RV / A B/: RX;\n SCRV( SC, RV): VAL;\n OT / U W/: PO;\nENDSETS\n"
    "MIN = X + Y + Z + R1 + R2 + R3 + @SUM( RV( J): RX( J));\n@FOR( SC( I): [C] X + V( I) >= P( I));\nEND\n";

struct Stoc : ExecModel {
  Stoc() { EXPECT_TRUE(compile(kModel)); }
  // A declaration statement on the pushed arguments, ended by ENDROW 3.
  int declare(const std::vector<int32_t> &args, int code, int mode = 0) {
    return run_words(cat({{-1}, args, {code, 0, 3}}), mode);
  }
  // @SPDISTTABLE carries its argument count.
  int table(const std::vector<int32_t> &args, int n) { return run_words(cat({{-1}, args, {-60, n, 0, 3}}), 0); }
  int chance(const std::vector<int32_t> &args, int n, int mode = 0) {
    return run_words(cat({{-1}, args, {253, n, 0, 3}}), mode);
  }
  std::vector<int32_t> v(const std::string &n) { return {2, var(n)}; }
  std::vector<int32_t> a(const std::string &n) { return {155, attr(n)}; }
  StochasticTables &t() { return wa->stochastic; }
  int stage(int v) { return st().get(wa->elem_stage_block, v); }
  int binding(int v) { return st().get(wa->elem_stoch2_block, v); }
  double param(int k) { return st().dget(t().distributionParams, k); }
  int bind(int k) { return st().get(t().bindingList, k); }
  int dstart(int k) { return st().get(t().distributionStart, k); }
  int bstart(int k) { return st().get(t().bindingStart, k); }
  // Stage declarations of random variables R1, R2, R3 in stage 1.
  void randoms() {
    for (const char *r : {"R1", "R2", "R3"}) ASSERT_EQ(declare(cat({pushn(1), v(r)}), -24), 0);
  }
};

TEST(ExecStochastic, StagesOfVariablesAndSampleSizes) {
  struct Case {
    double stage;
    int code, error, stored;
  } cases[] = {
      {0, -23, 0, 0},          // a decision variable of stage 0
      {0, -24, 81, 0},         // no random variable in stage 0
      {1, -24, 0, -2},         // a random variable of stage 1: -(1 + 1)
      {1.5, -23, 81, 0},       {-1, -23, 81, 0},
      {2.0000001, -23, 0, 2},  // within 1e-6 of a whole number
  };
  for (const Case &c : cases) {
    Stoc m;
    int x = m.var("X");
    EXPECT_EQ(m.declare(cat({pushn(c.stage), m.v("X")}), c.code), c.error) << c.stage << " " << c.code;
    if (c.error != 0) continue;
    EXPECT_EQ(m.stage(x), c.stored);
    // A second stage for the same variable is refused, whichever kind.
    EXPECT_EQ(m.declare(cat({pushn(3), m.v("X")}), -24), 82);
  }
  Stoc m;
  EXPECT_EQ(m.declare(cat({pushn(1), m.v("X")}), -23, -1), 18);  // statement mode
  EXPECT_EQ(m.declare(cat({pushn(1)}), -23), 80);
  EXPECT_EQ(m.declare(cat({pushn(1), pushn(2)}), -23), 80);
  // @SPSAMPSIZE( 2, 100) stores 100 at index 3; stage 0 is refused; a size
  // stays when a later stage is declared, whose entry is -1.
  EXPECT_EQ(m.declare(cat({pushn(2), pushn(100)}), -30), 0);
  EXPECT_EQ(m.st().get(m->stage_sample_block, 3), 100);
  EXPECT_EQ(m.t().sampleSizesGiven, kTvrTrue);
  EXPECT_EQ(m.declare(cat({pushn(0), pushn(100)}), -30), 81);
  EXPECT_EQ(m.declare(cat({pushn(1), pushn(2.5)}), -30), 95);
  EXPECT_EQ(m.declare(cat({pushn(3), m.v("Y")}), -23), 0);
  EXPECT_EQ(m->stage_count, 4);
  EXPECT_EQ(m.st().get(m->stage_sample_block, 3), 100);
  EXPECT_EQ(m.st().get(m->stage_sample_block, 4), -1);
}

// Stage words move with their variables when the element arrays grow.
TEST(ExecStochastic, StagesFollowGrowingElementArrays) {
  Stoc m;
  const int x = m.var("X");
  ASSERT_EQ(m.declare(cat({pushn(1), m.v("X")}), -23), 0);
  ASSERT_EQ(m.declare(cat({pushn(2), {2, m.element("RX", 2)}}), -24), 0);
  const int capacity = m->element_capacity;
  ASSERT_EQ(grwvr3_(m.heap, m.wa.get(), 4 * capacity), 0);
  ASSERT_GT(m->element_capacity, capacity);
  EXPECT_EQ(m.stage(x), 1);
  EXPECT_EQ(m.stage(m.element("RX", 2)), -3);
  EXPECT_EQ(m.stage(m.element("RX", 1)), kStageNone);
  EXPECT_EQ(m.stage(m->element_capacity), kStageNone);
  EXPECT_EQ(m.binding(m->element_capacity), 0);
}

// In a pass other than its statement's the declaration is skipped whole.
TEST(ExecStochastic, OtherPassSkipsTheDeclaration) {
  Stoc m;
  EXPECT_EQ(m.declare(cat({pushn(1), m.v("X")}), -23, 0), 0);
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(1), m.v("Y"), {-23, 0, 3}}), 0, 2), 0);
  EXPECT_EQ(m.stage(m.var("Y")), kStageNone);
}

TEST(ExecStochastic, StageRowsRecordTheirSubscripts) {
  Stoc m;
  const int r = 1;  // the row name C, one subscript
  EXPECT_EQ(m.run_words(cat({{-1, -16, 7}, pushn(2), pushn(3), {16, r, -31, 0, 3}}), 0), 0);
  EXPECT_EQ(m.list(kListStageRows), (std::vector<int32_t>{r, 2, 3, 7}));
  EXPECT_EQ(m.lists.list[kListStageRows][4], 0);
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(2), {16, r, -31, 0, 3}}), 0), 58);
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(-1), pushn(3), {16, r, -31, 0, 3}}), 0), 81);
  // A subscript that is no whole number leaves no partial record.
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(1), pushn(2.5), {16, r, -31, 0, 3}}), 0), 80);
  EXPECT_EQ(m.lists.count[kListStageRows], 0);
}

TEST(ExecStochastic, CorrelationsOfOneTypePerModel) {
  struct Case {
    int first, second, error;
  } mixes[] = {{-32, -33, 102}, {-33, -32, 102}, {-34, -32, 102}, {-34, -34, 0}};
  for (const Case &c : mixes) {
    Stoc m;
    EXPECT_EQ(m.declare(cat({m.v("X"), m.v("Y"), pushn(0.5)}), c.first), 0);
    EXPECT_EQ(m.declare(cat({m.v("X"), m.v("Z"), pushn(0.2)}), c.second), c.error);
    EXPECT_EQ(m.t().correlationType, c.first == -32 ? 0 : c.first == -33 ? 1 : 2);
  }
  Stoc m;
  int x = m.var("X"), y = m.var("Y");
  EXPECT_EQ(m.declare(cat({m.v("X"), m.v("Y"), pushn(-1)}), -32), 0);
  ASSERT_EQ(m.t().correlationCount, 3);
  EXPECT_EQ(m.st().dget(m.t().correlationList, 1), x);
  EXPECT_EQ(m.st().dget(m.t().correlationList, 2), y);
  EXPECT_EQ(m.st().dget(m.t().correlationList, 3), -1);
  EXPECT_EQ(m.declare(cat({m.v("X"), m.v("Y"), pushn(1.0000001)}), -32), 96);
  EXPECT_EQ(m.err.realArgs[0], 1.0000001);
  EXPECT_EQ(m.declare(cat({m.v("X"), m.v("X"), pushn(0.1)}), -32), 96);
  EXPECT_EQ(m.declare(cat({m.v("X"), pushn(1), pushn(0.1)}), -32), 8);
  EXPECT_EQ(m.declare(cat({m.v("X"), m.v("Y")}), -32), 80);
  // A coefficient from a variable whose value is not known yet is refused.
  EXPECT_EQ(m.declare(cat({m.v("X"), m.v("Y"), m.v("Z")}), -32), 8);
}

TEST(ExecStochastic, ParametricDistributionParameters) {
  struct Case {
    int code;
    std::vector<double> params;
    int error;
    double reported;
  } cases[] = {
      {-29, {10, 0}, 0, 0},          {-29, {10, -1}, 86, -1},
      {-37, {10.0000001, 0.5}, 0, 0}, {-37, {10.1, 0.5}, 86, 10.1},
      {-37, {10, 1.5}, 86, 1.5},     {-36, {1, 5, 3}, 0, 0},
      {-36, {1, 3, 5}, 86, 5},       {-35, {2, 1}, 86, 1},
      {-66, {0.2}, 0, 0},            {-66, {2}, 0, 0},
      {-66, {0.19}, 86, 0.19},       {-66, {2.01}, 86, 2.01},
      {-43, {10, 4, 3}, 0, 0},       {-43, {10, 11, 3}, 86, 11},
      {-46, {1}, 86, 1},             {-55, {1}, 86, 1},
      {-57, {1}, 86, 1},             {-64, {3, 1, 2}, 0, 0},
      {-38, {0}, 86, 0},             {-45, {0, 1}, 0, 0},
  };
  for (const Case &c : cases) {
    Stoc m;
    m.randoms();
    std::vector<int32_t> args;
    for (double p : c.params) args = cat({args, pushn(p)});
    EXPECT_EQ(m.declare(cat({args, m.v("R1")}), c.code), c.error) << c.code << " " << c.params[0];
    if (c.error != 0) {
      EXPECT_EQ(m.err.realArgs[0], c.reported) << c.code;
      continue;
    }
    // The record keeps the parameters as given, after the type.
    EXPECT_EQ(m.param(m.dstart(1) + 1), c.params[0]);
  }
  // Too few arguments, a parameter that is no number: 83.
  Stoc m;
  m.randoms();
  EXPECT_EQ(m.declare(cat({pushn(1), m.v("R1")}), -29), 83);
  EXPECT_EQ(m.declare(cat({pushstr("a"), pushn(1), m.v("R1")}), -29), 83);
}

TEST(ExecStochastic, DistributionsAndTheirBindings) {
  Stoc m;
  int r1 = m.var("R1"), r2 = m.var("R2");
  // Before any stage, and for a decision variable: not a random variable.
  EXPECT_EQ(m.declare(cat({pushn(0), pushn(1), m.v("R1")}), -29), 92);
  m.randoms();
  EXPECT_EQ(m.declare(cat({pushn(1), m.v("X")}), -23), 0);
  EXPECT_EQ(m.declare(cat({pushn(0), pushn(1), m.v("X")}), -29), 92);
  EXPECT_EQ(m.declare(cat({pushn(5), pushn(2), m.v("R1")}), -29), 0);
  EXPECT_EQ(m.declare(cat({pushn(1), pushn(4), m.v("R2")}), -35), 0);
  EXPECT_EQ(m.declare(cat({pushn(0), pushn(1), m.v("R1")}), -29), 93);
  ASSERT_EQ(m->distribution_names.count, 2);
  EXPECT_EQ(m.name(m->distribution_names, 1), "1");
  EXPECT_EQ(m.name(m->distribution_names, 2), "2");
  EXPECT_EQ(m.name(m->live_distribution_names, 1), "1_1");
  EXPECT_EQ(m.name(m->live_distribution_names, 2), "2_2");
  // Records: type and parameters; bindings: distribution and variable.
  EXPECT_EQ(m.dstart(1), 1);
  EXPECT_EQ(m.dstart(2), 4);
  EXPECT_EQ((std::vector<double>{m.param(1), m.param(2), m.param(3), m.param(4), m.param(5), m.param(6)}),
            (std::vector<double>{2, 5, 2, 3, 1, 4}));
  EXPECT_EQ(m.bstart(2), 3);
  EXPECT_EQ((std::vector<int>{m.bind(1), m.bind(2), m.bind(3), m.bind(4)}), (std::vector<int>{1, r1, 2, r2}));
  EXPECT_EQ(m.binding(r1), 1);
  EXPECT_EQ(m.binding(r2), 2);
  // The tables go with the generated model.
  releasesp_(m.wa.get());
  EXPECT_EQ(m->distribution_names.count, 0);
  EXPECT_EQ(m->stage_count, 0);
  EXPECT_EQ(m.t().paramCount, 0);
}

TEST(ExecStochastic, OutcomeTables) {
  Stoc m;
  m.randoms();
  int r1 = m.var("R1"), r2 = m.var("R2"), r3 = m.var("R3");
  EXPECT_EQ(m.declare(cat({pushstr("t"), pushn(3), pushn(2)}), -25), 0);
  EXPECT_EQ(m.t().paramCount, 13);  // 3 (2 + 1) + 4
  EXPECT_EQ((std::vector<double>{m.param(1), m.param(2), m.param(3), m.param(4)}),
            (std::vector<double>{1, 2, 3, 0}));
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushn(3), pushn(2)}), -25), 85);
  EXPECT_EQ(m.declare(cat({pushstr("T2"), pushn(0), pushn(2)}), -25), 86);
  EXPECT_EQ(m.declare(cat({pushstr("X"), pushn(1), pushn(1)}), -25), 85);  // a variable's name
  EXPECT_EQ(m.declare(cat({pushstr(std::string(65, 'A')), pushn(1), pushn(1)}), -25), 84);
  // A shape whose record passes the largest heap block is refused before
  // anything is entered.
  int names = m->distribution_names.count;
  EXPECT_EQ(m.declare(cat({pushstr("HUGE"), pushn(2000000000), pushn(2000000000)}), -25), 147);
  EXPECT_EQ(m->distribution_names.count, names);

  // Outcomes: a probability, then two values, per outcome.
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushn(0.5), pushn(1), pushn(2)}), -27), 0);
  EXPECT_EQ(m.param(4), 3);
  EXPECT_EQ((std::vector<double>{m.param(5), m.param(6), m.param(7)}), (std::vector<double>{0.5, 1, 2}));
  std::vector<int32_t> nine;
  for (int i = 0; i < 9; ++i) nine = cat({nine, pushn(0.1)});
  EXPECT_EQ(m.declare(cat({pushstr("T"), nine}), -27), 89);  // 12 > 9
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushn(1.0000005), pushn(3), pushn(4)}), -27), 0);
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushn(1.01)}), -27), 86);
  EXPECT_EQ(m.declare(cat({pushstr("NOPE"), pushn(0.5)}), -27), 88);
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushstr("x")}), -27), 87);

  // Instances and their random variables.
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushstr("I1")}), -28), 0);
  EXPECT_EQ(m.declare(cat({pushstr("T"), pushstr("I1")}), -28), 85);
  EXPECT_EQ(m.declare(cat({pushstr("NONE"), pushstr("I2")}), -28), 88);
  EXPECT_EQ(m.declare(cat({pushstr("T")}), -28), 94);
  int b = m->live_distribution_names.count;
  int rec = m.bstart(b);
  EXPECT_EQ((std::vector<int>{m.bind(rec), m.bind(rec + 1), m.bind(rec + 2), m.bind(rec + 3)}),
            (std::vector<int>{1, 0, -1, -1}));
  EXPECT_EQ(m.declare(cat({pushstr("I1"), m.v("R1"), m.v("R2"), m.v("R3")}), -26), 91);
  EXPECT_EQ(m.binding(r1), 0);  // nothing bound by the refused statement
  EXPECT_EQ(m.declare(cat({pushstr("I1"), m.v("R1"), m.v("X")}), -26), 92);
  EXPECT_EQ(m.declare(cat({pushstr("I1"), m.v("R1"), m.v("R2")}), -26), 0);
  EXPECT_EQ((std::vector<int>{m.bind(rec + 1), m.bind(rec + 2), m.bind(rec + 3)}), (std::vector<int>{2, r1, r2}));
  EXPECT_EQ(m.binding(r1), b);
  EXPECT_EQ(m.binding(r2), b);
  EXPECT_EQ(m.declare(cat({pushstr("I1"), m.v("R3")}), -26), 91);
  EXPECT_EQ(m.declare(cat({pushstr("NOPE"), m.v("R3")}), -26), 88);
  EXPECT_EQ(m.binding(r3), 0);
  // An instance of a parametric distribution takes no variables one by one.
  EXPECT_EQ(m.declare(cat({pushn(0), pushn(1), m.v("R3")}), -29), 0);
  EXPECT_EQ(m.declare(cat({pushstr("2"), pushstr("I3")}), -28), 0);
  EXPECT_EQ(m.declare(cat({pushstr("I3"), m.v("R3")}), -26), 90);
}

TEST(ExecStochastic, AttributeTables) {
  Stoc m;
  m.randoms();
  for (int j = 1; j <= 2; ++j) ASSERT_EQ(m.declare(cat({pushn(1), {2, m.element("RX", j)}}), -24), 0);
  // A primitive outcome set and one random variable, twice: one
  // distribution V with instances V_1 and V_2.
  EXPECT_EQ(m.table(cat({m.a("V"), m.v("R1")}), 2), 0);
  EXPECT_EQ(m.table(cat({m.a("V"), m.v("R2")}), 2), 0);
  ASSERT_EQ(m->distribution_names.count, 1);
  EXPECT_EQ(m.name(m->distribution_names, 1), "V");
  EXPECT_EQ(m.name(m->live_distribution_names, 2), "V_2");
  EXPECT_EQ((std::vector<double>{m.param(1), m.param(2), m.param(3), m.param(4)}),
            (std::vector<double>{0, double(m.attr("V")), 0, 2}));
  EXPECT_EQ((std::vector<int>{m.bind(1), m.bind(2)}), (std::vector<int>{1, -m.var("R1")}));
  EXPECT_EQ(m.binding(m.var("R2")), 2);
  // With probabilities: V_P names the distribution.
  EXPECT_EQ(m.table(cat({m.a("V"), m.v("R3"), m.a("P")}), 3), 0);
  EXPECT_EQ(m.name(m->distribution_names, 2), "V_P");
  EXPECT_EQ(m.name(m->live_distribution_names, 3), "V_P_1");
  // Over SC x RV: every element of RX is bound to the instance.
  EXPECT_EQ(m.table(cat({m.a("VAL"), m.a("RX"), m.a("Q")}), 3), 0);
  int b = m->live_distribution_names.count;
  EXPECT_EQ(m.binding(m.element("RX", 1)), b);
  EXPECT_EQ(m.binding(m.element("RX", 2)), b);
  EXPECT_EQ(m.bind(m.bstart(b) + 1), m.attr("RX"));
  // Probabilities over another set than the outcomes', RANDOMS of the wrong
  // kind, a one-argument call: 103.
  EXPECT_EQ(m.table(cat({m.a("VAL"), m.a("RX"), m.a("PO")}), 3), 103);
  EXPECT_EQ(m.table(cat({m.a("V"), m.v("R1"), m.a("PO")}), 3), 103);
  EXPECT_EQ(m.table(cat({m.a("VAL"), m.v("R1")}), 2), 103);
  EXPECT_EQ(m.table(cat({m.a("V")}), 1), 103);
}

// The newsvendor's declarations, compiled and run as the generator runs
// them, fill the tables the solve driver reads.
TEST(ExecStochastic, CompiledNewsvendorDeclarations) {
  ExecModel m;
  ASSERT_TRUE(m.compile(
      "MODEL:\nSETS:\n OUTCOME / 1..3 /: DVAL;\nENDSETS\nDATA:\n DVAL = 50 100 150;\nENDDATA\n"
      " MAX = 3 * SOLD - Q;\n [CAPQ] SOLD <= Q;\n [CAPD] SOLD <= D;\n @SPSTGVAR( 0, Q);\n"
      " @SPSTGRNDV( 1, D);\n @SPSTGVAR( 1, SOLD);\n @SPDISTTABLE( DVAL, D);\nEND\n"));
  for (int i = 1; i <= m.expressions(); ++i) ASSERT_EQ(m.run_expression(i), 0) << i;
  const int q = m.var("Q"), d = m.var("D"), sold = m.var("SOLD");
  TvrStore st = m.st();
  EXPECT_EQ(st.get(m->elem_stage_block, q), 0);
  EXPECT_EQ(st.get(m->elem_stage_block, d), -2);
  EXPECT_EQ(st.get(m->elem_stage_block, sold), 1);
  EXPECT_EQ(m->stage_count, 2);
  ASSERT_EQ(m->distribution_names.count, 1);
  EXPECT_EQ(m.name(m->distribution_names, 1), "DVAL");
  EXPECT_EQ(m.name(m->live_distribution_names, 1), "DVAL_1");
  EXPECT_EQ(st.dget(m->stochastic.distributionParams, 1), 0);
  EXPECT_EQ(st.dget(m->stochastic.distributionParams, 2), m.attr("DVAL"));
  EXPECT_EQ(st.get(m->stochastic.bindingList, 2), -d);
  EXPECT_EQ(st.get(m->elem_stoch2_block, d), 1);
}

TEST(ExecStochastic, ChanceConstrainedSets) {
  Stoc m;
  const int r = 1;  // the row name C
  EXPECT_EQ(m.chance(cat({pushstr("cc1"), pushstr(" > = "), pushn(0.95)}), 3), 0);
  ASSERT_EQ(m->ccp_names.count, 1);
  EXPECT_EQ(m.name(m->ccp_names, 1), "CC1");
  EXPECT_EQ(m.st().get(m.t().chanceRelation, 1), kChanceGreaterEqual);
  EXPECT_EQ(m.st().dget(m.t().chanceProbability, 1), 0.95);
  EXPECT_EQ(m.chance(cat({pushstr("cc2"), pushstr("<"), pushn(0.5), pushn(1)}), 4), 0);
  EXPECT_EQ(m.st().get(m.t().chanceRelation, 2), kChanceLessEqual);
  EXPECT_EQ(m.st().dget(m.t().chanceObjective, 2), 1);
  struct Case {
    const char *name, *relation;
    double probability;
    int error;
  } cases[] = {{"CC1", "<=", 0.5, 112}, {"CC3", "=<", 0.5, 111}, {"CC3", "<=", 1.2, 111},
               {"CC3", "==", 0.5, 111}, {"X", "<=", 0.5, 112}};
  for (const Case &c : cases)
    EXPECT_EQ(m.chance(cat({pushstr(c.name), pushstr(c.relation), pushn(c.probability)}), 3), c.error) << c.name;
  EXPECT_EQ(m.chance(cat({pushstr("CC3"), pushstr("<="), m.v("Y")}), 3), 111);  // not fixed
  EXPECT_EQ(m.chance(cat({pushstr("CC1"), pushstr("<="), pushn(0.5)}), 3, -1), 18);
  EXPECT_EQ(m.chance(cat({pushstr("CC1")}), 1), 8);

  // Rows assigned to a set: r, the set, the subscript, the line.
  EXPECT_EQ(m.run_words(cat({{-1, -16, 5}, pushstr("CC1"), pushn(2), {16, r, 253, 2, 0, 3}}), 0), 0);
  EXPECT_EQ(m.list(kListChance), (std::vector<int32_t>{r, 1, 2, 5}));
  EXPECT_EQ(m.run_words(cat({{-1}, pushstr("CC9"), pushn(2), {16, r, 253, 2, 0, 3}}), 0), 113);
  // A run that fails after a record was appended keeps no chance list.
  EXPECT_EQ(m.run_words(cat({{-1}, pushstr("CC1"), pushn(2), {16, r, 253, 2, 0, 3},
                             {-1}, pushstr("CC9"), pushn(2), {16, r, 253, 2, 0, 3}}),
                        0),
            113);
  EXPECT_EQ(m.lists.list[kListChance], nullptr);
  // A subscript that is no whole number is refused before any word is
  // appended.
  EXPECT_EQ(m.run_words(cat({{-1}, pushstr("CC1"), pushn(2.5), {16, r, 253, 2, 0, 3}}), 0), 111);
  EXPECT_EQ(m.lists.count[kListChance], 0);
  EXPECT_EQ(m.run_words(cat({{-1}, pushstr("CC1"), pushn(1), pushn(2), {16, r, 253, 2, 0, 3}}), 0), 58);
}

TEST(ExecStochastic, ScenarioStatistics) {
  Stoc m;
  // Without scenario statistics every statistic ends with error 25, its
  // function named by intArgs 1; a text argument too.
  struct Case {
    std::vector<int32_t> arg;
    int code, named;
  } cases[] = {{m.v("X"), 301, 5}, {m.v("X"), 302, 6}, {m.v("X"), 303, 7}, {m.v("X"), 304, 8},
               {pushstr("abc"), 304, 8}};
  for (const Case &c : cases) {
    OwnFrame o(m, cat({c.arg, {c.code}}), true);
    o.f.deferErrors = false;
    EXPECT_EQ(o.run(), 25) << c.code;
    EXPECT_EQ(o.err.intArgs[0], c.named);
  }
  // With scenarios but no stochastic solver behind them the statistic is a
  // failed library call.
  m->stoch_counts[0] = 2;
  OwnFrame o(m, cat({m.v("X"), {301}}), true);
  EXPECT_EQ(o.run(), 121);
}

}  // namespace
