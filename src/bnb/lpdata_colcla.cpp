// Column classification of an lpdata record and the column structures
// derived from the rows: determining rows, SB partners, implied-integer
// binaries, big-M indicators, semicontinuous pairs, integer levels from
// equality rows and branching priorities.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "bnb/ipdata.h"
#include "bnb/lpdata.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

void lpdata_delete_SClist(SClist *list) {
  if (!list) return;
  if (list->cap) {
    char *e = reinterpret_cast<char *>(list->entries);
    VQIFree(&e);
  }
  list->entries = nullptr;
  VQIFree(&list->col_entry);
  list->n = 0;
  list->cap = 0;
  list->col_entry_size = 0;
}

namespace {

inline int plain(int i) { return i < 0 ? ~i : i; }

struct Cols {
  const double *lb, *ub, *obj, *rhs;
};

Cols resolve(Model *model, const lpdata *lp, const double *lb, const double *ub, const double *obj,
             const double *rhs) {
  Cols c{lb, ub, obj, rhs};
  if (!c.lb) c.lb = model ? model->padL : lp->lb;
  if (!c.ub) c.ub = model ? model->padU : lp->ub;
  if (!c.obj) c.obj = model ? model->padC : nullptr;
  if (!c.rhs) c.rhs = model ? model->padB : lp->rhs;
  return c;
}

inline int structural_terms(const lpdata *lp, int i) {
  int n = lp->arow->adjlist[i + 1] - lp->arow->adjlist[i];
  return n;
}

inline bool is_binary(const int32_t *int_index, const Cols &c, int j) {
  return int_index && int_index[j] >= 0 && c.lb[j] == 0.0 && c.ub[j] == 1.0;
}

// Up- and down-lock of coefficient a of a column in active row i.
inline void lock_of(const lpdata *lp, int i, double a, bool *up, bool *down) {
  const int fl = lp->row_flags[i];
  if (fl & (LPD_ROW_EQ_AS_LE | LPD_ROW_EQ_AS_GE)) {
    *up = (a > 0 && (fl & LPD_ROW_EQ_AS_LE)) || (a < 0 && (fl & LPD_ROW_EQ_AS_GE));
    *down = !*up;
    return;
  }
  const int s = lp->row_sense[i];
  *up = s * a > 0;
  *down = s * a < 0;
}

inline bool is_eq(const lpdata *lp, int i) {
  return lp->row_sense[i] == 0 && !(lp->row_flags[i] & (LPD_ROW_EQ_AS_LE | LPD_ROW_EQ_AS_GE));
}

inline bool active_row(const lpdata *lp, const char *row_class, int i) {
  return lp->row_sense[i] != -2 && (!row_class || row_class[i] != 10);
}

// First other live column of row i with a nonzero coefficient.
int other_col(const lpdata *lp, int i, int j, const int32_t *status, double *coef) {
  for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p) {
    int k = plain(lp->arow->ind[p]);
    if (k == j || lp->arow->val[p] == 0.0 || (status && status[k] < 0)) continue;
    if (coef) *coef = lp->arow->val[p];
    return k;
  }
  return -1;
}

