// ipdata: building the integer record (binaries first, rounded bounds) and
// the integrality tests with absolute, relative and big-M tolerances.
#include "bnb/ipdata.h"

#include <gtest/gtest.h>

#include <vector>

#include "bnb/lpdata.h"
#include "mip_fixture.h"

namespace {

// One integer column (index 0) with the given bounds, for the point tests.
struct OneInt {
  ipdata ip{};
  int32_t cols[1] = {0}, lbs[1], ubs[1], flags[1] = {0}, index[2] = {0, -1};
  OneInt(int lo = -100, int hi = 100) {
    lbs[0] = lo;
    ubs[0] = hi;
    ip.n_int = 1;
    ip.int_cols = cols;
    ip.int_lb = lbs;
    ip.int_ub = ubs;
    ip.int_index = index;
    ip.int_index_size = 2;
    ip.col_flags = flags;
  }
};

}  // namespace

TEST(Ipdata, IntegralityTable) {
  const double ta = 1e-6, tr = 8e-6;
  struct Case {
    double x;
    bool bigm;
    bool integral;
  } cases[] = {
      {3.0000005, false, true},  {3.00001, false, false}, {3e9 + 0.5, false, true},
      {2 + 1e-9, true, false},   {2 + 1e-13, true, true}, {-4.9999995, false, true},
  };
  for (const Case &c : cases) {
    OneInt o(-100, 2147483647);
    o.flags[0] = c.bigm ? LPD_COL_BIGM : 0;
    double x[1] = {c.x};
    EXPECT_EQ(ipdata_is_x_int(&o.ip, x, nullptr, ta, tr), c.integral ? 1 : 0) << c.x;
    EXPECT_EQ(ipdata_numfrac_x(&o.ip, x, ta, tr), c.integral ? 0 : 1) << c.x;
    EXPECT_EQ(ipdata_is_x_int2(&o.ip, x, ta, tr), c.integral ? 0 : 1) << c.x;
  }
}

TEST(Ipdata, OutOfBoundsIntegerFailsAndLevelsMakeValuesFractional) {
  OneInt o(0, 4);
  double x[1] = {5};
  double sum = 0;
  EXPECT_EQ(ipdata_is_x_int(&o.ip, x, &sum, 1e-6, 8e-6), 0);
  EXPECT_DOUBLE_EQ(sum, 0.5);
  OneInt l(0, 20);
  int32_t level[1] = {10};
  l.ip.int_level = level;
  int32_t list[1];
  int near = 0, fixed = 0;
  double x7[1] = {7};
  EXPECT_EQ(ipdata_x_vio_list(&l.ip, x7, list, &near, &fixed, 1e-6, 8e-6), 1);
  EXPECT_EQ(list[0], 0);
  double x0[1] = {0};
  EXPECT_EQ(ipdata_x_vio_list(&l.ip, x0, list, &near, &fixed, 1e-6, 8e-6), 0);
  l.ip.int_level = nullptr;
}

TEST(Ipdata, AllocateOrdersBinariesFirstAndRoundsBounds) {
  DenseMip d;
  d.rows = {{1, 1, 1, 1, 1, 1}};
  d.types = "L";
  d.rhs = {10};
  d.c = {1, 0, 2, 0, 0, 3};
  d.lb = {2.5, 0, -2.5, -1e30, 0, 0};
  d.ub = {7, 1, 2.5, 5, 1e30, 1};
  d.vtypes = "ICIIBI";
  d.sense = -1;
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, d), 0);
  lpdata lp{};
  ipdata ip{};
  int rounded = 0;
  ASSERT_EQ(ipdata_allocate(te.model, &lp, 1, 0, 2, &ip, 1e-6, 1e-6, 0, &rounded), 0);
  EXPECT_EQ(rounded, 1);
  EXPECT_EQ(ip.n_int, 5);
  EXPECT_EQ(ip.n_bin, 2);  // 'B' and 'I' with bounds [0, 1]
  EXPECT_EQ(ip.int_cols[0], 4);
  EXPECT_EQ(ip.int_cols[1], 5);
  EXPECT_EQ(ip.int_index[1], -1);
  const int k0 = ip.int_index[0], k2 = ip.int_index[2], k3 = ip.int_index[3];
  EXPECT_EQ(ip.int_lb[k0], 3);
  EXPECT_EQ(ip.int_lb[k2], -2);
  EXPECT_EQ(ip.int_ub[k2], 2);
  EXPECT_EQ(ip.int_lb[k3], -2147483647 - 1);
  EXPECT_EQ(ip.int_ub[ip.int_index[4]], 1);
  EXPECT_EQ(ip.obj_int_only, 1);
  EXPECT_EQ(ip.n_int_obj, 3);
  EXPECT_FLOAT_EQ(ip.pcost_dn[k0], -1.0f);  // objective times the sense factor
  EXPECT_EQ(ip.int_cap, 7);
  EXPECT_EQ(ipdata_count_ints(te.model), 5);
  ipdata_delete(&ip);
  ipdata_delete(&ip);
}
