// Rows that branching hands to the cut pool: the row of a cut branch (a
// signed list of integer columns, inactive and flagged as a branching
// constraint, so that the pool's scans and clean-ups leave it to the nodes
// that switch it on), the cut a trial LP finds on a variable upper bound, and
// the activation of pool cuts a trial point violates.
#include <cmath>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/tree/tree_branch.h"
#include "bnb/tree/tree_internal.h"
#include "bnb/search/search.h"
#include "clib/base/model.h"

int add_cut_son(BnbContext *ctx, int n, const int32_t *cols, const double *coef, int *cut) {
  *cut = -1;
  if (n <= 0) return 0;
  // Placeholder right-hand side one above the expression's smallest value:
  // the sons set their own before the cut is ever active.
  double rhs = 1;
  for (int q = 0; q < n; ++q) {
    int k = tree_int_index(ctx, cols[q]);
    if (k < 0) return 0;
    rhs += coef[q] * (coef[q] > 0 ? ctx->ip.int_lb[k] : ctx->ip.int_ub[k]);
  }
  std::vector<int> ind(cols, cols + n);
  int added = 0;
  if (bnb_add_cut(ctx, 1, -1, n, ind.data(), coef, rhs, ctx->zero_tol, &added, 0, nullptr, 0, "BRANCH") != 1)
    return 0;
  int k = 0;
  VQgetCutsInfo(ctx->model, &k, nullptr);
  --k;
  unsigned char flag = CUT_FLAG_BRANCH;
  VQsetCutsFlag(ctx->model, 1, &k, &flag);
  VQunsetCutsActive(ctx->model, 1, &k);
  *cut = k;
  return 1;
}

int check_slack_and_ivbndup(BnbContext *ctx, int j, const double *x) {
  const lpdata &lp = ctx->lp;
  const lmat *A = lp.acol, *R = lp.arow;
  const Model *m = ctx->model;
  if (!x || !A || !R || !lp.row_class || !ctx->vub_switch || !ctx->orig_lb || !ctx->orig_ub || !m || !m->padC ||
      j < 0 || j >= A->nvec || tree_int_index(ctx, j) < 0)
    return 0;
  if (lp.col_class && lp.col_class[j] != 4) return 0;
  if (!(lp.obj_sign * m->padC[j] > ctx->zero_tol) || ctx->orig_lb[j] != 0) return 0;
  // x_j appears in this one row and in the objective only.
  if (A->adjlist[j + 1] - A->adjlist[j] != 1) return 0;
  const int r = A->ind[A->adjlist[j]];
  if (r < 0 || r >= lp.nrows || r >= R->nvec || lp.row_class[r] != 17) return 0;
  if (R->adjlist[r + 1] - R->adjlist[r] != 2 || !bnb_work_ok_for_add_onecut(ctx)) return 0;
  int k = -1;
  double ak = 0, aj = 0, act = 0;
  for (int q = R->adjlist[r]; q < R->adjlist[r + 1]; ++q) {
    int c = R->ind[q] < 0 ? -R->ind[q] - 1 : R->ind[q];
    if (c == j) aj = R->val[q];
    else k = c, ak = R->val[q];
    if (c >= 0 && c < lp.ncols) act += R->val[q] * x[c];
  }
  const double rhs = ctx->orig_rhs ? ctx->orig_rhs[r] : m->padB[r];
  if (k < 0 || k >= lp.ncols || rhs != 0 || std::fabs(rhs - act) <= 0.001) return 0;
  if (ctx->orig_lb[k] != 0 || ctx->orig_ub[k] == 0 || std::abs(ctx->vub_switch[k]) != j + 1) return 0;
  // The row must read x_k <= u x_j with u > 0.
  const int sense = lp.row_sense[r];
  double u = 0;
  if (sense == 1 && ak > 0 && aj < 0) u = -aj / ak;
  else if (sense == -1 && ak < 0 && aj > 0) u = aj / -ak;
  if (!(u > 0) || u >= 1e8) return 0;
  // Every optimum takes the smallest x_j >= x_k / u, so x_k > u (x_j - 1).
  const double d = ctx->abscuttol;
  const double lhs = u * (x[j] - 1);
  if (!((d <= 0 && lhs > x[k] + 1e-4) || (d > 0 && lhs > x[k] + d))) return 0;
  int ind[2];
  double val[2];
  if (j < k) ind[0] = j, val[0] = u, ind[1] = k, val[1] = -1;
  else ind[0] = k, val[0] = -1, ind[1] = j, val[1] = u;
  int added = 0;
  return bnb_add_cut(ctx, 1, 1, 2, ind, val, u, ctx->zero_tol, &added, 0, nullptr, 0, "IBOU") == 1 ? 1 : 0;
}

int trial_activate_violated_cuts(BnbContext *ctx, const double *x) {
  if (!x || cp_num_cuts(ctx->model) <= 0) return 0;
  std::vector<int> list((size_t)cp_num_cuts(ctx->model) + 1);
  int activated = 0;
  return bnb_check_cuts_vio(ctx, x, &activated, list.data(), (int)list.size(), 100 * ctx->feas_tol) > 0 ? 1 : 0;
}
