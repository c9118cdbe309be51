// Thread-prefixed log routines.
#include <gtest/gtest.h>
#include <omp.h>

#include <string>

#include "clib/base/solve_log.h"
#include "postsolve_fixture.h"

namespace {
std::string g_text;
void capture(pVQmodel, const char *t, void *) { g_text = t; }
}  // namespace

using SolveLog = PostsolveTest;

TEST_F(SolveLog, ThreadPrefixFromParallelRegions) {
  ASSERT_EQ(VQsetModelLogfunc(model, capture, nullptr), 0);
  int n = -1;
#pragma omp parallel num_threads(8)
  {
    if (omp_get_thread_num() == 7 && omp_get_num_threads() == 8) n = VQlogmodtid(model, 1, "\nrow %d", 12);
  }
  if (n < 0) GTEST_SKIP() << "fewer than 8 threads";
  EXPECT_EQ(n, 7);
  EXPECT_EQ(g_text, "\nThread07:  row 12");
  EXPECT_EQ(VQlogmodtid(model, 1, "plain"), 5);
  EXPECT_EQ(g_text, " Thread00: plain");
  g_text.clear();
  EXPECT_EQ(VQlogmodtid(model, 0, "hidden"), 0);
  EXPECT_EQ(g_text, "");
  EXPECT_EQ(model->nCallbackMark, 0);
}

TEST(SolveLogPrinters, BoundedBufferPrinters) {
  char buf[256];
  EXPECT_EQ(VQdsprintf(buf, 1, "x=%d", 3), 3);
  EXPECT_STREQ(buf, "Thread00:x=3");
  EXPECT_EQ(VQdsprintf(nullptr, 1, "x"), 0);
  const std::string big(600, 'z');
  VQdsprintf(buf, 1, "%s", big.c_str());
  EXPECT_LT(std::string(buf).size(), sizeof buf);
  EXPECT_EQ(VQdfprintf(nullptr, 1, "x"), 0);
}
