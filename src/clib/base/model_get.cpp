// Model data getters: the whole LP, single rows and columns, bounds, names
// and name lookups, quadratic, conic, set, semicontinuous, all-different and
// semidefinite data, the nonlinear pattern and instruction lists. They copy
// into caller arrays and skip null outputs; a few keep lookup aids in the
// model (row cursors, name hash tables, the quadratic search position).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/instruction_list.h"

namespace {

bool bad_col(const Model *m, int j) { return j < 0 || j >= m->nVars; }
bool bad_row(const Model *m, int i) { return i < 0 || i >= m->nCons; }
char var_type(const Model *m, int j) { return m->pszVarTypes ? m->pszVarTypes[j] : 'C'; }
bool is_01(const Model *m, int j) { return m->padL[j] == 0.0 && m->padU[j] == 1.0; }

// Row positions: per-column cursors and per-row counts.
int setup_Acolpos(Model *m) {
  if (m->paiAcolpos && m->nAcolposVars == m->nVars && m->nAcolposCons == m->nCons) return 0;
  vqi_free(&m->paiAcolpos);
  if (vqi_new(&m->paiAcolpos, (int64_t)m->nVars + m->nCons + 1)) return 2001;
  m->nAcolposVars = m->nVars;
  m->nAcolposCons = m->nCons;
  int *cnt = m->paiAcolpos + m->nVars;
  for (int j = 0; j < m->nVars; ++j) {
    const int *r = m->paiArows + m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) cnt[r[k]]++;
  }
  return 0;
}

// Finds row i in column j with the column's persistent cursor; -1 when the
// column has no entry of that row. Columns must be sorted.
int find_in_column(Model *m, int j, int i) {
  int *cur = m->paiAcolpos + j;
  const int len = m->panAcols[j];
  if (len == 0) return -1;
  const int *r = m->paiArows + m->paiAcols[j];
  if (*cur >= len || r[*cur] > i) *cur = 0;
  while (*cur < len && r[*cur] < i) ++*cur;
  if (*cur < len && r[*cur] == i) return *cur;
  if (*cur > 0) --*cur;
  return -1;
}

int prepare_rows(Model *m) {
  if (!m->colsSorted) {
    int rc = VQtransposeA(m);
    if (rc) return rc;
    // Sorting moved entries: the cursors no longer point anywhere useful.
    if (m->paiAcolpos) memset(m->paiAcolpos, 0, sizeof(int) * (size_t)m->nVars);
  }
  return setup_Acolpos(m);
}

// Row-wise copy of the matrix, built once and kept until the matrix changes,
// so that reading rows costs their length only. Columns come out ascending.
int setup_row_copy(Model *m) {
  if (m->paiRowBeg && m->nRowCopyRows == m->nCons && m->nRowCopyNnz == m->nAnnz) return 0;
  vqi_free(&m->paiRowBeg);
  vqi_free(&m->paiRowCols);
  vqi_free(&m->padRowVals);
  int *beg = nullptr, *cols = nullptr;
  double *vals = nullptr;
  if (vqi_new(&beg, (int64_t)m->nCons + 2) || vqi_new(&cols, (int64_t)m->nAnnz + 1, false) ||
      vqi_new(&vals, (int64_t)m->nAnnz + 1, false)) {
    vqi_free(&beg);
    vqi_free(&cols);
    return 2001;
  }
  for (int j = 0; j < m->nVars; ++j) {
    const int *r = m->paiArows + m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) beg[r[k] + 2]++;
  }
  for (int i = 0; i < m->nCons; ++i) beg[i + 2] += beg[i + 1];
  for (int j = 0; j < m->nVars; ++j) {
    const int *r = m->paiArows + m->paiAcols[j];
    const double *v = m->padAcoef + m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) {
      int p = beg[r[k] + 1]++;
      cols[p] = j;
      vals[p] = v[k];
    }
  }
  m->paiRowBeg = beg;
  m->paiRowCols = cols;
  m->padRowVals = vals;
  m->nRowCopyRows = m->nCons;
  m->nRowCopyNnz = m->nAnnz;
  return 0;
}

