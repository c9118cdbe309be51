// Output statements run after a solve, seen by a host through the public
// API: DATA sections and CALC output links writing @TEXT tables to files and
// values into host memory registered with VQsetPointerTvr, and the failures
// a host sees.
#include "host_fixture.h"

namespace {

const char *kTinyLp =
    "MODEL:\n"
    " TITLE 'Tiny LP';\n"
    " MIN = - X1 - X2;\n"
    " [C1] X1 + 2 * X2 <= 4;\n"
    " [C2] 3 * X1 + X2 <= 6;\n"
    "DATA:\n"
    " @TEXT( 'out.txt') = 'X', X1, X2, @DUAL( C1);\n"
    " @POINTER( 1) = X1, X2;\n"
    " @POINTER( 2) = @STATUS();\n"
    "ENDDATA\n"
    "END\n"
    "GO\n"
    "QUIT\n";

class OutputLinksHost : public HostTest {};

TEST_F(OutputLinksHost, TinyLpWritesTextTableAndPointerBlock) {
  double values[2] = {-1, -1}, status = -1;
  int count = 0;
  ASSERT_EQ(VQsetPointerTvr(env_, values, &count), TVR_OK);
  ASSERT_EQ(VQsetPointerTvr(env_, &status, &count), TVR_OK);
  EXPECT_EQ(run(kTinyLp), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_EQ(read("out.txt"), " X        1.600000        1.200000       0.4000000\n");
  EXPECT_DOUBLE_EQ(values[0], 1.6);
  EXPECT_DOUBLE_EQ(values[1], 1.2);
  EXPECT_EQ(status, 0);  // a global optimum
}

TEST_F(OutputLinksHost, UnregisteredPointerFailsTheOutputRun) {
  EXPECT_EQ(run(kTinyLp), TVR_OK);
  std::vector<int> c = codes();
  EXPECT_NE(std::find(c.begin(), c.end(), 107), c.end());
  EXPECT_NE(std::find(c.begin(), c.end(), 134), c.end());
}

// A model whose costs come from host memory and whose quantities go back
// to it (the corpus script C14): objective 18, quantities {2, 4, 0, 4}.
TEST_F(OutputLinksHost, PointerModelReadsCostsAndWritesQuantities) {
  double costs[4] = {3, 1, 4, 2}, quantities[4] = {-1, -1, -1, -1};
  int count = 0;
  ASSERT_EQ(VQsetPointerTvr(env_, costs, &count), TVR_OK);
  ASSERT_EQ(VQsetPointerTvr(env_, quantities, &count), TVR_OK);
  std::string script =
      "MODEL:\nSETS:\n ITEM / 1..4 /: COST, QTY;\nENDSETS\nDATA:\n COST = @POINTER( 1);\n"
      " @POINTER( 2) = QTY;\nENDDATA\n MIN = @SUM( ITEM( I): COST( I) * QTY( I));\n"
      " [NEED] @SUM( ITEM( I): QTY( I)) >= 10;\n @FOR( ITEM( I): @BND( 0, QTY( I), 4));\nEND\nGO\nQUIT\n";
#ifdef TEVRO_CORPUS_DIR
  std::string corpus = read(std::string(TEVRO_CORPUS_DIR) + "/C14.tvr");
  if (!corpus.empty()) script = corpus;
#endif
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_EQ(std::vector<double>(quantities, quantities + 4), (std::vector<double>{2, 4, 0, 4}));
  std::string text = log();
  size_t p = text.find("Objective value:");
  ASSERT_NE(p, std::string::npos) << text;
  EXPECT_NEAR(std::strtod(text.c_str() + p + 16, nullptr), 18.0, 1e-9);
}

// Set members from host memory, and a set written back as text.
TEST_F(OutputLinksHost, PointerSetMembersInAndOut) {
  char names[] = "  NORTH\r\nSOUTH \n\nEAST";
  char out[64] = {};
  int count = 0;
  ASSERT_EQ(VQsetPointerTvr(env_, reinterpret_cast<double *>(names), &count), TVR_OK);
  ASSERT_EQ(VQsetPointerTvr(env_, reinterpret_cast<double *>(out), &count), TVR_OK);
  EXPECT_EQ(run("MODEL:\nSETS:\n R: X;\nENDSETS\nDATA:\n R = @POINTER( 1);\n @POINTER( 2) = R;\nENDDATA\n"
                " MIN = @SUM( R( I): X( I));\n @FOR( R( I): X( I) >= 1);\nEND\nGO\nQUIT\n"),
            TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_EQ(std::string(out), "NORTH\nSOUTH\nEAST\n");
}

}  // namespace

namespace {

// With range analysis on, the range items of an output statement carry the
// last solve's allowable increases and decreases of a cost and of a
// right-hand side.
TEST_F(OutputLinksHost, RangeItemsCarryTheRangeAnalysis) {
  double ranges[4] = {-1, -1, -1, -1};
  int count = 0;
  ASSERT_EQ(VQsetPointerTvr(env_, ranges, &count), TVR_OK);
  std::string script =
      "SET DUALCO 2\nMODEL:\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nDATA:\n"
      " @POINTER( 1) = @RANGEU( X1), @RANGED( X1), @RANGEU( C1), @RANGED( C1);\nENDDATA\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_NEAR(ranges[0], 0.5, 1e-9);
  EXPECT_NEAR(ranges[1], 2, 1e-9);
  EXPECT_NEAR(ranges[2], 8, 1e-9);
  EXPECT_NEAR(ranges[3], 2, 1e-9);
}

}  // namespace

namespace {

// The items of a CALC output link after a solve in the same section: a
// text literal, values, a dual, range items and status items, to a file
// and to host memory.
TEST_F(OutputLinksHost, CalcOutputItemsWithLiteralsModifiersAndStatus) {
  double block[6] = {-1, -1, -1, -1, -1, -1}, status = -1;
  int count = 0;
  ASSERT_EQ(VQsetPointerTvr(env_, block, &count), TVR_OK);
  ASSERT_EQ(VQsetPointerTvr(env_, &status, &count), TVR_OK);
  std::string script =
      "SET DUALCO 2\nMODEL:\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nCALC:\n"
      " @SOLVE();\n @TEXT( 'out.txt') = 'X', X1, X2, @DUAL( C1);\n @TEXT( 'st.txt') = @STATUS();\n"
      " @POINTER( 1) = @DUAL( C1), @DUAL( C2), X1, @RANGEU( X1), @RANGED( C1), C2;\n"
      " @POINTER( 2) = @STATUS();\nENDCALC\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_EQ(read("out.txt"), " X        1.600000        1.200000       0.4000000\n");
  EXPECT_EQ(std::strtod(read("st.txt").c_str(), nullptr), 0);
  // Duals 0.4 and 0.2, X1 = 1.6, its cost may rise by 0.5, C1's right-hand
  // side fall by 2, and C2's slack is 0.
  const double expected[6] = {0.4, 0.2, 1.6, 0.5, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(block[i], expected[i], 1e-9) << i;
  EXPECT_EQ(status, 0);
}

TEST_F(OutputLinksHost, CalcOutputItemsThatDoNotCompile) {
  struct {
    const char *statement;
    int message;
  } cases[] = {
      {"@POINTER( 1) = 'X', X1;", 103},        // a literal to host memory
      {"@TEXT() = @DUAL( S);", 168},           // a set under a modifier
      {"@TEXT() = @DUAL( X1;", 12},            // the modifier left open
      {"@TEXT() = @DUAL( @DUAL( X1));", 11},   // modifiers nested
      {"@TEXT() = W, V;", 16},                 // objects of two parent sets
      {"@TEXT() = X1, @STATUS();", 11},        // a status item among others
  };
  for (const auto &c : cases) {
    messages_.clear();
    EXPECT_EQ(run(std::string("MODEL:\nSETS:\n S / 1..2/: W;\n T / 1..3/: V;\nENDSETS\n MIN = X1;\n X1 >= 1;\n"
                              "CALC:\n ") +
                  c.statement + "\nENDCALC\nEND\nGO\nQUIT\n"),
              TVR_OK);
    ASSERT_FALSE(codes().empty()) << c.statement;
    EXPECT_EQ(codes()[0], c.message) << c.statement;
  }
}

}  // namespace
