// What becomes of a node once its LP is solved: the integrality check of the
// node's LP point, the node check (fathom an infeasible or cut-off node,
// push an unreliable one back, hand a solved one on), the feasible-node
// update (node bound, incumbent, cutoff, stored basis, branching), and the
// storing and loading of node bases in the basis pool.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

int model_rows(const BnbContext *ctx) {
  int cuts = (ctx->model && ctx->model->cutpool) ? ctx->model->cutpool->num_cuts : 0;
  return ctx->lp.nrows + cuts;
}

void release_basis(BnbContext *ctx, int node) {
  if (ctx->no_basis || node < 0) return;
  BnbNode *n = tnode(ctx, node);
  if (n->basis >= 0) node_dec_usebasic(&ctx->basis_pool, n->basis);
  bnb_free_basic(ctx, node);
}

// Fathoms the current node as dead (its ancestors go with it when nothing
// open remains below them).
int fathom_current(BnbContext *ctx, int node) {
  int other = -1;
  bound_dead_updateLocalBounds(ctx, node, &other);
  release_basis(ctx, node);
  BnbNode *n = tnode(ctx, other >= 0 ? other : node);
  return other >= 0 ? node_fathom(n, ctx) : node_fathom_dead(n, ctx);
}

}  // namespace

int check_sol_add_cuts(BnbContext *ctx, int *lp_status, int *n_free_bin, int *n_free_gen, int *n_free_cont) {
  *n_free_bin = *n_free_gen = *n_free_cont = 0;
  if (*lp_status != 1 && *lp_status != 2 && *lp_status != 50) return 0;
  if (*lp_status != 50) {
    int rc = solution_load(&ctx->lp_sol, ctx, 1, ctx->no_basis ? nullptr : ctx->iwork);
    if (rc) return rc;
  } else {
    // A contradictory result still gives the point to branch on.
    VQgetPrimalSolution(ctx->model, ctx->lp_sol.primal);
    ctx->lp_sol.objective = ctx->global_bound * ctx->lp.obj_sign;
  }
  ipdata &ip = ctx->ip;
  int near = 0, fixed_frac = 0;
  ip.n_frac = ip.frac_list ? ipdata_x_vio_list(&ip, ctx->lp_sol.primal, ip.frac_list, &near, &fixed_frac,
                                               ctx->inttol, ctx->relinttol)
                           : 0;
  for (int k = 0; k < ip.n_int; ++k) {
    if (ip.int_lb[k] == ip.int_ub[k]) continue;
    if (ip.int_lb[k] == 0 && ip.int_ub[k] == 1) ++*n_free_bin;
    else ++*n_free_gen;
  }
  if (ctx->orig_lb)
    for (int j = 0; j < ctx->lp.ncols; ++j)
      if (ip.int_index[j] < 0 && ctx->orig_lb[j] != ctx->orig_ub[j]) ++*n_free_cont;
  return 0;
}

int bnb_storebasic_pool(BnbContext *ctx, int node, int *status) {
  auto set_slot = [&](int slot) {
    if (node >= 0) tnode(ctx, node)->basis = slot;
    return slot;
  };
  if (ctx->no_basis) return set_slot(-1);
  Model *m = ctx->model;
  const int n = ctx->lp.ncols, rows = model_rows(ctx);
  int *cst = status, *rst = status + n;
  if (VQgetBasis(m, cst, rst)) return set_slot(-1);
  BasisPool *bp = &ctx->basis_pool;
  int mode1 = 0;
  int len = bp->fixed ? 2 : node_basis_record_length(bp, cst, rst, rows, n, &mode1);
  // The growth allowance: shallow nodes may grow a pool that is already large
  // next to the node pool, deep ones then go without a stored basis.
  int allowance = 1;
  bool large = false;
  if (bp->fixed) {
    large = (int64_t)bp->capacity * bp->slot_bytes > 8LL * ctx->nodes.capacity;
  } else if (bp->list_mode != 2 && rows > 0) {
    large = 10LL * bp->store_capacity / rows > ctx->nodes.capacity;
  }
  if (large && !ctx->keepinmem) {
    int depth = node >= 0 ? tnode(ctx, node)->depth : 50;
    allowance = depth < 50 ? 51 - depth : 0;
  }
  int slot = node_get_free_basic(bp, len, allowance);
  if (slot < 0) return set_slot(-1);
  if (node_pack_basic(bp, slot, cst, rst, rows, n, len, mode1) != 0) {
    // A basis that does not fit its slot is not kept.
    node_make_basic_free(bp, slot);
    return set_slot(-1);
  }
  return set_slot(slot);
}

