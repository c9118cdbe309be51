// A CALC script run by a host through the exported API: GO compiles the
// model, and its CALC section prints straight into the log.
#include <algorithm>

#include "host_fixture.h"

namespace {

class CalcScriptApi : public HostTest {};

TEST_F(CalcScriptApi, GoRunsTheCalcSectionIntoTheLog) {
  std::string script =
      "MODEL:\nPROCEDURE TRIPLE( VALUE, RESULT):\n RESULT = 3 * VALUE;\nENDPROCEDURE\nCALC:\n K = 0;\n S = 0;\n"
      " @WHILE( K #LT# 10:\n   K = K + 1;\n   @IFC( @MOD( K, 2) #EQ# 0:\n     S = S + K;\n   @ELSE\n"
      "     S = S - 1;\n   );\n   @IFC( K #GE# 8: @BREAK; );\n );\n TRIPLE( S, Z);\n"
      " @WRITE( 'K=', K, ' S=', S, ' Z=', Z, @NEWLINE( 1));\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  std::string text = log();
  EXPECT_NE(text.find("K=8 S=16 Z=48\n"), std::string::npos) << text;
}

// Ranks, an inserted member seen by the loop that inserts it, and a
// matrix transposed in place of the library's routines.
TEST_F(CalcScriptApi, RankInsertAndTransposeInCalc) {
  std::string script =
      "MODEL:\nSETS:\n S / C A B/: V, RK;\n T / 1..3/;\n L( T) | &1 #LE# 1;\nENDSETS\nDATA:\n V = 3 1 2;\nENDDATA\n"
      "CALC:\n RK = @RANK( V);\n @FOR( S( I): @WRITE( RK( I), ' '));\n N = 0;\n"
      " @FOR( L( J): N = N + 1; @IFC( N #LT# 3: @INSERT( L, N + 1); ); );\n"
      " @WRITE( @NEWLINE( 1), 'N=', N, ' SIZE=', @SIZE( L), @NEWLINE( 1));\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  std::string text = log();
  EXPECT_NE(text.find("3 1 2 \nN=3 SIZE=3\n"), std::string::npos) << text;
}

// After a solve with range analysis on, @RANGEU( and @RANGED( give the
// allowable increase and decrease of a variable's cost and of a row's
// right-hand side; with range analysis off they are an error.
TEST_F(CalcScriptApi, RangeQueriesReadTheLastSolve) {
  const std::string model =
      "MODEL:\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nCALC:\n";
  std::string script = model +
                       " @SET( 'DUALCO', 2);\n @SOLVE();\n"
                       " @WRITE( 'X1 ', @RANGEU( X1), ' ', @RANGED( X1), ' C1 ', @RANGEU( C1), ' ', @RANGED( C1),"
                       " @NEWLINE( 1));\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  std::string text = log();
  EXPECT_NE(text.find("X1 0.5 2 C1 8 2\n"), std::string::npos) << text;

  pTVRenv off = make_env("off.log");
  run(model + " @SET( 'DUALCO', 1);\n @SOLVE();\n @WRITE( @RANGEU( X1));\nENDCALC\nEND\nGO\nQUIT\n", off);
  const std::vector<int> raised = codes();
  EXPECT_NE(std::find(raised.begin(), raised.end(), 184), raised.end());
}

// @GEN() in a CALC section hands the whole model to the solve driver, which
// generates it before GO solves it.
TEST_F(CalcScriptApi, GenGeneratesTheModel) {
  std::string script = "MODEL:\nMIN = 2 * X + 3 * Y;\n[R1] X + Y >= 4;\nCALC:\n @GEN();\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  std::string text = log();
  size_t first = text.find("Scalarizing model");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(first, text.find("Solving"));
  EXPECT_NE(text.find("Scalarizing model", first + 1), std::string::npos) << text;
  EXPECT_NE(text.find("8.000000"), std::string::npos) << text;
}

// From a procedure the driver still generates the model's own code.
TEST_F(CalcScriptApi, GenFromAProcedure) {
  std::string script =
      "MODEL:\nPROCEDURE SHOW:\n @GEN();\nENDPROCEDURE\nMIN = 2 * X + 3 * Y;\n[R1] X + Y >= 4;\n"
      "CALC:\n SHOW;\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_NE(log().find("8.000000"), std::string::npos) << log();
}

}  // namespace

namespace {

// @TABLE( in a CALC section prints a two-dimensional attribute as a table:
// the first index down, the second across.
TEST_F(CalcScriptApi, TablePrintsAnAttribute) {
  std::string script =
      "MODEL:\nSETS:\n S / A B/;\n T / X Y Z/;\n L( S, T): V;\nENDSETS\nDATA:\n V = 1 2 3 4 5 6;\nENDDATA\n"
      "CALC:\n @TABLE( V);\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  std::string text = log();
  EXPECT_NE(text.find("             X         Y         Z\n"
                      "   A  1.000000  2.000000  3.000000\n"
                      "   B  4.000000  5.000000  6.000000\n"),
            std::string::npos)
      << text;

  // A number is no object to print: the usage message.
  pTVRenv bad = make_env("bad.log");
  run("MODEL:\nSETS:\n S / A B/: W;\nENDSETS\nCALC:\n @TABLE( 3);\nENDCALC\nEND\nGO\nQUIT\n", bad);
  const std::vector<int> raised = codes();
  EXPECT_NE(std::find(raised.begin(), raised.end(), 240), raised.end());
}

}  // namespace

namespace {

// Matrix statements with an error variable: a factor that exists clears
// it, one that does not sets it and the run goes on; a transpose is
// computed by the engine.
TEST_F(CalcScriptApi, MatrixStatementWithSeveralOutputs) {
  std::string script =
      "MODEL:\nSETS:\n S / 1..2/;\n SS( S, S): A, N, L, M, T;\nENDSETS\nDATA:\n A = 4 2 2 3;\n N = 1 2 2 1;\n"
      "ENDDATA\nCALC:\n L, ERR = @CHOLESKY( A);\n M, ERRN = @CHOLESKY( N);\n T = @TRANSPOSE( A);\n"
      " @WRITE( 'ERR=', ERR, ' ERRN=', ERRN, ' L21=', L( 2, 1), ' T12=', T( 1, 2), @NEWLINE( 1));\n"
      "ENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_NE(log().find("ERR=0 ERRN=1 L21=1 T12=2\n"), std::string::npos) << log();
}

// The determinant as a statement with an error variable: a 3x3 matrix whose
// factorisation exchanges rows (sign), a singular one (a true 0, no error),
// and the value form beside it. Before, "D, ERR =" was compiled as a value
// assigned to two targets and the run stopped.
TEST_F(CalcScriptApi, DeterminantStatementWithErrorVariable) {
  std::string script =
      "MODEL:\nSETS:\n S / 1..3/;\n SS( S, S): A;\n T / 1..2/;\n TT( T, T): N;\nENDSETS\n"
      "DATA:\n A = 0 1 2  3 0 1  1 2 0;\n N = 1 2  2 4;\nENDDATA\nCALC:\n D, ERR = @DETERMINANT( A);\n"
      " DN, ERRN = @DETERMINANT( N);\n V = @DETERMINANT( A) + 1;\n"
      " @WRITE( 'D=', D, ' ERR=', ERR, ' DN=', DN, ' ERRN=', ERRN, ' V=', V, @NEWLINE( 1));\n"
      "ENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_TRUE(codes().empty());
  EXPECT_NE(log().find("D=13 ERR=0 DN=0 ERRN=0 V=14\n"), std::string::npos) << log();
}

}  // namespace
