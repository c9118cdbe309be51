// Loading and unloading a search: the record's initial state, the working
// model left as it was (bounds, right-hand sides, row types, matrix with its
// explicit zeros), also after a load made to fail at each allocation, and
// the same round trip on MIPLIB 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bnb/bnb_context.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "mip_fixture.h"

namespace {

// The linear data of a model, columns sorted by row.
struct Snapshot {
  std::vector<double> b, l, u;
  std::string types;
  std::vector<std::vector<std::pair<int, double>>> cols;
  bool operator==(const Snapshot &o) const {
    return b == o.b && l == o.l && u == o.u && types == o.types && cols == o.cols;
  }
};

Snapshot snap(Model *m) {
  Snapshot s;
  int nc = m->nVars, nr = m->nCons, nz = 0;
  VQgetDimensions(m, nullptr, nullptr, nullptr, &nz, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr);
  s.b.resize(nr);
  s.l.resize(nc);
  s.u.resize(nc);
  s.types.assign(nr, ' ');
  std::vector<int> beg(nc + 1), len(nc), idx(nz + 1);
  std::vector<double> val(nz + 1);
  EXPECT_EQ(VQgetLPData(m, nullptr, nullptr, nullptr, s.b.data(), s.types.data(), beg.data(),
                        len.data(), val.data(), idx.data(), s.l.data(), s.u.data()),
            0);
  s.cols.resize(nc);
  for (int j = 0; j < nc; ++j) {
    for (int t = beg[j]; t < beg[j] + len[j]; ++t) s.cols[j].push_back({idx[t], val[t]});
    std::sort(s.cols[j].begin(), s.cols[j].end());
  }
  return s;
}

struct Loaded {
  std::unique_ptr<BnbContext> ctx{new BnbContext{}};
  char buf[BNB_MSG_BUF_SIZE];
  int load(Model *m, int print = 0) {
    *ctx = BnbContext{};
    return bnb_load(ctx.get(), m, nullptr, m->BandBPam, m->BandBPam, lt_get_cputime(), print, 0,
                    lt_get_cputime(), nullptr, buf);
  }
  ~Loaded() { bnb_unload(ctx.get()); }
};

// A small mixed model with an explicit zero, a fractional integer bound and
// a maximising objective.
DenseMip small_mip() {
  DenseMip d;
  d.rows = {{1, 1, 0, 2}, {3, 0, 1, 1}, {0, 1, 1, 0}};
  d.types = "LGE";
  d.rhs = {4, 1, 2};
  d.c = {1, 2, 0, 1};
  d.lb = {0, 0, 0, 0.5};
  d.ub = {1, 5.5, 10, 8};
  d.vtypes = "BIIC";
  d.sense = -1;
  return d;
}

// Adds an explicit zero coefficient (row 2, column 0) to the loaded model.
void add_zero(Model *m) {
  int row = 2;
  double zero = 0.0;
  ASSERT_EQ(VQmodifyAj(m, 0, 1, &row, &zero), 0);
}

int count_zeros(Model *m) {
  Snapshot s = snap(m);
  int z = 0;
  for (auto &c : s.cols)
    for (auto &e : c) z += e.second == 0.0;
  return z;
}

}  // namespace

TEST(BnbLoad, InitialStateOfAMaximisingMip) {
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, small_mip()), 0);
  VQsetModelIntParameter(te.model, VQ_IPARAM_MIP_NODESELRULE, 0);
  Loaded L;
  ASSERT_EQ(L.load(te.model), 0);
  BnbContext &c = *L.ctx;
  EXPECT_EQ(c.best_obj, -1e30);
  EXPECT_EQ(c.prune_obj, 1e30);
  EXPECT_EQ(c.global_bound, -1e30);
  EXPECT_EQ(c.nodeselrule, 4);
  EXPECT_EQ(c.ip.n_int, 3);
  EXPECT_EQ(c.ip.n_bin, 1);
  EXPECT_EQ(c.ip.col_flags, c.lp.col_flags);
  EXPECT_EQ(te.model->pBnbSearch, L.ctx.get());
  // The fractional integer bound 5.5 went to the model as 5 and comes back.
  EXPECT_EQ(te.model->padU[1], 5.0);
  EXPECT_NE(c.dwork, nullptr);
  bnb_unload(L.ctx.get());
  EXPECT_EQ(te.model->padU[1], 5.5);
  EXPECT_EQ(te.model->pBnbSearch, nullptr);
}