template <class ClassT>
int colcla_impl(Model *model, lpdata *lp, ClassT *col_class, const char *row_class,
                const int32_t *int_index, const int32_t *col_status, const Cols &c, int32_t *partner,
                int mark_sb, int mark_gub, bool full) {
  const int nc = lp->ncols, nr = lp->nrows;
  if (!lp->acol || !lp->arow || !col_class) return 0;
  if (full) {
    for (int j = 0; j < nc; ++j)
      lp->col_flags[j] &= ~(LPD_COL_DETERMINED | LPD_COL_EXT_200000 | LPD_COL_SC | LPD_COL_SC_IND);
    for (int i = 0; i < nr; ++i) {
      lp->row_flags[i] &= ~LPD_ROW_LOCKED;
      if (lp->row_nlflags) lp->row_nlflags[i] &= ~(0x2 | 0x4);
    }
  }
  bool any6 = false;
  for (int j = 0; j < nc; ++j) {
    if (partner) partner[j] = partner[nc + j] = -1;
    if ((col_status && col_status[j] < 0) || c.lb[j] == c.ub[j]) {
      col_class[j] = 1;
      continue;
    }
    const int b0 = lp->acol->adjlist[j], b1 = lp->acol->adjlist[j + 1];
    if (lp->col_flags[j] & LPD_COL_FIRST_ROW_ONLY) {
      int r0 = b1 > b0 ? plain(lp->acol->ind[b0]) : -1;
      col_class[j] = (r0 >= 0 && (lp->row_flags[r0] & LPD_ROW_EQ_AS_LE)) ? 11 : 10;
      continue;
    }
    if (full && (lp->col_flags[j] & LPD_COL_NONLINEAR)) {
      col_class[j] = 2;
      continue;
    }
    int K = 0, U = 0, D = 0, sb_up = 0, sb_dn = 0, n_disagg = 0, n_sb = 0;
    int last_up = -1, last_dn = -1, last_eq = -1, n_eq = 0, eq_as_up = 0, eq_as_dn = 0;
    double a_eq = 0;
    bool plus = false, minus = false;
    for (int p = b0; p < b1; ++p) {
      int i = plain(lp->acol->ind[p]);
      double a = lp->acol->val[p];
      if (a == 0.0 || i >= nr) continue;
      const char cls = row_class ? row_class[i] : 0;
      if (row_class) {
        if (cls == 7 || cls == 19 || cls == 27) ++n_disagg;
        if (cls == 12) ++n_sb;
      }
      if (!active_row(lp, row_class, i)) continue;
      ++K;
      bool up, dn;
      lock_of(lp, i, a, &up, &dn);
      if (is_eq(lp, i)) {
        ++n_eq;
        last_eq = i;
        a_eq = a;
      } else {
        if (up) ++U, last_up = i;
        if (dn) ++D, last_dn = i;
        if (lp->row_sense[i] == 0) {
          if (up) ++eq_as_up;
          if (dn) ++eq_as_dn;
        }
        if (cls == 12) {
          if (up) ++sb_up;
          if (dn) ++sb_dn;
        }
      }
      const bool gub_like = row_class && (cls == 3 || cls == 15 ||
                                          ((cls == 6 || cls == 26) && std::fabs(a) != 1.0));
      if (gub_like) {
        const int s = lp->row_sense[i];
        if (structural_terms(lp, i) >= 3) {
          int dir = (cls == 15 || s < 0) ? -1 : 1;
          if (dir * a < 0) minus = true;
          else plus = true;
        }
        if (mark_gub) lp->col_flags[j] |= LPD_COL_GUB;
      }
    }
    // Determining row.
    if (K >= 1 && (U == K - 1 || D == K - 1)) {
      int det = -1;
      if (n_eq > 0) {
        det = last_eq;
        lp->col_flags[j] |= LPD_COL_DETERMINED;
        if (lp->row_nlflags)
          lp->row_nlflags[det] |= ((a_eq < 0 && U > 0) || (a_eq > 0 && D > 0)) ? 0x2 : 0x4;
      } else if (K == 1) {
        det = last_up >= 0 ? last_up : last_dn;
      } else if (K == 2 && U == 1 && D == 1 && row_class) {
        const int rm = row_class[last_dn], rp = row_class[last_up];
        auto in = [](int v, std::initializer_list<int> l) {
          return std::find(l.begin(), l.end(), v) != l.end();
        };
        if (in(rm, {3, 4, 6, 15, 22}) ||
            (!in(rp, {1, 3, 4, 6, 15, 22, 23}) && (in(rm, {1, 2, 23}) || in(rp, {16, 24}))))
          det = last_dn;
        else
          det = last_up;
      } else if (U == K - 1) {
        det = last_dn;
      } else {
        det = last_up;
      }
      if (partner) partner[nc + j] = det;
    }
    if ((U == 1 || D == 1) && n_eq == 0) {
      lp->col_flags[j] |= LPD_COL_ONE_LOCK;
      if (eq_as_up == 1 || eq_as_dn == 1) lp->col_flags[j] |= LPD_COL_ONE_EQ_AS_INEQ;
    }
    int cls;
    if (K == 0) {
      cls = 8;
    } else if (n_eq == 0 && U == K) {
      cls = 3;
    } else if (n_eq == 0 && D == K) {
      cls = 4;
    } else if (U == 0 && D == 0) {
      if (K > 1) {
        cls = 5;
      } else {
        const bool lf = c.lb[j] > -1e28, uf = c.ub[j] < 1e28;
        if (lf && uf) cls = 9;
        else if ((!uf && a_eq > 0) || (!lf && a_eq < 0)) cls = 11;
        else cls = 10;
      }
    } else if (n_eq > 0) {
      cls = 7;
    } else {
      cls = 6;
      if (K >= 2 && row_class) {
        int sbrow = -1;
        if (U == K - 1 && D == 1 && sb_dn == 1) {
          cls = 14;
          sbrow = last_dn;
        } else if (D == K - 1 && U == 1 && sb_up == 1) {
          cls = 15;
          sbrow = last_up;
        }
        if (sbrow >= 0 && partner) partner[j] = other_col(lp, sbrow, j, col_status, nullptr);
      }
    }
    if (full && (cls == 5 || cls == 6 || cls == 7) && plus && minus) cls = 16;
    if (plus && minus) lp->col_flags[j] |= LPD_COL_GUB_BOTH_SIGNS;
    col_class[j] = static_cast<ClassT>(cls);
    if (cls == 6) any6 = true;
    // SB indicator pairs.
    if (full && row_class && int_index && n_sb >= 1) {
      const bool bin = is_binary(int_index, c, j);
      if (model && K == 1 && n_sb == 1 && bin && cls == 4) {
        int r = last_up >= 0 ? last_up : last_dn;
        if (r >= 0 && row_class[r] == 12 && lp->row_sense[r] != 0 && c.obj &&
            c.obj[j] * lp->obj_sign > lp->zero_tol && std::fabs(c.rhs[r]) <= lp->zero_tol) {
          double aw = 0;
          int w = other_col(lp, r, j, col_status, &aw);
          if (w >= 0 && int_index[w] >= 0 && c.lb[w] == 0.0 && aw * lp->row_sense[r] > 0) {
            lp->col_flags[w] |= LPD_COL_SC;
            lp->col_flags[j] |= LPD_COL_SC_IND;
          }
        }
      } else if (bin && cls != 3 && cls != 4 && n_sb + n_disagg >= 2) {
        int up_list[10], dn_list[10], nup = 0, ndn = 0;
        for (int p = b0; p < b1; ++p) {
          int i = plain(lp->acol->ind[p]);
          double aj = lp->acol->val[p];
          if (aj == 0.0 || i >= nr || row_class[i] != 12 || lp->row_sense[i] == 0) continue;
          const int s = lp->row_sense[i];
          double aw = 0;
          int w = other_col(lp, i, j, col_status, &aw);
          if (w < 0 || c.lb[w] == c.ub[w] || c.lb[w] <= -1e30) continue;
          if (int_index[w] >= 0 && c.ub[w] - c.lb[w] == 1.0) continue;
          if (!(std::fabs(c.rhs[i] * s - c.lb[w] * aw * s) < lp->zero_tol)) continue;
          if ((aw * s > 0) == (aj * s > 0)) continue;
          if (aj * s <= 0) {
            if (ndn < 10) dn_list[ndn++] = w;
          } else if (nup < 10) {
            up_list[nup++] = w;
          }
        }
        for (int t = 0; t < ndn && nup > 0; ++t) {
          int w = dn_list[t];
          int pos = -1;
          for (int q = 0; q < nup; ++q)
            if (up_list[q] == w) pos = q;
          if (pos < 0) continue;
          up_list[pos] = up_list[--nup];
          if (c.lb[w] == 0.0) {
            lp->col_flags[w] |= LPD_COL_SC;
            lp->col_flags[j] |= LPD_COL_SC_IND;
          } else if (mark_sb) {
            lp->col_flags[w] |= LPD_COL_GUB;
          }
        }
      }
    }
  }
  // Second pass: integer columns locked up once SB and DISAGG rows are
  // discounted.
  if (int_index && row_class && any6) {
    for (int j = 0; j < nc; ++j) {
      const int cls = col_class[j];
      if (int_index[j] < 0 || (cls != 6 && cls != 14 && cls != 15)) continue;
      if ((col_status && col_status[j] < 0) || c.lb[j] == c.ub[j]) continue;
      bool up = false, dn = false;
      for (int p = lp->acol->adjlist[j]; p < lp->acol->adjlist[j + 1] && !(up && dn); ++p) {
        int i = plain(lp->acol->ind[p]);
        double a = lp->acol->val[p];
        if (a == 0.0 || i >= nr || row_class[i] == 10 || lp->row_sense[i] == -2) continue;
        double o = lp->row_sense[i] * a;
        if (o > 0) {
          up = true;
          continue;
        }
        const int rc = row_class[i];
        bool counts_up = false;
        if (o < 0 && (rc == 12 || rc == 7 || rc == 27 || rc == 19 || rc == 20)) {
          counts_up = true;
          for (int q = lp->arow->adjlist[i]; q < lp->arow->adjlist[i + 1]; ++q) {
            int k = plain(lp->arow->ind[q]);
            if (k == j || lp->arow->val[q] == 0.0) continue;
            int ck = col_class[k];
            bool ok = ck == 3 || ck == 4 ||
                      (ck == 14 && rc == 12 && partner && partner[k] == j);
            if (!ok) {
              counts_up = false;
              break;
            }
          }
        }
        if (counts_up) up = true;
        else dn = true;
      }
      if (up && !dn) col_class[j] = 12;
    }
  }
  // Third pass: rows whose columns are all locked one way or determined.
  if (full) {
    for (int i = 0; i < nr; ++i) {
      if (lp->row_flags[i] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR)) continue;
      bool all = true, other = false;
      for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1] && all; ++p) {
        int k = plain(lp->arow->ind[p]);
        if (lp->arow->val[p] == 0.0) continue;
        int ck = col_class[k];
        bool single = lp->acol->adjlist[k + 1] - lp->acol->adjlist[k] == 1;
        bool det = partner && partner[nc + k] == i;
        if (!(ck == 3 || ck == 4 || det || single)) all = false;
        if (ck != 3 && ck != 4) other = true;
      }
      if (all && other) lp->row_flags[i] |= LPD_ROW_LOCKED;
    }
  }
  return 0;
}

}  // namespace

