// Basis updates of the sparse LU factors after a column replacement: the
// Forrest-Tomlin update (rewrites one column of U, moves it to the end of the
// affected range of positions and eliminates the row that falls below the
// diagonal with one row eta) and the product-form updates (one column eta
// applied after U). The etas are appended behind the factorisation's etas.
#include <cmath>
#include <cstring>

#include "clib/slu/slu_internal.h"

namespace {

constexpr double kTiny = 1e-100;

int find_in_row(const SluFactor *f, int r, int c) {
  const int32_t *idx = f->urow_idx + f->urow_beg[r];
  for (int k = f->urow_len[r] - 1; k >= 0; --k)
    if (idx[k] == c) return k;
  return -1;
}

void remove_from_row(SluFactor *f, int r, int pos) {
  int b = f->urow_beg[r];
  int last = b + --f->urow_len[r];
  f->urow_idx[b + pos] = f->urow_idx[last];
  f->urow_val[b + pos] = f->urow_val[last];
}

// Removes row r from column c's segment (values kept in step).
bool remove_from_col(SluFactor *f, int c, int r) {
  int b = f->ucol_beg[c];
  int end = b + f->ucol_len[c];
  for (int q = b; q < end; ++q)
    if (f->ucol_idx[q] == r) {
      f->ucol_idx[q] = f->ucol_idx[end - 1];
      f->ucol_val[q] = f->ucol_val[end - 1];
      f->ucol_len[c]--;
      return true;
    }
  return false;
}

int append_to_row(SluFactor *f, int r, int c, double v) {
  if (f->urow_len[r] >= f->urow_cap[r]) {
    int64_t need = static_cast<int64_t>(f->urow_len[r]) + f->urow_len[r] / 4 + 4;
    if (slu_resize_ut(f, r, need) != 0) return 2;
  }
  int q = f->urow_beg[r] + f->urow_len[r]++;
  f->urow_idx[q] = c;
  f->urow_val[q] = v;
  return 0;
}

int append_to_col(SluFactor *f, int c, int r, double v) {
  if (f->ucol_len[c] >= f->ucol_cap[c]) {
    int64_t need = static_cast<int64_t>(f->ucol_len[c]) + f->ucol_len[c] / 4 + 4;
    if (slu_ft_resize_uu(f, c, need) != 0) return 2;
  }
  int q = f->ucol_beg[c] + f->ucol_len[c]++;
  f->ucol_idx[q] = r;
  f->ucol_val[q] = v;
  return 0;
}

inline void note_umax(SluFactor *f, double v) {
  double a = std::fabs(v);
  if (a > f->umax) f->umax = a;
}

// Clears the work values of the columns whose positions are on the heap.
void clear_heap(SluFactor *f, double *w, const int *heap, int h) {
  for (int q = 0; q < h; ++q) w[f->colperm[heap[q]]] = 0.0;
}

}  // namespace

void slu_ft_post_singular(SluFactor *f, double *w, int count, const int *ind) {
  if (count < 0 || !ind) {
    for (int i = 0; i < f->n; ++i) w[i] = 0.0;
  } else {
    for (int q = 0; q < count; ++q) w[ind[q]] = 0.0;
  }
}

