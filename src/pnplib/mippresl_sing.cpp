// MIP presolve reductions on short structures: singleton columns (dual
// fixing, implied-free substitution, a column as its equality's slack),
// singleton rows and bound propagation on short rows, two-term equalities
// (doubleton elimination), the elimination records they push, and the
// simple pass of the presolve loop that runs them over the whole model.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/cgraph.h"
#include "clib/base/model.h"
#include "pnplib/mippre_iter.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"
#include "varko.h"

// The walks and bound tests shared by the presolve sources.
using namespace mippre;

namespace {

inline bool is_int(const MipPresolveContext *ctx, int j) { return ctx->int_mark[j] != 0; }
inline int structural(const lpdata *lp, int r) { return lp->row_nterms[r] - std::abs(lp->row_sense[r]); }

void refresh(MipPresolveContext *ctx, int r) {
  if (ctx->lp->row_flags[r] & LPD_ROW_UNRELIABLE) mip_recompute_row(ctx, r);
}

void copy_bounds(const MipPresolveContext *ctx, int j, double *new_lb, double *new_ub) {
  if (!new_lb || !new_ub) return;
  new_lb[j] = ctx->col_lb[j];
  new_ub[j] = ctx->col_ub[j];
}

// Removes column j whose bounds meet; false when the record fails.
bool remove_fixed(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int j) {
  if (ctx->col_nnz[j] < 0) return true;
  if (ctx->col_ub[j] != ctx->col_lb[j]) mip_set_col_ub(ctx, j, ctx->col_lb[j]);
  return is_int(ctx, j) ? remove_fixe_int(ctx, ps, j, stats, 1, 0) != 0 : remove_fixe_cont(ctx, ps, j, stats) != 0;
}

// Counters of a column that leaves the model by substitution.
void count_col_gone(MipPresolveContext *ctx, MipPresolveStats *stats, int j) {
  stats->cols_left--;
  if (is_int(ctx, j)) {
    stats->ints_left--;
    if (ctx->bin_mark[j]) {
      ctx->bin_mark[j] = 0;
      stats->bins_left--;
    }
  }
  if (ctx->graph && j < ctx->graph->nvars) cgraph_delete_vertex(ctx->graph, j, 1);
  ctx->col_nnz[j] = -1;
  ctx->changed = 1;
}

// Bounds of column j implied by row r alone (a its coefficient); each
// present or not.
void implied_by_row(const MipPresolveContext *ctx, int r, int j, double a, bool *has_l, double *l, bool *has_u,
                    double *u) {
  const lpdata *lp = ctx->lp;
  mippre::implied_by_record(lp->row_nterms[r], lp->row_nfin_min[r], lp->row_nfin_max[r], lp->row_res_min[r],
                            lp->row_res_max[r], ctx->col_lb[j], ctx->col_ub[j], a, has_l, l, has_u, u);
}

// Rounding of integer bounds with a tolerance: an integer within itol of v
// counts as reaching it.
double ceil_t(double v, double itol) {
  const double f = std::floor(v);
  return f < v - itol ? f + 1 : f;
}
double floor_t(double v, double itol) {
  const double f = std::floor(v);
  return f + 1 < v + itol ? f + 1 : f;
}

}  // namespace

// ---- Records ------------------------------------------------------------------

int store_elimination_row(MipPresolveContext *ctx, poststack *ps, int irow, int j, MipPresolveStats *stats,
                          int dec_counts, int substitute_obj) {
  lpdata *lp = ctx->lp;
  double a_j = 0.0;
  std::vector<int> cols;
  std::vector<double> vals;
  for_row(lp, irow, [&](int k, double a, int) {
    if (k == j) a_j = a;
    else if (ctx->col_nnz[k] >= 0) {
      cols.push_back(k);
      vals.push_back(a);
    }
  });
  if (a_j == 0.0) return 0;
  if (!store_elimination_row2(ctx, ps, static_cast<int>(cols.size()), cols.data(), vals.data(), j, ctx->rhs[irow], a_j))
    return 0;
  for_row(lp, irow, [&](int k, double, int) {
    if (ps->col_mark && k < lp->ncols) ps->col_mark[k] |= 0x40;
  });
  const double y = ctx->obj[j] / a_j;
  for (size_t q = 0; q < cols.size(); ++q) {
    if (substitute_obj) ctx->obj[cols[q]] -= vals[q] * y;
    if (dec_counts) {
      ctx->col_nnz[cols[q]]--;
      if (stats) stats->nnz_left--;
    }
  }
  return 1;
}

int store_elimination_row2(MipPresolveContext *ctx, poststack *ps, int count, const int *cols, const double *vals,
                           int j, double rhs_value, double a_j) {
  if (!ps || count < 0 || (count > 0 && (!cols || !vals))) return 0;
  const int jj = j < 0 ? ~j : j;
  int n = 0;
  for (int q = 0; q < count; ++q)
    if (cols[q] != jj && vals[q] != 0.0) ++n;
  int *pi = get_post_stack_ispace(ps, n + 4);
  if (!pi) return 0;
  double *pr = get_post_stack_rspace(ps, n + 4);
  if (!pr) {
    release_post_stack_ispace(ps, n + 4);
    return 0;
  }
  if (ctx && ctx->graph && jj < ctx->graph->nvars) cgraph_delete_vertex(ctx->graph, jj, 1);
  int k = 0;
  for (int q = 0; q < count; ++q) {
    if (ps->col_mark && cols[q] >= 0) ps->col_mark[cols[q]] |= 0x40;
    if (cols[q] == jj || vals[q] == 0.0) continue;
    pi[k] = cols[q];
    pr[k] = vals[q];
    ++k;
  }
  pi[n] = n;
  pi[n + 1] = 0;
  pi[n + 2] = jj;
  pi[n + 3] = POST_ELIM_ROW;
  pr[n] = a_j;
  pr[n + 1] = rhs_value;
  pr[n + 2] = ctx ? ctx->col_lb[jj] : -1e30;
  pr[n + 3] = ctx ? ctx->col_ub[jj] : 1e30;
  if (ps->col_mark) ps->col_mark[jj] |= 0x40;
  return 1;
}

// ---- Integer data of a row and promotion to integer ---------------------------

