// MIP presolve services on integrality: implied bounds of continuous
// columns, the divisor tests of integer rows, the complement-binary record,
// the column substitution x = shift + mult * x' with its undo record, and the
// scan that proves continuous columns integral from rows with a single
// continuous variable (shifting or rescaling the column where that helps).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "bnb/cgraph.h"
#include "bnb/init/search_init.h"
#include "clib/base/model.h"
#include "pnplib/mippre_iter.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"
#include "varko.h"

// The walks and bound tests shared by the presolve sources.
using namespace mippre;

namespace {

inline bool is_int(const MipPresolveContext *ctx, int j) { return ctx->int_mark[j] != 0; }
inline bool integral(double y, double tol) { return std::fabs(std::round(y) - y) <= tol; }

// Nearest integer of a coefficient, rounded away from zero by int_eps.
long long int_part(double a, double int_eps) {
  return static_cast<long long>(a < -int_eps ? std::trunc(a - int_eps) : std::trunc(a + int_eps));
}

// Bounds of j implied by one row's record (n_other terms besides j).
void row_implied(const MipPresolveContext *ctx, int n_other, int cmin, int cmax, double rmin, double rmax, int j,
                 double a, bool *hl, double *l, bool *hu, double *u) {
  mippre::implied_by_record(n_other + 1, cmin, cmax, rmin, rmax, ctx->col_lb[j], ctx->col_ub[j], a, hl, l, hu, u);
}

}  // namespace

// ---- Implied bounds -----------------------------------------------------------------