int slu_ft_elim_spike(SluFactor *f, int c, int e, double *w, int /*count*/, int *heap) {
  const int n = f->n;
  const int F = f->rowperm[e], J = f->colperm[e];
  // The cyclic shift costs the length of the bump: block moves of the two
  // orders, then one pass renewing the positions.
  int32_t *rperm = f->rowperm, *cperm = f->colperm, *rpos = f->rowpos, *cpos = f->colpos;
  std::memmove(rperm + e, rperm + e + 1, sizeof(int32_t) * static_cast<size_t>(c - e));
  std::memmove(cperm + e, cperm + e + 1, sizeof(int32_t) * static_cast<size_t>(c - e));
  for (int p = e; p < c; ++p) {
    rpos[rperm[p]] = p;
    cpos[cperm[p]] = p;
  }
  f->rowperm[c] = F;
  f->colperm[c] = J;
  f->rowpos[F] = c;
  f->colpos[J] = c;
  f->unonz -= f->urow_len[F];

  const bool sparse = (n - e) * f->spvtol_update > f->urow_len[F];
  int h = 0;
  // Row F's entries go to the work array; F leaves their columns.
  {
    const int b = f->urow_beg[F], l = f->urow_len[F];
    for (int k = 0; k < l; ++k) {
      int t = f->urow_idx[b + k];
      w[t] = f->urow_val[b + k];
      if (sparse) slu_push_minh(heap, &h, f->colpos[t]);
      if (!remove_from_col(f, t, F)) {
        for (int q = 0; q <= k; ++q) w[f->urow_idx[b + q]] = 0.0;
        f->urow_len[F] = 0;
        return 3;
      }
    }
    f->urow_len[F] = 0;
  }
  const int room = c - e;
  int s;
  if (slu_resize_ll(f, room, F, &s) != 0) {
    if (sparse) {
      clear_heap(f, w, heap, h);
    } else {
      for (int i = 0; i < n; ++i) w[i] = 0.0;
    }
    return 2;
  }
  int wp = s;
  if (sparse) {
    bool reached = false;
    while (h > 0) {
      int p = slu_pop_minh(heap, &h);
      if (p == c) {
        reached = true;
        break;
      }
      int t = f->colperm[p], r = f->rowperm[p];
      if (wp - s >= room || p > c) {
        w[t] = 0.0;
        clear_heap(f, w, heap, h);
        return 3;
      }
      double m = w[t] * f->dinv[r];
      w[t] = 0.0;
      f->eta_idx[wp] = r;
      f->eta_val[wp] = m;
      ++wp;
      note_umax(f, m);
      const int b = f->urow_beg[r], end = b + f->urow_len[r];
      for (int q = b; q < end; ++q) {
        int k = f->urow_idx[q];
        if (w[k] == 0.0) slu_push_minh(heap, &h, f->colpos[k]);
        w[k] -= f->urow_val[q] * m;
        if (w[k] == 0.0) w[k] = kTiny;
      }
    }
    if (!reached) {
      clear_heap(f, w, heap, h);
      w[J] = 0.0;
      f->eta_beg[f->num_eta] = wp;
      f->eta_used = wp;
      return 3;
    }
  } else {
    for (int p = e; p < c; ++p) {
      int t = f->colperm[p];
      double wt = w[t];
      if (wt == 0.0) continue;
      int r = f->rowperm[p];
      double m = wt * f->dinv[r];
      w[t] = 0.0;
      f->eta_idx[wp] = r;
      f->eta_val[wp] = m;
      ++wp;
      note_umax(f, m);
      const int b = f->urow_beg[r], end = b + f->urow_len[r];
      for (int q = b; q < end; ++q) w[f->urow_idx[q]] -= f->urow_val[q] * m;
    }
  }
  f->eta_beg[f->num_eta] = wp;
  f->eta_used = wp;
  if (wp == s) {  // nothing eliminated: drop the empty eta
    f->num_eta--;
    f->eta_used = f->eta_beg[f->num_eta];
  }
  double d = w[J];
  w[J] = 0.0;
  if (!(std::fabs(d) >= f->eps_diag) || (!sparse && std::fabs(d) == f->eps_diag)) {
    if (sparse) {
      clear_heap(f, w, heap, h);
    } else {
      for (int i = 0; i < n; ++i) w[i] = 0.0;
    }
    return 3;
  }
  f->dinv[F] = 1.0 / d;

  // The rest of the work array becomes F's new U row.
  int added = 0;
  if (sparse) {
    if (slu_resize_ut(f, F, h) != 0) {
      clear_heap(f, w, heap, h);
      return 2;
    }
    for (int q = 0; q < h; ++q) {
      int t = f->colperm[heap[q]];
      double v = w[t];
      if (v == 0.0) continue;
      w[t] = 0.0;
      int rb = f->urow_beg[F] + f->urow_len[F]++;
      f->urow_idx[rb] = t;
      f->urow_val[rb] = v;
      if (append_to_col(f, t, F, v) != 0) {
        clear_heap(f, w, heap, h);
        return 2;
      }
      note_umax(f, v);
      ++added;
    }
  } else {
    int cnt = 0;
    for (int p = c + 1; p < n; ++p)
      if (w[f->colperm[p]] != 0.0) ++cnt;
    if (slu_resize_ut(f, F, cnt) != 0) {
      for (int i = 0; i < n; ++i) w[i] = 0.0;
      return 2;
    }
    for (int p = c + 1; p < n; ++p) {
      int t = f->colperm[p];
      double v = w[t];
      if (v == 0.0) continue;
      w[t] = 0.0;
      int rb = f->urow_beg[F] + f->urow_len[F]++;
      f->urow_idx[rb] = t;
      f->urow_val[rb] = v;
      if (append_to_col(f, t, F, v) != 0) {
        for (int i = 0; i < n; ++i) w[i] = 0.0;
        return 2;
      }
      note_umax(f, v);
      ++added;
    }
  }
  f->unonz += added;
  return 0;
}

