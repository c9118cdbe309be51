// The parser driver: VQparseModel runs the symbolic pass over every row of a
// loaded instruction list and stores what it finds (linear entries row-wise
// then column-wise, quadratic terms in homogeneous form, nonlinear
// variables, classes, shape tags, the coefficient range, implied integers and
// on request the Hessian sparsity) in the list and the model.
#include <initializer_list>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/solve_services.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/parsenlp.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

// ---- Shape tags -------------------------------------------------------------------------

int convexity_add(int a, int b) {
  if (a == 0 || b == 0 || (a == 3 && b == 4) || (a == 4 && b == 3)) return 0;
  return std::max(a, b);
}

int operator_convexity(int code) {
  switch (code) {
    case EP_ABS: case EP_EXP: case EP_PSL: case EP_LGM: case EP_SQR: case EP_COSH: case EP_LOGX: case EP_LNX:
      return 3;
    case EP_SQRT: case EP_LOG: case EP_LN: case EP_ACOSH: case EP_LNPSNX: case EP_LNCPSN: return 4;
    default: return 0;
  }
}

int operator_monotonicity(int code) {
  switch (code) {
    case EP_EXP: case EP_LGM: case EP_SQRT: case EP_LOG: case EP_LN: case EP_LNPSNX: return 8;
    case EP_PSL: case EP_LNCPSN: return 9;
    default: return 0;
  }
}

// ---- Record ---------------------------------------------------------------------------------

int AllocParseData(ParseData *pd, int nVars) {
  pd->nVars = nVars;
  for (auto *v : {&pd->stkFaults, &pd->stkString, &pd->stkLinear, &pd->stkQuad, &pd->stkShape}) v->resize(64);
  pd->stkValue.resize(64);
  const size_t pool = (size_t)std::max(1, std::min(nVars, 1024));
  pd->termCoef.assign(pool, 0.0);
  pd->termFlag.assign(pool, 0);
  pd->termVar.assign(pool, 0);
  pd->termNext.resize(pool);
  for (size_t i = 0; i < pool; ++i) pd->termNext[i] = (int)i + 1;
  pd->termNext[pool - 1] = -1;
  pd->freeHead = 0;
  pd->poolHigh = 0;
  pd->rowVars.reserve((size_t)nVars + 1);
  pd->nlVars.reserve((size_t)std::max(1, nVars));
  if (pd->wantHessian) {
    pd->hessGroup = new HessGroup;
    pd->hessGroup->hgSize = nVars;
    pd->hessGroup->hgSlot.assign((size_t)std::max(1, nVars), 0);
  }
  return 0;
}

void ResetParseData(ParseData *pd) {
  pd->nlVars.clear();
  pd->rowVars.clear();
  pd->linQuadOnly = 1;
  pd->minAbs = 1e30;
  pd->maxAbs = -1e30;
  pd->nLin = pd->nNl = pd->nQuad = 0;
  pd->linVar.clear();
  pd->linNonlin.clear();
  pd->linCoef.clear();
  pd->quadRow.clear();
  pd->quadVar1.clear();
  pd->quadVar2.clear();
  pd->quadCoef.clear();
  const int cap = (int)pd->termNext.size();
  for (int i = 0; i < pd->poolHigh; ++i) pd->termNext[i] = i + 1;
  if (cap > 0) pd->termNext[cap - 1] = -1;
  pd->poolHigh = 0;
  pd->freeHead = cap > 0 ? 0 : -1;
  if (HessGroup *g = pd->hessGroup) {
    for (int v : g->hgMembers) g->hgSlot[v] = 0;
    g->hgMembers.clear();
    g->hgMarks.clear();
  }
}

void DeleteParseData(ParseData *pd) {
  if (!pd) return;
  delete pd->hessGroup;
  pd->hessGroup = nullptr;
  *pd = ParseData{};
}

// ---- One row ------------------------------------------------------------------------------

namespace {

void note_range(ParseData *pd, int row, int col, double v) {
  const double a = std::fabs(v);
  if (a == 0.0) return;
  if (a < pd->minAbs) pd->minAbs = a, pd->minRow = row, pd->minCol = col;
  if (a > pd->maxAbs) pd->maxAbs = a, pd->maxRow = row, pd->maxCol = col;
}

double frac_part(double v) { return std::fabs(v - std::trunc(v)); }

}  // namespace

