// Row activity bounds of an lpdata record: per row the right-hand side minus
// the finite parts of the minimum and maximum activity with the counts of
// finite terms, computed from scratch (whole matrix, one row, the objective)
// and kept current by the four incremental update routines. Rows whose sums
// may have lost accuracy carry flag 0x2 and are recomputed before use;
// n_unreliable_rows always equals the number of rows that carry it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

// Finite bounds of column j from the integer arrays (integer columns) or the
// double arrays.
struct ColBounds {
  double l, u;
  bool lf, uf;
};

inline ColBounds col_bounds(int j, const double *lb, const double *ub, const int32_t *int_index,
                            const int32_t *int_lb, const int32_t *int_ub) {
  ColBounds b;
  if (int_index && int_index[j] >= 0) {
    int k = int_index[j];
    b.l = int_lb[k];
    b.u = int_ub[k];
    b.lf = lpd_int_lb_finite(int_lb[k]);
    b.uf = lpd_int_ub_finite(int_ub[k]);
  } else {
    b.l = lb[j];
    b.u = ub[j];
    b.lf = lpd_lb_finite(b.l);
    b.uf = lpd_ub_finite(b.u);
  }
  return b;
}

// a*beta, enlarged by one unit in the last place for bounds above 1e15 in
// magnitude so that large sums err on the safe side.
inline double big_prod(double a, double beta) {
  return std::fabs(beta) > 1e15 ? a * (beta * 1.0000000000000002) : a * beta;
}

struct RowSums {
  int32_t nterms = 0, nfmin = 0, nfmax = 0;
  double rmin = 0.0, rmax = 0.0;
};

inline void add_slack(RowSums &s, int sense) {
  if (sense == 1) {
    s.nterms++;
    s.nfmin++;
  } else if (sense == -1) {
    s.nterms++;
    s.nfmax++;
  }
}

inline void add_term(RowSums &s, double a, const ColBounds &b, bool enlarge) {
  s.nterms++;
  if (b.lf) {
    double p = enlarge ? big_prod(a, b.l) : a * b.l;
    if (a > 0) {
      s.nfmin++;
      s.rmin -= p;
    } else {
      s.nfmax++;
      s.rmax -= p;
    }
  }
  if (b.uf) {
    double p = enlarge ? big_prod(a, b.u) : a * b.u;
    if (a < 0) {
      s.nfmin++;
      s.rmin -= p;
    } else {
      s.nfmax++;
      s.rmax -= p;
    }
  }
}

// Entries of column j: from acol, or from the model's column data.
struct ColView {
  const int32_t *ind = nullptr;
  const double *val = nullptr;
  int len = 0;
};

inline ColView column(const lpdata *lp, int j) {
  ColView v;
  if (lp->acol) {
    if (j >= lp->acol->nvec) return v;
    int b = lp->acol->adjlist[j];
    v.ind = lp->acol->ind + b;
    v.val = lp->acol->val + b;
    v.len = lp->acol->adjlist[j + 1] - b;
    return v;
  }
  const Model *m = lp->model;
  if (!m || j >= m->nVars || !m->paiAcols) return v;
  int b = m->paiAcols[j];
  v.ind = m->paiArows + b;
  v.val = m->padAcoef + b;
  v.len = m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - b;
  return v;
}

inline void store_row(lpdata *lp, int i, const RowSums &s) {
  lp->row_nterms[i] = s.nterms;
  lp->row_nfin_min[i] = s.nfmin;
  lp->row_nfin_max[i] = s.nfmax;
  lp->row_res_min[i] = s.rmin;
  lp->row_res_max[i] = s.rmax;
}

inline void mark_unreliable(lpdata *lp, int i) {
  if (!(lp->row_flags[i] & LPD_ROW_UNRELIABLE)) {
    lp->row_flags[i] |= LPD_ROW_UNRELIABLE;
    lp->n_unreliable_rows++;
  }
}

inline void clear_unreliable(lpdata *lp, int i) {
  if (lp->row_flags[i] & LPD_ROW_UNRELIABLE) {
    lp->row_flags[i] &= ~LPD_ROW_UNRELIABLE;
    if (lp->n_unreliable_rows > 0) lp->n_unreliable_rows--;
  }
}

