// Bound tightening by activity propagation over an lpdata record: implied
// bounds of a column from each of its rows (and the objective between two
// limits), confirmed by an exact recomputation where cancellation is likely,
// and applied through the incremental update routines so that later columns
// of a pass see the change. Integer columns are rounded; continuous columns
// are tightened by margins. Infeasibility is reported as -1, never as an
// error code. Also the conflict-graph edges of a column's GUB and
// plant-location rows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/cgraph.h"
#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "bnb/mip_solve.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

struct Arrays {
  const double *lb, *ub, *rhs;
  const int32_t *int_index, *int_lb, *int_ub;
};

struct Bnd {
  double l, u;
  bool lf, uf;
};

Bnd bounds_of(const Arrays &A, int j) {
  Bnd b;
  if (A.int_index && A.int_index[j] >= 0) {
    int k = A.int_index[j];
    b.l = A.int_lb[k];
    b.u = A.int_ub[k];
    b.lf = lpd_int_lb_finite(A.int_lb[k]);
    b.uf = lpd_int_ub_finite(A.int_ub[k]);
  } else {
    b.l = A.lb[j];
    b.u = A.ub[j];
    b.lf = lpd_lb_finite(b.l);
    b.uf = lpd_ub_finite(b.u);
  }
  return b;
}

// The activity summary of one source (row, or the objective with its two
// limits) as the candidates read it.
struct Src {
  int32_t nterms, nfmin, nfmax;
  double rmin, rmax;
};

struct Cand {
  double L, U;
  bool lf, uf;  // a candidate was found
  int lrow, urow;
};

inline bool verified_class(char c) {
  switch (c) {
    case 1: case 3: case 4: case 6: case 15: case 22: case 26: case 28:
      return false;
    default:
      return true;
  }
}

bool objective_usable(const lpdata *lp, int use_obj) {
  return use_obj && lp->obj_tight_guard == 0 &&
         (lp->obj_nnonlin == 0 || (lp->nlp_convex && lp->n_qcnnz));
}

// Objective summary with the limits: for a minimisation lo <= c x + k <= cut.
Src objective_src(const lpdata *lp, double lo, double cut) {
  Src s{lp->obj_nterms + 1, lp->obj_nfin_min, lp->obj_nfin_max, lp->obj_res_min,
        lp->obj_res_max};
  double upper = cut, lower = lo;
  bool uf = cut < 1e30, lfin = lo > -1e30;
  if (lp->obj_sign == -1.0) {
    upper = lo;
    lower = cut;
    uf = lo < 1e30;
    lfin = cut > -1e30;
  }
  if (uf) {
    s.rmin += upper - lp->obj_const;
    s.nfmin++;
  }
  if (lfin) {
    s.rmax += lower - lp->obj_const;
    s.nfmax++;
  }
  return s;
}

// Candidates of one coefficient a of column j from source s: upper first.
struct Pair {
  double u, l;
  bool uc, lc;  // the needed side is complete
};

Pair pair_from(const Src &s, double a, const Bnd &b) {
  double rmin = s.rmin, rmax = s.rmax;
  int own_min = 0, own_max = 0;
  if (a > 0) {
    if (b.lf) rmin += a * b.l, own_min = 1;
    if (b.uf) rmax += a * b.u, own_max = 1;
  } else {
    if (b.uf) rmin += a * b.u, own_min = 1;
    if (b.lf) rmax += a * b.l, own_max = 1;
  }
  bool cmin = s.nfmin - own_min == s.nterms - 1;
  bool cmax = s.nfmax - own_max == s.nterms - 1;
  Pair p;
  if (a > 0) {
    p.u = rmin / a;
    p.uc = cmin;
    p.l = rmax / a;
    p.lc = cmax;
  } else {
    p.u = rmax / a;
    p.uc = cmax;
    p.l = rmin / a;
    p.lc = cmin;
  }
  return p;
}

inline bool small_ok(double a, double v) {
  return v == 0.0 || std::fabs(a) >= 1e-6 || std::fabs(a * v) >= 1e-6;
}

