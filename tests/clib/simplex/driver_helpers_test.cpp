// Path, sort and number-text helpers of the simplex driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clib/simplex/simplex.h"
#include "varko.h"

TEST(DriverPath, BreakPathName) {
  struct Case { const char *path, *name, *dir, *dirname; } cases[] = {
      {"Data/Sub/model.MPS", "model.MPS", "Data/Sub", "sub"},
      {"model.mps", "model.mps", ".", "."},
      {"C:\\Work\\a.lp", "a.lp", "C:\\Work", "work"},
      {"top/x.lp", "x.lp", "top", "."},
  };
  for (const auto &c : cases) {
    char name[300] = "", dir[300] = "", dn[300] = "";
    ASSERT_EQ(VQbreakPathName(c.path, dn, name, dir), 0) << c.path;
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(dn, c.dirname);
  }
  char dir[300], name[300];
  ASSERT_EQ(VQbreakFullPathName("Data/Sub/x.mps", dir, name), 0);
  EXPECT_STREQ(dir, "data/sub");
  EXPECT_STREQ(name, "x.mps");
  EXPECT_EQ(VQbreakFullPathName(nullptr, dir, name), 2010);
}

TEST(DriverPath, OverlongPathsAreRefused) {
  std::string longp(300, 'a');
  longp[10] = '/';
  char name[8] = "", dir[8] = "";
  EXPECT_NE(VQbreakPathName(longp.c_str(), nullptr, name, dir), 0);
  EXPECT_STREQ(name, "");  // nothing written
  char out[264];
  EXPECT_NE(VQparseMacroName(longp.c_str(), out), 0);
}

TEST(DriverPath, ParseMacroName) {
  char out[264];
  setenv("VQ_TEST_HOME", "/u/me", 1);
  ASSERT_EQ(VQparseMacroName("$VQ_TEST_HOME/models/a.smps", out), 0);
  EXPECT_STREQ(out, "/u/me/models/a.smps");
  unsetenv("VQ_TEST_HOME");
  ASSERT_EQ(VQparseMacroName("$VQ_TEST_HOME/models/a.smps", out), 0);
  EXPECT_STREQ(out, "$VQ_TEST_HOME/models/a.smps");
  // An expansion that would not fit the 264-byte buffer is refused and the
  // output keeps the unexpanded path.
  std::string big(250, 'x');
  setenv("VQ_TEST_BIG", big.c_str(), 1);
  std::string p = "$VQ_TEST_BIG/" + std::string(40, 'y');
  EXPECT_NE(VQparseMacroName(p.c_str(), out), 0);
  EXPECT_EQ(std::string(out), p);
  unsetenv("VQ_TEST_BIG");
}

TEST(DriverPath, LowercaseAndZeroFill) {
  char t[] = "AbC9\xc4Z";
  lowercase(t);
  EXPECT_STREQ(t, "abc9\xc4z");
  std::vector<double> d(20, 1.0);
  vqi_memset_dzero(d.data(), 13);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(d[i], i < 13 ? 0.0 : 1.0);
  vqi_memset_dzero(d.data() + 13, -5);
  EXPECT_EQ(d[13], 1.0);
}

TEST(DriverSort, RankIsStableCountingSort) {
  int keys[] = {3, 1, 3, 0, 1};
  int order[5], pos[5];
  ASSERT_EQ(XSP_getRank_II(keys, 5, order, pos, -2147483647 - 1), 0);
  int want[] = {3, 1, 4, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(order[i], want[i]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(order[pos[i]], i);
  EXPECT_EQ(XSP_getRank_II(nullptr, 5, order, pos, 3), 2010);
  EXPECT_NE(XSP_getRank_II(keys, 5, order, pos, 2), 0);  // key above the stated range
}

TEST(DriverSort, QuicksortsCarryValues) {
  const int n = 1000;
  std::vector<int> k(n);
  std::vector<double> v(n);
  unsigned s = 12345;
  for (int i = 0; i < n; ++i) {
    s = s * 1103515245u + 12345u;
    k[i] = static_cast<int>((s >> 8) % 97);
    v[i] = k[i] * 10.0;
  }
  XSP_nqsort_DI(v.data(), k.data(), n);
  for (int i = 1; i < n; ++i) EXPECT_LE(k[i - 1], k[i]);
  for (int i = 0; i < n; ++i) EXPECT_EQ(v[i], k[i] * 10.0);
  std::vector<double> dk(n);
  std::vector<int> iv(n);
  for (int i = 0; i < n; ++i) {
    dk[i] = static_cast<double>((i * 7919) % 1000) / 3.0;
    iv[i] = (i * 7919) % 1000;
  }
  XSP_nqsort_ID(iv.data(), dk.data(), n);
  for (int i = 1; i < n; ++i) EXPECT_LE(dk[i - 1], dk[i]);
  for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(dk[i], iv[i] / 3.0);
}

TEST(DriverNumberText, FormatAndBadScale) {
  struct Case { double v; const char *want; } cases[] = {
      {99999.5, " 99999.50000"}, {0.000012, "     0.00001"}, {123456, "  1.2346e+05"},
      {0.0000099, "  9.9000e-06"}, {0.0, "     0.00000"}};
  for (const auto &c : cases) EXPECT_STREQ(VQS_FormatDou(nullptr, 0, 12, 5, c.v), c.want) << c.v;
  EXPECT_STREQ(VQS_BadScaleMessage(nullptr, 3, 1e9, 1e-9), "(badly scaled)");
  EXPECT_STREQ(VQS_BadScaleMessage(nullptr, 3, 1e12, 1e-12), "");
  // Width is limited to the 32-byte slot.
  EXPECT_EQ(std::string(VQS_FormatDou(nullptr, 1, 200, 3, 1.5)).size(), 31u);
}

TEST(DriverRanges, CoemaxSentinels) {
  double amax, amin, cmax, cmin;
  int beg[] = {0, 2, 2};
  double val[] = {0.0, 0.0};
  double cost[] = {0.0, 1e30};
  coemax2(2, 1, beg, val, cost, &amax, &amin, &cmax, &cmin);
  EXPECT_EQ(amax, 0.0);
  EXPECT_EQ(amin, 1e30);
  EXPECT_EQ(cmax, 1e-100);
  EXPECT_EQ(cmin, 1e-100);
  double b[] = {0.0}, lo[] = {0.0, -1e30}, up[] = {1e30, 1e30};
  double bmx, bmn, lmx, lmn, umx, umn;
  coemaxv(2, 1, b, lo, up, 1e30, &bmx, &bmn, &lmx, &lmn, &umx, &umn);
  EXPECT_EQ(bmx, 1e-100);
  EXPECT_EQ(lmn, 1e-100);
  EXPECT_EQ(umx, 1e30);
  EXPECT_EQ(umn, 1e30);
}
