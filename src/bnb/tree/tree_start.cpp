// Tree start and node-LP set-up: the node pool, basis pool, roots and
// open-node heaps built once the root phase is over; the level of a node for
// the delay pool; and, before every node LP, the choice of method and the
// parameters of the working model (method, restart, presolve, scaling,
// pricing).
#include <algorithm>
#include <cmath>

#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr int kPoolInitNodes = 32000;

// Level callbacks of the heaps: the search's distance from the incumbent.
int32_t level_single(BnbContext *ctx, const BnbNode *, const NodePool *) { return bnb_cal_LB_val(ctx); }
int32_t level_indep(BnbContext *ctx, const BnbNode *, const NodePool *) { return bnb_cal_LB_val_indep(ctx); }

void set_int(Model *m, int id, int v) { VQsetModelIntParameter(m, id, v); }

}  // namespace

int bnb_init_loop(BnbContext *ctx, int flag) {
  Model *model = ctx->model;
  node_destroy_NodePool(&ctx->nodes);
  if (node_create_NodePool(&ctx->nodes, kPoolInitNodes, ctx->print_level, ctx->branchdir, ctx->ip.n_bin, model))
    return 2001;
  ctx->nodes.num_bin = ctx->ip.n_bin;
  ctx->nodes.col_class = ctx->lp.col_class;
  ctx->nodes.int_index = ctx->ip.int_index;
  if (bnb_increase_work(ctx)) return 2001;
  if (tree_ensure_stacks(ctx) || tree_ensure_pseudocost_arrays(ctx)) return 2001;
  int n = ctx->lp.ncols, m = ctx->lp.nrows;
  if (!ctx->branch_rc && tree_calloc(&ctx->branch_rc, (uint64_t)std::max(n, 1))) return 2001;
  if (!ctx->col_mark && tree_calloc(&ctx->col_mark, (uint64_t)std::max(n, 1))) return 2001;
  if (!ctx->row_mark && tree_calloc(&ctx->row_mark, (uint64_t)std::max(m, 1))) return 2001;
  tree_set_score_weights(ctx);
  int rc = 0;
  if (flag && ctx->lp_sol.primal)
    rc = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 0, 0, 0, ctx->lp_sol.objective * ctx->lp.obj_sign, -1.0);
  ctx->nodes.cmp_offset = ctx->global_bound;
  ctx->nodes.owner = ctx;
  ctx->basis_rows_cap = -1;
  if (!ctx->no_basis) {
    int64_t z = ctx->lp.arow ? ctx->lp.arow->adjlist[ctx->lp.arow->nvec] : ctx->lp.nnz;
    int64_t c = (model && model->cutpool) ? model->cutpool->num_cuts : 0;
    int64_t slots = ((int64_t)(n + m) * 25 + 5 * z) / (((int64_t)n / 4 + m / 8 + 4) / 4);
    slots = std::max<int64_t>(100, std::min<int64_t>(slots, 1 << 24));
    int64_t r = m + c;
    int64_t k = std::max<int64_t>({r / 1000, c, 16, 400});
    int64_t q = ctx->pool_cuts_at_load / 10;
    if (ctx->pool_cuts_at_load > 1000) k += std::min<int64_t>(q, 1000);
    else k = std::max(k, c + q);
    if (100 * k < ctx->cut_pool_space && k < 100000) k *= 100;
    node_destroy_BasicPool(&ctx->basis_pool);
    if (node_create_BasicPool(&ctx->basis_pool, (int)slots, n, (int)r, (int)k)) return 2001;
    if (ctx->basis_pool.list_mode == 2) ctx->basis_rows_cap = (int)(r + k);
  }
  int mode = ctx->nodeselrule == 0 ? 4 : ctx->nodeselrule;
  NodeCompareFn rule = node_compare_for_mode(mode);
  if (ctx->n_trees == 0) {
    int root;
    if (node_get_freeNode(&ctx->nodes, &root)) return 2001;
    ctx->root_node = root;
    node_initialize(tnode(ctx, root), nullptr, 0, &ctx->nodes);
    heap_unload(&ctx->open_heap);
    if (heap_initialize(&ctx->open_heap, rule, level_single, ctx->localbranchnum)) return 2001;
    ctx->node_cmp = rule;
    ctx->child_list[0] = root;
    tnode(ctx, root)->flags |= NODE_IN_DIVE_LIST;
    ctx->child_count = 1;
    ctx->backtrack_count = 0;
    tnode(ctx, root)->bound = -1e30;
    ctx->n_active_nodes = 1;
  } else {
    int p = ctx->n_trees;
    if (!ctx->tree_root && tree_calloc(&ctx->tree_root, (uint64_t)p)) return 2001;
    if (!ctx->tree_heaps && tree_calloc(&ctx->tree_heaps, (uint64_t)p)) return 2001;
    for (int t = 0; t < p; ++t) {
      int root;
      if (node_get_freeNode(&ctx->nodes, &root)) return 2001;
      ctx->tree_root[t] = root;
      node_initialize(tnode(ctx, root), nullptr, 0, &ctx->nodes);
      tnode(ctx, root)->bound = -1e30;
      heap_unload(&ctx->tree_heaps[t]);
      if (heap_initialize(&ctx->tree_heaps[t], rule, level_indep, ctx->localbranchnum)) return 2001;
    }
    ctx->node_cmp = rule;
    tnode(ctx, ctx->tree_root[0])->flags |= NODE_IN_DIVE_LIST;
    for (int t = 1; t < p; ++t)
      if (heap_insert(&ctx->tree_heaps[t], ctx->tree_root[t], &ctx->nodes)) return 2001;
    ctx->child_count = 1;
    ctx->backtrack_count = 0;
    ctx->child_list[0] = ctx->tree_root[0];
    ctx->n_active_nodes = p;
    if (ctx->tree_bound) ctx->nodes.cmp_offset = ctx->tree_bound[0];
  }
  ctx->cur_node = -1;
  ctx->cur_parent = -1;
  ctx->simple_enum = 0;
  ctx->branch_count_at_tree = ctx->branch_count;
  return rc;
}

