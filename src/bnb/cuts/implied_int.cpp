// Implied-integer detection before the search: continuous columns that take
// integral values in every solution because of the rows they sit in. Row
// propagation finds columns that are the only undecided term of a row with
// integral data; a structure test in the manner of network matrices finds
// more among the columns with unit coefficients. As a side product the
// rows are listed in seven groups for later phases of the search.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/lmat.h"
#include "bnb/lpdata.h"
#include "clib/base/model.h"

namespace {

int plain(int j) { return j < 0 ? -j - 1 : j; }

// Column-wise entries of the working LP: the lpdata copy when present, else
// the model's columns.
struct Columns {
  const lmat *A;
  const Model *m;
  int begin(int j) const { return A ? A->adjlist[j] : m->paiAcols[j]; }
  int end(int j) const { return A ? A->adjlist[j + 1] : m->paiAcols[j] + m->panAcols[j]; }
  int row(int p) const { return A ? plain(A->ind[p]) : m->paiArows[p]; }
  double val(int p) const { return A ? A->val[p] : m->padAcoef[p]; }
};

double frac_part(double v) {
  const double a = std::fabs(v);
  return a - std::floor(a);
}

bool bound_integral_or_infinite(double l, double u, double tol) {
  const bool lok = l <= -2147483646.0 || frac_part(l) < tol;
  const bool uok = u >= 2147483645.0 || frac_part(u) < tol;
  return lok && uok;
}

bool near_integral(double v, double tol) { return std::fabs(std::nearbyint(std::fabs(v)) - std::fabs(v)) < tol; }

}  // namespace

int vq_int_test(const lpdata *lp, Model *model, int, int *mark, int *, int *, double tol, const double *rhs,
                const double *lb, const double *ub) {
  if (!lp || !mark || !rhs || !lb || !ub || !lp->arow) return 0;
  if (model && model->nQCrows > 0) return 0;
  const int n = lp->ncols, m = lp->nrows;
  const lmat *R = lp->arow;
  const Columns C{lp->acol, model};
  if (!C.A && !model) return 0;
  std::vector<int> ok(m, 0), deg(m, 0), cnt2(m, 0), colstate(n, -9);
  for (int i = 0; i < m; ++i) cnt2[i] = lp->row_sense[i] != 0 ? 1 : 0;
  for (int j = 0; j < n; ++j) {
    if (mark[j] != 0) continue;
    colstate[j] = 0;
    for (int p = C.begin(j); p < C.end(j); ++p)
      if (std::fabs(C.val(p)) > tol) ++cnt2[C.row(p)];
  }
  for (int i = 0; i < m; ++i) {
    const bool has_cont = lp->row_sense[i] != 0 ? cnt2[i] > 1 : cnt2[i] > 0;
    if (!has_cont || lp->row_sense[i] == -2 || (lp->row_flags && (lp->row_flags[i] & LPD_ROW_NONLINEAR)) ||
        !near_integral(rhs[i], tol))
      continue;
    bool good = true;
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1] && good; ++q) {
      const int j = plain(R->ind[q]);
      if (mark[j] != 0 && std::fabs(R->val[q]) > tol && !near_integral(R->val[q], tol)) good = false;
    }
    ok[i] = good ? 1 : 0;
  }
  auto entries = [&](int j, auto f) {
    for (int p = C.begin(j); p < C.end(j); ++p)
      if (std::fabs(C.val(p)) > tol) f(C.row(p), C.val(p));
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (int j = 0; j < n; ++j) {
      if (colstate[j] < 0) continue;
      int len = 0;
      entries(j, [&](int, double) { ++len; });
      if (len == 1) {
        bool unit_ok = false;
        int r = -1;
        entries(j, [&](int i, double a) {
          r = i;
          unit_ok = std::fabs(a) == 1.0 && ok[i] == 1;
        });
        if (!unit_ok) {
          if (ok[r] != -1 || colstate[j] != -1) changed = true;
          ok[r] = -1;
          colstate[j] = -1;
        } else if (bound_integral_or_infinite(lb[j], ub[j], tol)) {
          colstate[j] = 1;
        } else {
          ok[r] = -1;
          colstate[j] = -1;
          changed = true;
        }
      } else if (len > 1) {
        bool good = bound_integral_or_infinite(lb[j], ub[j], tol);
        entries(j, [&](int i, double a) { good = good && std::fabs(a) == 1.0 && ok[i] == 1; });
        if (!good) {
          colstate[j] = -1;
          entries(j, [&](int i, double) { ok[i] = -1; });
          changed = true;
        }
      }
    }
  }
  for (int j = 0; j < n; ++j)
    if (colstate[j] == 0) entries(j, [&](int i, double) { ++deg[i]; });
  for (int j = 0; j < n; ++j) {
    if (colstate[j] != 0) continue;
    int big = 0;
    entries(j, [&](int i, double) { big += deg[i] > 1; });
    if (big == 1) {
      colstate[j] = 3;
      entries(j, [&](int i, double) {
        if (deg[i] > 1) --deg[i];
      });
    }
  }
  bool noted = false;
  for (int j = 0; j < n; ++j) {
    if (colstate[j] != 0) continue;
    bool big = false;
    entries(j, [&](int i, double) { big = big || deg[i] > 1; });
    if (big) {
      entries(j, [&](int i, double) { ok[i] = -1; });
      noted = true;
    } else {
      colstate[j] = 2;
    }
  }
  if (noted) {
    for (int j = 0; j < n; ++j) {
      if (colstate[j] != 1) continue;
      bool bad = false;
      entries(j, [&](int i, double) { bad = bad || deg[i] > 1 || ok[i] < 0; });
      if (bad) colstate[j] = -1;
    }
    for (int j = 0; j < n; ++j)
      if (colstate[j] == 1) entries(j, [&](int i, double) { ok[i] = -1; });
  }
  int found = 0;
  for (int j = 0; j < n; ++j) {
    if (mark[j] != 0 || colstate[j] <= 0) continue;
    bool all = true;
    entries(j, [&](int i, double) { all = all && ok[i] >= 0; });
    if (all) {
      mark[j] = 1;
      ++found;
    }
  }
  return found;
}

