// Extending a loaded model with instruction rows: new variables, numbers,
// constraints, code added to existing constraints and terms added to the
// objective. Every argument and every added row is checked first; the
// merged lists are then loaded into a scratch model of the same environment
// and parameters, and only when that load succeeds is the model itself
// reloaded from them, so a failing addition leaves the model as it was.
#include <algorithm>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "varko.h"

namespace {

struct AddArgs {
  int nCons, nObjs, nVars, nNumbers;
  const int *objSense;
  const char *conType, *varType;
  const int *code;
  int nInstruct;
  const int *rowMap;
  const double *numbers, *start;
  const int *objBeg, *objLen, *conBeg, *conLen;
  const double *lower, *upper;
};

bool valid_row_type(char t) { return t == 'E' || t == 'G' || t == 'L' || t == 'N'; }

// Checks everything the call is given before anything changes.
int check_args(const Model *m, const AddArgs &a) {
  if (a.nNumbers > 0 && !a.numbers) return 2010;
  if (a.nObjs > 0 && (!a.objBeg || !a.objLen)) return 2010;
  if (a.nCons > 0 && (!a.conBeg || !a.conLen)) return 2010;
  if ((a.nObjs > 0 || a.nCons > 0) && !a.code) return 2010;
  if (a.objSense && a.objSense[0] != 1 && a.objSense[0] != -1) return 2007;
  int64_t total = 0;
  auto inside = [&](int beg, int len) { return beg >= 0 && len >= 0 && (int64_t)beg + len <= a.nInstruct; };
  if (a.nObjs > 0) {
    if (!inside(a.objBeg[0], a.objLen[0])) return 2065;
    total += a.objLen[0];
  }
  for (int i = 0; i < a.nCons; ++i) {
    const int r = a.rowMap ? a.rowMap[i] : -1;
    if (r != -1 && (r < 0 || r >= m->nCons)) return 2012;
    if (r == -1 && !a.conType) return 2010;
    if (a.conType && !valid_row_type(a.conType[i])) return 2004;
    if (!inside(a.conBeg[i], a.conLen[i])) return 2065;
    total += a.conLen[i];
  }
  if (total > a.nInstruct) return 2065;
  for (int j = 0; j < a.nVars; ++j) {
    const char t = a.varType ? a.varType[j] : 'C';
    if (t != 'C' && t != 'I' && t != 'B') return 2047;
    if (a.lower && a.upper && a.lower[j] > a.upper[j]) return 2066;
  }
  return 0;
}

// Appends the added words first .. first + len - 1; with numbers added,
// their operands of 0 and up move past the table's old numbers (built-in
// operands keep their meaning).
int append_added(std::vector<int> &out, const int *code, int first, int len, int base) {
  const long end = (long)first + len;
  for (long w = first; w < end;) {
    const long words = ep_instruction_words(code, w, end);
    if (words <= 0) return 2067;
    const int op = code[w];
    const size_t at = out.size();
    out.insert(out.end(), code + w, code + w + words);
    if (op == EP_PUSH_NUM && out[at + 1] >= 0) out[at + 1] += base;
    if (op == EP_VPUSH_NUM)
      for (long k = 0; k < code[w + 1]; ++k)
        if (out[at + 2 + k] >= 0) out[at + 2 + k] += base;
    w += words;
  }
  return 0;
}

void append_row(std::vector<int> &out, const EquationList &e, int r) {
  out.insert(out.end(), e.code + e.rowStart[r], e.code + e.rowEnd[r]);
}

int merge(const Model *m, const AddArgs &a, InstModelArrays &g) {
  const InstructionList *il = m->instrList;
  const EquationList &ol = il->objList, &cl = il->conList;
  const InstVariableTable &vt = il->varTable;
  const int base = a.nNumbers > 0 ? il->numTable.count : 0;
  if (a.nObjs > 0 && ol.nRows != 1) return 2029;
  // Objectives.
  g.nObjs = ol.nRows;
  for (int r = 0; r < ol.nRows; ++r) {
    g.objBeg.push_back((int)g.code.size());
    append_row(g.code, ol, r);
    if (r == 0 && a.nObjs > 0) {
      if (int rc = append_added(g.code, a.code, a.objBeg[0], a.objLen[0], base)) return rc;
      g.code.push_back(EP_PLUS);
    }
    g.objLen.push_back((int)g.code.size() - g.objBeg.back());
    int s = ol.rowType[r] == 'G' ? -1 : 1;
    if (r == 0 && a.objSense) s = a.objSense[0];
    g.objSense.push_back(s);
  }
  // Existing constraints with their additions, then the new ones.
  for (int r = 0; r < cl.nRows; ++r) {
    g.conBeg.push_back((int)g.code.size());
    append_row(g.code, cl, r);
    char t = cl.rowType[r];
    for (int i = 0; i < a.nCons; ++i) {
      if (!a.rowMap || a.rowMap[i] != r) continue;
      if (int rc = append_added(g.code, a.code, a.conBeg[i], a.conLen[i], base)) return rc;
      g.code.push_back(EP_PLUS);
      if (a.conType) t = a.conType[i];
    }
    g.conLen.push_back((int)g.code.size() - g.conBeg.back());
    g.conType.push_back(t);
  }
  for (int i = 0; i < a.nCons; ++i) {
    if (a.rowMap && a.rowMap[i] != -1) continue;
    g.conBeg.push_back((int)g.code.size());
    if (int rc = append_added(g.code, a.code, a.conBeg[i], a.conLen[i], base)) return rc;
    g.conLen.push_back((int)g.code.size() - g.conBeg.back());
    g.conType.push_back(a.conType[i]);
  }
  g.nCons = (int)g.conBeg.size();
  // Variables and numbers.
  g.nVars = vt.nVars + std::max(0, a.nVars);
  g.varIndex.assign(vt.varIndex, vt.varIndex + vt.nVars);
  g.varType.assign(vt.varType, vt.varType + vt.nVars);
  g.lower.assign(vt.lower, vt.lower + vt.nVars);
  g.upper.assign(vt.upper, vt.upper + vt.nVars);
  g.start.assign(vt.start, vt.start + vt.nVars);
  for (int j = 0; j < a.nVars; ++j) {
    const double lo = a.lower ? a.lower[j] : -1e30, up = a.upper ? a.upper[j] : 1e30;
    g.varIndex.push_back(-(vt.nAdded + j + 1));
    // A binary variable with other bounds than 0 and 1 is an integer one.
    char t = a.varType ? a.varType[j] : 'C';
    if (t == 'B' && (lo != 0.0 || up != 1.0)) t = 'I';
    g.varType.push_back(t);
    g.lower.push_back(lo);
    g.upper.push_back(up);
    g.start.push_back(a.start ? a.start[j] : 0.5 * (lo + up));
  }
  g.numbers.assign(il->numTable.values, il->numTable.values + il->numTable.count);
  if (a.nNumbers > 0) g.numbers.insert(g.numbers.end(), a.numbers, a.numbers + a.nNumbers);
  g.take_strings(il->strData);
  return 0;
}

int add_instruct(Model *m, const AddArgs &a) {
  if (!m) return 2010;
  if (m->nCons < 1 || m->nVars < 1) return 2031;
  if (m->nCones > 0) return 2029;
  if (a.nObjs < 1 && a.nCons < 1 && a.nVars < 1 && a.nInstruct < 1) return 0;
  if (int rc = check_args(m, a)) return rc;
  // A model held as plain data is written as instruction lists first; the
  // conversion is undone when the addition fails.
  const bool converted = !m->instrList || !m->nInstrLoaded;
  InstructionList *saved = converted ? m->instrList : nullptr;
  if (converted) {
    m->instrList = nullptr;
    if (int rc = VQloadData2Inst(m)) {
      VQdeleteInstruction(&m->instrList);
      m->instrList = saved;
      m->nInstrLoaded = 0;
      return rc;
    }
  }
  auto undo = [&]() {
    if (!converted) return;
    VQdeleteInstruction(&m->instrList);
    m->instrList = saved;
    m->nInstrLoaded = 0;
  };
  InstModelArrays g;
  int rc = merge(m, a, g);
  if (rc) {
    undo();
    return rc;
  }
  // Trial load into a scratch model with the same parameters.
  int err = 0;
  Model *trial = VQcreateModel(m->env, &err);
  if (!trial) {
    undo();
    return err ? err : 2001;
  }
  rc = VQcopyAllPam(m, trial);
  if (!rc) rc = g.load(trial);
  int errRow = -2;
  if (rc && trial->sol) errRow = trial->sol->nErrorRow;
  VQdeleteModel(&trial);
  if (rc) {
    undo();
    if ((rc == 2067 || rc == 2058 || rc == 2019) && (m->sol || VQallocateSolution(m) == 0) && m->sol) {
      m->sol->nErrorRow = errRow;
      m->sol->model_status = VQ_STATUS_NUMERICAL_ERROR;
    }
    return rc;
  }
  // The merged lists load: the model is emptied and loaded from them; its
  // list record is renewed with the string constants kept.
  if (saved) VQdeleteInstruction(&saved);
  VQdeleteMatrixData(m);
  if (int r = vqi_renew_instruction(m)) return r;
  g.strings.clear();  // the model holds them already
  return g.load(m);
}

}  // namespace

