// Elimination kernel of the sparse LU factorisation: the rows and columns
// left after the loading and singleton phases are kept in count lists
// (intrusive lists by number of active entries); row and column singletons
// are pivoted as they appear, otherwise a Markowitz search with threshold
// pivoting collects up to num_candits candidates that are pivoted in one pass,
// each pivot updating the active rows of its column and writing one L eta.
#include <climits>
#include <cmath>

#include "clib/slu/slu_internal.h"

namespace {

inline int rb(const SluFactor *f, int k) { return f->n + k; }
inline int cb(const SluFactor *f, int k) { return f->n + k; }
inline int cand_head(const SluFactor *f) { return 2 * f->n + 1; }

inline void row_to_bucket(SluFactor *f, int t) {
  int len = f->urow_len[t];
  if (len > f->n) len = f->n;
  slu_list_unlink(f->row_bnodes, t);
  slu_list_push_front(f->row_bnodes, rb(f, len), t);
}

inline void col_to_bucket(SluFactor *f, int c) {
  int a = f->ucol_act[c];
  if (a > f->n) a = f->n;
  slu_list_unlink(f->col_bnodes, c);
  slu_list_push_front(f->col_bnodes, cb(f, a), c);
}

// A row leaves the candidate list without being pivoted: its chosen column
// goes back to its count list unless it was pivoted meanwhile.
inline void drop_candidate(SluFactor *f, int r) {
  if (f->cand_cost[r] < 0) return;
  f->cand_cost[r] = -1;
  int c = f->cand_col[r];
  if (c >= 0 && f->colpos[c] == -5 && f->col_bnodes.next[c] == c) col_to_bucket(f, c);
}

inline void remove_from_row(SluFactor *f, int r, int pos) {
  int b = f->urow_beg[r];
  int last = b + --f->urow_len[r];
  f->urow_idx[b + pos] = f->urow_idx[last];
  f->urow_val[b + pos] = f->urow_val[last];
}

inline int find_in_row(const SluFactor *f, int r, int c) {
  const int32_t *idx = f->urow_idx + f->urow_beg[r];
  for (int k = f->urow_len[r] - 1; k >= 0; --k)
    if (idx[k] == c) return k;
  return -1;
}

// Moves row r from column c's active part into its pivoted part.
inline bool deactivate(SluFactor *f, int c, int r) {
  int end = f->ucol_beg[c] + f->ucol_len[c];
  int first = end - f->ucol_act[c];
  for (int q = first; q < end; ++q)
    if (f->ucol_idx[q] == r) {
      f->ucol_idx[q] = f->ucol_idx[first];
      f->ucol_idx[first] = r;
      f->ucol_act[c]--;
      return true;
    }
  return false;
}

double row_max(SluFactor *f, int r) {
  const double *v = f->urow_val + f->urow_beg[r];
  double m = 0.0;
  for (int k = f->urow_len[r] - 1; k >= 0; --k) {
    double a = std::fabs(v[k]);
    if (a > m) m = a;
  }
  f->rowmax[r] = m;
  return m;
}

}  // namespace

void slu_init_lists(SluFactor *f) {
  const int n = f->n;
  for (int i = 0; i < 2 * n + 2; ++i) f->row_bnodes.next[i] = f->row_bnodes.prev[i] = i;
  for (int i = 0; i < 2 * n + 1; ++i) f->col_bnodes.next[i] = f->col_bnodes.prev[i] = i;
  for (int i = 0; i < n; ++i) {
    f->cand_cost[i] = -1;
    f->cand_col[i] = -1;
    if (f->rowpos[i] >= 0) continue;
    if (f->urow_len[i] >= 1 && f->rowpos[i] == -5) {
      slu_list_push_front(f->row_bnodes, rb(f, f->urow_len[i] > n ? n : f->urow_len[i]), i);
      f->rowmax[i] = -1.0;
    } else {
      slu_list_push_front(f->row_bnodes, rb(f, 0), i);
      f->rowpos[i] = -4;
      f->num_dead_rows++;
      f->stat = 1;
    }
  }
  for (int j = 0; j < n; ++j) {
    if (f->colpos[j] >= 0) continue;
    f->prow_mark[j] = 0;
    f->prow_val[j] = 0.0;
    if (f->ucol_act[j] >= 1 && f->colpos[j] == -5) {
      slu_list_push_front(f->col_bnodes, cb(f, f->ucol_act[j] > n ? n : f->ucol_act[j]), j);
    } else {
      slu_list_push_front(f->col_bnodes, cb(f, 0), j);
      f->colpos[j] = -4;
      f->num_dead_cols++;
      f->stat = 1;
    }
  }
}

