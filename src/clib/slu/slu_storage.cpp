// Storage of the sparse LU factor record: allocation of its fixed arrays and
// of its three growable files (rows, columns, etas), room for a row or a
// column segment by relocation to the end of its file with packing and
// growth, opening of etas, the row copy of L and the column copy of U (the
// index heaps of the sparse solves are inline in slu.h). Every size is
// computed in 64 bits; a size beyond the 32-bit index range of the files is
// treated as out of memory (status 2).
#include <climits>
#include <cstdlib>
#include <cstring>

#include "clib/slu/slu_internal.h"

namespace {

constexpr int64_t kMaxFile = INT32_MAX - 16;

template <class T>
int grow_array(T **p, int64_t n) {
  if (n < 1) n = 1;
  if (n > kMaxFile) return 2;
  T *q = static_cast<T *>(realloc(*p, static_cast<size_t>(n) * sizeof(T)));
  if (!q) return 2;
  *p = q;
  return 0;
}

template <class T>
int new_array(T **p, int64_t n, bool zero) {
  if (n < 1) n = 1;
  if (n > kMaxFile) return 2;
  T *q = static_cast<T *>(zero ? calloc(static_cast<size_t>(n), sizeof(T))
                               : malloc(static_cast<size_t>(n) * sizeof(T)));
  if (!q) return 2;
  *p = q;
  return 0;
}

int fail(SluFactor *f) {
  f->stat = 2;
  return 2;
}

void list_append(SluList &l, int head, int i) {
  int last = l.prev[head];
  l.next[last] = i;
  l.prev[i] = last;
  l.next[i] = head;
  l.prev[head] = i;
}

// One growable file: the row file or the column file.
struct File {
  int32_t *&idx;
  double *&val;
  int32_t *beg, *cap, *len;
  int32_t &size, &used;
  SluList &order;
  int32_t grow;
  bool with_vals;
};

File row_file(SluFactor *f) {
  return File{f->urow_idx, f->urow_val, f->urow_beg, f->urow_cap, f->urow_len, f->urow_size,
              f->urow_used, f->row_nodes, f->row_grow, true};
}

File col_file(SluFactor *f, bool with_vals) {
  return File{f->ucol_idx, f->ucol_val, f->ucol_beg, f->ucol_cap, f->ucol_len, f->ucol_size,
              f->ucol_used, f->col_nodes, f->col_grow, with_vals};
}

void pack_file(SluFactor *f, File &fl) {
  const int n = f->n;
  int32_t pos = 0;
  for (int i = fl.order.next[n]; i != n; i = fl.order.next[i]) {
    int32_t b = fl.beg[i], l = fl.len[i];
    if (b != pos && l > 0) {
      memmove(fl.idx + pos, fl.idx + b, sizeof(int32_t) * l);
      if (fl.with_vals) memmove(fl.val + pos, fl.val + b, sizeof(double) * l);
    }
    fl.beg[i] = pos;
    fl.cap[i] = l;
    pos += l;
  }
  fl.used = pos;
  fl.cap[n] = 0;
}

// Packs the file and grows it to need + grow * used when it is shorter.
int pack_and_grow(SluFactor *f, File &fl, int64_t need) {
  pack_file(f, fl);
  int64_t want = need + static_cast<int64_t>(fl.grow) * fl.used;
  if (fl.size < want) {
    if (want > kMaxFile) return fail(f);
    if (grow_array(&fl.idx, want)) return fail(f);
    if (fl.with_vals && grow_array(&fl.val, want)) return fail(f);
    fl.size = static_cast<int32_t>(want);
  }
  return 0;
}

int resize_segment(SluFactor *f, File &fl, int i, int64_t need) {
  const int n = f->n;
  if (need <= fl.cap[i]) return 0;
  if (need > kMaxFile) return fail(f);
  if (fl.order.prev[n] == i) {
    int64_t extra = need - fl.cap[i];
    if (static_cast<int64_t>(fl.size) - fl.used < extra) {
      if (pack_and_grow(f, fl, need)) return 2;
    }
    fl.cap[i] = static_cast<int32_t>(need);
    fl.used = fl.beg[i] + static_cast<int32_t>(need);
    return 0;
  }
  if (static_cast<int64_t>(fl.size) - fl.used < need) {
    if (pack_and_grow(f, fl, need)) return 2;
    if (static_cast<int64_t>(fl.size) - fl.used < need) return fail(f);
  }
  int32_t nb = fl.used, ob = fl.beg[i], l = fl.len[i];
  if (l > 0) {
    memcpy(fl.idx + nb, fl.idx + ob, sizeof(int32_t) * l);
    if (fl.with_vals) memcpy(fl.val + nb, fl.val + ob, sizeof(double) * l);
  }
  int pv = fl.order.prev[i];
  fl.cap[pv == n ? n : pv] += fl.cap[i];
  slu_list_unlink(fl.order, i);
  list_append(fl.order, n, i);
  fl.beg[i] = nb;
  fl.cap[i] = static_cast<int32_t>(need);
  fl.used = nb + static_cast<int32_t>(need);
  return 0;
}

}  // namespace

