// Solution and status getters: LP/NLP and MIP vectors, objective values and
// statuses, MIP duals computed on first request, IIS and IUS results, the
// block structure and a few environment-level queries. Every vector getter
// refuses with 2009 rather than hand out stale or partial data.
#include <omp.h>

#include <cstdio>
#include <cstring>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/version.h"
#include "clib/base/vq_internal.h"


// Versions of the outside solvers shown in the build text.
void vqi_barrier_version(int *major, int *minor, int *revision);
void vqi_nlp_solver_version(float *version, char *suffix, int suffixLen);

namespace {

// Guard, record and status checks shared by the LP/NLP vector getters.
int sol_ready(const Model *m, const void *out) {
  if (!m || !out) return 2010;
  int rc = vqi_model_guard(m);
  if (rc) return rc;
  const SolutionRecord *s = m->sol;
  if (!s || s->model_status == VQ_STATUS_INFORUNB || s->nSolStatus == VQ_STATUS_UNLOADED) return 2009;
  return 0;
}

int copy_vec(double *out, const double *src, int n) {
  if (n > 0 && !src) return 2009;
  if (n > 0) memcpy(out, src, sizeof(double) * (size_t)n);
  return 0;
}

// Makes sure the four on-request arrays of the MIP record exist and are
// filled; on failure they are all released so a later call tries again.
int mip_duals(Model *m, bool want) {
  MIPSolutionRecord *s = m->mipsol;
  if (!want) return 0;
  int rc = 0;
  if (!s->panRowBasis) rc = vqi_new(&s->panRowBasis, m->nCons, false);
  if (!rc && !s->panColBasis) rc = vqi_new(&s->panColBasis, m->nVars, false);
  if (!rc && !s->padY) rc = vqi_new(&s->padY, m->nCons, false);
  if (!rc && !s->padDj) rc = vqi_new(&s->padDj, m->nVars, false);
  if (!rc) rc = VQgetDualMIPsolution(m, nullptr, s->padY, s->padDj, s->panColBasis, s->panRowBasis);
  if (rc) {
    vqi_free(&s->padY);
    vqi_free(&s->padDj);
    vqi_free(&s->panRowBasis);
    vqi_free(&s->panColBasis);
  }
  return rc;
}

int mip_dual_ready(Model *m) {
  if (!m->mipsol || !vqi_status_has_solution(m->mipsol->MIPstatus)) return 2009;
  return 0;
}

int iis_ready(const Model *m) {
  if (!m) return 2010;
  return vqi_model_guard(m);
}

}  // namespace

