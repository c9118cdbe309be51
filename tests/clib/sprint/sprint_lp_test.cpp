// File-based LP solver: small hand-written LPs against the in-memory solve,
// infeasibility, the artificial columns, refusals with their lines, and the
// netlib LPs against VQoptimize (a handful here, all of them in the Slow
// suite).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "varko.h"

namespace {

std::string tmp_path(const std::string &tag) {
  return "/tmp/varko_sprint_" + std::to_string(getpid()) + "_" + tag;
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct TestEnv {
  pVQenv env = nullptr;
  TestEnv() {
    int rc = 0;
    env = VQcreateEnv(&rc, nullptr);
  }
  ~TestEnv() { VQdeleteEnv(&env); }
  pVQmodel model() {
    int rc = 0;
    return VQcreateModel(env, &rc);
  }
};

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

double memory_objective(pVQenv env, const std::string &mps, int *status) {
  int rc = 0;
  pVQmodel m = VQcreateModel(env, &rc);
  EXPECT_EQ(VQreadMPSFile(m, mps.c_str(), 0), 0);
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

TEST(SprintLp, WorkingModelHoldsRowsAndArtificialColumns) {
  // 3 L rows, 2 G rows, 1 E row: 7 artificial columns, the E row's pair last.
  TestEnv e;
  const std::string mps = tmp_path("art.mps");
  write_file(mps,
             "ROWS\n N z\n L a\n G b\n E c\n L d\n G e\n L f\nCOLUMNS\n"
             " x z 1 a 1\n x b 1\n x c 1\n x d 1\n x e 1\n x f 1\nRHS\n r a 5 b 1\n r c 2 d 5\n r e 1 f 5\nENDATA\n");
  pVQmodel m = e.model();
  FileResult r = solve_file(m, mps);
  ASSERT_EQ(r.rc, 0);
  EXPECT_NEAR(r.obj, 2.0, 1e-9);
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
  // All objective coefficients 1 give the artificial columns cost 100; the E
  // row's second column (coefficient -1) is column 6.
  char type;
  double c, lo, up;
  int nnz;
  int rowsOf[2];
  double vals[2];
  ASSERT_EQ(VQgetLPVariableDataj(m, 6, &type, &c, &lo, &up, &nnz, rowsOf, vals), 0);
  EXPECT_EQ(nnz, 1);
  EXPECT_EQ(rowsOf[0], 2);
  EXPECT_EQ(vals[0], -1.0);
  EXPECT_EQ(c, 100.0);
  EXPECT_EQ(up, 0.0);  // fixed at zero once phase I is over
  VQdeleteModel(&m);
  std::remove(mps.c_str());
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
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\n r a 1\nRANGES\n r a 1\nENDATA\n", 2585, 7},
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\nBOUNDS\n BV b x\nENDATA\n", 2590, 7},
      {"ROWS\n N z\n L a\nCOLUMNS\n x z 1 a 1\nRHS\nBOUNDS\n UP b x 1 2\nENDATA\n", 2588, 7},
      {"ROWS\n N z\n N y\n L a\nCOLUMNS\n x z 1 a 1\nRHS\nENDATA\n", 2593, -1},
      {"ROWS\n N z\n L a\nCOLUMNS\n M 'MARKER' 'INTORG'\n x z 1 a 1\nRHS\nENDATA\n", 2589, 4},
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

// Files the sifting reader refuses: it reads no RANGES section, its names
// hold no spaces (forplan), and every RHS line names its vector (blend,
// dfl001, gfrd-pnc and sierra leave that field blank).
const std::map<std::string, int> kRefused = {
    {"blend", 2585}, {"boeing1", 2585}, {"boeing2", 2585}, {"dfl001", 2585}, {"forplan", 2582},
    {"gfrd-pnc", 2585}, {"nesm", 2585}, {"seba", 2585}, {"sierra", 2585},
    // Phase I ends on a working set that is feasible only with values near
    // 1e10; the solve at the true objective then fails (a known limit of
    // the composite phase I, reported).
    {"scsd8", 2594},
};

// withReference: also solve the file in memory and compare with that.
void netlib_case(const std::string &name, double known, bool withReference) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  const std::string mps = tmp_path(name + ".mps");
  ASSERT_TRUE(gunzip(dir + name + ".mps.gz", mps)) << name;
  TestEnv e;
  pVQmodel m = e.model();
  // Primal simplex for the sub-problems (see the report on the dual simplex).
  VQsetModelIntParameter(m, VQ_IPARAM_LP_SPRINT_SUB, VQ_METHOD_PSIMPLEX);
  FileResult r = solve_file(m, mps);
  VQdeleteModel(&m);
  auto it = kRefused.find(name);
  if (it != kRefused.end()) {
    EXPECT_EQ(r.rc, it->second) << name;
  } else {
    ASSERT_EQ(r.rc, 0) << name;
    ASSERT_NE(r.status, VQ_STATUS_INFEASIBLE) << name;
    if (withReference) {
      int st = 0;
      const double ref = memory_objective(e.env, mps, &st);
      EXPECT_NEAR(r.obj, ref, 1e-6 * (1 + std::fabs(ref))) << name;
    }
    EXPECT_NEAR(r.obj, known, 1e-6 * (1 + std::fabs(known))) << name;
  }
  std::remove(mps.c_str());
}

std::vector<std::pair<std::string, double>> netlib_list() {
  std::vector<std::pair<std::string, double>> out;
  std::ifstream f(std::string(VARKO_SHARED_DATA) + "/netlib/optimal.csv");
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    auto c = line.find(',');
    if (c == std::string::npos) continue;
    out.emplace_back(line.substr(0, c), std::atof(line.c_str() + c + 1));
  }
  return out;
}

}  // namespace

TEST(SprintLpNetlib, HandfulMatchInMemoryOptimum) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  const std::map<std::string, double> known = {{"afiro", -464.7531429}, {"sc50a", -64.57507706},
                                               {"adlittle", 225494.9632}, {"blend", -30.81214985},
                                               {"recipe", -266.616}, {"boeing2", -315.0187280},
                                               {"share2b", -415.7322407}, {"kb2", -1749.900130}};
  for (const auto &[name, obj] : known) netlib_case(name, obj, true);
}

TEST(SprintLpNetlibSlow, DISABLED_EveryNetlibLpMatchesInMemoryOptimum) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  if (!std::ifstream(dir + "afiro.mps.gz")) GTEST_SKIP() << "no netlib data at " << dir;
  for (const auto &[name, obj] : netlib_list()) netlib_case(name, obj, false);
}
