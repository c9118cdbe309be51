/* A C program that sees only the public header: it loads quadratic, conic,
 * semidefinite, set, all-different, semicontinuous and nonlinear data,
 * reads it back, modifies it, and keeps warm starts, injected solutions and
 * an objective pool. Exit code 0 when every check holds. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "varko.h"

static pVQmodel small_lp(pVQenv env) {
  int rc = -1;
  pVQmodel m = VQcreateModel(env, &rc);
  double c[] = {1, 2, 3, 4}, b[] = {1, 10, 4}, l[] = {0, 0, 0, 0}, u[] = {1e30, 1e30, 5, 1e30};
  double v[] = {1, 1, 1, 1, 1, 2, 1};
  char t[] = {'G', 'L', 'E'};
  int beg[] = {0, 2, 4, 6, 7}, rows[] = {0, 2, 0, 1, 1, 2, 1};
  CHECK(m != NULL && rc == 0);
  CHECK(VQloadLPData(m, 3, 4, 1, 0.0, c, b, t, 7, beg, NULL, v, rows, l, u) == 0);
  return m;
}

int main(void) {
  int rc = -1;
  pVQenv env = VQcreateEnv(&rc, NULL);
  CHECK(env != NULL && rc == 0);
  pVQmodel m = small_lp(env);

  /* Quadratic terms: (0,1) and (1,0) merge into one term with the average. */
  int qr[] = {-1, -1, 1}, qa[] = {0, 1, 2}, qb[] = {1, 0, 2};
  double qc[] = {2.0, 4.0, 1.0};
  CHECK(VQloadQCData(m, 3, qr, qa, qb, qc) == 0);
  int n = 0, a1[4], a2[4];
  double cf[4];
  CHECK(VQgetQCDatai(m, -1, &n, a1, a2, cf) == 0 && n == 1 && cf[0] == 3.0);
  int r2[] = {2}, b2[] = {3};
  double c2[] = {5.0};
  CHECK(VQaddQCterms(m, 1, r2, b2, b2, c2) == 0);
  CHECK(VQgetQCDatai(m, 2, &n, a1, a2, cf) == 0 && n == 1 && a1[0] == 3);
  CHECK(VQdeleteQCterms(m, 1, r2) == 0);

  /* Semidefinite block, sets, all-different and semicontinuous columns. */
  int dim[] = {2}, pbeg[] = {0, 2}, pr[] = {0, 1}, pc[] = {0, 1}, pv[] = {0, 3};
  CHECK(VQloadPOSDData(m, 1, dim, pbeg, pr, pc, pv) == 0);
  char st[] = {1, 4};
  int card[] = {0, 1}, sbeg[] = {0, 2, 4}, scols[] = {0, 1, 2, 3};
  CHECK(VQloadSETSData(m, 2, st, card, sbeg, scols) == 0);
  int grow[] = {0, 1, 2};
  CHECK(VQmodifySET(m, 1, 0, 3, grow) == 0);
  int ns = 0, nnz = 0;
  CHECK(VQgetSETSData(m, &ns, &nnz, NULL, NULL, NULL, NULL, NULL) == 0 && ns == 2 && nnz == 5);
  int sizes[] = {2}, lo[] = {0}, up[] = {3}, abeg[] = {0}, avars[] = {1, 2};
  CHECK(VQloadALLDIFFData(m, 1, sizes, lo, up, abeg, avars) == 0);
  int sc[] = {3};
  double scl[] = {1.0}, scu[] = {9.0};
  CHECK(VQloadSemiContData(m, 1, sc, scl, scu) == 0);

  /* Warm starts and injected solutions. */
  double x[] = {1, 0, 1, 1}, out[4];
  CHECK(VQloadVarStartPoint(m, x) == 0);
  CHECK(VQgetVarStartPoint(m, out) == 0 && out[3] == 1.0);
  int cs[] = {-1, -1, -1, -1}, rs[] = {0, 1, 2};
  CHECK(VQloadBasis(m, cs, rs) == 0);
  CHECK(VQloadPrimalSolution(m, VQ_STATUS_FEASIBLE, NULL, x, NULL, NULL) == 0);
  CHECK(VQgetPrimalSolution(m, out) == 0 && out[0] == 1.0);
  CHECK(VQloadModelStatus(m, VQ_STATUS_FEASIBLE, 0) == 0);
  CHECK(VQdeleteModel(&m) == 0);

  /* Cones on a fresh model. */
  m = small_lp(env);
  char ct[] = {'Q', 'R'};
  int cbeg[] = {0, 1, 3}, ccols[] = {0, 1, 2};
  CHECK(VQloadConeData(m, 2, ct, NULL, cbeg, ccols) == 0);
  int mem[] = {0, 3};
  CHECK(VQmodifyCone(m, 'Q', 0, 2, mem, 0.0) == 0);
  char k = 0;
  CHECK(VQgetConeDatai(m, 1, &k, NULL, &n, a1) == 0 && k == 'R' && n == 2 && a1[1] == 2);
  int del[] = {0};
  CHECK(VQdeleteCones(m, 1, del) == 0);
  CHECK(VQdeleteModel(&m) == 0);

  /* Nonlinear pattern and an objective pool on linear models. */
  m = small_lp(env);
  int nb[] = {0, 0, 0, 0}, nc[] = {0, 0, 0, 1}, nr[] = {2}, ov[] = {0};
  CHECK(VQloadNLPData(m, nb, nc, NULL, nr, 1, ov, NULL) == 0);
  CHECK(VQgetNLPVariableDataj(m, 3, &n, a1, cf) == 0 && n == 1 && a1[0] == 2);
  int more[] = {0, 1};
  CHECK(VQaddNLPAj(m, 3, 2, more, NULL) == 0);
  CHECK(VQgetNLPVariableDataj(m, 3, &n, a1, cf) == 0 && n == 3);
  CHECK(VQdeleteNLPobj(m, 1, ov) == 0);
  CHECK(VQdeleteModel(&m) == 0);

  m = small_lp(env);
  double oc[] = {0, 1, 0, 0}, val = 0;
  CHECK(VQaddObjPool(m, oc, -1, 1, -1.0) == 0);
  CHECK(VQgetObjPoolParam(m, 1, VQ_IINFO_OBJPOOL_SENSE, &val) == 0 && val == -1.0);
  CHECK(VQfreeObjPool(m) == 0);
  CHECK(VQdeleteModel(&m) == 0);

  CHECK(VQdeleteEnv(&env) == 0);
  return fails ? 1 : 0;
}
