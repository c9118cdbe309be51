// Services around a loaded instruction-list model: emptying a model for a
// new load while it keeps its parameters and its list record, copying and
// deleting the side data that travels with instruction models (semidefinite
// blocks, all-different constraints, cones), the dummy-variable helper of
// callers that assemble code, row properties, branching priorities and the
// linearization sizes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/lmat.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "varko.h"

// ---- Emptying a model --------------------------------------------------------------

void VQdeleteSETSData(Model *m) {
  if (m) vqi_free_sets_data(m);
}
void VQdeleteSCData(Model *m) {
  if (m) vqi_free_sc_data(m);
}
void VQdeletePOSDData(Model *m) {
  if (m) vqi_free_posd_data(m);
}
int VQdeleteALLDIFFData(Model *m) {
  if (m) vqi_free_alldiff_data(m);
  return 0;
}
int VQdeleteCONEData(Model *m) {
  if (m) vqi_free_cone_data(m);
  return 0;
}

// Resets the list for a new load without freeing its tables.
static void reset_instruction_list(InstructionList *il) {
  il->nQC = 0;
  il->qcUnitVar = -1;
  il->quadCheck = 0;
  il->nNlObjVars = il->nNlEntries = il->nObjLinTerms = il->nConLinTerms = il->errRow = 0;
  il->nFunEvals = il->nGradEvals = il->nHessEvals = 0;
  il->spareA = -1;
  for (EquationList *e : {&il->objList, &il->conList}) {
    const size_t n = (size_t)std::max(0, e->nRows);
    for (int *a : {e->rowClass, e->rowFlags, e->rowOrigin, e->gopRowA, e->gopRowB, e->gopRowC, e->gopRowD})
      if (a) memset(a, 0, n * sizeof(int));
    if (e->rowConst) memset(e->rowConst, 0, n * sizeof(double));
  }
  ia_free(&il->nlVarFlag);
  vqi_free(&il->varTable.gradWork);
  RowWiseLoad_delete(&il->rowWise);
}

int VQdeleteMatrixData(Model *m) {
  if (!m) return 0;
  VQfreeCutpool(m);
  // The model's data goes, its list record stays (reset below).
  InstructionList *il = m->instrList;
  m->instrList = nullptr;
  vqi_release_model_data(m);
  VQdeleteJavaHandle(&m->javahandle);
  m->instrList = il;
  if (il) reset_instruction_list(il);
  m->nInstrLoaded = 0;
  m->instrCodeModel = 0;
  m->instLoading = 0;
  m->rowWiseLoading = 0;
  m->nGenNonzTtl = m->nGenNonzNl = m->nGenRowNl = m->nGenVarNl = 0;
  m->dGenPercent = 0.0;
  std::fill(std::begin(m->nInstrDims), std::end(m->nInstrDims), 0);
  lmat_destroy(&m->pQmat);
  lmat_destroy(&m->pNLPmat1);
  lmat_destroy(&m->pNLPmat2);
  m->dCoefMin = 1e30;
  m->dCoefMax = -1e30;
  m->nCoefMinRow = m->nCoefMinCol = m->nCoefMaxRow = m->nCoefMaxCol = -1;
  m->nObjSense = 1;
  return 0;
}

// ---- Copies of side data ---------------------------------------------------------------

int VQcopyPOSDData(Model *src, Model *dst) {
  if (!src || !dst) return 2010;
  vqi_free_posd_data(dst);
  if (src->nPOSD <= 0 || !src->pPOSDBlocks) return 0;
  if (vqi_new(&dst->pPOSDBlocks, src->nPOSD)) return 2001;
  dst->nPOSD = dst->nPOSDAlloc = src->nPOSD;
  for (int k = 0; k < src->nPOSD; ++k) {
    const POSDBlock &s = src->pPOSDBlocks[k];
    POSDBlock &d = dst->pPOSDBlocks[k];
    d = s;
    d.paiTriVar = nullptr;
    if (s.paiTriVar && s.nTri > 0) {
      if (vqi_new(&d.paiTriVar, s.nTri, false)) return 2001;
      memcpy(d.paiTriVar, s.paiTriVar, sizeof(int) * (size_t)s.nTri);
    }
  }
  return 0;
}

int VQcopyALLDIFFData(Model *src, Model *dst) {
  if (!src || !dst) return 2010;
  vqi_free_alldiff_data(dst);
  if (src->nALLDIFF <= 0 || !src->pALLDIFFCons) return 0;
  if (vqi_new(&dst->pALLDIFFCons, src->nALLDIFF)) return 2001;
  dst->nALLDIFF = dst->nALLDIFFAlloc = src->nALLDIFF;
  for (int k = 0; k < src->nALLDIFF; ++k) {
    const ALLDIFFCon &s = src->pALLDIFFCons[k];
    ALLDIFFCon &d = dst->pALLDIFFCons[k];
    d = s;
    d.paiVars = nullptr;
    if (s.paiVars && s.n > 0) {
      if (vqi_new(&d.paiVars, s.n, false)) return 2001;
      memcpy(d.paiVars, s.paiVars, sizeof(int) * (size_t)s.n);
    }
  }
  return 0;
}

// ---- Row properties and priorities ------------------------------------------------------

