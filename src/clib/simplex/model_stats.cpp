// Statistics loaders of a model: one linear pass over columns, rows and the
// matrix for the base figures, counting sorts for the nonzero rankings, and
// small per-kind loaders for integer, set, semicontinuous, quadratic,
// nonlinear, semidefinite and all-different data. Reports go to the model's
// log callback.
#include "clib/simplex/model_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"

namespace {

double tic() { return (double)clock() / 1000000.0; }

void mlog(Model *m, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void mlog(Model *m, const char *fmt, ...) {
  if (!m->logFunc) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  m->logFunc(m, buf, m->logData);
}

// Largest and smallest nonzero magnitude below 1e30; both 1e-100 (or `none`)
// when there is none.
void range_of(const double *v, int n, double *mx, double *mn, double none) {
  double hi = 0, lo = 1e30;
  bool any = false;
  for (int i = 0; v && i < n; ++i) {
    double a = fabs(v[i]);
    if (a == 0 || a >= 1e30 || std::isnan(a)) continue;
    any = true;
    if (a > hi) hi = a;
    if (a < lo) lo = a;
  }
  if (!any) hi = lo = none;
  *mx = hi;
  *mn = lo;
}

// Stable counting sort of indices 0..n-1 by count; order[0..n) gets the
// indices, order[n..2n) the position of each index.
int rank_by_count(const int *count, int n, int *order) {
  if (n <= 0) return 0;
  int maxc = 0;
  for (int i = 0; i < n; ++i)
    if (count[i] > maxc) maxc = count[i];
  int *bucket = static_cast<int *>(calloc((size_t)maxc + 2, sizeof(int)));
  if (!bucket) return 2001;
  for (int i = 0; i < n; ++i) bucket[(count[i] < 0 ? 0 : count[i]) + 1]++;
  for (int c = 1; c <= maxc + 1; ++c) bucket[c] += bucket[c - 1];
  for (int i = 0; i < n; ++i) {
    int p = bucket[count[i] < 0 ? 0 : count[i]]++;
    order[p] = i;
    order[n + i] = p;
  }
  free(bucket);
  return 0;
}

bool has_record_and_loaded(Model *m, int *rc) {
  if (!m) {
    *rc = 2010;
    return false;
  }
  if (!m->stats) {
    *rc = 2009;
    return false;
  }
  *rc = 0;
  return m->nStatus != VQ_STATUS_UNLOADED;
}

int base_level(Model *m) {
  int lvl = 0;
  VQI_get_base_printlevel(m, &lvl);
  return lvl;
}

}  // namespace

// Print levels and internal-use test come from the parameter blocks.
int vqi_model_print_levels(const Model *m, int *lp, int *mip, int *nlp);
int vqi_model_in_internal_use(const Model *m);
int vqi_model_lp_prtfg(const Model *m);
int vqi_model_lp_xmode(const Model *m);

void VQI_FreeStats(ModelStats **ps) {
  if (!ps || !*ps) return;
  free((*ps)->row_order);
  free((*ps)->col_order);
  free(*ps);
  *ps = nullptr;
}

int VQI_get_base_printlevel(Model *m, int *level) {
  if (!m || !level) return 2010;
  int lp = 0, mip = 0, nlp = 0;
  vqi_model_print_levels(m, &lp, &mip, &nlp);
  if (lp > *level) *level = lp;
  if (!vqi_model_in_internal_use(m)) {
    if (mip > *level) *level = mip;
    if (nlp > *level) *level = nlp;
  }
  return 0;
}

int VQI_DisplayBaseSize(Model *m, int print) {
  if (!m) return 2010;
  if (!print || !m->stats) return 0;
  ModelStats *s = m->stats;
  int art = s->current ? 0 : m->nArtVars;
  int z = art + s->nnz;
  double dens = (m->nCons > 0 && m->nVars > 0) ? 100.0 * z / ((double)m->nCons * m->nVars) : 0.0;
  mlog(m, "\n");
  mlog(m, "\nNumber of constraints:%8d    le:%8d, ge:%8d, eq:%8d, rn:%8d (ne:%d)", m->nCons, s->ncon_l, s->ncon_g,
       s->ncon_e, s->ncon_r, s->ncon_n);
  mlog(m, "\nNumber of variables  :%8d    lb:%8d, ub:%8d, fr:%8d, bx:%8d (fx:%d)", m->nVars, art + s->nvar_lb,
       s->nvar_ub, s->nvar_free, s->nvar_box, s->nvar_fix);
  mlog(m, "\nNumber of nonzeroes  :%8d    density:%8.2g(%%)     , sb:%8d, dir:%s\n", z, dens, s->nfree_single,
       m->nObjSense == 1 ? "min" : "max");
  return 0;
}

int VQI_DisplayDataRange(Model *m, int print) {
  if (!m || !print || !m->stats) return 0;
  ModelStats *s = m->stats;
  mlog(m, "\nAbs. Ranges     : %12s  %12s  %12s", "Min.", "Max.", "Condition.");
  struct Line {
    const char *label;
    double lo, hi, tol;
  } lines[] = {{"Matrix Coef. (A)", s->a_min, s->a_max, 1e-9},
               {"Obj. Vector  (c)", s->c_min, s->c_max, 1e-12},
               {"RHS Vector   (b)", s->b_min, s->b_max, 1e-12},
               {"Lower Bounds (l)", s->l_min, s->l_max, 1e-12},
               {"Upper Bounds (u)", s->u_min, s->u_max, 1e-12}};
  for (const Line &l : lines) {
    double ratio = l.lo > 0 ? l.hi / l.lo : 0;
    const char *mark = (ratio > 1.0 / l.tol) ? "<===" : "";
    mlog(m, "\n%s: %12.5e  %12.5e  %12.5e %s", l.label, l.lo, l.hi, ratio, mark);
  }
  mlog(m, "\nBadScale Measure: %u", s->badscale);
  mlog(m, "\n");
  return 0;
}

int VQI_LoadNnzData(Model *m, double *total, double *rowtime, double *coltime) {
  if (!m || !total || !rowtime || !coltime || !m->stats) return 2010;
  ModelStats *s = m->stats;
  int nr = m->nCons, nc = m->nVars;
  if (!s->row_order || !s->col_order || s->nRowOrder != nr || s->nColOrder != nc) {
    vqi_free(&s->row_order);
    vqi_free(&s->col_order);
    if (vqi_new(&s->row_order, 2 * (int64_t)nr + 1) || vqi_new(&s->col_order, 2 * (int64_t)nc + 1)) {
      vqi_free(&s->row_order);
      return 2001;
    }
    s->nRowOrder = nr;
    s->nColOrder = nc;
  }
  double t0 = tic();
  const int *rowCnt = (m->paiStatWork && m->nStatWorkM == nr) ? m->paiStatWork + m->nStatWorkN : nullptr;
  int rc = 0;
  if (rowCnt) rc = rank_by_count(rowCnt, nr, s->row_order);
  double t1 = tic();
  if (!rc && m->panAcols) rc = rank_by_count(m->panAcols, nc, s->col_order);
  double t2 = tic();
  *total = t2 - t0;
  *rowtime = t1 - t0;
  *coltime = *total - *rowtime;
  return rc;
}

int VQI_LoadBaseStats(Model *m) {
  if (!m) return 2010;
  ModelStats *s = m->stats;
  if (!s) return 2009;
  double start = tic();
  int diag = vqi_model_lp_prtfg(m);
  s->ncol_1nz = s->ncol_2nz = s->nrow_1nz = s->nrow_2nz = 0;
  s->ncon_l = s->ncon_e = s->ncon_n = s->ncon_g = 0;
  s->maxrow_nz = s->maxcol_nz = 0;
  s->geo_row_nz = s->geo_col_nz = 0;
  int n = m->nVars, mr = m->nCons;
  if ((mr > 0 && !m->pszConTypes) || (n > 0 && !m->panAcols)) return 2010;
  if (m->nStatWorkN != n || m->nStatWorkM != mr || (!m->paiStatWork && n + mr > 0)) {
    vqi_free(&m->paiStatWork);
    if (n + mr >= 1 && vqi_new(&m->paiStatWork, (int64_t)n + mr, false)) return 2001;
    m->nStatWorkN = n;
    m->nStatWorkM = mr;
  }
  if (m->paiStatWork) memset(m->paiStatWork, 0, sizeof(int) * ((size_t)n + mr));
  int *rowCnt = m->paiStatWork ? m->paiStatWork + n : nullptr;
  s->nvar_lb = s->nvar_ub = s->nvar_box = s->nvar_fix = s->nvar_free = 0;
  s->nfree_single = 0;
  double colLog = 0;
  for (int j = 0; j < n; ++j) {
    double l = m->padL ? m->padL[j] : 0, u = m->padU ? m->padU[j] : 1e30;
    bool isFree = false;
    if (u >= 1e30 && l <= -1e30) {
      s->nvar_free++;
      isFree = true;
    } else if (l == u) {
      s->nvar_fix++;
    } else if (u < 1e30 && l <= -1e30) {
      s->nvar_ub++;
    } else if (u < 1e30 && l > -1e30) {
      s->nvar_box++;
    } else if (u >= 1e30 && l > -1e30) {
      s->nvar_lb++;
    }
    int len = m->panAcols[j];
    const int *rows = m->paiArows + m->paiAcols[j];
    for (int k = 0; k < len; ++k) rowCnt[rows[k]]++;
    bool linear = !m->panNLPcols || m->panNLPcols[j] < 1;
    if (linear) {
      double c = m->padC ? fabs(m->padC[j]) : 0;
      if (len <= 1 && c >= 2.220446049250313e-16) {
        if (isFree) s->nfree_single++;
        if (len == 1) s->ncol_1nz++;
      }
      if (len == 2 && isFree) s->ncol_2nz++;
    }
    if (len > s->maxcol_nz) s->maxcol_nz = len;
    if (len >= 1) colLog += log((double)len);
  }
  s->geo_col_nz = n > 0 ? exp(colLog / n) : 0;
  double rowLog = 0;
  for (int i = 0; i < mr; ++i) {
    switch (m->pszConTypes[i]) {
      case 'E': s->ncon_e++; break;
      case 'L': s->ncon_l++; break;
      case 'G': s->ncon_g++; break;
      case 'N': s->ncon_n++; break;
      default: return 2004;
    }
    int k = rowCnt[i];
    if (k == 1) s->nrow_1nz++;
    if (k == 2 && m->pszConTypes[i] == 'E') s->nrow_2nz++;
    if (k > s->maxrow_nz) s->maxrow_nz = k;
    if (k >= 1) rowLog += log((double)k);
  }
  s->geo_row_nz = mr > 0 ? exp(rowLog / mr) : 0;
  s->nnz = m->nAnnz;
  int lvl = base_level(m);
  // Matrix range over the entries in use (zeros ignored, no upper cut-off).
  double amax = 0, amin = 1e30;
  for (int j = 0; j < n; ++j) {
    const double *v = m->padAcoef + m->paiAcols[j];
    for (int k = 0; k < m->panAcols[j]; ++k) {
      double a = fabs(v[k]);
      if (a == 0) continue;
      if (a > amax) amax = a;
      if (a < amin) amin = a;
    }
  }
  s->a_max = amax;
  s->a_min = amin;
  range_of(m->padC, n, &s->c_max, &s->c_min, 1e-100);
  range_of(m->padB, mr, &s->b_max, &s->b_min, 1e-100);
  range_of(m->padL, n, &s->l_max, &s->l_min, 1e-100);
  range_of(m->padU, n, &s->u_max, &s->u_min, 1e30);
  s->a_max_sc = s->a_max;
  s->a_min_sc = s->a_min;
  s->b_max_sc = s->b_max;
  s->b_min_sc = s->b_min;
  s->c_max_sc = s->c_max;
  s->c_min_sc = s->c_min;
  s->u_max_sc = s->u_max;
  s->u_min_sc = s->u_min;
  s->l_max_sc = s->l_max;
  s->l_min_sc = s->l_min;
  s->badscale = 0;
  // A range without entries has no ratio; it never counts as badly scaled.
  auto ratio = [](double hi, double lo) { return lo > 0 ? hi / lo : 0.0; };
  if (ratio(s->a_max, s->a_min) > 1.0 / 1e-9) s->badscale += 1;
  if (ratio(s->c_max, s->c_min) > 1e12) s->badscale += 16;
  if (ratio(s->b_max, s->b_min) > 1e12) s->badscale += 2;
  if (ratio(s->l_max, s->l_min) > 1e12) s->badscale += 4;
  if (ratio(s->u_max, s->u_min) > 1e12) s->badscale += 8;
  s->badscale_sc = s->badscale;
  VQI_DisplayBaseSize(m, lvl > 0);
  double tot = 0, rt = 0, ct = 0;
  bool ranked = false;
  if (!vqi_model_in_internal_use(m) && (vqi_model_lp_xmode(m) & 8)) {
    if (VQI_LoadNnzData(m, &tot, &rt, &ct) == 0) ranked = true;
    if (ranked && diag) {
      mlog(m, "\n\nDensest 5 rows and cols");
      for (int j = 1; j <= 5; ++j) {
        int N = m->nAnnz > 0 ? m->nAnnz : 1;
        if (mr - j < 0 || n - j < 0) break;
        int r = s->row_order[mr - j], c = s->col_order[n - j];
        mlog(m, "\nrow[%06d]:%d (%4.1f%%),    col[%06d]:%d (%4.1f%%)", r, rowCnt[r], (rowCnt[r] + 0.5) / N * 100,
             c, m->panAcols[c], (m->panAcols[c] + 0.5) / N * 100);
      }
      mlog(m, "\n");
    }
  }
  double elapsed = tic() - start;
  if (diag) {
    mlog(m, "\n");
    mlog(m, "densest row:%6d nzs (%.2f%%)\n", s->maxrow_nz, n > 0 ? s->maxrow_nz * 100.0 / n : 0.0);
    mlog(m, "densest col:%6d nzs (%.2f%%)\n", s->maxcol_nz, mr > 0 ? s->maxcol_nz * 100.0 / mr : 0.0);
    mlog(m, "cols with 1nz:%6d, 2nzs:%6d\n", s->ncol_1nz, s->ncol_2nz);
    mlog(m, "rows with 1nz:%6d, 2nzs:%6d\n", s->nrow_1nz, s->nrow_2nz);
    if (elapsed > 0.1)
      mlog(m, "\nLoaded base stats in %.2f secs (%.2f%%+%.2f%%=%.2f%%)", elapsed, rt / elapsed * 100,
           ct / elapsed * 100, tot / elapsed * 100);
  }
  VQI_DisplayDataRange(m, lvl > 0);
  return 0;
}

int VQI_LoadIntStats(Model *m) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  ModelStats *s = m->stats;
  int n = m->nVars;
  s->nbin = s->nint = s->ncont = 0;
  s->ncon_bin = s->ncon_int = s->ncon_cont = 0;
  // Per row, a bit set of the kinds of columns it holds: 1 binary, 2 integer,
  // 4 continuous.
  unsigned char *kinds = nullptr;
  if (m->nCons > 0) {
    kinds = static_cast<unsigned char *>(calloc((size_t)m->nCons, 1));
    if (!kinds) return 2001;
  }
  for (int j = 0; j < n; ++j) {
    char t = m->pszVarTypes ? m->pszVarTypes[j] : 'C';
    unsigned char bit = 4;
    if (t == 'B') {
      s->nbin++;
      bit = 1;
    } else if (t == 'I') {
      s->nint++;
      bit = 2;
    } else {
      s->ncont++;
    }
    if (kinds) {
      const int *rows = m->paiArows + m->paiAcols[j];
      for (int k = 0; k < m->panAcols[j]; ++k) kinds[rows[k]] |= bit;
    }
  }
  for (int i = 0; i < m->nCons; ++i) {
    if (kinds[i] & 1) s->ncon_bin++;
    if (kinds[i] & 2) s->ncon_int++;
    if (kinds[i] & 4) s->ncon_cont++;
  }
  free(kinds);
  if (base_level(m) > 0 && s->nbin + s->nint > 0) {
    mlog(m, "\nBinary variables     :%8d (in %d constraints)", s->nbin, s->ncon_bin);
    mlog(m, "\nInteger variables    :%8d (in %d constraints)\n", s->nint, s->ncon_int);
  }
  return 0;
}