// Row-wise nonlinear pattern: for each row, its nonlinear columns ascending.
int setup_nlp_rows(Model *m) {
  if (m->paiNLPRowBeg) return 0;
  std::vector<int> cnt((size_t)m->nCons + 1, 0);
  for (int j = 0; j < m->nVars; ++j) {
    for (int k = 0; k < m->panNLPcols[j]; ++k) {
      int p = m->paiNLProws[m->paiNLPcols[j] + k];
      cnt[m->paiArows[m->paiAcols[j] + p] + 1]++;
    }
  }
  for (int i = 0; i < m->nCons; ++i) cnt[i + 1] += cnt[i];
  int *beg = nullptr, *cols = nullptr;
  if (vqi_new(&beg, (int64_t)m->nCons + 1) || vqi_new(&cols, (int64_t)cnt[m->nCons] + 1)) {
    vqi_free(&beg);
    return 2001;
  }
  memcpy(beg, cnt.data(), sizeof(int) * ((size_t)m->nCons + 1));
  for (int j = 0; j < m->nVars; ++j) {
    for (int k = 0; k < m->panNLPcols[j]; ++k) {
      int p = m->paiNLProws[m->paiNLPcols[j] + k];
      cols[cnt[m->paiArows[m->paiAcols[j] + p]]++] = j;
    }
  }
  m->paiNLPRowBeg = beg;
  m->paiNLPRowCols = cols;
  return 0;
}

void copy_text(char *dst, const char *src) {
  if (!dst) return;
  if (src) strcpy(dst, src);
  else dst[0] = 0;
}

// Total size of packed names including one terminator per name.
int64_t names_size(const int *off, const char *buf, int n) {
  if (!off || !buf || n <= 0) return 0;
  return (int64_t)off[n - 1] + (int64_t)strlen(buf + off[n - 1]) + 1;
}

// Builds a name lookup table on first use. Names of any length are stored.
int build_hash(HashTable *t, int *built, char ***names, char **text, const char *buf, const int *off, int n) {
  if (*built) return 0;
  HashTable_Delete(t);
  VQclearHashTable(t);
  vqi_free(names);
  vqi_free(text);
  int rc = HashTable_Initialize(t, names, text, n);
  if (rc) return rc;
  for (int i = 0; i < n; ++i) {
    const char *nm = buf + off[i];
    if (!*nm) continue;
    int idx;
    rc = HashTable_Insert(t, nm, i, names, text, &idx);
    if (rc) return 2001;
  }
  *built = 1;
  return 0;
}

int lookup(Model *m, const char *name, int *index, HashTable *t, int *built, char ***names, char **text,
           const char *buf, const int *off, int n, int notFound) {
  if (!index) return 2010;
  *index = -1;
  if (!m) return 2009;
  if (!name) return 2010;
  if (!buf || !off || m->nCallbackMark < 0) return 2009;
  int rc = build_hash(t, built, names, text, buf, off, n);
  if (rc) return rc;
  int value = -1;
  int k = HashTable_Lookup(t, name, &value);
  if (k < 0) return notFound;
  *index = value;
  return 0;
}

int name_of(const Model *m, int i, int n, const char *buf, const int *off, char *out) {
  if (out) out[0] = 0;
  if (!m || !buf || !off || m->nCallbackMark < 0) return 2009;
  if (i < 0 || i >= n) return 2012;
  if (!out) return 2010;
  strcpy(out, buf + off[i]);
  return 0;
}

}  // namespace

int vqi_nlp_row_pattern(Model *m) {
  if (!m) return 2010;
  if (!m->panNLPcols || !m->paiNLPcols || !m->paiNLProws) return 2009;  // no nonlinear pattern
  return setup_nlp_rows(m);
}

// Released by the modification routines when the matrix changes.
void vqi_free_row_aids(Model *m) {
  vqi_free(&m->paiRowBeg);
  vqi_free(&m->paiRowCols);
  vqi_free(&m->padRowVals);
  m->nRowCopyRows = m->nRowCopyNnz = 0;
  vqi_free(&m->paiAcolpos);
  m->nAcolposVars = m->nAcolposCons = 0;
  vqi_free(&m->paiNLPRowBeg);
  vqi_free(&m->paiNLPRowCols);
}

