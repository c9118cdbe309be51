// The model compiler on small texts and on the script corpus: the words of
// typical statements, the set, attribute, name and row tables that SETS and
// DATA sections fill, the solver-native syntax, and the numbered messages
// and lines of malformed texts.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "compiler_fixture.h"

namespace {

using W = std::vector<int32_t>;

W dbl(double d) {
  int32_t w[2];
  dp2int_(d, w);
  return {w[0], w[1]};
}
W cat(std::initializer_list<W> parts) {
  W out;
  for (const W &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
W pushn(double d) { return cat({{OP_PUSHN}, dbl(d)}); }

std::string corpus_dir() { return std::string(VARKO_SHARED_DATA) + "/../tevro-corpus"; }

// The model text of a corpus script: from MODEL: to END, CALC sections left out.
std::string corpus_model(const std::string &file, bool withCalc = false) {
  std::ifstream in(corpus_dir() + "/" + file);
  std::string line, out;
  bool inModel = false, inCalc = false;
  while (std::getline(in, line)) {
    std::string t = line;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.pop_back();
    size_t a = t.find_first_not_of(' ');
    std::string trimmed = a == std::string::npos ? "" : t.substr(a);
    if (!inModel) {
      if (trimmed == "MODEL:") inModel = true;
      else continue;
    }
    if (!withCalc && trimmed.rfind("CALC:", 0) == 0) inCalc = true;
    if (!inCalc) out += line + "\n";
    if (inCalc && trimmed.rfind("ENDCALC", 0) == 0) inCalc = false;
    if (trimmed == "END") break;
  }
  return out;
}

struct InDir {
  char saved[4096];
  explicit InDir(const std::string &dir) {
    if (!getcwd(saved, sizeof saved)) saved[0] = 0;
    if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "no folder " << dir;
  }
  ~InDir() {
    if (saved[0] && chdir(saved) != 0) std::perror("chdir");
  }
};

}  // namespace

// ---- The words of the statements --------------------------------------------

struct CodeCase {
  const char *name;
  const char *text;  // one model; the expression checked is the last one
  int unarym;
  W words;           // BEGROW and LINEMARK pairs left out
};

class CompiledWords : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CompiledWords, AreExactlyTheStatedWords) {
  const CodeCase &c = GetParam();
  CompilerEngine e;
  e->settings.UNARYM = c.unarym;
  ASSERT_TRUE(e.compile(c.text)) << e.output();
  ASSERT_GE(e.expressions(), 1);
  EXPECT_EQ(e.body(e.expressions()), c.words);
}

// Scalars are numbered in order of first use; S is set 1 and X its attribute.
const CodeCase kCodeCases[] = {
    {"unary_minus_high", "MAX = -2^2;", 1, cat({pushn(2), {OP_NEGATE}, pushn(2), {OP_POW, OP_ENDROW, ROW_MAX}})},
    {"unary_minus_low", "MAX = -2^2;", 0, cat({pushn(2), pushn(2), {OP_POW, OP_NEGATE, OP_ENDROW, ROW_MAX}})},
    {"left_associative", "A - B - C >= 0;", 1,
     cat({{OP_PUSHV, 1, OP_PUSHV, 2, OP_SUB, OP_PUSHV, 3, OP_SUB}, pushn(0), {OP_SUB, OP_ENDROW, ROW_GE}})},
    {"power_left", "A ^ B ^ C >= 0;", 1,
     cat({{OP_PUSHV, 1, OP_PUSHV, 2, OP_POW, OP_PUSHV, 3, OP_POW}, pushn(0), {OP_SUB, OP_ENDROW, ROW_GE}})},
    {"not_binds_operand", "#NOT# A #AND# B >= 0;", 1,
     cat({{OP_PUSHV, 1, OP_NOT, OP_PUSHV, 2, OP_AND}, pushn(0), {OP_SUB, OP_ENDROW, ROW_GE}})},
    {"convexity_marker", "A + B =C= C;", 1,
     {OP_PUSHV, 1, OP_PUSHV, 2, OP_QCONVEXROW, OP_ADD, OP_PUSHV, 3, OP_SUB, OP_ENDROW, ROW_EQ}},
    {"constraint", "X + Y <= 10;", 1, cat({{OP_PUSHV, 1, OP_PUSHV, 2, OP_ADD}, pushn(10), {OP_SUB, OP_ENDROW, ROW_LE}})},
    {"objective", "MAX = 3 * X;", 1, cat({pushn(3), {OP_PUSHV, 1, OP_MUL, OP_ENDROW, ROW_MAX}})},
    {"named_row", "[R1] X >= 1;", 1, cat({{OP_ROWNAME, 1, OP_PUSHV, 1}, pushn(1), {OP_SUB, OP_ENDROW, ROW_GE}})},
    {"function_in_model", "MAX = @ABS( X);", 1, {OP_PUSHV, 1, 51, OP_NOPCLOSE, 45, OP_ENDROW, ROW_MAX}},
    {"parenthesis", "MAX = ( A + B);", 1, {OP_PUSHV, 1, OP_PUSHV, 2, OP_ADD, OP_NOPCLOSE, 44, OP_ENDROW, ROW_MAX}},
    {"bound_declaration", "@BND( 0, X, 10);", 1,
     cat({pushn(0), {OP_PUSHV, 1}, pushn(10), {OP_BND, OP_ENDROW, ROW_DECL}})},
    {"zero_argument_function", "MAX = @PI();", 1, {109, OP_NOPCLOSE, 107, OP_ENDROW, ROW_MAX}},
    // The function @POW( has its own code beside the operator ^.
    {"power_function", "MAX = @POW( X, 2);", 1, cat({{OP_PUSHV, 1}, pushn(2), {82, OP_NOPCLOSE, 76, OP_ENDROW, ROW_MAX}})},
    {"corpus_c1_objective", "MODEL:\n TITLE 'Tiny LP';\n MIN = - X1 - X2;\nEND\n", 1,
     {OP_PUSHV, 1, OP_NEGATE, OP_PUSHV, 2, OP_SUB, OP_ENDROW, ROW_MIN}},
};
INSTANTIATE_TEST_SUITE_P(Statements, CompiledWords, ::testing::ValuesIn(kCodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Compiler, WritesTheFramingAndLineMarks) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n TITLE 'Tiny LP';\n MIN = - X1 - X2;\nEND\n")) << e.output();
  ASSERT_EQ(e.expressions(), 1);
  EXPECT_EQ(e.expression(1), (W{OP_BEGROW, OP_LINEMARK, 3, OP_PUSHV, 1, OP_NEGATE, OP_PUSHV, 2, OP_SUB, OP_ENDROW, -2}));
  std::string title;
  gettitle_(e.heap, e.w(), title);
  EXPECT_EQ(title, "Tiny LP");
  // A statement over two lines is marked once per new line; [R] always marks.
  CompilerEngine f;
  ASSERT_TRUE(f.compile("MODEL:\n[R] X\n + Y >= 1;\nEND\n")) << f.output();
  EXPECT_EQ(f.expression(1), cat({{OP_BEGROW, OP_LINEMARK, 2, OP_ROWNAME, 1, OP_LINEMARK, 2, OP_PUSHV, 1,
                                   OP_LINEMARK, 3, OP_PUSHV, 2, OP_ADD},
                                  pushn(1), {OP_SUB, OP_ENDROW, ROW_GE}}));
}

TEST(Compiler, SumTermIsNineteenWords) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S / A B /: X; ENDSETS\nMAX = @SUM( S: X);")) << e.output();
  ASSERT_EQ(e.expressions(), 1);
  W sum = {OP_PUSHZ, 1,      OP_SETUP, 1, OP_GETNEXT, 13,     OP_LINEMARK, 2,       OP_BEGSUBSCR, OP_PUSHX,
           1,        OP_ENDSUBSCR, OP_PUSHS, 1, 1,     OP_ADD, OP_GOTO,     -13,     OP_POPSET};
  ASSERT_EQ(sum.size(), 19u);
  EXPECT_EQ(e.expression(1), cat({{OP_BEGROW, OP_LINEMARK, 2}, sum, {OP_ENDROW, ROW_MAX}}));
}

