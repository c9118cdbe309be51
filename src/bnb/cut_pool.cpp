// Linear cuts kept in a cut pool and their temporary rows in the model: the
// objective pool keeps the optimal faces of earlier objectives as cuts, and a
// solve that must respect them appends them as rows for its duration.
#include "bnb/cut_pool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "varko.h"

namespace {

void free_cuts(CutPool *p) {
  vqi_free(&p->panBeg);
  vqi_free(&p->panIdx);
  vqi_free(&p->padVal);
  vqi_free(&p->padRhs);
  vqi_free(&p->pachType);
  p->nCuts = p->nCutsAlloc = p->nNzAlloc = 0;
}

// Room for one more cut of `nnz` entries; the old arrays stay intact when
// memory is short.
int reserve(CutPool *p, int nnz) {
  if (p->nCuts + 1 > p->nCutsAlloc) {
    const int cap = p->nCutsAlloc + 10;
    if (vqi_grow(&p->panBeg, p->nCuts + 1, cap + 1) || vqi_grow(&p->padRhs, p->nCuts, cap) ||
        vqi_grow(&p->pachType, p->nCuts, cap))
      return 2001;
    p->nCutsAlloc = cap;
  }
  const int used = p->panBeg[p->nCuts];
  if ((int64_t)used + nnz > p->nNzAlloc) {
    const int64_t cap = std::max<int64_t>((int64_t)used + nnz, 2 * (int64_t)p->nNzAlloc);
    if (cap > 0x7fffffff) return 2001;
    if (vqi_grow(&p->panIdx, used, cap) || vqi_grow(&p->padVal, used, cap)) return 2001;
    p->nNzAlloc = (int)cap;
  }
  return 0;
}

}  // namespace

CutPool *cp_create() { return static_cast<CutPool *>(calloc(1, sizeof(CutPool))); }

void cp_destroy(CutPool **pool) {
  if (!pool || !*pool) return;
  free_cuts(*pool);
  free(*pool);
  *pool = nullptr;
}

int cp_insert_one_cut_cutpool2(Model *model, CutPool *pool, int nnz, const int *idx, const double *val, int kind,
                               double bound, double tol, int dir) {
  (void)kind;
  if (!model || !pool || (nnz > 0 && (!idx || !val))) return 2010;
  if (nnz < 0) return 2012;
  if ((dir != 1 && dir != -1) || std::isnan(bound)) return 2024;
  for (int k = 0; k < nnz; ++k) {
    if (idx[k] < 0 || idx[k] >= model->nVars) return 2012;
    if (std::isnan(val[k])) return 2024;
  }
  if (reserve(pool, nnz)) return 2001;
  int at = pool->panBeg[pool->nCuts];
  for (int k = 0; k < nnz; ++k) {
    if (std::fabs(val[k]) <= tol) continue;
    pool->panIdx[at] = idx[k];
    pool->padVal[at] = val[k];
    ++at;
  }
  pool->padRhs[pool->nCuts] = bound;
  pool->pachType[pool->nCuts] = dir == 1 ? 'L' : 'G';
  pool->panBeg[++pool->nCuts] = at;
  return 0;
}

void cp_clear_cuts(CutPool *pool) {
  if (pool && pool->nInUse == 0) pool->nCuts = 0;
}

int VQuseCuts(Model *model) {
  if (!model) return 2010;
  CutPool *p = model->cutpool;
  if (!p || p->nCuts == 0) return 0;
  if (p->nInUse > 0) return 2029;
  const int first = model->nCons;
  int rc = VQaddConstraints(model, p->nCuts, p->pachType, nullptr, p->panBeg, p->padVal, p->panIdx, p->padRhs);
  if (rc) return rc;
  p->nInUse = p->nCuts;
  p->nFirstRow = first;
  return 0;
}

int VQunuseCuts(Model *model) {
  if (!model) return 2010;
  CutPool *p = model->cutpool;
  if (!p || p->nInUse == 0) return 0;
  if (p->nFirstRow < 0 || p->nFirstRow + p->nInUse > model->nCons) return 2012;
  std::vector<int> rows((size_t)p->nInUse);
  for (int k = 0; k < p->nInUse; ++k) rows[(size_t)k] = p->nFirstRow + k;
  int rc = VQdeleteConstraints(model, p->nInUse, rows.data());
  if (rc) return rc;
  p->nInUse = 0;
  return 0;
}

void cp_destroy_info(CutPoolInfo *info) {
  if (!info) return;
  VQIFree(&info->paiPoolPos);
  VQIFree(&info->pachKind);
  info->nRows = 0;
  info->nRowsAlloc = 0;
}
