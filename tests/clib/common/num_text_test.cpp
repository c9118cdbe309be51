// Number text of the model files under a host locale whose decimal point is
// a comma: the shared parse and format routines, and the readers and
// writers that use them (MPS, vtx grammar, file-based LP, CBF), under the
// comma-decimal locale the test builds itself (comma_locale.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "clib/common/num_text.h"
#include "clib/io/cbf_format.h"
#include "varko.h"
#include "../common/comma_locale.h"
#include "../common/env_fixture.h"

namespace {

std::string tmp_name(const std::string &tag) {
  return ::testing::TempDir() + "varko_numtext_" + std::to_string(getpid()) + "_" + tag;
}

std::string read_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the test body with the comma locale as this thread's locale.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scope_.ok()) << "localedef could not build the comma-decimal locale"; }
  CommaLocaleScope scope_;
};

TEST_F(CommaLocaleTest, ParseAndFormatUseTheDecimalPoint) {
  struct Parse {
    const char *text;
    size_t used;
    double value;
  } parses[] = {
      {"2.5", 3, 2.5},       {" +1.25e2x", 8, 125.0}, {"-.5", 3, -0.5},     {"1,5", 1, 1.0},
      {"7.", 2, 7.0},        {"abc", 0, 0.0},         {"+-1", 0, 0.0},      {"1e", 1, 1.0},
      {"1e-400", 6, 0.0},    {"\t3E+1 ", 5, 30.0},
  };
  for (const Parse &p : parses) {
    double v = -1.0;
    EXPECT_EQ(vqi_parse_double(p.text, &v), p.used) << p.text;
    EXPECT_DOUBLE_EQ(v, p.value) << p.text;
  }
  double v = 0.0;
  EXPECT_GT(vqi_parse_double("1e400", &v), 0u);
  EXPECT_TRUE(std::isinf(v) && v > 0);
  EXPECT_GT(vqi_parse_double("-1e400", &v), 0u);
  EXPECT_TRUE(std::isinf(v) && v < 0);
  EXPECT_TRUE(vqi_parse_double_all(" 0.125 ", &v));
  EXPECT_DOUBLE_EQ(v, 0.125);
  EXPECT_FALSE(vqi_parse_double_all("0.125x", &v));
  EXPECT_FALSE(vqi_parse_double_all("", &v));

  struct Format {
    double v;
    char conv;
    int prec;
    const char *text;
  } formats[] = {
      {1.5, 'g', 6, "1.5"},           {-0.00125, 'E', 2, "-1.25E-03"}, {1e30, 'G', 12, "1E+30"},
      {2.5, 'e', 6, "2.500000e+00"},  {3.25, 'f', 3, "3.250"},          {0.1, 'g', 17, "0.10000000000000001"},
      {123456.0, 'g', 0, "1e+05"},
  };
  for (const Format &f : formats) EXPECT_EQ(vqi_double_text(f.v, f.conv, f.prec), f.text) << f.text;
  char small[4];
  EXPECT_EQ(vqi_format_double(small, sizeof small, 123.5, 'f', 2), -1);
}

// min 2.5 x + 1.5 y, 0.5 x + 0.25 y >= 1.75, x <= 2.5: optimum at
// x = 2.5, y = 2 with objective 9.25.
const char *kMps =
    "NAME DEC\n"
    "ROWS\n"
    " N obj\n"
    " G c1\n"
    "COLUMNS\n"
    "    x obj 2.5 c1 0.5\n"
    "    y obj 1.5 c1 0.25\n"
    "RHS\n"
    "    rhs c1 1.75\n"
    "BOUNDS\n"
    " UP bnd x 2.5\n"
    "ENDATA\n";
constexpr double kObj = 9.25;

double solve(pVQmodel m) {
  int st = 0;
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, &st), 0);
  EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
  double obj = 0.0;
  EXPECT_EQ(VQgetInfo(m, VQ_DINFO_POBJ, &obj), 0);
  return obj;
}

TEST_F(CommaLocaleTest, ModelFilesReadAndWriteTheSameNumbers) {
  TestEnv e;
  const std::string mps = tmp_name("dec.mps"), out = tmp_name("out.mps"), vtx = tmp_name("dec.vtx"),
                    cbf = tmp_name("dec.cbf"), sol = tmp_name("dec.sol");
  std::ofstream(mps) << kMps;

  // MPS: read, solve, write, read back.
  pVQmodel m = e.model();
  ASSERT_EQ(VQreadMPSFile(m, mps.c_str(), 0), 0);
  EXPECT_NEAR(solve(m), kObj, 1e-9);
  ASSERT_EQ(VQwriteMPSFile(m, out.c_str(), 0), 0);
  const std::string written = read_text(out);
  EXPECT_EQ(written.find(','), std::string::npos) << written;
  pVQmodel back = e.model();
  ASSERT_EQ(VQreadMPSFile(back, out.c_str(), 0), 0);
  EXPECT_NEAR(solve(back), kObj, 1e-9);

  // vtx text through the grammar reader.
  std::ofstream(vtx) << "MIN 2.5 x + 1.5 y ST 0.5 x + 0.25 y >= 1.75 END SUB x 2.5\n";
  pVQmodel g = e.model();
  ASSERT_EQ(VQreadVARKOFileX(g, vtx.c_str()), 0);
  EXPECT_NEAR(solve(g), kObj, 1e-9);

  // The file-based LP solver.
  pVQmodel f = e.model();
  int st = 0, rows = 0;
  long long cols = 0, line = 0;
  ASSERT_EQ(VQsolveFileLP(f, mps.c_str(), sol.c_str(), 0, 0, 0, &st, &rows, &cols, &line), 0);
  EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
  double obj = 0.0, secs = 0.0, x[2] = {0, 0}, y[2] = {0, 0};
  int rows2 = 0, art = 0, passes = 0;
  long long n = 0;
  ASSERT_EQ(VQreadSolutionFileLP(sol.c_str(), 0, 0, 1, &st, &obj, &rows2, &n, &art, &passes, &secs, x, y), 0);
  EXPECT_NEAR(obj, kObj, 1e-9);

  // CBF: the same LP (the bound of x as a second row), read, written back
  // by the CBF writer and read again.
  std::ofstream(cbf) << "VER\n1\nOBJSENSE\nMIN\nVAR\n2 1\nL+ 2\nCON\n2 1\nL+ 2\n"
                        "OBJACOORD\n2\n0 2.5\n1 1.5\nACOORD\n3\n0 0 0.5\n0 1 0.25\n1 0 -1\n"
                        "BCOORD\n2\n0 -1.75\n1 2.5\n";
  CBFdata d{};
  ASSERT_EQ(cbf_read(cbf.c_str(), &d, nullptr), 0) << d.errText;
  ASSERT_EQ(write_cbf(out.c_str(), &d), 0);
  clean(&d, nullptr);
  EXPECT_EQ(read_text(out).find(','), std::string::npos);
  pVQmodel c = e.model();
  ASSERT_EQ(VQreadCBFFile(c, out.c_str()), 0);
  EXPECT_NEAR(solve(c), kObj, 1e-9);

  for (const std::string &p : {mps, out, vtx, cbf, sol}) std::remove(p.c_str());
}

}  // namespace
