// The objective pool: adding, removing, naming and parameterizing the
// further objectives of a model, counting and loading the solutions stored
// for them, and the pool callbacks that the pool solves call after each
// sub-solve. The pool's storage of solutions belongs to the KKTPool; here
// only the per-objective counts and solution ids are used.
#include "clib/base/model_objpool.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bnb/cut_pool.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"

namespace {

const double kEps = 2.220446049250313e-16;  // 2^-52

KKTPool *active_pool(const Model *m) { return m->pLPObjPool ? m->pLPObjPool : m->pMIPObjPool; }

void free_entry(ObjPoolEntry &e) {
  vqi_free(&e.padCoef);
  vqi_free(&e.pszName);
  vqi_free(&e.paiSolIds);
}

void free_list(ObjPoolList **pl) {
  ObjPoolList *l = *pl;
  if (!l) return;
  for (int k = 0; k < l->nCount; ++k) free_entry(l->entries[k]);
  free(l->entries);
  if (l->cutpool) cp_destroy(&l->cutpool);
  free(l->paiScratch);
  free(l->padScratch);
  for (double *&w : l->padWork) vqi_free(&w);
  free(l);
  *pl = nullptr;
}

// Relative tolerance rule: -1 means the model's MIP relative tolerance;
// magnitudes below 2^-52 become 2^-52; the result lies in (0, 1).
int rel_tol(Model *m, double v, double *out) {
  if (std::fabs(v + 1.0) <= kEps) {
    if (VQgetModelDouParameter(m, VQ_DPARAM_MIP_RELOPTTOL, &v) != 0) v = kEps;
  }
  if (std::fabs(v) < kEps) v = kEps;
  if (!(v > 0.0 && v < 1.0)) return 2024;
  *out = v;
  return 0;
}

int count_ints(const Model *m) {
  int k = 0;
  for (int j = 0; m->pszVarTypes && j < m->nVars; ++j)
    if (m->pszVarTypes[j] == 'I' || m->pszVarTypes[j] == 'B') ++k;
  return k;
}

int add_entry(Model *m, KKTPool *pool, const double *coef, int sense, int rank, double reltol, bool mip,
              double abstol) {
  ObjPoolList *l = pool->objList;
  if (l->nCount >= l->nAlloc) {
    int cap = l->nAlloc + 10;
    if (vqi_grow(&l->entries, l->nAlloc, cap)) return 2001;
    l->nAlloc = cap;
  }
  ObjPoolEntry e{};
  const int n = m->nVars;
  if (vqi_new(&e.padCoef, n > 0 ? n : 1, false) || vqi_new(&e.pszName, 33)) {
    free_entry(e);
    return 2001;
  }
  e.nSense = sense;
  e.nRank = rank;
  e.nCoefs = n;
  const double sign = sense == m->nObjSense ? 1.0 : -1.0;
  double sum = 0;
  int cnt = 0;
  for (int j = 0; j < n; ++j) {
    e.padCoef[j] = sign * coef[j];
    double a = std::fabs(coef[j]);
    if (a > kEps) {
      sum += std::log2(a);
      ++cnt;
    }
  }
  e.dScale = cnt ? std::exp(sum / cnt) : 1.0;
  e.dRelTol = reltol;
  e.dAbsTol = mip ? abstol : 0.0;
  e.dAux = mip ? -1.0 : 0.0;
  l->entries[l->nCount++] = e;
  return 0;
}

int add_objpool(Model *m, const double *coef, int sense, int rank, double reltol, bool mip) {
  double abstol = 0, mrel = kEps;
  if (mip) {
    int rc = VQgetModelDouParameter(m, VQ_DPARAM_MIP_ABSOPTTOL, &abstol);
    if (!rc) rc = VQgetModelDouParameter(m, VQ_DPARAM_MIP_RELOPTTOL, &mrel);
    if (rc) return rc;
  }
  KKTPool *&slot = mip ? m->pMIPObjPool : m->pLPObjPool;
  if (slot) {
    if (!slot->objList) return 2010;
    if (slot->objList->nFlags & kObjPoolFull) return 2088;
  } else {
    int err = 0;
    KKTPool *p = KKT_create_pool(m, mip ? 5 : 1, &err);
    if (!p) return err ? err : 2001;
    p->pCallback = reinterpret_cast<void *>(mip ? &cbObjPoolLoadMipSol : &cbObjPoolLoadSol);
    ObjPoolList *l = static_cast<ObjPoolList *>(calloc(1, sizeof(ObjPoolList)));
    const int64_t two = 2 * (int64_t)(m->nVars > 0 ? m->nVars : 1);
    if (!l || !(l->cutpool = cp_create()) || vqi_new(&l->paiScratch, two) || vqi_new(&l->padScratch, two)) {
      free_list(&l);
      KKT_delete(p, -1);
      return 2001;
    }
    p->objList = l;
    slot = p;
    // Objective 0 is the model's own.
    int rc = add_entry(m, p, m->padC, m->nObjSense, INT_MAX, reltol, mip, abstol);
    if (rc) return rc;
    ObjPoolEntry &own = l->entries[0];
    own.nRank = -1;
    if (mip) {
      own.dAbsTol = abstol;
      own.dRelTol = mrel;
    }
  }
  return add_entry(m, slot, coef, sense, rank, reltol, mip, abstol);
}

int add_obj(Model *m, const double *coef, int sense, int rank, double tol) {
  if (!m || !coef) return 2010;
  if (rank <= 0) return 2024;
  if (m->nNLPnnz + m->nNLPobj > 0 || m->nQCnnz > 0 || m->nConeNnz > 0 || m->nPOSD > 0) return 2029;
  if (sense != 1 && sense != -1) return 2024;
  double reltol = 0;
  int rc = rel_tol(m, tol, &reltol);
  if (rc) return rc;
  const bool mip = count_ints(m) > 0;
  if ((rc = add_objpool(m, coef, sense, rank, reltol, mip))) return rc;
  int level = 0;
  VQI_get_base_printlevel(m, &level);
  const ObjPoolList *l = (mip ? m->pMIPObjPool : m->pLPObjPool)->objList;
  const ObjPoolEntry &e = l->entries[l->nCount - 1];
  VQlogmod(m, level > 2, "\nAdded obj %d, rank:%d, wgt:%g, abstol:%g, reltol:%g, sense:%d", l->nCount - 1,
           e.nRank == INT_MAX ? -1 : e.nRank, e.dWeight, e.dAbsTol, e.dRelTol, e.nSense);
  return 0;
}

// Common checks of the per-objective routines; the entry on success.
int entry_of(Model *m, int idx, ObjPoolEntry **e) {
  KKTPool *p = active_pool(m);
  if (!p) return 2009;
  ObjPoolList *l = p->objList;
  if (!l || l->nCount <= 0) return 2087;
  if (idx < 0 || idx >= l->nCount) return 2012;
  *e = &l->entries[idx];
  return 0;
}

int set_param(Model *m, int idx, int item, double v) {
  if (!m) return 2010;
  ObjPoolEntry *e = nullptr;
  int rc = entry_of(m, idx, &e);
  if (rc) return rc;
  switch (item) {
    case VQ_IINFO_OBJRANK:
      if (!(std::fabs(v) < 2147483648.0)) return 2024;
      e->nRank = (int)v;
      break;
    case VQ_DINFO_OBJWEIGHT:
      e->dWeight = v;
      break;
    case VQ_IINFO_OBJPOOL_SENSE: {
      if (v != 1.0 && v != -1.0) return 2024;
      int s = (int)v;
      // The coefficients stay relative to the model's sense; the entry
      // holds as many as the model had columns when it was added.
      if (s != e->nSense)
        for (int j = 0; j < e->nCoefs; ++j) e->padCoef[j] = -e->padCoef[j];
      e->nSense = s;
      break;
    }
    case VQ_DINFO_OBJRELTOL: {
      double t = 0;
      if ((rc = rel_tol(m, v, &t))) return rc;
      e->dRelTol = t;
      if (idx == 0) VQsetModelDouParameter(m, VQ_DPARAM_MIP_RELOPTTOL, v);
      break;
    }
    case VQ_DINFO_OBJABSTOL:
      if (!(v >= 0)) return 2024;
      e->dAbsTol = v;
      if (idx == 0) VQsetModelDouParameter(m, VQ_DPARAM_MIP_ABSOPTTOL, v);
      break;
    case VQ_DINFO_OBJAUX:
      e->dAux = v;
      break;
    case VQ_DINFO_POBJ:
    case VQ_DINFO_MIP_OBJ:
      e->dObjVal = v;
      break;
    default:
      return 2024;
  }
  return 0;
}

int get_param(Model *m, int idx, int item, double *v) {
  if (!m || !v) return 2010;
  ObjPoolEntry *e = nullptr;
  int rc = entry_of(m, idx, &e);
  if (rc) return rc;
  switch (item) {
    case VQ_IINFO_OBJRANK:
      *v = e->nRank == INT_MAX ? -1 : e->nRank;
      break;
    case VQ_DINFO_OBJWEIGHT:
      *v = e->dWeight;
      break;
    case VQ_IINFO_OBJPOOL_SENSE:
      *v = e->nSense;
      break;
    case VQ_DINFO_OBJRELTOL:
      *v = e->dRelTol;
      break;
    case VQ_DINFO_OBJABSTOL:
      *v = e->dAbsTol;
      break;
    case VQ_DINFO_POBJ:
    case VQ_DINFO_MIP_OBJ:
      *v = e->dObjVal;
      break;
    default:
      return 2024;
  }
  return 0;
}

// Makes the loaded basis hold exactly nCons basic statuses.
void repair_basis(Model *m) {
  SolutionRecord *s = m->sol;
  if (!s || !s->panColBasis || !s->panRowBasis) return;
  const int n = m->nVars, r = m->nCons;
  int basic = 0;
  for (int j = 0; j < n; ++j)
    if (s->panColBasis[j] >= 0) ++basic;
  for (int i = 0; i < r; ++i)
    if (s->panRowBasis[i] >= 0) ++basic;
  int lp = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_LP_PRINTLEVEL, &lp);
  if (basic < r) {
    VQlogmod(m, lp > 3, "\nWarning: Adding %d artificial variables to resident basis.", r - basic);
    if (r > 0 && s->panRowBasis[0] < 0) {
      s->panRowBasis[0] = 0;
      ++basic;
    }
    for (int i = 1; i < r && basic < r; ++i)
      if (s->panRowBasis[i] < 0) {
        s->panRowBasis[i] = i;
        ++basic;
      }
  } else if (basic > r) {
    double ftol = 1e-7, otol = 1e-7;
    VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_FEASTOL, &ftol);
    VQgetModelDouParameter(m, VQ_DPARAM_SOLVER_OPTTOL, &otol);
    VQlogmod(m, lp > 3, "\nWarning: Removing %d extra basics from resident basis.", basic - r);
    for (int j = 0; j < n && basic > r; ++j) {
      if (s->panColBasis[j] < 0) continue;
      if (std::fabs(s->padX[j] - m->padL[j]) <= ftol) {
        s->panColBasis[j] = -1;
        --basic;
      } else if (std::fabs(s->padX[j] - m->padU[j]) <= ftol) {
        s->panColBasis[j] = -2;
        --basic;
      }
    }
    if (basic > r) {
      VQlogmod(m, lp > 3, "\nCritical: Failed to remove %d extra basics from resident basis.", basic - r);
      for (int j = 0; j < n && basic > r; ++j) {
        if (s->panColBasis[j] < 0) continue;
        const bool freeCol = m->padL[j] <= -1e30 && m->padU[j] >= 1e30;
        if (std::fabs(s->padDj[j]) < otol) {
          s->panColBasis[j] = freeCol ? -3 : -1;
          --basic;
        } else if (!freeCol) {
          s->panColBasis[j] = -4;
          --basic;
        }
      }
    }
  }
}

