// Activity bounds of a tableau row over columns, working-row slacks and cut
// slacks, as the basis-row generator reads them before it derives bounds.
#include <algorithm>
#include <cmath>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/lpdata.h"
#include "clib/base/model.h"

namespace {

// Bounds of variable k of a tableau row: a column, the slack of working row
// k - n, or the slack of cut k - n - m.
void var_bounds(BnbContext *ctx, int k, const double *row_slack_bound, double *lo, double *up) {
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols, m = lp.nrows;
  Model *model = ctx->model;
  if (k < n) {
    *lo = model->padL[k];
    *up = model->padU[k];
    return;
  }
  *lo = *up = 0;
  if (k < n + m) {
    const int r = k - n;
    const int sense = lp.row_sense[r];
    if (lp.row_flags && (lp.row_flags[r] & LPD_ROW_TIGHT_EQ)) return;
    const double s = row_slack_bound ? row_slack_bound[r] : 1e30;
    if (sense == 1) *up = s;
    else if (sense == -1) *lo = -s;
    return;
  }
  const int c = k - n - m;
  char type = 0;
  VQgetCutsConsType(model, 1, &c, &type);
  const double s = cp_get_slack_bound(model, c);
  if (type == 'L') *up = s;
  else if (type == 'G') *lo = -s;
}

}  // namespace

void cal_row_bounds(BnbContext *ctx, int basic, int branch, int n, const int *ind, const double *val, double tol,
                    const int *col_status, const double *row_slack_bound, RowActivity *out) {
  *out = RowActivity{};
  out->min_finite = out->max_finite = 1;
  if (!ctx || !ind || !val || n < 1) return;
  const int ncols = ctx->lp.ncols;
  const int32_t *ii = ctx->ip.int_index;
  const int bj = branch > 0 ? branch - 1 : (branch < 0 ? -branch - 1 : -1);
  for (int t = 0; t < n; ++t) {
    const int k = ind[t];
    const double a = val[t];
    out->amax = std::max(out->amax, std::fabs(a));
    if (k == basic) out->basic_coef = a;
    if (std::fabs(a) <= tol || k == basic) continue;
    double lo = 0, up = 0;
    var_bounds(ctx, k, row_slack_bound, &lo, &up);
    if (k < ncols) {
      if (ii && ii[k] >= 0) out->amax_int = std::max(out->amax_int, std::fabs(a));
      if (a < 0) ++out->nneg;
      else ++out->npos;
      if (lo == 0.0 && up == 1.0) {
        if (a < 0) out->amax_bin_neg = std::max(out->amax_bin_neg, -a);
        else out->amax_bin_pos = std::max(out->amax_bin_pos, a);
        if (bj >= 0 && k != bj && col_status) {
          const int st = col_status[k];
          if (branch > 0 ? (st == 1 || st == 2) : (st == -1 || st == -2)) (a < 0 ? out->corr_neg : out->corr_pos) += a;
        }
      }
    } else {
      if (lo == up) continue;
      if (a < 0) ++out->nneg;
      else ++out->npos;
    }
    const double lo_side = a > 0 ? lo : up, hi_side = a > 0 ? up : lo;
    if (std::fabs(lo_side) >= 1e6) out->min_finite = 0;
    else out->min_act += a * lo_side;
    if (std::fabs(hi_side) >= 1e6) out->max_finite = 0;
    else out->max_act += a * hi_side;
    if (!out->min_finite && !out->max_finite) return;
  }
}
