// Node modifications: apply and undo of every modification kind on the three
// things that must stay consistent (the integer bounds of ipdata, the row
// activity bounds of lpdata and the working model), the deferred bound
// stacks, and node_constructLP, which moves the working LP from one node to
// another along the tree path. A failed change of the working model is
// recorded in ctx->tree_error so that the caller never solves an LP that does
// not match its node.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/bandb_pam.h"
#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;
constexpr int32_t kCoefModified = 0x80000;
constexpr int32_t kSkipFlag = 0x20;
constexpr int32_t kRowToEq = 0x20;

double glb(const BnbContext *ctx, int c) { return ctx->orig_lb ? ctx->orig_lb[c] : -kInf; }
double gub(const BnbContext *ctx, int c) { return ctx->orig_ub ? ctx->orig_ub[c] : kInf; }

// Integer value of a finite global bound (bounds of integer columns are
// integral; the small margin guards against representation noise).
int32_t int_of_ub(double u) { return u >= 2147483647.0 ? INT_BOUND_INF : (int32_t)std::floor(u + 1e-9); }
int32_t int_of_lb(double l) { return l <= -2147483648.0 ? INT_BOUND_MINF : (int32_t)std::ceil(l - 1e-9); }

double ub_value(int32_t v) { return v >= INT_BOUND_BIG ? kInf : (double)v; }
double lb_value(int32_t v) { return v <= INT_BOUND_MBIG ? -kInf : (double)v; }

int fail(BnbContext *ctx) {
  ctx->tree_error = 2015;
  return 2015;
}

int set_model_ub(BnbContext *ctx, int c, double v) {
  if (bnb_VQmodifyUpperBounds(ctx, 1, &c, &v)) return fail(ctx);
  return 0;
}

int set_model_lb(BnbContext *ctx, int c, double v) {
  if (bnb_VQmodifyLowerBounds(ctx, 1, &c, &v)) return fail(ctx);
  return 0;
}

bool is_fixed(const BnbContext *ctx, int k) { return ctx->ip.int_lb[k] == ctx->ip.int_ub[k]; }

bool skip_col(const BnbContext *ctx, int k) { return k < 0 || (ctx->ip.int_flags && (ctx->ip.int_flags[k] & kSkipFlag)); }

void unstack(int32_t *stack, int32_t *count, int c) {
  for (int q = 0; q < *count; ++q) {
    if (stack[q] == c) {
      stack[q] = stack[--*count];
      return;
    }
  }
}

// Brings the working model's upper (lower) bound of column c up to date,
// deferred through the stack or at once.
int push_bound(BnbContext *ctx, int c, int k, int deferred, bool upper) {
  uint8_t bit = upper ? 1 : 2;
  int32_t *stack = upper ? ctx->ub_stack : ctx->lb_stack;
  int32_t *count = upper ? &ctx->ub_stack_count : &ctx->lb_stack_count;
  if (deferred && tree_ensure_stacks(ctx) == 0) {
    stack = upper ? ctx->ub_stack : ctx->lb_stack;
    if (!(ctx->bound_stacked[k] & bit)) {
      stack[(*count)++] = c;
      ctx->bound_stacked[k] |= bit;
    }
    return 0;
  }
  if (ctx->bound_stacked && (ctx->bound_stacked[k] & bit)) {
    unstack(stack, count, c);
    ctx->bound_stacked[k] &= (uint8_t)~bit;
  }
  return upper ? set_model_ub(ctx, c, ub_value(ctx->ip.int_ub[k])) : set_model_lb(ctx, c, lb_value(ctx->ip.int_lb[k]));
}

