// Built-in LU back end: forward solve B x = b, backward solve y^T B = c^T, the
// product-form (eta) update after a basis change and the refactorisation
// advice. Each stage of a solve runs densely or, for sparse vectors, touches
// only the entries reachable from the nonzeros (predecessor counting instead
// of a depth-first search). Solves leave the work arrays zero and allocate
// nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clib/simplex/clu.h"
#include "clib/simplex/clu_internal.h"

void listchg(svec *a, svec *b) {
  std::swap(a->top, b->top);
  std::swap(a->ind, b->ind);
  std::swap(a->val, b->val);
}

void clu_eta_roll(CluFactor *clu, int k) {
  if (clu) clu->neta += k;
}

namespace {

// Sparse triangular stage from the sparse vector src into dst (sparse), by
// predecessor counting. Node n: divisor div(n) (1 for L), output index
// outidx(n), successors succ(n) as (node, multiplier) pairs.
template <class Div, class Out, class Succ>
void sparse_stage(CluFactor *clu, const svec *src, svec *dst, Div div, Out outidx, Succ succ) {
  const double eps = clu->eps;
  int32_t *cnt = clu->scnt;
  int32_t *lst = clu->slist;
  double *wk = clu->swork;
  int32_t nl = 0;
  for (int k = 0; k < src->top; ++k) {
    int32_t n = src->ind[k];
    if (cnt[n] == 0) lst[nl++] = n;
    cnt[n] = 1;
  }
  for (int32_t p = 0; p < nl; ++p) {
    succ(lst[p], [&](int32_t i, double) {
      if (cnt[i]++ == 0) lst[nl++] = i;
    });
  }
  for (int k = 0; k < src->top; ++k) {
    wk[src->ind[k]] += src->val[k];
  }
  int32_t qh = 0, qt = 0;
  for (int k = 0; k < src->top; ++k) {
    int32_t n = src->ind[k];
    if (cnt[n] > 0 && --cnt[n] == 0) lst[qt++] = n;
  }
  int32_t nz = 0;
  while (qh < qt) {
    int32_t n = lst[qh++];
    double v = wk[n];
    wk[n] = 0.0;
    v = div(n, v);
    if (std::fabs(v) >= eps) {
      dst->ind[nz] = outidx(n);
      dst->val[nz] = v;
      ++nz;
      succ(n, [&](int32_t i, double l) {
        wk[i] -= l * v;
        if (--cnt[i] == 0) lst[qt++] = i;
      });
    } else {
      succ(n, [&](int32_t i, double) {
        if (--cnt[i] == 0) lst[qt++] = i;
      });
    }
  }
  dst->top = nz;
}

// Dense application of the eta file to x (forward order).
void eta_ftran_dense(CluFactor *clu, double *x) {
  const CluLusp *sp = clu->lusp;
  const double eps = clu->eps;
  for (int k = 0; k < clu->neta; ++k) {
    const CluEta &et = clu->eta[k];
    const int32_t r = et.row;
    const double v = x[r];
    if (std::fabs(v) > eps) {
      const int32_t *ind = sp->ind + et.pos;
      const double *val = sp->val + et.pos;
      x[r] = val[0] * v;
      for (int j = 1; j < et.count; ++j) x[ind[CLU_ETA_STRIDE * j]] += val[CLU_ETA_STRIDE * j] * v;
    } else {
      x[r] = 0.0;
    }
  }
}

// Dense application of the transposed eta file to y (newest first).
void eta_btran_dense(CluFactor *clu, double *y) {
  const CluLusp *sp = clu->lusp;
  const double eps = clu->eps;
  for (int k = clu->neta - 1; k >= 0; --k) {
    const CluEta &et = clu->eta[k];
    const int32_t *ind = sp->ind + et.pos;
    const double *val = sp->val + et.pos;
    double s = 0.0;
    for (int j = 0; j < et.count; ++j) s += val[CLU_ETA_STRIDE * j] * y[ind[CLU_ETA_STRIDE * j]];
    y[et.row] = std::fabs(s) > eps ? s : 0.0;
  }
}

void scatter_dense(int m, const svec *b, double *x) {
  std::memset(x, 0, sizeof(double) * static_cast<size_t>(m));
  for (int k = 0; k < b->top; ++k) x[b->ind[k]] += b->val[k];
}

// Sparse forward eta application from b into x (sparse).
void eta_ftran_sparse(CluFactor *clu, const svec *b, svec *x) {
  const CluLusp *sp = clu->lusp;
  const double eps = clu->eps;
  double *wk = clu->swork;
  int32_t *mark = clu->scnt;
  int32_t *lst = clu->slist;
  int32_t nl = 0;
  for (int k = 0; k < b->top; ++k) {
    int32_t i = b->ind[k];
    wk[i] += b->val[k];
    if (!mark[i]) {
      mark[i] = 1;
      lst[nl++] = i;
    }
  }
  for (int k = 0; k < clu->neta; ++k) {
    const CluEta &et = clu->eta[k];
    const double v = wk[et.row];
    if (v == 0.0) continue;
    const int32_t *ind = sp->ind + et.pos;
    const double *val = sp->val + et.pos;
    wk[et.row] = val[0] * v;
    for (int j = 1; j < et.count; ++j) {
      int32_t i = ind[CLU_ETA_STRIDE * j];
      wk[i] += val[CLU_ETA_STRIDE * j] * v;
      if (!mark[i]) {
        mark[i] = 1;
        lst[nl++] = i;
      }
    }
  }
  int32_t nz = 0;
  for (int32_t p = 0; p < nl; ++p) {
    int32_t i = lst[p];
    if (std::fabs(wk[i]) >= eps) {
      x->ind[nz] = i;
      x->val[nz] = wk[i];
      ++nz;
    }
    wk[i] = 0.0;
    mark[i] = 0;
  }
  x->top = nz;
}

// Queue of eta link positions (a ring of nbqueue slots).
struct Ring {
  int32_t *q;
  int32_t cap, head, n;
  void push(int32_t v) {
    if (n >= cap) return;  // cannot happen: at most one pending record per row
    q[(head + n) % cap] = v;
    ++n;
  }
  int32_t pop() {
    int32_t v = q[head];
    head = (head + 1) % cap;
    --n;
    return v;
  }
};

// Sparse backward application of the eta file from c into y (sparse), using
// the per-row chains of eta entries so that only etas touching the reached
// rows are visited.
void pbtran(CluFactor *clu, const svec *c, svec *y) {
  const CluLusp *sp = clu->lusp;
  const int32_t *I = sp->ind;
  const double *V = sp->val;
  const double eps = clu->eps;
  int32_t *etacnt = clu->etacnt;
  double *etaacc = clu->etaacc;
  double *wk = clu->swork;
  int32_t *mark = clu->scnt;
  int32_t *lst = clu->slist;
  auto older = [&](int32_t e) { return I[e + 1]; };
  auto etano = [&](int32_t e) { return I[e + 2]; };
  Ring ring{clu->bqueue, clu->nbqueue, 0, 0};
  // Counting pass.
  for (int k = 0; k < c->top; ++k) {
    int32_t h = clu->rowhead[c->ind[k]];
    if (h >= 0) ring.push(h);
  }
  while (ring.n > 0) {
    int32_t e = ring.pop();
    int32_t k = etano(e);
    int32_t lk = clu->etalink[k];
    if (etacnt[k] == 0 && older(lk) >= 0) ring.push(older(lk));
    if (e != lk && older(e) >= 0) ring.push(older(e));
    ++etacnt[k];
  }
  // Numeric pass.
  int32_t nl = 0;
  for (int k = 0; k < c->top; ++k) {
    int32_t i = c->ind[k];
    wk[i] += c->val[k];
    if (!mark[i]) {
      mark[i] = 1;
      lst[nl++] = i;
    }
  }
  for (int k = 0; k < c->top; ++k) {
    int32_t h = clu->rowhead[c->ind[k]];
    if (h >= 0) ring.push(h);
  }
  while (ring.n > 0) {
    int32_t e = ring.pop();
    int32_t k = etano(e);
    int32_t lk = clu->etalink[k];
    double w = V[e] * wk[I[e]] + etaacc[k];
    if (e != lk && older(e) >= 0) ring.push(older(e));
    if (--etacnt[k] == 0) {
      int32_t r = clu->eta[k].row;
      wk[r] = w;
      etaacc[k] = 0.0;
      if (older(lk) >= 0) ring.push(older(lk));
      if (!mark[r]) {
        mark[r] = 1;
        lst[nl++] = r;
      }
    } else {
      etaacc[k] = w;
    }
  }
  int32_t nz = 0;
  for (int32_t p = 0; p < nl; ++p) {
    int32_t i = lst[p];
    if (std::fabs(wk[i]) >= eps) {
      y->ind[nz] = i;
      y->val[nz] = wk[i];
      ++nz;
    }
    wk[i] = 0.0;
    mark[i] = 0;
  }
  y->top = nz;
}

}  // namespace