int lpdata_colcla(Model *model, lpdata *lp, int16_t *col_class, const char *row_class,
                  const int32_t *int_index, const int32_t *col_status, const double *lb,
                  const double *ub, const double *obj, const double *rhs, int32_t *partner,
                  int mark_sb_companions, int mark_gub_cols) {
  if (!lp || !lp->col_flags) return 0;
  Cols c = resolve(model, lp, lb, ub, obj, rhs);
  if (!c.lb || !c.ub || !c.rhs) return 0;
  colcla_impl(model, lp, col_class, row_class, int_index, col_status, c, partner,
              mark_sb_companions, mark_gub_cols, true);
  find_imply_conts(model, lp, col_class, row_class, int_index, col_status, lb, ub, obj, rhs,
                   partner);
  return 0;
}

int lpdata_colcla_no_nlp(Model *model, lpdata *lp, int8_t *col_class, const char *row_class,
                         const int32_t *int_index, const int32_t *col_status, const double *lb,
                         const double *ub, const double *obj, const double *rhs, int32_t *partner) {
  if (!lp || !lp->col_flags) return 0;
  Cols c = resolve(model, lp, lb, ub, obj, rhs);
  if (!c.lb || !c.ub || !c.rhs) return 0;
  return colcla_impl(model, lp, col_class, row_class, int_index, col_status, c, partner, 0, 0,
                     false);
}

