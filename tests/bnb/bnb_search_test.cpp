// The search record's bound, incumbent and log rules: prune objective,
// callback and solution limit, k-best pool, optimality tests, time helpers
// and the log table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"
#include "mip_fixture.h"

namespace {

DenseMip knapsack_min() {
  DenseMip d;
  d.rows = {{1, 1, 1}};
  d.types = "L";
  d.rhs = {3};
  d.c = {10, 20, 30};
  d.lb = {0, 0, 0};
  d.ub = {1, 5, 5};
  d.vtypes = "BII";
  return d;
}

struct Search {
  TestEnvModel te;
  std::unique_ptr<BnbContext> ctx{new BnbContext{}};
  char buf[BNB_MSG_BUF_SIZE];
  std::string log;
  int lines = 0;
  static void cb(pVQmodel, const char *t, void *d) {
    auto *s = static_cast<Search *>(d);
    s->log += t;
    s->lines++;
  }
  explicit Search(const DenseMip &d = knapsack_min(), int print = 0) {
    EXPECT_EQ(load_dense(te.model, d), 0);
    VQsetModelLogfunc(te.model, cb, this);
    EXPECT_EQ(bnb_load(ctx.get(), te.model, nullptr, te.model->BandBPam, te.model->BandBPam,
                       lt_get_cputime(), print, 0, lt_get_cputime(), nullptr, buf),
              0);
  }
  ~Search() { bnb_unload(ctx.get()); }
  int offer(std::vector<double> x, double obj) {
    int outcome = -1;
    bnb_update_ipsol(ctx.get(), x.data(), nullptr, 0, 0, 0, obj, -1.0, &outcome, 4);
    return outcome;
  }
};

}  // namespace

TEST(BnbIncumbent, FirstIncumbentSetsPruneObjective) {
  Search s;
  s.ctx->global_bound = 90;
  EXPECT_EQ(s.offer({1, 0, 3}, 100), 0);
  EXPECT_EQ(s.ctx->search_status, 3);
  EXPECT_EQ(s.ctx->best_obj, 100);
  EXPECT_NEAR(s.ctx->prune_obj, 100 - 9.1e-9, 1e-12);
  EXPECT_EQ(s.te.model->mipsol->MIPstatus, 5);
  EXPECT_EQ(s.te.model->mipsol->padX[2], 3);
  // Equal objective: rejected; better by more than the tolerance: accepted.
  s.offer({0, 0, 3}, 100);
  EXPECT_EQ(s.te.model->mipsol->padX[0], 1);
  s.offer({0, 1, 2}, 80);
  EXPECT_EQ(s.ctx->best_obj, 80);
}

TEST(BnbIncumbent, CutoffRejectsWithoutIncumbent) {
  Search s;
  s.ctx->cutoff_mode = 1;
  s.ctx->cutoff_obj = 50;
  s.offer({0, 0, 2}, 60);
  EXPECT_EQ(s.ctx->search_status, 0);
}

TEST(BnbIncumbent, SolutionLimitCountsEveryOffer) {
  Search s;
  s.ctx->sollim = 3;
  EXPECT_EQ(s.offer({1, 0, 3}, 100), 0);
  EXPECT_EQ(s.offer({1, 0, 3}, 100), 0);  // rejected, still counted
  EXPECT_EQ(s.offer({0, 0, 1}, 30), 2089);
}

TEST(BnbIncumbent, CallbackGetsThePointAndMayStop) {
  struct Seen {
    double obj = 0, x2 = -1;
    int ret = 0;
    static int cb(pVQmodel, void *d, double obj, double *x) {
      auto *s = static_cast<Seen *>(d);
      s->obj = obj;
      s->x2 = x[2];
      x[2] = 99;  // the search's own copy of the point must not change
      return s->ret;
    }
  } seen;
  DenseMip d = knapsack_min();
  Search s(d);
  s.ctx->mip_callback = Seen::cb;
  s.ctx->mip_callback_data = &seen;
  EXPECT_EQ(s.offer({1, 0, 2}, 70), 0);
  EXPECT_EQ(seen.obj, 70);
  EXPECT_EQ(seen.x2, 2);
  EXPECT_EQ(s.te.model->mipsol->padX[2], 2);
  seen.ret = 1;
  EXPECT_EQ(s.offer({0, 0, 1}, 30), 2023);
  EXPECT_EQ(s.ctx->best_obj, 30);  // installed before the stop is reported
}

TEST(BnbIncumbent, PoolKeepsBestDistinctPoints) {
  DenseMip d;
  d.rows = {std::vector<double>(400, 1.0)};
  d.types = "L";
  d.rhs = {1000};
  d.c.assign(400, 1.0);
  d.lb.assign(400, 0.0);
  d.ub.assign(400, 1.0);
  d.vtypes.assign(400, 'B');
  Search s(d);
  s.ctx->sol_pool_size = 2;
  std::vector<double> a(400, 0), b(400, 0), c(400, 0);
  for (int j = 0; j < 100; ++j) b[j] = 1;
  for (int j = 200; j < 300; ++j) c[j] = 1;
  a[399] = 1;
  ASSERT_EQ(bnb_store_mip_sol_pool(s.ctx.get(), a.data(), 50), 0);
  ASSERT_EQ(bnb_store_mip_sol_pool(s.ctx.get(), b.data(), 40), 0);
  ASSERT_EQ(bnb_store_mip_sol_pool(s.ctx.get(), c.data(), 30), 0);
  const BnbSolPool &P = s.ctx->sol_pool;
  EXPECT_EQ(P.count, 2);
  EXPECT_EQ(P.order[0], 0);  // the worse slot 0 (objective 50) was replaced
  EXPECT_EQ(P.objs[0], 30);
  EXPECT_EQ(P.objs[1], 40);
  ASSERT_EQ(bnb_store_mip_sol_pool(s.ctx.get(), c.data(), 25), 0);  // duplicate
  EXPECT_EQ(P.objs[0], 25);
  EXPECT_EQ(P.count, 2);
}

