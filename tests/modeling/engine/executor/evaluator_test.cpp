// The evaluator on compiled code: a table of expressions compiled by the
// compiler (value, status and violation measure), set loops over compiled
// models, and hand-written code for the frame's limits, texts and the output
// item list.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include "../compiler/compiler_fixture.h"
#include "modeling/engine/executor/evaluator.h"
#include "varko.h"

namespace {

struct Outcome {
  int status = 0;
  double value = 0;
  int stop = 0;
  int fn = 0;
  double accumulator = 0;
};

// Compiles the model and evaluates the right-hand side of its row `row`
// ("X >= expression;"): the words after the push of X, up to the SUB.
Outcome evaluate_row(CompilerEngine &e, int row) {
  const int32_t *ptr = tvr_block(e.heap, e.w(), e->code_ptr_block);
  const int32_t *code = tvr_block(e.heap, e.w(), e->code_block);
  int first = ptr[row - 1], last = ptr[row] - 1 - 3;
  while (code[first - 1] != OP_PUSHV) first += code[first - 1] == OP_LINEMARK ? 2 : 1;
  first += 2;
  Outcome o;
  o.fn = xecute_(e.heap, e.w(), e->code_block, first, last, nullptr, 0, nullptr, o.stop, 0, o.status, o.accumulator,
                 o.value);
  return o;
}

Outcome evaluate_words(StorageEngine &e, const std::vector<int32_t> &w, int stopIn = 0,
                       const std::vector<int> &index = {}) {
  Outcome o;
  o.stop = stopIn;
  o.fn = xecute_words(e.heap, e.w(), w.data(), 1, int(w.size()), index.data(), int(index.size()), nullptr, o.stop,
                      o.status, o.accumulator, o.value);
  return o;
}

struct Case {
  const char *expr;
  double value;  // for status 5 the violation measure
  int status;
};

void expect_case(const Case &c, const Outcome &o) {
  EXPECT_EQ(o.status, c.status) << c.expr;
  if (std::isnan(c.value))
    EXPECT_TRUE(std::isnan(o.value)) << c.expr << " " << o.value;
  else
    EXPECT_NEAR(o.value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.expr;
}

}  // namespace

TEST(Evaluator, CompiledExpressionTable) {
  const double nan = std::nan("");
  const Case cases[] = {
      // Operators.
      {"1/0", -1, 5},
      {"0/0", nan, 0},
      {"1e300/1e-10", -(1 - 1e-10), 5},
      {"@MOD(-5, 2)", 1, 0},
      {"@MOD(-4, 2)", 0, 0},
      {"@MOD(5, 2)", 1, 0},
      {"@MOD(4, 2)", 0, 0},
      {"@MOD(3, 0)", -1, 5},
      {"1 #LT# 2", 1, 0},
      {"2 #LE# 1", 0, 0},
      {"#NOT# 0", 1, 0},
      {"(0/0) #EQ# (0/0)", 0, 0},
      {"(0/0) #NE# 1", 1, 0},
      {"(0/0) #AND# 1", 1, 0},
      {"@IF(1, 5, @LOG(-1))", 5, 0},
      {"@IF(0, 5, @LOG(-1))", -2, 5},
      {"@IF(0/0, 5, 6)", 5, 0},
      {"1 + 1/0", -1, 5},
      {"-(1/0)", -1, 5},
      // Elementary functions.
      {"@LOG(0)", -1, 5},
      {"@LOG(1e-31)", 1e-31 - 1, 5},
      {"@LOG(1e-30)", std::log(1e-30), 0},
      {"@EXP(800)", 1e307, 0},
      {"@EXP(-800)", 1e-307, 0},
      {"@SQRT(-3)", -4, 5},
      {"(-8)^(1/3)", -7 - (1 - 1.0 / 3), 5},
      {"(-2)^3", -8, 0},
      {"(-2)^2", 4, 0},
      {"0^0", -2, 5},
      {"0^2", 0, 0},
      {"10^400", -798, 5},
      {"10^-400", 0, 0},
      {"0.5^2000", 0, 0},
      {"@SIGNPOWER(-2, 2)", -4, 0},
      {"@SIGNPOWER(2, 2)", 4, 0},
      {"@WRAP(0, 3)", 3, 0},
      {"@WRAP(7, 3)", 1, 0},
      {"@WRAP(5, 0)", -1, 5},
      {"@ATAN2(0, 0)", -2, 5},
      {"@ATAN2(1, 1)", std::atan2(1, 1), 0},
      {"@ACOSH(1)", 0, 0},
      {"@ACOSH(0.5)", 0.5 - 1.1, 5},
      {"@ATANH(1)", -1, 5},
      {"@LOGB(8, 2)", 3, 0},
      {"@LOGB(8, 1)", -1, 5},
      {"@LOGB(0, 10)", 0, 5},
      {"@INT(-2)", -2, 0},
      {"@INT(-2.5)", -3, 0},
      {"@INT(-0.5)", -1, 0},
      {"@INT(0)", 0, 0},
      {"@INT(2.7)", 2, 0},
      {"@FLOOR(-2.5)", -2, 0},
      {"@ROUND(2.5, 0)", 3, 0},
      {"@ROUND(-2.5, 0)", -3, 0},
      {"@ROUND(1234, -2)", 1200, 0},
      {"@ROUND(1.2345, 1.9999999999)", 1.23, 0},
      {"@ROUNDUP(1.21, 1)", 1.3, 0},
      {"@ROUNDDOWN(-2.7, 0)", -2, 0},
      {"@SMAX(1, 3, 2)", 3, 0},
      {"@SMIN(3, 1, 2)", 1, 0},
      {"@SMAX(1, @LOG(0))", -1, 5},
      {"@LMTD(4, 4)", 4, 0},
      {"@LMTD(8, 2)", 6 / std::log(4.0), 0},
      {"@PI()", 3.141592653589793, 0},
      {"@LGM(0)", -1.00000008 - 1, 5},
      // Financial, probability and inverse functions.
      {"@FPA(0, 10)", 10, 0},
      {"@FPL(0.1, 1)", 1 / 1.1, 0},
      {"@FPA(-0.1, 5)", -5.1, 5},
      {"@NORMSINV(1.5)", -1, 5},
      {"@NORMSINV(0.5)", 0, 0},
      {"@NORMINV(0.5, 3, 2)", 3, 0},
      {"@NORMINV(0.5, 3, -2)", -3, 5},
      {"@EXPOINV(2, 1)", 0, 5},
      {"@EXPOINV(0.5, 2)", 2 * std::log(2.0), 0},
      {"@UNIFINV(-2, 0, 1)", -2.5, 5},
      {"@UNIFINV(0.25, 2, 6)", 3, 0},
      {"@TRIAINV(0.5, 0, 3, 2)", -1, 5},
      {"@TRIAINV(0.5, 0, 1, 2)", 1, 0},
      {"@MULTINV(0.5, 0.2, 0.3, 0.5, 10, 20, 30)", 20, 0},
      {"@MULTINV(0, 0.2, 0.3, 0.5, 10, 20, 30)", 10, 0},
      {"@MULTINV(1, 0.3, 0.6, 10, 20)", 20, 0},
      {"@MULTINV(0.5, 0.2)", -1, 5},
      {"@PSN(0)", 0.5, 0},
      {"@PEB(2, 2)", 1, 0},
      {"@PEL(0, 3)", 0, 0},
      {"@PPS(0, 3)", 1, 0},
      {"@PBN(1.2, 10, 3)", -121.5, 5},
      // Distribution functions: parameter checks, then the sampler.
      {"@PNORMINV(0, 1, 1.5)", -1, 5},
      {"@PNORMINV(0, -1, 0.5)", -2, 5},
      {"@PNORMINV(0, 1, @LOG(0))", -1, 5},
      // Dates.
      {"@YMD2STM(2020, 1, 1.5, 0, 0, 0)", -0.5, 5},
      {"@STM2YR(@YMD2STM(2020, 2, 29, 12, 30, 15.25))", 2020, 0},
      {"@STM2MON(@YMD2STM(2020, 2, 29, 12, 30, 15.25))", 2, 0},
      {"@STM2DAY(@YMD2STM(2020, 2, 29, 12, 30, 15.25))", 29, 0},
      {"@STM2HR(@YMD2STM(2020, 2, 29, 12, 30, 15.25))", 12, 0},
      {"@STM2MIN(@YMD2STM(2020, 2, 29, 12, 30, 15.25))", 30, 0},
      {"@STM2SEC(@YMD2STM(2020, 2, 29, 12, 30, 15.25))", 15.25, 0},
      {"@STM2DWK(@YMD2STM(2024, 1, 1, 0, 0, 0))", 1, 0},
      {"@STM2DWK(@YMD2STM(2024, 1, 8, 0, 0, 0))", 1, 0},
      {"@STM2DWK(@YMD2STM(2024, 1, 7, 0, 0, 0))", 7, 0},
      {"@YMD2STM(1900, 1, 1, 0, 0, 0)", 0, 0},
  };
  for (const Case &c : cases) {
    CompilerEngine e;
    ASSERT_TRUE(e.compile(std::string("X >= ") + c.expr + ";\n")) << c.expr << "\n" << e.output();
    expect_case(c, evaluate_row(e, 1));
  }
}

TEST(Evaluator, AccumulatorByProducts) {
  struct {
    const char *expr;
    double accumulator;
  } cases[] = {{"@PSN(1.5)", 1.5}, {"@PSL(1.5)", 0}, {"@SIGN(-2.5)", -2.5}, {"@PSN(1) + @PSN(2)", 3}};
  for (const auto &c : cases) {
    CompilerEngine e;
    ASSERT_TRUE(e.compile(std::string("X >= ") + c.expr + ";\n")) << e.output();
    EXPECT_EQ(evaluate_row(e, 1).accumulator, c.accumulator) << c.expr;
  }
}

TEST(Evaluator, SetLoopsAttributesAndMembership) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS:\n S / 1..3 /: A;\n E( S) | &1 #GT# 5;\n P( S, S) | &1 #LT# &2: B;\nENDSETS\n"
                        "DATA:\n A = 1 2 3;\n B = 10 20 30;\nENDDATA\n"
                        "X >= @SUM( S( i): A( i));\n"
                        "X >= @SUM( S( i) | A( i) #GT# 1: A( i));\n"
                        "X >= @PROD( S( i): A( i));\n"
                        "X >= @MAX( S( i): A( i));\n"
                        "X >= @SUM( E( i): 1);\n"
                        "X >= @PROD( E( i): 2);\n"
                        "X >= @MAX( E( i): 2);\n"
                        "X >= @MIN( E( i): 2);\n"
                        "X >= @SIZE( S);\n"
                        "X >= @SUM( P( i, j): B( i, j) * j);\n"
                        "X >= @SUM( S( i) | @LOG( A( i) - 1) #GT# 0: A( i));\n"
                        "X >= @SIZE( E);\n"
                        "X >= @SUM( S( i): @SUM( S( j) | j #GT# i: 1));\n"))
      << e.output();
  const Case expected[] = {{"sum", 6, 0},      {"filtered sum", 5, 0}, {"product", 6, 0},     {"max", 3, 0},
                           {"empty sum", 0, 0}, {"empty product", 1, 0}, {"empty max", -1e307, 0},
                           {"empty min", 1e307, 0}, {"size", 3, 0},   {"derived", 10 * 2 + 20 * 3 + 30 * 3, 0},
                           {"error in a filter", -1, 5}, {"empty size", 0, 0}, {"nested", 3, 0}};
  ASSERT_EQ(e.expressions(), int(std::size(expected)));
  for (int i = 1; i <= e.expressions(); ++i) expect_case(expected[i - 1], evaluate_row(e, i));
}

