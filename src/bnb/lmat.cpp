// The sparse matrix lmat: construction, capacity changes, compression, spare
// room, transposition and the grouping of vectors by identical structure and
// by proportional values (used by duplicate-row and duplicate-column checks).
#include "bnb/lmat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Zero-filled allocation; a count of 0 gives null, as the allocation
// wrappers do. Sizes are computed in 64 bits.
template <class T>
T *zalloc(int64_t n, bool *ok) {
  if (n <= 0) return nullptr;
  T *p = static_cast<T *>(std::calloc(static_cast<size_t>(n), sizeof(T)));
  if (!p) *ok = false;
  return p;
}

template <class T>
bool grow(T **p, int64_t n) {
  if (n <= 0) {
    std::free(*p);
    *p = nullptr;
    return true;
  }
  void *q = std::realloc(*p, static_cast<size_t>(n) * sizeof(T));
  if (!q) return false;
  *p = static_cast<T *>(q);
  return true;
}

inline int plain(int i) { return i < 0 ? -i - 1 : i; }

// Writes the class-link encoding of one class whose members are given from
// the first member a0 to the last member an.
template <class Get>
void chain_class(int *C, int count, Get member) {
  if (count == 1) {
    int v = member(0);
    C[v] = -v - 1;
    return;
  }
  for (int i = 0; i < count; ++i) {
    int v = member(i);
    if (i == 0)
      C[v] = 0;
    else if (i < count - 1)
      C[v] = member(i - 1) + 1;
    else
      C[v] = -(member(i - 1) + 1);
  }
}

struct RKey {
  double key;
  int vec;
};

}  // namespace

lmat *lmat_make(int nvec, int maxnvec, int maxnnz) {
  if (maxnvec < nvec || nvec < 0) return nullptr;
  lmat *m = static_cast<lmat *>(std::calloc(1, sizeof(lmat)));
  if (!m) return nullptr;
  m->nvec = nvec;
  m->maxnvec = maxnvec;
  m->maxnnz = maxnnz;
  bool ok = true;
  if (maxnnz >= 0) {
    m->adjlist = zalloc<int32_t>(int64_t(maxnvec) + 1, &ok);
    m->ind = zalloc<int32_t>(int64_t(maxnnz) + 1, &ok);
    m->val = zalloc<double>(int64_t(maxnnz) + 1, &ok);
  } else if (maxnnz == -1) {
    m->val = zalloc<double>(int64_t(nvec) * nvec + 1, &ok);
  } else if (maxnnz == -2) {
    m->val = zalloc<double>(int64_t(nvec) * (nvec + 1), &ok);
    if (!m->val) ok = false;
  }
  if (!ok) lmat_destroy(&m);
  return m;
}

lmat *lmat_make_novals(int nvec, int maxnvec, int maxnnz) {
  if (maxnnz < 0 || maxnvec < nvec || nvec < 0) return nullptr;
  lmat *m = static_cast<lmat *>(std::calloc(1, sizeof(lmat)));
  if (!m) return nullptr;
  m->nvec = nvec;
  m->maxnvec = maxnvec;
  m->maxnnz = maxnnz;
  bool ok = true;
  m->adjlist = zalloc<int32_t>(int64_t(maxnvec) + 1, &ok);
  m->ind = zalloc<int32_t>(int64_t(maxnnz) + 1, &ok);
  if (!ok) lmat_destroy(&m);
  return m;
}

void lmat_destroy(lmat **pm) {
  if (!pm || !*pm) return;
  lmat *m = *pm;
  std::free(m->adjlist);
  std::free(m->ind);
  std::free(m->val);
  std::free(m);
  *pm = nullptr;
}

int lmat_resize_maxnvec(lmat *m, int c) {
  if (!m || c < m->nvec) return 0;
  if (!grow(&m->adjlist, int64_t(c) + 1)) return 0;
  m->maxnvec = c;
  return 1;
}

int lmat_resize_nnz(lmat *m, int c) {
  if (!m || c < 0) return 0;
  int stored = (m->adjlist && m->nvec > 0) ? m->adjlist[m->nvec] : 0;
  if (c < stored) return 0;
  if (!grow(&m->ind, c)) return 0;
  if (!grow(&m->val, c)) return 0;
  m->maxnnz = c;
  return 1;
}

