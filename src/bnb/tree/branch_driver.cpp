// The branching driver: after a node LP with fractional integer variables it
// builds the candidate list, may choose at once by a branching rule or a
// structural estimate, fixes what it can first (and sends the node back to
// its LP when that changed enough), runs strong branching on the top-priority
// group, scores the rest, and makes the sons: their bounds, estimates,
// basis references and their place in the dive list or the heap.
#include <algorithm>
#include <cmath>
#include <new>

#include "bnb/branch/branch.h"
#include "bnb/cut_pool.h"
#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

constexpr int kDiveCap = 4;

bool incumbent(const BnbContext *ctx) { return ctx->prune_obj < 1e30; }

// x = v + o with o of the sign of x; values at a bound split next to it,
// values outside the bounds at the nearest bound.
void compute_fracs(const BnbContext *ctx, const double *x, int n, const int32_t *cols, int32_t *v, double *o) {
  for (int k = 0; k < n; ++k) {
    int c = cols[k];
    int i = tree_int_index(ctx, c);
    double xv = x ? x[c] : 0;
    int32_t lb = i >= 0 ? ctx->ip.int_lb[i] : INT_BOUND_MINF, ub = i >= 0 ? ctx->ip.int_ub[i] : INT_BOUND_INF;
    if (xv == ub) {
      v[k] = ub - 1, o[k] = 0.001;
    } else if (xv == lb) {
      v[k] = lb, o[k] = 0.999;
    } else {
      double t = std::trunc(xv);
      double fr = xv - t;
      v[k] = (int32_t)std::max(-2147483647.0, std::min(2147483646.0, t));
      o[k] = fr;
      if (xv < lb) v[k] = lb, o[k] = std::max(1e-5, std::fabs(fr));
      else if (xv > ub) v[k] = ub - 1, o[k] = std::max(1e-5, std::fabs(fr));
    }
  }
}

// The GUB step after a variable branch: the son in which x_j's term of a
// GUB row is zero is split over the other free binaries of the row.
int gub_split_son(BnbContext *ctx, int node, int col, int nf, const int32_t *cols) {
  int slack_side = 0, orient = 0;
  int row = find_gub_frac_feas(ctx, col, nf, cols, &slack_side, &orient);
  if (row < 0) return 0;
  const BnbNode *n = tnode(ctx, node);
  int son = orient ? n->second_child : n->first_child;
  BnbNode *sn = tnode(ctx, son);
  if (sn->flags & NODE_IN_DIVE_LIST) {
    for (int q = 0; q < ctx->child_count; ++q) {
      if (ctx->child_list[q] != son) continue;
      for (int t = q + 1; t < ctx->child_count; ++t) ctx->child_list[t - 1] = ctx->child_list[t];
      --ctx->child_count;
      break;
    }
  } else if ((sn->flags & NODE_IN_HEAP) && heap_find_and_remove(tree_cur_heap(ctx), son, &ctx->nodes)) {
    return 2015;
  }
  sn = tnode(ctx, son);
  sn->flags = (uint8_t)((sn->flags & ~(NODE_IN_DIVE_LIST | NODE_IN_HEAP)) | NODE_INSERTED);
  --ctx->n_active_nodes;
  int rc = make_gub_sons(ctx, son, nf, col, row, slack_side);
  // The split son's LP is never solved: its basis reference goes.
  if (!ctx->no_basis && tnode(ctx, son)->basis >= 0) {
    node_dec_usebasic(&ctx->basis_pool, tnode(ctx, son)->basis);
    bnb_free_basic(ctx, son);
  }
  tnode(ctx, son)->basis = -1;
  return rc;
}

int queue_in_heap(BnbContext *ctx, int son) { return heap_insert(tree_cur_heap(ctx), son, &ctx->nodes) ? 2001 : 0; }

