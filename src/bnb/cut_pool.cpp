// The cut pool record: creation and release, adding cuts with the growth
// policy of the cut loop, direct appends to a pool that is not a model's,
// room for more cuts and coefficients, the read-back of cuts and of their
// bookkeeping bytes, and the lists of working-LP rows by class. Every
// operation answers "no cuts" on a model without a pool.
#include "bnb/cut_pool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bnb/lmat.h"
#include "bnb/lpdata.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "varko.h"

namespace {

bool valid_cut(const CutPool *p, int k) { return p && k >= 0 && k < p->num_cuts; }

int64_t entries_used(const CutPool *p) {
  const lmat *L = p->cut_rows;
  return (L && L->adjlist && L->nvec > 0) ? L->adjlist[L->nvec] : 0;
}

int64_t entry_capacity(const CutPool *p) { return p->cut_rows ? std::max(p->cut_rows->maxnnz, 0) : 0; }

// Reallocates the eight per-cut arrays to n entries (the contents beyond
// the old length are left for the adds to set).
int grow_per_cut(CutPool *p, int n) {
  const int keep = std::min(p->num_cuts, n);
  if (vqi_grow(&p->cut_type, keep, n) || vqi_grow(&p->cut_rhs, keep, n) || vqi_grow(&p->slack_bound, keep, n) ||
      vqi_grow(&p->coef_max, keep, n) || vqi_grow(&p->cut_state, keep, n) || vqi_grow(&p->cut_flags, keep, n) ||
      vqi_grow(&p->cut_class, keep, n) || vqi_grow(&p->slack_count, keep, n))
    return 2001;
  return 0;
}

// Makes col_cut_nnz an array of ncols zeros.
int zero_col_counts(CutPool *p, int ncols) {
  if (p->col_cut_nnz_size != ncols || (!p->col_cut_nnz && ncols > 0)) {
    vqi_free(&p->col_cut_nnz);
    p->col_cut_nnz_size = 0;
    if (vqi_new(&p->col_cut_nnz, ncols)) return 2001;
    p->col_cut_nnz_size = ncols;
  } else if (ncols > 0) {
    std::memset(p->col_cut_nnz, 0, sizeof(int) * (size_t)ncols);
  }
  return 0;
}

// Grows a pool without storage to `cuts` slots and `nnz` entries, or a pool
// with storage by `cuts` slots and `nnz` entries.
int grow_storage(CutPool *p, int cuts, int64_t nnz) {
  if (p->cut_capacity == 0) {
    if (cuts <= 0) return 0;
    if (nnz < 0 || nnz + 1 > 0x7fffff00) return 2001;
    lmat *L = lmat_make(0, cuts, (int)nnz + 1);
    if (!L) return 2001;
    if (grow_per_cut(p, cuts)) {
      lmat_destroy(&L);
      return 2001;
    }
    lmat_destroy(&p->cut_rows);
    p->cut_rows = L;
    p->cut_capacity = cuts;
    return 0;
  }
  if (cuts > 0) {
    const int64_t want = (int64_t)p->cut_capacity + cuts;
    if (want > 0x7fffff00) return 2001;
    if (!lmat_resize_maxnvec(p->cut_rows, (int)want) || grow_per_cut(p, (int)want)) return 2001;
    p->cut_capacity = (int)want;
  }
  if (nnz != 0) {
    const int64_t want = entry_capacity(p) + nnz;
    if (want < entries_used(p) || want > 0x7fffff00) return 2001;
    if (!lmat_resize_nnz(p->cut_rows, (int)want)) return 2001;
  }
  return 0;
}

// Appends one cut to a pool that has room: entries kept by the test, state
// and bookkeeping set as for a new cut. Returns the index.
int append_cut(CutPool *p, int nnz, const int *ind, const double *val, char type, double rhs, signed char state,
               double drop_tol, bool keep_all) {
  lmat *L = p->cut_rows;
  const int k = p->num_cuts;
  int at = L->adjlist[k];
  double mx = 0;
  for (int e = 0; e < nnz; ++e) {
    if (!keep_all && !(std::fabs(val[e]) > drop_tol)) continue;
    L->ind[at] = ind[e];
    L->val[at] = val[e];
    mx = std::max(mx, std::fabs(val[e]));
    ++at;
  }
  L->adjlist[k + 1] = at;
  L->nvec = k + 1;
  p->coef_max[k] = mx;
  p->cut_state[k] = state;
  p->cut_flags[k] = 0;
  p->cut_class[k] = 0;
  p->slack_count[k] = 0;
  p->cut_type[k] = type;
  p->cut_rhs[k] = rhs;
  p->slack_bound[k] = 1e30;
  p->num_cuts = k + 1;
  return k;
}

char sense_type(int sense) { return sense < 0 ? 'G' : (sense == 0 ? 'E' : 'L'); }

// Room for `cuts` more cuts and `nnz` more entries in a pool used without a
// model: `step` cuts at a time, the entry room by `nnz_step` when short.
int room_direct(CutPool *p, int cuts, int step, int64_t nnz, int64_t nnz_step_new, int64_t nnz_step) {
  if (p->cut_capacity - p->num_cuts < cuts) {
    if (p->cut_capacity == 0) {
      if (grow_storage(p, step, nnz_step_new)) return 2001;
    } else if (grow_storage(p, step, 0)) {
      return 2001;
    }
  }
  if (entry_capacity(p) - entries_used(p) < nnz && grow_storage(p, 0, nnz_step)) return 2001;
  return 0;
}

// Basis status of the new cut rows in the model's solution record: basic
// slacks, so that a solve that starts from the record's basis stays valid.
int extend_solution_rows(Model *m, int first_new) {
  SolutionRecord *s = m->sol;
  CutPool *p = m->cutpool;
  if (!s || !p) return 0;
  const int need = m->nCons + p->num_cuts;
  if (s->nRowCap < need) {
    const int saved_status = s->nBasisStatus;
    const int saved_rows = m->nCons;
    m->nCons = need;
    const int rc = VQreallocateSolution(m);
    m->nCons = saved_rows;
    s = m->sol;
    if (rc) return rc;
    s->nBasisStatus = saved_status;
  }
  if (!s->panRowBasis) return 0;
  for (int r = m->nCons + first_new; r < need && r < s->nRowCap; ++r) s->panRowBasis[r] = r;
  return 0;
}

}  // namespace

