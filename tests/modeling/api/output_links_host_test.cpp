// Output statements of DATA sections run after GO, seen by a host through
// the public API: a @TEXT table written to a file, values written into host
// memory registered with VQsetPointerTvr, and the failures a host sees.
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
