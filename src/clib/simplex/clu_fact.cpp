// Built-in LU back end: the factorisation B = L U of the basis. The pivot
// order comes from a Markowitz search with a power-of-two threshold test
// (an entry must exceed its column maximum / 2^ratrange); singletons are
// pivoted first. U is stored by rows from the start of lusp, L by columns from
// its end; afterwards the transposed copies (U by columns, L by rows) are
// built in the gap between them for the solves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "clib/simplex/clu.h"
#include "clib/simplex/clu_internal.h"

namespace {

int64_t align8(int64_t b) { return (b + 7) & ~int64_t{7}; }

// Working state of one elimination.
struct Elim {
  int m;
  CluFactor *clu;
  CluElems *E;
  CluLusp *sp;
  int32_t *rcnt, *ccnt;    // count - 1 of active rows / columns, -1 inactive
  int32_t *rhead, *chead;  // element list heads
  int32_t *rbhead, *rbnext, *rbprev, *rin;  // row count buckets
  int32_t *cbhead, *cbnext, *cbprev, *cin;  // column count buckets
  int32_t *cand, *sorted, *cls, *smap;
  int32_t classcnt[CLU_MAX_RATRANGE + 1];
  int32_t classstart[CLU_MAX_RATRANGE + 1];
  double *cmax;
  double t[CLU_MAX_RATRANGE + 1];
  double eps;
  int ratrange;
  int32_t H;       // end of U
  int32_t ubound;  // U must stay below this position
};

// ---- element arena --------------------------------------------------------

int elems_grow(CluElems *E, int64_t add) {
  int64_t ncap = E->cap + std::max<int64_t>(add, E->cap / 4);
  if (ncap > (int64_t{1} << 31) - 2) ncap = (int64_t{1} << 31) - 2;
  if (ncap <= E->cap) return 2;
  auto grow = [&](void *p, int64_t sz) -> void * {
    void *q = clu_malloc(ncap * sz);
    if (!q) return nullptr;
    if (p && E->cap > 0) std::memcpy(q, p, static_cast<size_t>(E->cap * sz));
    return q;
  };
  void *r = grow(E->row, 4), *c = grow(E->col, 4), *v = grow(E->val, 8), *rn = grow(E->rnext, 4),
       *cn = grow(E->cnext, 4), *l = grow(E->links, 1);
  if (!r || !c || !v || !rn || !cn || !l) {
    clu_free(r);
    clu_free(c);
    clu_free(v);
    clu_free(rn);
    clu_free(cn);
    clu_free(l);
    return 2;
  }
  clu_free(E->row);
  clu_free(E->col);
  clu_free(E->val);
  clu_free(E->rnext);
  clu_free(E->cnext);
  clu_free(E->links);
  E->row = static_cast<int32_t *>(r);
  E->col = static_cast<int32_t *>(c);
  E->val = static_cast<double *>(v);
  E->rnext = static_cast<int32_t *>(rn);
  E->cnext = static_cast<int32_t *>(cn);
  E->links = static_cast<int8_t *>(l);
  E->cap = ncap;
  return 0;
}

// Creates element (i, q, v) at the front of row list i and column list q.
// Returns the element, or -1 when memory runs out.
int32_t new_elem(Elim &w, int32_t i, int32_t q, double v) {
  CluElems *E = w.E;
  int32_t e;
  if (E->freelist >= 0) {
    e = E->freelist;
    E->freelist = E->rnext[e];
  } else {
    if (E->used >= E->cap && elems_grow(E, w.m) != 0) return -1;
    e = static_cast<int32_t>(E->used++);
  }
  E->row[e] = i;
  E->col[e] = q;
  E->val[e] = v;
  E->links[e] = 2;
  E->rnext[e] = w.rhead[i];
  w.rhead[i] = e;
  E->cnext[e] = w.chead[q];
  w.chead[q] = e;
  return e;
}

// One of the two lists dropped element e; the second drop frees it.
inline void drop_link(CluElems *E, int32_t e) {
  if (--E->links[e] == 0) {
    E->rnext[e] = E->freelist;
    E->freelist = e;
  }
}

// ---- buckets --------------------------------------------------------------

inline void rb_insert(Elim &w, int32_t i) {
  int32_t b = w.rcnt[i];
  w.rbprev[i] = -1;
  w.rbnext[i] = w.rbhead[b];
  if (w.rbhead[b] >= 0) w.rbprev[w.rbhead[b]] = i;
  w.rbhead[b] = i;
  w.rin[i] = b;
}
inline void rb_remove(Elim &w, int32_t i) {
  int32_t b = w.rin[i];
  if (b < 0) return;
  if (w.rbprev[i] >= 0)
    w.rbnext[w.rbprev[i]] = w.rbnext[i];
  else
    w.rbhead[b] = w.rbnext[i];
  if (w.rbnext[i] >= 0) w.rbprev[w.rbnext[i]] = w.rbprev[i];
  w.rin[i] = -1;
}
inline void cb_insert(Elim &w, int32_t q) {
  int32_t b = w.ccnt[q];
  w.cbprev[q] = -1;
  w.cbnext[q] = w.cbhead[b];
  if (w.cbhead[b] >= 0) w.cbprev[w.cbhead[b]] = q;
  w.cbhead[b] = q;
  w.cin[q] = b;
}
inline void cb_remove(Elim &w, int32_t q) {
  int32_t b = w.cin[q];
  if (b < 0) return;
  if (w.cbprev[q] >= 0)
    w.cbnext[w.cbprev[q]] = w.cbnext[q];
  else
    w.cbhead[b] = w.cbnext[q];
  if (w.cbnext[q] >= 0) w.cbprev[w.cbnext[q]] = w.cbprev[q];
  w.cin[q] = -1;
}

// ---- list purges ------------------------------------------------------------

// Column list of q: drop elements whose row is -1.
void rem_empi(Elim &w, int32_t q) {
  CluElems *E = w.E;
  int32_t prev = -1, e = w.chead[q];
  while (e >= 0) {
    int32_t nx = E->cnext[e];
    if (E->row[e] < 0) {
      if (prev >= 0) E->cnext[prev] = nx; else w.chead[q] = nx;
      drop_link(E, e);
    } else {
      prev = e;
    }
    e = nx;
  }
}

// Row list of i: drop elements whose column is -1.
void rem_empj(Elim &w, int32_t i) {
  CluElems *E = w.E;
  int32_t prev = -1, e = w.rhead[i];
  while (e >= 0) {
    int32_t nx = E->rnext[e];
    if (E->col[e] < 0) {
      if (prev >= 0) E->rnext[prev] = nx; else w.rhead[i] = nx;
      drop_link(E, e);
    } else {
      prev = e;
    }
    e = nx;
  }
}

// Row list of i: drop column -1 elements, map the kept ones by column.
void rem_emp_ptj(Elim &w, int32_t i) {
  CluElems *E = w.E;
  int32_t prev = -1, e = w.rhead[i];
  while (e >= 0) {
    int32_t nx = E->rnext[e];
    if (E->col[e] < 0) {
      if (prev >= 0) E->rnext[prev] = nx; else w.rhead[i] = nx;
      drop_link(E, e);
    } else {
      w.smap[E->col[e]] = e;
      prev = e;
    }
    e = nx;
  }
}

// Column list of q: drop row -1 elements, map the kept ones by row.
void rem_emp_pti(Elim &w, int32_t q) {
  CluElems *E = w.E;
  int32_t prev = -1, e = w.chead[q];
  while (e >= 0) {
    int32_t nx = E->cnext[e];
    if (E->row[e] < 0) {
      if (prev >= 0) E->cnext[prev] = nx; else w.chead[q] = nx;
      drop_link(E, e);
    } else {
      w.smap[E->row[e]] = e;
      prev = e;
    }
    e = nx;
  }
}

// Row list of i: drop row -1 elements and clear the column map.
void rem_emp_nili(Elim &w, int32_t i) {
  CluElems *E = w.E;
  int32_t prev = -1, e = w.rhead[i];
  while (e >= 0) {
    int32_t nx = E->rnext[e];
    if (E->col[e] >= 0) w.smap[E->col[e]] = -1;
    if (E->row[e] < 0) {
      if (prev >= 0) E->rnext[prev] = nx; else w.rhead[i] = nx;
      drop_link(E, e);
    } else {
      prev = e;
    }
    e = nx;
  }
}

// Column list of q: drop column -1 elements, clear the row map, and return
// the largest magnitude of the kept elements.
double rem_emp_nilj(Elim &w, int32_t q) {
  CluElems *E = w.E;
  double mx = 0.0;
  int32_t prev = -1, e = w.chead[q];
  while (e >= 0) {
    int32_t nx = E->cnext[e];
    if (E->row[e] >= 0) w.smap[E->row[e]] = -1;
    if (E->col[e] < 0) {
      if (prev >= 0) E->cnext[prev] = nx; else w.chead[q] = nx;
      drop_link(E, e);
    } else {
      mx = std::max(mx, std::fabs(E->val[e]));
      prev = e;
    }
    e = nx;
  }
  return mx;
}

double col_max(Elim &w, int32_t q) {
  CluElems *E = w.E;
  double mx = 0.0;
  for (int32_t e = w.chead[q]; e >= 0; e = E->cnext[e])
    if (E->row[e] >= 0) mx = std::max(mx, std::fabs(E->val[e]));
  return mx;
}

// ---- storage of U rows and L columns ---------------------------------------

// Reserves cnt slots for the U row of r; false when U would pass ubound.
bool u_reserve(Elim &w, int32_t r, int32_t cnt) {
  if (static_cast<int64_t>(w.H) + cnt > w.ubound) return false;
  CluVec &u = w.clu->urow[r];
  u.count = 0;
  u.ind = w.sp->ind + w.H;
  u.val = w.sp->val + w.H;
  w.H += cnt;
  return true;
}
inline void u_push(CluVec &u, int32_t q, double v) {
  u.ind[u.count] = q;
  u.val[u.count] = v;
  ++u.count;
}

// Reserves cnt slots for the L column of r below back.
bool l_reserve(Elim &w, int32_t r, int32_t cnt) {
  if (static_cast<int64_t>(w.sp->back) - cnt < w.sp->front) return false;
  w.sp->back -= cnt;
  CluVec &l = w.clu->lcol[r];
  l.count = 0;
  l.ind = w.sp->ind + w.sp->back;
  l.val = w.sp->val + w.sp->back;
  return true;
}

inline bool stable(const Elim &w, double a, double cm) { return w.t[w.ratrange] * std::fabs(a) > cm; }

}  // namespace

