// Models read from MPS, MPI and LP files through the library's readers come
// back as model text: the text's exact lines, the names it patches, and the
// messages of a failed import.
#include "host_fixture.h"

namespace {

// Title SAMPLE, COST = 2 X + Y minimised, LIM1: X + Y <= 10,
// LIM2: X - 3 Y >= -4, X integer, Y in [1, 8].
const char *kSampleMps =
    "NAME SAMPLE\n"
    "ROWS\n"
    " N COST\n"
    " L LIM1\n"
    " G LIM2\n"
    "COLUMNS\n"
    " MARKER 'MARKER' 'INTORG'\n"
    " X COST 2 LIM1 1\n"
    " X LIM2 1\n"
    " MARKER 'MARKER' 'INTEND'\n"
    " Y COST 1 LIM1 1\n"
    " Y LIM2 -3\n"
    "RHS\n"
    " RHS LIM1 10 LIM2 -4\n"
    "BOUNDS\n"
    " PL BND X\n"
    " LO BND Y 1\n"
    " UP BND Y 8\n"
    "ENDATA\n";

class ModelImport : public HostTest {};

TEST_F(ModelImport, WorkedExampleRendersExactly) {
  write("sample.mps", kSampleMps);
  EXPECT_EQ(run("SET LINLEN 200\nFRMPS sample.mps\nLOOK ALL\nSET RCMPSN 1\nFRMPS sample.mps\nLOOK ALL\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  EXPECT_NE(text.find("1] TITLE SAMPLE;\n2] [COST] MIN= 2 * X + Y;\n3] [LIM1] X + Y <= 10;\n"
                      "4] [LIM2] X - 3 * Y >= - 4;\n5] @GIN( X);\n6] @BND( 1, Y, 8);\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1] [ROBJ] MIN= 2 * C1 + C2;\n2] [R1] C1 + C2 <= 10;\n3] [R2] C1 - 3 * C2 >= - 4;\n"
                      "4] @GIN( C1);\n5] @BND( 1, C2, 8);\n"),
            std::string::npos)
      << text;
}