TEST(Evaluator, AttributeSubscriptOutOfRange) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS:\n S / 1..3 /: A;\nENDSETS\nDATA:\n A = 1 2 3;\nENDDATA\n"
                        "X >= A( 2) + A( 4);\nX >= @IF( 1, A( 1), A( 7));\nX >= A( 2.5);\n"))
      << e.output();
  Outcome o = evaluate_row(e, 1);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(e->MessageInt0, e.set("S"));
  EXPECT_EQ(e->MessageInt3, 1);
  EXPECT_EQ(e->MessageReal1, 4);
  o = evaluate_row(e, 2);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.value, 1);
  // A subscript halfway between members rounds away from zero.
  EXPECT_EQ(evaluate_row(e, 3).value, 3);
}

TEST(Evaluator, IntegerPartAgreesWithTheSolverLibrary) {
  for (double x : {-3.0, -2.5, -2.0, -0.5, 0.0, 0.5, 2.0, 2.7, 1e6 + 0.25, -1e6 - 0.25}) {
    CompilerEngine e;
    char text[96];
    std::snprintf(text, sizeof text, "X >= @INT( %.17g);\n", x);
    ASSERT_TRUE(e.compile(text)) << e.output();
    double args[1] = {x}, library = 0;
    ASSERT_EQ(VQcomputeFunction(1089, args, &library), 0);
    EXPECT_EQ(evaluate_row(e, 1).value, library) << x;
    EXPECT_EQ(library, std::floor(x));
  }
}