CutPool *cp_create() { return static_cast<CutPool *>(calloc(1, sizeof(CutPool))); }

void cp_destroy(CutPool **pool) {
  if (!pool || !*pool) return;
  CutPool *p = *pool;
  lmat_destroy(&p->cut_rows);
  vqi_free(&p->col_cut_nnz);
  vqi_free(&p->cut_type);
  vqi_free(&p->cut_rhs);
  vqi_free(&p->slack_bound);
  vqi_free(&p->coef_max);
  vqi_free(&p->cut_state);
  vqi_free(&p->cut_flags);
  vqi_free(&p->cut_class);
  vqi_free(&p->slack_count);
  vqi_free(&p->work_rows);
  free(p);
  *pool = nullptr;
}

int cp_num_cuts(const Model *model) { return (model && model->cutpool) ? model->cutpool->num_cuts : 0; }

int VQfreeCutpool(Model *model) {
  if (!model) return 0;
  VQunuseCuts(model);
  // A simplex instance built with the cut rows goes with them.
  if (model->cutpool && model->cutpool->num_cuts > 0) VQfreeSolverMemory(model);
  cp_destroy(&model->cutpool);
  model->cutsValid = 0;
  VQcompressModel(model);
  return 0;
}

void VQdeleteCutsVals(Model *model) {
  if (!model || !model->cutpool) return;
  VQunuseCuts(model);
  CutPool *p = model->cutpool;
  // The coefficients go; every cut stays with an empty row, so that a read
  // answers no entries instead of reaching freed storage.
  lmat *empty = lmat_make(p->num_cuts, std::max(p->cut_capacity, p->num_cuts), 0);
  lmat_destroy(&p->cut_rows);
  p->cut_rows = empty;
  if (!empty) {
    p->num_cuts = 0;
    p->cut_capacity = 0;
  }
  for (int k = 0; k < p->num_cuts; ++k) p->coef_max[k] = 0;
  model->cutsValid = 0;
  VQfreeSolverMemory(model);
}

