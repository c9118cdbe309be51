// Cutoff branching: when one side of a strong-branching candidate is
// infeasible or cut off, the node is reduced to the other side at once. At
// the top the surviving bound becomes global; in the tree it is hung below
// the node, unless a scan back along the node's path shows the dropped side
// already infeasible at an ancestor: then the surviving bound is inserted
// below that ancestor, so that its whole subtree profits, or made global when
// the infeasibility reaches the top.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

bool binary_col(const BnbContext *ctx, int c) {
  return ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[c] == 0 && ctx->orig_ub[c] == 1;
}

// Makes the inserted record's bound on column j global and releases it.
void make_global(BnbContext *ctx, int rec, int j) {
  int i = tree_int_index(ctx, j);
  Model *m = ctx->model;
  if (i >= 0 && ctx->orig_lb && ctx->orig_ub) {
    double lo = ctx->ip.int_lb[i] <= INT_BOUND_MBIG ? -1e30 : (double)ctx->ip.int_lb[i];
    double up = ctx->ip.int_ub[i] >= INT_BOUND_BIG ? 1e30 : (double)ctx->ip.int_ub[i];
    if (lo > ctx->orig_lb[j]) {
      ctx->orig_lb[j] = lo;
      if (m && lo > m->padL[j]) bnb_VQmodifyLowerBounds(ctx, 1, &j, &lo);
    }
    if (up < ctx->orig_ub[j]) {
      ctx->orig_ub[j] = up;
      if (m && up < m->padU[j]) bnb_VQmodifyUpperBounds(ctx, 1, &j, &up);
    }
    if (ctx->ip.int_flags) ctx->ip.int_flags[i] |= ctx->orig_lb[j] == ctx->orig_ub[j] ? 0x20 : 0x40;
  }
  tnode(ctx, rec)->parent = -1;
  node_free_Node(&ctx->nodes, rec);
}

// Follow-up of a reduction at node e (-1 top): the GUB rows of a fixed
// binary, then the tightening of the remaining candidates.
int propagate_reduction(BnbContext *ctx, int e, int j, int32_t *cgwork, int count, const int32_t *cols, int pos) {
  int fixings = 0;
  if (binary_col(ctx, j) && (ctx->prelevel_tree & 0x80)) {
    int r = bnb_cgraph_fixing(ctx, j, cgwork, e);
    if (r < 0) return -1;
    fixings += r;
    r = strong_check_gub_rows_invar(ctx, j, e, cgwork, nullptr, nullptr);
    if (r == -1) return -1;
    if (r > 0) fixings += r;
    return fixings;
  }
  int r = strong_check_frac_list(ctx, e, pos, count, cols, cgwork);
  if (r == -2) return fixings + 1;
  if (r < 0) return -1;
  return fixings + r;
}

}  // namespace

void insert_node(int parent, BnbContext *ctx, int *node_io, int step, int keep) {
  int ins = *node_io;
  BnbNode *p = tnode(ctx, parent), *q = tnode(ctx, ins);
  if ((p->mod.kind == MOD_INT_UB || p->mod.kind == MOD_INT_LB) && p->mod.kind == q->mod.kind &&
      p->mod.index == q->mod.index) {
    // The parent's own change on this column just becomes tighter.
    p->mod.new_value = q->mod.new_value;
    apply_modification(p, ctx, 0, 0, 0);
    q->parent = -1;
    node_free_Node(&ctx->nodes, ins);
    *node_io = parent;
    return;
  }
  q->depth = p->depth + step;
  q->parent = parent;
  q->basis = p->basis;
  p->basis = -1;
  q->est_degradation = p->est_degradation;
  q->num_frac = p->num_frac;
  q->bound = p->bound;
  q->flags = (uint8_t)((p->flags & ~(NODE_HAS_FIRST | NODE_HAS_SECOND | NODE_IN_HEAP | NODE_IN_DIVE_LIST)) |
                       (keep ? (p->flags & NODE_IN_HEAP) : 0) | NODE_INSERTED);
  q->first_child = q->second_child = -1;
  p->first_child = ins;
  p->flags |= NODE_HAS_FIRST;
  ctx->cur_node = ins;
  ctx->cur_parent = parent;
  apply_modification(q, ctx, 0, 0, 1);
}

int do_cutoff_branch_top(BnbContext *ctx, int j, int *node_io, int32_t *cgwork, int count, const int32_t *cols,
                         int pos) {
  int rec = *node_io;
  apply_modification(tnode(ctx, rec), ctx, 0, 0, 1);
  int fixings = propagate_reduction(ctx, -1, j, cgwork, count, cols, pos);
  make_global(ctx, rec, j);
  *node_io = -1;
  return fixings;
}

void PathBounds::init(const BnbContext *ctx) {
  const int n = ctx->lp.ncols;
  lb.assign(ctx->orig_lb, ctx->orig_lb + n);
  ub.assign(ctx->orig_ub, ctx->orig_ub + n);
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    int c = ctx->ip.int_cols[k];
    lb[c] = std::max(lb[c], ctx->ip.int_lb[k] <= INT_BOUND_MBIG ? -1e30 : (double)ctx->ip.int_lb[k]);
    ub[c] = std::min(ub[c], ctx->ip.int_ub[k] >= INT_BOUND_BIG ? 1e30 : (double)ctx->ip.int_ub[k]);
  }
}