int bnb_loadbasic_pool(BnbContext *ctx, int node, int *cstat, int *rstat, int check) {
  if (node < 0 || node >= ctx->nodes.used) return 0;
  BnbNode *nd = tnode(ctx, node);
  Model *m = ctx->model;
  if (nd->basis < 0) {
    if (ctx->print_level > 3 && !ctx->no_basis && m->logFunc && node != tree_top_node(ctx))
      bnb_log_msg(ctx, "\n no basic on this node \n");
    return 0;
  }
  const int n = ctx->lp.ncols, rows = model_rows(ctx);
  int stored = 0;
  if (!node_unpack_basic(&ctx->basis_pool, nd->basis, cstat, rstat, rows, n, &stored, m)) {
    ctx->basis_loaded = 0;
    return 0;
  }
  // Statuses at a bound that has since become infinite move to the other
  // bound, or to free when both are infinite.
  for (int j = 0; j < n; ++j) {
    bool lf = m->padL[j] > -1e30, uf = m->padU[j] < 1e30;
    if (cstat[j] == -2 && !uf) cstat[j] = lf ? -1 : -3;
    else if (cstat[j] == -1 && !lf) cstat[j] = uf ? -2 : -3;
  }
  if (VQloadBasis(m, cstat, rstat)) return stored;
  ctx->basis_loaded = 2;
  // Cut rows the basis holds at a bound come back into the LP; with the
  // check, cut rows slack for long may also leave it. A changed set of cut
  // rows is reported as -1.
  if (m->cutpool && m->cutpool->num_cuts > 0) {
    if (check && ctx->makecut_inactive_count > 0 &&
        VQcheckBasisSlackCounter(m, rstat, ctx->makecut_inactive_count, 0, 3) > 0)
      return -1;
    if (VQcheckBasisSlackCounter(m, rstat, ctx->makecut_inactive_count, 1, 3) > 0) return -1;
  }
  return stored;
}

int update_feas_LPnode(BnbContext *ctx, int n_new, int n_extra, int, int *redo, double deadline, int *stop,
                       int *status, int, int *finished) {
  *redo = 0;
  *finished = 0;
  ipdata &ip = ctx->ip;
  const double s = ctx->lp.obj_sign;
  const int node = ctx->cur_node;
  BnbNode *nd = tnode(ctx, node);
  const bool linear = !ctx->lp.has_nonlinear;
  (void)n_new;
  // 1. Node bound.
  if (*status != 50) {
    double raw = ctx->lp_sol.objective * s;
    double w = bnb_local_bound_obj(ctx, raw);
    double b = w;
    if (w < ctx->prune_obj && raw >= ctx->global_bound - (std::fabs(ctx->global_bound) + 1) * 1e-6) b = raw;
    nd->bound = std::min(1e30, std::max(-1e30, b));
  }
  // 2. Integral solution.
  if (ip.n_frac == 0 && !(ctx->lp_pinf > 10 * ctx->feas_tol && linear && n_extra > 0)) {
    nd->flags |= NODE_INSERTED;
    release_basis(ctx, node);
    --ctx->n_active_nodes;
    node_update_pseudocosts(node, ctx, 1);
    bool better = !(ctx->search_status == 3 || ctx->search_status == 4) || s * ctx->lp_sol.objective < s * ctx->best_obj;
    const bool contradicts = *status == 50;
    *status = 3;
    if (!better || contradicts || ctx->n_trees > 0) return fathom_current(ctx, node);
    // The incumbent update fathoms the node (or the ancestor left without
    // open descendants) itself.
    int other = -1;
    bound_dead_updateLocalBounds(ctx, node, &other);
    int outcome = 0;
    int rc = bnb_update_ipsol(ctx, ctx->lp_sol.primal, tnode(ctx, other >= 0 ? other : node), 1, 1, 1,
                              ctx->lp_sol.objective, deadline, &outcome, 1);
    if (!rc && outcome) rc = bnb_incumbent_stop(ctx, outcome);
    if (rc) *stop = 1;
    return rc;
  }
  if (ip.n_frac == 0) {
    ip.n_frac = n_extra;
    n_extra = 0;
  }
  // 3. Fractional node: its children carry on.
  nd->flags |= NODE_INSERTED;
  --ctx->n_active_nodes;
  // 4.
  if ((*status == 1 || *status == 2) && node == tree_top_node(ctx)) bnb_update_bounds_stack(ctx, ctx->dwork);
  node_update_pseudocosts(node, ctx, 0);
  // 5. Cutoff.
  double u = ctx->n_trees > 0 ? bnb_cal_non_tree_objbound(ctx, ctx->current_tree) : 0;
  double v = tnode(ctx, node)->bound;
  if (ctx->prune_obj <= u + v || (ctx->cutoff_mode && u + v > ctx->cutoff_obj * s)) {
    if (!(ctx->prune_obj <= u + v)) ++ctx->n_pruned_nodes;
    release_basis(ctx, node);
    int fr = fathom_current(ctx, node);
    *status = 3;
    return fr;
  }
  // 6.
  ctx->cur_node_bound = v;
  {
    int other = -1;
    bound_updateLocalBounds(ctx, node, &other, v);
  }
  if (ctx->orbital_on) {
    int fixed = 0;
    int rc = bnb_orbital_fixing(ctx, &fixed);
    if (rc) {
      *stop = 1;
      return rc;
    }
  }
  // 8. Store the basis the children start from.
  if (!ctx->no_basis) {
    bnb_free_basic(ctx, node);
    bnb_storebasic_pool(ctx, node, ctx->iwork);
    if (node == tree_top_node(ctx)) node_inc_usebasic(&ctx->basis_pool, tnode(ctx, node)->basis);
  }
  // 9. Branching.
  {
    // Drop candidates that are continuous or fixed.
    int k = 0;
    for (int q = 0; q < ip.n_frac; ++q) {
      int i = tree_int_index(ctx, ip.frac_list[q]);
      if (i >= 0 && ip.int_lb[i] != ip.int_ub[i]) ip.frac_list[k++] = ip.frac_list[q];
    }
    if (k < ip.n_frac && k == 0) *redo = 1;
    ip.n_frac = k;
  }
  if (!*redo) {
    int resolve = 0, pruned = 0, unchanged = 0;
    int rc = node_branchandSpawnChildren(node, ctx, &resolve, 0, &pruned, &unchanged);
    if (rc) {
      *stop = 1;
      return rc;
    }
    if (pruned) {
      release_basis(ctx, node);
      int fr = fathom_current(ctx, node);
      *status = 3;
      return fr;
    }
    if (resolve) {
      *redo = 1;
    } else {
      *status = 3;
    }
  }
  // 11. A node to be redone is re-opened unless its bound reached the prune objective.
  if (*redo) {
    BnbNode *n2 = tnode(ctx, node);
    if (n2->bound >= ctx->prune_obj) {
      *redo = 0;
      n2->flags |= NODE_INSERTED;
      int fr = fathom_current(ctx, node);
      *status = 3;
      return fr;
    }
    ++ctx->n_active_nodes;
    n2->flags &= (uint8_t)~NODE_INSERTED;
    ctx->basis_loaded = 2;
  }
  // 12. Prune after new incumbents.
  if (ctx->new_sol_count && !*redo) {
    bnb_prune_treebds(ctx);
    ctx->new_sol_count = 0;
  }
  return 0;
}

