// Basis updates of the sparse LU package: after many column replacements,
// forward and backward solves (dense and sparse, one and two right-hand
// sides) agree with the matrix and with a fresh factorisation, for the
// Forrest-Tomlin and the product-form updates; failed updates are reported.
#include <gtest/gtest.h>

#include "slu_test_util.h"

using namespace slutest;

namespace {

// Solves B x = b and y'B = c' with every entry point and checks residuals.
void check_solves(Lu &lu, int n, std::mt19937 &rng, double tol) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> x(n);
  for (double &v : x) v = u(rng);
  std::vector<double> b = mul(*lu.store, lu.ids, x);
  std::vector<double> c = tmul(*lu.store, lu.ids, x);
  Vec in(n), out(n), in2(n), out2(n);
  in.set_dense(b);
  ASSERT_EQ(slu_do_ftran_sd(lu.h, &in.v, &out.v, 0), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
  in.set_sparse(b);
  ASSERT_EQ(slu_do_ftran_sd(lu.h, &in.v, &out.v, 0), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
  in.set_sparse(b);
  ASSERT_EQ(slu_do_ftran_ss(lu.h, &in.v, &out.v, 0), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
  // Two right-hand sides at once: b and a unit vector.
  in.set_sparse(b);
  std::vector<double> e(n, 0.0);
  e[n / 2] = 1.0;
  in2.set_sparse(e);
  ASSERT_EQ(slu_do_ftran_ssss(lu.h, &in.v, &out.v, &in2.v, &out2.v, 0), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
  EXPECT_LT(max_diff(mul(*lu.store, lu.ids, out2.dense(n)), e), tol);
  in.set_dense(c);
  ASSERT_EQ(slu_do_btran_sd(lu.h, &in.v, &out.v), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
  in.set_sparse(c);
  ASSERT_EQ(slu_do_btran_sd(lu.h, &in.v, &out.v), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
  in.set_sparse(c);
  ASSERT_EQ(slu_do_btran_ss(lu.h, &in.v, &out.v), 0);
  EXPECT_LT(max_diff(out.dense(n), x), tol);
}

// Replaces column position j by store id `id` through a saving solve.
int replace(Lu &lu, int j, int id, int how) {
  const int n = static_cast<int>(lu.ids.size());
  Vec a(n), out(n);
  std::vector<double> d(n, 0.0);
  for (size_t k = 0; k < lu.store->ind[id].size(); ++k)
    d[lu.store->ind[id][k]] = lu.store->val[id][k];
  if (how == 2) a.set_dense(d); else a.set_sparse(d);
  int r = how == 1 ? slu_do_ftran_sd(lu.h, &a.v, &out.v, 1) : slu_do_ftran_ss(lu.h, &a.v, &out.v, 1);
  if (r != 0) return -1;
  slu_set_dinfo(lu.h, SLU_DINFO_UPD_SCALE, out.dense(n)[j]);
  int st = slu_update(lu.h, j);
  if (st == 0) lu.ids[j] = id;
  return st;
}

struct UCase {
  const char *name;
  int n;
  int nz;
  int update_type;
  int updates;
};

TEST(SluUpdate, ManyUpdatesAgreeWithFreshFactorisation) {
  const UCase cases[] = {
      {"ft_small", 12, 3, 1, 40}, {"ft", 300, 4, 1, 150}, {"ft_dense", 60, 20, 1, 60},
      {"pf_small", 12, 3, 0, 30}, {"pf", 300, 4, 0, 120},
  };
  for (const UCase &c : cases) {
    SCOPED_TRACE(c.name);
    ColStore s;
    make_matrix(s, c.n, Shape::General, c.nz, 100u + c.n);
    std::mt19937 rng(c.n);
    Lu lu(s, c.n);
    slu_set_ipar(lu.h, SLU_IPAR_UPDATE_TYPE, c.update_type);
    ASSERT_EQ(lu.factor(), 0);
    int done = 0;
    for (int k = 0; k < c.updates; ++k) {
      std::vector<int> ind;
      std::vector<double> val;
      random_col(rng, c.n, 1 + static_cast<int>(rng() % (c.nz + 2)), ind, val);
      int j = static_cast<int>(rng() % c.n);
      // Keep the matrix safely nonsingular: the new column keeps the
      // replaced column's largest entry.
      const auto &oi = s.ind[lu.ids[j]];
      const auto &ov = s.val[lu.ids[j]];
      size_t big = 0;
      for (size_t q = 1; q < ov.size(); ++q)
        if (std::fabs(ov[q]) > std::fabs(ov[big])) big = q;
      auto it = std::find(ind.begin(), ind.end(), oi[big]);
      if (it == ind.end()) {
        ind.push_back(oi[big]);
        val.push_back(ov[big] * 2.0);
      } else {
        val[it - ind.begin()] = ov[big] * 2.0;
      }
      int id = s.add(ind, val);
      int st = replace(lu, j, id, static_cast<int>(k % 3));
      if (st != 0) {  // a refused update asks for a new factorisation
        lu.ids[j] = id;
        ASSERT_EQ(lu.factor(), 0);
        continue;
      }
      ++done;
      if (k % 25 == 0) check_solves(lu, c.n, rng, 1e-7);
    }
    EXPECT_GT(done, c.updates / 2);
    EXPECT_EQ(slu_eta_size(lu.h), lu.h->num_updates);
    check_solves(lu, c.n, rng, 1e-7);
    // A fresh factorisation of the same matrix gives the same solution.
    std::vector<double> b(c.n);
    for (double &v : b) v = static_cast<double>(rng() % 7) - 3.0;
    Vec in(c.n), o1(c.n), o2(c.n);
    in.set_dense(b);
    slu_do_ftran_sd(lu.h, &in.v, &o1.v, 0);
    Lu fresh(s, c.n, lu.ids);
    ASSERT_EQ(fresh.factor(), 0);
    in.set_dense(b);
    slu_do_ftran_sd(fresh.h, &in.v, &o2.v, 0);
    EXPECT_LT(max_diff(o1.dense(c.n), o2.dense(c.n)), 1e-8);
  }
}

TEST(SluUpdate, ProductFormFromWholeColumn) {
  const int n = 80;
  ColStore s;
  make_matrix(s, n, Shape::General, 4, 77);
  std::mt19937 rng(3);
  for (int dense = 0; dense < 2; ++dense) {
    SCOPED_TRACE(dense ? "dense column" : "packed column");
    Lu lu(s, n);
    slu_set_ipar(lu.h, SLU_IPAR_UPDATE_TYPE, 0);
    slu_set_ipar(lu.h, SLU_IPAR_USE_PIVCOL, 1);
    Vec pivcol(n);
    ASSERT_EQ(slu_set_vinfo(lu.h, SLU_VINFO_PIVCOL, &pivcol.v), 0);
    ASSERT_EQ(lu.factor(), 0);
    for (int k = 0; k < 20; ++k) {
      int j = static_cast<int>(rng() % n);
      std::vector<int> ind = s.ind[lu.ids[j]];
      std::vector<double> val = s.val[lu.ids[j]];
      for (double &v : val) v *= 1.5;
      ind.push_back(static_cast<int>(rng() % n));
      if (std::find(ind.begin(), ind.end() - 1, ind.back()) != ind.end() - 1) ind.pop_back();
      val.resize(ind.size(), 0.25);
      int id = s.add(ind, val);
      std::vector<double> a(n, 0.0);
      for (size_t q = 0; q < ind.size(); ++q) a[ind[q]] = val[q];
      Vec in(n), out(n);
      in.set_sparse(a);
      ASSERT_EQ(slu_do_ftran_sd(lu.h, &in.v, &out.v, 1), 0);
      if (dense) {
        pivcol.set_dense(out.dense(n));
      } else {
        pivcol.set_sparse(out.dense(n));
      }
      slu_set_dinfo(lu.h, SLU_DINFO_UPD_SCALE, out.val[j]);
      slu_set_iinfo(lu.h, SLU_IINFO_UPD_FLAG, 0);
      ASSERT_EQ(slu_update(lu.h, j), 0);
      lu.ids[j] = id;
    }
    check_solves(lu, n, rng, 1e-8);
  }
}

TEST(SluUpdate, RefusedUpdates) {
  const int n = 20;
  ColStore s;
  make_matrix(s, n, Shape::General, 3, 5);
  Lu lu(s, n);
  ASSERT_EQ(lu.factor(), 0);
  // No saved spike.
  EXPECT_EQ(slu_update(lu.h, 3), 3);
  // A new column equal to another basic column: singular, new diagonal 0.
  ASSERT_EQ(lu.factor(), 0);
  EXPECT_NE(replace(lu, 4, lu.ids[9], 0), 0);

  // Product form: a zero pivot is a singular update, not a division by 0.
  Lu pf(s, n);
  slu_set_ipar(pf.h, SLU_IPAR_UPDATE_TYPE, 0);
  ASSERT_EQ(pf.factor(), 0);
  EXPECT_EQ(replace(pf, 4, pf.ids[9], 0), 1);
  // Whole-column form with a zero scale.
  Lu pc(s, n);
  slu_set_ipar(pc.h, SLU_IPAR_UPDATE_TYPE, 0);
  slu_set_ipar(pc.h, SLU_IPAR_USE_PIVCOL, 1);
  Vec col(n);
  slu_set_vinfo(pc.h, SLU_VINFO_PIVCOL, &col.v);
  ASSERT_EQ(pc.factor(), 0);
  col.set_dense(std::vector<double>(n, 1.0));
  slu_set_dinfo(pc.h, SLU_DINFO_UPD_SCALE, 0.0);
  EXPECT_EQ(slu_update(pc.h, 2), 1);
  // Out-of-range column and no factor.
  EXPECT_NE(slu_update(lu.h, n), 0);
  int err = 0;
  SluHandle *h = slu_create(n, &s, fetch, &err);
  EXPECT_EQ(slu_update(h, 0), 3);
  slu_delete(&h);
}

// The diagonal-only update: the spike's deepest row is the replaced
// column's own position.
TEST(SluUpdate, SpikeEndingAtOwnPosition) {
  ColStore s;
  make_matrix(s, 10, Shape::Diagonal, 1, 2);
  Lu lu(s, 10);
  ASSERT_EQ(lu.factor(), 0);
  int id = s.add({3}, {7.0});
  ASSERT_EQ(replace(lu, 3, id, 0), 0);
  EXPECT_EQ(lu.h->factor->num_eta, lu.h->factor->num_leta);  // no eta needed
  std::mt19937 rng(1);
  check_solves(lu, 10, rng, 1e-12);
  // A new diagonal below eps_diag fails.
  slu_set_dpar(lu.h, SLU_DPAR_EPS_DIAG, 1e-8);
  ASSERT_EQ(lu.factor(), 0);
  int tiny = s.add({3}, {1e-10});
  EXPECT_EQ(replace(lu, 3, tiny, 0), 3);
}

}  // namespace
