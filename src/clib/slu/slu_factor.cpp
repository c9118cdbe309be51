// Sparse LU factorisation: slu_do_factor runs factorisation attempts with a
// growth test and a schedule of stricter relative pivot tolerances; one
// attempt (slu_refactor) loads the matrix pivoting single-entry columns at
// once, propagates column singletons, pivots row singletons, hands the rest
// to the Markowitz kernel (slu_kernel.cpp) and builds the row copy of L and
// the column copy of U that the solves and updates need.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clib/slu/slu_internal.h"

namespace {

// Next relative pivot tolerance of the table schedule.
double next_tol(double x) {
  static const double table[] = {0.01, 0.1, 0.25, 0.35, 0.5, 0.7};
  for (double t : table)
    if (t > x) return t;
  return 0.85;
}

// Next tolerance of the adaptive schedule.
double next4_tol(double x) {
  if (x < 0.1) return 10.0 * x;
  if (x < 0.9) return (1.0 + x) / 2.0;
  if (x < 0.999) return 0.99999;
  return x;
}

// Fetches column j of the id list. Entries with an exact zero value, a NaN
// or a row index out of range are not part of the matrix; valid() tells.
int fetch_column(SluFactor *f, int j, int **ind, double **val) {
  *ind = nullptr;
  *val = nullptr;
  int cnt = f->fetch ? f->fetch(f->user_data, f->col_ids[j], ind, val) : 0;
  if (cnt <= 0 || !*ind || !*val) return 0;
  return cnt;
}

inline bool valid(const SluFactor *f, int r, double v) {
  return r >= 0 && r < f->n && v != 0.0 && !std::isnan(v);
}

int count_valid(const SluFactor *f, const int *ind, const double *val, int cnt) {
  int k = 0;
  for (int e = 0; e < cnt; ++e)
    if (valid(f, ind[e], val[e])) ++k;
  return k;
}

SluFactor *create_factor(SluHandle *h) {
  SluFactor *f = static_cast<SluFactor *>(calloc(1, sizeof(SluFactor)));
  if (!f) return nullptr;
  f->owner = h;
  f->n = h->n;
  f->stat = SLU_NOFACTOR;
  f->amax = f->umax = 1.0;
  f->dinv_max = 0.0;
  f->dinv_min = 1e30;
  f->urow_size = f->ucol_size = f->eta_size = 500;
  int64_t cap = static_cast<int64_t>(h->n) + (h->max_updates > 0 ? h->max_updates : 0) + 2;
  if (cap > INT32_MAX / 2) {
    free(f);
    return nullptr;
  }
  f->eta_cap = static_cast<int32_t>(cap);
  f->row_grow = 5;
  f->col_grow = 5;
  f->lu_grow = 1;
  f->user_data = h->user_data;
  f->fetch = h->fetch;
  f->upd_scale = 1.0;
  if (slu_alloc_inv(f) != 0) {
    slu_dealloc_inv(f);
    return nullptr;
  }
  return f;
}

void remove_from_row(SluFactor *f, int r, int pos) {
  int b = f->urow_beg[r];
  int last = b + --f->urow_len[r];
  f->urow_idx[b + pos] = f->urow_idx[last];
  f->urow_val[b + pos] = f->urow_val[last];
}

// Offset of column c in row r's segment, or -1.
int find_in_row(const SluFactor *f, int r, int c) {
  const int32_t *idx = f->urow_idx + f->urow_beg[r];
  for (int k = f->urow_len[r] - 1; k >= 0; --k)
    if (idx[k] == c) return k;
  return -1;
}

}  // namespace

void slu_record_pivot(SluFactor *f, int r, int c, double v, int p) {
  f->rowperm[p] = r;
  f->colperm[p] = c;
  f->rowpos[r] = p;
  f->colpos[c] = p;
  double d = 1.0 / v;
  f->dinv[r] = d;
  double a = std::fabs(d);
  if (a > f->umax) f->umax = a;
  if (a > f->dinv_max) f->dinv_max = a;
  if (a < f->dinv_min) f->dinv_min = a;
}