int do_the_branch(BnbContext *ctx, int nf, int32_t *cols, int node, int col, int v, double o, int nf0,
                  const StrongBranchResult *res, int *resolve, int init_gain, double z) {
  (void)resolve;
  const BnbNode *n = tnode(ctx, node);
  bool top = node == tree_top_node(ctx);
  int special = 0;
  // Cut branch: a signed sum of columns sharing a cost magnitude in place of
  // (or ahead of) the variable branch.
  int answer = 0;
  CutBranchDecision cbd{};
  cbd.cut = -1;
  {
    int ncuts = cp_num_cuts(ctx->model);
    bool room = ctx->basis_rows_cap == -1 || ctx->lp.nrows + ncuts < ctx->basis_rows_cap - 1 || !init_gain;
    int sbl = ctx->strongbranchlevel;
    bool nested_low = ctx->is_internal && ctx->internal_mode <= 1;
    int L = nested_low && sbl != 0 ? 10 : std::min(3 * sbl, 10);
    bool depth_ok = n->depth <= std::min(sbl, 10) ||
                    (ctx->num_col_groups >= 2 && ctx->num_col_groups <= 10 && n->depth <= L);
    bool cut_ok = !(ctx->general_mode & 16) && room && depth_ok && !ctx->lp.has_nonlinear && ctx->n_trees == 0 &&
                  !(nested_low && !tree_has_incumbent(ctx));
    if (cut_ok) {
      answer = check_cut_branch_use_obj(ctx, col, res, std::fabs(o), z, n->parent < 0 ? 1 : 0, node, &cbd);
      if (cbd.error) return cbd.error;
    }
  }
  if (answer == 2) {
    if (tnode(ctx, node)->parent < 0) {
      // The node is a root: the cut holds everywhere and stays an ordinary cut.
      unsigned char flag = CUT_FLAG_BRANCH;
      VQunsetCutsFlag(ctx->model, 1, &cbd.cut, &flag);
    } else {
      int R;
      if (node_get_freeNode(&ctx->nodes, &R)) return 2001;
      BnbNode *rn = tnode(ctx, R);
      node_initialize(rn, tnode(ctx, node), tnode(ctx, node)->depth, &ctx->nodes);
      rn->basis = -1;
      rn->mod.kind = MOD_CONTYPE;
      rn->mod.index = ctx->lp.nrows + cbd.cut;
      rn->num_frac = (int16_t)std::min(nf, 32767);
      rn->flags |= NODE_INSERTED;
      node_insert_parent(node, R, ctx, 0);
    }
    ++ctx->cut_branch_count;
  } else if (answer == 1) {
    int D, U;
    int rc = make_cut_sons(ctx, node, nf, ctx->child_count < 2 ? 1 : 0, &cbd, &D, &U);
    if (rc) return rc;
    ctx->cut_branch_count += 2;
    if (!top) bnb_free_basic(ctx, node);
    int son = cbd.dive_up ? U : cbd.dive_down ? D : -1;
    if (son < 0) return bnb_increase_work(ctx);
    // The variable branch is made on the son the decision continues with.
    node = son;
    top = false;
  }
  if (make_sons(ctx, node, nf0, col, v, o, res, &special)) return 2001;
  if (answer) {
    if (!top) bnb_free_basic(ctx, node);
    return bnb_increase_work(ctx);
  }
  if (!top) bnb_free_basic(ctx, node);
  n = tnode(ctx, node);
  bool both = (n->flags & NODE_HAS_FIRST) && (n->flags & NODE_HAS_SECOND);
  if (both && !special) {
    int a = n->first_child, b = n->second_child;
    double nb = n->bound;
    int64_t len = ctx->iwork_size;
    // Bound copies in dwork: node moves use iwork and may move it.
    int32_t *s1 = reinterpret_cast<int32_t *>(ctx->dwork + branch_bounds_offset(ctx));
    int32_t *s2 = s1 + 4 * branch_ni(ctx);
    int recorded = 0;
    struct Side {
      int son;
      const SbSide *side;
      uint8_t flag;
    } sides[2] = {{a, res ? &res->b : nullptr, NODE_HAS_FIRST}, {b, res ? &res->a : nullptr, NODE_HAS_SECOND}};
    for (auto &sd : sides) {
      if (!sd.side || !sd.side->valid) continue;
      if (!(sd.side->fix_rounds != 0 || tnode(ctx, sd.son)->bound > nb)) continue;
      int r = do_dual_tig_node(ctx, sd.son, sd.side->fix_rounds, s1, s2, len);
      if (r == -2) return 2001;
      if (r == -1) {
        BnbNode *nn = tnode(ctx, node);
        if ((nn->flags & NODE_HAS_FIRST) && (nn->flags & NODE_HAS_SECOND)) {
          if (sd.flag == NODE_HAS_FIRST) nn->first_child = -1;
          else nn->second_child = -1;
          nn->flags &= (uint8_t)~sd.flag;
          tnode(ctx, sd.son)->parent = -1;
          node_remove(tnode(ctx, sd.son), ctx);
        }
        return 0;
      }
      recorded += r;
    }
    if (recorded) return 0;
    if (ctx->branchrule == 2) return gub_split_son(ctx, node, col, nf, cols);
  }
  return 0;
}

}  // namespace

