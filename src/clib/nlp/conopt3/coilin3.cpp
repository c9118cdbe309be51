// Set-up and callbacks of the linked NLP solver (version 3 calls): every
// argument arrives by address and the model is the user memory. The logic
// lives in coilin.cpp; these wrappers only unpack the arguments.
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "clib/nlp/conopt/coi_v3.h"
#include "clib/nlp/conopt/coilin.h"
#include "clib/nlp/nlp_pam.h"

namespace {

Model *M(void *u) { return static_cast<Model *>(u); }

int COILIN_ReadMatrix(double *lower, double *curr, double *upper, int *, int *type, double *rhs, int *, int *colsta,
                      int *rowno, double *value, int *nlflag, int *n, int *m, int *nz, void *u) {
  return coilin_readmatrix(M(u), lower, curr, upper, type, rhs, colsta, rowno, value, nlflag, *n, *m, *nz);
}
int COILIN_FDEval(double *x, double *g, double *jac, int *rowno, int *jcnm, int *mode, int *, int *errcnt, int *newpt,
                  int *, int *nj, void *u) {
  coilin_fdeval(M(u), x, g, jac, *rowno, jcnm, *mode, errcnt, *newpt, *nj);
  return 0;
}
int COILIN_2DDir(double *x, double *dx, double *d2g, int *rowno, int *jcnm, int *newpt, int *nodrv, int *, int *nj,
                 void *u) {
  coilin_2ddir(M(u), x, dx, d2g, *rowno, jcnm, *newpt, nodrv, *nj);
  return 0;
}
int COILIN_2DLagr(double *, double *uu, int *rows, int *cols, double *vals, int *nodrv, int *, int *, int *nhess,
                  int *mode, void *u) {
  coilin_2dlagr(M(u), uu, rows, cols, vals, nodrv, nhess, *mode);
  return 0;
}
int COILIN_Status(int *modsta, int *solsta, int *iter, double *obj, void *u) {
  coilin_status(M(u), *modsta, *solsta, *iter, *obj);
  return 0;
}
int COILIN_Solution(double *xval, double *xmar, int *xbas, int *, double *, double *ymar, int *ybas, int *, int *n,
                    int *m, void *u) {
  coilin_solution(M(u), xval, xmar, xbas, ymar, ybas, *n, *m);
  return 0;
}
int COILIN_Progress(int *lenInt, int *ints, int *lenRl, double *rls, double *, void *u) {
  return coilin_progress(M(u), ints, *lenInt, rls, *lenRl);
}
int COILIN_Option(int *, double *rval, int *ival, int *lval, void *u, char *name, int lenname) {
  char nm[9];
  coilin_option(M(u), nm, rval, ival, lval);
  if (lenname > 0) {
    memset(name, ' ', lenname);
    memcpy(name, nm, lenname < 8 ? lenname : 8);
  }
  return 0;
}
int COILIN_Message(int *, int *dmsg, int *, int *llen, void *u, char *msgv, int msglen) {
  Model *m = M(u);
  if (!m->NLPPam || m->NLPPam->print_level <= 10) return 0;
  for (int i = 0; i < *dmsg; ++i) {
    char line[256];
    int len = llen[i] < 255 ? llen[i] : 255;
    if (len < 0) len = 0;
    memcpy(line, msgv + (size_t)i * msglen, len);
    line[len] = 0;
    coilin_message(m, line, 10);
  }
  return 0;
}
int COILIN_ErrMsg(int *rowno, int *colno, int *, int *msglen, void *u, char *msg, int) {
  coilin_errmsg(M(u), *rowno, *colno, msg, *msglen > 0 ? (size_t)*msglen : 0);
  return 0;
}

}  // namespace

int coilin_init_conopt3(Model *m, int **pcv) {
  *pcv = nullptr;
  CoilinSetup s{};
  if (coilin_setup_values(m, &s)) return 2015;
  int *cv = static_cast<int *>(calloc((size_t)coidef_size_(), sizeof(int)));
  if (!cv) return 2001;
  *pcv = cv;
  int rc = coidef_ini_(cv);
  int zero = 0, one = 1, minus1 = -1;
  double resLim = 2147483647.0;
  rc += coidef_numvar_(cv, &s.n);
  rc += coidef_numcon_(cv, &s.m1);
  rc += coidef_numnz_(cv, &s.nz);
  rc += coidef_numnlnz_(cv, &s.nlnz);
  rc += coidef_base_(cv, &zero);
  rc += coidef_optdir_(cv, &s.optDir);
  rc += coidef_objcon_(cv, &zero);
  rc += coidef_itlim_(cv, &s.itLim);
  rc += coidef_errlim_(cv, &s.errLim);
  rc += coidef_stdout_(cv, &zero);
  rc += coidef_inistat_(cv, &zero);
  rc += coidef_fvforall_(cv, &zero);
  rc += coidef_fvinclin_(cv, &one);
  rc += coidef_emptyrow_(cv, &one);
  rc += coidef_emptycol_(cv, &one);
  rc += coidef_discont_(cv, &one);
  rc += coidef_debug2d_(cv, &zero);
  rc += coidef_reslim_(cv, &resLim);
  rc += coidef_debugfv_(cv, &zero);
  rc += coidef_maxsup_(cv, &s.maxSup);
  if (s.quadratic) rc += coidef_num2d_(cv, &s.num2D);
  (void)minus1;
  rc += coidef_usrmem_(cv, m);
  rc += coidef_message_(cv, COILIN_Message);
  rc += coidef_errmsg_(cv, COILIN_ErrMsg);
  rc += coidef_status_(cv, COILIN_Status);
  rc += coidef_solution_(cv, COILIN_Solution);
  rc += coidef_readmatrix_(cv, COILIN_ReadMatrix);
  rc += coidef_fdeval_(cv, COILIN_FDEval);
  if (s.quadratic || m->hessFunc) rc += coidef_2ddir_(cv, COILIN_2DDir);
  if (s.quadratic) rc += coidef_2dlagr_(cv, COILIN_2DLagr);
  rc += coidef_option_(cv, COILIN_Option);
  rc += coidef_progress_(cv, COILIN_Progress);
  return rc ? 2015 : 0;
}

int COILIN_Solve3(int *cv) { return coi_solve_(cv); }

int COILIN_DEF_WorkFactor(int *cv, double *factor) { return coidef_workfactor_(cv, factor); }

void coilin_free_conopt3(int **pcv) {
  if (!pcv || !*pcv) return;
  coidef_free_(*pcv);
  free(*pcv);
  *pcv = nullptr;
}

int vqi_COI3_Version(float *version, char *text, int len) { return coi_version_(version, text, len); }

// The nonlinear solver's version for the build text: a number and a
// one-letter suffix.
void vqi_nlp_solver_version(float *version, char *suffix, int suffixLen) {
  char letter[2] = {0, 0};
  vqi_COI3_Version(version, letter, 1);
  if (suffixLen > 1) {
    suffix[0] = letter[0];
    suffix[1] = 0;
  } else if (suffixLen == 1) {
    suffix[0] = 0;
  }
}
