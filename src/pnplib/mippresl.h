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
#include <vector>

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
  int debug_log;       // 1: diagnostic lines of the reductions go to the log
  int int_scan_flag;   // set once the implied-integer scan has run
  int elim_fill;       // fill-in limit of the column eliminator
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

// ---- Reductions on singleton columns, singleton rows and doubletons -------
// Results as the pass results above: 0 nothing, 1 or 2 changed, 3 a record
// could not be pushed, -1 infeasible, -2 unbounded. new_lb/new_ub (one
// double per column, may be null) receive copies of the bounds the call
// tightened or relied on.

// Pushes the record that recomputes column j from row irow (its other live
// columns, their coefficients, the right-hand side and j's bounds). With
// substitute_obj the other columns' costs absorb j's cost through the row;
// with dec_counts the other columns lose their entry in the row. 1, or 0
// when the stack cannot grow (nothing changed).
int store_elimination_row(MipPresolveContext *ctx, poststack *ps, int irow, int j, MipPresolveStats *stats,
                          int dec_counts, int substitute_obj);
// The same record for a row given as a sparse vector; j may be passed as ~j
// when the vector does not hold it (its coefficient is a_j).
int store_elimination_row2(MipPresolveContext *ctx, poststack *ps, int count, const int *cols, const double *vals,
                           int j, double rhs_value, double a_j);
// Does row irow have integer data? 0 no, 1 integral multiples of *a_min, 2
// every coefficient equals *a_min. Columns marked in implied (may be null)
// count as integer and are counted in *n_implied.
int test_row_int_data(double tol, double int_eps, const MipPresolveContext *ctx, const char *implied, double *a_min,
                      int irow, int skip_col, int *n_implied);
// Turns continuous column j into an integer column with rounded bounds: 1
// done, 0 not possible, -1 the rounded bounds cross.
int mip_make_j_int(int j, MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats);
// Singleton column j: dual fixing, implied-free substitution, the column as
// the slack of its equality; a short column gets dual fixing by its locks.
int mip_check_singleton_col(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int allow_elim, int j,
                            int check_dup, double *new_lb, double *new_ub);
// Empty, singleton, forcing and doubleton rows, bound propagation on rows of
// at most max_len terms and the final infeasible/redundant test, over the n
// rows given with the coefficient of the changed column in each (0 none).
int check_sing_rows(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int skip_col, int n,
                    const int *rows, const double *vals, double *new_lb, double *new_ub, int max_len, int side_bits);
// Eliminates one column of the two-term equality irow.
int mip_eli_doubleton(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int irow, double *new_lb,
                      double *new_ub, int check_dup);
// Two-term equality of binaries with coefficients of one magnitude, neither
// column short enough to eliminate: reasoning on its two literals (both 0,
// or exactly one of them 1) fixes columns of its GUB neighbour rows and
// removes the pair's terms from rows where they add up to a constant.
int mip_doubleton_sparse(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int irow, double *new_lb,
                         double *new_ub);
// Judges a coefficient c created in a row of n terms with largest |a|
// a_max: 0 refuse, 1 accept, 2 accept as negligible.
int test_new_el(double c, int n, double a_max, double tol, double tol_small, double big);
// The duplicate checks of the duplicate-and-dominance reductions; they
// answer 0 (nothing found) until those reductions exist.
int mippre_check_dup_sing(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int n, const int *cols);
int mip_check_j_dup_row2(MipPresolveContext *ctx, int col, poststack *ps, MipPresolveStats *stats, double *new_lb,
                         double *new_ub);
// Merges continuous singleton columns of row r (k candidates, at most 100)
// whose costs per unit of the row are equal: x_m' = x_m + t x_h with
// t = a_h / a_m, recorded for postsolve. 1 merged, 0 none, 3 no room.
int check_dup_sing_cont_eli(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int r, int k,
                            const int *cols);
// The simple pass of the loop: every live row through check_sing_rows, then
// every singleton column through mip_check_singleton_col.
int mip_simple_pass(MipPresolveContext *ctx, MipPresolveStats *stats);

// ---- Implied bounds and integer row tests -----------------------------------
// Implied bounds of column j from its rows (and, with use_obj, from the
// objective bounded by z); *has_lb/*has_ub say whether they improve j's.
int mip_find_imply_bounds_cont(MipPresolveContext *ctx, int j, int use_obj, int *has_lb, int *has_ub, double *imp_lb,
                               double *imp_ub, int *in_special_row, int *only_plain_rows, double z);
// Greatest common divisors of row irow's live coefficients as integers and
// as reals: 1 all columns integer, 0 continuous columns (*n_cont of them) or
// huge data, -1 a non-integral coefficient on an integer column.
int test_row_int_gcd(const MipPresolveContext *ctx, int *g_int, double *g_real, int irow, int *n_cont,
                     const char *implied, double tol, double int_eps);