int slu_update_row(SluFactor *f, int t, int r, int c, double p, int s) {
  slu_ptic(f, 14);
  const double eps = f->eps_nonz;
  int off = find_in_row(f, t, c);
  if (off < 0) {
    f->stat = 3;
    slu_ptoc(f, 14);
    return 3;
  }
  double l = f->urow_val[f->urow_beg[t] + off] / p;
  f->eta_idx[s] = t;
  f->eta_val[s] = l;
  remove_from_row(f, t, off);

  int met = 0;
  int32_t *mark = f->prow_mark;
  const double *pval = f->prow_val;
  {
    // Row t does not move in this loop (entries only leave it).
    const int32_t *tidx = f->urow_idx + f->urow_beg[t];
    double *tval = f->urow_val + f->urow_beg[t];
    for (int e = f->urow_len[t] - 1; e >= 0; --e) {
      int k = tidx[e];
      if (!mark[k]) continue;
      mark[k] = 0;
      ++met;
      double w = tval[e] - pval[k] * l;
      if (std::fabs(w) <= eps) {
        remove_from_row(f, t, e);
        // t leaves column k (it is in the active part, as is the last entry).
        int cbeg = f->ucol_beg[k];
        int cend = cbeg + f->ucol_len[k];
        int q = cend - f->ucol_act[k];
        while (q < cend && f->ucol_idx[q] != t) ++q;
        if (q == cend) {
          f->stat = 3;
          slu_ptoc(f, 14);
          return 3;
        }
        f->ucol_idx[q] = f->ucol_idx[cend - 1];
        f->ucol_len[k]--;
        f->ucol_act[k]--;
      } else {
        tval[e] = w;
      }
    }
  }
  const int rlen = f->urow_len[r];
  int g = rlen - met;
  if (f->urow_cap[t] < f->urow_len[t] + g) {
    // Some spare room, so that a row that keeps growing is not moved at
    // every update.
    int64_t need = static_cast<int64_t>(f->urow_len[t]) + g;
    if (slu_resize_ut(f, t, need + need / 2 + 4) != 0) {
      slu_ptoc(f, 14);
      return 2;
    }
  }
  {
    const int32_t *ridx = f->urow_idx + f->urow_beg[r];
    for (int e = 0; e < rlen; ++e) {
      int k = ridx[e];
      if (!mark[k]) {
        mark[k] = 1;
        continue;
      }
      double fill = -pval[k] * l;
      if (std::fabs(fill) <= eps) continue;
      int q = f->urow_beg[t] + f->urow_len[t]++;
      f->urow_idx[q] = k;
      f->urow_val[q] = fill;
      if (f->ucol_len[k] >= f->ucol_cap[k]) {
        int64_t need = static_cast<int64_t>(f->ucol_len[k]) + f->ucol_len[k] / 2 + 4;
        if (slu_resize_uu(f, k, need) != 0) {
          slu_ptoc(f, 14);
          return 2;
        }
      }
      f->ucol_idx[f->ucol_beg[k] + f->ucol_len[k]++] = t;
      f->ucol_act[k]++;
    }
  }
  drop_candidate(f, t);
  row_to_bucket(f, t);
  f->rowmax[t] = -1.0;
  slu_ptoc(f, 14);
  return 0;
}

