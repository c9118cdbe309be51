// Placing solutions computed elsewhere into a model (model status, primal
// and dual values, solution counters, MIP counters, stored multistart and
// genetic-algorithm solutions) so that the getters report them as if the
// model had been solved; loading a block structure for the decomposition
// solvers; and the task file name of the conic back end.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/kkt_pool.h"
#include "clib/base/model_nonlinear.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"

extern "C" VQ_API int VQcalcObjFunc(pVQmodel model, double *padPrimal, double *pdObjval);
int XSPGA_LoadPopSolution(GeneticData *data, void *aux, int index);

namespace {

bool in(int v, std::initializer_list<int> set) {
  for (int s : set)
    if (s == v) return true;
  return false;
}

int load_model_status(Model *m, int status, int err) {
  if (!m) return 2010;
  if (err != 0 && (err < 2001 || err > 2750)) return 2025;
  m->nErrorCode = err;
  if (!in(status, {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 14})) return 2025;
  int rc = 0;
  if (!m->sol && (rc = VQallocateSolution(m))) return rc;
  m->sol->model_status = status;
  return 0;
}

int load_primal(Model *m, int status, const double *pobj, const double *x, const double *slack,
                const double *pinf) {
  if (!m || !x) return 2010;
  VQdeleteSolution(&m->sol);
  int rc = VQallocateSolution(m);
  if (rc) return rc;
  SolutionRecord *s = m->sol;
  if (!in(status, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13})) return 2025;
  s->nSolStatus = status;
  if (status == VQ_STATUS_UNLOADED) return 0;
  const int n = m->nVars, r = m->nCons;
  if (n) memcpy(s->padX, x, sizeof(double) * (size_t)n);
  if (slack) {
    if (r) memcpy(s->padSlack, slack, sizeof(double) * (size_t)r);
  } else {
    int info = 0;
    VQcalSlacks(m, s->padX, s->padSlack, &info, 0, 0);
  }
  if (pobj) {
    s->dPobj = *pobj;
  } else {
    double v = 0;
    VQcalcObjFunc(m, s->padX, &v);
    s->dPobj = v;
  }
  if (pinf) {
    s->dPinf = *pinf;
  } else {
    double tol = 1e-7, sum = 0;
    VQgetModelDouParameter(m, VQ_DPARAM_NLP_FEASTOL, &tol);
    for (int i = 0; i < r; ++i) {
      const double sl = s->padSlack[i];
      switch (m->pszConTypes[i]) {
        case 'G':
          if (sl > tol) sum += sl;
          break;
        case 'L':
          if (sl < -tol) sum -= sl;
          break;
        case 'E':
          if (std::fabs(sl) > tol) sum += std::fabs(sl);
          break;
        default:
          break;
      }
    }
    s->dPinf = sum;
  }
  return 0;
}

int load_dual(Model *m, int status, const double *dobj, const double *y, const double *dj, const double *dinf) {
  if (!m || !y) return 2010;
  int rc = 0;
  if (!m->sol && (rc = VQallocateSolution(m))) return rc;
  if (m->nCallbackMark) return 2015;
  if (!in(status, {1, 2, 3, 4, 5, 6, 10, 11, 12, 13})) return 2025;
  SolutionRecord *s = m->sol;
  s->nDualStatus = status;
  if (status == VQ_STATUS_UNLOADED) return 0;
  if (m->nCons) memcpy(s->padY, y, sizeof(double) * (size_t)m->nCons);
  if (dj && m->nVars) memcpy(s->padDj, dj, sizeof(double) * (size_t)m->nVars);
  if (dinf) s->dDinf = *dinf;
  if (dobj) s->dDobj = *dobj;
  return 0;
}

int load_solution_info(Model *m, const int *method, const int *elapsed, const int *spx, const int *bar,
                       const int *nlp, const int *pst, const int *dst, const int *bst, const double *pobj,
                       const double *dobj, const double *pinf, const double *dinf) {
  if (!m) return 2010;
  int rc = 0;
  if (!m->sol && (rc = VQallocateSolution(m))) return rc;
  if (m->nCallbackMark) return 2015;
  SolutionRecord *s = m->sol;
  if (method) s->nMethod = *method;
  if (elapsed) s->dElapsed = *elapsed;
  if (spx) s->dSimplexIters = *spx;
  if (bar) s->dBarrierIters = *bar;
  if (nlp) s->dNlpIters = *nlp;
  if (pst) s->nSolStatus = s->model_status = *pst;
  if (dst) s->nDualStatus = *dst;
  if (bst) s->nBasisStatus = *bst;
  if (pobj) s->dPobj = *pobj;
  if (dobj) s->dDobj = *dobj;
  if (pinf) s->dPinf = *pinf;
  if (dinf) s->dDinf = *dinf;
  return 0;
}