int mip_find_imply_bounds_cont(MipPresolveContext *ctx, int j, int use_obj, int *has_lb, int *has_ub, double *imp_lb,
                               double *imp_ub, int *in_special_row, int *only_plain_rows, double z) {
  lpdata *lp = ctx->lp;
  const double lb = ctx->col_lb[j], ub = ctx->col_ub[j];
  *imp_lb = lb;
  *imp_ub = ub;
  *has_lb = *has_ub = 0;
  if (in_special_row) *in_special_row = 0;
  if (only_plain_rows) *only_plain_rows = 1;
  int src_l = -2, src_u = -2;
  auto take = [&](bool hl, double l, bool hu, double u, double a, double rhs, int src) {
    auto usable = [&](double v) {
      return (v == 0 || std::fabs(a) >= 1e-6 || std::fabs(a * v) >= 1e-6) &&
             std::fabs(rhs) < 1e8 * std::max(std::fabs(v), 1.0);
    };
    if (hu && usable(u) && ((src_u == -2 && u < 1e8) || (src_u != -2 && u < *imp_ub))) {
      *imp_ub = u;
      src_u = src;
    }
    if (hl && usable(l) && ((src_l == -2 && l > -1e8) || (src_l != -2 && l > *imp_lb))) {
      *imp_lb = l;
      src_l = src;
    }
  };
  const double c = ctx->obj[j];
  if (use_obj && std::fabs(c) > 1e-6) {
    // The objective as the row c x <= z - constant (>= when maximising).
    int nt = 0, cmin = 0, cmax = 0;
    double rmin = z - lp->obj_const, rmax = z - lp->obj_const;
    for (int k = 0; k < lp->ncols; ++k) {
      const double ck = ctx->obj[k];
      if (ctx->col_nnz[k] < 0 || ck == 0.0) continue;
      ++nt;
      const double l = ctx->col_lb[k], u = ctx->col_ub[k];
      if (lb_fin(l)) {
        if (ck > 0) ++cmin, rmin -= ck * l;
        else ++cmax, rmax -= ck * l;
      }
      if (ub_fin(u)) {
        if (ck < 0) ++cmin, rmin -= ck * u;
        else ++cmax, rmax -= ck * u;
      }
    }
    // The constraint's slack sits on the side that stays open.
    ++nt;
    if (lp->obj_sense >= 0) ++cmin;
    else ++cmax;
    bool hl = false, hu = false;
    double l = 0, u = 0;
    row_implied(ctx, nt - 1, cmin, cmax, rmin, rmax, j, c, &hl, &l, &hu, &u);
    take(hl, l, hu, u, c, 0.0, -1);
  }
  for_col(lp, j, [&](int r, double a, int) {
    if (row_dead(lp, r) || nonlinear_row(lp, r) || std::fabs(a) <= 1e-8 || lp->row_sense[r] == -2) return;
    const int cls = lp->row_class[r];
    if (in_special_row && (cls == 7 || cls == 8 || cls == 12 || cls == 17 || cls == 19 || cls == 20 || cls == 21 ||
                           cls == 27))
      *in_special_row = 1;
    if (only_plain_rows && cls != 16 && cls != 24) *only_plain_rows = 0;
    if (lp->row_flags[r] & LPD_ROW_UNRELIABLE) mip_recompute_row(ctx, r);
    bool hl = false, hu = false;
    double l = 0, u = 0;
    row_implied(ctx, lp->row_nterms[r] - 1, lp->row_nfin_min[r], lp->row_nfin_max[r], lp->row_res_min[r],
                lp->row_res_max[r], j, a, &hl, &l, &hu, &u);
    take(hl, l, hu, u, a, ctx->rhs[r], r);
  });
  *has_ub = src_u != -2;
  *has_lb = src_l != -2;
  if (*has_ub && std::fabs(*imp_ub) > 1e-4 && !(*imp_ub < ub - 1e-6)) {
    *has_ub = 0;
    *imp_ub = ub;
  }
  if (*has_lb && std::fabs(*imp_lb) > 1e-4 && !(*imp_lb > lb + 1e-6)) {
    *has_lb = 0;
    *imp_lb = lb;
  }
  // A derived bound is trusted only after its source row is summed afresh
  // for this column: cancellation in a long-kept record can move it.
  for (int side = 0; side < 2; ++side) {
    const int src = side == 0 ? src_l : src_u;
    int *has = side == 0 ? has_lb : has_ub;
    if (!*has || src < 0) continue;
    int32_t nt = 0, nmax = 0, nmin = 0;
    double rmax = 0, rmin = 0;
    const double a = lpdata_setup_rowbounds_irow2(lp, ctx->rhs, ctx->col_lb, ctx->col_ub, nullptr, nullptr, nullptr,
                                                  src, ctx->col_nnz, j, &nt, &nmax, &nmin, &rmax, &rmin);
    if (a == 0.0) {
      *has = 0;
      continue;
    }
    // The sums above leave j out, so its own terms need no removal.
    bool hl = false, hu = false;
    double l = 0, u = 0;
    if (nmin == nt) (a > 0 ? (hu = true, u = rmin / a) : (hl = true, l = rmin / a));
    if (nmax == nt) (a > 0 ? (hl = true, l = rmax / a) : (hu = true, u = rmax / a));
    if (side == 0) {
      if (!hl) {
        *has = 0;
        *imp_lb = lb;
      } else {
        if (std::fabs(l - *imp_lb) > 1e-9) mip_recompute_row(ctx, src);
        if (l < *imp_lb && !(l > lb)) {
          *has = 0;
          *imp_lb = lb;
        } else {
          *imp_lb = l;
        }
      }
    } else {
      if (!hu) {
        *has = 0;
        *imp_ub = ub;
      } else {
        if (std::fabs(u - *imp_ub) > 1e-9) mip_recompute_row(ctx, src);
        if (u > *imp_ub && !(u < ub)) {
          *has = 0;
          *imp_ub = ub;
        } else {
          *imp_ub = u;
        }
      }
    }
  }
  return *has_lb || *has_ub;
}

// ---- Divisor tests of integer rows ------------------------------------------------------

