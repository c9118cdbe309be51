// Editing and deleting the cuts of a pool: single coefficients, room inside
// cuts, replacing and rewriting a cut on its own support, right-hand sides
// and types (applied to the loaded LP at once), deletion with compaction,
// and dropping the entries of fixed columns. A reshaping edit marks the
// model's copy of the cuts stale; the next use rebuilds it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/lmat.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_services.h"
#include "clib/common/xsolver_table.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

CutPool *pool_of(Model *m) { return m ? m->cutpool : nullptr; }
bool valid_cut(const CutPool *p, int k) { return p && k >= 0 && k < p->num_cuts && p->cut_rows; }

int cut_begin(const CutPool *p, int k) { return p->cut_rows->adjlist[k]; }
int cut_end(const CutPool *p, int k) { return p->cut_rows->adjlist[k + 1]; }

// Common effect of a reshaping edit.
void reshaped(Model *m, int k) {
  m->cutpool->slack_bound[k] = 1e30;
  VQunuseCuts(m);
  m->cutsValid = 0;
}

int free_entries(const CutPool *p) { return p->cut_rows->maxnnz - p->cut_rows->adjlist[p->num_cuts]; }

// Entry room for g more coefficients.
int room_for(Model *m, int64_t g) {
  const CutPool *p = m->cutpool;
  const int64_t free_e = free_entries(p);
  if (free_e >= g) return 0;
  const int64_t more = 2 * (g - free_e) + 1000;
  if (more > 0x7fffff00) return 2001;
  return VQincCutpoolSpace(m, 0, (int)more);
}

// Packs cut storage in one forward pass, keeping the entries `keep` accepts
// (it may adjust the cut's right-hand side); answers whether the total changed.
template <class Keep>
bool pack_entries(CutPool *p, int from, Keep keep) {
  lmat *L = p->cut_rows;
  int w = L->adjlist[from];
  const int before = L->adjlist[p->num_cuts];
  for (int k = from; k < p->num_cuts; ++k) {
    const int b = L->adjlist[k], e = L->adjlist[k + 1];
    L->adjlist[k] = w;
    for (int q = b; q < e; ++q) {
      if (!keep(k, L->ind[q], L->val[q])) continue;
      L->ind[w] = L->ind[q];
      L->val[w] = L->val[q];
      ++w;
    }
  }
  L->adjlist[p->num_cuts] = w;
  return w != before;
}

using XRhsOp = int (*)(Model *, void *, int, int *, double *);

}  // namespace

bool cp_fixed_globally(const Model *m, int c, const double *lb, const double *ub) {
  if (c < 0 || c >= m->nVars || lb[c] != ub[c]) return false;
  // Under a running search the bounds handed in may be a node's: a pooled
  // cut, valid at every node, only takes a fixing the search holds globally.
  const BnbContext *ctx = m->pBnbSearch;
  if (!ctx || !ctx->orig_lb || !ctx->orig_ub || c >= ctx->lp.ncols) return true;
  return ctx->orig_lb[c] == lb[c] && ctx->orig_ub[c] == ub[c];
}

int VQmodifyCutsAij(Model *m, int k, int col, double value) {
  CutPool *p = pool_of(m);
  if (!valid_cut(p, k)) return 0;
  lmat *L = p->cut_rows;
  int at = -1;
  for (int q = cut_begin(p, k); q < cut_end(p, k); ++q)
    if (L->ind[q] == col) {
      at = q;
      break;
    }
  if (at < 0) return 2024;
  L->val[at] = value;
  p->coef_max[k] = std::max(p->coef_max[k], std::fabs(value));
  reshaped(m, k);
  if (value == 0.0 && k == p->num_cuts - 1) {
    int w = cut_begin(p, k);
    for (int q = w; q < cut_end(p, k); ++q) {
      if (L->val[q] == 0.0) continue;
      L->ind[w] = L->ind[q];
      L->val[w] = L->val[q];
      ++w;
    }
    L->adjlist[k + 1] = w;
  }
  return 0;
}

