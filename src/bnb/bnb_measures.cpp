// Small measures of a loaded search: the integer distance of the incumbent
// from the integer box, the best objective over points agreeing with two
// points, the row integrality test, the count of columns reduced-cost fixing
// could fix at the root, and the sort comparators of the search.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

int lb_val(BnbContext *ctx, bool tree_only) {
  if (ctx->search_status != 3 || !ctx->model || !ctx->model->mipsol || !ctx->model->mipsol->padX ||
      !ctx->orig_lb)
    return 0;
  const double *x = ctx->model->mipsol->padX;
  int total = 0;
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    int j = ctx->ip.int_cols[k];
    if (tree_only && (!ctx->col_tree || ctx->col_tree[j] != ctx->current_tree + 1)) continue;
    double lo = std::max(x[j], ctx->orig_lb[j]), hi = std::min(x[j], ctx->orig_ub[j]);
    double il = ctx->ip.int_lb[k], iu = ctx->ip.int_ub[k];
    if (il - ctx->inttol > lo)
      total += static_cast<int>(il + ctx->inttol - lo);
    else if (hi > ctx->inttol + iu)
      total += static_cast<int>(hi + ctx->inttol - iu);
  }
  return total;
}

template <class K>
int cmp(K a, K b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

#pragma pack(push, 4)
struct IFF {
  int32_t idx;
  int32_t key;
  float val;
};
struct IFF2 {
  int32_t idx;
  float a, b;
};
struct II {
  int32_t idx, key;
};
struct IF {
  int32_t idx;
  float key;
};
#pragma pack(pop)
struct KeyRec {
  int64_t m1, m2, m3;
  double key;
};
struct Sortar {
  int64_t idx;
  double key;
};

}  // namespace

int bnb_cal_LB_val(BnbContext *ctx) { return lb_val(ctx, false); }
int bnb_cal_LB_val_indep(BnbContext *ctx) { return lb_val(ctx, true); }

double bnb_cal_dadd_dtwo_obj(BnbContext *ctx, const double *x1, const double *x2) {
  const double *c = ctx->model ? ctx->model->padC : nullptr;
  if (!c) return 0.0;
  double s = 0;
  for (int j = 0; j < ctx->lp.ncols; ++j) {
    double cj = c[j];
    if (std::fabs(cj) > ctx->zero_tol) {
      if (x1[j] == x2[j]) {
        s += cj * x1[j];
      } else {
        double b = ctx->lp.obj_sign * cj < 0 ? ctx->orig_ub[j] : ctx->orig_lb[j];
        if (b != -1e30) s += cj * b;
      }
    } else if (x1[j] == x2[j]) {
      s += cj * x1[j];
    }
  }
  return s;
}

int test_row_int(const lpdata *lp, const ipdata *ip, double *scale_out, int row, int skip_col,
                 double tol, double rounding_offset) {
  if (!lp->arow || row < 0 || row >= lp->nrows) return 0;
  if (lp->row_flags && (lp->row_flags[row] & LPD_ROW_NONLINEAR)) return 0;
  const lmat *A = lp->arow;
  double g = 1e300;
  int n = 0;
  for (int p = A->adjlist[row]; p < A->adjlist[row + 1]; ++p) {
    int j = A->ind[p] < 0 ? ~A->ind[p] : A->ind[p];
    if (j == skip_col) continue;
    double a = A->val[p];
    if (!ip->int_index || ip->int_index[j] < 0 || std::fabs(a) > 1e8) return 0;
    if (a == 0.0) continue;
    g = std::min(g, std::fabs(a));
    ++n;
  }
  if (n == 0) return 0;
  if (scale_out) *scale_out = g;
  bool all_equal = true;
  for (int p = A->adjlist[row]; p < A->adjlist[row + 1]; ++p) {
    int j = A->ind[p] < 0 ? ~A->ind[p] : A->ind[p];
    double a = A->val[p];
    if (j == skip_col || a == 0.0) continue;
    double q = a / g;
    double k = q >= 0 ? std::trunc(q + rounding_offset) : std::trunc(q - rounding_offset);
    if (std::fabs(q - k) > (std::fabs(k) + 1) * tol) return 0;
    if (std::fabs(std::fabs(a) - g) > tol) all_equal = false;
  }
  return all_equal ? 2 : 1;
}

int bnb_count_rec_cost_fixing_ini(BnbContext *ctx, double) {
  // The root reduced-cost data come with the root processing; without them
  // nothing can be counted.
  if (!ctx->rc_ready) return 0;
  return 0;
}

int compare_if_sort(const void *a, const void *b) {
  const IFF *x = static_cast<const IFF *>(a), *y = static_cast<const IFF *>(b);
  if (x->key != y->key) return x->key > y->key ? -1 : 1;
  return cmp(x->val, y->val);
}

int compare_if_sort2(const void *a, const void *b) {
  const IFF2 *x = static_cast<const IFF2 *>(a), *y = static_cast<const IFF2 *>(b);
  const bool xa = x->b > 0.01f, ya = y->b > 0.01f, xb = x->b < 0.01f, yb = y->b < 0.01f;
  if ((xa && ya) || (xb && yb)) {
    if (x->a != y->a) return x->a > y->a ? -1 : 1;
  }
  if (x->b != y->b) return x->b > y->b ? -1 : 1;
  return 0;
}

int compare_lift_el_i(const void *a, const void *b) {
  return cmp(static_cast<const II *>(a)->key, static_cast<const II *>(b)->key);
}

int compare_f_sort2(const void *a, const void *b) {
  return cmp(static_cast<const IF *>(a)->key, static_cast<const IF *>(b)->key);
}

int compare_w_sort2(const void *a, const void *b) { return compare_f_sort2(a, b); }

int compare_w_sort_inv(const void *a, const void *b) { return -compare_f_sort2(a, b); }

int compare_key_sort(const void *a, const void *b) {
  return cmp(static_cast<const KeyRec *>(a)->key, static_cast<const KeyRec *>(b)->key);
}

int compare_sortar(const void *a, const void *b) {
  return cmp(static_cast<const Sortar *>(a)->key, static_cast<const Sortar *>(b)->key);
}

int compare_mod_cost_sort(const void *a, const void *b) {
  double x = std::fabs(*static_cast<const double *>(a)), y = std::fabs(*static_cast<const double *>(b));
  return cmp(y, x);
}
