// Built-in LU back end: creation of the record with its work blocks and its
// factor storage, deletion, the option and information entries and the text
// dump of a factor. The factorisation is in clu_fact.cpp, solves and eta
// updates in clu_solve.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clib/simplex/clu.h"
#include "clib/simplex/clu_internal.h"

// Fault injection: only the test program defines this function. In the
// library the weak, hidden reference stays null, so no counter or other
// mutable state sits in the allocation path of a real solve.
extern "C" __attribute__((weak, visibility("hidden"))) int vqi_test_alloc_fails();

void *clu_malloc(int64_t bytes) {
  if (vqi_test_alloc_fails && vqi_test_alloc_fails()) return nullptr;
  if (bytes <= 0) bytes = 8;
  return std::malloc(static_cast<size_t>(bytes));
}

void *clu_calloc(int64_t bytes) {
  void *p = clu_malloc(bytes);
  if (p) std::memset(p, 0, static_cast<size_t>(bytes > 0 ? bytes : 8));
  return p;
}

void clu_free(void *p) { std::free(p); }

namespace {

// Rounds a byte count up to a multiple of 8 so that every piece of a block
// stays aligned for doubles and pointers.
int64_t align8(int64_t b) { return (b + 7) & ~int64_t{7}; }

void *carve(CluBlock *blk, int64_t bytes) {
  void *p = static_cast<char *>(blk->block) + blk->used;
  blk->used += align8(bytes);
  return p;
}

void free_block(CluBlock *blk) {
  clu_free(blk->block);
  blk->block = nullptr;
  blk->size = 0;
  blk->used = 0;
}

int alloc_block(CluBlock *blk, int64_t bytes) {
  blk->size = align8(bytes) + 8;
  blk->used = 0;
  blk->block = clu_calloc(blk->size);
  return blk->block ? 0 : 2001;
}

void free_lusp(CluFactor *clu) {
  if (!clu->lusp) return;
  clu_free(clu->lusp->ind);
  clu_free(clu->lusp->val);
  clu_free(clu->lusp);
  clu->lusp = nullptr;
}

void free_all(CluFactor *clu) {
  free_block(&clu->wspool);
  free_block(&clu->recblk);
  free_block(&clu->intblk);
  free_block(&clu->dblblk);
  free_lusp(clu);
  clu_elems_free(&clu->elm);
  clu->lcol = clu->lrow = clu->ucol = clu->urow = nullptr;
  clu->eta = nullptr;
  clu->etalink = clu->rowhead = nullptr;
  clu->rowperm = clu->colperm = nullptr;
  clu->etacnt = clu->scnt = clu->slist = clu->bqueue = nullptr;
  clu->etaacc = clu->swork = nullptr;
}

}  // namespace

void clu_elems_free(CluElems *e) {
  clu_free(e->row);
  clu_free(e->col);
  clu_free(e->val);
  clu_free(e->rnext);
  clu_free(e->cnext);
  clu_free(e->links);
  std::memset(e, 0, sizeof *e);
  e->freelist = -1;
}

// Bytes of the elimination's working arrays (taken from wspool).
int64_t clu_elim_ws_bytes(int m) {
  const int64_t mm = m > 0 ? m : 1;
  return 16 * align8(4 * mm) + 2 * align8(4 * (CLU_MAX_RATRANGE + 1)) + align8(8 * mm) +
         align8(8 * (CLU_MAX_RATRANGE + 1)) + 64;
}

CluFactor *clu_create(const svcol *cols, int m, int n, int nonz, int g, int h, int *code) {
  (void)cols;
  int dummy = 0;
  if (!code) code = &dummy;
  *code = 0;
  auto *clu = static_cast<CluFactor *>(clu_calloc(sizeof(CluFactor)));
  if (!clu) {
    *code = 2001;
    return nullptr;
  }
  clu->elm.freelist = -1;
  clu->lu_stat = 5;
  clu->rank = m;
  clu->ncols = n;
  clu->neta = clu->spsize = clu->spthresh = 0;
  int base = std::max(20, static_cast<int>(std::pow(static_cast<double>(std::max(m, 0)), 0.7)));
  clu->maxeta = std::max(h, base);
  clu->dpar2400 = 1e-10;
  clu->dpar2402 = 1e-12;
  clu->dpar2403 = 0.01;
  clu->eps = 2.220446049250313e-16;
  clu->ratrange = 4;
  clu->npcand = 10;
  int rc = clu_alloc_ws(clu, clu->maxeta);
  if (rc == 0) rc = clu_alloc_lu(clu, n, nonz, g);
  if (rc != 0) {
    *code = rc;
    free_all(clu);
    clu->lu_stat = 5;
  }
  return clu;
}

