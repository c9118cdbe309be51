// The per-row lists of linear nonzeros of a nonlinear model agree with the
// linear coefficients the structure pass finds in each row.
#include <gtest/gtest.h>

#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/devhescal/linear_nonzeros.h"
#include "clib/nlp/instruction_codes.h"
#include "varko.h"

namespace {

constexpr int V = EP_PUSH_VAR, N = EP_PUSH_NUM;

class LinearNonzeros : public EnvTest {};

TEST_F(LinearNonzeros, ListsHoldEachRowsLinearCoefficients) {
  pVQmodel m = TestEnv::model();
  // min x0 x1 + 3 x2; 2 x0 + exp(x1) - x2 >= 1; x0 + 4 x2 <= 5; x1 <= 2.
  std::vector<int> code = {V, 0, V, 1, EP_MULTIPLY, N, 0, V, 2, EP_MULTIPLY, EP_PLUS,
                           N, 1, V, 0, EP_MULTIPLY, V, 1, EP_EXP, EP_PLUS, V, 2, EP_MINUS, N, 2, EP_MINUS,
                           V, 0, N, 3, V, 2, EP_MULTIPLY, EP_PLUS, N, 4, EP_MINUS,
                           V, 1, N, 1, EP_MINUS};
  std::vector<double> numbers = {3, 2, 1, 4, 5};
  int objBeg = 0, objLen = 11, sense = 1;
  int conBeg[3] = {11, 26, 37}, conLen[3] = {15, 11, 5};
  char types[4] = "GLL";
  std::vector<double> lo(3, -10), up(3, 10);
  VQsetModelIntParameter(m, VQ_IPARAM_INSTRUCT_LOADTYPE, 1);
  ASSERT_EQ(VQloadNLPCode(m, 3, 1, 3, (int)numbers.size(), &sense, types, nullptr, code.data(), (int)code.size(),
                          nullptr, numbers.data(), nullptr, &objBeg, &objLen, conBeg, conLen, lo.data(), up.data()),
            0);
  struct Row {
    int list, row;
    std::vector<double> want;  // 7 marks a variable the row does not touch linearly
  } rows[] = {{0, 0, {7, 7, 3}}, {1, 0, {2, 7, -1}}, {1, 1, {1, 7, 4}}, {1, 2, {7, 1, 7}}};
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "list " << r.list << " row " << r.row);
    std::vector<double> g(3, 7.0);
    ASSERT_EQ(load_row_linear_coefs(m, r.list, r.row, g.data()), 0);
    EXPECT_EQ(g, r.want);
  }
  EXPECT_EQ(load_row_linear_coefs(m, 1, 3, std::vector<double>(3).data()), 2015);
  EXPECT_EQ(load_row_linear_coefs(m, 0, 1, std::vector<double>(3).data()), 2015);
}

}  // namespace