TEST(Compiler, CompilesTheSolverNativeSyntax) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MAX 2 X + Y ST\nC1) X - 3 Y >= -4\n7) 0 X + Y <= 2\nEND\nINTEGER X\nSUB Y 10\n")) << e.output();
  ASSERT_GE(e.expressions(), 5);
  EXPECT_EQ(e.body(1), cat({pushn(2), {OP_PUSHV, 1, OP_MUL, OP_PUSHV, 2, OP_ADD, OP_ENDROW, ROW_MAX}}));
  EXPECT_EQ(e.body(2), cat({{OP_ROWNAME, 1, OP_PUSHV, 1}, pushn(3), {OP_PUSHV, 2, OP_MUL, OP_SUB}, pushn(4),
                            {OP_NEGATE, OP_SUB, OP_ENDROW, ROW_GE}}));
  // A zero coefficient writes nothing; a numbered label is skipped.
  EXPECT_EQ(e.body(3), cat({{OP_PUSHV, 2}, pushn(2), {OP_SUB, OP_ENDROW, ROW_LE}}));
  EXPECT_EQ(e.body(4), (W{OP_PUSHV, 1, OP_BIN, OP_ENDROW, ROW_DECL}));
  EXPECT_EQ(e.body(5), cat({{OP_PUSHV, 2}, pushn(10), {OP_SUBND, OP_ENDROW, ROW_DECL}}));
  // A row with no term has 0 as its left side; FREE with a number is refused.
  CompilerEngine f;
  ASSERT_TRUE(f.compile("MAX X\nST\n0 X <= 5\nEND\n")) << f.output();
  EXPECT_EQ(f.body(2), cat({pushn(0), pushn(5), {OP_SUB, OP_ENDROW, ROW_LE}}));
  CompilerEngine g;
  EXPECT_FALSE(g.compile("MAX X\nST\nX <= 5\nEND\nFREE 3\n"));
  EXPECT_EQ(g->LastMessageNumber, 11);
  CompilerEngine h;
  h->model_syntax = 1;
  EXPECT_FALSE(h.compile("MAX X <= 3\nEND\n"));
  EXPECT_EQ(h->LastMessageNumber, 22);
}

