// Triangular-solve kernels of the sparse LU package: forward solves
// (B x = b) and backward solves (y'B = c') through L (column etas), the update
// etas (Forrest-Tomlin row etas after L, or product-form column etas after U)
// and U (by columns forward, by rows backward). Dense kernels are straight
// loops; sparse kernels keep an index list with exact-zero bookkeeping (a
// value that cancels to exactly zero is stored as 1e-100 so its position
// stays listed once) and order the triangular stages by heaps of pivot
// positions (the forward U stage by a position bitmap), so their cost follows
// the nonzeros they touch. Forward kernels
// ending in _save also store the spike for the next Forrest-Tomlin update.
#include <cmath>

#include "clib/slu/slu_internal.h"

namespace {

constexpr double kTiny = 1e-100;

// The forward U stage gives up its heap for the exact sweep once the live rows
// exceed this fraction of spvtol_ftran times the positions left: a quarter,
// chosen by timing the dual simplex on the generated multicommodity and
// staircase LPs and on netlib (the sweep's result does not depend on it).
constexpr double kSweepShareU = 0.25;

inline void sub_keep(double &x, double d) {
  x -= d;
  if (x == 0.0) x = kTiny;
}

// x[idx[e]] -= val[e] * a over one stored vector (an eta, a U column or row,
// a row of L): the inner loop of every dense stage.
inline void scatter_sub(double *x, const int32_t *idx, const double *val, int len, double a) {
  for (int e = 0; e < len; ++e) x[idx[e]] -= val[e] * a;
}

// The arrays of U that a triangular stage reads, loaded once: the kernels
// write through double pointers and call no function in their inner loops,
// but the compiler cannot know the factor record's fields stay put, so
// reading them through the record would reload them at every entry.
struct UView {
  const int32_t *rowperm, *colperm, *rowpos, *colpos;
  const int32_t *cbeg, *clen, *cidx;  // U by columns (forward)
  const int32_t *rbeg, *rlen, *ridx;  // U by rows (backward)
  const double *cval, *rval, *dinv;
  explicit UView(const SluFactor *f)
      : rowperm(f->rowperm), colperm(f->colperm), rowpos(f->rowpos), colpos(f->colpos),
        cbeg(f->ucol_beg), clen(f->ucol_len), cidx(f->ucol_idx), rbeg(f->urow_beg),
        rlen(f->urow_len), ridx(f->urow_idx), cval(f->ucol_val), rval(f->urow_val),
        dinv(f->dinv) {}
};

// Dense U stage over the positions from `top` down to 0: x[colperm[p]] gets
// dinv * w at its row when that is above tol (0 keeps exact zeros only), and
// the column's entries are subtracted from w. With `xind` the columns written
// are appended to it after `c` entries; returns the new count.
inline int dense_u(const UView &u, double *x, int *xind, int c, double *w, int top, double tol) {
  for (int p = top; p >= 0; --p) {
    const int r = u.rowperm[p];
    const double wr = w[r];
    if (wr == 0.0) continue;
    w[r] = 0.0;
    const double v = u.dinv[r] * wr;
    if (std::fabs(v) <= tol) continue;
    const int j = u.colperm[p];
    if (xind) xind[c++] = j;
    x[j] = v;
    scatter_sub(w, u.cidx + u.cbeg[j], u.cval + u.cbeg[j], u.clen[j], v);
  }
  return c;
}

// One position p of a sparse forward U stage: the row's value over the
// pivot becomes x at the column, listed in xind after c entries, and the
// column's entries are subtracted from the rows above it. A fill below tol
// into an empty row is dropped, a cancellation keeps its row live, and each
// row that becomes live is handed to `mark`. Returns the new count.
template <class Mark>
inline int u_position(const UView &u, int p, double *x, int *xind, int c, double *w, double tol,
                      Mark mark) {
  const int r = u.rowperm[p];
  const double v = u.dinv[r] * w[r];
  w[r] = 0.0;
  if (std::fabs(v) <= tol) return c;
  const int j = u.colperm[p];
  xind[c++] = j;
  x[j] = v;
  const int32_t *idx = u.cidx + u.cbeg[j];
  const double *val = u.cval + u.cbeg[j];
  for (int e = 0, len = u.clen[j]; e < len; ++e) {
    const int i = idx[e];
    const double d = val[e] * v;
    if (w[i] != 0.0) {
      sub_keep(w[i], d);
    } else if (std::fabs(d) > tol) {
      w[i] = -d;
      mark(i);
    }
  }
  return c;
}

// The sweep that ends a heap-driven U stage: positions from `top` down to 0
// with the heap stage's own arithmetic (a fill below tol into an empty row is
// dropped, a cancellation keeps its row listed), so the result does not
// depend on where the heap gave way to the sweep. Lists the columns written
// in xind after `c` entries; returns the new count.
inline int sweep_u_exact(const UView &u, double *x, int *xind, int c, double *w, int top,
                         double tol) {
  for (int p = top; p >= 0; --p)
    if (w[u.rowperm[p]] != 0.0) c = u_position(u, p, x, xind, c, w, tol, [](int) {});
  return c;
}

// L stage on a sparse row-indexed vector, etas k0.. in order; returns the
// new list count.
inline int sparse_l_loop(const SluFactor *f, int k0, double *w, int *ind, int cnt, double tol) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  for (int k = k0, nl = f->num_leta; k < nl; ++k) {
    double v = w[piv[k]];
    if (std::fabs(v) <= tol) continue;
    for (int e = beg[k], end = beg[k + 1]; e < end; ++e) {
      int i = idx[e];
      if (w[i] == 0.0) ind[cnt++] = i;
      sub_keep(w[i], val[e] * v);
    }
  }
  return cnt;
}

