// Log routes of environments and models. Every message is formatted into a
// fixed 512-byte buffer (longer texts are cut) and handed to the callback the
// caller installed; only the last fallback of the environment route writes to
// standard output.
#include <cstdarg>
#include <cstdio>

#include "clib/base/env.h"
#include "clib/base/model.h"

namespace {

constexpr size_t kLogBuf = 512;

// Process-wide debug hook, the fallback of the environment route.
VQenvLogFunc g_dbgCaller = nullptr;
void *g_dbgData = nullptr;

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
  } else if (g_dbgCaller) {
    g_dbgCaller(env, buf, g_dbgData);
  } else {
    fputs(buf, stdout);
  }
  return n;
}

extern "C" VQ_API int VQlogenv(pVQenv env, int cond, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = VQlogenv_v(env, cond, fmt, ap);
  va_end(ap);
  return n;
}

extern "C" VQ_API int VQsetEnvLogfunc(pVQenv env, VQenvLogFunc func, void *userData) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  env->envLogFunc = func;
  env->envLogData = userData;
  return 0;
}

extern "C" VQ_API int VQsetDbgLogfunc(VQenvLogFunc func, void *userData) {
  if (!func) return VQERR_ILLEGAL_NULL_POINTER;
  g_dbgCaller = func;
  g_dbgData = userData;
  return 0;
}

// The relay installed as a model's log function: marks the model as being in
// a user callback while the caller's function runs.
void internal_LOG(Model *model, const char *text, void *userData) {
  if (model->userLogFunc) {
    model->nCallbackMark = model->nCopyMark;
    model->userLogFunc(model, text, userData);
  }
  model->nCallbackMark = 0;
}

extern "C" VQ_API int VQlogmod(pVQmodel model, int cond, const char *fmt, ...) {
  if (!cond || !model || !model->logFunc || !fmt) return 0;
  char buf[kLogBuf];
  va_list ap;
  va_start(ap, fmt);
  int n = formatted_length(vsnprintf(buf, sizeof buf, fmt, ap));
  va_end(ap);
  model->logFunc(model, buf, model->logData);
  return n;
}

extern "C" VQ_API int VQsetModelLogfunc(pVQmodel model, VQmodelLogFunc func, void *userData) {
  if (!model) return VQERR_ILLEGAL_NULL_POINTER;
  model->userLogFunc = func;
  model->logData = userData;
  model->logFunc = func ? internal_LOG : nullptr;
  return 0;
}