TEST(Compiler, ConstantsReadBackBitForBit) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("X >= 0.1;\nY >= 1e-300;\nZ >= 123456789.123456789;\n")) << e.output();
  double want[3] = {0.1, 1e-300, 123456789.123456789};
  for (int i = 1; i <= 3; ++i) {
    W b = e.body(i);
    EXPECT_EQ(int2dp_(b.data() + 3), want[i - 1]);
  }
}

TEST(Compiler, MarksExpressionsThreadSafeUnlessTheyUseSharedState) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S / A B /: X; ENDSETS\n@FOR( S( I): X( I) >= 1);\n@FOR( S( I): @SOS1( 'G', X( I)));\n"
                        "MAX = @SUM( S( I): X( I));\n"))
      << e.output();
  ASSERT_EQ(e.expressions(), 3);
  EXPECT_TRUE(e.thread_safe(1));
  EXPECT_FALSE(e.thread_safe(2));
  EXPECT_TRUE(e.thread_safe(3));
}

TEST(Compiler, SplitsLoopsOverRepeatedIndices) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: R / A B /; C / U V /: X; NZ( R, C); ENDSETS\n"
                        "@FOR( R( I): @SUM( NZ( I, J): X( J)) <= 1);\n"))
      << e.output();
  W b = e.body(1);
  // The inner loop runs over C (set 2) and tests membership of (I, J) in NZ.
  W test = {OP_BEGCND, OP_STOPGEN, OP_PUSHX, 1, OP_PUSHX, 2, OP_BEGINGEN, OP_IN, 3, OP_ENDCND};
  EXPECT_NE(std::search(b.begin(), b.end(), test.begin(), test.end()), b.end());
  W setup = {OP_SETUP, 2};
  EXPECT_NE(std::search(b.begin(), b.end(), setup.begin(), setup.end()), b.end());
  CompilerEngine f;
  f->settings.LOOPOP = 0;
  ASSERT_TRUE(f.compile("SETS: R / A B /; C / U V /: X; NZ( R, C); ENDSETS\n"
                        "@FOR( R( I): @SUM( NZ( I, J): X( J)) <= 1);\n"))
      << f.output();
  W b2 = f.body(1);
  W setup3 = {OP_SETUP, 3};
  EXPECT_NE(std::search(b2.begin(), b2.end(), setup3.begin(), setup3.end()), b2.end());
}

// ---- Sets, data and names -----------------------------------------------------