int VQI_LoadSETStats(Model *m, int, int) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  ModelStats *s = m->stats;
  s->nsets = m->nSETS;
  s->nvar_sos1 = s->nvar_sos2 = s->nvar_sos3 = s->nvar_card = 0;
  for (int k = 0; k < m->nSETS; ++k) {
    int cnt = m->paiSETSbegcol[k + 1] - m->paiSETSbegcol[k];
    switch (m->pszSETStype[k]) {
      case 1: s->nvar_sos1 += cnt; break;
      case 2: s->nvar_sos2 += cnt; break;
      case 3: s->nvar_sos3 += cnt; break;
      case 4: s->nvar_card += cnt; break;
      default: break;
    }
  }
  if (base_level(m) > 0) {
    if (s->nvar_sos1 || s->nvar_sos2 || s->nvar_sos3)
      mlog(m, "\nSOS variables        : type-1:%d, type-2:%d, type-3:%d", s->nvar_sos1, s->nvar_sos2, s->nvar_sos3);
    if (s->nvar_card > 0) mlog(m, "\nCardinality variables: %8d\n", s->nvar_card);
  }
  return 0;
}

int VQI_LoadSEMIStats(Model *m) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  m->stats->nvar_sc = m->nSC;
  if (base_level(m) > 0 && m->nSC > 0) mlog(m, "\nSemicont variables   :%8d\n", m->nSC);
  return 0;
}

