// Tests of the option scanner and the tokenizer.
#include <gtest/gtest.h>

#include <cstring>

#include "clib/base/cl_options.h"
#include "clib/base/env.h"

namespace {

struct Scan {
  Env env{};
  Scan() { env.optind = 1; }
};

}  // namespace

TEST(CLOptions, GroupsArgumentsAndErrors) {
  {
    Scan s;
    const char *argv[] = {"prog", "-ab", "file"};
    EXPECT_EQ(VQgetCLOpt(&s.env, 3, const_cast<char **>(argv), "ab"), 'a');
    EXPECT_EQ(VQgetCLOpt(&s.env, 3, const_cast<char **>(argv), "ab"), 'b');
    EXPECT_EQ(VQgetCLOpt(&s.env, 3, const_cast<char **>(argv), "ab"), -1);
    EXPECT_EQ(s.env.optind, 2);
  }
  {
    Scan s;
    const char *argv[] = {"prog", "-o", "out", "x"};
    EXPECT_EQ(VQgetCLOpt(&s.env, 4, const_cast<char **>(argv), "o:"), 'o');
    EXPECT_STREQ(s.env.optarg, "out");
    EXPECT_EQ(s.env.optind, 3);
  }
  {
    Scan s;
    const char *argv[] = {"prog", "-oout"};
    EXPECT_EQ(VQgetCLOpt(&s.env, 2, const_cast<char **>(argv), "o:"), 63);
  }
  {
    Scan s;
    const char *argv[] = {"prog", "--", "-a"};
    EXPECT_EQ(VQgetCLOpt(&s.env, 3, const_cast<char **>(argv), "a"), -1);
    EXPECT_EQ(s.env.optind, 2);
  }
  {
    Scan s;
    const char *argv[] = {"prog", "-x"};
    EXPECT_EQ(VQgetCLOpt(&s.env, 2, const_cast<char **>(argv), "a"), 63);
  }
  EXPECT_EQ(VQgetCLOpt(nullptr, 0, nullptr, "a"), 2010);
}

TEST(CLOptions, Tokenizer) {
  char text[] = "  a,,b ";
  char *save = nullptr;
  EXPECT_STREQ(VQ_strtok_r(text, " ,", &save), "a");
  EXPECT_STREQ(VQ_strtok_r(nullptr, " ,", &save), "b");
  EXPECT_EQ(VQ_strtok_r(nullptr, " ,", &save), nullptr);
}
