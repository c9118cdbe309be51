// lpdata: building and freeing the record, objective classes, row activity
// bounds with their incremental updates, and bound tightening.
#include "bnb/lpdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/ipdata.h"
#include "clib/base/alloc.h"
#include "mip_fixture.h"

namespace {

struct Built {
  TestEnvModel te;
  lpdata lp{};
  ~Built() { lpdata_delete(&lp); }
};

int build(Built &b, const DenseMip &d, int classes = 1, double tol = 0.0) {
  int rc = load_dense(b.te.model, d);
  if (rc) return rc;
  return lpdata_allocate(b.te.model, 1, 1, &b.lp, 0, 0, tol, 0, 0, classes);
}

DenseMip obj_model(std::vector<double> c) {
  DenseMip d;
  d.rows = {std::vector<double>(c.size(), 1.0)};
  d.types = "L";
  d.rhs = {10};
  d.c = c;
  d.lb.assign(c.size(), 0.0);
  d.ub.assign(c.size(), 1.0);
  return d;
}

}  // namespace

TEST(LpdataAlloc, ObjectiveClassesTable) {
  struct Case {
    std::vector<double> c;
    double tol;
    std::vector<int> cls;
    int n;
  } cases[] = {
      {{2, 2, 2.5, 0}, 0.0, {1, 1, 2, 0}, 3},
      {{2.5, 2.5008, 2.5015}, 1e-3, {0, 0, 1}, 2},  // bounded by the first value
      {{0, 0, 0}, 0.0, {0, 0, 0}, 1},
      {{5000, 5000, 1}, 0.0, {1, 1, 0}, 2},  // integral weights above the table: tolerance rule
  };
  for (const Case &cs : cases) {
    Built b;
    ASSERT_EQ(build(b, obj_model(cs.c), 1, cs.tol), 0);
    EXPECT_EQ(b.lp.n_obj_classes, cs.n);
    for (size_t j = 0; j < cs.c.size(); ++j) EXPECT_EQ(b.lp.obj_class[j], cs.cls[j]) << j;
  }
  Built b;
  ASSERT_EQ(build(b, obj_model({2, 2, 2.5, 0})), 0);
  const int order[] = {3, 0, 1, 2};
  for (int t = 0; t < 4; ++t) EXPECT_EQ(b.lp.obj_class_order[t], order[t]);
}

TEST(LpdataAlloc, EmptyObjectiveAndMaximisation) {
  Built b;
  ASSERT_EQ(build(b, obj_model({0, 0})), 0);
  EXPECT_EQ(b.lp.obj_nnz, 0);
  EXPECT_EQ(b.lp.obj_nz_value, nullptr);
  EXPECT_EQ(b.lp.obj_absmax, 0.0);
  DenseMip d = obj_model({1, -3});
  d.sense = -1;
  Built m;
  ASSERT_EQ(build(m, d), 0);
  EXPECT_EQ(m.lp.obj_sense, -1);
  EXPECT_EQ(m.lp.obj_sign, -1.0);
  EXPECT_EQ(m.lp.obj_nz_value[1], -3.0);  // the list keeps the model's signs
  EXPECT_EQ(m.lp.obj_absmax, 3.0);
  EXPECT_EQ(m.lp.obj_abslast, 3.0);
}

TEST(LpdataAlloc, DeleteIsSafeTwiceAndOnZeroedRecord) {
  lpdata z{};
  lpdata_delete(&z);
  Built b;
  ASSERT_EQ(build(b, obj_model({1, 2})), 0);
  lpdata_delete(&b.lp);
  lpdata_delete(&b.lp);
  EXPECT_EQ(b.lp.acol, nullptr);
}

TEST(LpdataAlloc, EveryAllocationFailureLeavesTheRecordZeroed) {
  DenseMip d = obj_model({2, 2, 2.5, 0});
  Built b;
  ASSERT_EQ(load_dense(b.te.model, d), 0);
  const lpdata zero{};
  for (int k = 1; k < 200; ++k) {
    vqi_test_fail_alloc_after(k);
    int rc = lpdata_allocate(b.te.model, 1, 1, &b.lp, 2, 3, 0.0, 5, 0, 1);
    vqi_test_fail_alloc_after(0);
    if (rc == 0) {
      lpdata_delete(&b.lp);
      break;
    }
    EXPECT_EQ(rc, 2001) << k;
    EXPECT_EQ(std::memcmp(&b.lp, &zero, sizeof(lpdata)), 0) << k;
  }
}

