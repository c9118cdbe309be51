// The executor's services: message arguments and pending errors, the
// loaders and the format check, and the table, matrix and integral helpers
// over small compiled models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "exec_fixture.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/solve/links/links.h"

namespace {

MessageArgs args_with(int i, double r) {
  MessageArgs a;
  clearerr_(a);
  for (int k = 0; k < 4; ++k) a.intArgs[k] = i + k;
  for (int k = 0; k < 5; ++k) a.realArgs[k] = r + k;
  return a;
}

TEST(PendingErrors, RecordsGrowTo24Then48Then144AndUnpackAsFiled) {
  CompilerEngine e;
  void *ints = nullptr, *reals = nullptr;
  int count = 0, capacity = 0;
  std::vector<int32_t> markers(8, 0);
  const int expected[6] = {24, 48, 48, 48, 48, 144};
  for (int c = 0; c < 6; ++c) {
    ASSERT_EQ(recordpenderr3_(e.heap, e.w(), args_with(10 * c, 0.5 * c), 100 + c, 5 + c, ints, reals, count,
                              capacity, markers[size_t(c)], c % 2),
              1);
    EXPECT_EQ(capacity, expected[c]) << "filing " << c + 1;
    EXPECT_EQ(markers[size_t(c)], c + 1);
  }
  // Record 4 comes back whole; the texts of the record are left alone.
  MessageArgs out;
  clearerr_(out);
  std::memcpy(out.text1, "KEEP", 4);
  int line = 0, code = 0, flag = -7;
  unpackpenderr3_(e.heap, e.w(), out, line, code, ints, reals, 4, flag);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(line, 103);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(out.intArgs[0], 30);
  EXPECT_EQ(out.intArgs[3], 33);
  EXPECT_DOUBLE_EQ(out.realArgs[0], 1.5);
  EXPECT_DOUBLE_EQ(out.realArgs[4], 5.5);
  EXPECT_EQ(std::memcmp(out.text1, "KEEP", 4), 0);
  // Marker 0 names no record: nothing changes.
  code = -1;
  unpackpenderr3_(e.heap, e.w(), out, line, code, ints, reals, 0, flag);
  EXPECT_EQ(code, -1);
  rlsblkcm_(ints);
  rlsblkcm_(reals);
}

TEST(PendingErrors, ConditionalCopyKeepsWorkAreaArgumentsTheRecordLeavesEmpty) {
  CompilerEngine e;
  EngineWorkArea *wa = e.w();
  wa->MessageInt1 = 77;
  wa->MessageReal1 = 2.5;
  std::memset(wa->MessageText1, 'A', kTvrMaxLine);
  MessageArgs r;
  clearerr_(r);
  r.intArgs[0] = 9;
  r.realArgs[1] = 4.0;
  std::memcpy(r.text2, "FN", 2);
  eerrtolerrconditional_(e.heap, wa, r);
  EXPECT_EQ(wa->MessageInt0, 9);
  EXPECT_EQ(wa->MessageInt1, 77);       // integer argument 2 of the record is 0
  EXPECT_DOUBLE_EQ(wa->MessageReal1, 2.5);  // real argument 1 of the record is 0.0
  EXPECT_DOUBLE_EQ(wa->MessageReal2, 4.0);
  EXPECT_EQ(wa->MessageText1[0], 'A');  // 800 blanks are not copied
  EXPECT_EQ(std::memcmp(wa->MessageText2, "FN", 2), 0);
  // The unconditional copies move every field both ways.
  eerrtolerr_(e.heap, wa, r);
  EXPECT_EQ(wa->MessageInt1, 0);
  EXPECT_EQ(wa->MessageText1[0], ' ');
  MessageArgs back;
  clearerr_(back);
  wa->MessageReal5 = 6.0;
  lerrtoeerr_(e.heap, wa, back);
  EXPECT_EQ(back.intArgs[0], 9);
  EXPECT_DOUBLE_EQ(back.realArgs[4], 6.0);
  EXPECT_EQ(std::memcmp(back.text2, "FN", 2), 0);
}

TEST(FormatCheck, StateMachineCases) {
  struct Case {
    const char *text;
    bool numeric, ok;
    const char *after;
  } cases[] = {
      {"%10.2f", true, true, "%10.2f"}, {"%10.2F", true, true, "%10.2f"}, {"%s", true, false, "%s"},
      {"%S", false, true, "%s"},        {"%100f", true, false, nullptr},  {"%5.2fx", true, false, nullptr},
      {"%+-5f", true, false, nullptr},  {"%-10.3", true, true, nullptr},  {"%", true, true, nullptr},
      {"%8", false, true, nullptr},     {"%5.123e", true, false, nullptr}, {"10f", true, false, nullptr},
      {"% #8.2g", true, false, nullptr}, {"%#8.2G", true, true, nullptr},
  };
  for (const Case &c : cases) {
    char text[32];
    std::strcpy(text, c.text);
    EXPECT_EQ(formatok_(text, c.numeric), c.ok) << c.text;
    if (c.after) {
      EXPECT_STREQ(text, c.after) << c.text;
    }
  }
}

const char *kMatrixModel =
    "MODEL:\nSETS:\nR /1..2/;\nC3 /1..3/;\nF /1..4/: V;\nRR(R,R): A, S;\nRC(R,C3): B, B2;\nCR(C3,R): C;\n"
    "SQ(R,C3) | &1 #EQ# &2: W;\nENDSETS\nDATA:\nB = 1 2 3 4 5 6;\nB2 = 1 1 1 1 1 1;\nC = 1 0 0 1 1 1;\n"
    "S = 1 2 2 3;\nENDDATA\nEND\n";

TEST(Loaders, AttributeTakesAtMostItsMembersAndScalarSlotZeroDoesNothing) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile(kMatrixModel)) << e.output();
  const double ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  loadattribute_(e.heap, e.w(), e.attr("V"), ten, 10, 3);
  EXPECT_EQ(e.values("V"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(e.status("V", 4), 6);
  EXPECT_EQ(e.st().get(e.w()->elem_mark_block, e.element("V", 2)), 3);
  const double zero[4] = {9, 9, 9, 9};
  loadattribute_(e.heap, e.w(), e.attr("V"), zero, 0, 3);
  EXPECT_EQ(e.values("V"), (std::vector<double>{1, 2, 3, 4}));
  const double before = e.st().dget(e.w()->var_value_block, 1);
  loadscalar_(e.heap, e.w(), 0, 42.0, 1);
  EXPECT_EQ(e.st().dget(e.w()->var_value_block, 1), before);
}

TEST(Loaders, LastBlankInRangeAndStoredTexts) {
  CompilerEngine e;
  int h = 0, st = 0, n = 16;
  setblk_(1, n, e.heap, e.w(), h, st);
  ASSERT_EQ(st, 0);
  std::memcpy(e.st().chars(h), "AB CD\0\0\0", 8);
  EXPECT_EQ(findlastblankinrange_(e.heap, e.w(), h, 1, 5), 3);
  EXPECT_EQ(findlastblankinrange_(e.heap, e.w(), h, 4, 5), 6);
  EXPECT_EQ(findlastblankinrange_(e.heap, e.w(), h, 5, 4), 5);
  std::memcpy(e.st().chars(h), "AB\0", 3);
  char text[800];
  int length = 0;
  stringfromhandle_(e.heap, e.w(), h, text, length);
  EXPECT_EQ(length, 3);
  strfrmhp_(e.heap, e.w(), h, 1, text, length);
  EXPECT_EQ(length, 2);
  EXPECT_STREQ(text, "AB");
  // A text of 900 characters comes back cut to 799; stringfromhandle_ refuses it.
  int big = 1000, hb = 0;
  setblk_(1, big, e.heap, e.w(), hb, st);
  ASSERT_EQ(st, 0);
  std::memset(e.st().chars(hb), 'x', 900);
  e.st().chars(hb)[900] = '\0';
  strfrmhp_(e.heap, e.w(), hb, 1, text, length);
  EXPECT_EQ(length, 799);
  EXPECT_EQ(text[799], '\0');
  stringfromhandle_(e.heap, e.w(), hb, text, length);
  EXPECT_EQ(length, -1);
}

TEST(MatrixHelpers, ProductShapesAndSymmetry) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile(kMatrixModel)) << e.output();
  int A = e.attr("A"), B = e.attr("B"), C = e.attr("C"), B2 = e.attr("B2");
  // A (2 x 2) = B (2 x 3) x C (3 x 2).
  EXPECT_EQ(mtxmul_(e.heap, e.w(), A, B, C, 4), 0);
  EXPECT_EQ(e.values("A"), (std::vector<double>{4, 5, 10, 11}));
  EXPECT_EQ(e.st().get(e.w()->elem_mark_block, e.element("A", 1)), 4);
  // B 2 x 3 times C 2 x 3: the shapes do not agree and A stays.
  EXPECT_EQ(mtxmul_(e.heap, e.w(), A, B, B2, 4), 2);
  EXPECT_EQ(e.values("A"), (std::vector<double>{4, 5, 10, 11}));
  // A sparse set is refused.
  EXPECT_EQ(mtxmul_(e.heap, e.w(), A, e.attr("W"), C, 4), 2);
  EXPECT_TRUE(issquare_(e.heap, e.w(), e.set("RR")) & 1);
  EXPECT_FALSE(issquare_(e.heap, e.w(), e.set("RC")) & 1);
  EXPECT_TRUE(issymmetric_(e.heap, e.w(), e.attr("S")) & 1);
  EXPECT_FALSE(issymmetric_(e.heap, e.w(), A) & 1);
  EXPECT_EQ(getdimensionlength_(e.heap, e.w(), e.set("RC"), 2), 3);
  EXPECT_EQ(getdimensionlength_(e.heap, e.w(), e.set("F"), 1), 4);
  EXPECT_EQ(getdimensionlength_(e.heap, e.w(), e.set("F"), 2), -1);
  EXPECT_EQ(getdimensionlength_(e.heap, e.w(), e.set("RC"), 0), -1);
  EXPECT_EQ(getdimensionlength_(e.heap, e.w(), 999, 1), -1);
  // The attribute accessors read member order.
  EXPECT_EQ(getattrlength2_(e.heap, e.w(), B), 6);
  double v[6];
  int count = 0, status = 0;
  getattrvalues_(e.heap, e.w(), B, 0, count, v, status);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(v[5], 6);
  // With the non-zero option only values reaching CUTOFF are kept.
  const double tiny[6] = {1e-12, 0, 3, -1e-10, 0, -2};
  loadattribute_(e.heap, e.w(), B, tiny, 6, 0);
  getattrvalues_(e.heap, e.w(), B, 1, count, v, status);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], -2);
}

