// Storage capacities of a model and spare room inside matrix columns. The
// capacities keep the arrays larger than the data so that additions rarely
// reallocate; a failed growth keeps every array as it was.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"

namespace {

// Resizes an optional array (left absent when absent).
template <class T>
int resize_opt(T **p, int64_t oldCap, int64_t newCap) {
  if (!*p) return 0;
  return vqi_grow(p, oldCap, newCap);
}

int set_columns(Model *m, int c) {
  const int64_t old = m->nVarsAlloc;
  int64_t target;
  if (c > m->nVarsAlloc) {
    target = c;
  } else {
    if (c <= 0) return 0;
    target = c > m->nVars ? c : m->nVars;
    if (target >= m->nVarsAlloc) return 0;
  }
  bool grow = target > old;
  if (old == 0 && grow) {
    if (vqi_grow(&m->padC, 0, target) || vqi_grow(&m->paiAcols, 0, target + 1) || vqi_grow(&m->padL, 0, target) ||
        vqi_grow(&m->padU, 0, target) || vqi_grow(&m->panAcols, 0, target))
      return 2001;
  } else {
    if (vqi_grow(&m->padC, old, target) || vqi_grow(&m->paiAcols, old + 1, target + 1) ||
        vqi_grow(&m->padL, old, target) || vqi_grow(&m->padU, old, target) || vqi_grow(&m->panAcols, old, target))
      return 2001;
  }
  int rc = resize_opt(&m->pszVarTypes, old, target);
  if (!rc) rc = resize_opt(&m->panNLPcols, old, target);
  if (!rc) rc = resize_opt(&m->paiNLPcols, old + 1, target + 1);
  if (!rc) rc = resize_opt(&m->paiNLPobj, old, target);
  if (!rc) rc = resize_opt(&m->paiNLPobjPos, old, target);
  if (!rc) rc = resize_opt(&m->paiVarNameOff, old, target);
  if (!rc) rc = resize_opt(&m->pachConeMark, old, target);
  if (!rc) rc = resize_opt(&m->padQCwork, 2 * old, 2 * target);
  if (!rc && grow) {
    // Priorities and start points only grow.
    rc = resize_opt(&m->paiVarPriorities, old, target);
    if (!rc) rc = resize_opt(&m->padPrimalStart, old, target);
    if (!rc) rc = resize_opt(&m->padMIPStart, old, target);
  }
  if (rc) return rc;
  for (int64_t j = old; j < target; ++j) m->padU[j] = 1e30;
  if (m->pszVarTypes)
    for (int64_t j = old; j < target; ++j) m->pszVarTypes[j] = 'C';
  m->nVarsAlloc = (int)target;
  return 0;
}

int set_rows(Model *m, int r) {
  const int64_t old = m->nConsAlloc;
  int64_t target;
  if (r > m->nConsAlloc) {
    target = r;
  } else {
    if (r <= 0) return 0;
    target = r > m->nCons ? r : m->nCons;
    if (target >= m->nConsAlloc) return 0;
  }
  const int64_t keep = old + 1;
  if (vqi_grow(&m->padB, keep, target + 1) || vqi_grow(&m->pszConTypes, keep, target + 1)) return 2001;
  int rc = resize_opt(&m->padR, keep, target + 1);
  if (!rc) rc = resize_opt(&m->panNLProwCnt, keep, target + 1);
  if (!rc) rc = resize_opt(&m->paiConNameOff, keep, target + 1);
  if (!rc && m->paiQCrowPos) {
    rc = vqi_grow(&m->paiQCrowPos, m->nQCrowPosSize, target + 1);
    if (!rc) m->nQCrowPosSize = (int)target + 1;
  }
  if (rc) return rc;
  m->nConsAlloc = (int)target;
  return 0;
}

int set_nonzeros(Model *m, int z) {
  int64_t target;
  if (z > m->nAnnzAlloc) {
    target = z;
  } else {
    if (z <= 0) return 0;
    int used = (m->paiAcols && m->nVars > 0) ? m->paiAcols[m->nVars] : 0;
    target = (int64_t)(z > used ? z : used) + 1;
  }
  int64_t keep = m->nAnnzAlloc + 1;
  if (vqi_grow(&m->paiArows, keep, target + 1) || vqi_grow(&m->padAcoef, keep, target + 1)) return 2001;
  m->nAnnzAlloc = (int)target;
  return 0;
}

int set_qc_rows(Model *m, int q) {
  if (q == m->nQCrowsAlloc) return 0;
  if (!m->panQCrowNnz) {
    int *block = nullptr;
    if (vqi_new(&block, 4 * (int64_t)q)) return 2001;
    if (!m->paiQCrowPos) {
      if (vqi_new(&m->paiQCrowPos, (int64_t)m->nConsAlloc + 1)) {
        vqi_free(&block);
        return 2001;
      }
      m->nQCrowPosSize = m->nConsAlloc + 1;
    }
    m->panQCrowNnz = block;
    m->paiQCrowIdx = block ? block + q : nullptr;
    m->paiQCrowBeg = block ? block + 2 * (int64_t)q : nullptr;
    m->nQCrowsAlloc = q;
    return 0;
  }
  int target = q > m->nQCrows ? q : m->nQCrows;
  if (target == 0) {
    vqi_free_qc_data(m);
    m->nQCrowsAlloc = 0;
    m->nQCrowPosSize = 0;
    lmat_destroy(&m->pQmat);
    lmat_destroy(&m->pNLPmat1);
    lmat_destroy(&m->pNLPmat2);
    return 0;
  }
  int *block = nullptr;
  if (vqi_new(&block, 4 * (int64_t)target)) return 2001;
  int n = m->nQCrows;
  memcpy(block, m->panQCrowNnz, sizeof(int) * (size_t)n);
  memcpy(block + target, m->paiQCrowIdx, sizeof(int) * (size_t)n);
  memcpy(block + 2 * (int64_t)target, m->paiQCrowBeg, sizeof(int) * (size_t)n);
  free(m->panQCrowNnz);
  m->panQCrowNnz = block;
  m->paiQCrowIdx = block + target;
  m->paiQCrowBeg = block + 2 * (int64_t)target;
  m->nQCrowsAlloc = target;
  return 0;
}

int set_qc_terms(Model *m, int t) {
  if (m->nQCrowsAlloc < 1 || t == m->nQCnnzAlloc) return 0;
  if (!m->paiQCrows) {
    if (vqi_new(&m->paiQCrows, t) || vqi_new(&m->paiQCcols1, t) || vqi_new(&m->paiQCcols2, t) ||
        vqi_new(&m->padQCcoef, t))
      return 2001;
    if (!m->padQCwork && vqi_new(&m->padQCwork, 2 * (int64_t)m->nVarsAlloc)) return 2001;
    m->nQCnnzAlloc = t;
    return 0;
  }
  int target = t > m->nQCnnz ? t : m->nQCnnz;
  if (target == 0) {
    vqi_free(&m->paiQCrows);
    vqi_free(&m->paiQCcols1);
    vqi_free(&m->paiQCcols2);
    vqi_free(&m->padQCcoef);
    vqi_free(&m->padQCwork);
    m->nQCnnzAlloc = 0;
    return 0;
  }
  int64_t keep = m->nQCnnzAlloc;
  if (vqi_grow(&m->paiQCrows, keep, target) || vqi_grow(&m->paiQCcols1, keep, target) ||
      vqi_grow(&m->paiQCcols2, keep, target) || vqi_grow(&m->padQCcoef, keep, target))
    return 2001;
  m->nQCnnzAlloc = target;
  return 0;
}

int set_nlp_slots(Model *m, int s) {
  if (s == m->nNLPnnzAlloc || s < m->nNLPnnz) return 0;
  if (s == 0) {
    vqi_free_nlp_pattern(m);
    return 0;
  }
  if (!m->paiNLPcols) {
    if (vqi_new(&m->paiNLPcols, (int64_t)m->nVarsAlloc + 1) || vqi_new(&m->panNLPcols, m->nVarsAlloc) ||
        vqi_new(&m->paiNLProws, s) || (!m->panNLProwCnt && vqi_new(&m->panNLProwCnt, (int64_t)m->nConsAlloc + 1))) {
      vqi_free_nlp_pattern(m);
      return 2001;
    }
  } else if (vqi_grow(&m->paiNLProws, m->nNLPnnzAlloc, s)) {
    return 2001;
  }
  m->nNLPnnzAlloc = s;
  return 0;
}

}  // namespace

