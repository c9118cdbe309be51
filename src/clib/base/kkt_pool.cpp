// Solution pools (KKTPool): a set of distinct solutions of one model. A new
// solution is compared with the stored ones by a vector distance; one within
// the threshold of a stored entry is a re-hit (the multistart kind counts the
// hit and widens the entry's radius), anything else is appended. Entries are
// solution-record-shaped copies with their own vectors, grown in steps of 10.
#include "clib/base/kkt_pool.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_objpool.h"
#include "clib/base/solve_dispatch.h"
#include "varko.h"

namespace {

constexpr int kStep = 10;

template <class T>
bool grow(T **p, int oldN, int newN) {
  T *q = static_cast<T *>(realloc(*p, sizeof(T) * (size_t)newN));
  if (!q) return false;
  memset(q + oldN, 0, sizeof(T) * (size_t)(newN - oldN));
  *p = q;
  return true;
}

void free_entry(SolutionRecord *e) {
  if (!e) return;
  free(e->padX);
  free(e->padDj);
  free(e->padY);
  free(e->padSlack);
  free(e->panColBasis);
  free(e->panRowBasis);
  free(e);
}

void free_entries(KKTPool *p) {
  for (int k = 0; k < p->nSolsAlloc; ++k) {
    if (p->entries) free_entry(p->entries[k]);
    if (p->mipEntries && p->mipEntries[k]) {
      free(p->mipEntries[k]->padX);
      free(p->mipEntries[k]);
    }
  }
  free(p->entries);
  free(p->mipEntries);
  p->entries = nullptr;
  p->mipEntries = nullptr;
  if (p->msw) {
    for (int k = 0; k < p->nSolsAlloc; ++k)
      if (p->msw->refPoints) free(p->msw->refPoints[k]);
    free(p->msw->refPoints);
    free(p->msw->hits);
    free(p->msw->radius);
    p->msw->refPoints = nullptr;
    p->msw->hits = nullptr;
    p->msw->radius = nullptr;
    p->msw->bestIdx = -1;
  }
  p->nSols = p->nSolsAlloc = 0;
  p->nCursor = 0;
}

void free_msw(KKTPool *p) {
  if (!p->msw) return;
  for (int k = 0; k < p->nSolsAlloc; ++k)
    if (p->msw->refPoints) free(p->msw->refPoints[k]);
  free(p->msw->refPoints);
  free(p->msw->hits);
  free(p->msw->radius);
  free(p->msw->maxDual);
  free(p->msw);
  p->msw = nullptr;
}

// Grows every per-entry array by one step; false (pool unchanged in size)
// when memory runs out.
bool grow_pool(KKTPool *p) {
  const int o = p->nSolsAlloc, n = o + kStep;
  if (p->nKind == 5) {
    if (!grow(&p->mipEntries, o, n)) return false;
  } else if (!grow(&p->entries, o, n)) {
    return false;
  }
  if (p->msw && (!grow(&p->msw->hits, o, n) || !grow(&p->msw->radius, o, n) || !grow(&p->msw->refPoints, o, n)))
    return false;
  p->nSolsAlloc = n;
  return true;
}

bool copy_vec(double **dst, const double *src, int n) {
  if (n <= 0 || !src) return true;
  if (!*dst && !(*dst = static_cast<double *>(malloc(sizeof(double) * (size_t)n)))) return false;
  memcpy(*dst, src, sizeof(double) * (size_t)n);
  return true;
}
bool copy_ivec(int **dst, const int *src, int n) {
  if (n <= 0 || !src) return true;
  if (!*dst && !(*dst = static_cast<int *>(malloc(sizeof(int) * (size_t)n)))) return false;
  memcpy(*dst, src, sizeof(int) * (size_t)n);
  return true;
}

// Copies the scalars of a record and its vectors into an entry.
bool store(SolutionRecord *e, const SolutionRecord *s, int n, int m, bool bases) {
  double *x = e->padX, *dj = e->padDj, *y = e->padY, *sl = e->padSlack;
  int *cb = e->panColBasis, *rb = e->panRowBasis;
  *e = *s;
  e->padX = x;
  e->padDj = dj;
  e->padY = y;
  e->padSlack = sl;
  e->panColBasis = cb;
  e->panRowBasis = rb;
  e->padConeX = e->padIpmX = e->padIpmY = e->padIpmSlack = e->padIpmDj = nullptr;
  e->padPosdX = e->padPosdY = nullptr;
  e->pRowAux = e->pOwned = nullptr;
  return copy_vec(&e->padX, s->padX, n) && copy_vec(&e->padDj, s->padDj, n) && copy_vec(&e->padY, s->padY, m) &&
         copy_vec(&e->padSlack, s->padSlack, m) && (!bases || (copy_ivec(&e->panColBasis, s->panColBasis, n) &&
                                                              copy_ivec(&e->panRowBasis, s->panRowBasis, m)));
}

}  // namespace