int slu_alloc_inv(SluFactor *f) {
  const int64_t n = f->n;
  bool bad = false;
  auto ia = [&](int32_t **p, int64_t m, bool zero) {
    if (!bad && new_array(p, m, zero)) bad = true;
  };
  auto da = [&](double **p, int64_t m, bool zero) {
    if (!bad && new_array(p, m, zero)) bad = true;
  };
  ia(&f->rowpos, n, false);
  ia(&f->rowperm, n, false);
  ia(&f->colpos, n, false);
  ia(&f->colperm, n, false);
  ia(&f->rowperm_lt, n, false);
  ia(&f->rowpos_lt, n, false);
  ia(&f->sing_rows, n, false);
  ia(&f->sing_cols, n, false);
  ia(&f->urow_beg, n + 1, true);
  ia(&f->urow_len, n + 1, true);
  ia(&f->urow_cap, n + 1, true);
  ia(&f->ucol_beg, n + 1, true);
  ia(&f->ucol_len, n + 1, true);
  ia(&f->ucol_cap, n + 1, true);
  ia(&f->ucol_act, n + 1, true);
  ia(&f->lt_beg, n + 1, true);
  ia(&f->lt_rows, n, false);
  f->lt_nrows = 0;
  ia(&f->prow_mark, n, true);
  ia(&f->col_ids, n, true);
  ia(&f->leta_of_row, n, false);
  ia(&f->lheap, n + 1, false);
  ia(&f->ubits, 2 * ((n + 63) / 64) + 2, true);
  da(&f->dinv, n, true);
  da(&f->prow_val, n, true);
  da(&f->rowmax, n, true);
  ia(&f->row_nodes.next, n + 1, false);
  ia(&f->row_nodes.prev, n + 1, false);
  ia(&f->col_nodes.next, n + 1, false);
  ia(&f->col_nodes.prev, n + 1, false);
  ia(&f->row_bnodes.next, 2 * n + 2, false);
  ia(&f->row_bnodes.prev, 2 * n + 2, false);
  ia(&f->col_bnodes.next, 2 * n + 1, false);
  ia(&f->col_bnodes.prev, 2 * n + 1, false);
  ia(&f->cand_off, n, true);
  ia(&f->cand_cost, n, true);
  ia(&f->cand_col, n, true);
  ia(&f->eta_beg, f->eta_cap, true);
  ia(&f->eta_piv, f->eta_cap, true);
  ia(&f->eta_idx, f->eta_size, false);
  da(&f->eta_val, f->eta_size, false);
  ia(&f->urow_idx, f->urow_size, false);
  da(&f->urow_val, f->urow_size, false);
  ia(&f->ucol_idx, f->ucol_size, false);
  if (bad) return fail(f);
  for (int64_t i = 0; i <= n; ++i) {
    f->row_nodes.next[i] = f->row_nodes.prev[i] = static_cast<int32_t>(i);
    f->col_nodes.next[i] = f->col_nodes.prev[i] = static_cast<int32_t>(i);
  }
  for (int64_t i = 0; i < 2 * n + 2; ++i) f->row_bnodes.next[i] = f->row_bnodes.prev[i] = static_cast<int32_t>(i);
  for (int64_t i = 0; i < 2 * n + 1; ++i) f->col_bnodes.next[i] = f->col_bnodes.prev[i] = static_cast<int32_t>(i);
  return 0;
}