// Whole-matrix pass over rows start..nrows-1 (flags prepared by the caller).
void compute_rows(lpdata *lp, int start, const double *rhs, const double *lb, const double *ub,
                  const int32_t *int_index, const int32_t *int_lb, const int32_t *int_ub) {
  const int nr = lp->nrows;
  for (int i = start; i < nr; ++i) {
    lp->row_res_min[i] = lp->row_res_max[i] = rhs[i];
    if (lp->row_nlflags && (lp->row_nlflags[i] & 0x10)) lp->row_flags[i] |= LPD_ROW_NONLINEAR;
    int s = lp->row_sense[i];
    if (s == 1) {
      lp->row_nterms[i]++;
      lp->row_nfin_min[i]++;
    } else if (s == -1) {
      lp->row_nterms[i]++;
      lp->row_nfin_max[i]++;
    }
    lp->row_rmax[i] = 0.0;
  }
  for (int j = 0; j < lp->ncols; ++j) {
    ColBounds b = col_bounds(j, lb, ub, int_index, int_lb, int_ub);
    ColView v = column(lp, j);
    for (int t = 0; t < v.len; ++t) {
      int i = plain(v.ind[t]);
      double a = v.val[t];
      if (i < start || i >= nr || a == 0.0 || lp->row_sense[i] == -2) continue;
      lp->row_rmax[i] = std::max(lp->row_rmax[i], std::fabs(a));
      lp->row_nterms[i]++;
      if (b.lf) {
        double p = big_prod(a, b.l);
        if (a > 0) {
          lp->row_nfin_min[i]++;
          lp->row_res_min[i] -= p;
        } else {
          lp->row_nfin_max[i]++;
          lp->row_res_max[i] -= p;
        }
      }
      if (b.uf) {
        double p = big_prod(a, b.u);
        if (a < 0) {
          lp->row_nfin_min[i]++;
          lp->row_res_min[i] -= p;
        } else {
          lp->row_nfin_max[i]++;
          lp->row_res_max[i] -= p;
        }
      }
    }
  }
}

// Starts the whole-matrix pass: zeroed counters and, for the rows whose
// flags are cleared, the unreliable count kept equal to the rows marked.
void reset_rows(lpdata *lp, int start) {
  for (int i = start; i < lp->nrows; ++i) {
    lp->row_nupdates[i] = 0;
    lp->row_nterms[i] = 0;
    lp->row_nfin_min[i] = 0;
    lp->row_nfin_max[i] = 0;
  }
}

bool delicate(double delta, double a) {
  double ad = std::fabs(a * delta);
  return (delta > 1000 && std::fabs(ad - std::trunc(ad + 1e-6)) > 1e-6) || std::fabs(a) > 1e8;
}

// Residual and finite count of the side a bound change of coefficient a
// moves: the minimum side for a lower bound with a > 0 or an upper bound with
// a < 0, else the maximum side.
inline bool min_side(bool lower, double a) { return lower ? a > 0 : a < 0; }

