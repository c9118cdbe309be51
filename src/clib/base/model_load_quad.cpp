// Loading quadratic terms of the objective and the rows, and the storing core
// that the term-adding routine shares: terms are laid out row by row (rows
// ascending, the objective first), grouped inside a row by their first
// column, and repeated column pairs are merged into one term carrying the
// average of their coefficients. Also the invalidation steps that every
// change of quadratic, conic, set and nonlinear data runs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "clib/base/model_nonlinear.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"

int vqi_model_ctx_mark(const Model *m, int which);

// ---- Invalidation steps -----------------------------------------------------

namespace nlchg {

int sol(Model *m, bool basisToo) {
  SolutionRecord *s = m->sol;
  if (!s) return 0;
  s->model_status = VQ_STATUS_LOADED;
  if (basisToo && s->nBasisStatus != VQ_STATUS_UNLOADED) s->nBasisStatus = VQ_STATUS_LOADED;
  if (s->nSolStatus != VQ_STATUS_UNLOADED) s->nSolStatus = VQ_STATUS_UNKNOWN;
  s->nMethod = 0;
  return VQreallocateSolution(m);
}
void mipd(Model *m) {
  if (!vqi_in_mip_solve(m)) VQmipdeleteSolution(&m->mipsol);
}
void mipu(Model *m) {
  if (!vqi_in_mip_solve(m) && m->mipsol) m->mipsol->MIPstatus = VQ_STATUS_UNKNOWN;
}
void pre(Model *m) {
  if (m->pPrepModel || m->pPostStack) VQfreePresolvMemory(m);
}
void freemem(Model *m) {
  VQfreeSolverMemory(m);
  vqi_free_row_aids(m);
}
void nlpfree(Model *m) { VQfreeNLPSolverMemory(m); }
void jac(Model *m) { VQdeleteJacobian(m); }
void cut(Model *m) {
  if (m->cutpool) m->cutsValid = 0;
}
void ana(Model *m) {
  if (vqi_in_mip_solve(m) || vqi_model_ctx_mark(m, 1)) return;
  VQdeleteBlockInfo(&m->blockinfo);
  if (m->iisinfo && !vqi_model_ctx_mark(m, 2)) {
    VQdeleteIISInfo(&m->iisinfo);
    VQdeleteIUSInfo(&m->iusinfo);
  }
}
void loaded(Model *m) {
  if (m->nStatus != VQ_STATUS_UNLOADED) m->nStatus = VQ_STATUS_LOADED;
}
int stale_reset(Model *m) {
  int rc = 0;
  if (m->sol) rc = sol(m);
  mipd(m);
  freemem(m);
  if (m->stats) m->stats->current = 0;
  return rc;
}

}  // namespace nlchg

// ---- Quadratic row sets -------------------------------------------------------

QCRowSet::~QCRowSet() {
  vqi_free(&rowIdx);
  vqi_free(&rowBeg);
  vqi_free(&rowCnt);
  vqi_free(&rows);
  vqi_free(&cols1);
  vqi_free(&cols2);
  vqi_free(&coef);
}

int vqi_qc_check_term(const Model *m, int row, int c1, int c2, double coef) {
  if (row < -1 || row >= m->nCons) return 2052;
  if (c1 < 0 || c1 >= m->nVars || c2 < 0 || c2 >= m->nVars) return 2049;
  if (std::isnan(coef)) return 2025;
  return 0;
}

