// GUB branching: after a variable branch on a binary x_j, the son in which
// x_j's term of a GUB row is zero is split once more over the other free
// binaries of that row, so that each GUB son fixes to zero the terms of
// about half of them (the fractional ones against the integral ones, or the
// most fractional ones dealt out in turn).
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

constexpr int kDiveCap = 4;

bool free_binary(const BnbContext *ctx, int c) {
  int i = tree_int_index(ctx, c);
  return i >= 0 && ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[c] == 0 && ctx->orig_ub[c] == 1 &&
         ctx->ip.int_lb[i] == 0 && ctx->ip.int_ub[i] == 1;
}

bool gub_row(const BnbContext *ctx, int r) {
  if (r < 0 || r >= ctx->lp.nrows || !ctx->lp.row_class) return false;
  int cls = (unsigned char)ctx->lp.row_class[r];
  return cls == 3 || cls == 15;
}

// Orientation of a GUB row: its terms read as a sum of at most one.
double row_orient(const BnbContext *ctx, int r) {
  bool class15 = ctx->lp.row_class && (unsigned char)ctx->lp.row_class[r] == 15;
  return (class15 || ctx->lp.row_sense[r] == -1) ? -1.0 : 1.0;
}

}  // namespace

int tree_queue_son(BnbContext *ctx, int son) {
  if (ctx->child_count < kDiveCap) {
    ctx->child_list[ctx->child_count++] = son;
    tnode(ctx, son)->flags |= NODE_IN_DIVE_LIST;
    return 0;
  }
  return heap_insert(tree_cur_heap(ctx), son, &ctx->nodes) ? 2001 : 0;
}

int find_gub_frac_feas(BnbContext *ctx, int j, int n, const int32_t *cols, int *slack_side, int *orient) {
  *slack_side = 0;
  *orient = 0;
  const lpdata &lp = ctx->lp;
  const double *x = ctx->lp_sol.primal;
  if (!x || !lp.acol || !lp.arow || !ctx->gub_of_col || !ctx->gub_cand || !ctx->gub_of_col[j] || !free_binary(ctx, j) ||
      j >= lp.acol->nvec)
    return -1;
  std::vector<char> frac(lp.ncols, 0);
  for (int q = 0; q < n; ++q)
    if (cols[q] >= 0 && cols[q] < lp.ncols) frac[cols[q]] = 1;
  int best = -1, bf = 0, bk = 0;
  double bmin = 0, bmax = 0;
  for (int p = lp.acol->adjlist[j]; p < lp.acol->adjlist[j + 1]; ++p) {
    int r = lp.acol->ind[p];
    if (!gub_row(ctx, r) || r >= lp.arow->nvec) continue;
    double w = row_orient(ctx, r);
    int k = 0, f = 0;
    double vmin = 1e30, vmax = -1e30;
    for (int q = lp.arow->adjlist[r]; q < lp.arow->adjlist[r + 1]; ++q) {
      int c = lp.arow->ind[q];
      if (c == j || !free_binary(ctx, c)) continue;
      ++k;
      if (!frac[c]) continue;
      ++f;
      double ov = w * lp.arow->val[q] > 0 ? x[c] : 1 - x[c];
      vmin = std::min(vmin, ov);
      vmax = std::max(vmax, ov);
    }
    if (f < 2) continue;
    if (best < 0 || f > bf || (f == bf && ((vmax < bmax && vmin > bmin) || bk < k - 10))) {
      best = r, bf = f, bk = k, bmin = vmin, bmax = vmax;
    }
  }
  if (best < 0 || bf < 2 || bk < 5) return -1;
  const int r = best;
  const double w = row_orient(ctx, r);
  struct Cand {
    int col;
    double fr;
  };
  std::vector<Cand> cand;
  for (int q = lp.arow->adjlist[r]; q < lp.arow->adjlist[r + 1]; ++q) {
    int c = lp.arow->ind[q];
    ctx->gub_cand[c] = 0;
    if (c == j) {
      *orient = w * lp.arow->val[q] > 0 ? 1 : 0;
      continue;
    }
    if (free_binary(ctx, c) && frac[c]) cand.push_back({c, std::min(x[c], 1 - x[c])});
  }
  // Most fractional first; ties by column.
  std::sort(cand.begin(), cand.end(), [](const Cand &a, const Cand &b) {
    return a.fr != b.fr ? a.fr > b.fr : a.col < b.col;
  });
  const bool some_integral = (int)cand.size() < bk;
  int plus = 1, minus = 1;
  for (size_t t = 0; t < cand.size(); ++t) {
    int side;
    if (t == 0) side = 1;
    else if (t == 1) side = some_integral ? 1 : -1;
    else {
      side = (some_integral || plus < minus) ? 1 : -1;
      (side > 0 ? plus : minus)++;
    }
    ctx->gub_cand[cand[t].col] = side;
  }
  if (some_integral) {
    for (int q = lp.arow->adjlist[r]; q < lp.arow->adjlist[r + 1]; ++q) {
      int c = lp.arow->ind[q];
      if (c != j && free_binary(ctx, c) && !frac[c]) ctx->gub_cand[c] = -1;
    }
  }
  bool ineq = lp.row_sense[r] == 1 || lp.row_sense[r] == -1;
  bool row_eq_flag = lp.row_flags && (lp.row_flags[r] & 0x20);
  bool model_eq = ctx->model && ctx->model->pszConTypes && ctx->model->pszConTypes[r] == 'E';
  if (ineq && !row_eq_flag && !model_eq) *slack_side = (!some_integral && plus < minus) ? 1 : -1;
  return r;
}

