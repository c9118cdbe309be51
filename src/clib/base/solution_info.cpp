// Statistics of the last solve in one call: the LP/NLP solution record
// (VQgetSolutionInfo), the MIP solution record (VQgetCurrentMIPSolutionInfo),
// and the integer and primal infeasibility of a MIP point
// (VQcalinfeasMIPsolution). Every output address may be null.
#include <cmath>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"

namespace {

int solution_info(Model *model, int *pnMethod, double *pdElapsed, int *pnSpxIter, int *pnBarIter, int *pnNlpIter,
                  int *pnPrimStatus, int *pnDualStatus, int *pnBasStatus, double *pdPobj, double *pdDobj,
                  double *pdPinf, double *pdDinf) {
  if (!model) return 2010;
  const SolutionRecord *s = model->sol;
  if (!s) return 2009;
  const double seconds = std::floor(s->dElapsed);
  const int ps = s->nSolStatus;
  if (ps == VQ_STATUS_UNLOADED || ps == VQ_STATUS_LOADED || (ps == VQ_STATUS_UNKNOWN && s->nMethod == 0)) {
    // The record holds no solution; only a record marked with method -1
    // still reports its time.
    if (s->nMethod != -1) return 2009;
    if (pnMethod) *pnMethod = -1;
    if (pdElapsed) *pdElapsed = seconds;
    for (int *p : {pnSpxIter, pnBarIter, pnNlpIter})
      if (p) *p = 0;
    for (double *p : {pdPobj, pdDobj, pdPinf, pdDinf})
      if (p) *p = 0.0;
    for (int *p : {pnPrimStatus, pnDualStatus, pnBasStatus})
      if (p) *p = VQ_STATUS_UNLOADED;
    return 0;
  }
  if (pnMethod) *pnMethod = s->nMethod - 1 < -1 ? -1 : s->nMethod - 1;
  if (pdElapsed) *pdElapsed = seconds;
  if (pnSpxIter) *pnSpxIter = static_cast<int>(s->dSimplexIters);
  if (pnBarIter) *pnBarIter = static_cast<int>(s->dBarrierIters);
  if (pnNlpIter) *pnNlpIter = static_cast<int>(s->dNlpIters);
  if (pnPrimStatus) *pnPrimStatus = s->nSolStatus;
  if (pnDualStatus) *pnDualStatus = s->nDualStatus;
  if (pnBasStatus) *pnBasStatus = s->nBasisStatus;
  if (pdPobj) *pdPobj = s->dPobj;
  if (pdDobj) *pdDobj = s->dDobj;
  if (pdPinf) *pdPinf = s->dPinf;
  if (pdDinf) *pdDinf = s->dDinf;
  return 0;
}

// Distance of x to its nearest integer.
double int_distance(double x) {
  const double f = std::fabs(x - std::trunc(x));
  return f >= 0.5 ? 1.0 - f : f;
}

int calinfeas_mip(Model *model, double *pdIntInf, double *pdPrimInf, const double *padX) {
  if (!pdIntInf || !pdPrimInf) return 2010;
  *pdIntInf = 0.0;
  *pdPrimInf = 0.0;
  if (!model || model->nStatus == VQ_STATUS_UNLOADED || model->nCallbackMark < 0) return 2009;
  const double *x = padX;
  if (!x) {
    const MIPSolutionRecord *ms = model->mipsol;
    if (!ms || !ms->padX ||
        (ms->MIPstatus != VQ_STATUS_OPTIMAL && ms->MIPstatus != VQ_STATUS_BASIC_OPTIMAL &&
         ms->MIPstatus != VQ_STATUS_FEASIBLE))
      return 2009;
    x = ms->padX;
  }
  const int n = model->nVars, m = model->nCons;
  std::vector<double> slack(static_cast<size_t>(m) + 1, 0.0);
  int objErr = 0, slackErr = 0;
  (void)VQcalObjective(model, x, &objErr);
  VQcalSlacks(model, x, slack.data(), &slackErr, 0, 0);

  double bndViol = 0.0, intInf = 0.0;
  for (int j = 0; j < n; ++j) {
    const double l = model->padL ? model->padL[j] : 0.0, u = model->padU ? model->padU[j] : 1e30;
    if (x[j] < l && l - x[j] > bndViol) bndViol = l - x[j];
    if (x[j] > u && x[j] - u > bndViol) bndViol = x[j] - u;
    const char t = model->pszVarTypes ? model->pszVarTypes[j] : 'C';
    if ((t == 'B' || t == 'I') && std::fabs(x[j]) < 1e8) {
      const double d = int_distance(x[j]);
      if (d > intInf) intInf = d;
    }
  }
  *pdIntInf = intInf;
  if (objErr || slackErr) {
    *pdPrimInf = 1e30;
    return 0;
  }
  double rowViol = 0.0;
  for (int i = 0; i < m; ++i) {
    const char t = model->pszConTypes ? model->pszConTypes[i] : 'E';
    double v = 0.0;
    if (t == 'E') v = std::fabs(slack[i]);
    else if (t == 'L') v = -slack[i];
    else if (t == 'G') v = slack[i];
    if (v > rowViol) rowViol = v;
  }
  *pdPrimInf = bndViol > rowViol ? bndViol : rowViol;
  return 0;
}

}  // namespace

