// Exported API of the modelling engine: environments are created and
// deleted, host pointers registered, callbacks and the log file set, scripts
// run, and the callback information items and current variable values read.
// Every function takes the environment first and keeps no state outside it,
// so environments live side by side.
#include <cstdlib>
#include <cstring>
#include <new>

#include "clib/base/vq_internal.h"
#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

namespace {

void free_work_area(EngineEnv *env) {
  if (!env->work) return;
  env->work->~EngineWorkArea();
  ::operator delete(static_cast<void *>(env->work), std::nothrow);
  env->work = nullptr;
}

// Runs an exported body and clears the floating-point flags before returning.
template <class F>
int guarded(F &&body) {
  int r = vqi_api_guard(body);
  tvr_clearfp();
  return r;
}

}  // namespace

extern "C" {

TVR_API pTVRenv VQcreateEnvTvr(void) {
  EngineEnv *result = nullptr;
  guarded([&] {
    auto *env = new (std::nothrow) EngineEnv();
    if (!env) return 1;
    void *mem = ::operator new(size_t(sizeoftvrtype_()), std::nothrow);
    if (!mem) {
      delete env;
      return 1;
    }
    env->work = new (mem) EngineWorkArea();
    env->dbl_info[0] = 0;  // item 9
    env->dbl_info[1] = 0;  // item 10
    env->dbl_info[2] = 1e40;
    env->dbl_info[3] = 1e40;
    VQclearPointersTvr(env);
    try {
      init_(env->work);
    } catch (...) {  // the guard answers the failure; nothing half-built stays behind
      free_work_area(env);
      delete env;
      throw;
    }
    result = env;
    return 0;
  });
  return result;
}

TVR_API int VQcloseLogFileTvr(pTVRenv env) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  if (env->running.load()) return TVR_ERR_BUSY;  // the run writes to the log file unlocked
  return guarded([&] {
    if (env->log_file_flag) {
      rvrtout_(env->work);
      env->log_file_flag = 0;
    }
    return TVR_OK;
  });
}

TVR_API int VQdeleteEnvTvr(pTVRenv env) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  if (env->running.load()) return TVR_ERR_BUSY;  // a callback may not delete its own environment
  return guarded([&] {
    VQcloseLogFileTvr(env);
    if (env->work) {
      deletevarko_(env->work);
      free_work_area(env);
    }
    VQclearPointersTvr(env);
    delete env;
    return TVR_OK;
  });
}

TVR_API int VQexecuteScriptTvr(pTVRenv env, const char *script) {
  if (!env || !script) return TVR_ERR_NULL_ARGUMENT;
  if (env->running.exchange(1)) return TVR_ERR_BUSY;  // no nested run from a callback
  int r = guarded([&] {
    size_t n = std::strlen(script);
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy) return TVR_ERR_NO_MEMORY;
    std::memcpy(copy, script, n + 1);
    env->script = copy;
    env->script_cursor = copy;
    EngineEnv *holder = env;
    int ran = tevro_(env->work, &holder);
    env->script = nullptr;
    env->script_cursor = nullptr;
    std::free(copy);
    return ran ? TVR_OK : TVR_ERR_NO_MEMORY;
  });
  env->running.store(0);
  return r;
}

TVR_API int VQsetPointerTvr(pTVRenv env, double *data, int *count) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  if (!count) return TVR_ERR_NULL_ARGUMENT;
  if (env->running.load()) return TVR_ERR_BUSY;  // the run reads the pointer list unlocked
  return guarded([&] {
    size_t n = size_t(env->pointer_count) + 1;
    auto **grown = static_cast<double **>(std::realloc(env->pointers, n * sizeof(double *)));
    if (!grown) {  // the pointers registered so far stay registered
      *count = env->pointer_count;
      return TVR_ERR_NO_MEMORY;
    }
    grown[n - 1] = data;
    env->pointers = grown;
    env->pointer_count = static_cast<int>(n);
    *count = env->pointer_count;
    return TVR_OK;
  });
}

TVR_API int VQclearPointersTvr(pTVRenv env) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  if (env->running.load()) return TVR_ERR_BUSY;  // the run reads the pointer list unlocked
  std::free(env->pointers);
  env->pointers = nullptr;
  env->pointer_count = 0;
  tvr_clearfp();
  return TVR_OK;
}

TVR_API int VQopenLogFileTvr(pTVRenv env, const char *path) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  if (env->running.load()) return TVR_ERR_BUSY;  // the run writes to the log file unlocked
  VQcloseLogFileTvr(env);
  if (!path) return TVR_ERR_NULL_ARGUMENT;
  return guarded([&] {
    int error = 0;
    dvrtout_(env->work, path, error);
    if (error) return TVR_ERR_LOG_FILE;
    env->log_file_flag = 1;
    return TVR_OK;
  });
}

TVR_API int VQsetCallbackSolverTvr(pTVRenv env, TVRsolverCallback cb, void *userData) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  env->solver_cb = cb;
  env->solver_data = userData;
  tvr_clearfp();
  return TVR_OK;
}

TVR_API int VQsetCallbackErrorTvr(pTVRenv env, TVRerrorCallback cb, void *userData) {
  if (!env) return TVR_ERR_NULL_ARGUMENT;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  env->error_cb = cb;
  env->error_data = userData;
  tvr_clearfp();
  return TVR_OK;
}

TVR_API int VQgetCallbackInfoTvr(pTVRenv env, int item, void *value) {
  if (!env || !value) return TVR_ERR_NULL_ARGUMENT;
  if (item < 0 || item > 12) return TVR_ERR_BAD_ITEM;
  std::lock_guard<std::recursive_mutex> guard(env->status_lock);
  if (item <= 8) {
    *static_cast<int *>(value) = env->int_info[item];
    return TVR_OK;
  }
  double v = env->dbl_info[item - 9];
  if (v >= 1e30) return TVR_ERR_UNDEFINED;
  *static_cast<double *>(value) = v;
  tvr_clearfp();
  return TVR_OK;
}

TVR_API int VQgetCallbackVarPrimalTvr(pTVRenv env, const char *name, double *values) {
  if (!env || !name || !values) return TVR_ERR_NULL_ARGUMENT;
  return guarded([&] {
    int r = getvarprimal_(env->work, name, values);
    if (r == 1) return TVR_ERR_NOT_FOUND;
    if (r == 2) return TVR_ERR_UNDEFINED;
    return TVR_OK;
  });
}

}  // extern "C"
