// Comparison rules of the open-node heaps (node-selection rules): each says
// whether node a must leave the heap before node b. They read only the two
// node records and the pool and search record, and allocate nothing.
#include <algorithm>
#include <cmath>

#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

constexpr int kContinue = -1;

struct Cmp {
  const BnbNode *a, *b;
  const NodePool *pool;
  const BnbContext *ctx;
  double h, g;

  Cmp(const BnbNode *a_, const BnbNode *b_, const NodePool *p) : a(a_), b(b_), pool(p), ctx(p->owner) {
    h = ctx ? ctx->relopttol : 1e-6;
    g = ctx ? ctx->global_bound : -1e30;
  }

  static bool branch_kind(const BnbNode *n) { return n->mod.kind == MOD_INT_UB || n->mod.kind == MOD_INT_LB; }
  int int_index(int c) const {
    if (c < 0 || !pool->int_index) return -1;
    if (ctx && c >= ctx->lp.ncols) return -1;
    return pool->int_index[c];
  }
  double A(const BnbNode *n) const { return std::fabs(n->branch_frac); }
  double E(const BnbNode *n) const { return n->bound + n->est_degradation; }

  int benign_last() const {
    bool ba = a->flags & NODE_BENIGN, bb = b->flags & NODE_BENIGN;
    if (ba != bb) return ba ? 0 : 1;
    return kContinue;
  }

  // Between two sons of one parent on the same column with equal bounds, the
  // one whose branch holds the incumbent's value comes first.
  int incumbent_side(bool gate) const {
    if (!gate || !ctx || !branch_kind(a) || !branch_kind(b)) return kContinue;
    int c = a->mod.index;
    if (c != b->mod.index || int_index(c) < 0 || a->parent != b->parent || a->bound != b->bound) return kContinue;
    if (!tree_has_incumbent(ctx) || !ctx->model || !ctx->model->mipsol || !ctx->model->mipsol->padX) return kContinue;
    double x = ctx->model->mipsol->padX[c];
    auto holds = [x](const BnbNode *n) {
      return (n->mod.kind == MOD_INT_UB && n->mod.new_value >= x) || (n->mod.kind == MOD_INT_LB && x >= n->mod.new_value);
    };
    if (holds(b)) return 0;
    if (holds(a)) return 1;
    return kContinue;
  }

  int frac_margin() const {
    int m = std::min(a->num_frac, b->num_frac);
    int margin = m < 25 ? 5 : 15;
    if (a->num_frac < b->num_frac - margin) return 1;
    if (b->num_frac < a->num_frac - margin) return 0;
    return kContinue;
  }

  int gub_orientation() const {
    if (!ctx || !ctx->gub_of_col || !branch_kind(a) || !branch_kind(b)) return kContinue;
    int c = a->mod.index;
    if (c < 0 || c != b->mod.index || c >= ctx->lp.ncols) return kContinue;
    int gc = ctx->gub_of_col[c];
    if (gc == 0) return kContinue;
    return a->mod.kind == MOD_INT_LB ? (gc > 0) : (gc < 0);
  }

  int dir_tiebreak() const {
    bool w = A(a) > A(b);
    switch (pool->branch_dir) {
      case 0:
      case 3: return w;
      case 1:
        if (a->mod.kind != MOD_INT_LB) return 0;
        if (b->mod.kind != MOD_INT_LB) return 1;
        return w;
      case 2:
        if (a->mod.kind == MOD_INT_LB) return 0;
        if (b->mod.kind == MOD_INT_LB) return 1;
        return w;
      default: return 0;
    }
  }

  int branch_rule() const { return ctx ? ctx->branchrule : 0; }
  double cutoff() const { return ctx ? ctx->prune_obj : 1e30; }
};

#define RETURN_IF_DECIDED(expr)  \
  do {                           \
    int r_ = (expr);             \
    if (r_ != kContinue) return r_; \
  } while (0)

}  // namespace

int node_smallestBound(const BnbNode *a, const BnbNode *b, const NodePool *pool) {
  Cmp k(a, b, pool);
  int bd = pool->branch_dir;
  RETURN_IF_DECIDED(k.incumbent_side(bd == 3 || (bd == 0 && std::fabs(a->bound - k.g) < k.h * (std::fabs(k.g) + 1))));
  double t = std::min(k.h, 1e-8) * (std::max(std::fabs(a->bound), std::fabs(b->bound)) + 1);
  if (std::fabs(a->bound - b->bound) > t) return a->bound < b->bound;
  if (a->num_frac != b->num_frac && k.branch_rule() == 2) return a->num_frac < b->num_frac;
  bool near = std::min(a->bound, b->bound) <= pool->cmp_offset + t;
  bool favoured = (a->depth < b->depth && near) || (a->depth > b->depth && !near);
  bool disfavoured = (a->depth < b->depth && !near) || (a->depth > b->depth && near);
  if (!disfavoured) {
    if ((a->depth > b->depth + 10 && !near) || (b->depth > a->depth + 10 && near)) return 1;
    RETURN_IF_DECIDED(k.frac_margin());
    if (a->depth == b->depth && k.int_index(a->mod.index) >= 0) RETURN_IF_DECIDED(k.gub_orientation());
  } else {
    if ((a->depth < b->depth - 10 && !near) || (b->depth < a->depth - 10 && near)) return 0;
    RETURN_IF_DECIDED(k.frac_margin());
  }
  if (favoured) return 1;
  return k.dir_tiebreak();
}

