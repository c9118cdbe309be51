// Basis polishing and its pieces: the backup and installation of objectives
// inside a simplex instance, the secondary (dynamic) objectives, the
// objective cut on the instance's objective row, the basis-exchange helpers
// they need (spx_objcut.cpp), and the counts of fractional basic integer
// columns (spx_frac.cpp). Polishing itself is in spx_polish.cpp.
#pragma once

#include "clib/simplex/simplex.h"

// Integer columns of a MIP search in progress: their number, column indices,
// optional thresholds and optional per-column flags (2048 stricter tolerance,
// 8192 no threshold rule).
struct IntColRecord {
  int count;
  const int *cols;
  const int *thresholds;
  const int *flags;
};

// Objective backup, installation and secondary objectives.
int vqi_objv_backup(glp *g, const double *src, int flag, double constant);
int vqi_objv_install(glp *g, const double *src, int flag, double constant);
int vqi_objv_restore_orig(glp *g);
int vqi_objv_zeroout(glp *g);
int vqi_objv_driver(glp *g, double tol);
int vqi_fxobj_rand(glp *g, int flag, void *pam);
int vqi_dynobj_fracmin(glp *g, int flag, void *pam);
int vqi_dynobj_normx(glp *g, int flag, void *pam);
double vqi_calc_dfdx(glp *g, double t, double x);

// Objective cut and the objective variable z.
int vqi_objcut_actv(glp *g, int on);
int vqi_pivout_objvar(glp *g);
int vqi_objcut_remove(glp *g, int remmode, double tol);
int vqi_spx_ppivotin(glp *g, int j);
int vqi_assign_basic2row(glp *g, int j, int pos, int unused);

// Fractional basic integer columns.
double vqi_colval(const glp *g, int j);
int vqi_is_frac(glp *g, int j, double *fracpart);
int vqi_count_frac(glp *g);
int vqi_count_frac_b(glp *g);
int vqi_vio_list_basis_b(glp *g, const IntColRecord *rec, const int *bhead, const int *bpos,
                         const double *xb, int *list, double tol, double rel, int *nslight,
                         int *nintegral, int *nfixfrac);
int f_set_vio_list(glp *g, int *list, int len, int pos, int value);
int f_get_vio_list(glp *g, const int *list, int len, int pos);
