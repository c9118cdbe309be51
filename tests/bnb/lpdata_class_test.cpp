// Row and column classification of lpdata.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "mip_fixture.h"

namespace {

// One row over the given columns, classified by the full pass.
struct OneRow {
  TestEnvModel te;
  lpdata lp{};
  ipdata ip{};
  std::vector<char> cls;
  int32_t infeas = 0;
  int classify(const std::vector<double> &a, char type, double rhs, const std::string &vt,
               std::vector<double> lb = {}, std::vector<double> ub = {}, int with14 = 0) {
    DenseMip d;
    d.rows = {a};
    d.types = std::string(1, type);
    d.rhs = {rhs};
    d.c.assign(a.size(), 0.0);
    d.lb = lb.empty() ? std::vector<double>(a.size(), 0.0) : lb;
    d.ub = ub.empty() ? std::vector<double>(a.size(), 1.0) : ub;
    d.vtypes = vt;
    EXPECT_EQ(load_dense(te.model, d), 0);
    EXPECT_EQ(lpdata_allocate(te.model, 1, 1, &lp, 0, 0, 1e-10, 0, 0, 0), 0);
    EXPECT_EQ(ipdata_allocate(te.model, &lp, 0, 0, 0, &ip, 1e-10, 1e-6, 1, nullptr), 0);
    std::vector<double> w(2 * a.size() + 1);
    EXPECT_EQ(lpdata_setup_rowbounds(&lp, te.model, w.data(), 0, nullptr, nullptr, nullptr), 1);
    cls.assign(2, 0);
    int32_t ngub = 0, maxc = 0;
    EXPECT_EQ(lpdata_rowcla(&lp, te.model, cls.data(), nullptr, 1e-7, 1e-9, with14, ip.int_index,
                            ip.int_lb, ip.int_ub, &ngub, nullptr, &infeas, lp.lb, lp.ub, lp.rhs, 0,
                            nullptr, nullptr, &maxc),
              0);
    return cls[0];
  }
  ~OneRow() {
    ipdata_delete(&ip);
    lpdata_delete(&lp);
  }
};

}  // namespace

TEST(LpdataRowcla, ClassTable) {
  const double inf = 1e30;
  struct Case {
    std::vector<double> a;
    char type;
    double rhs;
    std::string vt;
    std::vector<double> lb, ub;
    int with14;
    int cls;
  } cases[] = {
      {{1, 1, 1}, 'L', 1, "BBB", {}, {}, 0, 3},
      {{-1, -1}, 'G', -1, "BB", {}, {}, 0, 15},
      {{1, 1, 1}, 'G', 1, "BBB", {}, {}, 0, 4},
      {{1, 1}, 'G', 1, "BB", {}, {}, 0, 15},
      {{1, -1}, 'L', 0, "BB", {}, {}, 0, 3},
      {{1, 1, -1, -1}, 'L', 0, "BBBB", {}, {}, 0, 1},
      {{1, 1, -1, -1}, 'L', 0, "BBBB", {}, {}, 1, 14},
      {{1, 1, 1}, 'E', 1, "BBB", {}, {}, 0, 3},
      {{1, 1, 1, -2}, 'L', 0, "BBBB", {}, {}, 0, 6},
      {{1, 1, 1, -4}, 'L', 0, "BBBB", {}, {}, 0, 23},
      {{2, 3, 4}, 'L', 5, "BBB", {}, {}, 0, 2},
      {{1, 1, 1}, 'L', 2.5, "BBB", {}, {}, 0, 2},
      {{1, 5}, 'L', 7, "CB", {0, 0}, {inf, 1}, 0, 12},
      {{1, 1, -10}, 'L', 0, "CCB", {0, 0, 0}, {5, 5, 1}, 0, 19},
      {{1, 1, -20}, 'L', 0, "CCB", {0, 0, 0}, {5, 5, 1}, 0, 7},
      {{1, 1, -6}, 'L', 0, "CCB", {0, 0, 0}, {5, 5, 1}, 0, 27},
      {{1, 1}, 'L', 5, "CC", {0, 0}, {1, 1}, 0, 10},  // largest activity 2 <= 5
  };
  for (const Case &c : cases) {
    OneRow r;
    EXPECT_EQ(r.classify(c.a, c.type, c.rhs, c.vt, c.lb, c.ub, c.with14), c.cls)
        << c.type << " rhs " << c.rhs << " size " << c.a.size();
  }
}

TEST(LpdataRowcla, AllFixedViolatedRowEndsThePass) {
  OneRow r;
  r.classify({1, 1}, 'L', 1, "CC", {1, 1}, {1, 1});
  EXPECT_EQ(r.infeas, ~0);
}