int vqi_set_prob_alloc_sizes(Model *m, int nCols, int nRows, int nQCrows, int nNnz, int nQCnnz, int nNLPnnz) {
  if (!m) return 2010;
  int rc = 0;
  if (nCols >= 0) rc = set_columns(m, nCols);
  if (!rc && nRows >= 0) rc = set_rows(m, nRows);
  if (!rc && nNnz >= 0) rc = set_nonzeros(m, nNnz);
  if (!rc && nQCrows >= 0) rc = set_qc_rows(m, nQCrows);
  if (!rc && nQCnnz >= 0) rc = set_qc_terms(m, nQCnnz);
  if (!rc && nNLPnnz >= 0) rc = set_nlp_slots(m, nNLPnnz);
  return rc;
}

int vqi_add_empty_spaces_acolumns(Model *m, const int *extra) {
  if (!m || !extra) return 2010;
  const int n = m->nVars;
  if (n <= 0) return 0;
  int64_t total = 0;
  for (int j = 0; j < n; ++j) {
    if (extra[j] <= 0) continue;
    int spare = m->paiAcols[j + 1] - m->paiAcols[j] - m->panAcols[j];
    if (extra[j] > spare) total += extra[j] - spare;
  }
  if (total == 0) return 0;
  int64_t used = m->paiAcols[n];
  int64_t cap = used + total > m->nAnnzAlloc ? used + total : m->nAnnzAlloc;
  if (cap > 0x7ffffff0) return 2001;
  if (cap > m->nAnnzAlloc) {
    if (vqi_grow(&m->paiArows, (int64_t)m->nAnnzAlloc + 1, cap + 1) ||
        vqi_grow(&m->padAcoef, (int64_t)m->nAnnzAlloc + 1, cap + 1))
      return 2001;
    m->nAnnzAlloc = (int)cap;
  }
  // Move columns from the last to the first; each one's spare room follows
  // its entries.
  int64_t end = used + total;
  for (int j = n - 1; j >= 0; --j) {
    int beg = m->paiAcols[j];
    int slots = m->paiAcols[j + 1] - beg;
    int spare = slots - m->panAcols[j];
    int need = extra[j] > spare ? extra[j] - spare : 0;
    int64_t nb = end - slots - need;
    if (nb != beg) {
      for (int k = m->panAcols[j] - 1; k >= 0; --k) {
        m->paiArows[nb + k] = m->paiArows[beg + k];
        m->padAcoef[nb + k] = m->padAcoef[beg + k];
      }
    }
    m->paiAcols[j + 1] = (int)end;
    end = nb;
  }
  m->paiAcols[0] = (int)end;
  if (m->cutpool) m->cutsValid = 0;
  return 0;
}

