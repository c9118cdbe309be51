// The cut pool record: adding with its growth policy, reading back, space,
// flags and classes, editing and deleting, and the scans at an LP point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/lmat.h"
#include "clib/base/model.h"
#include "../../clib/common/env_fixture.h"
#include "varko.h"

namespace {

// A model of 10 free-standing columns in [0, 4] and one row.
struct PoolFixture : TestEnvModel {
  PoolFixture() {
    std::vector<double> c(10, 1.0), lb(10, 0.0), ub(10, 4.0), a(10, 1.0);
    std::vector<int> beg(11), rows(10, 0);
    for (int j = 0; j <= 10; ++j) beg[j] = j;
    double b = 100;
    char t = 'L';
    EXPECT_EQ(VQloadLPData(model, 1, 10, 1, 0.0, c.data(), &b, &t, 10, beg.data(), nullptr, a.data(), rows.data(),
                           lb.data(), ub.data()),
              0);
  }
  CutPool *pool() { return model->cutpool; }
  // Adds one cut with the given entries.
  void add(std::vector<int> ind, std::vector<double> val, char type, double rhs, signed char state = 1,
           double drop = 1e-10, int keep_small = 0, int max_cuts = -1) {
    int beg[] = {0, (int)ind.size()};
    ASSERT_EQ(VQaddCuts(model, 1, &state, &type, beg, val.data(), drop, ind.data(), &rhs, keep_small, max_cuts), 0);
  }
  std::vector<int> cols(int k) {
    int nnz = 0;
    std::vector<int> ind(20);
    VQgetCut(model, k, nullptr, nullptr, nullptr, nullptr, &nnz, ind.data(), nullptr, nullptr);
    ind.resize(nnz);
    return ind;
  }
  double rhs(int k) {
    double r = 0;
    VQgetCutsRHS(model, 1, &k, &r);
    return r;
  }
};

using PoolTest = OwnedEnvTest<PoolFixture>;

TEST_F(PoolTest, AddingCutsEdgeCases) {
  model->cutsValid = 1;
  EXPECT_EQ(VQaddCuts(model, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, -1), 0);
  EXPECT_EQ(model->cutsValid, 1) << "an empty add changes nothing";
  int n = -1;
  VQgetCutsInfo(model, &n, nullptr);
  EXPECT_EQ(n, 0);

  // First add: 1 cut, 3 coefficients, no cap: 101 slots and 5031 entries.
  int beg[] = {0, 3}, ind[] = {0, 1, 2};
  double val[] = {1, 2, 3}, r = 5;
  char t = 'L';
  ASSERT_EQ(VQaddCuts(model, 1, nullptr, &t, beg, val, 1e-10, ind, &r, 0, -1), 0);
  EXPECT_EQ(pool()->cut_capacity, 101);
  EXPECT_EQ(pool()->cut_rows->maxnnz, 5031);
  EXPECT_EQ(model->cutsValid, 0);

  // States: null gives 1, -5 gives 1, 2 stays 2, 0 stays 0.
  struct {
    signed char in, out;
  } states[] = {{-5, 1}, {2, 2}, {0, 0}};
  for (auto s : states) add({3}, {1.0}, 'G', 1, s.in);
  signed char st[4];
  VQgetCutsInfo(model, &n, st);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(st[0], 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(st[k + 1], states[k].out);

  // Every coefficient at or below the tolerance: an empty cut.
  add({4, 5}, {1e-12, -1e-11}, 'L', 1, 1, 1e-10);
  EXPECT_TRUE(cols(4).empty());
  EXPECT_EQ(cp_get_cut_coef_max(model, 4), 0.0);
  add({4, 5}, {1e-12, -1e-11}, 'L', 1, 1, 1e-10, 1);
  EXPECT_EQ(cols(5).size(), 2u) << "kept with keep_small";

  // Single-cut reads of invalid indices.
  EXPECT_EQ(cp_get_slack_bound(model, -1), 1e30);
  EXPECT_EQ(cp_get_cut_coef_max(model, -1), 1.0);
  int nnz = 7;
  VQgetCut(model, 99, nullptr, nullptr, nullptr, nullptr, &nnz, nullptr, nullptr, nullptr);
  EXPECT_EQ(nnz, 0);
  cp_mark_cut_as_notouch(model, 0);
  cp_mark_cut_as_notouch(model, 0);
  EXPECT_EQ(pool()->notouch_count, 1);
}

TEST_F(PoolTest, SpaceRequestsAndTrimming) {
  ASSERT_EQ(VQincCutpoolSpace(model, 0, 500), 0);
  EXPECT_EQ(pool()->cut_capacity, 0) << "no storage from entries alone";
  for (int k = 0; k < 10; ++k) add({k}, {1.0}, 'L', 1);
  ASSERT_EQ(VQincCutpoolSpace(model, 200, 5000), 0);
  EXPECT_GT(pool()->cut_capacity, 110);
  ASSERT_EQ(VQfixCutpoolSpace(model), 0);
  EXPECT_EQ(pool()->cut_capacity, 110);
  EXPECT_EQ(pool()->cut_rows->maxnnz, 10 + 1000);
}

TEST_F(PoolTest, ModelWithoutPoolAnswersNoCuts) {
  VQfreeCutpool(model);
  ASSERT_EQ(model->cutpool, nullptr);
  int n = 9, k = 0, nnz = 9, count = 9;
  int *rows = nullptr;
  double *vals = nullptr, v = 0, x[10] = {};
  char t = 'L';
  unsigned char b = 1;
  VQgetCutsInfo(model, &n, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(VQgetCut(model, 0, nullptr, nullptr, nullptr, nullptr, &nnz, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(nnz, 0);
  EXPECT_EQ(VQuseCuts(model), 0);
  EXPECT_EQ(VQunuseCuts(model), 0);
  EXPECT_EQ(VQinsertCuts(model), 0);
  EXPECT_EQ(VQgetCutColPrt(model, 0, &count, &rows, &vals), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(VQsetCutsActive(model, 1, &k), 0);
  EXPECT_EQ(VQunsetCutsActive(model, 1, &k), 0);
  EXPECT_EQ(VQsetCutsPermActive(model, 1, &k), 0);
  EXPECT_EQ(VQsetCutsFlag(model, 1, &k, &b), 0);
  EXPECT_EQ(VQmodifyCutsRHS(model, 1, &k, &v), 0);
  EXPECT_EQ(VQmodifyCutsType(model, 1, &k, &t), 0);
  EXPECT_EQ(VQdeleteCuts(model, 1, &k), 0);
  VQdeleteFixed(model, x, x);
  EXPECT_EQ(cp_check_for_vio_cuts(model, x, x, x, &k, &count, 0.01, 10, -1), 0);
  EXPECT_EQ(count, 0);
  VQupdateSlackCounter(model, &k, 0);
  EXPECT_EQ(VQcheckBasisSlackCounter(model, &k, 1, 0, 0), 0);
  EXPECT_EQ(VQfreeCutpool(model), 0);
  // The next add creates a pool again.
  add({0}, {1.0}, 'L', 1);
  VQgetCutsInfo(model, &n, nullptr);
  EXPECT_EQ(n, 1);
}

TEST_F(PoolTest, DeletedCoefficientsReadAsNoEntries) {
  add({0, 1}, {1, 1}, 'L', 1);
  add({2, 3}, {1, 1}, 'L', 1);
  VQdeleteCutsVals(model);
  int n = 0, nnz = 9, ind[4];
  VQgetCutsInfo(model, &n, nullptr);
  EXPECT_EQ(n, 2);
  VQgetCut(model, 1, nullptr, nullptr, nullptr, nullptr, &nnz, ind, nullptr, nullptr);
  EXPECT_EQ(nnz, 0);
  EXPECT_EQ(VQuseCuts(model), 0);
  EXPECT_EQ(model->nAnnz, 10);
  VQunuseCuts(model);
}

TEST_F(PoolTest, EditingCutsEdgeCases) {
  add({2, 7, 9}, {1, 1, 1}, 'L', 3);
  add({1, 4}, {2, 3}, 'G', 1);
  EXPECT_EQ(VQmodifyCutsAij(model, 0, 5, 1.0), 2024);
  ASSERT_EQ(VQinsertCutsAij(model, 0, 5, 2.5), 0);
  EXPECT_EQ(cols(0), (std::vector<int>{2, 5, 7, 9}));
  EXPECT_EQ(cols(1), (std::vector<int>{1, 4})) << "the later cut moved with its entries";
  EXPECT_EQ(cp_get_cut_coef_max(model, 0), 2.5);

  // A zero in an earlier cut stays an explicit entry; in the last cut the
  // cut shortens.
  ASSERT_EQ(VQmodifyCutsAij(model, 0, 7, 0.0), 0);
  EXPECT_EQ(cols(0).size(), 4u);
  ASSERT_EQ(VQmodifyCutsAij(model, 1, 1, 0.0), 0);
  EXPECT_EQ(cols(1), (std::vector<int>{4}));

  ASSERT_EQ(VQinsertEmptySpacesCut(model, 0, 3), 0);
  EXPECT_EQ(cols(0).size(), 7u);
  EXPECT_EQ(cols(1), (std::vector<int>{4}));

  int ind[] = {3, 6};
  double val[] = {1, -1};
  EXPECT_EQ(VQreplaceCut(model, 1, 2, ind, val, 'E', 0.5, 7), 0) << "longer than stored";
  EXPECT_EQ(VQreplaceCut(model, 0, 2, ind, val, 'E', 0.5, 7), 1);
  signed char st = 0;
  unsigned char fl = 9, cl = 0;
  char ty = 0;
  VQgetCut(model, 0, &st, &fl, &cl, &ty, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(fl, 0);
  EXPECT_EQ(cl, 7);
  EXPECT_EQ(ty, 'E');

  int idx[] = {1, 0};
  double rhs[] = {4, 7};
  ASSERT_EQ(VQmodifyCutsRHS(model, 2, idx, rhs), 0);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(idx[1], 0);
  EXPECT_EQ(this->rhs(1), 4);
}

TEST_F(PoolTest, DeletingCutsRenumbersTheSurvivors) {
  for (int k = 0; k < 5; ++k) add({k}, {1.0}, 'L', (double)k);
  int del[] = {1, 3, 77};
  ASSERT_EQ(VQdeleteCuts(model, 3, del), 0);
  int n = 0;
  VQgetCutsInfo(model, &n, nullptr);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(rhs(0), 0);
  EXPECT_EQ(rhs(1), 2) << "former cut 2";
  EXPECT_EQ(rhs(2), 4) << "former cut 4";
  EXPECT_EQ(cols(2), (std::vector<int>{4}));
}

TEST_F(PoolTest, FixedColumnsFoldIntoTheRightHandSide) {
  add({1, 2}, {3, 1}, 'L', 10);
  std::vector<double> lb(10, 0.0), ub(10, 4.0);
  lb[1] = ub[1] = 2;
  VQdeleteFixed(model, lb.data(), ub.data());
  EXPECT_EQ(cols(0), (std::vector<int>{2}));
  EXPECT_EQ(rhs(0), 4);

  // Folding during the violation scan.
  add({3, 4}, {3, 1}, 'L', 10, 0);
  lb[3] = ub[3] = 2;
  model->cutsValid = 1;
  std::vector<double> x(10, 0.0);
  int out[4], count = 0;
  cp_check_for_vio_cuts(model, x.data(), lb.data(), ub.data(), out, &count, 0.01, 4, -1);
  EXPECT_EQ(rhs(1), 4);
  EXPECT_EQ(model->cutsValid, 0);
}

TEST_F(PoolTest, ViolationScanTable) {
  std::vector<double> x(10, 0.0), lb(10, 0.0), ub(10, 4.0);
  x[0] = 1, x[1] = 0.5;
  add({0, 1}, {1, 1}, 'L', 1, 0);       // r = 0.5
  add({2, 3, 4}, {1, 1, 1}, 'G', 0.004, 0);  // r = 0.004 at x = 0, length 3
  add({5}, {1}, 'G', 0.006, 0);          // r = 0.006
  add({6}, {1}, 'G', 5, 1);              // active: never reported
  struct {
    double tol;
    int max_len;
    std::vector<int> want;
  } cases[] = {{0.01, -1, {0}}, {0.001, -1, {0, 1, 2}}, {0.001, 3, {0, 2}}, {0.001, 4, {0, 1, 2}}};
  for (const auto &c : cases) {
    int out[8], count = 0;
    cp_check_for_vio_cuts(model, x.data(), lb.data(), ub.data(), out, &count, c.tol, 8, c.max_len);
    EXPECT_EQ(std::vector<int>(out, out + count), c.want) << "tol " << c.tol << " max_len " << c.max_len;
  }
  int out[8], count = 0;
  cp_check_for_vio_cuts(model, x.data(), lb.data(), ub.data(), out, &count, 0.001, 1, -1);
  EXPECT_EQ(count, 1) << "the scan stops at max_count";

  add({0, 1}, {1, 1}, 'E', 1, 0);  // a.x = 1.5 > 1: only the G side is measured
  int k = 4;
  double v = -1;
  VQgetCutsViolation(model, 1, &k, x.data(), &v, 0);
  EXPECT_EQ(v, 0);
}

TEST_F(PoolTest, SlackBoundsTable) {
  add({0, 1}, {1, 1}, 'L', 10);
  std::vector<double> lb(10, 0.0), ub(10, 4.0);
  cp_cal_slack_bounds(model, 0, lb.data(), ub.data());
  EXPECT_EQ(cp_get_slack_bound(model, 0), 10);
  lb[1] = -1e30;
  cp_cal_slack_bounds(model, 0, lb.data(), ub.data());
  EXPECT_EQ(cp_get_slack_bound(model, 0), 1e30);
  lb[1] = -2e8 + 10;
  cp_cal_slack_bounds(model, 0, lb.data(), ub.data());
  EXPECT_EQ(cp_get_slack_bound(model, 0), 1e30);
  EXPECT_EQ(cp_cal_slack_bound(model, 0, lb.data(), ub.data()), 2e8);
  lb[1] = 0;
  cp_cal_slack_bounds(model, 0, lb.data(), ub.data());
  EXPECT_EQ(cp_set_slack_bound(model, 0, 20), 10) << "a larger value leaves the stored one";
  EXPECT_EQ(cp_set_slack_bound(model, 0, 3), 3);
}

TEST_F(PoolTest, SlackCountersAndBasisCheck) {
  add({0}, {1}, 'L', 1, 1);
  add({1}, {1}, 'L', 1, 0);
  add({2}, {1}, 'L', 1, 2);
  std::vector<int> rowstat = {0, 1, 2, 3};  // the own row, then three basic cut slacks
  for (int t = 0; t < 3; ++t) VQupdateSlackCounter(model, rowstat.data(), 0);
  EXPECT_EQ(pool()->slack_count[0], 3);
  EXPECT_EQ(pool()->slack_count[1], 0) << "inactive cuts keep their counts";
  rowstat[1] = -1;
  VQupdateSlackCounter(model, rowstat.data(), 0);
  EXPECT_EQ(pool()->slack_count[0], 0);

  rowstat = {0, 1, -1, 3};
  pool()->slack_count[0] = 5;
  EXPECT_EQ(VQcheckBasisSlackCounter(model, rowstat.data(), 5, 1, 0), 1) << "keep_active only activates";
  EXPECT_EQ(pool()->cut_state[0], 1);
  EXPECT_EQ(pool()->cut_state[1], 1);
  EXPECT_EQ(VQcheckBasisSlackCounter(model, rowstat.data(), 5, 0, 0), 0);
  EXPECT_EQ(pool()->cut_state[0], 0) << "slack long enough: deactivated";
  EXPECT_EQ(pool()->cut_state[2], 2) << "permanent cuts never change";
  int k = 2;
  ASSERT_EQ(VQunsetCutsActive(model, 1, &k), 0);
  EXPECT_EQ(pool()->cut_state[2], 2);
  ASSERT_EQ(VQsetCutsActive(model, 1, &k), 0);
  EXPECT_EQ(pool()->cut_state[2], 1);
}

TEST_F(PoolTest, RowListsByClass) {
  // Filled through the pool's own row-class reader in the search tests; here
  // an empty working LP gives empty lists.
  CutRowLists lists{};
  EXPECT_EQ(cp_setup_info(&lists, nullptr, model), 0);
  EXPECT_EQ(lists.n_excl_rows + lists.n_vub_rows + lists.n_bincont_rows, 0);
  cp_destroy_info(&lists);
}

}  // namespace
