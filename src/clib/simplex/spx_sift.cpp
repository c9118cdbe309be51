// Sifting driver placeholder: solves the master instance directly with the
// primal simplex until the working-set method is in place.
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"

int vqi_spx_sprint(glp *g, Model *model) {
  if (!model) return 2010;
  if (!g) return 2010;
  g->usedual = 0;
  return vqi_spx_solve(g, model, -1);
}
