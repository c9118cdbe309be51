// Continuous columns of one objective quadratic term that MIP presolve
// substitutes out through their equality row, moving the term onto the
// row's other columns, and the merge of the moved terms into the reduced
// model's quadratic data.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "bnb/cgraph.h"
#include "clib/base/model.h"
#include "pnplib/mippre_iter.h"
#include "pnplib/mippresl.h"
#include "pnplib/poststack.h"

using mippre::for_col;
using mippre::for_row;
using mippre::row_dead;

namespace {

// The equality row of a column with one live entry, and the entry's value.
bool only_row(const MipPresolveContext *ctx, int j, int *row, double *w) {
  const lpdata *lp = ctx->lp;
  *row = -1;
  for_col(lp, j, [&](int r, double a, int) {
    if (!row_dead(lp, r) && *row < 0) {
      *row = r;
      *w = a;
    }
  });
  return *row >= 0;
}

// Both bounds of j implied by row r (coefficient w) or absent.
bool implied_free(MipPresolveContext *ctx, int r, int j, double w) {
  lpdata *lp = ctx->lp;
  if (lp->row_flags[r] & LPD_ROW_UNRELIABLE) mip_recompute_row(ctx, r);
  const double lb = ctx->col_lb[j], ub = ctx->col_ub[j];
  bool hl = false, hu = false;
  double il = 0, iu = 0;
  mippre::implied_by_record(lp->row_nterms[r], lp->row_nfin_min[r], lp->row_nfin_max[r], lp->row_res_min[r],
                            lp->row_res_max[r], lb, ub, w, &hl, &il, &hu, &iu);
  const bool lo = lb <= -LPD_FIN || (hl && il >= lb && (il >= -1e8 || il >= lb / 1e8));
  const bool up = ub >= LPD_FIN || (hu && iu <= ub && (iu <= 1e8 || iu <= ub / 1e8));
  return lo && up;
}

}  // namespace

int check_qp_transfer_vars(MipPresolveContext *ctx, Model *model, MipPresolveStats *stats, poststack *ps,
                           QpTransferList *tl) {
  lpdata *lp = ctx->lp;
  const int n = ctx->ncols;
  if (!model || model->nQCnnz <= 0 || !model->paiQCrows || !model->paiQCcols1 || !model->paiQCcols2 ||
      !model->padQCcoef)
    return 0;
  for (int t = 0; t < model->nQCnnz; ++t)
    if (model->paiQCrows[t] != -1) return 0;
  // Incidences of each column in the objective's terms, with the partner
  // and value of its (last) off-diagonal term.
  std::vector<int> inc(static_cast<size_t>(n), 0), partner(static_cast<size_t>(n), -1);
  std::vector<double> qval(static_cast<size_t>(n), 0.0);
  for (int t = 0; t < model->nQCnnz; ++t) {
    const int i = model->paiQCcols1[t], k = model->paiQCcols2[t];
    if (i < 0 || i >= n || k < 0 || k >= n) return 0;
    if (i == k) {
      inc[i] += 2;
      continue;
    }
    ++inc[i];
    ++inc[k];
    partner[i] = k;
    partner[k] = i;
    qval[i] = qval[k] = model->padQCcoef[t];
  }
  if (tl->elim.size() < static_cast<size_t>(n)) tl->elim.assign(static_cast<size_t>(n), 0);
  std::vector<char> touched(static_cast<size_t>(n), 0);
  int taken = 0;
  for (int j = 0; j < n; ++j) {
    if (ctx->col_nnz[j] != 1 || ctx->int_mark[j] || !mippre::nonlinear_col(lp, j) || touched[j]) continue;
    if (inc[j] != 1) continue;
    const int p = partner[j];
    if (p < 0 || ctx->col_nnz[p] < 0 || tl->elim[p] || touched[p]) continue;
    int E = -1;
    double w = 0.0;
    if (!only_row(ctx, j, &E, &w) || lp->row_sense[E] != 0 || mippre::nonlinear_row(lp, E) ||
        std::fabs(w) <= ctx->zero_tol)
      continue;
    double I = 0.0;
    bool row_ok = true;
    for_row(lp, E, [&](int k, double a, int) {
      if (ctx->col_nnz[k] < 0) return;
      if (k == p) I = a;
      if (touched[k] || tl->elim[k]) row_ok = false;
    });
    // The new diagonal term on p, -2 (q / w) I, keeps the objective convex.
    const double q = qval[j];
    if (!row_ok || I == 0.0 || !(-(I * lp->obj_sense) * q * w > 0)) continue;
    if (!implied_free(ctx, E, j, w)) continue;
    const double L = q / w, b = ctx->rhs[E], cj = ctx->obj[j];
    std::vector<std::pair<int, double>> others;
    for_row(lp, E, [&](int k, double a, int) {
      if (k != j && ctx->col_nnz[k] >= 0) others.emplace_back(k, a);
    });
    if (!store_elimination_row(ctx, ps, E, j, stats, 1, 1)) return kPreNoRoom;
    ctx->obj[p] += b * L;
    for (const auto &[k, a] : others) {
      tl->c1.push_back(std::min(k, p));
      tl->c2.push_back(std::max(k, p));
      tl->val.push_back(k == p ? -2.0 * L * a : -L * a);
      lp->col_flags[k] |= LPD_COL_NONLINEAR;
      touched[k] = 1;
    }
    touched[j] = 1;
    tl->elim[j] = 1;
    lp->obj_const += b * cj / w;
    ctx->col_nnz[j] = -1;
    ctx->changed = 1;
    stats->cols_left--;
    stats->rows_left--;
    stats->nnz_left--;
    lp->row_flags[E] |= LPD_ROW_REMOVED;
    lp->row_class[E] = 10;
    ++taken;
  }
  return taken > 0 ? 1 : 0;
}

int insert_new_qp_els(const QpTransferList &tl, const std::vector<int> &cnew, std::vector<int> &rows,
                      std::vector<int> &c1, std::vector<int> &c2, std::vector<double> &vals) {
  for (size_t t = 0; t < tl.val.size(); ++t) {
    const int a = tl.c1[t], b = tl.c2[t];
    if (a < 0 || b < 0 || a >= static_cast<int>(cnew.size()) || b >= static_cast<int>(cnew.size()) || cnew[a] < 0 ||
        cnew[b] < 0)
      return 0;
  }
  // Terms of one unordered pair of columns add up; zero sums leave.
  std::map<std::pair<int, int>, double> sum;
  std::vector<std::pair<int, int>> order;
  auto add = [&](int a, int b, double v) {
    const std::pair<int, int> key(std::min(a, b), std::max(a, b));
    auto it = sum.find(key);
    if (it == sum.end()) {
      sum.emplace(key, v);
      order.push_back(key);
    } else {
      it->second += v;
    }
  };
  for (size_t t = 0; t < vals.size(); ++t) add(c1[t], c2[t], vals[t]);
  for (size_t t = 0; t < tl.val.size(); ++t) add(cnew[tl.c1[t]], cnew[tl.c2[t]], tl.val[t]);
  rows.clear();
  c1.clear();
  c2.clear();
  vals.clear();
  for (const auto &key : order) {
    const double v = sum[key];
    if (v == 0.0) continue;
    rows.push_back(-1);
    c1.push_back(key.first);
    c2.push_back(key.second);
    vals.push_back(v);
  }
  return 1;
}
