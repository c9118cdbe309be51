// Simplex-side presolve driver. The low-memory reductions are not part of
// this build: the driver reports that nothing was reduced, turns the request
// off and lets the caller solve the full problem.
#include "clib/base/model.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"

int prepOptimize(Model *model, int, int **, double **, int *done, int *, Model **) {
  if (!model || !model->SplexPam) return 2010;
  model->SplexPam->prepmode = 0;
  if (done) *done = 0;
  return 0;
}