double KKT_dist(int norm, const double *x, const double *y, int n) {
  if (!x && !y) return -1.0;
  if (!x) {
    x = y;
    y = nullptr;
  }
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = std::fabs(x[i] - (y ? y[i] : 0.0));
    if (norm <= 0) s = std::max(s, d);
    else if (norm == 1) s += d;
    else if (norm == 2) s += d * d;
    else s += std::pow(d, norm);
  }
  if (norm == 2) return std::sqrt(s);
  if (norm >= 3) return std::pow(s, 1.0 / norm);
  return s;
}

KKTPool *KKT_create_pool(Model *model, int kind, int *err) {
  if (!model) {
    if (err) *err = 2010;
    return nullptr;
  }
  auto *p = static_cast<KKTPool *>(calloc(1, sizeof(KKTPool)));
  if (!p) {
    if (err) *err = 2001;
    return nullptr;
  }
  p->nKind = kind;
  p->nSense = model->nObjSense == -1 ? -1 : 1;
  p->nCols = model->nVars;
  p->nRows = model->nCons;
  p->composite = static_cast<SolutionRecord *>(calloc(1, sizeof(SolutionRecord)));
  int rc = p->composite ? 0 : 2001;
  if (!rc && kind == 6) {
    p->msw = static_cast<KKTMultistart *>(calloc(1, sizeof(KKTMultistart)));
    if (p->msw) {
      p->msw->bestIdx = -1;
      p->msw->nMaxDual = model->nCons > 0 ? model->nCons : 1;
      p->msw->maxDual = static_cast<double *>(calloc((size_t)p->msw->nMaxDual, sizeof(double)));
    }
    if (!p->msw || !p->msw->maxDual) rc = 2001;
  }
  if (err) *err = rc;
  return p;
}

void KKT_delete(KKTPool *p, int what) {
  if (!p) return;
  if (what == -1) {
    free_entries(p);
    free_msw(p);
    free(p->composite);
    free(p);
  } else if (what == -2) {
    free_entries(p);
  } else if (what == 6) {
    free_msw(p);
  }
}

int KKT_getSize(KKTPool *p) { return p ? p->nSols : 0; }

double KKT_getObjAt(KKTPool *p, int index) {
  if (index < 0 || index >= p->nSols) return p->nSense * 1e30;
  if (p->entries && p->entries[index]) return p->entries[index]->dPobj;
  if (p->mipEntries && p->mipEntries[index]) return p->mipEntries[index]->dObj;
  return p->nSense * 1e30;
}

double KKT_getCompositeIterCnt(KKTPool *p, int kind) {
  if (!p || !p->composite) return 0;
  if (kind == 6) return p->composite->dMswIters[0] + p->composite->dMswIters[1] + p->composite->dMswIters[2];
  if (kind == 4) return p->composite->dNlpIters;
  return 0;
}