int load_solution_at(Model *m, int objIdx, int solIdx) {
  if (!m) return 2010;
  KKTPool *p = active_pool(m);
  if (!p) return 2009;
  ObjPoolList *l = p->objList;
  int index = solIdx;
  ObjPoolEntry *e = nullptr;
  if (l && l->nCount > 0) {
    if (objIdx < 0 || objIdx >= l->nCount) return 2012;
    e = &l->entries[objIdx];
    if (solIdx < 0 || solIdx >= e->nSol || !e->paiSolIds) return 2012;
    index = e->paiSolIds[solIdx];
  } else if (KKT_getSize(p) <= 0) {
    return 2012;
  }
  if (p == m->pMIPObjPool && !m->pLPObjPool) return KKT_load_kkt2mipsol(m, p, index);
  int rc = KKT_load_kkt2sol(m, p, index);
  if (rc) return rc;
  // The level's statuses come from its first stored solution.
  int first = e ? (e->nSol > 0 && e->paiSolIds ? e->paiSolIds[0] : -1) : 0;
  if (first >= 0 && first < p->nSols && p->entries && m->sol) {
    const SolutionRecord *src = p->entries[first];
    if (src) {
      m->sol->model_status = src->model_status;
      m->sol->nSolStatus = src->nSolStatus;
      m->sol->dPobj = src->dPobj;
      m->sol->dDobj = src->dDobj;
    }
  }
  if (e) repair_basis(m);
  return 0;
}

}  // namespace

