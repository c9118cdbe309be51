// Weak stand-ins for services of other subsystems that the quadratic,
// nonlinear, start-point and solution loaders call and that are not in the
// library yet; the real definitions replace them when they land.
#include <cstdlib>

#include "clib/base/kkt_pool.h"
#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"

#define WEAK __attribute__((weak))

// Linearizer: without it the terms are stored as they are.
WEAK int VQlinearizedQCData(Model *model, int n, const int *rows, const int *cols1, const int *cols2,
                            const double *coef) {
  return VQloadQCData2(model, n, rows, cols1, cols2, coef);
}

// Slack evaluator: right-hand side minus the linear activity of each row;
// rows with quadratic or nonlinear terms cannot be evaluated here (2029).
WEAK int VQcalSlacks(Model *model, double *x, double *slacks, int *info, int, int) {
  if (info) *info = 0;
  if (!model || !x || !slacks) return 2010;
  if (model->nQCnnz > 0 || model->nNLPnnz > 0 || model->nInstrLoaded) return 2029;
  for (int i = 0; i < model->nCons; ++i) slacks[i] = model->padB[i];
  for (int j = 0; j < model->nVars; ++j) {
    const int b = model->paiAcols[j];
    for (int k = 0; k < model->panAcols[j]; ++k) slacks[model->paiArows[b + k]] -= model->padAcoef[b + k] * x[j];
  }
  return 0;
}

// Genetic-algorithm solver absent: no population to load from.
WEAK int XSPGA_LoadPopSolution(GeneticData *, void *, int) { return 2009; }

