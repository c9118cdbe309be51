// Infeasible-subtree scan-back: when a node with an ordinary bound branching
// is infeasible or cut off, the search asks how far up the tree the node's
// own branching bound, on its own, keeps the problem infeasible. It walks up
// the path on copies of the bounds (one ancestor's changes undone per step)
// and tests each level with the row activity test and, a few times, with the
// LP of the relaxed level. Below the highest proven ancestor the opposite
// ("contra") branching then holds for the whole subtree: it is hung as a new
// node directly below that ancestor, or made a global bound at the top.
//
// Soundness rests on two facts: every tested problem is a relaxation of the
// ancestor's problem intersected with the node's branching (the copies are
// never tighter than the true bounds), and the working LP always matches the
// node named by cur_node when the scan-back returns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

// At most this many LPs of relaxed levels per scan-back.
constexpr int kMaxScanLps = 10;

double ub_of(int32_t v) { return v >= INT_BOUND_BIG ? 1e30 : (double)v; }
double lb_of(int32_t v) { return v <= INT_BOUND_MBIG ? -1e30 : (double)v; }

bool two_children(const BnbNode *n) {
  return (n->flags & NODE_HAS_FIRST) && (n->flags & NODE_HAS_SECOND) && n->first_child >= 0 && n->second_child >= 0;
}

// The working model's bounds of the integer columns moved to the copies (with
// the node's branching on top) for an LP of a relaxed level, and back.
struct ModelBoundSwap {
  std::vector<int> lo_cols, up_cols;
  std::vector<double> lo_old, up_old, lo_new, up_new;

  int set(BnbContext *ctx, const PathBounds &pb, int col, int upper, double value) {
    const Model *m = ctx->model;
    for (int k = 0; k < ctx->ip.n_int; ++k) {
      int c = ctx->ip.int_cols[k];
      double l = pb.lb[c], u = pb.ub[c];
      if (c == col) {
        if (upper) u = std::min(u, value);
        else l = std::max(l, value);
      }
      if (l != m->padL[c]) lo_cols.push_back(c), lo_old.push_back(m->padL[c]), lo_new.push_back(l);
      if (u != m->padU[c]) up_cols.push_back(c), up_old.push_back(m->padU[c]), up_new.push_back(u);
    }
    return apply(ctx, lo_new, up_new);
  }
  int restore(BnbContext *ctx) { return apply(ctx, lo_old, up_old); }

 private:
  int apply(BnbContext *ctx, std::vector<double> &lo, std::vector<double> &up) {
    int rc = 0;
    if (!lo_cols.empty()) rc = bnb_VQmodifyLowerBounds(ctx, (int)lo_cols.size(), lo_cols.data(), lo.data());
    if (!rc && !up_cols.empty()) rc = bnb_VQmodifyUpperBounds(ctx, (int)up_cols.size(), up_cols.data(), up.data());
    return rc;
  }
};

// Lagrangian bound of a cut-off node's LP over other column bounds: with the
// node LP's dual values y and reduced costs d (dual feasible), every point
// that meets the rows and the box [l, u] costs at least
// b'y + sum_j min(d_j l_j, d_j u_j). Valid only while the rows stay those of
// the node (the walk stops at any other change) and b'y was valid.
struct LagrangianBound {
  std::vector<double> d;  // reduced costs, minimisation form
  double bty = 0;         // b'y, minimisation form
  bool on = false;

  void take(BnbContext *ctx, int status) {
    const Model *m = ctx->model;
    on = status == 10 && !ctx->lp.has_nonlinear && !ctx->lp_bty_invalid &&
         ctx->lp_dinf < std::min(1e-6, ctx->feas_tol) && m && m->sol && m->sol->padDj;
    if (!on) return;
    const double s = ctx->lp.obj_sign;
    d.assign(m->sol->padDj, m->sol->padDj + ctx->lp.ncols);
    for (double &x : d) x *= s;
    bty = s * ctx->lp_bty;
  }
  double at(const PathBounds &pb, int col, int upper, double value) const {
    double b = bty;
    for (size_t c = 0; c < d.size(); ++c) {
      double l = pb.lb[c], u = pb.ub[c];
      if ((int)c == col) {
        if (upper) u = std::min(u, value);
        else l = std::max(l, value);
      }
      if (d[c] > 0) {
        if (l <= -1e28) return -1e30;
        b += d[c] * l;
      } else if (d[c] < 0) {
        if (u >= 1e28) return -1e30;
        b += d[c] * u;
      }
    }
    return b;
  }
};

