// Model copies: whole copies that solve like their source and outlive it,
// print levels of the copy, parameter copies, and permuted copies that move
// right-hand sides, types, names and columns together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clib/base/model_copy.h"
#include "clib/base/model_internal.h"
#include "model_fixture.h"

namespace {

class CopyTest : public ModelTest {
 protected:
  void name_rows_and_cols() {
    char r0[] = "r0", r1[] = "r1", r2[] = "r2", x0[] = "x0", x1[] = "x1", x2[] = "x2", x3[] = "x3";
    char *rows[] = {r0, r1, r2}, *cols[] = {x0, x1, x2, x3};
    ASSERT_EQ(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, rows, cols, nullptr), 0);
  }
};

TEST_F(CopyTest, CopySolvesLikeSourceAndOutlivesIt) {
  loaded();
  name_rows_and_cols();
  int rc = -1;
  Model *copy = VQcopyModel(model, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_NE(copy, nullptr);
  int st = 0;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &st), 0);
  double objSrc = 0;
  VQgetObjective(model, &objSrc);
  ASSERT_EQ(VQdeleteModel(&model), 0);
  ASSERT_EQ(VQoptimize(copy, VQ_METHOD_FREE, &st), 0);
  double obj = 0;
  VQgetObjective(copy, &obj);
  EXPECT_NEAR(obj, objSrc, 1e-9 * (1 + std::fabs(objSrc)));
  char name[16] = "";
  EXPECT_EQ(VQgetVariableNamej(copy, 3, name), 0);
  EXPECT_STREQ(name, "x3");
  VQdeleteModel(&copy);
}

TEST_F(CopyTest, PrintLevelsAndErrors) {
  int rc = 0;
  EXPECT_EQ(VQcopyModel(nullptr, &rc), nullptr);
  EXPECT_EQ(rc, 2010);
  EXPECT_EQ(VQcopyModel(model, &rc), nullptr);  // nothing loaded: no column starts
  EXPECT_EQ(rc, 2010);

  loaded();
  ASSERT_EQ(VQsetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, 3), 0);
  ASSERT_EQ(VQsetModelDouParameter(model, VQ_DPARAM_SOLVER_OPTTOL, 1e-8), 0);
  Model *copy = VQcopyModel(model, &rc);
  ASSERT_NE(copy, nullptr);
  int lvl = -1;
  EXPECT_EQ(VQgetModelIntParameter(copy, VQ_IPARAM_LP_PRINTLEVEL, &lvl), 0);
  EXPECT_EQ(lvl, 0);
  EXPECT_EQ(VQgetModelIntParameter(model, VQ_IPARAM_LP_PRINTLEVEL, &lvl), 0);
  EXPECT_EQ(lvl, 3);
  double tol = 0;
  EXPECT_EQ(VQgetModelDouParameter(copy, VQ_DPARAM_SOLVER_OPTTOL, &tol), 0);
  EXPECT_EQ(tol, 1e-8);
  // Parameters of the copy are its own.
  ASSERT_EQ(VQsetModelDouParameter(copy, VQ_DPARAM_SOLVER_OPTTOL, 1e-6), 0);
  EXPECT_EQ(VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_OPTTOL, &tol), 0);
  EXPECT_EQ(tol, 1e-8);
  EXPECT_EQ(VQcopyParam(model, nullptr, -1), 2010);
  VQdeleteModel(&copy);
}

TEST_F(CopyTest, PermutedCopyMovesRowsAndColumns) {
  loaded();
  name_rows_and_cols();
  int rowPerm[3] = {2, 1, 0};
  int colPerm[4] = {3, 1, 2, 0};
  int rc = -1;
  Model *p = VQcopyPermutedModel(model, 0, rowPerm, colPerm, &rc, nullptr);
  ASSERT_EQ(rc, 0);
  ASSERT_NE(p, nullptr);
  double b = 0;
  char t = 0;
  ASSERT_EQ(VQgetConstraintDatai(p, 0, &t, nullptr, &b), 0);
  EXPECT_EQ(t, 'E');
  EXPECT_EQ(b, 4.0);
  char name[16] = "";
  EXPECT_EQ(VQgetConstraintNamei(p, 0, name), 0);
  EXPECT_STREQ(name, "r2");
  EXPECT_EQ(VQgetVariableNamej(p, 0, name), 0);
  EXPECT_STREQ(name, "x3");
  // Column 0 of the copy is source column 3 (row 1 of the source, now row 1).
  char vt;
  double c, l, u, vals[3];
  int n = 0, rows[3];
  ASSERT_EQ(VQgetLPVariableDataj(p, 0, &vt, &c, &l, &u, &n, rows, vals), 0);
  EXPECT_EQ(c, 4.0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(rows[0], 1);
  // Source column 0 (rows 0 and 2) is column 3 with rows 2 and 0, sorted.
  ASSERT_EQ(VQgetLPVariableDataj(p, 3, &vt, &c, &l, &u, &n, rows, vals), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(vals[0], 1.0);
  EXPECT_EQ(rows[1], 2);
  int st = 0;
  double o1 = 0, o2 = 0;
  ASSERT_EQ(VQoptimize(model, VQ_METHOD_FREE, &st), 0);
  ASSERT_EQ(VQoptimize(p, VQ_METHOD_FREE, &st), 0);
  VQgetObjective(model, &o1);
  VQgetObjective(p, &o2);
  EXPECT_NEAR(o1, o2, 1e-9);
  VQdeleteModel(&p);

  struct Bad {
    int rows[3], cols[4], code;
  } bad[] = {{{0, 1, 3}, {0, 1, 2, 3}, 2052}, {{0, 1, 2}, {0, 1, 2, 4}, 2049}, {{0, 0, 2}, {0, 1, 2, 3}, 2032}};
  for (Bad &x : bad) {
    EXPECT_EQ(VQcopyPermutedModel(model, 0, x.rows, x.cols, &rc, nullptr), nullptr);
    EXPECT_EQ(rc, x.code);
  }
}

TEST(CopyHelpers, InversePermutation) {
  int perm[4] = {2, 0, 3, 1}, inv[4];
  EXPECT_EQ(VQIinvperm(perm, inv, 4), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inv[perm[i]], i);
}

}  // namespace