void vqi_objpool_release(Model *m) {
  if (!m) return;
  if (m->pLPObjPool) free_list(&m->pLPObjPool->objList);
  if (m->pMIPObjPool) free_list(&m->pMIPObjPool->objList);
}

bool vqi_objpool_fits(const Model *m, const KKTPool *p) {
  if (!p || p->nCols != m->nVars) return false;
  const ObjPoolList *l = p->objList;
  for (int k = 0; l && k < l->nCount; ++k)
    if (l->entries[k].nCoefs != m->nVars) return false;
  return true;
}

ObjPoolList *vqi_get_objpool_t(const Model *m) {
  const KKTPool *p = m ? active_pool(m) : nullptr;
  return p ? p->objList : nullptr;
}

int vqi_add_objpool(Model *m, const ObjPoolRecord *recs, int count, const char *label, int printLevel) {
  if (!m || (!recs && count > 0)) return 2010;
  if (!label) label = "";
  for (int i = 0; i < count; ++i) {
    const ObjPoolRecord &r = recs[i];
    if (r.rank < 0) continue;
    int e = VQaddObjPool(m, const_cast<double *>(r.coef), r.sense, r.rank, r.relTol);
    if (e) {
      if (printLevel <= 0) break;
      VQlogmod(m, 1, "\nWarning: %s failed to add obj %d to pool, error:%d", label, i, e);
      VQfreeObjPool(m);
      VQlogmod(m, 1, "\nWarning: %s removed all objectives in the pool", label);
      break;
    }
    // The entry just added is the last of the pool (the pool's own
    // objective 0 and skipped records shift it from the record's position).
    const int k = vqi_get_objpool_t(m)->nCount - 1;
    if ((e = VQsetObjPoolParam(m, k, VQ_DINFO_OBJWEIGHT, r.weight)))
      VQlogmod(m, 1, "\nWarning: %s failed to set Obj[%d].VQ_DINFO_OBJWEIGHT=%g, error:%d", label, k, r.weight, e);
    if ((e = VQsetObjPoolParam(m, k, VQ_DINFO_OBJABSTOL, r.absTol)))
      VQlogmod(m, 1, "\nWarning: %s failed to set Obj[%d].VQ_DINFO_OBJABSTOL=%g, error:%d", label, k, r.absTol, e);
  }
  return 0;
}