namespace {

int gcd_scan(const MipPresolveContext *ctx, int *g_int, double *g_real, int irow, int *n_cont, const char *implied,
             int skip_col, double scale, bool skip_fixed, double tol, double int_eps, bool *huge) {
  const lpdata *lp = ctx->lp;
  *g_int = 1;
  *g_real = 1;
  if (n_cont) *n_cont = 0;
  *huge = false;
  if (nonlinear_row(lp, irow)) return 0;
  bool first = true, bad = false;
  int ncont = 0;
  long long g = 1;
  for_row(lp, irow, [&](int k, double a, int) {
    if (ctx->col_nnz[k] < 0 || k == skip_col || (skip_fixed && ctx->col_lb[k] == ctx->col_ub[k])) return;
    if (scale != 1.0) a /= scale;
    if (std::fabs(a) > 1e8) *huge = true;
    const long long m = std::llabs(int_part(a, int_eps));
    if (first) {
      *g_real = std::fabs(a);
      g = m;
      first = false;
    } else {
      g = std::gcd(g, m);
      if (*g_real != 0) *g_real = vqgcdf(*g_real, std::fabs(a), 1e-7);
    }
    if (!is_int(ctx, k) && !(implied && implied[k])) {
      ++ncont;
      return;
    }
    if (std::fabs(std::fabs(a) - static_cast<double>(m)) > (static_cast<double>(m) + 1) * tol) bad = true;
  });
  *g_int = static_cast<int>(std::min<long long>(g, 2147483647));
  if (n_cont) *n_cont = ncont;
  if (ncont == 0) return bad ? -1 : 1;
  return bad ? -1 : 0;
}

}  // namespace

int test_row_int_gcd(const MipPresolveContext *ctx, int *g_int, double *g_real, int irow, int *n_cont,
                     const char *implied, double tol, double int_eps) {
  bool huge = false;
  const int r = gcd_scan(ctx, g_int, g_real, irow, n_cont, implied, -1, 1.0, false, tol, int_eps, &huge);
  if (r != 0 && huge && (n_cont == nullptr || *n_cont == 0)) {
    *g_int = 1;
    *g_real = 0;
    return 0;
  }
  return r;
}

int test_row_int_gcd_bounds(const MipPresolveContext *ctx, int *g_int, double *g_real, int irow, int *n_cont,
                            const char *implied, int skip_col, double scale, double tol, double int_eps) {
  bool huge = false;
  const int r = gcd_scan(ctx, g_int, g_real, irow, n_cont, implied, skip_col, scale, true, tol, int_eps, &huge);
  if (r != 0 && huge) {
    *g_int = 0;
    *g_real = 0;
  }
  return r;
}

int test_row_int_gcd2(const MipPresolveContext *ctx, int *g, int irow, double tol, double int_eps) {
  const lpdata *lp = ctx->lp;
  *g = 1;
  if (nonlinear_row(lp, irow)) return 0;
  long long gg = 0;
  int n = 0, all_int = 1;
  double amin = 1e300, amax = 0;
  bool ok = true;
  for_row(lp, irow, [&](int k, double a, int) {
    if (!ok || ctx->col_nnz[k] < 0) return;
    const long long m = std::llabs(int_part(a, int_eps));
    if (std::fabs(a) > 1e8 || std::fabs(std::fabs(a) - static_cast<double>(m)) > (static_cast<double>(m) + 1) * tol) {
      ok = false;
      return;
    }
    gg = std::gcd(gg, m);
    ++n;
    amin = std::min(amin, std::fabs(a));
    amax = std::max(amax, std::fabs(a));
    if (!is_int(ctx, k)) all_int = 0;
  });
  *g = static_cast<int>(std::min<long long>(std::max<long long>(gg, 1), 2147483647));
  if (!ok || n == 0 || !all_int) return 0;
  int nmin = 0, nmax = 0;
  for_row(lp, irow, [&](int k, double a, int) {
    if (ctx->col_nnz[k] < 0) return;
    if (std::fabs(std::fabs(a) - amin) <= tol) ++nmin;
    if (std::fabs(std::fabs(a) - amax) <= tol) ++nmax;
  });
  // Diagnostic lines for the divisor analysis, at the log's debug level.
  if (nmin == 1 && *g < 2 && ctx->debug_log && ctx->model) {
    VQlogmod(ctx->model, 1, "\nnmin=%u minaij=%e maxaij=%e gcd=%u nnz2=%u nmax=%u sl=%d bi=%e\n",
             static_cast<unsigned>(nmin), amin, amax, static_cast<unsigned>(*g), static_cast<unsigned>(n),
             static_cast<unsigned>(nmax), lp->row_sense[irow], ctx->rhs[irow]);
    for_row(lp, irow, [&](int k, double a, int) {
      if (ctx->col_nnz[k] >= 0) VQlogmod(ctx->model, 1, " aij=%e ", a);
    });
    VQlogmod(ctx->model, 1, "\n");
  }
  return 1;
}

