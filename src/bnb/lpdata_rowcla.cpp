// Row classification of an lpdata record: every row gets a class code by its
// structure (GUB, GLB, knapsack, plant-location, variable-upper-bound,
// continuous...), with the flag bits that go with the classes; rows that the
// activity bounds show infeasible or redundant are detected; semi-free rows
// and inequality rows met with equality by every optimum are marked.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/lpdata.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

struct ColCtx {
  const int32_t *int_index, *int_lb, *int_ub;
  const double *lb, *ub;
  const int32_t *status;
  bool is_int(int j) const { return int_index && int_index[j] >= 0; }
  bool is_bin(int j) const {
    if (!is_int(j)) return false;
    int k = int_index[j];
    if (int_lb && int_ub) return int_lb[k] == 0 && int_ub[k] == 1;
    return lb[j] == 0.0 && ub[j] == 1.0;
  }
  bool removed(int j) const { return status && status[j] < 0; }
  bool fixed(int j) const { return lb[j] == ub[j]; }
};

inline bool nonint_coef(double a, double zt) {
  double x = std::fabs(a);
  return std::fabs(std::trunc(x + 1e-6) - x) > zt;
}

// Activity-bound tests of a row: sets *infeas and returns true when the row
// is redundant (class 10). r is the redundancy threshold of <= and >= rows.
bool activity_tests(const lpdata *lp, int i, double ft, double ct, double r, bool *infeas) {
  *infeas = false;
  if (lp->row_flags[i] & LPD_ROW_UNRELIABLE) return false;
  const int s = lp->row_sense[i];
  const int T = lp->row_nterms[i], fmin = lp->row_nfin_min[i], fmax = lp->row_nfin_max[i];
  const double rmin = lp->row_res_min[i], rmax = lp->row_res_max[i];
  if (s == 0) {
    if (fmin == T && fmax == T) {
      if (rmax - ft > rmin || rmin < -ft || rmax > ft) {
        *infeas = true;
        return false;
      }
      return std::fabs(rmin - rmax) < ct;
    }
    return false;
  }
  if (s == 1) {
    if (fmin == T && ((rmax - ft > rmin && fmax == T - 1) || rmin < -ft)) *infeas = true;
    return fmax == T - 1 && rmax > -r;
  }
  if (s == -1) {
    if (fmax == T && ((rmax - ft > rmin && fmin == T - 1) || rmax > ft)) *infeas = true;
    return fmin == T - 1 && rmin < r;
  }
  return false;
}

struct RowScan {
  int k = 0, g = 0, v = 0, n = 0, R = 0, o = 0, t = 0, u = 0, jcnt = 0;
  int nfree = 0, nfixed = 0;
  double h = 0;          // sum of a*lb over fixed columns
  bool nonint = false;   // a tested coefficient is not integral
  bool all_nonzero_live = true;
  int bin_col = -1, gint_col = -1, cont_col = -1, nonunit_bin = -1;
  double bin_a = 0, gint_a = 0, cont_a = 0, nonunit_a = 0;
  double first_abs = -1;
  bool bins_pos = true, bins_nonpos = true;
};

RowScan scan_row(const lpdata *lp, int i, const ColCtx &cc) {
  RowScan sc;
  const int s = lp->row_sense[i];
  const int d = s == -1 ? -1 : 1;
  const lmat *A = lp->arow;
  for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
    int j = plain(A->ind[p]);
    double a = A->val[p];
    if (a == 0.0 || cc.removed(j)) {
      sc.all_nonzero_live = false;
      continue;
    }
    if (cc.fixed(j)) {
      sc.h += a * cc.lb[j];
      sc.nfixed++;
      continue;
    }
    sc.nfree++;
    const bool unit = std::fabs(a) == 1.0;
    if (unit) sc.n++;
    if (cc.is_bin(j)) {
      sc.k++;
      if (!unit) {
        sc.o++;
        sc.nonunit_bin = j;
        sc.nonunit_a = a;
        if (nonint_coef(a, lp->zero_tol)) sc.nonint = true;
      } else if (a == -1.0) {
        sc.t++;
      } else {
        sc.u++;
      }
      sc.bin_col = j;
      sc.bin_a = a;
      if (a > 0) sc.bins_nonpos = false;
      else sc.bins_pos = false;
    } else {
      if (unit) sc.R++;
      if (nonint_coef(a, lp->zero_tol)) sc.nonint = true;
      if (cc.is_int(j)) {
        sc.g++;
        sc.gint_col = j;
        sc.gint_a = a;
      } else {
        sc.v++;
        sc.cont_col = j;
        sc.cont_a = a;
        bool push_fin = (d * a > 0 && cc.lb[j] > -1e30) || (d * a < 0 && cc.ub[j] < 1e30);
        if (push_fin) {
          if (sc.first_abs < 0) sc.first_abs = std::fabs(a);
          if (std::fabs(std::fabs(a) - sc.first_abs) < lp->zero_tol) sc.jcnt++;
        }
      }
    }
  }
  return sc;
}

