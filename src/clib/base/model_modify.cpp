// Modifying a loaded model in place: coefficients, right-hand sides, row
// types, bounds, objective and variable types, with the change protocol that
// decides for every piece of derived state (solution records, presolved copy,
// simplex instance, statistics, cut validity, analysis records) whether it is
// marked stale or freed. Every operation checks all its entries before it
// changes anything and never writes into the caller's arrays.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "clib/nlp/instruction_list.h"
#include "pnplib/poststack.h"

int vqi_model_ctx_mark(const Model *m, int which);

namespace proto {

// Solver-context marks the protocol looks at.
bool in_mip(const Model *m) { return vqi_in_mip_solve(m) != 0; }

void jac(Model *m) { VQdeleteJacobian(m); }
void cut(Model *m) {
  if (m->cutpool) m->cutsValid = 0;
}
void stat(Model *m) {
  if (m->stats && !vqi_model_in_internal_use(m)) m->stats->current = 0;
}
void loaded(Model *m) { m->nStatus = VQ_STATUS_LOADED; }
void sol(Model *m, int solStatus = VQ_STATUS_UNKNOWN, bool keepMethod = false) {
  SolutionRecord *s = m->sol;
  if (!s) return;
  s->model_status = VQ_STATUS_LOADED;
  if (s->nBasisStatus != VQ_STATUS_UNLOADED) s->nBasisStatus = VQ_STATUS_LOADED;
  if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = solStatus;
  if (!keepMethod) s->nMethod = 0;
}
void pre(Model *m) {
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
}
// The simplex instance and outside task are rebuilt from the model on the
// next solve; the row aids of the getters go with the matrix.
void free_solver(Model *m) {
  VQfreeSolverMemory(m);
  vqi_free_row_aids(m);
}
void nlpfree(Model *m) { VQfreeNLPSolverMemory(m); }
void mipu(Model *m) {
  if (!in_mip(m) && m->mipsol) m->mipsol->MIPstatus = VQ_STATUS_UNKNOWN;
}
void mipd(Model *m) {
  if (!in_mip(m)) VQmipdeleteSolution(&m->mipsol);
}
void ana(Model *m) {
  if (in_mip(m) || vqi_model_ctx_mark(m, 1)) return;
  VQdeleteBlockInfo(&m->blockinfo);
  if (m->iisinfo && !vqi_model_ctx_mark(m, 2)) {
    VQdeleteIISInfo(&m->iisinfo);
    VQdeleteIUSInfo(&m->iusinfo);
  }
}
// Bound, right-hand-side, type and cost changes: the kept simplex instance is
// released so that the next solve builds it from the changed model.
void glp(Model *m) {
  if (m->glp) free_solver(m);
}

}  // namespace proto