TEST(LpdataAlloc, DropsTinyLinearEntriesAndSortsColumns) {
  DenseMip d;
  d.rows = {{1, 1e-12}, {2, 3}};
  d.types = "LG";
  d.rhs = {4, 1};
  d.c = {1, 1};
  d.lb = {0, 0};
  d.ub = {1, 1};
  Built b;
  ASSERT_EQ(build(b, d, 0, 1e-9), 0);
  EXPECT_EQ(b.lp.n_dropped, 1);
  EXPECT_EQ(b.lp.nnz, 3);
  EXPECT_EQ(b.lp.row_sense[0], 1);
  EXPECT_EQ(b.lp.row_sense[1], -1);
  EXPECT_EQ(b.lp.arow->adjlist[1] - b.lp.arow->adjlist[0], 1);
}

// ---- Row activity bounds ------------------------------------------------------

namespace {

struct RowCase : Built {
  std::vector<double> work;
  void setup() {
    work.assign(2 * lp.ncols + lp.nrows, 0.0);
    ASSERT_EQ(lpdata_setup_rowbounds(&lp, te.model, work.data(), 0, nullptr, nullptr, nullptr), 1);
  }
};

DenseMip knap() {
  DenseMip d;
  d.rows = {{2, 3}};
  d.types = "L";
  d.rhs = {10};
  d.c = {1, 1};
  d.lb = {0, 0};
  d.ub = {1, 1};
  return d;
}

}  // namespace

TEST(LpdataRowBounds, FullComputationAndUpdates) {
  RowCase r;
  ASSERT_EQ(build(r, knap()), 0);
  r.setup();
  EXPECT_EQ(r.lp.row_nterms[0], 3);
  EXPECT_EQ(r.lp.row_nfin_min[0], 3);
  EXPECT_EQ(r.lp.row_nfin_max[0], 2);
  EXPECT_EQ(r.lp.row_res_min[0], 10);
  EXPECT_EQ(r.lp.row_res_max[0], 5);
  lpdata_update_row_lp_lbound(&r.lp, 0, 0, 1);
  EXPECT_EQ(r.lp.row_res_min[0], 8);
  EXPECT_EQ(r.lp.row_nfin_min[0], 3);
  lpdata_update_row_lp_lbound(&r.lp, 0, 1, -1e30);
  EXPECT_EQ(r.lp.row_nfin_min[0], 2);
  EXPECT_EQ(r.lp.row_res_min[0], 10);
}

TEST(LpdataRowBounds, BigJumpMarksRowsAndCountsThem) {
  RowCase r;
  ASSERT_EQ(build(r, knap()), 0);
  r.setup();
  double rmin = r.lp.row_res_min[0];
  lpdata_update_row_lp_lbound(&r.lp, 0, 5, 1e9);
  EXPECT_TRUE(r.lp.row_flags[0] & 0x2);
  EXPECT_EQ(r.lp.row_res_min[0], rmin);  // a marked row keeps its sums
  EXPECT_EQ(r.lp.n_unreliable_rows, 1);
  EXPECT_TRUE(r.lp.obj_flags & 0x2);
  lpdata_update_row_lp_lbound(&r.lp, 1, 0, 1);
  EXPECT_EQ(r.lp.row_res_min[0], rmin);
  std::vector<double> lb = {0, 0}, ub = {1, 1}, rhs = {10};
  lpdata_setup_rowbounds_irow(&r.lp, rhs.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr,
                              0, nullptr);
  EXPECT_FALSE(r.lp.row_flags[0] & 0x2);
  EXPECT_EQ(r.lp.n_unreliable_rows, 0);
  EXPECT_EQ(r.lp.row_res_max[0], 5);
}

TEST(LpdataRowBounds, AbsoluteChangeMarksRow) {
  RowCase r;
  DenseMip d = knap();
  d.rows = {{1, 3}};
  d.ub = {1e10, 1};
  ASSERT_EQ(build(r, d), 0);
  r.setup();
  lpdata_update_row_lp_lbound(&r.lp, 0, 1e9, 1.5e9);
  EXPECT_TRUE(r.lp.row_flags[0] & 0x2);
  EXPECT_EQ(r.lp.n_unreliable_rows, 1);
}

