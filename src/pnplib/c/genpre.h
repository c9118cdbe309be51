// General presolve of continuous models: the working record of one run, the
// reductions, the undo-record writers and postsolve. `gen_pre` reduces a
// caller's model into a new reduced Model and leaves on a poststack the
// records from which `genpre_postsolv_prob` rebuilds the caller's solution.
#pragma once

#include <vector>

#include "bnb/lt_timer.h"
#include "pnplib/poststack.h"

struct Model;

// Undo-record codes of general presolve (MIP presolve keeps its own).
enum {
  GENPRE_REC_DEL_ROW = 2,
  GENPRE_REC_FIXED_COL = 3,
  GENPRE_REC_ELIM_ROW = 5,
  GENPRE_REC_COL_MAP = 6,
  GENPRE_REC_DUP_COL = 8,
  GENPRE_REC_ROW_MAP = 11,
  GENPRE_REC_FORCE_ROW = 12,
  GENPRE_REC_DUP_ROW = 13,
  GENPRE_REC_SLACK_COL = 14,
  GENPRE_REC_SLACK_DROP = 15,
  GENPRE_REC_ELIM_ROW_QP = 16
};

// Row type codes and row flags of the working LP.
enum { GP_ROW_E = 0, GP_ROW_L = 1, GP_ROW_G = -1, GP_ROW_N = -2 };
enum { GP_RF_DELETED = 4, GP_RF_NONLIN = 16 };

constexpr double GP_INF = 1e30;
constexpr double GP_BIG = 1e28;  // finite only strictly inside +-1e28

// One stored matrix entry: the other index and the coefficient. A removed
// entry keeps its slot with value 0 until the matrices are compacted.
struct GpEnt {
  int idx;
  double val;
};

// The working LP of one presolve run: both copies of the matrix, row types
// and flags, and the objective's sense and constant.
struct GenPresolveLp {
  int ncols = 0;      // presolve-space columns in use (model + slack columns)
  int nrows = 0;
  int nslack = 0;     // slack columns created
  int slackroom = 0;  // room for slack columns
  double objsense = 1.0;
  double objconst = 0.0;
  double zerotol = 1e-10;
  std::vector<std::vector<GpEnt>> col, row;
  std::vector<int> rtype;   // GP_ROW_*
  std::vector<int> rflag;   // GP_RF_*
  std::vector<int> cflag;   // 16 nonlinear column
};

// Activity summary of one row: entries, and b minus the finite minimum (rlo)
// and maximum (rup) contributions with the counts of finite contributions.
struct GpRowAct {
  int cnt = 0, nlo = 0, nup = 0;
  double rlo = 0.0, rup = 0.0;
};

// New quadratic objective terms made by the quadratic transfer, in the
// model's convention (a diagonal value v stands for v/2 times the square),
// and the columns the transfer eliminated.
struct GenPresolveQpTerms {
  std::vector<char> elim;
  std::vector<int> qi, qj;
  std::vector<double> qv;
};

struct GenPresolveContext {
  // Row activity summaries, recomputed on first use after a change to the
  // row (its entries, right-hand side or the bounds of its columns).
  mutable std::vector<GpRowAct> act;
  mutable std::vector<char> actok;
  double *lb = nullptr, *ub = nullptr;  // n+E
  double *rhs = nullptr;                // m
  double *cost = nullptr;               // n+E
  int *colcnt = nullptr;                // n+E, -1 removed
  GenPresolveLp lp;
  char *isint = nullptr;
  int *cstat = nullptr, *rstat = nullptr;
  int *rowslack = nullptr, *slackrow = nullptr;
  int keepbasis = 0;
  int nlprotect = 0;
  GenPresolveQpTerms qp;
  int level = 0;
  // Nonlinear models: per row the columns that occur nonlinearly in it, and
  // the caller's model whose callback evaluates rows; nonlinear is 1 when
  // such rows or a nonlinear objective are presolved.
  std::vector<std::vector<int>> nlcols;
  Model *model = nullptr;
  int nonlinear = 0;
  // Tolerances read once: feasibility, tol0 = max(1e-10, aij zero tol), optimality.
  double tol = 1e-7, tol0 = 1e-10, otol = 1e-7;
  // Storage behind the arrays above.
  std::vector<double> dstore;
  std::vector<int> istore, bstore;
  std::vector<char> cstore;
};

struct GenPresolveStats {
  int nrows = 0, ncols = 0, nints = 0, nnz = 0;
  Model *model = nullptr;
  lt_time start{};
};

