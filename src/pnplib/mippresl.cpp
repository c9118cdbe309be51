// MIP presolve primitives: the undo-stack writers, the incremental row
// activity updates, removing fixed columns, deleting rows, the infeasible,
// redundant and forcing row tests, and the presolve's row classifier.
#include "pnplib/mippresl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bandb_pam.h"
#include "bnb/cgraph.h"
#include "clib/base/model.h"
#include "pnplib/mippre_iter.h"
#include "pnplib/poststack.h"
#include "varko.h"



namespace {

using mippre::for_col;
using mippre::for_row;
using mippre::row_dead;
inline bool lb_fin(double l) { return l > -LPD_FIN; }
inline bool ub_fin(double u) { return u < LPD_FIN; }

void mark_col(poststack *ps, int j) {
  if (ps->col_mark && j >= 0) ps->col_mark[j] |= 0x40;
}

// Reserves the ints and doubles of one record; on failure gives back what
// was taken and returns false.
bool reserve(poststack *ps, int ni, int nr, int **pi, double **pr) {
  *pi = get_post_stack_ispace(ps, ni);
  if (!*pi) return false;
  if (nr > 0) {
    *pr = get_post_stack_rspace(ps, nr);
    if (!*pr) {
      release_post_stack_ispace(ps, ni);
      return false;
    }
  }
  return true;
}

// Flags the row unsafe when the term t just added to residual r may have
// cost precision.
void precision_test(lpdata *lp, int irow, double t, double b, double r) {
  if (lp->row_flags[irow] & LPD_ROW_UNRELIABLE) return;
  const double at = std::fabs(t);
  if ((at > 1e8 && std::fabs(b) <= 1e5 && 100 * at > std::fabs(r)) || at > 1e11 * std::max(std::fabs(r), 1.0)) {
    lp->row_flags[irow] |= LPD_ROW_UNRELIABLE;
    lp->n_unreliable_rows++;
  }
}

// One side of a row's record: the count and residual that a bound of a
// column with coefficient a feeds.
void side_add(lpdata *lp, int irow, bool min_side, int dcount, double term, double bound) {
  if (min_side) {
    lp->row_nfin_min[irow] += dcount;
    lp->row_res_min[irow] -= term;
    precision_test(lp, irow, term, bound, lp->row_res_min[irow]);
  } else {
    lp->row_nfin_max[irow] += dcount;
    lp->row_res_max[irow] -= term;
    precision_test(lp, irow, term, bound, lp->row_res_max[irow]);
  }
}

void move_bound(lpdata *lp, int irow, double a, double old_v, double new_v, bool lower) {
  if (a == 0.0 || row_dead(lp, irow)) return;
  const bool min_side = lower == (a > 0);
  const bool of = lower ? lb_fin(old_v) : ub_fin(old_v);
  const bool nf = lower ? lb_fin(new_v) : ub_fin(new_v);
  if (of) side_add(lp, irow, min_side, -1, -a * old_v, old_v);
  if (nf) side_add(lp, irow, min_side, 1, a * new_v, new_v);
}

}  // namespace

// ---- Undo-stack writers --------------------------------------------------

int store_post_bound_move(int j, poststack *ps, MipPresolveContext *ctx, double d) {
  if (ctx) ctx->col_moved = 1;
  int *pi = nullptr;
  double *pr = nullptr;
  if (!ps || !reserve(ps, 2, 1, &pi, &pr)) return 0;
  pr[0] = d;
  pi[0] = j;
  pi[1] = POST_BOUND_MOVE;
  mark_col(ps, j);
  return 1;
}

int store_post_bound_mul(int j, poststack *ps, MipPresolveContext *ctx, double s) {
  if (ctx) ctx->col_moved = 1;
  int *pi = nullptr;
  double *pr = nullptr;
  if (!ps || !reserve(ps, 2, 1, &pi, &pr)) return 0;
  pr[0] = s;
  pi[0] = j;
  pi[1] = POST_BOUND_MUL;
  mark_col(ps, j);
  return 1;
}