// Binaries whose integrality follows from their GUB rows and one GLB row.
// Works on scratch of its own, so the partner array keeps its partners and
// determining rows.
int find_imply_conts(Model *model, lpdata *lp, int16_t *, const char *row_class,
                     const int32_t *int_index, const int32_t *col_status, const double *lb,
                     const double *ub, const double *obj, const double *rhs, int32_t *) {
  if (!row_class || !int_index || !lp->acol || !lp->arow) return 0;
  Cols c = resolve(model, lp, lb, ub, obj, rhs);
  if (!c.lb || !c.ub) return 0;
  const int nc = lp->ncols, nr = lp->nrows;
  int32_t *mark = nullptr;
  if (IntCalloc(&mark, std::max(nc, 1), __FILE__, __LINE__)) return 0;
  for (int x = 0; x < nc; ++x) {
    if (!is_binary(int_index, c, x) || (col_status && col_status[x] < 0)) continue;
    int gp = 0, gm = 0, nglb_np = 0, nglb_p = 0, rneg = -1, rpos = -1;
    for (int p = lp->acol->adjlist[x]; p < lp->acol->adjlist[x + 1]; ++p) {
      int i = plain(lp->acol->ind[p]);
      double a = lp->acol->val[p];
      const int s = lp->row_sense[i];
      if (a == 0.0 || i >= nr || s == 0 || s == -2 || row_class[i] == 10) continue;
      const int cls = row_class[i];
      const bool pos = a * s > 0;
      if ((cls == 3 || cls == 15) && lp->row_nterms && lp->row_nterms[i] == 3) {
        if (pos) ++gp;
        else ++gm;
      }
      if (cls == 4 || cls == 22) {
        if (pos) ++nglb_p, rpos = i;
        else ++nglb_np, rneg = i;
      }
    }
    int r = -1;
    bool look_pos = false;
    if (gp >= 2 && nglb_np == 1) {
      r = rneg;
      look_pos = true;
    } else if (gm >= 2 && nglb_p == 1) {
      r = rpos;
      look_pos = false;
    }
    if (r < 0) continue;
    // Mark the other columns of r: -1 or 1 by their sign.
    int marked = 0;
    bool stop = false;
    const int sr = lp->row_sense[r];
    for (int q = lp->arow->adjlist[r]; q < lp->arow->adjlist[r + 1]; ++q) {
      int w = plain(lp->arow->ind[q]);
      double aw = lp->arow->val[q];
      if (w == x || aw == 0.0 || (col_status && col_status[w] < 0)) continue;
      if (std::abs(mark[w]) > 1) {
        stop = true;
        break;
      }
      mark[w] = aw * sr > 0 ? 1 : -1;
      ++marked;
    }
    int covered = 0;
    if (!stop) {
      for (int p = lp->acol->adjlist[x]; p < lp->acol->adjlist[x + 1]; ++p) {
        int g = plain(lp->acol->ind[p]);
        double a = lp->acol->val[p];
        const int s = lp->row_sense[g];
        if (a == 0.0 || g >= nr || s == 0 || s == -2) continue;
        const int cls = row_class[g];
        if (!((cls == 3 || cls == 15) && lp->row_nterms && lp->row_nterms[g] == 3)) continue;
        if ((a * s > 0) != look_pos) continue;
        for (int q = lp->arow->adjlist[g]; q < lp->arow->adjlist[g + 1]; ++q) {
          int w = plain(lp->arow->ind[q]);
          if (w == x || lp->arow->val[q] == 0.0 || std::abs(mark[w]) != 1) continue;
          if (s * mark[w] * lp->arow->val[q] < 0) {
            ++covered;
            mark[w] *= 2;
          }
          break;
        }
      }
    }
    for (int q = lp->arow->adjlist[r]; q < lp->arow->adjlist[r + 1]; ++q) {
      int w = plain(lp->arow->ind[q]);
      if (w != x && std::abs(mark[w]) < 3) mark[w] = 0;
    }
    if (!stop && marked > 0 && covered == marked) {
      mark[x] = 3;
      lp->col_flags[x] |= LPD_COL_IMPLIED_INT;
    }
  }
  VQIFree(&mark);
  return 0;
}