int clu_alloc_ws(CluFactor *clu, int c) {
  const int64_t m = clu->rank > 0 ? clu->rank : 1;
  const int64_t cc = c > 0 ? c : 1;
  // wspool: the larger of the elimination's arrays and the records that live
  // there after a factorisation.
  const int64_t post = 2 * align8(m * (int64_t)sizeof(CluVec)) + align8(cc * (int64_t)sizeof(CluEta)) +
                       align8(4 * cc) + align8(4 * m);
  clu->wsneed = clu_elim_ws_bytes(static_cast<int>(m));
  if (alloc_block(&clu->wspool, std::max(post, clu->wsneed))) return 2001;
  if (alloc_block(&clu->recblk, 2 * align8(m * (int64_t)sizeof(CluVec)))) return 2001;
  clu->nbqueue = static_cast<int32_t>(m + cc + 1);
  if (alloc_block(&clu->intblk, 4 * align8(4 * m) + align8(4 * (cc + 1)) + align8(4 * (m + cc + 1))))
    return 2001;
  if (alloc_block(&clu->dblblk, align8(8 * (cc + 1)) + align8(8 * m))) return 2001;

  clu->lcol = static_cast<CluVec *>(carve(&clu->recblk, m * sizeof(CluVec)));
  clu->urow = static_cast<CluVec *>(carve(&clu->recblk, m * sizeof(CluVec)));
  clu->rowperm = static_cast<int32_t *>(carve(&clu->intblk, 4 * m));
  clu->colperm = static_cast<int32_t *>(carve(&clu->intblk, 4 * m));
  clu->scnt = static_cast<int32_t *>(carve(&clu->intblk, 4 * m));
  clu->slist = static_cast<int32_t *>(carve(&clu->intblk, 4 * m));
  clu->etacnt = static_cast<int32_t *>(carve(&clu->intblk, 4 * (cc + 1)));
  clu->bqueue = static_cast<int32_t *>(carve(&clu->intblk, 4 * (m + cc + 1)));
  clu->etaacc = static_cast<double *>(carve(&clu->dblblk, 8 * (cc + 1)));
  clu->swork = static_cast<double *>(carve(&clu->dblblk, 8 * m));
  clu_layout_post(clu);
  for (int64_t i = 0; i < m; ++i) clu->rowhead[i] = -1;
  return 0;
}

// Lays out the records that occupy wspool after a factorisation.
void clu_layout_post(CluFactor *clu) {
  CluBlock *w = &clu->wspool;
  const int64_t m = clu->rank > 0 ? clu->rank : 1;
  const int64_t cc = clu->maxeta > 0 ? clu->maxeta : 1;
  w->used = 0;
  clu->lrow = static_cast<CluVec *>(carve(w, m * sizeof(CluVec)));
  clu->ucol = static_cast<CluVec *>(carve(w, m * sizeof(CluVec)));
  clu->eta = static_cast<CluEta *>(carve(w, cc * sizeof(CluEta)));
  clu->etalink = static_cast<int32_t *>(carve(w, 4 * cc));
  clu->rowhead = static_cast<int32_t *>(carve(w, 4 * m));
}

int clu_alloc_lu(CluFactor *clu, int n, int nonz, int g) {
  const int64_t m = clu->rank;
  const int64_t nn = n > 0 ? n : 0;
  const int64_t nz = nonz > 0 ? nonz : 0;
  double d;
  if (m < nn)
    d = static_cast<double>(nz) / static_cast<double>(nn);
  else
    d = (m + nn) > 0 ? static_cast<double>(nz + m) / static_cast<double>(nn + m) : 1.0;
  d = clu_adjust_density(d, static_cast<int>(m));
  int64_t t = m < nn ? static_cast<int64_t>(m * d) : static_cast<int64_t>((m - nn) + nn * d);
  int64_t o = std::min(m, nn), r = std::max(m, nn) + 1;
  int64_t e = m > 100 ? (4 * o * nz) / r : (10 * nz * o) / r;
  int64_t l = std::max(t, e);
  int64_t u;
  if (m < nn)
    u = 4 * l + (nz / nn) * 2 * g * m;
  else
    u = 4 * l + 2 * static_cast<int64_t>(g) * m * ((nz + m) / std::max<int64_t>(nn + m, 1));
  int64_t count = (4 * u) / 3 + 2;
  // Storage positions are 32-bit: keep the planned length representable.
  const int64_t cap = (int64_t{1} << 31) - 16;
  count = std::min(count, cap);
  auto *sp = static_cast<CluLusp *>(clu_calloc(sizeof(CluLusp)));
  if (!sp) return 2001;
  clu->lusp = sp;
  bool got = false;
  for (int attempt = 0; attempt < 10; ++attempt) {
    count = (3 * count) / 4 + 3;
    int64_t probe = 12 * count + 12 * nz + 24 * (m + nn) + 10000;
    void *pb = clu_malloc(probe);
    if (!pb) continue;
    clu_free(pb);
    sp->ind = static_cast<int32_t *>(clu_malloc(4 * count));
    sp->val = static_cast<double *>(clu_malloc(8 * count));
    if (!sp->ind || !sp->val) return 2001;
    got = true;
    break;
  }
  if (!got) return 2001;
  sp->len = static_cast<int32_t>(count);
  sp->front = 0;
  sp->back = sp->len - 1;
  return 0;
}

