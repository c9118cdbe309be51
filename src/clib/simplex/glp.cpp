// Building and freeing the simplex working instance `glp`: allocation of its
// arrays, filling it from a model's column arrays (lpini) or from a parent
// instance (sifting sub-instances, vqi_spx_glpsub), and release of everything
// it owns. Also the name tables of its status codes.
//
// The columns of an instance live in two pools (indices and values) of nzcap
// entries owned by col[0]: the structural columns first, packed in order, the
// slack columns in the last m entries, so a solve never reallocates them.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bnb/lt_timer.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/common/list.h"
#include "clib/simplex/glp.h"
#include "clib/simplex/model_stats.h"
#include "clib/simplex/simplex.h"
#include "clib/simplex/splex_pam.h"
#include "varko.h"

const char *const szXSTAT_[XSTAT_COUNT] = {
    "XSTAT_NA",      "XSTAT_CONT",    "XSTAT_OPT",    "XSTAT_INF",
    "XSTAT_INFORUNB", "XSTAT_UNB",    "XSTAT_ITERLIM", "XSTAT_SWITCH",
    "XSTAT_TIMELIM", "XSTAT_CTRLC",   "XSTAT_CUTOFF"};

const char *const szWFACT_[WFACT_COUNT] = {
    "WFACT_NO",       "WFACT_INIT",    "WFACT_REFACT",   "WFACT_MAXDMERGE",
    "WFACT_CHKOPT",   "WFACT_CHKFSB",  "WFACT_NUMERR",   "WFACT_CHKUNB",
    "WFACT_PHASECHG", "WFACT_ENDPERT", "WFACT_DENSETA",  "WFACT_LUSPACE",
    "WFACT_BUPERR",   "WFACT_CYCLING"};

