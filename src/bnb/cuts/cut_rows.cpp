// Cut rows in the model: the copy of the pool's cuts behind the model's own
// rows (coefficients in the growth room of the columns), exposing and hiding
// that copy around LP solves, switching cuts on and off by a change of their
// row type, applied in place to a loaded simplex instance with its basis
// kept, and the slack counters with which cuts age.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/cut_pool.h"
#include "bnb/lmat.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/solve_services.h"
#include "clib/common/xsolver_table.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

bool valid_cut(const CutPool *p, int k) { return p && k >= 0 && k < p->num_cuts; }

// The copy in the model is usable: flagged valid, sized for the current
// columns and rows, with each column's cut entries inside its growth room
// (other changes of the model may have taken that room).
bool copy_usable(const Model *m) {
  const CutPool *p = m->cutpool;
  if (!m->cutsValid || !p || p->col_cut_nnz_size != m->nVars || !p->col_cut_nnz) return false;
  const bool in_use = m->nCutsInt != 0;
  if (m->nConsAlloc < m->nCons - m->nCutsInt + p->num_cuts) return false;
  for (int j = 0; j < m->nVars; ++j) {
    const int own = m->panAcols[j] - (in_use ? p->col_cut_nnz[j] : 0);
    if (m->paiAcols[j] + own + p->col_cut_nnz[j] > m->paiAcols[j + 1]) return false;
  }
  return true;
}

using XTypeOp = int (*)(Model *, void *, int, int *, char *);

ExternalSolverTable *xtable(Model *m) { return m->env ? m->env->xsolver : nullptr; }

// The outside solver's LP drops its data when it cannot take the change.
void drop_outside_lp(Model *m) {
  ExternalSolverTable *t = xtable(m);
  if (t && t->deleteModel) t->deleteModel(&m->pXTask);
  m->pXTask = nullptr;
}

// Statuses after an in-place change of the loaded LP.
void mark_loaded(Model *m) {
  m->nStatus = VQ_STATUS_LOADED;
  if (SolutionRecord *s = m->sol) {
    s->model_status = VQ_STATUS_LOADED;
    if (s->nBasisStatus != VQ_STATUS_UNLOADED) s->nBasisStatus = VQ_STATUS_LOADED;
    if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_LOADED;
  }
}

// Row type of the slack s of row r in the simplex instance: sign, bounds
// and, when non-basic, status; the basis is kept.
void set_glp_row_type(glp *g, int r, char type) {
  const int n = g->n;
  const int v = n + r;
  const double inf = g->inf;
  const double sign = type == 'G' ? -1.0 : 1.0;
  svcol &c = g->col[v];
  if (c.len > 0 && c.val[0] * sign < 0) {
    c.val[0] = -c.val[0];
    if (g->rowmat) {
      svcol &row = g->rowmat[r];
      for (int e = row.len - 1; e >= 0; --e)
        if (row.ind[e] == v) {
          row.val[e] = -row.val[e];
          break;
        }
    }
  }
  double lo = 0, up = inf;
  if (type == 'E') up = 0;
  if (type == 'N') lo = -inf;
  g->lo[v] = lo;
  g->up[v] = up;
  if (g->lob) g->lob[v] = lo;
  if (g->upb) g->upb[v] = up;
  if (g->cmark) {
    if (type == 'N') g->cmark[v] |= CMARK_FREE;
    else g->cmark[v] &= ~CMARK_FREE;
  }
  if (g->bpos[v] < 0) g->bpos[v] = type == 'E' ? BAS_FIXED : (type == 'N' ? BAS_FREE : BAS_LOWER);
}

int reserve_list(CutPool *p) {
  const int64_t need = (int64_t)p->num_cuts + p->num_cuts / 2;
  if (need < p->work_rows_cap) return 0;
  const int64_t cap = need + 1000;
  if (cap > 0x7fffff00) return 2001;
  int *fresh = nullptr;
  if (vqi_new(&fresh, cap)) return 2001;
  vqi_free(&p->work_rows);
  p->work_rows = fresh;
  p->work_rows_cap = (int)cap;
  return 0;
}

char *list_types(CutPool *p) { return reinterpret_cast<char *>(p->work_rows + p->num_cuts); }

}  // namespace

void cp_drop_stale_lp(Model *m) {
  const CutPool *p = m ? m->cutpool : nullptr;
  const glp *g = m ? m->glp : nullptr;
  if (!g || !p || p->num_cuts <= 0 || m->nCutsInt || g->fromprep) return;
  if (g->n == m->nVars && g->m == m->nCons + p->num_cuts) VQfreeSolverMemory(m);
}