int clu_do_ftran(CluFactor *clu, svec *b, svec *x) {
  if (!clu || !b || !x) return 0;
  const int m = clu->rank;
  const double eps = clu->eps;
  if (b->top == 0) {
    x->top = 0;
    return 0;
  }
  if (!clu->slackbas) {
    if (!clu->valid) {  // no usable factor: leave the vector as it is
      listchg(b, x);
      return 0;
    }
    if (b->top < 0) {
      listchg(b, x);
      b->top = -1;
      double *xv = x->val;
      for (int k = 0; k < m; ++k) {
        const int32_t r = clu->rowperm[k];
        const double v = xv[r];
        if (std::fabs(v) > eps) {
          const CluVec &l = clu->lcol[r];
          for (int j = 1; j < l.count; ++j) xv[l.ind[j]] -= l.val[j] * v;
        } else {
          xv[r] = 0.0;
        }
      }
      // U by columns, last pivot first, from x into b.
      double *bv = b->val;
      std::memset(bv, 0, sizeof(double) * static_cast<size_t>(m));
      for (int k = m - 1; k >= 0; --k) {
        double g = xv[clu->rowperm[k]];
        if (std::fabs(g) > eps) {
          const int32_t s = clu->colperm[k];
          const CluVec &u = clu->ucol[s];
          if (u.val[0] != 0.0) g /= u.val[0];
          if (std::fabs(g) > eps) {
            bv[s] = g;
            for (int j = 1; j < u.count; ++j) xv[u.ind[j]] -= u.val[j] * g;
          }
        }
      }
      b->top = -1;
    } else {
      sparse_stage(
          clu, b, x, [](int32_t, double v) { return v; }, [](int32_t n) { return n; },
          [clu](int32_t n, auto f) {
            const CluVec &l = clu->lcol[n];
            for (int j = 1; j < l.count; ++j) f(l.ind[j], l.val[j]);
          });
      if (x->top == 0) return 0;
      sparse_stage(
          clu, x, b,
          [clu](int32_t n, double v) { return v / clu->ucol[clu->urow[n].ind[0]].val[0]; },
          [clu](int32_t n) { return clu->urow[n].ind[0]; },
          [clu](int32_t n, auto f) {
            const CluVec &u = clu->ucol[clu->urow[n].ind[0]];
            for (int j = 1; j < u.count; ++j) f(u.ind[j], u.val[j]);
          });
      if (b->top == 0) {
        x->top = 0;
        return 0;
      }
    }
  }
  // Eta part on b.
  if (clu->neta == 0) {
    listchg(b, x);
    return 0;
  }
  if (b->top < 0) {
    listchg(b, x);
    eta_ftran_dense(clu, x->val);
    x->top = -1;
  } else if (static_cast<int64_t>(m) >= static_cast<int64_t>(clu->spthresh) * b->top) {
    eta_ftran_sparse(clu, b, x);
  } else {
    scatter_dense(m, b, x->val);
    eta_ftran_dense(clu, x->val);
    x->top = -1;
  }
  return 0;
}

