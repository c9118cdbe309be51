// CALC sections, control statements and procedures of whole scripts: the
// model text is compiled, each CALC section runs as soon as it is compiled,
// and its console output is compared with the expected lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../compiler/compiler_fixture.h"
#include "modeling/engine/executor/statement_executor.h"

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(VARKO_SHARED_DATA) / ".." / "tevro-corpus";

// The model part of a corpus script: the lines up to and including END.
std::string corpus_model(const std::string &name) {
  std::ifstream in(kCorpus / (name + ".tvr"));
  std::string line, text;
  while (std::getline(in, line)) {
    text += line + "\n";
    if (line == "END") break;
  }
  return text;
}

// Compiles a model text with the corpus folder as the working directory,
// where its @FILE( sections are found.
struct Script : CompilerEngine {
  bool ok = false;
  std::string run(const std::string &text) {
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(kCorpus);
    ok = compile(text);
    std::filesystem::current_path(saved);
    return output();
  }
};

TEST(CalcCorpus, ScriptsPrintTheirExpectedLines) {
  struct Case {
    const char *name;
    const char *lines;
  } cases[] = {
      {"C8",
       "1 1 0\n2 -3 -2\n3 -3 1200 -2\n3 1 -4 -8 64 4\n  3.14|      ab|3 5\nababab ABCD 3 10\n20 0.5 9 3\n"
       "2020-2-29 12:30:15.25\n"},
      {"C9", "K=8 S=16 Z=48\n"},
      {"C10", "6 3 1 0\n AMS BER CPH\n37 59\n"},
      {"C11", "N=4\n4 28\n"},
      {"C12", "4 50 30\n"},
  };
  for (const Case &c : cases) {
    std::string text = corpus_model(c.name);
    if (text.empty()) GTEST_SKIP() << "corpus not found";
    Script s;
    std::string out = s.run(text);
    EXPECT_TRUE(s.ok) << c.name << "\n" << out;
    EXPECT_EQ(out, c.lines) << c.name;
  }
}

}  // namespace