int test_row_int_data(double tol, double int_eps, const MipPresolveContext *ctx, const char *implied, double *a_min,
                      int irow, int skip_col, int *n_implied) {
  const lpdata *lp = ctx->lp;
  *a_min = 1.0;
  if (n_implied) *n_implied = 0;
  if (nonlinear_row(lp, irow)) return 0;
  double amin = 1.0;
  int ncount = 0, nint = 0, nimp = 0;
  bool huge = false;
  for_row(lp, irow, [&](int k, double a, int) {
    if (huge || k == skip_col || ctx->col_nnz[k] < 0 || std::fabs(a) <= tol) return;
    if (std::fabs(a) > 1e8) {
      huge = true;
      return;
    }
    amin = std::min(amin, std::fabs(a));
    ++ncount;
    if (is_int(ctx, k)) ++nint;
    else if (implied && implied[k]) {
      ++nint;
      ++nimp;
    }
  });
  if (n_implied) *n_implied = nimp;
  if (huge || ncount == 0 || nint != ncount) return 0;
  bool ok = true, all_equal = true;
  for_row(lp, irow, [&](int k, double a, int) {
    if (!ok || k == skip_col || ctx->col_nnz[k] < 0) return;
    const double q = std::fabs(a) / amin;
    const double m = std::trunc(int_eps + q);
    if (q > 1e8 || std::fabs(q - m) > (std::fabs(m) + 1) * tol) ok = false;
    if (std::fabs(std::fabs(a) - amin) > tol) all_equal = false;
  });
  if (!ok) return 0;
  *a_min = amin;
  return all_equal ? 2 : 1;
}

int mip_make_j_int(int j, MipPresolveContext *ctx, poststack *, MipPresolveStats *stats) {
  if (is_int(ctx, j) || ctx->col_nnz[j] < 0) return 0;
  const double itol = std::max(ctx->int_tol, 1e-6), ftol = std::max(ctx->feas_tol, 1e-5);
  double l = ctx->col_lb[j], u = ctx->col_ub[j];
  if (l <= -1e8 || (u >= 1e8 && u < 1e30)) return 0;
  // Bounds round inward; a bound within ftol of an integer keeps it.
  double nl = std::floor(l >= 0 ? l : l + itol);
  if (l >= nl + ftol) nl += 1;
  if (nl > l) mip_set_col_lb(ctx, j, nl);
  if (nl > u + 0.5) return -1;
  if (u < 1e8) {
    double nu = std::floor(u + itol);
    if (u >= nu + 1 - ftol) nu += 1;
    if (nu < u) mip_set_col_ub(ctx, j, nu);
    if (ctx->col_lb[j] > ctx->col_ub[j] + 0.5) return -1;
  }
  l = ctx->col_lb[j];
  u = ctx->col_ub[j];
  if (l == u) return 0;
  ctx->int_mark[j] = 1;
  stats->ints_left++;
  if (l == 0 && u == 1 && !ctx->bin_mark[j]) {
    ctx->bin_mark[j] = 1;
    stats->bins_left++;
  }
  ctx->changed = 1;
  return 1;
}

// ---- Duplicate checks (answer nothing found) --------------------------------------

int mippre_check_dup_sing(MipPresolveContext *, poststack *, MipPresolveStats *, int, const int *) { return 0; }
int mip_check_j_dup_row2(MipPresolveContext *, int, poststack *, MipPresolveStats *, double *, double *) { return 0; }

// ---- Singleton columns ------------------------------------------------------------

namespace {

// Integer column j may leave through row r only when the row's data keep it
// integral: rhs/a integral, every coefficient equal to |a|, and at most one
// continuous column, which then becomes integer. 1 yes, 0 no, or a status.
int int_substitution_ok(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int r, int j, double a) {
  lpdata *lp = ctx->lp;
  const double q = ctx->rhs[r] / a;
  if (std::fabs(q) >= 1e8 || std::fabs(q - std::round(q)) > ctx->zero_tol) return 0;
  // Continuous columns count as integer for the test; more than one of them
  // refuses it.
  std::vector<char> imp;
  int first_cont = -1, ncont = 0;
  for_row(lp, r, [&](int k, double, int) {
    if (ctx->col_nnz[k] < 0 || is_int(ctx, k)) return;
    if (first_cont < 0) first_cont = k;
    ++ncont;
  });
  if (ncont > 1) return 0;
  if (ncont == 1) {
    imp.assign(static_cast<size_t>(lp->ncols), 0);
    imp[first_cont] = 1;
  }
  double amin = 1;
  int nimp = 0;
  if (test_row_int_data(ctx->zero_tol, ctx->int_tol, ctx, imp.empty() ? nullptr : imp.data(), &amin, r, -1, &nimp) !=
          2 ||
      std::fabs(amin - std::fabs(a)) > ctx->zero_tol)
    return 0;
  if (nimp == 0) return 1;
  const int k = first_cont;
  if (nonlinear_col(lp, k)) return 0;
  const double range = ctx->col_ub[k] - ctx->col_lb[k];
  if (range > std::max(ctx->col_ub[j] - ctx->col_lb[j], 1.5)) return 0;
  const int st = mip_make_j_int(k, ctx, ps, stats);
  if (st < 0 || st > 2) return st;
  return st == 1 ? 1 : 0;
}

// Path B: dual fixing of a column of at most 20 entries by its locks.
int dual_fix_short_col(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int j) {
  lpdata *lp = ctx->lp;
  if (ctx->col_nnz[j] > 20 || nonlinear_col(lp, j)) return 0;
  int up = 0, down = 0;
  bool eq = false;
  for_col(lp, j, [&](int r, double b, int) {
    if (row_dead(lp, r) || eq) return;
    const int s = lp->row_sense[r];
    if (s == 0) eq = true;
    else if (s == -2) return;
    else if (b * s > 0) ++up;
    else ++down;
  });
  if (eq) return 0;
  const double sc = ctx->obj[j] * lp->obj_sense;
  if (up > 0 && down > 0) return 0;
  if (down == 0 && sc > -ctx->zero_tol) {
    // Only up-locks: the column goes to its lower bound.
    if (!lb_fin(ctx->col_lb[j])) return std::fabs(ctx->obj[j]) <= ctx->zero_tol ? 0 : kPreUnbounded;
    mip_set_col_ub(ctx, j, ctx->col_lb[j]);
  } else if (up == 0 && sc < ctx->zero_tol) {
    if (!ub_fin(ctx->col_ub[j])) return std::fabs(ctx->obj[j]) <= ctx->zero_tol ? 0 : kPreUnbounded;
    mip_set_col_lb(ctx, j, ctx->col_ub[j]);
  } else {
    return 0;
  }
  return remove_fixed(ctx, ps, stats, j) ? kPreChanged2 : kPreNoRoom;
}

}  // namespace