// Implied bounds of column j (integer or continuous version).
Cand find_imply_bounds(lpdata *lp, int j, const Arrays &A, int use_obj, double lo, double cut,
                       double int_tol, bool integer) {
  Bnd b = bounds_of(A, j);
  Cand c{b.l, b.u, false, false, -2, -2};
  auto consider = [&](const Src &s, double a, int row, double bi) {
    Pair p = pair_from(s, a, b);
    bool is_row = row >= 0;
    if (p.uc && p.u < 1e8 && (!is_row || std::fabs(bi) < std::max(std::fabs(p.u), 1.0) * 1e8) &&
        small_ok(a, p.u) && (integer || p.u < b.u)) {
      if (!c.uf || p.u < c.U) {
        c.U = p.u;
        c.uf = true;
        c.urow = row;
      }
    }
    if (p.lc && p.l > -1e8 && (!is_row || std::fabs(bi) < std::max(std::fabs(p.l), 1.0) * 1e8) &&
        small_ok(a, p.l) && (integer || p.l > b.l)) {
      if (!c.lf || p.l > c.L) {
        c.L = p.l;
        c.lf = true;
        c.lrow = row;
      }
    }
  };
  const double cj = lpdata_obj_coef(lp, j);
  if (objective_usable(lp, use_obj) && std::fabs(cj) > (integer ? int_tol : 1e-6)) {
    if (lp->obj_flags & LPD_ROW_UNRELIABLE)
      lpdata_setup_rowbounds_obj(lp, A.lb, A.ub, A.int_index, A.int_lb, A.int_ub, nullptr);
    if (!(lp->obj_flags & LPD_ROW_UNRELIABLE)) consider(objective_src(lp, lo, cut), cj, -1, 0.0);
  }
  const lmat *M = lp->acol;
  if (!M || j >= M->nvec) return c;
  for (int p = M->adjlist[j]; p < M->adjlist[j + 1]; ++p) {
    int i = plain(M->ind[p]);
    double a = M->val[p];
    if (i >= lp->nrows) continue;
    if ((lp->row_flags[i] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR)) || lp->row_sense[i] == -2)
      continue;
    double thr = 1e-8;
    if (!integer && lp->row_rmax && lp->row_rmax[i] > 1) thr = 1e-8 * std::sqrt(lp->row_rmax[i]);
    if (std::fabs(a) <= thr) continue;
    if (lp->row_flags[i] & LPD_ROW_UNRELIABLE)
      lpdata_setup_rowbounds_irow(lp, A.rhs, A.lb, A.ub, A.int_index, A.int_lb, A.int_ub, i,
                                  nullptr);
    Src s{lp->row_nterms[i], lp->row_nfin_min[i], lp->row_nfin_max[i], lp->row_res_min[i],
          lp->row_res_max[i]};
    consider(s, a, i, A.rhs[i]);
  }
  return c;
}

int source_terms(const lpdata *lp, int s) {
  return s >= 0 ? lp->row_nterms[s] : lp->obj_nterms;
}

// Coefficient of column j in row i (0 when absent).
double coef_in_row(const lpdata *lp, int i, int j) {
  const lmat *M = lp->acol;
  for (int p = M->adjlist[j]; p < M->adjlist[j + 1]; ++p)
    if (plain(M->ind[p]) == i) return M->val[p];
  return 0.0;
}

void mark_row_unreliable(lpdata *lp, int i) {
  if (!(lp->row_flags[i] & LPD_ROW_UNRELIABLE)) {
    lp->row_flags[i] |= LPD_ROW_UNRELIABLE;
    lp->n_unreliable_rows++;
  }
}

