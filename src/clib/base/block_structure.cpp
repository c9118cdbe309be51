// Block structure of a totally decomposable model and the extraction of one
// block as a sub-model of its own; the total decomposition
// (decomp_solve.cpp) finds the blocks here and solves each sub-model.
#include <vector>

#include "clib/base/decomp_solve.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "varko.h"

// Block structure of a totally decomposable model: the connected components
// of the row-column graph become blocks 1 to B-1; rows and columns without
// entries form one block of their own; block 0 (linking) stays empty.
int VQfindBlockStructure(Model *model, int nBlock, int nType) {
  (void)nBlock;
  if (!model) return 2010;
  if (nType != 2) return 2040;
  const int m = model->nCons, n = model->nVars;
  std::vector<int> parent((size_t)m + n);
  for (int k = 0; k < m + n; ++k) parent[k] = k;
  auto find = [&](int a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  std::vector<char> touched((size_t)m + n, 0);
  for (int j = 0; j < n; ++j) {
    const int b = model->paiAcols[j];
    const int e = model->panAcols ? b + model->panAcols[j] : model->paiAcols[j + 1];
    for (int p = b; p < e; ++p) {
      const int r = model->paiArows[p];
      touched[r] = touched[(size_t)m + j] = 1;
      const int x = find(r), y = find(m + j);
      if (x != y) parent[x] = y;
    }
  }
  int rc = VQallocateBlockInfo(&model->blockinfo, m, n);
  if (rc) return rc;
  std::vector<int> label((size_t)m + n, -1);
  int nb = 1, emptyBlock = -1;
  auto block_of = [&](int k) {
    if (!touched[k]) {
      if (emptyBlock < 0) emptyBlock = nb++;
      return emptyBlock;
    }
    const int r = find(k);
    if (label[r] < 0) label[r] = nb++;
    return label[r];
  };
  for (int i = 0; i < m; ++i) model->blockinfo->paiRowBlock[i] = block_of(i);
  for (int j = 0; j < n; ++j) model->blockinfo->paiColBlock[j] = block_of(m + j);
  model->blockinfo->nBlocks = nb;
  model->blockinfo->nStructure = 2;
  return 0;
}

// Loads the rows and columns of block j of the model into the empty
// sub-model; the sub-model's block record maps each of its rows and columns
// to the model's index.
int VQIgetSubmodel(Model *model, Model *sub, int j, int mode) {
  if (!model || !sub) return 2010;
  const BlockInfo *bi = model->blockinfo;
  if (!bi || !bi->paiRowBlock || !bi->paiColBlock) return 2009;
  if (j < 1 || j >= bi->nBlocks || mode != 0) return 2025;
  if (model->nQCnnz > 0 || model->nNLPnnz > 0 || model->nNLPobj > 0) return 2009;
  const int m = model->nCons, n = model->nVars;
  std::vector<int> rowMap((size_t)m, -1), rows, cols;
  for (int i = 0; i < m; ++i)
    if (bi->paiRowBlock[i] == j) {
      rowMap[i] = (int)rows.size();
      rows.push_back(i);
    }
  for (int c = 0; c < n; ++c)
    if (bi->paiColBlock[c] == j) cols.push_back(c);
  const int sm = (int)rows.size(), sn = (int)cols.size();
  std::vector<double> c(sn), l(sn), u(sn), b(sm), val;
  std::vector<char> types((size_t)sm + 1, 0), vt((size_t)sn + 1, 0);
  std::vector<int> start((size_t)sn + 1), ridx;
  for (int k = 0; k < sn; ++k) {
    const int q = cols[k];
    c[k] = model->padC[q];
    l[k] = model->padL[q];
    u[k] = model->padU[q];
    vt[k] = model->pszVarTypes ? model->pszVarTypes[q] : 'C';
    start[k] = (int)ridx.size();
    const int e = model->panAcols ? model->paiAcols[q] + model->panAcols[q] : model->paiAcols[q + 1];
    for (int p = model->paiAcols[q]; p < e; ++p) {
      const int r = rowMap[model->paiArows[p]];
      if (r < 0) continue;
      ridx.push_back(r);
      val.push_back(model->padAcoef[p]);
    }
  }
  start[sn] = (int)ridx.size();
  for (int k = 0; k < sm; ++k) {
    b[k] = model->padB[rows[k]];
    types[k] = model->pszConTypes[rows[k]];
  }
  int rc = VQloadLPData(sub, sm, sn, model->nObjSense == -1 ? -1 : 1, 0.0, c.data(), b.data(), types.data(),
                        (int)ridx.size(), start.data(), nullptr, val.data(), ridx.data(), l.data(), u.data());
  if (rc) return rc;
  if (model->pszVarTypes && sn > 0 && (rc = VQloadVarType(sub, vt.data()))) return rc;
  rc = VQallocateBlockInfo(&sub->blockinfo, sm, sn);
  if (rc) return rc;
  for (int k = 0; k < sm; ++k) sub->blockinfo->paiRowBlock[k] = rows[k];
  for (int k = 0; k < sn; ++k) sub->blockinfo->paiColBlock[k] = cols[k];
  sub->blockinfo->nBlocks = 0;
  sub->blockinfo->nStructure = 1;
  sub->nBlockIndex = j;
  return 0;
}