namespace {

// Takes the results of a row's structure pass (its linear form, quadratic
// form and constant c, held in `pool`) into the row lists of `pd`; the
// forms go back to the pool.
void collect_row(Model *model, ParseData *pd, TermPool *pool, int list, int row, int lfHead, int *qfHead,
                 double c) {
  InstructionList *il = model->instrList;
  InstVariableTable &vt = il->varTable;
  pd->rhsShift = -c;
  if (list == 1 && c != 0.0) note_range(pd, row, -1, c);
  EquationList &e = list == 0 ? il->objList : il->conList;
  int relax = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_NLP_CONVEXRELAX, &relax);
  bool testImplied = relax == -1 && e.rowClass[row] == 0 && e.rowType[row] == 'E' && list == 1 && vt.nInts > 0;
  const double tol = il->instConst[4];
  bool passed = testImplied && frac_part(std::fabs(c)) <= tol;
  int candidate = -1;
  for (int t = lfHead; t >= 0;) {
    const int next = pool->termNext[t];
    const int v = pool->termVar[t], fl = pool->termFlag[t];
    const double coef = pool->termCoef[t];
    pd->linNonlin.push_back(fl);
    if (passed) {
      if (vt.varType[v] == 'C') {
        if (candidate >= 0 || std::fabs(coef) != 1.0) passed = false;
        else candidate = v;
      } else if (std::fabs(coef) > 1.0 || frac_part(coef) > tol) {
        passed = false;
      }
    }
    if (fl) {
      pd->linCoef.push_back(0.0);
      pd->nlVars.push_back(v);
    } else {
      pd->linCoef.push_back(coef);
      if (list == 1) note_range(pd, row, v, coef);
    }
    pd->linVar.push_back(v);
    pd->rowVars.push_back(v);
    ReturnSpace(pool, t);
    pd->nLin++;
    t = next;
  }
  pd->nNl = (int)pd->nlVars.size();
  if (passed && candidate >= 0) {
#pragma omp critical(vars)
    {
      vt.varType[candidate] = 'I';
      vt.nInts++;
    }
  }
  if (*qfHead < 0) {
    if (pd->nNl > 0) pd->linQuadOnly = 0;
  } else {
    const int qrow = list == 1 ? row : -1;
    for (int o = *qfHead; o >= 0; o = pool->termNext[o])
      for (int in = pool->termFlag[o]; in >= 0; in = pool->termNext[in]) {
        int a = pool->termVar[o], b = pool->termVar[in];
        if (a < 0) a = pd->constIndex;
        if (b < 0) b = pd->constIndex;
        if (a < b) std::swap(a, b);
        pd->quadRow.push_back(qrow);
        pd->quadVar1.push_back(a);
        pd->quadVar2.push_back(b);
        pd->quadCoef.push_back(a != b ? 0.5 * pool->termCoef[in] : pool->termCoef[in]);
      }
    pd->nQuad = (int)pd->quadCoef.size();
    FreeQF(pool, qfHead);
    pd->rhsShift = 0.0;
  }
}

bool interrupted(Model *model, ParseData *pd) {
  if (model->nCopyMark >= 0 && model->cbFunc && timelapsed(model, lt_get_cputime(), 8, 1, -1.0) < 0) {
    pd->nLin = pd->nNl = pd->nQuad = 0;
    return true;
  }
  return false;
}

}  // namespace

int VQparseRow(Model *model, ParseData *pd, int list, int row) {
  InstructionList *il = model->instrList;
  if (interrupted(model, pd)) return 2023;
  ResetParseData(pd);
  double c = 0.0;
  int rc = VQparseInstruct(model, pd, list, row, 0, 0, &c);
  if (rc) {
    if (rc == 2058 || rc == 2067 || rc == 2019 || rc == 11) il->errRow = list == 1 ? row : -1;
    return rc;
  }
  collect_row(model, pd, pd, list, row, pd->stkLinear[0], &pd->stkQuad[0], c);
  pd->stkLinear[0] = -1;
  return 0;
}

int VQstructureRow(Model *model, ParseData *pd, int list, int row) {
  InstructionList *il = model->instrList;
  if (interrupted(model, pd)) return 2023;
  ResetParseData(pd);
  double c = 0.0;
  int rc = VQexecuteInstruct(model, 0, list, row, 0, 0, 0, il->varTable.start, nullptr, nullptr, &c, nullptr,
                             nullptr, nullptr);
  if (rc) {
    if (rc == 2058 || rc == 2067 || rc == 2019 || rc == 11) il->errRow = list == 1 ? row : -1;
    return rc;
  }
  EvalWork *w = eval_work(il);
  int *lf = il->lfStack.data, *qf = il->qfStack.data;
  collect_row(model, pd, &w->pool, list, row, lf[0], &qf[0], c);
  lf[0] = -1;
  return 0;
}

