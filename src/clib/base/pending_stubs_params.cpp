// Weak stand-ins for functions of other modules that the parameter code calls
// and that are not in the library yet; the real definitions replace them.
#include "clib/base/model.h"
#include "clib/base/params.h"

// Instruction-list evaluator: derivative routines over the instruction list.
__attribute__((weak)) int VQGradcalcNLPCode(Model *, void *, int, double *, double *, double *, int, int,
                                            int *, double *) {
  return 2029;
}
__attribute__((weak)) int VQHessdccalcNLPCode(Model *, int, int *, int, double *, double *, double *,
                                              double *, void *) {
  return 2029;
}