int lmat_set_nvec(lmat *m, int n) {
  if (!m || n < 0 || n > m->maxnvec) return 0;
  if (n > m->nvec) {
    int end = m->adjlist[m->nvec];
    for (int k = m->nvec + 1; k <= n; ++k) m->adjlist[k] = end;
  }
  m->nvec = n;
  return 1;
}

int lmat_compress_a(lmat *m) {
  if (!m || !m->val) return 0;
  int w = 0;
  for (int k = 0; k < m->nvec; ++k) {
    int beg = m->adjlist[k], end = m->adjlist[k + 1];
    m->adjlist[k] = w;
    for (int p = beg; p < end; ++p) {
      if (m->val[p] == 0.0) continue;  // NaN compares unequal: kept
      if (w != p) {
        m->ind[w] = m->ind[p];
        m->val[w] = m->val[p];
      }
      ++w;
    }
  }
  m->adjlist[m->nvec] = w;
  return lmat_resize_nnz(m, w);
}

int lmat_insert_emptyspaces_a(lmat *m, const int *s) {
  if (!m || !m->val) return 0;
  if (m->nvec <= 0 || !s) return 1;
  int64_t S = 0;
  for (int k = 0; k < m->nvec; ++k) S += std::max(s[k], 0);
  if (S == 0) return 1;
  int64_t E = m->adjlist[m->nvec];
  if (E + S > INT32_MAX) return 0;
  if (m->maxnnz < E + S && !lmat_resize_nnz(m, static_cast<int>(E + S))) return 0;
  int end = static_cast<int>(E + S);
  for (int k = m->nvec - 1; k >= 0; --k) {
    int beg = m->adjlist[k], len = m->adjlist[k + 1] - beg;
    int sp = std::max(s[k], 0);
    m->adjlist[k + 1] = end;
    int nbeg = end - (len + sp);
    if (nbeg != beg) {
      for (int p = len - 1; p >= 0; --p) {
        m->ind[nbeg + p] = m->ind[beg + p];
        m->val[nbeg + p] = m->val[beg + p];
      }
    }
    for (int p = nbeg + len; p < end; ++p) {
      m->ind[p] = 0;
      m->val[p] = 0.0;
    }
    end = nbeg;
  }
  m->adjlist[0] = 0;
  return 1;
}

int lmat_transpose(const lmat *src, lmat *dst) {
  if (!src || !dst) return LMAT_ERR_CAPACITY;
  const int c = src->nvec, r = dst->nvec;
  const int nnz = src->adjlist[c];
  if (dst->maxnnz < nnz) return LMAT_ERR_CAPACITY;
  int32_t *start = dst->adjlist;
  std::fill(start, start + r + 1, 0);
  for (int p = 0; p < nnz; ++p) {
    int i = plain(src->ind[p]);
    if (i >= r) return LMAT_ERR_INDEX;
    ++start[i + 1];
  }
  for (int i = 0; i < r; ++i) start[i + 1] += start[i];
  // start[i] now is the fill position of row i.
  const bool vals = src->val && dst->val;
  for (int j = 0; j < c; ++j) {
    for (int p = src->adjlist[j]; p < src->adjlist[j + 1]; ++p) {
      int i = plain(src->ind[p]);
      int q = start[i]++;
      dst->ind[q] = j;
      if (vals) dst->val[q] = src->val[p];
    }
  }
  for (int i = r; i > 0; --i) start[i] = start[i - 1];
  start[0] = 0;
  return LMAT_OK;
}

int compare_rkey(const void *a, const void *b) {
  double ka = *static_cast<const double *>(a), kb = *static_cast<const double *>(b);
  if (ka > kb) return -1;
  if (ka < kb) return 1;
  return 0;
}

