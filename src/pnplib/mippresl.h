// MIP presolve working record and the primitives every presolve pass calls:
// the undo-stack writers, the incremental row activity updates, removing
// fixed columns, deleting rows, judging a row from its activity record,
// forcing rows and the presolve's own row classifier.
//
// The working LP is an lpdata (bnb/lpdata.h) built from the input model with
// its activity record (an inequality counts its slack as one term). Integer
// columns keep integral double bounds here, so the activity routines read
// the double bounds of every column.
#pragma once

#include <cstdint>

#include "bnb/lpdata.h"
#include "bnb/lt_timer.h"

struct Model;
struct poststack;
struct cgraph;
struct BandBPam;

// Undo record codes.
enum : int {
  POST_EMPTY = 2,
  POST_FIXED_CONT = 3,
  POST_FIXED_INT = 4,
  POST_ELIM_ROW = 5,
  POST_COL_MAP = 6,
  POST_ORIG_BOUND = 7,
  POST_DUP_COL = 8,
  POST_BOUND_MOVE = 9,
  POST_MUL_BOUND_MOVE = 10,
  POST_BOUND_MUL = 11,
  POST_INV_BIN = 13,
  POST_SEMIBIN_DUP = 14,
  POST_FIXED_MINBIN = 15,
};

// Pass and primitive results.
enum : int {
  kPreNone = 0,
  kPreChanged = 1,
  kPreChanged2 = 2,
  kPreNoRoom = 3,
  kPreInterrupt = 4,
  kPreTimeLimit = 5,
  kPreInfeasible = -1,
  kPreUnbounded = -2,
};

struct MipPresolveStats {
  int rows_left;
  int cols_left;
  int ints_left;
  int bins_left;
  int nnz_left;
  Model *model;
};

struct MipPresolveContext {
  char *bin_mark;      // per column: counted in bins_left
  double *col_lb;      // the working LP's bounds
  double *col_ub;
  double *rhs;         // per row
  double *obj;         // per column
  int *col_nnz;        // live entries per column, -1 once removed
  lpdata *lp;
  char *int_mark;      // per column: 1 integer, 0 continuous
  int use_cutoff;
  double cutoff_obj;
  cgraph *graph;
  poststack *ps;
  BandBPam *pam;
  double zero_tol;
  double feas_tol;
  double int_tol;
  int probe_enabled;
  int main_solve;
  double time_limit;
  lt_time start_time;
  const lt_time *caller_time;
  int level;
  int col_moved;
  int nfixed_removed;
  int changed;
  int bounds_changed;  // a bound of a live column was tightened
  Model *model;        // the input model
  int ncols;           // columns of the input model
  int nrows;
};

// ---- Undo-stack writers ------------------------------------------------
// Each reserves its whole record first and returns 1, or 0 (nothing left
// on the stack) when the stack cannot grow.
int store_post_bound_move(int j, poststack *ps, MipPresolveContext *ctx, double d);
int store_post_bound_mul(int j, poststack *ps, MipPresolveContext *ctx, double s);
int store_post_fixed_minbin(int h, int complement, int c, const int *cols, const int *sign, poststack *ps);
int mip_store_post_dup_col(int h, int m, int c, int flag, const double *col_lb, const double *col_ub,
                           double t, poststack *ps);
// Consistency check of the top record: 0, or 2015 when its code is no
// record kind (the two fault lines go to the model's log).
int check_last_num_on_stack(poststack *ps, const char *where);

// ---- Activity record ---------------------------------------------------
void add_el_rb(lpdata *lp, int irow, int lo_finite, int up_finite, double a, double lb, double ub);
void remove_el_rb(lpdata *lp, int irow, int lo_finite, int up_finite, double a, double lb, double ub);
void change_el_rb(lpdata *lp, int irow, int lo_finite, int up_finite, double a_old, double a_new, double lb,
                  double ub);
// Recomputes one row's record from the context's bounds and right-hand side.
void mip_recompute_row(MipPresolveContext *ctx, int irow);
// Moves column j's bound in the context and in every live row's record.
void mip_set_col_lb(MipPresolveContext *ctx, int j, double v);
void mip_set_col_ub(MipPresolveContext *ctx, int j, double v);

// ---- Removing fixed columns ----------------------------------------------
void remove_var(MipPresolveContext *ctx, int j, double value, MipPresolveStats *stats);
int remove_fixe_cont(MipPresolveContext *ctx, poststack *ps, int j, MipPresolveStats *stats);
int remove_fixe_int(MipPresolveContext *ctx, poststack *ps, int j, MipPresolveStats *stats, int propagate,
                    int tag);

// ---- Rows ----------------------------------------------------------------
int delete_row(int irow, MipPresolveContext *ctx, MipPresolveStats *stats);
int mip_test_infeas_row(double tol, double eq_tol, const lpdata *lp, int irow);
int mip_check_if_force_row(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int irow);
// Class of one row (codes 10 empty or redundant, 11 singleton, 18
// nonlinear; every other live row is reported as 2, 9 or 16 by its column
// kinds); *infeasible is -1 when the record proves the row infeasible.
int mip_rowclass_irow(MipPresolveContext *ctx, int *infeasible, int irow);
// Removes every fixed live column, then classifies every row into the
// lpdata's row_class; *status is -1 when a row is infeasible. 0, or 3 when a
// removal could not push its record.
int mip_rowclass(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int *status);
// Zeroes every live coefficient of a live row with |a| <= zero_tol; the
// count of coefficients removed.
int check_for_zero_coefs(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int limit1, int limit2);
