// Tests of the grammar-driven vtx reader: tokens, statements and the codes
// of refused files.
#include <gtest/gtest.h>

#include <string>

#include "../base/model_fixture.h"
#include "io_test_util.h"

namespace {

class VtxGrammarTest : public ModelTest {
 protected:
  int read(const std::string &text) { return VQreadVARKOFileX(model, io_write_temp("gx.vtx", text).c_str()); }
};

TEST_F(VtxGrammarTest, RowsTermsAndSigns) {
  ASSERT_EQ(read("MAX x - 2 y ST - x + y >= - 1 c1) 2x <= 4 < 7 END"), 0);
  ASSERT_EQ(model->nCons, 3);
  EXPECT_EQ(model->nObjSense, -1);
  EXPECT_DOUBLE_EQ(model->padC[0], 1.0);
  EXPECT_DOUBLE_EQ(model->padC[1], -2.0);
  EXPECT_DOUBLE_EQ(io_coef(model, 0, 0), -1.0);
  EXPECT_DOUBLE_EQ(model->padB[0], -1.0);
  EXPECT_EQ(model->pszConTypes[0], 'G');
  EXPECT_EQ(model->pszConTypes[2], 'L');
  EXPECT_EQ(io_col_len(model, 1), 1);  // the row without terms has no entries
  char name[64];
  ASSERT_EQ(VQgetConstraintNamei(model, 1, name), 0);
  EXPECT_STREQ(name, "c1");
  ASSERT_EQ(VQgetConstraintNamei(model, 0, name), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(VtxGrammarTest, BoundAndTypeStatements) {
  ASSERT_EQ(read("TITLE anything $ here\nMIN x + y + z + E1 ST x + y + z + E1 >= 1\n"
                 "SUB x - 5 SLB x - + - 6 FREE y INT 2 INT z SUB z 0 SLB zz 3 GIN 3 ! comment\n"
                 "$ junk after the end"),
            0);
  EXPECT_DOUBLE_EQ(model->padU[0], -5.0);
  EXPECT_DOUBLE_EQ(model->padL[0], -6.0);
  EXPECT_DOUBLE_EQ(model->padL[1], -1e30);
  EXPECT_EQ(model->pszVarTypes[0], 'I');
  EXPECT_EQ(model->pszVarTypes[1], 'I');
  EXPECT_EQ(model->pszVarTypes[2], 'C');  // INT z with SUB z 0: fixed at 0
  EXPECT_DOUBLE_EQ(model->padU[2], 0.0);
}

TEST_F(VtxGrammarTest, ScannerCases) {
  // "2E1" is the number 2 times the column E1; "*" is skipped with a message.
  ASSERT_EQ(read("maximize 2E1 + 2 * x subject to E1 + x <= 3 end"), 0);
  EXPECT_DOUBLE_EQ(model->padC[0], 2.0);
  EXPECT_DOUBLE_EQ(model->padC[1], 2.0);
  // Names that begin with a keyword are names.
  int rc = 0;
  Model *m = VQcreateModel(env, &rc);
  ASSERT_EQ(VQreadVARKOFileX(m, io_write_temp("g2.vtx", "MIN ENDX + Freedom ST STOCK >= 1").c_str()), 0);
  EXPECT_EQ(m->nVars, 3);
  VQdeleteModel(&m);
}

TEST_F(VtxGrammarTest, RefusedFiles) {
  struct Case {
    const char *text;
    int code;
  } cases[] = {
      {"MAX x ST x <= 3 END GO", 2003},           // text after END that is no statement
      {"MAX END + x ST x <= 1", 2003},            // a keyword is no column name
      {"MAX x ST x <= 1 QCP", 2029},              // quadratic section
      {"MAX x ST c1) x <= 1 c1) x >= 0", 2003},   // repeated label
      {"MAX x ST x <= 1 INT x SLB x 2", 2047},    // 0/1 column with a lower bound of 2
      {"MAX x ST", 2003},                         // no constraint
      {"MAX ST x <= 1", 2003},                    // empty objective
  };
  for (const Case &c : cases) {
    int rc = 0;
    Model *m = VQcreateModel(env, &rc);
    EXPECT_EQ(VQreadVARKOFileX(m, io_write_temp("bad.vtx", c.text).c_str()), c.code) << c.text;
    EXPECT_EQ(m->nCons, 0) << c.text;
    EXPECT_EQ(m->nVars, 0) << c.text;
    VQdeleteModel(&m);
  }
  EXPECT_EQ(VQreadVARKOFileX(model, "/nonexistent/x.vtx"), 2002);
  loaded();
  EXPECT_EQ(read("MAX x ST x <= 1"), 2030);
}

}  // namespace
