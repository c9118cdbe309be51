// Fixing before branching: each fractional candidate's bounds are tightened
// from its rows; tightened bounds are installed at the node (as inserted
// nodes or binary fixings, so they hold in its whole subtree) or globally at
// the top node, and candidates that can no longer split are dropped.
#include <algorithm>

#include "bnb/branch/branch.h"
#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"

namespace {

void drop(int k, int *count, int32_t *cols, double *o, int32_t *v) {
  int last = --*count;
  cols[k] = cols[last];
  o[k] = o[last];
  v[k] = v[last];
}

bool fixed(const BnbContext *ctx, int i) { return ctx->ip.int_lb[i] == ctx->ip.int_ub[i]; }

bool binary_col(const BnbContext *ctx, int c) {
  return ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[c] == 0 && ctx->orig_ub[c] == 1;
}

// Installs bound b (kind 2 lower, 1 upper) of integer i (column c) at node e
// (-1: the top node, globally). 0, or -2 when no record can be had.
int install_bound(BnbContext *ctx, int e, int i, int c, int kind, int32_t b, const int32_t *lo_mark,
                  const int32_t *up_mark) {
  int32_t cur = kind == MOD_INT_LB ? ctx->ip.int_lb[i] : ctx->ip.int_ub[i];
  const int32_t *mark = kind == MOD_INT_LB ? lo_mark : up_mark;
  if (mark && mark[i] > 0) {
    BnbNode *mn = tnode(ctx, mark[i] - 1);
    int32_t keep_old = mn->mod.old_value;
    mn->mod.old_value = cur;
    mn->mod.new_value = b;
    mn->mod.index = c;
    mn->mod.kind = (int8_t)kind;
    apply_modification(mn, ctx, 0, 0, 0);
    mn->mod.old_value = keep_old;
    return 0;
  }
  // Conflict-graph fixing follows in the caller, once per column.
  int installed = 0;
  return install_int_bound(ctx, e, c, kind, b, nullptr, 0, &installed) == -2 ? -2 : 0;
}

}  // namespace

void bnb_setup_node_markers(BnbContext *ctx, int node, int32_t *lo_mark, int32_t *up_mark) {
  int ni = ctx->ip.n_int;
  std::fill(lo_mark, lo_mark + ni, 0);
  std::fill(up_mark, up_mark + ni, 0);
  for (int w = node; w >= 0;) {
    const BnbNode *n = tnode(ctx, w);
    int i = tree_int_index(ctx, n->mod.index);
    if (i >= 0) {
      if (n->mod.kind == MOD_INT_LB && !lo_mark[i]) lo_mark[i] = w + 1;
      if (n->mod.kind == MOD_INT_UB && !up_mark[i]) up_mark[i] = w + 1;
    }
    int p = n->parent;
    if (p < 0 || !(tnode(ctx, p)->flags & NODE_INSERTED)) break;
    w = p;
  }
}

int node_check_frac_list(BnbContext *ctx, int e, int *count, int32_t *cols, double *o, int32_t *v,
                         const int32_t *lo_mark, const int32_t *up_mark, int32_t *scratch) {
  int before = *count;
  int cg_fixings = 0;
  for (int k = 0; k < *count;) {
    int c = cols[k];
    int i = tree_int_index(ctx, c);
    if (i < 0 || fixed(ctx, i)) {
      drop(k, count, cols, o, v);
      continue;
    }
    int32_t L = ctx->ip.int_lb[i], U = ctx->ip.int_ub[i], extra = 0;
    int code = bnb_ip_fix_j(ctx, c, 0, &L, &U, &extra);
    if (code == -1) return -1;
    if (code == 0) {
      ++k;
      continue;
    }
    bool dropped = false, install = true;
    if (code == 3) {
      if (*count > 1) {
        dropped = v[k] < L || v[k] >= U;
      } else if (U <= L) {
        install = false;
      } else if (v[k] < L) {
        v[k] = L;
      } else if (v[k] >= U) {
        v[k] = U - 1;
      }
    } else {
      dropped = true;
    }
    if (install) {
      if (L != ctx->ip.int_lb[i] && install_bound(ctx, e, i, c, MOD_INT_LB, L, lo_mark, up_mark)) return -2;
      if (U != ctx->ip.int_ub[i] && install_bound(ctx, e, i, c, MOD_INT_UB, U, lo_mark, up_mark)) return -2;
      if (binary_col(ctx, c) && (ctx->prelevel_tree & 0x80) && std::abs(o[k]) > 1e-4) {
        int r = bnb_cgraph_fixing(ctx, c, scratch, e);
        if (r < 0) return -1;
        cg_fixings += r;
      }
    }
    if (dropped) drop(k, count, cols, o, v);
    else ++k;
  }
  if (cg_fixings > 0) {
    for (int k = 0; k < *count;) {
      int i = tree_int_index(ctx, cols[k]);
      if (i < 0 || fixed(ctx, i)) drop(k, count, cols, o, v);
      else ++k;
    }
  }
  return before - *count;
}

int check_fixe_fracs(BnbContext *ctx, int *nf, int *nd, int32_t *cols, double *o, int32_t *v, int *unchanged,
                     int node, int *changed) {
  *changed = 0;
  int e = node == tree_top_node(ctx) ? -1 : node;
  // Markers and scratch from iwork (its head holds the driver's candidates;
  // the driver has sized it).
  int64_t ni = branch_ni(ctx);
  int32_t *lo_mark = ctx->iwork + 2 * ni, *up_mark = lo_mark + ni, *scratch = ctx->iwork + 4 * ni;
  const int32_t *lm = nullptr, *um = nullptr;
  if (e >= 0 && ctx->ip.n_bin < ctx->ip.n_int) {
    bnb_setup_node_markers(ctx, e, lo_mark, up_mark);
    lm = lo_mark;
    um = up_mark;
  }
  int base2 = ctx->ip.n_frac;
  int total = 0, r;
  do {
    int r1 = node_check_frac_list(ctx, e, nf, cols, o, v, lm, um, scratch);
    if (r1 == -2) return -2;
    if (r1 != 0) *changed = 1;
    if (r1 > 0) total += r1;
    r = r1;
    if (nd && *nd > 0 && r1 >= 0) {
      int r2 = node_check_frac_list(ctx, e, nd, cols + base2, o + base2, v + base2, lm, um, scratch);
      if (r2 == -2) return -2;
      if (r2 >= 0) {
        if (unchanged) *unchanged = 0;
        total += r2;
        r = r1 + r2;
      } else {
        r = r2;
      }
    }
  } while (r > 0);
  if (r < 0) return -1;
  if (total == 0 || std::min(1e-6, ctx->feas_tol) <= ctx->lp_dinf) return total;
  int f = bnb_try_fixe_on_tree_use_dual(ctx, ctx->lp_sol.reduced_costs, node, lm, um, ctx->lp_sol.dual_bound);
  if (f < 0) return -1;
  if (f == 0) return total;
  auto compact = [&](int *cnt, int32_t *c, double *oo, int32_t *vv) {
    for (int k = 0; k < *cnt;) {
      int i = tree_int_index(ctx, c[k]);
      bool out = i < 0 || fixed(ctx, i) ||
                 (vv[k] >= 0 && (vv[k] < ctx->ip.int_lb[i] || vv[k] >= ctx->ip.int_ub[i]));
      if (out) drop(k, cnt, c, oo, vv);
      else ++k;
    }
  };
  compact(nf, cols, o, v);
  if (nd) compact(nd, cols + base2, o + base2, v + base2);
  return total;
}
