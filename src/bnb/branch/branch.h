// Strong branching and the bounds it derives: trial LPs on one side of a
// candidate, cutoff branching with the scan back to the ancestor where a
// dropped side first becomes infeasible, bound records placed in the tree,
// the strong checks on candidate lists and GUB rows, and GUB and cut
// branching. Everything runs on the thread that owns the search record.
#pragma once

#include <cstdint>
#include <vector>

#include "bnb/tree/tree_branch.h"

// ---- Bound records and scan-back ---------------------------------------------------
// Highest ancestor of node at which a fact derived from the listed columns
// (|alpha| > ztol, not globally fixed) still holds; *below receives the node
// under it on the path (-2 none). -1 when node is -1.
int find_scan_back_node(BnbContext *ctx, int n, const int32_t *list, const double *alpha, double ztol,
                        const double *glb, const double *gub, int node, int *below);
// 1 when the node's own modification and fixings do not touch a marked column.
int check_node(int node, BnbContext *ctx, const int32_t *marks);
// One integer bound change as a node record: a child of parent, a record
// inserted above parent (insert_above) or a detached record (parent -1).
// 0, or 2001 when no record is left.
int make_node_mod_bound(int parent, int upper, int col, int32_t value, BnbContext *ctx, int *out_node, double bound,
                        int keep_flags, int depth_add, int apply, int insert_above);
// Removes a node and its descendants; -1 is ignored.
void node_remove_sub_tree(BnbContext *ctx, int node);

// ---- Installing bounds at a node -------------------------------------------------------
// Installs integer bound b (kind MOD_INT_LB or MOD_INT_UB) of column c at
// node e (-1: globally, moving glob bounds and the loaded LP). A fixed binary
// is followed by conflict-graph fixing at e when bit 0x80 of prelevel_tree is
// set and cgwork is given (also for e = -1 with cg_global). *count grows per
// installed change and fixing. 0, -1 infeasible, -2 no record.
int install_int_bound(BnbContext *ctx, int e, int c, int kind, int32_t b, int32_t *cgwork, int cg_global,
                      int *count);
int strong_check_frac_list(BnbContext *ctx, int node, int skip, int count, const int32_t *cols, int32_t *cgwork);
int strong_check_gub_rows_invar(BnbContext *ctx, int col, int node, int32_t *cgwork, int *list_len, int32_t *list);
int change_bounds_list(BnbContext *ctx, int count, const int32_t *ints, const int32_t *bounds, int node,
                       int32_t *cgwork, int *err);

// ---- Temporary bound changes ---------------------------------------------------------
// The row activity bounds of the working LP. Bound tightening moves them
// with the integer bounds, and not always along a path that restoring the
// integer bounds retraces; a copy puts them back exactly.
struct RowActivity {
  std::vector<double> res_max, res_min;
  std::vector<int32_t> nfin_min, nfin_max, nupdates, flags;
  void save(const lpdata &lp);
  void restore(lpdata &lp) const;
};

// One round of row propagation on the integer bounds (ip.int_lb/int_ub
// only; row activity records untouched): each row's range, computed afresh
// from the integer bounds and the working model's bounds of the other
// columns, bounds its integer columns. -1 when a row cannot be met, else the
// number of changes.
int propagate_rows(BnbContext *ctx);

// Simplex iteration limit of a trial LP in the deterministic mode or of
// another optional LP, derived from the reference iteration counts of the
// node LP solve.
double reference_iteration_limit(const BnbContext *ctx);

// ---- Trial fixing LPs ------------------------------------------------------------------------
// Per-trial outputs of node_compute_lp_fixe_j.
struct TrialOut {
  double obj;          // trial objective, user sense
  int32_t num_frac;    // integer-infeasible variables of the trial point
  int32_t lp_solved;   // the LP was solved (-1 stopped at the trial's own limit)
  int32_t restored;    // propagation changed bounds that were restored
  int32_t err;
  int32_t rows_ok;     // 0 when the bound change alone makes a row infeasible
  int32_t lifted;
  int32_t cut_off;     // the LP stopped at the objective cutoff
  int32_t new_fixed;   // candidates newly fixed by the propagation
  int32_t landed;      // candidates integral in the trial point
  double land_score;
  int32_t fix_rounds;  // dual-fixing rounds that fixed something
};
// Bounds collected by the first side of a candidate and intersected by the
// second: integer indices and (lower, upper) pairs.
struct TrialBoundList {
  int32_t count;
  int32_t *ints;    // capacity n_int
  int32_t *bounds;  // 2 * capacity
};
// Result: 1 integral optimum (now the snapshot), 0 solved, 2 stopped with a
// usable bound, -1 infeasible or cut off, -2 failed, -3 error or a time limit
// not the trial's own, -4 stopped at the trial's own limit without a bound.
int node_compute_lp_fixe_j(BnbContext *ctx, int j, int32_t w, int type, int32_t *saved, int itlim, TrialOut *out,
                           int at_top, TrialBoundList *list, int32_t *posmap, const double *o, const int32_t *v,
                           int collect, int propagate, const DualFixRecord *dfr);