int mip_check_singleton_col(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int allow_elim, int j,
                            int check_dup, double *new_lb, double *new_ub) {
  lpdata *lp = ctx->lp;
  if (j < 0 || j >= lp->ncols || ctx->col_nnz[j] < 0) return 0;
  if (ctx->col_nnz[j] != 1) return dual_fix_short_col(ctx, ps, stats, j);
  if (nonlinear_col(lp, j)) return 0;
  int r = -1;
  double a = 0;
  for_col(lp, j, [&](int i, double v, int) {
    if (!row_dead(lp, i) && r < 0) {
      r = i;
      a = v;
    }
  });
  if (r < 0 || nonlinear_row(lp, r) || std::fabs(a) <= ctx->zero_tol || lp->row_sense[r] == -2) return 0;
  refresh(ctx, r);
  const double lb = ctx->col_lb[j], ub = ctx->col_ub[j], c = ctx->obj[j];
  const int sigma = lp->obj_sense;
  int flags = 0;
  if (lb <= -LPD_FIN) flags |= 2;
  if (ub >= LPD_FIN) flags |= 4;
  bool hl = false, hu = false;
  double il = 0, iu = 0;
  implied_by_row(ctx, r, j, a, &hl, &il, &hu, &iu);
  if (hl && il >= lb && (il >= -1e8 || il >= lb / 1e8) && (!new_lb || il > lb + (std::fabs(il) + 1) * 1e-5))
    flags |= 2;
  if (hu && iu <= ub && (iu <= 1e8 || iu <= ub / 1e8) && (!new_ub || iu < ub - (std::fabs(iu) + 1) * 1e-5))
    flags |= 4;

  // Dual arguments on an inequality: the column only loosens or only
  // tightens the row, and its cost says which way it goes.
  const int s = lp->row_sense[r];
  if (s != 0) {
    const double sc = sigma * c;
    bool fix = false;
    double at = 0;
    if (s * a > 0) {
      if (sc < 0) {
        if (!is_int(ctx, j) && !ub_fin(ub)) {
          lp->row_sense[r] = 0;
          ctx->changed = 1;
          mip_recompute_row(ctx, r);
        }
      } else if (!lb_fin(lb)) {
        if (std::fabs(c) > ctx->zero_tol) return kPreUnbounded;
      } else {
        fix = true;
        at = lb;
      }
    } else {
      if (sc > 0) {
        if (!is_int(ctx, j) && !lb_fin(lb)) {
          lp->row_sense[r] = 0;
          ctx->changed = 1;
          mip_recompute_row(ctx, r);
        }
      } else if (!ub_fin(ub)) {
        if (std::fabs(c) > ctx->zero_tol) return kPreUnbounded;
      } else {
        fix = true;
        at = ub;
      }
    }
    if (fix) {
      if (at != lb) mip_set_col_lb(ctx, j, at);
      if (at != ub) mip_set_col_ub(ctx, j, at);
      copy_bounds(ctx, j, new_lb, new_ub);
      return remove_fixed(ctx, ps, stats, j) ? kPreChanged2 : kPreNoRoom;
    }
  }
  const int s2 = lp->row_sense[r];

  // Implied free: the column absorbs its row.
  if ((flags & 6) == 6) {
    int ok = 1;
    if (is_int(ctx, j)) ok = int_substitution_ok(ctx, ps, stats, r, j, a);
    if (ok < 0 || ok > 2) return ok;
    if (ok == 1) {
      if (new_lb)
        for_row(lp, r, [&](int k, double b, int) {
          if (k == j || ctx->col_nnz[k] < 0) return;
          const bool lf = lb_fin(ctx->col_lb[k]), uf = ub_fin(ctx->col_ub[k]);
          if (b * a < 0 || (lf && uf)) copy_bounds(ctx, k, new_lb, new_ub);
        });
      const double y = -c / a;
      if ((sigma * y < 0 && s2 > 0) || (sigma * y > 0 && s2 < 0)) return kPreUnbounded;
      if (!store_elimination_row(ctx, ps, r, j, stats, 1, 1)) return kPreNoRoom;
      stats->rows_left--;
      stats->nnz_left--;
      count_col_gone(ctx, stats, j);
      lp->row_flags[r] |= LPD_ROW_REMOVED;
      lp->row_class[r] = 10;
      lp->obj_const -= ctx->rhs[r] * y;
      return kPreChanged2;
    }
  }

  if (structural(lp, r) == 2 && s2 == 0) {
    const int st = mip_eli_doubleton(ctx, ps, stats, r, new_lb, new_ub, 1);
    if (st < 0 || st > 2) return st;
    if (st) return kPreChanged2;
  }

  // The column as the slack of its equality.
  if (s2 == 0 && flags && (lb_fin(lb) || ub_fin(ub)) && allow_elim && std::fabs(c) < 1e8) {
    int ok = 1;
    if (is_int(ctx, j)) ok = int_substitution_ok(ctx, ps, stats, r, j, a);
    if (ok < 0 || ok > 2) return ok;
    int sense = 0;
    double at = 0;
    if ((lb > -1e8 && (flags & 4) && a > 0) || (ub < 1e8 && (flags & 2) && a < 0)) {
      sense = 1;
      at = a > 0 ? lb : ub;
    } else if ((lb > -1e8 && (flags & 4) && a < 0) || (ub < 1e8 && (flags & 2) && a > 0)) {
      sense = -1;
      at = a < 0 ? lb : ub;
    }
    if (ok == 1 && sense != 0) {
      if (!store_elimination_row(ctx, ps, r, j, stats, 0, 1)) return kPreNoRoom;
      lp->obj_const += c * ctx->rhs[r] / a;
      stats->nnz_left--;
      count_col_gone(ctx, stats, j);
      lp->row_sense[r] = sense;
      ctx->rhs[r] -= a * at;
      lp->row_flags[r] &= ~LPD_ROW_TIGHT_EQ;
      mip_recompute_row(ctx, r);
      return kPreChanged2;
    }
  }

  if (check_dup && lp->row_nterms[r] <= 1000) {
    std::vector<int> cols;
    for_row(lp, r, [&](int k, double, int) {
      if (ctx->col_nnz[k] == 1 && std::fabs(ctx->col_lb[k] - ctx->col_ub[k]) > ctx->zero_tol) cols.push_back(k);
    });
    if (cols.size() >= 2 && cols.size() <= 99) {
      const int st = mippre_check_dup_sing(ctx, ps, stats, static_cast<int>(cols.size()), cols.data());
      if (st < 0 || st > 2) return st;
      if (st) return kPreChanged2;
    }
  }
  return 0;
}

// ---- Doubletons ---------------------------------------------------------------------

int test_new_el(double c, int n, double a_max, double tol, double tol_small, double big) {
  const double ac = std::fabs(c);
  if (ac < tol * std::min(1.0, std::sqrt(tol) * a_max)) return 2;
  if (ac < tol_small * std::min(1.0, a_max)) return 0;
  if (ac < big * std::max(a_max, 10.0)) return 1;
  if (n <= 3 && ac <= 1e8) return 1;
  return 0;
}

