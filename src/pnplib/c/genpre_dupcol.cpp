// General presolve: duplicate and dominated columns. Columns with entries in
// the same rows and proportional coefficients act on the constraints as one
// variable. Where their costs are in the same proportion too, one column is
// merged into another whose bounds widen to cover both; otherwise, when a
// column's bound is implied by its rows, every column of the group that is
// dearer per unit of the shared contribution lies at a bound in every
// optimum and is fixed there.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pnplib/c/genpre.h"

namespace {

bool fin28(double v) { return v > -GP_BIG && v < GP_BIG; }

bool live_row(const GenPresolveContext *ctx, int i) {
  return !(ctx->lp.rflag[i] & (GP_RF_DELETED | GP_RF_NONLIN));
}

// First active entry of column j.
double first_coef(const GenPresolveContext *ctx, int j) {
  for (const GpEnt &e : ctx->lp.col[j])
    if (e.val != 0.0 && !(ctx->lp.rflag[e.idx] & GP_RF_DELETED)) return e.val;
  return 0.0;
}

int store_dup_col(GenPresolveContext *ctx, poststack *stack, int j, int k, double alpha) {
  int *ip = get_post_stack_ispace(stack, 3);
  double *dp = ip ? get_post_stack_rspace(stack, 6) : nullptr;
  if (!dp) return 0;
  ip[0] = j;
  ip[1] = k;
  ip[2] = GENPRE_REC_DUP_COL;
  dp[0] = ctx->cost[j];
  dp[1] = ctx->lb[j];
  dp[2] = ctx->ub[j];
  dp[3] = ctx->lb[k];
  dp[4] = ctx->ub[k];
  dp[5] = alpha;
  return 1;
}

// Which bounds of column j its rows leave binding.
void relax_bounds(const GenPresolveContext *ctx, int j, bool *lbind, bool *ubind) {
  const double l = ctx->lb[j], u = ctx->ub[j];
  double bestU = u, bestL = l;
  bool gotU = false, gotL = false;
  for (const GpEnt &e : ctx->lp.col[j]) {
    const double a = e.val;
    if (!live_row(ctx, e.idx) || std::fabs(a) <= 1e-8) continue;
    GpRowAct s;
    genpre_row_act(ctx, e.idx, &s);
    if (s.cnt < s.nlo && s.cnt < s.nup) continue;
    double L = 0, U = 0;
    bool hl, hu;
    genpre_implied_by_row(ctx, e.idx, j, a, &hl, &L, &hu, &U);
    if (hu && U <= bestU && (!fin28(l) || std::fabs(a * l) < 1e16)) bestU = U, gotU = true;
    if (hl && L >= bestL && (!fin28(u) || std::fabs(a * u) < 1e16)) bestL = L, gotL = true;
  }
  *lbind = !(l <= -GP_BIG || gotL);
  *ubind = !(u >= GP_BIG || gotU);
}

struct Key {
  int j;
  double key;
};

// Keys of a parallel group sorted by cost per unit of the shared
// contribution, ties by column index.
std::vector<Key> sorted_keys(const GenPresolveContext *ctx, const std::vector<int> &g) {
  const double sig = ctx->lp.objsense;
  std::vector<Key> keys;
  for (int j : g) keys.push_back({j, ctx->cost[j] * sig / first_coef(ctx, j)});
  std::sort(keys.begin(), keys.end(), [](const Key &x, const Key &y) {
    if (std::fabs(x.key - y.key) > 1e-10) return x.key < y.key;
    return x.j < y.j;
  });
  return keys;
}

// Merges each column into its next active successor in key order when their
// costs are in the proportion of their coefficients. 0, 1 or 3.
int merge_duplicates(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<Key> &keys) {
  const double sig = ctx->lp.objsense, tol = ctx->tol0;
  bool changed = false;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int j = keys[i].j;
    if (ctx->colcnt[j] < 0) continue;
    size_t t = i + 1;
    while (t < keys.size() && ctx->colcnt[keys[t].j] < 0) ++t;
    if (t == keys.size()) break;
    const int k = keys[t].j;
    const double rho = first_coef(ctx, j) / first_coef(ctx, k);
    if (std::fabs((ctx->cost[j] - ctx->cost[k] * rho) * sig) > tol) continue;
    const double lj = ctx->lb[j], uj = ctx->ub[j], lk = ctx->lb[k], uk = ctx->ub[k];
    double nl, nu;
    if (rho >= 0) {
      nl = fin28(lj) && fin28(lk) ? rho * lj + lk : -GP_INF;
      nu = fin28(uj) && fin28(uk) ? rho * uj + uk : GP_INF;
    } else {
      nl = fin28(uj) && fin28(lk) ? rho * uj + lk : -GP_INF;
      nu = fin28(lj) && fin28(uk) ? rho * lj + uk : GP_INF;
    }
    if (!store_dup_col(ctx, stack, j, k, rho)) return 3;
    --st->ncols;
    st->nnz -= ctx->colcnt[j];
    genpre_mark_col(ctx, j);
    ctx->colcnt[j] = -1;
    genpre_set_bounds(ctx, k, nl, nu);
    if (ctx->cstat && ctx->cstat[j] >= 0) ctx->cstat[k] = ctx->cstat[j];
    changed = true;
  }
  return changed ? 1 : 0;
}