int bnb_find_ints(BnbContext *ctx, int *mark, int *cnt, double *rhs, double tol) {
  if (!ctx || !mark || !cnt || !rhs) return 0;
  lpdata &lp = ctx->lp;
  Model *model = ctx->model;
  const int n = lp.ncols, m = lp.nrows;
  if (!lp.arow || !lp.row_sense || !lp.lb || !lp.ub) return 0;
  if (!ctx->row_order) {
    ctx->row_order = static_cast<int32_t *>(calloc((size_t)std::max(2 * m, 1), sizeof(int32_t)));
    if (!ctx->row_order) return 0;
  }
  std::fill(ctx->row_order_count, ctx->row_order_count + 7, 0);
  const lmat *R = lp.arow;
  const Columns C{lp.acol, model};
  if (!C.A && !model) return 0;
  const double *lb = lp.lb, *ub = lp.ub;
  const double *obj = lp.obj_dense ? lp.obj_dense : (model ? model->padC : nullptr);
  const int32_t *ii = ctx->ip.int_index;
  auto is_int = [&](int j) { return (ii && ii[j] >= 0) || (lp.col_flags && (lp.col_flags[j] & LPD_COL_IMPLIED_INT)); };
  auto skipped = [&](int i) { return lp.row_flags && (lp.row_flags[i] & LPD_ROW_NONLINEAR); };
  for (int i = 0; i < m; ++i) rhs[i] = lp.rhs ? lp.rhs[i] : 0.0;
  for (int i = 0; i < m; ++i) {
    mark[n + i] = lp.row_sense[i] == 0 ? -1 : 0;
    cnt[i] = (lp.row_sense[i] != 0 && lp.row_sense[i] != -2) ? 1 : 0;
  }
  for (int j = 0; j < n; ++j) {
    if (lb[j] == ub[j]) {
      mark[j] = -1;
      for (int p = C.begin(j); p < C.end(j); ++p) rhs[C.row(p)] -= lb[j] * C.val(p);
    } else if (is_int(j)) {
      mark[j] = 1;
    } else {
      mark[j] = 0;
      for (int p = C.begin(j); p < C.end(j); ++p)
        if (std::fabs(C.val(p)) > tol) ++cnt[C.row(p)];
    }
  }
  auto col_len = [&](int j) {
    int len = 0;
    for (int p = C.begin(j); p < C.end(j); ++p) len += std::fabs(C.val(p)) > tol;
    return len;
  };
  // The first undecided continuous column of row i, with its coefficient.
  auto first_undecided = [&](int i, double *a) {
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1]; ++q) {
      const int j = plain(R->ind[q]);
      if (mark[j] == 0 && std::fabs(R->val[q]) > tol) {
        *a = R->val[q];
        return j;
      }
    }
    return -1;
  };
  std::vector<int> queue;
  int found = 0;
  // Steps b to e for row i with its undecided term (column c or -1 for the
  // slack, coefficient g); rows before `limit` dropping to one term queue.
  auto settle = [&](int i, int c, double g, int limit) {
    bool integral = frac_part(rhs[i] / g) < tol;
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1] && integral; ++q) {
      const int j = plain(R->ind[q]);
      if (mark[j] == 1 && std::fabs(R->val[q]) > tol && frac_part(R->val[q] / g) >= tol) integral = false;
    }
    if (integral && c >= 0 && lp.row_sense[i] != 0) integral = bound_integral_or_infinite(lb[c], ub[c], tol);
    if (integral) {
      const int cls = lp.row_class ? lp.row_class[i] : 0;
      if (lp.row_class && (cls == 9 || cls == 16 || cls == 33)) lp.row_class[i] = 25;
      if (c >= 0) {
        mark[c] = 1;
        ++found;
        for (int p = C.begin(c); p < C.end(c); ++p) {
          if (!(std::fabs(C.val(p)) > tol)) continue;
          const int r = C.row(p);
          if (r != i && --cnt[r] == 1 && r < limit && !skipped(r)) queue.push_back(r);
        }
      } else {
        mark[n + i] = 1;
      }
    }
    cnt[i] = 0;
  };
  // Picks the undecided term of row i (steps a and b); false when the row
  // is skipped.
  auto term_of = [&](int i, int *c, double *g) {
    double a = 0;
    if (cnt[i] == 2 && (lp.row_sense[i] == 1 || lp.row_sense[i] == -1)) {
      const int j = first_undecided(i, &a);
      if (j < 0 || col_len(j) != 1 || !obj) return false;
      if (!(lp.row_sense[i] * lp.obj_sense * a * obj[j] < -ctx->zero_tol)) return false;
      *c = j;
      *g = a;
      return true;
    }
    if (cnt[i] != 1) return false;
    *c = first_undecided(i, &a);
    *g = *c >= 0 ? a : 1.0;
    return true;
  };
  for (bool again = true; again;) {
    const int before = found;
    for (int i = 0; i < m; ++i) {
      if (skipped(i)) continue;
      int c = -1;
      double g = 1;
      if (term_of(i, &c, &g)) settle(i, c, g, i);
    }
    for (size_t h = 0; h < queue.size(); ++h) {
      const int i = queue[h];
      int c = -1;
      double g = 1;
      if (cnt[i] == 1 && term_of(i, &c, &g)) settle(i, c, g, m);
    }
    queue.clear();
    again = found > before;
  }
  // Row-order list in seven groups.
  auto count_ints = [&](int i, bool *all_int) {
    int k = 0;
    *all_int = true;
    for (int q = R->adjlist[i]; q < R->adjlist[i + 1]; ++q) {
      if (is_int(plain(R->ind[q]))) ++k;
      else *all_int = false;
    }
    return k;
  };
  auto group = [&](int i) {
    const int cls = lp.row_class ? lp.row_class[i] : -1;
    bool all_int = false;
    const int nint = count_ints(i, &all_int);
    const int len = R->adjlist[i + 1] - R->adjlist[i];
    if (((cls == 25 || cls == 36) && all_int && len == nint) || ((cls == 1 || cls == 2 || cls == 28) && len == nint))
      return 0;
    if ((cls == 15 || cls == 3) && lp.row_sense[i] == 0) return 1;
    if (cls == 15 || cls == 3) return 2;
    if (cls == 4 || cls == 22) return 3;
    if (cls == 6 || cls == 26) return 4;
    if (cls == 1) return 5;
    if (cls == 2 || cls == 23) return 6;
    return -1;
  };
  int w = 0;
  for (int grp = 0; grp < 7; ++grp)
    for (int i = 0; i < m; ++i)
      if (!skipped(i) && group(i) == grp) {
        ctx->row_order[w++] = i;
        ++ctx->row_order_count[grp];
      }
  return found + vq_int_test(&lp, model, 0, mark, nullptr, nullptr, tol, rhs, lb, ub);
}
