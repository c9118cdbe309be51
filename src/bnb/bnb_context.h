// BnbContext: the record of one branch-and-bound search over one working
// model. The MIP entry zero-allocates it, bnb_load fills it (settings copied
// from the MIP parameter block so that the search never reads parameters from
// the model while it runs), the root phase and the tree loop work on it, and
// bnb_unload frees what it owns. Nested searches have records of their own;
// parallel workers work on copies. All bounds are in minimisation form (the
// model's objective times lp.obj_sign) except best_obj, which is in the
// model's own sense.
#pragma once

#include <cstdint>

#include "bnb/bandb_pam.h"
#include "bnb/cut_pool.h"
#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "bnb/lt_timer.h"
#include "bnb/tree_types.h"
#include "pnplib/poststack.h"

struct Model;
struct MIPSolutionRecord;
struct RandomGenerator;
struct cgraph;
struct SymInfo;

// The k-best pool of distinct integer solutions (allocated on first store).
struct BnbSolPool {
  int32_t capacity;   // 0: not allocated
  int32_t count;
  int32_t width;      // integer columns at allocation
  int32_t *probe;     // width
  int32_t *block;     // width + (width + 3) * capacity ints
  int32_t *slots;     // width * capacity (inside block)
  int32_t *aux;       // capacity (inside block)
  int32_t *slot_flags;// capacity (inside block)
  int32_t *order;     // capacity (inside block): most recently written first
  int32_t *aux_w;     // width (inside block)
  char *free_marks;   // width * capacity
  double *objs;       // capacity
};

using BnbMipCallback = int (*)(Model *model, void *data, double obj, double *x);

struct BnbContext {
  // Head: objective values and bounds.
  int32_t kind;
  NodeHeap open_heap;
  double *first_solution;
  double best_obj;
  double obj_improve_step;
  double obj_unit;
  double prune_obj;
  double global_bound;
  double max_global_bound;
  double cur_node_bound;
  double obj_norm;
  double rounded_obj;
  int32_t incumbent_flips;

  // Models and embedded records.
  Model *model;
  Model *outer_model;
  struct poststack poststack;
  const char *solfile_path;
  lpdata lp;
  SClist sc_list;
  ipdata ip;
  int32_t *int_scratch;
  int32_t cur_node, prev_node, root_node;
  int32_t node_lp_method;
  int32_t last_lp_method;
  NodeLpSolution lp_sol;
  double lp_bty;
  int32_t lp_bty_invalid;
  double lp_pobj, lp_dobj, lp_pinf, lp_dinf;
  int32_t node_lp_prelevel;

  // Settings.
  double inttol;
  double relinttol;
  double relopttol, absopttol, abscuttol, obj_threshold, minabsobjstep, peropttol;
  double zero_tol;
  double feas_tol;
  double lp_opttol;
  double small_tol;
  double aopttimlim;
  double stop_gap, stop_gap_time;
  int32_t cut_rows_top;
  int32_t ns_cut_rows;
  int32_t cut_pool_space;
  int32_t maxcutpass_top, maxcutpass_tree, maxnonimp_cutpass, makecut_inactive_count;
  int32_t short_col_mode;
  int32_t nodeselrule;
  int32_t topopt, concurrent_topoptmode, reopt, concurrent_reoptmode;
  int32_t topopt_aux, reopt_aux;
  int32_t cutlevel_top, cutlevel_tree, cutdepth, cutfreq, aggcutlim_top, aggcutlim_tree,
      bascuts_donum, branchdir;
  double bigm_for_inttol, addcutper_tree, addcutper;
  double frac_tol;
  double enum_target_frac;
  double redcostfix_cutoff, redcostfix_cutoff_tree;
  double bound_factor;
  double addcutobjtol;
  double internal_target_obj;
  double cutoff_obj;
  int32_t cutoff_mode;
  int32_t print_level;
  int32_t general_mode;
  int32_t heulevel, heu_mode, enum_heumode;
  int32_t nint_at_load;
  int32_t fp_mode, fp_heu_mode;
  double fp_weight;
  int32_t fp_opt_method;
  double fp_timlim;
  int32_t fp_itrlim;
  int32_t sol_pool_size;
  int32_t polish_num_branch_next, polish_max_branch_count;
  double polish_alpha_target;
  int32_t strongbranchlevel, strongbranchdonum, treereorderlevel, treereordermode, branchrule;
  double branch_top_val_diff_weight;
  int32_t localbranchnum;
  int32_t is_internal;
  int32_t nested_node_limit;
  double outer_bound;
  int32_t outer_bound_mode;
  int32_t node_count_base;
  int32_t solvertype, keepinmem;
  int32_t max_aux_rows;
  double last_sol_timlim;
  int32_t branch_prio, branch_limit;
  double itrlim, itrlim_nlp, itrlim_sim, itrlim_ipm, cuttimlim, switchfac_sim_ipm_iter,
      switchfac_sim_ipm_time;
  int32_t anodes_switch_df;
  int32_t df_saved_mode;
  int32_t prelevel_tree, pseudocost_rule, use_int_zero_tol;
  double pc_weight_down, pc_weight_up;
  BnbMipCallback mip_callback;
  void *mip_callback_data;
  int32_t internal_mode;
  int32_t use_partialsol_level, bnb_try_bnp, symmetry_mode, alldiff_method, sollim;
  double work_scale, work_share;
  NodeCompareFn node_cmp;

