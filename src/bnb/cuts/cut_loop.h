// Services of the cut loop shared by the separators, the search and the
// heuristics: the one door for new cuts, the objective-step lattice, the
// list of one-variable bounds found by a pass, the per-pass work record and
// the cut statistics.
#pragma once

#include <cstdint>

#include "bnb/lt_timer.h"

struct BnbContext;
struct Model;

// ---- Adding a cut (cut_add.cpp) ---------------------------------------------
// Hands one row to the working model's cut pool. Returns 1 (stored), 2 (no
// row: nothing above drop_tol, or a one-variable cut applied as a bound), -1
// (refused or failed) or 2015 (a bound change of the working model failed).
int bnb_add_cut(BnbContext *ctx, int max_cuts, int sense, int nnz, const int *ind, const double *val, double rhs,
                double drop_tol, int *ncuts, int keep_small, double *row_adjust, int basis_cut, const char *tag);
// Class code of a cut tag (0 for an unknown or null tag).
unsigned char cut_class_of_tag(const char *tag);

// ---- Objective-step values (obj_step.cpp) -------------------------------------
// Nearest value i*max(a,b) + j*min(a,b) below g, and above g (less a
// tolerance); g itself when the search is not attempted or not completed.
double vqttngp(double a, double b, double g);
double vqttngp_ge(double a, double b, double g);

// ---- Implied-integer detection (implied_int.cpp) --------------------------------
struct lpdata;
// Continuous columns of the working LP that must take integral values:
// mark (n + m ints) gets 1 for them; cnt (2m ints) and rhs (m doubles) are
// work. Returns their number (0 also when the row-order list cannot be
// allocated) and fills the search's row-order list.
int bnb_find_ints(BnbContext *ctx, int *mark, int *cnt, double *rhs, double tol);
// The structure test on the columns still undecided (mark 0): the number of
// further columns marked 1.
int vq_int_test(const lpdata *lp, Model *model, int ignored, int *mark, int *cnt2, int *iwork, double tol,
                const double *rhs, const double *lb, const double *ub);

// ---- One-variable bounds of a pass (bound_list.cpp) ------------------------------
constexpr int SIMPLE_BOUND_MAX = 1000;
struct SimpleBoundList {
  int ncutoff;                      // derived bounds that cut off the LP point
  int nbounds;                      // entries in use
  int bound_col[SIMPLE_BOUND_MAX];  // j >= 0 upper bound of j, -1 - j lower bound of j
  double bound_val[SIMPLE_BOUND_MAX];
};
struct cutgenar;
// Puts a bound v on column j on the pass's list (side > 0 upper, otherwise
// lower), one entry per column and side, integer columns rounded.
void bnb_insert_new_bound_ctr(cutgenar *gen, int side, int j, BnbContext *ctx, double v, double v2);
// Applies the list: -1 on infeasibility, 2015 when a bound change of the
// working model failed, else entries plus columns fixed.
int insert_simple_bounds(BnbContext *ctx, SimpleBoundList *list, double *row_rhs, int *work);
// Working right-hand sides less the columns fixed at a non-zero value; 1, or
// 0 when the data cannot be read.
int load_lb_ub_rhs(BnbContext *ctx, double *rhs_out, const double *lb, const double *ub);
// Signed fractional part of each basic integer column (0 for non-basic).
void setup_frac_vals(BnbContext *ctx, const double *x, float *frac, const int *status);
// Score of each set-packing row from one magnitude per column.
void cal_gub_row_score(BnbContext *ctx, const double *x, const double *d, double *score);

// ---- Basis-row expansion (basis_row.cpp) -----------------------------------------
// Combines the working rows and cuts with the multipliers (LP row numbers:
// working rows, then cuts) into one row over the free columns (0 .. n-1) and
// the slacks (n + r); out_val must hold n + m + cuts entries; mark (one per
// column) is 0 on entry and on return. Returns 1.
int cal_basis_row(BnbContext *ctx, const double *row_rhs_w, const double *lb, const double *ub, const int *head,
                  const int *aux, int *mark, int n_in, const int *in_ind, const double *in_val, int *n_out,
                  int *out_ind, double *out_val, double *rhs_out);
// The tableau row of basis position pos; counts each binary column it holds
// in use_count. Returns 0.
int bnb_bound_use_basic_row(BnbContext *ctx, int pos, int *mark, int *use_count, int *ind, double *val, int cap_i,
                            int cap_d);
// Moves the entries of non-basic columns to the front of every working row;
// nfront gets their number per row. Returns the row count.
int bnb_move_nbasic_front(BnbContext *ctx, const int *col_status, int *nfront);
struct BasisRowScore {
  int idx;
  float s1, s2, s3;
};
int compare_sortar_basrow_score(const void *a, const void *b);

