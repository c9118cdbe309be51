// Creation and deletion of samplers and their registration in the
// environment's sampler list (guarded by the environment mutex when it is
// ready).
#include "spex/sampler.h"

#include <cstdlib>

#include "clib/base/env.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr double kUnset = 1e30;

bool lock_env(Env *env) {
  return env->mutexReady == 1 && env->mutex && pthread_mutex_lock(env->mutex) == 0;
}

}  // namespace

extern "C" VQ_API pVQsampler VQsampCreate(pVQenv env, int nDistType, int *pnErrorCode) try {
  int dummy;
  if (!pnErrorCode) pnErrorCode = &dummy;
  if (!env) {
    *pnErrorCode = VQERR_ILLEGAL_NULL_POINTER;
    return nullptr;
  }
  // Distribution codes run from 701 (discrete) to 820 (continuous); a code
  // outside them names no distribution.
  if (nDistType < 701 || nDistType > 820) {
    *pnErrorCode = VQERR_INDEX_OUT_OF_RANGE;
    return nullptr;
  }
  auto *s = static_cast<Sampler *>(calloc(1, sizeof(Sampler)));
  if (!s) {
    *pnErrorCode = VQERR_OUT_OF_MEMORY;
    return nullptr;
  }
  s->paramCap = 5;
  s->distType = nDistType;
  for (double &p : s->params) p = kUnset;
  s->mean = s->stdev = s->skewness = s->kurtosis = s->sampleMedian = kUnset;
  s->distMedian = kUnset;
  s->maxAbsPoint = 1.0;
  s->ciScale = 1.0;
  s->defaultTableLen = 5000;
  s->env = env;

  auto *node = static_cast<SamplerNode *>(calloc(1, sizeof(SamplerNode)));
  if (!node) {
    free(s);
    *pnErrorCode = VQERR_OUT_OF_MEMORY;
    return nullptr;
  }
  node->sampler = s;
  bool locked = lock_env(env);
  SamplerNode **tail = &env->samplerList;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  if (locked) pthread_mutex_unlock(env->mutex);
  *pnErrorCode = 0;
  return s;
} VQI_API_CATCH_ERR(pVQsampler, pnErrorCode)

extern "C" VQ_API int VQsampDelete(pVQsampler *pSampler) try {
  if (!pSampler || !*pSampler) return 0;
  Sampler *s = *pSampler;
  Env *env = s->env;
  SamplerNode *found = nullptr;
  if (env) {
    bool locked = lock_env(env);
    for (SamplerNode **pp = &env->samplerList; *pp; pp = &(*pp)->next) {
      if ((*pp)->sampler == s) {
        found = *pp;
        *pp = found->next;
        break;
      }
    }
    if (locked) pthread_mutex_unlock(env->mutex);
  }
  if (!found) return VQERR_INTERNAL_ERROR;
  free(s->args);
  free(s->points);
  free(s->ciPoints);
  free(s->cdfTable);
  free(s->tableProb);
  free(s->tableValues);
  free(s);
  // The caller's pointer may live in the node itself (the environment passes
  // the head node's member), so clear it before the node goes.
  *pSampler = nullptr;
  free(found);
  return 0;
} VQI_API_CATCH(int)
