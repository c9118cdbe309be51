// The bridge between a Model and the reduced-gradient solver interface:
// set-up values and the callbacks' logic in plain arguments, shared by the
// version 3 wrappers (by address, conopt3/) and the version 4 wrappers (by
// value, conopt4/), the loader of the version 4 object, and the driver.
#pragma once

#include <cstddef>

struct Model;
struct Env;

// Basis statuses of an NLP solution: at lower bound, at upper bound,
// superbasic (between its bounds); basic entries hold their position.
constexpr int kBasAtLo = -1;
constexpr int kBasAtUp = -2;
constexpr int kBasSuper = -4;

// ---- Set-up values -------------------------------------------------------------------
struct CoilinSetup {
  int n, m1, nz, nlnz, optDir, itLim, errLim, maxSup, num2D;
  bool quadratic;
};
// Counts the matrix as ReadMatrix writes it and computes the limits; 0, or
// 2015 when the model holds a row type the solver cannot take.
int coilin_setup_values(Model *model, CoilinSetup *out);
// The iteration limit of the solver: the NLP limit as an int (negative: no
// limit, above the int range: the int maximum), less what this solve used.
int coilin_itlim(double itrlmt, double used);

// ---- Callback logic ------------------------------------------------------------------------
int coilin_readmatrix(Model *model, double *lower, double *curr, double *upper, int *type, double *rhs, int *colsta,
                      int *rowno, double *value, int *nlflag, int n, int m1, int nz);
void coilin_fdeval(Model *model, const double *x, double *g, double *jac, int row, const int *jcnm, int mode,
                   int *errcnt, int newpt, int nj);
void coilin_2ddir(Model *model, const double *x, const double *dx, double *d2g, int row, const int *jcnm, int newpt,
                  int *nodrv, int nj);
// Hessian of the Lagrangian of the quadratic terms; mode 1 count, 2
// structure, 3 values (accumulated).
void coilin_2dlagr(Model *model, const double *u, int *rows, int *cols, double *vals, int *nodrv, int *nhess,
                   int mode);
void coilin_status(Model *model, int modsta, int solsta, int iter, double obj);
void coilin_solution(Model *model, const double *xval, const double *xmar, const int *xbas, const double *ymar,
                     const int *ybas, int n, int m1);
int coilin_progress(Model *model, const int *ints, int nint, const double *rls, int nrl);
// Next option: writes the blank-padded 8-character name (blank at the end
// of the list) and its value in the slot of its kind.
void coilin_option(Model *model, char name[9], double *rval, int *ival, int *lval);
void coilin_message(Model *model, const char *line, int minLevel);
void coilin_errmsg(Model *model, int row, int col, const char *text, size_t len);
void coilin_triord(Model *model, int mode, int action, int equation, int variable, int inf, double value,
                   double residual);

// ---- Version 3 (linked) ------------------------------------------------------------------
int coilin_init_conopt3(Model *model, int **cntvect);
int COILIN_Solve3(int *cntvect);
int COILIN_DEF_WorkFactor(int *cntvect, double *factor);
void coilin_free_conopt3(int **cntvect);
int vqi_COI3_Version(float *version, char *text, int len);

// ---- Version 4 (loaded) ------------------------------------------------------------------
struct ConoptLibrary;
int coilin_init_conopt4(Model *model, ConoptLibrary *lib);
int coilin_solve4(Model *model, ConoptLibrary *lib);
void coilin_free4(Model *model, ConoptLibrary *lib);
int VQloadConopt(Env *env);
int VQunloadConopt(Env *env);
const char *VQgetConoptDllName(Env *env);
void VQcopyConopt4DllName(char *buf);

// ---- Driver --------------------------------------------------------------------------------
int conopt_slp2con3(Model *model, int unused, void *unusedPtr, int *wsResult, int *wsFlag, int *wsBadRow);
int count_zero_direc(Model *model, const double *x, int *nerr);
void vqi_log_conopt_progress_st(Model *model, int force);
void vqi_log_multis_progress_mt(Model *model, int force);