extern "C" {

VQ_API int VQgetPrimalSolution(pVQmodel model, double *padPrimal) try {
  int rc = sol_ready(model, padPrimal);
  return rc ? rc : copy_vec(padPrimal, model->sol->padX, model->nVars);
} VQI_API_CATCH(int)

VQ_API int VQgetDualSolution(pVQmodel model, double *padDual) try {
  int rc = sol_ready(model, padDual);
  if (rc) return rc;
  int rows = vqi_dual_rows(model);
  if (rows > model->sol->nRowCap) return 2009;
  return copy_vec(padDual, model->sol->padY, rows);
} VQI_API_CATCH(int)

VQ_API int VQgetSlacks(pVQmodel model, double *padSlack) try {
  int rc = sol_ready(model, padSlack);
  if (rc) return rc;
  if (model->nCons > model->sol->nRowCap) return 2009;
  return copy_vec(padSlack, model->sol->padSlack, model->nCons);
} VQI_API_CATCH(int)

VQ_API int VQgetReducedCosts(pVQmodel model, double *padRedcosts) try {
  int rc = sol_ready(model, padRedcosts);
  return rc ? rc : copy_vec(padRedcosts, model->sol->padDj, model->nVars);
} VQI_API_CATCH(int)

VQ_API int VQgetReducedCostsCone(pVQmodel model, double *padRedcosts) try {
  int rc = sol_ready(model, padRedcosts);
  if (rc) return rc;
  if (model->nCones <= 0) {
    for (int j = 0; j < model->nVars; ++j) padRedcosts[j] = 0.0;
    return 0;
  }
  return copy_vec(padRedcosts, model->sol->padConeX, model->nVars);
} VQI_API_CATCH(int)

VQ_API int VQgetObjective(pVQmodel model, double *pdObjval) try {
  if (!model || !pdObjval) return 2010;
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (!model->sol || model->sol->model_status == VQ_STATUS_INFORUNB) return 2009;
  *pdObjval = model->sol->dPobj;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetSolutionStatus(pVQmodel model, int *pnStatus) try {
  if (!model) return 2010;
  if (!model->sol || model->nCallbackMark < 0) return 2009;
  if (pnStatus) *pnStatus = model->sol->nSolStatus;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetMIPSolution(pVQmodel model, double *pdMipObjVal, double *padPrimal) try {
  if (!model) return 2010;
  const MIPSolutionRecord *s = model->mipsol;
  if (!s || !s->padX || model->nCallbackMark < 0 || !vqi_status_has_solution(s->MIPstatus)) return 2009;
  if (pdMipObjVal) *pdMipObjVal = s->dObj;
  if (padPrimal && model->nVars > 0) memcpy(padPrimal, s->padX, sizeof(double) * (size_t)model->nVars);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetMIPPrimalSolution(pVQmodel model, double *padPrimal) try {
  return VQgetMIPSolution(model, nullptr, padPrimal);
} VQI_API_CATCH(int)

VQ_API int VQgetMIPSolutionStatus(pVQmodel model, int *pnStatus) try {
  if (!model) return 2010;
  if (!model->mipsol) return 2009;
  if (pnStatus) *pnStatus = vqi_mip_status(model->mipsol);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetMIPDualSolution(pVQmodel model, double *padDual) {
  if (!model || !padDual) return 2010;
  return vqi_api_guard([&]() -> int {
    int rc = mip_dual_ready(model);
    if (!rc) rc = mip_duals(model, !model->mipsol->padY);
    if (rc) return rc;
    if (model->nCons > 0) memcpy(padDual, model->mipsol->padY, sizeof(double) * (size_t)model->nCons);
    return 0;
  });
}

VQ_API int VQgetMIPReducedCosts(pVQmodel model, double *padRedCosts) {
  if (!model || !padRedCosts) return 2010;
  return vqi_api_guard([&]() -> int {
    int rc = mip_dual_ready(model);
    if (!rc) rc = mip_duals(model, !model->mipsol->padDj);
    if (rc) return rc;
    if (model->nVars > 0) memcpy(padRedCosts, model->mipsol->padDj, sizeof(double) * (size_t)model->nVars);
    return 0;
  });
}

VQ_API int VQgetMIPBasis(pVQmodel model, int *panCstatus, int *panRstatus) {
  if (!model || (!panCstatus && !panRstatus)) return 2010;
  return vqi_api_guard([&]() -> int {
    int rc = mip_dual_ready(model);
    if (!rc) rc = mip_duals(model, !model->mipsol->panRowBasis || !model->mipsol->panColBasis);
    if (rc) return rc;
    if (panCstatus && model->nVars > 0)
      memcpy(panCstatus, model->mipsol->panColBasis, sizeof(int) * (size_t)model->nVars);
    if (panRstatus && model->nCons > 0)
      memcpy(panRstatus, model->mipsol->panRowBasis, sizeof(int) * (size_t)model->nCons);
    return 0;
  });
}

VQ_API int VQgetIISInts(pVQmodel model, int *pnSuf, int *pnIIS, int *paiVars) try {
  int rc = iis_ready(model);
  if (rc) return rc;
  const IISInfo *s = model->iisinfo;
  if (!s) return 2009;
  if (pnSuf) *pnSuf = s->nSufInts;
  if (pnIIS) *pnIIS = s->nIISInts;
  if (paiVars && s->nIISInts > 0 && s->paiInts) memcpy(paiVars, s->paiInts, sizeof(int) * (size_t)s->nIISInts);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetIIS(pVQmodel model, int *pnSuf_r, int *pnIIS_r, int *paiCons, int *pnSuf_c, int *pnIIS_c,
                    int *paiVars, int *panBnds) try {
  int rc = iis_ready(model);
  if (rc) return rc;
  const IISInfo *s = model->iisinfo;
  if (!s) return 2009;
  if (pnSuf_r) *pnSuf_r = s->nSufRows;
  if (pnIIS_r) *pnIIS_r = s->nIISRows;
  if (paiCons && s->nIISRows > 0 && s->paiRows) memcpy(paiCons, s->paiRows, sizeof(int) * (size_t)s->nIISRows);
  if (vqi_model_iis_getmode(model) != 0) return VQgetIISInts(model, pnSuf_c, pnIIS_c, paiVars);
  if (pnSuf_c) *pnSuf_c = s->nSufBnds;
  if (pnIIS_c) *pnIIS_c = s->nIISBnds;
  if (s->nIISBnds > 0) {
    if (paiVars && s->paiBndCols) memcpy(paiVars, s->paiBndCols, sizeof(int) * (size_t)s->nIISBnds);
    if (panBnds && s->paiBndTypes) memcpy(panBnds, s->paiBndTypes, sizeof(int) * (size_t)s->nIISBnds);
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetIISSETs(pVQmodel model, int *pnSuf, int *pnIIS, int *paiSets) try {
  int rc = iis_ready(model);
  if (rc) return rc;
  const IISInfo *s = model->iisinfo;
  if (!s) return 2009;
  if (pnSuf) *pnSuf = s->nSufSets;
  if (pnIIS) *pnIIS = s->nIISSets;
  if (paiSets && s->nIISSets > 0 && s->paiSets) memcpy(paiSets, s->paiSets, sizeof(int) * (size_t)s->nIISSets);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetIUS(pVQmodel model, int *pnSuf, int *pnIUS, int *paiVars) try {
  int rc = iis_ready(model);
  if (rc) return rc;
  const IUSInfo *s = model->iusinfo;
  if (!s) return 2009;
  if (pnSuf) *pnSuf = s->nSufCols;
  if (pnIUS) *pnIUS = s->nIUSCols;
  if (paiVars && s->nIUSCols > 0 && s->paiCols) memcpy(paiVars, s->paiCols, sizeof(int) * (size_t)s->nIUSCols);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetBlockStructure(pVQmodel model, int *pnBlock, int *panRblock, int *panCblock, int *pnType) try {
  int rc = iis_ready(model);
  if (rc) return rc;
  const BlockInfo *b = model->blockinfo;
  if (!b) return 2009;
  if (panCblock && b->paiColBlock) {
    int n = model->nVars < b->nCols ? model->nVars : b->nCols;
    if (n > 0) memcpy(panCblock, b->paiColBlock, sizeof(int) * (size_t)n);
  }
  if (panRblock && b->paiRowBlock) {
    int n = model->nCons < b->nRows ? model->nCons : b->nRows;
    if (n > 0) memcpy(panRblock, b->paiRowBlock, sizeof(int) * (size_t)n);
  }
  if (pnBlock) *pnBlock = b->nBlocks;
  if (pnType) *pnType = b->nStructure;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetModelEnv(pVQmodel model, pVQenv *pEnv) try {
  if (!model) return 2009;
  if (pEnv) *pEnv = model->env;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetEnvModelList(pVQenv env, pVQmodel *paModels) try {
  if (!env) return 2009;
  if (!paModels) return 2010;
  int k = 0;
  for (ModelNode *p = env->modelList; p; p = p->next) paModels[k++] = p->model;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetEnvModelCount(pVQenv env, int *pnCount) try {
  if (!env) return 2009;
  if (!pnCount) return 2010;
  *pnCount = 0;
  for (ModelNode *p = env->modelList; p; p = p->next) ++*pnCount;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetThreadNum(void) try { return omp_get_thread_num(); } VQI_API_CATCH(int)

VQ_API int VQgetLibArch(char *pszName, char *pchCode);

VQ_API int VQgetVersionInfo(char *pszVersion, char *pszBuildData) try {
  int n = 0;
  if (pszVersion) n = snprintf(pszVersion, 255, "%s", vqi_version_text());
  if (pszBuildData) {
    int maj = 0, min = 0, rev = 0;
    vqi_barrier_version(&maj, &min, &rev);
    float ver = 0;
    char suffix[64] = "";
    vqi_nlp_solver_version(&ver, suffix, sizeof suffix);
    char barrier[128], nlp[128], arch[64];
    snprintf(barrier, sizeof barrier, "Barrier Solver Version %d.%d.%03d", maj, min, rev);
    snprintf(nlp, sizeof nlp, "Nonlinear Solver Version %g%s", (double)ver, suffix);
    char code = 0;
    VQgetLibArch(arch, &code);
    n = snprintf(pszBuildData, 255, "%s %s\n%s, %s\nPlatform %s (%c)", __DATE__, __TIME__, barrier, nlp, arch, code);
  }
  return n;
} VQI_API_CATCH(int)

}  // extern "C"
