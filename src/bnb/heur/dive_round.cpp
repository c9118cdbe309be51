// Rounding and diving on the LP points of the search. Rounding moves each
// fractional integer column to the side that keeps the rows it sits in
// within their sides, given the current activities; diving fixes one
// fractional column at a time (the side with fewer locks, so that the fewest
// rows can be hurt) and re-solves the LP with the dual simplex from the
// basis it had, trying rounding at every point on the way. Both are cheap
// next to a tree search and give it an incumbent to prune against early.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "varko.h"

namespace {

// The sides [lo, hi] of row i of the working model.
void row_sides(const Model *m, int i, double *lo, double *hi) {
  const double b = m->padB[i];
  const char t = m->pszConTypes ? m->pszConTypes[i] : 'E';
  *lo = -1e30;
  *hi = 1e30;
  if (t == 'E' || t == 'L') *hi = b;
  if (t == 'E' || t == 'G') *lo = b;
}

int col_begin(const Model *m, int j) { return m->paiAcols[j]; }
int col_end(const Model *m, int j) { return m->panAcols ? m->paiAcols[j] + m->panAcols[j] : m->paiAcols[j + 1]; }

bool usable(const BnbContext *ctx) {
  const Model *m = ctx->model;
  return m && !ctx->lp.has_nonlinear && ctx->ip.n_int > 0 && m->paiAcols && m->paiArows && m->padAcoef && m->padB &&
         m->nVars == ctx->lp.ncols && m->nCons >= 0;
}

// Offers x when it meets the rows, the bounds of the model as loaded and
// integrality; 1 when offered, with the update's stop code in *rc.
int offer_if_feasible(BnbContext *ctx, std::vector<double> &x, int source, int *rc) {
  *rc = 0;
  Model *m = ctx->model;
  const ipdata &ip = ctx->ip;
  for (int k = 0; k < ip.n_int; ++k) {
    int j = ip.int_cols[k];
    double r = std::round(x[j]);
    if (std::fabs(x[j] - r) > ctx->inttol) return 0;
    x[j] = r;
  }
  double viol = 0;
  if (!bnb_check_feas_prob(ctx, x.data(), &viol, 0) || viol > ctx->feas_tol) return 0;
  int err = 0;
  const double obj = VQcalObjective(m, x.data(), &err);
  if (err) return 0;
  const double s = ctx->lp.obj_sign;
  if (ctx->search_status == 3 && s * obj >= s * ctx->best_obj) return 0;
  int outcome = 0;
  *rc = bnb_update_ipsol(ctx, x.data(), nullptr, 1, 1, 1, obj, -1.0, &outcome, source);
  if (!*rc && outcome) *rc = bnb_incumbent_stop(ctx, outcome);
  return 1;
}

// Rounds x in place; true when every listed column found a side that keeps
// its rows within their sides.
bool round_point(BnbContext *ctx, std::vector<double> &x, const int32_t *frac, int n_frac) {
  Model *m = ctx->model;
  const int rows = m->nCons;
  const double tol = ctx->feas_tol;
  std::vector<double> act(std::max(rows, 1), 0.0);
  for (int j = 0; j < m->nVars; ++j) {
    if (x[j] == 0) continue;
    for (int p = col_begin(m, j); p < col_end(m, j); ++p) act[m->paiArows[p]] += m->padAcoef[p] * x[j];
  }
  const double s = ctx->lp.obj_sign;
  for (int q = 0; q < n_frac; ++q) {
    const int j = frac[q];
    const double v = x[j], dn = std::floor(v), up = std::ceil(v);
    if (up - dn < 0.5) continue;
    // Each side: the largest violation it leaves in the column's rows.
    auto worst = [&](double to) {
      double w = 0;
      for (int p = col_begin(m, j); p < col_end(m, j); ++p) {
        int i = m->paiArows[p];
        double lo, hi;
        row_sides(m, i, &lo, &hi);
        double a = act[i] + m->padAcoef[p] * (to - v);
        w = std::max({w, lo - a, a - hi});
      }
      return w;
    };
    const bool dn_ok = dn >= m->padL[j] - tol && worst(dn) <= tol;
    const bool up_ok = up <= m->padU[j] + tol && worst(up) <= tol;
    if (!dn_ok && !up_ok) return false;
    const double c = m->padC ? s * m->padC[j] : 0.0;
    double to = dn_ok && up_ok ? (c > 0 ? dn : c < 0 ? up : (v - dn < 0.5 ? dn : up)) : (dn_ok ? dn : up);
    for (int p = col_begin(m, j); p < col_end(m, j); ++p) act[m->paiArows[p]] += m->padAcoef[p] * (to - v);
    x[j] = to;
  }
  return true;
}

// One bound change of the dive, to be undone at its end.
struct SavedBound {
  int col;
  double lb, ub;
};

}  // namespace

int bnb_try_round_solution(BnbContext *ctx, const double *x, const int32_t *frac, int n_frac, double, int32_t *,
                           double *, int *success, int, int source) {
  *success = 0;
  if (!ctx || !x || !usable(ctx) || n_frac <= 0) return 0;
  std::vector<double> y(x, x + ctx->lp.ncols);
  if (!round_point(ctx, y, frac, n_frac)) return 0;
  int rc = 0;
  *success = offer_if_feasible(ctx, y, source, &rc);
  return rc;
}