void init_opt_loop(BnbContext *ctx, int allow_barrier, int *prefer_dual, int *prefer_barrier, int *barrier,
                   int *method, int *nlp_solve) {
  int64_t n = ctx->lp.ncols, m = ctx->lp.nrows, z = ctx->arow_nnz, s = ctx->n_short_rows, b = ctx->ip.n_bin;
  *prefer_dual = *prefer_barrier = *barrier = *nlp_solve = 0;
  *method = 2;
  int phase = ctx->basis_loaded;
  bool rootlike = phase == 0 || phase == 1 || phase == 5;
  bool nonlinear = ctx->lp.has_nonlinear != 0;
  bool to_step3 = false;
  if (rootlike) {
    int t = ctx->topopt;
    double sq = ctx->obj_norm * ctx->obj_norm;
    if (t == 0) {
      if ((4 * n < m && sq < ctx->zero_tol) || 10 * n < m) *method = 1;
      else if (ctx->topopt_aux == 2) *prefer_dual = 1;
    } else if (t == 2) {
      *prefer_dual = 1;
    } else if (t == 1) {
      to_step3 = true;
    } else if (ctx->topopt_aux == 2) {
      *prefer_dual = 1;
    }
    if (!to_step3 && t != 3) {
      if (t != 0) {
        to_step3 = true;
      } else {
        bool usual = (n <= 10 * m || m > 10000) && (ctx->n_link_cols < 1 || ctx->block_flag_a == 0 || ctx->block_flag_b != 0) &&
                     n <= 50 * m + 50 && (m <= 10 * n || n > 2000) &&
                     (m <= 3 * n || ((3 * s <= m || 50 * n < z || m <= 10000) && (40 * n < z || m <= 10000))) &&
                     !(m < 3 * n && z <= 5 * n && std::min(m, n) > 10000) &&
                     (n <= 3 * m || z <= 40 * m || ctx->switchfac_sim_ipm_iter >= 0) &&
                     (m >= 500 || 2 * b <= n || n <= 7 * m + 7);
        if (usual) to_step3 = true;
      }
    }
    if (!to_step3 && allow_barrier && (phase != 1 || ctx->reopt == 3)) *prefer_barrier = 1;
  } else {
    if (ctx->reopt != 1) *prefer_dual = 1;
    if (allow_barrier && ctx->reopt == 3) *prefer_barrier = 1;
  }
  int pm = rootlike ? ctx->topopt : ctx->reopt;
  if (nonlinear && pm == 4) {
    *method = 4;
    *nlp_solve = 1;
  }
  int nqc = ctx->lp.n_nlrows;
  if ((allow_barrier && nqc > 0) || ctx->lp.ncones > 0 || ctx->lp.nposd > 0) {
    *barrier = 1;
    *prefer_barrier = 1;
  } else {
    *barrier = *prefer_barrier;
  }
  if (!nonlinear) {
    *method = 1;
  } else if (!((allow_barrier && nqc > 0 && ctx->lp.nlp_convex) || ctx->lp.ncones > 0 || ctx->lp.nposd > 0)) {
    *method = 4;
    *nlp_solve = 1;
  }
}

void init_optimizeLP(BnbContext *ctx, int prefer_dual, int barrier, int pricing_ok, int force_unscaled, int *method,
                     int *warm_start) {
  Model *model = ctx->model;
  *method = 1;
  *warm_start = 0;
  set_int(model, VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE, 0);
  set_int(model, VQ_IPARAM_SOLVER_RESTART, 0);
  set_int(model, VQ_IPARAM_LP_PRELEVEL, ctx->node_lp_prelevel);
  auto unscaled = [&] {
    set_int(model, VQ_IPARAM_LP_SCALE, 0);
    VQfreeSolverMemory(model);
  };
  if (ctx->scaling_state == 2) {
    unscaled();
  } else {
    int e = ctx->node_lp_errors, v = ctx->node_lp_solves;
    if (std::max(v, 20) < 2 * e || std::max(v, 500) < 3 * e) {
      ctx->scaling_state = 2;
      unscaled();
    } else if (force_unscaled) {
      unscaled();
    } else {
      set_int(model, VQ_IPARAM_LP_SCALE, ctx->scaling_state == 1 ? 2 : 1);
    }
  }
  int phase = ctx->basis_loaded;
  bool dual_counts = prefer_dual != 0;
  if (phase != 0 && phase != 5) {
    *warm_start = 1;
  } else {
    if (prefer_dual) *method = 2;
    set_int(model, VQ_IPARAM_SOLVER_RESTART, 1);
    dual_counts = false;
  }
  if (dual_counts) *method = 2;
  if (*method != 2) {
    if (*method == 1) set_int(model, VQ_IPARAM_SPLEX_PPRICING, -1);
    if (barrier) *method = 3;
    return;
  }
  set_int(model, VQ_IPARAM_SPLEX_DPRICING, -1);
  int64_t n = ctx->lp.ncols, m = ctx->lp.nrows, b = ctx->ip.n_bin;
  int64_t l = n / (m + 1);
  if (pricing_ok && ((l > 10 && (m <= 1000 || l > 100)) || (10 * n < m && n <= 2000) || (m < 500 && n < 2 * b && l > 7)))
    set_int(model, VQ_IPARAM_SPLEX_DPRICING, 2);
  if (barrier) *method = 3;
}
