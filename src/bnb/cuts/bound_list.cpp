// One-variable bounds that the separators of a cut pass find: the pass's
// list (one entry per column and side) and its application to the search
// after the pass; also the small preparations of rows for the generators
// (right-hand sides less fixed columns, fractional parts, set-packing row
// scores).
#include <algorithm>
#include <cmath>

#include "bnb/bnb_context.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/lmat.h"
#include "bnb/lpdata.h"
#include "bnb/tree/tree.h"
#include "bnb/tree/tree_branch.h"
#include "clib/base/model.h"

namespace {

int plain(int j) { return j < 0 ? -j - 1 : j; }

double int_tol_of(const BnbContext *ctx) { return ctx->inttol > 0 ? ctx->inttol : 1e-6; }

bool is_int_col(const BnbContext *ctx, int j) {
  return ctx->ip.int_index && j < ctx->lp.ncols && ctx->ip.int_index[j] >= 0;
}

}  // namespace

void bnb_insert_new_bound_ctr(cutgenar *gen, int side, int j, BnbContext *ctx, double v, double) {
  if (!gen || !ctx || !gen->pass_link || j < 0 || j >= ctx->lp.ncols || !std::isfinite(v)) return;
  SimpleBoundList *L = gen->pass_link;
  const double *lb = gen->col_lb, *ub = gen->col_ub;
  const bool integral = is_int_col(ctx, j) || (ctx->lp.col_flags && (ctx->lp.col_flags[j] & LPD_COL_IMPLIED_INT));
  if (integral && std::fabs(v) < 1e8) {
    const double h = std::min(0.1, std::max({10 * ctx->feas_tol, int_tol_of(ctx), 1e-5}));
    if (side > 0) {
      const double r = std::nearbyint(v);
      v = v < r - h ? r - 1 : r;
    } else {
      const double f = std::floor(v);
      v = v - f > h ? f + 1 : f;
    }
  }
  if (side > 0 ? (ub && v >= ub[j]) : (lb && v <= lb[j])) return;
  const int code = side > 0 ? j : -1 - j;
  for (int e = 0; e < L->nbounds; ++e) {
    if (L->bound_col[e] != code) continue;
    L->bound_val[e] = side > 0 ? std::min(L->bound_val[e], v) : std::max(L->bound_val[e], v);
    return;
  }
  if (L->nbounds >= SIMPLE_BOUND_MAX) return;
  L->bound_col[L->nbounds] = code;
  L->bound_val[L->nbounds] = v;
  ++L->nbounds;
}

int load_lb_ub_rhs(BnbContext *ctx, double *rhs_out, const double *lb, const double *ub) {
  if (!ctx || !rhs_out || !lb || !ub || !ctx->lp.rhs || !ctx->lp.acol) return 0;
  const lpdata &lp = ctx->lp;
  std::copy(lp.rhs, lp.rhs + lp.nrows, rhs_out);
  const lmat *A = lp.acol;
  for (int j = 0; j < lp.ncols; ++j) {
    if (lb[j] != ub[j] || lb[j] == 0.0) continue;
    for (int p = A->adjlist[j]; p < A->adjlist[j + 1]; ++p) rhs_out[plain(A->ind[p])] -= A->val[p] * lb[j];
  }
  return 1;
}

