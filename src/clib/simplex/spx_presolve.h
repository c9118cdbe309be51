// Records of the simplex-side presolve: the column-form LP record blp that
// the reductions read and write, their settings PrepPam and the postsolve
// record rinfo from which the eliminated columns are computed again. The
// reductions live in spx_presolve_primal.cpp and spx_presolve_dual.cpp, the
// driver that runs them around a simplex solve in spx_presolve.cpp.
#pragma once

struct Model;
struct glp;

// A linear program in column form. Row types: 1 less-or-equal,
// -1 greater-or-equal, 0 equality, -2 free (input); the reduced output holds
// only 1 and 0. Column bound types (output): 0 both bounds finite, 1 lower
// infinite, 2 upper infinite, 3 free.
struct blp {
  int rows = 0;
  int columns = 0;
  double *cost = nullptr;
  double constant = 0.0;
  int *colbeg = nullptr;  // columns + 1 starts
  int *rowidx = nullptr;
  double *val = nullptr;
  double *rhs = nullptr;
  double *lower = nullptr;
  double *upper = nullptr;
  int *cbtype = nullptr;
  int *rowtype = nullptr;
};

struct PrepPam {
  double inf = 1e30;
  double feastol = 1e-7;
  double opttol = 1e-7;
  double zerotol = 2.220446049250313e-16;
  int fill = 10;
  int subst = 1;
  int dual = 1;
  int relax = 2;
};

// Postsolve record. Step k covers entries stepbeg[k] .. stepbeg[k+1]-1; its
// first entry holds the eliminated column and a constant, the others a column
// and its coefficient. rowmap/colmap give each input row/column its index in
// the reduced LP, or a negative code (rows: -1 empty, -2 redundant or free,
// -3 used for a substitution; columns: -1 removed while empty, -2 fixed,
// -(r+3) substituted through row r).
struct rinfo {
  int status = -1;
  int nsteps = 0;
  int *stepbeg = nullptr;
  double *stepval = nullptr;
  int *stepcol = nullptr;
  int *rowmap = nullptr;
  int *colmap = nullptr;
  int m = 0;
  int n = 0;
};

// Frees the arrays of a record the reductions filled and empties it.
void freeblp(blp *lp);
void freerinfo(rinfo *ri);

// Runs the reductions on `in`; fills `out` and `ri`. Returns 0 (possibly
// nothing left: then out and ri stay empty), 2m + 2n when memory runs out,
// anything else when the LP is infeasible or unbounded.
int VQprep(Model *model, const blp *in, PrepPam *pam, blp *out, rinfo *ri);

// Maps the reduced instance's basis and values back to the full model's
// n + m variables and undoes the eliminations.
int postsol(glp *red, int m, int n, const rinfo *ri, int *status, double *x);
// Undoes the eliminations of a postsolve record on the full column values x,
// from the last step to the first.
void prep_undo_steps(const rinfo *ri, double *x);