// The two sides of an integer bound: "tighter" is min for an upper bound and
// max for a lower one.
struct BoundSide {
  bool upper;
  int32_t tighter(int32_t a, int32_t b) const { return upper ? std::min(a, b) : std::max(a, b); }
  int32_t &cur(BnbContext *ctx, int k) const { return upper ? ctx->ip.int_ub[k] : ctx->ip.int_lb[k]; }
  int32_t other(const BnbContext *ctx, int k) const { return upper ? ctx->ip.int_lb[k] : ctx->ip.int_ub[k]; }
  double global(const BnbContext *ctx, int c) const { return upper ? gub(ctx, c) : glb(ctx, c); }
  double global_other(const BnbContext *ctx, int c) const { return upper ? glb(ctx, c) : gub(ctx, c); }
  bool global_finite(double g) const { return upper ? g < INT_BOUND_BIG : g > INT_BOUND_MBIG; }
  int32_t global_int(double g) const { return upper ? int_of_ub(g) : int_of_lb(g); }
  // The new bound leaves no room between the bounds.
  bool crosses(int32_t nv, double other) const { return upper ? other > nv : nv > other; }
  // A record never reaches past the global bound.
  void clip_to_global(NodeModification *r, const BnbContext *ctx, int c) const {
    double g = global(ctx, c);
    if (!global_finite(g)) return;
    int32_t gi = global_int(g);
    r->new_value = tighter(r->new_value, gi);
    r->old_value = tighter(r->old_value, gi);
  }
  void update_rows(BnbContext *ctx, int c, int32_t from, int32_t to) const {
    if (upper) lpdata_update_row_ubound(&ctx->lp, c, from, to);
    else lpdata_update_row_lbound(&ctx->lp, c, from, to);
  }
};

int bound_apply(NodeModification *r, BnbContext *ctx, int deferred, int adjust, int *out, BoundSide sd) {
  *out = 0;
  int c = r->index;
  int k = tree_int_index(ctx, c);
  if (skip_col(ctx, k)) {
    if (c < 0 || c >= ctx->lp.ncols) return 0;
    double go = sd.global_other(ctx, c);
    if (sd.upper ? go - 0.1 > r->new_value : go + 0.1 < r->new_value) {
      *out = 1;
    } else if (adjust) {
      int32_t g = sd.global_int(sd.global(ctx, c));
      r->new_value = sd.tighter(r->new_value, g);
      r->old_value = sd.tighter(r->old_value, g);
    }
    return 0;
  }
  int32_t &bound = sd.cur(ctx, k);
  if (sd.crosses(r->new_value, sd.other(ctx, k))) *out = 1;
  if (is_fixed(ctx, k)) --ctx->fixed_ints;
  sd.clip_to_global(r, ctx, c);
  if (adjust) {
    r->old_value = sd.tighter(r->old_value, bound);
    r->new_value = sd.tighter(r->new_value, bound);
  }
  sd.update_rows(ctx, c, bound, r->new_value);
  bound = r->new_value;
  if (is_fixed(ctx, k)) ++ctx->fixed_ints;
  return push_bound(ctx, c, k, deferred, sd.upper);
}

int bound_undo(NodeModification *r, BnbContext *ctx, int deferred, int adjust, BoundSide sd) {
  int c = r->index;
  int k = tree_int_index(ctx, c);
  if (skip_col(ctx, k)) return 0;
  int32_t &bound = sd.cur(ctx, k);
  if (is_fixed(ctx, k)) --ctx->fixed_ints;
  sd.clip_to_global(r, ctx, c);
  if (adjust) r->new_value = sd.tighter(r->new_value, bound);
  sd.update_rows(ctx, c, bound, r->old_value);
  bound = r->old_value;
  if (is_fixed(ctx, k)) ++ctx->fixed_ints;
  return push_bound(ctx, c, k, deferred, sd.upper);
}

// ---- Row types, right-hand sides and cuts -----------------------------------

int set_row_type(BnbContext *ctx, int r, char type) {
  char t[2] = {type, 0};
  if (VQmodifyConstraintType(ctx->model, 1, &r, t)) return fail(ctx);
  return 0;
}

char own_row_type(const BnbContext *ctx, int r) {
  int s = ctx->lp.row_sense[r];
  if (s == 0 || (ctx->lp.row_flags && (ctx->lp.row_flags[r] & kRowToEq))) return 'E';
  if (s == 1) return 'L';
  if (s == -2) return 'N';
  return 'G';
}

// Cut number of a working row at or above the model's own rows, -1 for a
// model row or a row past the pool.
int cut_of_row(const BnbContext *ctx, int row) {
  int k = row - ctx->lp.nrows;
  return k >= 0 && k < cp_num_cuts(ctx->model) ? k : -1;
}

