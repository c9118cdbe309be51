// Weak stand-ins for loaders of other model-store files that model copies
// call and that are not in the library yet; the real definitions replace
// them. Each refuses data it cannot hold.
#include "clib/base/model.h"
#include "clib/base/model_copy.h"

#define WEAK __attribute__((weak))

extern "C" {
WEAK int VQloadQCData(pVQmodel model, int n, int *, int *, int *, double *) {
  if (n == 0) return 0;
  return model ? 2029 : 2010;
}
WEAK int VQloadConeData(pVQmodel model, int n, char *, double *, int *, int *) {
  if (n == 0) return 0;
  return model ? 2029 : 2010;
}
WEAK int VQloadSETSData(pVQmodel model, int n, char *, int *, int *, int *) {
  if (n == 0) return 0;
  return model ? 2029 : 2010;
}
WEAK int VQloadVarStartPoint(pVQmodel model, double *) { return model ? 2029 : 2010; }
WEAK int VQloadMIPVarStartPoint(pVQmodel model, double *) { return model ? 2029 : 2010; }
WEAK int VQloadVarStartPointPartial(pVQmodel model, int, int *, double *) { return model ? 2029 : 2010; }
WEAK int VQloadMIPVarStartPointPartial(pVQmodel model, int, int *, int *) { return model ? 2029 : 2010; }
}