// ---- Hand-written code: the frame's limits ---------------------------------------------

TEST(EvaluatorFrame, StackSlotAndLoopLimits) {
  StorageEngine e;
  e.capture();
  // 509 entries before an instruction run; 510 stop with status 8.
  Outcome o = evaluate_words(e, Code().op(5, 508).num(1).op(31));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.value, 0);
  o = evaluate_words(e, Code().op(5, 509).num(1).op(31));
  EXPECT_EQ(o.status, 8);
  EXPECT_NE(e.output().find("Stack overflow"), std::string::npos);
  o = evaluate_words(e, Code().op(5, 511));
  EXPECT_EQ(o.status, 8);
  // 20 open set loops run, 21 stop.
  int s = e.prim("S", {"A"});
  ASSERT_EQ(allocset_(e.heap, e.w(), s), 0);
  for (int loops : {20, 21}) {
    Code c;
    c.num(7);
    for (int i = 0; i < loops; ++i) c.op(6, s);
    o = evaluate_words(e, c);
    EXPECT_EQ(o.status, loops == 20 ? 0 : 8) << loops;
  }
  // 61 initial index values: status 8 without evaluating.
  o = evaluate_words(e, Code().num(3), 0, std::vector<int>(61, 1));
  EXPECT_EQ(o.status, 8);
  o = evaluate_words(e, Code().op(4, 60), 0, std::vector<int>(60, 9));
  EXPECT_EQ(o.value, 9);
}