int vqi_objpool_note_sol(ObjPoolList *l, int objIdx, int solIdx) {
  if (!l || objIdx < 0 || objIdx >= l->nCount) return 2012;
  ObjPoolEntry &e = l->entries[objIdx];
  for (int k = 0; k < e.nSol; ++k)
    if (e.paiSolIds[k] == solIdx) return 0;
  if (e.nSol >= e.nSolAlloc) {
    const int cap = e.nSolAlloc + 10;
    if (vqi_grow(&e.paiSolIds, e.nSol, cap)) return 2001;
    e.nSolAlloc = cap;
  }
  e.paiSolIds[e.nSol++] = solIdx;
  return 0;
}

int cbObjPoolLoadSol(Model *m, void *, void *, int *pnNew) {
  if (pnNew) *pnNew = 0;
  if (!m || !m->glp) return 0;
  // The simplex stands at a basic optimal solution of the face it walks:
  // that solution goes to the model's record and from there to level 0.
  KKTPool *p = m->pLPObjPool;
  if (!p || !m->sol) return 0;
  glp *g = m->glp;
  if (!g->xfull) return 0;
  compsol(g, g->xb, g->xfull);
  int rc = putsolution(m, m->sol, XSTAT_OPT, g->xfull, g->dj, 1);
  if (rc) return rc;
  int isNew = 0;
  rc = KKT_add_sol2pool(m, 0, m->sol, p->objList, &isNew);
  if (pnNew) *pnNew = isNew;
  return rc;
}

