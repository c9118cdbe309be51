// Tests of the LP-format reader: sections and tokens on small texts, a table
// of malformed texts with their codes and lines, files (plain and gzip), and
// a loop over the public LP files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "../base/model_fixture.h"
#include "../common/comma_locale.h"
#include "clib/io/text_model.h"

namespace {

class LpTest : public ModelTest {
 protected:
  int read(const std::string &text) {
    return VQreadLPStream(model, text.c_str(), static_cast<int>(text.size()));
  }
  std::string row_name(int i) {
    char buf[4096] = {0};
    EXPECT_EQ(VQgetConstraintNamei(model, i, buf), 0);
    return buf;
  }
  std::string col_name(int j) {
    char buf[4096] = {0};
    EXPECT_EQ(VQgetVariableNamej(model, j, buf), 0);
    return buf;
  }
  // Coefficient of column j in row i (0 when absent).
  double a(int i, int j) {
    int b = model->paiAcols[j];
    int e = model->panAcols ? b + model->panAcols[j] : model->paiAcols[j + 1];
    for (int k = b; k < e; ++k)
      if (model->paiArows[k] == i) return model->padAcoef[k];
    return 0.0;
  }
};

TEST_F(LpTest, SectionsBoundsAndTypes) {
  const char *text =
      "\\ a comment line\n"
      "\n"
      "Maximize\n"
      " obj: 2 x + 3 y\n"
      "   - z + 4.5\n"
      "Subject To\n"
      " c1: x + y >= 2\n"
      " x - y <= 1e1 \\ trailing comment\n"
      " lim: 2 x + 3 x - 5 x + z\n"
      "   = 4\n"
      "Bounds\n"
      " -inf <= x <= 5\n"
      " y free\n"
      " z <= 4 w >= 2\n"
      " 3 <= w\n"
      " zz free\n"
      "Binaries\n"
      " b\n"
      "Generals\n"
      " w\n"
      "End\n";
  std::string t = text;
  // b is used only in a constraint added here so that it is defined.
  t.insert(t.find("Bounds"), " b + w <= 8\n");
  ASSERT_EQ(read(t), 0);
  EXPECT_EQ(model->nObjSense, -1);
  ASSERT_EQ(model->nCons, 4);
  ASSERT_EQ(model->nVars, 5);
  EXPECT_EQ(col_name(0), "x");
  EXPECT_EQ(col_name(3), "b");
  EXPECT_DOUBLE_EQ(model->padC[0], 2);
  EXPECT_DOUBLE_EQ(model->padC[2], -1);
  EXPECT_DOUBLE_EQ(model->dObjConst, 4.5);  // trailing objective constant kept
  EXPECT_EQ(row_name(0), "c1");
  EXPECT_EQ(row_name(1), "R0000001");
  EXPECT_EQ(row_name(2), "lim");
  EXPECT_EQ(model->pszConTypes[0], 'G');
  EXPECT_EQ(model->pszConTypes[1], 'L');
  EXPECT_EQ(model->pszConTypes[2], 'E');
  EXPECT_DOUBLE_EQ(model->padB[1], 10);
  EXPECT_DOUBLE_EQ(a(2, 0), 0.0);  // 2x + 3x - 5x merged
  EXPECT_DOUBLE_EQ(a(2, 2), 1.0);
  EXPECT_DOUBLE_EQ(model->padL[0], -1e30);
  EXPECT_DOUBLE_EQ(model->padU[0], 5);
  EXPECT_DOUBLE_EQ(model->padL[1], -1e30);
  EXPECT_DOUBLE_EQ(model->padU[1], 1e30);
  EXPECT_DOUBLE_EQ(model->padU[2], 4);
  EXPECT_DOUBLE_EQ(model->padL[4], 3);
  ASSERT_NE(model->pszVarTypes, nullptr);
  EXPECT_EQ(model->pszVarTypes[3], 'B');
  EXPECT_DOUBLE_EQ(model->padU[3], 1);
  EXPECT_EQ(model->pszVarTypes[4], 'I');
  EXPECT_EQ(model->pszVarTypes[0], 'C');
}

TEST_F(LpTest, LeftSideConstantsFoldIntoRightHandSide) {
  ASSERT_EQ(read("min\n x + y\nst\n x + 1 >= 4\n 2 + x - 3 + y <= 7\n -x + 2.5 = 0\n"), 0);
  ASSERT_EQ(model->nCons, 3);
  EXPECT_DOUBLE_EQ(model->padB[0], 3);
  EXPECT_DOUBLE_EQ(model->padB[1], 8);
  EXPECT_DOUBLE_EQ(model->padB[2], -2.5);
  EXPECT_DOUBLE_EQ(a(1, 1), 1.0);
}

TEST_F(LpTest, SemiContinuousAndSemiIntegerColumns) {
  ASSERT_EQ(read("max\n x + y + z\nst\n x + y + z <= 9\nbounds\n 2 <= x <= 5\n y <= 4\n"
                 "semi-continuous\n x y\nsemis\n zz\ngeneral\n y\nend\n"),
            0);
  ASSERT_EQ(model->nSC, 2);
  // The column ranges from 0; its level is kept with the semicontinuous data.
  EXPECT_DOUBLE_EQ(model->padL[0], 0.0);
  EXPECT_DOUBLE_EQ(model->padU[0], 5.0);
  EXPECT_DOUBLE_EQ(model->padSCl[model->paiSCpos[0] - 1], 2.0);
  EXPECT_GT(model->paiSCpos[1], 0);
  EXPECT_EQ(model->pszVarTypes[1], 'I');  // semi-integer
  EXPECT_EQ(model->paiSCpos[2], 0);
}

TEST_F(LpTest, ObjectiveOnlyAndLastLineWithoutLineFeed) {
  ASSERT_EQ(read("maximize obj: 2 x + 3 y - 1"), 0);
  EXPECT_EQ(model->nCons, 0);
  ASSERT_EQ(model->nVars, 2);
  EXPECT_DOUBLE_EQ(model->padC[1], 3);
  EXPECT_DOUBLE_EQ(model->dObjConst, -1);
}

TEST_F(LpTest, LongNamesAndLabels) {
  std::string lx(3000, 'x'), lr(2000, 'r');
  ASSERT_EQ(read("min\n 1.5 " + lx + "\nst\n " + lr + ": " + lx + " >= 1\nend\n"), 0);
  EXPECT_EQ(model->nVars, 1);
  EXPECT_EQ(row_name(0), lr);
  EXPECT_EQ(col_name(0), lx);
}

TEST_F(LpTest, NumbersIgnoreTheProcessLocale) {
  int rc = 0;
  {
    CommaLocaleScope comma;
    ASSERT_TRUE(comma.ok()) << "localedef could not build the comma-decimal locale";
    rc = read("min\n 1.5E+3 x\nst\n .5 x >= 2.25\n");
  }
  ASSERT_EQ(rc, 0);
  EXPECT_DOUBLE_EQ(model->padC[0], 1500);
  EXPECT_DOUBLE_EQ(model->padB[0], 2.25);
}

// The format is linear: an "sos" section is skipped line by line with a
// warning, quadratic terms and indicator constraints are refused.
TEST_F(LpTest, SosSectionSkippedQuadraticAndIndicatorRefused) {
  const char *text =
      "minimize\n"
      " obj: 2 x + y\n"
      "subject to\n"
      " c1: x + y <= 10\n"
      "sos\n"
      " s1: S1:: x:2 y:1\n"
      "end\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(model->nVars, 2);
  EXPECT_EQ(model->nSETS, 0);
  // Cases of the public set: these files carry what the format leaves out.
  const std::string root = VARKO_SHARED_DATA;
  if (!std::ifstream(root + "/lp_format/highs_qjh.lp")) GTEST_SKIP() << "no LP data";
  struct Case {
    const char *file;
    int code;
  } cases[] = {
      {"scip_findRoot.lp", 0},     // sos section only
      {"scip_sparse2.lp", 0},      {"scip_circle.lp", 2029},  // quadratic rows
      {"highs_qjh.lp", 2029},      // quadratic objective
      {"scip_mcf64-4-1.lp", 2029},  // indicator constraints
  };
  for (const Case &c : cases) {
    int rc = 0;
    Model *m = VQcreateModel(env, &rc);
    EXPECT_EQ(VQreadLPFile(m, (root + "/lp_format/" + c.file).c_str()), c.code) << c.file;
    EXPECT_EQ(m->nSETS, 0) << c.file;
    EXPECT_EQ(m->nQCnnz, 0) << c.file;
    VQdeleteModel(&m);
  }
}

TEST_F(LpTest, MalformedTextsGiveCodeAndLine) {
  struct Case {
    const char *text;
    int code;
    int line;
  } cases[] = {
      {"x + y\n", 2025, 1},                                       // no objective keyword
      {"max: 2 x\n", 2025, 1},                                    // keyword glued to ':'
      {"min\n x\nst\n 2 3 x >= 1\n", 2025, 4},                   // two numbers in a row
      {"min\n x\nst\n x y >= 3\n", 2025, 4},                     // two names in a row
      {"min\n x\nst\n x - >= 3\n", 2025, 4},                     // lone minus before the sense
      {"min\n x\nst\n 3 >= x\n", 2025, 4},                       // name after the sense
      {"min\n x\nst\n a: x >= 1\n a: x <= 3\n", 2003, 5},         // repeated label
      {"min\n x\nst\n x >= 1\nbounds\n x\n", 2025, 6},            // bound without parts
      {"min\n x\nst\n x >= 1\nbounds\n x <= inf\n", 2025, 6},     // unsigned infinity
      {"min\n x\nst\n x >= 1\nbounds\n 3 x\n", 2025, 6},          // value without sense
      {"min\n x\nst\n x + y >=\nbounds\n", 2025, 5},              // unfinished row
      {"min\n x\nst\n x + y\n", 2025, 4},                         // text ends inside a row
      {"min\n x\nst\n x >= 1\nbinaries\n 3\n", 2025, 6},          // number in a name list
      {"min\n x + [ x ^ 2 ]\nst\n x >= 1\n", 2029, 2},            // quadratic
      {"min\n x\nst\n c: b = 1 -> x >= 1\n", 2029, 4},            // indicator
      {"min\n x\nst\n x >= 1e999\n", 2025, 4},                    // overflowing number
  };
  for (const Case &c : cases) {
    int rcm = 0;
    Model *m = VQcreateModel(env, &rcm);
    EXPECT_EQ(VQreadLPStream(m, c.text, static_cast<int>(strlen(c.text))), c.code) << c.text;
    EXPECT_EQ(m->nFileErrLine, c.line) << c.text;
    EXPECT_EQ(m->nCons, 0);
    EXPECT_EQ(m->nVars, 0);
    VQdeleteModel(&m);
  }
}

TEST_F(LpTest, ArgumentsAndState) {
  EXPECT_EQ(VQreadLPStream(nullptr, "min\n x\n", 7), 2010);
  EXPECT_EQ(VQreadLPStream(model, nullptr, 7), 2010);
  EXPECT_EQ(VQreadLPStream(model, "", 0), 2003);
  EXPECT_EQ(VQreadLPFile(model, nullptr), 2010);
  EXPECT_EQ(VQreadLPFile(model, "/nonexistent/model.lp"), 2002);
  loaded();
  EXPECT_EQ(read("min\n x\n"), 2030);
  EXPECT_EQ(model->nCons, 3);
}

TEST_F(LpTest, GzipFileReads) {
  std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_m.lp.gz";
  const char *text = "Minimize\n x + y\nSubject To\n r: x + y >= 1\nEnd";
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, text, static_cast<unsigned>(strlen(text)));
  gzclose(gz);
  ASSERT_EQ(VQreadLPFile(model, path.c_str()), 0);
  EXPECT_EQ(model->nCons, 1);
  EXPECT_EQ(row_name(0), "r");
  unlink(path.c_str());
}

