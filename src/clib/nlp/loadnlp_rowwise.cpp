// Row-wise loading of a linear model: the caller starts a load, adds the
// numbers its rows push, the objective and one constraint at a time, each
// as instruction code, and finishes with the build. Every row is reduced by
// the structure pass to its linear form as it arrives; only the entries are
// kept (row-wise, then transposed in place to column order at the build), so
// memory grows with the nonzeros and never with the code. A row in which a
// variable occurs nonlinearly is refused with 2054.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "clib/nlp/parsenlp.h"
#include "varko.h"

// Work record of an open row-wise load.
struct RowWiseLoad {
  ParseData pd;           // the structure pass's stack and term pool, kept across rows
  int nDeclaredCons = 0;  // constraints announced at the start
  bool startGiven = false;
};

void RowWiseLoad_delete(RowWiseLoad **load) {
  if (!load || !*load) return;
  DeleteParseData(&(*load)->pd);
  delete *load;
  *load = nullptr;
}

namespace {

constexpr double kInf = 1e30;

bool holds_data(const Model *m) { return m->nCons > 0 || m->nVars > 0; }

// Ends an open load: the list and its work record go, the flag is cleared.
void abandon(Model *m) {
  if (m->instrList) {
    for (EquationList *e : {&m->instrList->objList, &m->instrList->conList})
      if (!e->ownsCode) e->code = nullptr;
    VQdeleteInstruction(&m->instrList);
  }
  m->nInstrLoaded = 0;
  m->rowWiseLoading = 0;
}

int start_body(Model *m, int nCons, int nVars, const char *types, const int *index, const double *start,
               const double *lower, const double *upper) {
  VQdeleteInstruction(&m->instrList);
  if (VQallocateInstruction(m)) return 2001;
  InstructionList *il = m->instrList;
  il->loadTime = 0.0;
  if (m->nCopyMark >= 0) {
    m->dGenPercent = 0.0;
    m->nGenNonzTtl = m->nGenNonzNl = m->nGenRowNl = m->nGenVarNl = 0;
  }
  if (int rc = vqi_load_progress(m, 7)) return rc;
  EquationList &ol = il->objList, &cl = il->conList;
  ol.nRows = cl.nRows = 0;
  ol.rowCap = 1;
  cl.rowCap = nCons + 1;
  ol.codeLen = cl.codeLen = ol.codeCap = cl.codeCap = 0;
  InstVariableTable &vt = il->varTable;
  vt.nVars = vt.capacity = nVars;
  vt.nInts = vt.nAdded = 0;
  il->numTable.count = il->numTable.nAdded = 0;
  il->numTable.capacity = 64;
  if (int rc = vqi_set_builtin_constants(m, il)) return rc;
  if (int rc = AllocSV0(il)) return rc;
  if (int rc = AllocSV1(il, 0)) return rc;
  for (int j = 0; j < nVars; ++j) {
    vt.varIndex[j] = index ? index[j] : 0;
    vt.lower[j] = lower ? lower[j] : -kInf;
    vt.upper[j] = upper ? upper[j] : kInf;
    vt.start[j] = start ? start[j] : 0.0;
    if (vt.lower[j] > vt.upper[j]) return 2066;
  }
  for (int j = 0; j < nVars; ++j) {
    vt.varType[j] = types ? types[j] : 'C';
    if (vt.varType[j] == 'I' || vt.varType[j] == 'B') vt.nInts++;
  }
  m->nInstrLoaded = 0;
  il->errRow = -2;
  il->genFlag = il->quadCheck = 0;
  il->qcUnitVar = -1;
  if (int rc = AllocSV2(il)) return rc;
  il->nObjLinTerms = il->nConLinTerms = il->nNlObjVars = il->nNlEntries = 0;
  RowWiseLoad *rw = new RowWiseLoad;
  il->rowWise = rw;
  rw->nDeclaredCons = nCons;
  rw->startGiven = start != nullptr;
  if (int rc = AllocParseData(&rw->pd, nVars)) return rc;
  rw->pd.constIndex = -1;
  m->dCoefMin = 1e30;
  m->dCoefMax = -1e30;
  m->nCoefMinRow = m->nCoefMinCol = m->nCoefMaxRow = m->nCoefMaxCol = -1;
  if (m->cbFunc)
    if (int rc = vqi_load_progress(m, 9)) return rc;
  m->nStatus = VQ_STATUS_UNLOADED;
  m->rowWiseLoading = 1;
  return 0;
}

// Refusals shared by every call inside an open load.
int check_open(const Model *m) {
  if (!m) return 2010;
  if (holds_data(m)) return 2030;
  if (!m->rowWiseLoading || !m->instrList || !m->instrList->rowWise) return 2031;
  return 0;
}

}  // namespace

