// The row evaluator on compiled models and on hand-written code: what it
// writes for rows, set loops and markers, what it computes while generating,
// and the statuses that end a row.
#include <cmath>
#include <cstring>

#include "generator_fixture.h"

namespace {

std::vector<int32_t> num(double v) {
  int32_t w[2];
  std::memcpy(w, &v, 8);
  return {1, w[0], w[1]};
}

struct RowResult {
  int status = -1;
  std::vector<int32_t> words;
  std::vector<double> consts;
  int shape = 0;
};

// Evaluates hand-written code as one row with exec_p_.
RowResult run_p(ScalarEngine &e, const std::vector<int32_t> &code, std::vector<int> frame = {}) {
  e.load_words(code);
  RowResult r;
  int stage = 0, mark = 0, count = 0, constCount = 0;
  int32_t *list = nullptr;
  double *consts = nullptr;
  exec_p_(e.heap, e.wa.get(), 1, frame.data(), int(frame.size()), stage, r.shape, mark, list, count, consts,
          constCount, r.status);
  if (list) r.words.assign(list + 2, list + count);  // without the row marker
  if (consts) r.consts.assign(consts, consts + constCount);
  std::free(list);
  std::free(consts);
  return r;
}

// Code that computes expr while generating and writes the constant 1 only
// when the value equals `expected`.
std::vector<int32_t> check_value(std::vector<int32_t> expr, double expected) {
  std::vector<int32_t> c = {-5};
  c.insert(c.end(), expr.begin(), expr.end());
  std::vector<int32_t> e = num(expected);
  c.insert(c.end(), e.begin(), e.end());
  c.push_back(36);
  c.push_back(-4);
  c.push_back(9);
  int operandAt = int(c.size()) + 1;  // 1-based position of the jump operand
  c.push_back(0);
  std::vector<int32_t> one = num(1);
  c.insert(c.end(), one.begin(), one.end());
  int endAt = int(c.size()) + 1;
  c[size_t(operandAt - 1)] = endAt - operandAt;
  c.push_back(0);
  c.push_back(0);
  return c;
}

std::vector<int32_t> cat(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

// Values computed while generating, each compared inside a condition.
TEST(RowEvaluatorCompute, GenerationTimeValues) {
  struct Case {
    const char *what;
    std::vector<int32_t> expr;
    double expected;
  } cases[] = {
      {"(-2)^3", cat({num(-2), num(3), {35}}), -8},
      {"(-2)^2", cat({num(-2), num(2), {35}}), 4},
      {"10^300", cat({num(10), num(300), {35}}), 1e300},
      {"@EXP(-800)", cat({num(-800), {56}}), 0},
      {"@FLOOR(-1.5)", cat({num(-1.5), {72}}), -1},
      {"@UNIFINV(0.5,2,4)", cat({num(0.5), num(2), num(4), {118}}), 3},
      {"@SIGNPOWER(-2,2)", cat({num(-2), num(2), {332}}), -4},
      {"@WRAP(7,3)", cat({num(7), num(3), {74}}), 1},
      {"@SMAX(3,9,4)", cat({num(3), num(9), num(4), {75, 3}}), 9},
      {"@IF(0,5,6)", cat({num(0), num(5), num(6), {80}}), 6},
      {"@MULTINV(0.5, .2,.4,.4, 10,20,30)",
       cat({num(0.5), num(0.2), num(0.4), num(0.4), num(10), num(20), num(30), {119, 7}}), 20},
  };
  for (const Case &c : cases) {
    ScalarEngine e;
    RowResult r = run_p(e, check_value(c.expr, c.expected));
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.consts, std::vector<double>{1.0}) << c.what;
  }
}

// Arithmetic outside a function's domain ends the row with status 5 and
// records where; the faults 0/0 and a zero MOD/WRAP divisor too.
TEST(RowEvaluatorCompute, DomainErrorsEndTheRow) {
  struct Case {
    const char *what;
    std::vector<int32_t> expr;
  } cases[] = {
      {"(-2)^0.5", cat({num(-2), num(0.5), {35}})}, {"0^0", cat({num(0), num(0), {35}})},
      {"10^400", cat({num(10), num(400), {35}})},   {"@EXP(710)", cat({num(710), {56}})},
      {"1/0", cat({num(1), num(0), {34}})},         {"0/0", cat({num(0), num(0), {34}})},
      {"@MOD(5,0)", cat({num(5), num(0), {84}})},   {"@WRAP(5,0)", cat({num(5), num(0), {74}})},
      {"@LOG(0)", cat({num(0), {55}})},             {"@SQRT(-1)", cat({num(-1), {81}})},
  };
  for (const Case &c : cases) {
    ScalarEngine e;
    e->gen_maps.failure_claimed = 0;
    RowResult r = run_p(e, check_value(c.expr, 0));
    EXPECT_EQ(r.status, 5) << c.what;
    EXPECT_GT(e->gen_maps.error_position1, 1) << c.what;
    EXPECT_EQ(e->gen_maps.error_position1, e->gen_maps.error_position2) << c.what;
  }
}

// Texts: two texts join; a text where a number is required is status 15.
TEST(RowEvaluatorCompute, TextOperands) {
  ScalarEngine e;
  auto text = [](const char *t) {
    std::vector<int32_t> w = {13, int32_t(std::strlen(t))};
    int32_t packed[4] = {};
    std::memcpy(packed, t, std::strlen(t));
    for (size_t i = 0; i < (std::strlen(t) + 3) / 4; ++i) w.push_back(packed[i]);
    return w;
  };
  EXPECT_EQ(run_p(e, cat({{-5}, text("AB"), text("CD"), {31, -4, 0, 0}})).status, 0);
  RowResult bad = run_p(e, check_value(cat({text("AB"), num(1), {31}}), 0));
  EXPECT_EQ(bad.status, 15);
  RowResult neg = run_p(e, check_value(cat({text("AB"), {21}}), 0));
  EXPECT_EQ(neg.status, 15);
}

// Limits and internal stops: 61 index values, 21 loops, 257 texts, an
// unknown opcode, and PUSHZ with an operand other than 1 (an internal stop
// that fails the row, never the process).
TEST(RowEvaluatorLimits, StatusesOfTheTable) {
  ScalarEngine e;
  std::vector<int> frame61(61, 1), frame60(60, 1);
  EXPECT_EQ(run_p(e, {0, 0}, frame61).status, 4);
  EXPECT_EQ(run_p(e, {0, 0}, frame60).status, 0);
  EXPECT_EQ(run_p(e, {337, 0, 0}).status, 14);
  e->gen_maps.internal_stop = nullptr;
  EXPECT_EQ(run_p(e, {5, 2, 0, 0}).status, 90);
  EXPECT_STREQ(e->gen_maps.internal_stop, "MULTIPLE 0 PUSH");
  std::vector<int32_t> texts;
  for (int i = 0; i < 257; ++i) texts.insert(texts.end(), {13, 1, 'A'});
  texts.insert(texts.end(), {0, 0});
  EXPECT_EQ(run_p(e, texts).status, 6);
  std::vector<int32_t> texts256(texts.begin() + 3, texts.end());
  EXPECT_EQ(run_p(e, texts256).status, 0);
  // PUSHSETN: status 13 with the set recorded.
  e->gen_maps.failure_claimed = 0;
  EXPECT_EQ(run_p(e, {15, 7, 0, 0}).status, 13);
  EXPECT_EQ(e->gen_maps.error_set, 7);
  // Row shapes.
  EXPECT_EQ(run_p(e, {251, 0, 0}).shape, 1);
  EXPECT_EQ(run_p(e, {252, 0, 0}).shape, 2);
}

// A row without loops: the marker pair, then the row's instructions.
TEST(RowEvaluatorEmit, PlainRowsOfTheTinyLp) {
  ScalarEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nEND\n"));
  e.add_plain_rows();
  ASSERT_EQ(e.rows.size(), 3u);
  e.file();
  ASSERT_EQ(e->gen_maps.generated_vars, 2);
  ASSERT_EQ(e.scalarize(1), 0);
  const ScalarRowList &l = e->scalar;
  EXPECT_EQ(e.words(l.obj_start, l.obj_length), (std::vector<int32_t>{1070, -101, 1063, 0, 1017, 1063, 1, 1002}));
  EXPECT_EQ(l.obj_sense, 1);
  ASSERT_EQ(l.row_count, 2);
  EXPECT_EQ(e.words(l.row_start[0], l.row_length[0]),
            (std::vector<int32_t>{1070, -101, 1063, 0, 1062, 0, 1063, 1, 1003, 1001, 1062, 1, 1002}));
  EXPECT_EQ(e.words(l.row_start[1], l.row_length[1]),
            (std::vector<int32_t>{1070, -101, 1062, 2, 1063, 0, 1003, 1063, 1, 1001, 1062, 3, 1002}));
  EXPECT_EQ(e.constants(), (std::vector<double>{2, 4, 3, 6}));
  EXPECT_EQ(std::string(l.row_type, 2), "LL");
  EXPECT_EQ(std::string(l.var_type, 3), "CCC");
  EXPECT_EQ(l.var_upper[2], 1e307);
}

namespace {

// The rows of a compiled model, scalarized in one thread; status and lists.
struct Compiled {
  ScalarEngine e;
  int status = -1;
  explicit Compiled(const std::string &model) {
    if (!e.compile(model)) return;
    e.add_plain_rows();
    e.file();
    status = e.scalarize(1);
  }
  std::vector<int32_t> objective() { return e.words(e->scalar.obj_start, e->scalar.obj_length); }
};

int count_pairs(const std::vector<int32_t> &w, int code, int operand) {
  int n = 0;
  for (size_t i = 0; i + 1 < w.size(); ++i)
    if (w[i] == code && w[i + 1] == operand) ++n;
  return n;
}

}  // namespace

// An @MAX loop over 300 members combines 128 values at a time: MAX 128
// twice, then MAX 46 at the loop's end.
TEST(RowEvaluatorEmit, MaxLoopCombinesByHundredTwentyEight) {
  Compiled c("MODEL:\nSETS:\n S /1..300/: X;\nENDSETS\n MIN = @MAX( S( I): X( I));\nEND\n");
  ASSERT_EQ(c.status, 0);
  std::vector<int32_t> w = c.objective();
  EXPECT_EQ(count_pairs(w, 1058, 128), 2);
  EXPECT_EQ(count_pairs(w, 1058, 46), 1);
  EXPECT_EQ(count_pairs(w, 1063, 299), 1);
}

// Loop conditions are decided while generating; an empty @SUM leaves its
// start 0, an empty @MAX is vacuous (status 12); a subscript past the last
// member refers to nothing (the constant 0).
TEST(RowEvaluatorEmit, ConditionsEmptyLoopsAndOutOfRangeSubscripts) {
  const std::string sets = "MODEL:\nSETS:\n S /1..3/: X;\nENDSETS\n";
  Compiled sum(sets + " MIN = @SUM( S( I) | I #GT# 1: X( I));\nEND\n");
  ASSERT_EQ(sum.status, 0);
  EXPECT_EQ(sum.objective(), (std::vector<int32_t>{1070, -101, 1062, 0, 1063, 1, 1001, 1063, 2, 1001}));
  Compiled empty(sets + " MIN = @SUM( S( I) | I #GT# 5: X( I));\nEND\n");
  ASSERT_EQ(empty.status, 0);
  EXPECT_EQ(empty.objective(), (std::vector<int32_t>{1070, -101, 1062, 0}));
  Compiled vacuous(sets + " MIN = @MAX( S( I) | I #GT# 5: X( I));\nEND\n");
  EXPECT_EQ(vacuous.status, 12);
  Compiled past(sets + " MIN = @SUM( S( I): X( I + 1));\nEND\n");
  ASSERT_EQ(past.status, 0);
  EXPECT_EQ(count_pairs(past.objective(), 1063, 1), 1);
  EXPECT_EQ(count_pairs(past.objective(), 1063, 2), 1);
  EXPECT_EQ(count_pairs(past.objective(), 1063, 0), 0);
  std::vector<double> k = past.e.constants();
  EXPECT_EQ(k, (std::vector<double>{0, 0}));
  // @LOG of 0 in a condition is an arithmetic error.
  Compiled log0(sets + " MIN = @SUM( S( I) | @LOG( I - 1) #GT# 0: X( I));\nEND\n");
  EXPECT_EQ(log0.status, 5);
}

// Functions in a row body are written, never computed: the operator ^ as
// POWER alone, @POW with its marker, the distributions by their codes.
TEST(RowEvaluatorEmit, FunctionsAreWrittenWithTheirCodes) {
  Compiled c(
      "MODEL:\n MIN = X ^ Y + @POW( X, Y) + @LOG( X) + @PEXPOPDF( 2, X) + @PLOGNPDF( 1, 2, X) + "
      "@PLOGNCDF( 1, 2, X);\n X + Y >= 1;\nEND\n");
  ASSERT_EQ(c.status, 0);
  std::vector<int32_t> w = c.objective();
  std::vector<int32_t> pow = {1063, 0, 1063, 1, 1005, 1063, 0, 1063, 1, 1005, 1070, -201, 1001};
  EXPECT_NE(std::search(w.begin(), w.end(), pow.begin(), pow.end()), w.end()) << ::testing::PrintToString(w);
  for (int code : {1021, 1143, 1152, 1121}) EXPECT_NE(std::find(w.begin(), w.end(), code), w.end()) << code;
  // The function form of the power (opcode 82) carries the marker pair.
  ScalarEngine h;
  RowResult r = run_p(h, cat({num(2), num(3), {82, 0, 0}}));
  EXPECT_EQ(r.words, (std::vector<int32_t>{1062, 0, 1062, 1, 1005, 1070, -201}));
}
