// By-handle front end of the solver interface (version 4), built only into
// the loadable solver object: the same layer as the linked calls, with the
// entry points a loader resolves by name. A handle is the problem object;
// entries refuse a null handle, and callbacks are registered as addresses.
#include <cstring>
#include <new>

#include "clib/nlp/conopt/coi_layer.h"
#include "clib/nlp/conopt/coi_v4.h"

#define C4_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct V4 {
  void *usrmem = nullptr;
  C4_READMATRIX readMatrix = nullptr;
  C4_FDEVAL fdEval = nullptr;
  C4_FDEVALINI fdEvalIni = nullptr;
  C4_FDEVALEND fdEvalEnd = nullptr;
  C4_STATUS status = nullptr;
  C4_SOLUTION solution = nullptr;
  C4_MESSAGE message = nullptr;
  C4_ERRMSG errMsg = nullptr;
  C4_PROGRESS progress = nullptr;
  C4_OPTION option = nullptr;
  C4_TRIORD triOrd = nullptr;
  C4_2DDIR dir2 = nullptr;
  C4_2DDIRINI dir2Ini = nullptr;
  C4_2DDIREND dir2End = nullptr;
  C4_2DLAGRSIZE lagrSize = nullptr;
  C4_2DLAGRSTR lagrStr = nullptr;
  C4_2DLAGRVAL lagrVal = nullptr;
};

class V4Callbacks : public coi::Callbacks {
 public:
  explicit V4Callbacks(V4 *f) : f_(f) {}
  bool hasReadMatrix() const override { return f_->readMatrix; }
  bool hasFDEval() const override { return f_->fdEval; }
  bool has2DDir() const override { return f_->dir2; }
  bool has2DLagr() const override { return f_->lagrSize && f_->lagrStr && f_->lagrVal; }
  int readMatrix(double *lo, double *cur, double *up, int *vsta, int *type, double *rhs, int *esta, int *colsta,
                 int *rowno, double *value, int *nlflag, int n, int m, int nz) override {
    return f_->readMatrix(lo, cur, up, vsta, type, rhs, esta, colsta, rowno, value, nlflag, n, m, nz, f_->usrmem);
  }
  int fdEvalIni(const double *x, int n) override {
    int errcnt = 0;
    return f_->fdEvalIni ? f_->fdEvalIni(x, nullptr, 1, 0, 1, 0, &errcnt, n, f_->usrmem) : 0;
  }
  int fdEval(const double *x, double *g, double *jac, int row, const int *jcnm, int mode, int *errcnt, int, int n,
             int nj) override {
    const int rc = f_->fdEval(x, g, jac, row, jcnm, mode, 0, errcnt, n, nj, 0, f_->usrmem);
    if (f_->fdEvalEnd) f_->fdEvalEnd(0, errcnt, f_->usrmem);
    return rc;
  }
  int dir2Ini(const double *x, int n) override {
    int nodrv = 0;
    return f_->dir2Ini ? f_->dir2Ini(x, nullptr, &nodrv, n, f_->usrmem) : 0;
  }
  int dir2(const double *x, const double *dx, double *d2g, int row, const int *jcnm, int, int *nodrv, int n,
           int nj) override {
    const int rc = f_->dir2(x, dx, d2g, row, jcnm, nodrv, n, nj, 0, f_->usrmem);
    if (f_->dir2End) f_->dir2End(f_->usrmem);
    return rc;
  }
  int lagrSize(int *nodrv, int *nhess, int n, int m) override { return f_->lagrSize(nodrv, nhess, n, m, f_->usrmem); }
  int lagrStr(int *rows, int *cols, int *nodrv, int nhess, int n, int m) override {
    return f_->lagrStr(rows, cols, nodrv, n, m, nhess, f_->usrmem);
  }
  int lagrVal(const double *x, const double *u, const int *rows, const int *cols, double *vals, int *nodrv, int nhess,
              int n, int m) override {
    return f_->lagrVal(x, u, rows, cols, vals, nodrv, n, m, nhess, f_->usrmem);
  }
  int status(int modsta, int solsta, int iter, double obj) override {
    return f_->status ? f_->status(modsta, solsta, iter, obj, f_->usrmem) : 0;
  }
  int solution(const double *xval, const double *xmar, const int *xbas, const int *xsta, const double *yval,
               const double *ymar, const int *ybas, const int *ysta, int n, int m) override {
    return f_->solution ? f_->solution(xval, xmar, xbas, xsta, yval, ymar, ybas, ysta, n, m, f_->usrmem) : 0;
  }
  int progress(int nint, const int *ints, int nrl, const double *rls, const double *x) override {
    return f_->progress ? f_->progress(nint, ints, nrl, rls, x, f_->usrmem) : 0;
  }
  void option(int ncall, char *name, double *rval, int *ival, int *lval) override {
    name[0] = 0;
    if (!f_->option) return;
    char buf[16] = {0};
    f_->option(ncall, rval, ival, lval, buf, f_->usrmem);
    buf[8] = 0;
    memcpy(name, buf, 9);
  }
  void message(const char *line) override {
    if (!f_->message) return;
    char buf[256];
    strncpy(buf, line, 255);
    buf[255] = 0;
    char *lines[1] = {buf};
    f_->message(1, 1, 1, lines, f_->usrmem);
  }
  void errmsg(int row, int col, int pos, const char *text) override {
    if (f_->errMsg) f_->errMsg(row, col, pos, text, f_->usrmem);
  }

 private:
  V4 *f_;
};

struct Handle {
  coi::Problem p;
  V4 f;
};

Handle *H(void *h) { return static_cast<Handle *>(h); }

}  // namespace