namespace {

// Position of column k in row r of the row-wise matrix, or -1.
int row_pos(const lpdata *lp, int r, int k) {
  const lmat *A = lp->arow;
  for (int p = A->adjlist[r]; p < A->adjlist[r + 1]; ++p)
    if (mippre::plain(A->ind[p]) == k) return p;
  return -1;
}
int col_pos(const lpdata *lp, int k, int r) {
  const lmat *A = lp->acol;
  for (int p = A->adjlist[k]; p < A->adjlist[k + 1]; ++p)
    if (mippre::plain(A->ind[p]) == r) return p;
  return -1;
}

// Moves the entry at position p of vector v to its place in index order.
void settle(lmat *A, int v, int p) {
  const int b = A->adjlist[v], e = A->adjlist[v + 1];
  while (p > b && mippre::plain(A->ind[p - 1]) > mippre::plain(A->ind[p])) {
    std::swap(A->ind[p - 1], A->ind[p]);
    std::swap(A->val[p - 1], A->val[p]);
    --p;
  }
  while (p + 1 < e && mippre::plain(A->ind[p + 1]) < mippre::plain(A->ind[p])) {
    std::swap(A->ind[p + 1], A->ind[p]);
    std::swap(A->val[p + 1], A->val[p]);
    ++p;
  }
}

// Integer o with r * x_o integral: the smallest admissible value at or
// above lo and the largest at or below hi (hi only below 1000).
int tighten_for_ratio(MipPresolveContext *ctx, int o, double ratio, double itol10) {
  auto fits = [&](double v) {
    const double t = ratio * v;
    return std::fabs(t - std::round(t)) <= itol10;
  };
  const double lo = ctx->col_lb[o], hi = ctx->col_ub[o];
  int changed = 0;
  if (lo > 0 && lo < 1e8) {
    double v = lo;
    int steps = 0;
    while (!fits(v) && v <= hi && ++steps < 100000) v += 1;
    if (v > hi || steps >= 100000) return kPreInfeasible;
    if (v > lo) {
      mip_set_col_lb(ctx, o, v);
      changed = 1;
    }
  }
  if (hi > 0 && hi < 1000) {
    double v = hi;
    while (!fits(v) && v >= ctx->col_lb[o]) v -= 1;
    if (v < ctx->col_lb[o]) return kPreInfeasible;
    if (v < hi) {
      mip_set_col_ub(ctx, o, v);
      changed = 1;
    }
  }
  return changed;
}

}  // namespace

namespace {

bool binary_col(const MipPresolveContext *ctx, int k) {
  return is_int(ctx, k) && ctx->col_lb[k] == 0 && ctx->col_ub[k] == 1;
}

// Fixes binary k so that its literal (x_k when positive, else 1 - x_k) is
// `value`, and removes it.
bool fix_literal(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int k, bool positive, int value,
                 double *new_lb, double *new_ub) {
  if (ctx->col_nnz[k] < 0) return true;
  const double v = positive ? value : 1 - value;
  if (v > ctx->col_lb[k]) mip_set_col_lb(ctx, k, v);
  if (v < ctx->col_ub[k]) mip_set_col_ub(ctx, k, v);
  copy_bounds(ctx, k, new_lb, new_ub);
  return remove_fixed(ctx, ps, stats, k);
}

// A row whose live columns are binaries with coefficients of one magnitude
// c and whose complemented right-hand side is 1: a sum of literals at most
// one. *t is +1 for a less-or-equal row, -1 for a greater-or-equal one.
bool gub_row(const MipPresolveContext *ctx, int r, int *t) {
  const lpdata *lp = ctx->lp;
  const int s = lp->row_sense[r];
  if (s != 1 && s != -1) return false;
  double c0 = 0;
  int neg = 0;
  bool ok = true;
  for_row(lp, r, [&](int k, double a, int) {
    if (!ok || ctx->col_nnz[k] < 0) return;
    if (!binary_col(ctx, k)) ok = false;
    if (c0 == 0) c0 = std::fabs(a);
    if (std::fabs(std::fabs(a) - c0) > ctx->zero_tol) ok = false;
    if (s * a < 0) ++neg;
  });
  if (!ok || c0 == 0) return false;
  *t = s;
  return std::fabs(s * ctx->rhs[r] / c0 + neg - 1) <= ctx->zero_tol;
}

}  // namespace

int mip_doubleton_sparse(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int i, double *new_lb,
                         double *new_ub) {
  lpdata *lp = ctx->lp;
  if (row_dead(lp, i) || nonlinear_row(lp, i) || lp->row_sense[i] != 0 || lp->row_nterms[i] != 2) return 0;
  int cols[2] = {-1, -1}, nc = 0;
  double a[2] = {0, 0};
  for_row(lp, i, [&](int k, double v, int) {
    if (ctx->col_nnz[k] < 0 || nc >= 2) return;
    cols[nc] = k;
    a[nc] = v;
    ++nc;
  });
  if (nc != 2 || !binary_col(ctx, cols[0]) || !binary_col(ctx, cols[1]) ||
      std::fabs(std::fabs(a[0]) - std::fabs(a[1])) > ctx->zero_tol)
    return 0;
  // u has the fewer entries.
  const int pu = ctx->col_nnz[cols[1]] < ctx->col_nnz[cols[0]] ? 1 : 0;
  const int u = cols[pu], v = cols[1 - pu];
  const double scale = std::fabs(a[0]);
  const double au = a[pu] / scale, av = a[1 - pu] / scale;
  const double beta = ctx->rhs[i] / scale + (au < 0) + (av < 0);
  if (beta <= ctx->zero_tol) {
    // Both literals are 0.
    if (!fix_literal(ctx, ps, stats, u, au > 0, 0, new_lb, new_ub) ||
        !fix_literal(ctx, ps, stats, v, av > 0, 0, new_lb, new_ub))
      return kPreNoRoom;
    delete_row(i, ctx, stats);
    return kPreChanged;
  }
  if (std::fabs(beta - 1) > ctx->zero_tol) return 0;
  // Exactly one of the literals L_u, L_v holds.
  std::vector<std::pair<int, double>> rows_u;
  for_col(lp, u, [&](int r, double g, int) {
    if (r != i && !row_dead(lp, r) && !nonlinear_row(lp, r)) rows_u.emplace_back(r, g);
  });
  int changed = 0;
  for (auto [r2, g] : rows_u) {
    if (row_dead(lp, r2) || ctx->col_nnz[u] < 0 || ctx->col_nnz[v] < 0) break;
    double gv = 0;
    for_row(lp, r2, [&](int k, double c, int) {
      if (k == v) gv = c;
    });
    if (gv == 0.0) continue;
    int t = 0;
    if (gub_row(ctx, r2, &t)) {
      // r2's literal of u is L_u when t g has the sign of au.
      const bool same_u = (t * g > 0) == (au > 0), same_v = (t * gv > 0) == (av > 0);
      if (same_u == same_v) {
        // One of r2's two literals holds: every other literal of r2 is 0.
        std::vector<std::pair<int, double>> others;
        for_row(lp, r2, [&](int k, double c, int) {
          if (k != u && k != v && ctx->col_nnz[k] >= 0) others.emplace_back(k, c);
        });
        for (auto [k, c] : others)
          if (!fix_literal(ctx, ps, stats, k, t * c > 0, 0, new_lb, new_ub)) return kPreNoRoom;
        changed |= !others.empty();
      } else {
        // r2 holds one literal and the complement of the other: the literal
        // that appears as in row i is 0, the other 1.
        const bool u_zero = same_u;
        if (!fix_literal(ctx, ps, stats, u, au > 0, u_zero ? 0 : 1, new_lb, new_ub) ||
            !fix_literal(ctx, ps, stats, v, av > 0, u_zero ? 1 : 0, new_lb, new_ub))
          return kPreNoRoom;
        return kPreChanged;
      }
    } else if (std::fabs(gv - av * g / au) <= ctx->zero_tol) {
      // The two terms of r2 add up to the constant g b / a_u.
      const double k0 = g * (ctx->rhs[i] / scale) / au;
      for (int col : {u, v}) {
        for_row(lp, r2, [&](int k, double, int p) {
          if (k == col) lp->arow->val[p] = 0.0;
        });
        for_col(lp, col, [&](int r, double, int p) {
          if (r == r2) lp->acol->val[p] = 0.0;
        });
        ctx->col_nnz[col]--;
        stats->nnz_left--;
      }
      ctx->rhs[r2] -= k0;
      lp->row_class[r2] = 9;
      mip_recompute_row(ctx, r2);
      changed = 1;
    }
  }
  return changed ? kPreChanged : 0;
}