// The stored basis of the node says whether its branching mattered: a
// branching column nonbasic at the side away from the branching bound (at
// lower for x <= v, at upper for x >= v) did not make the LP infeasible.
bool branching_column_idle(BnbContext *ctx, int node) {
  const BnbNode *n = tnode(ctx, node);
  if (ctx->no_basis || n->basis < 0) return false;
  const int nc = ctx->lp.ncols;
  const int rows = ctx->lp.nrows + ((ctx->model && ctx->model->cutpool) ? ctx->model->cutpool->num_cuts : 0);
  std::vector<int> cst(std::max(nc, 1)), rst(std::max(rows, 1));
  int stored = 0;
  if (!node_unpack_basic(&ctx->basis_pool, n->basis, cst.data(), rst.data(), rows, nc, &stored, ctx->model))
    return false;
  int s = cst[n->mod.index];
  return n->mod.kind == MOD_INT_UB ? s == -1 : s == -2;
}

}  // namespace

int remove_cutoff_nodes(BnbContext *ctx, int node, int *all_simple) {
  const int top = tree_top_node(ctx);
  BnbNode *n = tnode(ctx, node);
  int p = n->parent;
  int rc = 0;
  while (p >= 0 && p != top) {
    BnbNode *pn = tnode(ctx, p);
    int g = pn->parent;
    if (two_children(pn) || g < 0) break;
    BnbNode *gn = tnode(ctx, g);
    if ((gn->flags & NODE_HAS_FIRST) && gn->first_child == p) gn->first_child = node;
    else if ((gn->flags & NODE_HAS_SECOND) && gn->second_child == p) gn->second_child = node;
    else return ctx->tree_error = 2015;  // the grandparent does not link p: leave the tree as it is
    if (pn->mod.kind != MOD_INT_UB && pn->mod.kind != MOD_INT_LB && all_simple) *all_simple = 0;
    int r = undo_modification(pn, ctx, 0, 0, 1);
    if (r && !rc) rc = r;
    // p no longer links the node: it leaves the pool as an inner node.
    pn->first_child = pn->second_child = -1;
    pn->flags &= (uint8_t)~(NODE_HAS_FIRST | NODE_HAS_SECOND);
    if (ctx->prev_node == p) ctx->prev_node = node;
    pn->parent = -1;
    r = node_remove(pn, ctx);
    if (r && !rc) rc = r;
    n = tnode(ctx, node);
    n->parent = g;
    p = g;
  }
  return rc;
}

void add_contra_bound(int node, BnbContext *ctx) {
  const BnbNode *n = tnode(ctx, node);
  if (n->mod.kind != MOD_INT_UB && n->mod.kind != MOD_INT_LB) return;
  int j = n->mod.index;
  const int k = tree_int_index(ctx, j);
  if (k < 0 || !ctx->orig_lb || !ctx->orig_ub) return;
  ipdata &ip = ctx->ip;
  Model *m = ctx->model;
  const bool was_fixed = ip.int_lb[k] == ip.int_ub[k];
  if (n->mod.kind == MOD_INT_UB) {
    int32_t b = n->mod.new_value + 1;
    if (b > ip.int_lb[k]) {
      lpdata_update_row_lbound(&ctx->lp, j, ip.int_lb[k], b);
      ip.int_lb[k] = b;
    }
    double v = b;
    if (m && m->padL[j] < v) bnb_VQmodifyLowerBounds(ctx, 1, &j, &v);
    ctx->orig_lb[j] = std::max(ctx->orig_lb[j], v);
  } else {
    int32_t b = n->mod.new_value - 1;
    if (b < ip.int_ub[k]) {
      lpdata_update_row_ubound(&ctx->lp, j, ip.int_ub[k], b);
      ip.int_ub[k] = b;
    }
    double v = b;
    if (m && m->padU[j] > v) bnb_VQmodifyUpperBounds(ctx, 1, &j, &v);
    ctx->orig_ub[j] = std::min(ctx->orig_ub[j], v);
  }
  const bool fixed = ip.int_lb[k] == ip.int_ub[k];
  if (fixed != was_fixed) ctx->fixed_ints += fixed ? 1 : -1;
  if (ip.int_flags) ip.int_flags[k] |= (ctx->orig_lb[j] != ctx->orig_ub[j] || ctx->n_trees > 0) ? 0x40 : 0x20;
}