// Confirms the candidates that come from sources where the incremental sums
// may have cancelled, by recomputing the source without the column.
void recal_new_bounds(lpdata *lp, int j, const Arrays &A, double lo, double cut, Cand &c) {
  const double m = std::max(lp->zero_tol, 1e-10);
  Bnd b = bounds_of(A, j);
  for (int side = 0; side < 2; ++side) {
    const bool lower = side == 0;
    if (lower ? !(c.lf && c.L > b.l) : !(c.uf && c.U < b.u)) continue;
    const int s = lower ? c.lrow : c.urow;
    if (s < -1) continue;
    const bool cross = c.L > c.U;
    if (s >= 0) {
      char cls = lp->row_class[s];
      if (!verified_class(cls)) continue;
      if ((cls == 2 || cls == 25 || cls == 36) && (lp->row_flags[s] & LPD_ROW_INTCOEF)) continue;
      bool risk = (lp->row_flags[s] & LPD_ROW_DELICATE) || lp->row_nterms[s] < 50 || cross ||
                  (b.u > 1e8 && b.u < 1e30) || (b.l < -1e8 && b.l > -1e30) ||
                  std::fabs(A.rhs[s]) > 1e8;
      if (!risk) continue;
    } else {
      if (lp->obj_tight_guard != 0) continue;
      if (!((lp->obj_flags & LPD_ROW_DELICATE) || cross)) continue;
    }
    const double a = s >= 0 ? coef_in_row(lp, s, j) : lpdata_obj_coef(lp, j);
    if (a == 0.0) continue;
    // Cancellation test on the tested sides.
    bool unsafe = false;
    auto test_side = [&](bool min_side, double res) {
      double p;
      bool fin;
      if (min_side) {
        fin = a > 0 ? b.lf : b.uf;
        p = a > 0 ? a * b.l : a * b.u;
      } else {
        fin = a > 0 ? b.uf : b.lf;
        p = a > 0 ? a * b.u : a * b.l;
      }
      if (fin && std::fabs(p) > 1e8 && p * m > std::fabs(res + p)) unsafe = true;
    };
    int sense = s >= 0 ? lp->row_sense[s] : (lp->obj_sign == -1.0 ? -1 : 1);
    double smin = s >= 0 ? lp->row_res_min[s] : lp->obj_res_min;
    double smax = s >= 0 ? lp->row_res_max[s] : lp->obj_res_max;
    if (s >= 0 && sense == 0) {
      test_side(true, smin);
      test_side(false, smax);
    } else if (sense == 1) {
      test_side(true, smin);
    } else {
      test_side(false, smax);
    }
    const bool delic = s >= 0 ? (lp->row_flags[s] & LPD_ROW_DELICATE) != 0
                              : (lp->obj_flags & LPD_ROW_DELICATE) != 0;
    const int nt = source_terms(lp, s);
    const int cap = s >= 0 ? 1000 : lp->ncols;
    bool recompute = (c.L > c.U + m) || (std::fabs(c.L - c.U) <= m && nt < cap) ||
                     ((unsafe || delic) && nt < 100);
    if (!recompute) continue;
    Src o;
    if (s >= 0) {
      double ce = lpdata_setup_rowbounds_irow2(lp, A.rhs, A.lb, A.ub, A.int_index, A.int_lb,
                                               A.int_ub, s, nullptr, j, &o.nterms, &o.nfmax,
                                               &o.nfmin, &o.rmax, &o.rmin);
      (void)ce;
    } else {
      if (lp->obj_dense)
        lpdata_setup_rowbounds_obj3(lp, A.lb, A.ub, lp->obj_dense, A.int_index, A.int_lb,
                                    A.int_ub, nullptr, j, &o.nterms, &o.nfmax, &o.nfmin, &o.rmax,
                                    &o.rmin);
      else
        lpdata_setup_rowbounds_obj2(lp, A.lb, A.ub, A.int_index, A.int_lb, A.int_ub, nullptr, j,
                                    &o.nterms, &o.nfmax, &o.nfmin, &o.rmax, &o.rmin);
      lpdata sv = *lp;
      sv.obj_nterms = o.nterms;
      sv.obj_nfin_min = o.nfmin;
      sv.obj_nfin_max = o.nfmax;
      sv.obj_res_min = o.rmin;
      sv.obj_res_max = o.rmax;
      // With the limits the other terms are complete when every one of
      // them and the limit are finite (nterms counts the limit).
      o = objective_src(&sv, lo, cut);
    }
    // Rebuild both candidates of this source from the other terms alone.
    bool cmin = o.nfmin == o.nterms, cmax = o.nfmax == o.nterms;
    double u, l;
    bool uc, lc;
    if (a > 0) {
      u = o.rmin / a, uc = cmin;
      l = o.rmax / a, lc = cmax;
    } else {
      u = o.rmax / a, uc = cmax;
      l = o.rmin / a, lc = cmin;
    }
    auto flag_source = [&](double diff) {
      if (s >= 0) {
        if (diff < 1e-14) lp->row_flags[s] &= ~LPD_ROW_DELICATE;
        if (diff > 1e-9) mark_row_unreliable(lp, s);
      } else {
        if (diff < 1e-14) lp->obj_flags &= ~LPD_ROW_DELICATE;
        if (diff > 1e-9) lp->obj_flags |= LPD_ROW_UNRELIABLE;
      }
    };
    // Each side: a complete recomputed value from this source (or one that
    // improves on the candidate) confirms, replaces or cancels it; an
    // incomplete one drops a candidate of this source.
    auto rebuild = [&](bool lo_side, double val, bool complete) {
      double &cv = lo_side ? c.L : c.U;
      bool &cf = lo_side ? c.lf : c.uf;
      int &cr = lo_side ? c.lrow : c.urow;
      const double cur = lo_side ? b.l : b.u;
      const bool cur_fin = lo_side ? b.lf : b.uf;
      const bool improves = lo_side ? val > cv : val < cv;
      if (complete) {
        if (cr != s && !improves) return;
        if (cr == s) flag_source(std::fabs(val - cv));
        const bool tightens = lo_side ? val > cur : val < cur;
        if (cur_fin && !tightens) {
          cf = false;
          cv = cur;
          cr = -2;
        } else {
          cv = val;
          cf = true;
          cr = s;
        }
      } else if (cr == s) {
        cf = false;
        cv = cur;
        cr = -2;
      }
    };
    rebuild(true, l, lc);
    rebuild(false, u, uc);
  }
}

