// File-based LP solver: small hand-written LPs against the in-memory solve,
// infeasibility, the artificial columns, refusals with their lines, and the
// netlib LPs against VQoptimize (a handful here, all of them in the Slow
// suite).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "varko.h"
#include "../common/env_fixture.h"
#include "../common/data_sets.h"

namespace {

std::string tmp_path(const std::string &tag) {
  return "/tmp/varko_sprint_" + std::to_string(getpid()) + "_" + tag;
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct FileResult {
  int rc = -1;
  int status = -1;
  int rows = -1;
  long long cols = -1;
  long long errLine = -2;
  double obj = 0;
  std::vector<double> x, y;
};

FileResult solve_file(pVQmodel m, const std::string &mps, int basket = 0, int limit = 0) {
  FileResult r;
  const std::string sol = mps + ".sol";
  r.rc = VQsolveFileLP(m, mps.c_str(), sol.c_str(), basket, limit, 0, &r.status, &r.rows, &r.cols, &r.errLine);
  if (r.rc == 0 && r.status != VQ_STATUS_INFEASIBLE && r.cols > 0) {
    r.x.resize(r.cols);
    r.y.resize(r.rows + 1);
    int st = 0, rows = 0, art = 0, passes = 0;
    long long n = 0;
    double secs = 0;
    EXPECT_EQ(VQreadSolutionFileLP(sol.c_str(), 0, 0, r.cols - 1, &st, &r.obj, &rows, &n, &art, &passes, &secs,
                                   r.x.data(), r.y.data()),
              0);
    EXPECT_EQ(n, r.cols);
  }
  std::remove(sol.c_str());
  return r;
}

// format: 0 free MPS, 1 fixed MPS.
double memory_objective(pVQenv env, const std::string &mps, int *status, int format = 0) {
  int rc = 0;
  pVQmodel m = VQcreateModel(env, &rc);
  EXPECT_EQ(VQreadMPSFile(m, mps.c_str(), format), 0);
  EXPECT_EQ(VQoptimize(m, VQ_METHOD_FREE, status), 0);
  double obj = 0;
  VQgetObjective(m, &obj);
  VQdeleteModel(&m);
  return obj;
}

// min -x1 - 2 x2 + 3 x3 - x4
// s.t. c1: x1 + x2 + x3      <= 4
//      c2:      x2 - x3 + x4 >= 1
//      c3: x1 - x4            = 0.5
//      0 <= x2 <= 3, x4 free
const char *kSmall =
    "NAME SMALL\n"
    "* a comment\n"
    "ROWS\n"
    " N obj\n"
    " L c1\n"
    " G c2\n"
    " E c3\n"
    "COLUMNS\n"
    "    x1 obj -1 c1 1\n"
    "    x1 c3 1\n"
    "    x2 obj -2 c1 1\n"
    "    x2 c2 1\n"
    "    x3 obj 3 c1 1\n"
    "    x3 c2 -1\n"
    "    x4 obj -1 c2 1\n"
    "    x4 c3 -1\n"
    "RHS\n"
    "    rhs c1 4 c2 1\n"
    "    rhs c3 0.5\n"
    "BOUNDS\n"
    " FR bnd x4\n"
    " UP bnd x2 3\n"
    "ENDATA\n";

}  // namespace

TEST(SprintLp, SmallModelMatchesInMemorySolveForEveryBasketSetting) {
  TestEnv e;
  const std::string mps = tmp_path("small.mps");
  write_file(mps, kSmall);
  int st = 0;
  const double ref = memory_objective(e.env, mps, &st);
  ASSERT_EQ(st, VQ_STATUS_BASIC_OPTIMAL);
  // Automatic baskets, one column per basket, and mandatory columns only.
  for (auto [basket, limit] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 1}, std::pair{7, 1}}) {
    pVQmodel m = e.model();
    FileResult r = solve_file(m, mps, basket, limit);
    ASSERT_EQ(r.rc, 0) << basket << "/" << limit;
    ASSERT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL) << basket << "/" << limit;
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.cols, 4);
    EXPECT_EQ(r.errLine, -1);
    EXPECT_NEAR(r.obj, ref, 1e-9) << basket << "/" << limit;
    // The primal point satisfies the rows and bounds.
    EXPECT_LE(r.x[0] + r.x[1] + r.x[2], 4 + 1e-9);
    EXPECT_GE(r.x[1] - r.x[2] + r.x[3], 1 - 1e-9);
    EXPECT_NEAR(r.x[0] - r.x[3], 0.5, 1e-9);
    EXPECT_LE(r.x[1], 3 + 1e-9);
    EXPECT_NEAR(-r.x[0] - 2 * r.x[1] + 3 * r.x[2] - r.x[3], ref, 1e-9);
    VQdeleteModel(&m);
  }
  std::remove(mps.c_str());
}