int slu_do_kern_row(SluFactor *f, int r, int off) {
  slu_ptic(f, 13);
  int b = f->urow_beg[r];
  int c = f->urow_idx[b + off];
  double v = f->urow_val[b + off];
  remove_from_row(f, r, off);
  slu_list_unlink(f->col_bnodes, c);
  slu_record_pivot(f, r, c, v, f->rank++);
  const int a = f->ucol_act[c];

  // Check first that r is active in c, so the eta gets exactly a-1 entries.
  {
    int end = f->ucol_beg[c] + f->ucol_len[c];
    int q = end - a;
    while (q < end && f->ucol_idx[q] != r) ++q;
    if (q == end) {
      f->stat = 3;
      slu_ptoc(f, 13);
      return 3;
    }
  }
  int s = 0;
  if (a >= 2 && slu_resize_ll(f, a - 1, r, &s) != 0) {
    slu_ptoc(f, 13);
    return 2;
  }
  b = f->urow_beg[r];
  const int rlen = f->urow_len[r];
  for (int e = 0; e < rlen; ++e) {
    int t = f->urow_idx[b + e];
    f->prow_mark[t] = 1;
    f->prow_val[t] = f->urow_val[b + e];
    slu_list_unlink(f->col_bnodes, t);
    if (!deactivate(f, t, r)) f->stat = 3;
  }
  int status = f->stat == 3 ? 3 : 0;
  if (status == 0 && a >= 2) {
    int w = s;
    // c's active part does not change while its rows are updated; only its
    // place in the column file may move when the file is packed.
    for (int q = 0; q < a; ++q) {
      int t = f->ucol_idx[f->ucol_beg[c] + f->ucol_len[c] - a + q];
      if (t == r) continue;
      if (slu_update_row(f, t, r, c, v, w++) != 0) {
        status = f->stat;
        break;
      }
    }
  }
  if (status == 2) {
    slu_ptoc(f, 13);
    return 2;
  }
  f->ucol_len[c] -= f->ucol_act[c];
  f->ucol_act[c] = 0;
  b = f->urow_beg[r];
  for (int e = 0; e < f->urow_len[r]; ++e) {
    int t = f->urow_idx[b + e];
    f->prow_val[t] = 0.0;
    f->prow_mark[t] = 0;
    col_to_bucket(f, t);
  }
  slu_ptoc(f, 13);
  return status;
}

int slu_pickz_pivotsbyrows(SluFactor *f, int j, int *row, int *off, int *cnt) {
  int r = f->row_bnodes.next[rb(f, j)];
  if (r == rb(f, j) || f->rowpos[r] != -5) return 0;
  double rmax = f->rowmax[r];
  if (rmax < 0) rmax = row_max(f, r);
  const double thr = rmax * f->eps_piv;
  const int b = f->urow_beg[r];
  int best = INT_MAX, bo = -1;
  for (int e = f->urow_len[r] - 1; e >= 0; --e) {
    int c = f->urow_idx[b + e];
    if (f->ucol_act[c] < best && f->colpos[c] == -5 && std::fabs(f->urow_val[b + e]) >= thr) {
      best = f->ucol_act[c];
      bo = e;
      if (best <= j) break;
    }
  }
  if (bo < 0) return 0;
  *row = r;
  *off = bo;
  *cnt = best;
  return 1;
}

int slu_pickz_pivotsbycols(SluFactor *f, int j, int *row, int *off, int *cnt) {
  int c = f->col_bnodes.next[cb(f, j)];
  if (c == cb(f, j) || f->colpos[c] != -5) return 0;
  const int end = f->ucol_beg[c] + f->ucol_len[c];
  const int first = end - f->ucol_act[c];
  int best = INT_MAX, br = -1, bo = -1;
  for (int q = end - 1; q >= first; --q) {
    int r = f->ucol_idx[q];
    if (f->rowpos[r] != -5 || f->urow_len[r] >= best) continue;
    double rmax = f->rowmax[r];
    if (!(rmax > 0)) rmax = row_max(f, r);
    int o = find_in_row(f, r, c);
    if (o < 0) continue;
    if (std::fabs(f->urow_val[f->urow_beg[r] + o]) >= rmax * f->eps_piv) {
      best = f->urow_len[r];
      br = r;
      bo = o;
      if (best <= j + 1) break;
    }
  }
  if (br < 0) return 0;
  *row = br;
  *off = bo;
  *cnt = best;
  return 1;
}

