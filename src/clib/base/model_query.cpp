// Solution, basis and dimension queries: one solution vector by type code,
// the basic or interior solution in one call, the LP basis, the model's
// dimensions and those of its presolved form, MIP cut counts, the model-type
// classification, the build platform and the status-name table.
#include <cstdio>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"

namespace {

const char *const szStatus[16] = {"N/A",      "OPTIMAL",          "BASIC OPTIMAL", "INFEASIBLE",
                                  "UNBOUNDED", "FEASIBLE",        "INFEASIBLE OR UNBOUNDED", "NEAR OPTIMAL",
                                  "LOCAL OPTIMAL", "LOCAL INFEASIBLE", "CUTOFF",   "NUMERICAL ERROR",
                                  "UNKNOWN",   "UNLOADED",        "LOADED",        "BOUNDED"};

const char kPlatformCode = 'D';

const char *arch_name(char code) {
  switch (code) {
    case 'B': return "Windows 64x86";
    case 'C': return "Windows Itanium";
    case 'D': return "Linux 64x86";
    case 'E': return "Linux Itanium";
    case 'F': return "MacOSX 32x86";
    case 'G': return "HP Unix 32-bit";
    case 'H': return "HP Unix 64-bit";
    case 'I': return "Solaris Sparc 64-bit";
    case 'J': return "MacOSX 64x86";
    case 'K': return "Solaris 32x86";
    case 'L': return "Linux 32x86";
    case 'M': return "Solaris 64x86";
    case 'Q': return "Linux Arm64";
    case 'R': return "Linux Arm32";
    case 'S': return "Solaris Sparc 32-bit";
    case 'W': return "Windows 32x86";
    default: return "? (unknown)";
  }
}

int name_len(const int *off, const char *buf, int n) {
  if (!off || !buf || n <= 0) return 0;
  return off[n - 1] + (int)strlen(buf + off[n - 1]) + 1;
}

void count_int_types(const Model *m, int *nBin, int *nInt) {
  *nBin = *nInt = 0;
  if (!m->pszVarTypes) return;
  for (int j = 0; j < m->nVars; ++j) {
    if (m->pszVarTypes[j] == 'B') ++*nBin;
    else if (m->pszVarTypes[j] == 'I') ++*nInt;
  }
}

}  // namespace

const char *vqi_get_model_szstatus(int status) {
  return (status >= 1 && status <= 15) ? szStatus[status] : "N/A";
}

int VQI_get_model_type(Model *m, int *type) {
  if (!m || !type) return 2010;
  *type = 0;
  int nBin, nInt;
  count_int_types(m, &nBin, &nInt);
  bool integer = nBin + nInt > 0;
  bool conic = m->nConeNnz + m->nPOSD > 0;
  bool nonlinear = m->nNLPnnz + m->nNLPobj > 0;
  bool quadratic = m->nQCnnz > 0;
  int t = integer ? 15 : 10;
  if (quadratic) t = integer ? 16 : 11;
  if (conic) t = integer ? 17 : 12;
  if (nonlinear) t = integer ? 19 : 14;
  *type = t;
  return 0;
}

char *VQI_model_type_str(Model *m) {
  if (!m) return nullptr;
  int nBin, nInt;
  count_int_types(m, &nBin, &nInt);
  const char *mi = nBin + nInt > 0 ? "MI" : "";
  bool linear = m->nNLPnnz == 0 && m->nNLPobj == 0;
  const char *name;
  if (linear && m->nQCnnz == 0 && m->nConeNnz == 0) {
    name = m->nPOSD > 0 ? "SDP" : "LP";
  } else if (m->nPOSD > 0) {
    name = "SDP";
  } else if (!linear) {
    name = "NLP";
  } else if (m->nConeNnz > 0) {
    name = "CONIC";
  } else {
    bool inObj = false, inCon = false;
    for (int k = 0; k < m->nQCrows && !(inObj && inCon); ++k) {
      if (m->panQCrowNnz[k] <= 0) continue;
      if (m->paiQCrowIdx[k] < 0) inObj = true;
      else inCon = true;
    }
    name = (inObj && inCon) ? "QCQP" : (inObj ? "QP" : "QCP");
  }
  snprintf(m->szModelClass, sizeof m->szModelClass, "%s%s", mi, name);
  return m->szModelClass;
}