int slu_init_factor(SluFactor *f) {
  SluHandle *h = f->owner;
  const int n = f->n;
  f->profile_level = h->profile_level;
  slu_ptic(f, 4);
  f->eta_beg[0] = 0;
  f->eta_used = 0;
  f->rank = f->stat = 0;
  f->num_sing = f->num_sing_rows = f->num_dead_cols = f->num_dead_rows = 0;
  f->num_leta = f->num_eta = 0;
  for (int i = 0; i < n; ++i) f->rowpos[i] = f->rowperm[i] = f->colpos[i] = f->colperm[i] = -5;
  memset(f->urow_len, 0, sizeof(int32_t) * (n + 1));
  memset(f->urow_cap, 0, sizeof(int32_t) * (n + 1));
  f->urow_beg[0] = 0;

  slu_ptic(f, 15);
  int64_t total = 0;
  for (int j = 0; j < n; ++j) {
    int *ind;
    double *val;
    int raw = fetch_column(f, j, &ind, &val);
    int cnt = count_valid(f, ind, val, raw);
    if (cnt >= 2) {
      for (int e = 0; e < raw; ++e)
        if (valid(f, ind[e], val[e])) f->urow_cap[ind[e]]++;
      total += cnt;
    } else if (cnt == 0) {
      f->stat = 1;
    }
  }
  slu_ptoc(f, 15);
  if (slu_resize_lu(f, total) != 0) {
    slu_ptoc(f, 4);
    return 2;
  }

  slu_ptic(f, 18);
  int32_t acc = 0;
  for (int i = 0; i < n; ++i) {
    f->urow_beg[i] = acc;
    acc += f->urow_cap[i];
  }
  for (int i = 0; i <= n; ++i) {
    int nx = i == n ? 0 : i + 1, pv = i == 0 ? n : i - 1;
    if (n == 0) nx = pv = n;
    f->row_nodes.next[i] = f->col_nodes.next[i] = nx;
    f->row_nodes.prev[i] = f->col_nodes.prev[i] = pv;
  }
  f->urow_used = static_cast<int32_t>(total);
  slu_ptoc(f, 18);

  slu_ptic(f, 16);
  f->amax = 0.0;
  f->rank = 0;
  int32_t k = 0;
  for (int j = 0; j < n; ++j) {
    int *ind;
    double *val;
    int raw = fetch_column(f, j, &ind, &val);
    int cnt = count_valid(f, ind, val, raw);
    f->ucol_beg[j] = k;
    if (cnt >= 2) {
      if (static_cast<int64_t>(k) + cnt > f->ucol_size) {  // fetch changed its answer
        f->stat = 3;
        break;
      }
      int w = 0;
      for (int e = 0; e < raw; ++e) {
        int r = ind[e];
        double v = val[e];
        if (!valid(f, r, v)) continue;
        if (w >= cnt || f->urow_len[r] >= f->urow_cap[r]) {
          f->stat = 3;
          slu_ptoc(f, 16);
          slu_ptoc(f, 4);
          return 3;
        }
        f->ucol_idx[k + w++] = r;
        int p = f->urow_beg[r] + f->urow_len[r]++;
        f->urow_idx[p] = j;
        f->urow_val[p] = v;
        double a = std::fabs(v);
        if (a > f->amax) f->amax = a;
      }
      f->ucol_cap[j] = f->ucol_len[j] = f->ucol_act[j] = cnt;
      k += cnt;
    } else if (cnt == 1) {
      f->ucol_cap[j] = f->ucol_len[j] = f->ucol_act[j] = 0;
      int e = 0;
      while (!valid(f, ind[e], val[e])) ++e;
      int r = ind[e];
      if (f->rowpos[r] == -5) {
        double a = std::fabs(val[e]);
        if (a > f->amax) f->amax = a;
        slu_record_pivot(f, r, j, val[e], f->rank++);
      } else {
        f->stat = 1;
        f->colpos[j] = -2;
      }
    } else {
      f->ucol_cap[j] = f->ucol_len[j] = f->ucol_act[j] = 0;
      f->stat = 1;
      f->colpos[j] = -3;
    }
  }
  f->ucol_used = k;
  slu_ptoc(f, 16);
  slu_ptoc(f, 4);
  return f->stat == 3 ? 3 : 0;
}