void vqi_flag_quadratic(ParseData *pd) {
  for (size_t k = 0; k < pd->quadVar1.size(); ++k)
    for (int v : {pd->quadVar1[k], pd->quadVar2[k]}) {
      if (v < 0 || v >= pd->nVars) continue;  // the constant 1
      auto at = std::find(pd->linVar.begin(), pd->linVar.end(), v);
      if (at == pd->linVar.end()) {
        pd->linVar.push_back(v);
        pd->linNonlin.push_back(1);
        pd->linCoef.push_back(0.0);
      } else {
        const size_t p = (size_t)(at - pd->linVar.begin());
        pd->linNonlin[p] = 1;
        pd->linCoef[p] = 0.0;
      }
    }
  pd->nLin = (int)pd->linVar.size();
}

namespace {

// Appends the row's entries to the objective (list 0) or constraint list.
int append_entries(Model *m, int list, int row) {
  InstructionList *il = m->instrList;
  ParseData *pd = &il->rowWise->pd;
  IntArray &var = list == 0 ? il->objLinVar : il->conLinRow;
  IntArray &nl = list == 0 ? il->objLinNonlin : il->conLinNonlin;
  DoubleArray &val = list == 0 ? il->objLinVal : il->conLinVal;
  int &total = list == 0 ? il->nObjLinTerms : il->nConLinTerms;
  int &nlTotal = list == 0 ? il->nNlObjVars : il->nNlEntries;
  int *colCount = (list == 0 ? il->objColStart : il->conColStart).data;
  int rowNl = 0, newNlVars = 0;
  for (int k = 0; k < pd->nLin; ++k) {
    const int64_t need = (int64_t)total + 1;
    if (ia_reserve(&var, need) || ia_reserve(&nl, need) || da_reserve(&val, need)) return 2001;
    const int v = pd->linVar[k];
    var.data[total] = v;
    nl.data[total] = pd->linNonlin[k];
    val.data[total] = pd->linNonlin[k] ? 0.0 : pd->linCoef[k];
    if (pd->linNonlin[k]) {
      ++nlTotal;
      ++rowNl;
      if (!il->nlVarFlag.data[v]) {
        il->nlVarFlag.data[v] = 1;
        ++newNlVars;
      }
    }
    colCount[v]++;
    ++total;
  }
  (list == 0 ? il->objLinCount : il->conLinCount).data[row] = pd->nLin;
  m->nGenNonzTtl += pd->nLin;
  m->nGenNonzNl += rowNl;
  m->nGenVarNl += newNlVars;
  m->nGenRowNl += rowNl > 0 ? 1 : 0;
  return 0;
}

int add_row(Model *m, int list, int sense, char type, int nInstruct, const int *code, int *index) {
  if (int rc = check_open(m)) return rc;
  if (nInstruct < 1) return 2064;
  if (!code) return 2010;
  InstructionList *il = m->instrList;
  RowWiseLoad *rw = il->rowWise;
  EquationList &e = list == 0 ? il->objList : il->conList;
  if (e.nRows >= (list == 0 ? 1 : rw->nDeclaredCons)) return 2064;
  const int row = e.nRows++;
  // From here on the slot is taken: a failure marks the load so that the
  // build cannot finish it with a row missing.
  char t;
  if (list == 0) {
    if (sense != 1 && sense != -1) {
      m->rowWiseLoading = 2;
      return 2007;
    }
    t = sense == -1 ? 'G' : 'L';
  } else {
    if (type != 'G' && type != 'E' && type != 'L' && type != 'N') {
      m->rowWiseLoading = 2;
      return 2004;
    }
    t = type;
  }
  e.rowType[row] = t;
  e.rowStart[row] = 0;
  e.rowEnd[row] = e.rowLen[row] = nInstruct;
  e.code = const_cast<int *>(code);
  e.ownsCode = 0;
  m->nInstrLoaded = 1;
  ParseData *pd = &rw->pd;
  int rc = VQstructureRow(m, pd, list, row);
  if (rc == 0) {
    merge_range(m, pd);
    if (list == 1) il->conConst.data[row] = pd->rhsShift;
    else il->objConst.data[0] = pd->rhsShift;
    if (pd->nQuad > 0) vqi_flag_quadratic(pd);
    rc = append_entries(m, list, row);
  }
  if (rc == 0) {
    const double slots = (double)il->objList.rowCap + il->conList.rowCap;
    if (m->nCopyMark >= 0) m->dGenPercent = list == 1 ? 100.0 * (row + 1) / slots : 100.0 / slots;
    rc = vqi_load_progress(m, 8);
  }
  e.code = nullptr;
  m->nInstrLoaded = 0;
  if (rc) {
    m->rowWiseLoading = 2;
    return rc;
  }
  if ((list == 0 ? il->nNlObjVars : il->nNlEntries) > 0) return 2054;
  if (list == 0) il->objConst.data[0] = -il->objConst.data[0];
  if (index) *index = row;
  return 0;
}

// The in-place transpose leaves a column's entries in the order its cycles
// visited them; the model loaded row-wise must equal the one loaded from
// the same rows column-wise, so each column is put in row order.
void sort_columns_by_row(int nCols, const int *colStart, int *idx, int *flags, double *vals) {
  std::vector<int> order;
  std::vector<int> rows, marks;
  std::vector<double> values;
  for (int j = 0; j < nCols; ++j) {
    const int b = colStart[j], e = colStart[j + 1];
    if (std::is_sorted(idx + b, idx + e)) continue;
    order.resize(size_t(e - b));
    for (int k = 0; k < e - b; ++k) order[size_t(k)] = b + k;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return idx[x] < idx[y]; });
    rows.clear();
    marks.clear();
    values.clear();
    for (int k : order) {
      rows.push_back(idx[k]);
      marks.push_back(flags[k]);
      values.push_back(vals[k]);
    }
    std::copy(rows.begin(), rows.end(), idx + b);
    std::copy(marks.begin(), marks.end(), flags + b);
    std::copy(values.begin(), values.end(), vals + b);
  }
}

