// The parameter descriptor table (filled in the next step) and the building
// of an environment's item list from it.
#include <cstdlib>

#include "clib/base/env.h"
#include "clib/base/params.h"

int VQI_build_env_param_items(Env *env) {
  if (!env) return 2010;
  env->nParams = 0;
  env->nParamsCheck = 0;
  env->paramNameWidth = 0;
  env->nAllPamItems = 0;
  return 0;
}

void VQI_free_env_param_items(Env *env) {
  if (!env) return;
  std::free(env->AllPamItems);
  env->AllPamItems = nullptr;
  std::free(env->paramIndex);
  env->paramIndex = nullptr;
}