int store_invbin_poststack(MipPresolveContext *ctx, poststack *ps, int k, int j) {
  const int col = k < 0 ? -1 - k : k;
  int *pi = ps ? get_post_stack_ispace(ps, 3) : nullptr;
  if (!pi) return 0;
  if (ctx && ctx->graph && col < ctx->graph->nvars) cgraph_delete_vertex(ctx->graph, col, 1);
  pi[0] = j;
  pi[1] = k;
  pi[2] = POST_INV_BIN;
  if (ps->col_mark) {
    ps->col_mark[j] |= 0x40;
    ps->col_mark[col] |= 0x40;
  }
  return 1;
}

// ---- Column shift and scaling -----------------------------------------------------------

int store_post_mul_bound_move(int j, poststack *ps, double shift, double mult) {
  int *pi = ps ? get_post_stack_ispace(ps, 2) : nullptr;
  if (!pi) return 0;
  double *pr = get_post_stack_rspace(ps, 2);
  if (!pr) {
    release_post_stack_ispace(ps, 2);
    return 0;
  }
  pr[0] = shift;
  pr[1] = mult;
  pi[0] = j;
  pi[1] = POST_MUL_BOUND_MOVE;
  if (ps->col_mark) ps->col_mark[j] |= 0x40;
  return 1;
}

int move_mul_j(MipPresolveContext *ctx, int j, double s, double m, poststack *ps) {
  lpdata *lp = ctx->lp;
  if (m == 0.0 || !std::isfinite(m) || !std::isfinite(s)) return kPreNoRoom;
  if (!store_post_mul_bound_move(j, ps, s, m)) return kPreNoRoom;
  ctx->col_moved = 1;
  ctx->changed = 1;
  if (ctx->graph && j < ctx->graph->nvars) cgraph_delete_vertex(ctx->graph, j, 1);
  std::vector<int> rows;
  for_col(lp, j, [&](int r, double a, int p) {
    if (row_dead(lp, r)) return;
    lp->acol->val[p] = a * m;
    ctx->rhs[r] -= s * a;
    const lmat *R = lp->arow;
    for (int q = R->adjlist[r]; q < R->adjlist[r + 1]; ++q)
      if (mippre::plain(R->ind[q]) == j && R->val[q] != 0.0) {
        R->val[q] *= m;
        break;
      }
    lp->row_class[r] = 9;
    rows.push_back(r);
  });
  const double lb = ctx->col_lb[j], ub = ctx->col_ub[j];
  const bool lf = lb > -LPD_INF, uf = ub < LPD_INF;
  double nl, nu;
  if (m > 0) {
    nl = lf ? (lb - s) / m : -LPD_INF;
    nu = uf ? (ub - s) / m : LPD_INF;
  } else {
    nl = uf ? (ub - s) / m : -LPD_INF;
    nu = lf ? (lb - s) / m : LPD_INF;
  }
  if (is_int(ctx, j)) {
    // Integer bounds of the new column round inward.
    const double tol = 1e-6;
    if (nl > -2147483646.0 && nl < 2147483645.0) nl = std::ceil(nl - tol);
    if (nu > -2147483646.0 && nu < 2147483645.0) nu = std::floor(nu + tol);
  }
  ctx->col_lb[j] = nl;
  ctx->col_ub[j] = nu;
  lp->obj_const += s * ctx->obj[j];
  ctx->obj[j] *= m;
  for (int r : rows) mip_recompute_row(ctx, r);
  return 0;
}