C4_EXPORT int coiCreate(void **handle, char *msg, int msglen) {
  if (msg && msglen > 0) msg[0] = 0;
  if (!handle) return 1;
  *handle = nullptr;
  Handle *h = new (std::nothrow) Handle;
  if (!h) return 1;
  h->p.cb.reset(new (std::nothrow) V4Callbacks(&h->f));
  if (!h->p.cb) {
    delete h;
    return 1;
  }
  *handle = h;
  return 0;
}

C4_EXPORT int coiFree(void **handle) {
  if (!handle || !*handle) return 1;
  delete H(*handle);
  *handle = nullptr;
  return 0;
}

C4_EXPORT double C__COIGET_Version(void *) { return coi::layer_version(); }
C4_EXPORT int C__COIGET_MaxThreads(void *) { return 1; }
C4_EXPORT int C__COIGET_MaxHeapUsed(void *) { return 0; }
C4_EXPORT int C__COIGET_RangeErrors(void *) { return 0; }

#define C4_INT(name, field) \
  C4_EXPORT int name(void *h, int v) { \
    if (!h) return 1; \
    H(h)->p.field = v; \
    return 0; \
  }
#define C4_IGNORED_INT(name) \
  C4_EXPORT int name(void *h, int) { return h ? 0 : 1; }
C4_INT(C__COIDEF_NumVar, numVar)
C4_INT(C__COIDEF_NumCon, numCon)
C4_INT(C__COIDEF_NumNz, numNz)
C4_INT(C__COIDEF_NumNlNz, numNlNz)
C4_INT(C__COIDEF_Base, base)
C4_INT(C__COIDEF_OptDir, optDir)
C4_INT(C__COIDEF_ObjCon, objCon)
C4_INT(C__COIDEF_DebugFV, debugFV)
C4_INT(C__COIDEF_StdOut, stdOut)
C4_INT(C__COIDEF_ItLim, itLim)
C4_INT(C__COIDEF_ErrLim, errLim)
C4_INT(C__COIDEF_IniStat, iniStat)
C4_INT(C__COIDEF_FVincLin, fvIncLin)
C4_INT(C__COIDEF_FVforAll, fvForAll)
C4_INT(C__COIDEF_MaxSup, maxSup)
C4_INT(C__COIDEF_EmptyRow, emptyRow)
C4_INT(C__COIDEF_EmptyCol, emptyCol)
C4_INT(C__COIDEF_Debug2D, debug2D)
C4_INT(C__COIDEF_DisCont, disCont)
C4_IGNORED_INT(C__COIDEF_NumHess)
C4_IGNORED_INT(C__COIDEF_Fortran)
C4_IGNORED_INT(C__COIDEF_C)
C4_IGNORED_INT(C__COIDEF_ObjVar)
C4_IGNORED_INT(C__COIDEF_Square)
C4_IGNORED_INT(C__COIDEF_ClearM)
C4_IGNORED_INT(C__COIDEF_MaxHeap)
C4_IGNORED_INT(C__COIDEF_ThreadS)
C4_IGNORED_INT(C__COIDEF_ThreadF)
C4_IGNORED_INT(C__COIDEF_Thread2D)
C4_IGNORED_INT(C__COIDEF_ThreadC)
C4_IGNORED_INT(C__COIDEF_Optfile)
C4_IGNORED_INT(C__COIDEF_FDInterval)
C4_IGNORED_INT(C__COIDEF_2DDirLagr)
#undef C4_INT
#undef C4_IGNORED_INT

C4_EXPORT int C__COIDEF_ResLim(void *h, double v) {
  if (!h) return 1;
  H(h)->p.resLim = v;
  return 0;
}
C4_EXPORT int C__COIDEF_UsrMem(void *h, void *u) {
  if (!h) return 1;
  H(h)->f.usrmem = u;
  return 0;
}

#define C4_FN(name, type, field) \
  C4_EXPORT int name(void *h, void *fn) { \
    if (!h) return 1; \
    H(h)->f.field = reinterpret_cast<type>(fn); \
    return 0; \
  }
C4_FN(C__COIDEF_ReadMatrix, C4_READMATRIX, readMatrix)
C4_FN(C__COIDEF_FDEval, C4_FDEVAL, fdEval)
C4_FN(C__COIDEF_FDEvalIni, C4_FDEVALINI, fdEvalIni)
C4_FN(C__COIDEF_FDEvalEnd, C4_FDEVALEND, fdEvalEnd)
C4_FN(C__COIDEF_Status, C4_STATUS, status)
C4_FN(C__COIDEF_Solution, C4_SOLUTION, solution)
C4_FN(C__COIDEF_Message, C4_MESSAGE, message)
C4_FN(C__COIDEF_ErrMsg, C4_ERRMSG, errMsg)
C4_FN(C__COIDEF_Progress, C4_PROGRESS, progress)
C4_FN(C__COIDEF_Option, C4_OPTION, option)
C4_FN(C__COIDEF_TriOrd, C4_TRIORD, triOrd)
C4_FN(C__COIDEF_2DDir, C4_2DDIR, dir2)
C4_FN(C__COIDEF_2DDirIni, C4_2DDIRINI, dir2Ini)
C4_FN(C__COIDEF_2DDirEnd, C4_2DDIREND, dir2End)
C4_FN(C__COIDEF_2DLagrSize, C4_2DLAGRSIZE, lagrSize)
C4_FN(C__COIDEF_2DLagrStr, C4_2DLAGRSTR, lagrStr)
C4_FN(C__COIDEF_2DLagrVal, C4_2DLAGRVAL, lagrVal)
#undef C4_FN

C4_EXPORT int C__COI_Solve(void *h) { return h ? coi::layer_solve(H(h)->p) : 1; }
