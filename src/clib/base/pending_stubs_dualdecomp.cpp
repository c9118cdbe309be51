// Temporary stand-ins for services of other modules that the dual,
// decomposition and pool paths call and that are not yet in the tree: each
// answers 2029 (the feature is not available). Weak, so the real definition
// replaces it as soon as it lands.
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

#define WEAK __attribute__((weak))

WEAK int VQIgetSubNLPmodel2(Model *, Model *, int, int) { return 2029; }

// Solvers this library does not have yet: their entry points answer 2029.
WEAK int MOSEKoptimize(Model *, int, int) { return 2029; }
WEAK int MOSEKoptimize_pre(Model *, int, int) { return -1; }  // -1: not tried, the caller keeps its code
WEAK int VQoptimizeQP(Model *, int) { return 2029; }
WEAK int vqi_ipopt_solve(Model *, int *) { return 2029; }
WEAK int VQI_optimizeGenericCC(Model *, int, int *) { return 2029; }

// The global optimiser's bound reduction: until it lands, nothing is tightened.
WEAK int VQboundReduction(Model *, double *, double *, int *out) {
  if (out) *out = 0;
  return 0;
}