extern "C" {

VQ_API int VQgetLPData(pVQmodel model, int *pdObjSense, double *pdObjConst, double *padC, double *padB,
                       char *pachConTypes, int *paiAcols, int *panAcols, double *padAcoef, int *paiArows,
                       double *padL, double *padU) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  if (pdObjSense) *pdObjSense = m->nObjSense;
  if (pdObjConst) *pdObjConst = m->dObjConst;
  if (padC && m->nVars) memcpy(padC, m->padC, sizeof(double) * (size_t)m->nVars);
  if (padL && m->nVars) memcpy(padL, m->padL, sizeof(double) * (size_t)m->nVars);
  if (padU && m->nVars) memcpy(padU, m->padU, sizeof(double) * (size_t)m->nVars);
  if (padB && m->nCons) memcpy(padB, m->padB, sizeof(double) * (size_t)m->nCons);
  if (pachConTypes && m->nCons) memcpy(pachConTypes, m->pszConTypes, (size_t)m->nCons);
  int g = 0;
  for (int j = 0; j < m->nVars; ++j) {
    int beg = m->paiAcols[j], len = m->panAcols[j];
    if (paiAcols) paiAcols[j] = g;
    if (panAcols) panAcols[j] = len;
    if (paiArows) memcpy(paiArows + g, m->paiArows + beg, sizeof(int) * (size_t)len);
    if (padAcoef) memcpy(padAcoef + g, m->padAcoef + beg, sizeof(double) * (size_t)len);
    g += len;
  }
  if (paiAcols) paiAcols[m->nVars] = g;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetLowerBoundj(pVQmodel model, int j, double *pdL) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_col(model, j)) return 2012;
  if (pdL) *pdL = model->padL[j];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetUpperBoundj(pVQmodel model, int j, double *pdU) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_col(model, j)) return 2012;
  if (pdU) *pdU = model->padU[j];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetConstraintDatai(pVQmodel model, int i, char *pchType, char *pchIsNlp, double *pdB) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_row(model, i)) return 2012;
  if (pchType) *pchType = model->pszConTypes[i];
  if (pchIsNlp) *pchIsNlp = (model->panNLProwCnt && model->panNLProwCnt[i] > 0) ? 1 : 0;
  if (pdB) *pdB = model->padB[i];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetLPVariableDataj(pVQmodel model, int j, char *pchVartype, double *pdC, double *pdL, double *pdU,
                                int *pnAnnz, int *paiArows, double *padAcoef) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_col(model, j)) return 2012;
  const Model *m = model;
  if (pchVartype) *pchVartype = var_type(m, j);
  if (pdC) *pdC = m->padC[j];
  if (pdL) *pdL = m->padL[j];
  if (pdU) *pdU = m->padU[j];
  int beg = m->paiAcols[j], len = m->panAcols[j];
  if (pnAnnz) *pnAnnz = len;
  if (paiArows) memcpy(paiArows, m->paiArows + beg, sizeof(int) * (size_t)len);
  if (padAcoef) memcpy(padAcoef, m->padAcoef + beg, sizeof(double) * (size_t)len);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetLPConstraintDatai(pVQmodel model, int i, char *pchConType, double *pdB, int *pnNnz, int *paiVar,
                                  double *padAcoef) {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_row(model, i)) return 2012;
  return vqi_api_guard([&]() -> int {
    Model *m = model;
    if (pchConType) *pchConType = m->pszConTypes[i];
    if (pdB) *pdB = m->padB[i];
    if (!pnNnz && !paiVar && !padAcoef) return 0;
    if (setup_row_copy(m)) return 2001;
    int beg = m->paiRowBeg[i], n = m->paiRowBeg[i + 1] - beg;
    if (pnNnz) *pnNnz = n;
    if (paiVar) memcpy(paiVar, m->paiRowCols + beg, sizeof(int) * (size_t)n);
    if (padAcoef) memcpy(padAcoef, m->padRowVals + beg, sizeof(double) * (size_t)n);
    return 0;
  });
}

VQ_API int VQgetNLPConstraintDatai(pVQmodel model, int i, int *pnNnz, int *paiVar, double *padAcoef) {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_row(model, i)) return 2012;
  return vqi_api_guard([&]() -> int {
    Model *m = model;
    int cnt = m->panNLProwCnt ? m->panNLProwCnt[i] : 0;
    if (pnNnz) *pnNnz = cnt;
    if (cnt <= 0 || !m->paiNLPcols) return 0;
    if (setup_nlp_rows(m)) return 2001;
    const int *cols = m->paiNLPRowCols + m->paiNLPRowBeg[i];
    int n = m->paiNLPRowBeg[i + 1] - m->paiNLPRowBeg[i];
    if (paiVar) memcpy(paiVar, cols, sizeof(int) * (size_t)n);
    if (padAcoef) {
      int rc2 = prepare_rows(m);
      if (rc2) return rc2;
      for (int k = 0; k < n; ++k) {
        int p = find_in_column(m, cols[k], i);
        if (p >= 0) padAcoef[k] = m->padAcoef[m->paiAcols[cols[k]] + p];
      }
    }
    return 0;
  });
}