void cp_invalidate_copy(Model *model) {
  model->cutsValid = 0;
  VQfreeSolverMemory(model);
}

bool cp_reserve_type_list(Model *model) {
  CutPool *p = model->cutpool;
  if (!p || !model->cutsValid) return false;
  if (reserve_list(p)) {
    model->cutsValid = 0;
    return false;
  }
  return true;
}

void cp_queue_type(Model *model, int *count, int row, char type) {
  CutPool *p = model->cutpool;
  if (!model->cutsValid || !p || !p->work_rows || *count >= p->num_cuts) {
    model->cutsValid = 0;
    return;
  }
  p->work_rows[*count] = row;
  list_types(p)[*count] = type;
  ++*count;
}

void cp_apply_type_list(Model *model, int count) {
  CutPool *p = model->cutpool;
  if (!model->cutsValid || !p) {
    VQfreeSolverMemory(model);
    return;
  }
  if (count <= 0) return;
  const int rows_all = model->nCons - model->nCutsInt + p->num_cuts;
  glp *g = model->glp;
  if (g && !vqi_glp_fits_model(g, model, rows_all)) {
    // An instance of another shape (built from a presolved copy, or with an
    // objective row) cannot take the change in place.
    VQfreeLPSolverMemory(model);
    g = nullptr;
  }
  if (g && g->npshift) vqi_remove_pshifts(g);
  const char *types = list_types(p);
  for (int i = 0; i < count; ++i) {
    const int r = p->work_rows[i];
    const char t = types[i];
    if (r < 0 || r >= rows_all || (t != 'E' && t != 'G' && t != 'L' && t != 'N')) {
      cp_invalidate_copy(model);
      return;
    }
    const char old = model->pszConTypes[r];
    model->pszConTypes[r] = t;
    if (g && old != t) set_glp_row_type(g, r, t);
  }
  bool failed = false;
  if (model->pXTask) {
    ExternalSolverTable *tab = xtable(model);
    XTypeOp op = tab ? reinterpret_cast<XTypeOp>(reinterpret_cast<void (*)()>(tab->modifyConstraintType)) : nullptr;
    if (op) {
      const int saved = model->nCons;
      model->nCons = rows_all;  // the outside LP holds the cut rows too
      failed = op(model, model->pXTask, count, p->work_rows, const_cast<char *>(types)) != 0;
      model->nCons = saved;
    } else {
      drop_outside_lp(model);
    }
  }
  if (g) {
    // The next solve refactorises from the changed instance.
    g->crcflag = 1;
    if (g->stat == XSTAT_ITERLIM) g->stat = XSTAT_CONT;
  }
  mark_loaded(model);
  if (failed) cp_invalidate_copy(model);
}

int VQinsertCuts(Model *m) {
  if (!m) return 2010;
  CutPool *p = m->cutpool;
  if (!p || p->num_cuts == 0) return 0;
  if (copy_usable(m)) return 0;
  VQunuseCuts(m);  // the exposed rows are hidden before they are rebuilt
  m->cutsValid = 0;
  VQfreeSolverMemory(m);
  const int n = m->nVars, nc = p->num_cuts;
  if (p->col_cut_nnz_size != n || !p->col_cut_nnz) {
    vqi_free(&p->col_cut_nnz);
    p->col_cut_nnz_size = 0;
    if (vqi_new(&p->col_cut_nnz, n)) return 2001;
    p->col_cut_nnz_size = n;
  } else {
    std::memset(p->col_cut_nnz, 0, sizeof(int) * (size_t)n);
  }
  const lmat *L = p->cut_rows;
  const int64_t used = (L && L->nvec > 0) ? L->adjlist[nc] : 0;
  for (int64_t e = 0; e < used; ++e)
    if (L->val[e] != 0.0 && L->ind[e] >= 0 && L->ind[e] < n) ++p->col_cut_nnz[L->ind[e]];
  int rc = vqi_add_empty_spaces_acolumns(m, p->col_cut_nnz);
  if (rc) return rc;
  const int64_t rows = (int64_t)m->nCons + nc;
  // Every per-row array of the model grows together (the model store's own
  // capacity change), so that later row additions find room in all of them.
  if (m->nConsAlloc < rows && (rc = vqi_set_prob_alloc_sizes(m, -1, (int)rows, -1, -1, -1, -1)) != 0) return rc;
  VQfreeSolverMemory(m);
  VQfreeRowMemory(m);
  if (m->sol && m->sol->nRowCap < rows) {
    const int saved_rows = m->nCons, saved_status = m->sol->nBasisStatus;
    m->nCons = (int)rows;
    rc = VQreallocateSolution(m);
    m->nCons = saved_rows;
    if (rc) return rc;
    m->sol->nBasisStatus = saved_status;
  }
  std::memset(p->col_cut_nnz, 0, sizeof(int) * (size_t)n);
  for (int k = 0; k < nc; ++k) {
    const int r = m->nCons + k;
    if (m->padR) m->padR[r] = 0;
    if (m->panNLProwCnt) m->panNLProwCnt[r] = 0;
    m->padB[r] = p->cut_rhs[k];
    m->pszConTypes[r] = p->cut_state[k] != CUT_STATE_INACTIVE ? p->cut_type[k] : 'N';
    if (!L) continue;
    for (int e = L->adjlist[k]; e < L->adjlist[k + 1]; ++e) {
      const int c = L->ind[e];
      if (L->val[e] == 0.0 || c < 0 || c >= n) continue;
      const int64_t at = (int64_t)m->paiAcols[c] + m->panAcols[c] + p->col_cut_nnz[c]++;
      m->paiArows[at] = r;
      m->padAcoef[at] = L->val[e];
    }
  }
  m->cutsValid = 1;
  return 0;
}