int slu_ft_update(SluFactor *f, int j, double *sval, int count, int *sind) {
  const int n = f->n;
  // Column j leaves U's rows.
  {
    const int b = f->ucol_beg[j], l = f->ucol_len[j];
    for (int q = 0; q < l; ++q) {
      int i = f->ucol_idx[b + q];
      int off = find_in_row(f, i, j);
      if (off < 0) {
        slu_ft_post_singular(f, sval, count, sind);
        return 3;
      }
      remove_from_row(f, i, off);
    }
    f->unonz -= l;
    f->ucol_len[j] = 0;
  }
  if (count == 0) return 3;
  int c = -1;
  if (count > 0) {
    if (f->ucol_cap[j] < count && slu_ft_resize_uu(f, j, count) != 0) {
      slu_ft_post_singular(f, sval, count, sind);
      return 2;
    }
    for (int q = 0; q < count; ++q) {
      int r = sind[q];
      double v = sval[r];
      sval[r] = 0.0;
      if (v == 0.0) continue;
      note_umax(f, v);
      int cq = f->ucol_beg[j] + f->ucol_len[j]++;
      f->ucol_idx[cq] = r;
      f->ucol_val[cq] = v;
      if (append_to_row(f, r, j, v) != 0) {
        for (int k = q + 1; k < count; ++k) sval[sind[k]] = 0.0;
        return 2;
      }
      if (f->rowpos[r] > c) c = f->rowpos[r];
    }
  } else {
    // Dense spike: exact zeros carry no entry.
    for (int r = 0; r < n; ++r) {
      double v = sval[r];
      if (v == 0.0) continue;
      sval[r] = 0.0;
      note_umax(f, v);
      if (append_to_col(f, j, r, v) != 0 || append_to_row(f, r, j, v) != 0) {
        for (int k = r + 1; k < n; ++k) sval[k] = 0.0;
        return 2;
      }
      if (f->rowpos[r] > c) c = f->rowpos[r];
    }
  }
  f->unonz += f->ucol_len[j];
  const int e = f->colpos[j];
  if (c < e) return 3;
  if (c == e) {
    int r = f->rowperm[e];
    int last = f->urow_len[r] - 1;
    if (last < 0 || f->urow_idx[f->urow_beg[r] + last] != j) return 3;
    double v = f->urow_val[f->urow_beg[r] + last];
    if (!(std::fabs(v) >= f->eps_diag)) return 3;
    f->urow_len[r]--;
    f->dinv[r] = 1.0 / v;
    if (!remove_from_col(f, j, r)) return 3;
    f->unonz--;
    return 0;
  }
  // The spike's value array is all zero again and serves as work array; its
  // index array holds the heap.
  return slu_ft_elim_spike(f, c, e, sval, count, sind);
}

int slu_eta_update_noc(SluFactor *f, int j, double *x, const int *ind, int count) {
  if (count <= 0) return 3;
  int at = -1;
  for (int q = count - 1; q >= 0; --q)
    if (ind[q] == j) {
      at = q;
      break;
    }
  // A pivot outside the pattern is zero: the update would be singular.
  if (at < 0) return 1;
  const double a = x[j];
  // A pivot this small would make the update singular.
  if (!(std::fabs(a) >= f->eps_diag)) return 1;
  int s;
  if (slu_resize_ll(f, count, j, &s) != 0) return 2;
  int w = s;
  for (int q = count - 1; q > at; --q) {
    int i = ind[q];
    f->eta_idx[w] = i;
    f->eta_val[w++] = x[i] / a;
  }
  f->eta_idx[w] = j;
  f->eta_val[w++] = 1.0 - 1.0 / a;
  for (int q = at - 1; q >= 0; --q) {
    int i = ind[q];
    double m = x[i] / a;
    f->eta_idx[w] = i;
    f->eta_val[w++] = m;
    note_umax(f, m);
  }
  f->eta_beg[f->num_eta] = w;
  f->eta_used = w;
  return 0;
}

int slu_eta_update(SluFactor *f, int j, double *x, const int *ind, int count) {
  int st = slu_eta_update_noc(f, j, x, ind, count);
  if (st == 0) {
    for (int q = 0; q < count; ++q) x[ind[q]] = 0.0;
    x[j] = 0.0;
  }
  return st;
}

int slu_eta_update_nom(SluFactor *f, int j, double *x, const int *ind, int count) {
  const int n = f->n;
  if (count == 0) return 3;
  if (!(std::fabs(f->upd_scale) >= f->eps_diag)) return 1;
  double h = 1.0 / f->upd_scale;
  if (f->upd_flag) h = -h;
  const double pivval = f->upd_flag ? 1.0 + h : 1.0 - h;
  const double eps = f->eps_nonz;
  int s;
  if (count < 0) {
    if (slu_resize_ll(f, n, j, &s) != 0) return 2;
    int w = s;
    for (int i = n - 1; i > j; --i) {
      double v = x[i] * h;
      if (std::fabs(v) > eps) {
        f->eta_idx[w] = i;
        f->eta_val[w++] = v;
        note_umax(f, v);
      }
    }
    f->eta_idx[w] = j;
    f->eta_val[w++] = pivval;
    for (int i = j - 1; i >= 0; --i) {
      double v = x[i] * h;
      if (std::fabs(v) > eps) {
        f->eta_idx[w] = i;
        f->eta_val[w++] = v;
        note_umax(f, v);
      }
    }
    f->eta_beg[f->num_eta] = w;
    f->eta_used = w;
    return 0;
  }
  if (slu_resize_ll(f, static_cast<int64_t>(count) + 1, j, &s) != 0) return 2;
  int w = s;
  for (int q = count - 1; q >= 0; --q) {
    int i = ind[q];
    if (i == j || i < 0 || i >= n) continue;
    double v = x[q] * h;
    f->eta_idx[w] = i;
    f->eta_val[w++] = v;
    note_umax(f, v);
  }
  f->eta_idx[w] = j;
  f->eta_val[w++] = pivval;
  f->eta_beg[f->num_eta] = w;
  f->eta_used = w;
  return 0;
}