int lmat_same_col_struc(const lmat *L, int m, int *work, int *C, const int *S, int refine,
                        double tol) {
  const int N = L->nvec;
  auto len = [&](int k) { return L->adjlist[k + 1] - L->adjlist[k] - (S ? S[k] : 0); };
  int *layout = work;        // vectors in layout order
  int *cid = work + N;       // class id per layout position
  int *cnt = work + 2 * N;   // entries compared per vector
  int *key = work + 3 * N;   // index read per layout position
  int *tmp = work + 4 * N;   // distinct values in first-appearance order
  int *bcount = work + 5 * N;
  int *bpos = bcount + m;
  std::fill(bcount, bcount + m, 0);

  // Empty vectors: one class in ascending order.
  {
    int ne = 0;
    for (int k = 0; k < N; ++k)
      if (len(k) <= 0) tmp[ne++] = k;
    if (ne > 0) chain_class(C, ne, [&](int i) { return tmp[i]; });
  }
  // Bucket the others by length, buckets in order of first appearance.
  int ndist = 0, nlay = 0;
  for (int k = 0; k < N; ++k) {
    int l = len(k);
    if (l <= 0) continue;
    if (bcount[l - 1]++ == 0) tmp[ndist++] = l - 1;
    ++nlay;
  }
  {
    int pos = 0;
    for (int d = 0; d < ndist; ++d) {
      bpos[tmp[d]] = pos;
      pos += bcount[tmp[d]];
    }
    for (int k = 0; k < N; ++k) {
      int l = len(k) - 1;
      if (l < 0) continue;
      layout[bpos[l]] = k;
      ++bpos[l];
    }
    for (int d = 0; d < ndist; ++d) {
      int l = tmp[d];
      int b = bpos[l] - bcount[l];
      for (int p = b; p < bpos[l]; ++p) cid[p] = d;
      bcount[l] = 0;
    }
    for (int k = 0; k < N; ++k) cnt[k] = 0;
  }
  int nextId = ndist;
  int issued = ndist;
  int end = nlay;  // layout occupies [0, end)
  while (end > 0) {
    int id = cid[end - 1];
    int s = end - 1;
    while (s > 0 && cid[s - 1] == id) --s;
    int v0 = layout[s];
    if (end - s == 1 || cnt[v0] >= len(v0)) {
      // Finished: members leave from the last in the layout to the first.
      int n = end - s;
      chain_class(C, n, [&](int i) { return layout[end - 1 - i]; });
      end = s;
      continue;
    }
    bool same = true;
    for (int p = s; p < end; ++p) {
      int v = layout[p];
      key[p] = L->ind[L->adjlist[v] + cnt[v]];
      ++cnt[v];
      if (key[p] != key[s]) same = false;
    }
    if (same) continue;
    int nd = 0;
    for (int p = s; p < end; ++p)
      if (bcount[key[p]]++ == 0) tmp[nd++] = key[p];
    int pos = s;
    for (int d = 0; d < nd; ++d) {
      bpos[tmp[d]] = pos;
      pos += bcount[tmp[d]];
    }
    for (int p = s; p < end; ++p) cid[bpos[key[p]]++] = layout[p];
    for (int p = s; p < end; ++p) layout[p] = cid[p];
    for (int d = 0; d < nd; ++d) {
      int x = tmp[d];
      int b = bpos[x] - bcount[x];
      int cls = d == 0 ? id : nextId++;
      for (int p = b; p < bpos[x]; ++p) cid[p] = cls;
      bcount[x] = 0;
    }
    issued = std::max(issued, nextId);
  }
  if (!refine) return issued > 0 ? issued : 1;
  RKey *R = static_cast<RKey *>(std::malloc(sizeof(RKey) * (N > 0 ? N : 1)));
  if (!R) return 0;
  int r = find_depcols(L, S, N, C, work, work + N, work + 2 * N, tol, R);
  std::free(R);
  return r + 1;
}