TEST(SprintLp, NamesAndLinesLongerThanABlock) {
  // kSmall with a 5000-character column name and a 300-character row name:
  // every line naming them is longer than a block of the reader.
  auto replace_all = [](std::string text, const std::string &from, const std::string &to) {
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
      text.replace(p, from.size(), to);
    return text;
  };
  std::string text = replace_all(kSmall, " x1 ", " " + std::string(5000, 'x') + "1 ");
  text = replace_all(text, " c1", " " + std::string(300, 'c') + "1");
  TestEnv e;
  const std::string small = tmp_path("short.mps"), mps = tmp_path("long.mps");
  write_file(small, kSmall);
  write_file(mps, text);
  int st = 0;
  const double ref = memory_objective(e.env, small, &st);
  pVQmodel m = e.model();
  FileResult r = solve_file(m, mps);
  VQdeleteModel(&m);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.cols, 4);
  EXPECT_NEAR(r.obj, ref, 1e-9);
  std::remove(small.c_str());
  std::remove(mps.c_str());
}

TEST(SprintLp, WorkingModelHoldsRowsAndArtificialColumns) {
  // 3 L rows, 2 G rows, 1 E row: 7 artificial columns, the E row's pair last.
  // The second objective is solved in a scaled working model; the caller
  // still sees its own objective, duals and artificial costs.
  for (const double coef : {1.0, 3e7}) {
    SCOPED_TRACE(coef);
    TestEnv e;
    const std::string mps = tmp_path("art.mps");
    write_file(mps, "ROWS\n N z\n L a\n G b\n E c\n L d\n G e\n L f\nCOLUMNS\n x z " + std::to_string(coef) +
                        " a 1\n x b 1\n x c 1\n x d 1\n x e 1\n x f 1\nRHS\n r a 5 b 1\n r c 2 d 5\n r e 1 f 5\n"
                        "ENDATA\n");
    pVQmodel m = e.model();
    FileResult r = solve_file(m, mps);
    ASSERT_EQ(r.rc, 0);
    EXPECT_NEAR(r.obj, 2.0 * coef, 1e-9 * coef);
    ASSERT_EQ(r.y.size(), 7u);
    EXPECT_NEAR(r.y[2], coef, 1e-9 * coef);  // x = 2 is held by the E row
    int n = 0, rows = 0;
    ASSERT_EQ(VQgetDimensions(m, &n, &rows, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr),
              0);
    EXPECT_EQ(rows, 6);
    ASSERT_EQ(n, 7);
    char name[256];
    for (int j = 0; j < 7; ++j) {
      ASSERT_EQ(VQgetVariableNamej(m, j, name), 0);
      EXPECT_EQ(std::string(name), "W" + std::to_string(j));
    }
    // The artificial columns cost 100 times the largest objective
    // coefficient; the E row's second column (coefficient -1) is column 6.
    char type;
    double c, lo, up;
    int nnz;
    int rowsOf[2];
    double vals[2];
    ASSERT_EQ(VQgetLPVariableDataj(m, 6, &type, &c, &lo, &up, &nnz, rowsOf, vals), 0);
    EXPECT_EQ(nnz, 1);
    EXPECT_EQ(rowsOf[0], 2);
    EXPECT_EQ(vals[0], -1.0);
    EXPECT_EQ(c, 100.0 * coef);
    EXPECT_EQ(up, 0.0);  // fixed at zero once phase I is over
    VQdeleteModel(&m);
    std::remove(mps.c_str());
  }
}

TEST(SprintLp, InfeasibilityAndZeroRightHandSides) {
  TestEnv e;
  const std::string mps = tmp_path("inf.mps");
  // x + y >= 3 with x, y <= 1: infeasible.
  write_file(mps,
             "ROWS\n N z\n G a\nCOLUMNS\n x z 1 a 1\n y z 1 a 1\nRHS\n r a 3\nBOUNDS\n UP b x 1\n UP b y 1\nENDATA\n");
  pVQmodel m = e.model();
  const std::string sol = mps + ".sol";
  int st = -1, rows = 0;
  long long cols = 0, line = 0;
  ASSERT_EQ(VQsolveFileLP(m, mps.c_str(), sol.c_str(), 0, 0, 0, &st, &rows, &cols, &line), 0);
  EXPECT_EQ(st, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(cols, 2);
  VQdeleteModel(&m);
  // All right-hand sides 0 and every column priced out at the first pass:
  // the first solve already has the artificial columns at zero, so the
  // model is feasible with optimum 0, not infeasible.
  write_file(mps, "ROWS\n N z\n G a\n L b\nCOLUMNS\n x z 1 a 1\n y z 2 b 1\nRHS\nENDATA\n");
  m = e.model();
  FileResult r = solve_file(m, mps);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL);
  EXPECT_NEAR(r.obj, 0.0, 1e-12);
  VQdeleteModel(&m);
  std::remove(mps.c_str());
}