int store_post_fixed_minbin(int h, int complement, int c, const int *cols, const int *sign, poststack *ps) {
  int *pi = nullptr;
  double *pr = nullptr;
  if (!ps || c < 0 || (c > 0 && !cols) || !reserve(ps, c + 3, 0, &pi, &pr)) return 0;
  for (int i = 0; i < c; ++i) pi[i] = sign && sign[cols[i]] < 0 ? ~cols[i] : cols[i];
  pi[c] = c;
  pi[c + 1] = complement ? ~h : h;
  pi[c + 2] = POST_FIXED_MINBIN;
  mark_col(ps, h);
  return 1;
}

int mip_store_post_dup_col(int h, int m, int c, int flag, const double *col_lb, const double *col_ub, double t,
                           poststack *ps) {
  int *pi = nullptr;
  double *pr = nullptr;
  if (!ps || !col_lb || !col_ub || !reserve(ps, 4, 5, &pi, &pr)) return 0;
  pr[0] = col_lb[h];
  pr[1] = col_ub[h];
  pr[2] = col_lb[m];
  pr[3] = col_ub[m];
  pr[4] = t;
  pi[0] = h;
  pi[1] = m;
  pi[2] = flag ? ~c : c;
  pi[3] = POST_DUP_COL;
  mark_col(ps, h);
  mark_col(ps, m);
  return 1;
}

int check_last_num_on_stack(poststack *ps, const char *where) {
  if (!ps || ps->ilen <= 0 || !ps->istack) return 0;
  const int top = ps->istack[ps->ilen - 1];
  if (top >= 2 && top <= 15) return 0;
  VQlogmod(ps->model, 1, "\n fault in the presolve stack inum=%u inuse=%u", static_cast<unsigned>(top),
           static_cast<unsigned>(ps->ilen));
  VQlogmod(ps->model, 1, "\n where=%s ", where ? where : "");
  return 2015;
}

// ---- Activity record ------------------------------------------------------

void add_el_rb(lpdata *lp, int irow, int lo_finite, int up_finite, double a, double lb, double ub) {
  if (a == 0.0) return;
  lp->row_nterms[irow]++;
  if (lo_finite) side_add(lp, irow, a > 0, 1, a * lb, lb);
  if (up_finite) side_add(lp, irow, a < 0, 1, a * ub, ub);
}

void remove_el_rb(lpdata *lp, int irow, int lo_finite, int up_finite, double a, double lb, double ub) {
  if (a == 0.0) return;
  lp->row_nterms[irow]--;
  if (lo_finite) side_add(lp, irow, a > 0, -1, -a * lb, lb);
  if (up_finite) side_add(lp, irow, a < 0, -1, -a * ub, ub);
}

void change_el_rb(lpdata *lp, int irow, int lo_finite, int up_finite, double a_old, double a_new, double lb,
                  double ub) {
  if (a_old * a_new < 0) {
    remove_el_rb(lp, irow, lo_finite, up_finite, a_old, lb, ub);
    add_el_rb(lp, irow, lo_finite, up_finite, a_new, lb, ub);
    return;
  }
  const int d = (a_new != 0.0) - (a_old != 0.0);
  lp->row_nterms[irow] += d;
  const double delta = a_old - a_new;
  const bool pos = a_old > 0 || a_new > 0;
  if (!pos && !(a_old < 0 || a_new < 0)) return;
  // The lower bound feeds the minimum side of a positive coefficient.
  if (lo_finite) side_add(lp, irow, pos, d, -delta * lb, lb);
  if (up_finite) side_add(lp, irow, !pos, d, -delta * ub, ub);
}

void mip_recompute_row(MipPresolveContext *ctx, int irow) {
  lpdata_setup_rowbounds_irow(ctx->lp, ctx->rhs, ctx->col_lb, ctx->col_ub, nullptr, nullptr, nullptr, irow,
                              ctx->col_nnz);
}

void mip_set_col_lb(MipPresolveContext *ctx, int j, double v) {
  const double old = ctx->col_lb[j];
  if (old == v) return;
  for_col(ctx->lp, j, [&](int r, double a, int) { move_bound(ctx->lp, r, a, old, v, true); });
  ctx->col_lb[j] = v;
  ctx->bounds_changed = 1;
}

void mip_set_col_ub(MipPresolveContext *ctx, int j, double v) {
  const double old = ctx->col_ub[j];
  if (old == v) return;
  for_col(ctx->lp, j, [&](int r, double a, int) { move_bound(ctx->lp, r, a, old, v, false); });
  ctx->col_ub[j] = v;
  ctx->bounds_changed = 1;
}