namespace {

// Distinct variables that a row's code pushes, ascending.
std::vector<int> row_variables(const EquationList &e, int row) {
  std::vector<int> vars;
  const long end = e.rowEnd[row];
  for (long w = e.rowStart[row]; w < end && e.code;) {
    const int op = e.code[w];
    const long words = ep_instruction_words(e.code, w, end);
    if (words <= 0) break;
    if (op == EP_PUSH_VAR) vars.push_back(e.code[w + 1]);
    if (op == EP_VPUSH_VAR)
      for (long k = 0; k < e.code[w + 1]; ++k) vars.push_back(e.code[w + 2 + k]);
    w += words;
  }
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  return vars;
}

int add_property_entry(ConPropList &cp, int row, int prop, const std::vector<int> &vars) {
  if (cp.count + 1 > cp.capacity || !cp.entries) {
    const int cap = std::max(20, 2 * cp.capacity);
    if (vqi_grow(&cp.entries, cp.count, cap)) return 2001;
    cp.capacity = cap;
  }
  ConPropEntry &e = cp.entries[cp.count];
  e.row = row;
  e.prop = prop;
  e.nMembers = (int)vars.size();
  e.members = nullptr;
  if (vqi_new(&e.members, (int64_t)vars.size() + 1)) return 2001;
  std::copy(vars.begin(), vars.end(), e.members);
  cp.count++;
  return 0;
}

int set_property(Model *m, int row, int prop) {
  if (!m || !m->instrList) return 2010;
  InstructionList *il = m->instrList;
  EquationList &e = row < 0 ? il->objList : il->conList;
  if (!e.rowProp) return 2010;
  if (row < -1 || row >= il->conList.nRows) return 2012;
  if (prop < 0 || prop > 6) return 2024;
  const int r = row < 0 ? 0 : row;
  if (row < 0 && il->objList.nRows < 1) return 2012;
  const int before = e.rowProp[r];
  e.rowProp[r] = prop;
  if (prop <= 2) return 0;
  ConPropList &cp = il->conProps;
  if (before != 0 && before != prop)
    for (int k = 0; k < cp.count; ++k)
      if (cp.entries[k].row == row) {
        cp.entries[k].prop = prop;
        return 0;
      }
  return add_property_entry(cp, row, prop, row_variables(e, r));
}

}  // namespace

int vqi_add_property_entry(InstructionList *il, int row, int prop, const int *vars, int nVars) {
  return add_property_entry(il->conProps, row, prop, std::vector<int>(vars, vars + nVars));
}

extern "C" {

VQ_API int VQsetConstraintProperty(pVQmodel model, int ndxCons, int nProperty) {
  return vqi_api_guard([&]() { return set_property(model, ndxCons, nProperty); });
}

VQ_API int VQsetGOPVariablePriority(pVQmodel model, int ndxVar, int nPriority) {
  return vqi_api_guard([&]() {
    if (!model || !model->instrList) return 2010;
    InstVariableTable &vt = model->instrList->varTable;
    if (!vt.lower) return 2010;
    if (ndxVar < 0 || ndxVar >= vt.nVars) return 2012;
    if (!vt.gopPriority && vqi_new(&vt.gopPriority, std::max(vt.capacity, vt.nVars))) return 2001;
    vt.gopPriority[ndxVar] = std::clamp(nPriority, -100, 100);
    return 0;
  });
}

VQ_API int VQaddInstructDummyVariable(int *pnVars, int *pnCons, int *pnInstruct, int *paiConBeg, int *panConLen,
                                     int *panInstruct, char *pszVarType, char *pszConType, double *padLB,
                                     double *padUB, int *paiVarAux, int *paiConAux) {
  return vqi_api_guard([&]() {
    if (!pnVars || !pnCons || !pnInstruct || !paiConBeg || !panConLen || !panInstruct || !pszVarType ||
        !pszConType || !padLB || !padUB)
      return 2010;
    const int v = *pnVars, c = *pnCons, p = *pnInstruct;
    if (v < 0 || c < 0 || p < 0) return 2012;
    paiConBeg[c + 1] = paiConBeg[c] + 2;
    panConLen[c] = 2;
    panInstruct[p] = EP_PUSH_VAR;
    panInstruct[p + 1] = v;
    pszConType[c] = 'G';
    pszVarType[v] = 'C';
    padLB[v] = 0.0;
    padUB[v] = 1e30;
    if (paiVarAux) paiVarAux[v] = 0;
    if (paiConAux) paiConAux[c] = 0;
    *pnVars = v + 1;
    *pnCons = c + 1;
    *pnInstruct = p + 2;
    return 0;
  });
}

VQ_API int VQgetLnzInfo(pVQmodel model, int *pnConsBefore, int *pnVarsBefore, int *pnIntsBefore, int *pnConsAdded,
                        int *pnVarsAdded, int *pnIntsAdded, int *pnObjsRewritten, int *pnConsRewritten,
                        int *paiObjsRewritten, int *paiConsRewritten) {
  return vqi_api_guard([&]() {
    if (!model) return 2010;
    const int *d = model->nInstrDims;
    if (model->nStatus == VQ_STATUS_UNLOADED || !model->nInstrLoaded || (d[0] == 0 && d[1] == 0)) return 2009;
    int *outs[] = {pnConsBefore, pnVarsBefore, pnIntsBefore, pnConsAdded, pnVarsAdded, pnIntsAdded,
                   pnObjsRewritten, pnConsRewritten};
    for (int k = 0; k < 8; ++k)
      if (outs[k]) *outs[k] = d[k];
    if (paiObjsRewritten && d[6] > 0 && model->paiInstrIdx1)
      memcpy(paiObjsRewritten, model->paiInstrIdx1, sizeof(int) * (size_t)d[6]);
    if (paiConsRewritten && d[7] > 0 && model->paiInstrIdx2)
      memcpy(paiConsRewritten, model->paiInstrIdx2, sizeof(int) * (size_t)d[7]);
    return 0;
  });
}

}  // extern "C"