// A cut row is switched on or off in the cut pool; a model row gets its type.
int contype_apply(NodeModification *r, BnbContext *ctx) {
  int row = r->index;
  if (row < 0) return 0;
  if (row >= ctx->lp.nrows) {
    int k = cut_of_row(ctx, row);
    if (k >= 0 && VQsetCutsActive(ctx->model, 1, &k)) return fail(ctx);
    return 0;
  }
  char t = r->new_value == 1 ? 'L' : r->new_value == -1 ? 'G' : r->new_value == -2 ? 'N' : 'E';
  return set_row_type(ctx, row, t);
}

int contype_undo(NodeModification *r, BnbContext *ctx) {
  int row = r->index;
  if (row < 0) return 0;
  if (row >= ctx->lp.nrows) {
    int k = cut_of_row(ctx, row);
    if (k >= 0 && VQunsetCutsActive(ctx->model, 1, &k)) return fail(ctx);
    return 0;
  }
  return set_row_type(ctx, row, own_row_type(ctx, row));
}

// A branching cut switched on with the side of its son: right-hand side
// new_value, type 'L', 'G' or 'E'. Model rows are left alone.
int cut_side_apply(NodeModification *r, BnbContext *ctx, char type) {
  int k = cut_of_row(ctx, r->index);
  if (k < 0) return 0;
  double rhs = (double)r->new_value;
  if (VQmodifyCutsRHS(ctx->model, 1, &k, &rhs) || VQmodifyCutsType(ctx->model, 1, &k, &type) ||
      VQsetCutsActive(ctx->model, 1, &k))
    return fail(ctx);
  return 0;
}

int cut_side_undo(NodeModification *r, BnbContext *ctx) {
  int k = cut_of_row(ctx, r->index);
  if (k >= 0 && VQunsetCutsActive(ctx->model, 1, &k)) return fail(ctx);
  return 0;
}

double global_rhs(const BnbContext *ctx, int r) { return ctx->orig_rhs ? ctx->orig_rhs[r] : ctx->model->padB[r]; }

int set_rhs(BnbContext *ctx, int r, double v) {
  if (VQmodifyRHS(ctx->model, 1, &r, &v)) return fail(ctx);
  return 0;
}

int rhs_apply(NodeModification *r, BnbContext *ctx) {
  int row = r->index;
  if (row < 0 || row >= ctx->lp.nrows) return 0;
  int s = ctx->lp.row_sense[row];
  double g = global_rhs(ctx, row), v = r->new_value;
  if ((s == -1 && v > g) || (s == 1 && v < g)) return set_rhs(ctx, row, v);
  return 0;
}

int rhs_undo(NodeModification *r, BnbContext *ctx) {
  int row = r->index;
  if (row < 0 || row >= ctx->lp.nrows) return 0;
  int s = ctx->lp.row_sense[row];
  if (s != 1 && s != -1) return 0;
  double g = global_rhs(ctx, row);
  if (r->index2 == -1) {
    double v = s == -1 ? std::max((double)r->old_value, g) : std::min((double)r->old_value, g);
    return set_rhs(ctx, row, v);
  }
  if (ctx->model->padB[row] != g) return set_rhs(ctx, row, g);
  return 0;
}

// ---- Coefficients ---------------------------------------------------------------

int coef_row(const NodeModification *r) { return r->index2 >= 0 ? r->index2 : -(r->index2 + 1); }

// Coefficient of (row, col) in the working model; false when absent.
bool model_coef(const Model *m, int col, int row, double *v) {
  *v = 0;
  if (!m->paiAcols || col < 0 || col >= m->nVars) return false;
  int beg = m->paiAcols[col];
  int len = m->panAcols ? m->panAcols[col] : m->paiAcols[col + 1] - beg;
  for (int q = beg; q < beg + len; ++q) {
    if (m->paiArows[q] == row) {
      *v = m->padAcoef[q];
      return true;
    }
  }
  return false;
}

