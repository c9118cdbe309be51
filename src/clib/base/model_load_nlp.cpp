// Loading the nonlinear pattern of a model: which matrix entries and which
// objective coefficients are nonlinear (their values come from instruction
// lists or callbacks). Every nonlinear element is also a matrix entry, so a
// row missing from its column is inserted as a zero entry; the pattern holds,
// per column, the positions of its nonlinear entries inside the column's
// part of the matrix storage. Also the dense instruction-list model built
// around one user function.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/instruction_list.h"
#include "clib/simplex/model_stats.h"

namespace {

constexpr int kEpUser = 1054;

// Inserts the rows `add` (ascending, all absent from the column) into the
// sorted column j, which has room for them; new entries get value 0.
void insert_rows(Model *m, int j, const std::vector<int> &add) {
  const int beg = m->paiAcols[j];
  int *r = m->paiArows + beg;
  double *v = m->padAcoef + beg;
  int src = m->panAcols[j] - 1;
  int k = (int)add.size() - 1;
  int dst = m->panAcols[j] + (int)add.size() - 1;
  while (k >= 0) {
    if (src >= 0 && r[src] > add[k]) {
      r[dst] = r[src];
      v[dst] = v[src];
      --src;
    } else {
      r[dst] = add[k];
      v[dst] = 0.0;
      --k;
    }
    --dst;
  }
  m->panAcols[j] += (int)add.size();
  m->nAnnz += (int)add.size();
}

// Checks the whole nonlinear input; nothing is changed.
int check_nlp(const Model *m, const int *starts, const int *counts, const double *vals, const int *rows, int nObj,
              const int *objVars, const double *objVals, int64_t *total) {
  std::vector<int> rowMark((size_t)(m->nCons > 0 ? m->nCons : 1), -1);
  int64_t t = 0;
  for (int j = 0; j < m->nVars; ++j) {
    if (counts[j] < 0 || starts[j] < 0) return 2012;
    for (int e = starts[j]; e < starts[j] + counts[j]; ++e) {
      int r = rows[e];
      if (r < 0 || r >= m->nCons) return 2012;
      if (rowMark[r] == j) return 2032;
      rowMark[r] = j;
      if (vals && std::isnan(vals[e])) return 2025;
    }
    t += counts[j];
  }
  if (t + nObj + 1 > 0x7ffffff0) return 2001;
  std::vector<char> seen((size_t)(m->nVars > 0 ? m->nVars : 1), 0);
  for (int k = 0; k < nObj; ++k) {
    int v = objVars[k];
    if (v < 0 || v >= m->nVars) return 2012;
    if (seen[v]) return 2032;
    seen[v] = 1;
    if (objVals && std::isnan(objVals[k])) return 2025;
  }
  *total = t;
  return 0;
}

int fill_nlp(Model *m, const int *starts, const int *counts, const double *vals, const int *rows, int nObj,
             const int *objVars, const double *objVals, int64_t total) {
  int rc = 0;
  if (!m->colsSorted && (rc = VQtransposeA(m))) return rc;
  VQfreeNLPSolverMemory(m);
  vqi_free_nlp_pattern(m);
  vqi_free_row_aids(m);
  const int n = m->nVars, nc = m->nCons;
  m->nNLPvars = m->nNLProws = 0;
  // Insertion needs per column.
  std::vector<int> rowPos((size_t)(nc > 0 ? nc : 1), -1);
  std::vector<int> need((size_t)(n > 0 ? n : 1), 0);
  bool anyNeed = false;
  for (int j = 0; j < n; ++j) {
    if (!counts[j]) continue;
    const int *cr = m->paiArows + m->paiAcols[j];
    for (int p = 0; p < m->panAcols[j]; ++p) rowPos[cr[p]] = p;
    for (int e = starts[j]; e < starts[j] + counts[j]; ++e)
      if (rowPos[rows[e]] < 0) need[j]++;
    for (int p = 0; p < m->panAcols[j]; ++p) rowPos[cr[p]] = -1;
    if (need[j]) anyNeed = true;
  }
  if (anyNeed && (rc = vqi_add_empty_spaces_acolumns(m, need.data()))) return rc;
  const int vcap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
  const int ccap = (m->nConsAlloc > nc ? m->nConsAlloc : nc) + 1;
  if (vqi_new(&m->paiNLPcols, (int64_t)vcap + 1) || vqi_new(&m->panNLPcols, vcap) ||
      vqi_new(&m->paiNLProws, total + nObj + 1) || vqi_new(&m->paiNLPobj, vcap) ||
      vqi_new(&m->paiNLPobjPos, vcap) || vqi_new(&m->panNLProwCnt, ccap))
    return 2001;
  std::vector<int> add;
  int run = 0;
  for (int j = 0; j < n; ++j) {
    m->paiNLPcols[j] = run;
    const int cnt = counts[j];
    if (!cnt) continue;
    if (need[j]) {
      add.clear();
      const int *cr = m->paiArows + m->paiAcols[j];
      for (int p = 0; p < m->panAcols[j]; ++p) rowPos[cr[p]] = p;
      for (int e = starts[j]; e < starts[j] + cnt; ++e)
        if (rowPos[rows[e]] < 0) add.push_back(rows[e]);
      for (int p = 0; p < m->panAcols[j]; ++p) rowPos[cr[p]] = -1;
      std::sort(add.begin(), add.end());
      insert_rows(m, j, add);
    }
    const int beg = m->paiAcols[j];
    const int *cr = m->paiArows + beg;
    for (int p = 0; p < m->panAcols[j]; ++p) rowPos[cr[p]] = p;
    int *pos = m->paiNLProws + run;
    for (int k = 0; k < cnt; ++k) {
      int e = starts[j] + k;
      int r = rows[e];
      pos[k] = rowPos[r];
      if (vals) m->padAcoef[beg + pos[k]] = vals[e];
      if (m->panNLProwCnt[r]++ == 0) m->nNLProws++;
    }
    for (int p = 0; p < m->panAcols[j]; ++p) rowPos[cr[p]] = -1;
    std::sort(pos, pos + cnt);
    m->panNLPcols[j] = cnt;
    m->nNLPvars++;
    run += cnt;
  }
  for (int j = n; j <= vcap; ++j) m->paiNLPcols[j] = run;
  // Objective: mark, then rank in ascending variable order.
  for (int k = 0; k < nObj; ++k) {
    int v = objVars[k];
    m->paiNLPobjPos[v] = 1;
    if (!m->panNLPcols[v]) m->nNLPvars++;
    if (objVals) m->padC[v] = objVals[k];
  }
  int q = 0;
  for (int j = 0; j < n && q < nObj; ++j)
    if (m->paiNLPobjPos[j]) {
      m->paiNLPobj[q] = j;
      m->paiNLPobjPos[j] = ++q;
    }
  if (nObj > 0) m->nNLProws++;
  m->nNLPnnz = m->nNLPnnzAlloc = run;
  m->nNLPobj = nObj;
  return 0;
}

int load_nlp(Model *m, const int *starts, const int *counts, const double *vals, const int *rows, int nObj,
             const int *objVars, const double *objVals) {
  if (!m) return 2010;
  if (m->nQCnnz > 0 || m->nConeNnz > 0) return 2030;
  if (!starts || !counts || !rows || (nObj > 0 && !objVars)) return 2010;
  if (nObj < 0) return 2012;
  int64_t total = 0;
  int rc = check_nlp(m, starts, counts, vals, rows, nObj, objVars, objVals, &total);
  if (rc) return rc;
  // From here on the model changes; a failure (memory only) releases the
  // loaded data as a failed linear load does.
  rc = fill_nlp(m, starts, counts, vals, rows, nObj, objVars, objVals, total);
  if (rc) {
    vqi_release_model_data(m);
    return rc;
  }
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONVEX, 0);
  nlchg::mipd(m);
  nlchg::freemem(m);
  nlchg::jac(m);
  if (m->stats) m->stats->current = 0;
  return VQI_LoadNLPStats(m);
}

