// By-address front end of the solver interface (version 3). The control
// vector holds a marker and the address of the problem object; every call
// checks both, so a vector that was never initialised is refused.
#include "clib/nlp/conopt/coi_v3.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "clib/nlp/conopt/coi_layer.h"

namespace {

constexpr int kMarker = 0x434f4933;  // "COI3"
constexpr int kInts = 4;

struct V3 {
  void *usrmem = nullptr;
  COI_READMATRIX3 readMatrix = nullptr;
  COI_FDEVAL3 fdEval = nullptr;
  COI_STATUS3 status = nullptr;
  COI_SOLUTION3 solution = nullptr;
  COI_MESSAGE3 message = nullptr;
  COI_ERRMSG3 errMsg = nullptr;
  COI_PROGRESS3 progress = nullptr;
  COI_OPTION3 option = nullptr;
  COI_2DDIR3 dir2 = nullptr;
  COI_2DLAGR3 lagr = nullptr;
};

class V3Callbacks : public coi::Callbacks {
 public:
  explicit V3Callbacks(V3 *f) : f_(f) {}
  bool hasReadMatrix() const override { return f_->readMatrix; }
  bool hasFDEval() const override { return f_->fdEval; }
  bool has2DDir() const override { return f_->dir2; }
  bool has2DLagr() const override { return f_->lagr; }
  int readMatrix(double *lo, double *cur, double *up, int *vsta, int *type, double *rhs, int *esta, int *colsta,
                 int *rowno, double *value, int *nlflag, int n, int m, int nz) override {
    return f_->readMatrix(lo, cur, up, vsta, type, rhs, esta, colsta, rowno, value, nlflag, &n, &m, &nz, f_->usrmem);
  }
  int fdEvalIni(const double *, int) override { return 0; }
  int fdEval(const double *x, double *g, double *jac, int row, const int *jcnm, int mode, int *errcnt, int newpt,
             int n, int nj) override {
    int ignerr = 0;
    return f_->fdEval(const_cast<double *>(x), g, jac, &row, const_cast<int *>(jcnm), &mode, &ignerr, errcnt, &newpt,
                      &n, &nj, f_->usrmem);
  }
  int dir2Ini(const double *, int) override { return 0; }
  int dir2(const double *x, const double *dx, double *d2g, int row, const int *jcnm, int newpt, int *nodrv, int n,
           int nj) override {
    return f_->dir2(const_cast<double *>(x), const_cast<double *>(dx), d2g, &row, const_cast<int *>(jcnm), &newpt,
                    nodrv, &n, &nj, f_->usrmem);
  }
  int lagrSize(int *nodrv, int *nhess, int n, int m) override {
    int mode = 1;
    return f_->lagr(nullptr, nullptr, nullptr, nullptr, nullptr, nodrv, &n, &m, nhess, &mode, f_->usrmem);
  }
  int lagrStr(int *rows, int *cols, int *nodrv, int nhess, int n, int m) override {
    int mode = 2;
    return f_->lagr(nullptr, nullptr, rows, cols, nullptr, nodrv, &n, &m, &nhess, &mode, f_->usrmem);
  }
  int lagrVal(const double *x, const double *u, const int *rows, const int *cols, double *vals, int *nodrv, int nhess,
              int n, int m) override {
    int mode = 3;
    return f_->lagr(const_cast<double *>(x), const_cast<double *>(u), const_cast<int *>(rows),
                    const_cast<int *>(cols), vals, nodrv, &n, &m, &nhess, &mode, f_->usrmem);
  }
  int status(int modsta, int solsta, int iter, double obj) override {
    return f_->status ? f_->status(&modsta, &solsta, &iter, &obj, f_->usrmem) : 0;
  }
  int solution(const double *xval, const double *xmar, const int *xbas, const int *xsta, const double *yval,
               const double *ymar, const int *ybas, const int *ysta, int n, int m) override {
    if (!f_->solution) return 0;
    return f_->solution(const_cast<double *>(xval), const_cast<double *>(xmar), const_cast<int *>(xbas),
                        const_cast<int *>(xsta), const_cast<double *>(yval), const_cast<double *>(ymar),
                        const_cast<int *>(ybas), const_cast<int *>(ysta), &n, &m, f_->usrmem);
  }
  int progress(int nint, const int *ints, int nrl, const double *rls, const double *x) override {
    if (!f_->progress) return 0;
    int iv[8] = {0};
    double rv[8] = {0};
    for (int k = 0; k < nint && k < 8; ++k) iv[k] = ints[k];
    for (int k = 0; k < nrl && k < 8; ++k) rv[k] = rls[k];
    return f_->progress(&nint, iv, &nrl, rv, const_cast<double *>(x), f_->usrmem);
  }
  void option(int ncall, char *name, double *rval, int *ival, int *lval) override {
    name[0] = 0;
    if (!f_->option) return;
    char buf[9];
    memset(buf, ' ', 8);
    buf[8] = 0;
    f_->option(&ncall, rval, ival, lval, f_->usrmem, buf, 8);
    memcpy(name, buf, 9);
  }
  void message(const char *line) override {
    if (!f_->message) return;
    char buf[256];
    int len = (int)strnlen(line, 255);
    memcpy(buf, line, len);
    buf[len] = 0;
    int one = 1;
    f_->message(&one, &one, &one, &len, f_->usrmem, buf, 256);
  }
  void errmsg(int row, int col, int pos, const char *text) override {
    if (!f_->errMsg) return;
    char buf[256];
    int len = (int)strnlen(text, 255);
    memcpy(buf, text, len);
    buf[len] = 0;
    f_->errMsg(&row, &col, &pos, &len, f_->usrmem, buf, 256);
  }

