// Quadratic, conic, set, semicontinuous and nonlinear modifications: the
// data read back after each change, refusals that change nothing, and the
// caller's arrays left untouched.
#include <vector>

#include "clib/base/model_internal.h"
#include "clib/simplex/model_stats.h"
#include "model_fixture.h"

namespace {

class ModifyQuadTest : public ModelTest {
 protected:
  int qc_count(int row) {
    int n = -1;
    EXPECT_EQ(VQgetQCDatai(model, row, &n, nullptr, nullptr, nullptr), 0);
    return n;
  }
};

TEST_F(ModifyQuadTest, AddDeleteAndReaddQuadraticRows) {
  loaded();
  // First addition loads; later ones append or rebuild in row order.
  int r1[] = {1, 1}, a1[] = {0, 1}, b1[] = {1, 0};
  double c1[] = {2.0, 4.0};
  ASSERT_EQ(VQaddQCterms(model, 2, r1, a1, b1, c1), 0);
  int a = -1, b = -1, n = 0;
  double c = 0;
  ASSERT_EQ(VQgetQCDatai(model, 1, &n, &a, &b, &c), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(c, 3.0);
  EXPECT_EQ(VQaddQCterms(model, 1, r1, a1, b1, c1), 2062);
  int r2[] = {2, -1}, a2[] = {3, 2}, b2[] = {3, 2};
  double c2[] = {1.0, 5.0};
  ASSERT_EQ(VQaddQCterms(model, 2, r2, a2, b2, c2), 0);
  std::vector<int> rows(3);
  ASSERT_EQ(model->nQCnnz, 3);
  ASSERT_EQ(VQgetQCData(model, rows.data(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(rows, (std::vector<int>{-1, 1, 2}));
  EXPECT_EQ(model->nNLPvars, 4);
  // Only zero coefficients: nothing added.
  int r3[] = {0};
  double z[] = {0.0};
  ASSERT_EQ(VQaddQCterms(model, 1, r3, a1, b1, z), 0);
  EXPECT_EQ(qc_count(0), 0);

  int del[] = {1, 7, 1};
  ASSERT_EQ(VQdeleteQCterms(model, 3, del), 0);
  EXPECT_EQ(model->nQCnnz, 2);
  EXPECT_EQ(qc_count(1), 0);
  EXPECT_EQ(qc_count(2), 1);
  EXPECT_EQ(model->nNLPvars, 2);
  // The deleted row can be given terms again.
  double c4[] = {6.0};
  ASSERT_EQ(VQaddQCterms(model, 1, r1, a1, b1, c4), 0);
  EXPECT_EQ(qc_count(1), 1);
  EXPECT_EQ(model->nQCnnz, 3);
  EXPECT_EQ(qc_count(-1), 1);
}

// The per-column term counts are sized at their last recount; columns added
// afterwards lie beyond them, and the statistics must not read past the end.
TEST_F(ModifyQuadTest, StatisticsAfterColumnsOutgrowTheTermCounts) {
  loaded();
  int r[] = {-1}, a[] = {0}, b[] = {1};
  double c[] = {2.0};
  ASSERT_EQ(VQaddQCterms(model, 1, r, a, b, c), 0);
  const int before = model->nQCvarCntSize;
  const int add = before + 50;
  std::vector<double> zero(add, 0.0), up(add, 1.0);
  ASSERT_EQ(VQaddVariables(model, add, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, zero.data(),
                           zero.data(), up.data()),
            0);
  ASSERT_GT(model->nVars, before);
  ASSERT_EQ(model->nQCvarCntSize, before);
  int none[] = {2};  // a row without terms: only the statistics run
  ASSERT_EQ(VQdeleteQCterms(model, 1, none), 0);
  EXPECT_EQ(model->stats->nqc_var, 2);
  ASSERT_EQ(VQdeleteQCterms(model, 1, r), 0);
  EXPECT_EQ(model->stats->nqc_var, 0);
}

TEST_F(ModifyQuadTest, KindsThatCannotBeCombinedAreRefused) {
  loaded();
  int r[] = {0}, a[] = {0};
  double c[] = {1.0};
  ASSERT_EQ(VQaddNLPobj(model, 1, a, nullptr), 0);
  EXPECT_EQ(VQaddQCterms(model, 1, r, a, a, c), 2030);
  char t[] = {'Q'};
  int beg[] = {0, 1};
  EXPECT_EQ(VQaddCones(model, 1, t, nullptr, nullptr, beg, a), 2030);
}

TEST_F(ModifyQuadTest, ConesAddModifyDelete) {
  loaded();
  char t[] = {'Q', 'Q', 'Q'};
  int beg[] = {0, 1, 2, 3}, cols[] = {0, 1, 2};
  char n0[] = "k0", n1[] = "k1", n2[] = "kk2";
  char *names[] = {n0, n1, n2};
  ASSERT_EQ(VQaddCones(model, 3, t, nullptr, names, beg, cols), 0);
  // Growing the first cone keeps the others intact.
  int grow[] = {0, 3};
  ASSERT_EQ(VQmodifyCone(model, 'Q', 0, 2, grow, 0.0), 0);
  int n = 0, mem[3];
  ASSERT_EQ(VQgetConeDatai(model, 0, nullptr, nullptr, &n, mem), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(mem[1], 3);
  ASSERT_EQ(VQgetConeDatai(model, 2, nullptr, nullptr, &n, mem), 0);
  EXPECT_EQ(mem[0], 2);
  EXPECT_EQ(model->nConeNnz, 4);
  // A member of another cone is refused and every mark stays as it was.
  int clash[] = {1};
  EXPECT_EQ(VQmodifyCone(model, 'Q', 2, 1, clash, 0.0), 2049);
  std::vector<char> marks(model->pachConeMark, model->pachConeMark + 4);
  EXPECT_EQ(marks, (std::vector<char>{1, 1, 1, 1}));
  EXPECT_EQ(VQmodifyCone(model, 'R', 2, 1, clash, 0.0), 2050);
  EXPECT_EQ(VQmodifyCone(model, 'Q', 3, 1, clash, 0.0), 2049);

  int del[] = {1, 1, 9};
  ASSERT_EQ(VQdeleteCones(model, 3, del), 0);
  ASSERT_EQ(model->nCones, 2);
  char name[16];
  ASSERT_EQ(VQgetConeNamei(model, 1, name), 0);
  EXPECT_STREQ(name, "kk2");
  EXPECT_EQ(model->pachConeMark[1], 0);
  int idx = -1;
  ASSERT_EQ(VQgetConeIndex(model, "kk2", &idx), 0);
  EXPECT_EQ(idx, 1);
  int all[] = {0, 1};
  ASSERT_EQ(VQdeleteCones(model, 2, all), 0);
  EXPECT_EQ(model->nCones, 0);
  EXPECT_EQ(model->paiConecols, nullptr);
}

TEST_F(ModifyQuadTest, SetsAddModifyDelete) {
  loaded();
  char bad[] = {2};
  int beg1[] = {0, 1}, one[] = {0};
  EXPECT_EQ(VQaddSETS(model, 1, bad, nullptr, beg1, one), 2050);
  char t[] = {1, 2, 4};
  int card[] = {0, 0, 1}, beg[] = {0, 1, 3, 5}, cols[] = {0, 1, 2, 2, 3};
  ASSERT_EQ(VQaddSETS(model, 3, t, card, beg, cols), 0);
  ASSERT_EQ(model->nSETS, 3);
  int grow[] = {3, 1, 0};
  ASSERT_EQ(VQmodifySET(model, 1, 0, 3, grow), 0);
  ASSERT_EQ(VQmodifySET(model, 1, 0, 3, grow), 0);  // twice with the same members
  int n = 0, mem[5], cn = -1;
  char st = 0;
  ASSERT_EQ(VQgetSETSDatai(model, 2, &st, &cn, &n, mem), 0);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(cn, 1);
  EXPECT_EQ(mem[1], 3);
  EXPECT_EQ(model->nSETSnnz, 7);
  int rep[] = {1, 1};
  EXPECT_EQ(VQmodifySET(model, 2, 1, 2, rep), 2032);
  EXPECT_EQ(VQmodifySET(model, 7, 1, 2, grow), 2004);
  int del[] = {0};
  ASSERT_EQ(VQdeleteSETS(model, 1, del), 0);
  ASSERT_EQ(VQgetSETSDatai(model, 0, &st, &cn, &n, mem), 0);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(model->nSETSnnz, 4);
}

TEST_F(ModifyQuadTest, SemicontinuousModifyAndDelete) {
  loaded();
  int sc[] = {0};
  double l0[] = {1.0}, u0[] = {4.0};
  ASSERT_EQ(VQloadSemiContData(model, 1, sc, l0, u0), 0);
  // Column 2 has bounds [0, 5]; move its lower bound to 3 first.
  int c2[] = {2};
  double three[] = {3.0};
  ASSERT_EQ(VQmodifyLowerBounds(model, 1, c2, three), 0);
  double l[] = {2.0}, u[] = {8.0};
  ASSERT_EQ(VQmodifySemiContVars(model, 1, c2, l, u), 0);
  EXPECT_EQ(model->nSC, 2);
  EXPECT_EQ(model->padSCl[1], 2.0);
  EXPECT_EQ(model->padL[2], 0.0);
  EXPECT_EQ(model->padU[2], 8.0);
  double neg[] = {-1.0};
  EXPECT_EQ(VQmodifySemiContVars(model, 1, c2, neg, u), 2047);
  int out[] = {4};
  EXPECT_EQ(VQmodifySemiContVars(model, 1, out, l, u), 2049);
  int pos[] = {0, 1, 5};
  ASSERT_EQ(VQdeleteSemiContVars(model, 3, pos), 0);
  EXPECT_EQ(model->nSC, 0);
  EXPECT_EQ(model->paiSCvars, nullptr);
  EXPECT_EQ(model->padU[2], 8.0);
  EXPECT_EQ(VQmodifySemiContVars(model, 1, c2, l, u), 2049);
}

TEST_F(ModifyQuadTest, NonlinearEntriesAndObjective) {
  loaded();
  int desc[] = {2, 0}, eq[] = {0, 0};
  EXPECT_EQ(VQaddNLPAj(model, 3, 2, desc, nullptr), 2063);
  EXPECT_EQ(VQaddNLPAj(model, 3, 2, eq, nullptr), 2032);
  int rows[] = {0, 1};
  ASSERT_EQ(VQaddNLPAj(model, 3, 2, rows, nullptr), 0);
  EXPECT_EQ(rows[0], 0);
  int n = 0, r[3];
  double x[3];
  ASSERT_EQ(VQgetNLPVariableDataj(model, 3, &n, r, x), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(x[0], 0.0);  // inserted entry
  EXPECT_EQ(x[1], 1.0);  // existing value kept
  // A second call skips rows already nonlinear and adds the new one.
  int more[] = {1, 2};
  double v[] = {5.0, 6.0};
  ASSERT_EQ(VQaddNLPAj(model, 3, 2, more, v), 0);
  ASSERT_EQ(VQgetNLPVariableDataj(model, 3, &n, r, x), 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(r[2], 2);
  EXPECT_EQ(x[1], 5.0);
  int rows0[] = {2};
  ASSERT_EQ(VQaddNLPAj(model, 0, 1, rows0, nullptr), 0);
  ASSERT_EQ(VQgetNLPConstraintDatai(model, 2, &n, r, x), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(model->nNLPnnz, 4);
  EXPECT_EQ(model->nNLPvars, 2);

  int obj[] = {1, 3};
  double oc[] = {7.0, 8.0};
  ASSERT_EQ(VQaddNLPobj(model, 2, obj, oc), 0);
  int obj2[] = {0, 2};
  ASSERT_EQ(VQaddNLPobj(model, 2, obj2, nullptr), 0);
  EXPECT_EQ(model->nNLPobj, 4);
  EXPECT_EQ(model->paiNLPobjPos[2], 3);
  EXPECT_EQ(model->padC[1], 7.0);
  EXPECT_EQ(model->nNLPvars, 4);
  int rm[] = {2, 0};
  ASSERT_EQ(VQdeleteNLPobj(model, 2, rm), 0);
  EXPECT_EQ(rm[0], 2);
  EXPECT_EQ(rm[1], 0);
  EXPECT_EQ(model->nNLPobj, 2);
  EXPECT_EQ(model->paiNLPobj[1], 3);
  EXPECT_EQ(model->paiNLPobjPos[3], 2);
  EXPECT_EQ(model->nNLPvars, 3);
  int outr[] = {4};
  EXPECT_EQ(VQdeleteNLPobj(model, 1, outr), 2012);
}

}  // namespace