int mip_eli_doubleton(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int i, double *new_lb,
                      double *new_ub, int check_dup) {
  lpdata *lp = ctx->lp;
  if (row_dead(lp, i) || nonlinear_row(lp, i) || lp->row_sense[i] != 0 || lp->row_nterms[i] != 2) return 0;
  int e = -1, o = -1;
  double a_e = 0, a_o = 0;
  int cand[2] = {-1, -1};
  double cv[2] = {0, 0};
  int nc = 0;
  for_row(lp, i, [&](int k, double a, int) {
    if (ctx->col_nnz[k] < 0 || nc >= 2) return;
    cand[nc] = k;
    cv[nc] = a;
    ++nc;
  });
  if (nc != 2 || nonlinear_col(lp, cand[0]) || nonlinear_col(lp, cand[1])) return 0;
  for (int want : {1, 2}) {
    for (int t = 0; t < 2 && e < 0; ++t)
      if (ctx->col_nnz[cand[t]] == want) {
        e = cand[t];
        a_e = cv[t];
        o = cand[1 - t];
        a_o = cv[1 - t];
      }
    if (e >= 0) break;
  }
  if (e < 0) return mip_doubleton_sparse(ctx, ps, stats, i, new_lb, new_ub);
  const double b = ctx->rhs[i];
  if (std::fabs(a_o) > 5 * std::fabs(a_e) + 1) return 0;
  const double itol10 = std::max(10 * ctx->int_tol, 1e-5);
  if (is_int(ctx, e)) {
    if (!is_int(ctx, o)) return 0;
    const double ratio = std::fabs(a_o / a_e), q = b / a_e;
    if (ratio > 1e8 || std::fabs(q) > 1e8) return 0;
    const bool r_int = std::fabs(ratio - std::round(ratio)) <= ctx->zero_tol;
    const bool q_int = std::fabs(q - std::round(q)) <= ctx->zero_tol;
    if (!q_int) return 0;
    if (!r_int) {
      // Only the values of x_o that keep x_e integral remain.
      const int st = tighten_for_ratio(ctx, o, ratio, itol10);
      if (st) copy_bounds(ctx, o, new_lb, new_ub);
      return st;
    }
  }
  // Range of x_o through the row from e's bounds.
  const double le = ctx->col_lb[e], ue = ctx->col_ub[e];
  bool has_lo = false, has_hi = false;
  double lo = 0, hi = 0;
  {
    const bool lf = le > -LPD_INF, uf = ue < LPD_INF;
    // b - a_e x_e over [le, ue]: its largest value comes from the bound
    // that makes a_e x_e smallest.
    const bool max_from_l = a_e > 0;
    bool has_max = max_from_l ? lf : uf, has_min = max_from_l ? uf : lf;
    const double vmax = b - a_e * (max_from_l ? le : ue), vmin = b - a_e * (max_from_l ? ue : le);
    if (a_o > 0) {
      has_hi = has_max;
      hi = vmax / a_o;
      has_lo = has_min;
      lo = vmin / a_o;
    } else {
      has_hi = has_min;
      hi = vmin / a_o;
      has_lo = has_max;
      lo = vmax / a_o;
    }
  }
  if (is_int(ctx, o) && ((has_hi && hi > 1e8) || (has_lo && lo < -1e8))) return 0;
  const double lb_o = ctx->col_lb[o], ub_o = ctx->col_ub[o];
  // The second row of e, when it has one.
  int r2 = -1;
  double a_e2 = 0, a_o2 = 0, cnew = 0;
  if (ctx->col_nnz[e] == 2) {
    for_col(lp, e, [&](int r, double a, int) {
      if (r != i && !row_dead(lp, r) && r2 < 0) {
        r2 = r;
        a_e2 = a;
      }
    });
    if (r2 < 0 || nonlinear_row(lp, r2)) return 0;
    double a_max = 0;
    const int p_o2 = row_pos(lp, r2, o);
    if (p_o2 >= 0) a_o2 = lp->arow->val[p_o2];
    if (lp->row_nterms[r2] > 5000) {
      a_max = std::max(1.0, std::fabs(a_o2));
    } else {
      for_row(lp, r2, [&](int k, double a, int) {
        if (ctx->col_nnz[k] > 0) a_max = std::max(a_max, std::fabs(a));
      });
    }
    cnew = a_o2 - a_o * a_e2 / a_e;
    if (std::fabs(cnew) < ctx->zero_tol) cnew = 0;
    if (!test_new_el(cnew, lp->row_nterms[r2], a_max, ctx->zero_tol, 1000 * ctx->zero_tol, 100)) return 0;
    const double rl = has_lo ? std::max(lb_o, lo) : lb_o, rh = has_hi ? std::min(ub_o, hi) : ub_o;
    const bool fl = has_lo || lb_fin(lb_o), fh = has_hi || ub_fin(ub_o);
    if (fl && fh && rh - rl > 1000) {
      if (!(rl >= std::max(lb_o, 10 * le) && rh <= std::min(ub_o, 10 * ue) && rh - rl <= 1e6)) return 0;
    } else if (!fl && fh) {
      if (!ub_fin(ub_o) && has_hi && hi > 1000) return 0;
    } else if (fl && !fh) {
      if (has_lo && !lb_fin(lb_o) && lo < -1000) return 0;
    }
  }
  // o can take e's place in r2 only through the slot of row i in its column.
  if (r2 >= 0 && cnew != 0.0 && col_pos(lp, o, r2) < 0 && (col_pos(lp, o, i) < 0 || row_pos(lp, r2, e) < 0)) return 0;
  if ((has_lo && lo > lb_o && lo <= -1e8) || (has_hi && hi < ub_o && hi >= 1e8)) {
    if (check_dup) {
      const int k = ctx->col_nnz[e] >= ctx->col_nnz[o] ? e : o;
      const int st = mip_check_j_dup_row2(ctx, k, ps, stats, new_lb, new_ub);
      if (st < 0 || st > 2) return st;
    }
    return 0;
  }
  // The kept column takes e's bounds through the row; integer bounds round
  // inward so that x_e stays inside its own bounds.
  if (is_int(ctx, o)) {
    if (has_lo) {
      const double m = std::ceil(lo - ctx->int_tol);
      if (m > ctx->col_lb[o]) mip_set_col_lb(ctx, o, m);
    }
    if (has_hi) {
      const double m = std::floor(hi + ctx->int_tol);
      if (m < ctx->col_ub[o]) mip_set_col_ub(ctx, o, m);
    }
  } else {
    if (has_lo && lo > ctx->col_lb[o]) mip_set_col_lb(ctx, o, lo);
    if (has_hi && hi < ctx->col_ub[o]) mip_set_col_ub(ctx, o, hi);
  }
  copy_bounds(ctx, o, new_lb, new_ub);
  copy_bounds(ctx, e, new_lb, new_ub);
  if (ctx->col_lb[o] > ctx->col_ub[o] + ctx->feas_tol) return kPreInfeasible;
  if (ctx->col_lb[o] > ctx->col_ub[o]) mip_set_col_ub(ctx, o, ctx->col_lb[o]);

  // Elimination of e through row i.
  const double c_e = ctx->obj[e];
  if (!store_elimination_row(ctx, ps, i, e, stats, 0, 1)) return kPreNoRoom;
  delete_row(i, ctx, stats);
  count_col_gone(ctx, stats, e);
  lp->obj_const += c_e * b / a_e;
  // Row i is gone: its entries in the row copy no longer count.
  const int p_oi = col_pos(lp, o, i);
  if (r2 >= 0) {
    const double delta = b * a_e2 / a_e;
    ctx->rhs[r2] -= delta;
    const int pe_r = row_pos(lp, r2, e), pe_c = col_pos(lp, e, r2);
    const int po_r = row_pos(lp, r2, o), po_c = col_pos(lp, o, r2);
    if (pe_c >= 0) lp->acol->val[pe_c] = 0.0;
    if (po_r < 0 || po_c < 0 || lp->acol->val[po_c] == 0.0) {
      if (cnew == 0.0 || p_oi < 0 || pe_r < 0) {
        if (pe_r >= 0) lp->arow->val[pe_r] = 0.0;
        stats->nnz_left--;
      } else {
        // o takes e's slot in the row and the slot of the deleted row i in
        // its column.
        lp->arow->ind[pe_r] = o;
        lp->arow->val[pe_r] = cnew;
        settle(lp->arow, r2, pe_r);
        lp->acol->ind[p_oi] = r2;
        lp->acol->val[p_oi] = cnew;
        settle(lp->acol, o, p_oi);
        const int pri = row_pos(lp, i, o);
        if (pri >= 0) lp->arow->val[pri] = 0.0;
        ctx->col_nnz[o]++;
      }
    } else {
      if (pe_r >= 0) lp->arow->val[pe_r] = 0.0;
      stats->nnz_left--;
      lp->arow->val[po_r] = cnew;
      lp->acol->val[po_c] = cnew;
      if (cnew == 0.0) {
        ctx->col_nnz[o]--;
        stats->nnz_left--;
      }
    }
    lp->row_flags[r2] &= ~LPD_ROW_INTCOEF;
    lp->row_class[r2] = 9;
    mip_recompute_row(ctx, r2);
    if (lp->row_nterms[r2] < 1000) {
      int inf = 0;
      const int cls = mip_rowclass_irow(ctx, &inf, r2);
      if (inf < 0) return kPreInfeasible;
      lp->row_class[r2] = static_cast<char>(cls);
      if (cls == 10) delete_row(r2, ctx, stats);
    }
  }
  if (ctx->col_nnz[o] >= 0 && std::fabs(ctx->col_lb[o] - ctx->col_ub[o]) < ctx->zero_tol &&
      !remove_fixed(ctx, ps, stats, o))
    return kPreNoRoom;
  return kPreChanged2;
}