 private:
  V3 *f_;
};

// The problem object: the layer's sizes and settings and the registered
// functions.
struct Holder {
  coi::Problem p;
  V3 f;
};

Holder *holder(int *cv) {
  if (!cv || cv[0] != kMarker) return nullptr;
  Holder *h = nullptr;
  memcpy(&h, cv + 2, sizeof h);
  return h;
}

template <class F>
int with(int *cv, F fn) {
  Holder *h = holder(cv);
  if (!h) return 1;
  fn(*h);
  return 0;
}

}  // namespace

extern "C" {

int coidef_size_() { return kInts; }

int coidef_ini_(int *cv) {
  if (!cv) return 1;
  Holder *h = new (std::nothrow) Holder;
  if (!h) return 1;
  h->p.cb.reset(new (std::nothrow) V3Callbacks(&h->f));
  if (!h->p.cb) {
    delete h;
    return 1;
  }
  cv[0] = kMarker;
  cv[1] = 0;
  memcpy(cv + 2, &h, sizeof h);
  return 0;
}

int coidef_free_(int *cv) {
  Holder *h = holder(cv);
  if (!h) return 1;
  delete h;
  memset(cv, 0, sizeof(int) * kInts);
  return 0;
}

#define COI_INT_SETTER(fname, field) \
  int fname(int *cv, int *v) { return v ? with(cv, [&](Holder &h) { h.p.field = *v; }) : 1; }
COI_INT_SETTER(coidef_numvar_, numVar)
COI_INT_SETTER(coidef_numcon_, numCon)
COI_INT_SETTER(coidef_numnz_, numNz)
COI_INT_SETTER(coidef_numnlnz_, numNlNz)
COI_INT_SETTER(coidef_base_, base)
COI_INT_SETTER(coidef_optdir_, optDir)
COI_INT_SETTER(coidef_objcon_, objCon)
COI_INT_SETTER(coidef_itlim_, itLim)
COI_INT_SETTER(coidef_errlim_, errLim)
COI_INT_SETTER(coidef_stdout_, stdOut)
COI_INT_SETTER(coidef_inistat_, iniStat)
COI_INT_SETTER(coidef_fvforall_, fvForAll)
COI_INT_SETTER(coidef_fvinclin_, fvIncLin)
COI_INT_SETTER(coidef_emptyrow_, emptyRow)
COI_INT_SETTER(coidef_emptycol_, emptyCol)
COI_INT_SETTER(coidef_discont_, disCont)
COI_INT_SETTER(coidef_debug2d_, debug2D)
COI_INT_SETTER(coidef_debugfv_, debugFV)
COI_INT_SETTER(coidef_maxsup_, maxSup)
COI_INT_SETTER(coidef_num2d_, num2D)
#undef COI_INT_SETTER

int coidef_reslim_(int *cv, double *v) {
  return v ? with(cv, [&](Holder &h) { h.p.resLim = *v; }) : 1;
}
int coidef_workfactor_(int *cv, double *v) {
  return v ? with(cv, [&](Holder &h) { h.p.workFactor = *v; }) : 1;
}
int coidef_usrmem_(int *cv, void *u) {
  return with(cv, [&](Holder &h) { h.f.usrmem = u; });
}

#define COI_FN_SETTER(fname, type, field) \
  int fname(int *cv, type f) { return with(cv, [&](Holder &h) { h.f.field = f; }); }
COI_FN_SETTER(coidef_readmatrix_, COI_READMATRIX3, readMatrix)
COI_FN_SETTER(coidef_fdeval_, COI_FDEVAL3, fdEval)
COI_FN_SETTER(coidef_status_, COI_STATUS3, status)
COI_FN_SETTER(coidef_solution_, COI_SOLUTION3, solution)
COI_FN_SETTER(coidef_message_, COI_MESSAGE3, message)
COI_FN_SETTER(coidef_errmsg_, COI_ERRMSG3, errMsg)
COI_FN_SETTER(coidef_progress_, COI_PROGRESS3, progress)
COI_FN_SETTER(coidef_option_, COI_OPTION3, option)
COI_FN_SETTER(coidef_2ddir_, COI_2DDIR3, dir2)
COI_FN_SETTER(coidef_2dlagr_, COI_2DLAGR3, lagr)
#undef COI_FN_SETTER

int coi_solve_(int *cv) {
  Holder *h = holder(cv);
  if (!h) return 1;
  return coi::layer_solve(h->p);
}

int coi_version_(float *version, char *text, int len) {
  if (version) *version = (float)coi::layer_version();
  if (text && len > 0) text[0] = coi::layer_version_suffix()[0];
  return 0;
}

}  // extern "C"