// Coefficient as loaded into the search (lpdata's column-wise matrix).
double loaded_coef(const BnbContext *ctx, int col, int row) {
  const lmat *a = ctx->lp.acol;
  if (!a || col < 0 || col >= a->nvec) {
    double v;
    model_coef(ctx->model, col, row, &v);
    return v;
  }
  for (int q = a->adjlist[col]; q < a->adjlist[col + 1]; ++q)
    if (a->ind[q] == row) return a->val[q];
  return 0;
}

int set_coef(BnbContext *ctx, int col, int row, double v) {
  if (VQmodifyAj(ctx->model, col, 1, &row, &v)) return fail(ctx);
  return 0;
}

int32_t *row_flag(BnbContext *ctx, int row) { return ctx->lp.row_flags ? &ctx->lp.row_flags[row] : nullptr; }

void mark_row(BnbContext *ctx, int row, bool on) {
  int32_t *f = row_flag(ctx, row);
  if (!f) return;
  if (on) *f |= kCoefModified;
  else *f &= ~kCoefModified;
}

bool row_marked(BnbContext *ctx, int row) {
  int32_t *f = row_flag(ctx, row);
  return f && (*f & kCoefModified);
}

// raise: kind 15 (takes effect when the new value is not below the current
// one); otherwise kind 16.
int coe_apply(NodeModification *r, BnbContext *ctx, int adjust, bool raise) {
  int row = coef_row(r);
  if (row < 0 || row >= ctx->lp.nrows) return 0;
  bool owns = r->index2 < 0;
  if (owns) mark_row(ctx, row, true);
  double v;
  bool present = model_coef(ctx->model, r->index, row, &v);
  double nv = mod_float(r->new_value);
  if (adjust) r->old_value = mod_word((float)v);
  if (present && (raise ? v > nv : v < nv)) {
    if (adjust) r->new_value = mod_word((float)v);
    return 0;
  }
  if (nv == v) return 0;
  if (!owns && !row_marked(ctx, row)) {
    r->index2 = -(row + 1);
    mark_row(ctx, row, true);
  }
  return set_coef(ctx, r->index, row, nv);
}

int coe_undo(NodeModification *r, BnbContext *ctx, int adjust, bool raise) {
  int row = coef_row(r);
  if (row < 0 || row >= ctx->lp.nrows) return 0;
  bool owned = r->index2 < 0;
  if (owned) mark_row(ctx, row, false);
  double e = loaded_coef(ctx, r->index, row);
  double old = mod_float(r->old_value);
  if (owned || (raise ? e >= old : old >= e)) {
    int rc = set_coef(ctx, r->index, row, e);
    mark_row(ctx, row, false);
    if (adjust) {
      r->old_value = mod_word((float)e);
      double nv = mod_float(r->new_value);
      if (raise ? e >= nv : e <= nv) {
        r->new_value = mod_word((float)e);
        r->index2 = row;
      }
    }
    return rc;
  }
  return set_coef(ctx, r->index, row, old);
}

// ---- Continuous bounds -------------------------------------------------------------

int cont_bound(NodeModification *r, BnbContext *ctx, bool upper, bool apply) {
  int c = r->index;
  if (c < 0 || c >= ctx->lp.ncols) return 0;
  double v = mod_float(apply ? r->new_value : r->old_value);
  if (upper) return set_model_ub(ctx, c, std::min(v, gub(ctx, c)));
  return set_model_lb(ctx, c, std::max(v, glb(ctx, c)));
}

// ---- GUB rows ------------------------------------------------------------------

int gub_walk(NodeModification *r, BnbContext *ctx, int deferred, int adjust, bool apply) {
  const lmat *a = ctx->lp.arow;
  int row = r->index2;
  if (!a || row < 0 || row >= a->nvec) return 0;
  double s = ((ctx->lp.row_class && ctx->lp.row_class[row] == 15) || ctx->lp.row_sense[row] == -1) ? -1 : 1;
  for (int q = a->adjlist[row]; q < a->adjlist[row + 1]; ++q) {
    int j = a->ind[q];
    if (j < 0) j = -j - 1;
    if (j == r->index) continue;
    NodeModification t{};
    t.index = j;
    int inf = 0;
    if (s * a->val[q] > 0) {
      t.kind = MOD_INT_UB;
      t.old_value = 1;
      t.new_value = 0;
      if (apply) upperbound_apply(&t, ctx, deferred, adjust, &inf);
      else upperbound_undo(&t, ctx, deferred, adjust);
    } else {
      t.kind = MOD_INT_LB;
      t.old_value = 0;
      t.new_value = 1;
      if (apply) lowerbound_apply(&t, ctx, deferred, adjust, &inf);
      else lowerbound_undo(&t, ctx, deferred, adjust);
    }
  }
  return 0;
}

