// Operators and functions in statements: CALC assignments, text operands,
// domain failures and their raise flags, counted functions and membership.
#include <gtest/gtest.h>

#include <cmath>

#include "exec_fixture.h"

namespace {

const char *kModel = "MODEL:\nSETS:\n S / A B C /: X;\nENDSETS\nMIN = Y + Z;\nEND\n";

struct Calc : ExecModel {
  Calc() { EXPECT_TRUE(compile(kModel)); }
  // Runs Y = expression; as a CALC statement.
  int assign(const std::vector<int32_t> &expression) {
    return run_words(cat({{-1, 2, var("Y")}, expression, {32, 0, 0}}), -1);
  }
  double y() { return scalar_value("Y"); }
};

TEST(ExecOperators, AssignmentStoresTheValueWithStatusSix) {
  struct Case {
    std::vector<int32_t> expression;
    double value;
  } cases[] = {
      {cat({pushn(3), pushn(4), {31}}), 7},
      {cat({pushn(3), pushn(4), {32}}), -1},
      {cat({pushn(3), {21}}), -3},
      {cat({pushn(7), pushn(2), {84}}), 1},
      {cat({pushn(-8), pushn(2), {84}}), 0},
      {cat({pushn(2), pushn(10), {35}}), 1024},  // the power is a value function
      {cat({pushn(1), {124}}), 0},
      {cat({pushn(-800), {56}}), 0},
      {cat({pushn(5), {83}}), 25},
      {cat({pushn(1), pushn(9), pushn(4), {75, 3}}), 9},
      {cat({pushn(1), pushn(9), pushn(4), {76, 3}}), 1},
      {cat({pushn(0), pushn(5), pushn(6), {80}}), 6},
      {cat({pushn(2), pushn(3), {38}}), 1},
      {cat({{109}}), M_PI},
  };
  for (const Case &c : cases) {
    Calc m;
    ASSERT_EQ(m.assign(c.expression), 0) << c.value;
    EXPECT_DOUBLE_EQ(m.y(), c.value);
    EXPECT_EQ(m.st().get(m->var_kind_block, m.var("Y")), 6);
    EXPECT_EQ(m.st().get(m->elem_mark_block, m.var("Y")), 0);
  }
}

// Domain failures in an assignment end the run with error 5; a text where
// a number is needed with error 4.
TEST(ExecOperators, FailuresEndTheAssignment) {
  struct Case {
    std::vector<int32_t> expression;
    int error;
  } cases[] = {
      {cat({pushn(1), pushn(0), {34}}), 5},
      {cat({pushn(800), {56}}), 5},
      {cat({pushn(0.5), {124}}), 5},
      {cat({pushn(0), {55}}), 5},
      {cat({pushn(-8), pushn(1.0 / 3), {35}}), 5},
      {cat({pushn(1), pushn(2), pushn(0), {34, 75, 2}}), 5},  // @SMAX( 1, 2 / 0)
      {cat({pushstr("AB"), pushstr("CD"), {32}}), 4},
      {cat({pushstr("AB"), pushn(1), {31}}), 4},
      {cat({pushstr("A"), pushstr("A"), {36}}), 4},
      {cat({pushstr("ab"), pushn(3), {33}}), 4},
      {cat({pushstr("ab"), {22}}), 4},
  };
  for (const Case &c : cases) {
    Calc m;
    double before = m.y();
    EXPECT_EQ(m.assign(c.expression), c.error);
    EXPECT_EQ(m.y(), before);
  }
}

TEST(ExecOperators, TextsJoinAndRepeat) {
  Calc m;
  // The bottom entry's value is a text's length.
  EXPECT_EQ(m.run_words(cat({pushstr("AB"), pushstr("CD"), {31}}), -1), 0);
  EXPECT_EQ(m.result, 4);
  EXPECT_EQ(m.run_words(cat({pushn(3), pushstr("ab"), {33}}), -1), 0);
  EXPECT_EQ(m.result, 6);
}

// A statement whose target is not a variable, or whose statement holds no
// entries of its own, is no assignment: error 18, and nothing is stored.
TEST(ExecOperators, NoAssignmentWithoutAVariableTarget) {
  Calc m;
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(2), pushn(3), {32, 0, 0}}), -1), 18);

  int last = 2, code = 0, inc = 0, rows = 0, obj = 0, warn = 0, rn = 0, mark = 0;
  std::vector<int32_t> marks(8), marked(8);
  GenerationLists lists;
  ExecErrorRecord err{};
  int y = m.var("Y");
  ExecFrame f{m.heap, m.wa.get(), last, true, 1, marks.data(), marked.data(), lists, err, code, inc, rows, obj,
              warn, rn, mark};
  int handle = 0, status = 0, count = 3;
  setblk_(2, count, m.heap, m.wa.get(), handle, status);
  int32_t *w = tvr_block(m.heap, m.wa.get(), handle);
  w[0] = 32;
  w[1] = 0;
  w[2] = 0;
  last = 3;
  f.codeBlock = handle;
  f.refresh();
  // The two entries belong to a caller: the statement's own stack is empty.
  f.depth = 2;
  f.stackBase = 2;
  f.s[1] = EvalStackEntry{0, kindVariableRef, y, 0};
  f.s[2] = EvalStackEntry{5, kindNumber, -1, 0};
  f.rowPass = 0;
  f.run(1);
  f.finish();
  EXPECT_EQ(code, 18);
  EXPECT_NE(m.y(), 5);
}

