// Bound records: a derived integer bound put where it holds in the tree. A
// bound derived from rows at the current node also holds at every ancestor
// whose path changes touch no column of those rows, so it can be placed at
// the highest such ancestor; the records themselves are node records with one
// bound change, hung as a child, inserted above a node, or used detached to
// move a global bound on the loaded LP.
#include <algorithm>
#include <cmath>

#include "bnb/branch/branch.h"
#include "bnb/tree/tree_internal.h"

int check_node(int node, BnbContext *ctx, const int32_t *marks) {
  const BnbNode *n = tnode(ctx, node);
  for (int b = n->bin_list; b >= 0; b = ctx->nodes.bin_nodes[b].next) {
    int e = ctx->nodes.bin_nodes[b].entry;
    int c = e >= 0 ? e : -(e + 1);
    if (c < ctx->lp.ncols && tree_int_index(ctx, c) >= 0 && marks[c]) return 0;
  }
  int k = n->mod.kind;
  if ((k == MOD_INT_UB || k == MOD_INT_LB) && tree_int_index(ctx, n->mod.index) >= 0 && marks[n->mod.index])
    return 0;
  if (k == MOD_CONTYPE || k == MOD_CUT_LE || k == MOD_CUT_GE || k == MOD_CUT_EQ) return 0;
  return 1;
}

int find_scan_back_node(BnbContext *ctx, int n, const int32_t *list, const double *alpha, double ztol,
                        const double *glb, const double *gub, int node, int *below) {
  *below = -2;
  if (node < 0 || !ctx->col_mark) return -1;
  for (int q = 0; q < n; ++q) {
    int j = list[q];
    if (j >= 0 && j < ctx->lp.ncols && std::fabs(alpha[j]) > ztol && glb[j] != gub[j]) ctx->col_mark[j] = q + 1;
  }
  int cur = node, result = node, prev = -2;
  while (tnode(ctx, cur)->parent >= 0 && check_node(cur, ctx, ctx->col_mark)) {
    const BnbNode *c = tnode(ctx, cur);
    if ((c->flags & NODE_HAS_FIRST) && (c->flags & NODE_HAS_SECOND)) {
      result = cur;
      *below = prev;
    }
    prev = cur;
    cur = c->parent;
  }
  for (int q = 0; q < n; ++q)
    if (list[q] >= 0 && list[q] < ctx->lp.ncols) ctx->col_mark[list[q]] = 0;
  return result;
}

int make_node_mod_bound(int parent, int upper, int col, int32_t value, BnbContext *ctx, int *out_node, double bound,
                        int keep_flags, int depth_add, int apply, int insert_above) {
  *out_node = parent;
  int i = tree_int_index(ctx, col);
  if (i < 0) return 2015;
  int kind = upper ? MOD_INT_UB : MOD_INT_LB;
  int32_t cur = upper ? ctx->ip.int_ub[i] : ctx->ip.int_lb[i];
  if (parent >= 0 && insert_above) {
    BnbNode *p = tnode(ctx, parent);
    if (p->mod.index == col && p->mod.kind == kind) {
      // The parent already bounds this column on this side: tighten it.
      int32_t keep_old = p->mod.old_value;
      p->mod.new_value = value;
      p->mod.old_value = cur;
      apply_modification(p, ctx, 0, 0, 0);
      p->mod.old_value = keep_old;
      return 0;
    }
    depth_add = 0;
  }
  int h;
  if (node_get_freeNode(&ctx->nodes, &h)) return 2001;
  BnbNode *hn = tnode(ctx, h);
  if (parent >= 0) {
    BnbNode *p = tnode(ctx, parent);
    node_initialize(hn, p, p->depth + depth_add, &ctx->nodes);
    if (insert_above) {
      hn->basis = -1;
      node_insert_parent(parent, h, ctx, 0);
      ctx->cur_parent = h;
    } else {
      p->first_child = h;
      p->flags |= NODE_HAS_FIRST;
      hn->lp_flags = keep_flags ? p->lp_flags : (uint8_t)(p->lp_flags & ~0x2);
    }
  } else {
    node_initialize(hn, nullptr, 0, &ctx->nodes);
    hn->bound = bound;
    hn->parent = -2;
  }
  if (ctx->ip.int_flags) ctx->ip.int_flags[i] |= 0x10;
  hn->flags |= NODE_INSERTED;
  hn->branch_frac = 0.5f;
  hn->mod.old_value = cur;
  hn->mod.new_value = value;
  hn->mod.index = col;
  hn->mod.kind = (int8_t)kind;
  if (!(parent >= 0 && insert_above)) {
    *out_node = h;
    if (parent >= 0) {
      tnode(ctx, parent)->basis = -1;
      ctx->cur_node = h;
      ctx->cur_parent = parent;
    }
  }
  if (apply) apply_modification(hn, ctx, 0, 0, 1);
  return 0;
}

void node_remove_sub_tree(BnbContext *ctx, int node) {
  if (node < 0 || node >= ctx->nodes.used) return;
  node_fathom_rec(tnode(ctx, node), ctx);
}