namespace {

constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

#define GLP_FILE "glp.cpp"

int dcalloc(double **p, int64_t n) { return DoubleCalloc(p, static_cast<uint64_t>(n > 0 ? n : 1), GLP_FILE, __LINE__); }
int icalloc(int32_t **p, int64_t n) { return IntCalloc(p, static_cast<uint64_t>(n > 0 ? n : 1), GLP_FILE, __LINE__); }
int ccalloc(char **p, int64_t n) { return CharCalloc(p, static_cast<uint64_t>(n > 0 ? n : 1), GLP_FILE, __LINE__); }

template <class T>
T *rec_calloc(int64_t n) {
  if (n <= 0) n = 1;
  return static_cast<T *>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

void free_simhist(simhist_t **ph) {
  if (!ph || !*ph) return;
  std::free((*ph)->rec);
  std::free(*ph);
  *ph = nullptr;
}

simhist_t *new_simhist(int size, int kind) {
  auto *h = rec_calloc<simhist_t>(1);
  if (!h) return nullptr;
  h->rec = rec_calloc<simhistrec>(size);
  if (!h->rec) {
    std::free(h);
    return nullptr;
  }
  h->top = -1;
  h->oldest = 0;
  h->nwrap = 0;
  h->size = size;
  h->kind = kind;
  return h;
}

void free_list(list **pl) {
  if (!pl || !*pl) return;
  list_destroy_nodes(*pl);
  list_destroy(*pl);
  *pl = nullptr;
}

inline double clampinf(double v, double inf) {
  if (v < -inf) return -inf;
  if (v > inf) return inf;
  return v;
}

// Number of 0-1 and general integer columns of the model.
int model_int_count(const Model *model) {
  if (!model) return 0;
  if (model->stats) return model->stats->nbin + model->stats->nint;
  int cnt = 0;
  if (model->pszVarTypes)
    for (int j = 0; j < model->nVars; ++j) {
      char t = model->pszVarTypes[j];
      if (t == 'I' || t == 'B') ++cnt;
    }
  return cnt;
}

// Sum of the column lengths, in 64 bits.
int64_t sum_len(int n, const int *collen) {
  int64_t s = 0;
  if (collen)
    for (int j = 0; j < n; ++j) s += collen[j] > 0 ? collen[j] : 0;
  return s;
}

glp *new_glp() {
  auto *g = rec_calloc<glp>(1);
  if (!g) return nullptr;
  g->oldbas.isbest = 0;
  g->bestbas.isbest = 1;
  g->polbas.kind = 2;
  return g;
}

// Random generator of the instance, seeded so that every solve of the same
// model draws the same sequence.
int make_rg(glp *g) {
  Env *env = g->model ? g->model->env : nullptr;
  g->rg = VQcreateRG(env, -1);
  if (!g->rg) return 2001;
  VQsetRGSeed(g->rg, 10007);
  return 0;
}

}  // namespace

svec *vqi_svec_create(int dim) {
  auto *v = rec_calloc<svec>(1);
  if (!v) return nullptr;
  if (icalloc(&v->ind, int64_t{dim} + 1) || dcalloc(&v->val, int64_t{dim} + 1)) {
    freesparsv(v);
    return nullptr;
  }
  v->top = 0;
  return v;
}

void freesparsv(svec *v) {
  if (!v) return;
  VQIFree(&v->ind);
  VQIFree(&v->val);
  std::free(v);
}

void freesparsv2(svcol *cols) {
  if (!cols) return;
  VQIFree(&cols[0].ind);
  VQIFree(&cols[0].pos);
  VQIFree(&cols[0].val);
  std::free(cols);
}

Env *VQI_spx_getenv(glp *g) { return g && g->model ? g->model->env : nullptr; }
Model *VQI_spx_getmod(glp *g) { return g ? g->model : nullptr; }

int VQI_spx_malloc(glp *g) {
  if (!g) return 2010;
  const int m = g->m, n = g->n;
  const int64_t nt = int64_t{n} + m;
  if (m < 0 || n < 0) return 2015;
  double *blk = nullptr;
  if (dcalloc(&blk, 2 * nt)) return 2001;
  g->lo = blk;
  g->lob = blk + nt;
  blk = nullptr;
  if (dcalloc(&blk, 2 * nt)) return 2001;
  g->up = blk;
  g->upb = blk + nt;
  if (dcalloc(&g->cost, nt) || dcalloc(&g->xwork, nt) || dcalloc(&g->dj, nt) ||
      dcalloc(&g->xfull, nt) || dcalloc(&g->sbcandval, nt))
    return 2001;
  g->nzcount = rec_calloc<int64_t>(nt);
  if (!g->nzcount) return 2001;
  if (icalloc(&g->iwork, nt) || icalloc(&g->bpos, nt) || icalloc(&g->cmark, nt) ||
      icalloc(&g->flipped, nt) || icalloc(&g->sbcandind, nt))
    return 2001;
  if (dcalloc(&g->rhs, m) || ccalloc(&g->rowkind, m) || dcalloc(&g->xb, int64_t{m} + 1) ||
      icalloc(&g->bhead, m) || icalloc(&g->bheadwork, m))
    return 2001;
  // Column records with their pools.
  g->col = rec_calloc<svcol>(nt);
  if (!g->col) return 2001;
  if (icalloc(&g->col[0].ind, g->nzcap) || dcalloc(&g->col[0].val, g->nzcap)) return 2001;
  // The first two saved bases; the third is made on demand.
  if (icalloc(&g->sbas[0].cbas, nt) || icalloc(&g->sbas[1].cbas, nt)) return 2001;
  g->sbas[0].isbest = 0;
  g->sbas[1].isbest = 1;
  if (icalloc(&g->fliplist, n) || icalloc(&g->nwork, n) || icalloc(&g->iwork2, 2 * nt + 2)) return 2001;
  // Shared ratio-test and row-product work arrays (all zero between uses)
  // and the bound-flip candidate queue of the long-step test.
  if (dcalloc(&g->ratval, nt + 1) || icalloc(&g->ratidx, nt + 1) || icalloc(&g->pwork, 2 * nt + 2) ||
      icalloc(&g->arowact, m) ||
      dcalloc(&g->rowwork, int64_t{m} + 1))
    return 2001;
  if (!g->bpq) {
    g->bpq = rec_calloc<bpqrec>(nt + 1);
    if (!g->bpq) return 2001;
  }
  // Work vectors.
  if (!(g->pivrow = vqi_svec_create(static_cast<int>(nt))) || !(g->pivcol = vqi_svec_create(m)) ||
      !(g->binvi = vqi_svec_create(m)) || !(g->blist = vqi_svec_create(static_cast<int>(nt))) ||
      !(g->wvec = vqi_svec_create(m)) || !(g->bvec = vqi_svec_create(static_cast<int>(nt))) ||
      !(g->sevec = vqi_svec_create(m)) || !(g->rhs1ph1 = vqi_svec_create(m)) ||
      !(g->dinflo = vqi_svec_create(static_cast<int>(nt))) ||
      !(g->dinfhi = vqi_svec_create(static_cast<int>(nt))) ||
      !(g->rjlist = vqi_svec_create(static_cast<int>(nt))))
    return 2001;
  // Integer column lists, when integer marks are wanted and the model has
  // integer columns.
  if (g->xmode80 && model_int_count(g->model) > 0) {
    int32_t *blk3 = nullptr;
    if (icalloc(&blk3, 3 * int64_t{n})) return 2001;
    g->intlist = blk3;
    g->gintlist = blk3 + n;
    g->binlist = blk3 + 2 * int64_t{n};
  }
  if (g->pivhist_on) {
    int size = 2 * (g->refacfrq > 0 ? g->refacfrq : 200);
    if (!(g->simhist = new_simhist(size, 1)) || !(g->simhist2 = new_simhist(size, 2))) return 2001;
  }
  g->prof = rec_calloc<glpprof>(1);
  if (!g->prof) return 2001;
  if (g->model) {
    g->profrec = g->model->profRegions;
    g->profcnt = g->model->profCounters;
  }
  return 0;
}

int VQI_spx_mbuild2(glp *g, const double *cost, const int *colbeg, const int *collen,
                    const int *rowidx, const double *val, double objconst, const double *rhs,
                    const double *lower, const double *upper, const char *rowtype) {
  if (!g) return 2010;
  const int objr = g->objrow ? 1 : 0;
  const int n = g->n, m = g->m;
  const int nmod = n - objr, mmod = m - objr;
  const int64_t nt = int64_t{n} + m;
  const double inf = g->inf > 0 ? g->inf : 1e30;
  const int maxsense = g->objsense == -1;

  if (objr && !g->cost0 && dcalloc(&g->cost0, nt + 1)) return 2001;

  int32_t *pind = g->col[0].ind;
  double *pval = g->col[0].val;
  int64_t p = 0;
  double logsum = 0.0;
  int logcnt = 0;
  for (int j = 0; j < nmod; ++j) {
    svcol &c = g->col[j];
    c.ind = pind + p;
    c.val = pval + p;
    c.pos = nullptr;
    const int len = collen ? collen[j] : 0;
    const int beg = colbeg ? colbeg[j] : 0;
    int cnt = 0;
    for (int t = 0; t < len; ++t) {
      double v = val[beg + t];
      if (v == 0.0) continue;
      int i = rowidx[beg + t];
      if (i < 0 || i >= mmod || p + cnt >= g->nzcap) return 2015;
      c.ind[cnt] = i;
      c.val[cnt] = v;
      ++cnt;
    }
    const double cj = cost ? cost[j] : 0.0;
    if (cnt == 0 && !(objr && std::fabs(cj) >= kTiny)) g->cmark[j] |= CMARK_EMPTY;
    if (objr && std::fabs(cj) >= kTiny) {
      if (p + cnt >= g->nzcap) return 2015;
      c.ind[cnt] = m - 1;
      c.val[cnt] = maxsense ? -cj : cj;
      ++cnt;
      g->cmark[j] |= CMARK_OBJROW;
    }
    c.len = cnt;
    p += cnt;
    g->lo[j] = clampinf(lower ? lower[j] : 0.0, inf);
    g->up[j] = clampinf(upper ? upper[j] : inf, inf);
    g->cost[j] = cj;
    if (objr) g->cost0[j] = cj;
    if (std::fabs(cj) >= kTiny) {
      logsum += std::log(std::fabs(cj));
      ++logcnt;
    }
    g->xwork[j] = 0.0;
    g->iwork[j] = 0;
    if (g->nzhist) {
      g->nzcount[j] = c.len;
      for (int t = 0; t < c.len; ++t)
        if (c.ind[t] < mmod) ++g->nzcount[n + c.ind[t]];
    }
  }
  g->objconst = g->objconst0 = objconst;
  if (objr) logcnt += 2;
  g->avgoc = logcnt > 0 ? std::exp(logsum / logcnt) : 0.0;

  if (objr) {
    // The objective variable z: column n - 1 with the entry (objective row, -1).
    svcol &c = g->col[n - 1];
    c.ind = pind + p;
    c.val = pval + p;
    c.pos = nullptr;
    if (p + 1 > g->nzcap) return 2015;
    c.ind[0] = m - 1;
    c.val[0] = -1.0;
    c.len = 1;
    p += 1;
    g->lo[n - 1] = -inf;
    g->up[n - 1] = inf;
    g->cmark[n - 1] |= CMARK_FREE;
    g->cost[n - 1] = 0.0;
    g->rhs[m - 1] = 0.0;
    g->rowkind[m - 1] = RHSF_NONE;
  }
  if (!g->objrow_keep && maxsense) {
    for (int j = 0; j < nmod; ++j) g->cost[j] = -g->cost[j];
    g->objconst = -g->objconst;
  }

  // Slack columns in the last m entries of the pools.
  int64_t sp = g->nzcap - m;
  if (sp < p) return 2015;
  for (int i = 0; i < m; ++i) {
    const int64_t k = int64_t{n} + i;
    svcol &c = g->col[k];
    c.ind = pind + sp + i;
    c.val = pval + sp + i;
    c.pos = nullptr;
    c.len = 1;
    c.ind[0] = i;
    g->cost[k] = 0.0;
    g->xwork[k] = 0.0;
    g->iwork[k] = 0;
    g->rowkind[i] = RHSF_NONE;
    if (objr && i == m - 1) {
      c.val[0] = 1.0;
      g->lo[k] = 0.0;
      g->up[k] = inf;
      g->rhs[i] = 0.0;
      continue;
    }
    const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(rowtype ? rowtype[i] : 'E')));
    c.val[0] = (t == 'G') ? -1.0 : 1.0;
    g->rhs[i] = rhs ? rhs[i] : 0.0;
    switch (t) {
      case 'L':
      case 'G':
        g->lo[k] = 0.0;
        g->up[k] = inf;
        break;
      case 'E':
        g->lo[k] = 0.0;
        g->up[k] = 0.0;
        break;
      case 'N':
        g->lo[k] = -inf;
        g->up[k] = inf;
        g->cmark[k] |= CMARK_FREE;
        break;
      default:
        return 2015;
    }
  }
  g->nonz = static_cast<int>(p + m);

  // Columns with only a finite upper bound are mirrored.
  g->nflip = 0;
  for (int j = 0; j < nmod; ++j) {
    if (g->lo[j] > -inf) continue;
    if (g->up[j] >= inf) {
      g->cmark[j] |= CMARK_FREE;
      continue;
    }
    g->fliplist[g->nflip++] = j;
    g->lo[j] = -g->up[j];
    g->up[j] = inf;
    svcol &c = g->col[j];
    for (int t = 0; t < c.len; ++t) c.val[t] = -c.val[t];
    g->cost[j] = -g->cost[j];
    g->flipped[j] = 1;
    if (g->cost0) g->cost0[j] = -g->cost0[j];
  }

  g->sflags |= SFLAG_BUILT;
  if (objr) {
    if (g->dbgexport) fwrite_glp(g, "objrowz", 0, 0);
    g->sflags |= SFLAG_OBJROW;
    if (!g->objrow_keep) {
      int rc = vqi_remove_objrow(g, 1);
      if (rc) return rc;
    } else {
      VQlogmod(g->model, g->prtfg, "\nEnabled objective row, m:%d, n:%d, nonz:%d", g->m, g->n, g->nzcap);
      for (int j = 0; j < nmod; ++j) g->cost[j] = 0.0;
      g->cost[n - 1] = 1.0;
    }
  }
  if (g->nzhist) {
    // The histograms of the counts are printed by the model-statistics
    // service once it is available; the scratch is left zero in any case.
    std::memset(g->nzcount, 0, sizeof(int64_t) * static_cast<size_t>(nt));
  }
  if (g->dbgexport) fwrite_glp(g, "built", 0, 0);
  return 0;
}

