// Objective cuts: when every objective value of an integer solution lies on
// a lattice of the objective step, the LP bound rounds up to the next lattice
// value, and the cut "objective >= rounded bound" (tag "OBJCUT") cuts off LP
// points no integer solution can match. The one objective cut of a search is
// kept in the pool, marked notouch, and raised as the bound improves. Also
// the entry the cut passes use and the budget raise of the cut loop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"
#include "varko.h"

int bnb_add_objcut(BnbContext *ctx, int force, int refresh, int resolve, int *cap, int *ncuts, int *lp_status,
                   int *new_incumbent, int keep_inactive, int cut_level, int bound_from_lp, int *kind) {
  (void)refresh;
  if (kind) *kind = 0;
  if (!ctx || !ctx->model || ctx->n_trees != 0) return 0;
  if (new_incumbent) *new_incumbent = 0;
  Model *m = ctx->model;
  const lpdata &lp = ctx->lp;
  const double s = lp.obj_sign;
  if (!(cut_level & 2048) && ctx->objcut_row == 0) return 0;
  if (lp.obj_nnonlin > 0) return 0;
  if ((lp.has_nonlinear || lp.n_qcnnz > 0 || lp.n_conennz > 0) && lp.nlp_convex == 0) return 0;
  double t = ctx->global_bound - s * lp.obj_const;
  if (!(10 * std::fabs(t) <= 1e8)) return 0;
  if (!(ctx->objcut_flags & 2) && (!cap || *cap == 0)) return 0;
  // Rounding up to the lattice of the objective step.
  const double step = ctx->obj_unit;
  bool improved = false;
  double new_bound = ctx->global_bound;
  const double thousand = 1000 * step;
  if ((ctx->obj_improve_step > 0 && thousand > 0 && thousand == std::floor(thousand)) || force) {
    if (step > 0) {
      double q = t / step;
      if (t < 0) q -= ctx->inttol;
      double F = std::trunc(q);
      if (q > F) F += 1;
      F *= step;
      improved = !(std::fabs(t - F) < (std::fabs(t) + 1) * ctx->relopttol && !force);
      if (F - t > 0.995 * step) F -= step;
      t = F;
      new_bound = std::max(s * lp.obj_const + F, ctx->global_bound);
    } else {
      improved = true;
    }
  } else {
    if (resolve == 0 && ctx->objcut_row > 0) return 0;
    improved = false;
  }
  if (!(ctx->objcut_flags & 2) && (resolve || force > 1)) {
    // A new objective cut.
    double best = 0, bound = 0;
    bnb_get_best_obj(ctx, &bound, &best);
    const double cutoff = cut_have_incumbent(ctx) || ctx->cutoff_mode ? s * best : 1e30;
    if (step > std::fabs(new_bound - cutoff) || !improved || !cap || *cap == 0) return 0;
    std::vector<int> ind;
    std::vector<double> val;
    for (int j = 0; j < lp.ncols; ++j) {
      const double c = m->padC ? m->padC[j] : 0.0;
      if (std::fabs(c) > ctx->zero_tol) ind.push_back(j), val.push_back(s * c);
    }
    if (ind.empty() || *ncuts >= *cap) return 0;
    std::vector<int> cst, rst;
    bool saved = false;
    if (!lp.has_nonlinear && !force) {
      cst.resize(std::max(m->nVars, 1));
      rst.assign((size_t)m->nCons + cp_num_cuts(m) + 1, 0);
      saved = VQgetBasis(m, cst.data(), rst.data()) == 0;
    }
    if (bnb_add_cut(ctx, *cap, -1, (int)ind.size(), ind.data(), val.data(), t, ctx->zero_tol, ncuts, 0, nullptr, 0,
                    "OBJCUT") != 1)
      return 0;
    const int k = cp_num_cuts(m) - 1;
    cp_mark_cut_as_notouch(m, k);
    if (keep_inactive) VQunsetCutsActive(m, 1, &k);
    if (saved && VQloadBasis(m, cst.data(), rst.data()) == 0) ctx->warm_start = 1;
    ctx->objcut_value = s * lp.obj_const + t;
    ctx->objcut_flags |= 2;
    ctx->objcut_row = k + 1;
    if (kind) *kind = 2;
  } else {
    if (ctx->objcut_row == 0) return 0;
    int k = ctx->objcut_row - 1;
    double r = 0;
    if (VQgetCutsRHS(m, 1, &k, &r)) return 0;
    if (!keep_inactive) VQsetCutsActive(m, 1, &k);
    const bool raise = t - r > (std::fabs(r) + 1) * ctx->relopttol;
    const bool lower = keep_inactive && t <= r - 0.5 * ctx->obj_improve_step;
    if (!raise && !lower) return 0;
    if (kind) *kind = 1;
    if (improved) {
      VQmodifyCutsRHS(m, 1, &k, &t);
      if (!resolve) bnb_update_global_bound(ctx, nullptr, 0, 0, 0, 8, s * lp.obj_const + t, -1.0);
    }
    ctx->objcut_value = s * lp.obj_const + t;
  }
  if (!resolve) return bnb_increase_work(ctx) ? 2001 : 0;
  if (bnb_increase_work(ctx)) return 2001;
  if (*ncuts < 2 && ctx->ip.n_int > 10000 && 50LL * lp.nrows < lp.ncols) ctx->warm_start = 0;
  const int lps = cut_resolve_lp(ctx, 119);
  if (lp_status) *lp_status = lps;
  if (lps != 1 && lps != 2) return (lps == 2023 || lps == 2017) ? lps : 0;
  int rc = 0;
  if (bound_from_lp) {
    rc = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 0, 0, 9, ctx->lp_sol.objective * s, ctx->time_limit);
  } else {
    rc = bnb_update_global_bound(ctx, nullptr, 0, 0, 0, 9, new_bound, ctx->time_limit);
  }
  if (rc) return rc;
  double xsum = 0;
  if (ipdata_is_x_int(&ctx->ip, ctx->lp_sol.primal, &xsum, ctx->inttol, ctx->relinttol)) {
    if (new_incumbent) *new_incumbent = 1;
    int outcome = 0;
    rc = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0, &outcome, 4);
    if (!rc && outcome) rc = bnb_incumbent_stop(ctx, outcome);
  }
  return rc;
}

int bnb_try_add_obj_cut(BnbContext *ctx, int *added, int *budget, int *new_incumbent, int *changed, int *lp_status,
                        int cut_level, int two_step_only) {
  *changed = 0;
  if (!budget || *budget <= 0) return 0;
  int count = 0;
  // The two-step form of the objective has no cut builder yet: only the
  // single-step objective cut is tried.
  if (!two_step_only) {
    int kind = 0, cap = *budget;
    const int rc =
        bnb_add_objcut(ctx, 0, 0, 1, &cap, &count, lp_status, new_incumbent, 0, cut_level, 0, &kind);
    if (rc) return rc;
  }
  *added += count;
  *budget -= count;
  if (count > 0) *changed = 1;
  if (lp_status && (*lp_status == 10 || *lp_status == 3) && new_incumbent) *new_incumbent = -1;
  return 0;
}

void update_maxcut(BnbContext *ctx, int *limit, int n, int first) {
  Model *m = ctx->model;
  const int k = cp_num_cuts(m);
  int live = 0;
  for (int c = std::max(first, 0); c < k; ++c) {
    signed char st = 0;
    if (VQgetCut(m, c, &st, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
        st != CUT_STATE_INACTIVE)
      ++live;
  }
  *limit = std::max(*limit, n - live);
}