int load_nlp_obj(Model *m, int n, const int *vars, const double *vals) {
  if (!m || (n > 0 && !vars)) return 2010;
  if (n < 0) return 2012;
  const int had = m->nNLPobj;
  if (n == 0) {
    m->nNLPobj = 0;
    vqi_free(&m->paiNLPobj);
    vqi_free(&m->paiNLPobjPos);
  } else {
    for (int k = 0; k < n; ++k)
      if (vars[k] < 0 || vars[k] >= m->nVars) return 2012;
    if (vals && vqi_has_nan(vals, n)) return 2025;
    const int vcap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
    int *list = nullptr, *pos = nullptr;
    if (vqi_new(&list, vcap) || vqi_new(&pos, vcap)) {
      vqi_free(&list);
      return 2001;
    }
    for (int k = 0; k < n; ++k) {
      pos[vars[k]] = 1;
      if (vals) m->padC[vars[k]] = vals[k];
    }
    int q = 0;
    for (int j = 0; j < m->nVars; ++j)
      if (pos[j]) {
        list[q] = j;
        pos[j] = ++q;
      }
    vqi_free(&m->paiNLPobj);
    vqi_free(&m->paiNLPobjPos);
    m->paiNLPobj = list;
    m->paiNLPobjPos = pos;
    m->nNLPobj = q;
  }
  if (had > 0 && m->nNLPobj == 0) m->nNLProws--;
  if (had == 0 && m->nNLPobj > 0) m->nNLProws++;
  vqi_nlp_count_vars(m);
  nlchg::nlpfree(m);
  nlchg::jac(m);
  nlchg::sol(m);
  if (m->stats) m->stats->current = 0;
  return 0;
}