TEST(MatrixHelpers, VariableReferencesAboveTheScalarsFollowTheBlocks) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile(kMatrixModel)) << e.output();
  const int scalars = e.w()->scalar_elements;
  EvalStackEntry s[4] = {{}, {0, kindVariableRef, scalars, 0}, {0, kindVariableRef, scalars + 3, 0},
                         {0, kindNumber, scalars + 3, 0}};
  updatevarindexstack_(e.heap, e.w(), s, 3, 256);
  EXPECT_EQ(s[1].ref, scalars);
  EXPECT_EQ(s[2].ref, scalars + 259);
  EXPECT_EQ(s[3].ref, scalars + 3);
}

TEST(MatrixHelpers, TransposeTurnsRecordsIntoRuns) {
  CompilerEngine e;
  int h = 0, st = 0, n = 6, r = 0;
  setblk_(6, n, e.heap, e.w(), h, st);
  ASSERT_EQ(st, 0);
  for (int k = 0; k < 6; ++k) e.st().dput(h, k + 1, k + 1);
  transpose_(e.heap, e.w(), h, 2, 3, r);
  ASSERT_EQ(r, 0);
  std::vector<double> got;
  for (int k = 1; k <= 6; ++k) got.push_back(e.st().dget(h, k));
  EXPECT_EQ(got, (std::vector<double>{1, 4, 2, 5, 3, 6}));
  const int same = h;
  transpose_(e.heap, e.w(), h, 1, 6, r);
  EXPECT_EQ(h, same);
}