int VQI_LoadQCPStats(Model *m) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  ModelStats *s = m->stats;
  int vars = 0;
  // The counts cover the columns of their last recount; columns added since
  // have no quadratic terms (a term on one forces a recount).
  const int counted = std::min(m->nVars, m->nQCvarCntSize);
  for (int j = 0; m->panQCvarCnt && j < counted; ++j)
    if (m->panQCvarCnt[j] > 0) vars++;
  int rows = 0;
  for (int k = 0; k < m->nQCrows; ++k)
    if (m->paiQCrowIdx[k] >= 0) rows++;
  s->nqc_var = vars;
  s->nqc_con = rows;
  s->nqc_nz = m->nQCnnz;
  s->ncone_nz = m->nConeNnz;
  if (base_level(m) > 0 && (s->nqc_nz || s->ncone_nz)) {
    mlog(m, "\nQuadratic variables  :%8d\nQuadratic constraints:%8d", s->nqc_var, s->nqc_con);
    mlog(m, "\nQuadratic nonzeroes  :%8d\nConic nonzeroes      :%8d\n", s->nqc_nz, s->ncone_nz);
  }
  return 0;
}

int VQI_LoadNLPStats(Model *m) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  ModelStats *s = m->stats;
  int rows = 0;
  for (int i = 0; m->panNLProwCnt && i < m->nCons; ++i)
    if (m->panNLProwCnt[i] > 0) rows++;
  s->nnlp_con = rows;
  s->nnlp_var = m->nNLPvars;
  s->nnlp_nz = m->nNLPnnz;
  s->nnlp_objnz = m->nNLPobj;
  if (base_level(m) > 0 && s->nnlp_var) {
    mlog(m, "\nNonlinear variables  :%8d\nNonlinear constraints:%8d", s->nnlp_var, s->nnlp_con);
    mlog(m, "\nNonlinear nonzeroes  :%8d+%d\n", s->nnlp_nz, s->nnlp_objnz);
  }
  return 0;
}

