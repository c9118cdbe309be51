// The presolve undo stack: the records that general presolve (and later MIP
// presolve) leave behind when they build a reduced model, replayed from the
// top down to map the reduced model's solutions back to the caller's model.
// A model with a presolved copy keeps its stack in `pPostStack`.
//
// A record is a run of integers whose topmost integer is the record code,
// plus a run of doubles (possibly empty) pushed with it. Writers reserve room
// on both stacks with get_post_stack_ispace / get_post_stack_rspace and fill
// it bottom to top; postsolve reads the stack without popping it.
#pragma once

struct Model;
struct GenPresolveBridge;

struct poststack {
  // The two stacks.
  int *istack;
  int icap;
  int ilen;
  double *rstack;
  int rcap;
  int rlen;

  // Header filled by general presolve.
  Model *model;     // the caller's model
  int n;            // caller's columns at presolve time
  int m;            // caller's rows at presolve time
  int nred;         // columns of the reduced model
  int level;        // presolve level the stack was built with
  int objsense;     // +1 minimise, -1 maximise
  int linonly;      // 1: the model was treated as linear
  int keepbasis;    // 1: postsolve rebuilds basis statuses too
  int nlprotect;    // copy of the nonlinear-protection flag
  int prestatus;    // presolve status before the reduced model was built
  double objconst;  // objective constant of a fully reduced model
  int nlpmark;      // 1: built by the nonlinear driver

  // Extra (slack) columns appended by presolve: E of them, values then
  // reduced costs in xextra (2E), statuses in sextra (E).
  int nextra;
  double *xextra;
  int *sextra;

  // Per-row counts of nonlinear columns and a row list, valid while
  // presolve runs (null for linear models).
  int *nlrowcnt;
  int *nlrowlist;

  // Scratch of the reduced model's evaluation callbacks.
  double *cbdouble;
  int cbdoublelen;  // per-worker length
  int *cbint;
  int cbintlen;  // per-worker length

  // The reduced model's evaluation bridge to the caller (nonlinear models).
  GenPresolveBridge *nlbridge;

  // Parallel use: worker count and per-worker slices.
  int nworkers;
  double **wxextra;
  int **wsextra;
  double **wcbdouble;
  int **wcbint;

  // MIP presolve. `n` above is the caller's column count and `nred` the
  // length of the reduced point; created columns (numbered from `n` up) keep
  // their values in xextra, `nextra` of them.
  int *col_mark;      // column flag words of the working LP (borrowed); bit 0x40: in a record
  int *nlp_row_nnz;   // per working row, nonlinear entries (borrowed, null for linear models)
  int *nlp_var_rows;  // work list of one nonlinear column's rows (borrowed)
  int red_ncols;      // columns of the reduced model
  int red_nrows;      // rows of the reduced model
  int pre_ncols;      // working columns, created ones included, when it was built
  // Scratch of the reduced model's callback bridges: input-space point,
  // bounds, partial derivatives and the last reduced points seen (one block
  // based at cb_x), and the reduced-to-working row and column maps (one
  // block based at cb_row_map).
  double *cb_x;
  double *cb_lb;
  double *cb_ub;
  double *cb_par_val;
  double *cb_last_x;
  double *cb_hess;
  double *cb_hess_vec;
  int *cb_row_map;
  int *cb_col_map;
  int *cb_par_idx;
};

// Allocates both stacks with `count` entries each and empties them; 1, or 0
// after freeing the stack when memory runs out.
int allocate_poststack(poststack *stack, int count);
// Frees the stacks and every work array the stack holds, and clears it.
void deallocate_poststack(poststack *stack);
// Reserve `count` integers (doubles) on top of the stack, growing it when
// needed; return where to write them, or null when the stack cannot grow.
int *get_post_stack_ispace(poststack *stack, int count);
double *get_post_stack_rspace(poststack *stack, int count);
// Set the capacity of the integer (double) stack, never below its top; 1, or
// 0 when memory runs out.
int reallocate_post_istack(poststack *stack, int capacity);
int reallocate_post_rstack(poststack *stack, int capacity);
// Releases the top `count` integers (doubles) again: a writer that reserved
// its integers and then could not get its doubles gives them back.
void release_post_stack_ispace(poststack *stack, int count);
void release_post_stack_rspace(poststack *stack, int count);

// The record MIP presolve keeps with a model that has a reduced model: the
// map from model column to reduced column and saved bounds indexed through it.
struct MipPresolveRecord {
  int nCols;      // model columns covered
  int *paiMap;    // reduced column of each model column, -1 when removed
  double *padL;   // saved lower bounds (may be null)
  double *padU;   // saved upper bounds (may be null)
};
