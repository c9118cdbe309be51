// Stand-ins for the outside solver libraries that this platform does not
// provide. They keep the environment's records consistent (a MOSEK context
// without a MOSEK environment, no Gurobi or OSI record) and answer every load
// with the code a bridge gives when the library cannot be opened.
#include "clib/common/bridges.h"

#include <cstdlib>
#include <cstring>

#include "clib/base/params.h"

namespace {
constexpr int kNoError = 0;

bool path_empty(const char *p) { return p == nullptr || p[0] == '\0'; }
}  // namespace

int VQI_mosek_new(Env *env) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  if (env->mosek) return kNoError;
  auto *ctx = static_cast<MosekContext *>(calloc(1, sizeof(MosekContext)));
  if (!ctx) return VQERR_OUT_OF_MEMORY;
  ctx->env = env;
  env->mosek = ctx;
  // No linked MOSEK: the context exists but holds no MOSEK environment.
  return VQERR_XSOLVER_LIB_NOT_INSTALLED;
}

int VQI_mosek_free(Env *env) {
  if (!env) return kNoError;
  free(env->mosek);
  env->mosek = nullptr;
  return kNoError;
}

int VQI_mosek_defpar(Env *env, SplexPam *) {
  // MOSEK's own defaults exist only with a MOSEK environment.
  return (env && env->mosek && env->mosek->mskEnv) ? 1 : 0;
}

int VQloadMosek(Env *env) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  if (!env->CommonPam || path_empty(env->CommonPam->mskLibPath)) return VQERR_XSOLVER_NO_FILENAME;
  return VQERR_XSOLVER_LOAD;
}

int VQunloadMosek(Env *) { return kNoError; }

int VQloadGurobi(Env *env, int) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  if (!env->CommonPam || path_empty(env->CommonPam->grbLibPath)) return VQERR_XSOLVER_NO_FILENAME;
  return VQERR_XSOLVER_LOAD;
}

int VQunloadGurobi(Env *env) {
  if (env && env->gurobi) {
    free(env->gurobi);
    env->gurobi = nullptr;
  }
  return kNoError;
}

const char *VQgetGurobiDllName(Env *env) {
  return (env && env->gurobi && env->gurobi->lib) ? env->gurobi->dllName : nullptr;
}

int VQloadOSI(Env *env, int vendor) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  if (vendor == 7) {
    const char *name = env->CommonPam ? env->CommonPam->osiLibPath : "";
    static const char *const kSolvers[] = {"cplex", "clp", "cbc", "xpr"};
    bool known = false;
    for (const char *s : kSolvers) known = known || strstr(name, s) != nullptr;
    if (!known) return VQERR_NOT_SUPPORTED;
  }
  // The relay library is not on this platform.
  return VQERR_XSOLVER_LOAD;
}

int VQunloadOSI(Env *env) {
  if (env) env->osiRelay = nullptr;
  return kNoError;
}

int VQloadVarkoAPI(Env *env, int) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  return VQERR_XSOLVER_LOAD;
}

int VQunloadMUMPS(Env *) { return VQERR_NOT_SUPPORTED; }