bool PathBounds::undo(const BnbContext *ctx, int node) {
  const int n = ctx->lp.ncols;
  const BnbNode *c = &ctx->nodes.nodes[node];
  int k = c->mod.kind;
  if (k == MOD_INT_UB || k == MOD_INT_LB) {
    int col = c->mod.index;
    if (col < 0 || col >= n) return false;
    if (k == MOD_INT_UB)
      ub[col] = std::min(ctx->orig_ub[col], c->mod.old_value >= INT_BOUND_BIG ? 1e30 : (double)c->mod.old_value);
    else
      lb[col] = std::max(ctx->orig_lb[col], c->mod.old_value <= INT_BOUND_MBIG ? -1e30 : (double)c->mod.old_value);
  } else if (k != MOD_NONE) {
    return false;
  }
  for (int b = c->bin_list; b >= 0; b = ctx->nodes.bin_nodes[b].next) {
    int e = ctx->nodes.bin_nodes[b].entry;
    int col = e >= 0 ? e : -(e + 1);
    if (col >= n) return false;
    lb[col] = ctx->orig_lb[col];
    ub[col] = ctx->orig_ub[col];
  }
  return true;
}

bool PathBounds::infeasible_with(BnbContext *ctx, int col, int upper, double value) {
  double keep = upper ? ub[col] : lb[col];
  if (upper) ub[col] = std::min(keep, value);
  else lb[col] = std::max(keep, value);
  bool inf = lb[col] > ub[col] ||
             bnb_test_infeas_rows(ctx, &ctx->lp, nullptr, lb.data(), ub.data(), 0, ctx->feas_tol, ctx->zero_tol) < 0;
  if (upper) ub[col] = keep;
  else lb[col] = keep;
  return inf;
}

void hang_below(BnbContext *ctx, int a, int q) {
  BnbNode *A = tnode(ctx, a);
  BnbNode *Q = tnode(ctx, q);
  Q->depth = A->depth;
  Q->bound = A->bound;
  Q->parent = a;
  Q->basis = -1;
  Q->flags = NODE_INSERTED;
  Q->first_child = Q->second_child = -1;
  node_switch_children(a, q, ctx);
  A = tnode(ctx, a);
  A->first_child = q;
  A->flags |= NODE_HAS_FIRST;
}

int node_scanback_infeas2(BnbContext *ctx, int node, int dropped_col, int dropped_upper, int32_t dropped_value,
                          int inserted) {
  if (node < 0 || !ctx->orig_lb || !ctx->orig_ub || ctx->ip.n_int <= 0) return 0;
  PathBounds pb;
  pb.init(ctx);
  int top = tree_top_node(ctx);
  int deepest = -1;  // highest ancestor whose bounds refute the dropped side
  // The column's bounds there (exact: the candidate is not fixed, so only
  // its own bound changes moved them).
  double at_lb = 0, at_ub = 0;
  int cur = node, steps = 0;
  while (cur != top && tnode(ctx, cur)->parent >= 0 && steps < 1000) {
    if (!pb.undo(ctx, cur)) break;
    cur = tnode(ctx, cur)->parent;
    ++steps;
    if (pb.infeasible_with(ctx, dropped_col, dropped_upper, (double)dropped_value)) {
      deepest = cur;
      at_lb = pb.lb[dropped_col];
      at_ub = pb.ub[dropped_col];
    }
    if (ctx->treereorderlevel > 0 && steps > 2 * ctx->treereorderlevel + 4 && deepest < 0) break;
  }
  if (deepest < 0) return 0;
  int i = tree_int_index(ctx, dropped_col);
  if (deepest == top || tnode(ctx, deepest)->parent < 0) {
    // Refuted at the top: the surviving bound holds everywhere.
    apply_modification(tnode(ctx, inserted), ctx, 0, 0, 1);
    make_global(ctx, inserted, dropped_col);
    if (i >= 0 && ctx->ip.int_flags) ctx->ip.int_flags[i] |= 0x10;
    return 1;
  }
  // Below ancestor A: the inserted record takes over A's children.
  BnbNode *q = tnode(ctx, inserted);
  double v0 = q->mod.kind == MOD_INT_UB ? at_ub : at_lb;
  hang_below(ctx, deepest, inserted);
  q = tnode(ctx, inserted);
  if (q->mod.kind == MOD_INT_UB) q->mod.old_value = v0 >= INT_BOUND_BIG ? INT_BOUND_INF : (int32_t)v0;
  else q->mod.old_value = v0 <= INT_BOUND_MBIG ? INT_BOUND_MINF : (int32_t)v0;
  // The loaded LP is at the node, inside the subtree: it takes the bound now.
  apply_modification(tnode(ctx, inserted), ctx, 0, 0, 1);
  return 1;
}

int do_cutoff_branch_tree(BnbContext *ctx, int j, int32_t dropped_value, int dropped_upper, int node, int *node_io,
                          int32_t *cgwork, int count, const int32_t *cols, int pos, int depth_step) {
  int e = node;
  bool moved = false;
  if (ctx->treereorderlevel > 0 && !ctx->is_transport)
    moved = node_scanback_infeas2(ctx, node, j, dropped_upper, dropped_value, *node_io) != 0;
  if (moved) {
    *node_io = node;
  } else {
    insert_node(node, ctx, node_io, depth_step, 0);
    e = *node_io;
  }
  return propagate_reduction(ctx, e, j, cgwork, count, cols, pos);
}