int VQinsertCutsAij(Model *m, int k, int col, double value) {
  CutPool *p = pool_of(m);
  if (!valid_cut(p, k)) return 0;
  for (int q = cut_begin(p, k); q < cut_end(p, k); ++q)
    if (p->cut_rows->ind[q] == col) return VQmodifyCutsAij(m, k, col, value);
  if (value == 0.0) return 0;
  if (int rc = VQinsertEmptySpacesCut(m, k, 1)) return rc;
  lmat *L = p->cut_rows;
  int gap = cut_end(p, k) - 1;
  while (gap > cut_begin(p, k) && L->ind[gap - 1] > col) {
    L->ind[gap] = L->ind[gap - 1];
    L->val[gap] = L->val[gap - 1];
    --gap;
  }
  L->ind[gap] = col;
  L->val[gap] = value;
  p->coef_max[k] = std::max(p->coef_max[k], std::fabs(value));
  reshaped(m, k);
  return 0;
}

int VQinsertEmptySpacesCut(Model *m, int k, int n) {
  CutPool *p = pool_of(m);
  if (!valid_cut(p, k) || n <= 0) return 0;
  if (int rc = room_for(m, n)) return rc;
  lmat *L = p->cut_rows;
  for (int c = p->num_cuts - 1; c > k; --c) {
    for (int q = L->adjlist[c + 1] - 1; q >= L->adjlist[c]; --q) {
      L->ind[q + n] = L->ind[q];
      L->val[q + n] = L->val[q];
    }
    L->adjlist[c + 1] += n;
  }
  const int end = L->adjlist[k + 1];
  for (int q = end; q < end + n; ++q) {
    L->ind[q] = 0;
    L->val[q] = 0.0;
  }
  L->adjlist[k + 1] = end + n;
  return 0;
}

int VQinsertEmptySpacesCuts(Model *m, const int *counts) {
  CutPool *p = pool_of(m);
  if (!p || !p->cut_rows || p->num_cuts <= 0 || !counts) return 0;
  int64_t g = 0;
  for (int k = 0; k < p->num_cuts; ++k) g += std::max(counts[k], 0);
  if (g <= 0) return 0;
  if (int rc = room_for(m, g)) return rc;
  lmat *L = p->cut_rows;
  for (int k = p->num_cuts - 1; k >= 0; --k) {
    const int b = L->adjlist[k], e = L->adjlist[k + 1], add = std::max(counts[k], 0);
    const int new_end = (int)(e + g);
    for (int q = new_end - add; q < new_end; ++q) {
      L->ind[q] = 0;
      L->val[q] = 0.0;
    }
    g -= add;
    for (int q = e - 1; q >= b; --q) {
      L->ind[q + g] = L->ind[q];
      L->val[q + g] = L->val[q];
    }
    L->adjlist[k + 1] = new_end;
  }
  return 0;
}

int VQreplaceCut(Model *m, int k, int nnz, const int *ind, const double *val, char type, double rhs,
                 unsigned char cls) {
  CutPool *p = pool_of(m);
  if (!valid_cut(p, k) || nnz < 0 || (nnz > 0 && (!ind || !val)) || cut_end(p, k) - cut_begin(p, k) < nnz) return 0;
  lmat *L = p->cut_rows;
  p->cut_state[k] = CUT_STATE_ACTIVE;
  p->cut_rhs[k] = rhs;
  p->cut_flags[k] = 0;
  p->cut_class[k] = cls;
  p->cut_type[k] = type;
  p->slack_count[k] = 0;
  reshaped(m, k);
  double mx = 0;
  const int b = cut_begin(p, k);
  for (int i = 0; i < nnz; ++i) {
    L->ind[b + i] = ind[i];
    L->val[b + i] = val[i];
    mx = std::max(mx, std::fabs(val[i]));
  }
  for (int q = b + nnz; q < cut_end(p, k); ++q) L->val[q] = 0.0;
  p->coef_max[k] = mx;
  return 1;
}

