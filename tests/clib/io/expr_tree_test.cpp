// Expression-tree display of instruction-list rows: the three walks, the
// drawing, labels of numbers and variables, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "clib/base/model.h"
#include "clib/nlp/instruction_list.h"
#include "io_test_util.h"
#include "varko.h"

namespace {

const char *kRows =
    "BEGINMODEL trees\n"
    "NUMOBJS 1\n"
    "NUMVARS 2\n"
    "VARIABLES\n"
    "  x  -10  1  10  C\n"
    "  yy   1  1  10  C\n"
    "OBJECTIVES\n"
    "  OBJ  MINIMIZE\n"
    "    EP_PUSH_VAR  x\n"
    "    EP_PUSH_NUM  2\n"
    "    EP_PLUS\n"
    "CONSTRAINTS\n"
    "  C0  L\n"
    "    EP_PUSH_VAR  x\n"
    "    EP_SIN\n"
    "  C1  L\n"
    "    EP_PUSH_VAR  x\n"
    "    EP_PUSH_VAR  yy\n"
    "    EP_SQRT\n"
    "    EP_DIVIDE\n"
    "  C2  L\n"
    "    EP_PUSH_VAR  x\n"
    "    EP_PUSH_VAR  yy\n"
    "    EP_MAX  2\n"
    "  C3  L\n"
    "    EP_PUSH_VAR  x\n"
    "    EP_PUSH_NUM  1\n"
    "    EP_MULTIPLY\n"
    "ENDMODEL\n";

struct ExprTree : IoReaderFixture, ::testing::Test {
  void SetUp() override { ASSERT_EQ(read_text("trees.mpi", kRows, VQreadMPIFile), 0); }
  std::string show(int row, int *rc) {
    ::testing::internal::CaptureStdout();
    *rc = VQdisplayExprTree(model, row);
    return ::testing::internal::GetCapturedStdout();
  }
  // The text after a heading, up to the next line feed.
  static std::string after(const std::string &out, const std::string &head) {
    const size_t p = out.find(head);
    if (p == std::string::npos) return "<missing>";
    const size_t b = p + head.size();
    return out.substr(b, out.find('\n', b) - b);
  }
};

TEST_F(ExprTree, WalksAndDrawingOfRows) {
  const struct {
    int row;
    const char *in, *pre, *post, *drawn;
  } cases[] = {
      {-1, "(x)(+)2", "(+)(x)2", "(x)2(+)", "(+)"},
      {0, "EP_SIN(x)", "EP_SIN(x)", "(x)EP_SIN", "EP_SIN"},
      // The square root is labelled with its opcode number.
      {1, "(x)(/)1019(yy)", "(/)(x)1019(yy)", "(x)(yy)1019(/)", "(/)"},
      // 1 is the built-in operand -6.
      {3, "(x)(*)1", "(*)(x)1", "(x)1(*)", "(*)"},
  };
  for (const auto &c : cases) {
    int rc = -1;
    const std::string out = show(c.row, &rc);
    ASSERT_EQ(rc, 0) << c.row;
    EXPECT_EQ(after(out, "In-Order Traversal :   "), c.in) << c.row;
    EXPECT_EQ(after(out, "Pre-Order Traversal :  "), c.pre) << c.row;
    EXPECT_EQ(after(out, "Post-Order Traversal : "), c.post) << c.row;
    const size_t d = out.find("\n\n");
    ASSERT_NE(d, std::string::npos) << out;
    const std::string drawing = out.substr(d + 2);
    EXPECT_NE(drawing.find(c.drawn), std::string::npos) << drawing;
    // A binary root has both edges on the row below its label.
    const std::string second = drawing.substr(drawing.find('\n') + 1);
    EXPECT_NE(second.find(c.row == 0 ? "\\" : "/"), std::string::npos) << drawing;
  }
}

TEST_F(ExprTree, RefusalsAndEmptyModels) {
  int rc = 0;
  const std::string out = show(2, &rc);
  EXPECT_EQ(rc, 2067);
  EXPECT_NE(out.find("unsupported MPI token 'EP_MAX'"), std::string::npos) << out;
  show(-2, &rc);
  EXPECT_EQ(rc, 2025);
  show(4, &rc);
  EXPECT_EQ(rc, 2025);
  EXPECT_EQ(VQdisplayExprTree(nullptr, 0), 2010);
  // Malformed code: a binary operator with one operand on the stack.
  EquationList &cl = model->instrList->conList;
  const int at = cl.rowStart[0] + 2;  // the EP_SIN of row 0
  const int saved = cl.code[at];
  cl.code[at] = 1001;  // EP_PLUS
  show(0, &rc);
  EXPECT_EQ(rc, 2067);
  cl.code[at] = saved;
  // A model without instruction list prints the headings only.
  TestEnv e;
  pVQmodel empty = e.model();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(VQdisplayExprTree(empty, 0), 0);
  const std::string none = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(none.find("Post-Order Traversal : "), std::string::npos);
}

}  // namespace