extern "C" {

VQ_API int VQgetLibArch(char *pszName, char *pchCode) try {
  if (pchCode) *pchCode = kPlatformCode;
  if (pszName) return snprintf(pszName, 64, "%s", arch_name(kPlatformCode));
  return kPlatformCode;
} VQI_API_CATCH(int)

VQ_API int VQgetSolution(pVQmodel model, int nWhich, double *padVal) try {
  if (!model || !padVal) return 2010;
  const SolutionRecord *s = model->sol;
  if (!s || s->model_status == VQ_STATUS_INFORUNB || model->nStatus == VQ_STATUS_UNLOADED ||
      s->nSolStatus == VQ_STATUS_UNLOADED || model->nCallbackMark < 0)
    return 2009;
  if (nWhich < 11 || nWhich > 18) return 0;
  int ipmsol = vqi_model_ipmsol(model);
  bool inPlace = model->nQCnnz > 0 || ipmsol != 0;
  if (nWhich <= 14 && (ipmsol != 0 || s->nBasisStatus == VQ_STATUS_UNLOADED)) return 2009;
  if (nWhich >= 15 && model->nQCnnz == 0 && ipmsol == 0 && s->nIpmStatus == VQ_STATUS_UNLOADED) return 2009;
  int rows = vqi_dual_rows(model);
  if (rows > s->nRowCap) return 2009;
  const double *src = nullptr;
  int len = 0;
  switch (nWhich) {
    case 11: case 15: src = (nWhich == 15 && !inPlace) ? s->padIpmX : s->padX; len = model->nVars; break;
    case 12: case 16: src = (nWhich == 16 && !inPlace) ? s->padIpmY : s->padY; len = rows; break;
    case 13: case 17: src = (nWhich == 17 && !inPlace) ? s->padIpmSlack : s->padSlack; len = rows; break;
    default: src = (nWhich == 18 && !inPlace) ? s->padIpmDj : s->padDj; len = model->nVars; break;
  }
  if (len > 0 && !src) return 2009;
  if (len > 0) memcpy(padVal, src, sizeof(double) * (size_t)len);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetBasis(pVQmodel model, int *panCstatus, int *panRstatus) try {
  if (!model) return 2010;
  const SolutionRecord *s = model->sol;
  if (model->nStatus == VQ_STATUS_UNLOADED || !s || s->nBasisStatus == VQ_STATUS_UNLOADED ||
      model->nCallbackMark < 0)
    return 2009;
  int rows = vqi_dual_rows(model);
  if (panCstatus && model->nVars > 0 && !s->panColBasis) return 2009;
  if (panRstatus && rows > 0 && (!s->panRowBasis || rows > s->nRowCap)) return 2009;
  if (panCstatus && model->nVars > 0) memcpy(panCstatus, s->panColBasis, sizeof(int) * (size_t)model->nVars);
  if (panRstatus && rows > 0) memcpy(panRstatus, s->panRowBasis, sizeof(int) * (size_t)rows);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetSolutionInfo(pVQmodel model, int *pnMethod, double *pdElapsed, int *pnSpxIter, int *pnBarIter,
                             int *pnNlpIter, int *pnPrimStatus, int *pnDualStatus, int *pnBasStatus,
                             double *pdPobjval, double *pdDobjval, double *pdPinfeas, double *pdDinfeas);

VQ_API int VQgetSolution2(pVQmodel model, int nSelector, int *pnModStatus, int *pnPrimStatus, int *pnDualStatus,
                          int *pnBasStatus, int *panCstatus, int *panRstatus, double *padX, double *padSlack,
                          double *padY, double *padDj, double *pdPobj, double *pdDobj, double *pdPinf,
                          double *pdDinf) try {
  if (!model) return 2010;
  if (!padX || !padSlack || !padY || !padDj) return 2010;
  int rc = VQgetSolutionInfo(model, nullptr, nullptr, nullptr, nullptr, nullptr, pnPrimStatus, pnDualStatus,
                             pnBasStatus, pdPobj, pdDobj, pdPinf, pdDinf);
  if (rc) return rc;
  // The status of the stored solution, as the information item reports it.
  if (pnModStatus && (rc = VQgetInfo(model, VQ_IINFO_MODEL_STATUS, pnModStatus))) return rc;
  rc = VQgetBasis(model, panCstatus, panRstatus);
  if (rc) return rc;
  int base = nSelector == -1 ? 15 : 11;
  if ((rc = VQgetSolution(model, base, padX))) return rc;
  if ((rc = VQgetSolution(model, base + 1, padY))) return rc;
  if ((rc = VQgetSolution(model, base + 2, padSlack))) return rc;
  return VQgetSolution(model, base + 3, padDj);
} VQI_API_CATCH(int)

VQ_API int VQgetDimensions(pVQmodel model, int *pnVars, int *pnCons, int *pnCones, int *pnAnnz, int *pnQCnnz,
                           int *pnConeNnz, int *pnNLPnnz, int *pnNLPobj, int *pnVarNamelen, int *pnConNamelen,
                           int *pnConeNamelen) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (pnVars) *pnVars = model->nVars;
  if (pnCons) *pnCons = model->nCons;
  if (pnCones) *pnCones = model->nCones;
  if (pnAnnz) *pnAnnz = model->nAnnz;
  if (pnQCnnz) *pnQCnnz = model->nQCnnz;
  if (pnConeNnz) *pnConeNnz = model->nConeNnz;
  if (pnNLPnnz) *pnNLPnnz = model->nNLPnnz;
  if (pnNLPobj) *pnNLPobj = model->nNLPobj;
  if (pnVarNamelen) *pnVarNamelen = name_len(model->paiVarNameOff, model->pszVarNameBuf, model->nVars);
  if (pnConNamelen) *pnConNamelen = name_len(model->paiConNameOff, model->pszConNameBuf, model->nCons);
  if (pnConeNamelen) *pnConeNamelen = name_len(model->paiConeNameOff, model->pszConeNameBuf, model->nCones);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetReducedDim(pVQmodel model, int *pnVars, int *pnCons, int *pnNnz, int *pnInts) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (model->mipsol) {
    const MIPSolutionRecord *s = model->mipsol;
    if (pnVars) *pnVars = s->nRedVars;
    if (pnCons) *pnCons = s->nRedCons;
    if (pnNnz) *pnNnz = s->nRedNnz;
    if (pnInts) *pnInts = s->nRedInts;
    return 0;
  }
  if (!model->sol) return 2009;
  if (pnVars) *pnVars = model->sol->nRedVars;
  if (pnCons) *pnCons = model->sol->nRedCons;
  if (pnNnz) *pnNnz = model->sol->nRedNnz;
  if (pnInts) *pnInts = 0;
  return 0;
} VQI_API_CATCH(int)

// Cut counters of MIPSolutionRecord::nCuts, in this order: contradiction,
// objective, GUB cover, lifting, flow cover, Gomory, GCD, clique,
// disaggregation, plant-location, lattice, coefficient-reduction, then the
// five kept only in the record: surrogate knapsack cover, cardinality-GUB and
// the classes 11371, 11372, 11373.
VQ_API int VQgetCutCount(pVQmodel model, int nCutId, int *pnCount) try {
  if (!model) return 2010;
  if (!model->mipsol || model->nStatus == VQ_STATUS_UNLOADED) return 2009;
  if (!pnCount) return 2010;
  const MIPSolutionRecord *s = model->mipsol->pSearch ? model->mipsol->pSearch : model->mipsol;
  int total = 0;
  for (int c : s->nCuts) total += c;
  int idx = -1;
  switch (nCutId) {
    case 11327: idx = 0; break;
    case 11323: idx = 1; break;
    case 11313: idx = 2; break;
    case 11315: idx = 3; break;
    case 11314: idx = 4; break;
    case 11320: idx = 5; break;
    case 11322: idx = 6; break;
    case 11326: idx = 7; break;
    case 11317: idx = 8; break;
    case 11316: idx = 9; break;
    case 11319: idx = 10; break;
    case 11321: idx = 11; break;
    case 11318: idx = 12; break;
    case 11325: idx = 13; break;
    case 11371: idx = 14; break;
    case 11372: idx = 15; break;
    case 11373: idx = 16; break;
    case 11324: *pnCount = 0; return 0;
    default: break;
  }
  *pnCount = idx >= 0 ? s->nCuts[idx] : total;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