TEST(MatrixHelpers, QrandSeed) {
  const struct {
    double v;
    int seed;
  } cases[] = {{-12.7, 12}, {0, 777}, {0.5, 777}, {1e20, 2147483640}, {99, 99}};
  for (const auto &c : cases) EXPECT_EQ(seedqrand_(c.v), c.seed) << c.v;
}

TEST(TableCheck, ArgumentShapes) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\nSETS:\nA /1..2/: X;\nB /1..3/;\nC /1..2/;\nT(A,B,C): Y, Z;\nENDSETS\nEND\n"))
      << e.output();
  const int A = e.set("A"), B = e.set("B"), C = e.set("C"), X = e.attr("X"), Z = e.attr("Z"), T = e.set("T");
  struct Case {
    std::vector<int32_t> handles, kinds;
    std::vector<double> values;
    bool ok;
    int object, position, horizontal;
    std::vector<int> order;
  } cases[] = {
      // A one-index attribute alone.
      {{X}, {kindAttributeRef}, {0}, true, A, 1, 0, {1}},
      // The second attribute of a three-index set with its index sets reordered.
      {{Z, C, A, B}, {kindAttributeRef, kindSetRef, kindSetRef, kindSetRef}, {0, 0, 0, 0}, true, T, 2, 1, {3, 1, 2}},
      // Positions as numbers and a trailing horizontal position.
      {{T, 0, 0, 0, 0}, {kindSetRef, kindNumber, kindNumber, kindNumber, kindNumber}, {0, 2, 1, 3, 2}, true, T, 0,
       2, {2, 1, 3}},
      // The same set twice.
      {{Z, A, A, C}, {kindAttributeRef, kindSetRef, kindSetRef, kindSetRef}, {0, 0, 0, 0}, false, 0, 0, 0, {}},
      // A trailing number outside 1..d.
      {{T, 0, 0, 0, 0}, {kindSetRef, kindNumber, kindNumber, kindNumber, kindNumber}, {0, 1, 2, 3, 4}, false, 0, 0,
       0, {}},
      // Count and kind errors.
      {{Z, A, B}, {kindAttributeRef, kindSetRef, kindSetRef}, {0, 0, 0}, false, 0, 0, 0, {}},
      {{1}, {kindNumber}, {1}, false, 0, 0, 0, {}},
      {{X, 0}, {kindAttributeRef, kindNumber}, {0, 7}, true, A, 1, 7, {1}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    int object = -1, position = -1, horizontal = -1, order[48] = {};
    const bool ok = tablecheck_(e.heap, e.w(), int(c.handles.size()), c.handles.data(), c.kinds.data(),
                                c.values.data(), object, position, horizontal, order) &
                    1;
    EXPECT_EQ(ok, c.ok) << "case " << i;
    if (!c.ok || !ok) continue;
    EXPECT_EQ(object, c.object) << "case " << i;
    EXPECT_EQ(position, c.position) << "case " << i;
    EXPECT_EQ(horizontal, c.horizontal) << "case " << i;
    EXPECT_EQ(std::vector<int>(order, order + c.order.size()), c.order) << "case " << i;
  }
}

