// Weak stand-ins for services of other modules that the post-solve services
// call and that are not in the library yet; the real definitions replace them.
#include "clib/base/model.h"
#include "clib/base/solve_services.h"

#define WEAK __attribute__((weak))

// Nonlinear evaluation: linear and quadratic rows (1/2 x'Qx over the stored
// triangle); rows with other nonlinear terms cannot be evaluated here (2029).
WEAK int VQcalSlacks(Model *model, const double *x, double *slack, int *nerr, int, int) {
  if (nerr) *nerr = 0;
  if (!model || !x || !slack) {
    if (nerr) *nerr = 1;
    return 2010;
  }
  if (model->nNLPnnz > 0 || model->nInstrLoaded) {
    if (nerr) *nerr = 1;
    return 2029;
  }
  const int m = model->nCons;
  for (int i = 0; i < m; ++i) slack[i] = model->padB ? model->padB[i] : 0.0;
  for (int j = 0; j < model->nVars; ++j) {
    if (!model->paiAcols) break;
    const int beg = model->paiAcols[j];
    const int len = model->panAcols ? model->panAcols[j] : model->paiAcols[j + 1] - beg;
    for (int k = 0; k < len; ++k) slack[model->paiArows[beg + k]] -= model->padAcoef[beg + k] * x[j];
  }
  for (int k = 0; k < model->nQCnnz && model->paiQCrows; ++k) {
    const int r = model->paiQCrows[k];
    if (r < 0 || r >= m) continue;
    slack[r] -= vqi_qc_term(model, k, x);
  }
  return 0;
}

// Stochastic name tables: released with the model's own tables until the
// stochastic layer keeps its own.
WEAK void VQfreeStocHashMemory(Model *) {}

// Local nonlinear solvers: forward differences through the function callback.
WEAK int compute_partials_finite_diff(Model *model, int, int rowBase, double *x, double *lb, double *ub,
                                      double *partials, int count, int *vars, int rowPlus1, int *nfail) {
  if (nfail) *nfail = 0;
  if (!model || !model->funcFunc || !x) return 2009;
  const int row = rowPlus1 - 1 - rowBase;
  double f0 = 0.0;
  if (model->funcFunc(model, model->funcData, row, x, -1, &f0, 0.0, nullptr) != 0) {
    if (nfail) ++*nfail;
    return 0;
  }
  for (int k = 0; k < count; ++k) {
    const int j = vars[k] - rowBase;
    const double xj = x[j];
    double h = 1e-7 * (xj < 0 ? -xj : xj) + 1e-7;
    if (ub && xj + h > ub[j] && lb && xj - h >= lb[j]) h = -h;
    x[j] = xj + h;
    double f1 = 0.0;
    if (model->funcFunc(model, model->funcData, row, x, j, &f1, f0, nullptr) != 0) {
      if (nfail) ++*nfail;
      f1 = f0;
    }
    x[j] = xj;
    partials[j] = (f1 - f0) / h;
  }
  return 0;
}