// Steps 6 to 10 of the rule: the class from the scan.
int rule_class(const lpdata *lp, int i, const RowScan &sc, const ColCtx &cc, double b, double ft,
               double ct, int with14, bool activity) {
  const int s = lp->row_sense[i];
  const int d = s == -1 ? -1 : 1;
  const double bp = b - sc.h;
  const int k = sc.k, l = sc.g + sc.v, m = sc.k + sc.g, v = sc.v;
  const bool unreliable = (lp->row_flags[i] & LPD_ROW_UNRELIABLE) != 0;
  if (k + l == 1) return 11;
  if (k + l == 0) return 10;
  if (k == 1 && l == 1) return 12;
  const int T = lp->row_nterms[i];
  if (l > 0 && !(k == 1 && !unreliable)) {
    if (m == 0) return sc.jcnt == v ? 24 : 16;
    if (m == 1 && k == 0) return l == 2 ? 17 : 33;
    if (v > 0) return 9;
    if (m == sc.n) return 28;
    if (l == 1) {
      double L = sc.gint_a;
      int M = (s < 0 || L < 0) ? -1 : 1;
      double c = (M > 0 ? sc.t : sc.u) + M * b;
      if (M * L < 0) c -= 1 + M * L;
      if (k == sc.n && sc.R == 0 && std::fabs(c - std::fabs(L)) < ct && std::fabs(L) - k < ct)
        return 36;
    }
    return 25;
  }
  if (l > 0) {
    // k == 1 and reliable bounds: binary y with coefficient A.
    const double A = sc.bin_a;
    const int y = sc.bin_col;
    double total = 0;
    bool bad = false;
    const lmat *Ar = lp->arow;
    for (int p = Ar->adjlist[i]; p < Ar->adjlist[i + 1]; ++p) {
      int j = plain(Ar->ind[p]);
      double a = Ar->val[p];
      if (j == y || a == 0.0 || cc.removed(j) || cc.fixed(j)) continue;
      if (d * a > 0 && cc.lb[j] == 0.0 && cc.ub[j] < 1e28)
        total += cc.ub[j] * d * a;
      else
        bad = true;
    }
    const int F = m == sc.n ? 28 : 25;
    if (sc.all_nonzero_live && !bad && s != 0) {
      double N = d * A > 0 ? d * bp - d * A : d * bp;
      if (std::fabs(total - std::fabs(A)) < ct && std::fabs(N) < ct) return 19;
      if (N <= 0) return total <= std::fabs(A) ? 7 : 27;
      return v > 0 ? 8 : F;
    }
    if (activity && m == 1) {
      const int fmin = lp->row_nfin_min[i], fmax = lp->row_nfin_max[i];
      if ((fmax == T && s <= 0) || (fmin == T && s >= 0)) {
        int code = v > 0 ? 8 : F;
        if (fmin == T && s >= 0) {
          double rmin = lp->row_res_min[i];
          if (A <= 0 ? std::fabs(rmin + A) <= ct : std::fabs(rmin) <= ct) code = 20;
        }
        return code;
      }
    }
    return v > 0 ? 8 : F;
  }
  // l == 0: binaries only.
  if (unreliable || std::fabs(std::fabs(bp) - std::trunc(ft + std::fabs(bp))) > ct) return 2;
  if (sc.o >= 2) return 2;
  const int t = sc.t, u = sc.u;
  if (sc.o == 1) {
    const double N = sc.nonunit_a, O = std::fabs(N);
    const int M = s < 0 ? -1 : 1;
    double base = (M > 0 ? t : u) + M * bp;
    double P = M * N < 0 ? std::fabs(base - M * N - O) : std::fabs(base - O);
    if (P < ct && O - (k - 1) < ct) return 6;
    if (s == 0) {
      double Np = N > 0 ? u - bp + N : u - bp;
      if (std::fabs(Np - O) < ct && O - (k - 1) < ct) return 26;
    }
    return 23;
  }
  {
    int M = s < 0 ? -1 : 1;
    double O = std::fabs(M * bp + (M > 0 ? t : u) - 1);
    if (s == 0 && O > ct) {
      O = std::fabs(-M * bp + (M > 0 ? u : t) - 1);
      M = -M;
    }
    if (O <= ct) return M >= 0 ? 3 : 15;
    int P = s > 0 ? -1 : 1;
    double Q = std::fabs(P * bp + (P > 0 ? t : u) - 1);
    if (s == 0 && Q >= ct) {
      Q = std::fabs(-P * bp + (P > 0 ? u : t) - 1);
      P = -P;
    }
    if (Q < ct) return P > 0 ? 4 : 22;
  }
  if (with14 && activity && u > 0 && t > 0 && lp->row_res_min[i] == t &&
      lp->row_res_max[i] == -u && s != 0)
    return 14;
  return 1;
}

