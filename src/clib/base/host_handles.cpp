// Handles a host-language binding keeps beside an environment or a model:
// the environment's table of 100 opaque handles, a process-wide table for
// calls that pass no object, the twelve-slot handle record of a model, read
// access to the callbacks and user data a model holds, and the nonzero
// rankings of the model statistics.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"
#include "varko.h"

namespace {

constexpr int kSlots = 100;
void *g_debugHandles[kSlots];
std::mutex g_debugLock;

}  // namespace

extern "C" {

// Types 1 to 3 name tables of a model; this library keeps handle tables on
// environments only and answers 2029 for them.
VQ_API int VQsetJavaHandle(void *pObject, int nType, int nIndex, void **pHandle) try {
  if (!pObject) {
    if (nIndex < 0 || nIndex >= kSlots || !pHandle) return 2010;
    std::lock_guard<std::mutex> g(g_debugLock);
    g_debugHandles[nIndex] = *pHandle;
    return 2010;
  }
  if (nIndex < 0 || nIndex >= kSlots) return 2012;
  if (nType < 0 || nType > 3) return 2009;
  if (!pHandle) return 0;
  if (nType != 0) return 2029;
  Env *env = static_cast<Env *>(pObject);
  if (!env->javaEnvHandles) {
    env->javaEnvHandles = static_cast<void **>(calloc(kSlots, sizeof(void *)));
    if (!env->javaEnvHandles) return 2001;
  }
  env->javaEnvHandles[nIndex] = *pHandle;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetJavaHandle(void *pObject, int nType, int nIndex, void **pHandle) try {
  if (!pObject) {
    if (nIndex >= 0 && nIndex < kSlots && pHandle) {
      std::lock_guard<std::mutex> g(g_debugLock);
      *pHandle = g_debugHandles[nIndex];
    }
    return 2010;
  }
  if (!pHandle) return 0;
  if (nIndex < 0 || nIndex >= kSlots) return 2012;
  if (nType < 0 || nType > 3) return 2009;
  if (nType != 0) return 2009;
  Env *env = static_cast<Env *>(pObject);
  if (!env->javaEnvHandles) return 2009;
  *pHandle = env->javaEnvHandles[nIndex];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQsetModelJavaHandles(pVQmodel model, void **h0, void **h1, void **h2, void **h3, void **h4, void **h5,
                                 void **h6, void **h7, void **h8, void **h9, void **h10, void **h11) try {
  if (!model) return 2010;
  if (!model->javahandle) {
    const int rc = VQallocateJavaHandle(&model->javahandle);
    if (rc) return rc;
  }
  void **in[12] = {h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11};
  for (int i = 0; i < 12; ++i)
    if (in[i]) model->javahandle->slots[i] = *in[i];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetModelJavaHandles(pVQmodel model, void **h0, void **h1, void **h2, void **h3, void **h4, void **h5,
                                 void **h6, void **h7, void **h8, void **h9, void **h10, void **h11) try {
  if (!model) return 2010;
  if (!model->javahandle) return 2009;
  void **out[12] = {h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11};
  for (int i = 0; i < 12; ++i)
    if (out[i]) *out[i] = model->javahandle->slots[i];
  return 0;
} VQI_API_CATCH(int)

VQ_API void *VQgetObjHandle(void *pObject, int nType, int nKey) try {
  if (!pObject) return nullptr;
  if (nType == 0) return nKey == -11 ? static_cast<Env *>(pObject)->envLogData : nullptr;
  if (nType != 1) return nullptr;
  const Model *m = static_cast<Model *>(pObject);
  switch (nKey) {
    case -1: return reinterpret_cast<void *>(m->userLogFunc ? m->userLogFunc : m->logFunc);
    case -2: return reinterpret_cast<void *>(m->mipFunc);
    case -3: return reinterpret_cast<void *>(m->cbFunc);
    case -11: return m->logData;
    case -12: return m->mipData;
    case -13: return m->cbData;
    case -30: return m->pPrepModel;
    default: return nullptr;
  }
} VQI_API_CATCH(void *)

VQ_API int VQgetNnzData(pVQmodel model, int nKind, int *panOut) {
  return vqi_api_guard([&]() -> int {
    if (!model || !panOut) return 2010;
    ModelStats *st = model->stats;
    if (!st) return 2009;
    if (nKind < 12957 || nKind > 12962) return 0;
    const int n = model->nVars, m = model->nCons;
    if (nKind <= 12960 && (!st->col_order || !st->row_order || st->nColOrder != n || st->nRowOrder != m)) {
      double a = 0, b = 0, c = 0;
      const int rc = VQI_LoadNnzData(model, &a, &b, &c);
      if (rc) return rc;
      st = model->stats;
    }
    switch (nKind) {
      case 12957:
      case 12959:
        if (!st->col_order) return 2009;
        if (n > 0) memcpy(panOut, st->col_order + (nKind == 12959 ? n : 0), sizeof(int) * (size_t)n);
        return 0;
      case 12958:
      case 12960:
        if (!st->row_order) return 2009;
        if (m > 0) memcpy(panOut, st->row_order + (nKind == 12960 ? m : 0), sizeof(int) * (size_t)m);
        return 0;
      case 12961:
        if (!model->panAcols) return 2009;
        if (n > 0) memcpy(panOut, model->panAcols, sizeof(int) * (size_t)n);
        return 0;
      default: {
        if (m > 0) memset(panOut, 0, sizeof(int) * (size_t)m);
        for (int j = 0; j < n; ++j)
          for (int p = model->paiAcols[j]; p < model->paiAcols[j] + model->panAcols[j]; ++p)
            ++panOut[model->paiArows[p]];
        return 0;
      }
    }
  });
}

}  // extern "C"
