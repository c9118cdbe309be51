/* Creates an environment and a model through the public header only, loads a
 * small LP with names, reads its dimensions back and deletes everything. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "varko.h"

int main(void) {
  int rc = -1;
  pVQenv env = VQcreateEnv(&rc, NULL);
  CHECK(env != NULL && rc == 0);
  pVQmodel model = VQcreateModel(env, &rc);
  CHECK(model != NULL && rc == 0);

  double c[] = {1, 2};
  double b[] = {4};
  char types[] = {'L'};
  int starts[] = {0, 1, 2};
  int rows[] = {0, 0};
  double vals[] = {1, 3};
  CHECK(VQloadLPData(model, 1, 2, -1, 0, c, b, types, 2, starts, NULL, vals, rows, NULL, NULL) == 0);
  CHECK(VQloadLPData(model, 1, 2, -1, 0, c, b, types, 2, starts, NULL, vals, rows, NULL, NULL) == 2030);
  char *vnames[] = {"x", "yy"};
  CHECK(VQloadNameData(model, "demo", NULL, NULL, NULL, NULL, NULL, vnames, NULL) == 0);

  int nv = 0, nc = 0, nz = 0, vlen = 0;
  CHECK(VQgetDimensions(model, &nv, &nc, NULL, &nz, NULL, NULL, NULL, NULL, &vlen, NULL, NULL) == 0);
  CHECK(nv == 2 && nc == 1 && nz == 2 && vlen == 5);
  int st = 0;
  CHECK(VQgetSolutionStatus(model, &st) == 2009);
  double x[2];
  CHECK(VQgetPrimalSolution(model, x) == 2009);

  int count = 0;
  CHECK(VQgetEnvModelCount(env, &count) == 0 && count == 1);
  CHECK(VQdeleteModel(&model) == 0 && model == NULL);
  CHECK(VQgetEnvModelCount(env, &count) == 0 && count == 0);
  CHECK(VQdeleteEnv(&env) == 0);
  if (fails) return 1;
  printf("model_basic: ok\n");
  return 0;
}
