// The branch-and-bound search of one loaded record: the node LP solve with
// its method choice, budgets, retries and safe dual bounds; root processing
// and the root LP status gate; node selection; the basis pool as the search
// uses it; the node check with the feasible-node update; the tree loop; and
// the pure-integer tightening and the bound propagation the root runs.
#pragma once

#include <cstdint>

#include "bnb/bnb_context.h"
#include "bnb/tree/tree_branch.h"

// Node-status codes of a node LP solve (codes from 2001 up are library errors).
enum : int {
  NODE_LP_OPTIMAL = 1,
  NODE_LP_BASIC = 2,
  NODE_LP_INFEASIBLE = 3,
  NODE_LP_UNBOUNDED = 4,
  NODE_LP_CUTOFF = 10,
  NODE_LP_UNRELIABLE = 20,
  NODE_LP_NONCONVEX = 40,
  NODE_LP_CONTRADICTS = 50,
  NODE_LP_BAD_METHOD = 60,
};

// ---- Root heuristics ----------------------------------------------------------------
// Offers the all-zero point as incumbent when every column may be 0 and every
// row holds at 0 under the root data, while the record has no status yet;
// 1 when it was offered.
int bnb_all_zero_heu(BnbContext *ctx);

// ---- Orbital fixing -------------------------------------------------------------------
// Fixes the free 0-1 columns that the symmetry group, restricted to the
// stabilizer of the columns branched to 1 on the path, maps onto columns the
// path fixed; *count receives their number. 0, 2001 or the orbit error.
int bnb_orbital_fixing(BnbContext *ctx, int *count);

// ---- Node LP solve ------------------------------------------------------------------
// Solves the working LP at its current bounds and maps the outcome to one
// node-status code in *status. caller_kind 2 is the root relaxation, 4 a
// tree node. work (may be null) is the search's dwork; the pending integer
// bound changes are applied first when it is given. retry_mode 0 re-solves a
// result below the global bound once from a cold start. deadline is in
// seconds since the search start (-1 none); sim_itr_lim a simplex iteration
// limit (-1 none); node_bound the bound the node inherited (minimisation).
void bnb_optimizeLP(BnbContext *ctx, int *status, int caller_kind, double *work, int retry_mode, int *suspicious,
                    double deadline, double sim_itr_lim, double reserved1, double reserved2, double node_bound,
                    int check_bound, int use_cutoff, int tag);
// One call of the LP solver on the working model with the search's deadline
// and iteration budgets; adds the iteration counts to the search totals.
int bnb_do_the_opt(BnbContext *ctx, int method, int apply_deadline, int apply_budgets, int set_orientation, int tag,
                   double deadline);
int check_cont_bounds_cutoff(BnbContext *ctx);
int fixed_in_thebasis(BnbContext *ctx);
int bnb_check_feas_prob(BnbContext *ctx, const double *x, double *max_violation, int reserved);
// Node status of one solver outcome (return code, LP status) before the
// cutoff tests; feasible_unreliable: a FEASIBLE status is no optimum.
int bnb_node_status(int rc, int lp_status, int linear, int feasible_unreliable);
// Remaining seconds to a deadline counted from the search start (-1: none).
double bnb_time_left(const BnbContext *ctx, double deadline);
// The deadline (seconds since the search start) half-way between now and the
// given deadline: the re-solves after a failed solve get half of the time
// left, not half of the deadline counted from the search start; -1 stays -1.
double bnb_half_time_left(const BnbContext *ctx, double deadline);

// ---- Dual feasibility repair ----------------------------------------------------------
int check_feas(BnbContext *ctx, int *status, int *solve_rc, int *suspicious, int method, int lp_status,
               double deadline, int retry_mode, int *proved, int tag);
double cal_rel_dual_feas(BnbContext *ctx);
int make_dual_feas(BnbContext *ctx, double *bound, double *dual_infeas, int cutoff_armed, double cutoff);
double cal_bTy(BnbContext *ctx, int *invalid, int node_status);

