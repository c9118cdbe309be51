// General presolve: forcing rows. A row whose activity can only reach its
// right-hand side with every column at one of its bounds forces all of them
// there; the columns are fixed and removed, and the row is deleted.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pnplib/c/genpre.h"

namespace {

bool is_finite(double v) { return v > -GP_BIG && v < GP_BIG; }

// The tightest bounds the rows of column j imply, clamped to its own; true
// when one of them is tighter by more than the feasibility tolerance.
bool tight_bounds(const GenPresolveContext *ctx, int j, double *L, double *U, bool *fL, bool *fU, int *rL, int *rU) {
  *L = ctx->lb[j];
  *U = ctx->ub[j];
  *fL = *fU = false;
  *rL = *rU = -1;
  for (const GpEnt &e : ctx->lp.col[j]) {
    if (e.val == 0.0 || (ctx->lp.rflag[e.idx] & (GP_RF_DELETED | GP_RF_NONLIN))) continue;
    bool hl, hu;
    double l, u;
    genpre_implied_by_row(ctx, e.idx, j, e.val, &hl, &l, &hu, &u);
    if (hl && l > *L) *L = l, *fL = true, *rL = e.idx;
    if (hu && u < *U) *U = u, *fU = true, *rU = e.idx;
  }
  return (*fL && *L > ctx->lb[j] + ctx->tol) || (*fU && *U < ctx->ub[j] - ctx->tol);
}

}  // namespace

