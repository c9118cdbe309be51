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

}  // namespace
