// Model copies: a whole copy of a model (VQcopyModel), a copy with rows and
// columns reordered (VQcopyPermutedModel) and copies of parameters alone
// (VQcopyParam, VQcopyAllPam, VQcopyStocParam). A copy is a new Model in the
// source's environment built through the public loaders, so it owns all its
// data and is independent of the source afterwards.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_copy.h"
#include "clib/base/model_internal.h"
#include "clib/base/params.h"
#include "clib/simplex/simplex.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/instruction_list.h"

namespace {

// Pointers to the packed names of a buffer, or an empty vector when the model
// keeps none.
std::vector<char *> name_ptrs(char *buf, const int *off, int n) {
  std::vector<char *> v;
  if (!buf || !off || n <= 0) return v;
  v.resize((size_t)n);
  for (int i = 0; i < n; ++i) v[i] = buf + off[i];
  return v;
}

int load_names(Model *dst, const Model *src, std::vector<char *> con, std::vector<char *> var,
               std::vector<char *> cone) {
  bool any = !con.empty() || !var.empty() || !cone.empty() || src->pszTitle || src->pszObjName ||
             src->pszRhsName || src->pszRngName || src->pszBndName;
  if (!any) return 0;
  return VQloadNameData(dst, src->pszTitle, src->pszObjName, src->pszRhsName, src->pszRngName, src->pszBndName,
                        con.empty() ? nullptr : con.data(), var.empty() ? nullptr : var.data(),
                        cone.empty() ? nullptr : cone.data());
}

// The callbacks a copy takes over; the MIP, insert-solution,
// insert-objective and global callbacks stay with the source.
void copy_callbacks(Model *dst, const Model *src) {
  dst->logFunc = src->logFunc;
  dst->userLogFunc = src->userLogFunc;
  dst->logData = src->logData;
  dst->cbFunc = src->cbFunc;
  dst->cbData = src->cbData;
  dst->cbHook = src->cbHook;
  dst->fdeFunc = src->fdeFunc;
  dst->fdeData = src->fdeData;
  // The function-value callback is useless without the data it was given.
  dst->funcFunc = src->funcFunc;
  dst->funcData = src->funcData;
  dst->gradFunc = src->gradFunc;
  dst->gradFullPartialFunc = src->gradFullPartialFunc;
  dst->gradData = src->gradData;
  dst->hessFunc = src->hessFunc;
  dst->hessData = src->hessData;
  dst->userInstrFunc = src->userInstrFunc;
  dst->userInstrData = src->userInstrData;
}

// Log function of a model suspended for the length of a scope.
struct LogPause {
  Model *m;
  ModelLogFunc f;
  explicit LogPause(Model *model) : m(model), f(model->logFunc) { m->logFunc = nullptr; }
  ~LogPause() { m->logFunc = f; }
};

int load_quadratic(Model *dst, Model *src, const int *rowMap, const int *colMap) {
  const int n = src->nQCnnz;
  if (n <= 0) return 0;
  std::vector<int> rows(n), c1(n), c2(n);
  std::vector<double> coef(n);
  int rc = VQgetQCData(src, rows.data(), c1.data(), c2.data(), coef.data());
  if (rc) return rc;
  for (int k = 0; k < n; ++k) {
    if (rowMap && rows[k] >= 0) rows[k] = rowMap[rows[k]];
    if (colMap) c1[k] = colMap[c1[k]], c2[k] = colMap[c2[k]];
  }
  return VQloadQCData(dst, n, rows.data(), c1.data(), c2.data(), coef.data());
}

int load_cones(Model *dst, Model *src, const int *colMap) {
  const int k = src->nCones;
  if (k <= 0) return 0;
  std::vector<char> types(k);
  std::vector<double> alpha(k);
  std::vector<int> beg(k + 1, 0), cols;
  cols.reserve((size_t)src->nConeNnz);
  for (int i = 0; i < k; ++i) {
    int nnz = 0;
    int rc = VQgetConeDatai(src, i, &types[i], &alpha[i], &nnz, nullptr);
    if (rc) return rc;
    size_t at = cols.size();
    cols.resize(at + (size_t)nnz);
    if ((rc = VQgetConeDatai(src, i, nullptr, nullptr, nullptr, cols.data() + at))) return rc;
    beg[i + 1] = (int)cols.size();
  }
  if (colMap)
    for (int &c : cols) c = colMap[c];
  return VQloadConeData(dst, k, types.data(), alpha.data(), beg.data(), cols.data());
}

// The nonlinear column pattern and the nonlinear objective columns.
int load_nonlinear(Model *dst, Model *src) {
  if (src->nNLPnnz <= 0 && src->nNLPobj <= 0) return 0;
  const int n = src->nVars;
  std::vector<int> beg((size_t)n + 1, 0), cnt((size_t)n + 1, 0), rows((size_t)src->nNLPnnz + 1);
  std::vector<int> obj((size_t)src->nNLPobj + 1);
  std::vector<double> coef((size_t)src->nNLPnnz + 1), objCoef((size_t)src->nNLPobj + 1);
  int nObj = 0;
  int rc = VQgetNLPData(src, beg.data(), cnt.data(), coef.data(), rows.data(), &nObj, obj.data(), objCoef.data(),
                        nullptr);
  if (rc) return rc;
  return VQloadNLPData(dst, beg.data(), cnt.data(), coef.data(), rows.data(), nObj, obj.data(), objCoef.data());
}

// Semidefinite blocks and all-different constraints, as their getters give
// them.
int load_posd_and_alldiff(Model *dst, Model *src) {
  int rc = 0;
  if (src->nPOSD > 0) {
    const int k = src->nPOSD;
    std::vector<int> dim(k), nnz(k), beg((size_t)k + 1);
    if ((rc = VQgetPOSDData(src, nullptr, dim.data(), nnz.data(), beg.data(), nullptr, nullptr, nullptr))) return rc;
    const size_t total = (size_t)beg[k] + 1;
    std::vector<int> rows(total), cols(total), vars(total);
    if ((rc = VQgetPOSDData(src, nullptr, nullptr, nullptr, nullptr, rows.data(), cols.data(), vars.data())))
      return rc;
    if ((rc = VQloadPOSDData(dst, k, dim.data(), beg.data(), rows.data(), cols.data(), vars.data()))) return rc;
  }
  if (src->nALLDIFF > 0) {
    const int k = src->nALLDIFF;
    std::vector<int> dim(k), lo(k), up(k), beg((size_t)k + 1);
    if ((rc = VQgetALLDIFFData(src, nullptr, dim.data(), lo.data(), up.data(), beg.data(), nullptr))) return rc;
    std::vector<int> vars((size_t)beg[k] + 1);
    if ((rc = VQgetALLDIFFData(src, nullptr, nullptr, nullptr, nullptr, nullptr, vars.data()))) return rc;
    if ((rc = VQloadALLDIFFData(dst, k, dim.data(), lo.data(), up.data(), beg.data(), vars.data()))) return rc;
  }
  return 0;
}

int load_sets_and_semicont(Model *dst, Model *src) {
  int rc = 0;
  if (src->nSETS > 0) {
    int nSets = 0, nnz = 0;
    if ((rc = VQgetSETSData(src, &nSets, &nnz, nullptr, nullptr, nullptr, nullptr, nullptr))) return rc;
    std::vector<char> types(nSets);
    std::vector<int> card(nSets), cnt(nSets), beg(nSets + 1), vars(nnz > 0 ? nnz : 1);
    if ((rc = VQgetSETSData(src, &nSets, &nnz, types.data(), card.data(), cnt.data(), beg.data(), vars.data())))
      return rc;
    beg[nSets] = nnz;
    if ((rc = VQloadSETSData(dst, nSets, types.data(), card.data(), beg.data(), vars.data()))) return rc;
  }
  if (src->nSC > 0) {
    int n = 0;
    std::vector<int> vars(src->nSC);
    std::vector<double> l(src->nSC), u(src->nSC);
    if ((rc = VQgetSemiContData(src, &n, vars.data(), l.data(), u.data()))) return rc;
    if ((rc = VQloadSemiContData(dst, n, vars.data(), l.data(), u.data()))) return rc;
  }
  return 0;
}

int load_start_points(Model *dst, Model *src) {
  int rc = 0;
  if (src->padPrimalStart && (rc = VQloadVarStartPoint(dst, src->padPrimalStart))) return rc;
  if (src->padMIPStart && (rc = VQloadMIPVarStartPoint(dst, src->padMIPStart))) return rc;
  if (src->nPartialMIPStart > 0 && src->paiPartialMIPStart && src->padPartialMIPStart) {
    std::vector<int> vals(src->nPartialMIPStart);
    for (int k = 0; k < src->nPartialMIPStart; ++k) vals[k] = (int)src->padPartialMIPStart[k];
    if ((rc = VQloadMIPVarStartPointPartial(dst, src->nPartialMIPStart, src->paiPartialMIPStart, vals.data())))
      return rc;
  }
  if (src->nPartialStart > 0 && src->paiPartialStart && src->padPartialStart &&
      (rc = VQloadVarStartPointPartial(dst, src->nPartialStart, src->paiPartialStart, src->padPartialStart)))
    return rc;
  return 0;
}

// A model given as an instruction list is copied by loading its code (read
// back with VQgetInstruct) into the target; the bounds are the source's
// current ones.
int copy_instruction_model(Model *src, Model *dst) {
  const InstructionList *il = src->instrList;
  const int nc = il->conList.nRows, nv = il->varTable.nVars, nn = il->numTable.count;
  int len = il->objList.nRows > 0 ? il->objList.rowEnd[0] - il->objList.rowStart[0] : 0;
  for (int i = 0; i < nc; ++i) len += il->conList.rowEnd[i] - il->conList.rowStart[i];
  std::vector<int> code((size_t)len + 1), conBeg((size_t)nc + 1), conLen((size_t)nc + 1);
  std::vector<char> conType((size_t)nc + 1, 0), varType((size_t)nv + 1, 0);
  std::vector<double> nums((size_t)nn + 1), start((size_t)nv + 1), lo((size_t)nv + 1), up((size_t)nv + 1);
  int sense = 1, objBeg = 0, objLen = 0;
  int rc = VQgetInstruct(src, &sense, conType.data(), varType.data(), code.data(), nums.data(), start.data(), &objBeg,
                         &objLen, conBeg.data(), conLen.data(), lo.data(), up.data());
  if (rc) return rc;
  for (int j = 0; j < nv && j < src->nVars; ++j) {
    if (src->padL) lo[(size_t)j] = src->padL[j];
    if (src->padU) up[(size_t)j] = src->padU[j];
  }
  LogPause pause(dst);
  return VQloadNLPCode(dst, nc, 1, nv, nn, &sense, conType.data(), il->varTable.varType ? varType.data() : nullptr,
                       code.data(), len, nullptr, nums.data(), start.data(), &objBeg, &objLen, conBeg.data(),
                       conLen.data(), lo.data(), up.data());
}

int copy_into(Model *src, Model *dst) {
  int rc = VQcopyParam(src, dst, -1);
  if (rc) return rc;
  if (src->instrList && src->nInstrLoaded) {
    if ((rc = copy_instruction_model(src, dst))) return rc;
  } else {
    LogPause pause(dst);
    rc = VQloadLPData(dst, src->nCons, src->nVars, src->nObjSense, src->dObjConst, src->padC, src->padB,
                      src->pszConTypes, src->nAnnz, src->paiAcols, src->panAcols, src->padAcoef, src->paiArows,
                      src->padL, src->padU);
    if (rc) return rc;
    if (src->pszVarTypes) {
      std::vector<char> types(src->pszVarTypes, src->pszVarTypes + src->nVars);
      if ((rc = VQloadVarType(dst, types.data()))) return rc;
    }
    if ((rc = load_nonlinear(dst, src))) return rc;
    if ((rc = load_quadratic(dst, src, nullptr, nullptr))) return rc;
    if ((rc = load_cones(dst, src, nullptr))) return rc;
    if ((rc = load_posd_and_alldiff(dst, src))) return rc;
  }
  if ((rc = load_start_points(dst, src))) return rc;
  if ((rc = load_sets_and_semicont(dst, src))) return rc;
  rc = load_names(dst, src, name_ptrs(src->pszConNameBuf, src->paiConNameOff, src->nCons),
                  name_ptrs(src->pszVarNameBuf, src->paiVarNameOff, src->nVars),
                  name_ptrs(src->pszConeNameBuf, src->paiConeNameOff, src->nCones));
  if (rc) return rc;
  memcpy(dst->szSourceName, src->szSourceName, sizeof dst->szSourceName);
  copy_callbacks(dst, src);
  return 0;
}

Model *copy_model(Model *src, int *pnErr) {
  int rc = 0;
  if (!src || !src->env) {
    if (pnErr) *pnErr = 2010;
    return nullptr;
  }
  Model *dst = VQcreateModel(src->env, &rc);
  if (!dst) {
    if (pnErr) *pnErr = rc ? rc : 2001;
    return nullptr;
  }
  int mode = 0;
  rc = VQgetModelIntParameter(src, VQ_IPARAM_COPY_MODE, &mode);
  if (rc == 0) {
    // The copy inherits print levels 0; the source gets its own back, and a
    // save an outer caller holds in the source stays intact.
    int outer[9];
    memcpy(outer, src->nSavedPrintLevels, sizeof outer);
    VQI_sav_printlevel(src, 0);
    try {
      rc = copy_into(src, dst);
    } catch (const std::bad_alloc &) {
      rc = 2001;
    }
    VQI_restore_printlevel(src);
    memcpy(src->nSavedPrintLevels, outer, sizeof outer);
  }
  if (rc) VQdeleteModel(&dst);
  if (pnErr) *pnErr = rc;
  return dst;
}

// Working copy of the source with rows and columns moved by the
// permutations; names, quadratic terms and cones follow their rows and
// columns.
int permute_into(Model *src, Model *dst, const int *rowPerm, const int *colPerm) {
  const int m = src->nCons, n = src->nVars;
  for (int i = 0; i < m; ++i)
    if (rowPerm[i] < 0 || rowPerm[i] >= m) return 2052;
  for (int j = 0; j < n; ++j)
    if (colPerm[j] < 0 || colPerm[j] >= n) return 2049;
  std::vector<int> rowInv(m, -1), colInv(n, -1);
  for (int i = 0; i < m; ++i) {
    if (rowInv[rowPerm[i]] >= 0) return 2032;
    rowInv[rowPerm[i]] = i;
  }
  for (int j = 0; j < n; ++j) {
    if (colInv[colPerm[j]] >= 0) return 2032;
    colInv[colPerm[j]] = j;
  }
  std::vector<double> b(m), c(n), l(n), u(n), vals;
  std::vector<char> rowTypes(m > 0 ? m : 1), varTypes;
  std::vector<int> beg(n + 1, 0), rows;
  vals.reserve((size_t)src->nAnnz);
  rows.reserve((size_t)src->nAnnz);
  for (int i = 0; i < m; ++i) {
    b[i] = src->padB ? src->padB[rowPerm[i]] : 0.0;
    rowTypes[i] = src->pszConTypes ? src->pszConTypes[rowPerm[i]] : 'L';
  }
  std::vector<std::pair<int, double>> col;
  for (int j = 0; j < n; ++j) {
    int s = colPerm[j];
    c[j] = src->padC ? src->padC[s] : 0.0;
    l[j] = src->padL ? src->padL[s] : 0.0;
    u[j] = src->padU ? src->padU[s] : 1e30;
    int from = src->paiAcols[s];
    int len = src->panAcols ? src->panAcols[s] : src->paiAcols[s + 1] - from;
    col.clear();
    for (int e = from; e < from + len; ++e) col.emplace_back(rowInv[src->paiArows[e]], src->padAcoef[e]);
    std::sort(col.begin(), col.end());
    for (auto &[r, v] : col) rows.push_back(r), vals.push_back(v);
    beg[j + 1] = (int)rows.size();
  }
  if (beg[n] != src->nAnnz) return 2015;
  int rc;
  {
    LogPause pause(dst);
    rc = VQloadLPData(dst, m, n, src->nObjSense, src->dObjConst, c.data(), b.data(), rowTypes.data(), beg[n],
                      beg.data(), nullptr, vals.data(), rows.data(), l.data(), u.data());
    if (rc) return rc;
  }
  std::vector<char *> conNames = name_ptrs(src->pszConNameBuf, src->paiConNameOff, m);
  std::vector<char *> varNames = name_ptrs(src->pszVarNameBuf, src->paiVarNameOff, n);
  std::vector<char *> permCon(conNames.size()), permVar(varNames.size());
  for (size_t i = 0; i < conNames.size(); ++i) permCon[i] = conNames[rowPerm[i]];
  for (size_t j = 0; j < varNames.size(); ++j) permVar[j] = varNames[colPerm[j]];
  if ((rc = load_names(dst, src, permCon, permVar, name_ptrs(src->pszConeNameBuf, src->paiConeNameOff, src->nCones))))
    return rc;
  if (src->pszVarTypes) {
    varTypes.resize(n);
    for (int j = 0; j < n; ++j) varTypes[j] = src->pszVarTypes[colPerm[j]];
    if ((rc = VQloadVarType(dst, varTypes.data()))) return rc;
  }
  // Start points move with their columns.
  if (src->padPrimalStart) {
    std::vector<double> x(n);
    for (int j = 0; j < n; ++j) x[j] = src->padPrimalStart[colPerm[j]];
    if ((rc = VQloadVarStartPoint(dst, x.data()))) return rc;
  }
  if (src->padMIPStart) {
    std::vector<double> x(n);
    for (int j = 0; j < n; ++j) x[j] = src->padMIPStart[colPerm[j]];
    if ((rc = VQloadMIPVarStartPoint(dst, x.data()))) return rc;
  }
  if (src->nPartialMIPStart > 0 && src->paiPartialMIPStart && src->padPartialMIPStart) {
    std::vector<int> idx(src->nPartialMIPStart), v(src->nPartialMIPStart);
    for (int k = 0; k < src->nPartialMIPStart; ++k)
      idx[k] = colInv[src->paiPartialMIPStart[k]], v[k] = (int)src->padPartialMIPStart[k];
    if ((rc = VQloadMIPVarStartPointPartial(dst, src->nPartialMIPStart, idx.data(), v.data()))) return rc;
  }
  if (src->nPartialStart > 0 && src->paiPartialStart && src->padPartialStart) {
    std::vector<int> idx(src->nPartialStart);
    for (int k = 0; k < src->nPartialStart; ++k) idx[k] = colInv[src->paiPartialStart[k]];
    if ((rc = VQloadVarStartPointPartial(dst, src->nPartialStart, idx.data(), src->padPartialStart))) return rc;
  }
  if ((rc = load_quadratic(dst, src, rowInv.data(), colInv.data()))) return rc;
  if ((rc = load_cones(dst, src, colInv.data()))) return rc;
  copy_callbacks(dst, src);
  return 0;
}

}  // namespace

