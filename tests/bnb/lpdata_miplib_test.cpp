// The working data on MIPLIB 3: records and classes build, the incremental
// activity bounds match a recomputation after random bound changes, and
// both tightening passes keep every optimal point (the LP relaxation over the
// tightened bounds is never above the known integer optimum).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "clib/base/model.h"
#include "mip_fixture.h"

namespace {

void check_rows(lpdata &lp, const std::vector<double> &lb, const std::vector<double> &ub,
                const std::vector<double> &rhs, const std::string &name) {
  int marked = 0, bad = 0;
  for (int i = 0; i < lp.nrows; ++i) {
    if (lp.row_flags[i] & 0x2) {
      ++marked;
      continue;
    }
    int32_t nt, fmax, fmin;
    double rmax, rmin;
    lpdata_setup_rowbounds_irow2(&lp, rhs.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr,
                                 i, nullptr, -1, &nt, &fmax, &fmin, &rmax, &rmin);
    bool ok = nt == lp.row_nterms[i] && fmax == lp.row_nfin_max[i] && fmin == lp.row_nfin_min[i];
    if (fmin == nt) ok = ok && std::fabs(rmin - lp.row_res_min[i]) <= 1e-9 * (1 + std::fabs(rmin));
    if (fmax == nt) ok = ok && std::fabs(rmax - lp.row_res_max[i]) <= 1e-9 * (1 + std::fabs(rmax));
    if (!ok && ++bad <= 3)
      ADD_FAILURE() << name << " row " << i << " terms " << nt << "/" << lp.row_nterms[i] << " fmin "
                    << fmin << "/" << lp.row_nfin_min[i] << " fmax " << fmax << "/"
                    << lp.row_nfin_max[i] << " rmin " << rmin << "/" << lp.row_res_min[i]
                    << " rmax " << rmax << "/" << lp.row_res_max[i];
  }
  EXPECT_EQ(lp.n_unreliable_rows, marked) << name;
}

// Random bound changes through the four update routines; integer columns
// keep their double bounds equal to their integer bounds.
void random_updates(lpdata &lp, ipdata &ip, std::vector<double> &lb, std::vector<double> &ub,
                    const std::vector<double> &lb0, const std::vector<double> &ub0, int n,
                    std::mt19937 &rng) {
  std::uniform_int_distribution<int> col(0, lp.ncols - 1);
  std::uniform_real_distribution<double> u01(0, 1);
  for (int t = 0; t < n; ++t) {
    int j = col(rng);
    int k = ip.int_index[j];
    bool lower = u01(rng) < 0.5;
    double r = u01(rng);
    if (k >= 0) {
      int32_t &il = ip.int_lb[k], &iu = ip.int_ub[k];
      int32_t o = lower ? il : iu, nv;
      if (r < 0.15) {
        nv = lower ? (lpd_lb_finite(lb0[j]) ? static_cast<int32_t>(lb0[j]) : LPD_INT_LB_NONE)
                   : (lpd_ub_finite(ub0[j]) ? static_cast<int32_t>(ub0[j]) : LPD_INT_UB_NONE);
      } else {
        double lo = lpd_int_lb_finite(il) ? il : std::min(-10.0, iu - 10.0);
        double hi = lpd_int_ub_finite(iu) ? iu : std::max(10.0, lo + 10.0);
        nv = static_cast<int32_t>(std::floor(lo + (hi - lo + 1) * u01(rng)));
        nv = static_cast<int32_t>(std::min(std::max<double>(nv, lo), hi));
        if (lower && lpd_int_ub_finite(iu)) nv = std::min(nv, iu);
        if (!lower && lpd_int_lb_finite(il)) nv = std::max(nv, il);
      }
      if (lower) {
        lpdata_update_row_lbound(&lp, j, o, nv);
        il = nv;
        lb[j] = lpd_int_lb_finite(nv) ? nv : -1e30;
      } else {
        lpdata_update_row_ubound(&lp, j, o, nv);
        iu = nv;
        ub[j] = lpd_int_ub_finite(nv) ? nv : 1e30;
      }
    } else {
      double o = lower ? lb[j] : ub[j], nv;
      if (r < 0.15) {
        nv = lower ? lb0[j] : ub0[j];
      } else {
        double lo = lpd_lb_finite(lb[j]) ? lb[j] : (lpd_ub_finite(ub[j]) ? ub[j] - 100 : -100);
        double hi = lpd_ub_finite(ub[j]) ? ub[j] : lo + 100;
        nv = lo + (hi - lo) * u01(rng);
      }
      if (lower) {
        lpdata_update_row_lp_lbound(&lp, j, o, nv);
        lb[j] = nv;
      } else {
        lpdata_update_row_lp_ubound(&lp, j, o, nv);
        ub[j] = nv;
      }
    }
  }
}

void check_instance(const std::string &name, double int_opt, bool with_lp) {
  TestEnvModel te;
  ASSERT_EQ(read_miplib(te.model, name), 0) << name;
  Model *m = te.model;
  lpdata lp{};
  ipdata ip{};
  ASSERT_EQ(lpdata_allocate(m, 1, 1, &lp, 0, 0, 0.0, 0, 0, 1), 0) << name;
  int rounded = 0;
  ASSERT_EQ(ipdata_allocate(m, &lp, 1, 0, 0, &ip, 1e-10, 1e-6, 1, &rounded), 0) << name;
  const int nc = lp.ncols, nr = lp.nrows;
  std::vector<double> work(2 * nc + nr + 1);
  ASSERT_EQ(lpdata_setup_rowbounds(&lp, m, work.data(), 0, nullptr, nullptr, nullptr), 1);
  std::vector<char> rc(nr + 1);
  std::vector<int32_t> mark(nr + 1), gub(nc + 1), colmark(nc + 1), partner(2 * nc + 1);
  int32_t infeas = 0, ngub = 0, maxc = 0;
  std::vector<double> lb0(lp.lb, lp.lb + nc), ub0(lp.ub, lp.ub + nc), rhs(lp.rhs, lp.rhs + nr);
  ASSERT_EQ(lpdata_rowcla(&lp, m, rc.data(), mark.data(), 1e-7, 1e-9, 1, ip.int_index, ip.int_lb,
                          ip.int_ub, &ngub, colmark.data(), &infeas, lb0.data(), ub0.data(),
                          rhs.data(), 0, nullptr, gub.data(), &maxc),
            0);
  EXPECT_EQ(infeas, 0) << name;
  std::vector<int16_t> cc(nc + 1);
  EXPECT_EQ(lpdata_colcla(m, &lp, cc.data(), rc.data(), ip.int_index, nullptr, lb0.data(),
                          ub0.data(), nullptr, rhs.data(), partner.data(), 1, 1),
            0);
  // Random bound changes.
  std::vector<double> lb = lb0, ub = ub0;
  for (int k = 0; k < ip.n_int; ++k) {
    int j = ip.int_cols[k];
    lb[j] = lpd_int_lb_finite(ip.int_lb[k]) ? ip.int_lb[k] : -1e30;
    ub[j] = lpd_int_ub_finite(ip.int_ub[k]) ? ip.int_ub[k] : 1e30;
  }
  ASSERT_EQ(lpdata_setup_rowbounds2(&lp, m, work.data(), 0, lb.data(), ub.data(), nullptr, nullptr,
                                    nullptr),
            1);
  std::vector<double> lbi = lb, ubi = ub;
  std::mt19937 rng(12345);
  random_updates(lp, ip, lb, ub, lbi, ubi, 10000, rng);
  check_rows(lp, lb, ub, rhs, name);
  // Tightening from the original bounds.
  ipdata_delete(&ip);
  ASSERT_EQ(ipdata_allocate(m, &lp, 1, 0, 0, &ip, 1e-10, 1e-6, 1, &rounded), 0);
  lb = lbi;
  ub = ubi;
  lp.n_unreliable_rows = 0;
  for (int i = 0; i < nr; ++i) lp.row_flags[i] &= ~0x2;
  ASSERT_EQ(lpdata_setup_rowbounds2(&lp, m, work.data(), 0, lb.data(), ub.data(), ip.int_index,
                                    ip.int_lb, ip.int_ub),
            1);
  for (int round = 0; round < 3; ++round) {
    int32_t nfix = 0, cnt = 0;
    int a = lpdata_ip_tighing(&lp, nullptr, 0, ip.n_int, 0, ip.int_cols, 1e-6, -1e30, 1e30,
                              ip.int_index, ip.int_lb, ip.int_ub, rhs.data(), lb.data(), ub.data(),
                              work.data(), nullptr, nullptr, &nfix, 1, 0);
    int b = lpdata_lp_tighing(&lp, lb.data(), ub.data(), rhs.data(), 0, ip.int_index, -1e30, 1e30,
                              1e-7, 1e-9, ip.int_lb, ip.int_ub, 0, 0, nullptr, nullptr, 0, &cnt);
    ASSERT_NE(a, -1) << name << " integer pass";
    ASSERT_NE(b, -1) << name << " continuous pass";
    if (a == 0 && b == 0) break;
  }
  if (with_lp) {
    std::vector<int> all(nc);
    for (int j = 0; j < nc; ++j) all[j] = j;
    ASSERT_EQ(VQmodifyLowerBounds(m, nc, all.data(), lb.data()), 0);
    ASSERT_EQ(VQmodifyUpperBounds(m, nc, all.data(), ub.data()), 0);
    int status = 0;
    int rc2 = VQoptimize(m, 0, &status);
    ASSERT_EQ(rc2, 0) << name;
    double obj = 0;
    ASSERT_EQ(VQgetObjective(m, &obj), 0) << name;
    const double sense = lp.obj_sign;
    EXPECT_LE(sense * (obj - int_opt), 1e-6 * std::max(1.0, std::fabs(int_opt)))
        << name << " LP over tightened bounds " << obj << " optimum " << int_opt;
  }
  ipdata_delete(&ip);
  lpdata_delete(&lp);
}

}  // namespace

TEST(LpdataMiplib, SmallInstances) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  auto opt = miplib_optima();
  for (const char *name : {"p0033", "flugpl", "egout", "stein27", "lseu", "bell5", "misc03"})
    check_instance(name, opt[name], true);
}

TEST(LpdataMiplibSlow, EveryInstance) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  for (const auto &[name, opt] : miplib_optima()) check_instance(name, opt, true);
}