bool read_missing(Model *model, const lpdata *lp, const double *&rhs, double *&lb, double *&ub,
                  double *work) {
  if (rhs && lb && ub) return true;
  if (!work || !model) return false;
  double *wr = work, *wl = work + lp->nrows, *wu = work + lp->nrows + lp->ncols;
  if (lb && ub) {
    if (VQgetLPData(model, nullptr, nullptr, nullptr, wr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr) != 0)
      return false;
    rhs = wr;
    return true;
  }
  if (VQgetLPData(model, nullptr, nullptr, nullptr, wr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, wl, wu) != 0)
    return false;
  if (!rhs) rhs = wr;
  lb = wl;
  ub = wu;
  return true;
}

inline bool filtered(const int32_t *f1, const int32_t *f2, int j) {
  return (f1 && f1[j] < 0) || (f2 && f2[j] < 0);
}

// Applies a new integer bound of column j (integer index k) to the row
// activities, the model when asked, the double arrays when asked and the
// integer bounds; returns 1 when it fixed the column.
int set_int_bound(lpdata *lp, Model *model, int j, int k, bool lower, int32_t value,
                  int32_t *int_lb, int32_t *int_ub, double *lb, double *ub, int write_back,
                  int to_model) {
  double v = value;
  if (lower) {
    lpdata_update_row_lbound(lp, j, int_lb[k], value);
    if (to_model && model) bnb_modify_col_bounds(model, 1, &j, &v, true);
    if (write_back && lb) lb[j] = v;
    int_lb[k] = value;
  } else {
    lpdata_update_row_ubound(lp, j, int_ub[k], value);
    if (to_model && model) bnb_modify_col_bounds(model, 1, &j, &v, false);
    if (write_back && ub) ub[j] = v;
    int_ub[k] = value;
  }
  return int_lb[k] == int_ub[k] ? 1 : 0;
}

// Rounds and applies the candidates of integer column j (integer index k).
// Returns -1 on infeasibility, else the number of sides applied plus the
// fixings they caused (through *fixings).
int apply_int(lpdata *lp, Model *model, int j, int k, const Cand &c, double int_tol,
              int32_t *int_lb, int32_t *int_ub, double *lb, double *ub, int write_back,
              int to_model, bool drop_range, int *fixings) {
  const double tau = std::max(10 * int_tol, 1e-4);
  const int32_t L0 = int_lb[k], U0 = int_ub[k];
  const bool L0f = lpd_int_lb_finite(L0), U0f = lpd_int_ub_finite(U0);
  bool hasL = false, hasU = false;
  double Lint = 0, Uint = 0;
  if (c.lf) {
    double L = L0f ? std::max<double>(L0, c.L) : c.L;
    Lint = std::floor(L);
    if (L - tau > Lint) Lint += 1;
    hasL = !(drop_range && Lint < -2147483646.0) && Lint > -2147483648.0 && Lint < 2147483647.0;
  }
  if (c.uf) {
    double U = U0f ? std::min<double>(U0, c.U) : c.U;
    Uint = std::floor(U);
    if (U + tau > Uint + 1) Uint += 1;
    hasU = !(drop_range && Uint > 2147483645.0) && Uint < 2147483647.0 && Uint > -2147483648.0;
  }
  if (hasL || hasU) {
    bool lv = hasL || L0f, uv = hasU || U0f;
    double lval = hasL ? Lint : L0, uval = hasU ? Uint : U0;
    if (lv && uv && uval < lval) return -1;
  }
  int applied = 0;
  if (hasL && (!L0f || Lint > L0)) {
    *fixings += set_int_bound(lp, model, j, k, true, static_cast<int32_t>(Lint), int_lb, int_ub,
                              lb, ub, write_back, to_model);
    ++applied;
  }
  if (hasU && (!U0f || Uint < U0)) {
    *fixings += set_int_bound(lp, model, j, k, false, static_cast<int32_t>(Uint), int_lb, int_ub,
                              lb, ub, write_back, to_model);
    ++applied;
  }
  return applied;
}

}  // namespace

