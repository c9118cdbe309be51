// The built-in LU back end of the simplex (LU kind 3): a Markowitz LU
// factorisation of the basis with a power-of-two threshold test, dense and
// hypersparse forward and backward solves, and product-form (eta) updates.
// The LU dispatch (lu_iface.cpp) is its only caller. Storage: the factors, the
// transposed copies and the eta file all live in one pair of parallel arrays
// (`lusp`); four fixed work blocks serve the whole life of the record.
#pragma once

#include <cstdint>

#include "clib/simplex/glp.h"

// One L or U vector: `count` entries of (ind, val) inside lusp.
struct CluVec {
  int32_t count;
  int32_t *ind;
  double *val;
};

// One eta column: entry 0 is (row, 1/pivot). Entry j sits at lusp position
// pos + 3j: ind holds (row, position of the next older entry of the same row
// or -1, eta number) in three consecutive slots and val[pos + 3j] the value.
// A position identifies an entry's link record in the per-row chains.
constexpr int CLU_ETA_STRIDE = 3;
struct CluEta {
  int32_t row;
  int32_t count;
  int32_t pos;
};

// A work block: `size` bytes, `used` handed out so far.
struct CluBlock {
  int64_t size;
  int64_t used;
  void *block;
};

// Storage of the factors: U rows from 0 upwards, L columns from len-1
// downwards, a free gap [front, back) between them.
struct CluLusp {
  int32_t *ind;
  double *val;
  int32_t len;
  int32_t front;
  int32_t back;
};

// Elements of the active submatrix during the elimination. Each live element
// sits on its row list and its column list (singly linked, lazily purged);
// it returns to the free list when both lists have dropped it.
struct CluElems {
  int32_t *row;
  int32_t *col;
  double *val;
  int32_t *rnext;
  int32_t *cnext;
  int8_t *links;
  int64_t cap;
  int32_t freelist;
  int64_t used;
};

constexpr int CLU_MAX_RATRANGE = 10;

struct CluFactor {
  CluBlock wspool;   // elimination work arrays, afterwards lrow/ucol, etas, etalink, rowhead
  CluBlock recblk;   // lcol, urow records
  CluBlock intblk;   // rowperm, colperm, scnt, slist, etacnt, bqueue
  CluBlock dblblk;   // etaacc, swork
  CluLusp *lusp;
  CluVec *lcol, *lrow, *ucol, *urow;
  CluEta *eta;
  int32_t *etalink;  // lusp position of entry 0 of each eta
  int32_t *rowhead;  // lusp position of the newest eta entry of each row, -1 none
  int32_t *rowperm, *colperm;
  int32_t neta, spsize, maxeta, rank, ncols;
  int32_t *etacnt;
  double *etaacc;
  double *swork;
  int32_t *scnt, *slist;
  int32_t *bqueue;   // ring of m + maxeta + 1 slots
  int32_t nbqueue;
  int32_t lnonz, unonz, pnonz;
  double eps;
  int32_t ratrange;
  int32_t spthresh;
  int32_t slackbas;
  int32_t npcand;
  int32_t nlufact, nlufact2;
  int32_t nlutry;
  int32_t lu_stat;
  int32_t valid;     // 1 while the factors in lusp can be used by the solves
  double dpar2400, dpar2402, dpar2403;
  CluElems elm;
  int64_t wsneed;    // bytes of wspool needed by the elimination
};

// Record and storage.
CluFactor *clu_create(const svcol *cols, int m, int n, int nonz, int g, int h, int *code);
int clu_alloc_ws(CluFactor *clu, int c);
int clu_alloc_lu(CluFactor *clu, int n, int nonz, int g);
void clu_delete(CluFactor **clu);
void clu_reset_lusp(CluFactor *clu);
int clu_lusp_len(const CluFactor *clu);
int clu_get_rank(const CluFactor *clu);
int clu_get_lu_stat(const CluFactor *clu);
double clu_get_rcond(const CluFactor *clu);
int clu_get_npcand(const CluFactor *clu);
int clu_eta_size(const CluFactor *clu);
int clu_num_lnonz(const CluFactor *clu);
int clu_num_unonz(const CluFactor *clu);
int clu_num_pnonz(const CluFactor *clu);
int clu_num_spsize(const CluFactor *clu);
int clu_set_ipar(CluFactor *clu, int id, int value);
int clu_set_dpar(CluFactor *clu, int id, double value);
int clu_get_ipar(CluFactor *clu, int id, int *value);
int clu_get_dpar(const CluFactor *clu, int id, double *value);
int clu_get_iinfo(const CluFactor *clu, int id, int *value);
int clu_get_dinfo(const CluFactor *clu, int id, double *value);
int clu_print_fact(const CluFactor *clu, const char *path, const svcol *cols, const int *header);

// Factorisation.
int clu_fact(CluFactor *clu, const svcol *cols, const int *header);
int clu_tpos(CluFactor *clu);

// Solves and updates. Inputs are consumed: their arrays serve as scratch and
// may be exchanged with the output's (both must hold at least m + 1 entries).
int clu_do_ftran(CluFactor *clu, svec *b, svec *x);
int clu_do_btran(CluFactor *clu, svec *c, svec *y);
int clu_update(CluFactor *clu, int flag, svec *alpha, int r, int c, double p);
void clu_eta_roll(CluFactor *clu, int k);
int clu_get_wfact(const CluFactor *clu, int f, int f0);
void listchg(svec *a, svec *b);