// ---- Singleton rows and short rows ---------------------------------------------------

namespace {

struct RowStep {
  MipPresolveContext *ctx;
  poststack *ps;
  MipPresolveStats *stats;
  double *new_lb, *new_ub;
  double d, itol;
};

// The one live column of a singleton row.
int singleton_row(RowStep &w, int r) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = ctx->lp;
  int c = -1;
  double a = 0;
  for_row(lp, r, [&](int k, double v, int) {
    if (ctx->col_nnz[k] >= 0 && c < 0) {
      c = k;
      a = v;
    }
  });
  if (c < 0) return 0;
  const double rhs = ctx->rhs[r], ft = ctx->feas_tol, d = w.d;
  const bool integer = is_int(ctx, c);
  bool del = true;
  const int s = lp->row_sense[r];
  if (s == 0) {
    const double lb = ctx->col_lb[c], ub = ctx->col_ub[c];
    const double q = std::min(ft / 10, 1e-7);
    if (!(std::fabs(rhs - a * lb) <= q && std::fabs(rhs - a * ub) <= q)) {
      const double t = rhs / a;
      double tlo = (rhs - d / 10) / a, thi = (rhs + d / 10) / a;
      if (tlo > thi) std::swap(tlo, thi);
      if (std::fabs(a) >= d || thi - tlo <= 10 * d) {
        if (t > ub + ft || t < lb - ft) return kPreInfeasible;
        double v = std::min(std::max(t, lb), ub);
        if (integer) {
          const double m = std::round(v);
          if (std::fabs(m - t) > ctx->int_tol || std::fabs(rhs - a * m) > ft || m < lb || m > ub) return kPreInfeasible;
          v = m;
        }
        if (v > lb) mip_set_col_lb(ctx, c, v);
        if (v < ub) mip_set_col_ub(ctx, c, v);
      } else {
        // A tiny coefficient leaves an interval; integer bounds round inward.
        if (integer) {
          tlo = std::ceil(tlo - ctx->int_tol);
          thi = std::floor(thi + ctx->int_tol);
        }
        if (tlo > ub + ft || thi < lb - ft || tlo > thi) return kPreInfeasible;
        if (tlo > lb) mip_set_col_lb(ctx, c, std::min(tlo, ctx->col_ub[c]));
        if (thi < ctx->col_ub[c]) mip_set_col_ub(ctx, c, std::max(thi, ctx->col_lb[c]));
      }
    }
  } else if (s == 1 || s == -1) {
    const double lb = ctx->col_lb[c], ub = ctx->col_ub[c];
    if (s * a < 0) {
      // x_c >= t.
      double t = rhs / a;
      if (std::fabs(a) <= 1e-5) t = std::max((rhs + s * d / 10) / a, lb);
      if (t > lb && t <= ub && std::fabs(t) > 1e8) return 0;
      if (t > ub + ft) return kPreInfeasible;
      if (t > lb + ctx->zero_tol) {
        double v = std::min(t, ub);
        if (integer) {
          v = ceil_t(v, w.itol);
          if (s * (a * v - rhs) > d) v += 1;
          if (v > ub + ft) return kPreInfeasible;
          del = s * (a * v - rhs) <= ft;
        }
        if (v > lb) mip_set_col_lb(ctx, c, std::min(v, ub));
      }
    } else {
      double t = rhs / a;
      if (std::fabs(a) <= 1e-5) t = std::min(ub, (rhs + s * d / 10) / a);
      if (t >= lb && t < ub && std::fabs(t) > 1e8) return 0;
      if (t < lb - ft) return kPreInfeasible;
      if (t < ub - ctx->zero_tol) {
        double v = std::max(t, lb);
        if (integer) {
          double m = std::floor(v);
          if (m + 1 < v + w.itol && s * (a * (m + 1) - rhs) < d) m += 1;
          v = m;
          if (v < lb - ft) return kPreInfeasible;
          del = s * (a * v - rhs) <= ft;
        }
        if (v < ub) mip_set_col_ub(ctx, c, std::max(v, lb));
      }
    }
  } else {
    return 0;
  }
  copy_bounds(ctx, c, w.new_lb, w.new_ub);
  if (del) delete_row(r, ctx, w.stats);
  if (ctx->col_nnz[c] >= 0 && std::fabs(ctx->col_lb[c] - ctx->col_ub[c]) < ctx->zero_tol &&
      !remove_fixed(ctx, w.ps, w.stats, c))
    return kPreNoRoom;
  return kPreChanged;
}