int slu_pickz_pivots(SluFactor *f) {
  const int m = f->n - f->rank;
  int limit = f->num_candits < m - 1 ? f->num_candits : m - 1;
  if (limit < 1) limit = 1;
  const int head = cand_head(f);
  SluList &L = f->row_bnodes;
  int found = 0;
  for (int j = 2; j <= m;) {
    int r, off, cnt;
    if (!slu_pickz_pivotsbyrows(f, j, &r, &off, &cnt) &&
        !slu_pickz_pivotsbycols(f, j, &r, &off, &cnt)) {
      ++j;
      continue;
    }
    int c = f->urow_idx[f->urow_beg[r] + off];
    slu_list_unlink(f->col_bnodes, c);
    int64_t cost64 = static_cast<int64_t>(j - 1) * (cnt - 1);
    int cost = cost64 > INT_MAX ? INT_MAX : static_cast<int>(cost64);
    int node = L.next[head];
    while (node != head && node != r && f->cand_cost[node] < cost) node = L.next[node];
    int old_col = f->cand_cost[r] >= 0 ? f->cand_col[r] : -1;
    if (node != r) {
      slu_list_unlink(L, r);
      slu_list_insert_before(L, node, r);
    }
    f->cand_off[r] = off;
    f->cand_cost[r] = cost;
    f->cand_col[r] = c;
    if (old_col >= 0 && old_col != c && f->colpos[old_col] == -5) col_to_bucket(f, old_col);
    if (++found >= limit) break;
  }
  return found;
}

int slu_piv_singleton_rows(SluFactor *f) {
  slu_ptic(f, 11);
  SluList &L = f->row_bnodes;
  const int head = rb(f, 1);
  while (L.prev[head] != head) {
    int r = L.prev[head];
    slu_list_unlink(L, r);
    if (f->urow_len[r] != 1) {
      row_to_bucket(f, r);
      if (f->urow_len[r] != 0) continue;
      f->stat = 1;
      continue;
    }
    const int b = f->urow_beg[r];
    int c = f->urow_idx[b];
    double v = f->urow_val[b];
    if (f->colpos[c] != -5 || v == 0.0) {
      f->urow_len[r] = 0;
      row_to_bucket(f, r);
      f->stat = 1;
      continue;
    }
    f->urow_len[r] = 0;
    slu_list_unlink(f->col_bnodes, c);
    slu_record_pivot(f, r, c, v, f->rank++);
    const int a = f->ucol_act[c];
    const int end = f->ucol_beg[c] + f->ucol_len[c];
    const int first = end - a;
    bool has_r = false;
    for (int q = first; q < end; ++q)
      if (f->ucol_idx[q] == r) has_r = true;
    if (!has_r) f->stat = 1;
    if (a > 1 && has_r) {
      int s;
      if (slu_resize_ll(f, a - 1, r, &s) != 0) {
        slu_ptoc(f, 11);
        return 2;
      }
      f->ucol_len[c] -= a;
      f->ucol_act[c] = 0;
      int w = s;
      for (int q = first; q < end; ++q) {
        int t = f->ucol_idx[q];
        if (t == r) continue;
        int o = find_in_row(f, t, c);
        if (o < 0) {
          f->stat = 1;
          continue;
        }
        double atc = f->urow_val[f->urow_beg[t] + o];
        remove_from_row(f, t, o);
        f->eta_idx[w] = t;
        f->eta_val[w] = atc / v;
        ++w;
        drop_candidate(f, t);
        row_to_bucket(f, t);
        f->rowmax[t] = -1.0;
      }
      f->eta_beg[f->num_eta] = w;
      f->eta_used = w;
    } else {
      f->ucol_len[c] -= a;
      f->ucol_act[c] = 0;
    }
  }
  slu_ptoc(f, 11);
  return 0;
}

