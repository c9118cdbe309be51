// Temporary stand-ins for model-store services the file-based LP solver
// calls and that are not yet in the tree. Each is weak, so the real
// definition replaces it as soon as it lands.
#include "varko.h"

#define WEAK __attribute__((weak))

extern "C" WEAK int VQloadSolutionInfo(pVQmodel model, int *, int *, int *, int *, int *, int *, int *, int *,
                                       double *, double *, double *, double *) {
  return model ? 0 : 2010;
}
