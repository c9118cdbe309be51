// Sparse LU package: factorises a square sparse matrix fetched column by
// column through a callback, keeps the factors up to date under column
// replacements (Forrest-Tomlin or product-form updates) and solves with them,
// with dense or sparse right-hand sides and results. It is the default LU
// back end of the simplex (LU kind 4) and also inverts matrices for the
// sparse-matrix services. This header holds the handle, the factor record,
// the work vector shared with the simplex, and every entry point.
#pragma once

#include <cstdint>
#include <cstdio>

// Work vector of the simplex and the LU back ends. top: number of entries in
// sparse form (ind/val pair up), -1 when dense (val by position), 0 empty.
#ifndef VQ_SVEC_DEFINED
#define VQ_SVEC_DEFINED
struct svec {
  int top;
  int *ind;
  double *val;
  double *dense_view;  // where a backward solve in keep mode leaves its result
  int keep_input;      // output flag: keep the input, result behind dense_view
  int ndense;          // solves whose result came out dense
  int nsparse;         // solves whose result came out sparse
};
#endif

struct SluHandle;
struct SluFactor;

// Column fetch: returns the number of entries of column `col_id` and hands
// out its row indices and values (owned by the caller of slu_create).
typedef int (*SluFetch)(void *user_data, int col_id, int **ind, double **val);
// Log function: receives a finished text.
typedef void (*SluLogback)(SluHandle *h, const char *text, void *user_data);

struct SluProfile {
  double start;
  double total;
  int32_t calls;
  int32_t id;
  char name[256];
};

// Option ids.
enum {
  SLU_IPAR_NUM_CANDITS = 1000,
  SLU_IPAR_MAX_UPDATES = 1001,
  SLU_IPAR_PRINT_LEVEL = 1002,
  SLU_IPAR_UPDATE_TYPE = 1003,
  SLU_IPAR_USE_PIVCOL = 1004,
  SLU_IPAR_MEM_EXP = 1005,
  SLU_IPAR_MODE = 1007,
  SLU_IPAR_PROFILE_LEVEL = 1008,
  SLU_DPAR_EPS_DIAG = 1100,
  SLU_DPAR_EPS_NONZ = 1101,
  SLU_DPAR_EPS_PIVABS = 1102,
  SLU_DPAR_EPS_PIVREL = 1103,
  SLU_DPAR_INI_RCOND = 1104,
  SLU_DPAR_SPVTOL_UPDATE = 1105,
  SLU_DPAR_SPVTOL_FTRAN = 1106,
  SLU_DPAR_SPVTOL_BTRAN = 1107,
};

// Information ids.
enum {
  SLU_IINFO_ITER = 3001,
  SLU_IINFO_ITER2 = 3002,
  SLU_IINFO_UPD_FLAG = 3003,
  SLU_IINFO_NUM_OK = 3004,
  SLU_IINFO_NUM_STABLE = 3005,
  SLU_IINFO_NUM_FACTOR = 3006,
  SLU_IINFO_NUM_TRIES = 3007,
  SLU_DINFO_UPD_SCALE = 3101,
  SLU_DINFO_OK_RATIO = 3102,
  SLU_DINFO_STABLE_RATIO = 3103,
  SLU_DINFO_MEM_USED = 3104,
  SLU_DINFO_MEM_RESERVED = 3105,
  SLU_VINFO_OWN_SPIKE = 3201,
  SLU_VINFO_PIVCOL = 3202,
};

// Factor status values.
enum { SLU_OK = 0, SLU_SINGULAR = 1, SLU_NOMEM = 2, SLU_FAILED = 3, SLU_NOFACTOR = 5 };

// Return codes of the entry points.
enum {
  SLU_ERR_NOHANDLE = 2010,
  SLU_ERR_BADID = 2011,
  SLU_ERR_BADFORM = 2015,
  SLU_ERR_RANGE = 2024,
};

// Refactorisation advice of slu_get_wfact (the simplex's WFACT_* numbers).
enum { SLU_WFACT_NO = 0, SLU_WFACT_REFACT = 2, SLU_WFACT_DENSETA = 10 };

