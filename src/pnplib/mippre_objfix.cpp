// Objective services of MIP presolve: the objective shift over short GUB
// equalities and the rescaling of continuous columns with huge costs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/lpdata.h"
#include "clib/base/model.h"
#include "pnplib/mippre_iter.h"
#include "pnplib/mippre_sort.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"

using mippre::for_col;
using mippre::for_row;
using mippre::row_dead;

namespace {

// The orientation in which a live row of binaries with coefficients +1 or
// -1 is a GUB row (after complementing the literals its signs name, at most
// one is 1; exactly one for an equality): +1 read as it stands, -1 read
// negated, 0 when it is no GUB row.
int gub_sign(const MipPresolveContext *ctx, int i) {
  const lpdata *lp = ctx->lp;
  if (row_dead(lp, i) || mippre::nonlinear_row(lp, i)) return 0;
  int pos = 0, neg = 0;
  bool ok = true;
  for_row(lp, i, [&](int j, double a, int) {
    if (ctx->col_nnz[j] < 0) return;
    if (!ctx->bin_mark[j] || std::fabs(std::fabs(a) - 1.0) > 0) ok = false;
    (a > 0 ? pos : neg)++;
  });
  if (!ok || pos + neg == 0) return 0;
  const int t = lp->row_sense[i];
  const double b = ctx->rhs[i];
  // Read as it stands: sum(+) - sum(-) <= 1 - neg ("L", "E").
  if ((t == 1 || t == 0) && b == 1.0 - neg) return 1;
  // Read negated: sum(-) - sum(+) <= 1 - pos ("G", "E").
  if ((t == -1 || t == 0) && -b == 1.0 - pos) return -1;
  return 0;
}

}  // namespace

int check_gub_in_obj(MipPresolveContext *ctx, MipPresolveStats *) {
  lpdata *lp = ctx->lp;
  const int n = lp->ncols, m = lp->nrows;
  const double eps = ctx->zero_tol;
  std::vector<int> in_gubs(static_cast<size_t>(n), 0);
  std::vector<int> sign(static_cast<size_t>(m), 0);
  for (int i = 0; i < m; ++i) {
    sign[i] = gub_sign(ctx, i);
    if (sign[i])
      for_row(lp, i, [&](int j, double, int) {
        if (ctx->col_nnz[j] > 0) in_gubs[j]++;
      });
  }
  int result = 0;
  std::vector<double> v;
  for (int i = 0; i < m; ++i) {
    if (!sign[i] || lp->row_sense[i] != 0) continue;
    v.clear();
    bool skip = false;
    int len = 0;
    for_row(lp, i, [&](int j, double a, int) {
      if (ctx->col_nnz[j] < 0) return;
      ++len;
      if (ctx->col_nnz[j] == 0) return;
      const double c = a * sign[i] < 0 ? -ctx->obj[j] : ctx->obj[j];
      if (in_gubs[j] > 1 || std::fabs(c) < 1000) skip = true;
      v.push_back(c);
    });
    if (skip || len > 10 || v.size() < 2) continue;
    if (!mippre_sort(v.data(), v.size(), sizeof(double), compare_double)) continue;
    const size_t need = std::max<size_t>(2, v.size() / 2);
    double w = 0.0;
    bool found = false;
    for (size_t s = 0; s < v.size() && !found;) {
      size_t e = s + 1;
      while (e < v.size() && v[e] - v[s] <= eps) ++e;
      if (e - s >= need) {
        w = v[s];
        found = w != 0.0;
        break;
      }
      s = e;
    }
    if (!found) {
      const double lo = v.front(), hi = v.back();
      if (std::min(std::fabs(lo), std::fabs(hi)) <= 10000) continue;
      if (lo > 0)
        w = lo;
      else if (hi < 0)
        w = hi;
      else
        continue;
    }
    if (w == 0.0 || !std::isfinite(w)) continue;
    for_row(lp, i, [&](int j, double a, int) {
      if (ctx->col_nnz[j] < 0) return;
      if (a * sign[i] > 0) {
        ctx->obj[j] -= w;
      } else {
        ctx->obj[j] += w;
        lp->obj_const -= w;
      }
    });
    lp->obj_const += w;
    result = 1;
  }
  if (result) ctx->changed = 1;
  return result;
}

int scale_cont_cols(MipPresolveContext *ctx, poststack *ps, MipPresolveStats *) {
  lpdata *lp = ctx->lp;
  const Model *model = ctx->model;
  if (model && (model->nQCnnz > 0 || model->nNLPnnz > 0 || model->nNLPobj > 0 || model->nCones > 0 ||
                model->nPOSD > 0))
    return 0;
  auto candidate = [&](int j) {
    return ctx->col_nnz[j] > 0 && !ctx->int_mark[j] && !mippre::nonlinear_col(lp, j) && ctx->obj[j] != 0.0;
  };
  double e = 0.0, g = 0.0;
  bool any = false;
  for (int j = 0; j < lp->ncols; ++j) {
    if (!candidate(j)) continue;
    const double c = std::fabs(ctx->obj[j]);
    e = any ? std::min(e, c) : c;
    g = std::max(g, c);
    any = true;
  }
  if (!any || !(g > 1e7 && g > e * 1e8)) return 0;
  int scaled = 0;
  for (int j = 0; j < lp->ncols; ++j) {
    if (!candidate(j)) continue;
    const double c = std::fabs(ctx->obj[j]);
    if (c < 1e7) continue;
    const double l = c > 1e9 ? 1000.0 : c > 1e8 ? 100.0 : 10.0;
    bool tiny = false;
    for_col(lp, j, [&](int r, double a, int) {
      if (!row_dead(lp, r) && std::fabs(a / l) < 1e-6) tiny = true;
    });
    if (tiny) continue;
    if (move_mul_j(ctx, j, 0.0, 1.0 / l, ps)) return kPreNoRoom;
    scaled = 1;
  }
  return scaled;
}

int mip_pre_obj_bound_tightening(MipPresolveContext *ctx, const Model *model) {
  lpdata *lp = ctx->lp;
  if (!model || !model->padC) return 0;
  int fixed = 0;
  for (int j = 0; j < lp->ncols && j < model->nVars; ++j) {
    // Columns of quadratic terms, cones or semidefinite blocks: the
    // objective's slope along them depends on other columns' values, so
    // they keep their bounds.
    if (ctx->col_nnz[j] < 0 || mippre::nonlinear_col(lp, j)) continue;
    const double c = model->padC[j];
    const int o = lp->obj_sense * (c > 0 ? 1 : c < 0 ? -1 : 0);
    if (o == 0 || ctx->col_lb[j] == ctx->col_ub[j]) continue;
    // Every row must welcome the move toward the preferred bound.
    bool free_move = true;
    for_col(lp, j, [&](int r, double a, int) {
      if (row_dead(lp, r)) return;
      const int t = lp->row_sense[r];
      if (o > 0 ? t * a <= 0 : t * a >= 0) free_move = false;
    });
    if (!free_move) continue;
    if (o > 0 && ctx->col_lb[j] > -1e8) {
      mip_set_col_ub(ctx, j, ctx->col_lb[j]);
    } else if (o < 0 && ctx->col_ub[j] < 1e8) {
      mip_set_col_lb(ctx, j, ctx->col_ub[j]);
    } else {
      continue;
    }
    ctx->bounds_changed = 1;
    ++fixed;
  }
  return fixed;
}
