// Partial derivatives of rows given only by a function callback: forward
// (or backward at an upper bound) or central differences with a relative
// step, over the variables of the row's nonlinear part. The requested
// columns may come in any order; each is looked up in the row's sorted
// nonlinear list.
#include <algorithm>
#include <cmath>

#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/nlp_pam.h"

// Row-wise nonlinear pattern of the model, built on first use (model store).
int vqi_nlp_row_pattern(Model *m);

namespace {

bool in_sorted(const int *list, int len, int j) { return list && len > 0 && std::binary_search(list, list + len, j); }

// Position of row r among the nonlinear positions of column j, or -1.
int nl_position(const Model *m, int j, int r) {
  for (int k = 0; k < m->panNLPcols[j]; ++k) {
    const int p = m->paiNLProws[m->paiNLPcols[j] + k];
    if (m->paiArows[m->paiAcols[j] + p] == r) return m->paiAcols[j] + p;
  }
  return -1;
}

}  // namespace

int compute_partials_finite_diff(Model *m, int newPoint, int base, double *x, double *lb, double *ub,
                                 double *partials, int count, int *vars, int rowArg, int *nfail) {
  if (!m || !x || !partials || (count > 0 && !vars)) return 2010;
  if (!m->funcFunc) return 2009;
  const int row = rowArg + (base == 0 ? 1 : 0) - 2;
  const int n = m->nVars;
  const double s = m->NLPPam ? m->NLPPam->pstep_finitediff : 5e-7;
  const int kind = m->NLPPam ? m->NLPPam->deriv_difftype : 0;
  auto f = [&](int changed, double old, double *out) {
    return m->funcFunc(m, m->funcData, row, x, changed, out, old, nullptr) != 0;
  };
  double f0 = 0.0;
  if (f(newPoint ? -1 : n, 0.0, &f0) && nfail) ++*nfail;
  // Which columns of the row are nonlinear: the row-wise pattern, or the
  // column-wise positions when that cannot be built.
  // A model that declares no nonlinear pattern at all has every requested
  // column differenced.
  const bool noPattern = !m->panNLPcols && !m->paiNLPobj;
  const bool rowWise = noPattern || row < 0 || vqi_nlp_row_pattern(m) == 0;
  for (int k = 0; k < count; ++k) {
    const int j = vars[k] - base;
    if (j < 0 || j >= n) continue;
    int pos = -1;
    if (noPattern) {
      // every requested column
    } else if (row < 0) {
      if (!in_sorted(m->paiNLPobj, m->nNLPobj, j)) continue;
    } else if (row >= m->nCons) {
      continue;
    } else if (rowWise) {
      const int b = m->paiNLPRowBeg[row], e = m->paiNLPRowBeg[row + 1];
      if (!in_sorted(m->paiNLPRowCols + b, e - b, j)) continue;
    } else if (m->panNLPcols) {
      pos = nl_position(m, j, row);
      if (pos < 0) continue;
    } else {
      continue;
    }
    const double lo = lb ? lb[j] : -1e30, up = ub ? ub[j] : 1e30;
    if (lo >= up) {
      partials[j] = 0.0;
      continue;
    }
    const double xj = x[j];
    double d = 0.0;
    bool failed = false;
    if (kind == 3) {
      const double h = std::max(0.1 * s, s * std::fabs(xj) / 5);
      double fp = f0, fm = 0.0, factor = 1.0;
      if (xj + h <= up) {
        x[j] = xj + h;
        failed = f(j, xj, &fp);
        x[j] = xj;
        factor = 2.0;
      }
      if (!failed && xj - h >= lo) {
        x[j] = xj - h;
        failed = f(j, xj, &fm);
        x[j] = xj;
        d = (fp - fm) / (factor * h);
      } else {
        d = (fp - f0) / h;
      }
    } else {
      double h = std::max(0.1 * s, s * std::fabs(xj));
      if (h > up - xj) h = -h;
      double f1 = 0.0;
      x[j] = xj + h;
      failed = f(j, xj, &f1);
      x[j] = xj;
      d = (f1 - f0) / h;
    }
    if (failed) {
      if (nfail) ++*nfail;
      continue;
    }
    partials[j] = d;
    if (pos >= 0) m->padAcoef[pos] = d;
  }
  return 0;
}
