// Profiler of a model: named timing regions and counters kept by the
// solution methods; disposed with the model.
#include <cstdlib>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"

int VQIprofDispose(Model *m) {
  if (!m) return 0;
  vqi_free(&m->profRegions);
  vqi_free(&m->profCounters);
  m->nProfRegions = m->nProfCounters = 0;
  m->profOwner = nullptr;
  return 0;
}