TEST(LpdataRowBounds, FinitenessThresholds) {
  struct Case {
    double lb;
    int nfin_min;
  } cases[] = {{-1e28, 2}, {-9.99e27, 3}};
  for (const Case &cs : cases) {
    RowCase r;
    DenseMip d = knap();
    d.lb = {cs.lb, 0};
    ASSERT_EQ(build(r, d), 0);
    r.setup();
    EXPECT_EQ(r.lp.row_nfin_min[0], cs.nfin_min) << cs.lb;
  }
  // Integer bounds: 2147483645 is infinite, 2147483644 finite.
  RowCase r;
  ASSERT_EQ(build(r, knap()), 0);
  int32_t idx[2] = {0, -1}, ilb[1] = {0}, iub[1] = {2147483645};
  std::vector<double> lb = {0, 0}, ub = {1, 1}, rhs = {10};
  lpdata_setup_rowbounds_irow(&r.lp, rhs.data(), lb.data(), ub.data(), idx, ilb, iub, 0, nullptr);
  EXPECT_EQ(r.lp.row_nfin_max[0], 1);
  iub[0] = 2147483644;
  lpdata_setup_rowbounds_irow(&r.lp, rhs.data(), lb.data(), ub.data(), idx, ilb, iub, 0, nullptr);
  EXPECT_EQ(r.lp.row_nfin_max[0], 2);
}

// ---- Tightening ------------------------------------------------------------------

TEST(LpdataTighten, IntegerKnapsackRow) {
  DenseMip d;
  d.rows = {{2, 3}};
  d.types = "L";
  d.rhs = {12};
  d.c = {0, 0};
  d.lb = {0, 0};
  d.ub = {10, 10};
  d.vtypes = "II";
  RowCase r;
  ASSERT_EQ(build(r, d), 0);
  ipdata ip{};
  int rounded = 0;
  ASSERT_EQ(ipdata_allocate(r.te.model, &r.lp, 0, 0, 0, &ip, 1e-10, 1e-6, 0, &rounded), 0);
  std::vector<double> work(2 * 2 + 1);
  ASSERT_EQ(lpdata_setup_rowbounds(&r.lp, r.te.model, work.data(), 0, ip.int_index, ip.int_lb,
                                   ip.int_ub),
            1);
  std::vector<double> lb = {0, 0}, ub = {10, 10}, rhs = {12};
  int32_t nfix = 0;
  int res = lpdata_ip_tighing(&r.lp, nullptr, 0, ip.n_int, 0, ip.int_cols, 1e-6, -1e30, 1e30,
                              ip.int_index, ip.int_lb, ip.int_ub, rhs.data(), lb.data(), ub.data(),
                              work.data(), nullptr, nullptr, &nfix, 1, 0);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(ip.int_ub[ip.int_index[0]], 6);
  EXPECT_EQ(ip.int_ub[ip.int_index[1]], 4);
  EXPECT_EQ(ub[0], 6);
  EXPECT_EQ(ub[1], 4);
  ipdata_delete(&ip);
}

TEST(LpdataTighten, ContinuousPassCrossingAndNearFixing) {
  // x + y <= 1 and x + y >= 3 with x, y in [0, 5]: implied bounds cross.
  DenseMip d;
  d.rows = {{1, 1}, {1, 1}};
  d.types = "LG";
  d.rhs = {1, 3};
  d.c = {0, 0};
  d.lb = {0, 0};
  d.ub = {5, 5};
  RowCase r;
  ASSERT_EQ(build(r, d), 0);
  r.setup();
  std::vector<double> lb = {0, 0}, ub = {5, 5}, rhs = {1, 3};
  int32_t cnt = 0;
  EXPECT_EQ(lpdata_lp_tighing(&r.lp, lb.data(), ub.data(), rhs.data(), 0, nullptr, -1e30, 1e30,
                              1e-7, 1e-6, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, &cnt),
            -1);
  // x + y <= 10, x in [0, 20], y in [0, 1]: x <= 10 is applied; a derived
  // bound of 2e8 is not.
  DenseMip e;
  e.rows = {{1, 1}, {1, 0}};
  e.types = "LL";
  e.rhs = {10, 2e8};
  e.c = {0, 0};
  e.lb = {0, 0};
  e.ub = {20, 1};
  RowCase s;
  ASSERT_EQ(build(s, e), 0);
  s.setup();
  std::vector<double> lb2 = {0, 0}, ub2 = {20, 1}, rhs2 = {10, 2e8};
  EXPECT_EQ(lpdata_lp_tighing(&s.lp, lb2.data(), ub2.data(), rhs2.data(), 0, nullptr, -1e30, 1e30,
                              1e-7, 1e-6, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, &cnt),
            1);
  EXPECT_EQ(ub2[0], 10);
  // Residuals follow the applied change.
  EXPECT_EQ(s.lp.row_res_max[0], 10 - 10 - 1);
}