int slu_rem_singleton_cols(SluFactor *f) {
  slu_ptic(f, 5);
  for (int i = 0; i < f->rank; ++i) {
    int r = f->rowperm[i];
    const int rb = f->urow_beg[r];
    for (int e = 0; e < f->urow_len[r]; ++e) {
      int c = f->urow_idx[rb + e];
      int act = f->ucol_act[c];
      int end = f->ucol_beg[c] + f->ucol_len[c];
      int first = end - act;
      int q = -1;
      for (int t = first; t < end; ++t)
        if (f->ucol_idx[t] == r) {
          q = t;
          break;
        }
      if (act == 0 || q < 0) {
        f->stat = 1;
        f->colpos[c] = -3;
        continue;
      }
      f->ucol_idx[q] = f->ucol_idx[first];
      f->ucol_idx[first] = r;
      act = --f->ucol_act[c];
      if (act == 1) {
        int hrow = f->ucol_idx[end - 1];
        f->ucol_len[c]--;
        f->ucol_act[c] = 0;
        if (f->rowpos[hrow] == -5) {
          int off = find_in_row(f, hrow, c);
          if (off < 0 || f->urow_val[f->urow_beg[hrow] + off] == 0.0) {
            f->stat = 1;
            f->rowpos[hrow] = -3;
          } else {
            double v = f->urow_val[f->urow_beg[hrow] + off];
            remove_from_row(f, hrow, off);
            slu_record_pivot(f, hrow, c, v, f->rank++);
          }
        } else {
          f->stat = 1;
          f->colpos[c] = -2;
        }
      } else if (act == 0) {
        f->stat = 1;
        f->colpos[c] = -3;
      }
    }
  }
  slu_ptoc(f, 5);
  return 0;
}

int slu_rem_singleton_rows(SluFactor *f) {
  const int n = f->n;
  slu_ptic(f, 6);
  const int old = f->rank;
  for (int i = 0; i < n; ++i)
    if (f->rowpos[i] == -5 && f->urow_len[i] == 1) {
      f->rowperm[f->rank] = i;
      f->rowpos[i] = f->rank++;
    }
  int p = old;
  while (p < f->rank) {
    int r = f->rowperm[p];
    if (f->urow_len[r] != 1) {
      // The row lost its entry while queued: it stays without a position.
      if (f->urow_len[r] == 0 && f->rowpos[r] != -4) f->rowpos[r] = -4;
      else if (f->urow_len[r] != 0) f->rowpos[r] = -5;
      int last = --f->rank;
      if (last != p) {
        f->rowperm[p] = f->rowperm[last];
        f->rowpos[f->rowperm[p]] = p;
      }
      f->rowperm[last] = -5;
      continue;
    }
    int b = f->urow_beg[r];
    int c = f->urow_idx[b];
    double v = f->urow_val[b];
    if (f->colpos[c] != -5 || v == 0.0) {
      f->urow_len[r] = 0;
      f->rowpos[r] = -5;
      int last = --f->rank;
      if (last != p) {
        f->rowperm[p] = f->rowperm[last];
        f->rowpos[f->rowperm[p]] = p;
      }
      f->rowperm[last] = -5;
      continue;
    }
    f->urow_len[r] = 0;
    slu_record_pivot(f, r, c, v, p);
    int a = f->ucol_act[c];
    int s;
    if (slu_resize_ll(f, a > 0 ? a - 1 : 0, r, &s) != 0) {
      slu_ptoc(f, 6);
      return 2;
    }
    int end = f->ucol_beg[c] + f->ucol_len[c];
    int first = end - a;
    f->ucol_len[c] -= a;
    f->ucol_act[c] = 0;
    bool found = false;
    for (int q = first; q < end; ++q)
      if (f->ucol_idx[q] == r) found = true;
    int w = s;
    if (!found) {
      f->stat = 1;
    } else {
      for (int q = first; q < end; ++q) {
        int t = f->ucol_idx[q];
        if (t == r) continue;
        int off = find_in_row(f, t, c);
        if (off < 0) {
          f->stat = 1;
          f->rowpos[t] = -3;
          continue;
        }
        double atc = f->urow_val[f->urow_beg[t] + off];
        remove_from_row(f, t, off);
        f->eta_idx[w] = t;
        f->eta_val[w] = atc / v;
        ++w;
        if (f->urow_len[t] == 1 && f->rowpos[t] == -5) {
          f->rowperm[f->rank] = t;
          f->rowpos[t] = f->rank++;
        } else if (f->urow_len[t] == 0) {
          f->stat = 1;
          f->rowpos[t] = -4;
        }
      }
    }
    f->eta_beg[f->num_eta] = w;
    f->eta_used = w;
    ++p;
  }
  slu_ptoc(f, 6);
  return 0;
}