// L stage driven by a min-heap of the positions of the rows that carry a
// value and own an L eta, so that a hypersparse right-hand side costs in
// proportion to the entries it touches. The etas are in pivot order, so when
// the heap grows large the remaining etas are applied by one pass.
inline int sparse_l(const SluFactor *f, double *w, int *ind, int cnt, double tol) {
  const int nl = f->num_leta;
  if (nl == 0) return cnt;
  const int32_t *beg = f->eta_beg, *idx = f->eta_idx, *lrow = f->leta_of_row;
  const int32_t *pos_lt = f->rowpos_lt, *perm_lt = f->rowperm_lt;
  const double *val = f->eta_val;
  int *heap = f->lheap;
  const int limit = nl / 32 > 32 ? nl / 32 : 32;
  int h = 0;
  for (int q = 0; q < cnt; ++q)
    if (lrow[ind[q]] >= 0) slu_push_minh(heap, &h, pos_lt[ind[q]]);
  int lastp = -1;
  while (h > 0) {
    if (h > limit) {
      // First eta whose pivot lies beyond the last position handled.
      int lo = 0, hi = nl;
      while (lo < hi) {
        int mid = (lo + hi) >> 1;
        if (pos_lt[f->eta_piv[mid]] > lastp) hi = mid; else lo = mid + 1;
      }
      return sparse_l_loop(f, lo, w, ind, cnt, tol);
    }
    int p = slu_pop_minh(heap, &h);
    lastp = p;
    int r = perm_lt[p];
    double v = w[r];
    if (std::fabs(v) <= tol) continue;
    int k = lrow[r];
    for (int e = beg[k], end = beg[k + 1]; e < end; ++e) {
      int i = idx[e];
      if (w[i] == 0.0) {
        ind[cnt++] = i;
        if (lrow[i] >= 0) slu_push_minh(heap, &h, pos_lt[i]);
      }
      sub_keep(w[i], val[e] * v);
    }
  }
  return cnt;
}

// Forrest-Tomlin row etas on a sparse row-indexed vector.
inline int sparse_rowetas(const SluFactor *f, double *w, int *ind, int cnt) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  for (int k = f->num_leta, ne = f->num_eta; k < ne; ++k) {
    double s = 0.0;
    for (int e = beg[k], end = beg[k + 1]; e < end; ++e) s += val[e] * w[idx[e]];
    if (s == 0.0) continue;
    int p = piv[k];
    if (w[p] == 0.0) ind[cnt++] = p;
    sub_keep(w[p], s);
  }
  return cnt;
}

// Keeps the significant listed rows, handing each to `keep` and storing it
// as the spike when asked; clears the others.
template <class Keep>
inline void spike_rows(double *w, const int *ind, int cnt, double tol, double *spike_val,
                       int *spike_cnt, int *spike_ind, Keep keep) {
  int sc = 0;
  for (int q = 0; q < cnt; ++q) {
    const int r = ind[q];
    const double v = w[r];
    if (std::fabs(v) > tol) {
      keep(r);
      if (spike_ind) {
        spike_ind[sc++] = r;
        spike_val[r] = v;
      }
    } else {
      w[r] = 0.0;
    }
  }
  if (spike_cnt) *spike_cnt = sc;
}