TEST(BnbBound, ExactOptimalityTest) {
  struct Case {
    double bound, abs_tol;
    int opt;
  } cases[] = {{99.99995, 0, 1}, {99.9, 0, 0}, {99.9, 0.2, 1}};
  for (const Case &c : cases) {
    Search s;
    s.offer({1, 0, 3}, 100);
    VQsetModelDouParameter(s.te.model, VQ_DPARAM_MIP_ABSOPTTOL, c.abs_tol);
    s.ctx->global_bound = c.bound;
    EXPECT_EQ(bnb_check_if_opt(s.ctx.get()), c.opt) << c.bound;
  }
}

TEST(BnbBound, GlobalBoundCapAndForce) {
  Search s;
  s.ctx->max_global_bound = 50;
  EXPECT_EQ(bnb_update_global_bound(s.ctx.get(), nullptr, 0, 0, 0, 1, 70, -1), 0);
  EXPECT_EQ(s.ctx->global_bound, 50);
  EXPECT_EQ(s.te.model->mipsol->dBestBound, 50);
  s.te.model->mipsol->dBestBound = 0;
  EXPECT_EQ(bnb_update_global_bound(s.ctx.get(), nullptr, 0, 0, 0, 1, 50, -1), 0);
  EXPECT_EQ(s.te.model->mipsol->dBestBound, 0);  // unchanged candidate, no force
  bnb_update_global_bound(s.ctx.get(), nullptr, 0, 0, 1, 1, 50, -1);
  EXPECT_EQ(s.te.model->mipsol->dBestBound, 50);
}

TEST(BnbBound, TimeHelpersAndInterruptLatch) {
  Search s;
  s.ctx->start_time = lt_get_cputime();
  EXPECT_NEAR(bnb_cal_time_limit(s.ctx.get(), 10, 30), 5, 0.05);
  EXPECT_NEAR(bnb_cal_time_limit(s.ctx.get(), 0.1, 30), 0.1, 0.05);
  EXPECT_NEAR(bnb_cal_time_limit(s.ctx.get(), -1, 30), 30, 0.05);
  s.te.model->nInterruptLatch = 1;
  EXPECT_EQ(bnb_timelapsed(s.te.model, s.ctx->start_time, 5, 0, -1), -1);
  EXPECT_EQ(bnb_update_global_bound(s.ctx.get(), nullptr, 0, 0, 1, 1, 5, -1), 2023);
}

TEST(BnbBound, LatticeValueBelowBound) {
  EXPECT_EQ(vqttngp(3, 5, 11), 11);
  EXPECT_EQ(vqttngp(3, 5, 7), 6);
  EXPECT_EQ(vqttngp(0, 4, 10), 8);
  EXPECT_EQ(vqttngp(-1, 4, 10), 10);
}

TEST(BnbLog, HeaderEvery25LinesAndPrintMultiplier) {
  Search s(knapsack_min(), 1);
  s.offer({0, 0, 1}, 12.5);
  s.ctx->global_bound = 10;
  VQsetModelDouParameter(s.te.model, VQ_DPARAM_OBJPRINTMUL, 2.0);
  s.te.model->mipsol->nLogLines = 0;
  s.log.clear();
  std::vector<size_t> header_at;
  for (int call = 1; call <= 26; ++call) {
    size_t before = s.log.size();
    print_banner(s.ctx.get(), 0, 0, -1.0);
    if (s.log.find("#BRANCHs", before) != std::string::npos) header_at.push_back(call);
  }
  ASSERT_EQ(header_at.size(), 2u);
  EXPECT_EQ(header_at[0], 1u);
  EXPECT_EQ(header_at[1], 26u);
  EXPECT_NE(s.log.find(" 2.000000e+01   2.500000e+01 "), std::string::npos) << s.log.substr(0, 400);
}

TEST(BnbLog, IncumbentLineMarkers) {
  Search s(knapsack_min(), 1);
  s.offer({0, 0, 1}, 30);
  s.log.clear();
  print_banner(s.ctx.get(), 1, 4, -1.0);
  EXPECT_NE(s.log.find("(*SRH)"), std::string::npos);
  s.ctx->outer_bound_mode = 1;
  s.ctx->outer_bound = 5;
  print_banner(s.ctx.get(), 1, 4, -1.0);
  EXPECT_NE(s.log.find("(*SRH-)"), std::string::npos);
  s.ctx->outer_bound_mode = 0;
  VQsetModelIntParameter(s.te.model, VQ_IPARAM_MIP_PRINTLEVEL, 5);
  s.te.model->mipsol->nLogLines = 0;
  s.log.clear();
  print_banner(s.ctx.get(), 2, 0, -1.0);
  EXPECT_NE(s.log.find("ITER/NODE"), std::string::npos);  // header of the wide form
  EXPECT_NE(s.log.find("(*H) "), std::string::npos);
}

TEST(BnbLog, MessagesAreBoundedByTheBufferSize) {
  Search s;
  s.ctx->msg_buf_size = 8;
  s.log.clear();
  bnb_log_msg(s.ctx.get(), "%s", "a message far longer than eight characters");
  EXPECT_EQ(s.log, "a messa");
}