int VQI_spx_mbuild3(glp *sub, glp *parent, int k, const int *collist, const char *rowmask, int tag) {
  (void)rowmask;
  if (!sub || !parent || (k > 0 && !collist)) return 2010;
  if (k != sub->n) return 2015;
  const int m = sub->m;
  if (m != parent->m) return 2015;
  const double inf = parent->inf;
  int32_t *pind = sub->col[0].ind;
  double *pval = sub->col[0].val;
  int64_t p = 0;
  for (int t = 0; t < k; ++t) {
    const int pj = collist[t];
    if (pj < 0 || pj >= parent->n) return 2015;
    const svcol &src = parent->col[pj];
    svcol &c = sub->col[t];
    if (p + src.len > sub->nzcap - m) return 2015;
    c.ind = pind + p;
    c.val = pval + p;
    c.pos = nullptr;
    c.len = src.len;
    std::memcpy(c.ind, src.ind, sizeof(int32_t) * static_cast<size_t>(src.len));
    std::memcpy(c.val, src.val, sizeof(double) * static_cast<size_t>(src.len));
    p += src.len;
    sub->lo[t] = parent->lo[pj];
    sub->up[t] = parent->up[pj];
    sub->cost[t] = parent->cost[pj];
    sub->xwork[t] = 0.0;
    sub->iwork[t] = 0;
    if (parent->lo[pj] <= -inf && parent->up[pj] >= inf) sub->cmark[t] |= CMARK_FREE;
    if (c.len == 0) sub->cmark[t] |= CMARK_EMPTY;
  }
  sub->ncostnz = -1;
  sub->objconst = parent->objconst;
  sub->objconst0 = parent->objconst0;
  sub->avgoc = parent->avgoc;
  const int64_t sp = sub->nzcap - m;
  for (int i = 0; i < m; ++i) {
    const svcol &src = parent->col[int64_t{parent->n} + i];
    const int64_t kk = int64_t{k} + i;
    svcol &c = sub->col[kk];
    c.ind = pind + sp + i;
    c.val = pval + sp + i;
    c.pos = nullptr;
    c.len = 1;
    c.ind[0] = i;
    c.val[0] = src.len > 0 ? src.val[0] : 1.0;
    sub->lo[kk] = parent->lo[int64_t{parent->n} + i];
    sub->up[kk] = parent->up[int64_t{parent->n} + i];
    sub->cost[kk] = parent->cost[int64_t{parent->n} + i];
    sub->rhs[i] = parent->rhs[i];
    sub->rowkind[i] = RHSF_NONE;
  }
  sub->nonz = static_cast<int>(p + m);
  if (sub->dbgexport) fwrite_glp(sub, "built3", tag, 0);
  return 0;
}