// Class of a free, removed or nonlinear row (0 for any other row).
int class_by_flags(const lpdata *lp, int i) {
  if (lp->row_sense[i] == -2) return 10;
  if (lp->row_flags[i] & LPD_ROW_REMOVED) return (lp->row_flags[i] & LPD_ROW_NONLINEAR) ? 18 : 10;
  if (lp->row_flags[i] & LPD_ROW_NONLINEAR) return 18;
  return 0;
}

}  // namespace

int lpdata_rowcla_irow(lpdata *lp, int row, int with_class14, const int32_t *int_index,
                       const int32_t *int_lb, const int32_t *int_ub, double ft, double ct, int,
                       int32_t *infeas, const double *lb, const double *ub, const double *rhs,
                       const int32_t *col_status, int32_t *integral) {
  if (infeas) *infeas = 0;
  const int i = row;
  const int s = lp->row_sense[i];
  if (int pre = class_by_flags(lp, i); pre) return pre;
  if ((lp->row_flags[i] & LPD_ROW_UNRELIABLE) && lp->row_nterms)
    lpdata_setup_rowbounds_irow(lp, rhs, lb, ub, int_index, int_lb, int_ub, i, nullptr);
  ColCtx cc{int_index, int_lb, int_ub, lb, ub, col_status};
  RowScan sc = scan_row(lp, i, cc);
  if (integral && !sc.nonint) *integral |= 1;
  if (sc.nfree == 0) return 10;
  if (lp->row_nterms) {
    bool inf = false;
    bool red = activity_tests(lp, i, ft, ct, ft / 100, &inf);
    if (inf && infeas) *infeas = s == -1 ? -1 - i : -1;
    if (red) return 10;
  }
  return rule_class(lp, i, sc, cc, rhs[i], ft, ct, with_class14, lp->row_nterms != nullptr);
}

int lpdata_rowcla_irow_no_rowbounds(lpdata *lp, int row, const int32_t *int_index, int,
                                    int32_t *infeas, const double *lb, double ft, double ct,
                                    const double *ub, const double *rhs,
                                    const int32_t *col_status, int32_t *integral) {
  if (infeas) *infeas = 0;
  const int i = row;
  if (int pre = class_by_flags(lp, i); pre) return pre;
  ColCtx cc{int_index, nullptr, nullptr, lb, ub, col_status};
  RowScan sc = scan_row(lp, i, cc);
  if (integral && !sc.nonint) *integral |= 1;
  if (sc.nfree == 0) return 10;
  return rule_class(lp, i, sc, cc, rhs[i], ft, ct, 0, false);
}

