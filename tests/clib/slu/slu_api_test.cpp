// Handle of the sparse LU package: options and information items, queries
// before the first factorisation, empty and dense inputs to the solves, the
// keep mode of the backward solve, refactorisation advice, the option print
// and the factor dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "slu_test_util.h"

using namespace slutest;

namespace {

TEST(SluApi, OptionsDefaultsAndRanges) {
  int err = -1;
  SluHandle *h = slu_create(5, nullptr, fetch, &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(err, 0);
  int iv = 0;
  double dv = 0;
  EXPECT_EQ(slu_set_ipar(h, SLU_IPAR_MEM_EXP, 1), 0);
  slu_get_ipar(h, SLU_IPAR_MEM_EXP, &iv);
  EXPECT_EQ(iv, 5);
  EXPECT_EQ(slu_set_ipar(h, SLU_IPAR_NUM_CANDITS, -3), 0);
  slu_get_ipar(h, SLU_IPAR_NUM_CANDITS, &iv);
  EXPECT_EQ(iv, 4);
  EXPECT_EQ(slu_set_ipar(h, SLU_IPAR_NUM_CANDITS, 0), SLU_ERR_RANGE);
  EXPECT_EQ(slu_set_ipar(h, 1006, 1), SLU_ERR_BADID);
  EXPECT_EQ(slu_set_ipar(h, SLU_IPAR_MAX_UPDATES, 0), 0);
  slu_get_ipar(h, SLU_IPAR_MAX_UPDATES, &iv);
  EXPECT_EQ(iv, 0);
  EXPECT_EQ(slu_set_ipar(h, SLU_IPAR_UPDATE_TYPE, -1), 0);
  slu_get_ipar(h, SLU_IPAR_UPDATE_TYPE, &iv);
  EXPECT_EQ(iv, 1);

  EXPECT_EQ(slu_set_dpar(h, SLU_DPAR_SPVTOL_FTRAN, 0.7), 0);
  EXPECT_EQ(slu_set_dpar(h, SLU_DPAR_SPVTOL_FTRAN, -1.0), 0);
  slu_get_dpar(h, SLU_DPAR_SPVTOL_FTRAN, &dv);
  EXPECT_EQ(dv, 0.2);
  slu_get_dpar(h, SLU_DPAR_EPS_NONZ, &dv);
  EXPECT_EQ(dv, 2.22044604925032e-16);
  slu_set_dpar(h, SLU_DPAR_EPS_PIVREL, 0.3);
  EXPECT_EQ(h->eps_pivcur, 0.5);
  slu_set_dpar(h, SLU_DPAR_EPS_PIVREL, 0.9);
  EXPECT_EQ(h->eps_pivcur, 0.9);
  EXPECT_EQ(slu_set_dpar(h, 1108, 1.0), SLU_ERR_BADID);

  EXPECT_EQ(slu_set_iinfo(h, SLU_IINFO_ITER, 42), 0);
  slu_get_iinfo(h, SLU_IINFO_ITER, &iv);
  EXPECT_EQ(iv, 42);
  EXPECT_EQ(slu_get_iinfo(h, SLU_IINFO_UPD_FLAG, &iv), SLU_ERR_BADID);
  EXPECT_EQ(slu_set_iinfo(h, SLU_IINFO_NUM_OK, 1), SLU_ERR_BADID);
  slu_get_dinfo(h, SLU_DINFO_UPD_SCALE, &dv);
  EXPECT_EQ(dv, 0.0);
  EXPECT_EQ(slu_get_dinfo(h, 3106, &dv), SLU_ERR_BADID);
  EXPECT_EQ(slu_set_vinfo(h, 3203, nullptr), SLU_ERR_BADID);

  EXPECT_EQ(slu_set_ipar(nullptr, SLU_IPAR_MODE, 1), SLU_ERR_NOHANDLE);
  EXPECT_EQ(slu_get_dinfo(nullptr, SLU_DINFO_MEM_USED, &dv), SLU_ERR_NOHANDLE);
  EXPECT_EQ(slu_redim(nullptr, 1), SLU_ERR_NOHANDLE);
  EXPECT_EQ(slu_redim(h, 5), SLU_ERR_RANGE);
  EXPECT_EQ(slu_redim(h, 4), 0);
  EXPECT_EQ(h->n, 4);
  EXPECT_EQ(slu_num_profiled(h), 19);
  EXPECT_STREQ(slu_profiles(h)[7].name, "f_slu_do_kern");
  EXPECT_EQ(slu_profiles(h)[0].id, 1);
  EXPECT_EQ(slu_profiles(h)[1].id, 1);
  EXPECT_EQ(slu_profiles(h)[19].id, 19);
  slu_delete(&h);
  EXPECT_EQ(h, nullptr);
  slu_delete(&h);  // empty reference is ignored
}

TEST(SluApi, QueriesBeforeFirstFactorisation) {
  int err = 0;
  SluHandle *h = slu_create(4, nullptr, fetch, &err);
  EXPECT_EQ(slu_get_lu_stat(h), 5);
  EXPECT_EQ(slu_get_rank(h), 0);
  EXPECT_EQ(slu_num_lnonz(h), 0);
  EXPECT_EQ(slu_num_unonz(h), 0);
  EXPECT_EQ(slu_get_rcond(h), 0.0);
  EXPECT_EQ(slu_get_condest1(h), 0.0);
  EXPECT_EQ(slu_get_condest2(h), -1.0);
  EXPECT_EQ(slu_get_condest4(h), 0.0);
  int cnt = -1, col = 0, row = 0;
  EXPECT_EQ(slu_get_singular_cnt(h, &cnt), 0);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(slu_get_singular_idx(h, &col, &row, 0), SLU_ERR_RANGE);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(slu_eta_size(h), 0);
  EXPECT_EQ(slu_get_npcand(h), 10);
  Vec in(4), out(4);
  in.set_dense({1, 2, 3, 4});
  EXPECT_EQ(slu_do_ftran_sd(h, &in.v, &out.v, 0), SLU_ERR_BADFORM);
  EXPECT_EQ(slu_do_btran_ss(h, &in.v, &out.v), SLU_ERR_BADFORM);
  slu_delete(&h);

  // An empty matrix: no factor, estimates of nothing.
  SluHandle *e = slu_create(0, nullptr, fetch, &err);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(slu_do_factor(e, nullptr), 5);
  EXPECT_EQ(slu_get_condest4(e), 0.0);
  slu_delete(&e);
}

TEST(SluApi, EmptyDenseAndKeepModeSolves) {
  const int n = 40;
  ColStore s;
  make_matrix(s, n, Shape::General, 4, 8);
  Lu lu(s, n);
  ASSERT_EQ(lu.factor(), 0);
  Vec in(n), out(n), in2(n), out2(n);
  // Empty inputs give empty outputs; in the pair the other one is solved.
  in.v.top = 0;
  EXPECT_EQ(slu_do_ftran_ss(lu.h, &in.v, &out.v, 0), 0);
  EXPECT_EQ(out.v.top, 0);
  EXPECT_EQ(slu_do_btran_sd(lu.h, &in.v, &out.v), 0);
  EXPECT_EQ(out.v.top, 0);
  std::vector<double> x(n, 0.0);
  x[3] = 1.0;
  in2.set_sparse(mul(s, lu.ids, x));
  EXPECT_EQ(slu_do_ftran_ssss(lu.h, &in.v, &out.v, &in2.v, &out2.v, 0), 0);
  EXPECT_EQ(out.v.top, 0);
  EXPECT_LT(max_diff(out2.dense(n), x), 1e-12);
  // A dense input always yields a dense output.
  in.set_dense(mul(s, lu.ids, x));
  EXPECT_EQ(slu_do_ftran_ss(lu.h, &in.v, &out.v, 0), 0);
  EXPECT_EQ(out.v.top, -1);
  // Backward keep mode: the input stays, the result is behind dense_view.
  std::vector<double> c = tmul(s, lu.ids, x);
  in.set_sparse(c);
  std::vector<int> keep_ind(in.ind.begin(), in.ind.begin() + in.v.top);
  std::vector<double> keep_val(in.val.begin(), in.val.begin() + in.v.top);
  out.v.keep_input = 1;
  EXPECT_EQ(slu_do_btran_ss(lu.h, &in.v, &out.v), 0);
  EXPECT_EQ(std::vector<int>(in.ind.begin(), in.ind.begin() + in.v.top), keep_ind);
  EXPECT_EQ(std::vector<double>(in.val.begin(), in.val.begin() + in.v.top), keep_val);
  ASSERT_NE(out.v.dense_view, nullptr);
  std::vector<double> y(out.v.dense_view, out.v.dense_view + n);
  EXPECT_LT(max_diff(y, x), 1e-12);
  for (int k = 0; k < out.v.top; ++k) out.v.dense_view[out.ind[k]] = 0.0;
  // Keep mode with dense input.
  in.set_dense(c);
  EXPECT_EQ(slu_do_btran_sd(lu.h, &in.v, &out.v), 0);
  EXPECT_EQ(max_diff(in.dense(n), c), 0.0);
  EXPECT_LT(max_diff(out.dense(n), x), 1e-12);
  // The work vectors are all zero again.
  for (int i = 0; i <= n; ++i) {
    ASSERT_EQ(lu.h->w_in.val[i], 0.0);
    ASSERT_EQ(lu.h->w_out.val[i], 0.0);
    ASSERT_EQ(lu.h->w_in2.val[i], 0.0);
    ASSERT_EQ(lu.h->w_out2.val[i], 0.0);
  }
}

TEST(SluApi, SparseAndDenseKernelsAgree) {
  const int n = 500;
  // With 6 entries per column the results fill in, so the sparse stages
  // switch to their position sweeps early.
  for (int nz : {3, 6})
  for (int ut = 0; ut < 2; ++ut) {
    ColStore s;
    make_matrix(s, n, Shape::General, nz, 31);
    std::mt19937 rng(11 + ut);
    Lu lu(s, n);
    slu_set_ipar(lu.h, SLU_IPAR_UPDATE_TYPE, ut);
    ASSERT_EQ(lu.factor(), 0);
    // A few updates so the etas take part.
    for (int k = 0; k < 10; ++k) {
      int j = static_cast<int>(rng() % n);
      std::vector<int> ind = s.ind[lu.ids[j]];
      std::vector<double> val = s.val[lu.ids[j]];
      val[0] *= 3.0;
      int id = s.add(ind, val);
      Vec a(n), o(n);
      std::vector<double> d(n, 0.0);
      for (size_t q = 0; q < ind.size(); ++q) d[ind[q]] = val[q];
      a.set_sparse(d);
      ASSERT_EQ(slu_do_ftran_ss(lu.h, &a.v, &o.v, 1), 0);
      slu_set_dinfo(lu.h, SLU_DINFO_UPD_SCALE, o.dense(n)[j]);
      ASSERT_EQ(slu_update(lu.h, j), 0);
      lu.ids[j] = id;
    }
    for (int t = 0; t < 30; ++t) {
      std::vector<double> b(n, 0.0);
      // The last right-hand sides are full enough to start the U stage with
      // its sweep instead of the position marks.
      const int cnt = t < 24 ? 1 + t % 4 : 60;
      for (int q = 0; q < cnt; ++q) b[rng() % n] = 1.0 + q;
      Vec in(n), dres(n), sres(n);
      in.set_dense(b);
      slu_do_ftran_sd(lu.h, &in.v, &dres.v, 0);
      in.set_sparse(b);
      ASSERT_EQ(slu_do_ftran_ss(lu.h, &in.v, &sres.v, 0), 0);
      EXPECT_LT(max_diff(dres.dense(n), sres.dense(n)), 1e-12);
      in.set_dense(b);
      slu_do_btran_sd(lu.h, &in.v, &dres.v);
      in.set_sparse(b);
      ASSERT_EQ(slu_do_btran_ss(lu.h, &in.v, &sres.v), 0);
      EXPECT_LT(max_diff(dres.dense(n), sres.dense(n)), 1e-12);
      // The sparse result lists each index once.
      std::vector<int> seen(n, 0);
      for (int k = 0; k < sres.v.top; ++k) ASSERT_EQ(seen[sres.ind[k]]++, 0);
    }
  }
}

TEST(SluApi, CountsAndRefactorisationAdvice) {
  const int n = 100;
  ColStore s;
  make_matrix(s, n, Shape::Diagonal, 1, 2);
  Lu lu(s, n);
  ASSERT_EQ(lu.factor(), 0);
  EXPECT_EQ(slu_num_unonz(lu.h), n);
  EXPECT_EQ(slu_get_condest1(lu.h) >= 1.0, true);
  for (int k = 0; k < 5; ++k) {
    int id = s.add({k, k + 1}, {2.0, 1.0});
    Vec a(n), o(n);
    std::vector<double> d(n, 0.0);
    d[k] = 2.0;
    d[k + 1] = 1.0;
    a.set_sparse(d);
    ASSERT_EQ(slu_do_ftran_ss(lu.h, &a.v, &o.v, 1), 0);
    ASSERT_EQ(slu_update(lu.h, k), 0);
    lu.ids[k] = id;
  }
  EXPECT_EQ(slu_eta_size(lu.h), 5);
  EXPECT_EQ(lu.h->num_updates, 5);
  EXPECT_EQ(slu_get_wfact(lu.h, 5, 0), SLU_WFACT_REFACT);
  EXPECT_EQ(slu_get_wfact(lu.h, 100, 3), SLU_WFACT_NO);
  EXPECT_GE(slu_get_npcand(lu.h), 10);
  double used = 0, res = 0;
  slu_get_dinfo(lu.h, SLU_DINFO_MEM_USED, &used);
  slu_get_dinfo(lu.h, SLU_DINFO_MEM_RESERVED, &res);
  EXPECT_GT(used, 0.0);
  EXPECT_GE(res, used * 0.5);
  ASSERT_EQ(lu.factor(), 0);
  EXPECT_EQ(lu.h->num_updates, 0);
}

TEST(SluApi, LogDumpAndParamPrint) {
  const int n = 6;
  ColStore s;
  make_matrix(s, n, Shape::General, 3, 4);
  Lu lu(s, n);
  // The user data goes to the fetch as well, so the log text is kept
  // through a static.
  static std::string log;
  log.clear();
  slu_set_logback(
      lu.h, [](SluHandle *, const char *t, void *) { log += t; }, &s);
  slu_set_ipar(lu.h, SLU_IPAR_PRINT_LEVEL, 1);
  ASSERT_EQ(lu.factor(), 0);
  EXPECT_NE(log.find("\nLI: i:000000"), std::string::npos);
  EXPECT_NE(log.find("(OK)"), std::string::npos);

  std::string path = testing::TempDir() + "slu_dump.txt";
  ASSERT_EQ(slu_print_fact(lu.h, path.c_str()), 0);
  std::ifstream f(path);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("A, "), std::string::npos);
  EXPECT_NE(text.find("P, "), std::string::npos);
  EXPECT_NE(text.find("D, "), std::string::npos);
  EXPECT_NE(text.find("L, "), std::string::npos);
  std::remove(path.c_str());
  slu_set_ipar(lu.h, SLU_IPAR_MODE, 1);
  ASSERT_EQ(slu_print_fact(lu.h, path.c_str()), 0);
  EXPECT_FALSE(std::ifstream(path).good());

  testing::internal::CaptureStdout();
  slu_set_ipar(lu.h, SLU_IPAR_PRINT_LEVEL, 3);
  slu_disp_params(lu.h);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Above print level 3 the options go to the log, never to standard output.
  log.clear();
  testing::internal::CaptureStdout();
  slu_set_ipar(lu.h, SLU_IPAR_PRINT_LEVEL, 4);
  slu_disp_params(lu.h);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(log.find("SLU_IPAR_MODE : 1\n"), std::string::npos);
  EXPECT_NE(log.find("SLU_DPAR_SPVTOL_BTRAN : 0.1\n"), std::string::npos);
}

}  // namespace