glp *lpini(Model *model, int objsense, int m, int n, const double *cost, const int *colbeg,
           double objconst, const int *collen, const int *rowidx, const double *val,
           const double *rhs, const double *lower, const double *upper, const char *rowtype,
           int *err) {
  if (!model) {
    if (err) *err = 2010;
    return nullptr;
  }
  if (m < 0 || n < 0) {
    if (err) *err = 2015;
    return nullptr;
  }
  glp *g = new_glp();
  if (!g) {
    if (err) *err = 2001;
    return nullptr;
  }
  const SplexPam *pam = model->SplexPam;
  if (pam && pam->lp_printlevel > 0)
    VQlogmod(model, 1, "\nInitializing a new GLP instance, lp_print_level:%d", pam->lp_printlevel);
  g->time = lt_get_cputime();
  const int64_t nnz = sum_len(n, collen);
  int rc = 0;
  if (int64_t{m} + nnz + n + 2 > INT32_MAX) rc = 2001;  // pool positions are 32-bit
  if (!rc) rc = VQI_spx_param(g, m, n, static_cast<int>(m + nnz), cost, objsense, model);
  if (!rc) rc = VQI_spx_malloc(g);
  if (!rc)
    rc = VQI_spx_mbuild2(g, cost, colbeg, collen, rowidx, val, objconst, rhs, lower, upper, rowtype);
  if (!rc) rc = vqi_chuz_scal(g);
  if (!rc) rc = VQI_spx_mscale(g);
  if (!rc) rc = VQI_lu_create(g);
  if (!rc) rc = make_rg(g);
  if (rc) {
    if (err) *err = rc;
    freeglp(g);
    return nullptr;
  }
  if (g->intlist && !(g->sflags & SFLAG_INTMARKED)) vqi_mark_int(g);
  return g;
}

