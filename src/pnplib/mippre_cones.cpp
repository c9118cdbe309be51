// Cones after the linear reductions of MIP presolve. The reduced model's
// cone data must name existing columns: a cone whose members presolve fixed
// is either settled here (checked and dropped, or turned into bounds on its
// one free member) or keeps its fixed members, which come back as fixed
// columns of the reduced model.
#include <algorithm>
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "pnplib/mip_pre.h"
#include "pnplib/mippresl.h"
#include "varko.h"

namespace {

// Brings back removed column j as a fixed column: its objective and row
// contributions were already moved when it was removed, so it returns
// without cost and without row entries.
void revive(MipPresolveContext *ctx, MipPresolveStats *stats, char *revived, int j) {
  if (ctx->col_nnz[j] >= 0) return;
  ctx->obj[j] = 0.0;
  ctx->col_nnz[j] = 0;
  revived[j] = 1;
  stats->cols_left++;
}

bool fixed(const MipPresolveContext *ctx, int j) { return ctx->col_nnz[j] < 0; }

// Raises the lower bound of live column j to v (rounded up for an integer
// column); false when that crosses its upper bound by more than feas_tol.
bool raise_lb(MipPresolveContext *ctx, int j, double v) {
  if (!(v == v) || v >= 1e30) return false;
  if (ctx->int_mark[j]) v = std::ceil(v - ctx->int_tol);
  if (v <= ctx->col_lb[j]) return true;
  if (ctx->col_ub[j] + ctx->feas_tol < v) return false;
  mip_set_col_lb(ctx, j, std::min(v, ctx->col_ub[j]));
  return true;
}

bool lower_ub(MipPresolveContext *ctx, int j, double v) {
  if (!(v == v) || v <= -1e30) return false;
  if (ctx->int_mark[j]) v = std::floor(v + ctx->int_tol);
  if (v >= ctx->col_ub[j]) return true;
  if (v + ctx->feas_tol < ctx->col_lb[j]) return false;
  mip_set_col_ub(ctx, j, std::max(v, ctx->col_lb[j]));
  return true;
}

// Exponential and power cones of three members whose fixed members leave
// one free member: the cone becomes bounds on it. 1 settled (drop the
// cone), 0 not handled here, -1 infeasible.
int settle_three_member_cone(MipPresolveContext *ctx, char type, double a, const int *cols, const double *v) {
  const bool f0 = fixed(ctx, cols[0]), f1 = fixed(ctx, cols[1]), f2 = fixed(ctx, cols[2]);
  const double tol = ctx->feas_tol;
  if (type == 'E') {
    if (f1 && f2 && !f0) {
      // x0 >= x1 exp(x2 / x1); at x1 = 0 the closure asks x0 >= 0, x2 <= 0.
      if (v[1] < 0) return -1;
      if (v[1] == 0) return v[2] > tol ? -1 : (raise_lb(ctx, cols[0], 0.0) ? 1 : -1);
      return raise_lb(ctx, cols[0], v[1] * std::exp(v[2] / v[1])) ? 1 : -1;
    }
    if (f0 && f1 && !f2) {
      // x2 <= x1 log(x0 / x1).
      if (v[1] < 0 || v[0] < 0) return -1;
      if (v[1] == 0) return lower_ub(ctx, cols[2], 0.0) ? 1 : -1;
      if (v[0] == 0) return -1;
      return lower_ub(ctx, cols[2], v[1] * std::log(v[0] / v[1])) ? 1 : -1;
    }
    return 0;
  }
  if (type == 'P') {
    if (a <= 0 || a >= 1) return 0;
    if (f0 && f1 && !f2) {
      // |x2| <= x0^a x1^(1-a).
      if (v[0] < 0 || v[1] < 0) return -1;
      const double L = std::pow(v[0], a) * std::pow(v[1], 1 - a);
      return raise_lb(ctx, cols[2], -L) && lower_ub(ctx, cols[2], L) ? 1 : -1;
    }
    if (f2 && f0 != f1) {
      // The free head J with exponent K: x_J >= (|x2| / x_t^(1-K))^(1/K).
      const int J = f0 ? 1 : 0, t = f0 ? 0 : 1;
      const double K = J == 0 ? a : 1 - a;
      if (v[t] < 0) return -1;
      if (v[t] == 0) return std::fabs(v[2]) > tol ? -1 : (raise_lb(ctx, cols[J], 0.0) ? 1 : -1);
      return raise_lb(ctx, cols[J], std::pow(std::fabs(v[2]) / std::pow(v[t], 1 - K), 1 / K)) ? 1 : -1;
    }
    return 0;
  }
  return 0;
}

}  // namespace