  // Status, time and statistics.
  int32_t search_status;
  int32_t stop_reason;
  int32_t new_sol_count;
  int32_t open_nodes_at_incumbent, lps_at_incumbent;
  int32_t last_sol_state;
  lt_time last_incumbent_time;
  lt_time start_time;
  int32_t has_time_limit;
  double time_limit, time_limit_orig;
  lt_time lp_time;
  lt_time max_node_lp_time;
  int32_t ref_rows;
  lt_time caller_time;
  int32_t ref_sim_iter, ref_ipm_iter, ref_nlp_iter;
  double work_units;
  double work_per_sim_iter, work_per_ipm_iter, work_per_nlp_iter;
  int32_t lp_count, own_lp_count, branch_count;
  int32_t n_pruned_nodes;
  double simplex_iters, barrier_iters, nlp_iters;
  int32_t n_active_nodes;
  int32_t cut_branch_count;
  int32_t cut_branch_small;  // an almost integral group sum was branched on
  int32_t ivb_coef_count;
  int32_t basis_loaded;

  // Work buffers, pools and graphs.
  double *dwork;
  int32_t *iwork;
  int64_t dwork_size, iwork_size;
  int32_t *col_scratch;
  int32_t *pair_fix_cols;  // inside col_scratch
  NodePool nodes;
  BasisPool basis_pool;
  CutPoolInfo cut_info;
  struct cgraph *cgraph;
  int32_t no_basis;
  int32_t child_list[4], child_count, backtrack_list[4], backtrack_count, next_node, dive_length;
  void *ext_buffer;
  int32_t ext_buffer_owned;
  void *rc_block;          // owned block: rc_dn, rc_up, row_dual_score, root_rc, root_x
  float *rc_dn, *rc_up, *row_dual_score;
  double *root_rc, *root_x;
  int32_t n_pair_fix;
  int32_t rcfix_count;
  double rcfix_gain;
  double prev_lp_obj, prev_lp_aux;
  int32_t n_gint;
  int32_t *gint_block;     // gint_cols, gint_lb, gint_ub
  double setup_ini_obj;
  double rcfix_target;
  int32_t rc_ready;
  int32_t root_fixed_count;
  int32_t objcut_flags;
  double objcut_bound;
  double *col_dbuf;
  double saved_redcost_obj;
  int32_t saved_redcost_valid;
  int32_t n_fixed_ints;
  int32_t lp_recheck_off;
  double *orig_lb, *orig_ub, *orig_rhs, *row_inf, *row_absmax;  // one block based at orig_lb
  int32_t n_lock_cols, n_semifree_cols;
  int32_t *dup_cols_1, *dup_cols_2;
  void *level_list;
  int32_t *level_rank;
  int32_t n_level;
  // Independent trees.
  int32_t n_trees;
  int32_t n_tree_total, n_tree_trivial;
  int32_t *col_tree;
  int32_t *tree_cols, *tree_col_end;
  double *tree_solution;
  double tree_solution_obj;
  double *tree_obj, *tree_prune_obj;
  int32_t *tree_status;
  double *tree_lp_obj, *tree_bound;
  double tree_obj_const;
  double *tree_col_rc;
  int32_t n_trees_with_solution;
  int32_t *tree_root;
  NodeHeap *tree_heaps;
  int32_t current_tree;
  int32_t link_enum_limit, link_flags, n_link_cols;
  int32_t *rowcol_mark;
  int32_t orig_rhs_on;
  int32_t in_tree;
  int32_t arow_nnz, n_short_rows;
  int32_t suspicious_lp_count, lp_call_count;
  int32_t coef_change_count, coef_delete_count;
  char all_int_rows, is_transport;
  int32_t fp_active;
  double fp_sumfrac;
  int32_t cut_pass_on, n_cuts_logged;
  double prune_obj_at_load;
  BnbSolPool sol_pool;
  int32_t polish_branch_mark;
  char *msg_buf;
  int64_t msg_buf_size;     // room of msg_buf (bounded formatting)
  int32_t para_worker;
  RandomGenerator *rng;
  int32_t sub_search;
  int64_t n_scanback_moves;  // contra branchings the scan-back hoisted or made global
  int32_t profile_events_off;
  SymInfo *sym;
  int32_t orbital_on;
  double simplex_iters_all;
  int32_t node_lp_serial;

