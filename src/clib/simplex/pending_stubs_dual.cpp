// Temporary stand-ins for services the dual simplex calls that other units
// of the library have not landed yet (MIP and solution-pool settings). Every
// definition is weak: the real implementation replaces it as soon as it is
// linked, and each is removed from here once its owner lands it.
#include "clib/simplex/simplex.h"

#define WEAK __attribute__((weak))

WEAK int vqi_numint(glp *) { return 0; }

// Settings that no unit reaches yet: the quick-solve flag of MIP heuristic
// sub-models and the reset of the solution-pool list (no pool without the
// MIP search).
WEAK int vqi_spx_quicksolve(const glp *) { return 0; }
WEAK int vqi_spx_poollist_reset(glp *) { return 0; }

