// Structural heuristics of the root: tried after the root LP, before the
// tree, each offering what it finds to the incumbent update with source 5.
// The all-zero point needs no solve at all; it is the incumbent of many
// covering and knapsack-like models whose every row holds at zero.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/search/search.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "varko.h"

int bnb_all_zero_heu(BnbContext *ctx) {
  Model *m = ctx->model;
  if (!m || !m->mipsol || m->mipsol->MIPstatus != VQ_STATUS_UNKNOWN) return 0;
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols;
  if (!ctx->dwork || ctx->dwork_size < n || !ctx->orig_lb || !ctx->orig_ub) return 0;
  const double tol = ctx->feas_tol;
  for (int i = 0; i < lp.nrows; ++i) {
    if (lp.row_flags && (lp.row_flags[i] & LPD_ROW_NONLINEAR)) return 0;
    const double b = ctx->orig_rhs ? ctx->orig_rhs[i] : m->padB[i];
    switch (lp.row_sense[i]) {
      case 0:
        if (std::fabs(b) > tol) return 0;
        break;
      case 1:
        if (b < -tol) return 0;
        break;
      default:  // greater-or-equal and free rows
        if (b > tol) return 0;
        break;
    }
  }
  for (int j = 0; j < n; ++j)
    if (ctx->orig_lb[j] > 0 || ctx->orig_ub[j] < 0) return 0;
  std::vector<double> x((size_t)std::max(n, 1), 0.0);
  int err = 0;
  const double obj = VQcalObjective(m, x.data(), &err);
  if (err) return 0;
  int outcome = 0;
  bnb_update_ipsol(ctx, x.data(), nullptr, 1, 1, 1, obj, -1.0, &outcome, 5);
  print_banner(ctx, 0, -1, -1.0);
  return 1;
}