  // Saved bounds of the load: bnb_unload restores the working model's column
  // bounds from lp.lb/lp.ub over this index list (independent of lp_sol).
  int32_t *restore_cols;
  int32_t n_restore_cols;
  // Trace counters of the bound and optimality checks (per search).
  int32_t trace_bound_calls, trace_opt_calls, trace_apprx_calls;

  // Tree search: node moves, branching and pseudocosts. Arrays are owned and
  // released by tree_unload (called from bnb_unload).
  int32_t fixed_ints;          // integer variables with equal node bounds
  int32_t *ub_stack, *lb_stack;  // columns whose working-model bound is stale
  int32_t ub_stack_count, lb_stack_count;
  uint8_t *bound_stacked;      // per integer: 0x1 on ub_stack, 0x2 on lb_stack
  int32_t stack_cap;           // integers the three stack arrays hold
  int32_t cur_parent;          // parent recorded for the node whose LP is loaded
  int32_t tree_error;          // 2015 once a tree or basis record was found broken
  double dive_threshold;       // sons go to the heap only above this bound
  double branch_bound;         // bound of the tree being branched
  int32_t sb_avg_iters;        // strong-branching effort figure
  int32_t basis_rows_cap;      // row limit checked before cut branching, -1 none
  double *branch_rc;           // reduced costs of the last dual-feasible branching
  double branch_rc_obj;
  int32_t branch_rc_valid;
  double score_w_min, score_w_max;  // branching score weights of the smaller and larger gain
  double sb_deep_weight;       // weight of a new tree pseudocost observation (0.5)
  int32_t *branch_prio_arr;    // branching priority per column, null none
  int32_t branch_prio_kind;    // 0 none, 1 computed, 2 user priorities only
  int32_t prob_class;
  int32_t *vub_switch, *vub_switch2;  // per column switch codes, null none
  int32_t gub_disjoint;
  int32_t num_gub;
  int32_t *gub_of_row, *gub_of_col, *gub_cand;  // null when there are no GUB rows
  int32_t *col_mark, *row_mark;  // per column / per row scratch, zero between uses
  int32_t pool_cuts_at_load;   // cuts in the model's cut pool when the search was loaded
  int32_t simple_enum;
  int32_t branch_count_at_tree;
  int32_t scaling_state;       // 2: node LPs unscaled
  int32_t node_lp_errors, node_lp_solves;
  int32_t block_flag_a, block_flag_b;
  int32_t num_col_groups;      // column groups of the analysis
  // Cost (model sense) of the columns fixed when the objective step was
  // found; the lattice rounding of bounds starts from obj_const plus this and
  // runs only once it is set.
  double obj_step_const;
  int32_t obj_step_const_set;

