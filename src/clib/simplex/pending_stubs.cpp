// Weak stand-ins for functions of other modules that the simplex driver calls
// and that are not in the library yet; the real definitions replace them.
#include <cstdarg>
#include <cstdio>

#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/spx_driver.h"

extern "C" {


__attribute__((weak)) int VQgetModelIntParameter(Model *model, int, int *) {
  return model ? 2011 : 2010;
}
__attribute__((weak)) int VQsetModelIntParameter(Model *model, int, int) {
  return model ? 2011 : 2010;
}
__attribute__((weak)) int VQgetModelDouParameter(Model *model, int, double *) {
  return model ? 2011 : 2010;
}
__attribute__((weak)) int VQsetModelDouParameter(Model *model, int, double) {
  return model ? 2011 : 2010;
}

}  // extern "C"

// Linear part and constant only: the stand-in serves linear models.
__attribute__((weak)) double VQcalObjective(Model *model, const double *x, int *nerr) {
  if (nerr) *nerr = 0;
  if (!model || !x) {
    if (nerr) *nerr = 1;
    return 0.0;
  }
  double v = model->dObjConst;
  if (model->padC)
    for (int j = 0; j < model->nVars; ++j) v += model->padC[j] * x[j];
  return v;
}

// Instance builder, LU dispatch and the iteration loops.
__attribute__((weak)) glp *lpini(Model *, int, int, int, const double *, const int *, double,
                                 const int *, const int *, const double *, const double *,
                                 const double *, const double *, const char *, int *err) {
  if (err) *err = 2029;
  return nullptr;
}
__attribute__((weak)) void freeglp(glp *) {}
__attribute__((weak)) int dsimplex(glp *) { return SPX_RET_NUMERR; }
__attribute__((weak)) int psimplex(glp *) { return SPX_RET_NUMERR; }
__attribute__((weak)) int psimplex_phase1_mode(glp *) { return SPX_RET_NUMERR; }
__attribute__((weak)) int vqi_init_rhscndmax(glp *) { return 0; }

extern "C" {
__attribute__((weak)) int VQwriteMPSFile(Model *model, const char *path, int) {
  return (model && path) ? 2029 : 2010;
}
}

__attribute__((weak)) int recover_basis2(glp *, int *, int *) { return 1; }
__attribute__((weak)) int reset_nnb(glp *) { return 0; }
__attribute__((weak)) glp *vqi_spx_glpsub(glp *, int, const int *, int, const int *, int, int,
                                          int *err) {
  if (err) *err = 2029;
  return nullptr;
}
