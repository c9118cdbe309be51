// Set and all-different loaders: rules per set code, refusals, and the type
// and bound changes of all-different constraints.
#include <vector>

#include "model_fixture.h"

namespace {

class SetsLoadTest : public ModelTest {};

TEST_F(SetsLoadTest, CodeRulesAndRefusals) {
  loaded();
  struct Case {
    std::vector<char> types;
    bool card;
    std::vector<int> beg, cols;
    int rc;
  } cases[] = {
      {{2}, false, {0, 1}, {0}, 2050},
      {{1}, false, {0, 0}, {9}, 2050},
      {{4}, false, {0, 1}, {0}, 2010},
      {{5}, false, {0, 1}, {0}, 2004},
      {{'1'}, false, {0, 1}, {0}, 2004},
      {{1}, false, {0, 2}, {0, 0}, 2049},
      {{1}, false, {0, 1}, {7}, 2049},
  };
  for (auto &c : cases) {
    int card[] = {2};
    EXPECT_EQ(VQloadSETSData(model, 1, c.types.data(), c.card ? card : nullptr, c.beg.data(), c.cols.data()), c.rc);
    EXPECT_EQ(model->nSETS, 0);
  }
  char t4[] = {4};
  int negCard[] = {-1}, beg[] = {0, 1}, cols[] = {0};
  EXPECT_EQ(VQloadSETSData(model, 1, t4, negCard, beg, cols), 2047);

  // A column may belong to several sets; cardinalities are kept for all.
  char types[] = {2, 4};
  int card[] = {0, 2}, beg2[] = {0, 2, 5}, cols2[] = {0, 1, 1, 2, 3};
  ASSERT_EQ(VQloadSETSData(model, 2, types, card, beg2, cols2), 0);
  int ns = 0, nnz = 0, cnt[2], sb[3], mem[5], cn[2];
  char st[2];
  ASSERT_EQ(VQgetSETSData(model, &ns, &nnz, st, cn, cnt, sb, mem), 0);
  EXPECT_EQ(ns, 2);
  EXPECT_EQ(nnz, 5);
  EXPECT_EQ(st[1], 4);
  EXPECT_EQ(cn[1], 2);
  EXPECT_EQ(sb[2], 5);
  EXPECT_EQ(mem[4], 3);
  EXPECT_EQ(model->paiSETSoff[1], 0);
  EXPECT_EQ(VQloadSETSData(model, 2, types, card, beg2, cols2), 2030);
}

TEST_F(SetsLoadTest, AllDifferentMakesMembersIntegerAndTightensBounds) {
  loaded();
  int sizes[] = {2}, lo[] = {1}, up[] = {3}, starts[] = {0}, mem[] = {0, 2};
  ASSERT_EQ(VQloadALLDIFFData(model, 1, sizes, lo, up, starts, mem), 0);
  char types[4];
  ASSERT_EQ(VQgetVarType(model, types), 0);
  EXPECT_EQ(types[0], 'I');
  EXPECT_EQ(types[1], 'C');
  EXPECT_EQ(model->padL[0], 1);
  EXPECT_EQ(model->padU[0], 3);
  EXPECT_EQ(model->padU[2], 3);  // it was 5
  int n = 0, dim = 0, l = 0, u = 0, vars[2];
  ASSERT_EQ(VQgetALLDIFFData(model, &n, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(VQgetALLDIFFDatai(model, 0, &dim, &l, &u, vars), 0);
  EXPECT_EQ(vars[1], 2);

  // A member out of range is refused before anything changes.
  int bad[] = {1, 9};
  EXPECT_EQ(VQloadALLDIFFData(model, 1, sizes, lo, up, starts, bad), 2012);
  EXPECT_EQ(model->nALLDIFF, 1);
  EXPECT_EQ(types[1], 'C');
  ASSERT_EQ(VQgetVarType(model, types), 0);
  EXPECT_EQ(types[1], 'C');
  EXPECT_EQ(VQloadALLDIFFData(nullptr, 1, sizes, lo, up, starts, mem), 2010);
}

}  // namespace
