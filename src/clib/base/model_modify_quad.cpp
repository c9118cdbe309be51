// Changing the quadratic, conic, set, semicontinuous and nonlinear data of a
// loaded model: adding and deleting quadratic rows, cones and sets,
// replacing one cone or one set, adding and removing semicontinuous
// columns, and marking matrix entries and objective columns nonlinear. Every
// routine checks its whole input before it changes anything (marks used for
// the checks are cleared again) and never writes into the caller's arrays;
// afterwards it runs the invalidation steps its kind of change needs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"

namespace {

bool has_nlp(const Model *m) { return m->nNLPnnz > 0 || m->nNLPobj > 0; }

// ---- Quadratic terms ---------------------------------------------------------

// Appends the row set behind the existing rows when it fits the capacities
// and keeps the rows ascending; false when the store must be rebuilt.
bool qc_append_in_place(Model *m, const QCRowSet &s) {
  if (m->qcCompressDue || !m->panQCrowNnz || !m->paiQCrowPos || !m->panQCvarCnt) return false;
  if (m->nQCrows + s.nRows > m->nQCrowsAlloc || m->nQCnnz + s.nTerms > m->nQCnnzAlloc) return false;
  if (m->nQCvarCntSize < m->nVars) return false;
  if (m->nQCrows > 0 && m->paiQCrowIdx[m->nQCrows - 1] >= s.rowIdx[0]) return false;
  int w = m->nQCnnz;
  for (int q = 0; q < s.nRows; ++q) {
    int k = m->nQCrows + q;
    m->paiQCrowIdx[k] = s.rowIdx[q];
    m->paiQCrowBeg[k] = w;
    m->panQCrowNnz[k] = s.rowCnt[q];
    m->paiQCrowPos[s.rowIdx[q] + 1] = k + 1;
    for (int p = s.rowBeg[q]; p < s.rowBeg[q] + s.rowCnt[q]; ++p, ++w) {
      m->paiQCrows[w] = s.rows[p];
      m->paiQCcols1[w] = s.cols1[p];
      m->paiQCcols2[w] = s.cols2[p];
      m->padQCcoef[w] = s.coef[p];
      if (m->panQCvarCnt[s.cols1[p]]++ == 0) m->nNLPvars++;
      if (m->panQCvarCnt[s.cols2[p]]++ == 0) m->nNLPvars++;
    }
  }
  m->nQCrows += s.nRows;
  m->nQCnnz = w;
  m->nQCrowsCopy = m->nQCrows;
  m->nQCnnzCopy = m->nQCnnz;
  return true;
}

int add_qc_terms(Model *m, int t, const int *rows, const int *c1, const int *c2, const double *coef) {
  if (!m) return 2010;
  if (t < 0) return 2012;
  if (t == 0) return 0;
  if (has_nlp(m) || m->nConeNnz > 0) return 2030;
  if (!rows || !c1 || !c2 || !coef) return 2010;
  if (t < 0) return 2012;
  if (m->nQCnnz == 0) return VQloadQCData(m, t, const_cast<int *>(rows), const_cast<int *>(c1),
                                          const_cast<int *>(c2), const_cast<double *>(coef));
  bool eqRow = false;
  for (int k = 0; k < t; ++k) {
    int rc = vqi_qc_check_term(m, rows[k], c1[k], c2[k], coef[k]);
    if (rc) return rc;
    int q = m->paiQCrowPos ? m->paiQCrowPos[rows[k] + 1] : 0;
    if (q > 0 && m->panQCrowNnz[q - 1] > 0) return 2062;
    if (coef[k] != 0.0 && rows[k] >= 0 && m->pszConTypes[rows[k]] == 'E') eqRow = true;
  }
  QCRowSet s;
  int rc = vqi_qc_build_rows(m, t, rows, c1, c2, coef, &s);
  if (rc) return rc;
  if (s.nTerms == 0) return 0;
  VQfreeNLPSolverMemory(m);
  if (!qc_append_in_place(m, s)) {
    if ((rc = vqi_qc_install(m, true, s, 100, 1000))) return rc;
  }
  if (eqRow) VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONVEX, 0);
  rc = nlchg::sol(m);
  nlchg::mipd(m);
  nlchg::jac(m);
  nlchg::freemem(m);
  if (m->stats) m->stats->current = 0;
  return rc;
}