VQ_API int VQgetNLPVariableDataj(pVQmodel model, int j, int *pnNnz, int *paiR, double *padX) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (bad_col(model, j)) return 2012;
  const Model *m = model;
  int cnt = (m->panNLPcols && m->paiNLPcols) ? m->panNLPcols[j] : 0;
  if (pnNnz) *pnNnz = cnt;
  for (int k = 0; k < cnt; ++k) {
    int slot = m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k];
    if (paiR) paiR[k] = m->paiArows[slot];
    if (padX) padX[k] = m->padAcoef[slot];
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetNLPObjectiveData(pVQmodel model, int *pnObj, int *paiObj, double *padObjCoef) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  int n = m->paiNLPobj ? m->nNLPobj : 0;
  if (pnObj) *pnObj = n;
  for (int k = 0; k < n; ++k) {
    if (paiObj) paiObj[k] = m->paiNLPobj[k];
    if (padObjCoef) padObjCoef[k] = m->padC[m->paiNLPobj[k]];
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetNLPData(pVQmodel model, int *paiCols, int *panCols, double *padCoef, int *paiRows, int *pnObj,
                        int *paiObj, double *padObjCoef, char *pachConType) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  if (m->nNLPnnz == 0 && !paiCols) {
    if (panCols) memset(panCols, 0, sizeof(int) * (size_t)m->nVars);
    if (pachConType) memset(pachConType, 0, (size_t)m->nCons);
  } else {
    if (m->paiNLPcols && m->panNLPcols) {
      int e = 0;
      for (int j = 0; j < m->nVars; ++j) {
        int cnt = m->panNLPcols[j];
        if (paiCols) paiCols[j] = e;
        if (panCols) panCols[j] = cnt;
        for (int k = 0; k < cnt; ++k) {
          int slot = m->paiAcols[j] + m->paiNLProws[m->paiNLPcols[j] + k];
          if (padCoef) padCoef[e + k] = m->padAcoef[slot];
          if (paiRows) paiRows[e + k] = m->paiArows[slot];
        }
        e += cnt;
      }
      if (paiCols) paiCols[m->nVars] = e;
    } else {
      if (paiCols) memset(paiCols, 0, sizeof(int) * ((size_t)m->nVars + 1));
      if (panCols) memset(panCols, 0, sizeof(int) * (size_t)m->nVars);
    }
    if (pachConType)
      for (int i = 0; i < m->nCons; ++i) pachConType[i] = (m->panNLProwCnt && m->panNLProwCnt[i] > 0) ? 1 : 0;
  }
  return VQgetNLPObjectiveData(model, pnObj, paiObj, padObjCoef);
} VQI_API_CATCH(int)