void bnb_opt_scanback(BnbContext *ctx, int *result, double ref_bound, int *error, double *objective,
                      double *tree_objective) {
  *result = 0;
  if (tree_objective) *tree_objective = 0;
  // An optional proof: a simplex iteration cap from the first LP's effort,
  // and at most half the node LP time (0.1 s at least).
  double itlim;
  if (ctx->ref_nlp_iter) {
    itlim = 2.0 * ((double)ctx->ref_nlp_iter + ctx->ref_sim_iter);
  } else {
    double sim = std::fabs((double)ctx->ref_sim_iter);
    if (ctx->ref_sim_iter < 0) sim *= std::sqrt((double)std::max(ctx->lp.nrows, 1));
    itlim = 2.0 * std::max((double)ctx->ref_ipm_iter + sim, 100.0);
  }
  const double deadline =
      bnb_cal_time_limit(ctx, ctx->time_limit, std::max(0.1, 0.5 * lt_get_dsec(ctx->max_node_lp_time)));
  int st = 0, aux = 0;
  // No work buffer: the pending bound changes were sent to the model before
  // the relaxed bounds went in, and must not overwrite them now.
  bnb_optimizeLP(ctx, &st, 12, nullptr, 1, &aux, deadline, itlim, -1, -1, bnb_get_globalbound_opt(ctx), 0, 1, 9);
  if (st == 1 || st == 2) {
    double obj = 0;
    VQgetObjective(ctx->model, &obj);
    if (objective) *objective = obj;
    if (ref_bound < obj * ctx->lp.obj_sign) *result = 1;
  } else if (st == 3) {
    *result = -1;
  } else if (st == 10) {
    *result = -2;
  } else if (st == 2023) {
    *error = 2023;
  }
}