void update_double(lpdata *lp, int j, double old_b, double new_b, bool lower) {
  if (!lp || !lp->row_flags || !lp->row_nterms || j < 0) return;
  const bool of = lower ? lpd_lb_finite(old_b) : lpd_ub_finite(old_b);
  const bool nf = lower ? lpd_lb_finite(new_b) : lpd_ub_finite(new_b);
  const double delta = (of ? old_b : 0.0) - (nf ? new_b : 0.0);
  const int kappa = int(nf) - int(of);
  bool jump = false;
  if (of) {
    if (!nf) {
      jump = std::fabs(old_b) > 1e13;
    } else {
      double ao = std::fabs(old_b), an = std::fabs(new_b);
      if (ao > 1e-10 && an > 1e-10) {
        double L = std::max(ao, an), S = std::min(ao, an);
        jump = L > 1e13 * S || (L > 1e8 && 1000 * L > 1e8 * S);
      }
    }
  }
  const bool in_window = lower ? new_b > -LPD_INF : new_b < LPD_INF;
  ColView v = column(lp, j);
  for (int t = 0; t < v.len; ++t) {
    int i = plain(v.ind[t]);
    double a = v.val[t];
    if (i >= lp->nrows) continue;
    if (jump && a != 0.0) mark_unreliable(lp, i);
    int32_t &fl = lp->row_flags[i];
    if ((fl & (LPD_ROW_UNRELIABLE | LPD_ROW_REMOVED)) || a == 0.0 || lp->row_sense[i] == -2)
      continue;
    if (in_window && delicate(delta, a)) fl |= LPD_ROW_DELICATE;
    const bool mn = min_side(lower, a);
    double &res = mn ? lp->row_res_min[i] : lp->row_res_max[i];
    int32_t &cnt = mn ? lp->row_nfin_min[i] : lp->row_nfin_max[i];
    const double ad = a * delta;
    bool marked = false;
    if (of && nf && std::fabs(old_b - new_b) > 1e8 && std::fabs(a) > 0.001) {
      mark_unreliable(lp, i);
      marked = true;
    } else if (nf && std::fabs(ad) > 1e8 && std::fabs(delta) <= 1e5 &&
               100 * std::fabs(ad) > std::fabs(res)) {
      mark_unreliable(lp, i);
      marked = true;
    }
    lp->row_nupdates[i]++;
    double before = res;
    res += ad;
    cnt += kappa;
    if (!marked &&
        std::fabs(ad) > 2e8 * std::max(1.0, std::min(std::fabs(before), std::fabs(res))))
      mark_unreliable(lp, i);
  }
  const double c = lpdata_obj_coef(lp, j);
  if (std::fabs(c) <= lp->zero_tol) return;
  lp->obj_nupdates++;
  if (lp->obj_nupdates > std::max(lp->obj_nnz / 4, 10000) || jump) lp->obj_flags |= LPD_ROW_UNRELIABLE;
  if (in_window && delicate(delta, c)) lp->obj_flags |= LPD_ROW_DELICATE;
  if (lp->obj_flags & LPD_ROW_UNRELIABLE) return;
  const bool mn = min_side(lower, c);
  double &res = mn ? lp->obj_res_min : lp->obj_res_max;
  int32_t &cnt = mn ? lp->obj_nfin_min : lp->obj_nfin_max;
  const double cd = c * delta;
  if (nf && std::fabs(cd) > 1e6 && 1e-5 * std::fabs(cd) > std::fabs(res + cd))
    lp->obj_flags |= LPD_ROW_UNRELIABLE;
  res += cd;
  cnt += kappa;
}

bool class_is_combinatorial(char c) {
  switch (c) {
    case 1: case 2: case 3: case 4: case 6: case 15: case 22: case 23: case 26: case 28:
      return true;
    default:
      return false;
  }
}

void update_int(lpdata *lp, int j, int32_t old_b, int32_t new_b, bool lower) {
  if (!lp || !lp->row_flags || !lp->row_nterms || j < 0) return;
  const bool of = lower ? lpd_int_lb_finite(old_b) : lpd_int_ub_finite(old_b);
  const bool nf = lower ? lpd_int_lb_finite(new_b) : lpd_int_ub_finite(new_b);
  if (!of && !nf) return;
  const double delta = (of ? double(old_b) : 0.0) - (nf ? double(new_b) : 0.0);
  const int kappa = int(nf) - int(of);
  ColView v = column(lp, j);
  for (int t = 0; t < v.len; ++t) {
    int i = plain(v.ind[t]);
    double a = v.val[t];
    if (i >= lp->nrows) continue;
    int32_t &fl = lp->row_flags[i];
    if ((fl & (LPD_ROW_UNRELIABLE | LPD_ROW_REMOVED)) || a == 0.0 || lp->row_sense[i] == -2)
      continue;
    if (nf && !class_is_combinatorial(lp->row_class[i]) && delicate(delta, a))
      fl |= LPD_ROW_DELICATE;
    lp->row_nupdates[i]++;
    const double ad = a * delta;
    if (nf && std::fabs(ad) > 1e8) mark_unreliable(lp, i);
    const bool mn = min_side(lower, a);
    (mn ? lp->row_res_min[i] : lp->row_res_max[i]) += ad;
    (mn ? lp->row_nfin_min[i] : lp->row_nfin_max[i]) += kappa;
  }
  const double c = lpdata_obj_coef(lp, j);
  if (std::fabs(c) <= lp->zero_tol) return;
  if (lp->obj_flags & LPD_ROW_UNRELIABLE) return;
  lp->obj_nupdates++;
  if (lp->obj_nupdates > std::max(lp->obj_nnz / 4, 10000) && (lower || lp->obj_nnz > 10))
    lp->obj_flags |= LPD_ROW_UNRELIABLE;
  if (nf && delicate(delta, c)) lp->obj_flags |= LPD_ROW_DELICATE;
  if (lp->obj_flags & LPD_ROW_UNRELIABLE) return;
  const bool mn = min_side(lower, c);
  double &res = mn ? lp->obj_res_min : lp->obj_res_max;
  const double cd = c * delta;
  if (nf && std::fabs(cd) > 1e8 && 1e-5 * std::fabs(cd) > std::fabs(res + cd))
    lp->obj_flags |= LPD_ROW_UNRELIABLE;
  res += cd;
  (mn ? lp->obj_nfin_min : lp->obj_nfin_max) += kappa;
}

