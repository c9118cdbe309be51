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

// Genetic-algorithm solver absent: no population to load from.
WEAK int XSPGA_LoadPopSolution(GeneticData *, void *, int) { return 2009; }