TEST(Compiler, DeclaresSetsWithRangesListsAndConditions) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS:\n S / 1..5 /;\n L / A, B C /: W;\n M / FRI..MON /;\n"
                        " D( L, L) | &1 #LT# &2;\n E( L, S) / A 2 C 5 /;\nENDSETS\n"))
      << e.output();
  EXPECT_EQ(e.members("S"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(e.members("L"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(e.members("M"), (std::vector<std::string>{"FRI", "SAT", "SUN", "MON"}));
  EXPECT_EQ(e.members("D"), (std::vector<std::string>{"(A,B)", "(A,C)", "(B,C)"}));
  EXPECT_EQ(e.members("E"), (std::vector<std::string>{"(A,2)", "(C,5)"}));
  EXPECT_EQ(e.expressions(), 0);  // the condition left no code in the model
  int d = e.set("D");
  int q = e.field(&SetTable::cond_start, d);
  ASSERT_EQ(e.field(&SetTable::cond_start, d + 1) - q, 5);
  const int32_t *cond = tvr_block(e.heap, e.w(), e->sets.cond_code) + q - 1;
  EXPECT_EQ(W(cond, cond + 5), (W{OP_PUSHATX, 1, OP_PUSHATX, 2, 40}));
}

TEST(Compiler, StoresDataValuesOmissionsAndBroadcasts) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S / A B C /: X, Y, Z; ENDSETS\nDATA:\n X = 1, , 3;\n Y = 7;\n Z = ?;\n N = -2.5;\n"
                        "ENDDATA\n"))
      << e.output();
  EXPECT_EQ(e.value("X", 1), 1);
  EXPECT_EQ(e.status("X", 2), 0);
  EXPECT_EQ(e.value("X", 3), 3);
  EXPECT_EQ(e.values("Y"), (std::vector<double>{7, 7, 7}));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.status("Z", k), 5);
  EXPECT_EQ(e->runtime_data_count, 3);
  EXPECT_EQ(e.scalar_value("N"), -2.5);
  // INIT values reach decision variables only.
  CompilerEngine f;
  ASSERT_TRUE(f.compile("DATA: D = 3; ENDDATA\nX >= D;\nINIT: X, D = 5 7; ENDINIT\n")) << f.output();
  EXPECT_EQ(f.scalar_value("X"), 5);
  EXPECT_EQ(f.scalar_value("D"), 3);
}

