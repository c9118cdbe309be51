// Tests of the MPS reader: sections and cards on small fixtures, malformed
// files with the failing line, and the public netlib files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../base/model_fixture.h"
#include "clib/base/model_objpool.h"
#include "clib/io/mps_reader.h"
#include "../common/data_sets.h"

namespace {

// Per-process file names: CTest runs the cases in parallel processes.
std::string write_temp(const std::string &name, const std::string &text) {
  std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
  std::ofstream(path) << text;
  return path;
}

class MpsTest : public ModelTest {
 protected:
  int read(const std::string &text, int format = 0, const char *name = "t.mps") {
    return VQreadMPSFile(model, write_temp(name, text).c_str(), format);
  }
};

const char *kFree =
    "NAME          TINY\n"
    "ROWS\n"
    " N  COST\n"
    " L  LIM1\n"
    " G  LIM2\n"
    " E  MYEQN\n"
    "COLUMNS\n"
    "    X1        COST         1.0   LIM1         1.0\n"
    "    X1        LIM2         1.0\n"
    "    MARKER    'MARKER'     'INTORG'\n"
    "    X2        COST         2.0   LIM1         1.0\n"
    "    X2        MYEQN       -1.0\n"
    "    MARKER    'MARKER'     'INTEND'\n"
    "    X3        COST        -1.0   MYEQN        1.0\n"
    "RHS\n"
    "    RHS       COST        12.5\n"
    "    RHS       LIM1         4.0   LIM2         1.0\n"
    "    RHS       MYEQN        7.0\n"
    "RANGES\n"
    "    RNG       LIM1         2.5\n"
    "BOUNDS\n"
    " UP BND       X1           4.0\n"
    " LI BND       X2           2.5\n"
    " UI BND       X2           7.5\n"
    " MI BND       X3\n"
    " UP BND       X3          -5\n"
    "ENDATA\n";

// Quadratic terms of the objective, a row and an extra free row, sets by
// markers and cones (which create the columns x8 to x11).
const char *kParts =
    "NAME          PARTS\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    " N  extra\n"
    "COLUMNS\n"
    "    x1  obj  1  c1  1\n"
    " S1 SOS1 'MARKER' 'SOSORG'\n"
    "    x2  c1  1\n"
    "    x3  c1  1\n"
    "    SOS1 'MARKER' 'SOSEND'\n"
    " S2 SOS2 'MARKER' 'SOSORG'\n"
    "    x4  c1  1\n"
    "    x5  c1  1\n"
    "    x6  c1  1\n"
    " S2 SOS2 'MARKER' 'SOSEND'\n"
    "    x7  c1  1\n"
    "RHS\n"
    "    rhs  c1  10\n"
    "BOUNDS\n"
    " UP bnd  x1  4\n"
    "QUADOBJ\n"
    "    x1  x1  2\n"
    "    x2  x1  -1\n"
    "QCMATRIX c1\n"
    "    x3  x4  0.5\n"
    "    x4  x3  0.5\n"
    "    x3  x3  1\n"
    "QCMATRIX extra\n"
    "    x1  x1  5\n"
    "CSECTION  k1  0.0  QUAD\n"
    "    x5\n"
    "    x6\n"
    "    x8\n"
    "CSECTION  k2  0.3  PPOW\n"
    "    x9\n"
    "    x10\n"
    "    x11\n"
    "ENDATA\n";

}  // namespace