TEST(SprintLp, BoundsOutOfColumnOrderAreApplied) {
  TestEnv e;
  const std::string mps = tmp_path("bnd.mps");
  // max x + y (as min -x - y) with x + y <= 10, bounds given for y before x
  // and for x in two separate groups.
  write_file(mps,
             "ROWS\n N z\n L a\nCOLUMNS\n x z -1 a 1\n y z -1 a 1\n w z 1 a 1\nRHS\n r a 10\nBOUNDS\n"
             " UP b y 2\n UP b x 3\n LO b w 1\n LO b x 0.5\nENDATA\n");
  pVQmodel m = e.model();
  FileResult r = solve_file(m, mps);
  ASSERT_EQ(r.rc, 0);
  EXPECT_NEAR(r.obj, -5.0 + 1.0, 1e-9);
  EXPECT_NEAR(r.x[0], 3.0, 1e-9);
  EXPECT_NEAR(r.x[1], 2.0, 1e-9);
  EXPECT_NEAR(r.x[2], 1.0, 1e-9);  // mandatory through its lower bound
  VQdeleteModel(&m);
  std::remove(mps.c_str());
}

// Solves `text` from the file and in memory (format 0 free, 1 fixed) and
// compares the optima; gives the file-based result, whose primal point then
// holds `nCols` values.
FileResult expect_same_optimum(const std::string &tag, const std::string &text, int format, size_t nCols) {
  TestEnv e;
  const std::string mps = tmp_path(tag);
  write_file(mps, text);
  int st = 0;
  const double ref = memory_objective(e.env, mps, &st, format);
  EXPECT_EQ(st, VQ_STATUS_BASIC_OPTIMAL) << tag;
  pVQmodel m = e.model();
  FileResult r = solve_file(m, mps);
  VQdeleteModel(&m);
  std::remove(mps.c_str());
  EXPECT_EQ(r.rc, 0) << tag;
  EXPECT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL) << tag;
  EXPECT_NEAR(r.obj, ref, 1e-9 * (1 + std::fabs(ref))) << tag;
  if (r.x.size() != nCols) {
    ADD_FAILURE() << tag << ": " << r.x.size() << " primal values";
    r.x.assign(nCols, 0.0);
  }
  return r;
}

TEST(SprintLp, RangedRowsOfEveryTypeMatchInMemorySolve) {
  // Each row bounds one column sum from both sides through its range; the
  // objective pushes each sum against the bound the range sets.
  //   a: L 10, R 4    -> 6 <= x1 <= 10, min x1   gives x1 = 6
  //   b: G 2,  R -3   -> 2 <= x2 <= 5,  max x2   gives x2 = 5
  //   c: E 1,  R 2    -> 1 <= x3 <= 3,  max x3   gives x3 = 3
  //   d: E 4,  R -1.5 -> 2.5 <= x4 <= 4, min x4  gives x4 = 2.5
  //   e: L 7,  R 0    -> x5 = 7
  const char *text =
      "NAME R\nROWS\n N z\n L a\n G b\n E c\n E d\n L e\nCOLUMNS\n"
      " x1 z 1 a 1\n x2 z -1 b 1\n x3 z -1 c 1\n x4 z 1 d 1\n x5 z 1 e 1\n"
      "RHS\n r a 10 b 2\n r c 1 d 4\n r e 7\nRANGES\n rg a 4 b -3\n rg c 2 d -1.5\n rg e 0\n"
      "BOUNDS\n UP b x1 100\nENDATA\n";
  FileResult r = expect_same_optimum("ranges.mps", text, 0, 5);
  const double want[] = {6, 5, 3, 2.5, 7};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(r.x[j], want[j], 1e-9) << j;
  EXPECT_NEAR(r.obj, 6 - 5 - 3 + 2.5 + 7, 1e-9);
}