// ---- Removing fixed columns -------------------------------------------------

void remove_var(MipPresolveContext *ctx, int j, double value, MipPresolveStats *stats) {
  lpdata *lp = ctx->lp;
  for_col(lp, j, [&](int r, double a, int) {
    if (row_dead(lp, r)) return;
    ctx->rhs[r] -= a * value;
    // The column sits at a bound on both sides, so the residuals keep
    // their values and only the counts drop.
    lp->row_nterms[r]--;
    lp->row_nfin_min[r]--;
    lp->row_nfin_max[r]--;
    if (stats) stats->nnz_left--;
  });
  if (ctx->obj[j] != 0.0) lp->obj_const += ctx->obj[j] * value;
  ctx->col_nnz[j] = -1;
  if (ctx->graph && j < ctx->graph->nvars) cgraph_delete_vertex(ctx->graph, j, 1);
}

int remove_fixe_cont(MipPresolveContext *ctx, poststack *ps, int j, MipPresolveStats *stats) {
  int *pi = nullptr;
  double *pr = nullptr;
  if (!reserve(ps, 2, 1, &pi, &pr)) return 0;
  if (stats) stats->cols_left--;
  const double v = ctx->col_lb[j];
  pr[0] = v;
  pi[0] = j;
  pi[1] = POST_FIXED_CONT;
  remove_var(ctx, j, v, stats);
  return 1;
}

namespace {

// Removes integer column j at its value with its record.
int remove_one_int(MipPresolveContext *ctx, poststack *ps, int j, MipPresolveStats *stats) {
  const double v = ctx->col_lb[j];
  if (std::fabs(v) > 2147483645.0) {
    if (!remove_fixe_cont(ctx, ps, j, stats)) return 0;
  } else {
    int *pi = nullptr;
    double *pr = nullptr;
    if (!reserve(ps, 3, 0, &pi, &pr)) return 0;
    pi[0] = static_cast<int>(std::lround(v));
    pi[1] = j;
    pi[2] = POST_FIXED_INT;
    if (stats) stats->cols_left--;
    remove_var(ctx, j, v, stats);
  }
  if (stats) stats->ints_left--;
  if (ctx->bin_mark && ctx->bin_mark[j]) {
    ctx->bin_mark[j] = 0;
    if (stats) stats->bins_left--;
  }
  return 1;
}

}  // namespace

int remove_fixe_int(MipPresolveContext *ctx, poststack *ps, int j, MipPresolveStats *stats, int propagate, int) {
  if (ctx->col_nnz[j] < 0) return 1;
  // A fixed binary with a cost makes the literals in conflict with its
  // value false; those columns are fixed and removed in turn, from a work
  // list rather than by recursion, at most 100 per call.
  std::vector<int> todo{j};
  int fixed = 0;
  cgraph *g = ctx->graph;
  const int n = g ? g->nvars : 0;
  for (size_t k = 0; k < todo.size(); ++k) {
    const int c = todo[k];
    if (ctx->col_nnz[c] < 0) continue;
    const double v = ctx->col_lb[c];
    if (propagate && g && c < n && std::fabs(ctx->obj[c]) > 1e-10 && (v == 0.0 || v == 1.0)) {
      const int holds = v == 1.0 ? c : c + n;
      int first = -1;
      const int32_t *next = nullptr, *target = nullptr;
      cgraph_get_prt_adj_edges(g, holds, &first, &next, &target);
      for (int s = first; s >= 0 && fixed < 100; s = next[s]) {
        const int w = target[s], d = w < n ? w : w - n;
        if (d == c || ctx->col_nnz[d] < 0 || !ctx->int_mark[d] || ctx->col_lb[d] != 0.0 || ctx->col_ub[d] != 1.0)
          continue;
        if (w < n)
          mip_set_col_ub(ctx, d, 0.0);
        else
          mip_set_col_lb(ctx, d, 1.0);
        todo.push_back(d);
        ++fixed;
      }
    }
    if (!remove_one_int(ctx, ps, c, stats)) return 0;
  }
  return 1;
}

// ---- Rows -------------------------------------------------------------------