// One row from arow into s (column e left out; its coefficient returned).
double row_sums(const lpdata *lp, int i, double b, const double *lb, const double *ub,
                const int32_t *int_index, const int32_t *int_lb, const int32_t *int_ub,
                const int32_t *filter, int excl, RowSums &s) {
  s = RowSums{};
  s.rmin = s.rmax = b;
  add_slack(s, lp->row_sense[i]);
  double ce = 0.0;
  const lmat *A = lp->arow;
  if (!A || i >= A->nvec) return ce;
  for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
    int j = plain(A->ind[p]);
    double a = A->val[p];
    if (j == excl) {
      ce = a;
      continue;
    }
    if (a == 0.0 || (filter && filter[j] < 0)) continue;
    add_term(s, a, col_bounds(j, lb, ub, int_index, int_lb, int_ub), true);
  }
  return ce;
}

}  // namespace

int lpdata_setup_rowbounds(lpdata *lp, Model *model, double *work, int start,
                           const int32_t *int_index, const int32_t *int_lb,
                           const int32_t *int_ub) {
  if (!lp || !lp->row_nterms) return 0;
  start = std::max(start, 0);
  reset_rows(lp, start);
  double *lb = work, *ub = work + lp->ncols, *rhs = work + 2 * lp->ncols;
  if (!work || VQgetLPData(model, nullptr, nullptr, nullptr, rhs, nullptr, nullptr, nullptr,
                           nullptr, nullptr, lb, ub) != 0)
    return 0;
  for (int i = start; i < lp->nrows; ++i) {
    if ((lp->row_flags[i] & LPD_ROW_UNRELIABLE) && lp->n_unreliable_rows > 0) lp->n_unreliable_rows--;
    lp->row_flags[i] = 0;
  }
  compute_rows(lp, start, rhs, lb, ub, int_index, int_lb, int_ub);
  lpdata_setup_rowbounds_obj(lp, lb, ub, int_index, int_lb, int_ub, nullptr);
  return 1;
}