// Activity bounds of a tableau row sum a_k v_k (columns, then working-row
// slacks n + r, then cut slacks n + m + c): minimum and maximum activity
// with their finiteness, the two binary corrections of a branched column,
// the basic variable's coefficient, the largest |a| overall, over integer
// columns and over negative and positive binaries, and the sign counts.
struct RowActivity {
  double min_act, max_act, corr_neg, corr_pos;
  int min_finite, max_finite;
  double basic_coef, amax, amax_int, amax_bin_neg, amax_bin_pos;
  int npos, nneg;
};
// row_slack_bound: the working rows' slack bounds (null: unknown).
void cal_row_bounds(BnbContext *ctx, int basic, int branch, int n, const int *ind, const double *val, double tol,
                    const int *col_status, const double *row_slack_bound, RowActivity *out);

// ---- Work record and statistics (cut_stats.cpp) ----------------------------------
struct CutStats {
  int32_t n_obj, n_contra, n_gub, n_lift, n_flow, n_flow2, n_pflow, n_gomory, n_mir, n_disjun, n_gcd, n_clique,
      n_disagg, n_planloc, n_lattice, n_coef, n_cover, n_softknap, n_lpround, n_disjun_b, n_lift_b, n_flow_b,
      n_flow_b2, n_gcd_b, n_lattice_b, n_coef_b, n_cover_b, n_card, n_ecard, n_persp;
};

struct CutWorkBuffers {
  int *ibuf;
  double *dbuf;
  int ibuf_cap;
  int dbuf_cap;
};

struct cutgenar {
  unsigned char *row_mark;  // m bytes, then col_mark (owned block)
  int *col_iw;
  unsigned char *col_mark;
  int *col_ivb;
  int *col_ivb2;
  int *col_tub;             // owned, on first use
  int *row_iw1;
  int *row_iw2;
  int *row_iw3;
  int *row_iw4;
  double *col_ivb_coef;     // owned
  double *col_ivb_coef2;    // owned
  int *row_pair;
  int nrow_list;
  int nrow_list2;
  int *cand_list;
  double *row_rhs;
  double *col_dw;
  double *col_lb, *col_ub;  // not owned
  int *iwork;               // owned
  double *dwork;            // owned
  int list_cap;
  int64_t iwork_len;
  int64_t dwork_len;
  SimpleBoundList *pass_link;
  int *iwork2;              // owned
  int *col_iw2;
  double *dwork2;           // owned
  double *dwork2_hi;
  int *iw2_tail;
  int fs_count;
  int *fs_rows;             // owned
  int fs_live;
  int aux_n1, aux_n2;
  int *aux_buf;             // owned
  int len_limit;
  double obj_norm;
  BnbContext *ctx;          // the search the record was set up for
};

int setup_cutgenar(cutgenar *gen, BnbContext *ctx, int maxcut);
void delete_cutgenar(cutgenar *gen);
int alloc_bufs(BnbContext *ctx, CutWorkBuffers *b, int extra, int k, int e, int g);
void dealloc_buffers(CutWorkBuffers *b);
void print_cuts_added(CutStats *stats, Model *model);
void add_cuts_mipsol(const CutStats *stats, Model *model);

// ---- Candidate cut and pass scratch -----------------------------------------------
// The separators' sparse work row, which also carries the candidate cut the
// row separators leave (cand_ind and cand_val are the work arrays), and at
// its tail the one-variable bounds of the pass (cutgenar::pass_link).
struct CutScratch {
  int cap;            // entries of cand_ind and cand_val
  int *cand_ind;      // owned
  double *cand_val;   // owned
  int cand_nnz;
  int cand_sense;     // 0 none, 1 "L", -1 "G", as bnb_add_cut reads it
  double cand_rhs;
  double cand_viol;
  char cand_tag[8];
  SimpleBoundList bounds;
};
// Sizes the two arrays for cap entries (contents kept); 1, or 0 when memory
// runs out. Links the bound list into gen when given.
int cut_scratch_reserve(CutScratch *s, int cap, cutgenar *gen);
void cut_scratch_free(CutScratch *s);