int VQIinvperm(const int *perm, int *inverse, int n) {
  for (int i = 0; i < n; ++i) inverse[perm[i]] = i;
  return n;
}

extern "C" {

VQ_API int VQcopyAllPam(pVQmodel source, pVQmodel target) try {
  if (!source || !target) return 2010;
  if (source == target) return 0;
  par_list_t *fresh = nullptr;
  if (source->AllPamItems) {
    int rc = gss_copy_items(source->AllPamItems, &fresh);
    if (rc) return rc;
    fresh->xxx_pos = 2048;
  }
  if (target->AllPamItems) gss_free_items(&target->AllPamItems);
  target->AllPamItems = fresh;
  target->nAllPamItems = source->nAllPamItems;
  // Each item is bound to the target's own field again.
  VQI_SetParModelRef(target);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQcopyParam(pVQmodel source, pVQmodel target, int nMode) try {
  if (!source || !target || !source->env || !target->env) return 2010;
  if (nMode > 0) return 0;
  if (source == target) return 0;
  auto block = [](auto *dst, const auto *src) {
    if (dst && src) memcpy(static_cast<void *>(dst), static_cast<const void *>(src), sizeof *dst);
  };
  block(target->SplexPam, source->SplexPam);
  block(target->NLPPam, source->NLPPam);
  block(target->IISPam, source->IISPam);
  block(target->GOPPam, source->GOPPam);
  block(target->BandBPam, source->BandBPam);
  block(target->SPPam, source->SPPam);
  int rc = VQcopyAllPam(source, target);
  target->logFunc = source->logFunc;
  target->userLogFunc = source->userLogFunc;
  target->logData = source->logData;
  target->cbFunc = source->cbFunc;
  target->cbData = source->cbData;
  target->userInstrFunc = source->userInstrFunc;
  target->userInstrData = source->userInstrData;
  return rc;
} VQI_API_CATCH(int)

VQ_API int VQcopyStocParam(pVQmodel source, pVQmodel target) try {
  if (!source || !target) return 2010;
  if (source->SPPam && target->SPPam && source != target)
    memcpy(static_cast<void *>(target->SPPam), static_cast<const void *>(source->SPPam), sizeof *target->SPPam);
  return 0;
} VQI_API_CATCH(int)

VQ_API pVQmodel VQcopyModel(pVQmodel source, int *pnErrorcode) try { return copy_model(source, pnErrorcode); } VQI_API_CATCH_ERR(pVQmodel, pnErrorcode)

VQ_API pVQmodel VQcopyPermutedModel(pVQmodel source, int nCopyStoc, int *paiRowPerm, int *paiColPerm,
                                    int *pnErrorcode, void *pContext) try {
  (void)pContext;
  int rc = 0;
  Model *res = nullptr;
  if (!source || !source->env) {
    rc = 2010;
  } else if ((source->nCons > 0 && !paiRowPerm) || (source->nVars > 0 && !paiColPerm)) {
    rc = 2010;
  } else if (source->instrList && source->nInstrLoaded) {
    rc = 2029;
  } else if (!source->paiAcols) {
    rc = 2010;
  } else if ((res = VQcreateModel(source->env, &rc)) != nullptr) {
    int outer[9];
    memcpy(outer, source->nSavedPrintLevels, sizeof outer);
    VQI_sav_printlevel(source, 0);
    rc = VQcopyParam(source, res, -1);
    try {
      if (!rc) rc = permute_into(source, res, paiRowPerm, paiColPerm);
    } catch (const std::bad_alloc &) {
      rc = 2001;
    }
    VQI_restore_printlevel(source);
    memcpy(source->nSavedPrintLevels, outer, sizeof outer);
    // Stochastic data are not copied: a model without them counts as done.
    (void)nCopyStoc;
    if (rc) VQdeleteModel(&res);
  }
  if (pnErrorcode) *pnErrorcode = rc;
  return res;
} VQI_API_CATCH_ERR(pVQmodel, pnErrorcode)

}  // extern "C"