// Moves the significant listed rows onto a max-heap of positions (built in
// place in ind) and stores them as the spike when asked; clears the others.
inline int heap_and_spike(const SluFactor *f, double *w, int *ind, int cnt, double tol,
                          double *spike_val, int *spike_cnt, int *spike_ind) {
  int h = 0;
  // The heap overwrites ind only at slots already read.
  spike_rows(w, ind, cnt, tol, spike_val, spike_cnt, spike_ind,
             [&](int r) { slu_push_maxh(ind, &h, f->rowpos[r]); });
  return h;
}

// U stage of the sparse forward solves from the cnt rows listed in ind: a
// position bitmap while few rows are live; when the list already holds the
// share where the sweep pays, the exact sweep at once (both give the heap
// stage's order and values). Stores the spike when asked; returns the result
// count.
inline int u_stage_ss(SluFactor *f, double *x, int *xind, double *w, int *ind, int cnt, double tol,
                      double *spike_val, int *spike_cnt, int *spike_ind) {
  if (cnt <= kSweepShareU * f->spvtol_ftran * f->n) {
    // The live rows are marked by position in a bitmap; every entry of U
    // column colperm[p] lies at a lower position than p, so walking the map
    // downward from the highest mark visits the positions in exactly the
    // order the max-heap would pop them, at a constant cost per mark plus one
    // pass over the words below the first.
    uint64_t *bits = reinterpret_cast<uint64_t *>(f->ubits);
    const UView u(f);
    int top = -1;
    spike_rows(w, ind, cnt, tol, spike_val, spike_cnt, spike_ind, [&](int r) {
      const int p = u.rowpos[r];
      bits[p >> 6] |= uint64_t{1} << (p & 63);
      if (p > top) top = p;
    });
    int c = 0;
    for (int wi = top >> 6; wi >= 0;) {
      const uint64_t word = bits[wi];
      if (word == 0) {
        --wi;
        continue;
      }
      const int b = 63 - __builtin_clzll(word);
      bits[wi] = word & ~(uint64_t{1} << b);
      c = u_position(u, (wi << 6) + b, x, xind, c, w, tol, [&](int i) {
        const int pi = u.rowpos[i];
        bits[pi >> 6] |= uint64_t{1} << (pi & 63);
      });
    }
    return c;
  }
  spike_rows(w, ind, cnt, tol, spike_val, spike_cnt, spike_ind, [](int) {});
  return sweep_u_exact(UView(f), x, xind, 0, w, f->n - 1, tol);
}

// Product-form etas on a sparse column-indexed result.
inline int sparse_pf(const SluFactor *f, double *x, int *xind, int c, double tol) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  for (int k = f->num_leta, ne = f->num_eta; k < ne; ++k) {
    double v = x[piv[k]];
    if (std::fabs(v) <= tol) continue;
    for (int e = beg[k], end = beg[k + 1]; e < end; ++e) {
      int i = idx[e];
      if (x[i] == 0.0) xind[c++] = i;
      sub_keep(x[i], val[e] * v);
    }
  }
  return c;
}

// Column etas k0..k1-1 in order on a dense vector (L, or the product-form
// etas), skipping exact zeros.
inline void dense_col_etas(const SluFactor *f, double *x, int k0, int k1) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  for (int k = k0; k < k1; ++k) {
    const double v = x[piv[k]];
    if (v == 0.0) continue;
    scatter_sub(x, idx + beg[k], val + beg[k], beg[k + 1] - beg[k], v);
  }
}

inline void dense_pf(const SluFactor *f, double *x) { dense_col_etas(f, x, f->num_leta, f->num_eta); }

// U transposed, positions 0..n-1, dense.
inline void dense_ut(const SluFactor *f, double *y, double *c) {
  const UView u(f);
  for (int p = 0, n = f->n; p < n; ++p) {
    const int j = u.colperm[p];
    const double v = c[j];
    if (v == 0.0) continue;
    c[j] = 0.0;
    const int r = u.rowperm[p];
    const double yr = u.dinv[r] * v;
    y[r] = yr;
    const int32_t *idx = u.ridx + u.rbeg[r];
    const double *val = u.rval + u.rbeg[r];
    for (int e = 0, len = u.rlen[r]; e < len; ++e) c[idx[e]] -= val[e] * yr;
  }
}