// Decodes a BinNode entry into a bound record; false for a row entry.
bool bin_record(const BnbContext *ctx, int entry, NodeModification *t) {
  *t = NodeModification{};
  if (entry >= ctx->lp.ncols) return false;
  if (entry >= 0) {
    t->kind = MOD_INT_LB;
    t->index = entry;
    t->old_value = 0;
    t->new_value = 1;
  } else {
    t->kind = MOD_INT_UB;
    t->index = -(entry + 1);
    t->old_value = 1;
    t->new_value = 0;
  }
  return true;
}

bool slack_row_fixable(const BnbContext *ctx, int row) {
  if (row < 0 || row >= ctx->lp.nrows) return row >= ctx->lp.nrows;  // cut rows
  int s = ctx->lp.row_sense[row];
  return (s == 1 || s == -1) && !(ctx->lp.row_flags && (ctx->lp.row_flags[row] & kRowToEq));
}

int undo_bin_entry(BnbContext *ctx, int entry, int deferred, int adjust) {
  NodeModification t;
  if (!bin_record(ctx, entry, &t)) {
    int row = entry - ctx->lp.ncols;
    if (!slack_row_fixable(ctx, row)) return 0;
    t.index = row;
    return contype_undo(&t, ctx);
  }
  return t.kind == MOD_INT_LB ? lowerbound_undo(&t, ctx, deferred, adjust) : upperbound_undo(&t, ctx, deferred, adjust);
}

}  // namespace

int tree_ensure_stacks(BnbContext *ctx) {
  int need = std::max(ctx->ip.n_int, 1);
  if (ctx->bound_stacked && ctx->stack_cap >= need) return 0;
  int32_t *u = ctx->ub_stack, *l = ctx->lb_stack;
  uint8_t *m = ctx->bound_stacked;
  if (tree_realloc(&u, (uint64_t)need)) return 2001;
  ctx->ub_stack = u;
  if (tree_realloc(&l, (uint64_t)need)) return 2001;
  ctx->lb_stack = l;
  if (tree_realloc(&m, (uint64_t)need)) return 2001;
  for (int k = ctx->bound_stacked ? ctx->stack_cap : 0; k < need; ++k) m[k] = 0;
  ctx->bound_stacked = m;
  ctx->stack_cap = need;
  return 0;
}

int upperbound_apply(NodeModification *r, BnbContext *ctx, int deferred, int adjust, int *out) {
  return bound_apply(r, ctx, deferred, adjust, out, BoundSide{true});
}

int lowerbound_apply(NodeModification *r, BnbContext *ctx, int deferred, int adjust, int *out) {
  return bound_apply(r, ctx, deferred, adjust, out, BoundSide{false});
}

int upperbound_undo(NodeModification *r, BnbContext *ctx, int deferred, int adjust) {
  return bound_undo(r, ctx, deferred, adjust, BoundSide{true});
}

int lowerbound_undo(NodeModification *r, BnbContext *ctx, int deferred, int adjust) {
  if (r->index < 0) {
    // A switched-on binary recorded as -(c+1): back to lower bound 0 at once.
    int c = -(r->index + 1);
    int k = tree_int_index(ctx, c);
    if (skip_col(ctx, k)) return 0;
    if (is_fixed(ctx, k)) --ctx->fixed_ints;
    lpdata_update_row_lbound(&ctx->lp, c, 1, 0);
    ctx->ip.int_lb[k] = 0;
    if (is_fixed(ctx, k)) ++ctx->fixed_ints;
    return push_bound(ctx, c, k, 0, false);
  }
  return bound_undo(r, ctx, deferred, adjust, BoundSide{false});
}