double get_acol_aijmin(const MipPresolveContext *ctx, int j) {
  double best = -1;
  for_col(ctx->lp, j, [&](int r, double a, int) {
    if (row_dead(ctx->lp, r)) return;
    if (best < 0 || std::fabs(a) < best) best = std::fabs(a);
  });
  return best < 0 ? 1.0 : best;
}

// ---- Implied integers from rows with one continuous variable --------------------------------

namespace {

struct IntScan {
  MipPresolveContext *ctx;
  poststack *ps;
  MipPresolveStats *stats;
  std::vector<char> is_int;  // per column, then per row (its slack)
  std::vector<int> ncont;    // per row
  int found = 0, changes = 0, scaled = 0;
};

bool var_is_int(const IntScan &w, int k) { return w.is_int[static_cast<size_t>(k)] != 0; }

// Marks column v integral and drops it from the counts of its rows.
void prove_col(IntScan &w, int v, std::vector<int> &queue) {
  lpdata *lp = w.ctx->lp;
  w.is_int[static_cast<size_t>(v)] = 1;
  ++w.found;
  for_col(lp, v, [&](int r, double, int) {
    if (row_dead(lp, r) || w.ncont[static_cast<size_t>(r)] <= 0) return;
    if (--w.ncont[static_cast<size_t>(r)] == 1) queue.push_back(r);
  });
}

// Examines row r with one continuous variable. 1 when the row settled its
// variable, 0 when it gave up, 3 when a record failed.
int examine_row(IntScan &w, int r, int allow_scaling, std::vector<int> &queue) {
  MipPresolveContext *ctx = w.ctx;
  lpdata *lp = ctx->lp;
  const int n = lp->ncols;
  const double ztol = ctx->zero_tol;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int v = -1;
    double h = 0;
    for_row(lp, r, [&](int k, double a, int) {
      if (v >= 0 || ctx->col_nnz[k] < 0 || ctx->col_lb[k] == ctx->col_ub[k] || var_is_int(w, k)) return;
      v = k;
      h = a;
    });
    const bool slack = v < 0;
    if (slack) {
      if (lp->row_sense[r] == 0) return 0;
      h = 1;
    }
    // Ratios of the integer entries to h.
    long long g = 0;
    int nonint = 0;
    double amin = 1e300, greal = 0;
    bool first = true, huge = false;
    for_row(lp, r, [&](int k, double a, int) {
      if (k == v || ctx->col_nnz[k] < 0) return;
      if (ctx->col_lb[k] == ctx->col_ub[k]) return;
      const double q = std::fabs(a / h);
      if (q > 1e8) huge = true;
      if (integral(q, ztol)) g = std::gcd(g, static_cast<long long>(std::trunc(ztol + std::round(q))));
      else ++nonint;
      amin = std::min(amin, std::fabs(a));
      greal = first ? std::fabs(a) : vqgcdf(greal, std::fabs(a), 1e-7);
      first = false;
    });
    if (huge) return 0;
    // Fixed columns still in the row move into the right-hand side.
    double b = ctx->rhs[r];
    for_row(lp, r, [&](int k, double a, int) {
      if (k != v && ctx->col_nnz[k] >= 0 && ctx->col_lb[k] == ctx->col_ub[k]) b -= a * ctx->col_lb[k];
    });
    const double rq = b / h;
    if (std::fabs(rq) >= 1e8) return 0;
    const bool rhs_int = integral(std::fabs(rq), ztol);
    if (nonint == 0 && rhs_int) {
      if (slack) {
        w.is_int[static_cast<size_t>(n + r)] = 1;
      } else {
        if (lp->row_sense[r] != 0) {
          // Column and slack share the row: the column's bounds must be
          // integral for both to be.
          const double l = ctx->col_lb[v], u = ctx->col_ub[v];
          if (!(integral(l, ztol) || l <= -2147483645.0) || !(integral(u, ztol) || u >= 2147483645.0)) return 0;
        }
        prove_col(w, v, queue);
      }
      const char cls = lp->row_class[r];
      if (cls == 9 || cls == 16 || cls == 33) lp->row_class[r] = 25;
      w.ncont[static_cast<size_t>(r)] = 0;
      return 1;
    }
    if (!allow_scaling || slack || (lp->col_flags && (lp->col_flags[v] & LPD_COL_NONLINEAR))) return 0;
    if (nonint == 0 && !rhs_int && attempt == 0) {
      // Shift v by the fractional part of rhs/h (its complement below
      // zero) so that the right-hand side becomes integral.
      const double f = std::fabs(rq) - std::floor(std::fabs(rq));
      const double shift = rq < 0 ? 1 - f : f;
      if (move_mul_j(ctx, v, shift, 1.0, w.ps)) return kPreNoRoom;
      ++w.changes;
      continue;
    }
    if (attempt > 1 || amin <= 1e-5 || greal == 0) return 0;
    const double d = std::min(amin, greal);
    if (!integral(std::fabs(b / d), ztol)) return 0;
    bool ok = true;
    for_row(lp, r, [&](int k, double a, int) {
      if (k == v || ctx->col_nnz[k] < 0 || ctx->col_lb[k] == ctx->col_ub[k]) return;
      const double q = std::fabs(a) / d;
      if (q > 1e8 || std::fabs(std::round(q) - q) > (std::round(q) + 1) * ztol) ok = false;
    });
    const double mult = d / std::fabs(h);
    if (!ok || !(mult > 0.1 && mult < 10000)) return 0;
    if (std::fabs(mult - 1) > ztol) {
      if (move_mul_j(ctx, v, 0.0, mult, w.ps)) return kPreNoRoom;
      w.scaled = 1;
      ++w.changes;
    }
  }
  return 0;
}

}  // namespace

