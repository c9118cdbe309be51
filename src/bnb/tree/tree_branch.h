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
int check_cut_branch_use_obj(BnbContext *ctx, int col, double o, double z, int node, int *dive_up, int *dive_down);
int check_eks_slack_branch(BnbContext *ctx, int col, int a, int b);