int load_dense(Model *m, int nCons, int nVars, int sense, char *conTypes, char *varTypes, double *x0, double *lb,
               double *ub) {
  if (!m) return 2010;
  if (nCons < 0 || nVars < 0) return 2012;
  const int64_t len = 2 * (int64_t)nVars + 4;
  const int64_t words = ((int64_t)nCons + 1) * len;
  if (words > 0x7ffffff0) return 2001;
  std::vector<double> num((size_t)nCons + 1);
  std::vector<int> code((size_t)words), conBeg((size_t)nCons + 1), conLen((size_t)nCons + 1);
  num[0] = -1;
  for (int i = 0; i < nCons; ++i) num[(size_t)i + 1] = i;
  int64_t w = 0;
  for (int r = 0; r <= nCons; ++r) {
    code[w++] = EP_PUSH_NUM;
    code[w++] = r;
    for (int j = 0; j < nVars; ++j) {
      code[w++] = EP_PUSH_VAR;
      code[w++] = j;
    }
    code[w++] = kEpUser;
    code[w++] = nVars + 1;
  }
  for (int i = 0; i < nCons; ++i) {
    conBeg[i] = (int)((i + 1) * len);
    conLen[i] = (int)len;
  }
  int objBeg = 0, objLen = (int)len, objSense = sense;
  return VQloadInstruct(m, nCons, 1, nVars, nCons + 1, &objSense, conTypes, varTypes, code.data(), (int)words,
                        nullptr, num.data(), x0, &objBeg, &objLen, conBeg.data(), conLen.data(), lb, ub);
}

}  // namespace

void vqi_nlp_count_vars(Model *m) {
  int v = 0;
  for (int j = 0; j < m->nVars; ++j) {
    bool el = m->panNLPcols && m->paiNLPcols && m->panNLPcols[j] > 0;
    bool ob = m->paiNLPobjPos && m->paiNLPobjPos[j] > 0;
    if (el || ob) ++v;
  }
  m->nNLPvars = v;
}

extern "C" {

VQ_API int VQloadNLPData(pVQmodel model, int *paiNLPcols, int *panNLPcols, double *padNLPcoef, int *paiNLProws,
                         int nNLPobj, int *paiNLPobj, double *padNLPobj) {
  return vqi_api_guard([&]() {
    return load_nlp(model, paiNLPcols, panNLPcols, padNLPcoef, paiNLProws, nNLPobj, paiNLPobj, padNLPobj);
  });
}

VQ_API int VQloadNLPObjectiveData(pVQmodel model, int nNLPobj, int *paiNLPobj, double *padNLPobj) {
  return vqi_api_guard([&]() { return load_nlp_obj(model, nNLPobj, paiNLPobj, padNLPobj); });
}

VQ_API int VQloadNLPDense(pVQmodel model, int nCons, int nVars, int dObjSense, char *pszConTypes,
                          char *pszVarTypes, double *padX0, double *padL, double *padU) {
  return vqi_api_guard(
      [&]() { return load_dense(model, nCons, nVars, dObjSense, pszConTypes, pszVarTypes, padX0, padL, padU); });
}

}  // extern "C"