int mip_find_ints_scale(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int allow_scaling) {
  lpdata *lp = ctx->lp;
  const int n = lp->ncols, m = lp->nrows;
  ctx->int_scan_flag = 1;
  IntScan w{ctx, ps, stats, {}, {}};
  w.is_int.assign(static_cast<size_t>(n + m), 0);
  w.ncont.assign(static_cast<size_t>(m), 0);
  for (int j = 0; j < n; ++j)
    if (ctx->col_nnz[j] >= 0 && is_int(ctx, j)) w.is_int[static_cast<size_t>(j)] = 1;
  for (int i = 0; i < m; ++i) {
    if (row_dead(lp, i) || nonlinear_row(lp, i) || lp->row_sense[i] == -2) continue;
    int c = lp->row_sense[i] != 0 ? 1 : 0;
    for_row(lp, i, [&](int k, double, int) {
      if (ctx->col_nnz[k] >= 0 && !is_int(ctx, k) && ctx->col_lb[k] != ctx->col_ub[k]) ++c;
    });
    w.ncont[static_cast<size_t>(i)] = c;
  }
  std::vector<int> queue;
  for (int pass = 0; pass < 50; ++pass) {
    const int before = w.found + w.changes;
    queue.clear();
    for (int i = 0; i < m; ++i)
      if (w.ncont[static_cast<size_t>(i)] == 1) queue.push_back(i);
    for (size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      if (w.ncont[static_cast<size_t>(i)] != 1 || row_dead(lp, i)) continue;
      const int st = examine_row(w, i, allow_scaling, queue);
      if (st == kPreNoRoom) return kPreNoRoom;
      if (st == 0) w.ncont[static_cast<size_t>(i)] = 0;
    }
    if (w.found + w.changes == before) break;
  }
  // Proved columns become integer columns with rounded bounds.
  int made = 0;
  for (int j = 0; j < n; ++j) {
    if (!w.is_int[static_cast<size_t>(j)] || is_int(ctx, j) || ctx->col_nnz[j] < 0) continue;
    const int st = mip_make_j_int(j, ctx, ps, stats);
    if (st < 0) return kPreInfeasible;
    if (st == 1) ++made;
  }
  if (made || w.changes) ctx->changed = 1;
  return std::max(w.changes ? 1 : 0, (made > 0 ? 1 : 0) + (w.scaled ? 1 : 0));
}