// Names are legalised and kept unique; a free row is left out; a row without
// coefficients, free and lower-unbounded variables and an objective constant
// keep their forms.
TEST_F(ModelImport, PatchesNamesAndWritesEdgeForms) {
  write("edge.mps",
        "NAME\nROWS\n N obj\n N spare\n L x.1\n G x_1\n E empty\nCOLUMNS\n"
        " a.b obj -1 x.1 1\n a.b spare 4 x_1 1\n c obj 1.5 x.1 -2.5\n"
        "RHS\n RHS x.1 7 obj -5\n RHS empty 3\nBOUNDS\n FR BND a.b\n MI BND c\n UP BND c 5\nENDATA\n");
  EXPECT_EQ(run("SET LINLEN 200\nFRMPS edge.mps\nLOOK ALL\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{179});
  std::string text = log();
  EXPECT_NE(text.find("var names patched:            2\n     row names patched:            4"), std::string::npos)
      << text;
  EXPECT_NE(text.find("1] [OBJ] MIN= - A_B + 1.5 * C + 5;\n2] [X_1] A_B - 2.5 * C <= 7;\n3] [X_1_1] A_B >= 0;\n"
                      "4] [EMPTY] 0 = 3;\n5] @FREE( A_B); @BND( -1e+30, C, 5);\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("SPARE"), std::string::npos);
}

// Rows and variables share one name space in model text: a row named like a
// column gets a suffix, so the rendered model compiles and solves.
TEST_F(ModelImport, RowNamedLikeAColumnStillSolves) {
  write("clash.mps", "NAME\nROWS\n N obj\n L x\nCOLUMNS\n x obj -1 x 1\nRHS\n RHS x 4\nENDATA\n");
  EXPECT_EQ(run("SET LINLEN 200\nFRMPS clash.mps\nLOOK ALL\nTERSE\nGO\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{179});
  std::string text = log();
  EXPECT_NE(text.find("[X_1] X <= 4;"), std::string::npos) << text;
  EXPECT_NE(text.find("Objective value:"), std::string::npos) << text;
  EXPECT_NE(text.find("-4.0"), std::string::npos) << text;
}

// Rows with several numbers load alike through the instruction lists and the
// row-by-row build (the row-by-row numbers once overran a one-word index).
TEST_F(ModelImport, RowsWithSeveralNumbersSolveOnBothLoadPaths) {
  write("two.mps", "NAME\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n x obj -1 c1 1.5\n x c2 2.5\n"
                   " y obj -2 c1 3.5\n y c2 0.5\nRHS\n RHS c1 10 c2 8\nENDATA\n");
  EXPECT_EQ(run("FRMPS two.mps\nTERSE\nSET LINEAR 0\nGO\nSET LINEAR 1\nGO\nQUIT\n"), TVR_OK);
  std::string text = log();
  size_t first = text.find("-6.125");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("-6.125", first + 1), std::string::npos) << text;
}

TEST_F(ModelImport, FailedImportsSayWhy) {
  write("bad.mps", "NAME BAD\nROWS\n N obj\n L r1\nCOLUMNS\n x obj 1 r1 1\n x zzz 2\nRHS\nENDATA\n");
  write("bad.lp", "min: 3 x +;\nc1: x >= ;\n");
  EXPECT_EQ(run("FRMPS missing.mps\nFRMPS bad.mps\nRLPF bad.lp\nRMPS\nasked.mps\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{7, 182, 182, 7}));
  std::string text = log();
  EXPECT_NE(text.find("missing.mps"), std::string::npos) << text;
  EXPECT_NE(text.find("line number:            7\n \n  Text of invalid line:\n       x zzz 2\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Text of invalid line:", text.find("Text of invalid line:") + 1), std::string::npos) << text;
  // RMPS without a name asks for one.
  EXPECT_NE(text.find("asked.mps"), std::string::npos) << text;
}

// An instruction-list model from a file: every operand of -, *, / and ^
// that is itself an operation gets parentheses, a constraint ends in "rel 0",
// functions and negation keep their forms, and a convex row keeps its mark.
TEST_F(ModelImport, InstructionListsRenderAsInfixText) {
  write("nl.mpi",
        "BEGINMODEL nl\nNUMOBJS 1\nNUMVARS 2\nVARIABLES\n  X 1 1 10 C\n  Y 0 1 10 C\n"
        "OBJECTIVES\n  OBJ MINIMIZE\n    EP_PUSH_VAR X\n    EP_SQRT\n    EP_PUSH_VAR X\n    EP_PUSH_VAR Y\n"
        "    EP_ATAN2\n    EP_PLUS\n    EP_PI\n    EP_NEGATE\n    EP_PLUS\n"
        "CONSTRAINTS\n  R G\n    EP_PUSH_VAR X\n    EP_PUSH_VAR Y\n    EP_PUSH_NUM 2\n    EP_PLUS\n"
        "    EP_MULTIPLY\n    EP_PUSH_NUM 3\n    EP_PUSH_VAR X\n    EP_DIVIDE\n    EP_MINUS\n"
        "    EP_PUSH_NUM 1\n    EP_MINUS\n"
        "  Q L CONVEX\n    EP_PUSH_VAR X\n    EP_PUSH_NUM 2\n    EP_POWER\n    EP_PUSH_NUM 4\n    EP_MINUS\n"
        "ENDMODEL\n");
  EXPECT_EQ(run("SET LINLEN 200\nRMPI nl.mpi\nLOOK ALL\nQUIT\n"), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  EXPECT_NE(text.find("1] TITLE nl;\n2] [OBJ] MIN= @SQRT( X) + @ATAN2( X,  Y) + - ( @PI());\n"
                      "3] [R] ( ( X * ( Y + 2)) - ( 3 / X)) - 1 >= 0;\n4] [Q] ( X ^ 2) - 4 <C= 0;\n"),
            std::string::npos)
      << text;
}

}  // namespace
