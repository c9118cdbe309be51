// The by-handle calls of the reduced-gradient solver interface (version 4),
// as the loadable solver object exports them: a handle from coiCreate is the
// first argument of every set-up call, scalars go by value, arrays by
// address, and the user memory comes last in every callback.
#pragma once

extern "C" {

typedef int (*C4_READMATRIX)(double *lower, double *curr, double *upper, int *vsta, int *type, double *rhs,
                             int *esta, int *colsta, int *rowno, double *value, int *nlflag, int n, int m, int nz,
                             void *usrmem);
typedef int (*C4_FDEVAL)(const double *x, double *g, double *jac, int rowno, const int *jcnm, int mode, int ignerr,
                         int *errcnt, int n, int nj, int thread, void *usrmem);
typedef int (*C4_FDEVALINI)(const double *x, const int *rowlist, int mode, int listsize, int numthread, int ignerr,
                            int *errcnt, int n, void *usrmem);
typedef int (*C4_FDEVALEND)(int ignerr, int *errcnt, void *usrmem);
typedef int (*C4_STATUS)(int modsta, int solsta, int iter, double objval, void *usrmem);
typedef int (*C4_SOLUTION)(const double *xval, const double *xmar, const int *xbas, const int *xsta,
                           const double *yval, const double *ymar, const int *ybas, const int *ysta, int n, int m,
                           void *usrmem);
typedef int (*C4_MESSAGE)(int smsg, int dmsg, int nmsg, char *msgv[], void *usrmem);
typedef int (*C4_ERRMSG)(int rowno, int colno, int posno, const char *msg, void *usrmem);
typedef int (*C4_PROGRESS)(int lenInt, const int *intVals, int lenRl, const double *rlVals, const double *x,
                           void *usrmem);
typedef int (*C4_OPTION)(int ncall, double *rval, int *ival, int *lval, char *name, void *usrmem);
typedef int (*C4_TRIORD)(int mode, int type, int status, int irow, int icol, int inf, const double *value,
                         const double *resid, void *usrmem);
typedef int (*C4_2DDIR)(const double *x, const double *dx, double *d2g, int rowno, const int *jcnm, int *nodrv,
                        int n, int nj, int thread, void *usrmem);
typedef int (*C4_2DDIRINI)(const double *x, const double *dx, int *nodrv, int n, void *usrmem);
typedef int (*C4_2DDIREND)(void *usrmem);
typedef int (*C4_2DLAGRSIZE)(int *nodrv, int *nhess, int n, int m, void *usrmem);
typedef int (*C4_2DLAGRSTR)(int *hsrw, int *hscl, int *nodrv, int n, int m, int nhess, void *usrmem);
typedef int (*C4_2DLAGRVAL)(const double *x, const double *u, const int *hsrw, const int *hscl, double *hsvl,
                            int *nodrv, int n, int m, int nhess, void *usrmem);

// Entry types, as the loader calls them.
typedef int (*C4_CREATE)(void **handle, char *msg, int msglen);
typedef int (*C4_FREE)(void **handle);
typedef double (*C4_GETDOUBLE)(void *handle);
typedef int (*C4_GETINT)(void *handle);
typedef int (*C4_DEFINT)(void *handle, int v);
typedef int (*C4_DEFDOUBLE)(void *handle, double v);
typedef int (*C4_DEFPTR)(void *handle, void *p);
typedef int (*C4_SOLVE)(void *handle);
}