int delete_row(int irow, MipPresolveContext *ctx, MipPresolveStats *stats) {
  lpdata *lp = ctx->lp;
  if (row_dead(lp, irow)) return 0;
  lp->row_class[irow] = 10;
  lp->row_flags[irow] |= LPD_ROW_REMOVED;
  for_row(lp, irow, [&](int c, double, int) {
    if (ctx->col_nnz[c] < 0) return;
    ctx->col_nnz[c]--;
    if (stats) stats->nnz_left--;
  });
  if (stats) stats->rows_left--;
  return 0;
}

int mip_test_infeas_row(double tol, double eq_tol, const lpdata *lp, int irow) {
  const int type = lp->row_sense[irow];
  if (type == -2) return 0;
  if (lp->row_flags[irow] & (LPD_ROW_REMOVED | LPD_ROW_UNRELIABLE | LPD_ROW_NONLINEAR)) return 0;
  const int n = lp->row_nterms[irow], cmin = lp->row_nfin_min[irow], cmax = lp->row_nfin_max[irow];
  const double rmin = lp->row_res_min[irow], rmax = lp->row_res_max[irow];
  const double tol2 = std::min(tol / 10, 1e-8);
  // NaN residuals are read as violations, never as redundancy.
  if (std::isnan(rmin) || std::isnan(rmax)) return cmin == n || cmax == n ? -1 : 0;
  switch (type) {
    case 0:
      if (cmin != n || cmax != n) return 0;
      if (rmin < rmax - tol || rmin < -tol || rmax > tol) return -1;
      if (n == 0 && std::fabs(rmin - rmax) < eq_tol) return 1;
      return 0;
    case 1:
      if (cmin == n && (rmin < -tol || (cmax == n - 1 && rmin < rmax - tol))) return -1;
      if (cmax == n - 1 && ((cmin == n && std::fabs(rmin - rmax) <= eq_tol) || rmax >= -tol2)) return 1;
      return 0;
    case -1:
      if (cmax == n && (rmax > tol || (cmin == n - 1 && rmin < rmax - tol))) return -1;
      if (cmin == n - 1 && ((cmax == n && std::fabs(rmin - rmax) <= eq_tol) || rmin <= tol2)) return 1;
      return 0;
    default:
      return 0;
  }
}

namespace {

// Fixes column c of a forcing row at value v and removes it when its bounds
// now meet; false when the removal could not push its record.
bool force_fix(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int c, double v) {
  if (v < ctx->col_ub[c]) mip_set_col_ub(ctx, c, v);
  if (v > ctx->col_lb[c]) mip_set_col_lb(ctx, c, v);
  if (ctx->col_lb[c] != ctx->col_ub[c]) return true;
  return ctx->int_mark[c] ? remove_fixe_int(ctx, ps, c, stats, 1, 0) != 0 : remove_fixe_cont(ctx, ps, c, stats) != 0;
}

}  // namespace

int mip_check_if_force_row(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int irow) {
  lpdata *lp = ctx->lp;
  if (lp->row_flags[irow] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR)) return 0;
  const int type = lp->row_sense[irow];
  if (type == -2 || lp->row_nterms[irow] - std::abs(type) < 1) return 0;
  if (lp->row_flags[irow] & LPD_ROW_UNRELIABLE) mip_recompute_row(ctx, irow);
  const double ftol = std::min({1e-6, ctx->feas_tol, 10 * ctx->zero_tol * (std::fabs(ctx->rhs[irow]) + 1)});
  auto coef_ok = [&]() {
    double amin = 1e300, amax = 0;
    for_row(lp, irow, [&](int c, double a, int) {
      if (ctx->col_nnz[c] < 0) return;
      amin = std::min(amin, std::fabs(a));
      amax = std::max(amax, std::fabs(a));
    });
    return amin > 1e-4 && amax <= 1e6;
  };
  // Fixes every live column at the bound of its minimum (or maximum)
  // contribution; the columns are collected first since removal edits the
  // row's record.
  auto force = [&](bool at_min) {
    int cols[64];
    double vals[64];
    int k = 0;
    bool all = true;
    for_row(lp, irow, [&](int c, double a, int) {
      if (ctx->col_nnz[c] < 0) return;
      if (k == 64) {
        all = false;
        return;
      }
      cols[k] = c;
      vals[k] = (a > 0) == at_min ? ctx->col_lb[c] : ctx->col_ub[c];
      ++k;
    });
    if (!all) return 0;
    for (int t = 0; t < k; ++t)
      if (ctx->col_nnz[cols[t]] >= 0 && !force_fix(ctx, ps, stats, cols[t], vals[t])) return 3;
    return k > 0 ? 1 : 0;
  };
  const int n = lp->row_nterms[irow];
  if (type >= 0 && lp->row_nfin_min[irow] == n && std::fabs(lp->row_res_min[irow]) < ftol) {
    mip_recompute_row(ctx, irow);
    if (std::fabs(lp->row_res_min[irow]) < ftol && lp->row_nfin_min[irow] == lp->row_nterms[irow]) {
      if (!coef_ok()) return 0;
      return force(true);
    }
  }
  if (type > 0) return 0;
  if (lp->row_nfin_max[irow] == lp->row_nterms[irow] && std::fabs(lp->row_res_max[irow]) < ftol) {
    if (!coef_ok()) return 0;
    return force(false);
  }
  return 0;
}