int make_sons(BnbContext *ctx, int node, int m, int col, int v, double o, const StrongBranchResult *r, int *special) {
  if (special) *special = 0;
  int i = tree_int_index(ctx, col);
  if (i < 0) return 2001;
  ipdata &ip = ctx->ip;
  float pu = ip.pcost_up ? ip.pcost_up[i] : 0, pd = ip.pcost_dn ? ip.pcost_dn[i] : 0;
  int A;
  if (node_get_freeNode(&ctx->nodes, &A)) return 2001;
  int16_t mf = (int16_t)std::min(m, 32767);
  if (ip.int_lb[i] == ip.int_ub[i]) {
    BnbNode *a = tnode(ctx, A);
    BnbNode *n = tnode(ctx, node);
    node_initialize(a, n, n->depth + 1, &ctx->nodes);
    ++ctx->n_active_nodes;
    n->flags |= NODE_HAS_FIRST;
    n->first_child = A;
    if (!ctx->no_basis) node_inc_usebasic(&ctx->basis_pool, a->basis);
    a->est_degradation = (float)(std::fabs(1 - o) * pu);
    a->num_frac = mf;
    a->mod.kind = MOD_INT_LB;
    a->mod.index = col;
    a->mod.old_value = ip.int_lb[i];
    a->mod.new_value = ip.int_ub[i];
    a->branch_flags |= NODE_BRANCH_VARSON;
    if (ip.int_flags) ip.int_flags[i] |= 0x10;
    return tree_queue_son(ctx, A);
  }
  int B;
  if (node_get_freeNode(&ctx->nodes, &B)) {
    node_free_Node(&ctx->nodes, A);
    return 2001;
  }
  BnbNode *n = tnode(ctx, node);
  BnbNode *a = tnode(ctx, A), *b = tnode(ctx, B);
  node_initialize(a, n, n->depth + 1, &ctx->nodes);
  node_initialize(b, n, n->depth + 1, &ctx->nodes);
  ctx->n_active_nodes += 2;
  n->flags |= NODE_HAS_FIRST | NODE_HAS_SECOND;
  n->first_child = A;
  n->second_child = B;
  double T = ctx->dive_threshold;
  if (ctx->cutoff_mode) T = std::max(T, ctx->cutoff_obj * ctx->lp.obj_sign);
  double E = ctx->n_trees > 0 ? bnb_cal_non_tree_objbound(ctx, ctx->current_tree) : 0;
  double s = ctx->lp.obj_sign;
  if (r && incumbent(ctx) && ctx->n_trees == 0) {
    if (r->b.valid && s * r->b.obj - a->bound > 0.001 * (std::fabs(a->bound - ctx->prune_obj) + 1))
      a->bound = std::max(a->bound, s * r->b.obj);
    if (r->a.valid && s * r->a.obj - b->bound > 0.001 * (std::fabs(b->bound - ctx->prune_obj) + 1))
      b->bound = std::max(b->bound, s * r->a.obj);
  }
  if (!ctx->no_basis) {
    node_inc_usebasic(&ctx->basis_pool, a->basis);
    node_inc_usebasic(&ctx->basis_pool, b->basis);
  }
  a->num_frac = (int16_t)std::min(r && r->b.valid ? r->b.num_frac : m, 32767);
  b->num_frac = (int16_t)std::min(r && r->a.valid ? r->a.num_frac : m, 32767);
  a->est_degradation = (float)(std::fabs(1 - o) * pu);
  b->est_degradation = (float)(pd * std::fabs(o));
  a->mod.index = b->mod.index = col;
  a->mod.kind = MOD_INT_LB;
  b->mod.kind = MOD_INT_UB;
  a->mod.old_value = ip.int_lb[i];
  b->mod.old_value = ip.int_ub[i];
  if (ip.int_flags) ip.int_flags[i] |= 0x10;
  a->branch_flags |= NODE_BRANCH_VARSON;
  b->branch_flags |= NODE_BRANCH_VARSON;
  double ao = std::fabs(o);
  if (o < 0 && (int64_t)v - 1 >= ip.int_lb[i]) {
    a->mod.new_value = v;
    a->branch_frac = (float)(1 - ao);
    b->mod.new_value = v - 1;
    b->branch_frac = (float)ao;
  } else {
    a->mod.new_value = v + 1;
    a->branch_frac = (float)o;
    b->mod.new_value = v;
    b->branch_frac = (float)(1 - o);
  }
  bool to_heap = n->bound + E > T && T > ctx->global_bound && !tree_has_incumbent(ctx);
  int rc = to_heap ? queue_in_heap(ctx, A) : tree_queue_son(ctx, A);
  if (!rc) rc = to_heap ? queue_in_heap(ctx, B) : tree_queue_son(ctx, B);
  if (rc) return rc;
  if (special && ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[col] > INT_BOUND_MBIG &&
      ctx->orig_ub[col] < INT_BOUND_BIG && ctx->lp.col_flags && !(ctx->lp.col_flags[col] & 0x10)) {
    bool slack = (ctx->lp.col_flags[col] & 0x100) && ctx->model && std::fabs(ctx->model->padC[col]) > 1e-5;
    bool vub = ctx->vub_switch && ctx->vub_switch[col] > 2 * ctx->lp.ncols;
    if ((slack || vub) && check_eks_slack_branch(ctx, col, A, B)) *special = 1;
  }
  return 0;
}

