// Factorisation of the sparse LU package: residuals of solves on random
// matrices of several shapes and sizes, singular inputs and their lists,
// structural special cases and the pivot-tolerance schedule.
#include <gtest/gtest.h>

#include "slu_test_util.h"

using namespace slutest;

namespace {

struct Case {
  const char *name;
  int n;
  Shape shape;
  int nz;
};

const Case kCases[] = {
    {"diag", 50, Shape::Diagonal, 1},         {"tri_small", 30, Shape::Triangular, 4},
    {"tri", 400, Shape::Triangular, 6},       {"perm", 400, Shape::Permuted, 5},
    {"gen_tiny", 3, Shape::General, 2},       {"gen_small", 40, Shape::General, 4},
    {"gen", 500, Shape::General, 4},          {"gen_dense", 120, Shape::General, 30},
    {"gen_large", 3000, Shape::General, 3},
};

TEST(SluFactor, RandomMatricesSolveWithSmallResiduals) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    ColStore s;
    make_matrix(s, c.n, c.shape, c.nz, 17u + c.n);
    Lu lu(s, c.n);
    ASSERT_EQ(lu.factor(), 0);
    EXPECT_EQ(slu_get_rank(lu.h), c.n);
    EXPECT_EQ(slu_get_lu_stat(lu.h), 0);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(c.n);
    for (double &v : x) v = u(rng);
    std::vector<double> b = mul(s, lu.ids, x);
    // Forward, dense input and dense result.
    Vec in(c.n), out(c.n);
    in.set_dense(b);
    ASSERT_EQ(slu_do_ftran_sd(lu.h, &in.v, &out.v, 0), 0);
    EXPECT_EQ(out.v.top, -1);
    EXPECT_LT(max_diff(out.dense(c.n), x), 1e-9);
    // Forward, sparse input, sparse result.
    in.set_sparse(b);
    ASSERT_EQ(slu_do_ftran_ss(lu.h, &in.v, &out.v, 0), 0);
    EXPECT_LT(max_diff(out.dense(c.n), x), 1e-9);
    // Backward, dense and sparse.
    std::vector<double> cvec = tmul(s, lu.ids, x);
    in.set_dense(cvec);
    ASSERT_EQ(slu_do_btran_sd(lu.h, &in.v, &out.v), 0);
    EXPECT_LT(max_diff(out.dense(c.n), x), 1e-9);
    in.set_sparse(cvec);
    ASSERT_EQ(slu_do_btran_ss(lu.h, &in.v, &out.v), 0);
    EXPECT_LT(max_diff(out.dense(c.n), x), 1e-9);
  }
}

TEST(SluFactor, DiagonalAndTriangularNeedNoEtas) {
  ColStore s;
  make_matrix(s, 60, Shape::Diagonal, 1, 3);
  Lu d(s, 60);
  ASSERT_EQ(d.factor(), 0);
  EXPECT_EQ(d.h->factor->num_leta, 0);
  EXPECT_EQ(d.h->factor->umax, 0.0);
  EXPECT_EQ(slu_get_rcond(d.h), 1.0);

  // Upper triangular with a shuffled column order: only the loading and the
  // column-singleton phases run.
  ColStore t;
  make_matrix(t, 80, Shape::Triangular, 5, 4);
  std::vector<int> ids(80);
  for (int i = 0; i < 80; ++i) ids[i] = (i * 37) % 80;
  Lu tl(t, 80, ids);
  ASSERT_EQ(tl.factor(), 0);
  EXPECT_EQ(tl.h->factor->num_leta, 0);
  EXPECT_EQ(slu_num_lnonz(tl.h), 0);
}

TEST(SluFactor, RowSingletonOpensEta) {
  // Every column has two entries; row 0 has one.
  ColStore s;
  s.m = 3;
  s.add({0, 1}, {2.0, 1.0});
  s.add({1, 2}, {3.0, 1.0});
  s.add({1, 2}, {1.0, 4.0});
  Lu lu(s, 3);
  ASSERT_EQ(lu.factor(), 0);
  EXPECT_GE(lu.h->factor->num_leta, 1);
  EXPECT_EQ(lu.h->factor->eta_piv[0], 0);
  Vec in(3), out(3);
  std::vector<double> x = {1.0, -2.0, 0.5};
  in.set_dense(mul(s, lu.ids, x));
  ASSERT_EQ(slu_do_ftran_sd(lu.h, &in.v, &out.v, 0), 0);
  EXPECT_LT(max_diff(out.dense(3), x), 1e-12);
}