// Fixes the columns that a column with a redundant bound dominates in cost.
// 0, 1, 3 or -2.
int fix_dominated(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<Key> &keys) {
  const double sig = ctx->lp.objsense, tol = ctx->tol0;
  bool changed = false;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int p = keys[i].j;
    if (ctx->colcnt[p] < 0) continue;
    const double w = first_coef(ctx, p);
    bool Lb, Ub;
    relax_bounds(ctx, p, &Lb, &Ub);
    for (int pass = 0; pass < 2; ++pass) {
      size_t from, to;
      if (pass == 0) {
        if (!((!Lb && w > 0) || (!Ub && w < 0)) || i < 2) continue;
        from = 0, to = i - 1;
      } else {
        if (!((!Ub && w > 0) || (!Lb && w < 0))) continue;
        from = i + 1, to = keys.size();
      }
      for (size_t s = from; s < to && ctx->colcnt[p] >= 0; ++s) {
        const int k = keys[s].j;
        if (ctx->colcnt[k] < 0) continue;
        const double rho = w / first_coef(ctx, k);
        const double D = (ctx->cost[p] - ctx->cost[k] * rho) * sig;
        double at;
        bool dropUpper;
        if (!Ub && rho > 0 && D < -tol) at = ctx->lb[k], dropUpper = true;
        else if (!Lb && rho > 0 && D > tol) at = ctx->ub[k], dropUpper = false;
        else if (!Lb && rho < 0 && D > tol) at = ctx->lb[k], dropUpper = false;
        else if (!Ub && rho < 0 && D < -tol) at = ctx->ub[k], dropUpper = true;
        else continue;
        if (!fin28(at)) return -2;
        if (dropUpper && ctx->ub[p] < GP_INF) {
          genpre_set_bounds(ctx, p, ctx->lb[p], GP_INF);
          relax_bounds(ctx, p, &Lb, &Ub);
        } else if (!dropUpper && ctx->lb[p] > -GP_INF) {
          genpre_set_bounds(ctx, p, -GP_INF, ctx->ub[p]);
          relax_bounds(ctx, p, &Lb, &Ub);
        }
        if (ctx->cstat && ctx->cstat[k] >= 0) ctx->cstat[p] = ctx->cstat[k];
        const double l = ctx->lb[k], u = ctx->ub[k];
        genpre_set_bounds(ctx, k, at, at);
        if (!genpre_remove_fixe(ctx, stack, k, st, -1, -1, l, u, 0, -1)) return 3;
        changed = true;
      }
    }
  }
  return changed ? 1 : 0;
}

