// Temporary stand-ins for services of other modules that the model store
// calls and that are not yet in the tree. Each is weak, so the real
// definition replaces it as soon as it lands.
#include <cstdlib>

#include "bnb/cut_pool.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "pnplib/poststack.h"
#include "spex/spdata.h"

#define WEAK __attribute__((weak))

extern "C" VQ_API int VQdeleteModel(pVQmodel *pModel);

WEAK int VQfreeCutpool(Model *model) {
  if (model) cp_destroy(&model->cutpool);
  return 0;
}
WEAK void VQfreeStocMemory(Model *model) {
  if (model && model->spdata) {
    free(model->spdata);
    model->spdata = nullptr;
  }
}
WEAK int VQdeleteInstruction(InstructionList **list) {
  if (list) *list = nullptr;
  return 0;
}
WEAK int VQdeleteBLTData(Model *) { return 0; }
WEAK int VQdeleteTLTData(Model *) { return 0; }
WEAK int VQdeletePerspectiveCutsData(Model *) { return 0; }
WEAK int VQdeleteASLData(Model *) { return 0; }
WEAK int VQdeleteConvex_func(Model *) { return 0; }
WEAK int XSPGA_Free(GeneticData **) { return 0; }
WEAK void lmat_destroy(lmat **pm) {
  if (pm) *pm = nullptr;
}
WEAK int gss_copy_items(par_list_t *, par_list_t **) { return 0; }
WEAK int gss_count_items(par_list_t *) { return 0; }
WEAK void gss_free_items(par_list_t **list) {
  if (list) *list = nullptr;
}
WEAK void VQI_SetParModelRef(Model *) {}

// MIP search: without it no dual solution with fixed integers can be had.
WEAK int VQgetDualMIPsolution(Model *, double *, double *, double *, int *, int *) { return 2009; }
// Outside solvers absent: version 0.
WEAK void vqi_barrier_version(int *major, int *minor, int *revision) { *major = *minor = *revision = 0; }
WEAK void vqi_nlp_solver_version(float *version, char *suffix, int suffixLen) {
  *version = 0;
  if (suffixLen > 0) suffix[0] = 0;
}
