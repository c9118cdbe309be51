// Services of the tree search on the search record: releasing node bases,
// reloading a node's basis, growing the work buffers, restoring saved
// integer bounds, the bound of the current tree, the row feasibility test,
// and freeing what the tree added to the record.
#include <algorithm>
#include <cmath>

#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/cut_pool.h"
#include "clib/base/model.h"

void bnb_free_basic(BnbContext *ctx, int node) {
  if (node < 0 || node >= ctx->nodes.used) return;
  BnbNode *n = tnode(ctx, node);
  int slot = n->basis;
  n->basis = -1;
  if (slot < 0 || ctx->no_basis) return;
  if (node_usebasic(&ctx->basis_pool, slot) == 0) node_make_basic_free(&ctx->basis_pool, slot);
}

void reload_basis(BnbContext *ctx, int node, int enable, int *cstat, int *rstat) {
  if (ctx->no_basis || !enable) return;
  if (node < 0) node = tree_top_node(ctx);
  if (node < 0) return;
  bnb_loadbasic_pool(ctx, node, cstat, rstat, 0);
}

int bnb_increase_work(BnbContext *ctx) {
  int64_t n = ctx->lp.ncols;
  int64_t rows = ctx->model ? ctx->model->nCons : ctx->lp.nrows;
  int64_t cuts = (ctx->model && ctx->model->cutpool) ? ctx->model->cutpool->num_cuts : 0;
  int64_t c = rows + cuts + 1;
  int64_t m = std::max(n, c);
  int64_t ni = ctx->ip.n_int, nr = ctx->ip.n_int_removed;
  // Room also for the branching driver's candidate arrays, reduced-cost copy
  // and marker cells behind them.
  int64_t need_i = std::max(2 * (n + nr + c) + 3 * ni + m + 8, 6 * ni + 2 * n + 8);
  int64_t need_d = std::max(n + nr + 2 * ni + 3 * m + 10, 5 * ni + 2 * n + 10);
  need_i = std::max(need_i, branch_iwork_need(ctx));
  need_d = std::max(need_d, branch_dwork_need(ctx));
  if (ctx->iwork_size < need_i) {
    if (tree_realloc(&ctx->iwork, (uint64_t)need_i)) return 2001;
    ctx->iwork_size = need_i;
  }
  if (ctx->dwork_size < need_d) {
    if (tree_realloc(&ctx->dwork, (uint64_t)need_d)) return 2001;
    ctx->dwork_size = need_d;
  }
  return 0;
}

int bnb_restore_int_bounds(BnbContext *ctx, const int32_t *lo, const int32_t *up, int32_t *, int32_t *, int lp_too) {
  int rc = 0;
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    int c = ctx->ip.int_cols[k];
    int32_t *lb = &ctx->ip.int_lb[k], *ub = &ctx->ip.int_ub[k];
    if (*lb == lo[k] && *ub == up[k]) continue;
    bool was_fixed = *lb == *ub;
    if (*lb != lo[k]) {
      lpdata_update_row_lbound(&ctx->lp, c, *lb, lo[k]);
      *lb = lo[k];
      if (lp_too) {
        double v = *lb <= INT_BOUND_MBIG ? -1e30 : (double)*lb;
        if (ctx->orig_lb) v = std::max(v, ctx->orig_lb[c]);
        if (bnb_VQmodifyLowerBounds(ctx, 1, &c, &v)) rc = 2015;
      }
    }
    if (*ub != up[k]) {
      lpdata_update_row_ubound(&ctx->lp, c, *ub, up[k]);
      *ub = up[k];
      if (lp_too) {
        double v = *ub >= INT_BOUND_BIG ? 1e30 : (double)*ub;
        if (ctx->orig_ub) v = std::min(v, ctx->orig_ub[c]);
        if (bnb_VQmodifyUpperBounds(ctx, 1, &c, &v)) rc = 2015;
      }
    }
    ctx->fixed_ints += (*lb == *ub) - (was_fixed ? 1 : 0);
  }
  return rc;
}

double bnb_get_globalbound_opt(BnbContext *ctx) {
  if (ctx->n_trees > 0 && ctx->tree_bound && ctx->current_tree >= 0 && ctx->current_tree < ctx->n_trees)
    return ctx->tree_bound[ctx->current_tree];
  return ctx->global_bound;
}