int lpdata_ip_tighing(lpdata *lp, Model *model, int, int n, int use_obj, const int32_t *int_cols,
                      double int_tol, double lo, double cut, const int32_t *int_index,
                      int32_t *int_lb, int32_t *int_ub, const double *rhs, double *lb, double *ub,
                      double *work, const int32_t *filter1, const int32_t *filter2,
                      int32_t *n_fixed, int write_back, int to_model) {
  if (!lp || !int_cols || !int_index || !int_lb || !int_ub || !lp->row_nterms) return 0;
  if (!read_missing(model, lp, rhs, lb, ub, work)) return 0;
  Arrays A{lb, ub, rhs, int_index, int_lb, int_ub};
  int changed = 0;
  for (int k = 0; k < n; ++k) {
    int j = int_cols[k];
    if (int_lb[k] == int_ub[k] || filtered(filter1, filter2, j)) continue;
    Cand c = find_imply_bounds(lp, j, A, use_obj, lo, cut, int_tol, true);
    recal_new_bounds(lp, j, A, lo, cut, c);
    int fix = 0;
    int r = apply_int(lp, model, j, k, c, int_tol, int_lb, int_ub, lb, ub, write_back, to_model,
                      true, &fix);
    if (r < 0) return -1;
    if (r > 0) changed = 1;
    if (n_fixed) *n_fixed += fix;
  }
  return changed;
}

int lpdata_ip_tighing_j(int j, lpdata *lp, Model *model, int, int use_obj,
                        const int32_t *int_index, double int_tol, double lo, double cut,
                        int32_t *int_lb, int32_t *int_ub, const double *rhs, double *lb,
                        double *ub, const int32_t *filter, int write_back) {
  if (!lp || !int_index || j < 0 || j >= lp->ncols) return 0;
  int k = int_index[j];
  if (k < 0 || int_lb[k] == int_ub[k] || (filter && filter[j] < 0)) return 0;
  Arrays A{lb, ub, rhs, int_index, int_lb, int_ub};
  Cand c = find_imply_bounds(lp, j, A, use_obj, lo, cut, int_tol, true);
  recal_new_bounds(lp, j, A, lo, cut, c);
  int fix = 0;
  int r = apply_int(lp, model, j, k, c, int_tol, int_lb, int_ub, lb, ub, write_back, 1, false,
                    &fix);
  return r < 0 ? -1 : r + fix;
}

int lpdata_find_lp_tig_bound_j(int j, lpdata *lp, const double *lb, const double *ub,
                               const double *rhs, int use_obj, double lo, double cut, double tol,
                               int, const int32_t *int_index, const int32_t *int_lb,
                               const int32_t *int_ub, const int32_t *filter1,
                               const int32_t *filter2, double *new_lb, double *new_ub,
                               int32_t *lb_found, int32_t *ub_found, int32_t *src_rows) {
  if (lb_found) *lb_found = 0;
  if (ub_found) *ub_found = 0;
  if (src_rows) src_rows[0] = src_rows[1] = -1;
  if (!lp || j < 0 || j >= lp->ncols || !lp->row_nterms) return 0;
  if ((int_index && int_index[j] >= 0) || lb[j] == ub[j] || filtered(filter1, filter2, j))
    return 0;
  Arrays A{lb, ub, rhs, int_index, int_lb, int_ub};
  Cand c = find_imply_bounds(lp, j, A, use_obj, lo, cut, 0.0, false);
  recal_new_bounds(lp, j, A, lo, cut, c);
  const bool L0f = lpd_lb_finite(lb[j]), U0f = lpd_ub_finite(ub[j]);
  if (c.uf && U0f && c.U > ub[j]) c.U = ub[j], c.uf = false;
  if (c.lf && L0f && c.L < lb[j]) c.L = lb[j], c.lf = false;
  if (new_lb) *new_lb = c.lf ? c.L : lb[j];
  if (new_ub) *new_ub = c.uf ? c.U : ub[j];
  if (lb_found) *lb_found = c.lf;
  if (ub_found) *ub_found = c.uf;
  if (src_rows) {
    src_rows[0] = c.lf ? c.lrow : -1;
    src_rows[1] = c.uf ? c.urow : -1;
  }
  bool tighter = (c.uf && c.U < ub[j] - tol) || (c.lf && c.L > lb[j] + tol);
  return tighter ? 1 : 0;
}

