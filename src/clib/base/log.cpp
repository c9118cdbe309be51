// Log routes of environments and models. Every message is formatted into a
// fixed 512-byte buffer (longer texts are cut) and handed to the callback the
// caller installed; only the last fallback of the environment route writes to
// standard output.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr size_t kLogBuf = 512;

// Process-wide debug hook, the fallback of the environment route. Function
// and data travel together behind one atomic pointer, so a reader never
// pairs one caller's function with another's data. A replaced hook is kept,
// linked from its successor, since another thread may still be calling it.
struct DbgHook {
  VQenvLogFunc func;
  void *data;
  const DbgHook *previous;
};
std::atomic<const DbgHook *> g_dbgHook{nullptr};

int formatted_length(int n) {
  if (n < 0) return 0;
  return n < static_cast<int>(kLogBuf) ? n : static_cast<int>(kLogBuf) - 1;
}

}  // namespace

int VQlogenv_v(Env *env, int cond, const char *fmt, va_list ap) {
  if (!cond || !fmt) return 0;
  char buf[kLogBuf];
  int n = formatted_length(vsnprintf(buf, sizeof buf, fmt, ap));
  if (env && env->envLogFunc) {
    env->envLogFunc(env, buf, env->envLogData);
  } else if (const DbgHook *hook = g_dbgHook.load(std::memory_order_acquire)) {
    hook->func(env, buf, hook->data);
  } else {
    fputs(buf, stdout);
  }
  return n;
}

extern "C" VQ_API int VQlogenv(pVQenv env, int cond, const char *fmt, ...) try {
  va_list ap;
  va_start(ap, fmt);
  int n = VQlogenv_v(env, cond, fmt, ap);
  va_end(ap);
  return n;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetEnvLogfunc(pVQenv env, VQenvLogFunc func, void *userData) try {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  env->envLogFunc = func;
  env->envLogData = userData;
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetDbgLogfunc(VQenvLogFunc func, void *userData) try {
  if (!func) return VQERR_ILLEGAL_NULL_POINTER;
  auto *hook = new (std::nothrow) DbgHook{func, userData, nullptr};
  if (!hook) return VQERR_OUT_OF_MEMORY;
  const DbgHook *old = g_dbgHook.load(std::memory_order_acquire);
  do {
    hook->previous = old;
  } while (!g_dbgHook.compare_exchange_weak(old, hook, std::memory_order_acq_rel));
  return 0;
} VQI_API_CATCH(int)

// The relay installed as a model's log function: marks the model as being in
// a user callback while the caller's function runs.
void internal_LOG(Model *model, const char *text, void *userData) {
  if (model->userLogFunc) {
    model->nCallbackMark = model->nCopyMark;
    model->userLogFunc(model, text, userData);
  }
  model->nCallbackMark = 0;
}

extern "C" VQ_API int VQlogmod(pVQmodel model, int cond, const char *fmt, ...) try {
  if (!cond || !model || !model->logFunc || !fmt) return 0;
  char buf[kLogBuf];
  va_list ap;
  va_start(ap, fmt);
  int n = formatted_length(vsnprintf(buf, sizeof buf, fmt, ap));
  va_end(ap);
  model->logFunc(model, buf, model->logData);
  return n;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetModelLogfunc(pVQmodel model, VQmodelLogFunc func, void *userData) try {
  if (!model) return VQERR_ILLEGAL_NULL_POINTER;
  model->userLogFunc = func;
  model->logData = userData;
  model->logFunc = func ? internal_LOG : nullptr;
  return 0;
} VQI_API_CATCH(int)
