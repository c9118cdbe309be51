// Set-up and callbacks of the loaded NLP solver object (version 4 calls):
// scalars by value, the model last, new points announced by the Ini
// callbacks through the model's two flags. Entries the object lacks are
// never called: a missing entry that the set-up or the solve needs fails it.
#include <cstring>

#include "clib/base/model.h"
#include "clib/nlp/conopt/coi_v4.h"
#include "clib/nlp/conopt/coilin.h"
#include "clib/nlp/conopt/conopt_library.h"
#include "clib/nlp/nlp_pam.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

namespace {

Model *M(void *u) { return static_cast<Model *>(u); }

int C4ReadMatrix(double *lower, double *curr, double *upper, int *, int *type, double *rhs, int *, int *colsta,
                 int *rowno, double *value, int *nlflag, int n, int m, int nz, void *u) {
  return coilin_readmatrix(M(u), lower, curr, upper, type, rhs, colsta, rowno, value, nlflag, n, m, nz);
}
int C4FDEval(const double *x, double *g, double *jac, int rowno, const int *jcnm, int mode, int, int *errcnt, int,
             int nj, int, void *u) {
  Model *m = M(u);
  const int fresh = m->nFdeNewPoint;
  m->nFdeNewPoint = 0;
  coilin_fdeval(m, x, g, jac, rowno, jcnm, mode, errcnt, fresh, nj);
  return 0;
}
int C4FDEvalIni(const double *, const int *, int, int, int, int, int *, int, void *u) {
  M(u)->nFdeNewPoint = 1;
  return 0;
}
int C4FDEvalEnd(int, int *, void *) { return 0; }
int C42DDir(const double *x, const double *dx, double *d2g, int rowno, const int *jcnm, int *nodrv, int, int nj, int,
            void *u) {
  Model *m = M(u);
  const int fresh = m->n2DDirNewPoint;
  m->n2DDirNewPoint = 0;
  coilin_2ddir(m, x, dx, d2g, rowno, jcnm, fresh, nodrv, nj);
  return 0;
}
int C42DDirIni(const double *, const double *, int *, int, void *u) {
  M(u)->n2DDirNewPoint = 1;
  return 0;
}
int C42DDirEnd(void *) { return 0; }
int C4LagrSize(int *nodrv, int *nhess, int, int, void *u) {
  coilin_2dlagr(M(u), nullptr, nullptr, nullptr, nullptr, nodrv, nhess, 1);
  return 0;
}
int C4LagrStr(int *rows, int *cols, int *nodrv, int, int, int nhess, void *u) {
  coilin_2dlagr(M(u), nullptr, rows, cols, nullptr, nodrv, &nhess, 2);
  return 0;
}
int C4LagrVal(const double *, const double *uu, const int *, const int *, double *vals, int *nodrv, int, int,
              int nhess, void *u) {
  coilin_2dlagr(M(u), uu, nullptr, nullptr, vals, nodrv, &nhess, 3);
  return 0;
}
int C4Status(int modsta, int solsta, int iter, double obj, void *u) {
  coilin_status(M(u), modsta, solsta, iter, obj);
  return 0;
}
int C4Solution(const double *xval, const double *xmar, const int *xbas, const int *, const double *,
               const double *ymar, const int *ybas, const int *, int n, int m, void *u) {
  coilin_solution(M(u), xval, xmar, xbas, ymar, ybas, n, m);
  return 0;
}
int C4Progress(int lenInt, const int *ints, int lenRl, const double *rls, const double *, void *u) {
  return coilin_progress(M(u), ints, lenInt, rls, lenRl);
}
int C4Option(int, double *rval, int *ival, int *lval, char *name, void *u) {
  char nm[9];
  coilin_option(M(u), nm, rval, ival, lval);
  // A blank name ends the list.
  if (strncmp(nm, "        ", 8) == 0) {
    strcpy(name, "  ");
    return 0;
  }
  int k = 8;
  while (k > 0 && nm[k - 1] == ' ') --k;
  memcpy(name, nm, k);
  name[k] = 0;
  return 0;
}
int C4Message(int smsg, int dmsg, int, char *msgv[], void *u) {
  Model *m = M(u);
  const int pl = m->NLPPam ? m->NLPPam->print_level : 0;
  if (pl > 5)
    for (int i = 0; i < smsg; ++i) coilin_message(m, msgv[i], 5);
  if (pl > 10)
    for (int i = 0; i < dmsg; ++i) coilin_message(m, msgv[i], 10);
  return 0;
}
int C4ErrMsg(int rowno, int colno, int, const char *msg, void *u) {
  coilin_errmsg(M(u), rowno, colno, msg, msg ? strlen(msg) : 0);
  return 0;
}
int C4TriOrd(int mode, int type, int, int irow, int icol, int inf, const double *value, const double *resid,
             void *u) {
  coilin_triord(M(u), mode, type, irow, icol, inf, value ? *value : 0.0, resid ? *resid : 0.0);
  return 0;
}

template <class F>
F entry(ConoptLibrary *lib, ConoptEntry e) {
  return reinterpret_cast<F>(lib->entries[e]);
}

// Calls a set-up entry; a missing entry counts as a failed call.
int def_int(ConoptLibrary *lib, void *h, ConoptEntry e, int v) {
  C4_DEFINT f = entry<C4_DEFINT>(lib, e);
  return f ? f(h, v) : 1;
}
int def_ptr(ConoptLibrary *lib, void *h, ConoptEntry e, void *p) {
  C4_DEFPTR f = entry<C4_DEFPTR>(lib, e);
  return f ? f(h, p) : 1;
}
template <class Fn>
void *fp(Fn f) {
  return reinterpret_cast<void *>(f);
}

bool nested(const Model *m) {
  const SplexPam *p = m->SplexPam;
  if (!p) return false;
  return p->in_mip || p->in_bnp || p->in_nlp || p->in_dual || p->in_msw || p->in_sbd || p->in_stoc || p->in_ga ||
         p->in_prealg || p->in_cc || p->in_internal;
}

}  // namespace