int lpdata_lp_tighing(lpdata *lp, double *lb, double *ub, const double *rhs, int use_obj,
                      const int32_t *int_index, double lo, double cut, double g, double h,
                      const int32_t *int_lb, const int32_t *int_ub, int, int huge_mode,
                      const int32_t *filter1, const int32_t *filter2, int max_len,
                      int32_t *count) {
  if (!lp || !lb || !ub || !rhs || !lp->row_nterms || !lp->acol) return 0;
  Arrays A{lb, ub, rhs, int_index, int_lb, int_ub};
  int changed = 0;
  for (int j = 0; j < lp->ncols; ++j) {
    if ((int_index && int_index[j] >= 0) || lb[j] == ub[j] || filtered(filter1, filter2, j))
      continue;
    const int len = lp->acol->adjlist[j + 1] - lp->acol->adjlist[j];
    if (max_len > 0 && len > max_len) continue;
    const double L0 = lb[j], U0 = ub[j];
    const bool L0f = lpd_lb_finite(L0), U0f = lpd_ub_finite(U0);
    Cand c = find_imply_bounds(lp, j, A, use_obj, lo, cut, 0.0, false);
    recal_new_bounds(lp, j, A, lo, cut, c);
    if (c.uf && U0f && c.U > U0) c.uf = false;
    if (c.lf && L0f && c.L < L0) c.lf = false;
    if (!c.uf && !c.lf) continue;
    bool uf = c.uf, lf = c.lf;
    double nU = uf ? c.U : U0, nL = lf ? c.L : L0;
    if (nL > nU + (std::fabs(nU) + 1) * g) {
      if (std::fabs(nU - nL) > std::max(10 * g, 1e-6)) return -1;
      if (uf && !lf) {
        nU = std::max(nU, nL);
      } else if (lf && !uf) {
        nL = std::min(nL, nU);
      } else if (nL == 0) {
        nL = nU = 0;
      } else if (U0 > nL) {
        uf = false;
        nU = U0;
      } else {
        lf = false;
        nL = L0;
        if (!(nU > L0)) {
          uf = false;
          nU = U0;
        }
      }
    }
    if ((uf || lf) && nU != nL && std::fabs(nU - nL) < (std::fabs(nU) + 1) * h) {
      bool stop = false;
      for (int p = lp->acol->adjlist[j]; p < lp->acol->adjlist[j + 1] && !stop; ++p) {
        int i = plain(lp->acol->ind[p]);
        if (i >= lp->nrows || (lp->row_flags[i] & LPD_ROW_REMOVED)) continue;
        if (lp->col_flags && (lp->col_flags[j] & LPD_COL_NONLINEAR) &&
            (lp->row_flags[i] & LPD_ROW_NONLINEAR))
          stop = true;
        else if (std::fabs(lp->acol->val[p] * (nU - nL)) > std::min(g / 10, 1e-6))
          stop = true;
      }
      if (!stop) {
        double mid = (nL + nU) / 2;
        mid = std::min(std::max(mid, L0), U0);
        if (mid == 0 || nL == 0) mid = 0;
        nL = nU = mid;
      }
    }
    bool any = false;
    if ((uf || lf) && nU == nL && !(nU == U0 && nL == L0)) {
      if (nU != U0) {
        lpdata_update_row_lp_ubound(lp, j, U0, nU);
        ub[j] = nU;
      }
      if (nL != L0) {
        lpdata_update_row_lp_lbound(lp, j, L0, nL);
        lb[j] = nL;
      }
      if (count) ++*count;
      changed = 1;
      continue;
    }
    if (nU < nL) continue;
    const bool upass = uf && nU < 1e8 && (!U0f || nU < U0 - std::max(1.0, std::fabs(U0)) * g);
    const bool lpass = lf && L0 < 1e8 && nL > -1e8 &&
                       (!L0f || nL > L0 + std::max(1.0, std::fabs(L0)) * g);
    if (huge_mode) {
      if (upass && U0f && U0 > 1e16) {
        lpdata_update_row_lp_ubound(lp, j, U0, 1e30);
        ub[j] = 1e30;
        any = true;
        if (count) ++*count;
      }
      if (lpass && L0f && L0 < -1e16) {
        lpdata_update_row_lp_lbound(lp, j, L0, -1e30);
        lb[j] = -1e30;
        any = true;
      }
    } else {
      if (upass) {
        lpdata_update_row_lp_ubound(lp, j, U0, nU);
        ub[j] = nU;
        any = true;
        if (count) ++*count;
      }
      if (lpass) {
        lpdata_update_row_lp_lbound(lp, j, L0, nL);
        lb[j] = nL;
        any = true;
      }
    }
    if (any) changed = 1;
  }
  return changed;
}