// One elimination attempt: 0 success, 1 singular, 2 out of memory (element
// arena), 4 out of storage in lusp.
int lufac(CluFactor *clu, int m, const svcol *cols, const int *header) {
  Elim w;
  w.m = m;
  w.clu = clu;
  w.E = &clu->elm;
  w.sp = clu->lusp;
  w.eps = clu->eps;
  w.ratrange = std::clamp(clu->ratrange, 1, CLU_MAX_RATRANGE);
  CluElems *E = w.E;
  CluLusp *sp = w.sp;

  // Set-up 1-2: density and the U bound.
  int64_t total = 0;
  for (int k = 0; k < m; ++k) total += cols[header[k]].len;
  double d = clu_adjust_density(static_cast<double>(total) / m, m);
  int64_t ub = std::max(static_cast<int64_t>(2.0 * d * m), static_cast<int64_t>(sp->len / 5));
  ub = std::min<int64_t>(ub, sp->back);
  w.ubound = static_cast<int32_t>(ub);
  sp->front = w.ubound;
  w.H = 0;

  // Set-up 3: working arrays from the pool.
  CluBlock *pool = &clu->wspool;
  pool->used = 0;
  auto take_i = [&](int64_t n) {
    auto *p = reinterpret_cast<int32_t *>(static_cast<char *>(pool->block) + pool->used);
    pool->used += align8(4 * n);
    return p;
  };
  w.rcnt = take_i(m); w.ccnt = take_i(m); w.rhead = take_i(m); w.chead = take_i(m);
  w.rbhead = take_i(m); w.rbnext = take_i(m); w.rbprev = take_i(m); w.rin = take_i(m);
  w.cbhead = take_i(m); w.cbnext = take_i(m); w.cbprev = take_i(m); w.cin = take_i(m);
  w.cand = take_i(m); w.sorted = take_i(m); w.cls = take_i(m); w.smap = take_i(m);
  w.cmax = reinterpret_cast<double *>(static_cast<char *>(pool->block) + pool->used);
  pool->used += align8(8 * static_cast<int64_t>(m));
  for (int i = 0; i < m; ++i) {
    w.rcnt[i] = -1; w.ccnt[i] = -1; w.rhead[i] = -1; w.chead[i] = -1;
    w.rbhead[i] = -1; w.cbhead[i] = -1; w.rin[i] = -1; w.cin[i] = -1; w.smap[i] = -1;
    w.cmax[i] = 0.0;
  }
  w.t[0] = 1.0;
  for (int k = 1; k <= CLU_MAX_RATRANGE; ++k) w.t[k] = 2.0 * w.t[k - 1];

  // Set-up 4: the element arena (all entries plus m).
  E->freelist = -1;
  E->used = 0;
  if (E->cap < total + m && elems_grow(E, total + m - E->cap) != 0) return 2;

  // Set-up 5: elements of the basic columns.
  for (int k = 0; k < m; ++k) {
    const svcol &c = cols[header[k]];
    double mx = 0.0;
    for (int t = 0; t < c.len; ++t) {
      int32_t i = c.ind[t];
      if (new_elem(w, i, k, c.val[t]) < 0) return 2;
      ++w.rcnt[i];
      mx = std::max(mx, std::fabs(c.val[t]));
    }
    w.cmax[k] = mx;
    w.ccnt[k] = c.len - 1;
  }
  // Set-up 6: buckets; an empty row or column is singular.
  for (int i = 0; i < m; ++i) {
    if (w.rcnt[i] < 0) return 1;
    rb_insert(w, i);
  }
  for (int k = 0; k < m; ++k) {
    if (w.ccnt[k] < 0) return 1;
    cb_insert(w, k);
  }

  // Set-up 7: search state shared by the pivot steps.
  const int64_t mm = static_cast<int64_t>(m) * m;
  int64_t J = mm;
  int32_t K = 0, L = 0;
  int step = 0;

  while (step < m) {
    // 1. Column singleton.
    if (w.cbhead[0] >= 0) {
      int32_t s = w.cbhead[0];
      cb_remove(w, s);
      rem_empi(w, s);
      int32_t e = w.chead[s];
      if (e < 0) return 1;
      int32_t r = E->row[e];
      double a = E->val[e];
      // A stored zero as the only entry of a column makes the basis singular;
      // accepting it would leave a zero on the diagonal of U.
      if (a == 0.0) return 1;
      if (!l_reserve(w, r, 1)) return 4;
      u_push(clu->lcol[r], r, 1.0);
      if (!u_reserve(w, r, w.rcnt[r] + 1)) return 4;
      CluVec &u = clu->urow[r];
      const int32_t ucap = w.rcnt[r] + 1;
      u_push(u, s, a);
      E->col[e] = -1;
      drop_link(E, e);  // column s is done
      w.chead[s] = -1;
      rb_remove(w, r);
      for (int32_t f = w.rhead[r]; f >= 0;) {
        int32_t nx = E->rnext[f];
        if (f != e && E->col[f] >= 0) {
          int32_t q = E->col[f];
          double v = E->val[f];
          if (u.count >= ucap) return 1;
          u_push(u, q, v);
          E->row[f] = -1;
          cb_remove(w, q);
          if (--w.ccnt[q] < 0) {
            drop_link(E, f);
            return 1;
          }
          cb_insert(w, q);
          if (w.cmax[q] != 0.0 && w.cmax[q] <= std::fabs(v) + w.eps) w.cmax[q] = 0.0;
        }
        drop_link(E, f);
        f = nx;
      }
      w.rhead[r] = -1;
      w.rcnt[r] = -1;
      w.ccnt[s] = -1;
      clu->rowperm[step] = r;
      clu->colperm[step] = s;
      ++step;
      continue;
    }
    // 2. Row singleton.
    if (w.rbhead[0] >= 0) {
      int32_t r = w.rbhead[0];
      rb_remove(w, r);
      rem_empj(w, r);
      int32_t e = w.rhead[r];
      if (e < 0) return 1;
      int32_t s = E->col[e];
      double a = E->val[e];
      E->row[e] = -1;
      drop_link(E, e);  // row r is done
      w.rhead[r] = -1;
      if (!u_reserve(w, r, 1)) return 4;
      u_push(clu->urow[r], s, a);
      if (a == 0.0) return 1;
      const int32_t lcap = w.ccnt[s] + 1;
      if (!l_reserve(w, r, lcap)) return 4;
      CluVec &l = clu->lcol[r];
      u_push(l, r, 1.0);
      cb_remove(w, s);
      for (int32_t f = w.chead[s]; f >= 0;) {
        int32_t nx = E->cnext[f];
        if (E->row[f] >= 0) {
          int32_t i = E->row[f];
          if (l.count >= lcap) return 1;
          u_push(l, i, E->val[f] / a);
          E->col[f] = -1;
          rb_remove(w, i);
          if (--w.rcnt[i] < 0) {
            drop_link(E, f);
            return 1;
          }
          rb_insert(w, i);
        }
        drop_link(E, f);
        f = nx;
      }
      w.chead[s] = -1;
      w.rcnt[r] = -1;
      w.ccnt[s] = -1;
      clu->rowperm[step] = r;
      clu->colperm[step] = s;
      ++step;
      continue;
    }

    // 3. Markowitz search with the threshold test, in passes.
    int32_t piv = -1;
    for (int pass = 0; piv < 0; ++pass) {
      if (L == K) {
        // New search.
        J = mm;
        K = 0;
        auto scan_best = [&](int32_t best) -> bool {
          if (best < 0) return true;
          if (K >= m) return false;
          w.cand[K++] = best;
          return true;
        };
        for (int64_t b = 1; b < m; ++b) {
          if (b * b > J) break;
          for (int32_t q = w.cbhead[b]; q >= 0; q = w.cbnext[q]) {
            rem_empi(w, q);
            if (w.cmax[q] == 0.0) w.cmax[q] = col_max(w, q);
            int32_t best = -1;
            double bestratio = 0.0;
            const double cm = w.cmax[q];
            for (int32_t e = w.chead[q]; e >= 0; e = E->cnext[e]) {
              int64_t cost = static_cast<int64_t>(w.rcnt[E->row[e]]) * w.ccnt[q];
              if (cost > J || !stable(w, E->val[e], cm)) continue;
              double ratio = std::fabs(E->val[e]) / cm;
              if (cost < J) {
                best = e;
                bestratio = ratio;
                K = 0;
                if (pass < 10) J = cost;
              } else if (ratio > bestratio) {
                best = e;
                if (K >= m) K = 0;
                bestratio = ratio;
              }
            }
            if (!scan_best(best)) return 1;
          }
          if (b * b >= J) break;
          for (int32_t r = w.rbhead[b]; r >= 0; r = w.rbnext[r]) {
            rem_empj(w, r);
            int32_t best = -1;
            double bestratio = 0.0;
            for (int32_t e = w.rhead[r]; e >= 0; e = E->rnext[e]) {
              int32_t q = E->col[e];
              if (w.ccnt[q] >= b) continue;
              if (w.cmax[q] == 0.0) w.cmax[q] = col_max(w, q);
              const double cm = w.cmax[q];
              int64_t cost = static_cast<int64_t>(w.rcnt[r]) * w.ccnt[q];
              if (cost > J || !stable(w, E->val[e], cm)) continue;
              double ratio = std::fabs(E->val[e]) / cm;
              if (cost < J) {
                best = e;
                bestratio = ratio;
                K = 0;
                if (pass < 10) J = cost;
              } else if (ratio > bestratio) {
                best = e;
                if (K >= m) K = 0;
                bestratio = ratio;
              }
            }
            if (!scan_best(best)) {
              std::printf("\n serious fault in the factor ncand=%u m=%u", static_cast<unsigned>(K),
                          static_cast<unsigned>(m));
              return 1;
            }
          }
        }
        // Classes by relative size and a stable counting sort.
        const int rr = w.ratrange;
        for (int c = 0; c < rr; ++c) w.classcnt[c] = 0;
        for (int32_t k = 0; k < K; ++k) {
          int32_t e = w.cand[k];
          double a = std::fabs(E->val[e]), cm = w.cmax[E->col[e]];
          int cl = rr - 1;
          for (int c = 0; c <= rr - 2; ++c)
            if (cm < w.t[c + 1] * a) {
              cl = c;
              break;
            }
          w.cls[k] = cl;
          ++w.classcnt[cl];
        }
        int32_t acc = 0;
        for (int c = 0; c < rr; ++c) {
          w.classstart[c] = acc;
          acc += w.classcnt[c];
        }
        for (int32_t k = 0; k < K; ++k) w.sorted[w.classstart[w.cls[k]]++] = w.cand[k];
        L = -1;
      }
      // Validation of the remaining candidates.
      auto valid = [&](int32_t e, bool costtest) {
        int32_t i = E->row[e], q = E->col[e];
        if (i < 0 || q < 0 || w.rcnt[i] < 0 || w.ccnt[q] < 0) return false;
        if (costtest && static_cast<int64_t>(w.rcnt[i]) * w.ccnt[q] > J) return false;
        if (!(w.cmax[q] > w.eps)) return false;
        return stable(w, E->val[e], w.cmax[q]);
      };
      for (int32_t k = L + 1; k < K; ++k)
        if (valid(w.sorted[k], true)) {
          piv = w.sorted[k];
          L = k;
          break;
        }
      if (piv >= 0) break;
      if (J >= mm) return 1;
      for (int32_t k = 0; k < K; ++k)
        if (valid(w.sorted[k], false)) {
          piv = w.sorted[k];
          L = k;
          break;
        }
      if (piv >= 0) break;
      L = K;
    }

    // Elimination of the chosen pivot.
    const int32_t r = E->row[piv], s = E->col[piv];
    const double a = E->val[piv];
    rb_remove(w, r);
    cb_remove(w, s);
    const int32_t cr = w.rcnt[r], cs = w.ccnt[s];
    if (cs < cr) {
      // Shorter column: U row first, then eliminate down the column.
      if (!u_reserve(w, r, cr + 1)) return 4;
      CluVec &u = clu->urow[r];
      u_push(u, s, a);
      rem_empj(w, r);
      E->row[piv] = -1;
      for (int32_t f = w.rhead[r]; f >= 0;) {
        int32_t nx = E->rnext[f];
        if (f != piv) {
          int32_t q = E->col[f];
          if (u.count > cr) return 1;
          u_push(u, q, E->val[f]);
          cb_remove(w, q);
          --w.ccnt[q];
          E->row[f] = -1;
        }
        drop_link(E, f);
        f = nx;
      }
      w.rhead[r] = -1;
      if (!l_reserve(w, r, cs + 1)) return 4;
      CluVec &l = clu->lcol[r];
      u_push(l, r, 1.0);
      rem_empi(w, s);
      for (int32_t f = w.chead[s]; f >= 0;) {
        int32_t nx = E->cnext[f];
        int32_t i = E->row[f];
        double lv = E->val[f] / a;
        if (l.count > cs) return 1;
        u_push(l, i, lv);
        E->col[f] = -1;
        drop_link(E, f);
        rb_remove(w, i);
        --w.rcnt[i];
        rem_emp_ptj(w, i);
        for (int32_t j = 1; j < u.count; ++j) {
          int32_t q = u.ind[j];
          double wv = -lv * u.val[j];
          int32_t em = w.smap[q];
          if (em >= 0) {
            E->val[em] += wv;
            if (std::fabs(E->val[em]) < w.eps) {
              E->row[em] = -1;
              --w.rcnt[i];
              --w.ccnt[q];
            }
          } else if (std::fabs(wv) >= w.eps) {
            if (new_elem(w, i, q, wv) < 0) return 2;
            ++w.rcnt[i];
            ++w.ccnt[q];
          }
        }
        rem_emp_nili(w, i);
        if (w.rcnt[i] < 0) return 1;
        rb_insert(w, i);
        f = nx;
      }
      w.chead[s] = -1;
      for (int32_t j = 1; j < u.count; ++j) {
        int32_t q = u.ind[j];
        w.cmax[q] = 0.0;
        if (w.ccnt[q] < 0) return 1;
        cb_insert(w, q);
      }
    } else {
      // Shorter (or equal) row: L column first, then eliminate along the row.
      if (!l_reserve(w, r, cs + 1)) return 4;
      CluVec &l = clu->lcol[r];
      u_push(l, r, 1.0);
      rem_empi(w, s);
      E->col[piv] = -1;
      for (int32_t f = w.chead[s]; f >= 0;) {
        int32_t nx = E->cnext[f];
        if (f != piv) {
          int32_t i = E->row[f];
          if (l.count > cs) return 1;
          u_push(l, i, E->val[f]);
          rb_remove(w, i);
          --w.rcnt[i];
          E->col[f] = -1;
        }
        drop_link(E, f);
        f = nx;
      }
      w.chead[s] = -1;
      for (int32_t j = 1; j < l.count; ++j) l.val[j] /= a;
      if (!u_reserve(w, r, cr + 1)) return 4;
      CluVec &u = clu->urow[r];
      u_push(u, s, a);
      rem_empj(w, r);
      for (int32_t f = w.rhead[r]; f >= 0;) {
        int32_t nx = E->rnext[f];
        int32_t q = E->col[f];
        double v = E->val[f];
        if (u.count > cr) return 1;
        u_push(u, q, v);
        E->row[f] = -1;
        drop_link(E, f);
        cb_remove(w, q);
        --w.ccnt[q];
        rem_emp_pti(w, q);
        for (int32_t j = 1; j < l.count; ++j) {
          int32_t i = l.ind[j];
          double wv = -v * l.val[j];
          int32_t em = w.smap[i];
          if (em >= 0) {
            E->val[em] += wv;
            if (std::fabs(E->val[em]) < w.eps) {
              E->col[em] = -1;
              --w.rcnt[i];
              --w.ccnt[q];
            }
          } else if (std::fabs(wv) >= w.eps) {
            if (new_elem(w, i, q, wv) < 0) return 2;
            ++w.rcnt[i];
            ++w.ccnt[q];
          }
        }
        w.cmax[q] = rem_emp_nilj(w, q);
        if (w.ccnt[q] < 0) return 1;
        cb_insert(w, q);
        f = nx;
      }
      w.rhead[r] = -1;
      for (int32_t j = 1; j < l.count; ++j) {
        int32_t i = l.ind[j];
        if (w.rcnt[i] < 0) return 1;
        rb_insert(w, i);
      }
    }
    w.rcnt[r] = -1;
    w.ccnt[s] = -1;
    clu->rowperm[step] = r;
    clu->colperm[step] = s;
    ++step;
  }
  sp->front = w.H;
  return 0;
}

