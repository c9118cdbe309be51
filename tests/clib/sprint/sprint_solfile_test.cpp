// Binary solution file of the file-based LP solver: layout, column ranges,
// the infeasible form, read errors, read-only files and 64-bit offsets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "clib/sprint/sprint.h"

namespace {

std::string path(const std::string &tag) { return "/tmp/varko_solf_" + std::to_string(getpid()) + "_" + tag; }

long long file_size(const std::string &p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// 2 rows, 2 artificial columns and the file's columns 1 and 4 of n = 5.
SolutionInfo sample() {
  SolutionInfo s;
  s.nCons = 2;
  s.nArtificialCols = 2;
  s.nVars = 4;
  s.padPrimal = {0, 0, 3.5, -2};
  s.padDual = {0.5, -1.25};
  s.panColIds = {0, 1, 1, 4};
  s.dObjective = 12.5;
  s.nStatus = 2;
  s.nPasses = 6;
  s.dSeconds = 3;
  return s;
}

int read(const std::string &p, long long first, long long last, double *x, double *y, int *status,
         long long *n = nullptr) {
  double obj = 0, secs = 0;
  int rows = 0, art = 0, passes = 0;
  long long cols = 0;
  int rc = VQreadSolutionFileLP(p.c_str(), 0, first, last, status, &obj, &rows, &cols, &art, &passes, &secs, x, y);
  if (n) *n = cols;
  return rc;
}

}  // namespace

TEST(SprintSolFile, LayoutRangesAndErrors) {
  const std::string p = path("a");
  ASSERT_EQ(VQIwriteSolutionToSolFile(p.c_str(), 0, 5, sample()), 0);
  EXPECT_EQ(file_size(p), 44 + 8 * (5 + 2));
  double x[5] = {}, y[2] = {};
  int st = 0;
  long long n = 0;
  ASSERT_EQ(read(p, 0, 4, x, y, &st, &n), 0);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 5);
  const double want[5] = {0, 3.5, 0, 0, -2};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(x[j], want[j]) << j;
  EXPECT_EQ(y[1], -1.25);
  // The last column alone, then the duals right after it.
  x[0] = 9;
  y[0] = 0;
  ASSERT_EQ(read(p, 4, 4, x, y, &st), 0);
  EXPECT_EQ(x[0], -2);
  EXPECT_EQ(y[0], 0.5);
  // Ranges outside 0 <= first <= last < n.
  EXPECT_EQ(read(p, 3, 5, x, y, &st), 2012);
  EXPECT_EQ(read(p, 2, 1, x, y, &st), 2012);
  EXPECT_EQ(read(p, -1, 0, x, y, &st), 2012);
  // A read-only file reads back.
  chmod(p.c_str(), 0444);
  EXPECT_EQ(read(p, 0, 0, x, y, &st), 0);
  // Cut short in the duals: 2596 with the primal range filled.
  truncate(p.c_str(), 44 + 8 * 5 + 4);
  x[0] = 0;
  EXPECT_EQ(read(p, 1, 1, x, y, &st), 2596);
  EXPECT_EQ(x[0], 3.5);
  EXPECT_EQ(read(path("missing"), 0, 0, x, y, &st), 2002);
  std::remove(p.c_str());
}

TEST(SprintSolFile, InfeasibleFileHoldsFlagAndStatusOnly) {
  const std::string p = path("b");
  SolutionInfo s = sample();
  s.nStatus = 3;
  ASSERT_EQ(VQIwriteSolutionToSolFile(p.c_str(), 0, 5, s), 0);
  EXPECT_EQ(file_size(p), 8);
  double x[1] = {7}, y[2] = {7, 7};
  int st = 0;
  EXPECT_EQ(read(p, 0, 0, x, y, &st), 0);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(x[0], 7);
  std::remove(p.c_str());
}

TEST(SprintSolFile, ColumnsBeyondTwoGigabytes) {
  // A header for n = 400 million columns over a sparse file: the reader
  // seeks past 2 GB to the last column and the duals.
  const std::string p = path("c");
  const long long n = 400000000LL;
  FILE *f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  int32_t flag = 0, status = 2, m = 1, art = 0, passes = 1;
  double obj = 1, secs = 0;
  int64_t nn = n;
  std::fwrite(&flag, 4, 1, f);
  std::fwrite(&status, 4, 1, f);
  std::fwrite(&obj, 8, 1, f);
  std::fwrite(&m, 4, 1, f);
  std::fwrite(&nn, 8, 1, f);
  std::fwrite(&art, 4, 1, f);
  std::fwrite(&passes, 4, 1, f);
  std::fwrite(&secs, 8, 1, f);
  const double last = 42.0, dual = -7.0;
  ASSERT_EQ(fseeko(f, 44 + (n - 1) * 8, SEEK_SET), 0);
  std::fwrite(&last, 8, 1, f);
  std::fwrite(&dual, 8, 1, f);
  std::fclose(f);
  double x[1] = {}, y[1] = {};
  int st = 0;
  long long cols = 0;
  ASSERT_EQ(read(p, n - 1, n - 1, x, y, &st, &cols), 0);
  EXPECT_EQ(cols, n);
  EXPECT_EQ(x[0], 42.0);
  EXPECT_EQ(y[0], -7.0);
  std::remove(p.c_str());
}