// ---- Separators of other cut families ----------------------------------------------
// The arguments every separator the dispatcher calls receives: the pass's
// thresholds, records, budget counters and the LP point, and for the row
// separators the oriented row (free columns only) with its right-hand side.
struct SepArgs {
  double eff, coef_tol, min_eff, ib_tol;
  BnbContext *ctx;
  cutgenar *gen;
  CutStats *stats;
  CutWorkBuffers *bufs;
  CutScratch *scratch;
  const double *x;
  int *ncut, *nns;
  int left, reserved;
  int cut_level, agg_limit;
  int eff_lowered, npasses, gom_off;
  int *err;
  // Row separators.
  int row;            // working row, -1 when the row was rescaled
  int sign;           // reading: +1 as stored, -1 reversed
  int two_sided;
  int nnz;
  int *ind;
  double *val;
  double b;
  int mode;           // separator specific (mode of the implied-bound cuts)
};
// Each returns the number of cuts it added (or a positive "found" answer),
// 0 when it found none; errors go to *err.
int find_list_clique_cuts(SepArgs *a);
int setup_ivbndup_tub(SepArgs *a);
int bnb_gub(SepArgs *a);
int bnb_check_imply_cuts(SepArgs *a);
int bnb_check_for_CROSS_cuts(SepArgs *a);
int find_soft_knapsack_cuts(SepArgs *a);
int find_lp_rounding_cuts(SepArgs *a);
int find_perspective_cuts(SepArgs *a);
int find_invar_invbndup_cuts(SepArgs *a);
int find_ivbndlb_xj_cuts(SepArgs *a);
int find_GUBCOV_ivbndlb_xj_cuts(SepArgs *a);
int check_cut_cols(SepArgs *a);
int gen_im_bound_cuts(SepArgs *a);
int check_onebin_row(SepArgs *a);
int check_bin_row(SepArgs *a);
int make_planloc_cut(SepArgs *a);
int check_reduced_row_cut(SepArgs *a);
int try_cut_no_cov(SepArgs *a);
int gen_knapsack_cov(SepArgs *a);   // 0 when the row became a knapsack row
int bnb_vqlice2(SepArgs *a);        // leaves its best cut as the candidate
int check_bcover_rows(SepArgs *a);
int find_implied_bound_cuts(SepArgs *a);
int find_gen_disagg_cuts(SepArgs *a);
int find_disagg_cuts(SepArgs *a);
int find_pure_FS_cuts(SepArgs *a);
int find_mixed_cuts(SepArgs *a);
int find_mixed_agg_cuts(SepArgs *a, int k, int *agg, int toggle, int hint, int *outcome);
// Basis Gomory rounds; *status < 0 proves the node infeasible.
int new_basis_gomory_cuts(SepArgs *a, int *status, int *gom_time);
int drive_cardinal_gub_cut(SepArgs *a);
int check_slack_disagg_cuts(BnbContext *ctx, cutgenar *gen, const double *x, double tol);
void setup_ivbnd2(BnbContext *ctx, cutgenar *gen, const double *x, int flag);
void setup_ivbnd_loop(BnbContext *ctx, cutgenar *gen, const double *x);
void setup_disagg_marker(BnbContext *ctx, const double *lb, const double *ub, const double *x, int *marker);

// ---- Cut-class dispatcher (find_cuts.cpp) ------------------------------------------
// One separation round over the classes of cut_level; see SepArgs for the
// inputs. ngub receives the GUB cover cuts of the call. 1 after a GUB-only
// or soft-knapsack-only level or when the bound-cover step found cuts.
int find_cuts(SepArgs *a, int keep_eff, int *ngub, int agg_start, int gub_ok);
// Counter of CutStats that a cut of this tag counts into (null: none).
int32_t *cut_stats_counter_of_tag(CutStats *stats, const char *tag);

// ---- Deleting cuts (cut_delete.cpp) -------------------------------------------------
// Deletes the listed pool cuts (each at most once): the saved basis, the
// remembered objective-cut positions and the integer-slack marks follow the
// cuts kept. 0, or 2015 when the basis or the pool could not be changed.
int delete_cut_set(BnbContext *ctx, int n, const int *idx);
// The last count cuts of the pool; 0 or 2015.
int delete_cuts(BnbContext *ctx, int count, int *work);
// Deactivates up to max_off of the active cuts slack at x (the most slack
// first); *kept is lowered and *dropped raised by their number when dropped
// is given. Returns the number.
int delete_slack_cuts(BnbContext *ctx, const double *x, int max_off, double tol, int *kept, int *dropped,
                      int slack_count);
// Deletes the listed cuts that are slack at x (all of them when tol is 0)
// and re-solves; the number deleted (negative: an error code negated).
int delete_slack_rcuts_in_list(BnbContext *ctx, int n, const int *list, const double *x, double tol, int *kept,
                               int *dropped);
// Deletes the slack cuts of the newest nadded (no clique cuts); *nnew gets
// how many of them were new. The number deleted, or -2015.
int delete_just_added_slack_rcuts(BnbContext *ctx, int nadded, CutStats *stats, int *nnew);