TEST(LpdataColcla, LocksAndEqualityColumns) {
  // Rows: x1 + x2 <= 1; x1 - y <= 0; 3 x3 = 2 (x3 continuous in [0, 1]);
  // x4 - x5 = 1 with x4 in [0, inf).
  DenseMip d;
  d.rows = {{1, 1, -0.0, 0, 0, 0}, {1, 0, -1, 0, 0, 0}, {0, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 1, -1}};
  d.rows[0][2] = 0;
  d.types = "LLEE";
  d.rhs = {1, 0, 2, 1};
  d.c = {0, 0, 0, 0, 0, 0};
  d.lb = {0, 0, 0, 0, 0, 0};
  d.ub = {1, 1, 1, 1, 1e30, 1};
  d.vtypes = "BBBCCC";
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, d), 0);
  lpdata lp{};
  ipdata ip{};
  ASSERT_EQ(lpdata_allocate(te.model, 1, 1, &lp, 0, 0, 1e-10, 0, 0, 0), 0);
  ASSERT_EQ(ipdata_allocate(te.model, &lp, 0, 0, 0, &ip, 1e-10, 1e-6, 0, nullptr), 0);
  std::vector<double> w(20);
  ASSERT_EQ(lpdata_setup_rowbounds(&lp, te.model, w.data(), 0, nullptr, nullptr, nullptr), 1);
  std::vector<char> rc(5);
  int32_t infeas = 0;
  ASSERT_EQ(lpdata_rowcla(&lp, te.model, rc.data(), nullptr, 1e-7, 1e-9, 0, ip.int_index, ip.int_lb,
                          ip.int_ub, nullptr, nullptr, &infeas, lp.lb, lp.ub, lp.rhs, 0, nullptr,
                          nullptr, nullptr),
            0);
  std::vector<int16_t> cc(7);
  std::vector<int32_t> partner(12);
  ASSERT_EQ(lpdata_colcla(te.model, &lp, cc.data(), rc.data(), ip.int_index, nullptr, lp.lb, lp.ub,
                          nullptr, lp.rhs, partner.data(), 0, 0),
            0);
  EXPECT_EQ(cc[0], 3);   // both rows up-lock x1
  EXPECT_EQ(cc[3], 9);   // one equality row, both bounds finite
  EXPECT_EQ(cc[4], 11);  // infinite upper bound, positive coefficient
  EXPECT_EQ(partner[6 + 3], 2);  // determining row of x3
  ipdata_delete(&ip);
  lpdata_delete(&lp);
}

namespace {

// A classified model: rows, then columns.
struct Classified {
  TestEnvModel te;
  lpdata lp{};
  ipdata ip{};
  std::vector<char> rc;
  std::vector<int16_t> cc;
  std::vector<int32_t> partner;
  explicit Classified(const DenseMip &d) {
    EXPECT_EQ(load_dense(te.model, d), 0);
    EXPECT_EQ(lpdata_allocate(te.model, 1, 1, &lp, 0, 0, 1e-10, 0, 0, 0), 0);
    EXPECT_EQ(ipdata_allocate(te.model, &lp, 0, 0, 0, &ip, 1e-10, 1e-6, 0, nullptr), 0);
    std::vector<double> w(2 * lp.ncols + lp.nrows + 1);
    EXPECT_EQ(lpdata_setup_rowbounds(&lp, te.model, w.data(), 0, nullptr, nullptr, nullptr), 1);
    rc.assign(lp.nrows + 1, 0);
    int32_t infeas = 0;
    EXPECT_EQ(lpdata_rowcla(&lp, te.model, rc.data(), nullptr, 1e-7, 1e-9, 0, ip.int_index,
                            ip.int_lb, ip.int_ub, nullptr, nullptr, &infeas, lp.lb, lp.ub, lp.rhs,
                            0, nullptr, nullptr, nullptr),
              0);
    std::memcpy(lp.row_class, rc.data(), lp.nrows);
    cc.assign(lp.ncols + 1, 0);
    partner.assign(2 * lp.ncols, 0);
    EXPECT_EQ(lpdata_colcla(te.model, &lp, cc.data(), rc.data(), ip.int_index, nullptr, lp.lb,
                            lp.ub, nullptr, lp.rhs, partner.data(), 0, 0),
              0);
  }
  ~Classified() {
    ipdata_delete(&ip);
    lpdata_delete(&lp);
  }
};

}  // namespace