int bnb_test_infeas_rows(BnbContext *ctx, lpdata *lp, void *, const double *lb, const double *ub, int, double ftol,
                         double ztol) {
  const lmat *a = lp->arow;
  if (!a || !lb || !ub) return 0;
  const double *rhs = ctx->orig_rhs ? ctx->orig_rhs : (ctx->model ? ctx->model->padB : nullptr);
  if (!rhs) return 0;
  for (int i = 0; i < lp->nrows && i < a->nvec; ++i) {
    int s = lp->row_sense[i];
    if (s == -2) continue;
    double lo = 0, hi = 0;
    int inf_lo = 0, inf_hi = 0;
    for (int q = a->adjlist[i]; q < a->adjlist[i + 1]; ++q) {
      int j = a->ind[q];
      if (j < 0) j = -j - 1;
      double v = a->val[q];
      if (std::fabs(v) <= ztol) continue;
      double l = lb[j], u = ub[j];
      if (v > 0) {
        if (l <= -1e30) ++inf_lo; else lo += v * l;
        if (u >= 1e30) ++inf_hi; else hi += v * u;
      } else {
        if (u >= 1e30) ++inf_lo; else lo += v * u;
        if (l <= -1e30) ++inf_hi; else hi += v * l;
      }
    }
    double b = rhs[i], tol = ftol * (std::fabs(b) + 1);
    if ((s == 1 || s == 0) && !inf_lo && lo > b + tol) return -(i + 1);
    if ((s == -1 || s == 0) && !inf_hi && hi < b - tol) return -(i + 1);
  }
  return 0;
}

void tree_unload(BnbContext *ctx) {
  if (!ctx) return;
  VQIFree(&ctx->ub_stack);
  VQIFree(&ctx->lb_stack);
  VQIFree(&ctx->bound_stacked);
  ctx->ub_stack_count = ctx->lb_stack_count = ctx->stack_cap = 0;
  VQIFree(&ctx->branch_rc);
  VQIFree(&ctx->branch_prio_arr);
  VQIFree(&ctx->col_mark);
  VQIFree(&ctx->row_mark);
  VQIFree(&ctx->gub_cand);
  VQIFree(&ctx->gub_of_row);
  VQIFree(&ctx->gub_of_col);
  VQIFree(&ctx->vub_switch);
  VQIFree(&ctx->vub_switch2);
  VQIFree(&ctx->ip.pc_up_last);
  VQIFree(&ctx->ip.pc_down_last);
  VQIFree(&ctx->ip.pc_up_count);
  VQIFree(&ctx->ip.pc_down_count);
  VQIFree(&ctx->ip.est_up);
  ctx->ip.est_down = nullptr;
  ctx->ip.est_valid = 0;
}

void bnb_set_slack_bounds(BnbContext *ctx, const double *lb, const double *ub, int with_cuts) {
  lpdata &lp = ctx->lp;
  const int nr = lp.nrows;
  if (nr <= 0 || !lb || !ub || !lp.row_sense || !lp.row_res_min || !lp.row_nterms || !lp.row_flags) return;
  if (!ctx->slack_bound) {
    if (DoubleMalloc(&ctx->slack_bound, (uint64_t)nr, __FILE__, __LINE__)) {
      ctx->slack_bound = nullptr;
      return;
    }
    for (int r = 0; r < nr; ++r) ctx->slack_bound[r] = 1e30;
  }
  const ipdata &ip = ctx->ip;
  const double *rhs = ctx->orig_rhs ? ctx->orig_rhs : lp.rhs;
  for (int r = 0; r < nr; ++r) {
    const int sense = lp.row_sense[r];
    if (sense != 1 && sense != -1) continue;
    if (lp.row_flags[r] & LPD_ROW_UNRELIABLE)
      lpdata_setup_rowbounds_irow_prob(ctx->model, &lp, lb, ub, rhs, ip.int_index, ip.int_lb, ip.int_ub, r);
    double S = 1e30;
    if (sense == 1 && lp.row_nterms[r] == lp.row_nfin_min[r]) S = lp.row_res_min[r];
    else if (sense == -1 && lp.row_nterms[r] == lp.row_nfin_max[r]) S = -lp.row_res_max[r];
    const int64_t slot = (int64_t)lp.ncols + r;
    if (S < 1e8 && ip.int_index && slot < ip.int_index_size && ip.int_index[slot] >= 0)
      S = std::trunc(S + ctx->inttol);
    if (lp.row_flags[r] & LPD_ROW_TIGHT_EQ) S = 0;
    if (S < ctx->slack_bound[r] && S < 1e8) ctx->slack_bound[r] = S;
  }
  if (with_cuts) cp_cal_slack_bounds(ctx->model, 0, lb, ub);
}