int lpdata_ip_row_tighing(lpdata *lp, Model *model, int, const int32_t *int_index,
                          int32_t *int_lb, int32_t *int_ub, double int_tol, const double *rhs,
                          double *lb, double *ub, double *work, const int32_t *filter1,
                          const int32_t *filter2, int32_t *n_fixed, int write_back,
                          int to_model) {
  if (!lp || !int_index || !lp->arow || !lp->row_nterms) return 0;
  if (!read_missing(model, lp, rhs, lb, ub, work)) return 0;
  const double tau = std::max(1e-5, int_tol);
  int raised = 0;
  const lmat *R = lp->arow;
  for (int i = 0; i < lp->nrows; ++i) {
    if (lp->row_sense[i] != 0) continue;
    char cls = lp->row_class[i];
    if ((cls != 25 && cls != 36) || (lp->row_flags[i] & (LPD_ROW_NONLINEAR | LPD_ROW_REMOVED)))
      continue;
    if (lp->row_flags[i] & LPD_ROW_UNRELIABLE)
      lpdata_setup_rowbounds_irow(lp, rhs, lb, ub, int_index, int_lb, int_ub, i, nullptr);
    double b = rhs[i], sigma = 0, alpha = 1e300, beta = 1e300, dplus = 0, dminus = 0;
    int m = 0, mub = 0, n = 0, nub = 0;
    bool skip = false;
    auto ib = [&](int j, double *l, double *u, bool *lf, bool *uf) {
      int k = int_index[j];
      *l = int_lb[k];
      *u = int_ub[k];
      *lf = lpd_int_lb_finite(int_lb[k]);
      *uf = lpd_int_ub_finite(int_ub[k]);
    };
    for (int p = R->adjlist[i]; p < R->adjlist[i + 1] && !skip; ++p) {
      int j = plain(R->ind[p]);
      double a = R->val[p];
      if (a == 0.0 || filtered(filter1, filter2, j)) continue;
      if (int_index[j] < 0) {
        skip = true;
        break;
      }
      double l, u;
      bool lf, uf;
      ib(j, &l, &u, &lf, &uf);
      if (lf && uf && l == u) {
        b -= a * l;
        continue;
      }
      if (!lf) {
        skip = true;
        break;
      }
      sigma -= a * l;
      if (a > 0) {
        ++m;
        if (uf) ++mub, dplus += a * (u - l);
        alpha = std::min(alpha, a);
      } else {
        ++n;
        if (uf) ++nub, dminus += -a * (u - l);
        beta = std::min(beta, -a);
      }
    }
    if (skip || m < 1 || n < 1) continue;
    if (m <= 10 && mub == m && (m <= n || nub < n)) {
      dminus = lp->row_res_min[i] - lp->row_res_max[i] - dplus;
    } else if (n <= 10 && nub == n) {
      dplus = lp->row_res_min[i] - lp->row_res_max[i] - dminus;
    } else {
      continue;
    }
    double M = b + sigma;
    auto raise = [&](int j, double V, double a) -> int {
      V = std::max(V, 0.0);
      double W = std::floor(V + 0.5);
      if (V - int_tol > W) W += 1;
      int k = int_index[j];
      double l = int_lb[k], u = int_ub[k];
      double X = l + W;
      if (lpd_int_ub_finite(int_ub[k]) && X > u) return -1;
      if (X > 2147483644.0) return 0;  // beyond the integer bound range: not applied
      if (X > l) {
        int fixed = set_int_bound(lp, model, j, k, true, static_cast<int32_t>(X), int_lb, int_ub,
                                  lb, ub, write_back, to_model);
        raised = 1;
        if (fixed && n_fixed) ++*n_fixed;
      }
      (void)a;
      return static_cast<int>(W);
    };
    if (M < -(std::fabs(M) + 1) * tau && beta + M > tau && mub == m) {
      for (int p = R->adjlist[i]; p < R->adjlist[i + 1] && beta + M >= tau; ++p) {
        int j = plain(R->ind[p]);
        double a = R->val[p];
        if (a <= 0 || filtered(filter1, filter2, j)) continue;
        int k = int_index[j];
        if (int_lb[k] == int_ub[k]) continue;
        double span = double(int_ub[k]) - double(int_lb[k]);
        double V = (beta + M - dplus + a * span) / a;
        int W = raise(j, V, a);
        if (W < 0) return -1;
        M -= a * W;
        dplus -= a * W;
      }
    } else if (M > (std::fabs(M) + 1) * tau && alpha - M > tau && nub == n) {
      for (int p = R->adjlist[i]; p < R->adjlist[i + 1] && alpha - M >= tau; ++p) {
        int j = plain(R->ind[p]);
        double a = R->val[p];
        if (a >= 0 || filtered(filter1, filter2, j)) continue;
        int k = int_index[j];
        if (int_lb[k] == int_ub[k]) continue;
        double span = double(int_ub[k]) - double(int_lb[k]);
        double V = (alpha - M - dminus - a * span) / (-a);
        int W = raise(j, V, a);
        if (W < 0) return -1;
        M -= a * W;
        dminus += a * W;
      }
    }
  }
  return raised;
}