// Whole scripts: the statements these services enable.
TEST(ExecutorStatements, IntegralRunsItsProcedureAndRestoresXAndY) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\nPROCEDURE SQ:\n Y = X * X;\nENDPROCEDURE\nPROCEDURE SINE:\n Y = @SIN( X);\n"
                        "ENDPROCEDURE\nCALC:\n X = 5;\n Y = 7;\n R = @INTEGRAL( SQ, X, 0, 3, Y);\n"
                        " Z = @INTEGRAL( SQ, X, 2, 2, Y);\n S = @INTEGRAL( SINE, X, 0, @PI(), Y);\nENDCALC\nEND\n"))
      << e.output();
  EXPECT_DOUBLE_EQ(e.scalar_value("R"), 9.0);
  EXPECT_EQ(e.scalar_value("Z"), 0.0);
  EXPECT_NEAR(e.scalar_value("S"), 2.0, 1e-8);
  EXPECT_EQ(e.scalar_value("X"), 5.0);
  EXPECT_EQ(e.scalar_value("Y"), 7.0);
}

// The number of procedure runs shows the refinements: a constant stops
// after the second estimate (3 + 2 runs); a step never converges and stops
// after the twelfth (3 + 2 + 4 + ... + 4096 runs).
TEST(ExecutorStatements, IntegralRefinesAtLeastOnceAndAtMostElevenTimes) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\nPROCEDURE ONE:\n N = N + 1;\n Y = 1;\nENDPROCEDURE\nPROCEDURE STEP:\n"
                        " M = M + 1;\n Y = @IF( X #GT# 0.3, 1, 0);\nENDPROCEDURE\nCALC:\n N = 0;\n M = 0;\n"
                        " X = 0;\n Y = 0;\n R = @INTEGRAL( ONE, X, 0, 2, Y);\n S = @INTEGRAL( STEP, X, 0, 1, Y);\n"
                        "ENDCALC\nEND\n"))
      << e.output();
  EXPECT_DOUBLE_EQ(e.scalar_value("R"), 2.0);
  EXPECT_EQ(e.scalar_value("N"), 5);
  EXPECT_EQ(e.scalar_value("M"), 8193);
  EXPECT_NEAR(e.scalar_value("S"), 0.7, 1e-3);
}