VQ_API int VQgetNameData(pVQmodel model, char *pszTitle, char *pszObjName, char *pszRhsName, char *pszRngName,
                         char *pszBndName, char **paszConNames, char *pachConNameData, char **paszVarNames,
                         char *pachVarNameData) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  copy_text(pszTitle, m->pszTitle);
  copy_text(pszObjName, m->pszObjName);
  copy_text(pszRhsName, m->pszRhsName);
  copy_text(pszRngName, m->pszRngName);
  copy_text(pszBndName, m->pszBndName);
  struct Part {
    char **ptrs;
    char *text;
    const char *buf;
    const int *off;
    int n;
  } parts[2] = {{paszConNames, pachConNameData, m->pszConNameBuf, m->paiConNameOff, m->nCons},
                {paszVarNames, pachVarNameData, m->pszVarNameBuf, m->paiVarNameOff, m->nVars}};
  for (const Part &p : parts) {
    if (p.n <= 0) continue;
    if (p.ptrs && (!p.buf || !p.off)) return 2009;
    if (!p.text || !p.buf || !p.off) continue;
    memcpy(p.text, p.buf, (size_t)names_size(p.off, p.buf, p.n));
    if (p.ptrs)
      for (int i = 0; i < p.n; ++i) p.ptrs[i] = p.text + p.off[i];
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetVariableNamej(pVQmodel model, int j, char *pachName) try {
  return model ? name_of(model, j, model->nVars, model->pszVarNameBuf, model->paiVarNameOff, pachName)
               : (pachName ? (pachName[0] = 0, 2009) : 2009);
} VQI_API_CATCH(int)

VQ_API int VQgetConstraintNamei(pVQmodel model, int i, char *pachName) try {
  return model ? name_of(model, i, model->nCons, model->pszConNameBuf, model->paiConNameOff, pachName)
               : (pachName ? (pachName[0] = 0, 2009) : 2009);
} VQI_API_CATCH(int)

VQ_API int VQgetConeNamei(pVQmodel model, int i, char *pachName) try {
  return model ? name_of(model, i, model->nCones, model->pszConeNameBuf, model->paiConeNameOff, pachName)
               : (pachName ? (pachName[0] = 0, 2009) : 2009);
} VQI_API_CATCH(int)

VQ_API int VQgetVariableIndex(pVQmodel model, const char *pszName, int *pnIndex) {
  return vqi_api_guard([&]() {
    if (!model) return pnIndex ? (*pnIndex = -1, 2009) : 2010;
    return lookup(model, pszName, pnIndex, &model->varHash, &model->varHashBuilt, &model->paszVarHashNames,
                  &model->pszVarHashText, model->pszVarNameBuf, model->paiVarNameOff, model->nVars, 2068);
  });
}

VQ_API int VQgetConstraintIndex(pVQmodel model, const char *pszName, int *pnIndex) {
  return vqi_api_guard([&]() {
    if (!model) return pnIndex ? (*pnIndex = -1, 2009) : 2010;
    return lookup(model, pszName, pnIndex, &model->conHash, &model->conHashBuilt, &model->paszConHashNames,
                  &model->pszConHashText, model->pszConNameBuf, model->paiConNameOff, model->nCons, 2069);
  });
}

VQ_API int VQgetConeIndex(pVQmodel model, const char *pszName, int *pnIndex) {
  return vqi_api_guard([&]() {
    if (!model) return pnIndex ? (*pnIndex = -1, 2009) : 2010;
    return lookup(model, pszName, pnIndex, &model->coneHash, &model->coneHashBuilt, &model->paszConeHashNames,
                  &model->pszConeHashText, model->pszConeNameBuf, model->paiConeNameOff, model->nCones, 2012);
  });
}

VQ_API int VQgetVarType(pVQmodel model, char *pachVarTypes) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  if (!pachVarTypes) return 0;
  for (int j = 0; j < model->nVars; ++j) pachVarTypes[j] = var_type(model, j);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetQCDatai(pVQmodel model, int iCon, int *pnQCnnz, int *paiQCcols1, int *paiQCcols2,
                        double *padQCcoef) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  Model *m = model;
  if (pnQCnnz) *pnQCnnz = 0;
  if (m->nQCrows <= 0) return 0;
  int &pos = m->nQCSearchPos;
  if (pos < 0 || pos >= m->nQCrows || m->paiQCrowIdx[pos] > iCon) pos = 0;
  while (pos < m->nQCrows && m->paiQCrowIdx[pos] < iCon) ++pos;
  if (pos < m->nQCrows && m->paiQCrowIdx[pos] == iCon) {
    int beg = m->paiQCrowBeg[pos], n = m->panQCrowNnz[pos];
    if (pnQCnnz) *pnQCnnz = n;
    if (paiQCcols1) memcpy(paiQCcols1, m->paiQCcols1 + beg, sizeof(int) * (size_t)n);
    if (paiQCcols2) memcpy(paiQCcols2, m->paiQCcols2 + beg, sizeof(int) * (size_t)n);
    if (padQCcoef) memcpy(padQCcoef, m->padQCcoef + beg, sizeof(double) * (size_t)n);
  } else if (pos > 0) {
    --pos;
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetQCData(pVQmodel model, int *paiQCrows, int *paiQCcols1, int *paiQCcols2, double *padQCcoef) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  int e = 0;
  for (int k = 0; k < m->nQCrows; ++k) {
    int beg = m->paiQCrowBeg[k], n = m->panQCrowNnz[k];
    for (int t = 0; t < n; ++t) {
      if (paiQCrows) paiQCrows[e + t] = m->paiQCrowIdx[k];
      if (paiQCcols1) paiQCcols1[e + t] = m->paiQCcols1[beg + t];
      if (paiQCcols2) paiQCcols2[e + t] = m->paiQCcols2[beg + t];
      if (padQCcoef) padQCcoef[e + t] = m->padQCcoef[beg + t];
    }
    e += n;
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetConeDatai(pVQmodel model, int k, char *pchConeType, double *pdConeAlpha, int *piNnz,
                          int *paiCols) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  if (k < 0 || k >= m->nCones) return 2012;
  char t = m->pszConeTypes[k];
  if (pchConeType) *pchConeType = t;
  if (pdConeAlpha) *pdConeAlpha = (t == 'P' && m->padConeAlpha) ? m->padConeAlpha[k] : 0.0;
  int n = m->paiConeSize ? m->paiConeSize[k] : m->paiConebegcone[k + 1] - m->paiConebegcone[k];
  if (piNnz) *piNnz = n;
  if (paiCols) memcpy(paiCols, m->paiConecols + m->paiConebegcone[k], sizeof(int) * (size_t)n);
  return 0;
} VQI_API_CATCH(int)

static int set_size(const Model *m, int i) {
  return m->panSETScnt ? m->panSETScnt[i] : m->paiSETSbegcol[i + 1] - m->paiSETSbegcol[i];
}

static int set_card(const Model *m, int i) {
  int t = m->pszSETStype[i];
  if (t == 1) return 1;
  if (t == 4) return m->paiCARDnum ? m->paiCARDnum[i] : 0;
  return 0;
}

VQ_API int VQgetSETSData(pVQmodel model, int *piNsets, int *piNtnz, char *pachSETtype, int *piCardnum,
                         int *piNnz, int *piBegset, int *piVarndx) try {
  if (!model) return 2010;
  const Model *m = model;
  if (piNsets) *piNsets = m->nSETS;
  if (piNtnz) *piNtnz = m->nSETSnnz;
  int run = 0;
  for (int i = 0; i < m->nSETS; ++i) {
    int n = set_size(m, i);
    if (pachSETtype) pachSETtype[i] = m->pszSETStype[i];
    if (piCardnum) piCardnum[i] = set_card(m, i);
    if (piNnz) piNnz[i] = n;
    if (piBegset) piBegset[i] = run;
    if (piVarndx) memcpy(piVarndx + run, m->paiSETScols + m->paiSETSbegcol[i], sizeof(int) * (size_t)n);
    run += n;
  }
  if (piBegset && m->nSETS > 0) piBegset[m->nSETS] = run;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetSETSDatai(pVQmodel model, int iSet, char *pachSETType, int *piCardnum, int *piNnz,
                          int *piVarndx) try {
  if (!model) return 2010;
  const Model *m = model;
  if (iSet < 0 || iSet >= m->nSETS) return 2012;
  int n = set_size(m, iSet);
  if (pachSETType) *pachSETType = m->pszSETStype[iSet];
  if (piCardnum) *piCardnum = set_card(m, iSet);
  if (piNnz) *piNnz = n;
  if (piVarndx) memcpy(piVarndx, m->paiSETScols + m->paiSETSbegcol[iSet], sizeof(int) * (size_t)n);
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetSemiContData(pVQmodel model, int *piNvars, int *piVarndx, double *padC, double *padD) try {
  if (!model) return 2010;
  const Model *m = model;
  if (piNvars) *piNvars = m->nSC;
  for (int k = 0; k < m->nSC; ++k) {
    int j = m->paiSCvars[k];
    if (piVarndx) piVarndx[k] = j;
    if (padC) padC[k] = m->padSCl[k];
    if (padD) padD[k] = m->padU[j];
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetALLDIFFData(pVQmodel model, int *pinALLDIFF, int *paiAlldiffDim, int *paiAlldiffL,
                            int *paiAlldiffU, int *paiAlldiffBeg, int *paiAlldiffVar) try {
  if (!model) return 2010;
  const Model *m = model;
  if (pinALLDIFF) *pinALLDIFF = m->nALLDIFF;
  int run = 0;
  for (int k = 0; k < m->nALLDIFF; ++k) {
    const ALLDIFFCon &c = m->pALLDIFFCons[k];
    if (paiAlldiffDim) paiAlldiffDim[k] = c.n;
    if (paiAlldiffL) paiAlldiffL[k] = c.lower;
    if (paiAlldiffU) paiAlldiffU[k] = c.upper;
    if (paiAlldiffBeg) paiAlldiffBeg[k] = run;
    if (paiAlldiffVar) memcpy(paiAlldiffVar + run, c.paiVars, sizeof(int) * (size_t)c.n);
    run += c.n;
  }
  if (paiAlldiffBeg && m->nALLDIFF > 0) paiAlldiffBeg[m->nALLDIFF] = run;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetALLDIFFDatai(pVQmodel model, int iALLDIFF, int *piAlldiffDim, int *piAlldiffL,
                             int *piAlldiffU, int *paiAlldiffVar) try {
  if (!model) return 2010;
  if (iALLDIFF < 0 || iALLDIFF >= model->nALLDIFF) return 2012;
  const ALLDIFFCon &c = model->pALLDIFFCons[iALLDIFF];
  if (piAlldiffDim) *piAlldiffDim = c.n;
  if (piAlldiffL) *piAlldiffL = c.lower;
  if (piAlldiffU) *piAlldiffU = c.upper;
  if (paiAlldiffVar) memcpy(paiAlldiffVar, c.paiVars, sizeof(int) * (size_t)c.n);
  return 0;
} VQI_API_CATCH(int)

static int posd_block(const POSDBlock &b, int *rows, int *cols, int *vars) {
  int e = 0;
  for (int l = 0; l < b.dim; ++l) {
    for (int c = 0; c <= l; ++c) {
      int v = b.paiTriVar[l * (l + 1) / 2 + c];
      if (v == -1) continue;
      if (rows) rows[e] = l;
      if (cols) cols[e] = c;
      if (vars) vars[e] = v;
      ++e;
    }
  }
  return e;
}

VQ_API int VQgetPOSDData(pVQmodel model, int *pinPOSD, int *paiPOSDdim, int *paiPOSDnnz, int *paiPOSDbeg,
                         int *paiPOSDrowndx, int *paiPOSDcolndx, int *paiPOSDvarndx) try {
  if (!model) return 2010;
  const Model *m = model;
  if (pinPOSD) *pinPOSD = m->nPOSD;
  int run = 0;
  for (int k = 0; k < m->nPOSD; ++k) {
    const POSDBlock &b = m->pPOSDBlocks[k];
    if (paiPOSDdim) paiPOSDdim[k] = b.dim;
    if (paiPOSDbeg) paiPOSDbeg[k] = run;
    int e = posd_block(b, paiPOSDrowndx ? paiPOSDrowndx + run : nullptr, paiPOSDcolndx ? paiPOSDcolndx + run : nullptr,
                       paiPOSDvarndx ? paiPOSDvarndx + run : nullptr);
    if (paiPOSDnnz) paiPOSDnnz[k] = e;
    run += e;
  }
  if (paiPOSDbeg) paiPOSDbeg[m->nPOSD] = run;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetPOSDDatai(pVQmodel model, int iPOSD, int *piPOSDdim, int *piPOSDnnz, int *paiPOSDrowndx,
                          int *paiPOSDcolndx, int *paiPOSDvarndx) try {
  if (!model) return 2010;
  if (iPOSD < 0 || iPOSD >= model->nPOSD) return 2012;
  const POSDBlock &b = model->pPOSDBlocks[iPOSD];
  if (piPOSDdim) *piPOSDdim = b.dim;
  int e = posd_block(b, paiPOSDrowndx, paiPOSDcolndx, paiPOSDvarndx);
  if (piPOSDnnz) *piPOSDnnz = e;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetInstruct(pVQmodel model, int *pnObjSense, char *pachConType, char *pachVarType, int *panCode,
                         double *padNumVal, double *padVarVal, int *panObjBeg, int *panObjLength, int *panConBeg,
                         int *panConLength, double *padLwrBnd, double *padUprBnd) try {
  if (!model) return 2010;
  const InstructionList *il = model->instrList;
  if (!il || !model->nInstrLoaded) return 2009;
  const EquationList &o = il->objList, &c = il->conList;
  const InstVariableTable &vt = il->varTable;
  if (pnObjSense) *pnObjSense = (o.nRows > 0 && o.rowType && o.rowType[0] == 'G') ? -1 : 1;
  if (pachConType && c.nRows) memcpy(pachConType, c.rowType, (size_t)c.nRows);
  if (pachVarType && vt.varType && vt.nVars) memcpy(pachVarType, vt.varType, (size_t)vt.nVars);
  if (padNumVal && il->numTable.count)
    memcpy(padNumVal, il->numTable.values, sizeof(double) * (size_t)il->numTable.count);
  if (padVarVal && vt.start && vt.nVars) memcpy(padVarVal, vt.start, sizeof(double) * (size_t)vt.nVars);
  if (padLwrBnd && vt.lower && vt.nVars) memcpy(padLwrBnd, vt.lower, sizeof(double) * (size_t)vt.nVars);
  if (padUprBnd && vt.upper && vt.nVars) memcpy(padUprBnd, vt.upper, sizeof(double) * (size_t)vt.nVars);
  auto rowLen = [](const EquationList &e, int i) { return e.rowEnd[i] - e.rowStart[i]; };
  int objLen = o.nRows > 0 ? rowLen(o, 0) : 0;
  if (panObjBeg) *panObjBeg = 0;
  if (panObjLength) *panObjLength = objLen;
  if (panCode && objLen) memcpy(panCode, o.code + o.rowStart[0], sizeof(int) * (size_t)objLen);
  int run = objLen;
  for (int i = 0; i < c.nRows; ++i) {
    const int len = rowLen(c, i);
    if (panConBeg) panConBeg[i] = run;
    if (panConLength) panConLength[i] = len;
    if (panCode && len) memcpy(panCode + run, c.code + c.rowStart[i], sizeof(int) * (size_t)len);
    run += len;
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetConstraintProperty(pVQmodel model, int ndxCons, int *pnConptype) try {
  if (!model || !model->instrList || !model->nInstrLoaded) return 2010;
  const InstructionList *il = model->instrList;
  if (ndxCons < -1 || ndxCons >= model->nCons) return 2012;
  const int *prop = ndxCons < 0 ? il->objList.rowProp : il->conList.rowProp;
  if (!prop) return 2010;
  if (pnConptype) *pnConptype = prop[ndxCons < 0 ? 0 : ndxCons];
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetGOPVariablePriority(pVQmodel model, int ndxVar, int *pnPriority) try {
  if (!model || !model->instrList) return 2010;
  const InstructionList *il = model->instrList;
  if (ndxVar < 0 || ndxVar >= il->varTable.nVars) return 2012;
  if (pnPriority) *pnPriority = il->varTable.gopPriority ? il->varTable.gopPriority[ndxVar] : 0;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetVarTypeCount(pVQmodel model, int *pnCont, int *pnBin, int *pnGin) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  int cont = 0, bin = 0, gin = 0;
  if (!m->pszVarTypes) {
    cont = m->nVars;
  } else {
    for (int j = 0; j < m->nVars; ++j) {
      char t = m->pszVarTypes[j];
      if (t == 'C') ++cont;
      else if (t == 'B' || is_01(m, j)) ++bin;
      else if (t == 'I') ++gin;
    }
  }
  if (pnCont) *pnCont = cont;
  if (pnBin) *pnBin = bin + m->nSETSnnz + m->nSC;
  if (pnGin) *pnGin = gin;
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQgetVarTypeCountByCons(pVQmodel model, int *pnCont, int *pnBin, int *pnGin) try {
  int rc = vqi_model_guard(model);
  if (rc) return rc;
  const Model *m = model;
  if (!m->pszVarTypes) {
    if (pnCont) *pnCont = m->nCons;
    if (pnBin) *pnBin = 0;
    if (pnGin) *pnGin = 0;
    return 0;
  }
  unsigned char *flags = static_cast<unsigned char *>(calloc((size_t)m->nCons + 1, 1));
  if (!flags) return 2001;
  for (int j = 0; j < m->nVars; ++j) {
    char t = m->pszVarTypes[j];
    unsigned char bit = t == 'C' ? 1 : (t == 'B' || is_01(m, j)) ? 2 : 4;
    const int *r = m->paiArows + m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) flags[r[k]] |= bit;
  }
  int c = 0, b = 0, g = 0;
  for (int i = 0; i < m->nCons; ++i) {
    c += (flags[i] & 1) != 0;
    b += (flags[i] & 2) != 0;
    g += (flags[i] & 4) != 0;
  }
  free(flags);
  if (pnCont) *pnCont = c;
  if (pnBin) *pnBin = b;
  if (pnGin) *pnGin = g;
  return 0;
} VQI_API_CATCH(int)

}  // extern "C"