namespace {

int find_bigm(lpdata *lp, ipdata *ip, const double *lb, const double *ub, const double *rhs,
              double c, double e, int32_t bit) {
  if (!ip || ip->n_int == 0 || !lp->col_flags || c >= 1e30 || !lp->arow || !lp->acol) return 0;
  const int nr = lp->nrows;
  const int32_t *ix = ip->int_index;
  auto binary = [&](int j) {
    int k = ix[j];
    return k >= 0 && ip->int_lb[k] == 0 && ip->int_ub[k] == 1;
  };
  int marked = 0;
  for (int i = 0; i < nr; ++i) {
    if (lp->row_flags[i] & LPD_ROW_REMOVED) continue;
    switch (lp->row_class[i]) {
      case 7: case 8: case 9: case 12: case 17: case 19: case 20: case 21: case 27: case 33: break;
      default: continue;
    }
    const lmat *A = lp->arow;
    int nct = 0;
    double sq = 0;
    for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
      int j = plain(A->ind[p]);
      if (ix[j] < 0 && A->val[p] != 0.0) {
        ++nct;
        sq += A->val[p] * A->val[p];
      }
    }
    if (nct == 0) continue;
    const double t = std::sqrt(sq) / nct;
    double o = rhs[i], u = 0;
    int ncand = 0, nent = 0;
    for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
      int j = plain(A->ind[p]);
      double a = A->val[p];
      if (a == 0.0) continue;
      ++nent;
      if (!binary(j)) {
        if (lb[j] == ub[j])
          o -= a * lb[j];
        else
          u = std::max(u, std::fabs(a));
      } else if (std::fabs(a) >= c * t) {
        ++ncand;
      } else {
        u = std::max(u, std::fabs(a));
      }
    }
    if (ncand == 0 || ncand == nent) continue;
    for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
      int j = plain(A->ind[p]);
      double a = A->val[p];
      if (a == 0.0 || !binary(j) || std::fabs(a) < c * t || (lp->col_flags[j] & bit)) continue;
      double w = std::max({u, std::min(std::fabs(o - a), std::fabs(o)), 1.0});
      if (std::max(1.0, w / 100) * c <= std::fabs(a) / t) {
        lp->col_flags[j] |= bit;
        ++marked;
      }
    }
  }
  // Integer columns with a single entry in a three-term inequality.
  for (int k = 0; k < ip->n_int; ++k) {
    int j = ip->int_cols[k];
    if (ip->int_lb[k] != 0 || (lp->col_flags[j] & bit)) continue;
    if (lp->acol->adjlist[j + 1] - lp->acol->adjlist[j] != 1) continue;
    double cj = lpdata_obj_coef(lp, j) * lp->obj_sign;
    if (std::fabs(cj) <= lp->zero_tol) continue;
    int i = plain(lp->acol->ind[lp->acol->adjlist[j]]);
    double aj = lp->acol->val[lp->acol->adjlist[j]];
    const int s = lp->row_sense[i];
    if (i >= nr || s == 0 || s == -2 || !lp->row_nterms || lp->row_nterms[i] != 3) continue;
    double h = 0;
    bool found = false;
    for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p) {
      int w = plain(lp->arow->ind[p]);
      if (w != j && ix[w] < 0 && lp->arow->val[p] != 0.0) {
        h = s * lp->arow->val[p];
        found = true;
        break;
      }
    }
    if (!found) continue;
    double D = aj * s;
    if (cj > 0 && cj * D < 0 && std::fabs(D / h) >= e) {
      lp->col_flags[j] |= bit;
      ++marked;
    }
  }
  return 1 + marked;
}

}  // namespace

int lpdata_find_bigM_vars(lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                          const double *rhs, int32_t *, double c, double e) {
  return find_bigm(lp, ip, lb, ub, rhs, c, e, LPD_COL_BIGM);
}

int lpdata_find_bigM_vars2(lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                           const double *rhs, int32_t *, double c, double e) {
  return find_bigm(lp, ip, lb, ub, rhs, c, e, LPD_COL_BIGM2);
}

int lpdata_setup_SClist(Model *model, lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                        const double *rhs, SClist *list, int32_t *paired,
                        const int32_t *col_count) {
  if (!lp || !ip || !list || !lp->acol || !lp->arow) return 0;
  const int nc = lp->ncols, nr = lp->nrows;
  if (paired) std::fill(paired, paired + nc, 0);
  int ncand = 0;
  for (int j = 0; j < nc; ++j) {
    if (!(lp->col_flags[j] & LPD_COL_SC) || lb[j] != 0.0 || (col_count && col_count[j] < 0)) continue;
    int k = ip->int_index[j];
    if (k >= 0 && ub[j] == 1.0) continue;
    ++ncand;
  }
  for (int i = 0; i < nr; ++i) lp->row_flags[i] &= ~LPD_ROW_SC_PAIR;
  list->n = 0;
  if (ncand == 0) return 0;
  const int size = nc + lp->extra_cols - lp->ncols_added;
  if (!list->col_entry) {
    if (IntCalloc(&list->col_entry, std::max(size, 1), __FILE__, __LINE__)) return 0;
    list->col_entry_size = size;
  } else {
    std::fill(list->col_entry, list->col_entry + list->col_entry_size, 0);
  }
  auto grow = [&](int want) -> bool {
    if (list->cap >= want) return true;
    char *raw = nullptr;
    if (CharMalloc(&raw, sizeof(SCentry) * static_cast<uint64_t>(want), __FILE__, __LINE__)) return false;
    SCentry *e = reinterpret_cast<SCentry *>(raw);
    if (list->entries) std::copy(list->entries, list->entries + list->n, e);
    char *old = reinterpret_cast<char *>(list->entries);
    VQIFree(&old);
    list->entries = e;
    list->cap = want;
    return true;
  };
  if (!grow(ncand)) return 0;
  std::vector<char> pairedx(nc, 0);
  auto add = [&](int y, int x, int rlo, int rup, double L) -> bool {
    if (list->n >= list->cap && !grow(list->cap + 1000)) return false;
    list->entries[list->n] = SCentry{y, x, rlo, rup, L};
    lp->col_flags[x] |= LPD_COL_SC;
    pairedx[x] = 1;
    if (paired) paired[x] = 1;
    list->col_entry[y] = list->col_entry[x] = list->n + 1;
    list->n++;
    return true;
  };
  for (int k = 0; k < ip->n_int; ++k) {
    int y = ip->int_cols[k];
    if (!(lp->col_flags[y] & LPD_COL_SC_IND) || lb[y] != 0.0 || ub[y] != 1.0) continue;
    if (col_count && col_count[y] < 1) continue;
    int lo_rows[10], up_rows[10], lo_x[10], up_x[10], nlo = 0, nup = 0;
    double lo_L[10];
    int ny_rows = 0;
    for (int p = lp->acol->adjlist[y]; p < lp->acol->adjlist[y + 1]; ++p) {
      int i = plain(lp->acol->ind[p]);
      double ay = lp->acol->val[p];
      if (ay == 0.0 || i >= nr) continue;
      ++ny_rows;
      const int s = lp->row_sense[i];
      if (s == 0 || s == -2 || lp->row_class[i] != 12 || !(std::fabs(rhs ? rhs[i] : 0.0) < lp->zero_tol))
        continue;
      int x = -1;
      double ax = 0;
      for (int q = lp->arow->adjlist[i]; q < lp->arow->adjlist[i + 1]; ++q) {
        int w = plain(lp->arow->ind[q]);
        if (w == y || lp->arow->val[q] == 0.0 || (col_count && col_count[w] < 0)) continue;
        x = w;
        ax = lp->arow->val[q];
        break;
      }
      if (x < 0 || lb[x] == ub[x] || lb[x] != 0.0 || pairedx[x]) continue;
      if (ip->int_index[x] >= 0 && ub[x] == 1.0) continue;
      const double u = ay * s;
      if (!(ax * s * u < 0)) continue;
      if (u > 0) {
        if (nlo < 10) lo_rows[nlo] = i, lo_x[nlo] = x, lo_L[nlo] = -u / (ax * s), ++nlo;
      } else if (nup < 10) {
        up_rows[nup] = i, up_x[nup] = x, ++nup;
      }
    }
    if (nup == 1 && (ny_rows == 1 || (col_count && col_count[y] == 1)) &&
        ip->int_index[up_x[0]] >= 0 && lpdata_obj_coef(lp, y) * lp->obj_sign > lp->zero_tol &&
        model && lb[up_x[0]] == 0.0) {
      if (!pairedx[up_x[0]] && !add(y, up_x[0], -1, -1, 1.0)) return list->n;
      continue;
    }
    for (int t = 0; t < nup; ++t) {
      int x = up_x[t];
      for (int q = 0; q < nlo; ++q) {
        if (lo_x[q] != x) continue;
        if (!pairedx[x]) {
          if (!add(y, x, lo_rows[q], up_rows[t], lo_L[q])) return list->n;
          lp->row_flags[lo_rows[q]] |= LPD_ROW_SC_PAIR;
          lp->row_flags[up_rows[t]] |= LPD_ROW_SC_PAIR;
        }
        lo_x[q] = -1;
        break;
      }
    }
  }
  return list->n;
}