int apply_bin_node_modification(int bin, BnbContext *ctx, int deferred, int adjust, int *infeasible) {
  int entry = ctx->nodes.bin_nodes[bin].entry;
  NodeModification t;
  if (!bin_record(ctx, entry, &t)) {
    int row = entry - ctx->lp.ncols;
    if (slack_row_fixable(ctx, row)) {
      t.index = row;
      t.new_value = 0;
      contype_apply(&t, ctx);
    }
    return 0;
  }
  int c = t.index;
  if (glb(ctx, c) == gub(ctx, c)) return 0;
  int inf = 0;
  if (t.kind == MOD_INT_LB) lowerbound_apply(&t, ctx, deferred, adjust, &inf);
  else upperbound_apply(&t, ctx, deferred, adjust, &inf);
  if (infeasible) *infeasible += inf;
  return (adjust && t.old_value == t.new_value) ? 1 : 0;
}

int apply_bin_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust) {
  int total = 0;
  int prev = -1;
  int b = node->bin_list;
  while (b >= 0) {
    int next = ctx->nodes.bin_nodes[b].next;
    if (apply_bin_node_modification(b, ctx, deferred, adjust, &total)) {
      if (prev < 0) node->bin_list = next;
      else ctx->nodes.bin_nodes[prev].next = next;
      node_free_binNode(&ctx->nodes, b);
    } else {
      prev = b;
    }
    b = next;
  }
  return total;
}

int undo_bin_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust) {
  int rc = 0;
  for (int b = node->bin_list; b >= 0; b = ctx->nodes.bin_nodes[b].next) {
    int r = undo_bin_entry(ctx, ctx->nodes.bin_nodes[b].entry, deferred, adjust);
    if (r && !rc) rc = r;
  }
  return rc;
}

int apply_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int chain) {
  int total = 0;
  if (chain) total += apply_bin_modification(node, ctx, deferred, adjust);
  // Roots apply their own record too, as undo undoes it: a contra node
  // heading a tree of its own then carries its bound like any other node.
  NodeModification *r = &node->mod;
  int inf = 0;
  switch (r->kind) {
    case MOD_INT_UB:
      upperbound_apply(r, ctx, deferred, adjust, &inf);
      total += inf;
      break;
    case MOD_INT_LB:
      lowerbound_apply(r, ctx, deferred, adjust, &inf);
      total += inf;
      break;
    case MOD_RHS: rhs_apply(r, ctx); break;
    case MOD_GUB: gub_walk(r, ctx, deferred, adjust, true); break;
    case MOD_CONTYPE: contype_apply(r, ctx); break;
    case MOD_CONT_UB: cont_bound(r, ctx, true, true); break;
    case MOD_CONT_LB: cont_bound(r, ctx, false, true); break;
    case MOD_COEF_GE: coe_apply(r, ctx, adjust, true); break;
    case MOD_COEF_LE: coe_apply(r, ctx, adjust, false); break;
    case MOD_CUT_LE: cut_side_apply(r, ctx, 'L'); break;
    case MOD_CUT_GE: cut_side_apply(r, ctx, 'G'); break;
    case MOD_CUT_EQ: cut_side_apply(r, ctx, 'E'); break;
    default: break;  // 0 and 6
  }
  return total;
}

int undo_modification(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int chain) {
  NodeModification *r = &node->mod;
  int rc = 0;
  switch (r->kind) {
    case MOD_INT_UB: rc = upperbound_undo(r, ctx, deferred, adjust); break;
    case MOD_INT_LB: rc = lowerbound_undo(r, ctx, deferred, adjust); break;
    case MOD_RHS: rc = rhs_undo(r, ctx); break;
    case MOD_GUB: rc = gub_walk(r, ctx, deferred, adjust, false); break;
    case MOD_CONTYPE: rc = contype_undo(r, ctx); break;
    case MOD_CONT_UB: rc = cont_bound(r, ctx, true, false); break;
    case MOD_CONT_LB: rc = cont_bound(r, ctx, false, false); break;
    case MOD_COEF_GE: rc = coe_undo(r, ctx, adjust, true); break;
    case MOD_COEF_LE: rc = coe_undo(r, ctx, adjust, false); break;
    case MOD_CUT_LE:
    case MOD_CUT_GE:
    case MOD_CUT_EQ: rc = cut_side_undo(r, ctx); break;
    default: break;
  }
  if (chain) {
    int r2 = undo_bin_modification(node, ctx, deferred, adjust);
    if (r2 && !rc) rc = r2;
  }
  return rc;
}