TEST(BnbLoad, ModelWithoutIntegersPrintsItsKindAndAllocatesNoBuffers) {
  struct Log {
    std::string text;
    static void cb(pVQmodel, const char *t, void *d) { static_cast<Log *>(d)->text += t; }
  } log;
  TestEnvModel te;
  DenseMip d = small_mip();
  d.vtypes = "CCCC";
  ASSERT_EQ(load_dense(te.model, d), 0);
  VQsetModelLogfunc(te.model, Log::cb, &log);
  Loaded L;
  ASSERT_EQ(L.load(te.model, 1), 0);
  EXPECT_EQ(L.ctx->dwork, nullptr);
  EXPECT_EQ(L.ctx->iwork, nullptr);
  EXPECT_NE(log.text.find("The problem is an LP."), std::string::npos);
}

TEST(BnbLoad, FeasibilityToleranceFollowsTheIntegralityTolerance) {
  struct Case {
    double inttol, feas_before, feas_after;
  } cases[] = {{1e-3, 1e-7, 1e-6}, {5e-6, 1e-7, 5e-6}, {1e-8, 1e-7, 1e-7}};
  for (const Case &cs : cases) {
    TestEnvModel te;
    ASSERT_EQ(load_dense(te.model, small_mip()), 0);
    VQsetModelDouParameter(te.model, VQ_DPARAM_SOLVER_FEASTOL, cs.feas_before);
    VQsetModelDouParameter(te.model, VQ_DPARAM_MIP_INTTOL, cs.inttol);
    Loaded L;
    ASSERT_EQ(L.load(te.model), 0);
    double f = 0;
    VQgetModelDouParameter(te.model, VQ_DPARAM_SOLVER_FEASTOL, &f);
    EXPECT_DOUBLE_EQ(f, cs.feas_after) << cs.inttol;
  }
}

TEST(BnbLoad, ExplicitZerosAreRemovedAndRestored) {
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, small_mip()), 0);
  add_zero(te.model);
  int row = 1;
  double zero = 0.0;
  ASSERT_EQ(VQmodifyAj(te.model, 2, 1, &row, &zero), 0);
  ASSERT_EQ(count_zeros(te.model), 2);
  Snapshot before = snap(te.model);
  Loaded L;
  ASSERT_EQ(L.load(te.model), 0);
  EXPECT_EQ(L.ctx->lp.n_zero_aij, 2);
  EXPECT_EQ(count_zeros(te.model), 0);
  bnb_unload(L.ctx.get());
  EXPECT_TRUE(snap(te.model) == before);
}

TEST(BnbLoad, LoadFailingAtEachAllocationUnloadsCleanly) {
  TestEnvModel te;
  ASSERT_EQ(load_dense(te.model, small_mip()), 0);
  add_zero(te.model);
  ASSERT_EQ(VQmipallocateSolution(te.model), 0);
  Snapshot before = snap(te.model);
  int64_t calls = 0;
  {
    Loaded L;
    int64_t c0 = vqi_test_alloc_calls();
    ASSERT_EQ(L.load(te.model), 0);
    calls = vqi_test_alloc_calls() - c0;
  }
  ASSERT_TRUE(snap(te.model) == before);
  int failures = 0;
  for (int k = 1; k <= calls; ++k) {
    Loaded L;
    vqi_test_fail_alloc_after(k);
    int rc = L.load(te.model);
    vqi_test_fail_alloc_after(0);
    bnb_unload(L.ctx.get());
    EXPECT_TRUE(snap(te.model) == before) << "failing allocation " << k;
    EXPECT_EQ(te.model->pBnbSearch, nullptr);
    if (rc != 0) {
      EXPECT_EQ(rc, 2001) << k;
      ++failures;
    }
  }
  EXPECT_GT(failures, 10);
}

// Load then unload on every MIPLIB 3 instance leaves the model as it was.
TEST(BnbLoadMiplib, LoadUnloadRoundTrip) {
  if (!miplib_present()) GTEST_SKIP() << "no MIPLIB 3 data at " << miplib_dir();
  for (const auto &[name, opt] : miplib_optima()) {
    (void)opt;
    TestEnvModel te;
    ASSERT_EQ(read_miplib(te.model, name), 0) << name;
    Snapshot before = snap(te.model);
    Loaded L;
    ASSERT_EQ(L.load(te.model), 0) << name;
    EXPECT_GT(L.ctx->ip.n_int, 0) << name;
    bnb_unload(L.ctx.get());
    EXPECT_TRUE(snap(te.model) == before) << name;
  }
}