int test_row_int_gcd_bounds(const MipPresolveContext *ctx, int *g_int, double *g_real, int irow, int *n_cont,
                            const char *implied, int skip_col, double scale, double tol, double int_eps);
int test_row_int_gcd2(const MipPresolveContext *ctx, int *g, int irow, double tol, double int_eps);
// Record that column k (k >= 0) is the complement of binary j, or that
// column ~k equals j. 1, or 0 when the stack cannot grow.
int store_invbin_poststack(MipPresolveContext *ctx, poststack *ps, int k, int j);

// ---- Column shift and scaling, implied integers ---------------------------------
int store_post_mul_bound_move(int j, poststack *ps, double shift, double mult);
// Substitutes x_j = shift + mult * x'_j in the working LP with its record:
// 0, or 3 when the record cannot be pushed (nothing changed).
int move_mul_j(MipPresolveContext *ctx, int j, double shift, double mult, poststack *ps);
// Smallest |coefficient| of column j over live rows; 1 without entries.
double get_acol_aijmin(const MipPresolveContext *ctx, int j);
// Rows with a single continuous variable prove it integral, possibly after
// a shift or a change of unit; proved columns become integer columns.
int mip_find_ints_scale(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats, int allow_scaling);

// ---- Objective services ----------------------------------------------------
// Shifts the costs of the columns of every short GUB equality (at most 10
// terms, columns in no other GUB row, costs of magnitude 1000 or more) by a
// common value into the objective constant: the value most of them share
// within zero_tol, else the cost nearest zero when all exceed 10000 in
// magnitude with one sign. 1 when the objective changed, else 0.
int check_gub_in_obj(MipPresolveContext *ctx, MipPresolveStats *stats);
// Rescales live continuous columns whose costs reach 1e7 when the largest
// cost exceeds 1e8 times the smallest (x' = l x with l 10, 100 or 1000 by
// the cost's size), unless a coefficient would fall below 1e-6. 0 nothing
// scaled, 1 scaled, 3 no room for a record. Models with quadratic,
// nonlinear, conic or semidefinite data are never scaled.
int scale_cont_cols(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *stats);
// Dual fixing for a model whose quadratic terms all lie in the objective:
// a linear column whose loaded cost prefers one bound, and every live row of
// which is loosened by moving toward that bound, is fixed there (bounds
// within 1e8). Columns of quadratic terms, cones or semidefinite blocks are
// left alone. The number of columns fixed; later passes remove them.
int mip_pre_obj_bound_tightening(MipPresolveContext *ctx, const Model *model);
// The model's cones after the reductions, over the context's bounds. A
// cone whose members are all fixed is checked and dropped; a quadratic
// cone whose only free member is its head gets the head's lower bound and
// is dropped; an exponential or power cone of three members whose fixed
// members leave one free becomes bounds on it and is dropped; a quadratic or rotated cone whose fixed heads leave no room
// forces its tail to 0 and is dropped; any other cone with fixed members
// keeps them, brought back as fixed columns (marked in revived, one char
// per column, whose matrix entries the reduced model leaves out). keep
// receives per cone 0 (stays) or -1 (dropped or unreadable). 1 changed, 0
// nothing to do, -1 infeasible, 2015 a removed member was not fixed.
int check_cones(MipPresolveContext *ctx, Model *model, MipPresolveStats *stats, int *keep, char *revived);

// Objective quadratic terms moved by check_qp_transfer_vars, in working
// column numbers (c1 <= c2; a diagonal term q stands for q x^2 / 2), and the
// columns it eliminated.
struct QpTransferList {
  std::vector<char> elim;
  std::vector<int> c1, c2;
  std::vector<double> val;
};
// Continuous columns with one entry, in an equality whose other terms imply
// both their bounds, and in exactly one objective quadratic term whose
// partner lies in the same row, are substituted out through the row when
// the partner's new diagonal term keeps the objective convex; the term
// moves onto the row's other columns (into tl), the linear parts into the
// costs and the constant. Only for models whose quadratic terms all lie in
// the objective. 1 columns eliminated, 0 none, 3 no room for a record.
int check_qp_transfer_vars(MipPresolveContext *ctx, Model *model, MipPresolveStats *stats, poststack *ps,
                           QpTransferList *tl);
// Merges the moved terms into the reduced model's objective terms (rows,
// c1, c2, vals in reduced numbering): terms of one pair of columns add up
// and zero sums leave. 1, or 0 when a moved term names a column without a
// reduced index (the arrays are then unchanged).
int insert_new_qp_els(const QpTransferList &tl, const std::vector<int> &cnew, std::vector<int> &rows,
                      std::vector<int> &c1, std::vector<int> &c2, std::vector<double> &vals);