int lpdata_rowcla(lpdata *lp, Model *model, char *row_class, int32_t *mark, double ft, double ct,
                  int with_class14, int32_t *int_index, const int32_t *int_lb,
                  const int32_t *int_ub, int32_t *n_gub_out, int32_t *col_mark,
                  int32_t *infeas_row, const double *lb, const double *ub, const double *rhs,
                  int rhs_only, double *scratch, int32_t *gub_member, int32_t *max_count) {
  if (infeas_row) *infeas_row = 0;
  if (n_gub_out) *n_gub_out = 0;
  if (max_count) *max_count = 0;
  if (!lp || !lp->arow || !row_class) return 2015;
  const int nr = lp->nrows, nc = lp->ncols;
  if (!lb || !ub) {
    if (!model || !scratch) return 2015;
    if (VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, scratch, scratch + nc) != 0)
      return 2015;
    lb = scratch;
    ub = scratch + nc;
  }
  const double *b = rhs ? rhs : (model ? model->padB : lp->rhs);
  if (!b) return 2015;
  if (gub_member) std::fill(gub_member, gub_member + nc, 0);
  if (col_mark) std::fill(col_mark, col_mark + nc, 0);
  ColCtx cc{int_index, int_lb, int_ub, lb, ub, nullptr};
  const double r = std::min(ft / 100, 1e-6);
  const bool act = lp->row_nterms != nullptr;
  for (int i = 0; i < nr; ++i) {
    lp->row_flags[i] &= ~LPD_ROW_INTCOEF;
    if (lp->row_nlflags) lp->row_nlflags[i] &= ~0x8;
    const int s = lp->row_sense[i];
    if (int pre = class_by_flags(lp, i); pre) {
      row_class[i] = static_cast<char>(pre);
      continue;
    }
    if (act) {
      if (lp->row_flags[i] & LPD_ROW_UNRELIABLE) {
        lpdata_setup_rowbounds_irow(lp, b, lb, ub, int_index, int_lb, int_ub, i, nullptr);
      } else if (lp->row_flags[i] & LPD_ROW_DELICATE) {
        char c = row_class[i];
        bool keep = c == 1 || c == 2 || c == 3 || c == 4 || c == 6 || c == 15 || c == 22 ||
                    c == 23 || c == 26 || c == 28;
        bool inf = false;
        if (!keep && (activity_tests(lp, i, ft, ct, r, &inf) || inf))
          lpdata_setup_rowbounds_irow(lp, b, lb, ub, int_index, int_lb, int_ub, i, nullptr);
      }
    }
    row_class[i] = 0;
    RowScan sc = scan_row(lp, i, cc);
    const double bi = rhs_only ? b[i] : b[i] - sc.h;
    if (sc.nfree == 0) {
      bool bad = (s == 0 && std::fabs(bi) > ft) || (s == 1 && bi < -ft) || (s == -1 && bi > ft);
      if (bad) {
        if (infeas_row) *infeas_row = ~i;
        return 0;
      }
      row_class[i] = 10;
      continue;
    }
    if (act) {
      bool inf = false;
      bool red = activity_tests(lp, i, ft, ct, r, &inf);
      if (inf) {
        if (infeas_row) *infeas_row = ~i;
        return 0;
      }
      if (red) {
        row_class[i] = 10;
        continue;
      }
    }
    int cls = rule_class(lp, i, sc, cc, b[i], ft, ct, with_class14, act);
    const double bp = b[i] - sc.h;
    if (!sc.nonint) {
      lp->row_flags[i] |= LPD_ROW_INTCOEF;
      if (model && sc.v == 0 && std::fabs(bp - std::nearbyint(bp)) <= lp->zero_tol &&
          int_index && int_index[nc + i] < 0)
        int_index[nc + i] = i;
    }
    if (!model && sc.nfixed > 0) cls = 9;
    row_class[i] = static_cast<char>(cls);
    // Side outputs by class.
    const lmat *A = lp->arow;
    if (cls == 3 || cls == 15) {
      if (n_gub_out) ++*n_gub_out;
      if (gub_member)
        for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
          int j = plain(A->ind[p]);
          if (A->val[p] != 0.0 && !cc.fixed(j) && cc.is_bin(j)) gub_member[j] = i + 1;
        }
    } else if (cls == 14) {
      if (n_gub_out) ++*n_gub_out;
      if (col_mark)
        for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
          int j = plain(A->ind[p]);
          if (A->val[p] * s < 0 && cc.is_bin(j)) col_mark[j] = 1;
        }
    } else if ((cls == 6 || cls == 26) && col_mark && sc.nonunit_bin >= 0) {
      col_mark[sc.nonunit_bin] = std::max(1, sc.k / 10);
    } else if (cls == 12 && col_mark && gub_member && act &&
               !(lp->row_flags[i] & LPD_ROW_UNRELIABLE)) {
      // SB row on binary x and column w.
      int x = sc.bin_col, w = -1;
      double ax = sc.bin_a, aw = 0;
      for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
        int j = plain(A->ind[p]);
        if (j != x && A->val[p] != 0.0 && !cc.fixed(j)) {
          w = j;
          aw = A->val[p];
        }
      }
      if (w >= 0 && (s == 0 || ax * aw * s > 0)) {
        double resid = aw > 0 ? lp->row_res_min[i] + lb[w] * aw + (ax < 0 ? ax : 0.0)
                              : lp->row_res_max[i] + lb[w] * aw + (ax > 0 ? ax : 0.0);
        if (resid == 0.0) {
          int e = gub_member[w];
          if (e > nr) {
            int xo = e - nr - 1;
            if (xo >= 0 && xo < nc) col_mark[xo] = -1;
          } else if (e == 0) {
            gub_member[w] = nr + 1 + x;
          }
        }
      }
    }
    if (cls == 2 && lp->row_nlflags) {
      int npos = 0, nnonpos = 0;
      double Sp = 0, Sm = 0, amax = 0, amin = 1e300;
      for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
        int j = plain(A->ind[p]);
        double a = A->val[p];
        if (a == 0.0 || cc.fixed(j)) continue;
        if (a > 0) ++npos, Sp += a;
        else ++nnonpos, Sm += -a;
        amax = std::max(amax, std::fabs(a));
        amin = std::min(amin, std::fabs(a));
      }
      const double tk = std::max(ft, 1e-5);
      bool conflict = false;
      if (s >= 0 && nnonpos == 1 && std::fabs(bp) <= lp->zero_tol) conflict = true;
      else if (s <= 0 && npos == 1 && std::fabs(bp) <= lp->zero_tol) conflict = true;
      else if (s >= 0 && Sm + bp + (std::fabs(Sm + bp) + 1) * tk < amax + amin) conflict = true;
      else if (s <= 0 && Sp - bp + (std::fabs(Sp - bp) + 1) * tk < amax + amin) conflict = true;
      if (conflict) lp->row_nlflags[i] |= 0x8;
    }
    // Row marks: binaries with one continuous column bounding them.
    if (sc.k >= 2 && sc.g == 0 && sc.v == 1 && lb[sc.cont_col] >= 0) {
      bool le = s == 1 && sc.bins_pos && sc.cont_a <= 0 && bp > ct;
      bool ge = s == -1 && sc.bins_nonpos && sc.cont_a > 0 && bp < -ct;
      if ((le || ge) && mark) {
        if (!lp->row_mark_col &&
            IntCalloc(&lp->row_mark_col, std::max(nr, 1), __FILE__, __LINE__) != 0)
          lp->row_mark_col = nullptr;
        if (lp->row_mark_col && mark[i] != 1) {
          mark[i] = 1;
          lp->row_mark_col[i] = sc.cont_col;
          lp->n_row_marks++;
        }
      }
    }
  }
  // GUB member counts.
  if (gub_member) {
    const lmat *A = lp->arow;
    for (int i = 0; i < nr; ++i) {
      const int c = row_class[i];
      const int len = A->adjlist[i + 1] - A->adjlist[i];
      if (c == 3 && max_count) *max_count = std::max(*max_count, len);
      static const int skip[] = {1, 3, 4, 6, 7, 8, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21, 22,
                                 24, 26, 27, 28};
      if (std::find(std::begin(skip), std::end(skip), c) != std::end(skip)) continue;
      int cnt = 0;
      for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
        int e = gub_member[plain(A->ind[p])];
        if (e >= 1 && e <= nr) ++cnt;
      }
      if (cnt > 3) {
        lp->row_flags[i] |= LPD_ROW_GUB_MEMBERS;
        if (max_count) *max_count = std::max(*max_count, cnt);
      }
    }
  }
  return 0;
}