constexpr int SLU_NUM_PROFILES = 100;
constexpr int SLU_NUM_PROFILED = 19;

struct SluHandle {
  int32_t n;
  double eps_nonz, eps_diag, eps_pivrel, eps_pivabs, ini_rcond, eps_pivcur;
  double spvtol_update, spvtol_ftran, spvtol_btran, min_rcond;
  int32_t num_candits, update_type, print_level, max_updates, use_pivcol, mem_exp, mode,
      profile_level;
  int32_t pnonz, num_updates, iter, iter2, num_stable, num_ok, num_factor, num_tries;
  svec w_in, w_out, w_in2, w_out2, own_spike;
  svec *spike;
  SluFactor *factor;
  void *user_data;
  SluProfile prof[SLU_NUM_PROFILES];
  SluFetch fetch;
  SluLogback logback;
};

// Doubly linked list over index nodes: node i < n is row (column) i; the
// heads follow the n item nodes.
struct SluList {
  int32_t *next;
  int32_t *prev;
};

struct SluFactor {
  SluHandle *owner;
  int32_t n;
  int32_t profile_level;

  // Column file.
  int32_t *ucol_idx;
  int32_t *ucol_beg, *ucol_cap, *ucol_len;  // n+1 each
  int32_t ucol_size, ucol_used;
  double *ucol_val;
  // Row file.
  int32_t *urow_idx;
  int32_t *urow_beg, *urow_cap, *urow_len;  // n+1 each
  int32_t urow_size, urow_used;
  double *urow_val;
  // Row-wise copy of L.
  int32_t *lt_idx, *lt_beg;
  double *lt_val;
  int32_t lt_size;
  // Rows whose L^T row holds entries, in increasing position order: the
  // dense L^T pass walks these only (most rows of L are empty).
  int32_t *lt_rows;
  int32_t lt_nrows;
  // Eta file.
  int32_t *eta_idx, *eta_beg, *eta_piv;
  int32_t eta_size, eta_used, eta_cap;
  double *eta_val;
  int32_t num_leta, num_eta;
  // Rows and columns in the file order of their segments; head at index n.
  SluList row_nodes, col_nodes;

  int32_t stat;
  int32_t unonz, lnonz;
  double amax, umax, dinv_max, dinv_min;
  int32_t update_type;

  int32_t *colperm, *rowperm, *colpos, *rowpos, *rowpos_lt, *rowperm_lt;

  int32_t num_sing, num_dead_cols, num_sing_rows, num_dead_rows;
  int32_t *sing_rows, *sing_cols;

  // Count lists. Row list nodes: 0..n-1 rows, n+k head of row_bucket[k]
  // (k = 0..n), 2n+1 the candidate list head. Column list nodes: 0..n-1
  // columns, n+k head of col_bucket[k].
  SluList row_bnodes, col_bnodes;
  // Per row while it is a candidate: offset of the chosen entry in its
  // segment, Markowitz cost (-1 when not listed) and the chosen column.
  int32_t *cand_off, *cand_cost, *cand_col;

  double *dinv, *prow_val, *rowmax;
  int32_t *prow_mark, *ucol_act;

  int32_t *col_ids;
  int32_t rank;

  // For the hypersparse L stage: the L eta of each pivot row (-1: none or
  // empty) and a heap of positions.
  int32_t *leta_of_row, *lheap;
  // For the sparse forward U stage: one bit per position (64-bit words),
  // all clear between solves.
  int32_t *ubits;

  double eps_nonz, eps_diag, eps_piv, spvtol_update, spvtol_ftran;
  int32_t num_candits;

  double upd_scale;
  int32_t upd_flag;
  int32_t row_grow, col_grow, lu_grow;
  void *user_data;
  SluFetch fetch;
};