TEST(ExecutorStatements, IntegralOfAConstantXIsAUsageError) {
  CompilerEngine e;
  EXPECT_FALSE(e.compile("MODEL:\nPROCEDURE SQ:\n Y = X * X;\nENDPROCEDURE\nCALC:\n Y = 0;\n"
                         " R = @INTEGRAL( SQ, 3, 0, 1, Y);\nENDCALC\nEND\n"));
  EXPECT_NE(e.output().find("Invalid use of @INTEGRAL."), std::string::npos) << e.output();
}

TEST(ExecutorStatements, DateVectorFillsAWholeAttribute) {
  ExecModel m;
  ASSERT_TRUE(m.compile("MODEL:\nSETS:\nD /1..7/: P;\nENDSETS\nEND\n")) << m.output();
  // P = @STM2YMDHMS( T) with P the whole attribute.
  ASSERT_EQ(m.run_words(cat({{155, m.attr("P")}, pushn(2678400 + 3723.5), {311, 1}}), -1, 3), 0);
  std::vector<double> p = m.values("P");
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[1], 2);  // February
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[4], 1);  // 01:02:03.5
  EXPECT_EQ(p[5], 2);
  EXPECT_DOUBLE_EQ(p[6], 3.5);
  EXPECT_EQ(m.status("P", 1), 6);
  EXPECT_EQ(m.st().get(m->elem_mark_block, m.element("P", 7)), 2);
}

// The chart statement hands its arguments to the chart preparation; with the
// shipped host it ends with error 108, and a pending error on an argument
// is reported first.
TEST(ExecutorStatements, ChartStatementsFailWithTheShippedHost) {
  ExecModel m;
  ASSERT_TRUE(m.compile("MODEL:\nSETS:\nP /1..3/: U;\nENDSETS\nDATA:\nU = 1 2 3;\nENDDATA\nEND\n")) << m.output();
  EXPECT_EQ(m.run_words({155, m.attr("U"), 256, 1}, -1), 108);
  // Eight arguments of a function chart fail before the chart is tried.
  std::vector<int32_t> eight;
  for (int k = 0; k < 8; ++k) eight.insert(eight.end(), {1, 0, 0});
  eight.insert(eight.end(), {268, 8});
  EXPECT_EQ(m.run_words(eight, -1), 110);
}

}  // namespace