int VQuseCuts(Model *m) {
  if (!m) return 2010;
  CutPool *p = m->cutpool;
  if (!p || p->num_cuts <= 0 || m->nCutsInt) return 0;
  if (!copy_usable(m)) {
    m->cutsValid = 0;
    if (int rc = VQinsertCuts(m)) return rc;
  }
  int64_t added = 0;
  for (int j = 0; j < m->nVars; ++j) {
    m->panAcols[j] += p->col_cut_nnz[j];
    added += p->col_cut_nnz[j];
  }
  m->nAnnz += (int)added;
  m->nCutsInt = p->num_cuts;
  m->nCons += p->num_cuts;
  // Row-wise aids of the getters describe the rows they were built for.
  vqi_free_row_aids(m);
  return 0;
}

int VQunuseCuts(Model *m) {
  if (!m || !m->nCutsInt) return 0;
  CutPool *p = m->cutpool;
  if (p && p->col_cut_nnz && p->col_cut_nnz_size == m->nVars) {
    int64_t removed = 0;
    for (int j = 0; j < m->nVars; ++j) {
      m->panAcols[j] -= p->col_cut_nnz[j];
      removed += p->col_cut_nnz[j];
    }
    m->nAnnz -= (int)removed;
  }
  m->nCons -= m->nCutsInt;
  m->nCutsInt = 0;
  vqi_free_row_aids(m);
  return 0;
}

int VQgetCutColPrt(Model *m, int j, int *count, int **rows, double **vals) {
  if (count) *count = 0;
  if (rows) *rows = nullptr;
  if (vals) *vals = nullptr;
  if (!m) return 2010;
  CutPool *p = m->cutpool;
  if (!p || p->num_cuts <= 0 || j < 0 || j >= m->nVars) return 0;
  if (int rc = VQinsertCuts(m)) return rc;
  if (!p->col_cut_nnz) return 0;
  // While the cuts are in use they are counted in the column length.
  const int64_t at = (int64_t)m->paiAcols[j] + m->panAcols[j] - (m->nCutsInt ? p->col_cut_nnz[j] : 0);
  if (count) *count = p->col_cut_nnz[j];
  if (rows) *rows = m->paiArows + at;
  if (vals) *vals = m->padAcoef + at;
  return 0;
}

namespace {

// Walks the listed cuts; `step` updates a cut and answers the type its row
// takes (0 for no change). Then applies the row-type change list.
template <class Step>
void change_listed(Model *m, int n, const int *idx, Step step) {
  CutPool *p = m->cutpool;
  const bool list = cp_reserve_type_list(m);
  const int own = m->nCons - m->nCutsInt;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int k = idx[i];
    if (!valid_cut(p, k)) continue;
    const char t = step(p, k);
    if (!t) continue;
    if (list) cp_queue_type(m, &count, own + k, t);
    else m->cutsValid = 0;
  }
  cp_apply_type_list(m, count);
}

}  // namespace

int VQsetCutsActive(Model *m, int n, const int *idx) {
  if (!m || !m->cutpool || !idx) return 0;
  change_listed(m, n, idx, [](CutPool *p, int k) -> char {
    if (p->cut_state[k] == CUT_STATE_INACTIVE) {
      p->cut_state[k] = CUT_STATE_ACTIVE;
      p->slack_count[k] = 0;
      return p->cut_type[k];
    }
    // A permanent cut becomes plainly active; its row keeps its type.
    if (p->cut_state[k] > 0) p->cut_state[k] = CUT_STATE_ACTIVE;
    return 0;
  });
  return 0;
}