int cp_modifyCut(Model *m, int k, char type, int count, const int *ind, const double *val, double rhs, int *work) {
  CutPool *p = pool_of(m);
  if (!valid_cut(p, k) || !work || count < 0 || (count > 0 && (!ind || !val))) return 0;
  lmat *L = p->cut_rows;
  const int b = cut_begin(p, k), e = cut_end(p, k);
  for (int q = b; q < e; ++q)
    if (L->ind[q] >= 0 && L->ind[q] < m->nVars) work[L->ind[q]] = -1;
  for (int i = 0; i < count; ++i)
    if (ind[i] >= 0 && ind[i] < m->nVars) work[ind[i]] = i;
  int marked = 0;
  for (int q = b; q < e; ++q)
    if (L->ind[q] >= 0 && L->ind[q] < m->nVars && work[L->ind[q]] >= 0) ++marked;
  if (marked < count) return 2024;
  double mx = 0;
  for (int q = b; q < e; ++q) {
    const int w = (L->ind[q] >= 0 && L->ind[q] < m->nVars) ? work[L->ind[q]] : -1;
    L->val[q] = w >= 0 ? val[w] : 0.0;
    mx = std::max(mx, std::fabs(L->val[q]));
  }
  p->coef_max[k] = mx;
  reshaped(m, k);
  VQmodifyCutsType(m, 1, &k, &type);
  int kk = k;
  VQmodifyCutsRHS(m, 1, &kk, &rhs);
  return 0;
}

int cp_modified_cut(Model *m, int k) {
  CutPool *p = pool_of(m);
  if (!valid_cut(p, k)) return 0;
  const lmat *L = p->cut_rows;
  double mx = 0;
  for (int q = cut_begin(p, k); q < cut_end(p, k); ++q)
    if (L->ind[q] >= 0 && L->val[q] != 0.0) mx = std::max(mx, std::fabs(L->val[q]));
  p->coef_max[k] = mx;
  reshaped(m, k);
  return 0;
}

int VQmodifyCutsRHS(Model *m, int n, int *idx, const double *rhs) {
  CutPool *p = pool_of(m);
  if (!p || !idx || !rhs || n <= 0) return 0;
  const int own = m->nCons - m->nCutsInt;
  for (int i = 0; i < n; ++i) {
    if (!valid_cut(p, idx[i])) continue;
    p->cut_rhs[idx[i]] = rhs[i];
    p->slack_bound[idx[i]] = 1e30;
    p->slack_count[idx[i]] = 0;
  }
  // The index array holds model rows for the outside solver's call and
  // is turned back on every path.
  std::vector<bool> turned((size_t)n, false);
  for (int i = 0; i < n; ++i)
    if (valid_cut(p, idx[i])) {
      idx[i] += own;
      turned[(size_t)i] = true;
    }
  if (m->cutsValid) {
    glp *g = m->glp;
    if (g && !vqi_glp_fits_model(g, m, own + p->num_cuts)) {
      VQfreeLPSolverMemory(m);
      g = nullptr;
    }
    const bool sc = g && g->scale != 0 && g->rscale && g->cscale;
    for (int i = 0; i < n; ++i) {
      if (!turned[(size_t)i]) continue;
      m->padB[idx[i]] = rhs[i];
      if (g) g->rhs[idx[i]] = rhs[i] * (sc ? g->rscale[idx[i]] : 1.0);
    }
    bool failed = false;
    if (m->pXTask) {
      ExternalSolverTable *t = m->env ? m->env->xsolver : nullptr;
      XRhsOp op = t ? reinterpret_cast<XRhsOp>(reinterpret_cast<void (*)()>(t->modifyRHS)) : nullptr;
      if (op) {
        const int saved = m->nCons;
        m->nCons = own + p->num_cuts;
        failed = op(m, m->pXTask, n, idx, const_cast<double *>(rhs)) != 0;
        m->nCons = saved;
      } else {
        if (t && t->deleteModel) t->deleteModel(&m->pXTask);
        m->pXTask = nullptr;
      }
    }
    if (g) {
      g->crcflag = 1;
      if (g->stat == XSTAT_ITERLIM) g->stat = XSTAT_CONT;
    }
    m->nStatus = VQ_STATUS_LOADED;
    if (SolutionRecord *s = m->sol) {
      s->model_status = VQ_STATUS_LOADED;
      if (s->nBasisStatus != VQ_STATUS_UNLOADED) s->nBasisStatus = VQ_STATUS_LOADED;
      if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_UNKNOWN;
      s->nMethod = 0;
    }
    if (failed) cp_invalidate_copy(m);
  }
  for (int i = 0; i < n; ++i)
    if (turned[(size_t)i]) idx[i] -= own;
  return 0;
}