TEST(TextModelTokens, KeywordsAndValues) {
  const char *p = "MAXIMUM";
  EXPECT_EQ(vqi_isKeyword(&p, "max[imize]"), 0);
  p = "subject  to";
  EXPECT_EQ(vqi_isKeyword(&p, "s[ubject][   ]t[o]"), 1);
  p = "s.t.";
  EXPECT_EQ(vqi_isKeyword(&p, "s[.][    ]t[.]"), 1);
  struct V {
    const char *in;
    double v;
  } vs[] = {{"1.5E+3", 1500}, {"3e", 3}, {"-", -1}, {"+", 1}, {"+e5", 1}, {"-.25", -0.25}};
  for (const V &v : vs) {
    const char *c = v.in;
    double d;
    int ex;
    EXPECT_EQ(vqi_readValue(&c, &d, &ex), 0) << v.in;
    EXPECT_DOUBLE_EQ(d, v.v) << v.in;
    EXPECT_EQ(*c, '\0') << v.in;
  }
  EXPECT_EQ(vqi_prepareLine("  x -- y +- z"), "x+ y- z");
  EXPECT_EQ(vqi_prepareLine("2 x + 3 y >= 4"), "2 x+3 y>=4");
}

// Every public LP file loads or is refused with a documented code.
TEST(LpDataSets, EveryFileLoadsOrIsRefused) {
  int seen = 0, loadedCount = 0;
  for (const char *sub : {"/lp_format/", "/sample/"}) {
    std::string dir = std::string(VARKO_SHARED_DATA) + sub;
    DIR *d = opendir(dir.c_str());
    if (!d) continue;
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() < 3 || name.compare(name.size() - 3, 3, ".lp") != 0) continue;
      TestEnv te;
      int rcm = 0;
      Model *m = VQcreateModel(te.env, &rcm);
      int rc = VQreadLPFile(m, (dir + name).c_str());
      EXPECT_TRUE(rc == 0 || rc == 2025 || rc == 2029 || rc == 2003) << name << " rc " << rc;
      if (rc == 0) {
        ++loadedCount;
        EXPECT_GT(m->nVars, 0) << name;
      }
      ++seen;
      VQdeleteModel(&m);
    }
    closedir(d);
  }
  if (!seen) GTEST_SKIP() << "no LP data sets";
  EXPECT_GT(loadedCount, 0);
}

}  // namespace