// Bound propagation on a short row. 1 when a bound moved.
int propagate_row(RowStep &w, int r, int skip_col) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = ctx->lp;
  refresh(ctx, r);
  const int s = lp->row_sense[r], n = lp->row_nterms[r];
  const bool use_min = (s >= 0 && lp->row_nfin_min[r] >= n - 1), use_max = (s <= 0 && lp->row_nfin_max[r] >= n - 1);
  if (!use_min && !use_max) return 0;
  int n_cont = 0, n_int = 0, n_bin = 0;
  std::vector<std::pair<int, double>> cols;
  for_row(lp, r, [&](int k, double a, int) {
    if (ctx->col_nnz[k] < 0 || ctx->col_lb[k] == ctx->col_ub[k]) return;
    if (is_int(ctx, k)) {
      ++n_int;
      if (ctx->col_lb[k] == 0 && ctx->col_ub[k] == 1) ++n_bin;
    } else {
      ++n_cont;
    }
    cols.emplace_back(k, a);
  });
  int changed = 0;
  for (auto [c, a] : cols) {
    if (row_dead(lp, r)) break;
    if (ctx->col_nnz[c] <= 0 || c == skip_col || std::fabs(a) <= 1e-8 || ctx->col_lb[c] == ctx->col_ub[c]) continue;
    refresh(ctx, r);
    bool hl = false, hu = false;
    double l = 0, u = 0;
    implied_by_row(ctx, r, c, a, &hl, &l, &hu, &u);
    const double lb = ctx->col_lb[c], ub = ctx->col_ub[c];
    const bool ul = hu && (ub_fin(ub) ? u <= ub : u < 1e8);
    const bool ll = hl && (lb_fin(lb) ? l >= lb : l > -1e8);
    bool moved = false;
    if (ll && l > lb + ctx->feas_tol) {
      if (is_int(ctx, c)) {
        const double m = ceil_t(l, w.itol);
        if (m > lb) {
          if (m > ub + ctx->feas_tol) return kPreInfeasible;
          mip_set_col_lb(ctx, c, std::min(m, ub));
          moved = true;
        }
      } else if ((lb_fin(lb) && std::fabs(l - ub) < ctx->feas_tol) ||
                 (((n_cont == 1 && ctx->col_nnz[c] == 1) || (n_int == 1 && n_bin == 1)) && l > -1e5)) {
        mip_set_col_lb(ctx, c, std::min(l, ub));
        moved = true;
      }
    }
    if (ul && u < ctx->col_ub[c] - ctx->feas_tol) {
      const double lb2 = ctx->col_lb[c];
      if (is_int(ctx, c)) {
        const double m = floor_t(u, w.itol);
        if (m < ctx->col_ub[c]) {
          if (m < lb2 - ctx->feas_tol) return kPreInfeasible;
          mip_set_col_ub(ctx, c, std::max(m, lb2));
          moved = true;
        }
      } else if ((lb_fin(lb2) && std::fabs(u - lb2) < ctx->feas_tol) ||
                 (((n_int == 1 && n_bin == 1) || (ctx->col_nnz[c] == 1 && n_cont == 1)) && u < 1e5)) {
        mip_set_col_ub(ctx, c, std::max(u, lb2));
        moved = true;
      }
    }
    if (!moved) continue;
    changed = 1;
    copy_bounds(ctx, c, w.new_lb, w.new_ub);
    if (std::fabs(ctx->col_lb[c] - ctx->col_ub[c]) < ctx->zero_tol && !remove_fixed(ctx, w.ps, w.stats, c))
      return kPreNoRoom;
  }
  return changed;
}

}  // namespace