int delete_qc_terms(Model *m, int n, const int *rows) {
  if (!m) return 2010;
  if (n < 0) return 2012;
  bool any = false;
  for (int k = 0; rows && k < n; ++k) {
    int r = rows[k];
    if (r < -1 || r >= m->nCons || !m->paiQCrowPos) continue;
    int q = m->paiQCrowPos[r + 1];
    if (q <= 0 || m->panQCrowNnz[q - 1] <= 0) continue;
    --q;
    int b = m->paiQCrowBeg[q];
    for (int p = b; m->panQCvarCnt && p < b + m->panQCrowNnz[q]; ++p) {
      if (--m->panQCvarCnt[m->paiQCcols1[p]] == 0) m->nNLPvars--;
      if (--m->panQCvarCnt[m->paiQCcols2[p]] == 0) m->nNLPvars--;
    }
    m->nQCnnz -= m->panQCrowNnz[q];
    m->nQCnnzCopy = m->nQCnnz;
    m->panQCrowNnz[q] = 0;
    m->paiQCrowPos[r + 1] = 0;
    m->qcCompressDue = 1;
    any = true;
  }
  if (any) {
    nlchg::loaded(m);
    nlchg::sol(m);
    vqi_free_row_aids(m);
    nlchg::nlpfree(m);
    nlchg::jac(m);
    nlchg::mipd(m);
    nlchg::pre(m);
    if (m->stats) m->stats->current = 0;
  }
  return VQI_LoadQCPStats(m);
}

// ---- Cones -------------------------------------------------------------------

// Length of the packed cone names up to the end of cone k-1's name.
int64_t cone_names_end(const Model *m, int k) {
  if (k <= 0 || !m->paiConeNameOff || !m->pszConeNameBuf) return 0;
  return (int64_t)m->paiConeNameOff[k - 1] + (int64_t)strlen(m->pszConeNameBuf + m->paiConeNameOff[k - 1]) + 1;
}

int add_cones(Model *m, int k, const char *types, const double *alpha, char **names, const int *beg,
              const int *cols) {
  if (!m) return 2010;
  if (k < 0) return 2012;
  if (k == 0) return 0;
  if (has_nlp(m) || m->nQCnnz > 0) return 2030;
  int64_t total = 0;
  int rc = vqi_check_cones(m, k, types, alpha, beg, cols, m->pachConeMark, &total);
  if (rc) return rc;
  if (names)
    for (int c = 0; c < k; ++c)
      if (!names[c]) return 2010;
  const int nc = m->nCones;
  const int64_t used = nc > 0 ? m->paiConebegcone[nc] : 0;
  if (used + total > 0x7ffffff0) return 2001;
  const int vcap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
  // Grow every array first; a failed growth leaves the cones as they were.
  if ((!m->pachConeMark && vqi_new(&m->pachConeMark, vcap)) ||
      vqi_grow(&m->pszConeTypes, nc, (int64_t)nc + k + 1) || vqi_grow(&m->padConeAlpha, nc, (int64_t)nc + k) ||
      vqi_grow(&m->paiConebegcone, (int64_t)nc + 1, (int64_t)nc + k + 1) ||
      vqi_grow(&m->paiConeSize, nc, (int64_t)nc + k) ||
      vqi_grow(&m->paiConecols, used, used + total > 0 ? used + total : 1))
    return 2001;
  if (m->paiConeNameOff || names) {
    int64_t T = 0;
    for (int c = 0; names && c < k; ++c) T += (int64_t)strlen(names[c]) + 1;
    if (!names) T = k + 1;
    int64_t end = cone_names_end(m, nc);
    int64_t keepBuf = m->pszConeNameBuf ? end : 0;
    int64_t bufLen = m->pszConeNameBuf ? end + T + 1 : T + nc + 1;
    if (vqi_grow(&m->paiConeNameOff, m->paiConeNameOff ? nc : 0, (int64_t)nc + k + 1) ||
        vqi_grow(&m->pszConeNameBuf, keepBuf, bufLen))
      return 2001;
    // Existing cones without names point at an empty text.
    int64_t p = m->pszConeNameBuf && end > 0 ? end : (nc > 0 ? 1 : 0);
    for (int c = 0; c < k; ++c) {
      const char *nm = names ? names[c] : "";
      size_t l = strlen(nm) + 1;
      m->paiConeNameOff[nc + c] = (int)p;
      memcpy(m->pszConeNameBuf + p, nm, l);
      p += (int64_t)l;
    }
    m->paiConeNameOff[nc + k] = (int)p;
  }
  int64_t w = used;
  for (int c = 0; c < k; ++c) {
    int n = beg[c + 1] - beg[c];
    m->pszConeTypes[nc + c] = types[c];
    m->padConeAlpha[nc + c] = alpha ? alpha[c] : 0.0;
    m->paiConeSize[nc + c] = n;
    m->paiConebegcone[nc + c] = (int)w;
    for (int p = beg[c]; p < beg[c + 1]; ++p) {
      m->paiConecols[w++] = cols[p];
      m->pachConeMark[cols[p]] = 1;
    }
  }
  m->paiConebegcone[nc + k] = (int)w;
  m->nConeNnz += (int)total;
  m->nConeNnzAlloc = (int)(used + total);
  m->nCones += k;
  vqi_free_cone_hash(m);
  nlchg::loaded(m);
  rc = nlchg::sol(m);
  nlchg::mipd(m);
  nlchg::freemem(m);
  if (m->stats) m->stats->current = 0;
  return rc;
}