double clu_adjust_density(double d, int m) {
  if (m >= 10000) return d;
  if (d < 30) {
    if (m < 500) {  // d^2.5
      double x = d * d;
      return x * std::sqrt(std::sqrt(x));
    }
    if (m < 3000) {  // d^1.875
      double x = d * std::sqrt(d);
      return x * std::sqrt(std::sqrt(x));
    }
  }
  return std::pow(d, 1.25);
}

void clu_delete(CluFactor **pclu) {
  if (!pclu || !*pclu) return;
  free_all(*pclu);
  clu_free(*pclu);
  *pclu = nullptr;
}

void clu_reset_lusp(CluFactor *clu) {
  if (!clu || !clu->lusp) return;
  clu->lusp->front = 0;
  clu->lusp->back = clu->lusp->len - 1;
}

int clu_lusp_len(const CluFactor *clu) { return clu && clu->lusp ? clu->lusp->len : 0; }
int clu_get_rank(const CluFactor *clu) { return clu ? clu->rank : 0; }
int clu_get_lu_stat(const CluFactor *clu) { return clu ? clu->lu_stat : 5; }
double clu_get_rcond(const CluFactor *) { return 1.0; }
int clu_get_npcand(const CluFactor *clu) { return clu ? clu->npcand : 0; }
int clu_eta_size(const CluFactor *clu) { return clu ? clu->neta : 0; }
int clu_num_lnonz(const CluFactor *clu) { return clu ? clu->lnonz : 0; }
int clu_num_unonz(const CluFactor *clu) { return clu ? clu->unonz : 0; }
int clu_num_pnonz(const CluFactor *clu) { return clu ? clu->pnonz : 0; }
int clu_num_spsize(const CluFactor *clu) { return clu ? clu->spsize : 0; }

int clu_set_ipar(CluFactor *, int, int) { return 0; }
int clu_set_dpar(CluFactor *, int, double) { return 0; }
int clu_get_ipar(CluFactor *, int, int *) { return 0; }

int clu_get_dpar(const CluFactor *clu, int id, double *value) {
  if (!clu || !value) return 2009;
  switch (id) {
    case 2400: *value = clu->dpar2400; return 0;
    case 2401: *value = clu->eps; return 0;
    case 2402: *value = clu->dpar2402; return 0;
    case 2403: *value = clu->dpar2403; return 0;
    default: return 2009;
  }
}

int clu_get_iinfo(const CluFactor *clu, int id, int *value) {
  if (!clu || !value) return -1;
  switch (id) {
    case 3004: *value = clu->nlufact; return 0;
    case 3005: *value = clu->nlufact2; return 0;
    case 3006: *value = clu->nlutry; return 0;
    case 3007: *value = 1; return 0;
    case 3008: *value = clu->lnonz; return 0;
    case 3009: *value = clu->unonz; return 0;
    case 3010: *value = clu->pnonz; return 0;
    case 3011: *value = clu->npcand; return 0;
    case 3012: *value = clu->spsize; return 0;
    case 3013: *value = clu->neta; return 0;
    case 3014: *value = clu_lusp_len(clu); return 0;
    default: return -1;
  }
}

int clu_get_dinfo(const CluFactor *, int, double *) { return -1; }

int clu_print_fact(const CluFactor *clu, const char *path, const svcol *cols, const int *header) {
  if (!clu || !path || !clu->lusp) return -1;
  FILE *f = std::fopen(path, "wt");
  if (!f) return -1;
  const int m = clu->rank;
  const char *fd = "%s, %5d, %5d, %32.16e\n";
  const char *fi = "%s, %5d, %5d, %32d\n";
  if (cols && header) {
    for (int k = 0; k < m; ++k) {
      const svcol &c = cols[header[k]];
      for (int t = 0; t < c.len; ++t) std::fprintf(f, fd, "A", c.ind[t], k, c.val[t]);
    }
  }
  for (int k = 0; k < m; ++k) std::fprintf(f, fi, "P", k, k, clu->rowperm[k]);
  for (int k = 0; k < m; ++k) std::fprintf(f, fi, "Q", k, k, clu->colperm[k]);
  if (clu->lu_stat == 0) {
    for (int r = 0; r < m; ++r) {
      const CluVec &u = clu->urow[r];
      if (u.count > 0) std::fprintf(f, fd, "D", r, u.ind[0], u.val[0]);
    }
    for (int r = 0; r < m; ++r) {
      const CluVec &l = clu->lcol[r];
      for (int t = 0; t < l.count; ++t) std::fprintf(f, fd, "L", r, l.ind[t], l.val[t]);
    }
    for (int q = 0; q < m; ++q) {
      const CluVec &u = clu->ucol[q];
      for (int t = 0; t < u.count; ++t) std::fprintf(f, fd, "U", q, u.ind[t], u.val[t]);
    }
  }
  std::fclose(f);
  return 0;
}