int node_depthfirst_smallestBound(const BnbNode *a, const BnbNode *b, const NodePool *pool) {
  Cmp k(a, b, pool);
  if (a->depth > b->depth) return 1;
  if (a->depth < b->depth) return 0;
  int bd = pool->branch_dir;
  RETURN_IF_DECIDED(k.incumbent_side(bd == 3 || (bd == 0 && std::fabs(a->bound - k.g) < k.h * (std::fabs(k.g) + 1))));
  if (a->bound < b->bound) return 1;
  if (a->bound > b->bound) return 0;
  if (a->num_frac != b->num_frac && k.branch_rule() == 2) return a->num_frac < b->num_frac;
  RETURN_IF_DECIDED(k.frac_margin());
  if (k.int_index(a->mod.index) >= 0) RETURN_IF_DECIDED(k.gub_orientation());
  return k.dir_tiebreak();
}

int node_largestBound(const BnbNode *a, const BnbNode *b, const NodePool *pool) {
  Cmp k(a, b, pool);
  RETURN_IF_DECIDED(k.benign_last());
  int bd = pool->branch_dir;
  RETURN_IF_DECIDED(k.incumbent_side(bd == 3 || (bd == 0 && std::fabs(a->bound - k.g) <= k.h)));
  double co = k.cutoff();
  if (co < 1e30) {
    double T = co - 50 * (std::fabs(co) + 1) * std::max(1e-6, std::min(k.h, 1e-4));
    if (a->bound >= T && T > b->bound) return 0;
    if (b->bound >= T && T > a->bound) return 1;
  }
  if (a->depth == b->depth && (a->bound > b->bound || (a->bound == b->bound && k.A(a) > k.A(b))))
    return k.dir_tiebreak();
  if (std::fabs(a->bound - b->bound) < k.h * (std::fabs(k.g) + 1)) return a->depth > b->depth;
  return a->bound > b->bound;
}

int node_smallestBound2(const BnbNode *a, const BnbNode *b, const NodePool *pool) {
  Cmp k(a, b, pool);
  RETURN_IF_DECIDED(k.benign_last());
  int bd = pool->branch_dir;
  RETURN_IF_DECIDED(k.incumbent_side(bd == 3 || (bd == 0 && std::fabs(a->bound - k.g) < k.h)));
  if (a->bound != b->bound) return a->bound < b->bound;
  if (!Cmp::branch_kind(a) || !Cmp::branch_kind(b) || a->mod.index < 0 || b->mod.index < 0) return 0;
  if (a->depth > b->depth) return 0;
  if (a->depth < b->depth) return 1;
  if (a->mod.index == b->mod.index) RETURN_IF_DECIDED(k.gub_orientation());
  return k.dir_tiebreak();
}

int node_bestEstimate(const BnbNode *a, const BnbNode *b, const NodePool *pool) {
  Cmp k(a, b, pool);
  RETURN_IF_DECIDED(k.benign_last());
  RETURN_IF_DECIDED(k.incumbent_side(pool->branch_dir == 3));
  double ea = k.E(a), eb = k.E(b);
  if (ea != eb) return ea < eb;
  if (a->depth > b->depth) return 1;
  if (a->depth < b->depth) return 0;
  if (!(k.A(a) > k.A(b))) return 0;
  return k.dir_tiebreak();
}

int node_worstEstimate(const BnbNode *a, const BnbNode *b, const NodePool *pool) {
  Cmp k(a, b, pool);
  RETURN_IF_DECIDED(k.benign_last());
  double ea = k.E(a), eb = k.E(b);
  if (ea != eb) return ea > eb;
  if (a->depth < b->depth || (a->depth == b->depth && k.A(a) > k.A(b))) return k.dir_tiebreak();
  return 0;
}

NodeCompareFn node_compare_for_mode(int mode) {
  switch (mode) {
    case 1: return node_depthfirst_smallestBound;
    case 2: return node_largestBound;
    case 5:
    case 6: return node_bestEstimate;
    case 7: return node_worstEstimate;
    default: return node_smallestBound;
  }
}
