// Strong checks: integer bound changes that strong branching and cutoff
// branching find (or can find cheaply) installed at a tree node, so they hold
// in its subtree, or globally at the top. One rule installs a bound; the
// three checks differ in where their bounds come from: the tightening of the
// columns of a list, the GUB rows of a column that was just fixed, and a list
// of bound pairs implied by both sides of a candidate.
#include <algorithm>
#include <cmath>

#include "bnb/branch/branch.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

bool binary_col(const BnbContext *ctx, int c) {
  return ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[c] == 0 && ctx->orig_ub[c] == 1;
}

bool fixed_at_node(const BnbContext *ctx, int i) { return ctx->ip.int_lb[i] == ctx->ip.int_ub[i]; }

}  // namespace

int install_int_bound(BnbContext *ctx, int e, int c, int kind, int32_t b, int32_t *cgwork, int cg_global,
                      int *count) {
  int i = tree_int_index(ctx, c);
  if (i < 0) return 0;
  bool lower = kind == MOD_INT_LB;
  int32_t cur = lower ? ctx->ip.int_lb[i] : ctx->ip.int_ub[i];
  if (!binary_col(ctx, c)) {
    if (e >= 0 && tnode(ctx, e)->mod.index == c && tnode(ctx, e)->mod.kind == kind) {
      BnbNode *en = tnode(ctx, e);
      int32_t keep_old = en->mod.old_value;
      en->mod.new_value = b;
      en->mod.old_value = cur;
      apply_modification(en, ctx, 0, 0, 0);
      en->mod.old_value = keep_old;
      ++*count;
      return 0;
    }
    int r = -1;
    if (make_node_mod_bound(e, lower ? 0 : 1, c, b, ctx, &r, -1e30, 1, 0, 1, e >= 0 ? 1 : 0)) return -2;
    if (e < 0) {
      tnode(ctx, r)->parent = -1;
      node_free_Node(&ctx->nodes, r);
      if (ctx->orig_lb && ctx->orig_ub) {
        if (lower) ctx->orig_lb[c] = std::max(ctx->orig_lb[c], (double)b);
        else ctx->orig_ub[c] = std::min(ctx->orig_ub[c], (double)b);
      }
    }
    ++*count;
    return 0;
  }
  int bn;
  if (node_get_freebinNode(&ctx->nodes, &bn)) return -2;
  ctx->nodes.bin_nodes[bn].entry = lower ? c : -(c + 1);
  ctx->nodes.bin_nodes[bn].next = -1;
  apply_bin_node_modification(bn, ctx, 0, 0, nullptr);
  if (e < 0) {
    node_free_binNode(&ctx->nodes, bn);
    if (lower) ctx->orig_lb[c] = 1;
    else ctx->orig_ub[c] = 0;
  } else {
    ctx->nodes.bin_nodes[bn].next = tnode(ctx, e)->bin_list;
    tnode(ctx, e)->bin_list = bn;
  }
  ++*count;
  if ((ctx->prelevel_tree & 0x80) && cgwork && (e >= 0 || cg_global)) {
    int r = bnb_cgraph_fixing(ctx, c, cgwork, e);
    if (r < 0) return -1;
    *count += r;
  }
  return 0;
}

int strong_check_frac_list(BnbContext *ctx, int node, int skip, int count, const int32_t *cols, int32_t *cgwork) {
  int changes = 0;
  for (int q = 0; q < count; ++q) {
    if (q == skip) continue;
    int j = cols[q];
    int i = tree_int_index(ctx, j);
    if (j < 0 || i < 0 || fixed_at_node(ctx, i)) continue;
    int32_t lo = ctx->ip.int_lb[i], hi = ctx->ip.int_ub[i], extra = 0;
    int code = bnb_ip_fix_j(ctx, j, 0, &lo, &hi, &extra);
    if (code == 0) continue;
    if (code < 0) return -1;
    int r = 0;
    if (lo != ctx->ip.int_lb[i]) r = install_int_bound(ctx, node, j, MOD_INT_LB, lo, cgwork, 0, &changes);
    if (r == 0 && hi != ctx->ip.int_ub[i]) r = install_int_bound(ctx, node, j, MOD_INT_UB, hi, cgwork, 0, &changes);
    if (r) return r;
  }
  return changes;
}

