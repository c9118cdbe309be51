// Weak stand-ins for functions of other modules that the parameter code calls
// and that are not in the library yet; the real definitions replace them.
#include "clib/base/model.h"
#include "clib/base/params.h"

// Solve dispatch: installs or removes the gradient and Hessian callbacks.
extern "C" __attribute__((weak)) int VQsetGradcalc(Model *model, ModelGradFunc func, void *data,
                                                   int, int *) {
  if (!model) return 2010;
  model->gradFunc = func;
  model->gradData = data;
  return 0;
}
extern "C" __attribute__((weak)) int VQsetHessdccalc(Model *model, ModelHessFunc func, void *data) {
  if (!model) return 2010;
  model->hessFunc = func;
  model->hessData = func ? data : nullptr;
  return 0;
}

// Instruction-list evaluator: derivative routines over the instruction list.
__attribute__((weak)) int VQGradcalcNLPCode(Model *, void *, int, double *, double *, double *, int,
                                            int *, double *) {
  return 2029;
}
__attribute__((weak)) int VQHessdccalcNLPCode(Model *, int, int *, int, double *, double *, double *,
                                              double *, void *) {
  return 2029;
}
