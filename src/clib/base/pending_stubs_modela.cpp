// Weak stand-ins for services of other subsystems that the quadratic,
// nonlinear, start-point and solution loaders call and that are not in the
// library yet; the real definitions replace them when they land.
#include "clib/base/model_nonlinear.h"

#define WEAK __attribute__((weak))

// Instruction-list store: without it no instruction model can be loaded.
extern "C" WEAK VQ_API int VQloadInstruct(pVQmodel model, int, int, int, int, int *, char *, char *, int *, int,
                                          int *, double *, double *, int *, int *, int *, int *, double *,
                                          double *) {
  return model ? 2029 : 2010;
}

// Linearizer: without it the terms are stored as they are.
WEAK int VQlinearizedQCData(Model *model, int n, const int *rows, const int *cols1, const int *cols2,
                            const double *coef) {
  return VQloadQCData2(model, n, rows, cols1, cols2, coef);
}
