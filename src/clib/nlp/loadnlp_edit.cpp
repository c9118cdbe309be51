// Edits of a loaded instruction-list model: replacing the objective (kept
// or not in front of the new code), zeroing it and putting it back, and the
// compact sub-model made of kept variables and constraints. A failed
// objective edit puts the previous objective back, code and LP data alike.
#include <algorithm>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

namespace {

// The objective as the model holds it: its code stretch and its LP part.
struct SavedObjective {
  std::vector<int> code;
  int start = 0, end = 0, len = 0, codeLen = 0;
  std::vector<double> c;
  double c0 = 0;
  std::vector<int> nlVars;

  void take(const Model *m, const EquationList &ol) {
    code.assign(ol.code, ol.code + ol.codeLen);
    start = ol.rowStart[0], end = ol.rowEnd[0], len = ol.rowLen[0], codeLen = ol.codeLen;
    if (m->padC) c.assign(m->padC, m->padC + m->nVars);
    c0 = m->dObjConst;
    if (m->paiNLPobj) nlVars.assign(m->paiNLPobj, m->paiNLPobj + m->nNLPobj);
  }
  void give(Model *m, EquationList &ol) {
    std::copy(code.begin(), code.end(), ol.code);
    ol.rowStart[0] = start, ol.rowEnd[0] = end, ol.rowLen[0] = len, ol.codeLen = codeLen;
    std::vector<int> all(c.size());
    for (size_t j = 0; j < all.size(); ++j) all[j] = (int)j;
    VQmodifyObjective(m, (int)c.size(), all.data(), c.data());
    VQmodifyObjConstant(m, c0);
    VQloadNLPObjectiveData(m, (int)nlVars.size(), nlVars.data(), nullptr);
  }
};

// Parses the objective row and hands its linear part to the LP data.
int derive_objective(Model *m) {
  InstructionList *il = m->instrList;
  const int n = m->nVars;
  if (int rc = vqi_load_progress(m, 8)) return rc;
  ParseData pd;
  AllocParseData(&pd, il->varTable.nVars);
  pd.constIndex = il->qcUnitVar;
  int rc = VQstructureRow(m, &pd, 0, 0);
  if (rc) {
    DeleteParseData(&pd);
    return rc;
  }
  if (pd.nQuad > 0) vqi_flag_quadratic(&pd);
  std::vector<double> c((size_t)n, 0.0);
  std::vector<int> all((size_t)n), nl;
  for (int j = 0; j < n; ++j) all[j] = j;
  for (int k = 0; k < pd.nLin; ++k) {
    if (pd.linVar[k] >= n) continue;
    if (pd.linNonlin[k]) nl.push_back(pd.linVar[k]);
    else c[pd.linVar[k]] = pd.linCoef[k];
  }
  std::sort(nl.begin(), nl.end());
  // A nonlinear objective keeps its constant inside its code.
  const double c0 = nl.empty() ? -pd.rhsShift : 0.0;
  DeleteParseData(&pd);
  if ((rc = vqi_load_progress(m, 8))) return rc;
  if ((rc = VQmodifyObjective(m, n, all.data(), c.data()))) return rc;
  if ((rc = VQmodifyObjConstant(m, c0))) return rc;
  if (!nl.empty() || m->nNLPobj > 0) rc = VQloadNLPObjectiveData(m, (int)nl.size(), nl.data(), nullptr);
  return rc;
}

}  // namespace

int VQmodifyInstructionObjective(Model *m, int keep, int nWords, const int *code) {
  if (!m || !m->instrList || !m->instrList->objList.rowStart) return 2010;
  if (!m->nInstrLoaded || !m->instrList->objList.code) return 2033;
  if (nWords < 1 || !code) return 2010;
  InstructionList *il = m->instrList;
  EquationList &ol = il->objList;
  // Only the first of several objectives could be edited, and the others'
  // code would be overwritten.
  if (ol.nRows != 1) return 2029;
  int quadChk = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_QUADCHK, &quadChk);
  if (quadChk && m->nQCnnz > 0) return 2015;
  SavedObjective saved;
  saved.take(m, ol);
  const int at = keep ? ol.rowEnd[0] : 0;
  const int64_t need = (int64_t)at + nWords;
  if (need > ol.codeCap || !ol.ownsCode) {
    int *fresh = nullptr;
    if (need > 0x7ffffff0 || vqi_new(&fresh, std::max<int64_t>(need, ol.codeCap), false)) return 2001;
    memcpy(fresh, ol.code, sizeof(int) * (size_t)ol.codeLen);
    if (ol.ownsCode) vqi_free(&ol.code);
    ol.code = fresh;
    ol.ownsCode = 1;
    ol.codeCap = (int)std::max<int64_t>(need, ol.codeCap);
  }
  memcpy(ol.code + at, code, sizeof(int) * (size_t)nWords);
  ol.rowStart[0] = at;
  ol.rowEnd[0] = ol.codeLen = at + nWords;
  ol.rowLen[0] = nWords;
  const int rc = derive_objective(m);
  if (rc) {
    // The previous code goes back in place (the array only grew).
    saved.give(m, ol);
    if (rc == 11 || rc == 2019 || rc == 2058 || rc == 2067) il->errRow = -1;
  }
  return rc == 11 ? 2019 : rc;
}

