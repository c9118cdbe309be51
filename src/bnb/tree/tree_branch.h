// Branching: the tree start and node-LP set-up, pseudocosts, variable
// selection, fixing before branching, the objective cut at branching and the
// branching driver, with the records the driver and strong branching hand to
// one another.
#pragma once

#include <cstdint>

#include "bnb/bnb_context.h"
#include "bnb/tree/tree.h"

// Reduced costs of the node LP as the driver hands them to strong branching.
struct DualFixRecord {
  double *rc;
  double obj;
  int32_t rhs_changed;
  int32_t usable;
};

// One side of a strong-branching trial (A: down, B: up).
struct SbSide {
  int32_t valid;
  double obj;          // user sense
  int32_t num_frac;
  int32_t fix_rounds;  // dual-fixing rounds of the trial
};

struct StrongBranchResult {
  SbSide a, b;
};

struct SbEntry {
  int32_t col;
  SbSide a, b;
  int32_t v;
  float f;  // |o|
};

struct SbHistory {
  int32_t count;
  int32_t capacity;
  SbEntry *entries;
};

// ---- Branching scratch in the work buffers ---------------------------------------
// The branching driver allocates nothing per node: it carves its scratch
// from the search's work buffers, which bnb_increase_work sizes for it.
// dwork: candidate values [0, ni), their fractions [ni, 2ni), a reduced-cost
// copy [2ni, 2ni + n) (later the objective-cut scores), then the
// strong-branching history, then the bound copies of the dual tightening of
// the sons (6 ni ints); cut coefficients are staged at the tail. iwork:
// candidate columns [0, ni), their values [ni, 2ni), node markers [2ni, 4ni)
// and the fixing scratch [4ni, 4ni + 2n + 2); cut columns at the tail. The
// node moves use the head of iwork, so nothing kept across a node move lives
// in iwork.
inline int64_t branch_ni(const BnbContext *ctx) { return ctx->ip.n_int > 0 ? ctx->ip.n_int : 1; }
inline int64_t branch_hist_offset(const BnbContext *ctx) { return 2 * branch_ni(ctx) + ctx->lp.ncols; }
inline int64_t branch_bounds_offset(const BnbContext *ctx) {
  return branch_hist_offset(ctx) + (int64_t)((sizeof(SbEntry) + 7) / 8) * branch_ni(ctx);
}
inline int64_t branch_dwork_need(const BnbContext *ctx) {
  return branch_bounds_offset(ctx) + 3 * branch_ni(ctx) + ctx->lp.ncols + 16;
}
inline int64_t branch_iwork_need(const BnbContext *ctx) { return 4 * branch_ni(ctx) + 3LL * ctx->lp.ncols + 8; }

// ---- Tree start and node-LP set-up ---------------------------------------------
int bnb_init_loop(BnbContext *ctx, int flag);
void init_opt_loop(BnbContext *ctx, int allow_barrier, int *prefer_dual, int *prefer_barrier, int *barrier,
                   int *method, int *nlp_solve);
void init_optimizeLP(BnbContext *ctx, int prefer_dual, int barrier, int pricing_ok, int force_unscaled, int *method,
                     int *warm_start);
int bnb_init_solve(BnbContext *ctx);
int bnb_initialize_symmetry(BnbContext *ctx);

// ---- Pseudocosts ---------------------------------------------------------------------
int tree_ensure_pseudocost_arrays(BnbContext *ctx);
void tree_set_score_weights(BnbContext *ctx);
void bnb_init_Pseudo_cost(BnbContext *ctx);
void node_update_pseudocosts(int node, BnbContext *ctx, int status);
void node_update_pseudocosts2(BnbContext *ctx, int i, int status, int down, double z_parent, double z_child,
                              double dist, double weight);
void node_calculate_psoudo_estimates(BnbContext *ctx, int n, const int32_t *cols, const double *x);
void find_best_est_up_dn(BnbContext *ctx, int n, const int32_t *cols, int *a, int *b);

// ---- Variable selection --------------------------------------------------------------
// A trial-order entry: candidate position and its weight. After sorting, the
// pair array is rewritten in place as a plain array of positions.
struct PosWeight {
  int32_t pos;
  float w;
};
int node_naiveSelectVar3(int n, int32_t *cols, double *o, int32_t *v, int *moved, BnbContext *ctx, double D);
int node_naiveSelectVar_qp3(int n, int32_t *cols, double *o, int32_t *v, int *moved, BnbContext *ctx, double z);
void node_sortlist_useweigth(int n, const double *o, const int32_t *cols, const int32_t *v, BnbContext *ctx,
                             PosWeight *pairs, double D, double z, int keep);
void node_sortlist_useweigth_qp(int n, const double *o, const int32_t *cols, const int32_t *v, BnbContext *ctx,
                                PosWeight *pairs, double z, int flag, int keep);
int node_naiveSelectVar2(int n, const int32_t *cols, const double *o, const int32_t *v, BnbContext *ctx,
                         const double *ref, double z, int depth);