int lpdata_test_infeas_rows(lpdata *lp, int32_t *redundant, double ft) {
  for (int i = 0; i < lp->nrows; ++i) {
    if (redundant) redundant[i] = 0;
    if (lp->row_sense[i] == -2 || (lp->row_flags[i] & LPD_ROW_REMOVED)) {
      lp->row_flags[i] |= LPD_ROW_REMOVED;
      if (redundant) redundant[i] = 1;
      continue;
    }
    if (lp->row_flags[i] & (LPD_ROW_UNRELIABLE | LPD_ROW_NONLINEAR)) continue;
    const int s = lp->row_sense[i];
    const int T = lp->row_nterms[i], fmin = lp->row_nfin_min[i], fmax = lp->row_nfin_max[i];
    const double rmin = lp->row_res_min[i], rmax = lp->row_res_max[i];
    if (s == 0) {
      if (fmin == T && fmax == T && (rmax - ft > rmin || rmin < -ft || rmax > ft)) return ~i;
    } else if (s == 1) {
      if (fmin == T && ((rmax - ft > rmin && fmax == T - 1) || rmin < -ft)) return ~i;
      if (fmax == T - 1 && rmax > ft && redundant) redundant[i] = 1;
    } else if (s == -1) {
      if (fmax == T && ((rmax - ft > rmin && fmin == T - 1) || rmax > ft)) return ~i;
      if (fmin == T - 1 && rmin < -ft && redundant) redundant[i] = 1;
    }
  }
  return 0;
}