int find_depcols(const lmat *L, const int *S, int N, int *C, int *scratch, int *B, int *P,
                 double t, void *records) {
  RKey *R = static_cast<RKey *>(records);
  auto len = [&](int k) { return L->adjlist[k + 1] - L->adjlist[k] - (S ? S[k] : 0); };
  auto ent = [&](int v, int p) { return L->val[L->adjlist[v] + p]; };
  std::fill(B, B + N, 0);
  std::fill(P, P + N, 0);
  int counted = 0;
  for (int i = 0; i < N; ++i) {
    if (C[i] >= 0) continue;
    if (C[i] == -i - 1) {
      ++counted;
      continue;
    }
    if (P[i] != 0) continue;
    ++counted;
    int nr = 0;
    int x = i;
    R[nr++].vec = x;
    x = -C[i] - 1;
    while (true) {
      R[nr++].vec = x;
      if (C[x] == 0) break;
      x = C[x] - 1;
    }
    for (int q = 0; q < nr; ++q) P[R[q].vec] = 2;
    const int ln = len(i);
    for (int q = 0; q < nr; ++q)
      R[q].key = ln < 2 ? 1.0 : ent(R[q].vec, 1) / ent(R[q].vec, 0);
    if (ln >= 2) std::qsort(R, nr, sizeof(RKey), compare_rkey);
    int h = 0;
    while (h < nr) {
      int e = h + 1;
      while (e < nr && std::fabs(R[h].key - R[e].key) < t) ++e;
      if (ln == 1) {
        int n = e - h;
        chain_class(C, n, [&](int q) { return R[e - 1 - q].vec; });
      } else if (ln < 3 || e - h < 1000) {
        for (int q = h; q < e; ++q) {
          int v = R[q].vec;
          if (B[v] < 0) continue;  // taken
          int b = B[v], p = P[v];
          B[v] = -1;
          if (ln == 0) {
            C[v] = -v - 1;
            continue;
          }
          int nj = 0;
          for (int w = q + 1; w < e; ++w) {
            int u = R[w].vec;
            if (B[u] < 0 || B[u] != b || P[u] != p) continue;
            B[u] = v + 1;
            double f = ent(v, 0), g = ent(u, 0);
            int pos = p;
            for (; pos < ln; ++pos) {
              double a = ent(v, pos), c = ent(u, pos);
              double d = std::max(std::fabs(a / c - f / g), std::fabs(c / a - g / f));
              double thr = std::max(std::fabs(a), std::fabs(c)) < 1 ? 30 * t : 10 * t;
              if (!(d <= thr)) break;
            }
            P[u] = pos;
            if (pos >= ln) {
              scratch[nj++] = u;
              B[u] = -1;
            }
          }
          // v is the last member; the last joined is the first member.
          int n = nj + 1;
          chain_class(C, n, [&](int k) { return k == n - 1 ? v : scratch[nj - 1 - k]; });
        }
      } else {
        for (int q = h; q < e; ++q) C[R[q].vec] = -R[q].vec - 1;
      }
      h = e;
    }
  }
  return N - counted;
}

int lmat_check_a(const lmat *m, int bound, const char *label) {
  if (!m) return LMAT_ERR_CAPACITY;
  int nnz = m->adjlist[m->nvec];
  for (int p = 0; p < nnz; ++p) {
    int i = plain(m->ind[p]);
    if (i >= bound) {
      std::printf("\n fatal error in index in a in check_a i=%d ", m->ind[p]);
      std::printf("\n check a =%s", label ? label : "");
      return LMAT_ERR_INDEX;
    }
  }
  return LMAT_OK;
}

int lmat_dump(const lmat *m, const char *title) {
  if (!m) return 2010;
  const int n = m->nvec;
  std::vector<double> dense;
  try {
    dense.assign(static_cast<size_t>(n) * n, 0.0);
  } catch (...) {
    return 2001;
  }
  if (m->maxnnz == -1) {
    for (int64_t k = 0; k < int64_t(n) * n; ++k) dense[k] = m->val[k];
  } else if (m->maxnnz >= 0) {
    for (int a = 0; a < n; ++a)
      for (int p = m->adjlist[a]; p < m->adjlist[a + 1]; ++p) {
        int b = plain(m->ind[p]);
        if (b < 0 || b >= n) continue;
        double v = m->val ? m->val[p] : 1.0;
        dense[size_t(a) * n + b] = v;
        dense[size_t(b) * n + a] = v;
      }
  }
  std::printf("%s\n", title ? title : "");
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) std::printf("%15.7f ", dense[size_t(a) * n + b]);
    std::printf("\n");
  }
  return 0;
}