TEST(EvaluatorFrame, StopsAndEnds) {
  StorageEngine e;
  // BEGROW ends the evaluation only when the stop flag asks; its position comes back.
  std::vector<int32_t> w = Code().num(4).op(-1).num(5).op(31);
  Outcome o = evaluate_words(e, w, 1);
  EXPECT_EQ(o.value, 4);
  EXPECT_EQ(o.stop, 4);
  o = evaluate_words(e, w, 0);
  EXPECT_EQ(o.value, 9);
  // ENDROW: the position two words after it.
  o = evaluate_words(e, Code().num(2).op(0, 1).num(8));
  EXPECT_EQ(o.value, 2);
  EXPECT_EQ(o.stop, 6);
  // A line mark is kept as the line of the error.
  o = evaluate_words(e, Code().op(-16, 12).num(1).num(0).op(34));
  EXPECT_EQ(o.status, 5);
  EXPECT_EQ(e->ExecLineNumber, 12);
}

TEST(EvaluatorFrame, InvalidCodeEndsTheEvaluationNotTheProcess) {
  StorageEngine e;
  e.capture();
  EXPECT_EQ(evaluate_words(e, Code().num(1).op(17)).status, kEvalInvalidCode);
  EXPECT_NE(e.output().find("UNSUPPORTED FUNCTION:         17"), std::string::npos);
  EXPECT_EQ(evaluate_words(e, Code().num(1).op(400)).status, kEvalInvalidCode);
  // Too few entries for an operator or a function.
  for (std::vector<int32_t> w : {std::vector<int32_t>(Code().op(31)), std::vector<int32_t>(Code().num(1).op(80)),
                                 std::vector<int32_t>(Code().op(75, 3)), std::vector<int32_t>(Code().op(7, 3)),
                                 std::vector<int32_t>(Code().op(10))})
    EXPECT_EQ(evaluate_words(e, w).status, kEvalInvalidCode);
}