TEST(SprintLp, FixedFormatNamesWithSpacesAndBlankSetNames) {
  // Fixed fields: names hold spaces, and the RHS, RANGES and BOUNDS lines
  // leave the set name blank. Same LP as kSmall plus a range on c1.
  const char *text =
      "NAME          FIXED\r\n"
      "ROWS\n"
      " N  obj row\n"
      " L  c 1\n"
      " G  c 2\n"
      " E  c 3\n"
      "COLUMNS\n"
      "    x 1       obj row            -1.   c 1                 1.\n"
      "    x 1       c 3                 1.\n"
      "    x 2       obj row            -2.   c 1                 1.\n"
      "    x 2       c 2                 1.\n"
      "    x 3       obj row             3.   c 1                 1.\n"
      "    x 3       c 2                -1.\n"
      "    x 4       obj row            -1.   c 2                 1.\n"
      "    x 4       c 3                -1.\n"
      "RHS\n"
      "              c 1                 4.   c 2                 1.\n"
      "              c 3                 .5\n"
      "RANGES\n"
      "              c 1                 1.\n"
      "BOUNDS\n"
      " FR           x 4\n"
      " UP           x 2                 3.\n"
      "ENDATA\n";
  // The range on c1 holds: 3 <= x1 + x2 + x3 <= 4.
  const std::vector<double> x = expect_same_optimum("fixed.mps", text, 1, 4).x;
  EXPECT_GE(x[0] + x[1] + x[2], 3 - 1e-9);
  EXPECT_LE(x[0] + x[1] + x[2], 4 + 1e-9);
}

TEST(SprintLp, RefusalsCarryCodeLineAndRestorePrintLevels) {
  struct Case {
    const char *text;
    int rc;
    long long line;
  };
  const Case cases[] = {
      {"", 2577, -1},                                                                   // empty file
      {"ROWS\n N z\nCOLUMNS\nRHS\nENDATA\n", 2003, -1},                                   // no rows, no columns
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\n x q 2\nRHS\nENDATA\n", 2003, 5},        // unknown row
      {"ROWS\n N z\n L a\n X b\nCOLUMNS\n x z 1 a 1\nRHS\nENDATA\n", 2004, 3},          // unknown row type
      {"* c\nROWS\n N z\n L a b\nCOLUMNS\n x z 1 a 1\nRHS\nENDATA\n", 2582, 3},         // extra ROWS value
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a\nRHS\nENDATA\n", 2583, 4},                  // missing value
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1\nRANGES\n r q 1\nENDATA\n", 2003, 8},  // unknown row
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1\nRANGES\n r a\nENDATA\n", 2003, 8},
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\nBOUNDS\n BV b x\nENDATA\n", 2590, 7},
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\nBOUNDS\n UP b x 1 2\nENDATA\n", 2588, 7},
      {"ROWS\n N z\n N y\n L a\nCOLUMNS\n x z 1 a 1\nRHS\nENDATA\n", 2593, -1},
      {"ROWS\n N z\n L a\nCOLUMNS\n M 'MARKER' 'INTORG'\n x z 1 a 1\nRHS\nENDATA\n", 2589, 4},
      // The solver minimises: a maximisation is refused, not solved as a minimisation.
      {"NAME t\nOBJSENSE\n    MAX\nROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1\nENDATA\n", 2029, 2},
      {"NAME t\nOBJSENSE MAXIMIZE\nROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1\nENDATA\n", 2029, 1},
      // Costs, coefficients and right-hand sides must be finite.
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1e400 a 1\nRHS\nENDATA\n", 2025, 4},
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a -1e999\nRHS\nENDATA\n", 2025, 4},
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1e400\nENDATA\n", 2025, 6},
  };
  TestEnv e;
  const std::string mps = tmp_path("bad.mps");
  for (const Case &c : cases) {
    write_file(mps, c.text);
    pVQmodel m = e.model();
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, 5), 0);
    FileResult r = solve_file(m, mps);
    EXPECT_EQ(r.rc, c.rc) << c.text;
    EXPECT_EQ(r.errLine, c.line) << c.text;
    EXPECT_EQ(r.status, VQ_STATUS_LOADED) << c.text;
    int lvl = 0;
    VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &lvl);
    EXPECT_EQ(lvl, 5);
    VQdeleteModel(&m);
  }
  pVQmodel m = e.model();
  FileResult r = solve_file(m, "/nonexistent/dir/x.mps");
  EXPECT_EQ(r.rc, 2002);
  VQdeleteModel(&m);
  std::remove(mps.c_str());
}