int coilin_init_conopt4(Model *m, ConoptLibrary *lib) {
  if (!lib) return 2010;
  C4_CREATE create = entry<C4_CREATE>(lib, CE_Create);
  if (!create) return 2080;
  coilin_free4(m, lib);
  char msg[256];
  if (create(&m->pConoptHandle, msg, 256) || !m->pConoptHandle) {
    m->pConoptHandle = nullptr;
    return 2015;
  }
  void *h = m->pConoptHandle;
  if (!nested(m)) {
    C4_GETDOUBLE ver = entry<C4_GETDOUBLE>(lib, CE_GetVersion);
    C4_GETINT thr = entry<C4_GETINT>(lib, CE_GetMaxThreads);
    const double v = ver ? ver(h) : 0.0;
    VQlogmod(m, 1, "\nInitialized Conopt %g", v);
    VQlogmod(m, 1, "\nConopt %g is running on %d threads\n", v, thr ? thr(h) : 1);
  }
  CoilinSetup s{};
  if (coilin_setup_values(m, &s)) return 2015;
  int rc = 0;
  rc += def_int(lib, h, CE_NumVar, s.n);
  rc += def_int(lib, h, CE_NumCon, s.m1);
  rc += def_int(lib, h, CE_NumNz, s.nz);
  rc += def_int(lib, h, CE_NumNlNz, s.nlnz);
  rc += def_int(lib, h, CE_Base, 0);
  rc += def_int(lib, h, CE_OptDir, s.optDir);
  rc += def_int(lib, h, CE_ObjCon, 0);
  rc += def_int(lib, h, CE_ItLim, s.itLim);
  rc += def_int(lib, h, CE_ErrLim, s.errLim);
  rc += def_int(lib, h, CE_StdOut, 0);
  rc += def_int(lib, h, CE_IniStat, 0);
  rc += def_int(lib, h, CE_FVforAll, 0);
  rc += def_int(lib, h, CE_FVincLin, 1);
  rc += def_int(lib, h, CE_EmptyRow, 1);
  rc += def_int(lib, h, CE_EmptyCol, 1);
  rc += def_int(lib, h, CE_DisCont, 1);
  rc += def_int(lib, h, CE_Debug2D, 0);
  C4_DEFDOUBLE resLim = entry<C4_DEFDOUBLE>(lib, CE_ResLim);
  rc += resLim ? resLim(h, 2147483647.0) : 1;
  rc += def_int(lib, h, CE_DebugFV, 0);
  rc += def_int(lib, h, CE_MaxSup, s.maxSup);
  rc += def_int(lib, h, CE_ThreadS, 1);
  rc += def_int(lib, h, CE_ThreadF, 1);
  rc += def_int(lib, h, CE_Thread2D, 1);
  if (rc) return 2015;
  rc += def_ptr(lib, h, CE_UsrMem, m);
  const int pl = m->NLPPam ? m->NLPPam->print_level : 0;
  if (pl > 5) rc += def_ptr(lib, h, CE_TriOrd, fp(C4TriOrd));
  rc += def_ptr(lib, h, CE_Message, fp(C4Message));
  rc += def_ptr(lib, h, CE_ErrMsg, fp(C4ErrMsg));
  rc += def_ptr(lib, h, CE_Status, fp(C4Status));
  rc += def_ptr(lib, h, CE_Solution, fp(C4Solution));
  rc += def_ptr(lib, h, CE_ReadMatrix, fp(C4ReadMatrix));
  rc += def_ptr(lib, h, CE_FDEval, fp(C4FDEval));
  rc += def_ptr(lib, h, CE_FDEvalIni, fp(C4FDEvalIni));
  rc += def_ptr(lib, h, CE_FDEvalEnd, fp(C4FDEvalEnd));
  if (s.quadratic || m->hessFunc) {
    rc += def_ptr(lib, h, CE_2DDir, fp(C42DDir));
    rc += def_ptr(lib, h, CE_2DDirIni, fp(C42DDirIni));
    rc += def_ptr(lib, h, CE_2DDirEnd, fp(C42DDirEnd));
  }
  if (s.quadratic) {
    rc += def_ptr(lib, h, CE_2DLagrSize, fp(C4LagrSize));
    rc += def_ptr(lib, h, CE_2DLagrStr, fp(C4LagrStr));
    rc += def_ptr(lib, h, CE_2DLagrVal, fp(C4LagrVal));
  }
  rc += def_ptr(lib, h, CE_Option, fp(C4Option));
  rc += def_ptr(lib, h, CE_Progress, fp(C4Progress));
  return rc ? 2015 : 0;
}

int coilin_solve4(Model *m, ConoptLibrary *lib) {
  C4_SOLVE solve = lib ? entry<C4_SOLVE>(lib, CE_Solve) : nullptr;
  if (!solve || !m->pConoptHandle) return 2080;
  return solve(m->pConoptHandle);
}

void coilin_free4(Model *m, ConoptLibrary *lib) {
  if (!m->pConoptHandle) return;
  C4_FREE f = lib ? entry<C4_FREE>(lib, CE_Free) : nullptr;
  if (f) f(&m->pConoptHandle);
  m->pConoptHandle = nullptr;  // without a release entry the handle is dropped
}
