// Temporary stand-ins for services of other modules that the model store
// calls and that are not yet in the tree. Each is weak, so the real
// definition replaces it as soon as it lands. A release routine frees what
// its record owns; anything else answers 2029 (not available).
#include <cstdlib>

#include "clib/base/kkt_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "pnplib/poststack.h"
#include "spex/spdata.h"

#define WEAK __attribute__((weak))

extern "C" VQ_API int VQdeleteModel(pVQmodel *pModel);

WEAK void VQfreeStocMemory(Model *model) {
  if (model && model->spdata) {
    free(model->spdata->paszStocParNames);
    free(model->spdata->pszStocParNameBuf);
    free(model->spdata->paiStocParNameOff);
    free(model->spdata);
    model->spdata = nullptr;
  }
}
// Nothing in the library builds these records yet; a record that a caller's
// code placed in the model is released with the C allocator all the same.
template <class T>
static int release(T **p) {
  if (p && *p) {
    free(static_cast<void *>(*p));
    *p = nullptr;
  }
  return 0;
}
WEAK int VQdeleteBLTData(Model *m) { return m ? release(&m->pBLTData) : 0; }
WEAK int VQdeleteTLTData(Model *m) { return m ? release(&m->pTLTData) : 0; }
WEAK int VQdeletePerspectiveCutsData(Model *m) { return m ? release(&m->pPerspData) : 0; }
WEAK int VQdeleteConvex_func(Model *) { return 0; }  // the caller frees pConvexFuncs
WEAK int XSPGA_Free(GeneticData **data) { return release(data); }

// Outside solvers absent: version 0.
WEAK void vqi_barrier_version(int *major, int *minor, int *revision) { *major = *minor = *revision = 0; }