// ---- Cut pass loop (pass_loop.cpp) ---------------------------------------------------
// In/out settings of one call of the pass loop (the root driver's and the
// tree passes' values are set by them).
struct CutLoopArgs {
  int counters0;        // running count of cuts added
  double min_eff;
  int ndeactivated, nres, left, reserved, nbounds_applied, pass;
  int max_passes, cut_level, agg_limit, heu_level;
  int result;           // 0 open, 1 node finished, 2 optimal
  lt_time start_time;
  int timed_out;
  int gomory_ok, max_nonimp, node_mode;
  int lp_status, nreactivated;
  int gom_rounds, gom_time;
  int end_reason;
  int keep_eff, gub_ok, time_unchanged, budget0, npool0, update_bounds, stall_param;
  double cur_eff;       // out: the violation threshold the call ended with
};
int bnb_vqcuts_loop(BnbContext *ctx, CutStats *stats, cutgenar *gen, CutWorkBuffers *bufs, CutScratch *scratch,
                    CutLoopArgs *a);
// Re-solve after a pass; see the pass loop. Returns 0, 2016, 2017 or 2023.
int do_opt_sol(BnbContext *ctx, CutLoopArgs *a, int *pass_cuts, int pass_cuts2, int *total_nnz, int *lp_flag_seen,
               int *nfrac, cutgenar *gen, CutStats *stats, int clean_new, int *basic_opt);
// The search's relative gap (1 when there is none yet), whether the gap is
// closed, and whether an incumbent exists.
double cut_rel_gap(BnbContext *ctx);
bool cut_gap_closed(BnbContext *ctx);
bool cut_have_incumbent(const BnbContext *ctx);
// Solves the node LP warm with the global bound as limit and loads an
// optimal solution; the node status.
int cut_resolve_lp(BnbContext *ctx, int tag);
// Test seam: when set, the re-solves of the cut loop take their status from
// it instead of solving (null in every solve).
extern int (*cut_resolve_lp_override)(BnbContext *ctx, int tag);

// ---- Objective cuts (obj_cuts.cpp) -----------------------------------------------------
int bnb_add_objcut(BnbContext *ctx, int force, int refresh, int resolve, int *cap, int *ncuts, int *lp_status,
                        int *new_incumbent, int keep_inactive, int cut_level, int bound_from_lp, int *kind);
int bnb_try_add_obj_cut(BnbContext *ctx, int *added, int *budget, int *new_incumbent, int *changed, int *lp_status,
                        int cut_level, int two_step_only);
void update_maxcut(BnbContext *ctx, int *limit, int n, int first);

// ---- Coefficient tightening (coef_tight.cpp) ----------------------------------------------
int bnb_coef_tight_cuts(BnbContext *ctx, int delete_redundant, int derive_bounds, int *reset, int *cut_room);

// ---- Maximal cliques (clique_cuts.cpp) ----------------------------------------------------
int find_maximal_clique_cuts(BnbContext *ctx, int *numcuts, int maxcut, int *status);
int find_complementary_maximal_clique_cuts(BnbContext *ctx, int *numcuts, int maxcut, int *status);

// ---- Disaggregation and plant location (disagg_cuts.cpp) -----------------------------------
int make_all_planloc_row(BnbContext *ctx, int row, int maxcut, const double *x, const double *lb, const double *ub,
                         int *numcuts, int sign);
int make_all_gen_planloc_row(BnbContext *ctx, int row, int maxcut, const double *x, const double *lb,
                             const double *ub, int *numcuts, int sign);
int add_all_disagg_cut(BnbContext *ctx, int row, int maxcut, const double *x, const double *lb, const double *ub,
                       int *numcuts, int sign, int *marker);
int find_FS_constraints(cutgenar *gen, BnbContext *ctx, int ignored);
int bnb_add_all_disagg(BnbContext *ctx, cutgenar *gen, int *numcuts, int *count2, int *maxcut, int *budget2,
                       int cut_level, int rounding, CutStats *stats, const double *lb, const double *ub, int *outcome,
                       int *lp_status);

// ---- Root driver and tree passes (root_cuts.cpp, tree_cuts.cpp) -----------------------------
int bnb_top_cuts_heu(BnbContext *ctx, int *ncuts, int *nres, int cut_budget, int reserved_budget, int max_passes,
                     int cut_level, int heu_level, int *err, int do_heur, int do_disagg, int *result);
void bnb_delete_all_cuts(BnbContext *ctx);
int bnb_add_cuts_top(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int passes, int cut_level,
                     int *status, int *lp_status, int verbose);
int bnb_add_cuts_tree(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int passes, int cut_level,
                      int *status, int *lp_status);
int bnb_check_cuts_vio(BnbContext *ctx, const double *x, int *activated, int *list, int size, double tol);
int bnb_add_simple_cuts_tree(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int cut_level,
                             int *status, int *lp_status);