namespace {

// Groups the n terms of one row by first column (groups in the order their
// column first occurs, input order inside a group) and merges repeated
// pairs: the first receives the average, the others 0. `mark` holds nVars
// entries of -1 and is left so. Returns true when a pair was merged.
bool group_row(int *c1, int *c2, double *coef, int n, std::vector<int> &mark, std::vector<int> &order,
               std::vector<int> &start, std::vector<int> &t1, std::vector<int> &t2, std::vector<double> &tc) {
  int groups = 0;
  order.resize((size_t)n);
  start.resize((size_t)n + 1);
  for (int t = 0; t < n; ++t) {
    int a = c1[t];
    if (mark[a] < 0) {
      mark[a] = groups;
      order[groups] = a;
      start[groups + 1] = 0;
      ++groups;
    }
    start[mark[a] + 1]++;
  }
  bool regroup = groups > 1 && groups < n;
  if (regroup) {
    start[0] = 0;
    for (int g = 0; g < groups; ++g) start[g + 1] += start[g];
    t1.resize((size_t)n);
    t2.resize((size_t)n);
    tc.resize((size_t)n);
    for (int t = 0; t < n; ++t) {
      int p = start[mark[c1[t]]]++;
      t1[p] = c1[t];
      t2[p] = c2[t];
      tc[p] = coef[t];
    }
    memcpy(c1, t1.data(), sizeof(int) * (size_t)n);
    memcpy(c2, t2.data(), sizeof(int) * (size_t)n);
    memcpy(coef, tc.data(), sizeof(double) * (size_t)n);
  }
  for (int g = 0; g < groups; ++g) mark[order[g]] = -1;
  // Repeated pairs inside each group; `mark` now holds the first term of a
  // second column and `start` the number of terms merged into it.
  bool merged = false;
  int s = 0;
  while (s < n) {
    int e = s;
    while (e < n && c1[e] == c1[s]) ++e;
    for (int t = s; t < e; ++t) {
      int b = c2[t];
      if (mark[b] < 0) {
        mark[b] = t;
        start[t] = 1;
      } else {
        coef[mark[b]] += coef[t];
        start[mark[b]]++;
        coef[t] = 0.0;
        start[t] = 0;
        merged = true;
      }
    }
    for (int t = s; t < e; ++t) {
      if (start[t] > 1) coef[t] /= start[t];
      mark[c2[t]] = -1;
    }
    s = e;
  }
  return merged;
}

}  // namespace

int vqi_qc_build_rows(const Model *m, int n, const int *rows, const int *cols1, const int *cols2,
                      const double *coef, QCRowSet *out) {
  // Kept terms per model row, index row + 1.
  std::vector<int> cnt((size_t)m->nCons + 1, 0);
  int kept = 0;
  for (int t = 0; t < n; ++t) {
    if (coef[t] == 0.0) continue;
    cnt[(size_t)rows[t] + 1]++;
    ++kept;
  }
  int nRows = 0;
  for (int r = 0; r <= m->nCons; ++r)
    if (cnt[r]) ++nRows;
  out->nRows = nRows;
  out->nTerms = kept;
  if (kept == 0) return 0;
  if (vqi_new(&out->rowIdx, nRows) || vqi_new(&out->rowBeg, nRows) || vqi_new(&out->rowCnt, nRows) ||
      vqi_new(&out->rows, kept, false) || vqi_new(&out->cols1, kept, false) || vqi_new(&out->cols2, kept, false) ||
      vqi_new(&out->coef, kept, false))
    return 2001;
  // Row positions: cnt becomes the running fill position of each row.
  std::vector<int> qrow((size_t)m->nCons + 1, -1);
  int k = 0, run = 0;
  for (int r = 0; r <= m->nCons; ++r) {
    if (!cnt[r]) continue;
    out->rowIdx[k] = r - 1;
    out->rowBeg[k] = run;
    out->rowCnt[k] = cnt[r];
    qrow[r] = k;
    run += cnt[r];
    ++k;
  }
  std::vector<int> fill(out->rowBeg, out->rowBeg + nRows);
  for (int t = 0; t < n; ++t) {
    if (coef[t] == 0.0) continue;
    int q = qrow[(size_t)rows[t] + 1];
    int p = fill[q]++;
    int a = cols1[t], b = cols2[t];
    out->rows[p] = rows[t];
    out->cols1[p] = a < b ? a : b;
    out->cols2[p] = a < b ? b : a;
    out->coef[p] = coef[t];
  }
  std::vector<int> mark((size_t)m->nVars, -1), order, start, t1, t2;
  std::vector<double> tc;
  bool merged = false;
  for (int q = 0; q < nRows; ++q) {
    int b = out->rowBeg[q];
    if (group_row(out->cols1 + b, out->cols2 + b, out->coef + b, out->rowCnt[q], mark, order, start, t1, t2, tc))
      merged = true;
  }
  if (!merged) return 0;
  // Drop the zero terms row by row, and rows left without terms.
  int w = 0, wq = 0;
  for (int q = 0; q < nRows; ++q) {
    int b = out->rowBeg[q], e = b + out->rowCnt[q];
    int beg = w;
    for (int p = b; p < e; ++p) {
      if (out->coef[p] == 0.0) continue;
      out->rows[w] = out->rows[p];
      out->cols1[w] = out->cols1[p];
      out->cols2[w] = out->cols2[p];
      out->coef[w] = out->coef[p];
      ++w;
    }
    if (w == beg) continue;
    out->rowIdx[wq] = out->rowIdx[q];
    out->rowBeg[wq] = beg;
    out->rowCnt[wq] = w - beg;
    ++wq;
  }
  out->nRows = wq;
  out->nTerms = w;
  return 0;
}