extern "C" VQ_API int VQgetSolutionInfo(pVQmodel model, int *pnMethod, double *pdElapsed, int *pnSpxIter,
                                        int *pnBarIter, int *pnNlpIter, int *pnPrimStatus, int *pnDualStatus,
                                        int *pnBasStatus, double *pdPobjval, double *pdDobjval, double *pdPinfeas,
                                        double *pdDinfeas) try {
  return solution_info(model, pnMethod, pdElapsed, pnSpxIter, pnBarIter, pnNlpIter, pnPrimStatus, pnDualStatus,
                       pnBasStatus, pdPobjval, pdDobjval, pdPinfeas, pdDinfeas);
} VQI_API_CATCH(int)

extern "C" VQ_API int VQgetCurrentMIPSolutionInfo(pVQmodel model, int *pnMIPstatus, double *pdMIPobjval,
                                                  double *pdBestBound, double *pdSpxIter, double *pdBarIter,
                                                  double *pdNlpIter, int *pnLPcnt, int *pnBranchCnt,
                                                  int *pnActiveCnt, int *pnCntRedCons, int *pnCntRedVars,
                                                  int *pnCntRedNnz, int *pnCntRedInts, int *pnCntContraCuts,
                                                  int *pnCntObjCuts, int *pnCntGubCuts, int *pnCntLiftCuts,
                                                  int *pnCntFlowCuts, int *pnCntGomoryCuts, int *pnCntGcdCuts,
                                                  int *pnCntCliqueCuts, int *pnCntDisaggCuts, int *pnCntPlanLocCuts,
                                                  int *pnCntLatticeCuts, int *pnCntCoefCuts) try {
  if (!model) return 2010;
  const MIPSolutionRecord *ms = model->mipsol;
  if (model->nStatus == VQ_STATUS_UNLOADED || !ms) return 2009;
  if (pnMIPstatus) *pnMIPstatus = vqi_mip_status(ms);
  if (pdMIPobjval) *pdMIPobjval = ms->nInterim ? ms->dInterimObj : ms->dObj;
  if (pdBestBound) *pdBestBound = ms->dBestBound;
  if (pdSpxIter) *pdSpxIter = ms->dSimplexIters;
  if (pdBarIter) *pdBarIter = ms->dBarrierIters;
  if (pdNlpIter) *pdNlpIter = ms->dNlpIters;
  if (pnLPcnt) *pnLPcnt = ms->nLPs;
  if (pnBranchCnt) *pnBranchCnt = ms->nBranches;
  if (pnActiveCnt) *pnActiveCnt = ms->nActive;
  const int reduced[4] = {ms->nRedCons, ms->nRedVars, ms->nRedNnz, ms->nRedInts};
  int *redOut[4] = {pnCntRedCons, pnCntRedVars, pnCntRedNnz, pnCntRedInts};
  for (int k = 0; k < 4; ++k)
    if (redOut[k]) *redOut[k] = reduced[k];
  int *cutOut[12] = {pnCntContraCuts, pnCntObjCuts,    pnCntGubCuts,     pnCntLiftCuts,
                     pnCntFlowCuts,   pnCntGomoryCuts, pnCntGcdCuts,     pnCntCliqueCuts,
                     pnCntDisaggCuts, pnCntPlanLocCuts, pnCntLatticeCuts, pnCntCoefCuts};
  for (int k = 0; k < 12; ++k)
    if (cutOut[k]) *cutOut[k] = ms->nCuts[k];
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQcalinfeasMIPsolution(pVQmodel model, double *pdIntInf, double *pdPrimInf,
                                             double *padX) {
  return vqi_api_guard([&] { return calinfeas_mip(model, pdIntInf, pdPrimInf, padX); });
}