int lpdata_insert_gubs_cgraph_j(lpdata *lp, Model *, const double *lb, const double *ub,
                                const int32_t *filter, cgraph *graph, int j) {
  if (!lp || !graph || !lp->acol || !lp->arow) return 0;
  const int nc = lp->ncols;
  for (int p = lp->acol->adjlist[j]; p < lp->acol->adjlist[j + 1]; ++p) {
    int i = plain(lp->acol->ind[p]);
    double aj = lp->acol->val[p];
    if (aj == 0.0 || i >= lp->nrows || (lp->row_flags[i] & LPD_ROW_REMOVED)) continue;
    char cls = lp->row_class[i];
    if (cls != 3 && cls != 15) continue;
    double hs = cls == 3 ? 1.0 : -1.0;
    int lj = aj * hs > 0 ? j : nc + j;
    for (int q = lp->arow->adjlist[i]; q < lp->arow->adjlist[i + 1]; ++q) {
      int k = plain(lp->arow->ind[q]);
      double ak = lp->arow->val[q];
      if (k == j || ak == 0.0 || lb[k] == ub[k] || (filter && filter[k] < 0)) continue;
      int lk = ak * hs > 0 ? k : nc + k;
      if (cgraph_add_edge(graph, lj, lk, 0, 0) == 0) return 0;
    }
  }
  return 1;
}

int lpdata_insert_plantlocs_cgraph_j(lpdata *lp, Model *, const double *lb, const double *ub,
                                     const int32_t *filter, cgraph *graph, int j) {
  if (!lp || !graph || !lp->acol || !lp->arow) return 0;
  const int nc = lp->ncols;
  for (int p = lp->acol->adjlist[j]; p < lp->acol->adjlist[j + 1]; ++p) {
    int i = plain(lp->acol->ind[p]);
    double aj = lp->acol->val[p];
    if (std::fabs(aj) <= 1 || i >= lp->nrows || (lp->row_flags[i] & LPD_ROW_REMOVED)) continue;
    if (lp->row_sense[i] == 0 || lp->row_class[i] != 6) continue;
    int lj = aj > 0 ? j : nc + j;
    for (int q = lp->arow->adjlist[i]; q < lp->arow->adjlist[i + 1]; ++q) {
      int k = plain(lp->arow->ind[q]);
      double ak = lp->arow->val[q];
      if (k == j || ak == 0.0 || lb[k] == ub[k] || (filter && filter[k] < 0)) continue;
      int lk = ak > 0 ? k : nc + k;
      if (cgraph_add_edge(graph, lj, lk, 1, 0) == 0) return 0;
    }
  }
  return 1;
}