int check_cones(MipPresolveContext *ctx, Model *model, MipPresolveStats *stats, int *keep, char *revived) {
  const int n = ctx->ncols;
  const double ftol = ctx->feas_tol;
  std::vector<int> cols(static_cast<size_t>(std::max(n, 1)));
  std::vector<double> v;
  int changed = 0;
  for (int k = 0; k < model->nCones; ++k) {
    keep[k] = -1;
    char type = 0;
    double a = 0.0;
    int nnz = 0;
    if (VQgetConeDatai(model, k, nullptr, nullptr, &nnz, nullptr) || nnz < 0 || nnz > n ||
        VQgetConeDatai(model, k, &type, &a, &nnz, cols.data()))
      continue;
    bool bad = false;
    int nfixed = 0;
    v.assign(static_cast<size_t>(nnz), 0.0);
    for (int q = 0; q < nnz; ++q) {
      const int j = cols[q];
      if (j < 0 || j >= n) {
        bad = true;
        break;
      }
      // A removed member must have been removed at a fixed value.
      if (fixed(ctx, j)) {
        if (ctx->col_lb[j] != ctx->col_ub[j]) return 2015;
        ++nfixed;
      }
      v[q] = ctx->col_lb[j];
    }
    if (bad) continue;
    keep[k] = 0;
    if (nfixed == 0) continue;
    if (nfixed == nnz) {
      // Every member fixed: the cone either holds at the fixed values or
      // the model is infeasible.
      if (mip_cone_member_violation(type, a, v.data(), nnz) > ftol) return -1;
      keep[k] = -1;
      changed = 1;
      continue;
    }
    if (nnz == 3 && (type == 'E' || type == 'P')) {
      const int r = settle_three_member_cone(ctx, type, a, cols.data(), v.data());
      if (r < 0) return -1;
      if (r > 0) {
        keep[k] = -1;
        changed = 1;
        continue;
      }
    }
    const bool q_cone = type == 'Q', r_cone = type == 'R';
    const int heads = q_cone ? 1 : r_cone ? 2 : 0;
    bool heads_fixed = heads > 0;
    for (int q = 0; q < heads && q < nnz; ++q) heads_fixed = heads_fixed && fixed(ctx, cols[q]);
    double S = 0.0;  // squares of the fixed tail
    int free_tail = 0;
    for (int q = heads; q < nnz; ++q) {
      if (fixed(ctx, cols[q]))
        S += v[q] * v[q];
      else
        ++free_tail;
    }
    if (q_cone && !fixed(ctx, cols[0]) && free_tail == 0) {
      // Only the head is free: x0 >= sqrt(S).
      const int j = cols[0];
      if (!raise_lb(ctx, j, std::sqrt(S))) return -1;
      keep[k] = -1;
      changed = 1;
      continue;
    }
    if (heads_fixed) {
      // Heads on the wrong side make the cone empty.
      for (int q = 0; q < heads; ++q)
        if (v[q] < -ftol) return -1;
      const double o = q_cone ? v[0] * v[0] : 2.0 * std::max(v[0], 0.0) * std::max(v[1], 0.0);
      if (o <= ftol) {
        // The heads leave no room: every tail member must be 0, so a
        // fixed tail above feas_tol is infeasible, never dropped silently.
        if (S > ftol) return -1;
        for (int q = heads; q < nnz; ++q) {
          const int j = cols[q];
          if (fixed(ctx, j)) continue;
          const double P = std::max(ctx->col_lb[j], 0.0), Q = std::min(ctx->col_ub[j], 0.0);
          if (P > Q + ftol) return -1;
          if (P > ctx->col_lb[j]) mip_set_col_lb(ctx, j, P);
          if (Q < ctx->col_ub[j]) mip_set_col_ub(ctx, j, std::max(Q, ctx->col_lb[j]));
        }
        keep[k] = -1;
        changed = 1;
        continue;
      }
    }
    // Otherwise the cone stays whole, its fixed members back as fixed columns.
    for (int q = 0; q < nnz; ++q)
      if (fixed(ctx, cols[q])) revive(ctx, stats, revived, cols[q]);
    changed = 1;
  }
  return changed;
}