namespace {

std::string calc(const std::string &body) { return "MODEL:\nCALC:\n" + body + "\nENDCALC\nEND\n"; }

// Scripts that end with a numbered message: the compile fails there and the
// message shows what the run was told.
TEST(CalcStatements, ErrorsEndTheRunWithTheirMessages) {
  std::string deep;
  for (int i = 0; i < 64; ++i) deep += "@IFC( 1: ";
  deep += "X = 1;";
  for (int i = 0; i < 64; ++i) deep += ");";
  struct Case {
    std::string text;
    int message;
    const char *shown;
  } cases[] = {
      {calc("Y = 2;\nX = 1 / 0;"), 69, "near the following line:\n     4]X = 1 / 0;"},
      {calc("3 = Y;"), 225, "must be simple assignments"},
      {calc("X = 1; @BND( 0, X, 1);"), 225, "must be simple assignments"},
      {calc("X + 1 = 2;"), 225, "must be simple assignments"},
      {calc("@STOP( 'halt ', 3);"), 258, "  halt 3\n"},
      {calc("@STOP();"), 258, "STOP statement encountered"},
      {calc("@BREAK;"), 260, "@BREAK() may only appear"},
      {calc(deep), 241, "Nesting limit is:          63"},
      {calc("@IFC( 1: X = 1;"), 245, "unterminated @IFC"},
      {calc("@WRITE( 'a', @FORMAT( 1, 2));"), 236, "@FORMAT() requires two arguments."},
      {calc("@WRITE( @NEWLINE( 'a'));"), 217, "expected a numeric argument"},
      {calc("@SET( 'TIMLI', 10);"), 257, "@SET( 'param', value)"},
      {calc("@SET( 'ITRLIM', 3e10);"), 257, "@SET( 'param', value)"},
      {calc("@SET( 'XSOLVR', 2);"), 257, "@SET( 'param', value)"},
      {calc("@APISET( 1.5, 'int', 5);"), 262, "@APISET("},
      {calc("@APISET( -1, 'int', 5);"), 262, "@APISET("},
      {calc("@APISET( 1, 'long', 5);"), 262, "@APISET("},
      {calc("@RELEASE( 3);"), 261, "@RELEASE( X)"},
      {calc("@DIVERT( 3);"), 216, "expected a text argument"},
      {calc("X = @OLE( 'book.xls');"), 148, "not supported on this platform"},
      {"MODEL:\nSETS:\n S / A B /;\nENDSETS\nCALC:\n @NULLSET( S);\nENDCALC\nEND\n", 385, "@NULLSET"},
      {calc("PROCEDURE P: X = 1; ENDPROCEDURE"), 352, "Nested CALC and/or PROCEDURE"},
      {"MODEL:\nPROCEDURE P:\n P;\nENDPROCEDURE\nCALC:\n P;\nENDCALC\nEND\n", 353,
       "recursive procedure calls is:           32"},
      {"MODEL:\nPROCEDURE P( A):\n A = 1;\nENDPROCEDURE\nCALC:\n P;\nENDCALC\nEND\n", 23,
       "Improper number of arguments."},
      {"MODEL:\nSUBMODEL A: X >= 1; ENDSUBMODEL\nSUBMODEL A: Y >= 1; ENDSUBMODEL\nEND\n", 248,
       "Submodel names must be unique."},
      {"MODEL:\nCALC:\n @SOLVE( B);\nENDCALC\nEND\n", 250, "Submodel not defined yet."},
      // Omitted items: only CALC statements have them, and a procedure
      // refuses the placeholder as an argument before its body runs.
      {"MODEL:\nMAX = @SMAX( X, , Y);\nEND\n", 11, "syntax error"},
      {"MODEL:\nPROCEDURE P( A, B, C):\n @WRITE( 'body');\nENDPROCEDURE\nCALC:\n P( 1, , 3);\nENDCALC\nEND\n", 360,
       "Invalid procedure reference."},
      {calc("@WRITE( @FORMAT( 1, , ));"), 23, "Improper number of arguments."},
      {calc("@SET( 'TIMLIM', , 5);"), 11, "syntax error"},
      // An open SUBMODEL at END is a syntax error there; a text that ends
      // without END reports the unterminated SUBMODEL.
      {"MODEL:\nSUBMODEL M: X >= 1;\nEND\n", 11, "syntax error"},
      {"MODEL:\nSUBMODEL M: X >= 1;\n", 251, "unterminated SUBMODEL"},
      // @POSD( takes an attribute of a two-dimensional set, in a statement
      // of its own outside CALC.
      {"MODEL:\nSETS:\n I / 1..2 /: V;\nENDSETS\n@POSD( V);\nEND\n", 362, "Invalid use of @POSD"},
      {"MODEL:\nSETS:\n I / 1..2 /;\n M( I, I): X;\nENDSETS\nCALC:\n @POSD( X);\nENDCALC\nEND\n", 362,
       "Invalid use of @POSD"},
      {"MODEL:\nSETS:\n I / 1..2 /;\n M( I, I): X;\nENDSETS\nY = 1 + @POSD( X);\nEND\n", 11, "syntax error"},
      // @WRITEFOR( prints in CALC; its items are values, never rows.
      {"MODEL:\nSETS:\n S / 1..2 /: V;\nENDSETS\n@WRITEFOR( S( I): V( I));\nEND\n", 208,
       "@WRITEFOR() may only appear in DATA and CALC sections."},
      {"MODEL:\nSETS:\n S / 1..2 /: V;\nENDSETS\nCALC:\n @WRITEFOR( S( I): V( I) = 1);\nENDCALC\nEND\n", 209,
       "Relational operators not allowed"},
      // A solve outside CALC is refused by the model-section check first.
      {"MODEL:\n@SOLVE();\nEND\n", 83, "not valid in a model section"},
  };
  for (const Case &c : cases) {
    Script s;
    std::string out = s.run(c.text);
    EXPECT_FALSE(s.ok) << c.text;
    EXPECT_EQ(s->LastMessageNumber, c.message) << c.text << out;
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.text << out;
  }
}

// An omitted output item prints nothing; the items around it keep their
// places. Omitted procedure arguments are compiled as placeholders between
// the written ones.
TEST(CalcStatements, OmittedItemsArePlaceholders) {
  Script s;
  std::string out = s.run(calc("@WRITE( 'a', , 'b', , 1, @NEWLINE( 1));"));
  EXPECT_TRUE(s.ok) << out;
  EXPECT_EQ(out, "ab1\n");

  Script t;
  ASSERT_TRUE(t.compile("MODEL:\nPROCEDURE P( A, B, C):\nENDPROCEDURE\nPROCEDURE Q:\n P( 1, , 3); P( 1, 2, );\n"
                        "ENDPROCEDURE\nEND\n"));
  const CompileState &cs = t->compile;
  const int32_t *entry = tvr_block(t.heap, t.wa.get(), cs.procedureEntryBlock);
  const int32_t *w = tvr_block(t.heap, t.wa.get(), cs.procedureCodeBlock);
  std::vector<int32_t> codes;
  for (int k = entry[1]; k < entry[2];) {
    const int c = w[k - 1];
    if (c == 1 || c == 170 || c == 254) codes.push_back(c);
    k += std::max(cmp_instruction_words(w, k), 1);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{1, 170, 1, 254, 1, 1, 170, 254}));
}

