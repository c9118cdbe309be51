// Node-bound services: upward propagation of a node's bound into its
// ancestors and the global bound, bound repair when a node dies, rounding of
// bounds up to the objective lattice, the bound of the trees other than the
// current one, the linking rows of semicontinuous columns, and the bound
// wrappers on the working model.
#include <algorithm>
#include <cmath>

#include "bnb/mip_solve.h"
#include "bnb/tree/tree_internal.h"
#include "varko.h"

namespace {

constexpr double kInf = 1e30;

bool has_first(const BnbNode *n) { return (n->flags & NODE_HAS_FIRST) && n->first_child >= 0; }
bool has_second(const BnbNode *n) { return (n->flags & NODE_HAS_SECOND) && n->second_child >= 0; }

// A lattice step is usable when it is a positive multiple of 0.001.
bool valid_step(double s) {
  double k = s * 1000.0;
  return k > 0 && k < 2147483647.0 && k == (double)(int32_t)k;
}

// The lattice origin in the internal sense: the objective constant plus the
// cost of the columns that were fixed when the step was found. Without that
// cost the lattice would be shifted and rounding could cut off optima, so
// nothing is rounded until it is known.
bool lattice_origin(const BnbContext *ctx, double *c0) {
  if (!ctx->obj_step_const_set) return false;
  *c0 = (ctx->lp.obj_const + ctx->obj_step_const) * ctx->lp.obj_sign;
  return true;
}

// Smallest non-negative integer combination of a and b that is not below e
// (e > 0); e itself when the search would be too long.
double smallest_combination_ge(double a, double b, double e) {
  if (!(a > 0) || !(b > 0)) return e;
  double big = std::max(a, b), small = std::min(a, b);
  double imax = std::ceil(e / big);
  if (imax > 1e6) return e;
  double best = kInf;
  for (double i = 0; i <= imax; i += 1) {
    double rest = e - i * big;
    double j = rest > 0 ? std::ceil(rest / small - 1e-9) : 0;
    double v = i * big + j * small;
    if (v < e - 1e-9 * (std::fabs(e) + 1)) v += small;
    best = std::min(best, v);
  }
  return best;
}

}  // namespace

int bound_updateLocalBounds(BnbContext *ctx, int node, int *candidate, double x) {
  *candidate = -1;
  bool parts = ctx->n_trees > 0 && ctx->tree_prune_obj && ctx->current_tree >= 0;
  double T = parts ? ctx->tree_prune_obj[ctx->current_tree] : ctx->prune_obj;
  int a = tnode(ctx, node)->parent;
  while (a >= 0) {
    BnbNode *A = tnode(ctx, a);
    if (has_first(A)) x = std::min(x, tnode(ctx, A->first_child)->bound);
    if (has_second(A)) x = std::min(x, tnode(ctx, A->second_child)->bound);
    if (x <= A->bound) return 0;
    if (x >= T * (1 - ctx->relopttol)) *candidate = a;
    A->bound = std::clamp(x, -kInf, kInf);
    a = A->parent;
  }
  if (!parts) {
    if (x > ctx->global_bound) {
      bnb_update_global_bound(ctx, nullptr, 0, 0, 0, 6, x, -1.0);
      return 1;
    }
    return 0;
  }
  int t = ctx->current_tree;
  if (ctx->tree_bound && x > ctx->tree_bound[t]) {
    ctx->tree_bound[t] = x;
    if (ctx->tree_status && ctx->tree_obj && (ctx->tree_status[t] == 3 || ctx->tree_status[t] == 4))
      ctx->tree_bound[t] = std::min(ctx->tree_bound[t], ctx->lp.obj_sign * ctx->tree_obj[t]);
    return 1;
  }
  return 0;
}

int bound_dead_updateLocalBounds(BnbContext *ctx, int node, int *candidate) {
  *candidate = -1;
  int d = node;
  for (;;) {
    int p = tnode(ctx, d)->parent;
    if (p < 0) break;
    const BnbNode *P = tnode(ctx, p);
    bool other = (has_first(P) && P->first_child != d) || (has_second(P) && P->second_child != d);
    if (other) break;
    d = p;
  }
  if (d != node) *candidate = d;
  int p = tnode(ctx, d)->parent;
  if (p < 0) return 0;
  BnbNode *P = tnode(ctx, p);
  if (has_first(P) && P->first_child != d) P->bound = tnode(ctx, P->first_child)->bound;
  else if (has_second(P) && P->second_child != d) P->bound = tnode(ctx, P->second_child)->bound;
  return 0;
}

