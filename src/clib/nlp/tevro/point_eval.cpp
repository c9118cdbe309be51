// Evaluation of a model at a given point without changing it: the slacks of
// all rows (right-hand side minus activity, for every row type), the
// objective value, and the dual objective of a primal and dual pair. The
// nonlinear rows are reached through the model's FDE entry; quadratic rows
// use the model's quadratic work vector as scratch.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/nlp_paths.h"
#include "clib/base/solve_services.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/splex_pam.h"

namespace {

double quad_value(Model *m, int q, const double *x) { return qc_block_product(m, q, x, m->padQCwork); }

bool has_quad(const Model *m) { return m->nQCnnz > 0 && m->nQCrows > 0 && m->padQCwork && m->paiQCrowIdx; }

}  // namespace

int VQcalSlacks(Model *m, const double *xc, double *slack, int *nerr, int storeStatus, int skipNonlinear) {
  if (nerr) *nerr = 0;
  if (!m || !xc || !slack) return 2010;
  double *x = const_cast<double *>(xc);
  const int rows = m->nCons;
  for (int i = 0; i < rows; ++i) slack[i] = m->padB ? m->padB[i] : 0.0;
  if (m->paiAcols)
    for (int j = 0; j < m->nVars; ++j) {
      const int b = m->paiAcols[j];
      for (int k = 0; k < m->panAcols[j]; ++k) slack[m->paiArows[b + k]] -= m->padAcoef[b + k] * x[j];
    }
  if (has_quad(m))
    for (int q = 0; q < m->nQCrows; ++q) {
      const int r = m->paiQCrowIdx[q];
      if (r >= 0 && r < rows) slack[r] -= quad_value(m, q, x);
    }
  if (m->fdeFunc && !skipNonlinear && m->nNLPnnz > 0) {
    // Rows with nonlinear entries, in row order.
    std::vector<char> nl(rows, 0);
    for (int j = 0; j < m->nVars; ++j)
      for (int k = 0; k < m->panNLPcols[j]; ++k) nl[m->paiArows[m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k]]] = 1;
    int fresh = 1;
    for (int i = 0; i < rows; ++i) {
      if (!nl[i]) continue;
      double v = 0.0;
      int fails = 0;
      m->fdeFunc(m, m->fdeData, 0, i, 1, x, fresh, nullptr, 0, &v, nullptr, &fails);
      fresh = 0;
      slack[i] = (m->padB ? m->padB[i] : 0.0) - v;
      if (fails && nerr) ++*nerr;
      if (storeStatus) (void)storeStatus;  // no per-row status array is kept
    }
  }
  return 0;
}

double VQcalObjective(Model *m, const double *xc, int *nerr) {
  if (nerr) *nerr = 0;
  if (!m || !xc) {
    if (nerr) *nerr = 1;
    return 0.0;
  }
  double *x = const_cast<double *>(xc);
  if (m->fdeFunc && m->nNLPobj > 0 && m->paiNLPobj) {
    double v = 0.0;
    int fails = 0;
    m->fdeFunc(m, m->fdeData, 1, 0, 1, x, 1, nullptr, 0, &v, nullptr, &fails);
    if (nerr) *nerr = fails;
    return v + m->dObjConst;
  }
  double f = m->dObjConst;
  if (m->padC)
    for (int j = 0; j < m->nVars; ++j) f += m->padC[j] * x[j];
  if (has_quad(m) && m->paiQCrowIdx[0] == -1) f += quad_value(m, 0, x);
  return f;
}

double VQcalDualObjective(Model *m, const double *xc, const double *y, const double *d, int *nerr) {
  if (nerr) *nerr = 0;
  if (!m || !xc || !y || !d) return 0.0;
  if (m->fdeFunc && m->nNLPobj > 0) return 0.0;
  double *x = const_cast<double *>(xc);
  double D = m->dObjConst;
  for (int i = 0; i < m->nCons; ++i) D += (m->padB ? m->padB[i] : 0.0) * y[i];
  const double zt = m->SplexPam ? m->SplexPam->lp_aij_zerotol : 0.0;
  const double tol = std::max(1e-10, zt);
  const double s = m->nObjSense == -1 ? -1.0 : 1.0;
  // Every finite bound that a reduced cost points to contributes, whatever
  // its size; infinite bounds (1e30) contribute nothing.
  for (int j = 0; j < m->nVars; ++j) {
    const double t = s * d[j];
    if (t > tol && m->padL[j] > -1e30) D += d[j] * m->padL[j];
    else if (t < -tol && m->padU[j] < 1e30) D += d[j] * m->padU[j];
  }
  if (has_quad(m))
    for (int q = 0; q < m->nQCrows; ++q) {
      const int r = m->paiQCrowIdx[q];
      const double v = quad_value(m, q, x);
      if (r < 0) D -= v;
      else if (r < m->nCons) D += y[r] * v;
    }
  return D;
}