int lpdata_rowcla_eq(lpdata *lp, const char *row_class, const int16_t *col_class, int n_list,
                     const void *, const void *, double, double ct, const int32_t *int_index,
                     const int32_t *list, int32_t *count_out, const int32_t *col_count,
                     const double *obj, const double *lb, const double *ub, const double *rhs,
                     int32_t *lock_num) {
  if (count_out) *count_out = 0;
  if (!lp || !lp->acol || !lp->arow || !row_class || !col_class || !lock_num) return 0;
  const int nc = lp->ncols, nr = lp->nrows;
  auto so = [&](int w) { return lp->obj_sign * (obj ? obj[w] : lpdata_obj_coef(lp, w)); };
  auto len = [&](int w) { return lp->acol->adjlist[w + 1] - lp->acol->adjlist[w]; };
  // 1. Lock numbers.
  for (int w = 0; w < nc; ++w) {
    int L;
    const int cls = col_class[w];
    if (lb[w] == ub[w] || (col_count && col_count[w] < 1)) {
      L = -1;
    } else if (cls == 2 || cls == 5 || cls == 7 || cls == 16) {
      L = -2;
    } else if (cls == 3) {
      L = 0;
    } else if (cls == 4) {
      L = (col_count && col_count[w]) ? col_count[w] : len(w);
    } else {
      L = 0;
      for (int p = lp->acol->adjlist[w]; p < lp->acol->adjlist[w + 1]; ++p) {
        int i = plain(lp->acol->ind[p]);
        double a = lp->acol->val[p];
        if (a == 0.0 || i >= nr || lp->row_sense[i] == -2 || row_class[i] == 10) continue;
        if (lp->row_sense[i] == 0 || (lp->row_flags[i] & LPD_ROW_NONLINEAR)) {
          L = -2;
          break;
        }
        if (a * lp->row_sense[i] < 0) ++L;
      }
    }
    lock_num[w] = L;
  }
  int count = 0;
  auto cnt_or_len = [&](int w) { return col_count ? col_count[w] : len(w); };
  // 2, 3.
  for (int i = 0; i < nr; ++i) lp->row_flags[i] &= ~LPD_ROW_TIGHT_EQ;
  for (int i = 0; i < nr; ++i) {
    const int s = lp->row_sense[i];
    const int cls = row_class[i];
    if (s == 0 || s == -2 || cls == 18 || cls == 10) continue;
    const int e = s == 1 ? 1 : -1;
    const bool comb = cls == 1 || cls == 3 || cls == 4 || cls == 15 || cls == 22;
    const bool mixed = cls == 9 || cls == 33;
    if (!comb && !mixed) continue;
    bool fail = false;
    double K = 0, v = rhs[i];
    int z = -1, nint_other = 0, nother = 0;
    for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1] && !fail; ++p) {
      int w = plain(lp->arow->ind[p]);
      double a = lp->arow->val[p];
      if (a == 0.0) continue;
      if (mixed && !(int_index && int_index[w] >= 0) && (!col_count || col_count[w] >= 0)) {
        if (z >= 0 || len(w) != 1) {
          fail = true;
          break;
        }
        z = w;
        continue;
      }
      const int L = lock_num[w];
      if (L < -1) {
        fail = true;
        break;
      }
      if (L < 0) continue;
      ++nother;
      if (int_index && int_index[w] >= 0) ++nint_other;
      const double sw = so(w);
      const int c = cnt_or_len(w);
      if ((L == 0 && sw < -ct) || (L == c && sw > ct)) {
        fail = true;
        break;
      }
      if (a * e < 0) {
        if (L > 1 || (L == 1 && sw < -ct)) fail = true;
        else if (L == 1) K += 1;
        else K -= 1;
        if (mixed) v -= a * lb[w];
      } else {
        if (c - L > 1) fail = true;
        else if (c - L == 1 || (col_count && col_count[w] == 1)) {
          if (sw > ct) fail = true;
          else K += 1;
        } else {
          K -= 1;
        }
        if (mixed) v -= a * ub[w];
      }
    }
    if (fail) continue;
    bool ok;
    if (comb) {
      ok = rhs[i] * e <= K;
    } else {
      if (z < 0) continue;
      double az = 0;
      for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p)
        if (plain(lp->arow->ind[p]) == z) az = lp->arow->val[p];
      bool ints_ok = nint_other == 0 ||
                     (nint_other == nother && (lp->row_flags[i] & LPD_ROW_INTCOEF) &&
                      std::fabs(rhs[i] - std::nearbyint(rhs[i])) <= ct);
      bool zok = (e * az > 0 && so(z) < ct && v / az <= ub[z]) ||
                 (e * az < 0 && so(z) > -ct && v / az >= lb[z]);
      ok = ints_ok && zok;
    }
    if (ok) {
      lp->row_flags[i] |= LPD_ROW_TIGHT_EQ;
      ++count;
    }
  }
  // 4. Listed columns locked by exactly one GUB row.
  for (int t = 0; t < n_list && list; ++t) {
    int w = list[t];
    if (col_count && col_count[w] < 2) continue;
    const int cls = col_class[w];
    if (cls == 2 || cls == 3 || cls == 4 || cls == 5) continue;
    int nlock = 0, nfree = 0, rlock = -1, rfree = -1;
    bool stop = false;
    for (int p = lp->acol->adjlist[w]; p < lp->acol->adjlist[w + 1]; ++p) {
      int i = plain(lp->acol->ind[p]);
      double a = lp->acol->val[p];
      if (a == 0.0 || i >= nr || lp->row_sense[i] == -2 || row_class[i] == 10) continue;
      if (lp->row_sense[i] == 0) {
        stop = true;
        break;
      }
      if (a * lp->row_sense[i] < 0) ++nlock, rlock = i;
      else ++nfree, rfree = i;
    }
    if (stop) continue;
    int r = -1;
    if (nlock == 1 && (row_class[rlock] == 3 || row_class[rlock] == 15) && so(w) > ct) r = rlock;
    else if (nfree == 1 && (row_class[rfree] == 3 || row_class[rfree] == 15) && so(w) < -ct) r = rfree;
    if (r >= 0 && !(lp->row_flags[r] & LPD_ROW_TIGHT_EQ)) {
      lp->row_flags[r] |= LPD_ROW_TIGHT_EQ;
      ++count;
    }
  }
  if (count_out) *count_out = count;
  return 0;
}