// Transposes m source records into m target records inside the gap of lusp:
// 0, 2 (allocation failed) or 4 (the gap was too small; lusp was enlarged).
int lutpos(CluFactor *clu, int m, const CluVec *src, CluVec *dst, int64_t *totalp) {
  CluLusp *sp = clu->lusp;
  int32_t *cnt = clu->scnt;
  int64_t total = 0;
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < src[k].count; ++j) ++cnt[src[k].ind[j]];
  for (int t = 0; t < m; ++t) total += cnt[t];
  *totalp = total;
  int64_t gap = static_cast<int64_t>(sp->back) - sp->front;
  if (gap < total) {
    for (int t = 0; t < m; ++t) cnt[t] = 0;
    // Never shrink: the new length leaves at least `total` more free slots.
    int64_t nlen = std::max<int64_t>(45 * static_cast<int64_t>(m) + 2 * total, int64_t{sp->len} + total);
    if (nlen > (int64_t{1} << 31) - 16) return 2;
    clu_free(sp->ind);
    clu_free(sp->val);
    sp->ind = nullptr;
    sp->val = nullptr;
    sp->len = 0;
    sp->ind = static_cast<int32_t *>(clu_malloc(4 * nlen));
    sp->val = static_cast<double *>(clu_malloc(8 * nlen));
    if (!sp->ind || !sp->val) {
      clu_free(sp->ind);
      clu_free(sp->val);
      sp->ind = nullptr;
      sp->val = nullptr;
      return 2;
    }
    sp->len = static_cast<int32_t>(nlen);
    sp->front = 0;
    sp->back = sp->len - 1;
    return 4;
  }
  for (int t = 0; t < m; ++t) {
    dst[t].count = 0;
    dst[t].ind = sp->ind + sp->front;
    dst[t].val = sp->val + sp->front;
    sp->front += cnt[t];
    cnt[t] = 0;
  }
  for (int k = 0; k < m; ++k)
    if (src[k].count > 0) {
      CluVec &d = dst[src[k].ind[0]];
      d.ind[d.count] = k;
      d.val[d.count] = src[k].val[0];
      ++d.count;
    }
  for (int k = 0; k < m; ++k)
    for (int j = 1; j < src[k].count; ++j) {
      CluVec &d = dst[src[k].ind[j]];
      d.ind[d.count] = k;
      d.val[d.count] = src[k].val[j];
      ++d.count;
    }
  return 0;
}