// @WRITEFOR( prints its items once per member that passes its condition,
// inside procedures and loops too.
TEST(CalcStatements, WriteForPrintsItsItemsPerMember) {
  Script s;
  std::string out = s.run(
      "MODEL:\nSETS:\n S / 1..3 /: V;\nENDSETS\nDATA:\n V = 5 6 7;\nENDDATA\n"
      "PROCEDURE SHOW( K):\n @WRITEFOR( S( I) | I #GE# K: ' V', I, '=', V( I));\n @WRITE( @NEWLINE( 1));\n"
      "ENDPROCEDURE\nCALC:\n @WRITEFOR( S: V, ';');\n @WRITE( @NEWLINE( 1));\n SHOW( 2);\n"
      " @FOR( S( J) | J #LE# 2: @WRITEFOR( S( I) | I #LE# J: I); @WRITE( '|'));\nENDCALC\nEND\n");
  EXPECT_TRUE(s.ok) << out;
  EXPECT_EQ(out, "5;6;7;\n V2=6 V3=7\n1|12|");
}

// The procedure display lists each procedure with its argument names; two
// procedures may use the same name for an argument.
TEST(CalcStatements, ProcedureDisplayListsTheArguments) {
  Script s;
  ASSERT_TRUE(s.compile("MODEL:\nPROCEDURE ADD( A, B, SUM):\n SUM = A + B;\nENDPROCEDURE\n"
                        "PROCEDURE HELLO:\nENDPROCEDURE\nPROCEDURE TWICE( A):\n A = 2 * A;\nENDPROCEDURE\nEND\n"));
  s.output();
  shoprocs_(s.heap, s.wa.get());
  const std::string out = s.output();
  const char *lines[] = {"    PROC COUNT=     3", "   PROC ID   NAME/ARGS         ARGS   INS PTR",
                         "          1   ADD                  3         1", "               A",
                         "               B", "               SUM", "          2   HELLO                0",
                         "          3   TWICE                1", "               A"};
  size_t at = 0;
  for (const char *l : lines) {
    at = out.find(l, at);
    ASSERT_NE(at, std::string::npos) << l << "\n" << out;
  }
}

// A procedure that calls itself runs 32 deep; the 33rd call ends the run and
// the model's code block is current again.
TEST(CalcStatements, RecursionStopsAtThirtyTwoAndRestoresTheCodeBlock) {
  Script s;
  s.run("MODEL:\nPROCEDURE P:\n N = N + 1;\n P;\nENDPROCEDURE\nCALC:\n N = 0;\n P;\nENDCALC\nEND\n");
  EXPECT_EQ(s->LastMessageNumber, 353);
  EXPECT_EQ(s.scalar_value("N"), 32);  // 32 bodies ran; the 33rd call never started
  EXPECT_NE(s->code_block, s->compile.procedureCodeBlock);
}

TEST(CalcStatements, WritePrintsEveryCharacterAndKeepsTheLineWidth) {
  const std::string piece(700, 'x');
  Script s;
  s->settings.LINLEN = 85;
  std::string out = s.run(calc("@WRITE( 'ab  ', '|', @NEWLINE( 1));\n"
                               "@WRITE( 'x=', 2.5, @NEWLINE( 0), ' ', -0, @NEWLINE( 1));\n"
                               "@WRITE( @STRLEN( 123.5), @STRLEN( 'abc'), @NEWLINE( 1));\n"
                               "@WRITE( 3 * '" + piece + "', @NEWLINE( 1));\n"
                               "@WRITE( @NEWLINE( 300));"));
  EXPECT_TRUE(s.ok) << out;
  EXPECT_EQ(out, "ab  |\nx=2.5 0\n53\n" + piece + piece + piece + "\n" + std::string(256, '\n'));
  EXPECT_EQ(s->settings.LINLEN, 85);
  EXPECT_EQ(s->eval_output.lastCount, 1);

  // A pending error that ends a write leaves the width as it was.
  Script t;
  t->settings.LINLEN = 85;
  t.run(calc("@WRITE( 'a', 1 / 0);"));
  EXPECT_EQ(t->LastMessageNumber, 69);
  EXPECT_EQ(t->settings.LINLEN, 85);
}