int KKT_load_sol2kkt(Model *model, SolutionRecord *sol, KKTPool *p, int tag, int printLevel, int *index) {
  if (index) *index = -1;
  if (!model) return 2010;
  if (!p) return 2010;
  const bool lookup = (model->nModelFlags & kModelPoolLookup) != 0;
  if (!sol || (!vqi_status_has_solution(sol->model_status) && !lookup)) return 2009;
  const bool msw = p->nKind == 6;
  const int norm = msw ? vqi_model_int(model, VQ_IPARAM_NLP_MSW_NORM, 2) : 0;
  const double thr = vqi_model_dou(model, VQ_DPARAM_NLP_MSW_EUCDIST_THRES, 1e-3);
  const double ftol = msw ? vqi_model_dou(model, VQ_DPARAM_NLP_FEASTOL, 1e-6)
                          : vqi_model_dou(model, VQ_DPARAM_SOLVER_FEASTOL, 1e-7);
  const bool feaschk = msw && vqi_model_int(model, VQ_IPARAM_NLP_FEASCHK, 0) != 0;
  const int mode = msw ? vqi_model_int(model, VQ_IPARAM_NLP_MSW_PREPMODE, 0) : 0;
  const bool useCut = msw && vqi_model_int(model, VQ_IPARAM_NLP_USECUTOFFOBJ, 0) != 0;
  const double cutoff = vqi_model_dou(model, VQ_DPARAM_NLP_CUTOFFOBJ, 1e30);
  const double cap = vqi_model_dou(model, VQ_DPARAM_GOP_BNDLIM, 1e10) / 100;
  const int thresh = msw ? 0 : vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0);
  const bool log = printLevel > thresh;
  const int n = p->nCols, m = p->nRows;
  if (feaschk && sol->dPinf > 10 * ftol) {
    VQlogmod(model, log, "\nSkipping new local solution due to infeasibility (objval=%g, pinf=%g)\n", sol->dPobj,
             sol->dPinf);
    return 0;
  }
  const double *ref = model->padPrimalStart;
  double lastDist = 0.0;
  for (int e = 0; e < p->nSols; ++e) {
    SolutionRecord *en = p->entries[e];
    lastDist = KKT_dist(norm, sol->padX, en->padX, n);
    if (lastDist > thr) continue;
    if (en->nSolStatus == VQ_STATUS_FEASIBLE && sol->nSolStatus == VQ_STATUS_LOCAL_OPTIMAL)
      en->nSolStatus = VQ_STATUS_LOCAL_OPTIMAL;
    if (en->model_status == VQ_STATUS_FEASIBLE && sol->model_status == VQ_STATUS_LOCAL_OPTIMAL)
      en->model_status = VQ_STATUS_LOCAL_OPTIMAL;
    double oldR = 0, newR = 0;
    if (msw && p->msw->refPoints[e]) {
      int &h = p->msw->hits[e];
      ++h;
      const double w = (mode & 4) && h > 3 ? std::log((double)h) / 100 + 1 : 1.0;
      const double d = KKT_dist(norm, sol->padX, ref, n);
      oldR = p->msw->radius[e];
      newR = d > oldR ? d : oldR * w;
      newR = std::min(newR, cap);
      p->msw->radius[e] = newR;
      p->msw->mostHits = std::max(p->msw->mostHits, h);
    }
    if (!index) continue;
    if (msw) {
      *index = e;
      VQlogmod(model, log, "\nRe-hit solution #%d (hits=%d, radius=%g, delta=%g, objval=%g, pinf=%g)", e,
               p->msw->hits[e], newR, newR - oldR, sol->dPobj, sol->dPinf);
      return 0;
    }
    VQlogmodtid(model, log, "\nRe-hit solution #%d (objval=%g, pinf=%g)", e, sol->dPobj, sol->dPinf);
    if (lookup) {
      *index = e;
      return 0;
    }
  }
  if (p->nSols == p->nSolsAlloc && !grow_pool(p)) return 2001;
  const int k = p->nSols;
  if (!p->entries[k] && !(p->entries[k] = static_cast<SolutionRecord *>(calloc(1, sizeof(SolutionRecord)))))
    return 2001;
  if (!store(p->entries[k], sol, n, m, p->objList != nullptr)) return 2001;
  bool reached = false;
  if (msw) {
    KKTMultistart *ms = p->msw;
    const int s = p->nSense;
    if (useCut && s * sol->dPobj <= s * cutoff) reached = true;
    if (ref && n > 0) {
      if (!ms->refPoints[k]) ms->refPoints[k] = static_cast<double *>(malloc(sizeof(double) * (size_t)n));
      if (!ms->refPoints[k]) return 2001;
      memcpy(ms->refPoints[k], ref, sizeof(double) * (size_t)n);
    }
    ms->hits[k] = 1;
    ms->radius[k] = ref ? KKT_dist(norm, sol->padX, ref, n) : KKT_dist(norm, sol->padX, nullptr, n);
    if (ms->bestIdx < 0 || s * sol->dPobj < s * p->entries[ms->bestIdx]->dPobj) {
      std::atomic_ref<int>(ms->bestIdx).store(k);
      ms->bestTag = tag - 1;
    }
    for (int i = 0; i < m && i < ms->nMaxDual && sol->padY; ++i)
      ms->maxDual[i] = std::max(ms->maxDual[i], std::fabs(sol->padY[i]));
    VQlogmod(model, log, "\nNew solution #%d (hits=%d, radius=%g, delta=%g, objval=%g, pinf=%g) %s", k, 1,
             ms->radius[k], ms->radius[k] - lastDist, sol->dPobj, sol->dPinf, reached ? "obj threshold reached!" : "");
  }
  if (index) *index = k;
  p->nSols = k + 1;
  return reached ? 2023 : 0;
}