int check_fors_rows(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  const double t0 = ctx->tol0, ft = ctx->tol;
  std::vector<int> cand;
  std::vector<char> mark(lp.ncols, 0), rowdone(lp.nrows, 0);
  for (int j = 0; j < lp.ncols; ++j)
    if (ctx->colcnt[j] >= 0 && ctx->ub[j] - ctx->lb[j] > t0) {
      mark[j] = 1;
      cand.push_back(j);
    }
  int result = 0;
  std::vector<std::pair<int, double>> forced;
  while (!cand.empty()) {
    const int j = cand.back();
    cand.pop_back();
    mark[j] = 0;
    if (ctx->colcnt[j] < 0 || ctx->ub[j] - ctx->lb[j] <= t0) continue;
    double L, U;
    bool fL, fU;
    int rL, rU;
    if (!tight_bounds(ctx, j, &L, &U, &fL, &fU, &rL, &rU)) continue;
    const bool lowSide = fL || is_finite(ctx->lb[j]), upSide = fU || is_finite(ctx->ub[j]);
    if (!lowSide) continue;
    if (upSide && L > U + ft * (std::fabs(U) + 1)) {
      if (L < U + 10 * ft * (std::fabs(U) + 1)) return result;
      return -1;
    }
    if (!(upSide && std::fabs(U - L) < (std::fabs(U) + 1) * t0)) continue;
    int r;
    if (rU >= 0 && (rL < 0 || rL == rU)) r = rU;
    else if (rL >= 0 && rU < 0) r = rL;
    else continue;
    if (rowdone[r] || (lp.rflag[r] & (GP_RF_DELETED | GP_RF_NONLIN))) continue;
    rowdone[r] = 1;
    if (ctx->cstat) {
      int nb = 0;
      for (const GpEnt &e : lp.row[r])
        if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0 && ctx->cstat[e.idx] >= 0) ++nb;
      if (nb > 1) continue;
    }
    forced.assign(1, {j, 0.5 * (L + U)});
    bool ok = true;
    for (const GpEnt &e : lp.row[r]) {
      const int k = e.idx;
      if (e.val == 0.0 || ctx->colcnt[k] < 0 || k == j) continue;
      const double a = e.val;
      if (std::fabs(a) < 1e-8) {
        ok = false;
        break;
      }
      bool hl, hu;
      double il, iu;
      genpre_implied_by_row(ctx, r, k, a, &hl, &il, &hu, &iu);
      const double lk = ctx->lb[k], uk = ctx->ub[k];
      const bool small = std::fabs(a) < 0.001 || lk > -1e8;
      double Lp = lk, Up = uk;
      bool gotL = is_finite(lk), gotU = is_finite(uk);
      if (hu && (small || !is_finite(lk)) && ((is_finite(uk) && iu < uk) || (!is_finite(uk) && iu < 1e8))) Up = iu, gotU = true;
      if (hl && small) {
        if (is_finite(lk)) {
          if (il > lk) Lp = il;
        } else if (il > -1e8) {
          Lp = il;
          gotL = true;
        } else {
          ok = false;
          break;
        }
      }
      if (Lp > Up + (std::fabs(Up) + 1) * ft) return -1;
      if (!gotL || !gotU || std::fabs(Lp - Up) >= (std::fabs(Up) + 1) * t0) {
        ok = false;
        break;
      }
      forced.push_back({k, 0.5 * (Lp + Up)});
    }
    if (!ok) continue;
    for (auto &f : forced) {
      const double l = ctx->lb[f.first], u = ctx->ub[f.first];
      if (is_finite(l) && std::fabs(f.second - l) <= (std::fabs(l) + 1) * t0) f.second = l;
      else if (is_finite(u) && std::fabs(f.second - u) <= (std::fabs(u) + 1) * t0) f.second = u;
      else ok = false;
    }
    if (!ok) continue;
    {
      std::vector<int> cols;
      std::vector<double> vals;
      for (const GpEnt &e : lp.row[r])
        if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) cols.push_back(e.idx), vals.push_back(e.val);
      const int c = static_cast<int>(cols.size());
      int *ip = get_post_stack_ispace(stack, c + 4);
      double *dp = ip ? get_post_stack_rspace(stack, c) : nullptr;
      if (!ip || (c > 0 && !dp)) return 3;
      for (int q = 0; q < c; ++q) ip[q] = cols[q], dp[q] = vals[q];
      ip[c] = c;
      ip[c + 1] = -1;
      ip[c + 2] = r;
      ip[c + 3] = GENPRE_REC_FORCE_ROW;
    }
    result = 1;
    for (const auto &f : forced) {
      const int k = f.first;
      const double l = ctx->lb[k], u = ctx->ub[k], v = f.second;
      const int Q = v > l ? r : -1, R = v < u ? r : -1;
      genpre_set_bounds(ctx, k, v, v);
      if (!genpre_remove_fixe(ctx, stack, k, st, Q, R, l, u, 0, r)) return 3;
    }
    if (!genpre_delete_row(r, ctx, stack, st, 1)) return 3;
    // The rows of the fixed columns may have become singleton or doubleton
    // rows.
    std::vector<int> rows, more;
    for (const auto &f : forced)
      for (const GpEnt &e : lp.col[f.first])
        if (!(lp.rflag[e.idx] & GP_RF_DELETED)) rows.push_back(e.idx);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int s = genpre_check_sing_rows(ctx, stack, st, rows, &more, &mark, &cand);
    if (s < 0 || s > 2) return s;
    // Columns sharing rows with the fixed ones may now be forced too.
    for (const auto &f : forced)
      for (const GpEnt &e : lp.col[f.first]) {
        if (lp.rflag[e.idx] & GP_RF_DELETED) continue;
        for (const GpEnt &g : lp.row[e.idx])
          if (ctx->colcnt[g.idx] >= 0 && !mark[g.idx] && ctx->ub[g.idx] - ctx->lb[g.idx] > t0) {
            mark[g.idx] = 1;
            cand.push_back(g.idx);
          }
      }
  }
  return result;
}

int check_fors_vars(GenPresolveContext *ctx, poststack *stack, GenPresolveStats *st) {
  GenPresolveLp &lp = ctx->lp;
  const double t0 = ctx->tol0, ft = ctx->tol;
  int result = 0;
  for (int j = 0; j < lp.ncols; ++j) {
    if (ctx->colcnt[j] < 0 || (ctx->nlprotect && (lp.cflag[j] & GP_RF_NONLIN))) continue;
    if (!(ctx->ub[j] - ctx->lb[j] > t0)) continue;
    double L, U;
    bool fL, fU;
    int rL, rU;
    if (!tight_bounds(ctx, j, &L, &U, &fL, &fU, &rL, &rU)) continue;
    if (!is_finite(ctx->lb[j]) && !fL) continue;
    const bool upSide = fU || is_finite(ctx->ub[j]);
    if (upSide && L > U + (std::fabs(U) + 1) * ft) return -1;
    if (!upSide || std::fabs(U - L) >= (std::fabs(U) + 1) * t0) continue;
    // The rows leave j one value: the rows that gave its bounds carry its
    // reduced cost in postsolve.
    const double v = 0.5 * (L + U);
    genpre_set_bounds(ctx, j, v, v);
    if (!genpre_remove_fixe(ctx, stack, j, st, rL, rU, v, v, 0, -1)) return 3;
    result = 1;
  }
  return result;
}
