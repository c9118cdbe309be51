// Strong branching and the bounds it derives, end to end on MIPLIB 3
// instances under the settings that change its path, and on small models
// written for the trial LPs, the scan back and the GUB sons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/branch/branch.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "../mip_fixture.h"
#include "../search/search_fixture.h"

namespace {

struct Setting {
  int id;
  int value;
};

// Solves a MIPLIB 3 instance through VQsolveMIP with the given settings and
// checks the optimum.
void expect_optimum(const std::string &name, const std::vector<Setting> &settings) {
  auto opt = miplib_optima();
  ASSERT_TRUE(opt.count(name));
  TestEnvModel te;
  ASSERT_EQ(read_miplib(te.model, name), 0);
  VQsetModelDouParameter(te.model, VQ_DPARAM_MIP_TIMLIM, 300);
  for (const Setting &s : settings) VQsetModelIntParameter(te.model, s.id, s.value);
  int status = 0;
  ASSERT_EQ(VQsolveMIP(te.model, &status), 0) << name;
  EXPECT_EQ(status, VQ_STATUS_OPTIMAL) << name;
  double obj = 0;
  VQgetInfo(te.model, VQ_DINFO_MIP_OBJ, &obj);
  double want = opt[name];
  EXPECT_NEAR(obj, want, 1e-6 * std::max(1.0, std::fabs(want))) << name;
}

}  // namespace

TEST(StrongBranchSlow, OptimaStayUnderEverySetting) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  const std::vector<std::pair<const char *, std::vector<Setting>>> cases = {
      {"default", {}},
      {"no strong branching", {{VQ_IPARAM_MIP_STRONGBRANCHLEVEL, 0}, {VQ_IPARAM_MIP_STRONGBRANCHDONUM, 0}}},
      {"tree reorder 0", {{VQ_IPARAM_MIP_TREEREORDERLEVEL, 0}}},
      {"tree reorder 10", {{VQ_IPARAM_MIP_TREEREORDERLEVEL, 10}}},
      {"GUB branching", {{VQ_IPARAM_MIP_BRANCHRULE, 2}}},
      {"no cut branching", {{VQ_IPARAM_MIP_GENERAL_MODE, 0x10}}},
      {"deterministic", {{VQ_IPARAM_MIP_GENERAL_MODE, 0x2}}},
  };
  for (const char *name : {"p0033", "p0201", "lseu", "stein27"})
    for (const auto &c : cases) {
      SCOPED_TRACE(c.first);
      expect_optimum(name, c.second);
    }
}

namespace {

// What a trial must leave as it found it.
struct NodeState {
  std::vector<int32_t> lb, ub;
  std::vector<double> mlb, mub, res_max, res_min;
  std::vector<int32_t> nfin_min, nfin_max;
  int free_nodes, used_nodes, free_bins, used_bins;
  static NodeState of(const BnbContext *ctx) {
    NodeState s;
    const int ni = ctx->ip.n_int, n = ctx->lp.ncols, r = ctx->lp.nrows;
    s.lb.assign(ctx->ip.int_lb, ctx->ip.int_lb + ni);
    s.ub.assign(ctx->ip.int_ub, ctx->ip.int_ub + ni);
    s.mlb.assign(ctx->model->padL, ctx->model->padL + n);
    s.mub.assign(ctx->model->padU, ctx->model->padU + n);
    if (ctx->lp.row_res_max) {
      s.res_max.assign(ctx->lp.row_res_max, ctx->lp.row_res_max + r);
      s.res_min.assign(ctx->lp.row_res_min, ctx->lp.row_res_min + r);
      s.nfin_min.assign(ctx->lp.row_nfin_min, ctx->lp.row_nfin_min + r);
      s.nfin_max.assign(ctx->lp.row_nfin_max, ctx->lp.row_nfin_max + r);
    }
    s.free_nodes = ctx->nodes.free_count;
    s.used_nodes = ctx->nodes.used;
    s.free_bins = ctx->nodes.bin_free_count;
    s.used_bins = ctx->nodes.bin_used;
    return s;
  }
  bool operator==(const NodeState &o) const {
    auto near = [](const std::vector<double> &a, const std::vector<double> &b) {
      if (a.size() != b.size()) return false;
      for (size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > 1e-9 * (1 + std::fabs(a[k]))) return false;
      return true;
    };
    return lb == o.lb && ub == o.ub && mlb == o.mlb && mub == o.mub && near(res_max, o.res_max) &&
           near(res_min, o.res_min) && nfin_min == o.nfin_min && nfin_max == o.nfin_max &&
           free_nodes + (o.used_nodes - used_nodes) == o.free_nodes && free_bins + (o.used_bins - used_bins) == o.free_bins;
  }
};

// A loaded search whose root LP is solved and whose snapshot holds it.
struct RootLp {
  TestEnvModel te;
  std::unique_ptr<LoadedSearch> ls;
  BnbContext *ctx = nullptr;
  bool load(const std::string &name) {
    if (read_miplib(te.model, name)) return false;
    ls = std::make_unique<LoadedSearch>(te.model);
    ctx = ls->ctx;
    if (ls->rc || bnb_init_loop(ctx, 0)) return false;
    int st = 0, a = 0, b = 0, c = 0;
    bnb_optimizeLP(ctx, &st, 2, nullptr, 0, nullptr, -1, -1, -1, -1, -1e30, 0, 0, 2);
    if (st != 1 && st != 2) return false;
    return check_sol_add_cuts(ctx, &st, &a, &b, &c) == 0;
  }
};

}  // namespace

TEST(TrialLp, BothSidesOfEveryCandidateLeaveTheRootAsFound) {
  if (!miplib_present()) GTEST_SKIP() << "shared MIPLIB 3 data not present";
  RootLp root;
  ASSERT_TRUE(root.load("p0201"));
  BnbContext *ctx = root.ctx;
  ctx->prelevel_tree |= 2;  // propagation through the rows as well
  std::vector<int32_t> cands(ctx->ip.frac_list, ctx->ip.frac_list + ctx->ip.n_frac);
  ASSERT_GT(cands.size(), 2u);
  const NodeState before = NodeState::of(ctx);
  const int ni = ctx->ip.n_int;
  std::vector<int32_t> ints(ni), bounds(2 * ni), posmap(ni, 0);
  TrialBoundList list{0, ints.data(), bounds.data()};
  int solved = 0;
  for (int32_t j : cands) {
    int32_t v = (int32_t)std::floor(ctx->lp_sol.primal[j]);
    TrialOut out{};
    int r0 = node_compute_lp_fixe_j(ctx, j, v, 1, nullptr, -1, &out, 1, &list, posmap.data(), nullptr, nullptr, 1, 1,
                                    nullptr);
    EXPECT_EQ(out.err, 0);
    int r1 = node_compute_lp_fixe_j(ctx, j, v + 1, 0, nullptr, -1, &out, 1, &list, posmap.data(), nullptr, nullptr, 0,
                                    1, nullptr);
    solved += (r0 == 0) + (r1 == 0);
    NodeState now = NodeState::of(ctx);
    EXPECT_TRUE(now == before) << "after the trials on column " << j << " r0 " << r0 << " r1 " << r1 << " lb "
                               << (now.lb == before.lb) << (now.ub == before.ub) << (now.mlb == before.mlb)
                               << (now.mub == before.mub) << (now.nfin_min == before.nfin_min)
                               << (now.nfin_max == before.nfin_max) << " free " << now.free_nodes << " "
                               << before.free_nodes;
  }
  EXPECT_GT(solved, 0);
}
