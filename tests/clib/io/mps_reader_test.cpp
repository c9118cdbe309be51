// Tests of the MPS reader: sections and cards on small fixtures, malformed
// files with the failing line, and the public netlib files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../base/model_fixture.h"
#include "clib/io/mps_reader.h"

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

}  // namespace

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
      // SOSEND without an open set.
      {"NAME x\nROWS\n N obj\nCOLUMNS\n    M 'MARKER' 'SOSEND'\nRHS\nENDATA\n", 2003, 5},
  };
  for (const Case &c : cases) {
    int rcm = 0;
  Model *m = VQcreateModel(te.env, &rcm);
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
  Model *m = VQcreateModel(te.env, &rcm);
  ASSERT_EQ(VQreadMPSFile(m, write_temp("r.mps", head + right + tail).c_str(), 1), 0);
  EXPECT_DOUBLE_EQ(m->padAcoef[0], 1.5);
  VQdeleteModel(&m);
}

TEST_F(MpsTest, ObjsenseOnHeaderLineIsMaximisation) {
  ASSERT_EQ(read("NAME x\nOBJSENSE MAX\nROWS\n N obj\nCOLUMNS\n    x1 obj 1\nRHS\nENDATA\n"), 0);
  EXPECT_EQ(model->nObjSense, -1);
}

TEST_F(MpsTest, CrLfAndMissingFinalLineFeed) {
  ASSERT_EQ(read("NAME x\r\nROWS\r\n N obj\r\n L c\r\nCOLUMNS\r\n    x1 obj 1 c 2\r\nRHS\r\n    r c 3\r\nENDATA"), 0);
  EXPECT_DOUBLE_EQ(model->padB[0], 3.0);
}

TEST(MpsNetlib, EveryFileReads) {
  std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  std::ifstream csv(dir + "optimal.csv");
  if (!csv) GTEST_SKIP() << "no netlib data at " << dir;
  std::string line;
  std::getline(csv, line);
  int count = 0;
  while (std::getline(csv, line)) {
    std::string name = line.substr(0, line.find(','));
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