void slu_dealloc_inv(SluFactor *f) {
  if (!f) return;
  void *arrays[] = {f->rowpos, f->rowperm, f->colpos, f->colperm, f->rowperm_lt, f->rowpos_lt,
                    f->sing_rows, f->sing_cols, f->urow_beg, f->urow_len, f->urow_cap,
                    f->ucol_beg, f->ucol_len, f->ucol_cap, f->ucol_act, f->lt_beg, f->lt_rows, f->prow_mark,
                    f->col_ids, f->leta_of_row, f->lheap, f->ubits, f->dinv, f->prow_val, f->rowmax, f->row_nodes.next,
                    f->row_nodes.prev, f->col_nodes.next, f->col_nodes.prev,
                    f->row_bnodes.next, f->row_bnodes.prev, f->col_bnodes.next,
                    f->col_bnodes.prev, f->cand_off, f->cand_cost, f->cand_col, f->eta_beg, f->eta_piv,
                    f->eta_idx, f->eta_val, f->urow_idx, f->urow_val, f->ucol_idx, f->ucol_val,
                    f->lt_idx, f->lt_val};
  for (void *p : arrays) free(p);
  free(f);
}

int slu_resize_lu(SluFactor *f, int64_t total) {
  int64_t want = static_cast<int64_t>(f->row_grow) * total;
  if (want < 1) want = 1;
  if (f->urow_size < want) {
    if (grow_array(&f->urow_idx, want) || grow_array(&f->urow_val, want)) return fail(f);
    f->urow_size = static_cast<int32_t>(want);
  }
  want = static_cast<int64_t>(f->col_grow) * total;
  if (want < 1) want = 1;
  if (f->ucol_size < want) {
    if (grow_array(&f->ucol_idx, want)) return fail(f);
    f->ucol_size = static_cast<int32_t>(want);
  }
  want = static_cast<int64_t>(f->lu_grow) * total;
  if (f->eta_size < want) {
    want += static_cast<int64_t>(0.2 * f->eta_size);
    if (grow_array(&f->eta_idx, want) || grow_array(&f->eta_val, want)) return fail(f);
    f->eta_size = static_cast<int32_t>(want);
  }
  return 0;
}

int slu_resize_ut(SluFactor *f, int row, int64_t need) {
  File fl = row_file(f);
  return resize_segment(f, fl, row, need);
}

int slu_resize_uu(SluFactor *f, int col, int64_t need) {
  File fl = col_file(f, false);
  return resize_segment(f, fl, col, need);
}

int slu_ft_resize_uu(SluFactor *f, int col, int64_t need) {
  File fl = col_file(f, true);
  return resize_segment(f, fl, col, need);
}

int slu_ft_pack_uu(SluFactor *f) {
  File fl = col_file(f, true);
  pack_file(f, fl);
  return 0;
}

int slu_resize_ll(SluFactor *f, int64_t room, int pivot, int *first) {
  if (f->num_eta + 1 >= f->eta_cap) {
    int64_t cap = static_cast<int64_t>(f->eta_cap) + 100;
    while (f->num_eta + 1 >= cap) cap += 100;
    if (grow_array(&f->eta_beg, cap) || grow_array(&f->eta_piv, cap)) return fail(f);
    f->eta_cap = static_cast<int32_t>(cap);
  }
  if (room < 0) room = 0;
  int64_t s = f->eta_beg[f->num_eta];
  if (static_cast<int64_t>(f->eta_size) - s < room) {
    int64_t want = s + room + static_cast<int64_t>(0.2 * f->eta_size);
    if (want > kMaxFile) return fail(f);
    if (grow_array(&f->eta_idx, want) || grow_array(&f->eta_val, want)) return fail(f);
    f->eta_size = static_cast<int32_t>(want);
  }
  f->eta_piv[f->num_eta] = pivot;
  f->eta_beg[f->num_eta + 1] = static_cast<int32_t>(s + room);
  f->num_eta++;
  f->eta_used = static_cast<int32_t>(s + room);
  *first = static_cast<int32_t>(s);
  return 0;
}

int slu_resize_lt(SluFactor *f, int64_t count) {
  if (count > kMaxFile) return fail(f);
  if (grow_array(&f->lt_idx, count) || grow_array(&f->lt_val, count)) return fail(f);
  f->lt_size = static_cast<int32_t>(count);
  return 0;
}

int slu_resize_uv(SluFactor *f) {
  if (grow_array(&f->ucol_val, f->ucol_size)) return fail(f);
  memset(f->ucol_len, 0, sizeof(int32_t) * f->n);
  return 0;
}