int clu_do_btran(CluFactor *clu, svec *c, svec *y) {
  if (!clu || !c || !y) return 0;
  const int m = clu->rank;
  const double eps = clu->eps;
  if (c->top == 0) {
    y->top = 0;
    return 0;
  }
  // Eta part, newest eta first.
  if (clu->neta == 0) {
    listchg(c, y);
  } else if (c->top < 0) {
    listchg(c, y);
    eta_btran_dense(clu, y->val);
    y->top = -1;
  } else if (static_cast<int64_t>(m) < static_cast<int64_t>(clu->spthresh) * c->top) {
    scatter_dense(m, c, y->val);
    eta_btran_dense(clu, y->val);
    y->top = -1;
  } else {
    pbtran(clu, c, y);
  }
  if (clu->slackbas || !clu->valid) return 0;
  if (y->top == 0) return 0;
  if (y->top < 0) {
    // U^T by rows, first pivot first, from y into c.
    double *yv = y->val;
    double *cv = c->val;
    std::memset(cv, 0, sizeof(double) * static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) {
      double g = yv[clu->colperm[k]];
      if (std::fabs(g) > eps) {
        const int32_t r = clu->rowperm[k];
        const CluVec &u = clu->urow[r];
        if (u.val[0] != 0.0) g /= u.val[0];
        if (std::fabs(g) > eps) {
          cv[r] = g;
          for (int j = 1; j < u.count; ++j) yv[u.ind[j]] -= u.val[j] * g;
        }
      }
    }
    c->top = -1;
    listchg(c, y);
    yv = y->val;
    for (int k = m - 1; k >= 0; --k) {
      const int32_t r = clu->rowperm[k];
      const double v = yv[r];
      if (std::fabs(v) > eps) {
        const CluVec &l = clu->lrow[r];
        for (int j = 1; j < l.count; ++j) yv[l.ind[j]] -= l.val[j] * v;
      } else {
        yv[r] = 0.0;
      }
    }
    y->top = -1;
    return 0;
  }
  sparse_stage(
      clu, y, c,
      [clu](int32_t q, double v) { return v / clu->urow[clu->ucol[q].ind[0]].val[0]; },
      [clu](int32_t q) { return clu->ucol[q].ind[0]; },
      [clu](int32_t q, auto f) {
        const CluVec &u = clu->urow[clu->ucol[q].ind[0]];
        for (int j = 1; j < u.count; ++j) f(u.ind[j], u.val[j]);
      });
  if (c->top == 0) {
    y->top = 0;
    return 0;
  }
  sparse_stage(
      clu, c, y, [](int32_t, double v) { return v; }, [](int32_t n) { return n; },
      [clu](int32_t n, auto f) {
        const CluVec &l = clu->lrow[n];
        for (int j = 1; j < l.count; ++j) f(l.ind[j], l.val[j]);
      });
  return 0;
}