int build_body(Model *m) {
  InstructionList *il = m->instrList;
  RowWiseLoad *rw = il->rowWise;
  EquationList &ol = il->objList, &cl = il->conList;
  if (ol.nRows != 1 || cl.nRows != rw->nDeclaredCons || il->nNlObjVars > 0 || il->nNlEntries > 0) return 2005;
  const char ot = ol.rowType[0];
  const int sense = ot == 'L' ? 1 : ot == 'G' ? -1 : 0;
  if (!sense) return 2007;
  // A row whose addition failed after taking its slot left no entries.
  if (m->rowWiseLoading != 1) return 2005;
  InstVariableTable &vt = il->varTable;
  const int n = vt.nVars, nc = cl.nRows;
  VQTransM(n, 1, il->objLinCount.data, il->objColStart.data, il->objLinVar.data, il->objLinNonlin.data,
           il->objLinVal.data, il->objTransWork.data);
  const int *os = il->objColStart.data;
  for (int j = 0; j < n; ++j) il->objCoefDense.data[j] = os[j] == os[j + 1] ? 0.0 : il->objLinVal.data[os[j]];
  if (int rc = vqi_load_progress(m, 9)) return rc;
  VQTransM(n, nc, il->conLinCount.data, il->conColStart.data, il->conLinRow.data, il->conLinNonlin.data,
           il->conLinVal.data, il->objTransWork.data);
  sort_columns_by_row(n, il->conColStart.data, il->conLinRow.data, il->conLinNonlin.data, il->conLinVal.data);
  if (int rc = vqi_load_progress(m, 9)) return rc;
  for (int i = 0; i < nc; ++i) cl.rowConst[i] = il->conConst.data[i];
  std::vector<char> types(cl.rowType, cl.rowType + nc);
  types.push_back(0);
  // A failing LP load releases the model's data, which would take the list
  // with it: the list stays aside while the loader runs.
  m->instrList = nullptr;
  int rc = VQloadLPData(m, nc, n, sense, il->objConst.data[0], il->objCoefDense.data, il->conConst.data,
                        types.data(), il->nConLinTerms, il->conColStart.data, nullptr, il->conLinVal.data,
                        il->conLinRow.data, vt.lower, vt.upper);
  m->instrList = il;
  if (rc) return rc;
  for (int j = 0; j < n; ++j)
    if (vt.varType[j] == 'B' && (vt.lower[j] != 0.0 || vt.upper[j] != 1.0)) vt.varType[j] = 'I';
  if (vt.nInts > 0 && (rc = VQloadVarType(m, vt.varType))) return rc;
  // The start point can only be stored once the model holds its columns.
  int startPt = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_NLP_STARTPOINT, &startPt);
  if (startPt && rw->startGiven && vt.nInts == 0 && (rc = VQloadVarStartPoint(m, vt.start))) return rc;
  return vqi_load_progress(m, 9);
}

}  // namespace