int modify_cone(Model *m, char t, int c, int n, const int *members, double a) {
  if (!m) return 2010;
  if (c < 0 || c >= m->nCones) return 2049;
  int rc = vqi_cone_size_rule(t, n);
  if (rc) return rc;
  if (n > 0 && !members) return 2010;
  if (t == 'P' && std::isnan(a)) return 2025;
  int *cb = m->paiConebegcone;
  const int old = m->paiConeSize ? m->paiConeSize[c] : cb[c + 1] - cb[c];
  for (int p = cb[c]; p < cb[c] + old; ++p) m->pachConeMark[m->paiConecols[p]] = 0;
  int k = 0;
  for (; k < n; ++k) {
    int j = members[k];
    if (j < 0 || j >= m->nVars || m->pachConeMark[j]) break;
    m->pachConeMark[j] = 1;
  }
  if (k < n) {
    for (int i = 0; i < k; ++i) m->pachConeMark[members[i]] = 0;
    for (int p = cb[c]; p < cb[c] + old; ++p) m->pachConeMark[m->paiConecols[p]] = 1;
    return 2049;
  }
  const int slots = cb[c + 1] - cb[c];
  if (n > slots) {
    const int g = n - slots;
    const int end = cb[m->nCones];
    if (m->nConeNnzAlloc - end < g) {
      int64_t cap = (int64_t)m->nConeNnzAlloc + n + 1000;
      if (cap > 0x7ffffff0 || vqi_grow(&m->paiConecols, end, cap)) {
        for (int i = 0; i < n; ++i) m->pachConeMark[members[i]] = 0;
        for (int p = cb[c]; p < cb[c] + old; ++p) m->pachConeMark[m->paiConecols[p]] = 1;
        return 2001;
      }
      m->nConeNnzAlloc = (int)cap;
    }
    memmove(m->paiConecols + cb[c + 1] + g, m->paiConecols + cb[c + 1], sizeof(int) * (size_t)(end - cb[c + 1]));
    for (int i = c + 1; i <= m->nCones; ++i) cb[i] += g;
  }
  m->nConeNnz += n - old;
  if (m->paiConeSize) m->paiConeSize[c] = n;
  if (n) memcpy(m->paiConecols + cb[c], members, sizeof(int) * (size_t)n);
  if (t == 'P') {
    if (!m->padConeAlpha && vqi_new(&m->padConeAlpha, m->nCones)) return 2001;
    m->padConeAlpha[c] = a;
  }
  nlchg::loaded(m);
  nlchg::sol(m);
  nlchg::mipu(m);
  nlchg::pre(m);
  vqi_free_cone_hash(m);
  return 0;
}