int VQincCutpoolSpace(Model *model, int more_cuts, int more_nnz) {
  if (!model) return 2010;
  if (!model->cutpool && !(model->cutpool = cp_create())) return 2001;
  CutPool *p = model->cutpool;
  if (p->cut_capacity == 0) {
    if (more_cuts <= 0) return 0;
    if (zero_col_counts(p, model->nVars)) return 2001;
    return grow_storage(p, more_cuts, std::max(more_nnz, 0));
  }
  return grow_storage(p, more_cuts, more_nnz);
}

void VQcheckFreeSpaceCutpool(Model *model, int need) {
  if (!model || !model->cutpool || !model->cutpool->cut_rows) return;
  CutPool *p = model->cutpool;
  const int64_t cap = entry_capacity(p), free_slots = cap - entries_used(p);
  if ((int64_t)need + 1 >= free_slots) {
    const int64_t want = 10 * ((int64_t)need - free_slots) + cap + 1000;
    if (want <= 0x7fffff00) lmat_resize_nnz(p->cut_rows, (int)want);
  }
}

int VQfixCutpoolSpace(Model *model) {
  if (!model || !model->cutpool || !model->cutpool->cut_rows) return 0;
  CutPool *p = model->cutpool;
  const int64_t want = entries_used(p) + 1000;
  if (want <= 0x7fffff00) lmat_resize_nnz(p->cut_rows, (int)want);
  const int size = std::min(p->num_cuts + 100, p->cut_capacity);
  if (size != p->cut_capacity) {
    // A failed shrink keeps the larger block, which stays valid.
    auto shrink = [&](auto **a) {
      auto *q = *a;
      void *r = realloc((void *)q, (size_t)std::max(size, 1) * sizeof(*q));
      if (r) *a = static_cast<std::remove_reference_t<decltype(q)>>(r);
    };
    shrink(&p->cut_type);
    shrink(&p->cut_rhs);
    shrink(&p->slack_bound);
    shrink(&p->coef_max);
    shrink(&p->cut_state);
    shrink(&p->cut_flags);
    shrink(&p->cut_class);
    void *r = realloc(p->slack_count, (size_t)std::max(size, 1) * sizeof(int));
    if (!r) return 2001;
    p->slack_count = static_cast<int *>(r);
    lmat_resize_maxnvec(p->cut_rows, size);
    p->cut_capacity = size;
  }
  return 0;
}

int VQaddCuts(Model *model, int ncuts, const signed char *states, const char *types, const int *beg,
              const double *val, double drop_tol, const int *ind, const double *rhs, int keep_small, int max_cuts) {
  if (!model) return 2010;
  if (ncuts == 0) return 0;
  if (ncuts < 0) return 2012;
  if (!types || !beg || !rhs || (beg[ncuts] > beg[0] && (!ind || !val))) return 2010;
  for (int j = 0; j < ncuts; ++j) {
    if (beg[j + 1] < beg[j] || beg[j] < 0) return 2012;
    if (types[j] != 'L' && types[j] != 'G' && types[j] != 'E') return 2024;
  }
  for (int e = beg[0]; e < beg[ncuts]; ++e)
    if (ind[e] < 0 || ind[e] >= model->nVars) return 2012;
  if (!model->cutpool && !(model->cutpool = cp_create())) return 2001;
  CutPool *p = model->cutpool;
  const int64_t nnz_new = (int64_t)beg[ncuts] - beg[0];
  const int free_cuts = p->cut_capacity - p->num_cuts;
  int64_t E = 0, C = 0;
  if (p->cut_capacity == 0) {
    E = 10 * nnz_new + 5000;
  } else {
    const int64_t cap = entry_capacity(p), free_e = cap - entries_used(p);
    if (free_e < nnz_new)
      E = 2 * (int64_t)free_cuts + cap / 10 + 2 * (nnz_new - free_e) + std::max<int64_t>(5000, free_e / 10);
  }
  if (free_cuts < ncuts) {
    if (max_cuts < 0)
      C = (int64_t)ncuts + p->cut_capacity / 2 + 100;
    else
      C = ncuts +
          std::max<int64_t>(std::min<int64_t>(2 * (int64_t)p->cut_capacity - ncuts - 100,
                                              (int64_t)max_cuts - p->cut_capacity),
                            1000) +
          100;
  }
  if (C > 0x7fffff00 || E > 0x7fffff00) return 2001;
  int rc = 0;
  if (C != 0) rc = VQincCutpoolSpace(model, (int)C, (int)E);
  else if (E != 0) rc = VQincCutpoolSpace(model, 0, (int)E);
  if (rc) return rc;
  if (p->cut_capacity - p->num_cuts < ncuts || entry_capacity(p) - entries_used(p) < nnz_new) return 2001;
  VQunuseCuts(model);
  model->cutsValid = 0;
  if (zero_col_counts(p, model->nVars)) return 2001;
  const int first = p->num_cuts;
  for (int j = 0; j < ncuts; ++j) {
    const signed char st = (!states || states[j] < 0) ? (signed char)CUT_STATE_ACTIVE : states[j];
    append_cut(p, beg[j + 1] - beg[j], ind + beg[j], val + beg[j], types[j], rhs[j], st, drop_tol, keep_small != 0);
  }
  return extend_solution_rows(model, first);
}