// ---- Driver and loop -----------------------------------------------------
int gen_pre(Model *model, Model **reduced, poststack *stack, int level, int fill, int printlevel,
            double timelimit, int *status, int basismode, int skiptypes, int nlprotect, int keepinfeas,
            int linonly);
int gen_pre_loop(GenPresolveContext *ctx, poststack *stack, int level, double timelimit, int fill, int printlevel,
                 GenPresolveStats *st, Model *model, int *touched);
// The eliminator's fill-in limit for the working LP: a tenth of `fill`, but
// at least 100, when a row or column is nonlinear (each substitution into a
// nonlinear row changes what its evaluation sees); else `fill`.
int genpre_fill_limit(const GenPresolveLp &lp, int fill);

// ---- Working-LP helpers --------------------------------------------------
void genpre_row_act(const GenPresolveContext *ctx, int i, GpRowAct *a);
// Mark row i, or every row of column j, as changed.
void genpre_mark_row(const GenPresolveContext *ctx, int i);
void genpre_mark_col(const GenPresolveContext *ctx, int j);
void genpre_compact(GenPresolveContext *ctx);
// Coefficient of column j in row i (0 when none).
double genpre_coef(const GenPresolveContext *ctx, int i, int j);
// Sets the stored coefficient of (i, j) in both copies of the matrix,
// inserting the entry in index order when it is missing and v is not 0.
void genpre_set_coef(GenPresolveContext *ctx, int i, int j, double v);
// Number of active nonzero entries of row i.
int genpre_rowlen(const GenPresolveContext *ctx, int i);
int genpre_log_pass(GenPresolveContext *ctx, GenPresolveStats *st, const char *tag, int code, int printlevel,
                    double timelimit, bool count);

// ---- Undo-record writers and shared reductions ---------------------------
int genpre_delete_row(int r, GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int adjust);
int genpre_remove_fixe(GenPresolveContext *ctx, poststack *stack, int j, GenPresolveStats *st, int Q, int R,
                       double l, double u, int single, int K);
int genpre_store_elimination_row(GenPresolveContext *ctx, poststack *stack, int r, int j, int k);
int gen_eli_doubleton(GenPresolveContext *ctx, GenPresolveStats *st, poststack *stack, int r);
// Re-examination of one column after its rows changed: empty, in a singleton
// row, an implied free or doubleton singleton, or fixed. 0, 1, 2, 3, -1, -2.
int genpre_check_col_j(int j, GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);
// Singleton and doubleton equality rows among `rows` (neither deleted nor
// nonlinear): a singleton row fixes its column (appended to `forced`) and
// goes; a doubleton row with a linear singleton column is eliminated, and
// its partner is checked and, still active, marked and appended to `cand`.
// 0 nothing done, 1 changed, -1 infeasible, 3 no undo room, or an inner
// code outside 0..2.
int genpre_check_sing_rows(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st,
                           const std::vector<int> &rows, std::vector<int> *forced, std::vector<char> *mark,
                           std::vector<int> *cand);
// The first nonzero entry of column j in a row not deleted; false when none.
bool genpre_first_entry(const GenPresolveContext *ctx, int j, int *row, double *a);
// Takes column k's own term (coefficient a) out of a row summary.
void genpre_act_without(const GenPresolveContext *ctx, int k, double a, GpRowAct *s);
// Bounds of column k (coefficient a) that row r implies once k's own term is
// left out; each flag tells whether that side gave one.
void genpre_implied_by_row(const GenPresolveContext *ctx, int r, int k, double a, bool *hasL, double *L, bool *hasU,
                           double *U);
// True when the rest of equality row r implies both bounds of its column
// singleton j (entry a); far-out implied bounds are not trusted.
bool genpre_implied_free(const GenPresolveContext *ctx, int j, int r, double a);
// Eliminates the column singleton j (entry a in equality row r) through r
// when the rest of the row implies both its bounds: 1 done, 0 not, 3 no room.
int genpre_elim_implied_free(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int j, int r,
                             double a);
// Basis status of u after its doubleton partner t left through row r.
void genpre_doubleton_basis(GenPresolveContext *ctx, int t, int u, int r, double prod);
int check_fors_rows(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);
// Fixes every column whose rows leave it one value. 1, 0, -1 or 3.
int check_fors_vars(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);
int genpre_dual_fixing(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);
void genpre_set_bounds(GenPresolveContext *ctx, int j, double l, double u);
// Groups of two or more entry lists (ents[k] belongs to ids[k]) with the
// same index pattern and proportional values within the relative tolerance
// tol; members in list order, groups in the order of their first member.
std::vector<std::vector<int>> genpre_parallel_groups(const std::vector<int> &ids,
                                                     const std::vector<const std::vector<GpEnt> *> &ents, double tol);