int VQmodifyCutsType(Model *m, int n, const int *idx, const char *types) {
  CutPool *p = pool_of(m);
  if (!p || !idx || !types) return 0;
  const bool list = cp_reserve_type_list(m);
  const int own = m->nCons - m->nCutsInt;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int k = idx[i];
    if (k < 0 || k >= p->num_cuts) continue;
    p->cut_type[k] = types[i];
    if (p->cut_state[k] == CUT_STATE_INACTIVE) continue;
    if (list) cp_queue_type(m, &count, own + k, types[i]);
    else m->cutsValid = 0;
  }
  cp_apply_type_list(m, count);
  return 0;
}

int VQdeleteCuts(Model *m, int n, const int *idx) {
  CutPool *p = pool_of(m);
  if (!p || n <= 0 || !idx || !p->cut_rows) return 0;
  int marked = 0;
  for (int i = 0; i < n; ++i)
    if (idx[i] >= 0 && idx[i] < p->num_cuts) {
      p->cut_type[idx[i]] = 'N';
      ++marked;
    }
  if (!marked) return 0;
  VQunuseCuts(m);
  lmat *L = p->cut_rows;
  int w = 0, at = 0;
  for (int k = 0; k < p->num_cuts; ++k) {
    const int b = L->adjlist[k], e = L->adjlist[k + 1];
    if (p->cut_type[k] == 'N') continue;
    L->adjlist[w] = at;
    for (int q = b; q < e; ++q) {
      if (L->val[q] == 0.0) continue;
      L->ind[at] = L->ind[q];
      L->val[at] = L->val[q];
      ++at;
    }
    p->cut_type[w] = p->cut_type[k];
    p->cut_class[w] = p->cut_class[k];
    p->cut_rhs[w] = p->cut_rhs[k];
    p->slack_bound[w] = p->slack_bound[k];
    p->slack_count[w] = p->slack_count[k];
    p->coef_max[w] = p->coef_max[k];
    p->cut_state[w] = p->cut_state[k];
    p->cut_flags[w] = p->cut_flags[k];
    ++w;
  }
  L->adjlist[w] = at;
  L->nvec = w;
  p->num_cuts = w;
  cp_invalidate_copy(m);
  return 0;
}

namespace {

// Drops the zero entries and the entries of globally fixed columns that
// `also` accepts from cuts `from` on, folding them into the right-hand side.
template <class Also>
bool fold_fixed(Model *m, int from, const double *lb, const double *ub, int keep_k, Also also) {
  CutPool *p = m->cutpool;
  const bool changed = pack_entries(p, from, [&](int k, int c, double a) {
    if (k == keep_k) return true;
    if (a == 0.0) return false;
    if (cp_fixed_globally(m, c, lb, ub) && also(k, c)) {
      p->cut_rhs[k] -= a * lb[c];
      return false;
    }
    return true;
  });
  if (changed) {
    VQunuseCuts(m);
    cp_invalidate_copy(m);
  }
  return changed;
}

}  // namespace

void VQdeleteFixed(Model *m, const double *lb, const double *ub) {
  CutPool *p = pool_of(m);
  if (!p || !p->cut_rows || !lb || !ub || p->num_cuts <= 0) return;
  fold_fixed(m, 0, lb, ub, -1, [](int, int) { return true; });
}

int cp_reduce_nnz_last_ncuts(Model *m, int last, const double *lb, const double *ub, const int *colstat,
                             int keep_k) {
  CutPool *p = pool_of(m);
  if (!p || !p->cut_rows || !lb || !ub || !colstat || p->num_cuts <= 0) return 0;
  // A fixed column that is basic in an active cut stays.
  const bool changed = fold_fixed(m, std::max(p->num_cuts - last, 0), lb, ub, keep_k, [&](int k, int c) {
    return colstat[c] < 0 || p->cut_state[k] == CUT_STATE_INACTIVE;
  });
  return changed ? 1 : 0;
}
