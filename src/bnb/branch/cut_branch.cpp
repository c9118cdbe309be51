// Branching on more than one column: the bound a variable branch implies in
// one son on a switch binary or on the slack column of the branched
// column's row, inserted above that son. Branching on a group sum of integer
// columns declines until the cut pool can hold the branching rows.
#include <algorithm>
#include <cmath>

#include "bnb/branch/branch.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

constexpr int32_t kRowToEq = 0x20, kRowGe = 0x80, kRowLe = 0x100;
constexpr int32_t kColSlackMarked = 0x100, kColNonlinear = 0x10, kColSlack = 0x80;

// Inserts above son a record carrying one modification; 1, or -1 when no
// record is left.
int insert_above_son(BnbContext *ctx, int son, int8_t kind, int col, int32_t old_value, int32_t new_value) {
  int h;
  if (node_get_freeNode(&ctx->nodes, &h)) return -1;
  BnbNode *hn = tnode(ctx, h);
  node_initialize(hn, nullptr, tnode(ctx, son)->depth, &ctx->nodes);
  hn->flags |= NODE_INSERTED;
  hn->mod.kind = kind;
  hn->mod.index = col;
  hn->mod.old_value = old_value;
  hn->mod.new_value = new_value;
  node_insert_parent(son, h, ctx, 0);
  return 1;
}

// The slack column's bound implied in son by the branch on j: w bounds the
// activity that row r loses or gains when x_j moves (D = |a_rj / a_rw| per
// unit). Upper bound max(glob_lb(w) + D, 0), or, when w has no upper side
// to bound, the mirror lower bound min(glob_ub(w) - D, 0).
int slack_bound_node(BnbContext *ctx, int j, int r, int son, bool second) {
  const lpdata &lp = ctx->lp;
  const lmat *A = lp.arow;
  Model *m = ctx->model;
  int w = -1;
  double arw = 0, arj = 0;
  for (int q = A->adjlist[r]; q < A->adjlist[r + 1]; ++q) {
    int c = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
    if (c == j) arj = A->val[q];
    if (w < 0 && c != j && lp.col_flags && (lp.col_flags[c] & kColSlack)) w = c, arw = A->val[q];
  }
  if (w < 0 || arw == 0) return 0;
  double gl = ctx->orig_lb[w], gu = ctx->orig_ub[w];
  if (gl > -1e30 && gu < 1e30) return 0;
  double D = std::fabs(arj / arw);
  int32_t flags = lp.row_flags[r];
  if (!((arw < 0 && (flags & kRowGe)) || (arw > 0 && (flags & kRowLe)))) return 0;
  if (m->padU[w] >= 1e30) {
    double value = std::max(gl + D, 0.0);
    if (value < 1e8) {
      float f = (float)value;
      if (f < value) f += 1e-6f;
      return insert_above_son(ctx, son, MOD_CONT_UB, w, mod_word(1e30f), mod_word(f));
    }
  }
  if (m->padL[w] <= -1e30) {
    double value = gu >= 1e30 ? 0.0 : std::min(gu - D, 0.0);
    if (value > -1e8) {
      float f = (float)value;
      if (second ? f > value + ctx->inttol : f > value) f -= 1e-6f;
      return insert_above_son(ctx, son, MOD_CONT_LB, w, mod_word(-1e30f), mod_word(f));
    }
  }
  return 0;
}

}  // namespace

// Branching on a group sum needs branching rows in the cut pool; until the
// pool holds them, no group is proposed.
int check_cut_branch_use_obj(BnbContext *, int, double, double, int, int *, int *) { return 0; }

int check_eks_slack_branch(BnbContext *ctx, int j, int first, int second) {
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols;
  if (j < 0 || j >= n || !ctx->orig_lb || !ctx->orig_ub) return 0;
  // 1. A switch binary forced on in one son.
  if (ctx->vub_switch && tree_int_index(ctx, j) >= 0) {
    int code = ctx->vub_switch[j];
    int w = std::abs(code) - 2 * n - 1;
    int k = tree_int_index(ctx, w);
    if (std::abs(code) > 2 * n && w >= 0 && w < n && k >= 0 && ctx->ip.int_lb[k] == 0)
      return insert_above_son(ctx, code > 0 ? first : second, MOD_INT_LB, w, 0, 1);
  }
  // 2. The slack column of the column's only row of one direction.
  if (!lp.col_flags || !(lp.col_flags[j] & kColSlackMarked) || (lp.col_flags[j] & kColNonlinear)) return 0;
  if (!(ctx->orig_lb[j] > INT_BOUND_MBIG && ctx->orig_ub[j] < INT_BOUND_BIG)) return 0;
  if (!lp.acol || !lp.arow || !lp.row_flags || j >= lp.acol->nvec || !ctx->model) return 0;
  int pos_row = -1, neg_row = -1, npos = 0, nneg = 0;
  for (int p = lp.acol->adjlist[j]; p < lp.acol->adjlist[j + 1]; ++p) {
    int r = lp.acol->ind[p];
    double a = lp.acol->val[p];
    if (r < 0 || r >= lp.nrows || a == 0) continue;
    int32_t f = lp.row_flags[r];
    int sense = lp.row_sense[r];
    if (sense == -2) continue;
    if ((f & kRowToEq) || (sense == 0 && !(f & (kRowGe | kRowLe)))) return 0;
    int orient = (f & kRowGe) ? -1 : (f & kRowLe) ? 1 : sense;
    if (a * orient > 0) ++npos, pos_row = r;
    else if (a * orient < 0) ++nneg, neg_row = r;
  }
  double sc = ctx->lp.obj_sign * ctx->model->padC[j];
  if (nneg == 1 && sc > 1e-6 && (lp.row_flags[neg_row] & (kRowGe | kRowLe)))
    return slack_bound_node(ctx, j, neg_row, first, false);
  if (npos == 1 && sc <= -1e-6 && (lp.row_flags[pos_row] & (kRowGe | kRowLe)))
    return slack_bound_node(ctx, j, pos_row, second, true);
  return 0;
}