// ---- Handle, options, information (slu_api.cpp) ----
SluHandle *slu_create(int n, void *user_data, SluFetch fetch, int *error);
void slu_delete(SluHandle **h);
int slu_redim(SluHandle *h, int m);
int slu_set_ipar(SluHandle *h, int id, int value);
int slu_get_ipar(SluHandle *h, int id, int *value);
int slu_set_dpar(SluHandle *h, int id, double value);
int slu_get_dpar(SluHandle *h, int id, double *value);
int slu_get_iinfo(SluHandle *h, int id, int *value);
int slu_set_iinfo(SluHandle *h, int id, int value);
int slu_get_dinfo(SluHandle *h, int id, double *value);
int slu_set_dinfo(SluHandle *h, int id, double value);
int slu_set_vinfo(SluHandle *h, int id, svec *v);
int slu_set_logback(SluHandle *h, SluLogback logback, void *user_data);

int slu_do_factor(SluHandle *h, const int *col_ids);
int slu_update(SluHandle *h, int j);
int slu_do_ftran_sd(SluHandle *h, svec *in, svec *out, int save);
int slu_do_ftran_ss(SluHandle *h, svec *in, svec *out, int save);
int slu_do_ftran_ssss(SluHandle *h, svec *in1, svec *out1, svec *in2, svec *out2, int save);
int slu_do_btran_sd(SluHandle *h, svec *in, svec *out);
int slu_do_btran_ss(SluHandle *h, svec *in, svec *out);

int slu_get_rank(SluHandle *h);
int slu_get_lu_stat(SluHandle *h);
int slu_get_singular_cnt(SluHandle *h, int *cnt);
int slu_get_singular_idx(SluHandle *h, int *col, int *row, int k);
double slu_get_rcond(SluHandle *h);
double slu_get_condest1(SluHandle *h);
double slu_get_condest2(SluHandle *h);
double slu_get_condest4(SluHandle *h);
int slu_num_lnonz(SluHandle *h);
int slu_num_unonz(SluHandle *h);
int slu_num_pnonz(SluHandle *h);
int slu_eta_size(SluHandle *h);
int slu_num_spsize(SluHandle *h);
int slu_get_npcand(SluHandle *h);
int slu_get_wfact(SluHandle *h, int limit, int minimum);
int slu_lusp_len(SluHandle *h);
void slu_eta_roll(SluHandle *h);
void slu_reset_lusp(SluHandle *h);
void slu_disp_params(SluHandle *h);
int slu_print_fact(SluHandle *h, const char *path);
SluProfile *slu_profiles(SluHandle *h);
int slu_num_profiled(SluHandle *h);
double slu_cputime();
void slu_tic(SluHandle *h, int k);
void slu_toc(SluHandle *h, int k);

// ---- Factorisation (slu_factor.cpp) ----
int slu_refactor(SluFactor *f);
int slu_init_factor(SluFactor *f);
int slu_rem_singleton_cols(SluFactor *f);
int slu_rem_singleton_rows(SluFactor *f);
int slu_build_lt(SluFactor *f);
// Pivot record rule: (r, c) with value v at position p.
void slu_record_pivot(SluFactor *f, int r, int c, double v, int p);

// ---- Elimination kernel (slu_kernel.cpp) ----
int slu_do_kern(SluFactor *f);
void slu_init_lists(SluFactor *f);
int slu_pickz_pivots(SluFactor *f);
int slu_pickz_pivotsbyrows(SluFactor *f, int j, int *row, int *off, int *cnt);
int slu_pickz_pivotsbycols(SluFactor *f, int j, int *row, int *off, int *cnt);
int slu_do_kern_row(SluFactor *f, int r, int off);
int slu_update_row(SluFactor *f, int t, int r, int c, double p, int s);
int slu_piv_singleton_rows(SluFactor *f);
int slu_piv_singleton_cols(SluFactor *f);

// ---- Updates (slu_update.cpp) ----
int slu_ft_update(SluFactor *f, int j, double *sval, int count, int *sind);
int slu_ft_elim_spike(SluFactor *f, int c, int e, double *w, int count, int *heap);
void slu_ft_post_singular(SluFactor *f, double *w, int count, const int *ind);
int slu_eta_update_noc(SluFactor *f, int j, double *x, const int *ind, int count);
int slu_eta_update_nom(SluFactor *f, int j, double *x, const int *ind, int count);
int slu_eta_update(SluFactor *f, int j, double *x, const int *ind, int count);

