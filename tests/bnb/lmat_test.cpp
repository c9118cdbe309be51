// Tests of the sparse matrix lmat.
#include "bnb/lmat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a column-wise lmat from per-column (row, value) lists.
lmat *build(int nrow_cap, const std::vector<std::vector<std::pair<int, double>>> &cols) {
  int nnz = 0;
  for (auto &c : cols) nnz += static_cast<int>(c.size());
  lmat *m = lmat_make(static_cast<int>(cols.size()), static_cast<int>(cols.size()), nnz);
  (void)nrow_cap;
  int p = 0;
  for (size_t j = 0; j < cols.size(); ++j) {
    m->adjlist[j] = p;
    for (auto &e : cols[j]) {
      m->ind[p] = e.first;
      m->val[p] = e.second;
      ++p;
    }
  }
  m->adjlist[cols.size()] = p;
  return m;
}

}  // namespace

TEST(Lmat, MakeModes) {
  EXPECT_EQ(lmat_make(5, 4, 10), nullptr);
  EXPECT_EQ(lmat_make(0, 0, -2), nullptr);
  lmat *d = lmat_make(0, 0, -1);
  ASSERT_NE(d, nullptr);
  lmat_destroy(&d);
  EXPECT_EQ(d, nullptr);
  lmat_destroy(&d);  // null is fine
  EXPECT_EQ(lmat_make_novals(2, 2, -1), nullptr);
}

TEST(Lmat, SetNvecAndResize) {
  lmat *m = build(3, {{{0, 1.0}}, {{1, 2.0}, {2, 3.0}}});
  ASSERT_TRUE(lmat_resize_maxnvec(m, 4));
  EXPECT_EQ(lmat_set_nvec(m, 4), 1);
  EXPECT_EQ(m->adjlist[3], 3);
  EXPECT_EQ(m->adjlist[4], 3);
  EXPECT_EQ(lmat_set_nvec(m, 5), 0);
  EXPECT_EQ(m->nvec, 4);
  EXPECT_EQ(lmat_resize_nnz(m, 2), 0);
  EXPECT_EQ(lmat_resize_maxnvec(m, 3), 0);
  lmat_destroy(&m);
}

TEST(Lmat, CompressAllZerosLeavesEmptyVectors) {
  lmat *m = build(3, {{{0, 0.0}}, {{1, 0.0}, {2, 0.0}}});
  EXPECT_EQ(lmat_compress_a(m), 1);
  EXPECT_EQ(m->adjlist[0], 0);
  EXPECT_EQ(m->adjlist[1], 0);
  EXPECT_EQ(m->adjlist[2], 0);
  EXPECT_EQ(m->maxnnz, 0);
  lmat_destroy(&m);
}

TEST(Lmat, SpareRoomThenCompressRoundTrip) {
  lmat *m = build(3, {{{0, 1.0}}, {{1, 2.0}, {2, 3.0}}});
  int spare[2] = {2, 1};
  ASSERT_EQ(lmat_insert_emptyspaces_a(m, spare), 1);
  EXPECT_EQ(m->adjlist[1], 3);
  EXPECT_EQ(m->adjlist[2], 6);
  EXPECT_EQ(m->ind[3], 1);
  EXPECT_EQ(m->val[4], 3.0);
  EXPECT_EQ(m->val[5], 0.0);
  ASSERT_EQ(lmat_compress_a(m), 1);
  EXPECT_EQ(m->adjlist[1], 1);
  EXPECT_EQ(m->adjlist[2], 3);
  EXPECT_EQ(m->val[2], 3.0);
  lmat_destroy(&m);
}

TEST(Lmat, TransposeReadsMarksAsComplementAndSortsRows) {
  // 3 rows x 2 columns; column 1 holds a marked entry for row 0.
  lmat *a = build(3, {{{2, 1.0}, {0, 2.0}}, {{~0, 3.0}, {1, 4.0}}});
  lmat *t = lmat_make(3, 3, 4);
  ASSERT_EQ(lmat_transpose(a, t), LMAT_OK);
  std::vector<int> starts(t->adjlist, t->adjlist + 4);
  EXPECT_EQ(starts, (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(t->ind[0], 0);
  EXPECT_EQ(t->ind[1], 1);
  EXPECT_EQ(t->val[1], 3.0);
  EXPECT_EQ(t->ind[2], 1);
  EXPECT_EQ(t->ind[3], 0);
  lmat_destroy(&t);
  // Too small a destination or an index out of range is an error, not an exit.
  lmat *small = lmat_make(3, 3, 2);
  EXPECT_NE(lmat_transpose(a, small), LMAT_OK);
  lmat *fewrows = lmat_make(2, 2, 4);
  EXPECT_EQ(lmat_transpose(a, fewrows), LMAT_ERR_INDEX);
  EXPECT_EQ(lmat_check_a(a, 2, "a"), LMAT_ERR_INDEX);
  EXPECT_EQ(lmat_check_a(a, 3, "a"), LMAT_OK);
  lmat_destroy(&small);
  lmat_destroy(&fewrows);
  lmat_destroy(&a);
}

TEST(Lmat, StructureClassesLinkEncoding) {
  // Vectors 0 and 2 empty; 1 and 3 share rows {1, 4}.
  lmat *m = build(5, {{}, {{1, 1.0}, {4, 2.0}}, {}, {{1, 5.0}, {4, 7.0}}});
  int N = 4, rows = 5;
  std::vector<int> work(2 * rows + 5 * N), C(N);
  int r = lmat_same_col_struc(m, rows, work.data(), C.data(), nullptr, 0, 1e-10);
  EXPECT_GT(r, 0);
  EXPECT_EQ(C[0], 0);
  EXPECT_EQ(C[2], -1);
  EXPECT_EQ(C[3], 0);
  EXPECT_EQ(C[1], -4);
  lmat_destroy(&m);
}

TEST(Lmat, SpareEntriesIgnoredByStructure) {
  lmat *m = build(5, {{{1, 1.0}, {3, 1.0}, {0, 0.0}}, {{1, 2.0}, {3, 2.0}}});
  int spare[2] = {1, 0};
  std::vector<int> work(2 * 5 + 5 * 2), C(2);
  lmat_same_col_struc(m, 5, work.data(), C.data(), spare, 0, 1e-10);
  // One class of two: the higher vector is the first member.
  EXPECT_EQ(C[1], 0);
  EXPECT_EQ(C[0], -2);
  lmat_destroy(&m);
}

TEST(Lmat, RefinementSeparatesNonProportional) {
  struct Case {
    double v2;
    bool together;
  } cases[] = {{3.0, true}, {3.1, false}};
  for (auto c : cases) {
    lmat *m = build(5, {{{1, 2.0}, {4, 6.0}}, {{1, 1.0}, {4, c.v2}}});
    std::vector<int> work(2 * 5 + 5 * 2), C(2);
    int r = lmat_same_col_struc(m, 5, work.data(), C.data(), nullptr, 1, 1e-10);
    EXPECT_GT(r, 0);
    bool together = !(C[0] == -1 && C[1] == -2);
    EXPECT_EQ(together, c.together) << c.v2;
    lmat_destroy(&m);
  }
}