int do_tree_fixing(BnbContext *ctx, int son, const int32_t *lo, const int32_t *uo, const int32_t *ln,
                   const int32_t *un) {
  int count = 0;
  for (int i = 0; i < ctx->ip.n_int; ++i) {
    int c = ctx->ip.int_cols[i];
    bool binary = ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[c] == 0 && ctx->orig_ub[c] == 1;
    for (int side = 0; side < 2; ++side) {
      bool lower = side == 0;
      int32_t m;
      if (lower) {
        if (!(lo[i] < ln[i])) continue;
        m = std::min(ctx->ip.int_ub[i], ln[i]);
        if (m == ctx->ip.int_lb[i]) continue;
      } else {
        if (!(un[i] < uo[i])) continue;
        m = std::max(ctx->ip.int_lb[i], un[i]);
        if (m == ctx->ip.int_ub[i]) continue;
      }
      int kind = lower ? MOD_INT_LB : MOD_INT_UB;
      if (binary) {
        int bn;
        if (node_get_freebinNode(&ctx->nodes, &bn)) return -2;
        ctx->nodes.bin_nodes[bn].entry = lower ? c : -(c + 1);
        ctx->nodes.bin_nodes[bn].next = tnode(ctx, son)->bin_list;
        tnode(ctx, son)->bin_list = bn;
        apply_bin_node_modification(bn, ctx, 0, 0, nullptr);
      } else if (tnode(ctx, son)->mod.index == c && tnode(ctx, son)->mod.kind == kind) {
        tnode(ctx, son)->mod.new_value = m;
        apply_modification(tnode(ctx, son), ctx, 0, 0, 0);
      } else {
        int q;
        if (node_get_freeNode(&ctx->nodes, &q)) return -2;
        BnbNode *qn = tnode(ctx, q);
        node_initialize(qn, tnode(ctx, son), tnode(ctx, son)->depth, &ctx->nodes);
        qn->basis = -1;
        qn->flags |= NODE_INSERTED;
        qn->mod.kind = (int8_t)kind;
        qn->mod.index = c;
        qn->mod.old_value = lower ? ctx->ip.int_lb[i] : ctx->ip.int_ub[i];
        qn->mod.new_value = m;
        node_insert_parent(son, q, ctx, 0);
        ctx->cur_node = q;
        apply_modification(tnode(ctx, q), ctx, 0, 0, 0);
      }
      ++count;
    }
  }
  return count;
}

