// Weak stand-ins for services of other modules that environment deletion and
// the generators call and that are not in the library yet; the real
// definitions replace them.
#include <cstdlib>

#include "clib/base/env.h"
#include "clib/base/params.h"

#define WEAK __attribute__((weak))

// Simplex driver: the largest LP, MIP and NLP print level of the environment.
WEAK int VQI_getenv_base_printlevel(Env *, int *) { return 0; }

// IPOPT bridge: closes the process-wide IPOPT library.
WEAK int vqi_ipopt_unloadlib() { return 0; }

// Environment parameter getter: answers the sampler settings of the common
// block, which the generators read.
extern "C" WEAK VQ_API int VQgetEnvParameter(pVQenv env, int nParameter, void *pvValue) {
  if (!env || !pvValue) return VQERR_ILLEGAL_NULL_POINTER;
  int *out = static_cast<int *>(pvValue);
  if (!env->CommonPam) return VQERR_INFO_NOT_AVAILABLE;
  switch (nParameter) {
    case 7708: *out = env->CommonPam->samp_num_threads; return 0;
    case 7709: *out = env->CommonPam->samp_rg_buffer_size; return 0;
    default: return VQERR_UNABLE_TO_SET_PARAM;
  }
}
