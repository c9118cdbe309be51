// Weak stand-ins for functions of other modules that the simplex driver calls
// and that are not in the library yet; the real definitions replace them.
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

// Linear and quadratic parts and the constant: the stand-in serves linear
// and quadratic models and reports an error for an objective with other
// nonlinear terms, which it cannot evaluate.
__attribute__((weak)) double VQcalObjective(Model *model, const double *x, int *nerr) {
  if (nerr) *nerr = 0;
  if (!model || !x || model->nNLPobj > 0 || model->nInstrLoaded) {
    if (nerr) *nerr = 1;
    return 0.0;
  }
  double v = model->dObjConst;
  if (model->padC)
    for (int j = 0; j < model->nVars; ++j) v += model->padC[j] * x[j];
  for (int k = 0; k < model->nQCnnz && model->paiQCrows; ++k)
    if (model->paiQCrows[k] < 0) v += vqi_qc_term(model, k, x);
  return v;
}
