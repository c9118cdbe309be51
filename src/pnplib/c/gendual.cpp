// General presolve reductions on the dual side: dual fixing. Linear column
// singletons bound the duals of their rows; a column whose reduced cost has
// a known sign over those dual boxes is fixed at the bound it is pushed to.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pnplib/c/genpre.h"

int genpre_dual_fixing(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  const int n = lp.ncols, m = lp.nrows;
  const double sig = lp.objsense, otol = ctx->otol, tol = std::max(ctx->tol, ctx->otol);
  std::vector<double> ylo(m, -GP_INF), yup(m, GP_INF);
  std::vector<int> mark(n, 0);
  bool boxed = false;
  for (int j = 0; j < n; ++j) {
    if (ctx->colcnt[j] != 1 || (lp.cflag[j] & 16)) {
      mark[j] = (lp.cflag[j] & 16) ? -1 : 0;
      continue;
    }
    mark[j] = 1;
    int r = -1;
    double a = 0;
    genpre_first_entry(ctx, j, &r, &a);
    if (r < 0) continue;
    const double ys = sig * ctx->cost[j] / a, l = ctx->lb[j], u = ctx->ub[j];
    if (l <= -GP_INF && u >= GP_INF) {
      const double slack = (std::fabs(ys) + 1) * tol;
      if (ys < ylo[r] - slack || ys > yup[r] + slack) return -2;
      ylo[r] = yup[r] = ys;
      boxed = true;
    } else if (l <= -GP_INF) {
      if (a < 0 && ys < yup[r]) yup[r] = ys, boxed = true;
      if (a > 0 && ys > ylo[r]) ylo[r] = ys, boxed = true;
    } else if (u >= GP_INF) {
      if (a > 0 && ys < yup[r]) yup[r] = ys, boxed = true;
      if (a < 0 && ys > ylo[r]) ylo[r] = ys, boxed = true;
    }
  }
  if (!boxed) return 0;
  for (int i = 0; i < m; ++i)
    if (ylo[i] > -GP_INF && yup[i] < GP_INF && yup[i] < ylo[i] - (std::fabs(ylo[i]) + 1) * tol) return -2;
  int fixed = 0;
  for (int j = 0; j < n; ++j) {
    if (ctx->colcnt[j] <= 0 || mark[j] < 0) continue;
    double dlo = sig * ctx->cost[j], dhi = dlo;
    for (const GpEnt &e : lp.col[j]) {
      if (e.val == 0.0 || (lp.rflag[e.idx] & GP_RF_DELETED)) continue;
      const double a = e.val;
      dlo -= a > 0 ? a * yup[e.idx] : a * ylo[e.idx];
      dhi -= a > 0 ? a * ylo[e.idx] : a * yup[e.idx];
    }
    const double l = ctx->lb[j], u = ctx->ub[j];
    const bool both = l > -GP_INF && u < GP_INF;
    const bool skip = (ctx->cstat && ctx->cstat[j] >= 0) || (ctx->isint && ctx->isint[j]);
    bool atLo = false, atUp = false;
    if (mark[j] == 0) atLo = dlo >= 0 || (dlo > -otol && both && (u - l) * dlo > -otol);
    else atLo = dlo > otol;
    if (atLo) {
      if (l <= -GP_INF && dlo > tol) return -2;
      if (skip || l <= -GP_INF) atLo = false;
    }
    if (!atLo) {
      if (mark[j] == 0) atUp = dhi <= 0 || (dhi < otol && both && (u - l) * dhi < otol);
      else atUp = dhi < -otol;
      if (atUp) {
        if (u >= GP_INF && dhi < -tol) return -2;
        if (skip || u >= GP_INF) atUp = false;
      }
    }
    if (!atLo && !atUp) continue;
    int row = -1;
    for (const GpEnt &e : lp.col[j])
      if (e.val != 0.0 && !(lp.rflag[e.idx] & GP_RF_DELETED) && genpre_rowlen(ctx, e.idx) == 1) {
        row = e.idx;
        break;
      }
    if (atLo) genpre_set_bounds(ctx, j, l, l);
    else genpre_set_bounds(ctx, j, u, u);
    if (!genpre_remove_fixe(ctx, stack, j, st, row, row, l, u, 0, -1)) return 3;
    ++fixed;
    // A row left with one column may settle that column now.
    for (const GpEnt &e : lp.col[j]) {
      if (e.val == 0.0 || (lp.rflag[e.idx] & (GP_RF_DELETED | GP_RF_NONLIN)) || genpre_rowlen(ctx, e.idx) != 1)
        continue;
      for (const GpEnt &f : lp.row[e.idx])
        if (f.val != 0.0 && ctx->colcnt[f.idx] >= 0) {
          const int r = genpre_check_col_j(f.idx, ctx, stack, st);
          if (r < 0 || r > 2) return r;
          break;
        }
    }
  }
  return fixed ? 1 : 0;
}