// Duplicate rows and duplicate or dominated columns: 0 nothing changed,
// 1 changed, 3 no room on the undo stack, -1 infeasible, -2 unbounded.
int genpre_dup_row(GenPresolveContext *ctx, GenPresolveStats *st, poststack *stack);
int genpre_dup_col(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);
// The column singletons of one row (at least two) are parallel: duplicates
// among them are merged and dominated ones fixed. Same codes.
int genpre_check_dup_sing(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<int> &list);

// The substitution eliminator: equality rows solved for one column that is
// substituted out. Singleton mode looks at column singletons only. 1 when
// something was eliminated, 0 when not, 3 when an undo record could not be
// pushed; *infeasible when a singleton row proves the model infeasible.
int genpre_eliminator(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, int singleton, int fill,
                      int *infeasible);

// ---- Slack columns ---------------------------------------------------------
int make_slacks_into_vars(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);
int remove_slacks_vars(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st);

// Eliminates column singletons whose only quadratic objective term is a
// cross term, rewriting it into terms of the row's other columns. 0, 1 or 3.
int check_qp_transfer_vars(GenPresolveContext *ctx, Model *model, GenPresolveStats *st, poststack *stack);

// ---- Reduced model ---------------------------------------------------------
int setup_red_model(Model **reduced, Model *model, poststack *stack, GenPresolveContext *ctx, int *result,
                    int linonly);
int genpre_use_pre_stack_red_x(poststack *stack, double *xred, const double *x, const double *slack, int *list,
                               int listcap, double *scratch, int *count);

// Maps a start point of the caller's model through its kept presolve into
// its reduced model: 0 done, 1 when the model keeps no general presolve or
// the point cannot be mapped.
int genpre_map_start_point(Model *model, const double *x);

// ---- Nonlinear models ----------------------------------------------------------
// Marks the nonlinear rows and columns of a model evaluated through its
// callback (and every column of a nonlinear row) and records per row its
// nonlinear columns.
void genpre_mark_nonlinear(GenPresolveContext *ctx, Model *model);
// Turns nonlinear row i into a linear one once all its nonlinear columns are
// fixed: its right-hand side takes the callback's value at the fixed point.
// 1 done, 0 not applicable, -1 the evaluation failed.
int genpre_linearise_row(GenPresolveContext *ctx, int i);
// Installs on the reduced model the callback that evaluates it through the
// caller's callback; rowinv and colinv map reduced rows to caller rows and
// reduced columns to presolve columns. 0 or 2001.
int genpre_setup_bridge(Model *red, Model *model, poststack *stack, GenPresolveContext *ctx,
                        const std::vector<int> &rowinv, const std::vector<int> &colinv);
int FDE_gen_presolve(Model *red, void *data, int base, int row, int mode, double *x, int changed, int *vars,
                     int count, double *f, double *partials, int *nfail);
int Hessdccalc_gen_presolve(Model *red, void *data, int row, double *x, double *dir, double *lb, double *ub,
                            int newPoint, int count, int *vars, double *out);
void genpre_free_bridge(GenPresolveBridge *bridge);
// Reduced costs of a nonlinear model at (x, y) from its callback's
// gradients: 0, or 2001 when the model has no callback.
int cal_z_NLP(Model *M, const double *x, double *d, const double *y);

// ---- Postsolve ---------------------------------------------------------------
int gen_undo_pre_stack(poststack *stack, Model *model, double *x, double *slack, double *y, double *d, int *cs,
                       int *rs, const double *xr, const double *slackr, const double *yr, const double *dr,
                       const int *csr, const int *rsr, int *sextra, double *xextra);
int gen_undo_pre_stack_no_dual(poststack *stack, Model *model, double *x, double *slack, const double *xr,
                               double *xextra);
int genpre_postsolv_prob(Model *reduced, Model *model, poststack *stack, int code);
void cal_feas(Model *model, int dual, int statuses, double *pinf, double *dinf);
int cal_feas_basis_lp(Model *model, struct SolutionRecord *sol);
void update_z_with_QC(Model *model, const double *x, double *d, const double *y);
int genpre_install_par_model_post_stack(poststack *stack, int count, Model **workers);
void genpre_deinstall_par_model_post_stack(poststack *stack, Model **workers);
