// Pseudocosts: their seeding after the root LP, the tree update from a
// child's bound against its parent's, the strong-branching update from trial
// objectives, the structural estimates of two problem classes and the pick of
// the candidates with the largest estimates.
#include <algorithm>
#include <cmath>

#include "bnb/tree/tree_alloc.h"
#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/bandb_pam.h"
#include "clib/base/model.h"

namespace {

constexpr int32_t kUpLearned = 0x1, kDownLearned = 0x2;

// Reference value and cap of an update: with an incumbent (or a user cutoff)
// the gap to it bounds the pseudocost.
bool reference(const BnbContext *ctx, double *zr, float *cap) {
  double z = 1e30;
  if (ctx->search_status == 3 || ctx->search_status == 4) z = ctx->prune_obj;
  else if (ctx->cutoff_mode) z = ctx->cutoff_obj * ctx->lp.obj_sign;
  if (z >= 1e30) {
    *zr = 1e30;
    *cap = 1e20f;
    return false;
  }
  *zr = z;
  *cap = (float)std::min(1000 * std::fabs(ctx->global_bound - z), 1e20);
  return true;
}

void record_last(float *last, int i, float g) {
  if (!last) return;
  if (last[2 * i + 1] >= 0) last[2 * i] = last[2 * i + 1];
  last[2 * i + 1] = g;
}

}  // namespace

int tree_ensure_pseudocost_arrays(BnbContext *ctx) {
  int n = std::max(ctx->ip.n_int, 1);
  ipdata &ip = ctx->ip;
  if (!ip.pc_up_last && tree_calloc(&ip.pc_up_last, 2 * (uint64_t)n)) return 2001;
  if (!ip.pc_down_last && tree_calloc(&ip.pc_down_last, 2 * (uint64_t)n)) return 2001;
  if (!ip.pc_up_count && tree_calloc(&ip.pc_up_count, (uint64_t)n)) return 2001;
  if (!ip.pc_down_count && tree_calloc(&ip.pc_down_count, (uint64_t)n)) return 2001;
  return 0;
}

void tree_set_score_weights(BnbContext *ctx) {
  double w = 6.25;
  if (ctx->model && ctx->model->BandBPam) w = ctx->model->BandBPam->mip_pseudocost_weigt;
  if (ctx->pseudocost_rule == 1) {
    ctx->score_w_min = 6.25;
    ctx->score_w_max = 0;
  } else if (ctx->pseudocost_rule == 2) {
    ctx->score_w_min = 0;
    ctx->score_w_max = 6.25;
  } else {
    ctx->score_w_max = 6.25 / std::max(w, 1.0);
    ctx->score_w_min = w * 6.25 / std::max(w, 1.0);
  }
  if (ctx->sb_deep_weight <= 0) ctx->sb_deep_weight = 0.5;
}

void bnb_init_Pseudo_cost(BnbContext *ctx) {
  ipdata &ip = ctx->ip;
  tree_set_score_weights(ctx);
  if (!ip.pcost_up || !ip.pcost_dn) return;
  bool arrays = tree_ensure_pseudocost_arrays(ctx) == 0;
  const double *rc = ctx->lp_sol.reduced_costs;
  for (int i = 0; i < ip.n_int; ++i) {
    int j = ip.int_cols[i];
    if (!ctx->rc_ready || !ctx->rc_up || !ctx->rc_dn) {
      float v = rc ? (float)std::fabs(rc[j]) : 0.0f;
      ip.pcost_up[i] = ip.pcost_dn[i] = v;
    } else {
      ip.pcost_up[i] = std::fabs(ctx->rc_dn[j]);
      ip.pcost_dn[i] = std::fabs(ctx->rc_up[j]);
    }
    if (arrays) {
      ip.pc_up_count[i] = ip.pc_down_count[i] = 0;
      ip.pc_up_last[2 * i] = ip.pc_up_last[2 * i + 1] = -1.0f;
      ip.pc_down_last[2 * i] = ip.pc_down_last[2 * i + 1] = -1.0f;
    }
  }
}