void InstModelArrays::take_strings(const StringData &sd) {
  strings.assign((size_t)sd.count, nullptr);
  for (int k = 0; k < sd.count; ++k)
    if (sd.records[k].index >= 0 && sd.records[k].index < sd.count) strings[sd.records[k].index] = sd.records[k].text;
}

int InstModelArrays::load(Model *m) {
  if (!strings.empty() && m->instStringsBuilt != 1)
    if (int rc = VQloadStringData(m, (int)strings.size(), strings.data())) return rc;
  if (numbers.empty()) numbers.push_back(0.0);
  conType.push_back(0);
  varType.push_back(0);
  const int rc = VQloadNLPCode(m, nCons, nObjs, nVars, (int)numbers.size(), objSense.data(), conType.data(),
                               varType.data(), code.data(), (int)code.size(), varIndex.empty() ? nullptr : varIndex.data(),
                               numbers.data(), start.data(), objBeg.data(), objLen.data(), conBeg.data(),
                               conLen.data(), lower.data(), upper.data());
  conType.pop_back();
  varType.pop_back();
  return rc;
}

extern "C" VQ_API int VQaddInstruct(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers, int *panObjSense,
                                    char *pszConType, char *pszVarType, int *panInstruct, int nInstruct, int *paiCons,
                                    double *padNumVal, double *padVarVal, int *paiObjBeg, int *panObjLen,
                                    int *paiConBeg, int *panConLen, double *padLB, double *padUB) {
  return vqi_api_guard([&]() {
    AddArgs a{nCons, nObjs, nVars, nNumbers, panObjSense, pszConType, pszVarType, panInstruct, nInstruct, paiCons,
              padNumVal, padVarVal, paiObjBeg, panObjLen, paiConBeg, panConLen, padLB, padUB};
    return add_instruct(model, a);
  });
}