// ---- Texts and the output item list -------------------------------------------------------

namespace {

// Evaluates code followed by WRITE and returns the texts and numbers written.
std::vector<std::string> written(StorageEngine &e, Code c, int *status = nullptr) {
  c.op(94, 0);
  Outcome o = evaluate_words(e, c);
  if (status) *status = o.status;
  std::vector<std::string> out;
  const EvalOutputList &l = e->eval_output;
  for (int i = 0; i < l.itemCount; ++i) {
    if (l.itemKinds[i] == 1)
      out.emplace_back(l.text + l.itemPositions[i] - 1);
    else
      out.push_back(std::to_string(l.numbers[l.itemPositions[i] - 1]));
  }
  return out;
}

}  // namespace

TEST(EvaluatorText, JoinRepeatCompareAndFormat) {
  StorageEngine e;
  using V = std::vector<std::string>;
  EXPECT_EQ(written(e, Code().text("AB").text("CD").op(31)), V({"ABCD"}));
  EXPECT_EQ(written(e, Code().num(3).text("ab").op(33)), V({"ababab"}));
  EXPECT_EQ(written(e, Code().num(0).text("ab").op(33)), V({""}));
  EXPECT_EQ(written(e, Code().num(3.14159).text("6.2f").op(89)), V({"  3.14"}));
  EXPECT_EQ(written(e, Code().text("6.2f").num(3.14159).op(89)), V({"  3.14"}));
  EXPECT_EQ(written(e, Code().text("ab").text("%8s").op(89)), V({"      ab"}));
  EXPECT_EQ(written(e, Code().text("%8s").text("ab").op(89)), V({"      ab"}));
  EXPECT_EQ(written(e, Code().num(0.5).op(91)), V({""}));
  EXPECT_EQ(written(e, Code().num(300).op(91)), V({std::string(256, '\n')}));
  EXPECT_EQ(written(e, Code().text("xy").num(2).text("z")).size(), 3u);
  EXPECT_EQ(e->eval_output.lastCount, 3);
  struct {
    Code code;
    double value;
    int status;
  } cases[] = {
      {Code().text("abc").text("ABC").op(36), 1, 0},   {Code().text("A%C").text("ABC").op(36), 1, 0},
      {Code().text("AB*").text("ABXYZ").op(36), 1, 0}, {Code().text("ABC").text("ABCD").op(40), 1, 0},
      {Code().text("ABD").text("ABC").op(41), 1, 0},   {Code().text("").op(90), 0, 0},
      {Code().num(5).op(90), 0, 3},                    {Code().text("ab").num(3).op(33), 0, 15},
      {Code().text("ab").num(3).op(36), 0, 15},        {Code().text("ab").num(3).op(32), 0, 4},
      {Code().num(1).num(2).op(89), 0, 16},            {Code().num(1).text("%123.2f").op(89), 0, 16},
      {Code().text("x").op(56), 0, 4},                 {Code().num(1e9).text("abcd").op(33), 0, 7},
      {Code().text("t").num(1).num(2).op(80), 0, 4},   {Code().num(2).op(93), -1, 12},
      {Code().text("ab").op(21), 0, 15},
  };
  for (auto &c : cases) {
    Outcome o = evaluate_words(e, c.code);
    EXPECT_EQ(o.status, c.status);
    if (c.status == 0) EXPECT_EQ(o.value, c.value);
  }
  // Every text of an evaluation is released at its end.
  int handles = e->free_handles;
  evaluate_words(e, Code().text("one").text("two").op(31).text("three"));
  EXPECT_EQ(e->free_handles, handles);
}