// Merging, then dominated columns, over one group in key order. 0, 1, 3, -2.
int merge_and_fix(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<int> &g) {
  const std::vector<Key> keys = sorted_keys(ctx, g);
  bool changed = false;
  for (int step = 0; step < 2; ++step) {
    const int r = step == 0 ? merge_duplicates(ctx, stack, st, keys) : fix_dominated(ctx, stack, st, keys);
    if (r < 0 || r == 3) return r;
    if (r) changed = true;
  }
  return changed ? 1 : 0;
}

// Moves bound room between the remaining columns of a group by cost: the
// group only shows its rows z = sum x_k / v_k, so where the rows force z up
// (down) the cheapest (dearest) columns carry the change first. Columns
// that end fixed are removed and leave `cols`. 0, 1 or 3.
int check_dup_sub(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, std::vector<int> &cols,
                  std::vector<double> &v) {
  GenPresolveLp &lp = ctx->lp;
  const double sig = lp.objsense, ft = ctx->tol, tol = ctx->tol0;
  const int nu = static_cast<int>(cols.size());
  bool hasE = false, hasF = false;
  double E = -GP_INF, F = GP_INF;
  for (const GpEnt &e : lp.col[cols[0]]) {
    if (e.val == 0.0 || !live_row(ctx, e.idx)) continue;
    GpRowAct s;
    genpre_row_act(ctx, e.idx, &s);
    for (int k = 0; k < nu; ++k) genpre_act_without(ctx, cols[k], genpre_coef(ctx, e.idx, cols[k]), &s);
    const int rest = s.cnt - nu;
    const double a0 = e.val;
    // a0 z = b - (the rest, slack included): at most rlo, at least rup.
    auto upper = [&](double z) { if (!hasF || z < F) F = z, hasF = true; };
    auto lower = [&](double z) { if (!hasE || z > E) E = z, hasE = true; };
    if (s.nlo == rest) a0 > 0 ? upper(s.rlo / a0) : lower(s.rlo / a0);
    if (s.nup == rest) a0 > 0 ? lower(s.rup / a0) : upper(s.rup / a0);
  }
  double H = 0, G = 0;
  for (int k = 0; k < nu; ++k) {
    const double lo = v[k] > 0 ? ctx->lb[cols[k]] : ctx->ub[cols[k]];
    const double hi = v[k] > 0 ? ctx->ub[cols[k]] : ctx->lb[cols[k]];
    H = (H <= -GP_INF || !fin28(lo)) ? -GP_INF : H + lo / v[k];
    G = (G >= GP_INF || !fin28(hi)) ? GP_INF : G + hi / v[k];
  }
  bool removed = false;
  // Picks the active column with unequal bounds of least (raise) or largest
  // cost per unit of z.
  auto pick = [&](bool least) {
    int best = -1;
    for (int k = 0; k < nu; ++k) {
      const int j = cols[k];
      if (ctx->colcnt[j] < 0 || !(ctx->ub[j] > ctx->lb[j])) continue;
      if (best < 0) {
        best = k;
        continue;
      }
      const int b = cols[best];
      const double ck = v[k] * sig * ctx->cost[j], cb = v[best] * sig * ctx->cost[b];
      if ((least ? ck < cb : ck > cb) || (ck == cb && ctx->ub[j] - ctx->lb[j] < ctx->ub[b] - ctx->lb[b])) best = k;
    }
    return best;
  };
  for (int side = 0; side < 2; ++side) {
    const bool raise = side == 0;
    if (raise ? !hasE : !hasF) continue;
    while (raise ? H < E : G > F) {
      const int k = pick(raise);
      if (k < 0) break;
      const int j = cols[k];
      const double l = ctx->lb[j], u = ctx->ub[j], av = std::fabs(v[k]);
      double o;
      if (l <= -GP_INF || u >= GP_INF) o = 0;
      else if (raise ? H <= -GP_INF : G >= GP_INF) o = u - l;
      else o = std::min(av * (raise ? E - H : G - F), u - l);
      if (o <= ft) break;
      // Raising z takes the column up (v > 0) or down (v < 0).
      if ((v[k] > 0) == raise) genpre_set_bounds(ctx, j, l + o, u);
      else genpre_set_bounds(ctx, j, l, u - o);
      if (raise && H > -GP_INF) H += o / av;
      if (!raise && G < GP_INF) G -= o / av;
      if (ctx->ub[j] - ctx->lb[j] >= tol) break;
      ctx->ub[j] = ctx->lb[j];
      if (!genpre_remove_fixe(ctx, stack, j, st, -1, -1, l, u, 0, -1)) return 3;
      removed = true;
    }
  }
  if (removed) {
    std::vector<int> c2;
    std::vector<double> v2;
    for (int k = 0; k < nu; ++k)
      if (ctx->colcnt[cols[k]] >= 0) c2.push_back(cols[k]), v2.push_back(v[k]);
    cols.swap(c2);
    v.swap(v2);
  }
  return removed ? 1 : 0;
}