int VQTransM(int nCols, int nRows, int *rowCount, int *colStart, int *idx, int *flags, double *vals, int *fill) {
  int total = 0;
  for (int j = 0; j < nCols; ++j) {
    const int c = colStart[j];
    colStart[j] = total;
    total += c;
    fill[j] = 0;
  }
  colStart[nCols] = total;
  int run = 0;
  for (int i = 0; i < nRows; ++i) {
    run += rowCount[i];
    rowCount[i] = run - 1;  // last position of row i
  }
  // Row of the entry initially stored at `slot`: the first row whose last
  // position is at or after it (empty rows repeat the previous position).
  auto origin = [&](int slot) { return (int)(std::lower_bound(rowCount, rowCount + nRows, slot) - rowCount); };
  int cursor = 0;
  for (int j = 0; j < nCols; ++j) {
    for (int s = colStart[j] + fill[j]; s < colStart[j + 1]; s = colStart[j] + fill[j]) {
      // Slot s still holds the entry stored there at the start.
      while (cursor < nRows && rowCount[cursor] < s) ++cursor;
      int row = cursor;
      for (;;) {
        const int c = idx[s];
        if (c == j) {
          idx[s] = row;
          fill[j]++;
          break;
        }
        const int t = colStart[c] + fill[c];
        const int tRow = origin(t);
        std::swap(flags[s], flags[t]);
        std::swap(vals[s], vals[t]);
        idx[s] = idx[t];
        idx[t] = row;
        fill[c]++;
        row = tRow;
      }
    }
  }
  return 0;
}

extern "C" {

VQ_API int VQloadLPInstRowWise(pVQmodel model, int nCons, int nObjs, int nVars, char *pszVarType, int *paiVars,
                               double *padVarVal, double *padLB, double *padUB) {
  return vqi_api_guard([&]() {
    if (!model) return 2010;
    if (holds_data(model)) return 2030;
    if (nObjs != 1 || nCons < 1 || nVars < 1) return 2064;
    int rc = start_body(model, nCons, nVars, pszVarType, paiVars, padVarVal, padLB, padUB);
    if (rc) abandon(model);
    return rc;
  });
}

VQ_API int VQaddLRWNumbers(pVQmodel model, int nNumbers, double *padNumVal, int *paiNumIndex) {
  return vqi_api_guard([&]() {
    if (int rc = check_open(model)) return rc;
    if (nNumbers < 1) return 2064;
    if (!padNumVal) return 2010;
    NumberTable &nt = model->instrList->numTable;
    for (int k = 0; k < nNumbers; ++k) {
      if (nt.count + 1 >= nt.capacity || !nt.values) {
        const int64_t cap = std::max<int64_t>(2 * (int64_t)nt.capacity, 64);
        if (cap > 0x7ffffff0 || vqi_grow(&nt.values, nt.count, cap)) return 2001;
        nt.capacity = (int)cap;
      }
      if (paiNumIndex) paiNumIndex[k] = nt.count;
      nt.values[nt.count++] = padNumVal[k];
      nt.nAdded++;
    }
    return 0;
  });
}

VQ_API int VQaddLRWobjective(pVQmodel model, int nSense, int nInstruct, int *panInstruct, int *pnObjIndex) {
  return vqi_api_guard([&]() { return add_row(model, 0, nSense, 0, nInstruct, panInstruct, pnObjIndex); });
}

VQ_API int VQaddLRWconstraint(pVQmodel model, char chConType, int nInstruct, int *panInstruct, int *pnConIndex) {
  return vqi_api_guard([&]() { return add_row(model, 1, 0, chConType, nInstruct, panInstruct, pnConIndex); });
}

VQ_API int VQbuildLRWModel(pVQmodel model) {
  return vqi_api_guard([&]() {
    if (int rc = check_open(model)) return rc;
    int rc = build_body(model);
    InstructionList *il = model->instrList;
    if (rc) {
      // Releasing the model's data would delete the list too: it goes here.
      model->instrList = nullptr;
      if (holds_data(model)) vqi_release_model_data(model);
      model->instrList = il;
      abandon(model);
      return rc;
    }
    // The model is a plain linear one now; the tables stay with the list.
    FreeSV2(model);
    RowWiseLoad_delete(&il->rowWise);
    il->nNlObjVars = il->nNlEntries = 0;
    model->nInstrLoaded = 0;
    model->rowWiseLoading = 0;
    return 0;
  });
}

}  // extern "C"
