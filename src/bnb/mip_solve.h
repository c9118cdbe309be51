// The MIP entry points and the serial MIP pipeline: routing of a solve
// (outside solver, concurrent solver, serial driver), the serial driver
// itself, the presolved runs, the set-constraint reformulation, the checks of
// solutions the caller supplies, and the post-solve services of a MIP.
#pragma once

#include <vector>

#include "bnb/lt_timer.h"

struct Model;
struct cgraph;
struct ExternalTaskInfo;
struct ObjPoolList;

// ---- Entry points and routing ---------------------------------------------------
// The serial pipeline: set reformulation, supplied solutions, pre-relaxation,
// presolve, search, postsolve and verification. use_start_points 1 lets the
// variable and MIP start points take part.
int VQsolveMIP2(Model *model, int *status, lt_time caller_start, int use_start_points);
// Vendor code of the outside MIP solver to use; 0 for none.
int vqi_xsolve_get_mip_vendor(Model *model);
// Solves the MIP through the environment's outside solver.
int vqi_xsolve_mip(Model *model, int *status);
// One call of the outside MIP solve and the transfer of its results.
int vqi_relay_premip(Model *model, void *task_info, void *graph, int *status);
// Concurrent MIP solve; until the concurrent solver lands it takes the
// serial path.
int VQsolveMIPCC(Model *model, int *status);
// Block decomposition solvers (total: no linking rows or columns; dual:
// linking columns); they leave a status other than 12 when they solved it.
int solve_mip_total_decompose(Model *model, int threads);
int solve_mip_dual_decompose(Model *model, int mode);
// 1 when any of the five nested-solve markers that keep a solve on one
// thread is set (MIP solve, block solve, both stochastic markers, global
// optimiser).
int vqi_mip_nested_marker(const Model *model);

// ---- Presolved runs -------------------------------------------------------------
// VQPreAlgMIP and VQPreRelaxMIP are exported (varko.h).
// Pre-relaxation heuristic; finds nothing until its subsystem lands.
int VQPreRelaxMIP2(Model *model, int heu_level, int print_level, int *result);

// The settings a heuristic gives a nested branch-and-bound search
// (internal_bnbSolve); the search writes back use_cutoff and cutoff.
struct SubMipParams {
  int iter_mode;          // 2: iteration limit derived from the caller's statistics
  int fp_mode;            // feasibility pump of the nested search
  double iter_cap;        // cap of the derived iteration limit when positive
  double sim_itrlim, nlp_itrlim, ipm_itrlim;
  int branch_limit;
  double time_limit;      // seconds; -1 or less none
  double time_limit2;
  int print_level;
  int use_cutoff;         // 0 none, else the cutoff flag; 2 after presolve found a solution
  double cutoff;
  double bound_cap;
  int tag;
  int role;               // 0 own counters; 1+ caller's counters; 2+ hands its bound back
  int nodesel_check;
  int search_flag_a, search_flag_b;
  double aopt_timlim;
  double search_value_a, search_value_b;
  int pre_level;
  int known_status;       // 0 none, 1 without objective, 2+ with known_obj
  double known_obj;
  double work_budget;
  int search_flag_c;
};
// Counters a nested search starts from (role 1 or more) and hands back.
struct SubMipCounters {
  int branches, lps;
  double sim_iters, ipm_iters, nlp_iters;
  int extra[3];
};
// Iteration budget of a nested search from its work budget, the starting
// simplex, barrier and NLP iteration counts and the work weights of one
// simplex and one barrier iteration; a zero weight gives no limit (-1).
double submip_iteration_budget(double work_budget, double iter_cap, double S, double B, double N, double E1,
                               double E2);
// Runs a complete nested search on a prepared model under the caller's
// limits; restores every setting it changed.
int internal_bnbSolve(Model *model, SubMipParams *params, SubMipCounters *counters, double *bound, int *optimal,
                      int *solved_in_presolve, int *stop_reason, char *log_buf);

// ---- Set-constraint reformulation -----------------------------------------------
// Appends the rows and binaries of sets, semicontinuous columns and
// all-different constraints; with a caller vector that vector is extended to
// the new column count in place of the model's start points.
int bnb_add_sets_prob(Model *model, double **caller_vec);
// Removes what bnb_add_sets_prob appended and restores the partial MIP start.
int bnb_del_sets_prob(Model *model);
// Changes column bounds of a model being searched. While bnb_add_sets_prob's
// rows stand for the semicontinuous columns, their bounds are ordinary search
// bounds and may move (the model otherwise refuses with 2047).
int bnb_modify_col_bounds(Model *model, int n, int *cols, double *vals, bool lower);

// Lexicographic solve over the model's objective pool after its first
// objective was optimised; restores every setting and row it changed.
int VQsolveMIPPool(Model *model);
// Per-solution callback of the pool solve: stores the model's MIP solution
// in the model's MIP pool under the objective list's current objective; 0,
// 2001, 2009 (no solution) or 2010.
int cbAdd2MIPPool(Model *model, ObjPoolList *pool);

// ---- k-best solutions --------------------------------------------------------------
// Appends the zero-half combinations of the newest exclusion row with the
// earlier ones among the last *count rows; *count grows by the rows added.
int addZeroHalfCuts(Model *model, int *count);
// Global optimiser; answers 2029 until it lands.
int VQsolveGOP(Model *model, int *status);

// Appends one row (type 'L', 'G' or 'E') and removes the last `count` rows,
// keeping the model's MIP solution record.
int vqi_mip_append_row(Model *model, char type, const std::vector<int> &cols, const std::vector<double> &vals,
                       double rhs);
int vqi_mip_delete_last_rows(Model *model, int count);

// ---- Supplied solutions ------------------------------------------------------------
int check_mip_solution(Model *model, char *log_buf, int *known, int print_level);
int check_start_point(Model *model, char *log_buf, int *known, int print_level, const double *point);
int check_partial_mip_start_point(Model *model, char *log_buf, int *known, int level, int print_level, int count,
                                  const int *cols, const int *values, int num_int, lt_time start_time);

// ---- Helpers shared by the pipeline ----------------------------------------------
// Objective sign of the model: -1 maximise, 1 minimise.
int vqi_mip_obj_sign(const Model *model);
// Absolute and relative gap of an objective and a bound into the record.
void vqi_mip_set_gaps(Model *model, double obj, double bound);
// Checks the record's point against the model and stores both
// infeasibilities in the record; returns the check's result.
int vqi_mip_verify(Model *model);
// True when the record's point, handed in through the solution-insert
// callback, satisfies the user's model (bounds, rows, integrality).
bool inserted_point_acceptable(Model *model);
// The MIP print level of the model (0 without a parameter block).
int vqi_mip_print_level(const Model *model);
