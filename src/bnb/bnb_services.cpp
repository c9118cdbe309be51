// Small services the search calls on its working data: the largest row
// violation of a slack vector, the largest lattice value below a bound, the
// presolve back-mapping of a point, and the working-model coefficient
// changes that keep the lpdata column copy in step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"
#include "varko.h"

double do_slack_feas(const double *slacks, const lpdata *lp, int) {
  double worst = 0.0;
  if (!slacks || !lp) return 0.0;
  for (int i = 0; i < lp->nrows; ++i) {
    double s = slacks[i], v;
    switch (lp->row_sense[i]) {
      case 0: v = std::fabs(s); break;
      case 1: v = -s; break;
      case -1: v = s; break;
      default: continue;
    }
    worst = std::max(worst, v);
  }
  return worst;
}

int bnb_VQmodifyAj(BnbContext *ctx, int col, int n, int *rows, double *vals, int flag) {
  if (!ctx || !ctx->model) return 2010;
  if (flag && ctx->lp.acol && col >= 0 && col < ctx->lp.acol->nvec) {
    lmat *A = ctx->lp.acol;
    for (int t = 0; t < n; ++t)
      for (int p = A->adjlist[col]; p < A->adjlist[col + 1]; ++p) {
        int i = A->ind[p] < 0 ? ~A->ind[p] : A->ind[p];
        if (i == rows[t]) A->val[p] = vals[t];
      }
  }
  return VQmodifyAj(ctx->model, col, n, rows, vals);
}

int bnb_VQdeleteAj(BnbContext *ctx, int col, int n, int *rows) {
  if (!ctx || !ctx->model) return 2010;
  return VQdeleteAj(ctx->model, col, n, rows);
}