int delete_cones(Model *m, int n, const int *idx) {
  if (!m) return 2010;
  if (n < 0) return 2012;
  std::vector<char> del((size_t)(m->nCones > 0 ? m->nCones : 1), 0);
  bool any = false;
  for (int k = 0; idx && k < n; ++k)
    if (idx[k] >= 0 && idx[k] < m->nCones && !del[idx[k]]) del[idx[k]] = any = true;
  if (any) {
    int kc = 0;
    int64_t w = 0, nw = 0;
    const bool named = m->paiConeNameOff && m->pszConeNameBuf;
    for (int c = 0; c < m->nCones; ++c) {
      const int b = m->paiConebegcone[c];
      const int sz = m->paiConeSize ? m->paiConeSize[c] : m->paiConebegcone[c + 1] - b;
      if (del[c]) {
        for (int p = b; p < b + sz; ++p) m->pachConeMark[m->paiConecols[p]] = 0;
        continue;
      }
      m->pszConeTypes[kc] = m->pszConeTypes[c];
      if (m->padConeAlpha) m->padConeAlpha[kc] = m->padConeAlpha[c];
      if (m->paiConeSize) m->paiConeSize[kc] = sz;
      m->paiConebegcone[kc] = (int)w;
      memmove(m->paiConecols + w, m->paiConecols + b, sizeof(int) * (size_t)sz);
      w += sz;
      if (named) {
        const char *nm = m->pszConeNameBuf + m->paiConeNameOff[c];
        size_t l = strlen(nm) + 1;
        memmove(m->pszConeNameBuf + nw, nm, l);
        m->paiConeNameOff[kc] = (int)nw;
        nw += (int64_t)l;
      }
      ++kc;
    }
    m->paiConebegcone[kc] = (int)w;
    if (named) m->paiConeNameOff[kc] = (int)nw;
    m->nCones = kc;
    m->nConeNnz = (int)w;
    if (kc == 0) {
      vqi_free_cone_data(m);
      if (m->sol) vqi_free(&m->sol->padConeX);
    }
    nlchg::loaded(m);
    nlchg::sol(m);
    nlchg::mipd(m);
    nlchg::pre(m);
    if (m->stats) m->stats->current = 0;
  }
  vqi_free_cone_hash(m);
  return VQI_LoadQCPStats(m);
}

// ---- Sets ---------------------------------------------------------------------

int add_sets(Model *m, int k, const char *types, const int *card, const int *beg, const int *cols) {
  if (!m) return 2010;
  if (k < 0) return 2012;
  if (k == 0) return 0;
  int64_t total = 0;
  bool anyCard = false;
  int rc = vqi_check_sets(m, k, types, card, beg, cols, &total, &anyCard);
  if (rc) return rc;
  const int ns = m->nSETS;
  const int64_t used = ns > 0 ? m->paiSETSbegcol[ns] : 0;
  if (used + total > 0x7ffffff0) return 2001;
  // A model without cardinalities that receives a cardinality set gets the
  // array (0 for the older sets), so the new cardinalities are not lost.
  const bool cardArr = m->paiCARDnum || anyCard;
  if (vqi_grow(&m->pszSETStype, ns, (int64_t)ns + k + 1) ||
      vqi_grow(&m->paiSETSbegcol, (int64_t)ns + 1, (int64_t)ns + k + 1) ||
      vqi_grow(&m->panSETScnt, ns, (int64_t)ns + k) || (cardArr && vqi_grow(&m->paiCARDnum, ns, (int64_t)ns + k)) ||
      vqi_grow(&m->paiSETSoff, m->paiSETSoff ? ns : 0, (int64_t)ns + k) ||
      vqi_grow(&m->paiSETScols, used, used + total > 0 ? used + total : 1))
    return 2001;
  int64_t w = used;
  for (int s = 0; s < k; ++s) {
    int n = beg[s + 1] - beg[s];
    m->pszSETStype[ns + s] = types[s];
    if (m->paiCARDnum) m->paiCARDnum[ns + s] = card ? card[s] : 0;
    m->panSETScnt[ns + s] = n;
    m->paiSETSoff[ns + s] = 0;
    m->paiSETSbegcol[ns + s] = (int)w;
    if (n) memcpy(m->paiSETScols + w, cols + beg[s], sizeof(int) * (size_t)n);
    w += n;
  }
  m->paiSETSbegcol[ns + k] = (int)w;
  m->nSETS = m->nSETSAlloc = ns + k;
  m->nSETSnnz += (int)total;
  m->nSETSnnzAlloc = (int)(used + total);
  nlchg::loaded(m);
  rc = nlchg::sol(m);
  nlchg::mipd(m);
  nlchg::freemem(m);
  if (m->stats) m->stats->current = 0;
  int src = VQI_LoadSETStats(m, 0, 0);
  return rc ? rc : src;
}