void node_update_pseudocosts(int node, BnbContext *ctx, int status) {
  if (node < 0 || node >= ctx->nodes.used) return;
  const BnbNode *n = tnode(ctx, node);
  int kind = n->mod.kind;
  if ((kind != MOD_INT_LB && kind != MOD_INT_UB) || n->parent < 0) return;
  int col = n->mod.index < 0 ? -n->mod.index - 1 : n->mod.index;
  int i = tree_int_index(ctx, col);
  if (i < 0 || !ctx->ip.pcost_up || !ctx->ip.int_flags) return;
  double zr;
  float cap;
  bool ref = reference(ctx, &zr, &cap);
  double pbound = tnode(ctx, n->parent)->bound;
  float dp = ref ? (float)std::fabs(pbound - zr) : 1e20f;
  float gb = ref ? (float)std::fabs(ctx->global_bound - zr) : 1e20f;
  bool up = kind == MOD_INT_LB;
  int32_t bit = up ? kUpLearned : kDownLearned;
  float *pc = up ? &ctx->ip.pcost_up[i] : &ctx->ip.pcost_dn[i];
  float *last = up ? ctx->ip.pc_up_last : ctx->ip.pc_down_last;
  double h = ctx->sb_deep_weight > 0 ? ctx->sb_deep_weight : 0.5, mu = 1, A = 0;
  double g = 0;
  bool observe = true;
  if (!(ctx->ip.int_flags[i] & bit)) {
    if (status == -1) {
      if (!ref) return;
      if (n->depth <= 10) cap *= 2;
    }
    h = 1;
    ctx->ip.int_flags[i] |= bit;
  } else if (status == -1) {
    observe = false;
    g = 0;
    A = ref ? gb : std::fabs(n->bound) / 10 + 1;
    int range = ctx->ip.int_ub[i] - ctx->ip.int_lb[i];
    mu = range <= 20 ? 2 : 1;
  }
  if (observe) {
    double delta = n->bound - pbound;
    double f = std::max(1e-5, (double)n->branch_frac);
    g = delta / f;
    if (ref) {
      if (dp > 0.01 * (std::fabs(zr) + 1)) g = cap * delta / dp / f;
      else if (dp < 1e-6 * (std::fabs(zr) + 1)) g = 10 * delta / f;
    }
  }
  float gf = (float)g;
  if (!(gf >= -1e-8f)) gf = 0;  // also drops a NaN
  record_last(last, i, gf);
  double v = ((1 - h) * (A + *pc) + h * gf) * mu;
  *pc = (float)std::min<double>(cap, v);
}

void node_update_pseudocosts2(BnbContext *ctx, int i, int status, int down, double z_parent, double z_child,
                              double dist, double weight) {
  (void)status;
  if (i < 0 || i >= ctx->ip.n_int || !ctx->ip.pcost_up || !ctx->ip.int_flags) return;
  double zr;
  float cap;
  reference(ctx, &zr, &cap);
  float w = (float)weight;
  int32_t bit = down ? kDownLearned : kUpLearned;
  if (!(ctx->ip.int_flags[i] & bit)) {
    w = 1;
    ctx->ip.int_flags[i] |= bit;
  }
  float g = (float)(std::fabs(z_child - z_parent) / std::max(1e-5, dist));
  if (!(g >= -1e-8f)) g = 0;
  if (g / (std::fabs(z_parent) + 1) < 1e-9) w = std::max(w, 0.999f);
  float *pc = down ? &ctx->ip.pcost_dn[i] : &ctx->ip.pcost_up[i];
  record_last(down ? ctx->ip.pc_down_last : ctx->ip.pc_up_last, i, g);
  *pc = std::min(cap, w * g + (1 - w) * *pc);
  int32_t *count = down ? ctx->ip.pc_down_count : ctx->ip.pc_up_count;
  if (count) ++count[i];
}

