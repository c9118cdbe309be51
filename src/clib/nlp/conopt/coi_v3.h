// The by-address calls of the reduced-gradient solver interface (version 3):
// a control vector of ints is created with coidef_size_ and coidef_ini_,
// every set-up call takes it first and its arguments by address, and the
// callbacks receive their arguments by address as well.
#pragma once

extern "C" {

typedef int (*COI_READMATRIX3)(double *lower, double *curr, double *upper, int *vsta, int *type, double *rhs,
                               int *esta, int *colsta, int *rowno, double *value, int *nlflag, int *n, int *m,
                               int *nz, void *usrmem);
typedef int (*COI_FDEVAL3)(double *x, double *g, double *jac, int *rowno, int *jcnm, int *mode, int *ignerr,
                           int *errcnt, int *newpt, int *n, int *nj, void *usrmem);
typedef int (*COI_STATUS3)(int *modsta, int *solsta, int *iter, double *objval, void *usrmem);
typedef int (*COI_SOLUTION3)(double *xval, double *xmar, int *xbas, int *xsta, double *yval, double *ymar, int *ybas,
                             int *ysta, int *n, int *m, void *usrmem);
typedef int (*COI_MESSAGE3)(int *smsg, int *dmsg, int *nmsg, int *llen, void *usrmem, char *msgv, int msglen);
typedef int (*COI_ERRMSG3)(int *rowno, int *colno, int *posno, int *msglen, void *usrmem, char *msg, int len);
typedef int (*COI_PROGRESS3)(int *lenInt, int *intVals, int *lenRl, double *rlVals, double *x, void *usrmem);
typedef int (*COI_OPTION3)(int *ncall, double *rval, int *ival, int *lval, void *usrmem, char *name, int lenname);
typedef int (*COI_2DDIR3)(double *x, double *dx, double *d2g, int *rowno, int *jcnm, int *newpt, int *nodrv, int *n,
                          int *nj, void *usrmem);
typedef int (*COI_2DLAGR3)(double *x, double *u, int *hsrw, int *hscl, double *hsvl, int *nodrv, int *n, int *m,
                           int *nhess, int *mode, void *usrmem);

int coidef_size_();
int coidef_ini_(int *cntvect);
// Releases the problem object behind a control vector (the vector itself
// stays the caller's).
int coidef_free_(int *cntvect);
int coidef_numvar_(int *cntvect, int *v);
int coidef_numcon_(int *cntvect, int *v);
int coidef_numnz_(int *cntvect, int *v);
int coidef_numnlnz_(int *cntvect, int *v);
int coidef_base_(int *cntvect, int *v);
int coidef_optdir_(int *cntvect, int *v);
int coidef_objcon_(int *cntvect, int *v);
int coidef_itlim_(int *cntvect, int *v);
int coidef_errlim_(int *cntvect, int *v);
int coidef_stdout_(int *cntvect, int *v);
int coidef_inistat_(int *cntvect, int *v);
int coidef_fvforall_(int *cntvect, int *v);
int coidef_fvinclin_(int *cntvect, int *v);
int coidef_emptyrow_(int *cntvect, int *v);
int coidef_emptycol_(int *cntvect, int *v);
int coidef_discont_(int *cntvect, int *v);
int coidef_debug2d_(int *cntvect, int *v);
int coidef_reslim_(int *cntvect, double *v);
int coidef_debugfv_(int *cntvect, int *v);
int coidef_maxsup_(int *cntvect, int *v);
int coidef_num2d_(int *cntvect, int *v);
int coidef_workfactor_(int *cntvect, double *v);
int coidef_usrmem_(int *cntvect, void *usrmem);
int coidef_readmatrix_(int *cntvect, COI_READMATRIX3 f);
int coidef_fdeval_(int *cntvect, COI_FDEVAL3 f);
int coidef_status_(int *cntvect, COI_STATUS3 f);
int coidef_solution_(int *cntvect, COI_SOLUTION3 f);
int coidef_message_(int *cntvect, COI_MESSAGE3 f);
int coidef_errmsg_(int *cntvect, COI_ERRMSG3 f);
int coidef_progress_(int *cntvect, COI_PROGRESS3 f);
int coidef_option_(int *cntvect, COI_OPTION3 f);
int coidef_2ddir_(int *cntvect, COI_2DDIR3 f);
int coidef_2dlagr_(int *cntvect, COI_2DLAGR3 f);
int coi_solve_(int *cntvect);
int coi_version_(float *version, char *text, int len);
}
