// Tests of the vtx line reader: sections and statements on small texts, a
// table of malformed texts with their codes and lines, files (plain, gzip)
// and the switch to the grammar-driven reader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "../base/model_fixture.h"
#include "clib/io/text_model.h"
#include "io_test_util.h"

namespace {

class VtxTest : public ModelTest {
 protected:
  int read(const std::string &text) { return VQreadVARKOStream(model, text.c_str(), static_cast<int>(text.size())); }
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
};

TEST_F(VtxTest, SectionsAndStatements) {
  const char *text =
      "title my model 2\n"
      "MAX 2x + 3y   ! the objective\n"
      "  - z + 4.5\n"
      "ST\n"
      "c1) x + y <= 4\n"
      "x - y\n"
      "  >= -1e1\n"
      "lim)   2 x + 3 x - 5 x + z = 4 ! repeated columns merge\n"
      "END\n"
      "free z\n"
      "slb zz 3\n"      // unknown: the slb section stays open
      "x 2\n"
      "sub\n"
      "  y 7.5\n"
      "int w\n"         // unknown names are skipped
      "gin\n"
      "y\n"
      "int\n"
      "x\n";
  ASSERT_EQ(read(text), 0);
  ASSERT_EQ(model->nCons, 3);
  ASSERT_EQ(model->nVars, 3);
  EXPECT_EQ(model->nObjSense, -1);
  EXPECT_STREQ(model->pszTitle, "my model2");
  EXPECT_DOUBLE_EQ(model->dObjConst, 4.5);
  EXPECT_DOUBLE_EQ(model->padC[2], -1.0);
  EXPECT_EQ(row_name(0), "c1");
  EXPECT_EQ(row_name(1), "R0000001");
  EXPECT_EQ(row_name(2), "lim");
  EXPECT_EQ(model->pszConTypes[1], 'G');
  EXPECT_DOUBLE_EQ(model->padB[1], -10.0);
  EXPECT_EQ(io_col_len(model, 0), 3);  // x keeps an entry of 0 in lim
  EXPECT_DOUBLE_EQ(io_coef(model, 2, 0), 0.0);
  EXPECT_DOUBLE_EQ(model->padL[2], -1e30);
  EXPECT_DOUBLE_EQ(model->padU[2], 1e30);
  EXPECT_DOUBLE_EQ(model->padU[1], 7.5);
  ASSERT_NE(model->pszVarTypes, nullptr);
  EXPECT_EQ(model->pszVarTypes[1], 'I');
  EXPECT_EQ(model->pszVarTypes[0], 'B');  // int resets the bounds to 0 and 1
  EXPECT_DOUBLE_EQ(model->padL[0], 0.0);
  EXPECT_DOUBLE_EQ(model->padU[0], 1.0);
}

TEST_F(VtxTest, ObjectiveOnlyTrailingConstantAndLastLineWithoutFeed) {
  ASSERT_EQ(read("min x + 2 y + 7"), 0);
  EXPECT_EQ(model->nCons, 0);
  EXPECT_EQ(model->nVars, 2);
  EXPECT_DOUBLE_EQ(model->dObjConst, 7.0);
}

TEST_F(VtxTest, LongLinesAndNames) {
  std::string name(3000, 'n');
  std::string text = "min " + name + "\nst\n" + std::string(2000, ' ') + "lbl" + name + ") " + name + " >= 1\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(col_name(0), name);
  EXPECT_EQ(row_name(0), "lbl" + name);
}

TEST_F(VtxTest, MalformedTextsGiveCodeAndLine) {
  struct Case {
    const char *text;
    int code;
    int line;
  } cases[] = {
      {"x + y\n", 2025, 1},                              // tokens before the objective
      {"! only a comment\n", 2003, 1},                   // nothing defined
      {"max x\nend\n", 2025, 2},                         // "end" in the objective is text
      {"max x\nst\nx <= 1\nint x y\n", 2025, 4},         // one name per statement
      {"max x\nst\nx <= 1\nslb x\n", 2025, 4},           // bound without value
      {"max x\nst\n2 3 x <= 1\n", 2025, 3},              // two numbers in a row
      {"max x\nst\nx y >= 3\n", 2025, 3},                // two names in a row
      {"max x\nst\na) x <= 1\na) x >= 0\n", 2003, 4},    // repeated label
      {"max x\nst\nx + y\nend\n", 2025, 4},              // constraint left unfinished
      {"max x\nst\nx <= 1e999\n", 2025, 3},              // overflowing number
      {"max x\nst\nx <= 1\nend\nfree x\nx\n", 2025, 6},  // statement after a completed one
  };
  for (const Case &c : cases) {
    int rcm = 0;
    Model *m = VQcreateModel(env, &rcm);
    EXPECT_EQ(VQreadVARKOStream(m, c.text, static_cast<int>(strlen(c.text))), c.code) << c.text;
    int line = -1;
    char txt[256];
    EXPECT_EQ(VQgetFileError(m, &line, txt), 0);
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(m->nCons, 0);
    EXPECT_EQ(m->nVars, 0);
    VQdeleteModel(&m);
  }
  EXPECT_EQ(VQreadVARKOStream(model, "max x", 0), 2003);
  EXPECT_EQ(VQreadVARKOStream(nullptr, "max x", 5), 2010);
  EXPECT_EQ(VQreadVARKOFile(model, "/nonexistent/m.vtx"), 2002);
  loaded();
  EXPECT_EQ(read("max x\n"), 2030);
}

TEST_F(VtxTest, GzipFileAndGrammarSwitch) {
  std::string path = io_temp_path("m.vtx.gz");
  const char *text = "MINIMIZE\n x + y\nSUBJECT TO\n r) x + y >= 1\nEND\n";
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, text, static_cast<unsigned>(strlen(text)));
  gzclose(gz);
  ASSERT_EQ(VQreadVARKOFile(model, path.c_str()), 0);
  EXPECT_EQ(row_name(0), "r");
  unlink(path.c_str());

  // Bit 0x400 of the copy mode hands the read to the grammar-driven reader,
  // which leaves unlabelled rows without names.
  int rcm = 0;
  Model *m = VQcreateModel(env, &rcm);
  ASSERT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_COPY_MODE, 0x400), 0);
  std::string plain = io_write_temp("g.vtx", "max x st x <= 3 x >= 1\n");
  ASSERT_EQ(VQreadVARKOFile(m, plain.c_str()), 0);
  EXPECT_EQ(m->nCons, 2);
  EXPECT_EQ(m->pszConNameBuf, nullptr);
  VQdeleteModel(&m);
}

}  // namespace