int do_dual_tig_node(BnbContext *ctx, int son, int rounds, int32_t *s1, int32_t *s2, int64_t) {
  int prev = ctx->cur_node;
  if (son != prev) {
    int inf = -1;
    if (node_constructLP(prev, son, ctx, &inf) || inf != -1) {
      if (son != prev) node_constructLP(son, prev, ctx, nullptr);
      return 0;
    }
  }
  int ni = ctx->ip.n_int;
  std::copy(ctx->ip.int_lb, ctx->ip.int_lb + ni, s1);
  std::copy(ctx->ip.int_ub, ctx->ip.int_ub + ni, s1 + ni);
  RowActivity rows;
  rows.save(ctx->lp);
  const int32_t fixed_ints = ctx->fixed_ints;
  auto restore = [&]() {
    bnb_restore_int_bounds(ctx, s1, s1 + ni, nullptr, nullptr, 0);
    rows.restore(ctx->lp);
    ctx->fixed_ints = fixed_ints;
  };
  int R = std::max(rounds, 1);
  bool infeasible = false, fixing_round = false;
  int col = tnode(ctx, son)->mod.index;
  for (int r = 0; r < R && !infeasible; ++r) {
    int t = bnb_bound_tighting(ctx, col, s1, s1 + ni);
    if (t < 0) {
      infeasible = true;
      break;
    }
    if (ctx->rc_ready && (t > 0 || r > 0) && ctx->root_rc &&
        bnb_try_fixe_on_local_use_dual(ctx, ctx->root_rc, ctx->prev_lp_obj) < 0) {
      infeasible = true;
      break;
    }
    if (r == 0) {
      std::copy(s1, s1 + ni, s1 + 2 * ni);
      std::copy(s1 + ni, s1 + 2 * ni, s1 + 3 * ni);
    }
    if (!ctx->branch_rc || !ctx->branch_rc_valid) break;
    int f = bnb_try_fixe_on_local_use_dual(ctx, ctx->branch_rc, ctx->branch_rc_obj);
    if (f < 0) {
      infeasible = true;
      break;
    }
    if (f == 0) break;
    fixing_round = true;
  }
  int result;
  if (infeasible) {
    restore();
    result = -1;
  } else if (!fixing_round) {
    restore();
    result = 0;
  } else {
    std::copy(ctx->ip.int_lb, ctx->ip.int_lb + ni, s2);
    std::copy(ctx->ip.int_ub, ctx->ip.int_ub + ni, s2 + ni);
    restore();
    result = do_tree_fixing(ctx, son, s1 + 2 * ni, s1 + 3 * ni, s2, s2 + ni);
  }
  if (son != prev) {
    // The LP is at the son (node moves leave cur_node alone): back from it.
    node_constructLP(son, prev, ctx, nullptr);
    ctx->cur_node = prev;
  }
  return result;
}

int node_branchandSpawnChildren_no_fracs(int node, BnbContext *ctx) {
  ipdata &ip = ctx->ip;
  int best = -1;
  float bv = -1;
  for (int i = 0; i < ip.n_int; ++i) {
    int c = ip.int_cols[i];
    if (ctx->n_trees > 0 && ctx->col_tree && ctx->col_tree[c] != ctx->current_tree) continue;
    if (ip.int_lb[i] == ip.int_ub[i]) continue;
    float s = std::min(ip.pcost_up ? ip.pcost_up[i] : 0.0f, ip.pcost_dn ? ip.pcost_dn[i] : 0.0f);
    if (best < 0 || s > bv) best = i, bv = s;
  }
  if (best < 0) return 0;
  tnode(ctx, node)->flags |= NODE_INSERTED;
  int64_t lb = ip.int_lb[best], ub = ip.int_ub[best];
  int64_t h = lb + (ub - lb) / 2, h2 = std::min(h, ub - 1);
  int64_t w;
  if (ub > 1000000) w = lb < -999999 ? 0 : (lb >= 0 ? std::min(ub - 1, lb + 1) : h2);
  else w = lb >= -999999 ? h2 : std::min<int64_t>(ub - 1, 0);
  if (make_sons(ctx, node, ip.n_int, ip.int_cols[best], (int)w, 0.5, nullptr, nullptr)) return 2001;
  if (node != tree_top_node(ctx)) bnb_free_basic(ctx, node);
  return 0;
}