void node_calculate_psoudo_estimates(BnbContext *ctx, int n, const int32_t *cols, const double *x) {
  ipdata &ip = ctx->ip;
  if (!ip.est_up || !ip.est_down) return;
  for (int i = 0; i < ip.n_int; ++i) {
    if (ip.int_flags) ip.int_flags[i] &= ~0x300;
    ip.est_up[i] = ip.est_down[i] = 0;
  }
  if (ctx->prob_class != 10 && ctx->prob_class != 11) return;
  if (!ctx->col_mark || !x) return;
  ip.est_valid = 1;
  int nc = ctx->lp.ncols;
  auto cost = [&](int j) { return lpdata_obj_coef(&ctx->lp, j) * ctx->lp.obj_sign; };
  for (int k = 0; k < n; ++k) {
    int c = cols[k];
    int i = tree_int_index(ctx, c);
    if (i < 0) continue;
    ctx->col_mark[c] = 1;
    double kc = cost(c);
    ip.est_up[i] = (float)((1 - x[c]) * kc);
    ip.est_down[i] = (float)(-kc * x[c]);
    if (ip.int_flags) ip.int_flags[i] |= 0x300;
  }
  auto switch_of = [&](int code, int *col, bool *complemented) {
    int s = std::abs(code) - 1;
    if (code == 0 || s >= 2 * nc) return false;
    *complemented = s >= nc;
    *col = *complemented ? s - nc : s;
    return true;
  };
  auto literal_unfixed = [&](int col, bool comp) {
    int i = tree_int_index(ctx, col);
    double lo = i >= 0 ? ip.int_lb[i] : (ctx->orig_lb ? ctx->orig_lb[col] : 0);
    double up = i >= 0 ? ip.int_ub[i] : (ctx->orig_ub ? ctx->orig_ub[col] : 1);
    return comp ? !(lo >= 1) : !(up <= 0);
  };
  if (ctx->vub_switch) {
    bool two = ctx->prob_class == 10 && ctx->vub_switch2;
    for (int e = 0; e < nc; ++e) {
      if (ctx->col_mark[e]) continue;
      double ke = cost(e);
      if (std::fabs(ke) <= 1e-10) continue;
      int codes[2] = {ctx->vub_switch[e], two ? ctx->vub_switch2[e] : 0};
      int cnt = two ? 2 : 1;
      if (two) {
        bool all = true;
        for (int q = 0; q < cnt; ++q) {
          int col;
          bool comp;
          if (switch_of(codes[q], &col, &comp) && !literal_unfixed(col, comp)) all = false;
        }
        if (!all) continue;
      }
      double xe = x[e], ue = ctx->orig_ub ? ctx->orig_ub[e] : 1e30;
      for (int q = 0; q < cnt; ++q) {
        int col;
        bool comp;
        if (!switch_of(codes[q], &col, &comp)) continue;
        int j = tree_int_index(ctx, col);
        if (j < 0 || !ctx->col_mark[col] || !literal_unfixed(col, comp)) continue;
        if (ue < 1e30) ip.est_up[j] += (float)(std::min(ke, 0.0) * (ue - xe));
        ip.est_down[j] -= (float)(xe * ke);
      }
    }
  }
  for (int k = 0; k < n; ++k)
    if (cols[k] >= 0 && cols[k] < nc) ctx->col_mark[cols[k]] = 0;
}

void find_best_est_up_dn(BnbContext *ctx, int n, const int32_t *cols, int *a, int *b) {
  *a = *b = -1;
  ipdata &ip = ctx->ip;
  if (!ip.est_valid || n <= 0 || !ip.est_up) return;
  float ba = 0, bb = 0;
  for (int k = 0; k < n; ++k) {
    int i = tree_int_index(ctx, cols[k]);
    if (i < 0) continue;
    if (ip.est_down[i] > ba) ba = ip.est_down[i], *a = k;
    if (ip.est_up[i] > bb) bb = ip.est_up[i], *b = k;
  }
}
