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
    const double mn = a > 0 ? l : u, mx = a > 0 ? u : l;
    if (fin28(mn)) --s.nlo, s.rlo += a * mn;
    if (fin28(mx)) --s.nup, s.rup += a * mx;
    const int rest = s.cnt - 1;
    // An equality row a x_j = b - rest (inequality rows carry their slack in
    // the summary).
    double L = 0, U = 0;
    bool hl = false, hu = false;
    if (a > 0) {
      if (s.nup == rest) hl = true, L = s.rup / a;
      if (s.nlo == rest) hu = true, U = s.rlo / a;
    } else {
      if (s.nlo == rest) hl = true, L = s.rlo / a;
      if (s.nup == rest) hu = true, U = s.rup / a;
    }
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

// One group of parallel columns. Returns 0, 1, 3 or -2.
int check_dup_cont(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st, const std::vector<int> &g) {
  const double sig = ctx->lp.objsense, tol = ctx->tol0;
  std::vector<Key> keys;
  for (int j : g) keys.push_back({j, ctx->cost[j] * sig / first_coef(ctx, j)});
  std::sort(keys.begin(), keys.end(), [](const Key &x, const Key &y) {
    if (std::fabs(x.key - y.key) > 1e-10) return x.key < y.key;
    return x.j < y.j;
  });
  bool changed = false;
  // Merging: each column against its next active successor.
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
  // Dominated columns.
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