int strong_check_gub_rows_invar(BnbContext *ctx, int col, int node, int32_t *cgwork, int *list_len, int32_t *list) {
  const lpdata &lp = ctx->lp;
  int k = tree_int_index(ctx, col);
  if (k < 0 || !lp.acol || !lp.arow || !lp.row_class || col >= lp.acol->nvec) return 0;
  const double tau = ctx->inttol;
  const double *x = ctx->lp_sol.primal;
  const double *rhs = ctx->orig_rhs ? ctx->orig_rhs : (ctx->model ? ctx->model->padB : nullptr);
  if (!x || !rhs) return 0;
  int count = 0;
  int first_listed = list_len ? *list_len : 0;
  auto fractional = [&](int j) { return x[j] >= tau && x[j] <= 1 - tau; };
  for (int p = lp.acol->adjlist[col]; p < lp.acol->adjlist[col + 1]; ++p) {
    int r = lp.acol->ind[p];
    double a = lp.acol->val[p];
    if (r < 0 || r >= lp.nrows) continue;
    int cls = (unsigned char)lp.row_class[r], sense = lp.row_sense[r];
    bool eq_row = sense == 0 && (cls == 1 || cls == 3 || cls == 15);
    bool ineq_row = (sense == 1 || sense == -1) && (cls == 3 || cls == 15);
    if (!eq_row && !ineq_row) continue;
    double w = (cls == 15 || sense == -1) ? -1 : 1;
    bool saturated = false;
    if (cls == 1 && sense == 0) {
      double L = w * rhs[r];
      int pos = 0, nonpos = 0;
      for (int q = lp.arow->adjlist[r]; q < lp.arow->adjlist[r + 1]; ++q) {
        int j = lp.arow->ind[q];
        double aj = lp.arow->val[q];
        int ij = tree_int_index(ctx, j);
        if (ij < 0) L -= w * aj * (ctx->orig_lb ? ctx->orig_lb[j] : 0);
        else if (fixed_at_node(ctx, ij)) L -= w * aj * ctx->ip.int_lb[ij];
        else if (w * aj > 0) ++pos;
        else ++nonpos;
      }
      bool go_fix = true;
      if (nonpos > 0) {
        if (pos > 0) go_fix = false;
        else w = -w, L = -L;
      }
      if (go_fix) {
        if (std::fabs(L) <= ctx->zero_tol) saturated = true;
        else if (L < -0.5) return -1;
      }
    } else {
      saturated = (w * a < 0 && ctx->ip.int_ub[k] == 0) || (w * a > 0 && ctx->ip.int_lb[k] == 1);
    }
    if (saturated) {
      for (int q = lp.arow->adjlist[r]; q < lp.arow->adjlist[r + 1]; ++q) {
        int j = lp.arow->ind[q];
        int ij = tree_int_index(ctx, j);
        if (ij < 0 || fixed_at_node(ctx, ij) || !fractional(j)) continue;
        int rc = w * lp.arow->val[q] > 0 ? install_int_bound(ctx, node, j, MOD_INT_UB, 0, cgwork, 0, &count)
                                          : install_int_bound(ctx, node, j, MOD_INT_LB, 1, cgwork, 0, &count);
        if (rc) {
          for (int t = first_listed; list_len && t < *list_len; ++t) ctx->col_mark[list[t]] = 0;
          return rc;
        }
      }
      continue;
    }
    if (!list || !list_len || !ctx->col_mark) continue;
    int best = -1;
    double bd = 0;
    for (int q = lp.arow->adjlist[r]; q < lp.arow->adjlist[r + 1]; ++q) {
      int j = lp.arow->ind[q];
      int ij = tree_int_index(ctx, j);
      if (ij < 0 || fixed_at_node(ctx, ij) || ctx->col_mark[j] || !fractional(j)) continue;
      double d = std::min(x[j], 1 - x[j]);
      if (cls == 1 ? (best < 0 || d > bd) : (best < 0 || (d > 0.1 && d < bd))) best = j, bd = d;
    }
    if (best >= 0) {
      list[*list_len] = best;
      ++*list_len;
      ctx->col_mark[best] = *list_len;
    }
  }
  for (int t = first_listed; list_len && t < *list_len; ++t) ctx->col_mark[list[t]] = 0;
  return count;
}

int change_bounds_list(BnbContext *ctx, int count, const int32_t *ints, const int32_t *bounds, int node,
                       int32_t *cgwork, int *err) {
  int changes = 0;
  for (int k = 0; k < count; ++k) {
    int q = ints[k];
    if (q < 0 || q >= ctx->ip.n_int) continue;
    int j = ctx->ip.int_cols[q];
    int32_t L = ctx->ip.int_lb[q], U = ctx->ip.int_ub[q];
    int32_t lo = bounds[2 * k], hi = bounds[2 * k + 1];
    if (!(lo > L || hi < U)) continue;
    lo = std::max(lo, L);
    hi = std::min(hi, U);
    int r = 0;
    if (lo != L) r = install_int_bound(ctx, node, j, MOD_INT_LB, lo, cgwork, 1, &changes);
    if (r == 0 && hi != U) r = install_int_bound(ctx, node, j, MOD_INT_UB, hi, cgwork, 1, &changes);
    if (r == -1) return -1;
    if (r == -2) {
      *err = 2001;
      return changes;
    }
  }
  return changes;
}
