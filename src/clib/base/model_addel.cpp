// Adding and deleting constraints and variables: every structure indexed by
// rows or columns (names, matrix, quadratic, set, semicontinuous and
// nonlinear data, stored basis, solution records) is kept consistent. Input
// is checked completely before anything is written; deletions compact every
// structure through one old-to-new index map.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"

int vqi_model_ctx_mark(const Model *m, int which);

namespace {

bool in_mip(const Model *m) { return vqi_in_mip_solve(m) != 0; }

void stat(Model *m) {
  if (m->stats && !vqi_model_in_internal_use(m)) m->stats->current = 0;
}

void ana(Model *m) {
  if (in_mip(m) || vqi_model_ctx_mark(m, 1)) return;
  VQdeleteBlockInfo(&m->blockinfo);
  if (!vqi_model_ctx_mark(m, 2)) {
    VQdeleteIISInfo(&m->iisinfo);
    VQdeleteIUSInfo(&m->iusinfo);
  }
}

void drop_lmats(Model *m) {
  lmat_destroy(&m->pQmat);
  lmat_destroy(&m->pNLPmat1);
  lmat_destroy(&m->pNLPmat2);
}

// Appends k names to a packed buffer holding `n` names.
int append_names(char **buf, int **off, int *cap, int n, int capRows, int k, char *const *names) {
  int64_t T = 0;
  if (names)
    for (int j = 0; j < k; ++j) T += (int64_t)strlen(names[j]) + 1;
  else
    T = k;
  if (!*off && !*buf && !names) return 0;  // the model keeps no names
  if (!*off && vqi_new(off, (int64_t)capRows + 1)) return 2001;
  int64_t used = (n > 0 && *buf) ? (int64_t)(*off)[n - 1] + (int64_t)strlen(*buf + (*off)[n - 1]) + 1 : 0;
  int64_t need = used + T + 1;
  if (need > 0x7ffffff0) return 2001;
  if (!*buf) {
    // Rows without names get empty names.
    if (vqi_new(buf, need + n + 1)) return 2001;
    for (int i = 0; i < n; ++i) (*off)[i] = i;
    used = n;
    *cap = (int)(need + n);
  } else if (need >= *cap) {
    if (vqi_grow(buf, (int64_t)*cap + 1, need + 1)) return 2001;
    *cap = (int)need;
  }
  int64_t p = used;
  for (int j = 0; j < k; ++j) {
    const char *nm = names ? names[j] : "";
    size_t l = strlen(nm) + 1;
    (*off)[n + j] = (int)p;
    memcpy(*buf + p, nm, l);
    p += (int64_t)l;
  }
  return 0;
}

int ensure_colwork(Model *m) {
  int64_t need = 3 * (int64_t)m->nVars + 3;
  if (m->paiColWork && m->nColWorkAlloc >= need) return 0;
  vqi_free(&m->paiColWork);
  if (vqi_new(&m->paiColWork, need)) return 2001;
  m->nColWorkAlloc = (int)need;
  return 0;
}

int add_constraints(Model *m, int k, const char *types, char *const *names, const int *beg, const double *vals,
                    const int *cols, const double *rhs) {
  if (!m) return 2010;
  if (k < 1) return k < 0 ? 2012 : 0;
  const int mOld = m->nCons, n = m->nVars;
  // Check everything first.
  for (int j = 0; types && j < k; ++j)
    if (types[j] != 'E' && types[j] != 'G' && types[j] != 'L' && types[j] != 'N') return 2004;
  for (int j = 0; names && j < k; ++j)
    if (!names[j]) return 2010;
  if (vqi_has_nonfinite(rhs, k)) return 2025;
  int rc = 0;
  if (beg) {
    if (!vals || !cols) return 2010;
    if (beg[0] < 0) return 2012;
    for (int j = 0; j < k; ++j)
      if (beg[j + 1] < beg[j]) return 2012;
    if (vqi_has_nonfinite(vals + beg[0], beg[k] - beg[0])) return 2025;
    if ((rc = ensure_colwork(m))) return rc;
    int *seen = m->paiColWork + n;  // second third: last row that used a column, plus 1
    for (int j = 0; j < k && !rc; ++j) {
      for (int e = beg[j]; e < beg[j + 1]; ++e) {
        int c = cols[e];
        if (c < 0 || c >= n) {
          rc = 2012;
          break;
        }
        if (seen[c] == j + 1) {
          rc = 2032;
          break;
        }
        seen[c] = j + 1;
      }
    }
    for (int e = beg[0]; e < beg[k]; ++e)
      if (cols[e] >= 0 && cols[e] < n) seen[cols[e]] = 0;
    if (rc) return rc;
  }
  // Room for rows, names and entries.
  if ((int64_t)mOld + k > m->nConsAlloc && (rc = vqi_set_prob_alloc_sizes(m, -1, mOld + k + 100, -1, -1, -1, -1)))
    return rc;
  if ((rc = append_names(&m->pszConNameBuf, &m->paiConNameOff, &m->nConNameBufLen, mOld, m->nConsAlloc, k, names)))
    return rc;
  if (beg) {
    int *cnt = m->paiColWork;
    for (int e = beg[0]; e < beg[k]; ++e) cnt[cols[e]]++;
    rc = vqi_add_empty_spaces_acolumns(m, cnt);
    if (rc) {
      for (int e = beg[0]; e < beg[k]; ++e) cnt[cols[e]] = 0;
      return rc;
    }
    for (int e = beg[0]; e < beg[k]; ++e) cnt[cols[e]] = 0;
    for (int j = 0; j < k; ++j) {
      for (int e = beg[j]; e < beg[j + 1]; ++e) {
        int c = cols[e];
        int slot = m->paiAcols[c] + m->panAcols[c]++;
        m->paiArows[slot] = mOld + j;
        m->padAcoef[slot] = vals[e];
      }
    }
    m->nAnnz += beg[k] - beg[0];
  }
  for (int j = 0; j < k; ++j) {
    int i = mOld + j;
    m->padB[i] = rhs ? rhs[j] : 0.0;
    if (m->padR) m->padR[i] = 0.0;
    m->pszConTypes[i] = types ? types[j] : 'E';
    if (m->paiQCrowPos) m->paiQCrowPos[i + 1] = 0;
    if (m->panNLProwCnt) m->panNLProwCnt[i] = 0;
  }
  m->nStatus = VQ_STATUS_LOADED;
  m->nCons = mOld + k;
  vqi_free_row_aids(m);
  vqi_free_con_hash(m);
  VQdeleteJacobian(m);
  drop_lmats(m);
  if (SolutionRecord *s = m->sol) {
    if ((rc = VQreallocateSolution(m))) return rc;
    s = m->sol;
    s->model_status = VQ_STATUS_LOADED;
    if (s->nBasisStatus == VQ_STATUS_BASIC_OPTIMAL || s->nBasisStatus == VQ_STATUS_LOADED) {
      s->nBasisStatus = VQ_STATUS_LOADED;
      for (int i = mOld; i < m->nCons; ++i) s->panRowBasis[i] = i;
    }
    if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_UNKNOWN;
    s->nMethod = 0;
  }
  if (!in_mip(m)) VQmipdeleteSolution(&m->mipsol);
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
  VQfreeSolverMemory(m);
  ana(m);
  m->cutsValid = 0;
  stat(m);
  return 0;
}

int add_variables(Model *m, int k, const char *types, char *const *names, const int *beg, const int *lens,
                  const double *vals, const int *rows, const double *c, const double *l, const double *u) {
  if (!m) return 2010;
  if (k < 1) return k < 0 ? 2012 : 0;
  const int n = m->nVars, nr = m->nCons;
  // Check everything first, the row indices included.
  for (int j = 0; types && j < k; ++j)
    if (types[j] != 'C' && types[j] != 'I' && types[j] != 'B') return 2024;
  for (int j = 0; names && j < k; ++j)
    if (!names[j]) return 2010;
  if (vqi_has_nonfinite(c, k) || vqi_has_nan(l, k) || vqi_has_nan(u, k)) return 2025;
  int64_t z = 0;
  if (beg) {
    if (!vals || !rows) return 2010;
    for (int j = 0; j < k; ++j) {
      int len = lens ? lens[j] : beg[j + 1] - beg[j];
      if (len < 0 || beg[j] < 0) return 2012;
      for (int e = beg[j]; e < beg[j] + len; ++e) {
        if (rows[e] < 0 || rows[e] >= nr) return 2012;
        if (!std::isfinite(vals[e])) return 2025;
      }
      z += len;
    }
    // A row listed twice in one new column is refused.
    std::vector<int> mark((size_t)nr + 1, 0);
    for (int j = 0; j < k; ++j) {
      int len = lens ? lens[j] : beg[j + 1] - beg[j];
      for (int e = beg[j]; e < beg[j] + len; ++e) {
        if (mark[rows[e]] == j + 1) return 2032;
        mark[rows[e]] = j + 1;
      }
    }
  }
  if (z > 0x7ffffff0) return 2001;
  int rc = 0;
  if ((int64_t)n + k > m->nVarsAlloc && (rc = vqi_set_prob_alloc_sizes(m, n + k + 100, -1, -1, -1, -1, -1)))
    return rc;
  int64_t need = (n > 0 ? m->paiAcols[n] : 0) + z;
  if (m->nAnnzAlloc == 0 || need > m->nAnnzAlloc) {
    int64_t cap = std::max<int64_t>(z, 1000) + std::max<int64_t>(m->nAnnzAlloc, need) + 100;
    if (cap > 0x7ffffff0) return 2001;
    if ((rc = vqi_set_prob_alloc_sizes(m, -1, -1, -1, (int)cap, -1, -1))) return rc;
  }
  if (!m->pszVarTypes && types) {
    if (vqi_new(&m->pszVarTypes, m->nVarsAlloc)) return 2001;
    memset(m->pszVarTypes, 'C', (size_t)m->nVarsAlloc);
  }
  if ((rc = append_names(&m->pszVarNameBuf, &m->paiVarNameOff, &m->nVarNameBufLen, n, m->nVarsAlloc, k, names)))
    return rc;
  if (m->paiSCpos && !m->scGuard && m->nSC > 0 && (rc = vqi_grow(&m->paiSCpos, n, (int64_t)n + k))) return rc;
  for (int j = 0; j < k; ++j) {
    int col = n + j;
    if (m->paiNLPobjPos) m->paiNLPobjPos[col] = 0;
    if (m->panNLPcols && m->paiNLPcols) {
      m->panNLPcols[col] = 0;
      m->paiNLPcols[col + 1] = m->paiNLPcols[col];
    }
    if (m->pachConeMark) m->pachConeMark[col] = 0;
    m->padC[col] = c ? c[j] : 0.0;
    m->padL[col] = l ? vqi_clamp_lb(l[j]) : 0.0;
    m->padU[col] = u ? vqi_clamp_ub(u[j]) : 1e30;
    if (m->pszVarTypes) m->pszVarTypes[col] = types ? types[j] : 'C';
    if (m->paiVarPriorities) m->paiVarPriorities[col] = 0;
    int len = beg ? (lens ? lens[j] : beg[j + 1] - beg[j]) : 0;
    int start = m->paiAcols[col];
    if (len > 0) {
      memcpy(m->paiArows + start, rows + beg[j], sizeof(int) * (size_t)len);
      memcpy(m->padAcoef + start, vals + beg[j], sizeof(double) * (size_t)len);
    }
    m->paiAcols[col + 1] = start + len;
    m->panAcols[col] = len;
    m->nAnnz += len;
  }
  m->colsSorted = 0;
  m->nVars = n + k;
  m->nStatus = VQ_STATUS_LOADED;
  if (m->sol) {
    m->sol->model_status = VQ_STATUS_LOADED;
    if ((rc = VQreallocateSolution(m))) return rc;
  }
  if (!in_mip(m)) {
    if (m->mipsol && (rc = VQmipreallocateSolution(m))) return rc;
    vqi_free(&m->padMIPStart);
    vqi_free(&m->paiPartialMIPStart);
    vqi_free(&m->padPartialMIPStart);
    vqi_free(&m->padPartialMIPStart2);
    m->nPartialMIPStart = 0;
    vqi_free(&m->paiPartialStart);
    vqi_free(&m->padPartialStart);
    m->nPartialStart = 0;
  }
  if (m->gopsol && (rc = VQgopreallocateSolution(m))) return rc;
  vqi_free(&m->padPrimalStart);
  drop_lmats(m);
  if (SolutionRecord *s = m->sol) {
    if (s->nBasisStatus == VQ_STATUS_BASIC_OPTIMAL || s->nBasisStatus == VQ_STATUS_LOADED) {
      s->nBasisStatus = VQ_STATUS_LOADED;
      for (int col = n; col < m->nVars; ++col) s->panColBasis[col] = vqi_entering_status(m->padL[col], m->padU[col]);
    }
    if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_UNKNOWN;
    if (s->model_status != VQ_STATUS_UNLOADED) s->model_status = VQ_STATUS_UNKNOWN;
  }
  m->nQCconic = 0;
  vqi_free_var_hash(m);
  vqi_free_row_aids(m);
  VQdeleteJacobian(m);
  if (!in_mip(m)) VQmipdeleteSolution(&m->mipsol);
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
  VQfreeSolverMemory(m);
  VQdeleteBlockInfo(&m->blockinfo);
  m->cutsValid = 0;
  stat(m);
  return 0;
}

// Compacts packed names through a keep map (new index or -1).
void compact_names(char *buf, int *off, int n, const std::vector<int> &map) {
  if (!buf || !off) return;
  int64_t p = 0;
  for (int i = 0; i < n; ++i) {
    if (map[i] < 0) continue;
    const char *src = buf + off[i];
    size_t l = strlen(src) + 1;
    memmove(buf + p, src, l);
    off[map[i]] = (int)p;
    p += (int64_t)l;
  }
}

int delete_constraints(Model *m, int d, const int *rows) {
  if (!m) return 2010;
  if (d < 0) return 2012;
  if (d == 0) return 0;
  if (!rows) return 2010;
  const int nr = m->nCons;
  for (int k = 0; k < d; ++k)
    if (rows[k] < 0 || rows[k] >= nr) return 2012;
  std::vector<int> map((size_t)nr, 0);
  for (int k = 0; k < d; ++k) {
    if (rows[k] < 0 || rows[k] >= nr) return 2012;
    if (map[rows[k]]) return 2032;
    map[rows[k]] = 1;
  }
  bool nonbasicGone = false;
  if (m->sol && m->sol->panRowBasis)
    for (int k = 0; k < d; ++k)
      if (rows[k] < m->sol->nRowCap && m->sol->panRowBasis[rows[k]] < 0) nonbasicGone = true;
  int nn = 0;
  for (int i = 0; i < nr; ++i) map[i] = map[i] ? -1 : nn++;
  for (int i = 0; i < nr; ++i) {
    if (map[i] < 0 || map[i] == i) continue;
    m->padB[map[i]] = m->padB[i];
    m->pszConTypes[map[i]] = m->pszConTypes[i];
    if (m->padR) m->padR[map[i]] = m->padR[i];
    if (m->panNLProwCnt) m->panNLProwCnt[map[i]] = m->panNLProwCnt[i];
  }
  compact_names(m->pszConNameBuf, m->paiConNameOff, nr, map);
  // Quadratic store.
  if (m->nQCnnz > 0) {
    int kr = 0, kt = 0;
    for (int q = 0; q < m->nQCrows; ++q) {
      int r = m->paiQCrowIdx[q];
      if (r >= 0) m->paiQCrowPos[r + 1] = 0;
      if (r >= 0 && map[r] < 0) continue;
      int nr2 = r < 0 ? -1 : map[r];
      int b0 = m->paiQCrowBeg[q], cnt = m->panQCrowNnz[q];
      for (int t = 0; t < cnt; ++t) {
        m->paiQCrows[kt + t] = nr2;
        m->paiQCcols1[kt + t] = m->paiQCcols1[b0 + t];
        m->paiQCcols2[kt + t] = m->paiQCcols2[b0 + t];
        m->padQCcoef[kt + t] = m->padQCcoef[b0 + t];
      }
      m->paiQCrowIdx[kr] = nr2;
      m->paiQCrowBeg[kr] = kt;
      m->panQCrowNnz[kr] = cnt;
      m->paiQCrowPos[nr2 + 1] = kr + 1;
      kt += cnt;
      ++kr;
    }
    m->nQCrows = kr;
    m->nQCnnz = kt;
    if (kt == 0) vqi_free_qc_data(m);
  }
  // Matrix: entries of deleted rows leave; freed slots stay with the column.
  int64_t kept = 0;
  int nlpKept = 0;
  for (int j = 0; j < m->nVars; ++j) {
    int b = m->paiAcols[j], len = m->panAcols[j], w = 0;
    bool nlp = m->panNLPcols && m->paiNLPcols && m->panNLPcols[j] > 0;
    std::vector<int> newPos;
    if (nlp) newPos.assign((size_t)len, -1);
    for (int p = 0; p < len; ++p) {
      int r = map[m->paiArows[b + p]];
      if (r < 0) continue;
      if (nlp) newPos[p] = w;
      m->paiArows[b + w] = r;
      m->padAcoef[b + w] = m->padAcoef[b + p];
      ++w;
    }
    m->panAcols[j] = w;
    kept += w;
    if (nlp) {
      int *pos = m->paiNLProws + m->paiNLPcols[j], c2 = 0;
      for (int q = 0; q < m->panNLPcols[j]; ++q)
        if (newPos[pos[q]] >= 0) pos[c2++] = newPos[pos[q]];
      m->panNLPcols[j] = c2;
      nlpKept += c2;
    }
  }
  m->nAnnz = (int)kept;
  if (m->panNLPcols) m->nNLPnnz = nlpKept;
  m->nCons = nn;
  VQfreeSolverMemory(m);
  if (SolutionRecord *s = m->sol) {
    if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_UNKNOWN;
    s->nMethod = 0;
    if (s->nBasisStatus == VQ_STATUS_BASIC_OPTIMAL || s->nBasisStatus == VQ_STATUS_LOADED) {
      if (nonbasicGone) {
        s->nBasisStatus = VQ_STATUS_UNLOADED;
        s->nIpmStatus = VQ_STATUS_UNLOADED;
      } else {
        s->nBasisStatus = VQ_STATUS_LOADED;
        for (int i = 0; i < nr && i < s->nRowCap; ++i)
          if (map[i] >= 0) s->panRowBasis[map[i]] = s->panRowBasis[i];
      }
    }
    VQreallocateSolution(m);
  }
  drop_lmats(m);
  if (!in_mip(m) && m->mipsol && (m->mipsol->MIPstatus == 1 || m->mipsol->MIPstatus == 2))
    m->mipsol->MIPstatus = VQ_STATUS_FEASIBLE;
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
  vqi_free_row_aids(m);
  vqi_free_con_hash(m);
  VQdeleteJacobian(m);
  ana(m);
  m->cutsValid = 0;
  stat(m);
  return 0;
}

// True when deleting columns (map entry -1) takes a member that defines a
// cone of this type: the first of a quadratic cone, the first or second of
// a rotated one, the second and third of an exponential one, the first and
// second of a power cone.
bool cone_loses_head(char type, const int *members, int cnt, const int *map) {
  auto gone = [&](int t) { return t < cnt && map[members[t]] < 0; };
  switch (type) {
    case 'Q':
      return gone(0);
    case 'R':
      return gone(0) || gone(1);
    case 'E':
      return gone(1) && gone(2);
    case 'P':
      return gone(0) && gone(1);
    default:
      return false;
  }
}

// Semidefinite blocks and all-different constraints follow the renumbered
// columns: entries of deleted columns become empty, deleted members leave
// their constraint, and a constraint left without members goes.
void renumber_posd_and_alldiff(Model *m, const int *map) {
  for (int k = 0; k < m->nPOSD; ++k) {
    POSDBlock &b = m->pPOSDBlocks[k];
    int entries = 0;
    for (int t = 0; t < b.nTri; ++t) {
      int &v = b.paiTriVar[t];
      if (v >= 0) v = map[v];
      if (v >= 0) ++entries;
    }
    b.nEntries = entries;
  }
  int kept = 0;
  for (int k = 0; k < m->nALLDIFF; ++k) {
    ALLDIFFCon c = m->pALLDIFFCons[k];
    int n = 0;
    for (int t = 0; t < c.n; ++t)
      if (map[c.paiVars[t]] >= 0) c.paiVars[n++] = map[c.paiVars[t]];
    c.n = n;
    if (n == 0) {
      free(c.paiVars);
      continue;
    }
    m->pALLDIFFCons[kept++] = c;
  }
  for (int k = kept; k < m->nALLDIFF; ++k) m->pALLDIFFCons[k] = ALLDIFFCon{};
  m->nALLDIFF = kept;
}

int delete_variables(Model *m, int d, const int *cols) {
  if (!m) return 2010;
  if (d < 0) return 2012;
  if (d > 0 && !cols) return 2010;
  // An index outside the model refuses the whole call, as for rows; a
  // repeated index is deleted once.
  for (int k = 0; k < d; ++k)
    if (cols[k] < 0 || cols[k] >= m->nVars) return 2012;
  if (!m->paiAcols) return 0;  // nothing loaded: no column to delete
  const int n = m->nVars;
  std::vector<int> map((size_t)n, 0);
  int count = 0;
  for (int k = 0; k < d; ++k) {
    int j = cols[k];
    if (j < 0 || j >= n || map[j]) continue;  // invalid and repeated indices are ignored
    bool nonlinear = (m->panNLPcols && m->panNLPcols[j] > 0) || (m->paiNLPobjPos && m->paiNLPobjPos[j]);
    if (nonlinear && m->nInstrLoaded) continue;  // nonlinear variables of an instruction list stay
    if (nonlinear) m->nNLPvars--;
    map[j] = 1;
    ++count;
  }
  bool basicGone = false;
  if (m->sol && m->sol->panColBasis)
    for (int j = 0; j < n; ++j)
      if (map[j] && j < m->sol->nColCap && m->sol->panColBasis[j] >= 0) basicGone = true;
  std::vector<int> goneCones;
  int nn = 0;
  for (int j = 0; j < n; ++j) map[j] = map[j] ? -1 : nn++;
  // Column data and the matrix, repacked without spare slots.
  int64_t w = 0;
  int nlpW = 0;
  for (int j = 0; j < n; ++j) {
    int t = map[j];
    int b = m->paiAcols[j], len = m->panAcols[j];
    if (t < 0) continue;
    m->padC[t] = m->padC[j];
    m->padL[t] = m->padL[j];
    m->padU[t] = m->padU[j];
    if (m->pszVarTypes) m->pszVarTypes[t] = m->pszVarTypes[j];
    if (m->paiVarPriorities) m->paiVarPriorities[t] = m->paiVarPriorities[j];
    if (m->pachConeMark) m->pachConeMark[t] = m->pachConeMark[j];
    memmove(m->paiArows + w, m->paiArows + b, sizeof(int) * (size_t)len);
    memmove(m->padAcoef + w, m->padAcoef + b, sizeof(double) * (size_t)len);
    m->paiAcols[t] = (int)w;
    m->panAcols[t] = len;
    if (m->panNLPcols && m->paiNLPcols) {
      int nb = m->paiNLPcols[j], cnt = m->panNLPcols[j];
      memmove(m->paiNLProws + nlpW, m->paiNLProws + nb, sizeof(int) * (size_t)cnt);
      m->paiNLPcols[t] = nlpW;
      m->panNLPcols[t] = cnt;
      nlpW += cnt;
    }
    w += len;
  }
  m->paiAcols[nn] = (int)w;
  m->nAnnz = (int)w;
  if (m->panNLPcols && m->paiNLPcols) {
    m->paiNLPcols[nn] = nlpW;
    m->nNLPnnz = nlpW;
  }
  if (m->paiNLPobj) {
    int c2 = 0;
    for (int q = 0; q < m->nNLPobj; ++q)
      if (map[m->paiNLPobj[q]] >= 0) m->paiNLPobj[c2++] = map[m->paiNLPobj[q]];
    m->nNLPobj = c2;
    if (m->paiNLPobjPos) {
      memset(m->paiNLPobjPos, 0, sizeof(int) * (size_t)n);
      for (int q = 0; q < c2; ++q) m->paiNLPobjPos[m->paiNLPobj[q]] = q + 1;
    }
  }
  compact_names(m->pszVarNameBuf, m->paiVarNameOff, n, map);
  // Quadratic terms keep both columns or go.
  if (m->nQCnnz > 0) {
    int kr = 0, kt = 0;
    for (int q = 0; q < m->nQCrows; ++q) {
      int r = m->paiQCrowIdx[q], b0 = m->paiQCrowBeg[q], start = kt;
      m->paiQCrowPos[r + 1] = 0;
      for (int t = 0; t < m->panQCrowNnz[q]; ++t) {
        int c1 = map[m->paiQCcols1[b0 + t]], c2 = map[m->paiQCcols2[b0 + t]];
        if (c1 < 0 || c2 < 0) continue;
        m->paiQCrows[kt] = r;
        m->paiQCcols1[kt] = c1;
        m->paiQCcols2[kt] = c2;
        m->padQCcoef[kt++] = m->padQCcoef[b0 + t];
      }
      if (kt == start) continue;
      m->paiQCrowIdx[kr] = r;
      m->paiQCrowBeg[kr] = start;
      m->panQCrowNnz[kr] = kt - start;
      m->paiQCrowPos[r + 1] = kr + 1;
      ++kr;
    }
    m->nQCrows = kr;
    m->nQCnnz = kt;
    m->nQCconic = 0;
    if (kt == 0) vqi_free_qc_data(m);
  } else if (m->nCones > 0) {
    // Cone members: deleted ones leave their cone, the rest are renumbered.
    // A cone that loses a member its type is defined by goes as a whole.
    int kt = 0;
    for (int q = 0; q < m->nCones; ++q) {
      int b0 = m->paiConebegcone[q], cnt = m->paiConeSize ? m->paiConeSize[q] : m->paiConebegcone[q + 1] - b0;
      if (cone_loses_head(m->pszConeTypes[q], m->paiConecols + b0, cnt, map.data())) goneCones.push_back(q);
      m->paiConebegcone[q] = kt;
      int kept = 0;
      for (int t = 0; t < cnt; ++t)
        if (map[m->paiConecols[b0 + t]] >= 0) m->paiConecols[kt + kept++] = map[m->paiConecols[b0 + t]];
      if (m->paiConeSize) m->paiConeSize[q] = kept;
      kt += kept;
    }
    m->paiConebegcone[m->nCones] = kt;
    m->nConeNnz = kt;
    if (m->pachConeMark) {
      memset(m->pachConeMark, 0, (size_t)nn);
      for (int t = 0; t < kt; ++t) m->pachConeMark[m->paiConecols[t]] = 1;
    }
  }
  renumber_posd_and_alldiff(m, map.data());
  // Semicontinuous list.
  if (m->nSC > 0 && !m->scGuard) {
    int c2 = 0;
    for (int q = 0; q < m->nSC; ++q) {
      int t = map[m->paiSCvars[q]];
      if (t < 0) continue;
      m->paiSCvars[c2] = t;
      m->padSCl[c2++] = m->padSCl[q];
    }
    m->nSC = c2;
    memset(m->paiSCpos, 0, sizeof(int) * (size_t)n);
    for (int q = 0; q < c2; ++q) m->paiSCpos[m->paiSCvars[q]] = q + 1;
  }
  // Sets: surviving members repacked; sets too small for their type dropped.
  if (m->nSETS > 0 && !m->setsGuard) {
    int ks = 0, kt = 0;
    for (int s = 0; s < m->nSETS; ++s) {
      int b0 = m->paiSETSbegcol[s], cnt = m->paiSETSbegcol[s + 1] - b0, start = kt;
      for (int t = 0; t < cnt; ++t)
        if (map[m->paiSETScols[b0 + t]] >= 0) m->paiSETScols[kt++] = map[m->paiSETScols[b0 + t]];
      int kept = kt - start, type = m->pszSETStype[s];
      bool drop = cnt == 0 || (type == 2 && kept < 3) || (type == 1 && kept < 2) || ((type == 3 || type == 4) && kept == 0);
      if (drop) {
        kt = start;
        continue;
      }
      m->pszSETStype[ks] = m->pszSETStype[s];
      if (m->paiCARDnum) m->paiCARDnum[ks] = m->paiCARDnum[s];
      if (m->paiSETSoff) m->paiSETSoff[ks] = m->paiSETSoff[s];
      m->paiSETSbegcol[ks] = start;
      if (m->panSETScnt) m->panSETScnt[ks] = kept;
      ++ks;
    }
    m->paiSETSbegcol[ks] = kt;
    m->nSETS = ks;
    m->nSETSnnz = kt;
  }
  m->nVars = nn;
  if (!goneCones.empty()) {
    const int rc = VQdeleteCones(m, (int)goneCones.size(), goneCones.data());
    if (rc == 2001) return rc;
  }
  VQfreeSolverMemory(m);
  m->nStatus = VQ_STATUS_LOADED;
  if (SolutionRecord *s = m->sol) {
    if (s->model_status != VQ_STATUS_UNLOADED) s->model_status = VQ_STATUS_UNKNOWN;
    if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_UNKNOWN;
    s->nMethod = 0;
    if (s->nBasisStatus == VQ_STATUS_BASIC_OPTIMAL || s->nBasisStatus == VQ_STATUS_LOADED) {
      if (basicGone) {
        s->nBasisStatus = VQ_STATUS_UNLOADED;
        s->nIpmStatus = VQ_STATUS_UNLOADED;
      } else {
        s->nBasisStatus = VQ_STATUS_LOADED;
        for (int j = 0; j < n && j < s->nColCap; ++j)
          if (map[j] >= 0) s->panColBasis[map[j]] = s->panColBasis[j];
      }
    }
    VQreallocateSolution(m);
  }
  if (count > 0) {
    vqi_free(&m->padPrimalStart);
    drop_lmats(m);
    if (!in_mip(m)) {
      VQmipdeleteSolution(&m->mipsol);
      vqi_free(&m->padMIPStart);
      vqi_free(&m->paiPartialMIPStart);
      vqi_free(&m->padPartialMIPStart);
      vqi_free(&m->padPartialMIPStart2);
      m->nPartialMIPStart = 0;
      vqi_free(&m->paiPartialStart);
      vqi_free(&m->padPartialStart);
      m->nPartialStart = 0;
    }
  }
  vqi_free_row_aids(m);
  vqi_free_var_hash(m);
  VQdeleteJacobian(m);
  VQdeleteBlockInfo(&m->blockinfo);
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
  m->cutsValid = 0;
  stat(m);
  return 0;
}

}  // namespace

extern "C" {

VQ_API int VQaddConstraints(pVQmodel model, int nNumaddcons, char *pszConTypes, char **paszConNames,
                            int *paiArows, double *padAcoef, int *paiAcols, double *padB) {
  return vqi_api_guard(
      [&]() { return add_constraints(model, nNumaddcons, pszConTypes, paszConNames, paiArows, padAcoef, paiAcols, padB); });
}

VQ_API int VQaddVariables(pVQmodel model, int nNumaddvars, char *pszVarTypes, char **paszVarNames, int *paiAcols,
                          int *panAcols, double *padAcoef, int *paiArows, double *padC, double *padL, double *padU) {
  return vqi_api_guard([&]() {
    return add_variables(model, nNumaddvars, pszVarTypes, paszVarNames, paiAcols, panAcols, padAcoef, paiArows, padC,
                         padL, padU);
  });
}

VQ_API int VQdeleteConstraints(pVQmodel model, int nCons, int *paiCons) {
  return vqi_api_guard([&]() { return delete_constraints(model, nCons, paiCons); });
}

VQ_API int VQdeleteVariables(pVQmodel model, int nVars, int *paiVars) {
  return vqi_api_guard([&]() { return delete_variables(model, nVars, paiVars); });
}

}  // extern "C"