double bnb_local_bound_obj(BnbContext *ctx, double b) {
  if (std::fabs(b) > 1e8) return b;
  double c0;
  if (!lattice_origin(ctx, &c0)) return b;
  double d = b - c0;
  if (std::fabs(d) > 1e8) return b;
  double r = b;
  double s = ctx->obj_unit;
  if (ctx->obj_improve_step > 0 && valid_step(s)) {
    double dd = d - (std::fabs(d) + 1) * 1e-6;
    double t = std::max(1e-4, ctx->inttol);
    double q = dd / s;
    double k = dd >= 0 ? std::trunc(q) : std::trunc(q - t);
    double m = (q - t > k) ? k + 1 : k;
    r = std::max(b, c0 + m * s);
  }
  if (ctx->ip.obj_lattice_on) {
    double base = (ctx->lp.obj_const + ctx->ip.obj_lattice_shift) * ctx->lp.obj_sign;
    double e = b - base;
    if (e > 0) {
      double o = smallest_combination_ge(ctx->ip.obj_step_a, ctx->ip.obj_step_b, e);
      if (o > e) r = std::max(r, base + o);
    }
  }
  return r;
}

double bnb_local_bound_obj_objstep(BnbContext *ctx, double b, double s) {
  if (std::fabs(b) > 1e8 || !valid_step(s)) return b;
  double c0;
  if (!lattice_origin(ctx, &c0)) return b;
  double d = b - c0;
  if (std::fabs(d) > 1e8) return b;
  double t = std::max(1e-4, ctx->inttol);
  double q = d / s;
  double k = d >= 0 ? std::trunc(q) : std::trunc(q - t);
  double m = (q - t > k) ? k + 1 : k;
  return std::max(b, c0 + m * s);
}

double bnb_global_bound_obj(BnbContext *ctx, double b) {
  double s = ctx->obj_unit;
  double c0;
  if (!(ctx->obj_improve_step > 0) || !valid_step(s) || !lattice_origin(ctx, &c0)) return b;
  double d = b - c0;
  double q = d / s;
  double t = std::max(1e-4, ctx->inttol);
  double m;
  if (d >= 0) {
    m = std::trunc(q);
  } else {
    double k = std::trunc(q - t);
    m = k > q + t ? k - 1 : k;
  }
  return std::max(b, c0 + m * s);
}

double bnb_cal_non_tree_objbound(BnbContext *ctx, int part) {
  if (ctx->n_trees <= 0 || !ctx->tree_bound) return 0;
  double v = (ctx->lp.obj_const + ctx->tree_obj_const) * ctx->lp.obj_sign;
  for (int t = 0; t < ctx->n_trees; ++t)
    if (t != part) v += ctx->tree_bound[t];
  return v;
}

void bnb_setup_sc_constrains(BnbContext *ctx) {
  if (!ctx->lp.row_flags || !ctx->model) return;
  for (int i = 0; i < ctx->lp.nrows; ++i) {
    int s = ctx->lp.row_sense[i];
    if ((ctx->lp.row_flags[i] & 0x20) && (s == 1 || s == -1)) {
      char t[2] = {'E', 0};
      VQmodifyConstraintType(ctx->model, 1, &i, t);
    }
  }
}

int bnb_restore_sc_constrains(BnbContext *ctx) {
  if (!ctx->lp.row_flags || !ctx->model) return 0;
  int changed = 0;
  for (int i = 0; i < ctx->lp.nrows; ++i) {
    int s = ctx->lp.row_sense[i];
    if ((ctx->lp.row_flags[i] & 0x20) && (s == 1 || s == -1)) {
      char t[2] = {s == 1 ? 'L' : 'G', 0};
      VQmodifyConstraintType(ctx->model, 1, &i, t);
      changed = 1;
    }
  }
  return changed;
}

int bnb_VQmodifyLowerBounds(BnbContext *ctx, int n, int *cols, double *vals) {
  if (!ctx || !ctx->model) return 2010;
  return bnb_modify_col_bounds(ctx->model, n, cols, vals, true);
}

int bnb_VQmodifyUpperBounds(BnbContext *ctx, int n, int *cols, double *vals) {
  if (!ctx || !ctx->model) return 2010;
  return bnb_modify_col_bounds(ctx->model, n, cols, vals, false);
}