int node_naiveSelectVar_feas(int n, const int32_t *cols, const double *o, BnbContext *ctx);
int put_maxpri_end(int n, int32_t *cols, double *o, int32_t *v, const int32_t *prio, int *group, int *excluded,
                   BnbContext *ctx, int pass);
int node_select_maxcoef(int n, const int32_t *cols, BnbContext *ctx);
int node_select_prev_branch(int n, const int32_t *cols, BnbContext *ctx, int node);
void setup_clique_frac_reduced(BnbContext *ctx, int n, const int32_t *cols, const double *o);

// ---- Fixing before branching -----------------------------------------------------------
int check_fixe_fracs(BnbContext *ctx, int *nf, int *nd, int32_t *cols, double *o, int32_t *v, int *unchanged,
                     int node, int *changed);
int node_check_frac_list(BnbContext *ctx, int e, int *count, int32_t *cols, double *o, int32_t *v,
                         const int32_t *lo_mark, const int32_t *up_mark, int32_t *scratch);

// ---- Objective cut ---------------------------------------------------------------------
int add_obj_cut(BnbContext *ctx, int node, const SbHistory *hist, int jc, int depth, double z);

// ---- Branching driver ------------------------------------------------------------------
int node_branchandSpawnChildren(int node, BnbContext *ctx, int *resolve, int deferred, int *pruned, int *unchanged);
int make_sons(BnbContext *ctx, int node, int m, int col, int v, double o, const StrongBranchResult *r,
              int *special);
int node_branchandSpawnChildren_no_fracs(int node, BnbContext *ctx);
int do_dual_tig_node(BnbContext *ctx, int son, int rounds, int32_t *s1, int32_t *s2, int64_t len);
int do_tree_fixing(BnbContext *ctx, int son, const int32_t *lo, const int32_t *uo, const int32_t *ln,
                   const int32_t *un);

// ---- Services of later subsystems (stand-ins until they land) ----------------------------
int bnb_ip_fix_j(BnbContext *ctx, int col, int flag, int32_t *lo, int32_t *up, int32_t *extra);
int bnb_bound_tighting(BnbContext *ctx, int col, const int32_t *lo, const int32_t *up);
int bnb_try_fixe_on_local_use_dual(BnbContext *ctx, const double *rc, double obj);
int bnb_try_fixe_on_tree_use_dual(BnbContext *ctx, const double *rc, int node, const int32_t *lo_mark,
                                  const int32_t *up_mark, double obj);
int bnb_cgraph_fixing(BnbContext *ctx, int col, int32_t *scratch, int node);
void bnb_setup_node_markers(BnbContext *ctx, int node, int32_t *lo_mark, int32_t *up_mark);
// Decision of the cut-branch test for one node.
struct CutBranchDecision {
  int32_t cut;          // pool number of the branching cut, -1 none
  int32_t dive_down;    // continue with the <= son at once
  int32_t dive_up;      // continue with the >= son at once
  int32_t down_eq;      // the <= son holds the cut as an equality
  int32_t up_eq;        // the >= son holds the cut as an equality
  int32_t expand_down;  // the <= son fixes every member at its bound
  int32_t error;        // 2001, 2016 or 2023 of a trial, else 0
  double rhs_down, rhs_up;
  double obj_down, obj_up;  // user sense
};
// Tests branching on a signed sum of integer columns sharing a cost
// magnitude instead of on column col (fraction f, node objective e in the
// user sense). 0 no cut branch, 1 branch on the cut (make_cut_sons), 2 one
// side is empty and the cut, left active, tightens the node.
int check_cut_branch_use_obj(BnbContext *ctx, int col, const StrongBranchResult *sb, double f, double e, int root,
                             int node, CutBranchDecision *d);
// Makes the <= and >= sons of node on the decision's cut; a son named by a
// dive flag is not queued (flagged inserted) and keeps its basis reference
// for the branch that follows on it. 0 or 2001.
int make_cut_sons(BnbContext *ctx, int node, int nfrac, int to_heap, const CutBranchDecision *d, int *down,
                  int *up);
// Adds the signed column list as an inactive branching cut; 1 and its pool
// number in *cut, or 0 when the pool refused it.
int add_cut_son(BnbContext *ctx, int n, const int32_t *cols, const double *coef, int *cut);
// After a trial LP on column j whose only row is the variable upper bound
// x_k <= u x_j and whose cost is positive: every optimum takes the smallest
// x_j the row allows, so x_k >= u (x_j - 1) holds for all of them; the cut
// is added when the trial point x violates it. 1 when added.
int check_slack_and_ivbndup(BnbContext *ctx, int j, const double *x);
// Activates the pool cuts the point x violates; 1 when any was.
int trial_activate_violated_cuts(BnbContext *ctx, const double *x);
// One trial LP with the current cuts. Outcome: 0 solved (*obj user sense,
// *nfrac fractional integers), 2 stopped with no usable objective, -1
// infeasible, cut off, or its integral optimum became the incumbent, -2
// failed, -3 error (*err) or out of time, -4 stopped at its own time limit.
int node_compute_lp_cut(BnbContext *ctx, double *obj, int *nfrac, int *basis_changed, int *err);
int check_eks_slack_branch(BnbContext *ctx, int col, int a, int b);