int cp_insert_one_cut_cutpool2(Model *model, int nnz, const int *ind, const double *val, double rhs,
                               double drop_tol, int sense) {
  const char type = sense_type(sense);
  const int beg[2] = {0, std::max(nnz, 0)};
  return VQaddCuts(model, 1, nullptr, &type, beg, val, drop_tol, ind, &rhs, 0, 100);
}

int cp_insert_one_cut_cutpool2(Model *model, CutPool *pool, int nnz, const int *idx, const double *val, int kind,
                               double bound, double tol, int dir) {
  (void)kind;
  if (!model || !pool || (nnz > 0 && (!idx || !val))) return 2010;
  if (nnz < 0) return 2012;
  if ((dir != 1 && dir != -1) || std::isnan(bound)) return 2024;
  for (int k = 0; k < nnz; ++k) {
    if (idx[k] < 0 || idx[k] >= model->nVars) return 2012;
    if (std::isnan(val[k])) return 2024;
  }
  if (pool == model->cutpool) VQunuseCuts(model);
  if (room_direct(pool, 1, 100, nnz, (int64_t)nnz + 1001, (int64_t)nnz + 1000)) return 2001;
  append_cut(pool, nnz, idx, val, dir == 1 ? 'L' : 'G', bound, CUT_STATE_ACTIVE, tol, false);
  if (pool == model->cutpool) model->cutsValid = 0;
  return 0;
}

int cp_insert_one_cut_cutpool(CutPool *pool, int nnz, const int *ind, const double *val, int sense, double rhs) {
  if (!pool || nnz < 0 || (nnz > 0 && (!ind || !val))) return 2010;
  if (room_direct(pool, 1, 100, nnz, (int64_t)nnz + 1001, (int64_t)nnz + 1000)) return 2001;
  append_cut(pool, nnz, ind, val, sense_type(sense), rhs, CUT_STATE_INACTIVE, 0, true);
  return 0;
}

int cp_insert_cuts_cutpool(CutPool *pool, int count, const int *rows, const lmat *src, const double *src_rhs,
                           const int *src_sense) {
  if (!pool || count < 0 || (count > 0 && (!rows || !src || !src_rhs || !src_sense))) return 2010;
  if (count == 0) return 0;
  int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    if (rows[i] < 0 || rows[i] >= src->nvec) return 2012;
    total += src->adjlist[rows[i] + 1] - src->adjlist[rows[i]];
  }
  const int64_t short_by = total - (entry_capacity(pool) - entries_used(pool));
  if (room_direct(pool, count, count + 10, total, total + 1, short_by > 0 ? short_by : 0)) return 2001;
  for (int i = 0; i < count; ++i) {
    const int r = rows[i], b = src->adjlist[r];
    const int s = src_sense[r];
    const char t = s == -1 ? 'G' : (s == 1 ? 'L' : 'E');
    append_cut(pool, src->adjlist[r + 1] - b, src->ind + b, src->val + b, t, src_rhs[r], CUT_STATE_INACTIVE, 0,
               true);
  }
  return 0;
}