// In a row, a failure that depends on a variable not yet fixed is recorded
// without the raise flag and the row is still defined; on plain numbers it
// ends the run at the row's end.
TEST(ExecOperators, RaiseFlagFollowsTheArgumentKinds) {
  Calc m;
  int y = m.var("Y");
  m.st().dput(m->var_value_block, y, 0);
  EXPECT_EQ(m.run_words({-1, 2, y, 55, 0, 1}, 0), 0);
  EXPECT_EQ(m.rowCount, 1);
  EXPECT_EQ(m.run_words(cat({{-1}, pushn(0), {55, 0, 1}}), 0), 5);
  // A value depending on an unfixed variable is of that kind; @IN of it
  // is undecided.
  int s = m.set("S");
  EXPECT_EQ(m.run_words(cat({{-1, 2, y}, pushn(1), {31, 79, s}}), 0), 0);
  EXPECT_EQ(m.result, 0);
  EXPECT_EQ(m.run_words(cat({pushn(2), {79, s}}), -1), 0);
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.run_words(cat({pushstr("C"), {95, s}}), -1), 0);
  EXPECT_EQ(m.result, 3);
}

}  // namespace

namespace {

// Distribution parameters are checked when they are plain numbers: error 86
// with the offending value; the uniform density below its range is an
// arithmetic error instead.
TEST(ExecValueFunctions, DistributionParameterChecks) {
  struct Case {
    std::vector<double> args;
    int code, error;
    double bad;
  } cases[] = {
      {{0, 1, 1.5}, 203, 86, 1.5},    // @PNORMINV
      {{0, -1, 0}, 181, 86, -1},      // @PNORMPDF
      {{0, 0, 0}, 181, 86, 0},
      {{0, 1, 2}, 229, 86, 2},        // @PUNIFCDF
      {{0, 1, -1}, 229, 5, 0},
      {{0, 10, 11, 5}, 184, 86, 10},  // @PTRIAPDF: the upper limit below the mode
      {{3, 0.5, 7}, 231, 86, 0},      // @PBINOCDF: a valid call reaches the sampler
  };
  for (const Case &c : cases) {
    Calc m;
    std::vector<int32_t> w;
    for (double a : c.args) w = cat({w, pushn(a)});
    w.push_back(c.code);
    int error = m.assign(w);
    if (c.code == 231) {
      EXPECT_NE(error, 86);
      continue;
    }
    EXPECT_EQ(error, c.error) << c.code;
    if (c.error == 86) {
      EXPECT_EQ(m.err.realArgs[0], c.bad) << c.code;
    }
  }
  // A variable as the probability is not checked here.
  Calc m;
  int y = m.var("Y");
  EXPECT_NE(m.run_words(cat({{-1}, pushn(0), pushn(1), {2, y, 203, 0, 1}}), 0), 86);
}

TEST(ExecValueFunctions, PowersDatesAndRounding) {
  Calc m;
  ASSERT_EQ(m.assign(cat({pushn(-2), pushn(2), {332}})), 0);
  EXPECT_EQ(m.y(), -4);
  ASSERT_EQ(m.assign(cat({pushn(2.345), pushn(2), {297}})), 0);
  EXPECT_DOUBLE_EQ(m.y(), 2.35);
  ASSERT_EQ(m.assign(cat({pushn(-2.5), {296}})), 0);
  EXPECT_EQ(m.y(), -3);
  EXPECT_EQ(m.assign(cat({pushn(2020.5), pushn(1), pushn(1), pushn(0), pushn(0), pushn(0), {280}})), 5);
  // Y, Z = @STM2YMD( @YMD2STM( 2020, 2, 29, 12, 30, 15.25)): year and month.
  int y = m.var("Y"), z = m.var("Z");
  std::vector<int32_t> w = {2, y, 2, z};
  for (double a : {2020.0, 2.0, 29.0, 12.0, 30.0, 15.25}) w = cat({w, pushn(a)});
  w = cat({w, {280, 311, 2}});
  ASSERT_EQ(m.run_words(w, -1), 0);
  EXPECT_EQ(m.scalar_value("Y"), 2020);
  EXPECT_EQ(m.scalar_value("Z"), 2);
  // An output that is no variable is error 18.
  EXPECT_EQ(m.run_words(cat({pushn(0), {2, z}, std::vector<int32_t>(w.begin() + 4, w.end())}), -1), 18);
}

}  // namespace
