// Loading of the NLP solver object (version 4 calls) per environment: the
// configured file name, or the platform default, is opened on first use and
// its entry points are resolved by name into the environment's
// ConoptLibrary. Environments share nothing: each keeps its own record.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/params.h"
#include "clib/nlp/conopt/coilin.h"
#include "clib/nlp/conopt/conopt_library.h"
#include "varko.h"

const char *const kConoptSymbols[CE_Count] = {
    "coiCreate", "coiFree", "C__COIGET_Version", "C__COIDEF_NumVar", "C__COIDEF_NumCon", "C__COIDEF_NumNz",
    "C__COIDEF_NumNlNz", "C__COIDEF_NumHess", "C__COIDEF_Base", "C__COIDEF_Fortran", "C__COIDEF_C",
    "C__COIDEF_OptDir", "C__COIDEF_ObjVar", "C__COIDEF_ObjCon", "C__COIDEF_DebugFV", "C__COIDEF_StdOut",
    "C__COIDEF_Square", "C__COIDEF_ItLim", "C__COIDEF_ErrLim", "C__COIDEF_IniStat", "C__COIDEF_FVincLin",
    "C__COIDEF_FVforAll", "C__COIDEF_MaxSup", "C__COIDEF_EmptyRow", "C__COIDEF_EmptyCol", "C__COIDEF_Debug2D",
    "C__COIDEF_DisCont", "C__COIDEF_ClearM", "C__COIDEF_ResLim", "C__COIDEF_MaxHeap", "C__COIDEF_ThreadS",
    "C__COIDEF_ThreadF", "C__COIDEF_Thread2D", "C__COIDEF_ThreadC", "C__COIDEF_Optfile", "C__COIDEF_ReadMatrix",
    "C__COIDEF_FDEval", "C__COIDEF_FDEvalIni", "C__COIDEF_FDEvalEnd", "C__COIDEF_Status", "C__COIDEF_Solution",
    "C__COIDEF_Message", "C__COIDEF_ErrMsg", "C__COIDEF_Progress", "C__COIDEF_Option", "C__COIDEF_TriOrd",
    "C__COIDEF_FDInterval", "C__COIDEF_2DDir", "C__COIDEF_2DDirIni", "C__COIDEF_2DDirEnd", "C__COIDEF_2DDirLagr",
    "C__COIDEF_2DLagrSize", "C__COIDEF_2DLagrStr", "C__COIDEF_2DLagrVal", "C__COIDEF_UsrMem",
    "C__COIGET_MaxThreads", "C__COIGET_MaxHeapUsed", "C__COIGET_RangeErrors", "C__COI_Solve"};

namespace {

ConoptLibrary *record(Env *env) { return static_cast<ConoptLibrary *>(env->conopt); }

char *configured(Env *env) { return env->CommonPam ? env->CommonPam->coiLibPath : nullptr; }

}  // namespace

void VQcopyConopt4DllName(char *buf) {
  if (!buf) return;
#if defined(__linux__) && defined(__LP64__)
  strcpy(buf, "libconopt464.so");
#elif defined(__linux__)
  strcpy(buf, "libconopt4.so");
#elif defined(_WIN64)
  strcpy(buf, "conopt464.dll");
#elif defined(_WIN32)
  strcpy(buf, "conopt4.dll");
#elif defined(__APPLE__) && defined(__LP64__)
  strcpy(buf, "libconopt464.dylib");
#elif defined(__unix__)
  strcpy(buf, "nosupport.so");
#else
  strcpy(buf, "? (unknown)");
#endif
}

int VQunloadConopt(Env *env) {
  if (!env) return 0;
  ConoptLibrary *r = record(env);
  if (!r || !r->lib) {
    if (r) {
      free(r);
      env->conopt = nullptr;
    }
    return 0;
  }
  const int fail = dlclose(r->lib);
  memset(r->entries, 0, sizeof r->entries);
  r->lib = nullptr;
  free(r);
  env->conopt = nullptr;
  if (fail) {
    VQlogenv(env, 1, "\nERROR: FreeLibrary/dlclose failed\n");
    return 2015;
  }
  return 0;
}

int VQloadConopt(Env *env) {
  if (!env) return 2010;
  char *name = configured(env);
  if (!name) return 2015;
  ConoptLibrary *r = record(env);
  if (r && r->lib) {
    if (!name[0]) {
      int rc = VQunloadConopt(env);
      if (rc) rc = VQunloadConopt(env);
      return rc;
    }
    if (strcmp(name, r->name) == 0) return 0;
    VQunloadConopt(env);
  }
  if (!name[0]) VQcopyConopt4DllName(name);
  r = record(env);
  if (!r) {
    r = static_cast<ConoptLibrary *>(calloc(1, sizeof(ConoptLibrary)));
    if (!r) return 2001;
    r->env = env;
    env->conopt = r;
  }
  r->lib = dlopen(name, RTLD_NOW);
  if (!r->lib) {
    const char *why = dlerror();
    VQlogenv(env, 1, "\nFailed loading %s:\n%s\n", name, why ? why : "");
    VQunloadConopt(env);
    return VQERR_XSOLVER_LOAD;
  }
  for (int k = 0; k < CE_Count; ++k) {
    r->entries[k] = dlsym(r->lib, kConoptSymbols[k]);
    if (!r->entries[k]) VQlogenv(env, 1, "Process failed to load function '%s'", kConoptSymbols[k]);
  }
  strncpy(r->name, name, sizeof r->name - 1);
  r->name[sizeof r->name - 1] = 0;
  if (!r->entries[CE_NumVar]) {
    VQunloadConopt(env);
    return VQERR_XSOLVER_LOAD;
  }
  return 0;
}

const char *VQgetConoptDllName(Env *env) {
  ConoptLibrary *r = env ? record(env) : nullptr;
  return r ? r->name : nullptr;
}
