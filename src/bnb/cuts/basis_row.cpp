// Rows of the simplex tableau at the current LP basis: a vector of row
// multipliers (a backward transformation with the basis) turned into the
// combination of working rows and cuts on the free columns and the row
// slacks, the tableau row of one basis position with a per-binary use
// count, the reordering of row entries with non-basic columns first, and
// the order of basis-row scores.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/lmat.h"
#include "bnb/lpdata.h"
#include "clib/base/model.h"
#include "clib/base/solve_services.h"
#include "clib/simplex/glp.h"
#include "varko.h"

namespace {
int plain(int j) { return j < 0 ? -j - 1 : j; }
int compare_int(const void *a, const void *b) {
  const int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
}  // namespace

int cal_basis_row(BnbContext *ctx, const double *row_rhs_w, const double *lb, const double *ub, const int *,
                  const int *, int *mark, int n_in, const int *in_ind, const double *in_val, int *n_out, int *out_ind,
                  double *out_val, double *rhs_out) {
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols, m = lp.nrows;
  const double zt = ctx->zero_tol;
  const lmat *R = lp.arow;
  double s = 0;
  int len = 0;
  auto touch = [&](int idx, double v, int tag) {
    if (idx < n) {
      if (mark[idx] == 0) {
        mark[idx] = tag;
        out_val[idx] = v;
        out_ind[len++] = idx;
      } else {
        out_val[idx] += v;
      }
    } else {
      // Each slack is met once: its row appears once among the multipliers.
      out_val[idx] = v;
      out_ind[len++] = idx;
    }
  };
  for (int t = 0; t < n_in; ++t) {
    const int r = in_ind[t];
    const double e = in_val[t];
    if (r < m) {
      s += row_rhs_w[r] * e;
      if (lp.row_sense[r] != 0 && std::fabs(e) > zt) touch(n + r, e, 0);
      for (int q = R->adjlist[r]; q < R->adjlist[r + 1]; ++q) {
        const int j = plain(R->ind[q]);
        if (lb[j] != ub[j]) touch(j, R->val[q] * e, r + 1);
      }
    } else {
      signed char st;
      char type = 0;
      int nnz = 0, *ind = nullptr;
      double *val = nullptr, h = 0;
      VQgetCutPrt(ctx->model, r - m, &st, &type, nullptr, &nnz, &ind, &val, &h);
      s += h * e;
      if ((type == 'G' || type == 'L') && std::fabs(e) > zt) touch(n + r, e, 0);
      for (int q = 0; q < nnz; ++q) {
        const int j = plain(ind[q]);
        if (lb[j] != ub[j]) touch(j, val[q] * e, r + 1);
        else if (lb[j] != 0) s -= val[q] * e * lb[j];
      }
    }
  }
  // Column entries in increasing order, the slacks after them.
  if ((n_in < 1 || len <= 999) && 10 * len < n) {
    std::qsort(out_ind, (size_t)len, sizeof(int), compare_int);
    for (int t = 0; t < len; ++t)
      if (out_ind[t] < n) mark[out_ind[t]] = 0;
  } else {
    std::vector<int> slacks;
    for (int t = 0; t < len; ++t)
      if (out_ind[t] >= n) slacks.push_back(out_ind[t]);
    int w = 0;
    for (int j = 0; j < n; ++j)
      if (mark[j]) {
        out_ind[w++] = j;
        mark[j] = 0;
      }
    for (int sl : slacks) out_ind[w++] = sl;
  }
  int w = 0;
  for (int t = 0; t < len; ++t) {
    const int idx = out_ind[t];
    const double v = out_val[idx];
    if (std::fabs(v) > zt) {
      out_ind[w] = idx;
      out_val[w] = v;  // packed: positions before idx are free by now
      ++w;
    }
  }
  *n_out = w;
  *rhs_out = s;
  return 1;
}

int bnb_move_nbasic_front(BnbContext *ctx, const int *col_status, int *nfront) {
  lpdata &lp = ctx->lp;
  lmat *R = lp.arow;
  if (!R || !col_status || !nfront) return lp.nrows;
  for (int i = 0; i < lp.nrows; ++i) {
    int f = R->adjlist[i];
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1]; ++q) {
      const int st = col_status[plain(R->ind[q])];
      if (st >= -3 && st <= -1) {
        std::swap(R->ind[q], R->ind[f]);
        std::swap(R->val[q], R->val[f]);
        ++f;
      }
    }
    nfront[i] = f - R->adjlist[i];
  }
  return lp.nrows;
}

int compare_sortar_basrow_score(const void *pa, const void *pb) {
  const BasisRowScore &a = *static_cast<const BasisRowScore *>(pa), &b = *static_cast<const BasisRowScore *>(pb);
  const bool ha = a.s1 > 0.2f, hb = b.s1 > 0.2f;
  if (ha && b.s1 < 0.2f) return -1;
  if (hb && a.s1 < 0.2f) return 1;
  if (a.s2 != b.s2) return a.s2 > b.s2 ? -1 : 1;
  if (a.s1 != b.s1) return a.s1 > b.s1 ? -1 : 1;
  if (std::fabs(a.s3) != std::fabs(b.s3)) return std::fabs(a.s3) > std::fabs(b.s3) ? -1 : 1;
  return 0;
}

int bnb_bound_use_basic_row(BnbContext *ctx, int pos, int *mark, int *use_count, int *ind, double *val, int cap_i,
                            int cap_d) {
  Model *model = ctx->model;
  const int k = cp_num_cuts(model);
  const int n = ctx->lp.ncols, m = ctx->lp.nrows;
  if (!model || !is_tran_ok(model) || !model->glp || pos < 0 || pos >= model->glp->m) return 0;
  const int64_t need = (int64_t)n + 2 * ((int64_t)m + k);
  if (cap_i < need || cap_d < need) return 0;
  if (model->glp->bhead[pos] < 0) return 0;
  int one = 1, unit = pos, q = 0;
  double v1 = 1.0;
  if (VQdoBTRAN(model, &one, &unit, &v1, &q, ind, val)) return 0;
  if (ctx->cut_node_depth != 0) {
    for (int t = 0; t < q; ++t) {
      const int r = ind[t];
      if (r >= m) {
        unsigned char flags = 0;
        int c = r - m;
        VQgetCutsFlag(model, 1, &c, &flags);
        if (flags & CUT_FLAG_BRANCH) val[t] = 0;
      } else if (ctx->lp.row_flags && (ctx->lp.row_flags[r] & 0x80000)) {
        val[t] = 0;
      }
    }
  }
  int n_out = 0;
  double rhs = 0;
  cal_basis_row(ctx, ctx->lp.rhs, model->padL, model->padU, nullptr, nullptr, mark, q, ind, val, &n_out, ind + q,
                val + q, &rhs);
  for (int t = 0; t < n_out; ++t) {
    const int j = ind[q + t];
    if (j >= n) continue;
    const int ik = ctx->ip.int_index ? ctx->ip.int_index[j] : -1;
    if (ik >= 0 && ctx->ip.int_lb[ik] == 0 && ctx->ip.int_ub[ik] == 1) ++use_count[j];
  }
  return 0;
}