int modify_set(Model *m, char t, int s, int n, const int *members) {
  if (!m) return 2010;
  if (s < 0 || s >= m->nSETS) return 2049;
  int rc = vqi_set_size_rule(t, n);
  if (rc) return rc;
  if (n > 0 && !members) return 2010;
  std::vector<char> seen((size_t)(m->nVars > 0 ? m->nVars : 1), 0);
  for (int k = 0; k < n; ++k) {
    int j = members[k];
    if (j < 0 || j >= m->nVars) return 2049;
    if (seen[j]) return 2032;
    seen[j] = 1;
  }
  int *sb = m->paiSETSbegcol;
  const int old = m->panSETScnt ? m->panSETScnt[s] : sb[s + 1] - sb[s];
  const int slots = sb[s + 1] - sb[s];
  if (n > slots) {
    const int g = n - slots;
    const int end = sb[m->nSETS];
    if (g > m->nSETSnnzAlloc - end) {
      int64_t cap = (int64_t)m->nSETSnnzAlloc + n + m->nSETSnnzAlloc / 10 + 1000;
      if (cap > 0x7ffffff0 || vqi_grow(&m->paiSETScols, end, cap)) return 2001;
      m->nSETSnnzAlloc = (int)cap;
    }
    memmove(m->paiSETScols + sb[s + 1] + g, m->paiSETScols + sb[s + 1], sizeof(int) * (size_t)(end - sb[s + 1]));
    for (int i = s + 1; i <= m->nSETS; ++i) sb[i] += g;
  }
  m->nSETSnnz += n - old;
  if (m->panSETScnt) m->panSETScnt[s] = n;
  if (n) memcpy(m->paiSETScols + sb[s], members, sizeof(int) * (size_t)n);
  nlchg::loaded(m);
  nlchg::sol(m);
  nlchg::mipd(m);
  nlchg::pre(m);
  if (m->stats) m->stats->current = 0;
  return VQI_LoadSETStats(m, 0, 0);
}

int delete_sets(Model *m, int n, const int *idx) {
  if (!m) return 2010;
  if (n < 0) return 2012;
  std::vector<char> del((size_t)(m->nSETS > 0 ? m->nSETS : 1), 0);
  bool any = false;
  for (int k = 0; idx && k < n; ++k)
    if (idx[k] >= 0 && idx[k] < m->nSETS && !del[idx[k]]) del[idx[k]] = any = true;
  if (any) {
    int ks = 0;
    int64_t w = 0;
    for (int s = 0; s < m->nSETS; ++s) {
      if (del[s]) continue;
      const int b = m->paiSETSbegcol[s];
      const int sz = m->panSETScnt ? m->panSETScnt[s] : m->paiSETSbegcol[s + 1] - b;
      m->pszSETStype[ks] = m->pszSETStype[s];
      if (m->panSETScnt) m->panSETScnt[ks] = sz;
      if (m->paiCARDnum) m->paiCARDnum[ks] = m->paiCARDnum[s];
      if (m->paiSETSoff) m->paiSETSoff[ks] = m->paiSETSoff[s];
      m->paiSETSbegcol[ks] = (int)w;
      memmove(m->paiSETScols + w, m->paiSETScols + b, sizeof(int) * (size_t)sz);
      w += sz;
      ++ks;
    }
    m->paiSETSbegcol[ks] = (int)w;
    m->nSETS = ks;
    m->nSETSnnz = (int)w;
    if (ks == 0) vqi_free_sets_data(m);
    nlchg::loaded(m);
    nlchg::mipd(m);
    nlchg::pre(m);
    if (m->stats) m->stats->current = 0;
  }
  return VQI_LoadSETStats(m, 0, 0);
}

// ---- Semicontinuous columns ------------------------------------------------

void rebuild_sc_pos(Model *m) {
  memset(m->paiSCpos, 0, sizeof(int) * (size_t)m->nVars);
  for (int q = 0; q < m->nSC; ++q) m->paiSCpos[m->paiSCvars[q]] = q + 1;
}

int modify_sc(Model *m, int n, const int *cols, const double *l, const double *u) {
  if (!m) return 2010;
  if (n == 0) return 0;
  if (m->nSC <= 0 || !m->paiSCpos) return 2049;
  if (!cols || !l || !u) return 2010;
  if (n < 0) return 2012;
  std::vector<char> fresh((size_t)(m->nVars > 0 ? m->nVars : 1), 0);
  int add = 0;
  for (int k = 0; k < n; ++k) {
    int j = cols[k];
    if (j < 0 || j >= m->nVars) return 2049;
    if (std::isnan(l[k]) || std::isnan(u[k])) return 2025;
    if (l[k] < 0) return 2047;
    if (!m->paiSCpos[j] && !fresh[j]) {
      fresh[j] = 1;
      ++add;
    }
  }
  // Bounds first (checked by the bound routines), so a refusal there leaves
  // the list unchanged.
  std::vector<int> zc;
  std::vector<double> zero;
  for (int k = 0; k < n; ++k)
    if (m->padL[cols[k]] != 0.0) {
      zc.push_back(cols[k]);
      zero.push_back(0.0);
    }
  const int guard = m->scGuard;
  m->scGuard = 1;
  int rc = VQmodifyUpperBounds(m, n, const_cast<int *>(cols), const_cast<double *>(u));
  if (!rc && !zc.empty()) rc = VQmodifyLowerBounds(m, (int)zc.size(), zc.data(), zero.data());
  m->scGuard = guard;
  if (rc) return rc;
  if (add) {
    int cap = m->nSC + add;
    if (vqi_grow(&m->paiSCvars, m->nSC, cap) || vqi_grow(&m->padSCl, m->nSC, cap)) return 2001;
    m->nSCAlloc = cap;
  }
  for (int k = 0; k < n; ++k) {
    int j = cols[k];
    if (!m->paiSCpos[j]) {
      m->paiSCvars[m->nSC] = j;
      m->paiSCpos[j] = ++m->nSC;
    }
    m->padSCl[m->paiSCpos[j] - 1] = l[k];
  }
  nlchg::loaded(m);
  nlchg::sol(m);
  nlchg::mipd(m);
  nlchg::pre(m);
  if (m->stats) m->stats->current = 0;
  return VQI_LoadSEMIStats(m);
}