// ---- Block structure ------------------------------------------------------------

// Counts and stage starts of a block structure, kept in one allocation that
// the record frees with its owned pointer.
struct BlockCounts {
  int nBlocks;
  int nStages;
  int *panCols;  // per block, also kept twice
  int *panRows;
  int *panCols2;
  int *panRows2;
  int *panNnz;
  int *paiStageRowBeg;  // stages + 1 (temporal structures only)
  int *paiStageColBeg;
};

BlockCounts *new_counts(int blocks, int stages) {
  const int64_t ints = 5 * (int64_t)blocks + 2 * ((int64_t)stages + 1);
  void *mem = calloc(1, sizeof(BlockCounts) + sizeof(int) * (size_t)ints);
  if (!mem) return nullptr;
  BlockCounts *c = static_cast<BlockCounts *>(mem);
  int *p = reinterpret_cast<int *>(c + 1);
  c->nBlocks = blocks;
  c->nStages = stages;
  c->panCols = p;
  c->panRows = p + blocks;
  c->panCols2 = p + 2 * (int64_t)blocks;
  c->panRows2 = p + 3 * (int64_t)blocks;
  c->panNnz = p + 4 * (int64_t)blocks;
  c->paiStageRowBeg = stages > 0 ? p + 5 * (int64_t)blocks : nullptr;
  c->paiStageColBeg = stages > 0 ? p + 5 * (int64_t)blocks + stages + 1 : nullptr;
  return c;
}

int build_blocks(Model *m, int nb, const int *rblk, const int *cblk, int type, int stages) {
  if (!rblk || !cblk) return 2010;
  if (nb < 1 || type < 0 || type > 6) return 2025;
  int rc = VQallocateBlockInfo(&m->blockinfo, m->nCons, m->nVars);
  if (rc) return rc;
  BlockInfo *b = m->blockinfo;
  b->nBlocks = nb;
  b->nStructure = type;
  const int n = m->nVars, r = m->nCons;
  for (int j = 0; j < n; ++j) {
    if (cblk[j] < 0 || cblk[j] >= nb) return 2012;
    b->paiColBlock[j] = cblk[j];
  }
  for (int i = 0; i < r; ++i) {
    if (rblk[i] < 0 || rblk[i] >= nb) return 2012;
    b->paiRowBlock[i] = rblk[i];
  }
  BlockCounts *c = new_counts(nb, stages);
  if (!c) return 2001;
  free(b->pOwned);
  b->pOwned = c;
  for (int j = 0; j < n; ++j) {
    int k = cblk[j];
    c->panCols[k]++;
    c->panNnz[k] += m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - m->paiAcols[j];
  }
  for (int i = 0; i < r; ++i) c->panRows[rblk[i]]++;
  memcpy(c->panCols2, c->panCols, sizeof(int) * (size_t)nb);
  memcpy(c->panRows2, c->panRows, sizeof(int) * (size_t)nb);
  if (n) memcpy(b->paiColWork, cblk, sizeof(int) * (size_t)n);
  if (r) memcpy(b->paiRowWork, rblk, sizeof(int) * (size_t)r);
  if (r) memcpy(b->paiRowCol, rblk, sizeof(int) * (size_t)r);
  if (n) memcpy(b->paiRowCol + r, cblk, sizeof(int) * (size_t)n);
  // Per block, its rows and columns in index order.
  b->ppBlockRows = static_cast<int **>(calloc((size_t)nb, sizeof(int *)));
  b->ppBlockCols = static_cast<int **>(calloc((size_t)nb, sizeof(int *)));
  if (!b->ppBlockRows || !b->ppBlockCols) return 2001;
  b->nBlockAlloc = nb;
  for (int k = 0; k < nb; ++k) {
    if (vqi_new(&b->ppBlockRows[k], c->panRows[k] > 0 ? c->panRows[k] : 1, false) ||
        vqi_new(&b->ppBlockCols[k], c->panCols[k] > 0 ? c->panCols[k] : 1, false))
      return 2001;
  }
  std::vector<int> fill((size_t)nb, 0);
  for (int i = 0; i < r; ++i) b->ppBlockRows[rblk[i]][fill[rblk[i]]++] = i;
  std::fill(fill.begin(), fill.end(), 0);
  for (int j = 0; j < n; ++j) b->ppBlockCols[cblk[j]][fill[cblk[j]]++] = j;
  return 0;
}

