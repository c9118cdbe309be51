// Clearing the parameter tuner's state kept inside an environment. The
// tuner fills the state; clearing frees what it holds and zeroes it.
#include <cstdlib>

#include "clib/base/env.h"
#include "clib/base/vq_internal.h"

extern "C" VQ_API int VQclearTuner(pVQenv env) try {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  TunerState &t = env->tuner;
  free(t.instances);
  free(t.options);
  free(t.config);
  t = TunerState{};
  return 0;
} VQI_API_CATCH(int)