int delete_sc(Model *m, int n, const int *pos) {
  if (!m) return 2010;
  if (n < 0) return 2012;
  std::vector<char> del((size_t)(m->nSC > 0 ? m->nSC : 1), 0);
  bool any = false;
  for (int k = 0; pos && k < n; ++k)
    if (pos[k] >= 0 && pos[k] < m->nSC) del[pos[k]] = any = true;
  if (any) {
    int w = 0;
    for (int q = 0; q < m->nSC; ++q) {
      if (del[q]) continue;
      m->paiSCvars[w] = m->paiSCvars[q];
      m->padSCl[w] = m->padSCl[q];
      ++w;
    }
    m->nSC = w;
    if (w == 0) vqi_free_sc_data(m);
    else rebuild_sc_pos(m);
    nlchg::loaded(m);
    nlchg::mipd(m);
    nlchg::pre(m);
    if (m->stats) m->stats->current = 0;
  }
  return VQI_LoadSEMIStats(m);
}

// ---- Nonlinear entries and objective ----------------------------------------

// Checks an index list that must increase strictly: 2012, 2032, 2063.
int check_ascending(const int *idx, int n, int limit) {
  for (int k = 0; k < n; ++k) {
    if (idx[k] < 0 || idx[k] >= limit) return 2012;
    if (k > 0 && idx[k] == idx[k - 1]) return 2032;
    if (k > 0 && idx[k] < idx[k - 1]) return 2063;
  }
  return 0;
}