int KKT_load_mipsol2kkt(Model *model, MIPSolutionRecord *sol, KKTPool *p, int printLevel, int *index) {
  if (index) *index = -1;
  if (!model || !p) return 2010;
  if (!sol) return 2009;
  const bool lookup = (model->nModelFlags & kModelPoolLookup) != 0;
  if (!vqi_status_has_solution(sol->MIPstatus) && !lookup) return 2009;
  const int n = p->nCols;
  const double tol = vqi_model_dou(model, VQ_DPARAM_MIP_ABSCUTTOL, -1);
  for (int e = 0; e < p->nSols; ++e) {
    MIPSolutionRecord *en = p->mipEntries[e];
    if (KKT_dist(0, sol->padX, en->padX, n) <= tol) {
      if (en->MIPstatus == VQ_STATUS_FEASIBLE && sol->MIPstatus == VQ_STATUS_LOCAL_OPTIMAL)
        en->MIPstatus = VQ_STATUS_LOCAL_OPTIMAL;
      if (index) *index = e;
      return 0;
    }
  }
  (void)printLevel;
  if (p->nSols == p->nSolsAlloc && !grow_pool(p)) return 2001;
  const int k = p->nSols;
  MIPSolutionRecord *&en = p->mipEntries[k];
  if (!en && !(en = static_cast<MIPSolutionRecord *>(calloc(1, sizeof(MIPSolutionRecord))))) return 2001;
  double *x = en->padX;
  *en = *sol;
  en->padX = x;
  en->panColBasis = en->panRowBasis = nullptr;
  en->padY = en->padDj = en->padPosdX = en->padPosdY = en->padThreadLoad = nullptr;
  en->pSearch = nullptr;
  en->pOwned = nullptr;
  if (!copy_vec(&en->padX, sol->padX, n)) return 2001;
  if (index) *index = k;
  p->nSols = k + 1;
  return 0;
}

int KKT_add_sol2pool(Model *model, int objIndex, SolutionRecord *sol, ObjPoolList *objList, int *added) {
  if (added) *added = 0;
  if (!model) return 2010;
  if (!model->pLPObjPool) return 2010;
  const int before = model->pLPObjPool->nSols;
  int idx = -1;
  const int rc = KKT_load_sol2kkt(model, sol, model->pLPObjPool, 0,
                                  vqi_model_int(model, VQ_IPARAM_LP_PRINTLEVEL, 0), &idx);
  if (rc) return rc;
  if (added) *added = model->pLPObjPool->nSols > before ? 1 : 0;
  return objList && idx >= 0 ? vqi_objpool_note_sol(objList, objIndex, idx) : 0;
}