int VQunsetCutsActive(Model *m, int n, const int *idx) {
  if (!m || !m->cutpool || !idx) return 0;
  change_listed(m, n, idx, [](CutPool *p, int k) -> char {
    if (p->cut_state[k] != CUT_STATE_ACTIVE) return 0;
    p->cut_state[k] = CUT_STATE_INACTIVE;
    p->slack_count[k] = 0;
    return 'N';
  });
  return 0;
}

int VQsetCutsPermActive(Model *m, int n, const int *idx) {
  if (!m || !m->cutpool || !idx) return 0;
  CutPool *p = m->cutpool;
  for (int i = 0; i < n; ++i) {
    const int k = idx[i];
    if (!valid_cut(p, k)) continue;
    if (p->cut_state[k] == CUT_STATE_INACTIVE) {
      p->cut_state[k] = CUT_STATE_PERMANENT;
      p->slack_count[k] = 0;
      m->cutsValid = 0;
    }
    cp_mark_cut_as_notouch(m, k);
    p->cut_flags[k] |= CUT_FLAG_NOTOUCH;
  }
  if (!m->cutsValid) VQfreeSolverMemory(m);
  return 0;
}

void VQresetSlackCounter(Model *m) {
  CutPool *p = m ? m->cutpool : nullptr;
  if (p && p->num_cuts > 0) std::memset(p->slack_count, 0, sizeof(int) * (size_t)p->num_cuts);
}

void VQupdateSlackCounter(Model *m, const int *rowstat, int) {
  CutPool *p = m ? m->cutpool : nullptr;
  if (!p || !rowstat) return;
  const int own = m->nCons - m->nCutsInt;
  for (int k = 0; k < p->num_cuts; ++k) {
    if (p->cut_state[k] <= 0) continue;
    if (rowstat[own + k] >= 0) ++p->slack_count[k];
    else p->slack_count[k] = 0;
  }
}

int VQcheckBasisSlackCounter(Model *m, const int *rowstat, int slack_limit, int keep_active, int min_nnz) {
  if (!m) return 0;
  CutPool *p = m->cutpool;
  int activated = 0, count = 0;
  if (p && rowstat) {
    const bool list = cp_reserve_type_list(m);
    const int own = m->nCons - m->nCutsInt;
    for (int k = 0; k < p->num_cuts; ++k) {
      if (p->cut_flags[k] & CUT_FLAG_BRANCH) continue;
      const bool basic = rowstat[own + k] >= 0;
      const int len = p->cut_rows ? p->cut_rows->adjlist[k + 1] - p->cut_rows->adjlist[k] : 0;
      if (p->cut_state[k] == CUT_STATE_ACTIVE) {
        if (basic && !keep_active && p->slack_count[k] >= slack_limit && len >= min_nnz) {
          p->cut_state[k] = CUT_STATE_INACTIVE;
          if (list) cp_queue_type(m, &count, own + k, 'N');
          else m->cutsValid = 0;
        }
      } else if (!basic && p->cut_state[k] == CUT_STATE_INACTIVE) {
        p->cut_state[k] = CUT_STATE_ACTIVE;
        p->slack_count[k] = 0;
        if (list) cp_queue_type(m, &count, own + k, p->cut_type[k]);
        else m->cutsValid = 0;
        ++activated;
      }
    }
  }
  if (p) cp_apply_type_list(m, count);
  else if (!m->cutsValid) VQfreeSolverMemory(m);
  return activated;
}

void cp_get_active_on_j(Model *m, int j, int *count, int *out) {
  if (count) *count = 0;
  if (!m || !count) return;
  CutPool *p = m->cutpool;
  const SolutionRecord *s = m->sol;
  if (!p || p->num_cuts <= 0 || !s || s->nBasisStatus == VQ_STATUS_UNLOADED || j < 0 || j >= m->nVars) return;
  const bool used_here = m->nCutsInt == 0;
  if (used_here && VQuseCuts(m)) return;
  const int own = m->nCons - m->nCutsInt;
  for (int e = m->paiAcols[j] + m->panAcols[j] - 1; e >= m->paiAcols[j]; --e) {
    const int r = m->paiArows[e];
    const int k = r - own;
    if (!valid_cut(p, k) || p->cut_state[k] != CUT_STATE_ACTIVE) continue;
    if (r >= s->nRowCap || !s->panRowBasis || !s->padSlack) continue;
    if (s->panRowBasis[r] >= 0 && std::fabs(s->padSlack[r]) > 0.001 &&
        !(p->cut_flags[k] & (CUT_FLAG_BRANCH | CUT_FLAG_NOTOUCH)) && p->cut_type[k] != 'E' && out)
      out[(*count)++] = k;
  }
  if (used_here) VQunuseCuts(m);
}