int slu_build_lt(SluFactor *f) {
  const int n = f->n;
  slu_ptic(f, 8);
  f->lt_nrows = 0;
  f->num_leta = f->num_eta;
  int64_t total = f->eta_beg[f->num_eta];
  if (slu_resize_lt(f, total) != 0) {
    f->lnonz = 0;
    slu_ptoc(f, 8);
    return 2;
  }
  memcpy(f->rowperm_lt, f->rowperm, sizeof(int32_t) * n);
  memcpy(f->rowpos_lt, f->rowpos, sizeof(int32_t) * n);
  int32_t *beg = f->lt_beg;
  memset(beg, 0, sizeof(int32_t) * (n + 1));
  for (int64_t e = 0; e < total; ++e) beg[f->eta_idx[e] + 1]++;
  for (int i = 0; i < n; ++i) beg[i + 1] += beg[i];
  if (beg[n] != total) {
    f->stat = 3;
    slu_ptoc(f, 8);
    return 3;
  }
  // Place entries using beg[i] as a cursor, then shift the starts back.
  for (int k = 0; k < f->num_eta; ++k) {
    int p = f->eta_piv[k];
    for (int e = f->eta_beg[k]; e < f->eta_beg[k + 1]; ++e) {
      int i = f->eta_idx[e];
      int q = beg[i]++;
      f->lt_idx[q] = p;
      f->lt_val[q] = f->eta_val[e];
    }
  }
  for (int i = n; i > 0; --i) beg[i] = beg[i - 1];
  beg[0] = 0;
  int nr = 0;
  for (int pos = 0; pos < n; ++pos) {
    const int r = f->rowperm_lt[pos];
    if (beg[r + 1] > beg[r]) f->lt_rows[nr++] = r;
  }
  f->lt_nrows = nr;
  for (int i = 0; i < n; ++i) f->leta_of_row[i] = -1;
  for (int k = 0; k < f->num_leta; ++k)
    if (f->eta_beg[k + 1] > f->eta_beg[k]) f->leta_of_row[f->eta_piv[k]] = k;
  f->lnonz = static_cast<int32_t>(total);
  slu_ptoc(f, 8);
  return 0;
}

int slu_refactor(SluFactor *f) {
  const int n = f->n;
  f->dinv_max = 0.0;
  f->dinv_min = 1e30;
  if (slu_init_factor(f) != 0) return f->stat;
  if (slu_rem_singleton_cols(f) != 0 || f->stat == 2) return f->stat;
  if (slu_rem_singleton_rows(f) != 0 || f->stat == 2) return f->stat;
  if (f->rank < n) {
    slu_do_kern(f);
    if (f->stat != 0) return f->stat;
  }
  if (f->stat != 0) return f->stat;
  if (slu_build_lt(f) != 0) return f->stat;

  slu_ptic(f, 9);
  if (slu_resize_uv(f) != 0) {
    slu_ptoc(f, 9);
    return f->stat;
  }
  f->umax = 0.0;
  int64_t cnt = 0;
  for (int r = n - 1; r >= 0; --r) {
    const int b = f->urow_beg[r], l = f->urow_len[r];
    for (int e = 0; e < l; ++e) {
      int c = f->urow_idx[b + e];
      double v = f->urow_val[b + e];
      if (f->ucol_len[c] >= f->ucol_cap[c]) {
        f->stat = 3;
        slu_ptoc(f, 9);
        return 3;
      }
      int q = f->ucol_beg[c] + f->ucol_len[c]++;
      f->ucol_idx[q] = r;
      f->ucol_val[q] = v;
      double a = std::fabs(v);
      if (a > f->umax) f->umax = a;
    }
    cnt += l;
  }
  f->unonz = static_cast<int32_t>(n + cnt);
  slu_ptoc(f, 9);
  return f->stat;
}