int KKT_add_mipsol2pool(Model *model, int objIndex, MIPSolutionRecord *sol, ObjPoolList *objList, int *added) {
  if (added) *added = 0;
  if (!model) return 2010;
  KKTPool *pool = model->pMIPObjPool;
  if (!pool) return 2010;
  const int before = pool->nSols;
  int idx = -1;
  const int rc = KKT_load_mipsol2kkt(model, sol, pool, vqi_model_int(model, VQ_IPARAM_MIP_PRINTLEVEL, 0), &idx);
  if (rc) return rc;
  if (objList && objList->nCount > 0 && objIndex >= 0 && objIndex < objList->nCount && idx >= 0) {
    const int listed = objList->entries[objIndex].nSol;
    const int r = vqi_objpool_note_sol(objList, objIndex, idx);
    if (added) *added = objList->entries[objIndex].nSol > listed ? 1 : 0;
    return r;
  }
  // A solution that belongs to no objective: kept in the pool, reported.
  const bool grew = pool->nSols > before;
  if (grew) VQlogmod(model, 1, "\nWarning: unexpected state saving solution for obj #%d, hit_idx:%d", objIndex, idx);
  if (added) *added = grew ? -1 : 0;
  return 0;
}

int KKT_load_kkt2sol(Model *model, KKTPool *p, int index) {
  if (!model || !p) return 2010;
  if (index < 0 || index >= p->nSols) return 2012;
  if (!p->entries || !p->entries[index]) return 2009;
  int rc = VQallocateSolution(model);
  if (rc) return rc;
  SolutionRecord *s = model->sol, *e = p->entries[index];
  const int n = std::min(p->nCols, model->nVars), m = std::min(p->nRows, model->nCons);
  s->dPobj = e->dPobj;
  s->model_status = e->model_status;
  s->nBasisStatus = e->nBasisStatus;
  s->nSolStatus = e->nSolStatus;
  s->nDualStatus = e->nDualStatus;
  s->nMethod = e->nMethod;
  s->dSimplexIters = e->dSimplexIters;
  s->dBarrierIters = e->dBarrierIters;
  s->dNlpIters = e->dNlpIters;
  s->dElapsed = e->dElapsed;
  s->dPinf = e->dPinf;
  s->dDinf = e->dDinf;
  s->dDobj = e->dDobj;
  if (e->padX && s->padX) memcpy(s->padX, e->padX, sizeof(double) * (size_t)n);
  if (e->padDj && s->padDj) memcpy(s->padDj, e->padDj, sizeof(double) * (size_t)n);
  if (e->padY && s->padY) memcpy(s->padY, e->padY, sizeof(double) * (size_t)m);
  if (e->padSlack && s->padSlack) memcpy(s->padSlack, e->padSlack, sizeof(double) * (size_t)m);
  if (e->panColBasis && s->panColBasis) memcpy(s->panColBasis, e->panColBasis, sizeof(int) * (size_t)n);
  if (e->panRowBasis && s->panRowBasis) memcpy(s->panRowBasis, e->panRowBasis, sizeof(int) * (size_t)m);
  return 0;
}

int KKT_load_kkt2mipsol(Model *model, KKTPool *p, int index) {
  if (!model || !p) return 2010;
  if (index < 0 || index >= p->nSols) return 2012;
  if (!p->mipEntries || !p->mipEntries[index]) return 2009;
  int rc = model->mipsol ? 0 : VQmipallocateSolution(model);
  if (rc) return rc;
  MIPSolutionRecord *s = model->mipsol, *e = p->mipEntries[index];
  s->dObj = e->dObj;
  s->dBestBound = e->dBestBound;
  s->MIPstatus = e->MIPstatus;
  if (e->padX && s->padX) memcpy(s->padX, e->padX, sizeof(double) * (size_t)std::min(p->nCols, model->nVars));
  return 0;
}