int clu_update(CluFactor *clu, int flag, svec *alpha, int r, int c, double p) {
  (void)c;
  if (!clu || !alpha || !clu->lusp || !clu->lusp->ind) return 2;
  const int m = clu->rank;
  const double eps = clu->eps;
  if (r < 0 || r >= m || p == 0.0 || !std::isfinite(p)) return 1;
  // Count what will be stored rather than trusting the caller's count.
  int64_t cnt = 1;
  if (alpha->top >= 0) {
    for (int k = 0; k < alpha->top; ++k)
      if (alpha->ind[k] != r) ++cnt;
  } else {
    for (int i = 0; i < m; ++i)
      if (i != r && std::fabs(alpha->val[i]) > eps) ++cnt;
  }
  clu->spsize += static_cast<int32_t>(cnt);
  // The eta records hold maxeta entries: refuse beyond that, whatever room.
  if (clu->neta >= clu->maxeta) {
    clu->lu_stat = 4;
    return 4;
  }
  CluLusp *sp = clu->lusp;
  const int64_t need = 3 * cnt + cnt / 2 + 1;
  const int64_t h = static_cast<int64_t>(sp->back) - sp->front - (sp->front & 1);
  if (!(h > need)) {
    if (clu->neta > 30 || clu->neta > clu->maxeta) {
      clu->lu_stat = 4;
      return 4;
    }
    int64_t q = (m >= 10 * cnt) ? m / 10 : cnt;
    q = std::max<int64_t>(q, 5);
    int64_t nlen = int64_t{sp->len} + 100 * q;
    clu_free(sp->ind);
    clu_free(sp->val);
    sp->ind = nullptr;
    sp->val = nullptr;
    sp->len = 0;
    clu->valid = 0;
    clu->neta = 0;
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
    sp->front = 0;
    sp->back = sp->len - 1;
    clu->lu_stat = 4;
    return 4;
  }
  if (sp->front & 1) ++sp->front;
  const int32_t k = clu->neta;
  const int32_t pos = sp->front;
  int32_t *I = sp->ind;
  double *V = sp->val;
  int32_t at = pos;
  auto put = [&](int32_t i, double v) {
    I[at] = i;
    I[at + 1] = clu->rowhead[i];
    I[at + 2] = k;
    V[at] = v;
    clu->rowhead[i] = at;
    at += CLU_ETA_STRIDE;
  };
  put(r, 1.0 / p);
  clu->etalink[k] = pos;
  const double pp = flag ? -p : p;
  if (alpha->top >= 0) {
    for (int t = 0; t < alpha->top; ++t)
      if (alpha->ind[t] != r) put(alpha->ind[t], -alpha->val[t] / pp);
  } else {
    for (int i = 0; i < m; ++i)
      if (i != r && std::fabs(alpha->val[i]) > eps) put(i, -alpha->val[i] / pp);
  }
  clu->eta[k].row = r;
  clu->eta[k].count = static_cast<int32_t>(cnt);
  clu->eta[k].pos = pos;
  sp->front += static_cast<int32_t>(need);
  clu_eta_roll(clu, 1);
  return 0;
}

int clu_get_wfact(const CluFactor *clu, int f, int f0) {
  if (!clu) return 0;
  if (clu->neta == f) return WFACT_REFACT;
  if (clu->neta <= 2 * f0) return 0;
  const double m = clu->rank;
  if (std::pow(m, 0.45) > clu->neta) return 0;
  double d = clu->lnonz + clu->unonz - 1.5 * m;
  return (2.0 * m * clu->spsize > d * d) ? WFACT_DENSETA : 0;
}