int mip_rowclass_irow(MipPresolveContext *ctx, int *infeasible, int irow) {
  lpdata *lp = ctx->lp;
  *infeasible = 0;
  if (lp->row_flags[irow] & LPD_ROW_NONLINEAR) return 18;
  if (lp->row_sense[irow] == -2 || row_dead(lp, irow)) return 10;
  if (lp->row_flags[irow] & LPD_ROW_UNRELIABLE) mip_recompute_row(ctx, irow);
  // The activity tests come before the free-column count: a row whose
  // columns are all fixed may still be violated.
  const int t = mip_test_infeas_row(ctx->feas_tol, ctx->zero_tol, lp, irow);
  if (t < 0) {
    *infeasible = -1;
    return 10;
  }
  if (t > 0) return 10;
  int nfree = 0, nbin = 0, ncont = 0;
  for_row(lp, irow, [&](int c, double, int) {
    if (ctx->col_nnz[c] < 0 || ctx->col_lb[c] == ctx->col_ub[c]) return;
    ++nfree;
    if (!ctx->int_mark[c]) ++ncont;
    else if (ctx->col_lb[c] == 0 && ctx->col_ub[c] == 1) ++nbin;
  });
  if (nfree == 0) {
    // Only fixed columns left: the activity is exact.
    return 10;
  }
  if (nfree == 1) return 11;
  if (ncont == nfree) return 16;
  if (nbin == nfree) return 2;
  return 9;
}

int mip_rowclass(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int *status) {
  lpdata *lp = ctx->lp;
  if (status) *status = 0;
  if (ps)
    for (int j = 0; j < lp->ncols; ++j) {
      if (ctx->col_nnz[j] < 0 || ctx->col_lb[j] != ctx->col_ub[j]) continue;
      if (lp->col_flags && (lp->col_flags[j] & LPD_COL_NONLINEAR)) continue;
      const int ok = ctx->int_mark[j] ? remove_fixe_int(ctx, ps, j, stats, 0, 500) : remove_fixe_cont(ctx, ps, j, stats);
      if (!ok) return 3;
      ctx->nfixed_removed++;
    }
  for (int i = 0; i < lp->nrows; ++i) {
    int inf = 0;
    lp->row_class[i] = static_cast<char>(mip_rowclass_irow(ctx, &inf, i));
    if (inf < 0 && status) *status = -1;
  }
  return 0;
}

int check_for_zero_coefs(MipPresolveContext *ctx, poststack *, MipPresolveStats *stats, int, int) {
  lpdata *lp = ctx->lp;
  int removed = 0;
  for (int i = 0; i < lp->nrows; ++i) {
    if (row_dead(lp, i)) continue;
    bool hit = false;
    for_row(lp, i, [&](int c, double a, int p) {
      if (ctx->col_nnz[c] < 0 || std::fabs(a) > ctx->zero_tol) return;
      lp->arow->val[p] = 0.0;
      for_col(lp, c, [&](int r, double, int q) {
        if (r == i) lp->acol->val[q] = 0.0;
      });
      ctx->col_nnz[c]--;
      if (stats) stats->nnz_left--;
      hit = true;
      ++removed;
    });
    if (hit) mip_recompute_row(ctx, i);
  }
  return removed;
}