int insert_simple_bounds(BnbContext *ctx, SimpleBoundList *list, double *row_rhs, int *work) {
  if (!ctx || !list || !ctx->model) return 0;
  Model *m = ctx->model;
  lpdata &lp = ctx->lp;
  double *lb = m->padL, *ub = m->padU;
  const double *cost = lp.obj_dense ? lp.obj_dense : m->padC;
  bool infeasible = false;
  int fixed = 0;
  for (int e = 0; e < list->nbounds; ++e) {
    const int code = list->bound_col[e];
    const bool upper = code >= 0;
    const int j = upper ? code : -1 - code;
    const double v = list->bound_val[e];
    if (j < 0 || j >= lp.ncols || !std::isfinite(v)) continue;
    if (is_int_col(ctx, j)) {
      const int k = ctx->ip.int_index[j];
      const bool was_binary = lb[j] == 0.0 && ub[j] == 1.0;
      const double t = std::trunc(v);
      int inf = 0;
      if (std::fabs(t) < 2147483645.0) {
        if (upper && ub[j] > v && !(ctx->cut_node_depth > 0 && ctx->ip.int_ub[k] <= t)) {
          NodeModification ch{ctx->ip.int_ub[k], (int)t, j, 0, MOD_INT_UB};
          if (upperbound_apply(&ch, ctx, 0, 0, &inf)) return 2015;
        } else if (!upper && v > lb[j] && !(ctx->cut_node_depth > 0 && ctx->ip.int_lb[k] >= t)) {
          NodeModification ch{ctx->ip.int_lb[k], (int)t, j, 0, MOD_INT_LB};
          if (lowerbound_apply(&ch, ctx, 0, 0, &inf)) return 2015;
        }
      }
      if (ctx->ip.int_lb[k] > ctx->ip.int_ub[k]) infeasible = true;
      if (ctx->ip.int_lb[k] == ctx->ip.int_ub[k] && lb[j] == ub[j]) {
        ++fixed;
        if (ctx->cut_node_depth == 0) {
          ++ctx->n_fixed_ints;
          if (was_binary && work) {
            const int r = bnb_cgraph_fixing(ctx, j, work, -1);
            if (r < 0) return -1;
            ctx->n_fixed_ints += r;
            fixed += r;
          }
        }
      }
      continue;
    }
    // Continuous column.
    const double cur = upper ? ub[j] : lb[j], other = upper ? lb[j] : ub[j];
    if (cur == v) continue;
    const double c = cost ? std::fabs(cost[j]) : 0.0;
    const double small = std::min(ctx->feas_tol, 1e-7);
    auto set_model = [&](int col, double lo, double up) {
      double a = lo, b = up;
      int cc = col;
      if (lo != lb[col]) {
        lpdata_update_row_lp_lbound(&lp, col, lb[col], lo);
        lp.lb[col] = lo;
        bnb_VQmodifyLowerBounds(ctx, 1, &cc, &a);
      }
      if (up != ub[col]) {
        lpdata_update_row_lp_ubound(&lp, col, ub[col], up);
        lp.ub[col] = up;
        bnb_VQmodifyUpperBounds(ctx, 1, &cc, &b);
      }
    };
    if (c > 1e8 && ((upper && v < small && lb[j] == 0.0) || (!upper && v == 0.0 && ub[j] < small))) {
      set_model(j, 0.0, 0.0);
    } else if (std::fabs(v - other) <= (std::fabs(v) + 1) * std::min(ctx->zero_tol, 1e-8) &&
               std::fabs(v - other) <= 1e-5 && c < 1e8) {
      const double mid = (v + other) / 2;
      set_model(j, mid, mid);
    } else if (((lp.col_flags && (lp.col_flags[j] & LPD_COL_IMPLIED_INT)) && v < 1e8) || v == other) {
      set_model(j, upper ? lb[j] : v, upper ? v : ub[j]);
    } else if (upper ? v < lp.ub[j] - std::max(1e-5, ctx->feas_tol) : v > lp.lb[j] + std::max(1e-5, ctx->feas_tol)) {
      // Only the working LP's activity records take the tighter bound; the
      // model keeps its own.
      if (upper) {
        lpdata_update_row_lp_ubound(&lp, j, lp.ub[j], v);
        lp.ub[j] = v;
      } else {
        lpdata_update_row_lp_lbound(&lp, j, lp.lb[j], v);
        lp.lb[j] = v;
      }
    }
  }
  if (fixed > 0 && row_rhs) load_lb_ub_rhs(ctx, row_rhs, lb, ub);
  return infeasible ? -1 : list->nbounds + fixed;
}

void setup_frac_vals(BnbContext *ctx, const double *x, float *frac, const int *status) {
  if (!ctx || !x || !frac || !status || !ctx->ip.int_cols) return;
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    const int j = ctx->ip.int_cols[k];
    double ip = 0;
    frac[k] = status[j] >= 0 ? (float)std::modf(x[j], &ip) : 0.0f;
  }
}

void cal_gub_row_score(BnbContext *ctx, const double *, const double *d, double *score) {
  if (!ctx || !d || !score || !ctx->lp.arow || !ctx->model) return;
  const lpdata &lp = ctx->lp;
  const lmat *R = lp.arow;
  const double *lb = ctx->model->padL, *ub = ctx->model->padU;
  for (int i = 0; i < lp.nrows; ++i) {
    score[i] = 0;
    const int cls = lp.row_class ? lp.row_class[i] : 0;
    if (cls != 3 && cls != 15) continue;
    int n = 0;
    double s = 0, mx = 0;
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1]; ++q) {
      const int j = plain(R->ind[q]);
      if (lb[j] == ub[j]) continue;
      ++n;
      s += std::fabs(d[j]);
      mx = std::max(mx, std::fabs(d[j]));
    }
    int t = 0;
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1]; ++q) {
      const int j = plain(R->ind[q]);
      if (lb[j] != ub[j] && std::fabs(d[j]) < 100 * mx) ++t;
    }
    score[i] = t > 5 ? s / (n + 1) : s / (n - t + 1);
  }
}