void cp_clear_cuts(CutPool *pool) {
  if (!pool) return;
  pool->num_cuts = 0;
  if (pool->cut_rows) pool->cut_rows->nvec = 0;
}

int VQgetCutsInfo(Model *model, int *ncuts, signed char *states) {
  const CutPool *p = model ? model->cutpool : nullptr;
  if (ncuts) *ncuts = p ? p->num_cuts : 0;
  if (states && p && p->num_cuts > 0) std::memcpy(states, p->cut_state, (size_t)p->num_cuts);
  return 0;
}

int VQgetCut(Model *model, int k, signed char *state, unsigned char *flags, unsigned char *cls, char *type,
             int *nnz, int *ind, double *val, double *rhs) {
  if (nnz) *nnz = 0;
  const CutPool *p = model ? model->cutpool : nullptr;
  if (!valid_cut(p, k)) return 0;
  if (p->cut_rows) {
    const lmat *L = p->cut_rows;
    const int b = L->adjlist[k], e = L->adjlist[k + 1];
    if (nnz) *nnz = e - b;
    if (ind) std::copy(L->ind + b, L->ind + e, ind);
    if (val) std::copy(L->val + b, L->val + e, val);
  }
  if (state) *state = p->cut_state[k];
  if (flags) *flags = p->cut_flags[k];
  if (cls) *cls = p->cut_class[k];
  if (type) *type = p->cut_type[k];
  if (rhs) *rhs = p->cut_rhs[k];
  return 0;
}

int VQgetCutPrt(Model *model, int k, signed char *state, char *type, unsigned char *cls, int *nnz, int **ind,
                double **val, double *rhs) {
  if (nnz) *nnz = 0;
  const CutPool *p = model ? model->cutpool : nullptr;
  if (!valid_cut(p, k)) return 0;
  if (p->cut_rows) {
    const lmat *L = p->cut_rows;
    if (nnz) *nnz = L->adjlist[k + 1] - L->adjlist[k];
    if (ind) *ind = L->ind + L->adjlist[k];
    if (val) *val = L->val + L->adjlist[k];
  }
  if (state) *state = p->cut_state[k];
  if (type) *type = p->cut_type[k];
  if (cls) *cls = p->cut_class[k];
  if (rhs) *rhs = p->cut_rhs[k];
  return 0;
}

void cp_get_cut(const CutPool *pool, int k, int *nnz, int *ind, double *val, double *rhs, int *sense) {
  int n = 0;
  double b = 0;
  int s = 0;
  if (valid_cut(pool, k)) {
    if (const lmat *L = pool->cut_rows) {
      for (int e = L->adjlist[k]; e < L->adjlist[k + 1]; ++e) {
        if (L->val[e] == 0.0) continue;
        if (ind) ind[n] = L->ind[e];
        if (val) val[n] = L->val[e];
        ++n;
      }
    }
    b = pool->cut_rhs[k];
    s = pool->cut_type[k] == 'G' ? -1 : (pool->cut_type[k] == 'L' ? 1 : 0);
  }
  if (nnz) *nnz = n;
  if (rhs) *rhs = b;
  if (sense) *sense = s;
}

namespace {
template <class T, class F>
void per_listed(Model *model, int n, const int *idx, F f) {
  CutPool *p = model ? model->cutpool : nullptr;
  if (!p || !idx) return;
  for (int i = 0; i < n; ++i)
    if (valid_cut(p, idx[i])) f(p, i, idx[i]);
}
}  // namespace