TEST(CalcStatements, ControlStructuresAndProcedureArguments) {
  Script s;
  std::string out = s.run(
      "MODEL:\nPROCEDURE ADD( A, B, SUM):\n SUM = A + B;\nENDPROCEDURE\n"
      "PROCEDURE HELLO:\n @WRITE( 'hello', @NEWLINE( 1));\nENDPROCEDURE\nCALC:\n"
      " @IFC( 2 #GT# 1: A1 = 1; @ELSE A1 = 2; );\n @IFC( 2 #LT# 1: A2 = 1; @ELSE A2 = 2; );\n"
      " A3 = 0; @IFC( 0: A3 = 7; );\n"
      " I = 0; @WHILE( I #LT# 3: I = I + 1; @WHILE( 1: @BREAK; ); );\n"
      " ADD( 1, 2, X); ADD( X, 10, Y);\n HELLO;\n"
      " @WRITE( A1, ' ', A2, ' ', A3, ' ', I, ' ', X, ' ', Y, @NEWLINE( 1));\nENDCALC\nEND\n");
  EXPECT_TRUE(s.ok) << out;
  EXPECT_EQ(out, "hello\n1 2 0 3 3 13\n");
}

// A procedure body reads a variable argument as the body last assigned it,
// runs its own loops (a @WHILE and set loops with their own index slots) and
// is called from inside a set loop of the caller.
TEST(CalcStatements, ProcedureBodiesLoopAndReadTheirArgumentsAfresh) {
  Script s;
  std::string out = s.run(
      "MODEL:\nSETS:\n S / 1..3 /: V;\nENDSETS\nDATA:\n V = 5 6 7;\nENDDATA\n"
      "PROCEDURE COUNT( N, T):\n T = 0; I = 0;\n @WHILE( I #LT# N: I = I + 1; T = T + I; );\n"
      " @FOR( S( K): @WRITE( ' ', V( K)));\n @FOR( S: T = T + 100);\nENDPROCEDURE\n"
      "CALC:\n @FOR( S( J) | J #LE# 2: COUNT( J, R); @WRITE( ' R=', R, @NEWLINE( 1)));\nENDCALC\nEND\n");
  EXPECT_TRUE(s.ok) << out;
  EXPECT_EQ(out, " 5 6 7 R=301\n 5 6 7 R=303\n");
}

// The @IFC structure's jumps: a false condition lands on the first word of
// the else-part, the end of the then-part on the first word after it.
TEST(CalcStatements, IfcJumpsLandOnTheElsePartAndAfterTheBlock) {
  Script s;
  ASSERT_TRUE(s.compile("MODEL:\nPROCEDURE P:\n@IFC( X #GT# 0: A = 1; @ELSE A = 2; ); B = 3;\nENDPROCEDURE\nEND\n"));
  const CompileState &cs = s->compile;
  const int32_t *entry = tvr_block(s.heap, s.wa.get(), cs.procedureEntryBlock);
  const int32_t *w = tvr_block(s.heap, s.wa.get(), cs.procedureCodeBlock);
  std::vector<int32_t> code(w + entry[0] - 1, w + entry[1] - 1);
  auto find = [&](int32_t c, size_t from) {
    for (size_t k = from; k < code.size(); k += std::max(1, cmp_instruction_words(code.data(), int(k) + 1)))
      if (code[k] == c) return k;
    return code.size();
  };
  size_t ifgoto = find(OP_IFGOTO, 0), jump = find(OP_GOTO, ifgoto);
  ASSERT_LT(jump, code.size());
  size_t elseStart = ifgoto + 1 + size_t(code[ifgoto + 1]);
  size_t after = jump + 1 + size_t(code[jump + 1]);
  EXPECT_EQ(elseStart, jump + 2);  // the else-part starts right after the jump
  EXPECT_EQ(code[elseStart], OP_BEGROW);
  // After the block comes the statement B = 3.
  ASSERT_LT(after, code.size());
  EXPECT_EQ(code[after], OP_BEGROW);
  EXPECT_EQ(find(OP_GOTO, jump + 2), code.size());
  EXPECT_EQ(code.back(), 322);  // the body ends in ENDPROC
}