int vqi_qc_count_vars(Model *m) {
  // Sized anew: columns may have been added since the last count.
  int *cnt = nullptr;
  if (vqi_new(&cnt, m->nVarsAlloc > 0 ? m->nVarsAlloc : 1)) return 2001;
  vqi_free(&m->panQCvarCnt);
  m->panQCvarCnt = cnt;
  m->nQCvarCntSize = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
  for (int q = 0; q < m->nQCrows; ++q) {
    int b = m->paiQCrowBeg[q];
    for (int p = b; p < b + m->panQCrowNnz[q]; ++p) {
      m->panQCvarCnt[m->paiQCcols1[p]]++;
      m->panQCvarCnt[m->paiQCcols2[p]]++;
    }
  }
  int v = 0;
  for (int j = 0; j < m->nVars; ++j)
    if (m->panQCvarCnt[j] > 0) ++v;
  m->nNLPvars = v;
  return 0;
}

int vqi_qc_install(Model *m, bool keepOld, const QCRowSet &add, int rowReserve, int termReserve) {
  const int oldRows = keepOld ? m->nQCrows : 0;
  const int64_t nRows = (int64_t)oldRows + add.nRows;
  int64_t oldTerms = 0;
  for (int q = 0; q < oldRows; ++q) oldTerms += m->panQCrowNnz[q];
  const int64_t nTerms = oldTerms + add.nTerms;
  const int64_t rowCap = nRows + rowReserve;
  const int64_t termCap = nTerms + termReserve;
  if (rowCap > 0x1ffffff0 || termCap > 0x7ffffff0) return 2001;
  const int64_t posSize = (int64_t)m->nConsAlloc + 1 > (int64_t)m->nCons + 1 ? (int64_t)m->nConsAlloc + 1
                                                                            : (int64_t)m->nCons + 1;
  const int vcap = m->nVarsAlloc > 0 ? m->nVarsAlloc : 1;
  int *block = nullptr, *pos = nullptr, *tr = nullptr, *t1 = nullptr, *t2 = nullptr;
  double *tc = nullptr, *work = nullptr;
  auto release = [&]() {
    vqi_free(&block);
    vqi_free(&pos);
    vqi_free(&tr);
    vqi_free(&t1);
    vqi_free(&t2);
    vqi_free(&tc);
    vqi_free(&work);
  };
  if (vqi_new(&block, 4 * (rowCap > 0 ? rowCap : 1)) || vqi_new(&pos, posSize) ||
      vqi_new(&tr, termCap > 0 ? termCap : 1, false) || vqi_new(&t1, termCap > 0 ? termCap : 1, false) ||
      vqi_new(&t2, termCap > 0 ? termCap : 1, false) || vqi_new(&tc, termCap > 0 ? termCap : 1, false) ||
      vqi_new(&work, 2 * (int64_t)vcap)) {
    release();
    return 2001;
  }
  int *nnz = block, *idx = block + rowCap, *beg = block + 2 * rowCap;
  // Merge the old and the new rows by model row; both are ascending and a
  // model row is never in both.
  int a = 0, b = 0, q = 0, w = 0;
  while (a < oldRows || b < add.nRows) {
    bool takeOld = b >= add.nRows || (a < oldRows && m->paiQCrowIdx[a] < add.rowIdx[b]);
    int r, n;
    const int *sr, *s1, *s2;
    const double *sc;
    if (takeOld) {
      r = m->paiQCrowIdx[a];
      n = m->panQCrowNnz[a];
      int s = m->paiQCrowBeg[a];
      sr = m->paiQCrows + s;
      s1 = m->paiQCcols1 + s;
      s2 = m->paiQCcols2 + s;
      sc = m->padQCcoef + s;
      ++a;
    } else {
      r = add.rowIdx[b];
      n = add.rowCnt[b];
      int s = add.rowBeg[b];
      sr = add.rows + s;
      s1 = add.cols1 + s;
      s2 = add.cols2 + s;
      sc = add.coef + s;
      ++b;
    }
    if (n <= 0) continue;  // rows emptied by a deletion
    idx[q] = r;
    beg[q] = w;
    nnz[q] = n;
    pos[r + 1] = q + 1;
    if (n) {
      memcpy(tr + w, sr, sizeof(int) * (size_t)n);
      memcpy(t1 + w, s1, sizeof(int) * (size_t)n);
      memcpy(t2 + w, s2, sizeof(int) * (size_t)n);
      memcpy(tc + w, sc, sizeof(double) * (size_t)n);
    }
    w += n;
    ++q;
  }
  vqi_free_qc_data(m);
  m->panQCrowNnz = nnz;
  m->paiQCrowIdx = idx;
  m->paiQCrowBeg = beg;
  m->nQCrowsAlloc = (int)rowCap;
  m->paiQCrowPos = pos;
  m->nQCrowPosSize = (int)posSize;
  m->paiQCrows = tr;
  m->paiQCcols1 = t1;
  m->paiQCcols2 = t2;
  m->padQCcoef = tc;
  m->nQCnnzAlloc = (int)termCap;
  m->padQCwork = work;
  m->nQCrows = m->nQCrowsCopy = q;
  m->nQCnnz = m->nQCnnzCopy = w;
  m->qcCompressDue = 0;
  m->nQCSearchPos = 0;
  if (q == 0) {
    // Nothing left: no quadratic store at all.
    vqi_free_qc_data(m);
    m->nQCrowsAlloc = m->nQCrowPosSize = 0;
    m->nNLPvars = 0;
    return 0;
  }
  return vqi_qc_count_vars(m);
}