int lpdata_check_SClist_i(int k, lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                          const double *rhs, SClist *list, const int32_t *col_status) {
  if (!list || k < 0 || k >= list->n) return 0;
  SCentry &e = list->entries[k];
  const int y = e.ind_col, x = e.sc_col;
  if (col_status && (col_status[y] <= 1 || col_status[x] <= 1)) return 0;
  const int nr = lp->nrows;
  if (e.lo_row < 0 || e.lo_row >= nr || e.up_row < 0 || e.up_row >= nr) return 0;
  if (ip->int_index[y] < 0 || lb[y] != 0.0 || ub[y] != 1.0) return 0;
  if (lb[x] == ub[x] || lb[x] != 0.0 || (ip->int_index[x] >= 0 && ub[x] == 1.0)) return 0;
  auto coef = [&](int i, int j) {
    for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p)
      if (plain(lp->arow->ind[p]) == j) return lp->arow->val[p];
    return 0.0;
  };
  for (int i : {e.lo_row, e.up_row}) {
    const int s = lp->row_sense[i];
    if ((lp->row_flags[i] & LPD_ROW_REMOVED) || s == 0 || s == -2 || !lp->row_nterms ||
        lp->row_nterms[i] != 3 || std::fabs(rhs[i]) > lp->zero_tol)
      return 0;
  }
  const int su = lp->row_sense[e.up_row], sl = lp->row_sense[e.lo_row];
  if (coef(e.up_row, y) * su > 0 || coef(e.up_row, x) * su < 0) return 0;
  if (coef(e.lo_row, y) * sl < 0 || coef(e.lo_row, x) * sl > 0) return 0;
  double ax = coef(e.lo_row, x);
  if (ax == 0.0) return 0;
  e.lo_mult = -coef(e.lo_row, y) / ax;
  return 1;
}