int cbObjPoolLoadMipSol(Model *, void *, void *, int *pnNew) {
  if (pnNew) *pnNew = 0;
  return 0;
}

extern "C" {

VQ_API int VQaddObjPool(pVQmodel model, double *padC, int nSense, int nRank, double dRelOptTol) {
  return vqi_api_guard([&]() { return add_obj(model, padC, nSense, nRank, dRelOptTol); });
}

VQ_API int VQremObjPool(pVQmodel model, int nObjIndex) try {
  if (!model) return 2010;
  ObjPoolEntry *e = nullptr;
  int rc = entry_of(model, nObjIndex, &e);
  if (rc) return rc;
  ObjPoolList *l = active_pool(model)->objList;
  free_entry(*e);
  --l->nCount;
  if (nObjIndex != l->nCount) l->entries[nObjIndex] = l->entries[l->nCount];
  memset(static_cast<void *>(&l->entries[l->nCount]), 0, sizeof(ObjPoolEntry));
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQfreeObjPool(pVQmodel model) try {
  if (!model) return 2010;
  KKTPool *&slot = model->pLPObjPool ? model->pLPObjPool : model->pMIPObjPool;
  if (slot) {
    free_list(&slot->objList);
    KKT_delete(slot, -1);
    slot = nullptr;
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQsetObjPoolName(pVQmodel model, int nObjIndex, const char *pszName) try {
  if (!model || !pszName) return 2010;
  if (strlen(pszName) > 32) return 2061;
  ObjPoolEntry *e = nullptr;
  int rc = entry_of(model, nObjIndex, &e);
  if (rc) return rc;
  snprintf(e->pszName, 33, "%s", pszName);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQsetObjPoolParam(pVQmodel model, int nObjIndex, int nParameter, double dValue) {
  return vqi_api_guard([&]() { return set_param(model, nObjIndex, nParameter, dValue); });
}

VQ_API int VQsetObjPoolInfo(pVQmodel model, int nObjIndex, int nParameter, double dValue) try {
  return VQsetObjPoolParam(model, nObjIndex, nParameter, dValue);
} VQI_API_CATCH(int)

VQ_API int VQgetObjPoolParam(pVQmodel model, int nObjIndex, int nParameter, double *pdValue) try {
  return get_param(model, nObjIndex, nParameter, pdValue);
} VQI_API_CATCH(int)

VQ_API int VQgetObjPoolInfo(pVQmodel model, int nObjIndex, int nParameter, double *pdValue) try {
  return get_param(model, nObjIndex, nParameter, pdValue);
} VQI_API_CATCH(int)

VQ_API int VQgetObjPoolNumSol(pVQmodel model, int nObjIndex, int *pNumSol) try {
  if (!model || !pNumSol) return 2010;
  KKTPool *pools[2] = {model->pLPObjPool, model->pMIPObjPool};
  int rc = 2009;
  for (KKTPool *p : pools) {
    if (!p) continue;
    const ObjPoolList *l = p->objList;
    if (!l || l->nCount <= 0) {
      rc = 2087;
    } else if (nObjIndex >= l->nCount) {
      rc = 2012;
    } else {
      *pNumSol = nObjIndex < 0 ? KKT_getSize(p) : l->entries[nObjIndex].nSol;
      rc = 0;
    }
  }
  return rc;
} VQI_API_CATCH(int)

VQ_API int VQloadSolutionAt(pVQmodel model, int nObjIndex, int nSolIndex) {
  return vqi_api_guard([&]() { return load_solution_at(model, nObjIndex, nSolIndex); });
}

}  // extern "C"