namespace {

bool valid_con_type(char c) { return c == 'E' || c == 'G' || c == 'L' || c == 'N'; }

int check_cols(const Model *m, int n, const int *idx) {
  for (int k = 0; k < n; ++k)
    if (idx[k] < 0 || idx[k] >= m->nVars) return 2012;
  return 0;
}

int check_rows(const Model *m, int n, const int *idx) {
  for (int k = 0; k < n; ++k)
    if (idx[k] < 0 || idx[k] >= m->nCons) return 2012;
  return 0;
}

// The arguments every list modification shares, in the order callers see
// them refused: no model 2010, a negative count 2012, missing lists 2010.
int list_args(const Model *m, int n, const void *idx, const void *vals) {
  if (!m) return 2010;
  if (n < 0) return 2012;
  if (n > 0 && (!idx || !vals)) return 2010;
  return 0;
}

// Shifts the stored nonlinear positions of column j after entries were
// inserted: `newPos[p]` is the new position of old entry p.
void renumber_nlp(Model *m, int j, const std::vector<int> &newPos) {
  if (!m->panNLPcols || !m->paiNLPcols || m->panNLPcols[j] == 0) return;
  int *pos = m->paiNLProws + m->paiNLPcols[j];
  for (int k = 0; k < m->panNLPcols[j]; ++k) pos[k] = newPos[pos[k]];
}

int modify_aj(Model *m, int j, int k, const int *rows, const double *vals) {
  if (!m || (k > 0 && !rows)) return 2010;
  if (j < 0 || j >= m->nVars) return 2012;
  if (k < 0) return 2012;
  int rc = check_rows(m, k, rows);
  if (rc) return rc;
  if (vqi_has_nonfinite(vals, k)) return 2025;
  // Sorted copy of the requests; a row given twice is refused.
  std::vector<std::pair<int, double>> req((size_t)k);
  for (int i = 0; i < k; ++i) req[i] = {rows[i], vals ? vals[i] : 0.0};
  std::stable_sort(req.begin(), req.end(), [](auto &a, auto &b) { return a.first < b.first; });
  for (int i = 1; i < k; ++i)
    if (req[i].first == req[i - 1].first) return 2032;
  if (!m->colsSorted && (rc = VQtransposeA(m))) return rc;
  // Existing entries: one merge pass over the sorted column.
  int beg = m->paiAcols[j], len = m->panAcols[j];
  std::vector<char> found((size_t)k, 0);
  int hits = 0;
  for (int i = 0, p = 0; i < k; ++i) {
    while (p < len && m->paiArows[beg + p] < req[i].first) ++p;
    if (p < len && m->paiArows[beg + p] == req[i].first) {
      found[i] = 1;
      ++hits;
    }
  }
  const int add = k - hits;
  int extra = len + add - (m->paiAcols[j + 1] - beg);
  if (extra > 0) {
    // The tail moves anyway: leave the column some spare room so that a
    // series of insertions into it moves the tail rarely.
    extra += 4 + (len < 64 ? len : 64);
    int end = m->paiAcols[m->nVars];
    if (m->nAnnzAlloc - end < extra) {
      // Need plus 100, rounded up geometrically so that a long series of
      // insertions reallocates the matrix a logarithmic number of times.
      int64_t cap = (int64_t)m->nAnnzAlloc + extra + 100;
      int64_t geo = (int64_t)m->nAnnzAlloc + m->nAnnzAlloc / 4;
      if (geo > cap) cap = geo;
      if (cap > 0x7ffffff0) return 2001;
      if ((rc = vqi_set_prob_alloc_sizes(m, -1, -1, -1, (int)cap, -1, -1))) return rc;
    }
    int from = m->paiAcols[j + 1];
    memmove(m->paiArows + from + extra, m->paiArows + from, sizeof(int) * (size_t)(end - from));
    memmove(m->padAcoef + from + extra, m->padAcoef + from, sizeof(double) * (size_t)(end - from));
    for (int c = j + 1; c <= m->nVars; ++c) m->paiAcols[c] += extra;
  }
  // Merge old entries and new rows from the back into the column's slots.
  int *r = m->paiArows + beg;
  double *v = m->padAcoef + beg;
  std::vector<int> newPos;
  bool nlp = m->panNLPcols && m->paiNLPcols && m->panNLPcols[j] > 0;
  if (nlp && add > 0) newPos.resize((size_t)len);
  int p = len - 1, out = len + add - 1;
  for (int i = k - 1; i >= 0; --i) {
    if (found[i]) continue;
    while (p >= 0 && r[p] > req[i].first) {
      if (nlp && add > 0) newPos[p] = out;
      r[out] = r[p];
      v[out--] = v[p--];
    }
    r[out] = req[i].first;
    v[out--] = req[i].second;
  }
  if (nlp && add > 0)
    for (; p >= 0; --p) newPos[p] = p;
  m->panAcols[j] = len + add;
  m->nAnnz += add;
  if (nlp && add > 0) renumber_nlp(m, j, newPos);
  // Found entries take their new values.
  for (int i = 0, q = 0; i < k; ++i) {
    if (!found[i]) continue;
    while (r[q] < req[i].first) ++q;
    v[q] = req[i].second;
  }
  proto::jac(m);
  proto::cut(m);
  proto::stat(m);
  proto::loaded(m);
  proto::sol(m);
  proto::pre(m);
  proto::free_solver(m);
  proto::nlpfree(m);
  proto::mipu(m);
  proto::ana(m);
  return 0;
}

int delete_aj(Model *m, int j, int k, const int *rows) {
  if (!m) return 2010;
  if (j < 0 || j >= m->nVars) return 2012;
  if (k > 0 && !rows) return 2010;
  int rc = check_rows(m, k, rows);
  if (rc) return rc;
  if (!m->colsSorted && (rc = VQtransposeA(m))) return rc;
  if (k < 1) return 0;
  std::vector<int> req(rows, rows + k);
  std::sort(req.begin(), req.end());
  int beg = m->paiAcols[j], len = m->panAcols[j];
  std::vector<char> drop((size_t)len, 0);
  int removed = 0;
  for (int p = 0, i = 0; p < len; ++p) {
    while (i < k && req[i] < m->paiArows[beg + p]) ++i;
    if (i < k && req[i] == m->paiArows[beg + p]) {
      drop[p] = 1;
      ++removed;
    }
  }
  if (!removed) return 0;
  bool nlp = m->panNLPcols && m->paiNLPcols && m->panNLPcols[j] > 0;
  if (nlp) {
    // Removed nonlinear entries lower their row's count (rows read before
    // the column is compacted).
    const int *pos = m->paiNLProws + m->paiNLPcols[j];
    for (int q = 0; q < m->panNLPcols[j]; ++q) {
      if (!drop[pos[q]]) continue;
      if (m->panNLProwCnt) m->panNLProwCnt[m->paiArows[beg + pos[q]]]--;
      m->nNLPnnz--;
    }
  }
  std::vector<int> newPos((size_t)len, -1);
  int w = 0;
  for (int p = 0; p < len; ++p) {
    if (drop[p]) continue;
    newPos[p] = w;
    m->paiArows[beg + w] = m->paiArows[beg + p];
    m->padAcoef[beg + w] = m->padAcoef[beg + p];
    ++w;
  }
  m->panAcols[j] = w;
  m->nAnnz -= removed;
  if (nlp) {
    int *pos = m->paiNLProws + m->paiNLPcols[j];
    int kept = 0;
    for (int q = 0; q < m->panNLPcols[j]; ++q)
      if (newPos[pos[q]] >= 0) pos[kept++] = newPos[pos[q]];
    m->panNLPcols[j] = kept;
    if (kept == 0 && !(m->paiNLPobjPos && m->paiNLPobjPos[j])) m->nNLPvars--;
  }
  proto::jac(m);
  proto::cut(m);
  proto::stat(m);
  proto::loaded(m);
  proto::sol(m);
  proto::pre(m);
  proto::free_solver(m);
  proto::nlpfree(m);
  proto::mipu(m);
  proto::ana(m);
  return 0;
}

// Moves the stored basis code of a nonbasic column after a bound change.
void basis_after_bound(Model *m, int j, double oldL, double oldU, bool lower) {
  SolutionRecord *s = m->sol;
  if (!s || s->nBasisStatus == VQ_STATUS_UNLOADED || !s->panColBasis || j >= s->nColCap) return;
  int &c = s->panColBasis[j];
  if (c >= 0) return;
  double l = m->padL[j], u = m->padU[j];
  if (lower) {
    if (oldL == oldU) c = -2;
    else if (c == -1 && l <= -1e30) c = u < 1e30 ? -2 : -3;
    else if (c == -3 && l > -1e30) c = -1;
  } else {
    if (oldU == oldL) c = -1;
    else if (c == -2 && u >= 1e30) c = l > -1e30 ? -1 : -3;
    else if (c == -3 && u < 1e30) c = -2;
  }
}

// A kept simplex instance takes changed column bounds in place, with its
// basis and factors, so that a series of bound changes and re-solves (a
// search tree, a dive) warm-starts the dual simplex instead of rebuilding
// and refactorising the LP each time. An instance built from a presolved
// copy, one without a solution record to read basis codes from, or one of
// another shape is released and rebuilt by the next solve.
void bounds_to_glp(Model *m, int n, const int *cols, bool lower) {
  glp *g = m->glp;
  if (!g) return;
  const SolutionRecord *s = m->sol;
  bool keep = s && vqi_glp_fits_model(g, m, m->nCons);
  if (keep && g->npshift) vqi_remove_pshifts(g);
  const double *b = lower ? m->padL : m->padU;
  const bool codes = s && s->nBasisStatus != VQ_STATUS_UNLOADED && s->panColBasis;
  for (int k = 0; keep && k < n; ++k) {
    const int j = cols[k];
    const int code = codes && j < s->nColCap ? s->panColBasis[j] : 0;
    if (vqi_set_col_bound(g, j, b[j], lower ? 1 : 0, code < 0 ? code : 0)) keep = false;
  }
  if (!keep) {
    proto::free_solver(m);
  } else if (g->stat == XSTAT_ITERLIM) {
    // A changed LP is a new solve, not the continuation of one stopped at
    // its iteration limit.
    g->stat = XSTAT_CONT;
  }
}

int modify_bounds(Model *m, int n, const int *cols, const double *vals, bool lower) {
  int rc = list_args(m, n, cols, vals);
  if (rc || n == 0) return rc;
  if ((rc = check_cols(m, n, cols))) return rc;
  if (!(lower ? m->padL : m->padU)) return 2010;
  if (vqi_has_nan(vals, n)) return 2025;
  double *b = lower ? m->padL : m->padU;
  int changed = 0;
  for (int k = 0; k < n; ++k) {
    if (m->paiSCpos && m->paiSCpos[cols[k]] && !m->scGuard) return 2047;
    double v = lower ? vqi_clamp_lb(vals[k]) : vqi_clamp_ub(vals[k]);
    if (v != b[cols[k]]) ++changed;
  }
  if (!changed) return 0;
  if (MipPresolveRecord *mp = m->pMipPresolve) {
    double *saved = lower ? mp->padL : mp->padU;
    if (saved && mp->paiMap)
      for (int k = 0; k < n; ++k)
        if (cols[k] < mp->nCols && mp->paiMap[cols[k]] >= 0) saved[mp->paiMap[cols[k]]] = vals[k];
  }
  proto::loaded(m);
  if (m->sol) {
    m->sol->model_status = VQ_STATUS_LOADED;
    if (m->sol->nBasisStatus != VQ_STATUS_UNLOADED) m->sol->nBasisStatus = VQ_STATUS_LOADED;
  }
  InstructionList *il = m->instrList;
  bool toInstr = il && m->nInstrLoaded && (m->nNLPnnz > 0 || m->nNLPobj > 0) && !vqi_model_ctx_mark(m, 3);
  for (int k = 0; k < n; ++k) {
    int j = cols[k];
    double oldL = m->padL[j], oldU = m->padU[j];
    b[j] = lower ? vqi_clamp_lb(vals[k]) : vqi_clamp_ub(vals[k]);
    if (toInstr && j < il->varTable.nVars) (lower ? il->varTable.lower : il->varTable.upper)[j] = vals[k];
    basis_after_bound(m, j, oldL, oldU, lower);
  }
  if (m->sol) {
    if (m->sol->nSolStatus != VQ_STATUS_UNLOADED) m->sol->nSolStatus = VQ_STATUS_UNKNOWN;
    m->sol->nMethod = 0;
  }
  proto::mipu(m);
  proto::pre(m);
  bounds_to_glp(m, n, cols, lower);
  proto::stat(m);
  return 0;
}

int modify_rhs(Model *m, int n, const int *rows, const double *vals) {
  int rc = list_args(m, n, rows, vals);
  if (rc || n == 0) return rc;
  if ((rc = check_rows(m, n, rows))) return rc;
  if (!m->padB) return 2010;
  if (vqi_has_nonfinite(vals, n)) return 2025;
  proto::pre(m);
  for (int k = 0; k < n; ++k) m->padB[rows[k]] = vals[k];
  proto::glp(m);
  proto::loaded(m);
  proto::sol(m);
  proto::mipu(m);
  proto::stat(m);
  return 0;
}

int modify_con_type(Model *m, int n, const int *rows, const char *types) {
  int rc = list_args(m, n, rows, types);
  if (rc || n == 0) return rc;
  if ((rc = check_rows(m, n, rows))) return rc;
  if (!m->pszConTypes) return 2010;
  for (int k = 0; k < n; ++k)
    if (!valid_con_type(types[k])) return 2024;
  InstructionList *il = m->instrList;
  bool toInstr = il && m->nInstrLoaded && !proto::in_mip(m) && !vqi_model_ctx_mark(m, 4);
  bool changed = false;
  for (int k = 0; k < n; ++k) {
    if (m->pszConTypes[rows[k]] != types[k]) changed = true;
    m->pszConTypes[rows[k]] = types[k];
    if (toInstr && rows[k] < il->conList.nRows && il->conList.rowType) il->conList.rowType[rows[k]] = types[k];
  }
  if (changed) proto::glp(m);
  proto::pre(m);
  proto::loaded(m);
  proto::sol(m, VQ_STATUS_LOADED, true);
  proto::mipu(m);
  proto::stat(m);
  return 0;
}

int modify_objective(Model *m, int n, const int *cols, const double *vals) {
  int rc = list_args(m, n, cols, vals);
  if (rc) return rc;
  if ((rc = check_cols(m, n, cols))) return rc;
  if (!m->padC) return n == 0 ? 0 : 2010;
  if (vqi_has_nonfinite(vals, n)) return 2025;
  for (int k = 0; k < n; ++k) m->padC[cols[k]] = vals[k];
  proto::loaded(m);
  if (n) proto::pre(m);
  proto::glp(m);
  proto::jac(m);
  proto::sol(m);
  if (m->sol) m->sol->model_status = VQ_STATUS_UNKNOWN;
  proto::mipd(m);
  proto::stat(m);
  return 0;
}

int modify_obj_constant(Model *m, double c) {
  if (!m) return 2010;
  if (!std::isfinite(c)) return 2025;
  double d = c - m->dObjConst;
  if (SolutionRecord *s = m->sol) {
    int st = s->nSolStatus;
    if (st == 1 || st == 2 || st == 7 || st == 8 || st == 12) {
      s->dObj += d;
      s->dPobj += d;
    }
  }
  if (MIPSolutionRecord *s = m->mipsol) {
    int st = s->MIPstatus;
    if (!proto::in_mip(m) && (st == 1 || st == 2 || st == 5 || st == 8)) s->dObj += d;
  }
  m->dObjConst = c;
  proto::pre(m);
  proto::free_solver(m);
  return 0;
}

int modify_var_type(Model *m, int n, const int *cols, const char *types) {
  int rc = list_args(m, n, cols, types);
  if (rc || n == 0) return rc;
  if ((rc = check_cols(m, n, cols))) return rc;
  bool inMip = proto::in_mip(m);
  for (int k = 0; k < n; ++k) {
    char t = types[k];
    if (t != 'C' && t != 'I' && t != 'B') return 2024;
    if (t == 'B' && m->padL && m->padU && !inMip && (m->padU[cols[k]] < 1.0 || m->padL[cols[k]] > 0.0))
      return 2047;
  }
  if (!m->pszVarTypes) {
    int cap = m->nVarsAlloc > m->nVars ? m->nVarsAlloc : m->nVars;
    if (vqi_new(&m->pszVarTypes, cap > 0 ? cap : 1)) return 2001;
    memset(m->pszVarTypes, 'C', (size_t)(cap > 0 ? cap : 1));
  }
  int changed = 0;
  for (int k = 0; k < n; ++k) {
    int j = cols[k];
    if (types[k] == 'B' && m->padL && m->padU && !inMip) {
      double one = 1.0, zero = 0.0;
      if (m->padU[j] > 1.0 && (rc = modify_bounds(m, 1, &j, &one, false))) return rc;
      if (m->padL[j] < 0.0 && (rc = modify_bounds(m, 1, &j, &zero, true))) return rc;
    }
    if (m->pszVarTypes[j] != types[k]) ++changed;
    m->pszVarTypes[j] = types[k];
  }
  if (changed) {
    proto::pre(m);
    proto::mipd(m);
  }
  proto::stat(m);
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQmodifyAj(pVQmodel model, int iVar1, int nRows, int *paiCons, double *padAj) {
  return vqi_api_guard([&]() { return modify_aj(model, iVar1, nRows, paiCons, padAj); });
}
VQ_API int VQdeleteAj(pVQmodel model, int iVar1, int nRows, int *paiCons) {
  return vqi_api_guard([&]() { return delete_aj(model, iVar1, nRows, paiCons); });
}
VQ_API int VQmodifyRHS(pVQmodel model, int nCons, int *paiCons, double *padB) {
  return vqi_api_guard([&]() { return modify_rhs(model, nCons, paiCons, padB); });
}
VQ_API int VQmodifyConstraintType(pVQmodel model, int nCons, int *paiCons, char *pszConTypes) {
  return vqi_api_guard([&]() { return modify_con_type(model, nCons, paiCons, pszConTypes); });
}
VQ_API int VQmodifyLowerBounds(pVQmodel model, int nVars, int *paiVars, double *padL) {
  return vqi_api_guard([&]() { return modify_bounds(model, nVars, paiVars, padL, true); });
}
VQ_API int VQmodifyUpperBounds(pVQmodel model, int nVars, int *paiVars, double *padU) {
  return vqi_api_guard([&]() { return modify_bounds(model, nVars, paiVars, padU, false); });
}
VQ_API int VQmodifyObjective(pVQmodel model, int nVars, int *paiVars, double *padC) {
  return vqi_api_guard([&]() { return modify_objective(model, nVars, paiVars, padC); });
}
VQ_API int VQmodifyObjConstant(pVQmodel model, double dObjConst) {
  return vqi_api_guard([&]() { return modify_obj_constant(model, dObjConst); });
}
VQ_API int VQmodifyVariableType(pVQmodel model, int nVars, int *paiVars, char *pszVarTypes) {
  return vqi_api_guard([&]() { return modify_var_type(model, nVars, paiVars, pszVarTypes); });
}

}  // extern "C"