int VQloadQCData2(Model *m, int n, const int *rows, const int *cols1, const int *cols2, const double *coef) {
  if (n == 0) return 0;
  if (!m) return 2010;
  if (m->nConeNnz > 0) return 2030;
  if (!rows || !cols1 || !cols2 || !coef) return 2010;
  if (n < 0) return 2012;
  // Every term is checked before the model changes.
  bool eqRow = false;
  for (int t = 0; t < n; ++t) {
    int rc = vqi_qc_check_term(m, rows[t], cols1[t], cols2[t], coef[t]);
    if (rc) return rc;
    if (coef[t] != 0.0 && rows[t] >= 0 && m->pszConTypes[rows[t]] == 'E') eqRow = true;
  }
  QCRowSet set;
  int rc = vqi_qc_build_rows(m, n, rows, cols1, cols2, coef, &set);
  if (!rc) rc = vqi_qc_install(m, false, set, 0, 0);
  if (rc) return rc;
  VQfreeNLPSolverMemory(m);
  VQsetModelIntParameter(m, VQ_IPARAM_NLP_CONVEX, eqRow ? 0 : 1);
  nlchg::stale_reset(m);
  return VQI_LoadQCPStats(m);
}

extern "C" VQ_API int VQloadQCData(pVQmodel model, int QCnonzeros, int *QCrowndx, int *QCcolndx1, int *QCcolndx2,
                                   double *QCcoef) {
  if (QCnonzeros == 0) return 0;
  if (!model || !QCrowndx || !QCcolndx1 || !QCcolndx2 || !QCcoef) return 2010;
  return vqi_api_guard([&]() -> int {
    int lin = 0;
    if (VQgetModelIntParameter(model, VQ_IPARAM_NLP_LINEARZ, &lin) == 0 && lin >= 2)
      return VQlinearizedQCData(model, QCnonzeros, QCrowndx, QCcolndx1, QCcolndx2, QCcoef);
    return VQloadQCData2(model, QCnonzeros, QCrowndx, QCcolndx1, QCcolndx2, QCcoef);
  });
}