int lpdata_set_semi_free_row(Model *model, lpdata *lp, int16_t *col_class, const char *row_class,
                             void *, const int32_t *col_status, const double *lb, const double *ub,
                             const double *obj, void *) {
  if (!lp || !lp->acol || !lp->arow || !col_class) return 0;
  const int nc = lp->ncols, nr = lp->nrows;
  for (int i = 0; i < nr; ++i) lp->row_flags[i] &= ~(LPD_ROW_SEMIFREE | LPD_ROW_SEMIFREE_WORK);
  int count = 0;
  const int32_t block = LPD_ROW_LOCKED | LPD_ROW_SEMIFREE | LPD_ROW_NONLINEAR |
                        LPD_ROW_SEMIFREE_WORK | LPD_ROW_REMOVED;
  for (int j = 0; j < nc; ++j) {
    const int cj = col_class[j];
    if ((cj != 3 && cj != 4) || (col_status && col_status[j] < 1)) continue;
    for (int p = lp->acol->adjlist[j]; p < lp->acol->adjlist[j + 1]; ++p) {
      int i = plain(lp->acol->ind[p]);
      const int s = lp->row_sense[i];
      if (lp->acol->val[p] == 0.0 || i >= nr || s == 0 || s == -2 || (lp->row_flags[i] & block))
        continue;
      lp->row_flags[i] |= LPD_ROW_SEMIFREE_WORK;
      if ((cj == 4 && ub[j] >= 1e30) || (cj == 3 && lb[j] <= -1e30)) {
        lp->row_flags[i] |= LPD_ROW_SEMIFREE;
        ++count;
        continue;
      }
      if ((lp->row_flags[i] & LPD_ROW_UNRELIABLE) || !lp->row_nterms) continue;
      const bool ge = s == -1;
      double res = ge ? lp->row_res_min[i] : lp->row_res_max[i];
      int fin = ge ? lp->row_nfin_min[i] : lp->row_nfin_max[i];
      int c3 = 0;
      double S = 0;
      for (int q = lp->arow->adjlist[i]; q < lp->arow->adjlist[i + 1]; ++q) {
        int k = plain(lp->arow->ind[q]);
        double a = lp->arow->val[q];
        if (a == 0.0 || (col_class[k] != 3 && col_class[k] != 4) || (col_status && col_status[k] < 0))
          continue;
        ++c3;
        // The contribution on the row's side leaves the residual and count.
        double bside = (ge == (a > 0)) ? lb[k] : ub[k];
        bool fside = (ge == (a > 0)) ? bside > -1e28 : bside < 1e28;
        if (fside) {
          res += a * bside;
          --fin;
        }
        double bother = (ge == (a > 0)) ? ub[k] : lb[k];
        S += bother * a;
      }
      if (lp->row_nterms[i] - c3 != fin + 1) continue;
      bool semi, weak;
      if (ge) {
        semi = res <= S + 1e-10;
        weak = !semi && S > (std::fabs(res) + 1) * 1e-4;
      } else {
        semi = res >= S - 1e-10;
        weak = !semi && S < -(std::fabs(res) + 1) * 1e-4;
      }
      if (semi) lp->row_flags[i] |= LPD_ROW_SEMIFREE;
      if (weak) lp->row_flags[i] |= LPD_ROW_SEMIFREE_WORK2;
      if (semi || weak) ++count;
    }
  }
  if (count > 0) {
    for (int j = 0; j < nc; ++j) {
      const int cj = col_class[j];
      if ((cj != 6 && cj != 23 && cj != 24) || (lp->col_flags[j] & LPD_COL_NONLINEAR) ||
          (col_status && col_status[j] < 0))
        continue;
      int K = 0, D = 0, U = 0, F = 0, Fp = 0, Fm = 0;
      for (int p = lp->acol->adjlist[j]; p < lp->acol->adjlist[j + 1]; ++p) {
        int i = plain(lp->acol->ind[p]);
        double a = lp->acol->val[p];
        if (a == 0.0 || i >= nr || (row_class && row_class[i] == 10) || lp->row_sense[i] == -2 ||
            (lp->row_flags[i] & LPD_ROW_SEMIFREE))
          continue;
        double o = lp->row_sense[i] * a;
        ++K;
        if (o < 0) ++D;
        if (o > 0) ++U;
        if (!(lp->row_flags[i] & LPD_ROW_SEMIFREE_WORK2)) {
          ++F;
          if (o > 0) ++Fp;
          if (o < 0) ++Fm;
        }
      }
      const double c = (obj ? obj[j] : (model && model->padC ? model->padC[j] : lpdata_obj_coef(lp, j))) *
                       lp->obj_sign;
      if (K == 0) {
        col_class[j] = c >= 0 ? 17 : 18;
        lp->col_flags[j] |= LPD_COL_SEMIFREE;
      } else if (K == U) {
        col_class[j] = 17;
      } else if (K == D) {
        col_class[j] = 18;
      } else if (F == 0) {
        col_class[j] = c >= 0 ? 19 : 20;
      } else if (F == Fp) {
        col_class[j] = 19;
      } else if (F == Fm) {
        col_class[j] = 20;
      }
    }
  }
  for (int i = 0; i < nr; ++i) lp->row_flags[i] &= ~(LPD_ROW_SEMIFREE_WORK | LPD_ROW_SEMIFREE_WORK2);
  return count;
}