int load_blocks(Model *m, int nb, const int *rblk, const int *cblk, int type, int stages) {
  if (!m) return 2010;
  int rc = build_blocks(m, nb, rblk, cblk, type, stages);
  if (rc) {
    VQlogmod(m, 1, "\nFailed to load block stage structure (error: %d)...", rc);
    VQdeleteBlockInfo(&m->blockinfo);
    return rc;
  }
  VQlogmod(m, 1, "\nLoaded block stage structure...");
  return 0;
}

int load_temporal(Model *m, int stages, const int *rowBeg, const int *colBeg, int type) {
  if (!m) return 2010;
  if (!rowBeg || !colBeg || stages < 0) {
    VQdeleteBlockInfo(&m->blockinfo);
    return !rowBeg || !colBeg ? 2010 : 2025;
  }
  // Rows and columns that no stage covers belong to the last stage.
  const int last = stages > 0 ? stages - 1 : 0;
  std::vector<int> rb((size_t)m->nCons + 1, last), cb((size_t)m->nVars + 1, last);
  for (int s = 0; s < stages; ++s) {
    int r0 = rowBeg[s] < 0 ? 0 : rowBeg[s], r1 = rowBeg[s + 1] > m->nCons ? m->nCons : rowBeg[s + 1];
    for (int i = r0; i < r1; ++i) rb[i] = s;
    int c0 = colBeg[s] < 0 ? 0 : colBeg[s], c1 = colBeg[s + 1] > m->nVars ? m->nVars : colBeg[s + 1];
    for (int j = c0; j < c1; ++j) cb[j] = s;
  }
  int rc = load_blocks(m, stages, rb.data(), cb.data(), type, stages);
  if (rc) {
    VQdeleteBlockInfo(&m->blockinfo);
    return rc;
  }
  BlockCounts *c = static_cast<BlockCounts *>(m->blockinfo->pOwned);
  memcpy(c->paiStageRowBeg, rowBeg, sizeof(int) * (size_t)stages);
  memcpy(c->paiStageColBeg, colBeg, sizeof(int) * (size_t)stages);
  return 0;
}

