// Basis polishing and its pieces: the fractionality penalty, the objective
// backup and restore, the fractional-column classification, and polishing
// end to end on a small LP, which must keep the optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_polish.h"
#include "driver_fixture.h"
#include "varko.h"

TEST(Polish, FractionalityPenaltySlope) {
  EXPECT_NEAR(vqi_calc_dfdx(nullptr, 0.75, 0.0), -1.5 / 0.5625, 1e-12);
  EXPECT_EQ(vqi_calc_dfdx(nullptr, 0.75, 0.75), 0.0);
  EXPECT_NEAR(vqi_calc_dfdx(nullptr, 0.75, 1.0), 8.0, 1e-12);
}

TEST(Polish, ObjectiveBackupKeepsTheFirstAndRestoreNeedsOne) {
  MiniGlp f(1, 2, {1, 1}, {3, 4}, {1}, {0, 0}, {1, 1});
  glp *g = f.g;
  g->sflags = 0;
  std::vector<double> first = {3, 4, 0}, second = {7, 8, 0};
  // Restoring without a backup fails and leaves the installed objective.
  EXPECT_EQ(vqi_objv_restore_orig(g), 2015);
  EXPECT_EQ(g->cost[0], 3.0);
  ASSERT_EQ(vqi_objv_backup(g, first.data(), 1, 1.5), 0);
  ASSERT_EQ(vqi_objv_backup(g, second.data(), 1, 2.5), 0);
  EXPECT_EQ(g->cost0[0], 3.0);
  EXPECT_EQ(g->objconst0, 1.5);
  // Zeroing needs the backup; the restore brings the first objective back.
  ASSERT_EQ(vqi_objv_zeroout(g), 0);
  EXPECT_EQ(g->cost[1], 0.0);
  ASSERT_EQ(vqi_objv_restore_orig(g), 0);
  EXPECT_EQ(g->cost[1], 4.0);
  EXPECT_EQ(g->objconst, 1.5);
  EXPECT_NE(g->sflags & SFLAG_OWNOBJ, 0u);
  // With the model's objective installed a restore changes nothing.
  g->cost[0] = 9.0;
  EXPECT_EQ(vqi_objv_restore_orig(g), 0);
  EXPECT_EQ(g->cost[0], 9.0);
  std::free(g->cost0);
  g->cost0 = nullptr;
}

TEST(Polish, BasicIntegerColumnsAreClassedByFractionality) {
  // Five integer columns, all basic; values and bounds chosen per class.
  const int n = 5;
  MiniGlp f(5, n, std::vector<double>(25, 0.0), std::vector<double>(n, 0.0),
            std::vector<double>(5, 0.0), {0, 0, 0, 0, 3}, {10, 10, 10, 5, 3});
  glp *g = f.g;
  const double x[n] = {2.0000004, 2.3, 2.00004, 7.5, 3.2};
  for (int j = 0; j < n; ++j) {
    g->bpos[j] = j;
    g->bhead[j] = j;
    g->xb[j] = x[j];
  }
  const int cols[n] = {0, 1, 2, 3, 4};
  IntColRecord rec{n, cols, nullptr, nullptr};
  std::vector<int> list(n, -99);
  int slight = -1, integral = -1, fixfrac = -1;
  const int k = vqi_vio_list_basis_b(g, &rec, g->bhead, g->bpos, g->xb, list.data(), 1e-6, 8e-6,
                                     &slight, &integral, &fixfrac);
  // Clearly fractional: 2.3 and 7.5 (beyond its upper bound, f = 0.5);
  // slightly fractional: 2.00004; integral: 2.0000004; the fixed column at
  // 3.2 is counted apart.
  EXPECT_EQ(k, 3);
  EXPECT_EQ(slight, 1);
  EXPECT_EQ(integral, 1);
  EXPECT_EQ(fixfrac, 1);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 2);
  EXPECT_EQ(list[3], 0);
}

TEST(Polish, InstancesThatCannotBePolishedAreRefused) {
  MiniGlp f(1, 2, {1, 1}, {1, 1}, {1}, {0, 0}, {1, 1});
  glp *g = f.g;
  g->stat = XSTAT_INF;
  EXPECT_EQ(vqi_polish_basis(g, nullptr), 2009);
  g->stat = XSTAT_OPT;
  g->objrow = 0;
  EXPECT_EQ(vqi_polish_basis(g, nullptr), 2009);
  // An unscaled instance needs no unscaling.
  g->scale = 0;
  EXPECT_EQ(vqi_unscale_opt(g, 1, 1), 0);
}

namespace {

double solve_tiny(int dynobjmode, int sense, int *rc) {
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  pVQmodel model = VQcreateModel(env, &err);
  std::vector<double> c = {-1.0 * sense, -1.0 * sense}, b = {4, 6}, a = {1, 3, 2, 1}, l = {0, 0},
                      u = {1e30, 1e30};
  std::vector<int> beg = {0, 2, 4}, rows = {0, 1, 0, 1};
  char types[] = "LL";
  VQloadLPData(model, 2, 2, sense, 0.0, c.data(), b.data(), types, 4, beg.data(), nullptr,
               a.data(), rows.data(), l.data(), u.data());
  model->SplexPam->lp_printlevel = 0;
  VQsetModelIntParameter(model, VQ_IPARAM_LP_DYNOBJMODE, dynobjmode);
  *rc = VQsplexOptimize(model, 1);
  double obj = model->sol ? model->sol->dPobj : 0.0;
  VQdeleteEnv(&env);
  return obj;
}

}  // namespace

TEST(Polish, PolishedSolveKeepsTheOptimum) {
  for (int mode : {1, 2, 3}) {
    for (int sense : {1, -1}) {
      SCOPED_TRACE(mode * 10 + sense);
      int rc = -1;
      const double obj = solve_tiny(mode, sense, &rc);
      EXPECT_EQ(rc, 0);
      EXPECT_NEAR(obj, -2.8 * sense, 1e-9);
    }
  }
}