int VQzeroOutInstructionObjective(Model *m, int keep) {
  const int zero[] = {EP_PUSH_NUM, -8};
  return VQmodifyInstructionObjective(m, keep, 2, zero);
}

int VQrestoreInstructionObjective(Model *m) {
  if (!m || !m->instrList || !m->instrList->objList.rowStart) return 2010;
  const EquationList &ol = m->instrList->objList;
  const int c = ol.rowStart[0];
  if (c <= 0) return 0;
  std::vector<int> old(ol.code, ol.code + c);
  return VQmodifyInstructionObjective(m, 0, c, old.data());
}

// ---- Compact sub-models ----------------------------------------------------------------

namespace {

// Kept entries must number 0 .. k-1 without gaps or repeats.
int kept_count(const int *map, int n, int *k) {
  std::vector<char> seen((size_t)std::max(n, 1), 0);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (map[i] < 0) continue;
    if (map[i] >= n || seen[map[i]]) return 2012;
    seen[map[i]] = 1;
    ++kept;
  }
  for (int i = 0; i < kept; ++i)
    if (!seen[i]) return 2012;
  *k = kept;
  return 0;
}

// Copies row r with kept variables renumbered and dropped ones as 0.
int rewrite_row(const EquationList &e, int r, const int *varMap, std::vector<int> &out) {
  const long end = e.rowEnd[r];
  for (long w = e.rowStart[r]; w < end;) {
    const long words = ep_instruction_words(e.code, w, end);
    if (words <= 0) return 2067;
    const int op = e.code[w];
    if (op == EP_PUSH_VAR) {
      const int j = varMap[e.code[w + 1]];
      out.insert(out.end(), {j >= 0 ? (int)EP_PUSH_VAR : (int)EP_PUSH_NUM, j >= 0 ? j : -8});
    } else if (op == EP_VPUSH_VAR) {
      // A vector push of n variables pushes n values: with a dropped
      // variable among them it becomes n single pushes.
      const int cnt = e.code[w + 1];
      bool dropped = false;
      for (int k = 0; k < cnt; ++k) dropped = dropped || varMap[e.code[w + 2 + k]] < 0;
      if (!dropped) out.insert(out.end(), {(int)EP_VPUSH_VAR, cnt});
      for (int k = 0; k < cnt; ++k) {
        const int j = varMap[e.code[w + 2 + k]];
        if (!dropped) out.push_back(j);
        else out.insert(out.end(), {j >= 0 ? (int)EP_PUSH_VAR : (int)EP_PUSH_NUM, j >= 0 ? j : -8});
      }
    } else if (op != EP_NO_OP) {
      out.insert(out.end(), e.code + w, e.code + w + words);
    }
    w += words;
  }
  return 0;
}

}  // namespace

int VQIgetCompactSubNLPmodel(Model *src, Model *dst, const int *varMap, const int *conMap) {
  if (!src || !dst || !varMap || !conMap) return 2010;
  InstructionList *il = src->instrList;
  if (!il || !src->nInstrLoaded || !il->objList.code) return 2033;
  const EquationList &ol = il->objList, &cl = il->conList;
  const InstVariableTable &vt = il->varTable;
  int k = 0, nc = 0;
  if (int rc = kept_count(varMap, vt.nVars, &k)) return rc;
  if (int rc = kept_count(conMap, cl.nRows, &nc)) return rc;
  InstModelArrays g;
  g.nObjs = ol.nRows;
  g.nCons = nc;
  g.nVars = k;
  g.varType.resize(k);
  g.lower.resize(k);
  g.upper.resize(k);
  g.start.resize(k);
  for (int j = 0; j < vt.nVars; ++j) {
    const int t = varMap[j];
    if (t < 0) continue;
    g.varType[t] = vt.varType[j], g.lower[t] = vt.lower[j], g.upper[t] = vt.upper[j], g.start[t] = vt.start[j];
  }
  for (int r = 0; r < ol.nRows; ++r) {
    g.objBeg.push_back((int)g.code.size());
    if (int rc = rewrite_row(ol, r, varMap, g.code)) return rc;
    g.objLen.push_back((int)g.code.size() - g.objBeg.back());
    g.objSense.push_back(ol.rowType[r] == 'G' ? -1 : 1);
  }
  g.conBeg.resize(nc);
  g.conLen.resize(nc);
  g.conType.resize(nc);
  std::vector<int> order(nc);
  for (int i = 0; i < cl.nRows; ++i)
    if (conMap[i] >= 0) order[conMap[i]] = i;
  for (int t = 0; t < nc; ++t) {
    const int i = order[t];
    g.conBeg[t] = (int)g.code.size();
    if (int rc = rewrite_row(cl, i, varMap, g.code)) return rc;
    g.conLen[t] = (int)g.code.size() - g.conBeg[t];
    g.conType[t] = cl.rowType[i];
  }
  g.numbers.assign(il->numTable.values, il->numTable.values + il->numTable.count);
  g.take_strings(il->strData);
  VQdeleteMatrixData(dst);
  VQdeleteInstruction(&dst->instrList);
  dst->instStringsBuilt = 0;
  if (int rc = VQsetModelIntParameter(dst, VQ_IPARAM_INSTRUCT_LOADTYPE, 1)) return rc;
  return g.load(dst);
}
