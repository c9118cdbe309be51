// Ranking and sorting of attributes, run-time set changes, and the matrix
// functions, run as CALC statements over a small model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exec_fixture.h"

namespace {

const char *kModel =
    "MODEL:\nSETS:\n S / C A B/: V, W, RK, SR;\n T / X1 X2/;\n LINKS( S, T) | &1 #GT# 5;\n"
    " R / 1..2/;\n K / 1..3/;\n RK2( R, K): A, AT2;\n KR( K, R): AT;\n RR( R, R): SQ, INV;\n"
    " KK( K, K): CK;\n PAIRS( R, K) | &1 #LE# &2: SP;\n OB / 1..4/: Y;\n OX( OB, K): X;\n"
    " EMP( OB) | &1 #GT# 10: YE;\n EK( EMP, K): QE;\n E;\n F;\n LK( S, T) | &1 #GT# 5: LV;\nENDSETS\n"
    "MIN = ERR + D;\nEND\n";

struct Calc : ExecModel {
  Calc() { EXPECT_TRUE(compile(kModel)); }
  std::vector<int32_t> a(const std::string &n) { return {155, attr(n)}; }
  std::vector<int32_t> v(const std::string &n) { return {2, var(n)}; }
  void fill(const std::string &att, const std::vector<double> &values) {
    for (size_t k = 0; k < values.size(); ++k) st().dput(wa->var_value_block, element(att, int(k) + 1), values[k]);
  }
  // A statement in statement mode.
  int calc(const std::vector<int32_t> &words) { return run_words(words, -1); }
};

TEST(ExecSets, RankAndSortAreStableThroughThePosition) {
  struct Case {
    std::vector<double> values;
    int kind;  // 4 ascending, -4 descending
    std::vector<double> rank, sort;
  } cases[] = {
      {{3, 1, 2}, 4, {3, 1, 2}, {2, 3, 1}},
      {{3, 1, 2}, -4, {1, 3, 2}, {1, 3, 2}},
      {{5, 5, 1}, 4, {2, 3, 1}, {3, 1, 2}},
      {{5, 5, 1}, -4, {1, 2, 3}, {1, 2, 3}},  // equal values keep their member order
  };
  for (const Case &c : cases) {
    Calc m;
    m.fill("V", c.values);
    const int v = m.attr("V");
    EXPECT_EQ(m.calc(cat({m.a("RK"), {154, 1, v, c.kind}})), 0);
    EXPECT_EQ(m.values("RK"), c.rank);
    EXPECT_EQ(m.status("RK", 1), 6);
    EXPECT_EQ(m.calc(cat({m.a("SR"), {305, 1, v, c.kind}})), 0);
    EXPECT_EQ(m.values("SR"), c.sort);
  }
  // Two keys: the second decides among members equal in the first.
  Calc m;
  m.fill("V", {1, 1, 0});
  m.fill("W", {9, 2, 5});
  EXPECT_EQ(m.calc(cat({m.a("RK"), {154, 2, m.attr("V"), 4, m.attr("W"), 4}})), 0);
  EXPECT_EQ(m.values("RK"), (std::vector<double>{3, 2, 1}));
  // Names: C, A, B rank 3, 1, 2; descending reverses.
  const int s = m.set("S");
  EXPECT_EQ(m.calc(cat({m.a("RK"), {154, 1, s, 1}})), 0);
  EXPECT_EQ(m.values("RK"), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(m.calc(cat({m.a("RK"), {154, 1, s, -1}})), 0);
  EXPECT_EQ(m.values("RK"), (std::vector<double>{1, 3, 2}));
}

TEST(ExecSets, RankAndSortCompileInCalc) {
  const std::string head = "MODEL:\nSETS:\n S / C A B/: V, RK, SR;\n T / 1..2/: Z;\nENDSETS\nDATA:\n V = 3 1 2;\nENDDATA\n";
  ExecModel m;
  ASSERT_TRUE(m.compile(head + "CALC:\n RK = @RANK( V);\n SR = @SORT( -V);\nENDCALC\nEND\n"));
  EXPECT_EQ(m.values("RK"), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(m.values("SR"), (std::vector<double>{1, 3, 2}));
  ExecModel names;
  ASSERT_TRUE(names.compile(head + "CALC:\n RK = @RANK( S);\nENDCALC\nEND\n"));
  EXPECT_EQ(names.values("RK"), (std::vector<double>{3, 1, 2}));
  // An argument of another set, a set after an attribute: refused.
  for (const char *bad : {"RK = @RANK( Z);", "RK = @RANK( V, S);"}) {
    ExecModel e;
    EXPECT_FALSE(e.compile(head + "CALC:\n " + bad + "\nENDCALC\nEND\n")) << bad;
  }
}

TEST(ExecSets, InsertIntoADerivedSet) {
  Calc m;
  const int links = m.set("LINKS");
  struct Case {
    std::vector<int32_t> args;
    int error;
  } cases[] = {
      {cat({pushstr("a"), pushstr("x2")}), 0},  // names compare upper-cased: (A, X2)
      {cat({pushn(1), pushn(2.0000001)}), 0},   // (C, X2)
      {cat({pushn(1), pushn(2)}), 116},         // already a member
      {cat({pushn(1), pushn(1.9999999)}), 117}, {cat({pushn(0), pushn(1)}), 117},
      {cat({pushn(4), pushn(1)}), 117},         {cat({pushn(2.5), pushn(1)}), 117},
      {cat({pushstr("Q"), pushn(1)}), 117},
  };
  int count = 0;
  for (const Case &c : cases) {
    EXPECT_EQ(m.calc(cat({c.args, {255, links}})), c.error);
    if (c.error == 0) ++count;
    EXPECT_EQ(m.size("LINKS"), count);
  }
  EXPECT_EQ(m.members("LINKS"), (std::vector<std::string>{"(A,X2)", "(C,X2)"}));
  // The duplicate's message names the member.
  EXPECT_EQ(m.calc(cat({pushstr("c"), pushstr("x2"), {255, links}})), 116);
  EXPECT_EQ(std::string(m.err.text1, 6), "(C,X2)");
  // A primitive set refuses; @NULLSET of a primitive set does nothing.
  EXPECT_EQ(m.calc(cat({pushstr("D"), {255, m.set("S")}})), 118);
  EXPECT_EQ(m.calc({334, m.set("S")}), 0);
  EXPECT_EQ(m.size("S"), 3);
  EXPECT_EQ(m.calc({334, links}), 0);
  EXPECT_EQ(m.size("LINKS"), 0);
}

// An inserted member's attribute elements are fresh and found by index.
TEST(ExecSets, InsertedMembersHaveAttributeElements) {
  Calc m;
  const int lk = m.set("LK");
  const int before = m->element_capacity;
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(m.calc(cat({pushn(i), pushn(2), {255, lk}})), 0);
  ASSERT_EQ(m.size("LK"), 3);
  std::vector<int> seen;
  for (int i = 1; i <= 3; ++i) {
    double idx[2] = {double(i), 2};
    int kinds[2] = {kindNumber, kindNumber}, e = 0;
    getvecvarindex_(m.heap, m.wa.get(), 1, lk, 0, idx, kinds, 2, e);
    ASSERT_GE(e, 1);
    EXPECT_LE(e, m->element_capacity);
    EXPECT_EQ(m.st().get(m->elem_mark_block, e), kTvrMaxInt);
    seen.push_back(e);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_GE(m->element_capacity, before);
}

// A run-time range fills an empty set; a set with members, or a range that
// cannot be made, ends the run with an execution error.
TEST(ExecSets, RunTimeRanges) {
  Calc m;
  auto packed_text = [](const std::string &t) {
    std::vector<int32_t> w = pushstr(t);
    return std::vector<int32_t>(w.begin() + 1, w.end());
  };
  auto range = [&](const std::string &set, const std::string &a, const std::string &b) {
    const int s = m.set(set);
    return m.calc(cat({{156, s, 323, s}, packed_text(a), packed_text(b)}));
  };
  EXPECT_EQ(range("E", "1", "3"), 0);
  EXPECT_EQ(m.members("E"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(range("E", "1", "4"), 137);
  EXPECT_EQ(range("F", "5", "7"), 117);
  EXPECT_EQ(m.size("F"), 0);
  // Compiled in a CALC section: set = 1..n and set = a..b.
  ExecModel c;
  ASSERT_TRUE(c.compile("MODEL:\nSETS:\n E;\n G;\nENDSETS\nCALC:\n E = 1..3;\n G = P1..P3;\nENDCALC\nEND\n"));
  EXPECT_EQ(c.members("E"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(c.members("G"), (std::vector<std::string>{"P1", "P2", "P3"}));
}

// A loop running over the set when a member is inserted also visits it.
TEST(ExecSets, InsertExtendsARunningLoop) {
  Calc m;
  const int links = m.set("LINKS");
  OwnFrame o(m, cat({pushn(2), pushn(1), {255, links}}), true);
  o.f.loopCount = 1;
  o.f.loops[1] = SetLoop{links, 0, 2, 0, 0, false};
  EXPECT_EQ(o.run(), 0);
  EXPECT_EQ(o.f.loops[1].members, 1);
}

TEST(ExecMatrix, TransposeProductAndShapes) {
  Calc m;
  m.fill("A", {1, 2, 3, 4, 5, 6});  // 2 x 3
  EXPECT_EQ(m.calc(cat({m.a("AT"), m.a("A"), {315, 1}})), 0);
  EXPECT_EQ(m.values("AT"), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(m.status("AT", 1), 6);
  // The same shape as the input is no transpose of a non-square matrix.
  EXPECT_EQ(m.calc(cat({m.a("AT2"), m.a("A"), {315, 1}})), 131);
  // SQ = A x AT: [[14, 32], [32, 77]].
  EXPECT_EQ(m.calc(cat({m.a("SQ"), m.a("A"), m.a("AT"), {320}})), 0);
  EXPECT_EQ(m.values("SQ"), (std::vector<double>{14, 32, 32, 77}));
  EXPECT_EQ(m.calc(cat({m.a("SQ"), m.a("AT"), m.a("AT"), {320}})), 135);
  EXPECT_EQ(m.calc(cat({m.a("SQ"), m.a("A"), {320}})), 135);
  // A set that is not dense is refused before any value is read.
  EXPECT_EQ(m.calc(cat({m.a("AT"), m.a("SP"), {315, 1}})), 131);
}

TEST(ExecMatrix, LibraryRoutinesAndTheirErrorVariable) {
  Calc m;
  m.fill("SQ", {1, 2, 2, 4});
  // A singular matrix: the error variable gets 1 and the run goes on;
  // without it, error 121 from "Matrix Routines" with the library's code.
  EXPECT_EQ(m.calc(cat({m.a("INV"), m.v("ERR"), m.a("SQ"), {314, 2}})), 0);
  EXPECT_EQ(m.scalar_value("ERR"), 1);
  EXPECT_EQ(m.calc(cat({m.a("INV"), m.a("SQ"), {314, 1}})), 121);
  EXPECT_EQ(std::string(m.err.text1, 15), "Matrix Routines");
  EXPECT_EQ(m.err.intArgs[0], 2598);
  // Its determinant is 0, which is no failure.
  EXPECT_EQ(m.calc(cat({m.v("D"), m.v("ERR"), m.a("SQ"), {316, 2}})), 0);
  EXPECT_EQ(m.scalar_value("D"), 0);
  EXPECT_EQ(m.scalar_value("ERR"), 0);
  // Usage errors, one per function.
  struct Case {
    std::vector<int32_t> words;
    int error;
  } cases[] = {
      {cat({m.a("INV"), m.a("SQ"), m.a("SQ"), m.a("SQ"), m.a("SQ"), m.a("SQ"), m.a("SQ"), {312, 6}}), 123},
      {cat({m.a("AT"), m.a("A"), {312, 1}}), 123},         // not square
      {cat({m.a("INV"), m.a("A"), {314, 1}}), 130},        // not square
      {cat({m.a("CK"), m.a("SQ"), {313, 1}}), 129},        // output of another size
      {cat({m.a("INV"), m.a("A"), {313, 1}}), 129},
      {cat({{170}, m.a("SQ"), {314, 1}}), 130},            // every output omitted
      {cat({m.a("INV"), pushstr("t"), {314, 1}}), 4},
      {cat({m.v("D"), m.a("A"), {316, 1}}), 18},           // determinant of a non-square matrix
      {cat({m.a("AT"), m.a("A"), m.a("A"), {327, 2}}), 140},  // Q not 2 x 2
  };
  for (const Case &c : cases) EXPECT_EQ(m.calc(c.words), c.error);
  // @CHOLESKY of a matrix that is not symmetric.
  m.fill("SQ", {2, 1, 0, 2});
  EXPECT_EQ(m.calc(cat({m.a("INV"), m.a("SQ"), {313, 1}})), 129);
}

// Matrix functions with one output compile in CALC sections: the target and
// the arguments are whole attributes.
TEST(ExecMatrix, CompiledInCalc) {
  const std::string head =
      "MODEL:\nSETS:\n R / 1..2/;\n K / 1..3/;\n RK2( R, K): A;\n KR( K, R): AT;\n RR( R, R): SQ;\nENDSETS\n"
      "DATA:\n A = 1 2 3 4 5 6;\nENDDATA\n";
  ExecModel m;
  ASSERT_TRUE(m.compile(head + "CALC:\n AT = @TRANSPOSE( A);\n SQ = @MTXMUL( A, AT);\n"
                               " AT = @QRAND( 5);\nENDCALC\nEND\n"));
  EXPECT_EQ(m.values("SQ"), (std::vector<double>{14, 32, 32, 77}));
  for (double x : m.values("AT")) EXPECT_TRUE(x >= 0 && x < 1) << x;
  // The determinant of a matrix that is not square does not compile; of a
  // square one it is a value: det [[14, 32], [32, 77]] = 54.
  ExecModel bad, library;
  EXPECT_FALSE(bad.compile(head + "CALC:\n D = @DETERMINANT( A);\nENDCALC\nEND\n"));
  EXPECT_EQ(bad->LastMessageNumber, 372);
  ASSERT_TRUE(library.compile(head + "CALC:\n AT = @TRANSPOSE( A);\n SQ = @MTXMUL( A, AT);\n"
                                     " D = 1 + @DETERMINANT( SQ);\nENDCALC\nEND\n"));
  EXPECT_NEAR(library.scalar_value("D"), 55, 1e-9);
}

// The library's matrix routines from CALC statements, against values worked
// by hand: eigenvectors stored one per column, the Cholesky factor's upper
// part zeroed, an error variable in place of an execution error.
TEST(ExecMatrix, LibraryResultsStoredBack) {
  const std::string head =
      "MODEL:\nSETS:\n R / 1..2/: LR, LI;\n K / 1..3/;\n RR( R, R): E, VR, VI, S, L, G, GINV, NPD, NL, Q;\n"
      " RK( R, K): B, BR;\n OB / 1..4/: Y, RES;\n P / 1/: COEF;\n OX( OB, P): X;\nENDSETS\nDATA:\n"
      " E = 2 1 0 3;\n S = 4 2 2 3;\n G = 4 7 2 6;\n NPD = 1 2 2 1;\n B = 1 2 3 4 5 6;\n Y = 2 4 3 6;\n"
      " X = 1 2 3 4;\nENDDATA\nCALC:\n";
  ExecModel m;
  ASSERT_TRUE(m.compile(head +
                        " LR, VR, LI, VI = @EIGEN( E);\n L = @CHOLESKY( S);\n GINV = @INVERSE( G);\n"
                        " D = @DETERMINANT( S);\n Q, BR = @QRFACTOR( B);\n"
                        " COEF, B0, RES, RSQ, FS, PV, VAR = @REGRESS( Y, X);\n"
                        " NL, ERR2 = @CHOLESKY( NPD);\nENDCALC\nEND\n")) << m->LastMessageNumber;
  // E = [[2, 1], [0, 3]]: eigenvalue 2 with vector (1, 0), 3 with (1, 1) / sqrt(2).
  const std::vector<double> lr = m.values("LR"), vr = m.values("VR");
  EXPECT_EQ(m.values("LI"), (std::vector<double>{0, 0}));
  EXPECT_EQ(m.values("VI"), (std::vector<double>{0, 0, 0, 0}));
  const int two = std::fabs(lr[0] - 2) < 1e-12 ? 0 : 1, three = 1 - two;
  EXPECT_NEAR(lr[size_t(two)], 2, 1e-12);
  EXPECT_NEAR(lr[size_t(three)], 3, 1e-12);
  EXPECT_NEAR(std::fabs(vr[size_t(two)]), 1, 1e-12);  // VR( 1, j): first components
  EXPECT_NEAR(vr[size_t(2 + two)], 0, 1e-12);          // VR( 2, j): second components
  EXPECT_NEAR(std::fabs(vr[size_t(three)]), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(vr[size_t(2 + three)], vr[size_t(three)], 1e-12);
  // S = L L': [[2, 0], [1, sqrt(2)]].
  const std::vector<double> l = m.values("L");
  EXPECT_EQ(l[1], 0);
  EXPECT_NEAR(l[0], 2, 1e-12);
  EXPECT_NEAR(l[2], 1, 1e-12);
  EXPECT_NEAR(l[3], std::sqrt(2.0), 1e-12);
  const std::vector<double> inv = m.values("GINV"), expected = {0.6, -0.7, -0.2, 0.4};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(inv[size_t(i)], expected[size_t(i)], 1e-12);
  EXPECT_NEAR(m.scalar_value("D"), 8, 1e-12);
  // Q R = B with R upper trapezoidal, |R( 1, 1)| = sqrt(17).
  const std::vector<double> q = m.values("Q"), r = m.values("BR"), b = m.values("B");
  EXPECT_EQ(r[3], 0);
  EXPECT_NEAR(std::fabs(r[0]), std::sqrt(17.0), 1e-12);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(q[size_t(2 * i)] * r[size_t(j)] + q[size_t(2 * i + 1)] * r[size_t(3 + j)], b[size_t(3 * i + j)], 1e-12);
  // Y on X: slope 1.1, intercept 1, residuals -0.1 0.8 -1.3 0.6, SSE 2.7 of
  // SST 8.75, F = 6.05 / 1.35 with 1 and 2 degrees of freedom.
  EXPECT_NEAR(m.values("COEF")[0], 1.1, 1e-12);
  EXPECT_NEAR(m.scalar_value("B0"), 1, 1e-12);
  const std::vector<double> res = m.values("RES"), want = {-0.1, 0.8, -1.3, 0.6};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(res[size_t(i)], want[size_t(i)], 1e-12);
  const double F = 6.05 / 1.35, t = std::sqrt(F);
  EXPECT_NEAR(m.scalar_value("RSQ"), 1 - 2.7 / 8.75, 1e-12);
  EXPECT_NEAR(m.scalar_value("FS"), F, 1e-9);
  EXPECT_NEAR(m.scalar_value("PV"), 1 - t / std::sqrt(t * t + 2), 1e-9);
  EXPECT_NEAR(m.scalar_value("VAR"), 1.35, 1e-12);
  // Not positive definite: the error variable, not an error.
  EXPECT_EQ(m.scalar_value("ERR2"), 1);
  // Without the error variable: error 124.
  ExecModel npd;
  EXPECT_FALSE(npd.compile(head + " L = @CHOLESKY( NPD);\nENDCALC\nEND\n"));
  EXPECT_EQ(npd->LastMessageNumber, 366);
}

TEST(ExecMatrix, RegressionShapes) {
  Calc m;
  // Y over 4 observations, X over 4 x 3, B over 3 members: valid.
  m.fill("X", {1, 2, 0, 0, 1, 3, 2, 0, 1, 1, 1, 1});
  m.fill("Y", {1, 2, 3, 4});
  EXPECT_EQ(m.calc(cat({m.a("W"), m.v("D"), m.a("Y"), m.a("X"), {318, 2}})), 0);
  struct Case {
    std::vector<int32_t> words;
  } cases[] = {
      {cat({m.a("W"), m.a("Y"), m.a("AT"), {318, 1}})},   // 6 is no multiple of 4
      {cat({m.a("W"), m.a("YE"), m.a("X"), {318, 1}})},   // no observations
      {cat({m.a("A"), m.a("Y"), m.a("X"), {318, 1}})},    // B of two dimensions
      {cat({m.v("D"), m.a("Y"), m.a("X"), {318, 1}})},    // a scalar B for three parameters
      {cat({m.a("W"), m.a("W"), m.a("Y"), m.a("X"), {318, 2}})},  // b0 no variable
  };
  for (const Case &c : cases) EXPECT_EQ(m.calc(c.words), 128);
}

TEST(ExecMatrix, QuasiRandomFill) {
  Calc m;
  EXPECT_EQ(m.calc(cat({m.a("A"), pushn(7), {319, 1}})), 0);
  std::vector<double> values = m.values("A");
  for (double x : values) {
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
  }
  // Without a seed the time serves.
  EXPECT_EQ(m.calc(cat({m.a("A"), {319, 0}})), 0);
  EXPECT_EQ(m.calc(cat({m.v("D"), pushn(7), {319, 1}})), 132);
  EXPECT_EQ(m.calc(cat({m.a("SP"), pushn(7), {319, 1}})), 134);
  EXPECT_EQ(m.calc(cat({m.a("V"), pushn(7), {319, 1}})), 18);
  EXPECT_EQ(m.calc(cat({m.a("A"), pushn(7), pushn(7), {319, 1}})), 133);
  // A first parent without members: nothing to fill, no error.
  EXPECT_EQ(m.calc(cat({m.a("QE"), pushn(7), {319, 1}})), 0) << m.size("EMP") << " " << m.size("EK");
}

}  // namespace