  // Search initialisation: structure of the working LP found once before the
  // tree grows (bnb_init_solve). obj_unit above is the objective step.
  int32_t col_class_hist[10];  // column classes in ten groups
  double max_int_cost, min_int_cost;  // over integer columns with |c| > zero_tol
  int32_t single_iknap_row;    // row + 1 of the only class 1/28 row, -1 several, 0 none
  int32_t implied_obj_cols;    // implied-integer columns met in the objective scan
  double prev_obj_step;
  int32_t obj_two_values;      // 1: the free costs take exactly two magnitudes
  double obj_value_pair[2];
  double obj_ideal;            // objective of the ideal point (obj_two_values only)
  int32_t *gub_rows;           // per GUB number: its row; owns the GUB table block
  int32_t *gub_pair_block;     // two arrays of num_gub entries
  void *gub_records;           // num_gub records of GUB branching
  char *gub_bytes;             // num_gub bytes
  int32_t vub_len;             // entries of the switch tables (n or 2n)
  double *vub_coef;            // multiplier of a general-integer switch, null none
  int32_t vub_single;          // every switched column has exactly one switch
  int32_t *switch_pairs;       // (switched row, disaggregation row) pairs
  int32_t switch_pair_count;
  int32_t max_gub_terms;       // most switched terms of one row in one GUB row
  char round_safe_except_eq_gub;
  int32_t *sc_int_list;        // per integer: semicontinuous integer level
  double *slack_bound;         // per row: bound on its slack, 1e30 none (owned)
  int32_t round_row_count;
  int32_t *round_rows;         // rows the rounding heuristics watch
  int32_t *sb_sing_switch;     // per column: singleton switch binary code, 0 none
  double *sb_sing_val;
  int32_t *penalty_col_of_row; // per row: penalty column + 1, 0 none; null when no row has one
  int32_t zero_start_done;     // the all-zero start was tried
  // Cut loop: depth of the node whose cuts are generated (0 at the root),
  // basis cuts in the pool and their coefficients.
  int32_t cut_node_depth;
  int32_t nbasis_cuts, nbasis_cut_nnz;
  // Cut phase: cuts added by the root and tree passes (ordinary and reserved
  // budget), passes run, time spent, the objective cut (1 + pool index, 0
  // none) with the value it enforces (minimisation form, constant included)
  // and the two-step objective cuts (1 + pool index each), the clique pass
  // flag, the warm-start choice for the next re-solve, the aggregation effort
  // and the LP iterations spent in cut passes.
  int32_t cuts_added, cuts_added2;
  int32_t ncut_passes;
  double cut_time_used;
  int32_t objcut_row;
  double objcut_value;
  int32_t objcut2_rows[5];
  int32_t clique_cuts_done;
  int32_t warm_start;
  int32_t agg_effort;
  double cut_lp_iters;
  double root_cut_bound;       // global bound after the root cut phase (minimisation form)
  // Row-order list of the implied-integer detection: 2m ints (owned), the
  // rows in seven groups with their sizes.
  int32_t *row_order;
  int32_t row_order_count[7];
};

// Size of the message buffer the MIP entries hand to a search.
constexpr int BNB_MSG_BUF_SIZE = 1024;

// ---- Loading and unloading a search -----------------------------------------
int bnb_load(BnbContext *ctx, Model *model, Model *outer_model, BandBPam *model_params,
             const BandBPam *params, lt_time start_time, int print_level, int is_internal,
             lt_time caller_time, cgraph *graph, char *msg_buf);
int bnb_load_reduced(BnbContext *ctx, Model *model, const BandBPam *params, lt_time start_time,
                     int print_level, char *msg_buf);
void bnb_unload(BnbContext *ctx);
// Root processing and tree search of a loaded record; top_level is 1 for a
// top-level search, 0 for a nested one. Returns 0 or an error code (2016,
// 2017, 2023 among them) and leaves the solution and stop status, incumbent,
// best bound and counters in the record.
int bnb_solve(BnbContext *ctx, int top_level);
int bnb_find_nscuts(BnbContext *ctx, Model *model);
int find_slack_vars(BnbContext *ctx);
int find_dup_cols(BnbContext *ctx);
int bnb_cal_LB_val(BnbContext *ctx);
int bnb_cal_LB_val_indep(BnbContext *ctx);
double bnb_cal_dadd_dtwo_obj(BnbContext *ctx, const double *x1, const double *x2);
int test_row_int(const lpdata *lp, const ipdata *ip, double *scale_out, int row, int skip_col,
                 double tol, double rounding_offset);