int add_nlp_aj(Model *m, int j, int k, const int *rows, const double *vals) {
  if (!m) return 2010;
  if (m->nQCnnz > 0 || m->nConeNnz > 0) return 2030;
  if (k > 0 && !rows) return 2010;
  if (j < 0 || j >= m->nVars) return 2012;
  if (k < 0) return 2012;
  int rc = check_ascending(rows, k, m->nCons);
  if (rc) return rc;
  if (vals && vqi_has_nan(vals, k)) return 2025;
  if (!m->colsSorted && (rc = VQtransposeA(m))) return rc;
  if (!m->paiNLPcols) {
    if ((rc = vqi_set_prob_alloc_sizes(m, -1, -1, -1, -1, -1, k + 10))) return rc;
    VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONVEX, 0);
  }
  // The entries must exist: with values they all take them; without, only
  // the missing ones are inserted (as zeros) and present values stay.
  auto find = [m, j](int r) {
    const int *b = m->paiArows + m->paiAcols[j], *e = b + m->panAcols[j];
    const int *p = std::lower_bound(b, e, r);
    return (p != e && *p == r) ? (int)(p - b) : -1;
  };
  if (vals) {
    if ((rc = VQmodifyAj(m, j, k, const_cast<int *>(rows), const_cast<double *>(vals)))) return rc;
  } else {
    std::vector<int> absent;
    for (int q = 0; q < k; ++q)
      if (find(rows[q]) < 0) absent.push_back(rows[q]);
    if (!absent.empty() && (rc = VQmodifyAj(m, j, (int)absent.size(), absent.data(), nullptr))) return rc;
  }
  // Rows already nonlinear in the column are skipped.
  std::vector<char> isNl((size_t)m->panAcols[j] + 1, 0);
  const int have = m->panNLPcols[j];
  for (int q = 0; q < have; ++q) isNl[m->paiNLProws[m->paiNLPcols[j] + q]] = 1;
  std::vector<int> newPos, newRows;
  for (int q = 0; q < k; ++q) {
    int p = find(rows[q]);
    if (p >= 0 && !isNl[p]) {
      newPos.push_back(p);
      newRows.push_back(rows[q]);
    }
  }
  const int add = (int)newPos.size();
  if (add == 0) return 0;
  const int n = m->nVars;
  const int slots = m->paiNLPcols[j + 1] - m->paiNLPcols[j];
  if (have + add > slots) {
    const int miss = have + add - slots;
    const int end = m->paiNLPcols[n];
    if (m->nNLPnnzAlloc - end <= miss) {
      int64_t cap = (int64_t)m->nNLPnnzAlloc + miss + 100;
      if (cap > 0x7ffffff0) return 2001;
      if ((rc = vqi_set_prob_alloc_sizes(m, -1, -1, -1, -1, -1, (int)cap))) return rc;
    }
    memmove(m->paiNLProws + m->paiNLPcols[j + 1] + miss, m->paiNLProws + m->paiNLPcols[j + 1],
            sizeof(int) * (size_t)(end - m->paiNLPcols[j + 1]));
    for (int i = j + 1; i <= n; ++i) m->paiNLPcols[i] += miss;
  }
  if (have == 0 && !(m->paiNLPobjPos && m->paiNLPobjPos[j] > 0)) m->nNLPvars++;
  // Merge the new positions (ascending, as the rows are) into the list.
  int *list = m->paiNLProws + m->paiNLPcols[j];
  int a = have - 1, b = add - 1, w = have + add - 1;
  while (b >= 0) {
    if (a >= 0 && list[a] > newPos[b]) list[w--] = list[a--];
    else list[w--] = newPos[b--];
  }
  for (int q = 0; q < add; ++q) {
    int r = newRows[q];
    if (m->panNLProwCnt[r]++ == 0) m->nNLProws++;
  }
  m->panNLPcols[j] += add;
  m->nNLPnnz += add;
  vqi_free_row_aids(m);
  nlchg::nlpfree(m);
  nlchg::jac(m);
  if (m->stats) m->stats->current = 0;
  return 0;
}

void nlp_obj_protocol(Model *m) {
  nlchg::jac(m);
  nlchg::cut(m);
  nlchg::loaded(m);
  nlchg::sol(m, true);
  if (m->pPrepModel) nlchg::pre(m);
  nlchg::freemem(m);
  nlchg::nlpfree(m);
  nlchg::mipu(m);
  nlchg::ana(m);
  if (m->stats) m->stats->current = 0;
}

int add_nlp_obj(Model *m, int n, const int *cols, const double *vals) {
  if (n == 0) return 0;
  if (!m) return 2010;
  if (m->nQCnnz > 0 || m->nConeNnz > 0) return 2030;
  if (!cols) return 2010;
  if (n < 0) return 2012;
  int rc = check_ascending(cols, n, m->nVars);
  if (rc) return rc;
  if (vals && vqi_has_nan(vals, n)) return 2025;
  const int vcap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
  if (!m->paiNLPobj || !m->paiNLPobjPos) {
    vqi_free(&m->paiNLPobj);
    vqi_free(&m->paiNLPobjPos);
    m->nNLPobj = 0;
    if (vqi_new(&m->paiNLPobj, vcap) || vqi_new(&m->paiNLPobjPos, vcap)) {
      vqi_free(&m->paiNLPobj);
      return 2001;
    }
  }
  std::vector<int> fresh;
  for (int k = 0; k < n; ++k)
    if (!m->paiNLPobjPos[cols[k]]) fresh.push_back(cols[k]);
  const int had = m->nNLPobj;
  int a = had - 1, b = (int)fresh.size() - 1, w = had + (int)fresh.size() - 1;
  int *list = m->paiNLPobj;
  while (b >= 0) {
    int v = (a >= 0 && list[a] > fresh[b]) ? list[a--] : fresh[b--];
    list[w] = v;
    m->paiNLPobjPos[v] = w + 1;
    --w;
  }
  for (int v : fresh)
    if (!(m->panNLPcols && m->paiNLPcols && m->panNLPcols[v] > 0)) m->nNLPvars++;
  m->nNLPobj = had + (int)fresh.size();
  if (had == 0 && m->nNLPobj > 0) m->nNLProws++;
  nlp_obj_protocol(m);
  if (vals)
    for (int k = 0; k < n; ++k) m->padC[cols[k]] = vals[k];
  return 0;
}

