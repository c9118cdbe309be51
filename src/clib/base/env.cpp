// Creation and deletion of environments, the choice of outside solver
// libraries, the exit function of the caller and the fatal-error handler of
// the stream layer. VQcreateEnv builds the record step by step and, when any
// step fails, tears the partly built record down with VQdeleteEnv.
#include "clib/base/env.h"


#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_services.h"
#include "clib/base/params.h"
#include "clib/base/vq_internal.h"
#include "clib/common/bridges.h"
#include "clib/simplex/simplex.h"
#include "clib/common/script_host.h"
#include "clib/common/xsolver_table.h"

// Services of other modules used here.
extern "C" int VQdeleteModel(pVQmodel *pModel);
extern "C" int VQsampDelete(pVQsampler *pSampler);
extern "C" int VQclearTuner(pVQenv env);

namespace {

constexpr const char *kMessageFile = "vqerr.txt";
constexpr const char *kExprLibName = "libvarkoexpr.so";

// Message-file path: $CVARKO/vqerr.txt, else vqerr.txt in the current
// directory. Null when out of memory.
char *message_file_path() {
  const char *dir = getenv("CVARKO");
  if (!dir) return strdup(kMessageFile);
  size_t n = strlen(dir) + 1 + strlen(kMessageFile) + 1;
  char *path = static_cast<char *>(malloc(n));
  if (path) snprintf(path, n, "%s/%s", dir, kMessageFile);
  return path;
}

int build_env(Env *env) {
  env->optind = 1;
  env->infinity = VQ_INFINITY;
  env->modelList = nullptr;
  env->mutexReady = 0;
  env->mutex = static_cast<pthread_mutex_t *>(malloc(sizeof(pthread_mutex_t)));
  if (!env->mutex) return VQERR_OUT_OF_MEMORY;
  // Without a working mutex the environment still works, just unlocked.
  if (pthread_mutex_init(env->mutex, nullptr) == 0) env->mutexReady = 1;

  char *path = message_file_path();
  if (!path) return VQERR_OUT_OF_MEMORY;
  int rc = VQsetErrorMessages(&env->msgTextCap, &env->msgTextLen, &env->msgIndex, &env->msgText,
                              path);
  free(path);
  if (rc) return rc;

  using BlockInit = int (*)(Env *);
  static constexpr BlockInit kBlocks[] = {VQloadSolverPam, VQloadSplexPam, VQinitEnvBandBPam,
                                          VQloadNLPPam,    VQinitGOPPam,   VQinitIISPam,
                                          VQinitCommonPam, VQinitSPPam};
  for (BlockInit init : kBlocks) {
    rc = init(env);
    if (rc) return rc;
  }
  snprintf(env->CommonPam->exprLibName, sizeof env->CommonPam->exprLibName, "%s", kExprLibName);

  // A MOSEK environment that cannot be made does not stop the creation.
  (void)VQI_mosek_new(env);
  // After the MOSEK state: the barrier defaults may come from MOSEK.
  rc = VQloadIPMPam(env, env->SplexPam);
  if (rc) return rc;

  rc = VQI_build_env_param_items(env);
  if (rc) return rc;

  rc = vqi_lua_open(env);
  if (rc) return rc;

  return VQclearTuner(env);
}

// Unlinks the head node of the model list (used when a model could not be
// deleted, so that deletion of the rest goes on).
void drop_model_head(Env *env) {
  ModelNode *node = env->modelList;
  env->modelList = node->next;
  free(node);
}

void drop_sampler_head(Env *env) {
  SamplerNode *node = env->samplerList;
  env->samplerList = node->next;
  free(node);
}

bool lib_name_fits(const char *name) {
  return name == nullptr || strnlen(name, kLibNameSize) < static_cast<size_t>(kLibNameSize);
}

// Stores name (or dflt when no name is given) into a library-name field.
void store_lib_name(char *field, const char *name, const char *dflt) {
  snprintf(field, kLibNameSize, "%s", name ? name : dflt);
}

int load_varko_copy(Env *env, const char *name) {
  int version = 0;
  if (strstr(name, "12")) version = 12;
  else if (strstr(name, "11")) version = 11;
  else if (strstr(name, "10")) version = 10;
  else if (strstr(name, "9")) version = 9;
  return VQloadVarkoAPI(env, version);
}

}  // namespace