int VQI_LoadPOSDStats(Model *m) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  int t = 0;
  for (int k = 0; k < m->nPOSD; ++k) t += m->pPOSDBlocks[k].nTri;
  m->stats->nposd = t;
  if (base_level(m) > 0 && t) mlog(m, "\nPOSD variables  :%8d", t);
  return 0;
}

int VQI_LoadALLDIFFStats(Model *m) {
  int rc;
  if (!has_record_and_loaded(m, &rc)) return rc;
  m->stats->nalldiff = m->nALLDIFF;
  if (base_level(m) > 0 && m->nALLDIFF) mlog(m, "\nALLIDFF constraints  :%8d", m->nALLDIFF);
  return 0;
}

int VQI_LoadStocStats(Model *m) {
  if (!m || !m->stats) return 2009;
  return 0;
}

int VQI_LoadTimeStats(Model *m) {
  if (!m || !m->stats) return 2009;
  return 0;
}

int VQI_LoadAllStats(Model *m) {
  if (!m) return 2010;
  int rc = VQI_LoadBaseStats(m);
  if (!rc) rc = VQI_LoadIntStats(m);
  if (!rc) rc = VQI_LoadSETStats(m, 0, 0);
  if (!rc) rc = VQI_LoadSEMIStats(m);
  if (!rc) rc = VQI_LoadQCPStats(m);
  if (!rc) rc = VQI_LoadNLPStats(m);
  if (!rc) rc = VQI_LoadStocStats(m);
  if (!rc) rc = VQI_LoadTimeStats(m);
  if (!rc && m->stats && !vqi_model_in_internal_use(m)) m->stats->current = 1;
  return rc;
}