TEST(Compiler, DefinesSetsFromDataStatements) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S: X; T: V; P; Q; D( P, Q): A; ENDSETS\nDATA:\n S, X = A 1 B 2 C 3;\n V = 5 6 7;\n"
                        " Q = 1 2;\n A = 1 2 3 4 5 6;\nENDDATA\n"))
      << e.output();
  EXPECT_EQ(e.members("S"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(e.values("X"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(e.members("T"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(e.values("V"), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(e.size("P"), 3);
  EXPECT_EQ(e.values("A"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(Compiler, ReadsIncludedFileSections) {
  char dir[] = "/tmp/cmpincXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    std::ofstream f(std::string(dir) + "/v.inc", std::ios::binary);
    f << "1\t2 3\r\n~ 4 5\n6 ~ 7 8 9";
  }
  InDir in(dir);
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S / 1..3 /: A, B, C; ENDSETS\nDATA:\n A = @FILE( 'v.inc');\n B = @FILE( v.inc);\n"
                        " C = @FILE( 'v.inc');\nENDDATA\n"))
      << e.output();
  EXPECT_EQ(e.values("A"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(e.values("B"), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(e.values("C"), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(e->compile.volatileReferenceCount, 3);
}

// ---- The corpus ----------------------------------------------------------------

TEST(CompilerCorpus, CompilesTheScriptsAndFillsTheTables) {
  if (access((corpus_dir() + "/C2.tvr").c_str(), R_OK) != 0) GTEST_SKIP() << "no script corpus";
  InDir in(corpus_dir());
  int compiled = 0;
  for (const char *f : {"C1.tvr", "C2.tvr", "C3.tvr", "C4.tvr", "C5.tvr", "C10.tvr", "C11.tvr", "C12.tvr"}) {
    CompilerEngine e;
    bool ok = e.compile(corpus_model(f));
    EXPECT_TRUE(ok) << f << "\n" << e.output();
    compiled += ok;
  }
  {
    CompilerEngine e;
    e->model_syntax = 1;
    bool ok = e.compile("MAX 2 X + 3 Y\nST\nC1) X + Y <= 4\nC2) X + 3 Y <= 5\nEND\nGIN X\n");
    EXPECT_TRUE(ok) << e.output();
    compiled += ok;
    EXPECT_EQ(e.expressions(), 4);
    EXPECT_EQ(e.name(e->row_names, 2), "C2");
    EXPECT_EQ(e.body(4), (W{OP_PUSHV, 1, OP_GIN, OP_ENDROW, ROW_DECL}));
  }
  std::printf("corpus models compiled: %d of 9\n", compiled);

  CompilerEngine c1;
  ASSERT_TRUE(c1.compile(corpus_model("C1.tvr")));
  EXPECT_EQ(c1.name(c1->row_names, 1), "C1");
  EXPECT_EQ(c1.name(c1->row_names, 2), "C2");
  EXPECT_EQ(c1.expressions(), 3);

  CompilerEngine c2;
  ASSERT_TRUE(c2.compile(corpus_model("C2.tvr")));
  EXPECT_EQ(c2.members("PLANT"), (std::vector<std::string>{"WEST", "EAST", "NORTH"}));
  EXPECT_EQ(c2.members("MARKET"), (std::vector<std::string>{"M1", "M2", "M3", "M4"}));
  ASSERT_EQ(c2.size("ROUTE"), 12);
  EXPECT_EQ(c2.member("ROUTE", 2), "(WEST,M2)");
  EXPECT_EQ(c2.member("ROUTE", 5), "(EAST,M1)");
  EXPECT_EQ(c2.values("COST"), (std::vector<double>{4, 6, 9, 5, 7, 3, 4, 8, 6, 5, 7, 3}));
  EXPECT_EQ(c2.values("CAP"), (std::vector<double>{400, 350, 300}));
  EXPECT_EQ(c2.values("DEM"), (std::vector<double>{200, 250, 150, 300}));
  EXPECT_EQ(c2.name(c2->row_names, 1), "SUPPLY");
  EXPECT_EQ(c2.name(c2->row_names, 2), "DEMAND");
  EXPECT_EQ(c2.expressions(), 3);

  CompilerEngine c3;
  ASSERT_TRUE(c3.compile(corpus_model("C3.tvr")));
  EXPECT_EQ(c3.members("FOOD"), (std::vector<std::string>{"BREAD", "MILK", "CHEESE", "POTATO"}));
  EXPECT_EQ(c3.values("AMT"), (std::vector<double>{4, 1, 15, 8, 5, 12, 7, 9, 0, 1, 0, 22}));
  EXPECT_EQ(c3.values("PRICE"), (std::vector<double>{2, 3.5, 8, 1.5}));
  EXPECT_EQ(c3.scalar_value("UPPER"), 4);

  CompilerEngine c5;
  ASSERT_TRUE(c5.compile(corpus_model("C5.tvr")));
  EXPECT_EQ(c5.members("MONTH"), (std::vector<std::string>{"JAN", "FEB", "MAR", "APR", "MAY", "JUN"}));

  CompilerEngine c11;
  ASSERT_TRUE(c11.compile(corpus_model("C11.tvr")));
  EXPECT_EQ(c11.size("T"), 4);
  EXPECT_EQ(c11.values("V"), (std::vector<double>{7, 7, 7, 7}));

  CompilerEngine c12;
  ASSERT_TRUE(c12.compile(corpus_model("C12.tvr")));
  EXPECT_EQ(c12.members("REGION"), (std::vector<std::string>{"NORTH", "SOUTH", "EAST", "WEST"}));
  EXPECT_EQ(c12.values("SALES"), (std::vector<double>{12, 7, 30, 1}));

  CompilerEngine c10;
  ASSERT_TRUE(c10.compile(corpus_model("C10.tvr")));
  EXPECT_EQ(c10.size("LINK"), 6);
}

// ---- Malformed texts -----------------------------------------------------------

struct ErrorCase {
  const char *name;
  const char *text;
  int message;
  int line;  // 0: not checked
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, GiveTheDocumentedMessageAndLine) {
  const ErrorCase &c = GetParam();
  CompilerEngine e;
  EXPECT_FALSE(e.compile(c.text));
  EXPECT_EQ(e->LastMessageNumber, c.message) << e.output();
  if (c.line > 0) {
    char mark[16];
    std::snprintf(mark, sizeof mark, " %6d] ", c.line);
    EXPECT_NE(e.output().find(mark), std::string::npos) << e.output();
  }
}

const ErrorCase kErrors[] = {
    {"no_relational_operator", "MODEL:\n X + Y;\nEND\n", 15, 2},
    {"two_relations", "MODEL:\n\n X <= 1 <= 2;\nEND\n", 22, 3},
    {"missing_argument", "MODEL:\n MAX = @POW( X);\nEND\n", 23, 2},
    {"empty_argument_list", "MODEL:\n @ABS() >= 0;\nEND\n", 23, 2},
    {"missing_parenthesis", "MODEL:\n MAX = X + ( Y;\nEND\n", 12, 2},
    {"row_name_in_use", "MODEL:\n [R1] X >= 1;\n [R1] Y >= 1;\nEND\n", 37, 3},
    {"set_name_in_use", "MODEL:\nSETS: S; S; ENDSETS\nEND\n", 37, 2},
    {"duplicate_member", "MODEL:\nSETS: S / A B A /; ENDSETS\nEND\n", 315, 0},
    {"derived_element_count", "MODEL:\nSETS: S / A..C /; T( S, S) / A B C /; ENDSETS\nEND\n", 40, 2},
    {"data_value_count", "MODEL:\nSETS: S / 1..3 /: V; ENDSETS DATA: V = 1 2; ENDDATA\nEND\n", 29, 2},
    {"function_not_in_model", "MODEL:\n X >= @DUAL( Y);\nEND\n", 83, 2},
    {"dual_at_statement_start", "MODEL:\n @DUAL( Y) >= 1;\nEND\n", 11, 2},
    {"missing_include", "MODEL:\nSETS: S / @FILE( 'no-such-file.inc') /; ENDSETS\nEND\n", 48, 0},
    {"long_name", "MODEL:\n X234567890123456789012345678901234567890123456789012345678901234567890 >= 1;\nEND\n", 11, 2},
    {"huge_range", "MODEL:\nSETS: S / 1..2000000000 /; ENDSETS\nEND\n", 386, 0},
    {"member_not_in_parent", "MODEL:\nSETS: S / A B /; T( S) / C /; ENDSETS\nEND\n", 39, 0},
    {"attribute_outside_loop", "MODEL:\nSETS: S / A /: X; ENDSETS\n MAX = X;\nEND\n", 21, 3},
    {"duplicate_data", "MODEL:\nDATA: N = 1; N = 2; ENDDATA\nEND\n", 214, 0},
    {"runtime_set_input", "MODEL:\nSETS: S; ENDSETS\nDATA: S = ?; ENDDATA\nEND\n", 169, 3},
    {"fractional_member", "MODEL:\nSETS: S; ENDSETS\nDATA: S = 1.5; ENDDATA\nEND\n", 158, 3},
    {"set_in_init", "MODEL:\nSETS: S; ENDSETS\nINIT: S = A; ENDINIT\nEND\n", 153, 3},
    {"end_inside_data", "MODEL:\nDATA: X = 1;\nEND\n", 11, 3},
    {"row_name_in_expression", "MODEL:\n [R] X >= 1;\n MAX = R;\nEND\n", 28, 3},
};
INSTANTIATE_TEST_SUITE_P(Texts, CompileErrors, ::testing::ValuesIn(kErrors),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CompileErrors, NameTheFileOrObjectInTheMessage) {
  CompilerEngine e;
  EXPECT_FALSE(e.compile("MODEL:\nSETS: S / @FILE( 'no-such-file.inc') /; ENDSETS\nEND\n"));
  EXPECT_NE(e.output().find("Unable to open file:\n    no-such-file.inc"), std::string::npos) << e.output();
  CompilerEngine f;
  EXPECT_FALSE(f.compile("MODEL:\n [R1] X >= 1;\n [R1] Y >= 1;\nEND\n"));
  EXPECT_NE(f.output().find("Name already in use: R1"), std::string::npos) << f.output();
  CompilerEngine g;
  EXPECT_FALSE(g.compile("MODEL:\nSETS: S / 1..3 /: V; ENDSETS DATA: V = 1 2; ENDDATA\nEND\n"));
  EXPECT_NE(g.output().find("The required number of values is:"), std::string::npos) << g.output();
  EXPECT_EQ(g->MessageInt1, 3);
}

TEST(CompileErrors, NestedLoopsAndOperatorStackHaveLimits) {
  std::string loops = "MODEL:\nSETS: S / A /; ENDSETS\nMAX = ";
  for (int i = 0; i < 32; ++i) loops += "@SUM( S: ";
  loops += "1";
  for (int i = 0; i < 32; ++i) loops += ")";
  loops += ";\nEND\n";
  CompilerEngine e;
  EXPECT_FALSE(e.compile(loops));
  EXPECT_EQ(e->LastMessageNumber, 18);
  std::string parens = "MODEL:\nMAX = " + std::string(200, '(') + "1" + std::string(200, ')') + ";\nEND\n";
  CompilerEngine f;
  EXPECT_FALSE(f.compile(parens));
  EXPECT_EQ(f->LastMessageNumber, 14);
}

TEST(CompileErrors, TruncatedNumbersAreReportedAndTheCompileGoesOn) {
  CompilerEngine e;
  EXPECT_TRUE(e.compile("MODEL:\nDATA: X = 1E400; ENDDATA MAX = Y; Y <= 5;\nEND\n"));
  EXPECT_EQ(e->LastMessageNumber, 234);
  EXPECT_EQ(e.expressions(), 2);
}

// ---- Reader, recompile test and listing ------------------------------------------

TEST(Compiler, CommentsEndAtTheNextSemicolonOutsideQuotes) {
  CompilerEngine e;
  // The comment after the first statement swallows the ";" of "Y >= 2".
  ASSERT_TRUE(e.compile("MODEL:\n X >= 1; ! note Y >= 2;\n Z >= 3;\nDATA: T = 1; ENDDATA\nEND\n")) << e.output();
  EXPECT_EQ(e.expressions(), 2);
  EXPECT_LT(e.scalar("Y"), 1);
  EXPECT_EQ(e.scalar("Z"), 2);
  // A "!" between quotes is text.
  CompilerEngine q;
  ASSERT_TRUE(q.compile("MODEL:\n TITLE 'Hello! World';\n X >= 1;\nEND\n")) << q.output();
  std::string title;
  gettitle_(q.heap, q.w(), title);
  EXPECT_EQ(title, "Hello! World");
  // Text after END is not compiled.
  CompilerEngine f;
  ASSERT_TRUE(f.compile("MODEL:\n X >= 1;\nEND\n Y >= ;\n")) << f.output();
  EXPECT_EQ(f.expressions(), 1);
}

TEST(Compiler, RecompilesOnlyWhenItMust) {
  CompilerEngine e;
  e->settings.MREGEN = 0;
  savecriticalgenopts_(e.w());
  ASSERT_TRUE(e.compile("X >= 1;\n"));
  EXPECT_FALSE(needtocompile_(e.heap, e.w()));
  // Storing an API parameter forces a compile, which clears the flag.
  e->apiset_changed = -1;
  EXPECT_TRUE(needtocompile_(e.heap, e.w()));
  ASSERT_TRUE(compile_(e.heap, e.w(), 0));
  EXPECT_EQ(e->apiset_changed, 0);
  EXPECT_FALSE(needtocompile_(e.heap, e.w()));
  // A changed text is compiled again; MREGEN 1 recompiles a model with @FILE(.
  ASSERT_TRUE(e.compile("X >= 2;\n"));
  EXPECT_EQ(e.body(1)[3], dbl(2)[0]);
  e->settings.MREGEN = 1;
  EXPECT_FALSE(needtocompile_(e.heap, e.w()));
  e->compile.volatileReferenceCount = 1;
  EXPECT_TRUE(needtocompile_(e.heap, e.w()));
  // With no model text there is message 5 and no compile.
  CompilerEngine f;
  EXPECT_TRUE(f.compile(""));
  EXPECT_EQ(f->LastMessageNumber, 5);
}

TEST(Compiler, CompilesMembershipAndIndexFunctions) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S / MON TUE /: X; T( S); ENDSETS\n@FOR( S( I) | @IN( T, I): X( I) >= @INDEX( TUE));\n"
                        "MAX = @SIZE( S) * @INDEX( S, MON);\n"))
      << e.output();
  W b = e.body(1);
  W in = {OP_STOPGEN, OP_PUSHX, 1, OP_BEGINGEN, OP_IN, 2};
  EXPECT_NE(std::search(b.begin(), b.end(), in.begin(), in.end()), b.end());
  W index = cat({{OP_STOPGEN}, pushn(2), {OP_BEGINGEN, OP_INDEX, 1}});
  EXPECT_NE(std::search(b.begin(), b.end(), index.begin(), index.end()), b.end());
  W b2 = e.body(2);
  EXPECT_EQ(std::vector<int32_t>(b2.begin(), b2.begin() + 2), (W{OP_SIZE, 1}));
  EXPECT_FALSE(e.thread_safe(2));  // "MON" is a text literal
}

TEST(Compiler, ListsCompiledCode) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n[R1] X + 2 >= 1;\n@BND( 0, X, 3);\nEND\n")) << e.output();
  e.output();
  std::FILE *saved = e->output_stream;
  shoins_(e.heap, e.w());
  std::string out = e.output();
  EXPECT_NE(out.find("    EXPRESSION:      1"), std::string::npos) << out;
  EXPECT_NE(out.find("         1)   BEGROW"), std::string::npos) << out;
  EXPECT_NE(out.find(")   ROWNAME        R1"), std::string::npos) << out;
  EXPECT_NE(out.find(")   PUSHV          X"), std::string::npos) << out;
  EXPECT_NE(out.find(")   PUSHN             2.00000000E+00"), std::string::npos) << out;
  EXPECT_NE(out.find(")   ENDROW               GT"), std::string::npos) << out;
  EXPECT_NE(out.find(")   ENDROW               VT"), std::string::npos) << out;
  // A variable operand outside the table halts the listing.
  int32_t bad[2] = {OP_PUSHV, 99};
  int h = 0, n = 2, status = 0;
  setblk_(2, n, e.heap, e.w(), h, status);
  std::memcpy(tvr_block(e.heap, e.w(), h), bad, sizeof bad);
  intran_(e.heap, e.w(), h, 1, 2);
  EXPECT_NE(e.output().find("*** HALTING TRANSLATION DUE TO ERROR ***"), std::string::npos);
  e->output_stream = saved;
}

TEST(Compiler, UsesPrimitiveMemberPositionsWhenAsked) {
  for (int usepnm : {0, 1}) {
    CompilerEngine e;
    e->settings.USEPNM = usepnm;
    ASSERT_TRUE(e.compile("SETS: S / A B C /; ENDSETS\nX >= C;\n")) << e.output();
    W b = e.body(1);
    if (usepnm)
      EXPECT_EQ(W(b.begin() + 2, b.begin() + 5), pushn(3));
    else
      EXPECT_EQ(W(b.begin() + 2, b.begin() + 4), (W{OP_PUSHV, 2}));
  }
}

TEST(Compiler, ReportsMembersNamedLikeOtherObjects) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: S / A B X Y Z W /; ENDSETS\nX + Y + Z + W >= 1;\n")) << e.output();
  chkdup_(e.heap, e.w());
  EXPECT_EQ(e->LastMessageNumber, 146);
  EXPECT_EQ(e->MessageInt0, 3);
  EXPECT_EQ(e->MessageInt2, 5);  // only the first three are listed
  CompilerEngine f;
  ASSERT_TRUE(f.compile("SETS: S / A B /; ENDSETS\nX >= 1;\n"));
  f->LastMessageNumber = -1;
  chkdup_(f.heap, f.w());
  EXPECT_EQ(f->LastMessageNumber, -1);
}

TEST(Compiler, DisplaysTheSetDirectory) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("SETS: LONGNAMEDSET / A B /: COST; T / U /; D( LONGNAMEDSET, T): F; ENDSETS\n")) << e.output();
  e.output();
  shoset_(e.heap, e.w());
  std::string out = e.output();
  EXPECT_NE(out.find("    SETS=     3 ATTRIBUTES=     2"), std::string::npos) << out;
  EXPECT_NE(out.find("       1)   LONGNAME"), std::string::npos) << out;
  EXPECT_NE(out.find("    LONGNAMEDSET\n               A\n               B\n"), std::string::npos) << out;
  EXPECT_NE(out.find("       1)   COST               1"), std::string::npos) << out;
  EXPECT_NE(out.find("       2)   F                  3"), std::string::npos) << out;
}

TEST(Compiler, BuildsTheObjectView) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\nTITLE 'T1';\nSETS: A / X /: P; B / Y /; D( A, B): Q; ENDSETS\n[R] V >= 1;\nEND\n"))
      << e.output();
  ASSERT_EQ(buildobjvw_(e.heap, e.w()), 0);
  std::vector<std::string> texts;
  std::vector<int> types, levels;
  for (int i = 1; i <= getobjvwcount_(e.w()); ++i) {
    int t = 0, l = 0;
    char text[256];
    getobjvwobj_(e.heap, e.w(), i, t, l, text);
    texts.push_back(text);
    types.push_back(t);
    levels.push_back(l);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"MODEL T1:", "SETS:", "A", "P", "B", "D( A, B)", "Q", "ROWS:", "R",
                                              "SCALARS:", "V"}));
  EXPECT_EQ(types, (std::vector<int>{0, 1, 6, 7, 6, 6, 7, 17, 12, 16, 10}));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 2, 2, 3, 1, 2, 1, 2}));
  int t = 0, l = 0;
  char text[256] = "x";
  getobjvwobj_(e.heap, e.w(), 0, t, l, text);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(text[0], 0);
  trimobjvwmem_(e.heap, e.w());
  EXPECT_EQ(getobjvwcount_(e.w()), 11);
  // The outline records nothing; appending needs an object.
  EXPECT_EQ(addobjtooutline_(e.heap, e.w(), 6, 2, 0, "S", 1), 0);
  EXPECT_EQ(getoutlobjcount_(e.w()), 0);
  EXPECT_EQ(appendtolastoutlineobject_(e.heap, e.w(), "x", 1), 1);
}

TEST(Compiler, MatchesTokensAcrossBlanksAndEndOnlyBeforeASeparator) {
  CompilerEngine e;
  ASSERT_TRUE(e.compile("MODEL:\nSETS: S / A /: X; ENDSETS\n endx >= 1;\n MAX = @ SUM ( S: X) + 1.5e1;\nEND\n"))
      << e.output();
  EXPECT_EQ(e.expressions(), 2);
  EXPECT_EQ(e.scalar("ENDX"), 1);
  W b = e.body(2);
  W tail = cat({pushn(15), {OP_ADD, OP_ENDROW, ROW_MAX}});
  EXPECT_EQ(W(b.end() - long(tail.size()), b.end()), tail);
}