int undo_bin_modification_j(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int col) {
  int rc = 0;
  for (int b = node->bin_list; b >= 0; b = ctx->nodes.bin_nodes[b].next) {
    int e = ctx->nodes.bin_nodes[b].entry;
    int c = e >= ctx->lp.ncols ? e : (e >= 0 ? e : -(e + 1));
    if (c != col) continue;
    int r = undo_bin_entry(ctx, e, deferred, adjust);
    if (r && !rc) rc = r;
  }
  return rc;
}

int undo_modification_j(BnbNode *node, BnbContext *ctx, int deferred, int adjust, int chain, int col) {
  int rc = 0;
  NodeModification *r = &node->mod;
  if (r->index == col) {
    if (r->kind == MOD_INT_UB) rc = upperbound_undo(r, ctx, deferred, adjust);
    else if (r->kind == MOD_INT_LB) rc = lowerbound_undo(r, ctx, deferred, adjust);
  }
  if (chain) {
    int r2 = undo_bin_modification_j(node, ctx, deferred, adjust, col);
    if (r2 && !rc) rc = r2;
  }
  return rc;
}

namespace {

// Sends the stacked columns of one side whose bound differs from the working
// model's to the model in one call; 0 or 2015 (the stack is then kept).
int flush_stack(BnbContext *ctx, double *buffer, bool upper) {
  const Model *m = ctx->model;
  int32_t *stack = upper ? ctx->ub_stack : ctx->lb_stack;
  int32_t *count = upper ? &ctx->ub_stack_count : &ctx->lb_stack_count;
  const double *model_bound = upper ? m->padU : m->padL;
  uint8_t bit = upper ? 1 : 2;
  int n = ctx->lp.ncols, cnt = 0;
  for (int q = 0; q < *count; ++q) {
    int c = stack[q];
    if (c < 0 || c >= n) continue;
    int k = ctx->ip.int_index[c];
    if (k < 0) continue;
    ctx->bound_stacked[k] &= (uint8_t)~bit;
    double v = upper ? std::min(ub_value(ctx->ip.int_ub[k]), gub(ctx, c)) : std::max(lb_value(ctx->ip.int_lb[k]), glb(ctx, c));
    if (model_bound && model_bound[c] == v) continue;
    stack[cnt] = c;
    buffer[cnt++] = v;
  }
  *count = cnt;
  if (!cnt) return 0;
  int rc = upper ? bnb_VQmodifyUpperBounds(ctx, cnt, stack, buffer) : bnb_VQmodifyLowerBounds(ctx, cnt, stack, buffer);
  return rc ? fail(ctx) : 0;
}

}  // namespace

int bnb_update_bounds_stack(BnbContext *ctx, double *buffer) {
  if (!ctx->bound_stacked) return 0;
  std::vector<double> own;
  if (!buffer) {
    own.resize(std::max(ctx->stack_cap, 1));
    buffer = own.data();
  }
  if (flush_stack(ctx, buffer, false) || flush_stack(ctx, buffer, true)) return 2015;
  ctx->lb_stack_count = 0;
  ctx->ub_stack_count = 0;
  return 0;
}

// ---- Moving the working LP between nodes ------------------------------------------