extern "C" VQ_API pVQenv VQcreateEnv(int *pnErrorcode, const char *pszText) {
  (void)pszText;
  if (!pnErrorcode) return nullptr;
  auto *env = static_cast<Env *>(calloc(1, sizeof(Env)));
  if (!env) {
    *pnErrorcode = VQERR_OUT_OF_MEMORY;
    return nullptr;
  }
  int rc = vqi_api_guard([&] { return build_env(env); });
  *pnErrorcode = rc;
  if (rc) {
    VQdeleteEnv(&env);
    return nullptr;
  }
  return env;
}

// Deletes everything the environment owns. A model or sampler that cannot be
// deleted is dropped from its list and deletion goes on with the rest; the
// first such error is returned once the environment is gone.
extern "C" VQ_API int VQdeleteEnv(pVQenv *pEnv) try {
  if (!pEnv || !*pEnv) return VQERR_ILLEGAL_NULL_POINTER;
  Env *env = *pEnv;
  int firstError = 0;

  for (ModelNode *n = env->modelList; n; n = n->next) VQfreeSolverMemory(n->model);
  while (env->modelList) {
    ModelNode *head = env->modelList;
    Model *model = head->model;
    int rc = VQdeleteModel(&model);
    if (rc) {
      if (!firstError) firstError = rc;
      if (env->modelList == head) drop_model_head(env);
    } else if (env->modelList == head) {
      // The model is gone but its node was not unlinked: drop the node.
      drop_model_head(env);
    }
  }

  while (env->samplerList) {
    SamplerNode *head = env->samplerList;
    Sampler *sampler = head->sampler;
    int rc = VQsampDelete(&sampler);
    if (rc && !firstError) firstError = rc;
    if (env->samplerList == head) drop_sampler_head(env);
  }

  if (env->xsolver) {
    if (env->xsolver->deleteEnv) env->xsolver->deleteEnv(&env->xsolver->user);
    free(env->xsolver);
    env->xsolver = nullptr;
  }
  VQI_mosek_free(env);
  vqi_lua_close(env);
  VQclearTuner(env);
  if (env->mutex) {
    if (env->mutexReady == 1) pthread_mutex_destroy(env->mutex);
    free(env->mutex);
    env->mutex = nullptr;
    env->mutexReady = 0;
  }
  free(env->javaEnvHandles);
  env->javaEnvHandles = nullptr;
  VQfreeErrorMessages(&env->msgText, &env->msgIndex);
  VQI_free_env_param_blocks(env);
  VQI_free_env_param_items(env);

  (void)VQunloadGurobi(env);
  (void)VQunloadMosek(env);
  (void)vqi_ipopt_unloadlib();
  (void)VQunloadConopt(env);
  (void)VQunloadMuParser(env);
  (void)VQunloadMUMPS(env);
  (void)VQunloadOSI(env);

  free(env);
  *pEnv = nullptr;
  return firstError;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQsetXSolverLibrary(pVQenv env, int nVendor, const char *pszLibName) try {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  if (!env->CommonPam) return VQERR_INTERNAL_ERROR;
  // Names live in fixed fields; a name that does not fit is refused rather
  // than cut, so that a different library is never opened by mistake.
  if (!lib_name_fits(pszLibName)) return VQERR_ERROR_IN_INPUT;
  int level = 0;
  VQI_getenv_base_printlevel(env, &level);
  CommonPam *cp = env->CommonPam;
  int rc;
  switch (nVendor) {
    case 1:
    case 9:
      store_lib_name(cp->mskLibPath, pszLibName, "");
      rc = VQloadMosek(env);
      if (rc == VQERR_XSOLVER_NO_FILENAME) {
        VQlogenv(env, level > 0,
                 "\nWarning: Mosek dllname was not specified, continuing with statically linked "
                 "version.\n");
        return 0;
      }
      break;
    case 2:
    case 4:
      store_lib_name(cp->grbLibPath, pszLibName, "gurobi46.dll");
      rc = VQloadGurobi(env, nVendor);
      break;
    case 5:
    case 6:
      store_lib_name(cp->osiLibPath, pszLibName, "cplex111.dll");
      rc = VQloadOSI(env, nVendor);
      break;
    case 7:
    case 8:
    case 12:
    case 13:
      store_lib_name(cp->osiLibPath, pszLibName, "cbc.dll");
      rc = VQloadOSI(env, nVendor);
      break;
    case 10:
      // CONOPT is opened when a solve first needs it.
      store_lib_name(cp->coiLibPath, pszLibName, "");
      rc = 0;
      break;
    case 99:
      // The version is read from the name, so a name is required.
      if (!pszLibName) return VQERR_ILLEGAL_NULL_POINTER;
      store_lib_name(cp->xvarkoLibPath, pszLibName, "");
      rc = load_varko_copy(env, pszLibName);
      break;
    default:
      return VQERR_XSOLVER_NOT_SUPPORTED;
  }
  if (rc) return rc;
  VQlogenv(env, level > 0, "\nSet external library #%d 'xdll=%s'\n", nVendor,
           pszLibName ? pszLibName : "default");
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQgetXSolverLibrary(pVQenv env, int nVendor, char *pszLibName) try {
  if (!env || !pszLibName) return VQERR_ILLEGAL_NULL_POINTER;
  const char *name;
  switch (nVendor) {
    case 2:
    case 4: name = VQgetGurobiDllName(env); break;
    case 10: name = VQgetConoptDllName(env); break;
    default: return VQERR_NOT_SUPPORTED;
  }
  if (!name) return VQERR_INFO_NOT_AVAILABLE;
  strcpy(pszLibName, name);
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API pVQmodel VQgetEnvLogModel(pVQenv env) try {
  if (!env) return nullptr;
  for (ModelNode *n = env->modelList; n; n = n->next)
    if (n->model && n->model->logFunc) return n->model;
  return nullptr;
} VQI_API_CATCH(pVQmodel)

extern "C" VQ_API int VQsetEnvExitFunc(pVQenv env, VQenvExitFunc func, void *userData) try {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  env->exitFunc = func;
  env->exitData = userData;
  if (env->xsolver && env->xsolver->setEnvExitFunc)
    env->xsolver->setEnvExitFunc(env, env->xsolver->user, func, userData);
  return 0;
} VQI_API_CATCH(int)

int vqi_exit_onerror(Env *env, const char *fmt, ...) {
  char msg[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(msg, sizeof msg, fmt ? fmt : "", ap);
  va_end(ap);
  VQlogenv(env, 1, "\n%s", msg);
  return VQERR_INTERNAL_ERROR;
}

int VQcopyEnv(Env *dst, const Env *src) {
  if (!dst || !src) return VQERR_ILLEGAL_NULL_POINTER;
  dst->infinity = src->infinity;
  return 0;
}

// Releases every name of a model. The name-buffer capacities go back to 0
// with their buffers, so that no later addition writes into a buffer that is
// no longer there.
extern "C" VQ_API int VQfreeNameData(pVQmodel model) try {
  if (!model) return VQERR_ILLEGAL_NULL_POINTER;
  char **texts[] = {&model->pszTitle,      &model->pszObjName,    &model->pszRhsName,
                    &model->pszRngName,    &model->pszBndName,    &model->pszConNameBuf,
                    &model->pszVarNameBuf, &model->pszConeNameBuf, &model->pszStageNameBuf};
  for (char **p : texts) {
    free(*p);
    *p = nullptr;
  }
  char ***lists[] = {&model->paszConNames, &model->paszVarNames, &model->paszConeNames,
                     &model->paszStageNames};
  for (char ***p : lists) {
    free(*p);
    *p = nullptr;
  }
  int **offsets[] = {&model->paiConNameOff, &model->paiVarNameOff, &model->paiConeNameOff,
                     &model->paiStageNameOff};
  for (int **p : offsets) {
    free(*p);
    *p = nullptr;
  }
  model->nConNameBufLen = 0;
  model->nVarNameBufLen = 0;
  model->nStageNameBufLen = 0;
  return 0;
} VQI_API_CATCH(int)