int lpdata_int_SC_lj(lpdata *lp, ipdata *ip, const double *rhs, const SClist *list,
                     int32_t *levels, int32_t *up_levels, double tol, int32_t *row_marks,
                     const int32_t *col_status) {
  if (!ip || ip->n_int == 0) return 0;
  const double m = std::max(1e-5, tol);
  std::copy(ip->int_lb, ip->int_lb + ip->n_int, levels);
  if (up_levels) std::copy(ip->int_ub, ip->int_ub + ip->n_int, up_levels);
  if (row_marks) std::fill(row_marks, row_marks + lp->nrows, 0);
  auto raised = [m](double z) {
    double r = std::floor(z + 0.5);
    r = z - m > r ? r + 1 : r;
    return std::min(r, 2147483644.0);
  };
  bool moved = false;
  const lmat *A = lp->arow;
  for (int i = 0; i < lp->nrows; ++i) {
    const char cls = lp->row_class[i];
    if (lp->row_sense[i] != 0 || (cls != 25 && cls != 36) ||
        (lp->row_flags[i] & (LPD_ROW_REMOVED | LPD_ROW_NONLINEAR)))
      continue;
    double g = rhs[i];
    int npos = 0, nneg = 0, pos_lf = 0, pos_uf = 0, neg_lf = 0, neg_uf = 0, pos_bin = 0, neg_bin = 0;
    double E = 0, Sp = 0, A_ = 0, Sm = 0, Cmin = 1e300, Cmax = 0, Dmin = 1e300, Wmax = 0;
    bool all_int = true;
    for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
      int j = plain(A->ind[p]);
      double a = A->val[p];
      if (a == 0.0 || (col_status && col_status[j] < 0)) continue;
      int k = ip->int_index[j];
      if (k < 0) {
        all_int = false;
        break;
      }
      double l = ip->int_lb[k], u = ip->int_ub[k];
      bool lf = lpd_int_lb_finite(ip->int_lb[k]), uf = lpd_int_ub_finite(ip->int_ub[k]);
      if (lf && uf && l == u) {
        g -= a * l;
        continue;
      }
      bool bin = l == 0 && u == 1;
      double ca = std::fabs(a);
      if (a > 0) {
        ++npos;
        if (lf) ++pos_lf, E += ca * l;
        if (uf) ++pos_uf, Sp += ca * u;
        if (bin) ++pos_bin;
        Cmin = std::min(Cmin, ca);
        Cmax = std::max(Cmax, ca);
      } else {
        ++nneg;
        if (lf) ++neg_lf, A_ += ca * l;
        if (uf) ++neg_uf, Sm += ca * u;
        if (bin) ++neg_bin;
        Dmin = std::min(Dmin, ca);
        Wmax = std::max(Wmax, ca);
      }
    }
    if (!all_int || npos == 0 || nneg == 0) continue;
    // Positive side.
    if (pos_bin < npos && Dmin + A_ + g >= (std::fabs(A_ + g) + 1) * 1e-5 && neg_lf == nneg &&
        pos_uf == npos && g > -lp->zero_tol) {
      bool all_above = true;
      for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
        int j = plain(A->ind[p]);
        double c = A->val[p];
        int k = c > 0 ? ip->int_index[j] : -1;
        if (k < 0) continue;
        double l = ip->int_lb[k], h = ip->int_ub[k];
        if (l == h) continue;
        double cand = l;
        if (h - l > 1) {
          double J = std::max(0.0, (Dmin + A_ + g - Sp + h * c) / c - l);
          cand = l + raised(J);
          if (cand > levels[k]) {
            levels[k] = static_cast<int32_t>(std::min(cand, 2147483644.0));
            moved = true;
          }
          if (up_levels) {
            double N = (Wmax + A_ + g - E + c * l) / c - l;
            double cu = l + raised(N);
            if (cu < up_levels[k]) up_levels[k] = static_cast<int32_t>(std::clamp(cu, -2147483647.0, 2147483644.0));
          }
        }
        if (!(cand > l)) all_above = false;
      }
      if (all_above && row_marks) row_marks[i] |= 0x2;
    }
    // Negative side.
    if (neg_bin < nneg && g <= lp->zero_tol && Cmin + E - g >= (std::fabs(E - g) + 1) * 1e-5 &&
        pos_lf == npos && neg_uf == nneg) {
      bool all_pos = true;
      for (int p = A->adjlist[i]; p < A->adjlist[i + 1]; ++p) {
        int j = plain(A->ind[p]);
        double c = A->val[p];
        int k = c < 0 ? ip->int_index[j] : -1;
        if (k < 0) continue;
        double l = ip->int_lb[k], h = ip->int_ub[k], ca = -c;
        if (l == h) continue;
        double rk = 0;
        if (h - l > 1) {
          double K = std::max(0.0, (Cmin + E - g - Sm + ca * h) / ca - l);
          rk = raised(K);
          if (l + rk > levels[k]) {
            levels[k] = static_cast<int32_t>(std::min(l + rk, 2147483644.0));
            moved = true;
          }
          if (up_levels) {
            double cu = l + raised((E + Cmax - g - A_ + ca * l) / ca - l);
            if (cu < up_levels[k]) up_levels[k] = static_cast<int32_t>(std::clamp(cu, -2147483647.0, 2147483644.0));
          }
        }
        if (!(rk > 0)) all_pos = false;
      }
      if (all_pos && row_marks) row_marks[i] |= 0x4;
    }
  }
  if (moved && list) {
    for (int t = 0; t < list->n; ++t) {
      int x = list->entries[t].sc_col;
      int k = ip->int_index[x];
      double L = std::min(list->entries[t].lo_mult, 2147483644.0);
      if (k >= 0 && L > levels[k]) levels[k] = static_cast<int32_t>(L);
    }
  }
  return moved ? 1 : 0;
}