TEST(SluFactor, SingularInputsListUnpivoted) {
  struct SCase {
    const char *name;
    std::vector<std::vector<int>> ind;
    std::vector<std::vector<double>> val;
    int sing_cols;
  };
  const SCase cases[] = {
      {"empty column", {{0}, {}, {2}}, {{1.0}, {}, {1.0}}, 1},
      {"two singletons in one row", {{0}, {0}, {1, 2}}, {{1.0}, {2.0}, {1.0, 1.0}}, 1},
      {"explicit zero singleton", {{0, 1}, {1}, {2}}, {{1.0, 1.0}, {0.0}, {1.0}}, 1},
      {"dependent columns",
       {{0, 1, 2}, {0, 1, 2}, {0, 1}, {2, 3}},
       {{1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {1.0, 1.0}, {1.0, 1.0}},
       1},
  };
  for (const SCase &c : cases) {
    SCOPED_TRACE(c.name);
    ColStore s;
    s.m = static_cast<int>(c.ind.size());
    for (size_t j = 0; j < c.ind.size(); ++j) s.add(c.ind[j], c.val[j]);
    int n = s.m;
    Lu lu(s, n);
    EXPECT_EQ(lu.factor(), 1);
    EXPECT_EQ(slu_get_lu_stat(lu.h), 1);
    EXPECT_LT(slu_get_rank(lu.h), n);
    int cnt = -1;
    EXPECT_EQ(slu_get_singular_cnt(lu.h, &cnt), 0);
    EXPECT_EQ(cnt, c.sing_cols);
    int col = -2, row = -2;
    EXPECT_EQ(slu_get_singular_idx(lu.h, &col, &row, 0), 0);
    EXPECT_GE(col, 0);
    EXPECT_GE(row, 0);
    EXPECT_EQ(lu.h->num_tries, 1);  // singular: no retry
    EXPECT_EQ(slu_get_rcond(lu.h), 0.0);
    Vec in(n), out(n);
    in.set_dense(std::vector<double>(n, 1.0));
    EXPECT_EQ(slu_do_ftran_sd(lu.h, &in.v, &out.v, 0), SLU_ERR_BADFORM);
  }
}

TEST(SluFactor, RefactorAfterSingularSucceeds) {
  ColStore s;
  make_matrix(s, 200, Shape::General, 4, 9);
  std::vector<int> ids(200);
  for (int i = 0; i < 200; ++i) ids[i] = i;
  ids[7] = 5;  // column 5 twice
  Lu lu(s, 200, ids);
  EXPECT_EQ(lu.factor(), 1);
  lu.ids[7] = 7;
  EXPECT_EQ(lu.factor(), 0);
  EXPECT_EQ(slu_get_rank(lu.h), 200);
  int cnt = -1;
  slu_get_singular_cnt(lu.h, &cnt);
  EXPECT_EQ(cnt, 0);
}

// Two columns whose active parts are nearly parallel: pivoting with a lax
// tolerance yields growth, and the schedule raises the tolerance.
TEST(SluFactor, GrowthRaisesPivotTolerance) {
  ColStore s;
  s.m = 3;
  s.add({0, 1, 2}, {1e-6, 1.0, 1.0});
  s.add({0, 1, 2}, {1.0, 1.0, 2.0});
  s.add({0, 1, 2}, {1.0, 3.0, 1.0});
  Lu lu(s, 3);
  slu_set_dpar(lu.h, SLU_DPAR_EPS_PIVREL, 0.0);
  lu.h->eps_pivcur = 0.0;
  slu_set_dpar(lu.h, SLU_DPAR_INI_RCOND, 0.5);
  ASSERT_EQ(lu.factor(), 0);
  EXPECT_GE(lu.h->num_tries, 1);
  double rel = 0;
  slu_get_dpar(lu.h, SLU_DPAR_EPS_PIVREL, &rel);
  EXPECT_EQ(rel, lu.h->eps_pivcur);
  Vec in(3), out(3);
  std::vector<double> x = {1.0, 2.0, 3.0};
  in.set_dense(mul(s, lu.ids, x));
  slu_do_ftran_sd(lu.h, &in.v, &out.v, 0);
  EXPECT_LT(max_diff(out.dense(3), x), 1e-9);
}

TEST(SluFactor, ToleranceScheduleStopsAt085) {
  // An identity plus one dense row: rcond is below an impossible threshold.
  ColStore s;
  make_matrix(s, 30, Shape::General, 6, 21);
  Lu lu(s, 30);
  slu_set_dpar(lu.h, SLU_DPAR_INI_RCOND, 2.0);  // growth test can never pass
  EXPECT_EQ(lu.factor(), 0);
  EXPECT_EQ(lu.h->eps_pivcur, 0.85);
  EXPECT_EQ(lu.h->eps_pivrel, 0.85);
  EXPECT_EQ(lu.h->num_tries, 3);  // 0.5, 0.7, 0.85
  EXPECT_EQ(lu.h->num_stable, 0);

  Lu a(s, 30);
  slu_set_ipar(a.h, SLU_IPAR_MODE, 4);
  slu_set_dpar(a.h, SLU_DPAR_INI_RCOND, 2.0);
  a.h->eps_pivcur = 0.05;
  a.h->eps_pivrel = 0.05;
  EXPECT_EQ(a.factor(), 0);
  EXPECT_EQ(a.h->eps_pivcur, 0.99999);
  EXPECT_EQ(a.h->num_tries, 6);  // 0.05, 0.5, 0.75, 0.875, 0.9375, 0.99999
}

TEST(SluFactor, FetchWithExplicitZerosAndBadRows) {
  // Entries with value 0 or row out of range are not part of the matrix.
  ColStore s;
  s.m = 2;
  s.add({0, 1, 7}, {2.0, 0.0, 5.0});
  s.add({0, 1, -1}, {1.0, 3.0, 1.0});
  Lu lu(s, 2);
  ASSERT_EQ(lu.factor(), 0);
  Vec in(2), out(2);
  in.set_dense({3.0, 3.0});
  slu_do_ftran_sd(lu.h, &in.v, &out.v, 0);
  EXPECT_NEAR(out.val[0], 1.0, 1e-14);
  EXPECT_NEAR(out.val[1], 1.0, 1e-14);
}

}  // namespace