// ---- Hessian sparsity -----------------------------------------------------------------------

namespace {

struct HessOut {
  Model *m;
  int cap = 0;
};

int hess_push(HessOut &h, int i, int j, double v, bool withValue) {
  JacobianStore &J = h.m->jac;
  if (J.nHessNnz + 1 >= h.cap) {
    const int64_t cap = std::max<int64_t>(2 * (int64_t)h.cap, 16);
    if (cap > 0x7ffffff0) return 2001;
    if (vqi_grow(&J.paiHessRows, J.nHessNnz, cap) || vqi_grow(&J.paiHessCols, J.nHessNnz, cap) ||
        vqi_grow(&J.padHessVals, J.nHessNnz, cap))
      return 2001;
    h.cap = (int)cap;
  }
  J.paiHessRows[J.nHessNnz] = i;
  J.paiHessCols[J.nHessNnz] = j;
  J.padHessVals[J.nHessNnz] = withValue ? v : 0.0;
  J.nHessNnz++;
  return 0;
}

int Hess_append_data(Model *m, ParseData *pd, int row, HessOut &h) {
  JacobianStore &J = m->jac;
  if (pd->linQuadOnly) {
    J.paiHessRowExact[row + 1] = 1;
    for (int k = 0; k < pd->nQuad; ++k)
      if (pd->quadVar1[k] != pd->constIndex)
        if (int rc = hess_push(h, pd->quadVar1[k], pd->quadVar2[k], 2.0 * pd->quadCoef[k], true)) return rc;
  } else if (HessGroup *g = pd->hessGroup) {
    std::sort(g->hgMarks.begin(), g->hgMarks.end());
    g->hgMarks.erase(std::unique(g->hgMarks.begin(), g->hgMarks.end()), g->hgMarks.end());
    for (uint64_t key : g->hgMarks) {
      uint64_t i = (uint64_t)((std::sqrt(8.0 * (double)key + 1.0) - 1.0) / 2.0);
      while (i * (i + 1) / 2 > key) --i;
      while ((i + 1) * (i + 2) / 2 <= key) ++i;
      const uint64_t j = key - i * (i + 1) / 2;
      if (int rc = hess_push(h, (int)i, (int)j, 0.0, false)) return rc;
    }
  }
  J.paiHessRowStart[row + 2] = J.nHessNnz;
  return 0;
}

}  // namespace

// ---- Whole model --------------------------------------------------------------------------

void merge_range(Model *m, const ParseData *pd) {
  if (pd->minAbs < m->dCoefMin) m->dCoefMin = pd->minAbs, m->nCoefMinRow = pd->minRow, m->nCoefMinCol = pd->minCol;
  if (pd->maxAbs > m->dCoefMax) m->dCoefMax = pd->maxAbs, m->nCoefMaxRow = pd->maxRow, m->nCoefMaxCol = pd->maxCol;
}