int node_branchandSpawnChildren(int node, BnbContext *ctx, int *resolve, int deferred, int *pruned, int *unchanged) {
  *resolve = 0;
  *pruned = 0;
  ipdata &ip = ctx->ip;
  if (node < 0 || node >= ctx->nodes.used || ip.n_int <= 0) return 2015;
  if (bnb_increase_work(ctx)) return 2001;
  if (!ctx->branch_rc) tree_calloc(&ctx->branch_rc, (uint64_t)std::max(ctx->lp.ncols, 1));
  bool parts = ctx->n_trees > 0 && ctx->tree_bound && ctx->current_tree >= 0;
  ctx->branch_bound = parts ? ctx->tree_bound[ctx->current_tree] : ctx->global_bound;
  int ni = ip.n_int, nc = ctx->lp.ncols;
  double *o = ctx->dwork + ni;
  double *rc_copy = ctx->dwork + 2 * ni;
  int32_t *v = ctx->iwork + ni;
  int32_t *cols = ip.frac_list;
  DualFixRecord dfr{rc_copy, ctx->lp_sol.dual_bound, ctx->lp_sol.rhs_changed, 0};
  StrongBranchResult res{};
  int hist_cap = (int)std::min<int64_t>(std::max(ip.n_frac, 1), branch_ni(ctx));
  SbEntry *hist_store = reinterpret_cast<SbEntry *>(ctx->dwork + branch_hist_offset(ctx));
  for (int k = 0; k < hist_cap; ++k) new (&hist_store[k]) SbEntry{};
  SbHistory hist{0, hist_cap, hist_store};
  bool nested_low = ctx->is_internal && ctx->internal_mode <= 1;
  int cheap_budget = (ctx->strongbranchlevel <= 0 || nested_low) ? 0 : 4;
  int depth = tnode(ctx, node)->depth;
  bool top = node == tree_top_node(ctx);
  // Strong-branching factor and mode.
  int nr = ctx->lp.nrows;
  int K = nc > 100 * nr ? 1000 : nc > 50 * nr ? 500 : 250;
  int f;
  if (ctx->sb_avg_iters > K && depth > 3) {
    f = 0;
    ctx->sb_avg_iters /= 2;
  } else if (nested_low) {
    f = 1;
  } else {
    f = ctx->n_active_nodes > 20000 ? 5 : ctx->n_active_nodes > 10000 ? 3 : 1;
  }
  int sbl = ctx->strongbranchlevel;
  bool cand = depth < f * sbl || (ip.n_frac <= 4 && !tree_has_incumbent(ctx) && ctx->cutoff_mode == 0) ||
              (ctx->nodes.used > 100000 && ctx->nodes.used / (ctx->n_active_nodes + 1) > 50 && f <= 1 &&
               depth < 3 * sbl);
  int mode = cand ? 1 : 0;
  if (mode == 1) {
    if (sbl <= 0 || (ctx->lp.has_nonlinear && !ctx->lp.nlp_convex)) mode = 0;
    else if (nc > 2 * ni && ((depth > sbl / 2 && 2 * ctx->branch_count < ctx->lp_count) ||
                             (depth > sbl / 3 + 1 && 3 * ctx->branch_count < ctx->lp_count)))
      mode = 0;
  }
  // Candidate values.
  const double *x = ctx->lp_sol.primal;
  int nf = ip.n_frac, nd = std::max(deferred, 0);
  if (nf + nd > ni) nd = std::max(0, ni - nf);
  compute_fracs(ctx, x, nf + nd, cols, v, o);
  int nf0 = nf;
  node_calculate_psoudo_estimates(ctx, nf, cols, x);
  double s = ctx->lp.obj_sign, z = ctx->lp_sol.objective;
  double G = std::fabs(s * z - ctx->prune_obj);
  int chosen = -1;
  int init_gain = 1;
  int nfrac_entry = ip.n_frac;
  int ipsol_before = ctx->sol_pool.count;
  // Direct choices.
  if (ctx->branchrule == 4) chosen = node_select_maxcoef(nf, cols, ctx);
  else if (ctx->branchrule == 5) chosen = node_select_prev_branch(nf, cols, ctx, node);
  if (chosen < 0 && ip.est_valid && incumbent(ctx) && mode == 0 && ip.est_up) {
    int a, b;
    find_best_est_up_dn(ctx, nf, cols, &a, &b);
    auto est = [&](int k, bool up) {
      int i = tree_int_index(ctx, cols[k]);
      return i < 0 ? 0.0f : (up ? ip.est_up[i] : ip.est_down[i]);
    };
    if (b >= 0 && est(b, true) >= G && ctx->lp.col_class && ctx->lp.col_class[cols[b]] == 3) chosen = b;
    else if (a >= 0 && est(a, false) >= G) chosen = a;
    else if (b >= 0 && est(b, true) >= G) chosen = b;
  }
  if (chosen < 0) {
    // Fixing before branching.
    setup_clique_frac_reduced(ctx, nf, cols, o);
    for (int k = 0; k < nf; ++k) {
      ctx->iwork[k] = cols[k];
      ctx->dwork[k] = x ? x[cols[k]] : 0;
    }
    int changed = 0;
    int r = check_fixe_fracs(ctx, &nf, nd > 0 ? &nd : nullptr, cols, o, v, unchanged, node, &changed);
    if (r == -2) return 2001;
    if (ctx->lp_sol.reduced_costs) std::copy(ctx->lp_sol.reduced_costs, ctx->lp_sol.reduced_costs + nc, rc_copy);
    bool fixed = r > 0;
    dfr.usable = (std::min(ctx->feas_tol, 1e-6) > ctx->lp_sol.dinfeas && ctx->redcostfix_cutoff_tree > 0) ? 1 : 0;
    if (r == -1) {
      bnb_free_basic(ctx, node);
      *pruned = 1;
      return 0;
    }
    if ((r > 20 || (nf < 4 * r && r > 1) || (nf >= 4 * r && r > 10 && mode == 1)) && changed &&
        ctx->nodes.used < 100000) {
      *resolve = 1;
      return 0;
    }
    if (nf == 0) {
      *resolve = 1;
      return 0;
    }
    // Initial-gain choice.
    int noted = -1;
    double gmax = 0;
    if (ctx->rc_ready && ctx->rc_up && ctx->rc_dn && incumbent(ctx) && (!ctx->lp.has_nonlinear || ctx->lp.nlp_convex)) {
      for (int k = 0; k < nf; ++k) {
        double gk = std::max(std::fabs(ctx->rc_up[cols[k]]), std::fabs(ctx->rc_dn[cols[k]]));
        if (gk > gmax) gmax = gk, noted = k;
      }
      if (ctx->prune_obj - s * z > 2 * (ctx->prune_obj - s * ctx->setup_ini_obj - gmax)) {
        init_gain = 0;
        chosen = noted >= 0 ? noted : node_naiveSelectVar2(nf, cols, o, v, ctx, nullptr, z, depth);
      }
    }
    if (chosen < 0) {
      // Top-priority group and strong branching.
      int g = 0, excluded = 0;
      put_maxpri_end(nf, cols, o, v, ctx->branch_prio_arr, &g, &excluded, ctx, 0);
      if (mode == 1 && g < nf && g <= 5 && nf <= 10) g = nf;
      int p = -1, k = g, cfix = 0, lift = 0, err = 0;
      if (g == 1) {
        p = nf - 1;
      } else {
        if (mode == 0 && g == 0) {
          *resolve = 1;
          return 0;
        }
        int trials = cheap_budget, tmode = 2;
        if (mode == 1) {
          tmode = 1;
          if (top && !(nested_low && ctx->cutoff_mode <= 1)) {
            trials = 50;
          } else {
            trials = (depth < 10 * f && (ni + nr) / 100 > 10 * f && (nc > 4 * nr || (nr < 500 && nc < 10000))) ? 50 : 12;
            if (nc > 5 * ni && f * sbl <= 2 * depth) trials /= 2;
            if (3 * ctx->branch_count < ctx->lp_count && (ctx->n_active_nodes > 1000 || depth >= 5)) trials /= 2;
            if (depth > 3 * sbl) trials = std::min(trials, 4);
          }
        }
        int base = nf - g;
        int sbnode = top ? -1 : node;
        k = g;
        int q = node_strong_branch(ctx, &k, cols + base, o + base, v + base, trials, tmode, &dfr, &sbnode, &err,
                                   unchanged, &res, &hist, nfrac_entry, &cfix, &lift, pruned);
        if (err) return err;
        if (*pruned) {
          bnb_free_basic(ctx, node);
          *resolve = 0;
          return 0;
        }
        if (!top && sbnode >= 0) node = sbnode;  // an inserted node took the node's place
        p = q >= 0 ? q : -1;
        if (g > k + cfix) fixed = true;
        if (g > k + cfix + 10 && k > 1) {
          if (ctx->nodes.used < 100000 || (top && g > k + cfix + 1)) {
            *resolve = 1;
            return 0;
          }
        } else if ((top && g > k + cfix + 1) || k == 0) {
          *resolve = 1;
          return 0;
        }
        if (ctx->sol_pool.count > ipsol_before || lift) {
          *resolve = 1;
          return 0;
        }
        if (p >= 0) p = p - g + nf;
        nf = nf - g + k;
        g = k;
      }
      // Violation of the saved candidate values under the current bounds.
      double V = 0;
      for (int q = 0; q < nf0; ++q) {
        int i = tree_int_index(ctx, ctx->iwork[q]);
        double xv = ctx->dwork[q];
        if (i < 0) V += std::fabs(xv);
        else if (ip.int_lb[i] > xv) V += ip.int_lb[i] - xv;
        else if (xv > ip.int_ub[i]) V += xv - ip.int_ub[i];
      }
      if (nf == 0) {
        *resolve = 1;
        return 0;
      }
      if (fixed && nf < nf0) {
        bool general = p >= 0 && [&] {
          int i = tree_int_index(ctx, cols[p]);
          return i >= 0 && ip.int_ub[i] - 1 > ip.int_lb[i];
        }();
        if ((V >= 0.01 && p < 0) || 2 * nf <= nf0 || general) {
          *resolve = 1;
          return 0;
        }
      }
      if (p < 0) {
        // Final choice by the scores over the group.
        int base = nf - g;
        if (g <= 0) base = 0, g = nf;
        int q = node_naiveSelectVar2(g, cols + base, o + base, v + base, ctx, nullptr, z, depth);
        if (q >= 0 && ctx->branchrule != 2) {
          int i = tree_int_index(ctx, cols[base + q]);
          double phi = std::min(std::fabs(o[base + q]), 1 - std::fabs(o[base + q]));
          double P = i >= 0 && ip.pcost_up ? std::max(std::fabs(ip.pcost_up[i]), std::fabs(ip.pcost_dn[i])) : 0;
          const double *inc = ctx->model && ctx->model->mipsol ? ctx->model->mipsol->padX : nullptr;
          if (tree_has_incumbent(ctx) && inc && (phi < 0.01 || (std::fabs(z - ctx->best_obj) + 1) * 1e-6 > P))
            q = node_naiveSelectVar2(g, cols + base, o + base, v + base, ctx, inc, z, depth);
        }
        if (q >= 0 && ctx->vub_switch) {
          int w = ctx->vub_switch[cols[base + q]];
          if (w != 0 && std::abs(w) <= nc) {
            for (int t = 0; t < g; ++t)
              if (cols[base + t] == std::abs(w) - 1) q = t;
          }
        }
        p = q >= 0 ? base + q : -1;
      }
      chosen = p;
    }
  }
  if (chosen < 0 || chosen >= std::max(nf, nf0)) {
    *resolve = 1;
    return 0;
  }
  // Branch on the chosen candidate.
  if (dfr.usable && ctx->lp_sol.rhs_changed == 0 && ctx->branch_rc) {
    std::copy(rc_copy, rc_copy + nc, ctx->branch_rc);
    ctx->branch_rc_obj = ctx->lp_sol.dual_bound;
    ctx->branch_rc_valid = 1;
  }
  if (hist.count >= 1 && (ctx->cutlevel_tree & 2048) && add_obj_cut(ctx, node, &hist, cols[chosen], depth, z)) {
    *resolve = 1;
    return bnb_increase_work(ctx);
  }
  return do_the_branch(ctx, nf, cols, node, cols[chosen], v[chosen], o[chosen], nf0, &res, resolve, init_gain, z);
}