int slu_piv_singleton_cols(SluFactor *f) {
  slu_ptic(f, 12);
  SluList &C = f->col_bnodes;
  const int head = cb(f, 1);
  while (C.prev[head] != head) {
    int c = C.prev[head];
    slu_list_unlink(C, c);
    if (f->ucol_act[c] != 1) {
      col_to_bucket(f, c);
      continue;
    }
    int end = f->ucol_beg[c] + f->ucol_len[c];
    int h = f->ucol_idx[end - 1];
    f->ucol_len[c]--;
    f->ucol_act[c] = 0;
    if (f->rowpos[h] != -5) {
      f->stat = 1;
      continue;
    }
    slu_list_unlink(f->row_bnodes, h);
    drop_candidate(f, h);
    int o = find_in_row(f, h, c);
    if (o < 0 || f->urow_val[f->urow_beg[h] + o] == 0.0) {
      f->stat = 1;
      continue;
    }
    double v = f->urow_val[f->urow_beg[h] + o];
    remove_from_row(f, h, o);
    const int b = f->urow_beg[h];
    for (int e = 0; e < f->urow_len[h]; ++e) {
      int k = f->urow_idx[b + e];
      if (!deactivate(f, k, h)) {
        f->stat = 1;
        continue;
      }
      col_to_bucket(f, k);
    }
    slu_record_pivot(f, h, c, v, f->rank++);
  }
  slu_ptoc(f, 12);
  return 0;
}

int slu_do_kern(SluFactor *f) {
  const int n = f->n;
  slu_ptic(f, 7);
  slu_init_lists(f);
  const int head = cand_head(f);
  SluList &R = f->row_bnodes;
  SluList &C = f->col_bnodes;
  while (f->rank < n - 1) {
    if (!slu_list_empty(R, rb(f, 1))) {
      if (slu_piv_singleton_rows(f) == 2 || f->stat == 2) {
        slu_ptoc(f, 7);
        return 2;
      }
    } else if (!slu_list_empty(C, cb(f, 1))) {
      slu_piv_singleton_cols(f);
    } else {
      // The candidate list is empty here: every search pivots all its
      // candidates or returns them to their count lists.
      slu_ptic(f, 10);
      int found = slu_pickz_pivots(f);
      slu_ptoc(f, 10);
      if (found == 0) {
        f->stat = 1;
        break;
      }
      while (R.next[head] != head) {
        int r = R.next[head];
        slu_list_unlink(R, r);
        f->cand_cost[r] = -1;
        int st = slu_do_kern_row(f, r, f->cand_off[r]);
        if (st == 2 || st == 3) {
          f->stat = st;
          slu_ptoc(f, 7);
          return st;
        }
      }
    }
  }
  if (!slu_list_empty(R, rb(f, 0)) || !slu_list_empty(C, cb(f, 0))) f->stat = 1;
  if (f->rank == n - 1) {
    if (slu_list_empty(R, rb(f, 1)) || slu_list_empty(C, cb(f, 1))) {
      f->stat = 1;
    } else {
      int r = R.next[rb(f, 1)];
      int c = C.next[cb(f, 1)];
      int b = f->urow_beg[r];
      if (f->urow_len[r] < 1 || f->urow_idx[b] != c || f->urow_val[b] == 0.0) {
        f->stat = 1;
      } else {
        slu_list_unlink(R, r);
        slu_list_unlink(C, c);
        double v = f->urow_val[b];
        f->urow_len[r] = 0;
        f->ucol_len[c]--;
        f->ucol_act[c] = 0;
        slu_record_pivot(f, r, c, v, n - 1);
        f->rank++;
      }
    }
  }
  if (f->stat == 1) {
    int nr = 0, nc = 0;
    for (int i = 0; i < n; ++i)
      if (f->rowpos[i] < 0) f->sing_rows[nr++] = i;
    for (int j = 0; j < n; ++j)
      if (f->colpos[j] < 0) f->sing_cols[nc++] = j;
    f->num_sing_rows = nr;
    f->num_sing = nc;
    if (nr == 0 && nc == 0) f->stat = 0;
  }
  slu_ptoc(f, 7);
  return f->stat;
}