int bnb_count_rec_cost_fixing_ini(BnbContext *ctx, double obj_value);
void print_time(BnbContext *ctx);
void print_row_classes(Model *model, BnbContext *ctx);
// Formats into msg_buf (bounded by msg_buf_size) and hands the text to the
// model's log callback; nothing without a buffer or a callback.
void bnb_log_msg(BnbContext *ctx, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

int compare_if_sort(const void *a, const void *b);
int compare_if_sort2(const void *a, const void *b);
int compare_lift_el_i(const void *a, const void *b);
int compare_f_sort2(const void *a, const void *b);
int compare_w_sort2(const void *a, const void *b);
int compare_w_sort_inv(const void *a, const void *b);
int compare_key_sort(const void *a, const void *b);
int compare_sortar(const void *a, const void *b);
int compare_mod_cost_sort(const void *a, const void *b);

// ---- Global bound and optimality tests ----------------------------------------
int bnb_update_global_bound(BnbContext *ctx, const double *x, int unused, int add_objcut,
                            int force, int caller, double bound, double time_limit);
int update_globalbound(BnbContext *ctx);
int bnb_check_if_opt(BnbContext *ctx);
int bnb_check_approx_opt(BnbContext *ctx, double *gap, double *time_left);
void set_prune_obj(BnbContext *ctx);
void bnb_set_bestbound(BnbContext *ctx, double bound);
int bnb_timelapsed(Model *model, lt_time start, int location, int force, double time_limit);
double bnb_cal_time_limit(BnbContext *ctx, double total_limit, double wanted);
// Writes the search counters (LPs, branches, active nodes, iterations) into rec.
void bnb_publish_counters(BnbContext *ctx, MIPSolutionRecord *rec);

// ---- Incumbent update and solution pool -----------------------------------------
int bnb_update_ipsol(BnbContext *ctx, double *x, BnbNode *node, int print, int save, int rcfix_arg,
                     double obj, double time_limit, int *outcome, int source);
int bnb_check_sol_indep(BnbContext *ctx, const double *x, int unused, int source, int install,
                        int *outcome, double time_limit, int print);
int bnb_store_mip_sol_pool(BnbContext *ctx, const double *x, double obj);
int bnb_VQcalSlacks(BnbContext *ctx, const double *x, double *slacks, int *err, int flag_a,
                    int flag_b);

// ---- Branch-and-bound log ------------------------------------------------------
int print_banner(BnbContext *ctx, int line_type, int code, double time_limit);
int bnb_print_iplog(BnbContext *ctx);

// ---- Services of other subsystems the search calls ---------------------------------
// Entry points until their subsystems land: they report that nothing changed.
int bnb_rec_cost_fixing_ini(BnbContext *ctx, int mode, int *out);
int bnb_prune_treebds(BnbContext *ctx);
// Probing of the root: the number of changes (0 none, negative infeasible);
// *lp_status -1 when it solved no LP.
int bnb_do_probe(BnbContext *ctx, int mode, int pass, int first, int flag, int *changes, int *code, int *lp_status);
// Heuristics of the tree that the schedule calls. Each returns 0 or a
// library code; until their subsystems land they find nothing.
int bnb_polishing_heu_tree(BnbContext *ctx, const double *x, int mode, int flag, int *code, int *aux, double alpha,
                           int *improved);
int bnb_solve_reduced_problem_cut(BnbContext *ctx, int mode, int *closed, double time_limit);
int bnb_solve_reduced_problem_node(BnbContext *ctx, int *result, int mode);
// Enumerates the free columns of the node; *result < 0 when it could not.
int bnb_simple_enumerator(BnbContext *ctx, const double *x, const double *rc, int *result, int32_t *iwork,
                          double *dwork, int64_t iwork_size, int64_t dwork_size);
int bnb_VQmodifyAj(BnbContext *ctx, int col, int n, int *rows, double *vals, int flag);
int bnb_VQdeleteAj(BnbContext *ctx, int col, int n, int *rows);
// Largest number not above g that is a non-negative integer combination of
// the steps a and b.
double vqttngp(double a, double b, double g);