// Objective-based bound implications from a trial objective T (user sense)
// against the incumbent; 1 when a bound was applied. In the tree the bound
// becomes a child of *node_io, whose index then replaces it.
int bnb_find_imply_ub(double T, double z, double o, BnbContext *ctx, int j, int32_t v, int *node_io);
int bnb_find_imply_lb(double T, double z, double o, BnbContext *ctx, int j, int32_t v, int *node_io);

// ---- Strong branching -------------------------------------------------------------------
// Ranks the n_io candidates (columns, fractions o, values v; edited in place,
// compacted on return) by trial LPs and returns the chosen position or -1.
// *node_io is the node (-1 at the top); a reduction in the tree replaces it
// by the inserted node that now stands for it. *lift: 1 nothing left or
// infeasible, 2 the node changed and must be solved again.
int node_strong_branch(BnbContext *ctx, int *n_io, int32_t *cols, double *o, int32_t *v, int max_tc, int mode,
                       DualFixRecord *dfr, int *node_io, int *err, int *unchanged, StrongBranchResult *res,
                       SbHistory *hist, int nfrac_node, int *fixed_count, int *lift, int *node_infeasible);

// ---- Cutoff branching and scan-back ------------------------------------------------------
// Bounds of the columns at the ancestors of a node, on copies, for a walk up
// its path: they start at the loaded LP's integer bounds inside the root's,
// and each step undoes one node's own integer bound change (back to its old
// value) and binary fixings (back to the root range). They are never tighter
// than the true bounds at the ancestor reached, so an infeasibility proved on
// them holds there.
struct PathBounds {
  std::vector<double> lb, ub;
  void init(const BnbContext *ctx);
  // Undoes node's own changes; false when it carries a change the copies
  // cannot follow (the walk must stop there).
  bool undo(const BnbContext *ctx, int node);
  // The rows cannot be met once column col is bounded by value (from above
  // when upper) on top of the copies.
  bool infeasible_with(BnbContext *ctx, int col, int upper, double value);
};
// Hangs record q directly below a, at a's depth and bound and without a
// basis: q takes over a's children and becomes a's only child.
void hang_below(BnbContext *ctx, int a, int q);
// Hangs the inserted node *node_io below parent (or tightens the parent's own
// change in place, then *node_io becomes parent).
void insert_node(int parent, BnbContext *ctx, int *node_io, int depth_step, int keep_heap_flag);
// Walks from node towards the top on copies of the bounds and finds the
// highest ancestor at which the dropped side (column, upper or lower, value)
// empties a row; the record `inserted` (the surviving bound) then goes below
// that ancestor, or becomes global at the top. 1 when it moved, else 0.
int node_scanback_infeas2(BnbContext *ctx, int node, int dropped_col, int dropped_upper, int32_t dropped_value,
                          int inserted);
// Applies the inserted record *node_io at the top as a global bound on column
// j and propagates it over the candidate list (position pos skipped). The
// number of further fixings or -1 when the node is infeasible.
int do_cutoff_branch_top(BnbContext *ctx, int j, int *node_io, int32_t *cgwork, int count, const int32_t *cols,
                         int pos);
// Reduces tree node `node` by the inserted record *node_io after the dropped
// side (x_j <= value when dropped_upper, else x_j >= value) was fathomed;
// *node_io ends as the node that stands for the reduced node.
int do_cutoff_branch_tree(BnbContext *ctx, int j, int32_t dropped_value, int dropped_upper, int node, int *node_io,
                          int32_t *cgwork, int count, const int32_t *cols, int pos, int depth_step);

// ---- GUB branching -----------------------------------------------------------------------------
// Chooses the GUB row of column j to split the son in which x_j is zero;
// side marks go to gub_cand. The row, or -1.
int find_gub_frac_feas(BnbContext *ctx, int j, int n, const int32_t *cols, int *slack_side, int *orient);
// Takes two records as the first and second son of node (depth + 1, the
// node's bound and basis slot) and counts them open; 0 or 2001.
int take_two_sons(BnbContext *ctx, int node, int *first, int *second);
// Splits node into two sons by the GUB row; 0 or 2001.
int make_gub_sons(BnbContext *ctx, int node, int nfrac, int j, int row, int slack_side);
// Appends a son to the dive list while it has room, else queues it in the
// heap of the tree being searched; 0 or 2001.
int tree_queue_son(BnbContext *ctx, int son);