// Row etas transposed (newest first) and L transposed, dense.
inline void dense_rowetas_lt(const SluFactor *f, double *y) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  if (f->update_type != 0) {
    for (int k = f->num_eta - 1; k >= f->num_leta; --k) {
      double v = y[piv[k]];
      if (v == 0.0) continue;
      scatter_sub(y, idx + beg[k], val + beg[k], beg[k + 1] - beg[k], v);
    }
  }
  const int32_t *rows = f->lt_rows, *lbeg = f->lt_beg, *lidx = f->lt_idx;
  const double *lval = f->lt_val;
  for (int k = f->lt_nrows - 1; k >= 0; --k) {
    const int r = rows[k];
    const double v = y[r];
    if (v == 0.0) continue;
    scatter_sub(y, lidx + lbeg[r], lval + lbeg[r], lbeg[r + 1] - lbeg[r], v);
  }
}

// Product-form etas transposed (newest first) on a sparse column vector.
inline int sparse_pf_t(const SluFactor *f, double *w, int *ind, int cnt, double tol) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  for (int k = f->num_eta - 1; k >= f->num_leta; --k) {
    double s = 0.0;
    for (int e = beg[k], end = beg[k + 1]; e < end; ++e) s += val[e] * w[idx[e]];
    int p = piv[k];
    if (w[p] != 0.0) {
      sub_keep(w[p], s);
    } else if (std::fabs(s) > tol) {
      w[p] = -s;
      ind[cnt++] = p;
    }
  }
  return cnt;
}

// Sparse U transposed driven by a min-heap of column positions built in ind.
// Writes y at the rows it produces and lists them in yind when given.
inline int sparse_ut(const SluFactor *f, double *y, int *yind, double *w, int *ind, int cnt,
                     double tol) {
  const UView u(f);
  const int n = f->n;
  const double dens = f->spvtol_ftran;
  int h = 0;
  for (int q = 0; q < cnt; ++q) slu_push_minh(ind, &h, u.colpos[ind[q]]);
  int yc = 0;
  // A column carries a value exactly while its position is on the heap, and
  // every entry of a U row lies beyond its pivot position. So once the heap
  // holds more than the share `dens` of the positions left, a sweep over
  // those positions meets the same columns in the same order as the pops
  // would, without the heap's cost.
  bool sweep = false;
  for (int p = -1;;) {
    if (sweep) {
      if (++p >= n) break;
      if (w[u.colperm[p]] == 0.0) continue;
    } else {
      if (h == 0) break;
      p = slu_pop_minh(ind, &h);
      sweep = h > (n - p) * dens;
    }
    const int j = u.colperm[p];
    const double v = w[j];
    w[j] = 0.0;
    if (std::fabs(v) <= tol) continue;
    const int r = u.rowperm[p];
    if (yind) yind[yc++] = r;
    const double yr = u.dinv[r] * v;
    y[r] = yr;
    const int32_t *idx = u.ridx + u.rbeg[r];
    const double *val = u.rval + u.rbeg[r];
    for (int e = 0, len = u.rlen[r]; e < len; ++e) {
      const int q = idx[e];
      const double d = val[e] * yr;
      if (w[q] != 0.0) {
        sub_keep(w[q], d);
      } else if (std::fabs(d) > tol) {
        w[q] = -d;
        if (!sweep) slu_push_minh(ind, &h, u.colpos[q]);
      }
    }
  }
  return yc;
}

}  // namespace

void slu_ftran_dd(SluFactor *f, double *x, double *b) {
  const int n = f->n;
  dense_col_etas(f, b, 0, f->num_leta);
  if (f->update_type == 1) {
    const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
    const double *val = f->eta_val;
    for (int k = f->num_leta, ne = f->num_eta; k < ne; ++k) {
      double s = 0.0;
      for (int e = beg[k], end = beg[k + 1]; e < end; ++e) s += val[e] * b[idx[e]];
      b[piv[k]] -= s;
    }
  }
  const UView u(f);
  for (int p = n - 1; p >= 0; --p) {
    const int r = u.rowperm[p], j = u.colperm[p];
    const double xj = u.dinv[r] * b[r];
    b[r] = 0.0;
    x[j] = xj;
    if (xj == 0.0) continue;
    scatter_sub(b, u.cidx + u.cbeg[j], u.cval + u.cbeg[j], u.clen[j], xj);
  }
  if (f->update_type == 0) dense_pf(f, x);
}