int check_LPnode(BnbContext *ctx, int *status, int *stop, int sel_mode, int *restart, int *resolve, int counter,
                 int *finished) {
  *stop = 0;
  *finished = 0;
  *resolve = 0;
  (void)restart;
  const int node = ctx->cur_node;
  int st = *status;
  if (st == 1 || st == 2) {
    int outcome = 0;
    int h = bnb_check_sol_indep(ctx, ctx->lp_sol.primal, 0, 1, 1, &outcome, ctx->time_limit, 1);
    if (h == 2) st = 3;
  }
  if (st == 1 || st == 2 || st == 50) {
    *status = st;
    int redo = 0;
    int rc = update_feas_LPnode(ctx, ctx->ip.n_frac, 0, sel_mode, &redo, ctx->time_limit, stop, status, counter,
                                finished);
    if (redo) *resolve = 1;
    return rc;
  }
  if (st == 4 || st == 20) {
    BnbNode *nd = tnode(ctx, node);
    int rc = node_pushBenignNode(tree_cur_heap(ctx), nd, &ctx->nodes);
    if (rc) {
      *stop = 1;
      return rc;
    }
    ctx->scaling_state = 2;
    if (ctx->n_trees == 0 && heap_isEmpty(&ctx->open_heap) && ctx->child_count == 0 && ctx->backtrack_count == 0)
      ctx->cutlevel_tree = 0;
    release_basis(ctx, node);
    ctx->basis_loaded = 0;
    *status = 20;
    return 0;
  }
  switch (st) {
    case 25:
      *stop = 1;
      return 2015;
    case 2001:
      *stop = 1;
      return 2001;
    case 2016:
      *stop = 1;
      ctx->stop_reason = 7;
      return 2016;
    case 2017:
      *stop = 1;
      ctx->stop_reason = 1;
      return 2017;
    case 2023:
      *stop = 1;
      ctx->stop_reason = 2;
      return 2023;
    default:
      break;
  }
  // Infeasible, cut off, not convex or unusable: the node is fathomed.
  ctx->cur_node_bound = 1e30;
  ctx->basis_loaded = 0;
  tnode(ctx, node)->flags |= NODE_INSERTED;
  --ctx->n_active_nodes;
  node_update_pseudocosts(node, ctx, -1);
  if (ctx->new_sol_count) {
    ctx->new_sol_count = 0;
    bnb_prune_treebds(ctx);
  }
  *status = st;
  if (scanback_allowed(ctx, st)) {
    int removed = 0, error = 0, out = node;
    do {
      bnb_scanback_infeas(ctx, node, st, &out, !ctx->no_basis, &error, &removed);
    } while (removed && !error);
    if (error) {
      *stop = 1;
      if (error == 2023) ctx->stop_reason = 2;
      return error;
    }
  }
  return fathom_current(ctx, node);
}