int slu_do_factor(SluHandle *h, const int *col_ids) {
  if (!h) return SLU_ERR_NOHANDLE;
  if (!h->factor) {
    if (h->n <= 0) return SLU_NOFACTOR;
    h->factor = create_factor(h);
    if (!h->factor) return 2;
  } else if (h->n <= 0) {
    h->factor->stat = SLU_NOFACTOR;
    return SLU_NOFACTOR;
  }
  SluFactor *f = h->factor;
  const int n = f->n;
  if (!col_ids) {
    f->stat = 3;
    return 3;
  }
  memcpy(f->col_ids, col_ids, sizeof(int32_t) * n);
  f->eps_nonz = h->eps_nonz;
  f->eps_diag = h->eps_diag;
  f->eps_piv = h->eps_pivrel;
  f->spvtol_update = h->spvtol_update;
  f->spvtol_ftran = h->spvtol_ftran;
  f->num_candits = h->num_candits;
  f->update_type = h->update_type;
  f->fetch = h->fetch;
  f->user_data = h->user_data;
  h->min_rcond = h->ini_rcond;
  double rcond0 = slu_get_rcond(h);
  slu_list_clear(f->row_nodes, n);
  slu_list_clear(f->col_nodes, n);
  f->num_eta = f->num_leta = 0;
  const bool logit = h->logback && h->print_level > 0;
  const bool adaptive = (h->mode & 4) != 0;
  if (logit)
    slu_log(h, "\nLI: i:%06d, min_rcond:%e, rcond_est:%e, eps_pivcur:%e, eps_pivrel:%e", h->iter,
            h->min_rcond, rcond0, h->eps_pivcur, h->eps_pivrel);
  if (adaptive && rcond0 > 2.0 * h->min_rcond) {
    double x = next4_tol(h->eps_pivrel);
    while (x < h->eps_pivcur) {
      double y = next4_tol(x);
      if (!(y > x)) break;
      x = y;
    }
    h->eps_pivcur = x;
    h->min_rcond = 2.0 * h->ini_rcond;
  }
  if (logit)
    slu_log(h,
            "\nL0: i:%06d, min_rcond:%e, rcond_est:%e, eps_pivcur:%e, eps_pivrel:%e, tot:%d, "
            "ok:%d, stab:%d",
            h->iter, h->min_rcond, rcond0, h->eps_pivcur, h->eps_pivrel, h->num_factor, h->num_ok,
            h->num_stable);
  f->urow_beg[n] = f->urow_cap[n] = f->urow_len[n] = 0;
  f->ucol_beg[n] = f->ucol_cap[n] = f->ucol_len[n] = 0;
  h->num_tries = 0;
  for (;;) {
    f->stat = 0;
    f->eps_piv = h->eps_pivcur;
    slu_refactor(f);
    double rcond = slu_get_rcond(h);
    double c1 = slu_get_condest1(h);
    double c4 = slu_get_condest4(h);
    h->num_factor++;
    h->num_tries++;
    if (f->stat == 2) return 2;
    if (f->stat == 0) h->num_ok++;
    if (logit)
      slu_log(h,
              "\nL%d: i:%06d, min_rcond:%e, rcond_est:%e, eps_pivcur:%e, eps_pivrel:%e, umax:%e, "
              "rank:%d, stat:%d, cond{4,1}=%g,%e",
              h->num_tries, h->iter, h->min_rcond, rcond, h->eps_pivcur, h->eps_pivrel, f->umax,
              f->rank, f->stat, c4, c1);
    const char *tail_fmt =
        "\nL%d: i:%06d, min_rcond:%e, rcond_est:%e, eps_pivcur:%e, eps_pivrel:%e, umax:%e, "
        "stat:%d (%s)";
    if (f->num_dead_cols + f->num_dead_rows > 0 || f->num_sing + f->num_sing_rows > 0) {
      if (logit)
        slu_log(h, tail_fmt, h->num_tries, h->iter, h->min_rcond, rcond, h->eps_pivcur,
                h->eps_pivrel, f->umax, f->stat, "END");
      break;
    }
    if (rcond >= h->min_rcond) {
      h->num_stable++;
      if (logit)
        slu_log(h, tail_fmt, h->num_tries, h->iter, h->min_rcond, rcond, h->eps_pivcur,
                h->eps_pivrel, f->umax, f->stat, "OK");
      break;
    }
    double old = h->eps_pivcur;
    double y = adaptive ? next4_tol(old) : next_tol(old);
    h->eps_pivcur = y;
    if (y == old) {
      if (logit)
        slu_log(h, tail_fmt, h->num_tries, h->iter, h->min_rcond, rcond, h->eps_pivcur,
                h->eps_pivrel, f->umax, f->stat, "END");
      break;
    }
    h->eps_pivrel = y;
    if (adaptive && h->min_rcond > h->ini_rcond) h->min_rcond *= 0.5;
    if (logit) {
      slu_log(h, tail_fmt, h->num_tries, h->iter, h->min_rcond, rcond, y, y, f->umax, f->stat,
              "LOOP");
      if (h->min_rcond < 1e-8) {
        slu_log(h, " WARNING: min_rcond too small");
        h->min_rcond = 1e-8;
      }
    }
  }
  if (f->stat == 0) h->num_updates = 0;
  return f->stat;
}