int bnb_scanback_infeas(BnbContext *ctx, int node, int status, int *node_out, int use_basis, int *error,
                        int *removed) {
  *removed = 0;
  *error = 0;
  if (node_out) *node_out = node;
  const int L = ctx->treereorderlevel;
  if (L <= 0 || node < 0 || ctx->n_trees > 0 || !ctx->orig_lb || !ctx->orig_ub || ctx->ip.n_int <= 0) return 0;
  const int top = tree_top_node(ctx);
  BnbNode *n = tnode(ctx, node);
  const int kind = n->mod.kind;
  if ((kind != MOD_INT_UB && kind != MOD_INT_LB) || n->parent < 0 || node == top) return 0;
  const int j = n->mod.index;
  const int k = tree_int_index(ctx, j);
  if (k < 0) return 0;
  const bool upper = kind == MOD_INT_UB;
  const int32_t v = n->mod.new_value;
  // The branching must cut into the root range of a column the root left free.
  if (v == n->mod.old_value || ctx->orig_lb[j] == ctx->orig_ub[j]) return 0;
  if (upper ? !(ctx->orig_lb[j] <= v && v < ctx->orig_ub[j]) : !(ctx->orig_lb[j] < v && v <= ctx->orig_ub[j]))
    return 0;
  if (use_basis && branching_column_idle(ctx, node)) return 0;
  // Deep nodes only on a level of 2 or more.
  const int depth = n->depth;
  if (L < 2 && depth > 5 * L && (depth > 50 || depth > 10 * L)) return 0;
  // Nothing to gain when the parent's bound is about to be pruned anyway.
  {
    double b = tnode(ctx, n->parent)->bound;
    double gap = ctx->prune_obj >= 1e30 ? 1e30 : ctx->prune_obj - b;
    if (gap <= 1e-5 * (std::fabs(b) + 1)) return 0;
  }
  // The node without its extra bound changes, and without the single-child
  // ancestors above it (their only open descendant is this infeasible node).
  int rc = undo_modification(n, ctx, 0, 0, 1);
  n = tnode(ctx, node);
  for (int b = n->bin_list; b >= 0;) b = node_free_binNode(&ctx->nodes, b);
  n->bin_list = -1;
  int all_simple = 1;
  if (!rc) rc = remove_cutoff_nodes(ctx, node, &all_simple);
  n = tnode(ctx, node);
  n->depth = tnode(ctx, n->parent)->depth + 1;
  n->mod.old_value = upper ? ctx->ip.int_ub[k] : ctx->ip.int_lb[k];
  apply_modification(n, ctx, 0, 0, 0);
  if (rc || ctx->tree_error) {
    *error = 2015;
    return 0;
  }
  const int parent = n->parent;
  if (parent == top || tnode(ctx, parent)->parent < 0) return 0;

  // Walk up: after undoing the changes of the nodes below ancestor a, the
  // copies are a's bounds; the node's branching is put on top and tested.
  if (bnb_update_bounds_stack(ctx, ctx->dwork)) {
    *error = 2015;
    return 0;
  }
  PathBounds pb;
  pb.init(ctx);
  pb.undo(ctx, node);
  LagrangianBound lag;
  lag.take(ctx, status);
  const bool lp_ok = !ctx->lp.has_nonlinear && ctx->model && ctx->model->padL;
  int deepest = -1, lps = 0, levels = 0;
  double at_contra = 0;  // the contra side's bound of column j at deepest
  for (int cur = parent; cur != top && tnode(ctx, cur)->parent >= 0;) {
    if (!pb.undo(ctx, cur)) break;
    const int a = tnode(ctx, cur)->parent;
    const int adepth = tnode(ctx, a)->depth;
    bool proven = pb.infeasible_with(ctx, j, upper, (double)v);
    if (!proven && lag.on && ctx->prune_obj < 1e30) {
      double b = lag.at(pb, j, upper, (double)v);
      proven = b >= ctx->prune_obj + 1e-9 * (std::fabs(ctx->prune_obj) + 1);
    }
    if (!proven && lp_ok && lps < kMaxScanLps && (use_basis || adepth <= 5) && adepth <= L &&
        (adepth <= 5 || levels > 0)) {
      ModelBoundSwap swap;
      int r = 0;
      double obj = 0, tobj = 0;
      if (swap.set(ctx, pb, j, upper, (double)v) == 0) {
        ++lps;
        bnb_opt_scanback(ctx, &r, tnode(ctx, a)->bound, error, &obj, &tobj);
      }
      if (swap.restore(ctx)) *error = 2015;
      if (*error) break;
      proven = r < 0;
    }
    ++levels;
    if (!proven) break;
    deepest = a;
    at_contra = upper ? pb.lb[j] : pb.ub[j];
    cur = a;
  }
  if (*error) {
    if (*error != 2023) ctx->tree_error = *error;
    return 0;
  }
  if (deepest < 0) return 0;

  // The contra branching holds below deepest. The node's own branching
  // leaves the working LP first so that the two never meet in it.
  const int32_t contra = upper ? v + 1 : v - 1;
  undo_modification(tnode(ctx, node), ctx, 0, 0, 0);
  if (upper ? !(ctx->ip.int_lb[k] <= contra && contra <= ctx->ip.int_ub[k])
            : !(ctx->ip.int_ub[k] >= contra && contra >= ctx->ip.int_lb[k])) {
    apply_modification(tnode(ctx, node), ctx, 0, 0, 0);
    return 0;
  }
  ctx->cur_node = parent;
  ++ctx->n_scanback_moves;
  if (deepest == top || tnode(ctx, deepest)->parent < 0) {
    add_contra_bound(node, ctx);
    return 0;
  }
  int c = -1;
  if (node_make_contra_node(node, ctx, &c, tnode(ctx, deepest)->depth)) {
    *error = 2001;
    return 0;
  }
  hang_below(ctx, deepest, c);
  BnbNode *cn = tnode(ctx, c);
  if (upper) cn->mod.old_value = at_contra <= INT_BOUND_MBIG ? INT_BOUND_MINF : (int32_t)at_contra;
  else cn->mod.old_value = at_contra >= INT_BOUND_BIG ? INT_BOUND_INF : (int32_t)at_contra;
  apply_modification(cn, ctx, 0, 0, 0);
  if (node_out) *node_out = node;
  return 1;
}

bool scanback_allowed(const BnbContext *ctx, int status) {
  if (ctx->treereorderlevel <= 0 || ctx->is_transport) return false;
  switch (ctx->treereordermode) {
    case 1: return ctx->sub_search && 50LL * ctx->ip.n_bin >= ctx->ip.n_int;
    case 2: return ctx->sub_search || status == 3;
    case 3: return false;
    default: return true;  // 0, and 4 and above
  }
}