TEST(EvaluatorText, TextLimitAndSecondWrite) {
  StorageEngine e;
  Code c;
  for (int i = 0; i < 257; ++i) c.text("t");
  EXPECT_EQ(evaluate_words(e, c).status, 6);
  // Two WRITEs in one evaluation append; the count is the second's.
  Code two;
  two.num(1).num(2).op(94, 0).text("x").op(94, 0);
  evaluate_words(e, two);
  EXPECT_EQ(e->eval_output.itemCount, 3);
  EXPECT_EQ(e->eval_output.lastCount, 1);
  // An error travelling into WRITE ends the evaluation and is reported.
  Outcome o = evaluate_words(e, Code().num(1).num(1).num(0).op(34).op(94, 0));
  EXPECT_EQ(o.status, 5);
}

TEST(EvaluatorFrame, ConditionOfAFilterCarryingAnErrorIsReported) {
  StorageEngine e;
  int s = e.prim("S", {"A", "B"});
  ASSERT_EQ(allocset_(e.heap, e.w(), s), 0);
  // @SUM(S(i) | 1/0 : 1), with the loop written by hand.
  Code c;
  c.op(5, 1).op(6, s).op(7, 0);
  size_t getnext = c.w.size();  // position of GETNEXT's offset word
  c.num(1).num(0).op(34).op(9, 0);
  size_t ifgoto = c.w.size();
  c.num(1).op(31).op(8, 0);
  size_t gotoWord = c.w.size();
  c.op(10);
  c.w[getnext - 1] = int32_t(c.w.size()) - int32_t(getnext);  // to POPSET
  c.w[ifgoto - 1] = int32_t(getnext - 1) - int32_t(ifgoto);  // back to GETNEXT
  c.w[gotoWord - 1] = int32_t(getnext - 1) - int32_t(gotoWord);
  Outcome o = evaluate_words(e, c);
  EXPECT_EQ(o.status, 5);
  EXPECT_EQ(o.value, -1);
}

TEST(EvaluatorFrame, ThreadsKeepTheirOwnErrorArguments) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("X >= 1/0;\nX >= @LOG( 0.5 - 1);\nX >= 2 + 3;\n")) << e.output();
  const int32_t *ptr = tvr_block(e.heap, e.w(), e->code_ptr_block);
  std::vector<int> firsts{ptr[0], ptr[1], ptr[2]};
  const double measure[2] = {-1, -1.5};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        int k = (i + t) % 3, stop = 0, status = 0;
        double acc = 0, value = 0;
        EvalReport r{};
        EvalOutputList out{};
        r.output = &out;
        tvr_evaluate(e.heap, e.w(), e->code_block, nullptr, firsts[size_t(k)], 2147483640, nullptr, 0, nullptr, stop,
                     status, acc, value, r);
        bool ok = k < 2 ? status == 5 && r.errorRealArgs[0] == measure[k] && value == measure[k] : status == 0;
        if (!ok) ++wrong;
      }
    });
  for (auto &th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(EvaluatorMembership, InIndexSizeAndMemberNames) {
  StorageEngine e;
  int s = e.prim("S", {"RED", "GREEN", "BLUE"});
  int t = e.prim("T", {"X1", "X2"});
  int d = e.declare("D", {s, t});
  ASSERT_EQ(allocset_(e.heap, e.w(), d), 0);
  struct {
    Code code;
    double value;
  } cases[] = {
      {Code().text("green").op(79, s), 1},        {Code().text("PURPLE").op(79, s), 0},
      {Code().text("blue").op(95, s), 3},         {Code().num(2.5).op(95, s), 3},
      {Code().num(-0.5).op(95, s), 0},            {Code().num(4).op(79, s), 0},
      {Code().num(3).num(2).op(95, d), 6},        {Code().text("RED").text("X2").op(95, d), 2},
      {Code().num(3).num(3).op(79, d), 0},        {Code().text("X2").op(95, 0), 2},
      {Code().op(161, d), 6},                     {Code().num(1).op(162).op(31), 2},
      {Code().num(1).op(5, 2).op(31).op(31), 1},  {Code().op(11), 1e307},
  };
  for (auto &c : cases) {
    Outcome o = evaluate_words(e, c.code);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.value, c.value);
  }
  // Member names: a primitive member, a derived member, and one outside the set.
  EXPECT_EQ(written(e, Code().num(2).op(15, s)), std::vector<std::string>({"GREEN"}));
  EXPECT_EQ(written(e, Code().num(3).num(1).op(15, d)), std::vector<std::string>({"BLUE   X1"}));
  int status = 0;
  written(e, Code().num(7).op(15, s), &status);
  EXPECT_EQ(status, 10);
  // An attribute element's name through a reference.
  int u = e.prim("U", {"P", "Q"}, {"W"});
  ASSERT_EQ(allocset_(e.heap, e.w(), u), 0);
  EXPECT_EQ(written(e, Code().num(2).op(3, 1).op(u).op(93)), std::vector<std::string>({"W( Q)"}));
}