int take_two_sons(BnbContext *ctx, int node, int *first, int *second) {
  int A, B;
  if (node_get_freeNode(&ctx->nodes, &A)) return 2001;
  if (node_get_freeNode(&ctx->nodes, &B)) {
    node_free_Node(&ctx->nodes, A);
    return 2001;
  }
  BnbNode *nd = tnode(ctx, node);
  node_initialize(tnode(ctx, A), nd, nd->depth + 1, &ctx->nodes);
  node_initialize(tnode(ctx, B), nd, nd->depth + 1, &ctx->nodes);
  nd->first_child = A;
  nd->second_child = B;
  nd->flags |= NODE_HAS_FIRST | NODE_HAS_SECOND;
  ctx->n_active_nodes += 2;
  *first = A;
  *second = B;
  return 0;
}

int make_gub_sons(BnbContext *ctx, int node, int nfrac, int j, int row, int slack_side) {
  int A, B;
  if (take_two_sons(ctx, node, &A, &B)) return 2001;
  for (int son : {A, B}) {
    BnbNode *sn = tnode(ctx, son);
    sn->est_degradation = 0;
    sn->num_frac = (int16_t)std::min(nfrac, 32767);
    sn->branch_frac = 0.5f;
    if (!ctx->no_basis) node_inc_usebasic(&ctx->basis_pool, sn->basis);
  }
  // The fixings: each free binary's term goes to zero in its side's son.
  const lpdata &lp = ctx->lp;
  const double w = row_orient(ctx, row);
  for (int q = lp.arow->adjlist[row]; q < lp.arow->adjlist[row + 1]; ++q) {
    int c = lp.arow->ind[q];
    if (c == j || !free_binary(ctx, c)) continue;
    int bn;
    if (node_get_freebinNode(&ctx->nodes, &bn)) return 2001;
    int son = ctx->gub_cand[c] > 0 ? A : B;
    ctx->nodes.bin_nodes[bn].entry = w * lp.arow->val[q] > 0 ? -(c + 1) : c;
    ctx->nodes.bin_nodes[bn].next = tnode(ctx, son)->bin_list;
    tnode(ctx, son)->bin_list = bn;
  }
  if (slack_side != 0) {
    int bn;
    if (node_get_freebinNode(&ctx->nodes, &bn)) return 2001;
    int son = slack_side > 0 ? A : B;
    ctx->nodes.bin_nodes[bn].entry = lp.ncols + row;
    ctx->nodes.bin_nodes[bn].next = tnode(ctx, son)->bin_list;
    tnode(ctx, son)->bin_list = bn;
  }
  // Queue both sons as a variable branch queues its sons.
  double T = ctx->dive_threshold;
  if (ctx->cutoff_mode) T = std::max(T, ctx->cutoff_obj * ctx->lp.obj_sign);
  double E = ctx->n_trees > 0 ? bnb_cal_non_tree_objbound(ctx, ctx->current_tree) : 0;
  bool to_heap = (tnode(ctx, node)->bound + E > T && T > ctx->global_bound && !tree_has_incumbent(ctx)) ||
                 ctx->child_count > 2;
  for (int son : {A, B}) {
    int rc = to_heap ? (heap_insert(tree_cur_heap(ctx), son, &ctx->nodes) ? 2001 : 0) : tree_queue_son(ctx, son);
    if (rc) return rc;
  }
  return 0;
}