TEST(SprintLp, MinimisationSenseAndCrossedBoundsAreAnswered) {
  TestEnv e;
  const std::string mps = tmp_path("sense.mps");
  // An explicit minimisation is solved; crossed bounds (with or without a
  // row that x appears in) make the file infeasible.
  struct Case {
    const char *text;
    int status;
    double obj;
  } cases[] = {
      {"NAME t\nOBJSENSE\n    MIN\nROWS\n N z\n G a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 2\nENDATA\n",
       VQ_STATUS_BASIC_OPTIMAL, 2.0},
      {"ROWS\n N z\n G a\nCOLUMNS\n x z 1 a 1\n y z 1 a 1\nRHS\n r a 1\nBOUNDS\n LO b x 3\n UP b x 2\nENDATA\n",
       VQ_STATUS_INFEASIBLE, 0.0},
      {"ROWS\n N z\n G a\nCOLUMNS\n x z 1\n y z 1 a 1\nRHS\n r a 1\nBOUNDS\n LO b x 3\n UP b x 2\nENDATA\n",
       VQ_STATUS_INFEASIBLE, 0.0},
  };
  for (const Case &c : cases) {
    write_file(mps, c.text);
    pVQmodel m = e.model();
    FileResult r = solve_file(m, mps);
    EXPECT_EQ(r.rc, 0) << c.text;
    EXPECT_EQ(r.status, c.status) << c.text;
    if (c.status == VQ_STATUS_BASIC_OPTIMAL) {
      EXPECT_NEAR(r.obj, c.obj, 1e-9) << c.text;
    }
    VQdeleteModel(&m);
  }
  std::remove(mps.c_str());
}

// ---- netlib -----------------------------------------------------------

namespace {

bool gunzip(const std::string &from, const std::string &to) {
  gzFile in = gzopen(from.c_str(), "rb");
  if (!in) return false;
  FILE *out = std::fopen(to.c_str(), "wb");
  char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) std::fwrite(buf, 1, static_cast<size_t>(n), out);
  gzclose(in);
  std::fclose(out);
  return true;
}

// Solves one netlib LP from the file and in memory (fixed MPS) and checks
// both optima against each other and the file-based one against the
// published optimum.
void netlib_case(const std::string &name, double known) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  const std::string mps = tmp_path(name + ".mps");
  ASSERT_TRUE(gunzip(dir + name + ".mps.gz", mps)) << name;
  TestEnv e;
  pVQmodel m = e.model();
  FileResult r = solve_file(m, mps);
  VQdeleteModel(&m);
  int st = 0;
  const double ref = memory_objective(e.env, mps, &st, 1);
  std::remove(mps.c_str());
  ASSERT_EQ(r.rc, 0) << name;
  ASSERT_EQ(r.status, VQ_STATUS_BASIC_OPTIMAL) << name;
  EXPECT_NEAR(r.obj, ref, 1e-6 * (1 + std::fabs(ref))) << name;
  EXPECT_NEAR(r.obj, known, 1e-6 * (1 + std::fabs(known))) << name;
}

// The netlib LPs with their published optima.
std::vector<std::pair<std::string, double>> netlib_list() {
  std::vector<std::pair<std::string, double>> out;
  for (const DataSetEntry &e : optimal_csv(std::string(VARKO_SHARED_DATA) + "/netlib/")) out.emplace_back(e.name, e.obj);
  return out;
}

}  // namespace

// A RANGES section (boeing2), blank RHS set names (blend), names with
// spaces (forplan) and a phase I that ends at 1e-12 (sierra) among them.
TEST(SprintLpNetlib, HandfulMatchInMemoryOptimum) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  const std::map<std::string, double> known = {
      {"afiro", -464.7531429}, {"sc50a", -64.57507706}, {"adlittle", 225494.9632}, {"blend", -30.81214985},
      {"recipe", -266.616},    {"boeing2", -315.0187280}, {"share2b", -415.7322407}, {"kb2", -1749.900130},
      {"forplan", -664.2189613}, {"sierra", 15394362.18}};
  for (const auto &[name, obj] : known) netlib_case(name, obj);
}

// Every netlib LP, one test each so that a parallel run spreads them.
class SprintLpNetlibSlow : public ::testing::TestWithParam<std::pair<std::string, double>> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SprintLpNetlibSlow);

TEST_P(SprintLpNetlibSlow, MatchesInMemoryOptimum) { netlib_case(GetParam().first, GetParam().second); }

INSTANTIATE_TEST_SUITE_P(Netlib, SprintLpNetlibSlow, ::testing::ValuesIn(netlib_list()),
                         [](const ::testing::TestParamInfo<std::pair<std::string, double>> &info) {
                           std::string n = info.param.first;
                           for (char &c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });
