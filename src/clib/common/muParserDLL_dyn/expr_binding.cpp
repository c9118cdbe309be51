// Loading and unloading of the expression-parser library: the library is
// opened with the dynamic loader under the name held in the environment's
// parameters (libvarkoexpr.so, found beside libvarko64 through its RUNPATH),
// its entry points are resolved into the environment's context, and a probe
// parser checks that it works. Also the callbacks handed to the library.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "clib/base/env.h"
#include "clib/base/params.h"
#include "clib/common/muParserDLL_dyn/expr_parser.h"
#include "varko.h"

namespace {

// Loading and unloading change the environment's context pointer; they are
// serialised so that two first reads on one environment bind one library.
std::mutex g_bindLock;

ExprParserContext *ctx_of(Env *env) { return static_cast<ExprParserContext *>(env->exprParser); }

int unload_locked(Env *env) {
  ExprParserContext *c = ctx_of(env);
  if (!c) return 0;
  int closeRc = 0;
  if (c->library) closeRc = dlclose(c->library);
  delete c;
  env->exprParser = nullptr;
  if (closeRc) {
    VQlogenv(env, 1, "\nERROR: FreeLibrary/dlclose failed\n");
    return 2015;
  }
  return 0;
}

}  // namespace

int VQunloadMuParser(Env *env) {
  if (!env) return 0;
  std::lock_guard<std::mutex> g(g_bindLock);
  return unload_locked(env);
}

const char *VQgetMuParserDllName(Env *env) {
  if (!env || !ctx_of(env)) return nullptr;
  return ctx_of(env)->fileName;
}

int VQloadMuParser(Env *env) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  std::lock_guard<std::mutex> g(g_bindLock);
  const char *name = env->CommonPam ? env->CommonPam->exprLibName : "";
  if (ExprParserContext *c = ctx_of(env)) {
    if (!name[0]) return unload_locked(env);
    if (std::strcmp(name, c->fileName) == 0) return 0;
    if (int rc = unload_locked(env)) return rc;
  }
  if (!name[0]) return 2081;
  auto *c = new (std::nothrow) ExprParserContext;
  if (!c) return VQERR_OUT_OF_MEMORY;
  c->env = env;
  env->exprParser = c;
  c->library = dlopen(name, RTLD_NOW);
  if (!c->library) {
    unload_locked(env);
    return 2080;
  }
#define VQ_MUP_RESOLVE(fn)                                                 \
  c->fn = dlsym(c->library, #fn);                                          \
  if (!c->fn) std::printf("\nProcess failed to load function '%s'", #fn);
  VQ_MUP_ENTRY_POINTS(VQ_MUP_RESOLVE)
#undef VQ_MUP_RESOLVE
  if (!c->mupCreate) {
    unload_locked(env);
    return 2083;
  }
  std::snprintf(c->fileName, sizeof c->fileName, "%s", name);
  void *probe = reinterpret_cast<void *(*)(int)>(c->mupCreate)(0);
  if (!probe) {
    unload_locked(env);
    return 2015;
  }
  if (c->mupGetVersion) {
    const char *v = reinterpret_cast<const char *(*)(void *)>(c->mupGetVersion)(probe);
    if (v) VQlogenv(env, 1, "\nLoaded '%s' version %s", c->fileName, v);
  }
  if (c->mupRelease) reinterpret_cast<void (*)(void *)>(c->mupRelease)(probe);
  return 0;
}

extern "C" void *mupMalloc(size_t bytes) { return std::malloc(bytes); }

extern "C" double *mupCallbackAddVariableDyn(const char *, void *context) {
  auto *c = static_cast<ExprParserContext *>(context);
  if (!c) return nullptr;
  if (c->count >= c->capacity) {
    std::unique_ptr<double[]> block(new (std::nothrow) double[1000]);
    if (!block) return nullptr;
    c->blocks.push_back(std::move(block));
    c->capacity += 1000;
  }
  double *slot = &c->blocks[c->count / 1000][c->count % 1000];
  *slot = 0.0;
  ++c->count;
  return slot;
}

extern "C" void mupCallbackOnError(void *parser, void *context) {
  auto *c = static_cast<ExprParserContext *>(context);
  if (!c || !c->mupGetErrorMsg) return;
  auto text = [&](void *fn) { return fn ? reinterpret_cast<const char *(*)(void *)>(fn)(parser) : ""; };
  auto number = [&](void *fn) { return fn ? reinterpret_cast<int (*)(void *)>(fn)(parser) : 0; };
  std::printf("\nExpression Parser Error:\n");
  std::printf("Message          :  \"%s\"\n", text(c->mupGetErrorMsg));
  std::printf("Token            :    \"%s\"\n", text(c->mupGetErrorToken));
  std::printf("Position         : %d\n", number(c->mupGetErrorPos));
  std::printf("Parser Error Code:     %d\n", number(c->mupGetErrorCode));
}
