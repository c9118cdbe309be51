// Walks over the live entries of one column or one row of the MIP presolve
// working LP: the entries whose value is not zero, with the plain index of
// the other dimension and the entry's position in the matrix.
#pragma once

#include "bnb/lpdata.h"

namespace mippre {

inline int plain(int i) { return i < 0 ? ~i : i; }
inline bool lb_fin(double l) { return l > -LPD_FIN; }
inline bool ub_fin(double u) { return u < LPD_FIN; }
inline bool row_dead(const lpdata *lp, int r) { return (lp->row_flags[r] & LPD_ROW_REMOVED) != 0; }
inline bool nonlinear_row(const lpdata *lp, int r) { return (lp->row_flags[r] & LPD_ROW_NONLINEAR) != 0; }
inline bool nonlinear_col(const lpdata *lp, int j) { return lp->col_flags && (lp->col_flags[j] & LPD_COL_NONLINEAR); }

template <class F>
void for_col(const lpdata *lp, int j, F f) {
  const lmat *A = lp->acol;
  if (!A || j < 0 || j >= A->nvec) return;
  for (int p = A->adjlist[j]; p < A->adjlist[j + 1]; ++p)
    if (A->val[p] != 0.0) f(plain(A->ind[p]), A->val[p], p);
}

template <class F>
void for_row(const lpdata *lp, int i, F f) {
  const lmat *A = lp->arow;
  if (!A || i < 0 || i >= A->nvec) return;
  for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p)
    if (A->val[p] != 0.0) f(plain(A->ind[p]), A->val[p], p);
}

// Bounds of a column (coefficient a, bounds lb and ub) implied by one row's
// activity record: n terms, counts of finite terms of the minimum and
// maximum side and their residuals, the column's own terms included. a x <=
// the minimum-side residual of the other terms when they are all finite,
// and a x >= the maximum-side one likewise.
inline void implied_by_record(int n, int cmin, int cmax, double rmin, double rmax, double lb, double ub, double a,
                              bool *has_l, double *l, bool *has_u, double *u) {
  if (lb_fin(lb)) {
    if (a > 0) {
      cmin--;
      rmin += a * lb;
    } else {
      cmax--;
      rmax += a * lb;
    }
  }
  if (ub_fin(ub)) {
    if (a < 0) {
      cmin--;
      rmin += a * ub;
    } else {
      cmax--;
      rmax += a * ub;
    }
  }
  *has_l = *has_u = false;
  if (cmin == n - 1) {
    if (a > 0) {
      *has_u = true;
      *u = rmin / a;
    } else {
      *has_l = true;
      *l = rmin / a;
    }
  }
  if (cmax == n - 1) {
    if (a > 0) {
      *has_l = true;
      *l = rmax / a;
    } else {
      *has_u = true;
      *u = rmax / a;
    }
  }
}

}  // namespace mippre
