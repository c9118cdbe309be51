// The reduced-gradient solver interface of the local NLP solver, answered by
// Ipopt. A problem object holds the sizes and settings handed over by the
// set-up calls and the callbacks the caller registered; coi_layer_solve
// reads the matrix once through ReadMatrix, runs Ipopt over it and reports
// through Progress, Status and Solution. Two front ends adapt this core:
// the by-address calls linked into the library (coi_v3.cpp) and the
// by-handle calls of the loadable object (loadable/coi_v4.cpp).
#pragma once

#include <memory>

namespace coi {

// The callbacks in the layer's own terms; each front end translates them to
// the calling convention its caller registered.
struct Callbacks {
  virtual ~Callbacks() = default;
  virtual bool hasReadMatrix() const = 0;
  virtual bool hasFDEval() const = 0;
  virtual bool has2DDir() const = 0;
  virtual bool has2DLagr() const = 0;
  virtual int readMatrix(double *lower, double *curr, double *upper, int *vsta, int *type, double *rhs, int *esta,
                         int *colsta, int *rowno, double *value, int *nlflag, int n, int m, int nz) = 0;
  // A new point starts: called once before the first evaluation there.
  virtual int fdEvalIni(const double *x, int n) = 0;
  virtual int fdEval(const double *x, double *g, double *jac, int row, const int *jcnm, int mode, int *errcnt,
                     int newpt, int n, int nj) = 0;
  virtual int dir2Ini(const double *x, int n) = 0;
  virtual int dir2(const double *x, const double *dx, double *d2g, int row, const int *jcnm, int newpt, int *nodrv,
                   int n, int nj) = 0;
  virtual int lagrSize(int *nodrv, int *nhess, int n, int m) = 0;
  virtual int lagrStr(int *rows, int *cols, int *nodrv, int nhess, int n, int m) = 0;
  virtual int lagrVal(const double *x, const double *u, const int *rows, const int *cols, double *vals, int *nodrv,
                      int nhess, int n, int m) = 0;
  virtual int status(int modsta, int solsta, int iter, double obj) = 0;
  virtual int solution(const double *xval, const double *xmar, const int *xbas, const int *xsta, const double *yval,
                       const double *ymar, const int *ybas, const int *ysta, int n, int m) = 0;
  virtual int progress(int nint, const int *ints, int nrl, const double *rls, const double *x) = 0;
  // One option per call: writes a NUL-terminated name of at most 8
  // characters (blank: the list ended) and its values.
  virtual void option(int ncall, char *name, double *rval, int *ival, int *lval) = 0;
  virtual void message(const char *line) = 0;
  virtual void errmsg(int row, int col, int pos, const char *text) = 0;
};

// Sizes and settings of one problem, as the set-up calls handed them.
struct Problem {
  int numVar = -1, numCon = -1, numNz = -1, numNlNz = -1;
  int base = 0, optDir = -1, objCon = 0;
  int itLim = 2147483647, errLim = 0, maxSup = 0, num2D = -1;
  int stdOut = 0, iniStat = 0, fvForAll = 0, fvIncLin = 1, emptyRow = 1, emptyCol = 1, disCont = 1;
  int debug2D = 0, debugFV = 0;
  double resLim = 2147483647.0;
  double workFactor = 1.0;
  std::unique_ptr<Callbacks> cb;
};

// Result codes of a solve: 0 done (Status and Solution were called), 105
// out of memory, 1 the set-up or the matrix was refused.
int layer_solve(Problem &p);

// Version of the layer: number and a one-letter suffix.
double layer_version();
const char *layer_version_suffix();

}  // namespace coi