// ---- Storage (slu_storage.cpp) ----
int slu_alloc_inv(SluFactor *f);
void slu_dealloc_inv(SluFactor *f);
int slu_resize_lu(SluFactor *f, int64_t total);
int slu_resize_ut(SluFactor *f, int row, int64_t need);
int slu_resize_uu(SluFactor *f, int col, int64_t need);
int slu_ft_resize_uu(SluFactor *f, int col, int64_t need);
int slu_ft_pack_uu(SluFactor *f);
int slu_resize_ll(SluFactor *f, int64_t room, int pivot, int *first);
int slu_resize_lt(SluFactor *f, int64_t count);
int slu_resize_uv(SluFactor *f);

// Index heaps of positions (keys) held in an int array with a count. They
// order the triangular stages of the sparse solves and the spike
// elimination, where they run once per touched entry, so they are inline.
// `before(a, b)` is true when a belongs above b.

// Pushes key; returns the slot it lands in.
template <class Before>
inline int slu_push_heap(int *heap, int *count, int key, Before before) {
  int i = (*count)++;
  while (i > 0) {
    int p = (i - 1) >> 1;
    if (!before(key, heap[p])) break;
    heap[i] = heap[p];
    i = p;
  }
  heap[i] = key;
  return i;
}

// Pops the root.
template <class Before>
inline int slu_pop_heap(int *heap, int *count, Before before) {
  int top = heap[0];
  int c = --(*count);
  if (c == 0) return top;
  int key = heap[c];
  int i = 0;
  for (;;) {
    int l = 2 * i + 1;
    if (l >= c) break;
    int ch = l;
    if (l + 1 < c && !before(heap[l], heap[l + 1])) ch = l + 1;
    if (!before(heap[ch], key)) break;
    heap[i] = heap[ch];
    i = ch;
  }
  heap[i] = key;
  return top;
}

inline constexpr auto slu_heap_max = [](int a, int b) { return a > b; };
inline constexpr auto slu_heap_min = [](int a, int b) { return a < b; };

inline void slu_push_maxh(int *heap, int *count, int key) {
  slu_push_heap(heap, count, key, slu_heap_max);
}
inline int slu_push_minh(int *heap, int *count, int key) {
  return slu_push_heap(heap, count, key, slu_heap_min);
}
inline int slu_pop_maxh(int *heap, int *count) { return slu_pop_heap(heap, count, slu_heap_max); }
inline int slu_pop_minh(int *heap, int *count) { return slu_pop_heap(heap, count, slu_heap_min); }

// ---- Triangular-solve kernels (slu_solve.cpp) ----
void slu_ftran_dd(SluFactor *f, double *x, double *b);
int slu_sftran_sd_save(SluFactor *f, double *x, double *w, int *ind, int cnt, double *spike_val,
                       double tol, int *spike_cnt, int *spike_ind);
int slu_sftran_ss_save(SluFactor *f, double *x, int *xind, double *w, int *ind, int cnt,
                       double tol, double *spike_val, int *spike_cnt, int *spike_ind);
void slu_sftran_ssss_save(SluFactor *f, double *x1, int *xind1, double *w1, int *ind1, int cnt1,
                          int *res1, double *x2, int *xind2, double *w2, int *ind2, int cnt2,
                          int *res2, double tol1, double tol2, double *spike_val,
                          int *spike_cnt, int *spike_ind);
void slu_sftranl_ssss(SluFactor *f, double *w1, int *ind1, int *cnt1, double *w2, int *ind2,
                      int *cnt2, double tol1, double tol2);
void slu_sftranu_sd(SluFactor *f, double *x, double *w, int *heap, int hcnt, double tol);
int slu_sftranu_ss(SluFactor *f, double *x, int *xind, double *w, int *heap, int hcnt,
                   double tol);
void slu_btran_dd(SluFactor *f, double *y, double *c);
void slu_sbtran_sd(SluFactor *f, double *y, double *w, int *ind, int cnt, double tol);
int slu_sbtran_ss(SluFactor *f, double *y, int *yind, double *w, int *ind, int cnt, double tol);