int lpdata_setup_rowbounds2(lpdata *lp, Model *model, double *rhs_work, int start,
                            const double *lb, const double *ub, const int32_t *int_index,
                            const int32_t *int_lb, const int32_t *int_ub) {
  if (!lp || !lp->row_nterms) return 0;
  start = std::max(start, 0);
  reset_rows(lp, start);
  if (!rhs_work || VQgetLPData(model, nullptr, nullptr, nullptr, rhs_work, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
    return 0;
  for (int i = start; i < lp->nrows; ++i) {
    if ((lp->row_flags[i] & LPD_ROW_UNRELIABLE) && lp->n_unreliable_rows > 0) lp->n_unreliable_rows--;
    lp->row_flags[i] &= ~(0x2 | 0x4 | 0x8 | 0x10 | 0x40);
  }
  compute_rows(lp, start, rhs_work, lb, ub, int_index, int_lb, int_ub);
  if (start == 0) lpdata_setup_rowbounds_obj(lp, lb, ub, int_index, int_lb, int_ub, nullptr);
  return 1;
}

void lpdata_setup_rowbounds_irow(lpdata *lp, const double *rhs, const double *lb, const double *ub,
                                 const int32_t *int_index, const int32_t *int_lb,
                                 const int32_t *int_ub, int i, const int32_t *col_filter) {
  if (!lp || !lp->row_nterms || i < 0 || i >= lp->nrows) return;
  lp->row_nupdates[i] = 0;
  clear_unreliable(lp, i);
  lp->row_flags[i] &= ~LPD_ROW_DELICATE;
  if (lp->row_nlflags && (lp->row_nlflags[i] & 0x10)) lp->row_flags[i] |= LPD_ROW_NONLINEAR;
  RowSums s;
  row_sums(lp, i, rhs[i], lb, ub, int_index, int_lb, int_ub, col_filter, -1, s);
  store_row(lp, i, s);
}

int lpdata_setup_rowbounds_irow_prob(Model *model, lpdata *lp, const double *lb, const double *ub,
                                     const double *rhs, const int32_t *int_index,
                                     const int32_t *int_lb, const int32_t *int_ub, int i) {
  if (!rhs) rhs = model ? model->padB : nullptr;
  if (!rhs) return 0;
  lpdata_setup_rowbounds_irow(lp, rhs, lb, ub, int_index, int_lb, int_ub, i, nullptr);
  return 1;
}

void lpdata_setup_rowbounds_obj(lpdata *lp, const double *lb, const double *ub,
                                const int32_t *int_index, const int32_t *int_lb,
                                const int32_t *int_ub, const int32_t *col_filter) {
  if (!lp) return;
  lp->obj_flags = lp->obj_nnonlin ? LPD_ROW_NONLINEAR : 0;
  RowSums s;
  if (col_filter && lp->obj_dense) {
    for (int j = 0; j < lp->ncols; ++j) {
      double c = lp->obj_dense[j];
      if (col_filter[j] < 0 || std::fabs(c) <= lp->zero_tol) continue;
      add_term(s, c, col_bounds(j, lb, ub, int_index, int_lb, int_ub), false);
    }
  } else {
    for (int q = 0; q < lp->obj_nnz; ++q) {
      int j = plain(lp->obj_nz_index[q]);
      if (col_filter && col_filter[j] < 0) continue;
      double c = lpdata_obj_coef(lp, j);
      if (std::fabs(c) <= lp->zero_tol) continue;
      add_term(s, c, col_bounds(j, lb, ub, int_index, int_lb, int_ub), false);
    }
  }
  lp->obj_nupdates = 0;
  lp->obj_nterms = s.nterms;
  lp->obj_nfin_min = s.nfmin;
  lp->obj_nfin_max = s.nfmax;
  lp->obj_res_min = s.rmin;
  lp->obj_res_max = s.rmax;
}

double lpdata_setup_rowbounds_irow2(lpdata *lp, const double *rhs, const double *lb,
                                    const double *ub, const int32_t *int_index,
                                    const int32_t *int_lb, const int32_t *int_ub, int i,
                                    const int32_t *col_filter, int excl, int32_t *nterms,
                                    int32_t *nfin_max, int32_t *nfin_min, double *res_max,
                                    double *res_min) {
  RowSums s;
  double ce = row_sums(lp, i, rhs[i], lb, ub, int_index, int_lb, int_ub, col_filter, excl, s);
  *nterms = s.nterms;
  *nfin_max = s.nfmax;
  *nfin_min = s.nfmin;
  *res_max = s.rmax;
  *res_min = s.rmin;
  return ce;
}

void lpdata_setup_rowbounds_obj2(lpdata *lp, const double *lb, const double *ub,
                                 const int32_t *int_index, const int32_t *int_lb,
                                 const int32_t *int_ub, const int32_t *col_filter, int excl,
                                 int32_t *nterms, int32_t *nfin_max, int32_t *nfin_min,
                                 double *res_max, double *res_min) {
  RowSums s;
  for (int q = 0; q < lp->obj_nnz; ++q) {
    int j = plain(lp->obj_nz_index[q]);
    if (j == excl || (col_filter && col_filter[j] < 0)) continue;
    double c = lpdata_obj_coef(lp, j);
    if (std::fabs(c) <= lp->zero_tol) continue;
    add_term(s, c, col_bounds(j, lb, ub, int_index, int_lb, int_ub), false);
  }
  *nterms = s.nterms;
  *nfin_max = s.nfmax;
  *nfin_min = s.nfmin;
  *res_max = s.rmax;
  *res_min = s.rmin;
}

void lpdata_setup_rowbounds_obj3(lpdata *lp, const double *lb, const double *ub,
                                 const double *obj, const int32_t *int_index,
                                 const int32_t *int_lb, const int32_t *int_ub,
                                 const int32_t *col_filter, int excl, int32_t *nterms,
                                 int32_t *nfin_max, int32_t *nfin_min, double *res_max,
                                 double *res_min) {
  RowSums s;
  for (int j = 0; j < lp->ncols; ++j) {
    if (j == excl || (col_filter && col_filter[j] < 0) || std::fabs(obj[j]) <= lp->zero_tol)
      continue;
    add_term(s, obj[j], col_bounds(j, lb, ub, int_index, int_lb, int_ub), false);
  }
  *nterms = s.nterms;
  *nfin_max = s.nfmax;
  *nfin_min = s.nfmin;
  *res_max = s.rmax;
  *res_min = s.rmin;
}

void lpdata_cal_rowbounds_row(int sense, int n, const int32_t *cols, const double *vals,
                              int32_t *nterms, double rhs, int32_t *nfin_min, int32_t *nfin_max,
                              double *res_max, double *res_min, const double *lb,
                              const double *ub, const int32_t *int_index, const int32_t *int_lb,
                              const int32_t *int_ub) {
  RowSums s;
  s.rmin = s.rmax = rhs;
  add_slack(s, sense);
  for (int t = 0; t < n; ++t) {
    if (vals[t] == 0.0) continue;
    int j = plain(cols[t]);
    add_term(s, vals[t], col_bounds(j, lb, ub, int_index, int_lb, int_ub), false);
  }
  *nterms = s.nterms;
  *nfin_min = s.nfmin;
  *nfin_max = s.nfmax;
  *res_max = s.rmax;
  *res_min = s.rmin;
}

void lpdata_update_row_lp_lbound(lpdata *lp, int j, double old_lb, double new_lb) {
  update_double(lp, j, old_lb, new_lb, true);
}

void lpdata_update_row_lp_ubound(lpdata *lp, int j, double old_ub, double new_ub) {
  update_double(lp, j, old_ub, new_ub, false);
}

void lpdata_update_row_lbound(lpdata *lp, int j, int32_t old_lb, int32_t new_lb) {
  update_int(lp, j, old_lb, new_lb, true);
}

void lpdata_update_row_ubound(lpdata *lp, int j, int32_t old_ub, int32_t new_ub) {
  update_int(lp, j, old_ub, new_ub, false);
}

void lpdata_set_rmax(lpdata *lp, double *out, const int32_t *col_filter) {
  lp->max_coef_ratio = 1.0;
  lp->max_coef_ratio_row = -1;
  const lmat *A = lp->arow;
  for (int i = 0; i < lp->nrows; ++i) {
    double best = 0.0, amax = 0.0, amin = 0.0;
    bool any = false;
    if (A && i < A->nvec) {
      for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
        int j = plain(A->ind[p]);
        double a = std::fabs(A->val[p]);
        if (a != 0.0 && (!col_filter || col_filter[j] >= 0)) best = std::max(best, a);
        if (!any) {
          amax = amin = a;
          any = true;
        } else {
          amax = std::max(amax, a);
          amin = std::min(amin, a);
        }
      }
    }
    out[i] = best;
    if (any && amin != 0.0 && amax / amin > lp->max_coef_ratio) {
      lp->max_coef_ratio = amax / amin;
      lp->max_coef_ratio_row = i;
    }
  }
}

int lpdata_check_if_zero_tol_prg(lpdata *lp, ipdata *ip, Model *, const double *lb,
                                 const double *ub) {
  if (lp->has_nonlinear) return 0;
  const double tol = std::max(lp->zero_tol, 1e-10);
  const lmat *A = lp->arow;
  if (!A) return 0;
  auto near_int = [tol](double v) {
    double a = std::fabs(v);
    return std::fabs(std::trunc(a + 0.5) - a) <= tol;
  };
  for (int i = 0; i < lp->nrows; ++i) {
    const char rc = lp->row_class[i];
    if (lp->row_sense[i] == -2 || rc == 1 || rc == 3 || rc == 4 || rc == 6 || rc == 15 ||
        rc == 22 || rc == 26 || rc == 28)
      continue;
    if (ip && ip->int_index && lp->ncols + i < ip->int_index_size &&
        ip->int_index[lp->ncols + i] >= 0)
      continue;
    if (!(lp->row_flags[i] & LPD_ROW_INTCOEF)) return 0;
    for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
      int j = plain(A->ind[p]);
      if (ip && ip->int_index && ip->int_index[j] >= 0) continue;
      if (lp->col_flags && (lp->col_flags[j] & LPD_COL_IMPLIED_INT)) continue;
      ColView v = column(lp, j);
      if (v.len != 1 || std::fabs(v.val[0]) != 1.0) return 0;
      if (lb[j] > -2147483646 && !near_int(lb[j])) return 0;
      if (ub[j] < 2147483645 && !near_int(ub[j])) return 0;
    }
  }
  return 1;
}

void lpdata_print_large(lpdata *) {}