int vqi_add_empty_spaces_nlp_acolumns(Model *m, const int *extra) {
  if (!m || !extra) return 2010;
  const int n = m->nVars;
  if (n <= 0) return 0;
  int64_t total = 0;
  for (int j = 0; j < n; ++j)
    if (extra[j] > 0) total += extra[j];
  if (total == 0) return 0;
  int used = m->paiNLPcols ? m->paiNLPcols[n] : m->nNLPnnz;
  int64_t want = (int64_t)used + 1 + total;
  if (want > 0x7ffffff0) return 2001;
  int rc = vqi_set_prob_alloc_sizes(m, -1, -1, -1, -1, -1, (int)(want > m->nNLPnnzAlloc ? want : m->nNLPnnzAlloc));
  if (rc) return rc;
  // Column j's list grows by its wanted count less the spare slots of its
  // matrix part; the surplus of the total goes to the last column.
  std::vector<int> grow((size_t)n);
  int64_t sumGrow = 0;
  for (int j = 0; j < n; ++j) {
    int spare = m->paiAcols[j + 1] - m->paiAcols[j] - m->panAcols[j];
    grow[j] = extra[j] > spare ? extra[j] - spare : 0;
    sumGrow += grow[j];
  }
  int64_t end = (int64_t)m->paiNLPcols[n] + total;
  int64_t surplus = total - sumGrow;
  int oldNext = m->paiNLPcols[n];
  m->paiNLPcols[n] = (int)end;
  for (int j = n - 1; j >= 0; --j) {
    int beg = m->paiNLPcols[j];
    int64_t slots = oldNext - beg;
    int64_t nb = end - slots - grow[j] - (j == n - 1 ? surplus : 0);
    if (nb != beg)
      for (int k = m->panNLPcols[j] - 1; k >= 0; --k) m->paiNLProws[nb + k] = m->paiNLProws[beg + k];
    oldNext = beg;
    m->paiNLPcols[j] = (int)nb;
    end = nb;
  }
  return 0;
}

extern "C" {

VQ_API int VQsetProbAllocSizes(pVQmodel model, int nCols, int nRows, int nQCrows, int nNnz, int nQCnnz,
                               int nNLPnnz) {
  return vqi_api_guard([&]() { return vqi_set_prob_alloc_sizes(model, nCols, nRows, nQCrows, nNnz, nQCnnz, nNLPnnz); });
}

VQ_API int VQsetProbNameAllocSizes(pVQmodel model, int nVarNameLen, int nConNameLen) try {
  if (!model) return 2010;
  if (nConNameLen > 0 && !model->pszConNameBuf) {
    if (vqi_new(&model->pszConNameBuf, (int64_t)nConNameLen + 1)) return 2001;
    model->nConNameBufLen = nConNameLen;
  } else if (model->pszConNameBuf && nConNameLen >= model->nConNameBufLen) {
    if (vqi_grow(&model->pszConNameBuf, (int64_t)model->nConNameBufLen + 1, (int64_t)nConNameLen + 1)) return 2001;
    model->nConNameBufLen = nConNameLen;
  }
  if (nVarNameLen > 0 && !model->pszVarNameBuf) {
    if (vqi_new(&model->pszVarNameBuf, (int64_t)nVarNameLen + 1)) return 2001;
    model->nVarNameBufLen = nVarNameLen;
  } else if (model->pszVarNameBuf && nVarNameLen >= model->nVarNameBufLen) {
    if (vqi_grow(&model->pszVarNameBuf, (int64_t)model->nVarNameBufLen + 1, (int64_t)nVarNameLen + 1)) return 2001;
    model->nVarNameBufLen = nVarNameLen;
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQaddEmptySpacesAcolumns(pVQmodel model, int *panExtra) {
  return vqi_api_guard([&]() { return vqi_add_empty_spaces_acolumns(model, panExtra); });
}

VQ_API int VQaddEmptySpacesNLPAcolumns(pVQmodel model, int *panExtra) {
  return vqi_api_guard([&]() { return vqi_add_empty_spaces_nlp_acolumns(model, panExtra); });
}

}  // extern "C"