int clu_tpos(CluFactor *clu) {
  if (!clu || !clu->lusp || !clu->lusp->ind) return 2;
  const int m = clu->rank;
  clu_layout_post(clu);
  int64_t utot = 0, ltot = 0;
  int rc = lutpos(clu, m, clu->urow, clu->ucol, &utot);
  if (rc) return rc;
  rc = lutpos(clu, m, clu->lcol, clu->lrow, &ltot);
  if (rc) return rc;
  clu->lnonz = static_cast<int32_t>(ltot);
  clu->unonz = static_cast<int32_t>(utot);
  double q = m > 0 ? static_cast<double>(clu->lnonz) / m : 0.0;
  clu->spthresh = static_cast<int32_t>(std::min<double>(m, std::trunc(5.0 * q * q)));
  if (clu->neta > 0)
    clu->npcand = std::max(10, static_cast<int>(std::trunc(0.5 * clu->pnonz / clu->neta)));
  else
    clu->npcand = 10;
  clu->neta = 0;
  clu->spsize = 0;
  for (int i = 0; i < m; ++i) clu->rowhead[i] = -1;
  return 0;
}

int clu_fact(CluFactor *clu, const svcol *cols, const int *header) {
  if (!clu || !cols || !header) return 3;
  if (!clu->lusp || !clu->lusp->ind || !clu->wspool.block) {
    clu->lu_stat = 2;
    return 2;
  }
  const int m = clu->rank;
  int64_t pn = 0;
  for (int k = 0; k < clu->neta; ++k) pn += clu->eta[k].count;
  clu->pnonz = static_cast<int32_t>(std::min<int64_t>(pn, INT32_MAX));
  clu->valid = 0;
  clu->ratrange = std::clamp(clu->ratrange, 1, CLU_MAX_RATRANGE);
  if (m <= 0) {
    clu->neta = 0;
    clu->lu_stat = 0;
    clu->valid = 1;
    ++clu->nlufact;
    ++clu->nlufact2;
    return 0;
  }
  for (;;) {
    CluLusp *sp = clu->lusp;
    sp->front = 0;
    sp->back = sp->len - 1;
    clu->wspool.used = 0;
    int rc = lufac(clu, m, cols, header);
    ++clu->nlutry;
    if (rc == 4) {
      int64_t nlen = 2 * static_cast<int64_t>(sp->len);
      clu_free(sp->ind);
      clu_free(sp->val);
      sp->ind = nullptr;
      sp->val = nullptr;
      sp->len = 0;
      if (nlen > (int64_t{1} << 31) - 16) {
        clu->lu_stat = 2;
        return 2;
      }
      sp->ind = static_cast<int32_t *>(clu_malloc(4 * nlen));
      sp->val = static_cast<double *>(clu_malloc(8 * nlen));
      if (!sp->ind || !sp->val) {
        clu_free(sp->ind);
        clu_free(sp->val);
        sp->ind = nullptr;
        sp->val = nullptr;
        clu->lu_stat = 2;
        return 2;
      }
      sp->len = static_cast<int32_t>(nlen);
      continue;
    }
    if (rc == 1) {
      clu_layout_post(clu);
      for (int i = 0; i < m; ++i) clu->rowhead[i] = -1;
      clu->neta = 0;
      clu->lu_stat = 4;
      return 1;
    }
    if (rc == 2) {
      clu_layout_post(clu);
      for (int i = 0; i < m; ++i) clu->rowhead[i] = -1;
      clu->neta = 0;
      clu->lu_stat = 2;
      return 2;
    }
    rc = clu_tpos(clu);
    if (rc == 4) continue;
    if (rc == 2) {
      clu->neta = 0;
      clu->lu_stat = 2;
      return 2;
    }
    ++clu->nlufact;
    ++clu->nlufact2;
    clu->lu_stat = 0;
    clu->valid = 1;
    return 0;
  }
}