// @SOLVE( lists the submodels it names, in order, after its count; the
// submodels record the expressions they hold.
TEST(CalcStatements, SolveListsItsSubmodels) {
  Script s;
  ASSERT_TRUE(s.compile("MODEL:\nSUBMODEL A:\n X >= 1;\n Y >= 2;\nENDSUBMODEL\nSUBMODEL B:\nENDSUBMODEL\n"
                        "PROCEDURE P:\n@SOLVE(); @SOLVE( B, A);\nENDPROCEDURE\nEND\n"));
  const CompileState &cs = s->compile;
  const int32_t *entry = tvr_block(s.heap, s.wa.get(), cs.procedureEntryBlock);
  const int32_t *w = tvr_block(s.heap, s.wa.get(), cs.procedureCodeBlock);
  std::vector<int32_t> body;
  for (int k = entry[0]; k < entry[1];) {
    int n = cmp_instruction_words(w, k);
    if (w[k - 1] == 17) body.insert(body.end(), w + k - 1, w + k - 1 + n);
    k += std::max(n, 1);
  }
  EXPECT_EQ(body, (std::vector<int32_t>{17, 0, 17, 2, 2, 1}));
  const int32_t *range = tvr_block(s.heap, s.wa.get(), cs.submodelRangeBlock);
  EXPECT_EQ(std::vector<int32_t>(range, range + 4), (std::vector<int32_t>{1, 2, 3, 2}));
}

TEST(CalcStatements, ParametersAndDiversion) {
  std::string file = ::testing::TempDir() + "calc_divert.txt";
  Script s;
  std::string out = s.run(calc("@SET( 'TIMLIMX', 10);\n@SET( 'ITRLIM', 3.9);\n@APISET( 1.000001, 'Int', 5);\n"
                               "@DIVERT( '" + file + "');\n@WRITE( 'one');\n@DIVERT();\n"
                               "@DIVERT( '" + file + "', 'a');\n@WRITE( 'two');\n@DIVERT();\n"
                               "@WRITE( 'console');"));
  EXPECT_TRUE(s.ok) << out;
  EXPECT_EQ(s->settings.TIMLIM, 10);
  EXPECT_EQ(s->settings.ITRLIM, 3);
  EXPECT_EQ(s->apiset_count, 1);
  EXPECT_EQ(out, "console");
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "onetwo");

  Script t;
  t->settings.TIMLIM = 7;
  t.run(calc("@SET( 'De Fault');\n@APISET( 'default');"));
  EXPECT_TRUE(t.ok);
  EXPECT_EQ(t->settings.TIMLIM, 0);
  EXPECT_EQ(t->apiset_count, 0);

  // A diversion left open returns to the console when its section ends.
  Script u;
  std::string both = u.run("MODEL:\nCALC:\n@DIVERT( '" + file + "');\n@WRITE( 'x');\nENDCALC\n"
                           "CALC:\n@WRITE( 'y');\nENDCALC\nEND\n");
  EXPECT_EQ(both, "y");
  EXPECT_EQ(u->divert_level, 0);
  std::remove(file.c_str());
}

// Long loops ask the host for interrupts: a pending user interrupt ends a
// procedure's loop after a thousand jumps or so, with the run's error.
TEST(CalcStatements, LongLoopsStopOnAnInterrupt) {
  Script s;
  ASSERT_TRUE(s.compile("MODEL:\nPROCEDURE LOOP:\n I = 0; @WHILE( I #LT# 5000: I = I + 1; );\nENDPROCEDURE\nEND\n"));
  const int model = s->code_block;
  s->interrupt_state = 1;
  int error = 0;
  execproc_(s.heap, s.wa.get(), 1, error);
  EXPECT_EQ(error, kExecInterrupt);
  EXPECT_GT(s.scalar_value("I"), 900);
  EXPECT_LT(s.scalar_value("I"), 1100);
  EXPECT_EQ(s->code_block, model);
  // Without the interrupt the loop runs to its end.
  s->interrupt_state = 0;
  execproc_(s.heap, s.wa.get(), 1, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(s.scalar_value("I"), 5000);
}

}  // namespace