// ---- Root processing -------------------------------------------------------------------
int check_lpstatus(BnbContext *ctx, int lp_status, int full, int *err, char *msg_buf);
void restore_bounds(BnbContext *ctx);
int restore_a(BnbContext *ctx);
int bnb_set_rowcla(BnbContext *ctx);
int bnb_solve_opt_only(BnbContext *ctx, int *lp_status, const char *caption);
int bnb_work_ok_for_add_onecut(BnbContext *ctx);
// Row-activity bound propagation over the integer columns, applied to the
// working model and the root bounds; the number of passes that changed
// something, or -1 when the rows cannot be met.
int bound_tighing(BnbContext *ctx, int reserved1, int reserved2);
void bnb_get_best_obj(BnbContext *ctx, double *bound, double *best);
// The stop an incumbent offer asked for (2023 callback, 2089 solution
// limit): records the stop reason, latches an interrupt; returns the code.
int bnb_incumbent_stop(BnbContext *ctx, int outcome);
// Raises the lower bound of the one unpivoted column of the homogeneous
// integer equalities of a small pure general-integer model; 0.
int pure_IP_bound_tightening(BnbContext *ctx, int32_t *buffer, int length);

// Solves a model whose integer columns all lie in the given GUB row by
// trying each member at its preferred value; *solved is 1 when the dive
// settled the model. 0 or a code (2037 at the branch limit, 2016, 2017,
// 2023, 2001).
int bnb_solve_use_gub_row(BnbContext *ctx, int row, int *solved);
// The first row of GUB class that holds every integer column, -1 none.
int bnb_find_all_int_gub_row(BnbContext *ctx);

// ---- Tree loop and node selection ----------------------------------------------------
int bnb_loop(BnbContext *ctx, int top_level, int stop_after_first, double time_limit);
int bnb_selectNode(BnbContext *ctx, int restart, int *load_basis);
int reduce_backtrac_pool(BnbContext *ctx, int keep);
int bnb_test_local_pool(BnbContext *ctx, int threshold);
// Integrality part of the in-tree check: loads the node LP solution, lists
// its fractional integer columns in ip.frac_list / ip.n_frac and counts the
// node's free columns; 0 or an error code.
int check_sol_add_cuts(BnbContext *ctx, int *lp_status, int *n_free_bin, int *n_free_gen, int *n_free_cont);

// ---- Infeasible-subtree scan-back ----------------------------------------------------
// Splices the node's single-child ancestors out of its path (their changes
// leave the working LP); *all_simple is cleared when one of them was not an
// ordinary bound branching. 0, or 2015 when the tree links are broken.
int remove_cutoff_nodes(BnbContext *ctx, int node, int *all_simple);
// Makes the opposite of the node's bound branching a global bound (root
// bounds, integer bounds, row activity bounds and the working model).
void add_contra_bound(int node, BnbContext *ctx);
// Solves the working LP of a relaxed level. *result: 1 optimal with a bound
// above ref_bound (minimisation form), -1 infeasible, -2 cut off, else 0;
// *error 2023 on an interrupt.
void bnb_opt_scanback(BnbContext *ctx, int *result, double ref_bound, int *error, double *objective,
                      double *tree_objective);
// Scan-back of a fathomed node (node status 3 infeasible, 10 cut off): finds
// the highest ancestor below which the node's branching alone stays
// infeasible or cut off and hangs the opposite branching below it (or makes
// it global at the top). 1 when a contra node was created, else 0; *error
// 2001, 2015 or 2023; *removed 1 when a sibling subtree was removed. The
// working LP matches cur_node on return (the node's parent when the tree
// changed).
int bnb_scanback_infeas(BnbContext *ctx, int node, int status, int *node_out, int use_basis, int *error,
                        int *removed);
// Whether the tree reorder settings let a fathomed node with LP status
// `status` run the scan-back.
bool scanback_allowed(const BnbContext *ctx, int status);