int delete_nlp_obj(Model *m, int n, const int *cols) {
  if (!m) return 2010;
  if (n < 0) return 2012;
  if (n == 0) return 0;
  if (m->nQCnnz > 0 || m->nConeNnz > 0 || m->nNLPobj <= 0 || !m->paiNLPobjPos) return 0;
  if (!cols) return 2010;
  for (int k = 0; k < n; ++k)
    if (cols[k] < 0 || cols[k] >= m->nVars) return 2012;
  bool any = false;
  for (int k = 0; k < n; ++k) {
    int v = cols[k];
    if (!m->paiNLPobjPos[v]) continue;
    m->paiNLPobj[m->paiNLPobjPos[v] - 1] = -1;
    m->paiNLPobjPos[v] = 0;
    if (!(m->panNLPcols && m->paiNLPcols && m->panNLPcols[v] > 0)) m->nNLPvars--;
    any = true;
  }
  if (!any) return 0;
  int w = 0;
  for (int q = 0; q < m->nNLPobj; ++q) {
    int v = m->paiNLPobj[q];
    if (v < 0) continue;
    m->paiNLPobj[w] = v;
    m->paiNLPobjPos[v] = ++w;
  }
  m->nNLPobj = w;
  if (w == 0) m->nNLProws--;
  nlp_obj_protocol(m);
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQaddQCterms(pVQmodel model, int nQCnonzeros, int *paiQCconndx, int *paiQCvarndx1, int *paiQCvarndx2,
                        double *padQCcoef) {
  return vqi_api_guard(
      [&]() { return add_qc_terms(model, nQCnonzeros, paiQCconndx, paiQCvarndx1, paiQCvarndx2, padQCcoef); });
}

VQ_API int VQdeleteQCterms(pVQmodel model, int nCons, int *paiCons) {
  return vqi_api_guard([&]() { return delete_qc_terms(model, nCons, paiCons); });
}

VQ_API int VQaddCones(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha, char **pcConenames,
                      int *paiConebegcol, int *paiConecols) {
  return vqi_api_guard([&]() {
    return add_cones(model, nCone, pszConeTypes, padConeAlpha, pcConenames, paiConebegcol, paiConecols);
  });
}

VQ_API int VQmodifyCone(pVQmodel model, char cConeType, int iConeNum, int iConeNz, int *paiConeCols,
                        double dConeAlpha) {
  return vqi_api_guard([&]() { return modify_cone(model, cConeType, iConeNum, iConeNz, paiConeCols, dConeAlpha); });
}

VQ_API int VQdeleteCones(pVQmodel model, int nCones, int *paiCones) {
  return vqi_api_guard([&]() { return delete_cones(model, nCones, paiCones); });
}

VQ_API int VQaddSETS(pVQmodel model, int nSETS, char *pszSETStype, int *paiCARDnum, int *paiSETSbegcol,
                     int *paiSETScols) {
  return vqi_api_guard([&]() { return add_sets(model, nSETS, pszSETStype, paiCARDnum, paiSETSbegcol, paiSETScols); });
}

VQ_API int VQmodifySET(pVQmodel model, char cSETtype, int iSET, int iSETnnz, int *paiSETcols) {
  return vqi_api_guard([&]() { return modify_set(model, cSETtype, iSET, iSETnnz, paiSETcols); });
}

VQ_API int VQdeleteSETS(pVQmodel model, int nSETS, int *paiSETS) {
  return vqi_api_guard([&]() { return delete_sets(model, nSETS, paiSETS); });
}

VQ_API int VQmodifySemiContVars(pVQmodel model, int nSC, int *paiSCvars, double *padL, double *padU) {
  return vqi_api_guard([&]() { return modify_sc(model, nSC, paiSCvars, padL, padU); });
}

VQ_API int VQdeleteSemiContVars(pVQmodel model, int nSC, int *paiSCpos) {
  return vqi_api_guard([&]() { return delete_sc(model, nSC, paiSCpos); });
}

VQ_API int VQaddNLPAj(pVQmodel model, int iVar1, int nRows, int *paiRows, double *padAj) {
  return vqi_api_guard([&]() { return add_nlp_aj(model, iVar1, nRows, paiRows, padAj); });
}

VQ_API int VQaddNLPobj(pVQmodel model, int nCols, int *paiCols, double *padColj) {
  return vqi_api_guard([&]() { return add_nlp_obj(model, nCols, paiCols, padColj); });
}

VQ_API int VQdeleteNLPobj(pVQmodel model, int nCols, int *paiCols) {
  return vqi_api_guard([&]() { return delete_nlp_obj(model, nCols, paiCols); });
}

}  // extern "C"