TEST(EvaluatorUser, AsksOncePerRun) {
  StorageEngine e;
  e.capture();
  std::FILE *answers = std::tmpfile();
  std::fputs("-2.5\n7\n", answers);
  std::rewind(answers);
  e->current_input = answers;
  e->take_stack[1] = answers;
  e->take_level = 1;
  Outcome o = evaluate_words(e, Code().num(1).num(2).num(3).op(78, 3));
  EXPECT_EQ(o.value, -2.5);
  EXPECT_NE(e.output().find("Number of arguments:   3"), std::string::npos);
  o = evaluate_words(e, Code().num(4).op(78, 1));
  EXPECT_EQ(o.value, -2.5);
  // A pending error in an argument: the function is not called.
  o = evaluate_words(e, Code().num(1).num(0).op(34).op(78, 1));
  EXPECT_EQ(o.status, 5);
  if (e->current_input) std::fclose(e->current_input);
  e->current_input = nullptr;
}

TEST(Evaluator, ExtremeArgumentsGiveStatusesNotFaults) {
  struct {
    const char *expr;
    int status;
  } cases[] = {{"@PHG(10, 3, -1e12, 1)", 5}, {"@PFS(2, 1e15, 3)", 0},  {"@PBN(0.5, -1e12, 3)", 5},
               {"@PPS(-1, 2)", 5},          {"@PEB(1e12, 2e12)", 0}, {"@PEL(1e12, 2e12)", 0},
               {"@LGM(1e300)", 0},          {"@YMD2STM(1e12, 1, 1, 0, 0, 0)", 5}, {"@STM2YR(1e300)", 5},
               {"@WRAP(1e300, 1e-300)", 5}, {"@WRAP(1e300, 3)", 0},  {"@ROUND(1e300, 14)", 0}};
  for (const auto &c : cases) {
    CompilerEngine e;
    ASSERT_TRUE(e.compile(std::string("X >= ") + c.expr + ";\n")) << c.expr << "\n" << e.output();
    EXPECT_EQ(evaluate_row(e, 1).status, c.status) << c.expr;
  }
}

TEST(Evaluator, CompiledDepthLimits) {
  // @SMAX of n arguments pushes all n before it runs: 509 run, 510 stop.
  for (int n : {509, 510}) {
    std::string text = "X >= @SMAX( 1";
    for (int i = 2; i <= n; ++i) text += (i % 20 == 0) ? ",\n 1" : ", 1";
    text += ");\n";
    CompilerEngine e;
    ASSERT_TRUE(e.compile(text)) << e.output();
    Outcome o = evaluate_row(e, 1);
    EXPECT_EQ(o.status, n == 509 ? 0 : 8) << n;
    if (n == 509) EXPECT_EQ(o.value, 1);
  }
}