// ---- Node check and basis storage ------------------------------------------------------
int check_LPnode(BnbContext *ctx, int *status, int *stop, int sel_mode, int *restart, int *resolve, int counter,
                 int *finished);
int update_feas_LPnode(BnbContext *ctx, int n_new, int n_extra, int caller_mode, int *redo, double deadline,
                       int *stop, int *status, int counter, int *finished);
int bnb_storebasic_pool(BnbContext *ctx, int node, int *status);

// ---- Top-tree re-optimisation --------------------------------------------------------
// Moves the working LP to the root, solves the root LP again, stores its
// basis for the root and repeats reduced-cost fixing, probing and a short cut
// round while they make progress; the LP then returns to the current node.
// *solved is 1 when the work proved the search finished. 0 or a code.
int bnb_do_reopt_top_tree(BnbContext *ctx, int *solved);

// ---- Tree heuristic schedule ------------------------------------------------------------
// State of the schedule, kept by the tree loop for one call.
struct TreeHeurState {
  lt_time mark_time{};         // loop entry and the last root restart
  double time_cap = 0;         // seconds
  int restart_calls = 0;       // weighted count of root restarts
  int64_t restart_mark_active = 0, restart_mark_lps = 0;
  int polish_fails = 0, subsolve_calls = 0;
  bool reopt_done = false;
  int heur_closed = 0;         // a heuristic proved the search finished
  double frac_a = 0, frac_b = 0;
};
// What the schedule reads of the loop at an iteration.
struct TreeLoopMarks {
  double target = 0, gap = 0;  // target objective (model sense) and relative gap
  bool top_level = false;
  int64_t bound_mark_lps = 0, bound_mark_active = 0;
};
void tree_heur_init(BnbContext *ctx, TreeHeurState *st, double time_limit);
// The target objective of the loop's iteration and its relative gap.
TreeLoopMarks tree_loop_marks(const BnbContext *ctx, bool top_level, int64_t bound_mark_lps,
                              int64_t bound_mark_active);
// Polishing or the root restart at the start of an iteration: 0 or 2023;
// *finished is set when a heuristic proved the search finished.
int tree_heur_iteration(BnbContext *ctx, TreeHeurState *st, const TreeLoopMarks &mk, bool *finished);
// The top-tree re-optimisation and the lift cut, once per loop call: 0 or
// 2023; *finished as above.
int tree_heur_reopt(BnbContext *ctx, TreeHeurState *st, const TreeLoopMarks &mk, double time_limit, bool *finished);
// Enumeration or a sub-MIP of a solved node (LP status 1, 2 or 50). It may
// close the node (LP status 3), mark it interrupted (LP status 2023), ask
// the selection to restart, or return 2016 / 2037 to end the loop.
int tree_heur_node(BnbContext *ctx, TreeHeurState *st, int node, int *lp_status, int n_free_bin, int n_free_gen,
                   int simple, double *target, int *restart);
int bnb_try_get_better_bound_ip_sol2(BnbContext *ctx, int *closed, int long_run);
int bnb_try_get_better_bound_ip_polish(BnbContext *ctx, int *closed, int *improved, int fails);
int bnb_try_lift_cut(BnbContext *ctx, int *closed, int mode, double time_limit);
// 1 + the first GUB row that holds every unfixed integer column, 0 none.
int find_gub_cover_all_ints_not_fixed(BnbContext *ctx);
int bnb_try_get_better_bound_ip_sol(BnbContext *ctx, int *result);

// ---- Level rounding ------------------------------------------------------------------------
// Prepares the level-rounding data: rows met with every column at its value
// nearest zero (row flag 0x400000), columns that may follow a pushed column
// (classes 21 and 22), and the columns ranked by the objective weight of the
// chains hanging on them (level_list, level_rank, n_level).
int find_level_round_vars(BnbContext *ctx);
// Chain marking from column j; returns the number of columns appended to
// the worklist (list, *len).
int check_j_rows_for_chain_round(BnbContext *ctx, int j, int32_t *list, int *len, double tol, double zero_tol);