// One group of parallel columns found by the matrix scan. 0, 1, 3, -1, -2.
int check_dup_cont(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<int> &g) {
  bool changed = false;
  {
    const int r = merge_and_fix(ctx, stack, st, g);
    if (r < 0 || r == 3) return r;
    changed = r != 0;
  }
  std::vector<int> cols;
  std::vector<double> v;
  for (int j : g)
    if (ctx->colcnt[j] >= 0) {
      v.push_back(cols.empty() ? 1.0 : first_coef(ctx, cols[0]) / first_coef(ctx, j));
      cols.push_back(j);
    }
  if (cols.size() >= 2) {
    // Shifting bounds leaves columns strictly inside their caller's bounds,
    // which a carried basis cannot express.
    if (!ctx->cstat && !ctx->keepbasis && !ctx->nlprotect) {
      const int r = check_dup_sub(ctx, stack, st, cols, v);
      if (r == 3) return 3;
      if (r) changed = true;
    } else if (cols.size() > 2) {
      return changed ? 1 : 0;
    }
  }
  if (cols.size() <= 2)
    for (int j : cols) {
      const int r = genpre_check_col_j(j, ctx, stack, st);
      if (r < 0 || r > 2) return r;
      if (r) changed = true;
    }
  return changed ? 1 : 0;
}

}  // namespace

int genpre_dup_col(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  genpre_compact(ctx);
  const int n = lp.ncols;
  std::vector<int> ids;
  std::vector<const std::vector<GpEnt> *> ents;
  // Slack columns stay out: a structural singleton and the slack of its row
  // are parallel, but the slack's removal is settled by the slack pass.
  const int nmodel = n - lp.nslack;
  for (int j = 0; j < nmodel; ++j) {
    if (ctx->colcnt[j] <= 0 || (lp.cflag[j] & 16) || (ctx->isint && ctx->isint[j])) continue;
    ids.push_back(j);
    ents.push_back(&lp.col[j]);
  }
  std::vector<std::vector<int>> groups = genpre_parallel_groups(ids, ents, ctx->tol0);
  // Large groups of column singletons of one row are left alone: their
  // pairwise scans cost more than they gain.
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [&](const std::vector<int> &g) { return lp.col[g[0]].size() <= 1 && g.size() >= 20; }),
               groups.end());
  bool changed = false;
  for (const auto &g : groups) {
    const int r = check_dup_cont(ctx, stack, st, g);
    if (r < 0 || r == 3) return r;
    if (r == 1) changed = true;
  }
  return changed ? 1 : 0;
}

int genpre_check_dup_sing(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<int> &list) {
  std::vector<int> g;
  for (int j : list) {
    if (ctx->colcnt[j] != 1) continue;
    if (ctx->lb[j] > ctx->ub[j] + ctx->tol) return -1;
    g.push_back(j);
  }
  if (g.size() < 2) return 0;
  return merge_and_fix(ctx, stack, st, g);
}
