/* Parameters through the public header alone: environment and model values,
 * shared limits, metadata and ranges. Exits non-zero when a check fails. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "varko.h"

int main(void) {
  int rc = -1, iv = 0, type = 0, id = 0, lo = 0, hi = 0;
  double dv = 0;
  char name[64] = "";
  pVQenv env = VQcreateEnv(&rc, NULL);
  CHECK(env != NULL && rc == 0);
  CHECK(VQgetEnvIntParameter(env, VQ_IPARAM_DEFAULT_SEED, &iv) == 0 && iv == 1031);
  CHECK(VQgetEnvIntParameter(env, VQ_IPARAM_LP_XMODE, &iv) == 0 && iv == 128);
  CHECK(VQsetEnvIntParameter(env, VQ_IPARAM_SOLVER_METHOD, 13) == 2024);
  CHECK(VQsetEnvDouParameter(env, VQ_DPARAM_SOLVER_TIMLMT, 7.9) == 0);
  CHECK(VQgetEnvIntParameter(env, VQ_IPARAM_SOLVER_TIMLMT, &iv) == 0 && iv == 7);
  CHECK(VQgetParamMacroID(env, "VQ_IPARAM_SPLEX_SCALE", &type, &id) == 0);
  CHECK(type == VQ_INT_PARAMETER_TYPE && id == VQ_IPARAM_LP_SCALE);
  CHECK(VQgetParamMacroName(env, VQ_DPARAM_MIP_INTTOL, name) == 0);
  CHECK(strcmp(name, "VQ_DPARAM_MIP_INTTOL") == 0);
  CHECK(VQgetParamCount(env, 0) == 454);

  pVQmodel model = VQcreateModel(env, &rc);
  CHECK(model != NULL && rc == 0);
  CHECK(VQgetModelDouParameter(model, VQ_DPARAM_SOLVER_TIMLMT, &dv) == 0 && dv == 7.9);
  CHECK(VQsetModelIntParameter(model, VQ_IPARAM_OBJSENSE, 0) == 2007);
  CHECK(VQsetModelIntParameter(model, VQ_IPARAM_LP_ITRLMT, 2147483647) == 0);
  CHECK(VQgetModelDouParameter(model, VQ_DPARAM_LP_ITRLMT, &dv) == 0 && dv == -1);
  CHECK(VQgetIntParameterRange(model, VQ_IPARAM_LP_OPRFREE, &lo, &hi) == 0 && hi == 255);
  CHECK(VQsetModelIntParameter(model, VQ_IPARAM_STOC_METHOD, 3) == 2024);
  CHECK(VQdeleteModel(&model) == 0);
  CHECK(VQdeleteEnv(&env) == 0 && env == NULL);
  if (fails) return 1;
  printf("params_basic: ok\n");
  return 0;
}
