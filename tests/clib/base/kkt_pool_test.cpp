// Solution pools: distances, re-hits, growth, the multistart kind and the
// MIP kind.
#include "clib/base/kkt_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "varko.h"
#include "../common/env_fixture.h"

namespace {

struct Fx : TestEnvModel {
  Fx(int sense = 1) {
    double c[] = {1, 1}, b[] = {1}, l[] = {0, 0}, u[] = {10, 10}, v[] = {1, 1};
    int st[] = {0, 1, 2}, r[] = {0, 0};
    char t[] = "G";
    EXPECT_EQ(VQloadLPData(model, 1, 2, sense, 0, c, b, t, 2, st, nullptr, v, r, l, u), 0);
  }
};

SolutionRecord record(std::vector<double> &x, std::vector<double> &y, double obj, int status = 2) {
  SolutionRecord s{};
  s.padX = x.data();
  s.padY = y.data();
  s.dPobj = obj;
  s.model_status = s.nSolStatus = status;
  return s;
}

}  // namespace

TEST(KKTPool, Distances) {
  const double x[] = {3, 4};
  struct Case {
    int norm;
    double d;
  } cases[] = {{1, 7}, {2, 5}, {0, 4}, {-1, 4}, {3, std::cbrt(91.0)}};
  for (const Case &c : cases) EXPECT_NEAR(KKT_dist(c.norm, x, nullptr, 2), c.d, 1e-12) << c.norm;
  const double y[] = {3, 1};
  EXPECT_EQ(KKT_dist(1, x, y, 2), 3);
  EXPECT_EQ(KKT_dist(2, nullptr, nullptr, 2), -1.0);
  EXPECT_EQ(KKT_dist(2, x, y, 0), 0.0);
}

TEST(KKTPool, ReHitIsReportedAndStillStoredUnlessLookingUp) {
  Fx f;
  int err = -1;
  KKTPool *p = KKT_create_pool(f.model, 1, &err);
  ASSERT_EQ(err, 0);
  std::vector<double> x1{1, 1}, x2{1.0005, 1}, y{0};
  SolutionRecord a = record(x1, y, 2), b = record(x2, y, 2.0005);
  int idx = -2;
  EXPECT_EQ(KKT_load_sol2kkt(f.model, &a, p, 0, 0, &idx), 0);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(KKT_load_sol2kkt(f.model, &b, p, 0, 0, &idx), 0);
  EXPECT_EQ(idx, 1);  // within 1e-3, but the lookup flag is lowered
  f.model->nModelFlags |= kModelPoolLookup;
  EXPECT_EQ(KKT_load_sol2kkt(f.model, &b, p, 0, 0, &idx), 0);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(KKT_getSize(p), 2);
  f.model->nModelFlags &= ~kModelPoolLookup;
  // Unusable status refused; growth past ten entries keeps every entry.
  SolutionRecord bad = record(x1, y, 0, VQ_STATUS_INFEASIBLE);
  EXPECT_EQ(KKT_load_sol2kkt(f.model, &bad, p, 0, 0, &idx), 2009);
  for (int k = 0; k < 15; ++k) {
    std::vector<double> x{(double)k + 2, 0};
    SolutionRecord s = record(x, y, k + 2);
    ASSERT_EQ(KKT_load_sol2kkt(f.model, &s, p, 0, 0, &idx), 0);
  }
  EXPECT_EQ(KKT_getSize(p), 17);
  EXPECT_EQ(KKT_getObjAt(p, 16), 16.0);
  EXPECT_EQ(KKT_getObjAt(p, 17), 1e30);
  EXPECT_EQ(KKT_load_kkt2sol(f.model, p, 2), 0);
  EXPECT_EQ(f.model->sol->padX[0], 2.0);
  EXPECT_EQ(KKT_load_kkt2sol(f.model, p, 17), 2012);
  KKT_delete(p, -2);
  EXPECT_EQ(KKT_getSize(p), 0);
  ASSERT_EQ(KKT_load_sol2kkt(f.model, &a, p, 0, 0, &idx), 0);
  EXPECT_EQ(KKT_getSize(p), 1);
  KKT_delete(p, -1);
}

TEST(KKTPool, EmptyMaximisationPoolAndMipDuplicates) {
  Fx f(-1);
  int err = -1;
  KKTPool *p = KKT_create_pool(f.model, 5, &err);
  EXPECT_EQ(KKT_getObjAt(p, 0), -1e30);
  std::vector<double> x{1, 0};
  MIPSolutionRecord s{};
  s.padX = x.data();
  s.MIPstatus = VQ_STATUS_FEASIBLE;
  s.dObj = 1;
  int idx = -1;
  EXPECT_EQ(KKT_load_mipsol2kkt(f.model, &s, p, 0, &idx), 0);
  EXPECT_EQ(KKT_load_mipsol2kkt(f.model, &s, p, 0, &idx), 0);
  EXPECT_EQ(idx, 1);  // the default cut tolerance matches nothing
  EXPECT_EQ(KKT_load_kkt2mipsol(f.model, p, 1), 0);
  EXPECT_EQ(f.model->mipsol->dObj, 1.0);
  KKT_delete(p, -1);
  EXPECT_EQ(KKT_create_pool(nullptr, 1, &err), nullptr);
  EXPECT_EQ(err, 2010);
}

TEST(KKTPool, MultistartHitsRadiusAndCutoff) {
  Fx f;
  int err = -1;
  KKTPool *p = KKT_create_pool(f.model, 6, &err);
  ASSERT_EQ(err, 0);
  std::vector<double> ref{0, 0};
  f.model->padPrimalStart = ref.data();
  VQsetModelIntParameter(f.model, VQ_IPARAM_NLP_MSW_PREPMODE, 4);
  std::vector<double> x{3, 4}, y{0};
  SolutionRecord s = record(x, y, 7, VQ_STATUS_LOCAL_OPTIMAL);
  int idx = -1;
  ASSERT_EQ(KKT_load_sol2kkt(f.model, &s, p, 1, 0, &idx), 0);
  EXPECT_DOUBLE_EQ(p->msw->radius[0], 5.0);
  for (int h = 2; h <= 5; ++h) ASSERT_EQ(KKT_load_sol2kkt(f.model, &s, p, 1, 0, &idx), 0);
  EXPECT_EQ(p->msw->hits[0], 5);
  // Hits 4 and 5 each widened the radius by ln(hits)/100 + 1.
  EXPECT_NEAR(p->msw->radius[0], 5.0 * (std::log(4.0) / 100 + 1) * (std::log(5.0) / 100 + 1), 1e-12);
  // The objective cut-off reached by a new solution stops the search.
  VQsetModelIntParameter(f.model, VQ_IPARAM_NLP_USECUTOFFOBJ, 1);
  VQsetModelDouParameter(f.model, VQ_DPARAM_NLP_CUTOFFOBJ, 10);
  std::vector<double> x2{9, 9};
  SolutionRecord t = record(x2, y, 3, VQ_STATUS_LOCAL_OPTIMAL);
  EXPECT_EQ(KKT_load_sol2kkt(f.model, &t, p, 1, 0, &idx), 2023);
  EXPECT_EQ(KKT_getSize(p), 2);
  EXPECT_EQ(p->msw->bestIdx, 1);
  f.model->padPrimalStart = nullptr;
  KKT_delete(p, -1);
}