namespace {

int root_of(BnbContext *ctx, int v, int64_t limit) {
  for (int64_t s = 0; tnode(ctx, v)->parent >= 0; ++s) {
    if (s > limit) return -1;
    v = tnode(ctx, v)->parent;
  }
  return v;
}

// The walk from p to t: nodes on p's side are undone (unless dry), nodes on
// t's side are collected into list (or only counted). Returns the number of
// nodes to apply, or -1 when the links do not lead to a meeting node.
int64_t walk(BnbContext *ctx, int p, int t, bool dry, int32_t *list, int64_t *undone) {
  int64_t napp = 0, nund = 0;
  int64_t limit = 2 * (int64_t)ctx->nodes.used + 4;
  auto par = [&](int v) { return tnode(ctx, v)->parent; };
  auto dep = [&](int v) { return tnode(ctx, v)->depth; };
  auto app = [&](int v) {
    if (!dry) list[napp] = v;
    ++napp;
  };
  auto und = [&](int v) {
    if (!dry) undo_modification(tnode(ctx, v), ctx, 1, 1, 1);
    ++nund;
  };
  int rp = root_of(ctx, p, limit), rt = root_of(ctx, t, limit);
  if (rp < 0 || rt < 0) return -1;
  int P = p, T = t;
  if (rp != rt) {
    // Different trees: undo p's whole path, apply t's whole path.
    for (; P >= 0; P = par(P)) und(P);
    for (; T >= 0; T = par(T)) app(T);
    *undone = nund;
    return napp;
  }
  int64_t steps = 0;
  while (T >= 0 && P >= 0 && dep(T) > dep(P)) {
    app(T);
    T = par(T);
  }
  while (P >= 0 && T >= 0 && dep(P) > dep(T)) {
    und(P);
    P = par(P);
  }
  while (P != T) {
    if (P < 0 || T < 0 || ++steps > limit) return -1;
    while (T != P && par(T) >= 0 && dep(par(T)) == dep(T)) {
      app(T);
      T = par(T);
    }
    while (P != T && par(P) >= 0 && dep(par(P)) == dep(P)) {
      und(P);
      P = par(P);
    }
    if (P == T) break;
    app(T);
    T = par(T);
    und(P);
    P = par(P);
  }
  *undone = nund;
  return napp;
}

}  // namespace

int node_constructLP(int p, int t, BnbContext *ctx, int *infeasible) {
  if (infeasible) *infeasible = -1;
  int saved_error = ctx->tree_error;
  ctx->tree_error = 0;
  int rc = 0;
  if (p >= 0 && t >= 0 && p != t && p < ctx->nodes.used && t < ctx->nodes.used) {
    int64_t undone = 0;
    int64_t need = walk(ctx, p, t, true, nullptr, &undone);
    if (need < 0) {
      ctx->tree_error = saved_error ? saved_error : 2015;
      return 2015;
    }
    if (ctx->iwork_size < need + 1) {
      int64_t add = std::max<int64_t>(1000, 2 * (need + 1 - ctx->iwork_size));
      if (tree_grow_iwork(ctx, ctx->iwork_size + add)) {
        ctx->tree_error = saved_error;
        return 2001;
      }
    }
    int64_t n = walk(ctx, p, t, false, ctx->iwork, &undone);
    for (int64_t q = n - 1; q >= 0; --q) {
      int v = ctx->iwork[q];
      BnbNode *nd = tnode(ctx, v);
      int inf = apply_modification(nd, ctx, 1, 1, 1);
      if (infeasible && *infeasible < 0) {
        bool crossed = false;
        if (nd->mod.kind == MOD_INT_UB || nd->mod.kind == MOD_INT_LB) {
          int k = tree_int_index(ctx, nd->mod.index);
          crossed = k >= 0 && ctx->ip.int_ub[k] < ctx->ip.int_lb[k];
        }
        if (inf > 0 || crossed) *infeasible = v;
      }
    }
  }
  if (bnb_update_bounds_stack(ctx, ctx->dwork && ctx->dwork_size >= ctx->stack_cap ? ctx->dwork : nullptr)) rc = 2015;
  if (ctx->tree_error) rc = 2015;
  if (!ctx->tree_error) ctx->tree_error = saved_error;
  int level = (ctx->model && ctx->model->BandBPam) ? ctx->model->BandBPam->mip_printlevel : 0;
  VQlogmod(ctx->model, level > 10, "\nApplied node specific modifications, current:%d, prev:%d, num_infeas:%d", t, p,
           infeasible ? *infeasible : -1);
  return rc;
}