int lpdata_set_varpriority_eq(lpdata *lp, ipdata *ip, const double *lb, const double *ub,
                              Model *, const char *row_class, int32_t *prio, const double *frac) {
  if (!prio || !lp || !lp->arow || !lp->acol || !row_class || !ip) return 0;
  const int nc = lp->ncols, nr = lp->nrows;
  if (nc == 0) return 0;
  const int pmin = *std::min_element(prio, prio + nc);
  auto range = [&](int j) {
    int k = ip->int_index ? ip->int_index[j] : -1;
    return k >= 0 ? double(ip->int_ub[k]) - double(ip->int_lb[k]) : ub[j] - lb[j];
  };
  auto length = [&](int j) { return lp->acol->adjlist[j + 1] - lp->acol->adjlist[j]; };
  auto E = [&](int j) { return lpdata_obj_coef(lp, j) * lp->obj_sign; };
  auto dist = [&](int j, int cls, double a) {
    double f = frac[j];
    if (cls == 3 || cls == 15) return a * (cls == 15 ? -1 : 1) >= 0 ? f : 1 - f;
    return f > 0.5 ? 1 - f : f;
  };
  // First pass: equality-like rows.
  for (int i = 0; i < nr; ++i) {
    const int cls = row_class[i];
    const bool eqlike = lp->row_sense[i] == 0 || (lp->row_flags[i] & LPD_ROW_TIGHT_EQ);
    if (!eqlike || (lp->row_flags[i] & 0x200000)) continue;
    switch (cls) {
      case 1: case 2: case 3: case 5: case 6: case 15: case 23: case 25: case 26: case 28: case 36: break;
      default: continue;
    }
    const bool small_only = cls == 6 || cls == 23 || cls == 26;
    int n = 0, q0 = 0, q1 = 0, qw = 0, w = 0;
    bool have_w = false, neg_other = false;
    int C = -1;
    double brange = 0, blen = nr + 1, bE = 0, bdist = 1;
    for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p) {
      int j = plain(lp->arow->ind[p]);
      double a = lp->arow->val[p];
      if (a == 0.0 || lb[j] == ub[j] || (small_only && std::fabs(a) > 1.5)) continue;
      ++n;
      const int pj = prio[j];
      if (pj == pmin) ++q0;
      else if (pj == pmin - 1) ++q1;
      else if (!have_w) have_w = true, w = pj, ++qw;
      else if (pj == w) ++qw;
      if (pj < 0 && pj != pmin - 1) neg_other = true;
      const double r = range(j), len = length(j), e = E(j);
      bool take = false;
      if (r > brange) {
        take = true;
      } else if (r == brange && std::fabs(a) == 1.0 && pj != pmin - 1) {
        if (!frac) {
          take = len < blen || (len == blen && std::fabs(e) > std::fabs(bE));
        } else {
          double dj = dist(j, cls, a);
          take = dj > 1e-5 && ((dj < bdist && len < blen) ||
                               (std::fabs(dj - bdist) <= 1e-4 && (e > bE || (e == bE && len < blen))));
        }
      }
      if (take) {
        C = j;
        brange = r;
        blen = len;
        bE = e;
        bdist = frac ? dist(j, cls, a) : 1;
      }
    }
    if (neg_other || n == 0) continue;
    bool given = false;
    if (qw > 0 && n == q0 + q1 + qw) {
      for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p) {
        int j = plain(lp->arow->ind[p]);
        double a = lp->arow->val[p];
        if (a == 0.0 || lb[j] == ub[j] || (small_only && std::fabs(a) > 1.5)) continue;
        if (prio[j] == pmin) prio[j] = w;
      }
      given = true;
    }
    if (C >= 0 && (n == q0 + q1 || (given && n == q0 + q1 + qw))) prio[C] = pmin - 1;
  }
  // Second pass: inequality rows whose one-way locked columns decide.
  if (!lp->col_class) return 0;
  for (int i = 0; i < nr; ++i) {
    const int cls = row_class[i];
    if (lp->row_sense[i] == 0 || lp->row_sense[i] == -2 || (lp->row_flags[i] & LPD_ROW_TIGHT_EQ))
      continue;
    switch (cls) {
      case 1: case 2: case 3: case 4: case 5: case 15: case 22: case 23: case 25: case 28: case 36: break;
      default: continue;
    }
    int n = 0, q0 = 0, qw = 0, w = 0, P = -1, best = -1;
    bool have_w = false, ended = true;
    double blen = 0, bE = 0, bdist = 0;
    for (int p = lp->arow->adjlist[i]; p < lp->arow->adjlist[i + 1]; ++p) {
      int j = plain(lp->arow->ind[p]);
      double a = lp->arow->val[p];
      if (a == 0.0 || lb[j] == ub[j]) continue;
      if (prio[j] == pmin - 1) {
        ended = false;
        break;
      }
      const int cj = lp->col_class[j];
      if (cj != 3 && cj != 4) continue;
      ++n;
      if (prio[j] == pmin) ++q0, P = j;
      else if (!have_w) have_w = true, w = prio[j], ++qw;
      else if (prio[j] == w) ++qw;
      if (std::fabs(a) != 1.0) continue;
      const double len = length(j), e = E(j);
      bool take;
      if (best < 0) {
        take = true;
      } else if (!frac) {
        take = len < blen || (len == blen && std::fabs(e) > std::fabs(bE));
      } else {
        double dj = dist(j, cls, a);
        take = dj < bdist || (dj == bdist && (e > bE || (e == bE && len < blen)));
      }
      if (take) {
        best = j;
        blen = len;
        bE = e;
        bdist = frac ? dist(j, cls, a) : 0;
      }
    }
    if (!ended || best < 0 || blen > 2) continue;
    if (!((q0 <= 1 && n == q0 + qw) || n == q0 || n == qw)) continue;
    if ((cls == 25 || cls == 28 || cls == 36) && ip->int_index && ip->int_index[best] >= 0 &&
        range(best) >= 2) {
      prio[best] = pmin - 1;
      if (q0 == 1 && qw > 0 && P >= 0) prio[P] = w;
    }
  }
  return 0;
}