glp *vqi_spx_glpsub(glp *parent, int rows, const int *rowlist, int k, const int *collist, int tag,
                    int keep, int *err) {
  (void)rowlist;
  if (!parent || !parent->model || rows < 0 || k < 0 || (k > 0 && !collist)) {
    if (err) *err = 2010;
    return nullptr;
  }
  glp *g = new_glp();
  if (!g) {
    if (err) *err = 2001;
    return nullptr;
  }
  g->time = lt_get_cputime();
  int64_t nz = rows;
  int rc = 0;
  for (int t = 0; t < k && !rc; ++t) {
    if (collist[t] < 0 || collist[t] >= parent->n) rc = 2015;
    else nz += parent->col[collist[t]].len;
  }
  if (!rc && nz > INT32_MAX) rc = 2001;
  if (!rc) rc = VQI_spx_param(g, rows, k, static_cast<int>(nz), nullptr, parent->objsense, parent->model);
  if (!rc) {
    // The parent's columns already carry any objective row; the sub-instance
    // keeps the dimensions it was asked for.
    g->m = rows;
    g->n = k;
    g->nzcap = static_cast<int>(nz);
    g->objrow = g->objrow_keep = 0;
  }
  if (!rc) rc = VQI_spx_malloc(g);
  if (!rc) rc = VQI_spx_mbuild3(g, parent, k, collist, nullptr, tag);
  if (!rc) rc = vqi_chuz_scal(g);
  if (!rc && keep == 0) g->scale = 0;
  if (!rc) rc = VQI_spx_mscale(g);
  if (!rc) rc = VQI_lu_create(g);
  if (!rc) rc = make_rg(g);
  if (rc) {
    if (err) *err = rc;
    freeglp(g);
    return nullptr;
  }
  return g;
}

