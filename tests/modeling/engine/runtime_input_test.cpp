// Interactive data input: values asked for by name, read from the rest of
// the command line and further script lines, with retries and early ends.
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "modeling/api/engine_env.h"

namespace {

struct RuntimeInput : ::testing::Test {
  TestEngine e{4000};
  EngineEnv env;
  EngineEnv *slot = &env;
  std::string script;

  // Three variables; 1 and 3 have no value yet and are listed for data.
  void SetUp() override {
    e.capture();
    e->env = slot;
    int st = 0, n = 3;
    setblk_(6, n, e.heap, e.wa.get(), e->var_value_block, st);
    double *v = reinterpret_cast<double *>(tvr_block(e.heap, e.wa.get(), e->var_value_block));
    v[0] = 1e307;
    v[1] = 4;
    v[2] = 1e307;
    n = 3;
    setblk_(2, n, e.heap, e.wa.get(), e->runtime_data_block, st);
    int32_t *list = tvr_block(e.heap, e.wa.get(), e->runtime_data_block);
    list[0] = 1, list[1] = 2, list[2] = 3;
    e->runtime_data_count = 3;
  }
  // The command line being worked on and the script lines after it.
  void input(const char *line, const char *rest) {
    std::strcpy(e->input_line, line);
    e->input_length = static_cast<int>(std::strlen(line));
    e->input_cursor = 1;
    script = rest;
    env.script_cursor = script.data();
  }
  double value(int k) { return reinterpret_cast<double *>(tvr_block(e.heap, e.wa.get(), e->var_value_block))[k - 1]; }
};

TEST_F(RuntimeInput, ValuesFromTheCommandLineAndTheScript) {
  input("GO 5", "-2\n");
  int result = -1;
  getrti_(e.heap, e.wa.get(), 1, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(value(1), 5);
  EXPECT_EQ(value(2), 4);  // already set: not asked
  EXPECT_EQ(value(3), -2);
  EXPECT_NE(e.output().find(" Please input data values for the following variables:"), std::string::npos);
}

TEST_F(RuntimeInput, RetryAfterAnInvalidNumberAndEndOnEmptyAnswer) {
  input("GO", "abc\n7\n");
  int result = -1;
  getrti_(e.heap, e.wa.get(), 1, result);
  EXPECT_EQ(result, 1);  // the script ends before the third answer
  EXPECT_EQ(value(1), 7);
  EXPECT_EQ(value(3), 1e307);
  EXPECT_NE(e.output().find("Invalid number, please retry!"), std::string::npos);
}

TEST(Tokenizer, SignAndQuotedTextAndNameList) {
  TestEngine e;
  struct SignCase {
    const char *line;
    double sign;
    int cursor;
  } signs[] = {{" -7", -1.0, 3}, {"7", 0.0, 1}, {"+ 2", 1.0, 2}};
  for (const SignCase &c : signs) {
    std::strcpy(e->input_line, c.line);
    e->input_length = static_cast<int>(std::strlen(c.line));
    e->input_cursor = 1;
    double s = 9;
    getsgn_(e.wa.get(), s);
    EXPECT_EQ(s, c.sign) << c.line;
    EXPECT_EQ(e->input_cursor, c.cursor) << c.line;
  }
  char text[64];
  int len = -1;
  for (auto [line, expected] : {std::pair<const char *, const char *>{"SOLU 'Profit by plant'", "PROFIT BY PLANT"},
                                {"SOLU  'Profit'", ""}}) {
    std::strcpy(e->input_line, line);
    e->input_length = static_cast<int>(std::strlen(line));
    e->input_cursor = 1;
    getcst_(e.wa.get(), text, len);
    EXPECT_EQ(std::string(text, size_t(len)), expected) << line;
  }
  std::strcpy(e->input_line, "SOLU X  Y( 1, 2 )");
  e->input_length = 17;
  e->input_cursor = 1;
  getcvn2_(e.wa.get(), text, len);
  EXPECT_EQ(std::string(text, size_t(len)), " X Y(1,2)");
}

}  // namespace