namespace {

// Row-wise entries of the first objective into column order.
void transpose_objective(InstructionList *il, int n) {
  int *cs = il->objColStart.data;
  const int cnt = il->nObjLinTerms;
  std::vector<int> start((size_t)n + 1, 0);
  for (int k = 0; k < cnt; ++k) start[(size_t)il->objLinVar.data[k] + 1]++;
  for (int j = 0; j < n; ++j) start[j + 1] += start[j];
  std::vector<int> var((size_t)std::max(cnt, 1)), nl((size_t)std::max(cnt, 1));
  std::vector<double> val((size_t)std::max(cnt, 1));
  std::vector<int> fill(start.begin(), start.end());
  for (int k = 0; k < cnt; ++k) {
    const int p = fill[il->objLinVar.data[k]]++;
    var[p] = 0;  // the row of each entry: objective 0
    nl[p] = il->objLinNonlin.data[k];
    val[p] = nl[p] ? 0.0 : il->objLinVal.data[k];
  }
  for (int j = 0; j <= n; ++j) cs[j] = start[j];
  for (int k = 0; k < cnt; ++k) {
    il->objLinVar.data[k] = var[k];
    il->objLinNonlin.data[k] = nl[k];
    il->objLinVal.data[k] = val[k];
  }
  for (int j = 0; j < n; ++j) il->objCoefDense.data[j] = cs[j] == cs[j + 1] ? 0.0 : il->objLinVal.data[cs[j]];
}

int store_quad(InstructionList *il, const ParseData *pd) {
  if (!il->quadCheck) return 0;
  const int64_t need = (int64_t)il->nQC + pd->nQuad;
  if (ia_reserve(&il->qcRow, need) || ia_reserve(&il->qcVar1, need) || ia_reserve(&il->qcVar2, need) ||
      da_reserve(&il->qcVal, need))
    return 2001;
  std::copy(pd->quadRow.begin(), pd->quadRow.end(), il->qcRow.data + il->nQC);
  std::copy(pd->quadVar1.begin(), pd->quadVar1.end(), il->qcVar1.data + il->nQC);
  std::copy(pd->quadVar2.begin(), pd->quadVar2.end(), il->qcVar2.data + il->nQC);
  std::copy(pd->quadCoef.begin(), pd->quadCoef.end(), il->qcVal.data + il->nQC);
  il->nQC = (int)need;
  return 0;
}

int parse_model(Model *m, ParseData *pd) {
  InstructionList *il = m->instrList;
  const int n = il->varTable.nVars;
  EquationList &ol = il->objList, &cl = il->conList;
  const int nc = cl.nRows;
  if (ol.nRows < 1) return 2025;
  int autoHess = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_AUTOHESS, &autoHess);
  pd->wantHessian = autoHess & 2;
  if (int rc = AllocParseData(pd, n)) return rc;
  pd->constIndex = il->qcUnitVar;
  HessOut h{m};
  if (pd->wantHessian) {
    VQdeleteHessian(m);
    h.cap = 10 * nc + 10;
    if (vqi_new(&m->jac.paiHessRowExact, (int64_t)nc + 1) || vqi_new(&m->jac.paiHessRowStart, (int64_t)nc + 2) ||
        vqi_new(&m->jac.paiHessRows, h.cap) || vqi_new(&m->jac.paiHessCols, h.cap) ||
        vqi_new(&m->jac.padHessVals, h.cap))
      return 2001;
    m->jac.nHessNnz = 0;
  }
  il->nNlEntries = il->nNlObjVars = il->nConLinTerms = il->nObjLinTerms = il->nQC = 0;
  m->dCoefMin = 1e30;
  m->dCoefMax = -1e30;
  m->nCoefMinRow = m->nCoefMinCol = m->nCoefMaxRow = m->nCoefMaxCol = -1;
  m->nGenNonzTtl = 0;
  const double totalWords = (double)ol.codeLen + cl.codeLen;
  auto progress = [&](double v) {
    if (m->nCopyMark >= 0) m->dGenPercent = v;
  };
  // First objective.
  if (int rc = VQparseRow(m, pd, 0, 0)) return rc;
  if (ol.rowProp[0] == 0 && pd->stkShape[0] != 0) ol.rowProp[0] = pd->stkShape[0];
  if (!pd->linQuadOnly && pd->nNl > 0) il->quadCheck = 0;
  merge_range(m, pd);
  m->nGenNonzTtl += pd->nLin;
  progress(totalWords > 0 ? 100.0 * ol.rowEnd[0] / totalWords : 100.0 / (ol.rowCap + cl.rowCap));
  for (int v : pd->nlVars) il->nlVarFlag.data[v] = 1;
  il->objConst.data[0] = -pd->rhsShift;
  il->objLinCount.data[0] = pd->nLin;
  il->nNlObjVars = pd->nNl;
  il->nObjLinTerms = pd->nLin;
  if (ia_reserve(&il->objLinVar, pd->nLin) || ia_reserve(&il->objLinNonlin, pd->nLin) ||
      da_reserve(&il->objLinVal, pd->nLin))
    return 2001;
  std::copy(pd->linVar.begin(), pd->linVar.end(), il->objLinVar.data);
  std::copy(pd->linNonlin.begin(), pd->linNonlin.end(), il->objLinNonlin.data);
  std::copy(pd->linCoef.begin(), pd->linCoef.end(), il->objLinVal.data);
  il->nQC = 0;
  if (int rc = store_quad(il, pd)) return rc;
  if (pd->wantHessian)
    if (int rc = Hess_append_data(m, pd, -1, h)) return rc;
  transpose_objective(il, n);
  // Further objectives must be affine.
  for (int r = 1; r < ol.nRows; ++r) {
    if (int rc = VQparseRow(m, pd, 0, r)) return rc;
    if (pd->nNl != 0 || pd->nQuad != 0 || pd->stkShape[0] != 2) return 2029;
    ol.rowProp[r] = 2;
    il->objConst.data[r] = -pd->rhsShift;
    il->objLinCount.data[r] = pd->nLin;
    for (int k = 0; k < pd->nLin; ++k) il->objCoefDense.data[(size_t)r * n + pd->linVar[k]] = pd->linCoef[k];
  }
  // Constraints, row after row.
  for (int i = 0; i < nc; ++i) {
    if (int rc = VQparseRow(m, pd, 1, i)) return rc;
    if (cl.rowProp[i] == 0 && pd->stkShape[0] != 0) cl.rowProp[i] = pd->stkShape[0];
    if (!pd->linQuadOnly && pd->nNl > 0) il->quadCheck = 0;
    merge_range(m, pd);
    m->nGenNonzTtl += pd->nLin;
    for (int v : pd->nlVars) il->nlVarFlag.data[v] = 1;
    il->conConst.data[i] = pd->rhsShift;
    il->conLinCount.data[i] = pd->nLin;
    const int64_t need = (int64_t)il->nConLinTerms + pd->nLin;
    if (ia_reserve(&il->conLinRow, need) || ia_reserve(&il->conLinNonlin, need) || da_reserve(&il->conLinVal, need))
      return 2001;
    std::copy(pd->linVar.begin(), pd->linVar.end(), il->conLinRow.data + il->nConLinTerms);
    std::copy(pd->linNonlin.begin(), pd->linNonlin.end(), il->conLinNonlin.data + il->nConLinTerms);
    std::copy(pd->linCoef.begin(), pd->linCoef.end(), il->conLinVal.data + il->nConLinTerms);
    il->nConLinTerms = (int)need;
    il->nNlEntries += pd->nNl;
    if (int rc = store_quad(il, pd)) return rc;
    if (pd->wantHessian)
      if (int rc = Hess_append_data(m, pd, i, h)) return rc;
    progress(totalWords > 0 ? 100.0 * (cl.rowEnd[i] + ol.codeLen) / totalWords
                            : 100.0 * (i + 1) / (ol.rowCap + cl.rowCap));
  }
  if (il->quadCheck && il->nNlEntries == 0 && il->nNlObjVars == 0) il->quadCheck = 0;
  if (il->nNlObjVars + il->nNlEntries > 0)
    if (int rc = SetupNLPInfo(m)) return rc;
  if (int rc = VQTransM_r(n, nc, il->conLinCount.data, il->conLinNonlin.data, il->conColStart.data,
                          il->conLinRow.data, il->conLinVal.data, il->nConLinTerms))
    return rc;
  for (int i = 0; i < nc; ++i) cl.rowConst[i] = il->conConst.data[i];
  if (m->paiFuncList) {
    for (int code : pd->nlCodes) {
      bool have = false;
      for (int k = 0; k < m->nFuncList && !have; ++k) have = m->paiFuncList[k] == code;
      if (have) continue;
      if (m->nFuncList % 100 == 0 && m->nFuncList > 0 && vqi_grow(&m->paiFuncList, m->nFuncList, m->nFuncList + 100))
        return 2001;
      m->paiFuncList[m->nFuncList++] = code;
    }
  }
  m->nGenNonzNl = 0;
  if (pd->wantHessian && m->jac.nHessNnz == 0) VQdeleteHessian(m);
  return 0;
}

}  // namespace

extern "C" VQ_API int VQparseModel(pVQmodel model) {
  return vqi_api_guard([&]() {
    if (!model || !model->instrList) return 2010;
    if (!model->nInstrLoaded) return 2033;
    // Called on its own (not from the loader), the parse makes its work
    // areas and releases them afterwards.
    InstructionList *il = model->instrList;
    const bool own = il->objLinCount.data == nullptr;
    if (own && AllocSV2(il)) return 2001;
    ParseData *pd = new ParseData;
    int rc = parse_model(model, pd);
    DeleteParseData(pd);
    delete pd;
    if (own) FreeSV2(model);
    return rc;
  });
}