int bnb_dive_heu(BnbContext *ctx, double iter_budget, double time_budget, int source, int *found, int *lps) {
  *found = 0;
  *lps = 0;
  if (!ctx || !usable(ctx) || !ctx->lp_sol.primal) return 0;
  Model *m = ctx->model;
  const int n = m->nVars, rows = m->nCons;
  const ipdata &ip = ctx->ip;
  const lpdata &lp = ctx->lp;
  std::vector<int> cst(std::max(n, 1)), rst(std::max(rows, 1));
  if (VQgetBasis(m, cst.data(), rst.data())) return 0;
  std::vector<double> x(ctx->lp_sol.primal, ctx->lp_sol.primal + n);
  std::vector<int32_t> frac(std::max(ip.n_int, 1));
  std::vector<SavedBound> saved;
  std::vector<char> touched(n, 0);
  const double iters0 = ctx->simplex_iters;
  const double s = ctx->lp.obj_sign;
  int rc = 0;

  auto set_bound = [&](int j, bool lower, double v) {
    if (!touched[j]) {
      touched[j] = 1;
      saved.push_back({j, m->padL[j], m->padU[j]});
    }
    if (lower) bnb_VQmodifyLowerBounds(ctx, 1, &j, &v);
    else bnb_VQmodifyUpperBounds(ctx, 1, &j, &v);
  };
  // The dive's own deadline (seconds since the search start), within the
  // search's: a dive that reaches it just ends.
  const lt_time now = lt_get_cputime();
  const double start = lt_get_dsec(lt_diff_time(&now, &ctx->start_time));
  double deadline = ctx->time_limit;
  bool own_deadline = false;
  if (time_budget >= 0 && (deadline == -1 || start + time_budget < deadline)) {
    deadline = start + time_budget;
    own_deadline = true;
  }
  auto solve = [&]() {
    int st = 0, aux = 0;
    ++*lps;
    bnb_optimizeLP(ctx, &st, 4, ctx->dwork, 1, &aux, deadline, -1, -1, -1, -1e30, 0, 1, 0);
    if (st == 2017 && own_deadline) st = 0;
    if (st == 1 || st == 2) VQgetPrimalSolution(m, x.data());
    return st;
  };
  auto fractional = [&]() {
    int near = 0, ff = 0;
    return ipdata_x_vio_list(&ip, x.data(), frac.data(), &near, &ff, ctx->inttol, ctx->relinttol);
  };

  // One fixing per LP: a dive deeper than this is no longer cheap.
  const int max_depth = std::min(ip.n_int + 10, 1000);
  for (int depth = 0; depth < max_depth; ++depth) {
    const int nf = fractional();
    if (nf == 0) {
      int r = 0;
      if (offer_if_feasible(ctx, x, source, &r)) *found = 1;
      rc = r;
      break;
    }
    int ok = 0;
    if ((rc = bnb_try_round_solution(ctx, x.data(), frac.data(), nf, 0, nullptr, nullptr, &ok, 20, source)) != 0)
      break;
    if (ok) *found = 1;
    if (ctx->simplex_iters - iters0 > iter_budget) break;
    // The column to fix: one that no rounding settles (locked on both
    // sides) before one that rounding can place; then the fewest locks on
    // its side; then the value nearest to that side.
    int best = -1;
    bool best_up = false;
    double best_key = 1e300;
    for (int q = 0; q < nf; ++q) {
      const int j = frac[q];
      const int dl = lp.col_dnlocks ? lp.col_dnlocks[j] : 1, ul = lp.col_uplocks ? lp.col_uplocks[j] : 1;
      const double f = x[j] - std::floor(x[j]);
      bool up = ul < dl || (ul == dl && f > 0.5);
      const double c = m->padC ? s * m->padC[j] : 0.0;
      if (ul == dl && f == 0.5) up = c < 0;
      const double dist = up ? 1 - f : f;
      const double key = (dl == 0 || ul == 0 ? 1e6 : 0.0) + (up ? ul : dl) + dist;
      if (key < best_key) best_key = key, best = j, best_up = up;
    }
    if (best < 0) break;
    const double v = x[best];
    double lb_old = m->padL[best], ub_old = m->padU[best];
    set_bound(best, best_up, best_up ? std::ceil(v) : std::floor(v));
    int st = solve();
    if (st == 3 || st == 10) {
      // The other side, once.
      if (best_up) {
        bnb_VQmodifyLowerBounds(ctx, 1, &best, &lb_old);
        set_bound(best, false, std::floor(v));
      } else {
        bnb_VQmodifyUpperBounds(ctx, 1, &best, &ub_old);
        set_bound(best, true, std::ceil(v));
      }
      st = solve();
    }
    if (st == 2001 || st == 2016 || st == 2017 || st == 2023) {
      rc = st;
      break;
    }
    if (st != 1 && st != 2) break;
  }
  // The working model as it was: bounds, then the basis.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    int j = it->col;
    bnb_VQmodifyLowerBounds(ctx, 1, &j, &it->lb);
    bnb_VQmodifyUpperBounds(ctx, 1, &j, &it->ub);
  }
  VQloadBasis(m, cst.data(), rst.data());
  return rc;
}