int set_task_file(Model *m, const char *name) {
  if (!m) return 2010;
  if (!name) {
    vqi_free(&m->pszTaskFile);
    return 0;
  }
  size_t len = strlen(name);
  if (len > 1023) return 2025;
  if (!m->pszTaskFile && vqi_new(&m->pszTaskFile, 1024)) return 2001;
  memcpy(m->pszTaskFile, name, len + 1);
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQloadModelStatus(pVQmodel model, int nStatus, int nErrorCode) {
  return vqi_api_guard([&]() { return load_model_status(model, nStatus, nErrorCode); });
}

VQ_API int VQloadPrimalSolution(pVQmodel model, int nPrimalStatus, double *pdObjval, double *padPrimal,
                                double *padSlacks, double *pdPinfeas) {
  return vqi_api_guard([&]() { return load_primal(model, nPrimalStatus, pdObjval, padPrimal, padSlacks, pdPinfeas); });
}

VQ_API int VQloadDualSolution(pVQmodel model, int nDualStatus, double *pdDobjval, double *padDual,
                              double *padRedcosts, double *pdDinfeas) {
  return vqi_api_guard([&]() { return load_dual(model, nDualStatus, pdDobjval, padDual, padRedcosts, pdDinfeas); });
}

VQ_API int VQloadSolutionInfo(pVQmodel model, int *pnMethod, int *pnElapsed, int *pnSpxIter, int *pnBarIter,
                              int *pnNlpIter, int *pnPrimStatus, int *pnDualStatus, int *pnBasStatus,
                              double *pdPobjval, double *pdDobjval, double *pdPinfeas, double *pdDinfeas) {
  return vqi_api_guard([&]() {
    return load_solution_info(model, pnMethod, pnElapsed, pnSpxIter, pnBarIter, pnNlpIter, pnPrimStatus,
                              pnDualStatus, pnBasStatus, pdPobjval, pdDobjval, pdPinfeas, pdDinfeas);
  });
}

VQ_API int VQloadMIPSolutionInfo(pVQmodel model, double *padPrimal, int *pnMIPStatus, double *pdObjval,
                                 double *pdBestBound, double *pdSpxIter, double *pdBarIter, double *pdNlpIter,
                                 int *pnLPcnt, int *pnBranchcnt, int *pnActivecnt, int *pnCounter1,
                                 int *pnCounter2, int *pnCounter3, int *pnCounter4, int *pnContraCuts,
                                 int *pnObjCuts, int *pnGUBCuts, int *pnLiftCuts, int *pnFlowCuts,
                                 int *pnGomoryCuts, int *pnGCDCuts, int *pnCliqueCuts, int *pnDisaggCuts,
                                 int *pnPlanLocCuts, int *pnLatticeCuts, int *pnCoefRedcCuts) try {
  if (!model) return 2010;
  if (model->nStatus == VQ_STATUS_UNLOADED || !model->mipsol) return 2009;
  MIPSolutionRecord *s = model->mipsol;
  if (padPrimal && model->nVars) {
    if (!s->padX) return 2009;
    memcpy(s->padX, padPrimal, sizeof(double) * (size_t)model->nVars);
  }
  if (pnMIPStatus) s->MIPstatus = *pnMIPStatus;
  if (pdObjval) s->dObj = *pdObjval;
  if (pdBestBound) s->dBestBound = *pdBestBound;
  if (pdSpxIter) s->dSimplexIters = *pdSpxIter;
  if (pdBarIter) s->dBarrierIters = *pdBarIter;
  if (pdNlpIter) s->dNlpIters = *pdNlpIter;
  if (pnLPcnt) s->nLPs = *pnLPcnt;
  if (pnBranchcnt) s->nBranches = *pnBranchcnt;
  if (pnActivecnt) s->nActive = *pnActivecnt;
  const int *counters[4] = {pnCounter1, pnCounter2, pnCounter3, pnCounter4};
  for (int k = 0; k < 4; ++k)
    if (counters[k]) s->nCounters[k] = *counters[k];
  const int *cuts[12] = {pnContraCuts, pnObjCuts,    pnGUBCuts,     pnLiftCuts,    pnFlowCuts,    pnGomoryCuts,
                         pnGCDCuts,    pnCliqueCuts, pnDisaggCuts,  pnPlanLocCuts, pnLatticeCuts, pnCoefRedcCuts};
  for (int k = 0; k < 12; ++k)
    if (cuts[k]) s->nCuts[k] = *cuts[k];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQloadMultiStartSolution(pVQmodel model, int nIndex) {
  if (!model) return 2010;
  if (!model->pMultistartPool) return 2009;
  return vqi_api_guard([&]() -> int {
    if (nIndex < 0 || nIndex >= KKT_getSize(model->pMultistartPool)) return 2012;
    return KKT_load_kkt2sol(model, model->pMultistartPool, nIndex);
  });
}

VQ_API int VQloadGASolution(pVQmodel model, int nIndex) {
  if (!model) return 2010;
  if (!model->pGAData) return 2009;
  int pop = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_GA_POPSIZE, &pop);
  if (nIndex < 0 || nIndex >= pop) return 2012;
  return vqi_api_guard([&]() { return XSPGA_LoadPopSolution(model->pGAData, nullptr, nIndex); });
}

VQ_API int VQloadBlockStructure(pVQmodel model, int nBlock, int *panRblock, int *panCblock, int nType) {
  return vqi_api_guard([&]() { return load_blocks(model, nBlock, panRblock, panCblock, nType, 0); });
}

VQ_API int VQloadTemporalBlockStructure(pVQmodel model, int nStages, int *paiRstage, int *paiCstage, int nType) {
  return vqi_api_guard([&]() { return load_temporal(model, nStages, paiRstage, paiCstage, nType); });
}

VQ_API int VQsetTaskFile(pVQmodel model, const char *pszFname) {
  return vqi_api_guard([&]() { return set_task_file(model, pszFname); });
}

}  // extern "C"
