// Exported API of the modelling engine. The engine itself (interpreter,
// compiler, executor, generator) is not built yet: environments, pointer
// registration, callbacks, the log file and the callback items work; a
// script run reports failure (1).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "tevro.h"

struct EngineEnv {
  char *script = nullptr;
  std::FILE *log = nullptr;
  int interrupt = 0;
  TVRsolverCallback solverCb = nullptr;
  void *solverData = nullptr;
  TVRerrorCallback errorCb = nullptr;
  void *errorData = nullptr;
  int intItems[9] = {};
  double dblItems[4] = {0, 0, 1e40, 1e40};
  std::vector<double *> pointers;
};

extern "C" {

TVR_API pTVRenv VQcreateEnvTvr(void) { return new (std::nothrow) EngineEnv(); }

TVR_API int VQcloseLogFileTvr(pTVRenv env) {
  if (!env) return 3;
  if (env->log) {
    std::fclose(env->log);
    env->log = nullptr;
  }
  return 0;
}

TVR_API int VQdeleteEnvTvr(pTVRenv env) {
  if (!env) return 3;
  VQcloseLogFileTvr(env);
  delete env;
  return 0;
}

TVR_API int VQexecuteScriptTvr(pTVRenv env, const char *script) {
  if (!env || !script) return 3;
  return 1;
}

TVR_API int VQsetPointerTvr(pTVRenv env, double *data, int *count) {
  if (!env || !count) return 3;
  try {
    env->pointers.push_back(data);
  } catch (const std::bad_alloc &) {
    env->pointers.clear();
    *count = 0;
    return 1;
  }
  *count = static_cast<int>(env->pointers.size());
  return 0;
}

TVR_API int VQclearPointersTvr(pTVRenv env) {
  if (!env) return 3;
  env->pointers.clear();
  return 0;
}

TVR_API int VQopenLogFileTvr(pTVRenv env, const char *path) {
  if (!env) return 3;
  VQcloseLogFileTvr(env);
  if (!path) return 3;
  env->log = std::fopen(path, "w");
  return env->log ? 0 : 2;
}

TVR_API int VQsetCallbackSolverTvr(pTVRenv env, TVRsolverCallback cb, void *userData) {
  if (!env) return 3;
  env->solverCb = cb;
  env->solverData = userData;
  return 0;
}

TVR_API int VQsetCallbackErrorTvr(pTVRenv env, TVRerrorCallback cb, void *userData) {
  if (!env) return 3;
  env->errorCb = cb;
  env->errorData = userData;
  return 0;
}

TVR_API int VQgetCallbackInfoTvr(pTVRenv env, int item, void *value) {
  if (!env || !value) return 3;
  if (item < 0 || item > 12) return 4;
  if (item <= 8) {
    *static_cast<int *>(value) = env->intItems[item];
    return 0;
  }
  double v = env->dblItems[item - 9];
  if (v >= 1e30) return 5;
  *static_cast<double *>(value) = v;
  return 0;
}

TVR_API int VQgetCallbackVarPrimalTvr(pTVRenv env, const char *name, double *values) {
  if (!env || !name || !values) return 3;
  return 5;
}

}  // extern "C"