void slu_sftranu_sd(SluFactor *f, double *x, double *w, int *heap, int hcnt, double tol) {
  if (hcnt > 0) dense_u(UView(f), x, nullptr, 0, w, heap[0], tol);
}

int slu_sftranu_ss(SluFactor *f, double *x, int *xind, double *w, int *heap, int hcnt,
                   double tol) {
  const UView u(f);
  int c = 0;
  const double dens = kSweepShareU * f->spvtol_ftran;
  while (hcnt > 0) {
    const int p = slu_pop_maxh(heap, &hcnt);
    c = u_position(u, p, x, xind, c, w, tol,
                   [&](int i) { slu_push_maxh(heap, &hcnt, u.rowpos[i]); });
    // Too many rows are live: finish with a sweep over the positions.
    if (hcnt > p * dens) return sweep_u_exact(u, x, xind, c, w, heap[0], tol);
  }
  return c;
}

int slu_sftran_sd_save(SluFactor *f, double *x, double *w, int *ind, int cnt, double *spike_val,
                       double tol, int *spike_cnt, int *spike_ind) {
  cnt = sparse_l(f, w, ind, cnt, tol);
  if (f->update_type == 1) cnt = sparse_rowetas(f, w, ind, cnt);
  int h = heap_and_spike(f, w, ind, cnt, tol, spike_val, spike_cnt, spike_ind);
  slu_sftranu_sd(f, x, w, ind, h, tol);
  if (f->update_type == 0) dense_pf(f, x);
  return -1;
}

int slu_sftran_ss_save(SluFactor *f, double *x, int *xind, double *w, int *ind, int cnt,
                       double tol, double *spike_val, int *spike_cnt, int *spike_ind) {
  cnt = sparse_l(f, w, ind, cnt, tol);
  if (f->update_type == 1) cnt = sparse_rowetas(f, w, ind, cnt);
  int c = u_stage_ss(f, x, xind, w, ind, cnt, tol, spike_val, spike_cnt, spike_ind);
  if (f->update_type != 1) c = sparse_pf(f, x, xind, c, tol);
  return c;
}

void slu_sftranl_ssss(SluFactor *f, double *w1, int *ind1, int *cnt1, double *w2, int *ind2,
                      int *cnt2, double tol1, double tol2) {
  const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
  const double *val = f->eta_val;
  int c1 = *cnt1, c2 = *cnt2;
  for (int k = 0, nl = f->num_leta; k < nl; ++k) {
    int p = piv[k];
    double v1 = w1[p], v2 = w2[p];
    bool s1 = std::fabs(v1) > tol1, s2 = std::fabs(v2) > tol2;
    if (!s1 && !s2) continue;
    for (int e = beg[k], end = beg[k + 1]; e < end; ++e) {
      int i = idx[e];
      if (s1) {
        if (w1[i] == 0.0) ind1[c1++] = i;
        sub_keep(w1[i], val[e] * v1);
      }
      if (s2) {
        if (w2[i] == 0.0) ind2[c2++] = i;
        sub_keep(w2[i], val[e] * v2);
      }
    }
  }
  if (f->update_type == 1) {
    for (int k = f->num_leta, ne = f->num_eta; k < ne; ++k) {
      double t1 = 0.0, t2 = 0.0;
      for (int e = beg[k], end = beg[k + 1]; e < end; ++e) {
        t1 += val[e] * w1[idx[e]];
        t2 += val[e] * w2[idx[e]];
      }
      int p = piv[k];
      if (t1 != 0.0) {
        if (w1[p] == 0.0) ind1[c1++] = p;
        sub_keep(w1[p], t1);
      }
      if (t2 != 0.0) {
        if (w2[p] == 0.0) ind2[c2++] = p;
        sub_keep(w2[p], t2);
      }
    }
  }
  *cnt1 = c1;
  *cnt2 = c2;
}