TEST_F(MpsTest, QuadraticConicAndSetSectionsLoad) {
  ASSERT_EQ(read(kParts), 0);
  ASSERT_EQ(model->nCons, 1);
  ASSERT_EQ(model->nVars, 11);
  // Objective terms (x1,x1,2), (x1,x2,-1); in c1 the pair listed in both
  // orders becomes one term; the extra free row's term is dropped.
  ASSERT_EQ(model->nQCnnz, 4);
  ASSERT_EQ(model->nQCrows, 2);
  std::vector<int> r(4), c1(4), c2(4);
  std::vector<double> v(4);
  ASSERT_EQ(VQgetQCData(model, r.data(), c1.data(), c2.data(), v.data()), 0);
  EXPECT_EQ(r, (std::vector<int>{-1, -1, 0, 0}));
  EXPECT_EQ(c1, (std::vector<int>{0, 0, 2, 2}));
  EXPECT_EQ(c2, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(v, (std::vector<double>{2, -1, 0.5, 1}));
  ASSERT_EQ(model->nCones, 2);
  EXPECT_EQ(model->pszConeTypes[0], 'Q');
  EXPECT_EQ(model->pszConeTypes[1], 'P');
  EXPECT_DOUBLE_EQ(model->padConeAlpha[1], 0.3);
  EXPECT_EQ(std::vector<int>(model->paiConecols, model->paiConecols + 6), (std::vector<int>{4, 5, 7, 8, 9, 10}));
  char name[64];
  ASSERT_EQ(VQgetConeNamei(model, 1, name), 0);
  EXPECT_STREQ(name, "k2");
  ASSERT_EQ(model->nSETS, 2);
  EXPECT_EQ(model->pszSETStype[0], 1);
  EXPECT_EQ(model->pszSETStype[1], 2);
  EXPECT_EQ(std::vector<int>(model->paiSETSbegcol, model->paiSETSbegcol + 3), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(std::vector<int>(model->paiSETScols, model->paiSETScols + 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(MpsTest, FixedFormHeadersNameRowsAndSetMembers) {
  // Fixed-form names keep the blanks of their field; the words of QSECTION
  // headers and SOS lines match them padded either way.
  const char *text =
      "NAME          FIX\n"
      "ROWS\n"
      " N       obj\n"
      " L  c1\n"
      "COLUMNS\n"
      "          x1       obj           1.0   c1                 1.0\n"
      "    x2        c1                 1.0\n"
      "RHS\n"
      "SOS\n"
      " S2 set\n"
      "          x1\n"
      "    x2\n"
      "QSECTION      obj\n"
      "          x1        x1           2.0\n"
      "QSECTION      c1\n"
      "    x2              x1           3.0\n"
      "ENDATA\n";
  ASSERT_EQ(read(text, 1), 0);
  ASSERT_EQ(model->nQCnnz, 2);
  EXPECT_EQ(model->paiQCrowIdx[0], -1);
  EXPECT_EQ(model->paiQCrowIdx[1], 0);
  ASSERT_EQ(model->nSETS, 1);
  EXPECT_EQ(model->nSETSnnz, 2);
}

// Public QP and conic files: the files load with their quadratic terms,
// cones and sets. Counts checked by hand against the files.
TEST(MpsQuadraticFiles, LoadWithTheirParts) {
  const std::string root = VARKO_SHARED_DATA;
  struct Case {
    const char *file;
    int format, qcnnz, qcrows, cones, sets;
  } cases[] = {
      {"maros_meszaros/HS21.QPS", 1, 2, 1, 0, 0},
      {"maros_meszaros/QAFIRO.QPS", 0, 6, 1, 0, 0},
      {"maros_meszaros/CVXQP1_S.QPS", 1, 386, 1, 0, 0},
      {"qp_mps_edge/highs_qjh_qmatrix.mps", 0, 4, 1, 0, 0},        // both triangles: merged pairs
      {"qp_mps_edge/highs_qjh_quadobj_qmatrix.mps", 0, 4, 1, 0, 0},  // two objective blocks
      {"qp_mps_edge/highs_2821-duplicate.mps", 0, 7, 1, 0, 0},       // repeated pairs merged
      {"qp_mps_edge/highs_qjh.mps", 0, 4, 1, 0, 0},                  // QSECTION on the objective row
      {"qp_mps_edge/scip_tltr.mps", 0, 27, 3, 0, 0},                 // QCMATRIX rows
      {"qp_mps_edge/scip_ex1266.mps", 0, 36, 6, 0, 0},
      {"qp_mps_edge/scip_meanvarx.mps", 0, 28, 1, 0, 0},
      {"sample/conic.mps", 0, 3, 1, 2, 2},                            // SOS section and CSECTION
      {"sample/conic.mps", 1, 3, 1, 2, 2},
      {"sample/share2qp.mps", 0, 0, 0, 0, 0},  // its QUADOBJ section follows ENDATA: not read
  };
  if (!std::ifstream(root + "/maros_meszaros/HS21.QPS")) GTEST_SKIP() << "no QP data at " << root;
  for (const Case &c : cases) {
    TestEnv te;
    int rcm = 0;
    Model *m = VQcreateModel(te.env, &rcm);
    ASSERT_EQ(VQreadMPSFile(m, (root + "/" + c.file).c_str(), c.format), 0)
        << c.file << " line " << m->nFileErrLine << ": " << (m->pszFileErrText ? m->pszFileErrText : "");
    EXPECT_EQ(m->nQCnnz, c.qcnnz) << c.file;
    EXPECT_EQ(m->nQCrows, c.qcrows) << c.file;
    EXPECT_EQ(m->nCones, c.cones) << c.file;
    EXPECT_EQ(m->nSETS, c.sets) << c.file;
    VQdeleteModel(&m);
  }
}

// Model names of a data set: first column of its optimal.csv (none when the
// set is absent).
static std::vector<std::string> csv_names(const std::string &dir) {
  std::vector<std::string> names;
  for (const DataSetEntry &e : optimal_csv(dir)) names.push_back(e.name);
  return names;
}

// Distinct column pairs with a non-zero value in the QUADOBJ section of a
// file, counted from its text.
static int quadobj_pairs(const std::string &path) {
  std::ifstream in(path);
  std::string line;
  bool inQuad = false;
  std::set<std::pair<std::string, std::string>> pairs;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*') continue;
    std::istringstream ss(line);
    std::string a, b, v;
    ss >> a >> b >> v;
    if (line[0] != ' ') {
      inQuad = a == "QUADOBJ";
      continue;
    }
    if (inQuad && !v.empty() && std::strtod(v.c_str(), nullptr) != 0.0) pairs.insert(std::minmax(a, b));
  }
  return static_cast<int>(pairs.size());
}

// The Maros-Meszaros QPs load with every QUADOBJ pair.
TEST(MpsQuadraticFilesSlow, MarosMeszarosSet) {
  const std::string dir = std::string(VARKO_SHARED_DATA) + "/maros_meszaros/";
  const std::vector<std::string> names = csv_names(dir);
  if (names.empty()) GTEST_SKIP() << "no Maros-Meszaros data at " << dir;
  int count = 0;
  for (const std::string &name : names) {
    std::string path = dir + name + ".QPS";
    TestEnv te;
    int rcm = 0;
    Model *m = VQcreateModel(te.env, &rcm);
    int rc = VQreadMPSFile(m, path.c_str(), 0);
    if (rc == 2003) {  // names with blanks need the fixed form
      VQdeleteModel(&m);
      m = VQcreateModel(te.env, &rcm);
      rc = VQreadMPSFile(m, path.c_str(), 1);
    }
    if (name == "QFORPLAN") {
      // Names with blanks, and QUADOBJ values left in their fixed-form
      // field with blanks after them: refused in both forms.
      EXPECT_EQ(rc, 2003);
      EXPECT_EQ(m->nFileErrLine, 2752);
      VQdeleteModel(&m);
      ++count;
      continue;
    }
    EXPECT_EQ(rc, 0) << name << " line " << m->nFileErrLine;
    EXPECT_EQ(m->nQCnnz, quadobj_pairs(path)) << name;
    EXPECT_GT(m->nQCnnz, 0) << name;
    VQdeleteModel(&m);
    ++count;
  }
  EXPECT_EQ(count, 66);
}

TEST_F(MpsTest, FreeFormSectionsAndCards) {
  ASSERT_EQ(read(kFree), 0);
  ASSERT_EQ(model->nCons, 3);
  ASSERT_EQ(model->nVars, 4);  // three columns and one range slack
  EXPECT_DOUBLE_EQ(model->dObjConst, -12.5);
  EXPECT_DOUBLE_EQ(model->padC[1], 2.0);
  EXPECT_EQ(model->pszConTypes[0], 'E');  // ranged L row became an equality
  EXPECT_DOUBLE_EQ(model->padB[2], 7.0);
  EXPECT_DOUBLE_EQ(model->padU[0], 4.0);
  EXPECT_DOUBLE_EQ(model->padL[1], 2.0);  // LI rounds down
  EXPECT_DOUBLE_EQ(model->padU[1], 8.0);  // UI rounds up
  EXPECT_DOUBLE_EQ(model->padL[2], -1e30);
  EXPECT_DOUBLE_EQ(model->padU[2], -5.0);
  EXPECT_DOUBLE_EQ(model->padU[3], 2.5);  // slack of the ranged row
  ASSERT_NE(model->pszVarTypes, nullptr);
  EXPECT_EQ(model->pszVarTypes[1], 'I');
  EXPECT_EQ(model->pszVarTypes[0], 'C');
}

TEST_F(MpsTest, MalformedFilesGiveCodeAndLine) {
  struct Case {
    const char *text;
    int code;
    int line;
  } cases[] = {
      // No RHS header after COLUMNS.
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 obj 1 c1 1\nENDATA\n", 2003, 7},
      // Coefficient line of four fields.
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 obj 1 c1\nRHS\nENDATA\n", 2003, 6},
      // Unknown row in COLUMNS, after a comment line (comments are counted).
      {"NAME x\nROWS\n N obj\n L c1\n* remark\nCOLUMNS\n    x1 zz 1\nRHS\nENDATA\n", 2003, 7},
      // Bad number.
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 c1 1,5\nRHS\nENDATA\n", 2003, 6},
      // Duplicate row name.
      {"NAME x\nROWS\n N obj\n L c1\n G c1\nCOLUMNS\nRHS\nENDATA\n", 2003, 5},
      // Column repeated after another column.
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 c1 1\n    x2 c1 1\n    x1 obj 1\nRHS\nENDATA\n",
       2003, 8},
      // No ENDATA.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nRHS\n", 2003, 6},
      // No ROWS section.
      {"NAME x\nCOLUMNS\n    x1 obj 1\nRHS\nENDATA\n", 2003, 2},
      // Unknown row in RHS.
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 c1 1\nRHS\n    rhs zz 1\nENDATA\n", 2003, 8},
      // Unknown column in an SOS section.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nRHS\nSOS\n S1 s\n    zz 1\nENDATA\n", 2003, 9},
      // Exponential cone of two members.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nRHS\nCSECTION k 0 PEXP\n    x1\n    x2\nENDATA\n", 2003, 10},
      // QCMATRIX on a row that ROWS does not define.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nRHS\nQCMATRIX zz\n    x1 x1 1\nENDATA\n", 2003, 7},
      // A second quadratic run after RHS.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nQUADOBJ\n    x1 x1 1\nRHS\nQUADOBJ\nENDATA\n", 2003, 9},
      // SOSEND without an open set.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    M 'MARKER' 'SOSEND'\nRHS\nENDATA\n", 2003, 5},
      // Non-finite cost, coefficient, right-hand side and range (a bound of 1e400 is no bound).
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 obj 1e400 c1 1\nRHS\nENDATA\n", 2025, 6},
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 obj 1 c1 -1d999\nRHS\nENDATA\n", 2025, 6},
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 c1 1\nRHS\n    rhs c1 1e400\nENDATA\n", 2025, 8},
      {"NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 c1 1\nRHS\nRANGES\n    r c1 1e400\nENDATA\n", 2025, 9},
  };
  for (const Case &c : cases) {
    int rcm = 0;
  Model *m = VQcreateModel(env, &rcm);
    int rc = VQreadMPSFile(m, write_temp("bad.mps", c.text).c_str(), 0);
    EXPECT_EQ(rc, c.code) << c.text;
    EXPECT_EQ(m->nFileErrLine, c.line) << c.text;
    EXPECT_EQ(m->nCons, 0);
    EXPECT_EQ(m->nVars, 0);
    VQdeleteModel(&m);
  }
  EXPECT_EQ(VQreadMPSFile(model, "/nonexistent/file.mps", 0), 2002);
  EXPECT_EQ(model->nFileErrLine, 0);
}

TEST_F(MpsTest, TruncatedGzipAndLongLines) {
  std::string text = "NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n";
  for (int j = 0; j < 2000; ++j) text += "    x" + std::to_string(j) + " obj 1 c1 1\n";
  text += "RHS\n    rhs c1 4\nENDATA\n";
  std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_t.mps.gz";
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
  gzclose(gz);
  std::string packed;
  {
    std::ifstream in(path, std::ios::binary);
    packed.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(path, std::ios::binary) << packed.substr(0, packed.size() / 2);
  EXPECT_EQ(VQreadMPSFile(model, path.c_str(), 0), 2002);
  EXPECT_EQ(model->nVars, 0);
  unlink(path.c_str());
  // Names and lines far beyond 255 characters read in free form.
  std::string name(600, 'c');
  ASSERT_EQ(read("NAME x\nROWS\n N obj\n L " + name + "\nCOLUMNS\n    " + name + " obj 1 " + name +
                 " 2\nRHS\n    rhs " + name + " 4\nENDATA\n"),
            0);
  EXPECT_DOUBLE_EQ(model->padB[0], 4.0);
}

TEST_F(MpsTest, LineSeveralTimesTheFirstBufferReadsWhole) {
  std::string huge(300000, 'h');
  ASSERT_EQ(read("NAME x\nROWS\n N obj\n L " + huge + "\nCOLUMNS\n    x obj 1 " + huge +
                 " 2\nRHS\n    rhs " + huge + " 7\nENDATA\n"),
            0);
  EXPECT_DOUBLE_EQ(model->padB[0], 7.0);
}

TEST_F(MpsTest, BoundBeyondRangeIsNoBound) {
  ASSERT_EQ(read("NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 obj -1 c1 1\nRHS\n    rhs c1 5\n"
                 "BOUNDS\n UP b x1 1e400\n MI b x1\nENDATA\n"),
            0);
  EXPECT_GE(model->padU[0], 1e30);
  EXPECT_LE(model->padL[0], -1e30);
}

// The semicontinuous level is the column's lower bound, whether the LO card
// comes before or after the SC card (a level of 2.8 must not shrink to 1).
TEST_F(MpsTest, SemicontinuousLevelFollowsTheLowerBound) {
  const std::string head = "NAME x\nROWS\n N obj\n L c1\nCOLUMNS\n    x1 obj 1 c1 1\n    x2 obj 1 c1 1\n"
                           "RHS\n    rhs c1 20\nBOUNDS\n";
  ASSERT_EQ(read(head + " LO b x1 2.8\n SC b x1 10\n SC b x2 10\n LO b x2 3.5\nENDATA\n"), 0);
  ASSERT_EQ(model->nSC, 2);
  for (int k = 0; k < 2; ++k) {
    const int j = model->paiSCvars[k];
    EXPECT_DOUBLE_EQ(model->padSCl[k], j == 0 ? 2.8 : 3.5) << j;
    EXPECT_DOUBLE_EQ(model->padL[j], 0.0) << j;
    EXPECT_DOUBLE_EQ(model->padU[j], 10.0) << j;
  }
}

TEST_F(MpsTest, LoadedModelIsRefused) {
  loaded();
  EXPECT_EQ(read(kFree), 2030);
}

TEST_F(MpsTest, FixedFormNumbersMustBeRightAligned) {
  std::string head =
      "NAME          FIX\n"
      "ROWS\n"
      " N  COST\n"
      " L  LIM1\n"
      "COLUMNS\n";
  std::string right = "    X1        LIM1               1.5\n";
  std::string left = "    X1        LIM1      1.5         \n";
  std::string tail = "RHS\nENDATA\n";
  EXPECT_EQ(read(head + left + tail, 1), 2003);
  int rcm = 0;
  Model *m = VQcreateModel(env, &rcm);
  ASSERT_EQ(VQreadMPSFile(m, write_temp("r.mps", head + right + tail).c_str(), 1), 0);
  EXPECT_DOUBLE_EQ(m->padAcoef[0], 1.5);
  VQdeleteModel(&m);
}

TEST_F(MpsTest, ObjsenseOnHeaderLineIsMaximisation) {
  ASSERT_EQ(read("NAME x\nOBJSENSE MAX\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nRHS\nENDATA\n"), 0);
  EXPECT_EQ(model->nObjSense, -1);
}

// A pool objective the pool refuses (relative tolerance 1) ends the adding:
// silently at print level 0, keeping what was added; above it with two
// warnings and an empty pool. The read succeeds either way.
TEST_F(MpsTest, RefusedPoolObjectiveIsAWarning) {
  const std::string text =
      "NAME x\nROWS\n N obj\n N a 1 0 0 0.01\n N b 2 0 0 1\n N c 3 0 0 0.01\n L r\n"
      "COLUMNS\n    x1 obj 1 a 2\n    x1 b 3 c 4\n    x1 r 1\nRHS\nENDATA\n";
  struct Case {
    int printLevel, entries, warnings;
  } cases[] = {{0, 2, 0}, {1, 0, 2}};
  for (const Case &c : cases) {
    int rc = 0;
    Model *m = VQcreateModel(env, &rc);
    std::string log;
    VQsetModelLogfunc(
        m, [](pVQmodel, const char *t, void *u) { *static_cast<std::string *>(u) += t; }, &log);
    ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, c.printLevel), 0);
    ASSERT_EQ(VQreadMPSFile(m, write_temp("pool.mps", text).c_str(), 0), 0) << log;
    const ObjPoolList *l = vqi_get_objpool_t(m);
    EXPECT_EQ(l ? l->nCount : 0, c.entries) << "print level " << c.printLevel;
    int warnings = 0;
    for (size_t p = log.find("Warning: MPS reader"); p != std::string::npos;
         p = log.find("Warning: MPS reader", p + 1))
      ++warnings;
    EXPECT_EQ(warnings, c.warnings) << log;
    VQdeleteModel(&m);
  }
}

TEST_F(MpsTest, CrLfAndMissingFinalLineFeed) {
  ASSERT_EQ(read("NAME x\r\nROWS\r\n N obj\r\n L c\r\nCOLUMNS\r\n    x1 obj 1 c 2\r\nRHS\r\n    r c 3\r\nENDATA"), 0);
  EXPECT_DOUBLE_EQ(model->padB[0], 3.0);
}

TEST(MpsNetlib, EveryFileReads) {
  std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  const std::vector<std::string> names = csv_names(dir);
  if (names.empty()) GTEST_SKIP() << "no netlib data at " << dir;
  int count = 0;
  for (const std::string &name : names) {
    TestEnv te;
    int rcm = 0;
  Model *m = VQcreateModel(te.env, &rcm);
    int rc = VQreadMPSFile(m, (dir + name + ".mps.gz").c_str(), 1);
    EXPECT_EQ(rc, 0) << name << " line " << m->nFileErrLine << ": "
                     << (m->pszFileErrText ? m->pszFileErrText : "");
    EXPECT_GT(m->nCons, 0) << name;
    if (name == "afiro") {
      EXPECT_EQ(m->nCons, 27);
      EXPECT_EQ(m->nVars, 32);
      EXPECT_EQ(m->nAnnz, 83);
    }
    if (name == "25fv47") {
      EXPECT_EQ(m->nCons, 821);
      EXPECT_EQ(m->nVars, 1571);
      EXPECT_EQ(m->nAnnz, 10400);
    }
    ++count;
  }
  EXPECT_GT(count, 80);
}