TEST(LpdataColcla, SemicontinuousPairFromTwoSbRows) {
  // w - 10 y <= 0 and w - 2 y >= 0, y binary, w continuous in [0, 10].
  DenseMip d;
  d.rows = {{1, -10}, {1, -2}};
  d.types = "LG";
  d.rhs = {0, 0};
  d.c = {0, 1};
  d.lb = {0, 0};
  d.ub = {10, 1};
  d.vtypes = "CB";
  Classified c(d);
  EXPECT_EQ(c.rc[0], 12);
  EXPECT_EQ(c.rc[1], 12);
  EXPECT_EQ(c.cc[1], 14);
  EXPECT_EQ(c.partner[1], 0);  // the other column of the SB row
  EXPECT_TRUE(c.lp.col_flags[0] & LPD_COL_SC);
  EXPECT_TRUE(c.lp.col_flags[1] & LPD_COL_SC_IND);
  SClist list{};
  std::vector<int32_t> paired(2);
  ASSERT_EQ(lpdata_setup_SClist(c.te.model, &c.lp, &c.ip, c.lp.lb, c.lp.ub, c.lp.rhs, &list,
                                paired.data(), nullptr),
            1);
  EXPECT_EQ(list.entries[0].ind_col, 1);
  EXPECT_EQ(list.entries[0].sc_col, 0);
  EXPECT_EQ(list.entries[0].lo_row, 1);
  EXPECT_EQ(list.entries[0].up_row, 0);
  EXPECT_EQ(list.entries[0].lo_mult, 2);
  EXPECT_TRUE(c.lp.row_flags[0] & LPD_ROW_SC_PAIR);
  lpdata_delete_SClist(&list);
  lpdata_delete_SClist(&list);
}

TEST(LpdataColcla, IntegerLevelsAndBigMResult) {
  DenseMip d;
  d.rows = {{3, -2}};
  d.types = "E";
  d.rhs = {1};
  d.c = {0, 0};
  d.lb = {0, 0};
  d.ub = {5, 7};
  d.vtypes = "II";
  Classified c(d);
  ASSERT_EQ(c.rc[0], 25);
  std::vector<int32_t> levels(2), marks(1);
  EXPECT_EQ(lpdata_int_SC_lj(&c.lp, &c.ip, c.lp.rhs, nullptr, levels.data(), nullptr, 1e-5,
                             marks.data(), nullptr),
            1);
  EXPECT_EQ(levels[c.ip.int_index[0]], 1);
  EXPECT_EQ(levels[c.ip.int_index[1]], 0);
  std::vector<int32_t> scratch(8);
  EXPECT_EQ(lpdata_find_bigM_vars(&c.lp, &c.ip, c.lp.lb, c.lp.ub, c.lp.rhs, scratch.data(), 1e3,
                                  1e3),
            1);
  EXPECT_EQ(lpdata_find_bigM_vars(&c.lp, &c.ip, c.lp.lb, c.lp.ub, c.lp.rhs, scratch.data(), 1e30,
                                  1e3),
            0);
}

TEST(LpdataColcla, ImpliedIntegralityLeavesPartnerArrayIntact) {
  // x + a <= 1, x + b <= 1 (two-column GUB rows) and x + a + b >= 1 (GLB).
  DenseMip d;
  d.rows = {{1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
  d.types = "LLG";
  d.rhs = {1, 1, 1};
  d.c = {0, 0, 0};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  Classified c(d);
  ASSERT_EQ(c.rc[0], 3);
  ASSERT_EQ(c.rc[2], 4);
  EXPECT_TRUE(c.lp.col_flags[0] & LPD_COL_IMPLIED_INT);
  // The same classification without the implied-integrality step gives the
  // same partners and determining rows.
  std::vector<int8_t> cc8(4);
  std::vector<int32_t> partner2(6, 0);
  lpdata_colcla_no_nlp(c.te.model, &c.lp, cc8.data(), c.rc.data(), c.ip.int_index, nullptr,
                       c.lp.lb, c.lp.ub, nullptr, c.lp.rhs, partner2.data());
  for (int t = 0; t < 6; ++t) EXPECT_EQ(c.partner[t], partner2[t]) << t;
}

TEST(LpdataColcla, PriorityOfTheBranchingColumnOfAnEqualityRow) {
  DenseMip d;
  d.rows = {{1, 1, 1}};
  d.types = "E";
  d.rhs = {1};
  d.c = {1, 1, 5};
  d.lb = {0, 0, 0};
  d.ub = {1, 1, 1};
  d.vtypes = "BBB";
  Classified c(d);
  std::vector<int32_t> prio(3, 0);
  lpdata_set_varpriority_eq(&c.lp, &c.ip, c.lp.lb, c.lp.ub, c.te.model, c.rc.data(), prio.data(),
                            nullptr);
  EXPECT_EQ(prio, (std::vector<int32_t>{0, 0, -1}));
}