TEST(LpdataTighten, FindBoundOfOneColumnAppliesNothing) {
  DenseMip d;
  d.rows = {{1, 1}};
  d.types = "L";
  d.rhs = {4};
  d.c = {0, 0};
  d.lb = {0, 0};
  d.ub = {10, 10};
  RowCase r;
  ASSERT_EQ(build(r, d), 0);
  r.setup();
  std::vector<double> lb = {0, 0}, ub = {10, 10}, rhs = {4};
  double nl = 0, nu = 0;
  int32_t lf = 0, uf = 0, rows[2];
  EXPECT_EQ(lpdata_find_lp_tig_bound_j(0, &r.lp, lb.data(), ub.data(), rhs.data(), 0, -1e30, 1e30,
                                       1e-7, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &nl,
                                       &nu, &lf, &uf, rows),
            1);
  EXPECT_EQ(nu, 4);
  EXPECT_EQ(uf, 1);
  EXPECT_EQ(rows[1], 0);
  EXPECT_EQ(ub[0], 10);
}

TEST(LpdataTighten, EqualityRowOverIntegersRaisesLowerBound) {
  DenseMip d;
  d.rows = {{3, -2}};
  d.types = "E";
  d.rhs = {1};
  d.c = {0, 0};
  d.lb = {0, 0};
  d.ub = {10, 10};
  d.vtypes = "II";
  RowCase r;
  ASSERT_EQ(build(r, d), 0);
  ipdata ip{};
  ASSERT_EQ(ipdata_allocate(r.te.model, &r.lp, 0, 0, 0, &ip, 1e-10, 1e-6, 0, nullptr), 0);
  std::vector<double> work(5);
  ASSERT_EQ(lpdata_setup_rowbounds(&r.lp, r.te.model, work.data(), 0, ip.int_index, ip.int_lb,
                                   ip.int_ub),
            1);
  r.lp.row_class[0] = 25;
  std::vector<double> lb = {0, 0}, ub = {10, 10}, rhs = {1};
  int32_t nfix = 0;
  EXPECT_EQ(lpdata_ip_row_tighing(&r.lp, nullptr, 0, ip.int_index, ip.int_lb, ip.int_ub, 1e-6,
                                  rhs.data(), lb.data(), ub.data(), work.data(), nullptr, nullptr,
                                  &nfix, 1, 0),
            1);
  EXPECT_EQ(ip.int_lb[ip.int_index[1]], 1);
  ipdata_delete(&ip);
}

TEST(LpdataAlloc, QuadraticAndConeStructureIsMarked) {
  DenseMip d;
  d.rows = {{1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}};
  d.types = "LL";
  d.rhs = {10, 5};
  d.c = {1, 0, 0, 0, 0};
  d.lb.assign(5, 0.0);
  d.ub.assign(5, 10.0);
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, d), 0);
  int qrow[1] = {1}, q1[1] = {0}, q2[1] = {0};
  double qc[1] = {1.0};
  ASSERT_EQ(VQloadQCData(te.model, 1, qrow, q1, q2, qc), 0);
  char types[1] = {'R'};
  int beg[2] = {0, 4}, cols[4] = {1, 2, 3, 4};
  ASSERT_EQ(VQloadConeData(te.model, 1, types, nullptr, beg, cols), 0);
  lpdata lp{};
  ASSERT_EQ(lpdata_allocate(te.model, 1, 1, &lp, 0, 0, 0.0, 0, 0, 1), 0);
  EXPECT_EQ(lp.has_nonlinear, 1);
  EXPECT_EQ(lp.n_qcnnz, 1);
  EXPECT_TRUE(lp.row_nlflags[1] & 0x10);
  EXPECT_FALSE(lp.row_nlflags[0] & 0x10);
  EXPECT_EQ(lp.col_flags[0] & 0x10, 0x10);
  EXPECT_TRUE(lp.col_flags[1] & 0x200);
  EXPECT_TRUE(lp.col_flags[2] & 0x200);
  EXPECT_TRUE(lp.col_flags[3] & 0x400);
  EXPECT_EQ(lp.n_conennz, 4);
  lpdata_delete(&lp);
}