int check_sing_rows(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int skip_col, int n,
                    const int *rows, const double *vals, double *new_lb, double *new_ub, int max_len, int side_bits) {
  lpdata *lp = ctx->lp;
  RowStep w{ctx, ps, stats, new_lb, new_ub, std::max(ctx->feas_tol, 1e-5), std::max(ctx->int_tol, 1e-5)};
  int changed = 0;
  for (int q = 0; q < n; ++q) {
    const int r = rows[q];
    const double v = vals ? vals[q] : 1.0;
    if (r < 0 || r >= lp->nrows || row_dead(lp, r) || nonlinear_row(lp, r) || lp->row_sense[r] == -2) continue;
    refresh(ctx, r);
    const int s = lp->row_sense[r];
    const int k = structural(lp, r);
    if (v == 0.0 && k > 0) continue;
    if (k <= 0) {
      const double b = ctx->rhs[r];
      if ((s == 0 && std::fabs(b) > ctx->feas_tol) || (s == 1 && b < -ctx->feas_tol) || (s == -1 && b > ctx->feas_tol))
        return kPreInfeasible;
      delete_row(r, ctx, stats);
      changed = 1;
      continue;
    }
    if (k == 1) {
      const int st = singleton_row(w, r);
      if (st < 0 || st > 2) return st;
      if (st) changed = 1;
      continue;
    }
    bool skip_prop = false;
    const int f = mip_check_if_force_row(ctx, ps, stats, r);
    if (f < 0 || f > 2) return f;
    if (f == 1) {
      changed = 1;
      skip_prop = true;
    } else if (k == 2 && s == 0) {
      const int st = mip_eli_doubleton(ctx, ps, stats, r, new_lb, new_ub, 1);
      if (st < 0 || st > 2) return st;
      if (st) {
        changed = 1;
        skip_prop = true;
      }
    }
    if (!skip_prop && !row_dead(lp, r) && k <= max_len &&
        (side_bits == 0 || v == 0.0 || ((side_bits & 2) && s * v >= 0) || ((side_bits & 4) && s * v <= 0))) {
      const int st = propagate_row(w, r, skip_col);
      if (st < 0 || st > 2) return st;
      if (st) changed = 1;
    }
    if (row_dead(lp, r) || v == 0.0) continue;
    const bool fresh = (lp->row_flags[r] & LPD_ROW_UNRELIABLE) != 0;
    refresh(ctx, r);
    int t = mip_test_infeas_row(ctx->feas_tol, ctx->zero_tol, lp, r);
    if (t != 0 && !fresh) {
      mip_recompute_row(ctx, r);
      t = mip_test_infeas_row(ctx->feas_tol, ctx->zero_tol, lp, r);
    }
    if (t < 0) return kPreInfeasible;
    if (t > 0) {
      if (new_lb)
        for_row(lp, r, [&](int c, double a, int) {
          if (ctx->col_nnz[c] >= 0) copy_bounds(ctx, c, new_lb, new_ub);
          (void)a;
        });
      delete_row(r, ctx, stats);
      changed = 1;
    }
  }
  return changed;
}

// ---- Duplicate continuous singleton columns --------------------------------------------

int check_dup_sing_cont_eli(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int r, int k,
                            const int *cols) {
  lpdata *lp = ctx->lp;
  if (k < 2 || k > 100 || !cols || row_dead(lp, r)) return 0;
  const double sigma = lp->row_sense[r] == -1 ? -1 : 1;
  struct Cand {
    int col;
    double a, key;
  };
  std::vector<Cand> c;
  for (int q = 0; q < k; ++q) {
    const int j = cols[q];
    double a = 0;
    for_col(lp, j, [&](int i, double v, int) {
      if (i == r) a = v;
    });
    if (a == 0.0) continue;
    c.push_back({j, a, ctx->obj[j] * lp->obj_sense / (a * sigma)});
  }
  // Columns whose costs per unit of the row are equal act as one column.
  std::stable_sort(c.begin(), c.end(), [](const Cand &x, const Cand &y) { return x.key < y.key; });
  const double ztol = ctx->zero_tol;
  auto usable = [&](int j) { return ctx->col_nnz[j] == 1 && !nonlinear_col(lp, j) && !is_int(ctx, j); };
  int merged = 0;
  for (size_t h = 0; h < c.size(); ++h) {
    if (!usable(c[h].col)) continue;
    for (size_t m = h + 1; m < c.size() && std::fabs(c[m].key - c[h].key) <= ztol; ++m) {
      if (!usable(c[m].col)) continue;
      const int hc = c[h].col, mc = c[m].col;
      const double t = c[h].a / c[m].a;
      // x_m' = x_m + t x_h takes both columns' ranges.
      const double lh = ctx->col_lb[hc], uh = ctx->col_ub[hc], lm = ctx->col_lb[mc], um = ctx->col_ub[mc];
      double nl, nu;
      if (t >= 0) {
        nl = lb_fin(lh) && lb_fin(lm) ? t * lh + lm : -LPD_INF;
        nu = ub_fin(uh) && ub_fin(um) ? t * uh + um : LPD_INF;
      } else {
        nl = ub_fin(uh) && lb_fin(lm) ? t * uh + lm : -LPD_INF;
        nu = lb_fin(lh) && ub_fin(um) ? t * lh + um : LPD_INF;
      }
      if (!mip_store_post_dup_col(hc, mc, mc, 0, ctx->col_lb, ctx->col_ub, t, ps)) return kPreNoRoom;
      ctx->col_lb[mc] = nl;
      ctx->col_ub[mc] = nu;
      stats->nnz_left--;
      count_col_gone(ctx, stats, hc);
      mip_recompute_row(ctx, r);
      ++merged;
      break;
    }
  }
  return merged ? kPreChanged : 0;
}

int mip_simple_pass(MipPresolveContext *ctx, MipPresolveStats *stats) {
  lpdata *lp = ctx->lp;
  std::vector<int> rows;
  for (int i = 0; i < lp->nrows; ++i)
    if (!row_dead(lp, i) && !nonlinear_row(lp, i)) rows.push_back(i);
  int changed = 0;
  int st = check_sing_rows(ctx, ctx->ps, stats, -1, static_cast<int>(rows.size()), rows.data(), nullptr, nullptr,
                           nullptr, 20, 0);
  if (st < 0 || st > 2) return st;
  changed |= st != 0;
  for (int j = 0; j < lp->ncols; ++j) {
    if (ctx->col_nnz[j] != 1) continue;
    st = mip_check_singleton_col(ctx, ctx->ps, stats, 1, j, 1, nullptr, nullptr);
    if (st < 0 || st > 2) return st;
    changed |= st != 0;
  }
  // Continuous singleton columns of one row that differ only in scale.
  std::vector<int> cand;
  for (int i = 0; i < lp->nrows; ++i) {
    if (row_dead(lp, i) || nonlinear_row(lp, i) || lp->row_nterms[i] > 1000) continue;
    cand.clear();
    for_row(lp, i, [&](int k, double, int) {
      if (ctx->col_nnz[k] == 1 && !is_int(ctx, k) && ctx->col_lb[k] != ctx->col_ub[k]) cand.push_back(k);
    });
    if (cand.size() < 2 || cand.size() > 100) continue;
    st = check_dup_sing_cont_eli(ctx, ctx->ps, stats, i, static_cast<int>(cand.size()), cand.data());
    if (st < 0 || st > 2) return st;
    changed |= st != 0;
  }
  return changed;
}
