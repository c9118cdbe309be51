/* Built against an installed tree only: solves max 3x + 2y, x + y <= 4,
   x + 3y <= 6, x <= 3 through the public header and library, and checks
   the version text and the optimum 11. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <tevro.h>
#include <varko.h>

int main(void) {
  char version[256] = "";
  int rc = 0, status = 0;
  VQgetVersionInfo(version, NULL);
  if (strcmp(version, "1.0.0.000") != 0) {
    printf("version %s\n", version);
    return 1;
  }
  pVQenv env = VQcreateEnv(&rc, NULL);
  if (!env) return 2;
  pVQmodel model = VQcreateModel(env, &rc);
  if (!model) return 3;
  double c[] = {3, 2}, b[] = {4, 6}, lo[] = {0, 0}, up[] = {3, 1e30}, a[] = {1, 1, 1, 3};
  int beg[] = {0, 2, 4}, row[] = {0, 1, 0, 1};
  char types[] = "LL";
  rc = VQloadLPData(model, 2, 2, -1, 0.0, c, b, types, 4, beg, NULL, a, row, lo, up);
  if (rc == 0) rc = VQoptimize(model, VQ_METHOD_FREE, &status);
  double obj = 0;
  VQgetObjective(model, &obj);
  VQdeleteEnv(&env);
  printf("rc %d status %d objective %g\n", rc, status, obj);
  return rc == 0 && fabs(obj - 11.0) < 1e-9 ? 0 : 4;
}