void slu_sftran_ssss_save(SluFactor *f, double *x1, int *xind1, double *w1, int *ind1, int cnt1,
                          int *res1, double *x2, int *xind2, double *w2, int *ind2, int cnt2,
                          int *res2, double tol1, double tol2, double *spike_val,
                          int *spike_cnt, int *spike_ind) {
  slu_sftranl_ssss(f, w1, ind1, &cnt1, w2, ind2, &cnt2, tol1, tol2);
  int c1 = u_stage_ss(f, x1, xind1, w1, ind1, cnt1, tol1, spike_val, spike_cnt, spike_ind);
  int c2 = u_stage_ss(f, x2, xind2, w2, ind2, cnt2, tol2, nullptr, nullptr, nullptr);
  if (f->update_type == 0) {
    c1 = sparse_pf(f, x1, xind1, c1, tol1);
    c2 = sparse_pf(f, x2, xind2, c2, tol2);
  }
  *res1 = c1;
  *res2 = c2;
}

void slu_btran_dd(SluFactor *f, double *y, double *c) {
  if (f->update_type == 0) {
    const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
    const double *val = f->eta_val;
    for (int k = f->num_eta - 1; k >= f->num_leta; --k) {
      double s = 0.0;
      for (int e = beg[k], end = beg[k + 1]; e < end; ++e) s += val[e] * c[idx[e]];
      c[piv[k]] -= s;
    }
  }
  dense_ut(f, y, c);
  dense_rowetas_lt(f, y);
}

void slu_sbtran_sd(SluFactor *f, double *y, double *w, int *ind, int cnt, double tol) {
  if (f->update_type == 0) cnt = sparse_pf_t(f, w, ind, cnt, tol);
  sparse_ut(f, y, nullptr, w, ind, cnt, tol);
  dense_rowetas_lt(f, y);
}

int slu_sbtran_ss(SluFactor *f, double *y, int *yind, double *w, int *ind, int cnt, double tol) {
  if (f->update_type == 0) cnt = sparse_pf_t(f, w, ind, cnt, tol);
  int yc = sparse_ut(f, y, yind, w, ind, cnt, tol);
  if (f->update_type != 0) {
    const int32_t *piv = f->eta_piv, *beg = f->eta_beg, *idx = f->eta_idx;
    const double *val = f->eta_val;
    for (int k = f->num_eta - 1; k >= f->num_leta; --k) {
      double v = y[piv[k]];
      if (v == 0.0) continue;
      for (int e = beg[k], end = beg[k + 1]; e < end; ++e) {
        int i = idx[e];
        double d = val[e] * v;
        if (y[i] != 0.0) {
          sub_keep(y[i], d);
        } else if (std::fabs(d) > tol) {
          y[i] = -d;
          yind[yc++] = i;
        }
      }
    }
  }
  // L transposed with a max-heap of L positions (built in ind).
  const int32_t *pos_lt = f->rowpos_lt, *perm_lt = f->rowperm_lt, *lbeg = f->lt_beg,
                *lidx = f->lt_idx;
  const double *lval = f->lt_val;
  const double dens = f->spvtol_ftran;
  int h = 0;
  for (int q = 0; q < yc; ++q) slu_push_maxh(ind, &h, pos_lt[yind[q]]);
  int rec = 0;
  // As in the U stage: a row carries a value before its turn exactly while
  // its position is on the heap, and every entry of a row of L lies at a
  // lower position, so a downward sweep can take over from the heap once it
  // holds a large share of the positions left.
  bool sweep = false;
  for (int pos = 0;;) {
    if (sweep) {
      if (--pos < 0) break;
      if (y[perm_lt[pos]] == 0.0) continue;
    } else {
      if (h == 0) break;
      pos = slu_pop_maxh(ind, &h);
      sweep = h > pos * dens;
    }
    const int r = perm_lt[pos];
    const double v = y[r];
    if (std::fabs(v) <= tol) {
      y[r] = 0.0;
      continue;
    }
    yind[rec++] = r;
    for (int e = lbeg[r], end = lbeg[r + 1]; e < end; ++e) {
      const int i = lidx[e];
      const double d = lval[e] * v;
      if (y[i] != 0.0) {
        sub_keep(y[i], d);
      } else if (std::fabs(d) > tol) {
        y[i] = -d;
        if (!sweep) slu_push_maxh(ind, &h, pos_lt[i]);
      }
    }
  }
  for (int a = 0, b = rec - 1; a < b; ++a, --b) {
    int t = yind[a];
    yind[a] = yind[b];
    yind[b] = t;
  }
  return rec;
}
