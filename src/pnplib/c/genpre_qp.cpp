// General presolve: the quadratic transfer. A column singleton of an
// equality row whose only quadratic objective term is a cross term v x_k x_p
// is solved from its row and substituted out: the cross term becomes a cost
// of p and new terms between p and the row's other columns. It is taken only
// where p's new square term keeps the objective convex (concave when
// maximising).
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "pnplib/c/genpre.h"

namespace {

// The record postsolve needs: row r, column k's other rows (none for a
// singleton), the cross-term value, cost, right-hand side and bounds.
int store_elim_qp(GenPresolveContext *ctx, poststack *stack, int r, int k, int p, double v) {
  std::vector<int> cols;
  std::vector<double> vals;
  for (const GpEnt &e : ctx->lp.row[r])
    if (e.val != 0.0 && ctx->colcnt[e.idx] >= 0) cols.push_back(e.idx), vals.push_back(e.val);
  const int rl = static_cast<int>(cols.size());
  int *ip = get_post_stack_ispace(stack, rl + 6);
  double *dp = ip ? get_post_stack_rspace(stack, rl + 5) : nullptr;
  if (!dp) return 0;
  for (int q = 0; q < rl; ++q) ip[q] = cols[q], dp[q] = vals[q];
  ip[rl] = rl;
  ip[rl + 1] = 1;
  ip[rl + 2] = k;
  ip[rl + 3] = p;
  ip[rl + 4] = r;
  ip[rl + 5] = GENPRE_REC_ELIM_ROW_QP;
  dp[rl] = v;
  dp[rl + 1] = ctx->cost[k];
  dp[rl + 2] = ctx->rhs[r];
  dp[rl + 3] = ctx->ub[k];
  dp[rl + 4] = ctx->lb[k];
  return 1;
}

}  // namespace

int check_qp_transfer_vars(GenPresolveContext *ctx, Model *model, GenPresolveStats *st, poststack *stack) {
  GenPresolveLp &lp = ctx->lp;
  const int N = lp.ncols;
  bool objq = false;
  for (int t = 0; t < model->nQCnnz && model->paiQCrows; ++t) {
    if (model->paiQCrows[t] >= 0) return 0;
    objq = true;
  }
  if (!objq || ctx->isint) return 0;
  const double t0 = ctx->tol0, sig = lp.objsense;
  std::vector<int> row(N, -1);
  std::vector<double> coef(N, 0.0);
  bool any = false;
  for (int j = 0; j < N; ++j) {
    if (ctx->colcnt[j] != 1 || !(lp.cflag[j] & GP_RF_NONLIN)) continue;
    int r = -1;
    double a = 0;
    genpre_first_entry(ctx, j, &r, &a);
    if (r < 0 || lp.rtype[r] != GP_ROW_E || (lp.rflag[r] & GP_RF_NONLIN) || std::fabs(a) <= t0) continue;
    if (!genpre_implied_free(ctx, j, r, a)) continue;
    row[j] = r;
    coef[j] = a;
    any = true;
  }
  if (!any) return 0;
  // Appearances of each column in the objective's terms and the partner
  // of its cross term.
  std::vector<int> seen(N, 0), partner(N, -1);
  std::vector<double> val(N, 0.0);
  for (int t = 0; t < model->nQCnnz; ++t) {
    const int i = model->paiQCcols1[t], j = model->paiQCcols2[t];
    const double v = model->padQCcoef[t];
    if (i == j) {
      seen[i] += 2;
    } else if (ctx->colcnt[i] < 0 || ctx->colcnt[j] < 0) {
      if (ctx->colcnt[i] >= 0) ++seen[i];
      if (ctx->colcnt[j] >= 0) ++seen[j];
    } else {
      ++seen[i], ++seen[j];
      partner[i] = j, val[i] = v;
      partner[j] = i, val[j] = v;
    }
  }
  std::vector<char> chosen(N, 0);
  std::vector<int> picks;
  for (int k = 0; k < N; ++k) {
    if (row[k] < 0 || seen[k] != 1) continue;
    const int p = partner[k];
    if (p < 0 || ctx->colcnt[p] < 0 || chosen[p]) continue;
    const int r = row[k];
    const double e = coef[k], f = genpre_coef(ctx, r, p);
    if (f == 0.0 || (-f * sig) * val[k] * e <= 0) continue;
    chosen[k] = 1;
    row[p] = -1;
    picks.push_back(k);
  }
  if (picks.empty()) return 0;
  GenPresolveQpTerms &qp = ctx->qp;
  if (qp.elim.empty()) qp.elim.assign(N, 0);
  for (int k : picks) {
    const int r = row[k], p = partner[k];
    const double e = coef[k], w = val[k] / e;
    lp.cflag[p] |= GP_RF_NONLIN;
    ctx->cost[p] += ctx->rhs[r] * w;
    const double d = -ctx->cost[k] / e;
    if (!store_elim_qp(ctx, stack, r, k, p, val[k])) return 3;
    for (const GpEnt &g : lp.row[r]) {
      const int t = g.idx;
      if (t == k || g.val == 0.0 || ctx->colcnt[t] < 0) continue;
      qp.qi.push_back(std::min(t, p));
      qp.qj.push_back(std::max(t, p));
      qp.qv.push_back(t == p ? -2 * w * g.val : -w * g.val);
      lp.cflag[t] |= GP_RF_NONLIN;
      ctx->cost[t] += g.val * d;
    }
    qp.elim[k] = 1;
    if (!genpre_delete_row(r, ctx, stack, st, 1)) return 3;
    if (st) --st->ncols;
    ctx->colcnt[k] = -1;
    lp.objconst -= ctx->rhs[r] * d;
  }
  genpre_compact(ctx);
  return 1;
}