int VQgetCutsConsType(Model *model, int n, const int *idx, char *types) {
  if (types) per_listed<char>(model, n, idx, [&](CutPool *p, int i, int k) { types[i] = p->cut_type[k]; });
  return 0;
}
int VQgetCutsRHS(Model *model, int n, const int *idx, double *rhs) {
  if (rhs) per_listed<double>(model, n, idx, [&](CutPool *p, int i, int k) { rhs[i] = p->cut_rhs[k]; });
  return 0;
}
void VQgetCutsFlag(Model *model, int n, const int *idx, unsigned char *flags) {
  if (flags) per_listed<char>(model, n, idx, [&](CutPool *p, int i, int k) { flags[i] = p->cut_flags[k]; });
}
void VQgetCutsClass(Model *model, int n, const int *idx, unsigned char *classes) {
  if (classes) per_listed<char>(model, n, idx, [&](CutPool *p, int i, int k) { classes[i] = p->cut_class[k]; });
}
int VQsetCutsFlag(Model *model, int n, const int *idx, const unsigned char *bits) {
  if (bits) per_listed<char>(model, n, idx, [&](CutPool *p, int i, int k) { p->cut_flags[k] |= bits[i]; });
  return 0;
}
int VQunsetCutsFlag(Model *model, int n, const int *idx, const unsigned char *bits) {
  if (bits)
    per_listed<char>(model, n, idx,
                     [&](CutPool *p, int i, int k) { p->cut_flags[k] = (unsigned char)(p->cut_flags[k] & ~bits[i]); });
  return 0;
}
int VQsetCutsClass(Model *model, int n, const int *idx, const unsigned char *classes) {
  if (classes) per_listed<char>(model, n, idx, [&](CutPool *p, int i, int k) { p->cut_class[k] = classes[i]; });
  return 0;
}

double cp_get_cut_coef_max(Model *model, int k) {
  const CutPool *p = model ? model->cutpool : nullptr;
  return valid_cut(p, k) ? p->coef_max[k] : 1.0;
}

double cp_get_slack_bound(Model *model, int k) {
  const CutPool *p = model ? model->cutpool : nullptr;
  return valid_cut(p, k) ? p->slack_bound[k] : 1e30;
}

void cp_mark_cut_as_notouch(Model *model, int k) {
  CutPool *p = model ? model->cutpool : nullptr;
  if (!valid_cut(p, k) || (p->cut_flags[k] & CUT_FLAG_NOTOUCH)) return;
  p->cut_flags[k] |= CUT_FLAG_NOTOUCH;
  ++p->notouch_count;
}

int cp_setup_info(CutRowLists *lists, const lpdata *lp, const Model *model) {
  if (!lists) return 2010;
  cp_destroy_info(lists);
  if (!lp || !lp->row_class) return 0;
  const int m = lp->nrows;
  auto group = [&](int i) {
    const int c = lp->row_class[i];
    if (c == 6) return 0;
    if (c == 7 || c == 19 || c == 27) return 1;
    if (c == 20) {
      const double b = (model && model->padB && i < model->nCons) ? model->padB[i] : (lp->rhs ? lp->rhs[i] : 0.0);
      return std::fabs(b) < 1e-10 ? 1 : 2;
    }
    if (c == 8 || c == 21) return 2;
    return -1;
  };
  int cnt[3] = {0, 0, 0};
  for (int i = 0; i < m; ++i)
    if (int g = group(i); g >= 0) ++cnt[g];
  const int64_t total = 2 * (int64_t)cnt[0] + 2 * (int64_t)cnt[1] + cnt[2];
  if (total == 0) return 0;
  int *block = nullptr;
  if (vqi_new(&block, total)) return 2001;
  lists->excl_rows = block;
  lists->vub_rows = block + 2 * cnt[0];
  lists->bincont_rows = lists->vub_rows + 2 * cnt[1];
  int *out[3] = {lists->excl_rows, lists->vub_rows, lists->bincont_rows};
  int fill[3] = {0, 0, 0};
  for (int i = 0; i < m; ++i) {
    const int g = group(i);
    if (g < 0) continue;
    if (g < 2) {
      out[g][2 * fill[g]] = i;
      out[g][2 * fill[g] + 1] = 0;
    } else {
      out[g][fill[g]] = i;
    }
    ++fill[g];
  }
  lists->n_excl_rows = cnt[0];
  lists->n_vub_rows = cnt[1];
  lists->n_bincont_rows = cnt[2];
  return 0;
}

void cp_destroy_info(CutRowLists *lists) {
  if (!lists) return;
  vqi_free(&lists->excl_rows);
  lists->vub_rows = lists->bincont_rows = nullptr;
  lists->n_excl_rows = lists->n_vub_rows = lists->n_bincont_rows = 0;
}

void cp_destroy_info(CutPoolInfo *info) {
  if (!info) return;
  VQIFree(&info->paiPoolPos);
  VQIFree(&info->pachKind);
  info->nRows = 0;
  info->nRowsAlloc = 0;
}