void freeglp(glp *g) {
  if (!g) return;
  VQI_lu_delete(g);
  if (g->rg) VQdisposeRG(&g->rg);
  freesparsv2(g->col);
  g->col = nullptr;
  freesparsv2(g->rowmat);
  g->rowmat = nullptr;
  svec **vecs[] = {&g->pivrow, &g->pivcol, &g->binvi,   &g->blist,  &g->wvec,  &g->bvec,
                   &g->sevec,  &g->rhs1ph1, &g->dinflo, &g->dinfhi, &g->rjlist};
  for (svec **v : vecs) {
    freesparsv(*v);
    *v = nullptr;
  }
  free_simhist(&g->simhist);
  free_simhist(&g->simhist2);
  free_list(&g->djnul);
  // Blocks: the saved halves of the bound blocks belong to lo and up.
  VQIFree(&g->lo);
  VQIFree(&g->up);
  g->lob = g->upb = nullptr;
  if (g->intlist) VQIFree(&g->intlist);
  VQIFree(&g->violist);
  g->gintlist = g->binlist = nullptr;
  for (auto &sb : g->sbas) VQIFree(&sb.cbas);
  double **dbl[] = {&g->objbak, &g->cost,   &g->cost0,  &g->costsave, &g->rhs,     &g->xwork,
                    &g->xfull,  &g->dj,     &g->rscale, &g->cscale,   &g->xb,      &g->sbcandval,
                    &g->ratval, &g->rowwork, &g->cshift, &g->cshift0, &g->dnorms,  &g->dnorms0,
                    &g->duals,  &g->norms,  &g->norms0, &g->bpert, &g->bpert0,    &g->pladder, &g->sbval};
  for (double **d : dbl) VQIFree(d);
  int32_t **ints[] = {&g->iwork, &g->bpos,      &g->arowact,   &g->bhead, &g->bheadwork,
                      &g->flipped, &g->sbcandind, &g->iwork2, &g->ratidx, &g->pwork,
                      &g->fliplist, &g->rcand,     &g->pricelist, &g->sbind, &g->cmark, &g->nwork};
  for (int32_t **ip : ints) VQIFree(ip);
  VQIFree(&g->rowkind);
  std::free(g->nzcount);
  std::free(g->bpq);
  std::free(g->prof);
  std::free(g);
}
