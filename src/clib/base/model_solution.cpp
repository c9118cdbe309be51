// Solution and analysis records of a model: allocation for the model's
// current dimensions, growth when the model grows (values kept), deletion.
// The solve routines fill them; the getters read them.
#include <cstdlib>
#include <cstring>

#include "bnb/cut_pool.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"

namespace {

int posd_total(const Model *m) {
  int64_t t = 0;
  for (int k = 0; k < m->nPOSD && m->pPOSDBlocks; ++k) t += m->pPOSDBlocks[k].dim;
  return (int)t;
}

// Moves the two halves of a two-part block to a new capacity, keeping the
// first `keep` values of each half.
int regrow_block(double **first, double **second, int oldCap, int keep, int newCap) {
  double *fresh = nullptr;
  if (vqi_new(&fresh, 2 * (int64_t)newCap)) return 2001;
  if (*first && keep > 0) {
    memcpy(fresh, *first, (size_t)keep * sizeof(double));
    memcpy(fresh + newCap, *first + oldCap, (size_t)keep * sizeof(double));
  }
  free(*first);
  *first = fresh;
  *second = fresh + newCap;
  return 0;
}

void sol_reset_statuses(Model *m, SolutionRecord *s) {
  s->model_status = VQ_STATUS_UNKNOWN;
  s->nBasisStatus = VQ_STATUS_UNLOADED;
  s->nIpmStatus = VQ_STATUS_UNLOADED;
  s->nSolStatus = VQ_STATUS_UNLOADED;
  s->nLastStatus = VQ_STATUS_UNKNOWN;
  s->dObj = m->nObjSense * 1e30;
}

int posd_arrays(double **x, double **y, int *count, int total) {
  vqi_free(x);
  vqi_free(y);
  *count = total;
  if (total <= 0) return 0;
  if (vqi_new(x, total) || vqi_new(y, total)) return 2001;
  return 0;
}

int sol_fresh(Model *m) {
  SolutionRecord *s = static_cast<SolutionRecord *>(calloc(1, sizeof(SolutionRecord)));
  if (!s) return 2001;
  m->sol = s;
  s->nFlag1 = s->nFlag2 = s->nFlag3 = 1;
  int rows = m->nCons + vqi_cut_rows(m);
  int cols = m->nVars;
  if (rows > 0) {
    if (vqi_new(&s->panRowBasis, rows) || vqi_new(&s->padSlack, 2 * (int64_t)rows) ||
        vqi_new(&s->padIpmSlack, 2 * (int64_t)rows))
      return 2001;
    s->padY = s->padSlack + rows;
    s->padIpmY = s->padIpmSlack + rows;
    s->nRows = s->nRowCap = rows;
  }
  if (cols > 0) {
    if (vqi_new(&s->panColBasis, cols) || vqi_new(&s->padDj, 2 * (int64_t)cols) ||
        vqi_new(&s->padIpmDj, 2 * (int64_t)cols))
      return 2001;
    if (m->nCones > 0 && vqi_new(&s->padConeX, cols)) return 2001;
    s->padX = s->padDj + cols;
    s->padIpmX = s->padIpmDj + cols;
    s->nCols = s->nColCap = cols;
  }
  return posd_arrays(&s->padPosdX, &s->padPosdY, &s->nPosdDim, posd_total(m));
}

}  // namespace

int vqi_cut_rows(const Model *m) {
  // The cut-row flag lives in SplexPam; without it (no LP carrying cuts) the
  // row arrays cover the model's rows only.
  extern int vqi_splex_cut_rows_flag(const Model *m);
  if (!m->cutpool || !vqi_splex_cut_rows_flag(m)) return 0;
  return m->cutpool->num_cuts;
}

int VQdeleteSolution(SolutionRecord **ps) {
  if (!ps || !*ps) return 0;
  SolutionRecord *s = *ps;
  free(s->panColBasis);
  free(s->panRowBasis);
  free(s->padSlack);
  free(s->padDj);
  free(s->padConeX);
  free(s->padIpmSlack);
  free(s->padIpmDj);
  free(s->pRowAux);
  free(s->padPosdX);
  free(s->padPosdY);
  free(s->pOwned);
  free(s);
  *ps = nullptr;
  return 0;
}

int VQreallocateSolution(Model *m) {
  if (!m) return 2010;
  if (!m->sol) {
    int rc = sol_fresh(m);
    if (rc) {
      VQdeleteSolution(&m->sol);
      return rc;
    }
    m->sol->nSolStatus = VQ_STATUS_UNKNOWN;
    return 0;
  }
  SolutionRecord *s = m->sol;
  int cutRows = vqi_cut_rows(m);
  int need = m->nCons + cutRows;
  int spare = 0;
  if (m->cutpool && cutRows > 0) {
    int room = m->cutpool->cut_capacity - m->cutpool->num_cuts;
    int big = m->cutpool->num_cuts > 1000 ? m->cutpool->num_cuts : 1000;
    spare = room < big ? room : big;
    if (spare <= 100) spare = 100;
  }
  bool fail = false;
  if (need != s->nRows) {
    vqi_free(&s->pRowAux);
    if (s->nRowCap < need) {
      int cap = m->nConsAlloc > need + spare ? m->nConsAlloc : need + spare;
      int keep = s->nRows < need ? s->nRows : need;
      if (vqi_grow(&s->panRowBasis, keep, cap) ||
          regrow_block(&s->padSlack, &s->padY, s->nRowCap, keep, cap))
        fail = true;
      if (!fail && s->padIpmSlack &&
          regrow_block(&s->padIpmSlack, &s->padIpmY, s->nRowCap, keep, cap))
        fail = true;
      if (!fail) s->nRowCap = cap;
    }
    if (!fail) s->nRows = need;
  }
  if (!fail) {
    if (m->nVars == s->nCols) {
      if (m->nCones > 0 && !s->padConeX) {
        int n = m->nVars > s->nColCap ? m->nVars : s->nColCap;
        if (vqi_new(&s->padConeX, n)) fail = true;
      }
    } else {
      if (s->nColCap < m->nVars) {
        int cap = m->nVarsAlloc > m->nVars ? m->nVarsAlloc : m->nVars;
        int keep = s->nCols < m->nVars ? s->nCols : m->nVars;
        if (vqi_grow(&s->panColBasis, keep, cap) || regrow_block(&s->padDj, &s->padX, s->nColCap, keep, cap))
          fail = true;
        if (!fail && m->nCones > 0 && vqi_grow(&s->padConeX, keep, cap)) fail = true;
        if (!fail && s->padIpmDj && regrow_block(&s->padIpmDj, &s->padIpmX, s->nColCap, keep, cap)) fail = true;
        if (!fail) s->nColCap = cap;
      }
      if (!fail) s->nCols = m->nVars;
    }
  }
  if (fail) {
    VQdeleteSolution(&m->sol);
    return 2001;
  }
  s->nSolStatus = VQ_STATUS_UNKNOWN;
  return 0;
}

int VQallocateSolution(Model *m) {
  if (!m) return 2010;
  int rc;
  if (!m->sol) {
    rc = sol_fresh(m);
  } else {
    rc = VQreallocateSolution(m);
    if (rc == 0) rc = posd_arrays(&m->sol->padPosdX, &m->sol->padPosdY, &m->sol->nPosdDim, posd_total(m));
  }
  if (rc) {
    VQdeleteSolution(&m->sol);
    return 2001;
  }
  sol_reset_statuses(m, m->sol);
  return 0;
}

int VQallocateIPMSolution(Model *m) {
  if (!m || !m->sol) return 0;
  SolutionRecord *s = m->sol;
  if (s->padIpmSlack || s->padIpmDj) return 0;
  int rows = s->nRowCap, cols = s->nColCap;
  if ((rows > 0 && vqi_new(&s->padIpmSlack, 2 * (int64_t)rows)) ||
      (cols > 0 && vqi_new(&s->padIpmDj, 2 * (int64_t)cols))) {
    VQdeleteSolution(&m->sol);
    return 2001;
  }
  if (s->padIpmSlack) s->padIpmY = s->padIpmSlack + rows;
  if (s->padIpmDj) s->padIpmX = s->padIpmDj + cols;
  s->nIpmStatus = VQ_STATUS_UNLOADED;
  return 0;
}

int VQmipdeleteSolution(MIPSolutionRecord **pm) {
  if (!pm || !*pm) return 0;
  MIPSolutionRecord *s = *pm;
  free(s->panColBasis);
  free(s->panRowBasis);
  free(s->padX);
  free(s->padY);
  free(s->padDj);
  free(s->padPosdX);
  free(s->padPosdY);
  free(s->padThreadLoad);
  free(s->pOwned);
  free(s);
  *pm = nullptr;
  return 0;
}

int VQmipreallocateSolution(Model *m) {
  if (!m) return 2010;
  if (!m->mipsol) return VQmipallocateSolution(m);
  MIPSolutionRecord *s = m->mipsol;
  vqi_free(&s->padY);
  vqi_free(&s->padDj);
  vqi_free(&s->panColBasis);
  vqi_free(&s->panRowBasis);
  // The old point covers the smaller of its own size and nVars; the rest is 0.
  if (vqi_grow(&s->padX, m->nVars, m->nVars)) {
    VQmipdeleteSolution(&m->mipsol);
    return 2001;
  }
  s->MIPstatus = VQ_STATUS_UNKNOWN;
  return 0;
}

int VQmipallocateSolution(Model *m) {
  if (!m) return 2010;
  if (!m->mipsol) {
    MIPSolutionRecord *s = static_cast<MIPSolutionRecord *>(calloc(1, sizeof(MIPSolutionRecord)));
    if (!s) return 2001;
    m->mipsol = s;
    if (vqi_new(&s->padX, m->nVars) ||
        posd_arrays(&s->padPosdX, &s->padPosdY, &s->nPosdDim, posd_total(m))) {
      VQmipdeleteSolution(&m->mipsol);
      return 2001;
    }
    s->nLastLpType = -1;
    s->nLastBranchStat = -1;
  } else if (VQmipreallocateSolution(m)) {
    return 2001;
  }
  MIPSolutionRecord *s = m->mipsol;
  s->MIPstatus = VQ_STATUS_UNKNOWN;
  s->dBestBound = -m->nObjSense * 1e30;
  s->dTimeToStop = 1e30;
  s->nOne1 = 1;
  s->nOne2 = 1;
  s->nZero = 0;
  return 0;
}

int VQgopdeleteSolution(GOPSolutionRecord **pg) {
  if (!pg || !*pg) return 0;
  GOPSolutionRecord *s = *pg;
  free(s->padX);
  free(s->padPosdX);
  free(s->padPosdY);
  free(s->padThreadLoad);
  free(s->pOwned);
  free(s);
  *pg = nullptr;
  return 0;
}

int VQgopreallocateSolution(Model *m) {
  if (!m) return 2010;
  if (!m->gopsol) return VQgopallocateSolution(m);
  if (vqi_grow(&m->gopsol->padX, m->nVars, m->nVars)) {
    VQgopdeleteSolution(&m->gopsol);
    return 2001;
  }
  return 0;
}

int VQgopallocateSolution(Model *m) {
  if (!m) return 2010;
  if (!m->gopsol) {
    GOPSolutionRecord *s = static_cast<GOPSolutionRecord *>(calloc(1, sizeof(GOPSolutionRecord)));
    if (!s) return 2001;
    m->gopsol = s;
    if (vqi_new(&s->padX, m->nVars) ||
        posd_arrays(&s->padPosdX, &s->padPosdY, &s->nPosdDim, posd_total(m))) {
      VQgopdeleteSolution(&m->gopsol);
      return 2001;
    }
  } else if (VQgopreallocateSolution(m)) {
    return 2001;
  }
  GOPSolutionRecord *s = m->gopsol;
  s->GOPstatus = VQ_STATUS_UNKNOWN;
  s->dVals[0] = s->dVals[1] = s->dVals[2] = -1.0;
  s->nZero = 0;
  s->nOne = 1;
  return 0;
}

int VQdeleteBlockInfo(BlockInfo **pb) {
  if (!pb || !*pb) return 0;
  BlockInfo *b = *pb;
  free(b->paiColBlock);
  free(b->paiRowBlock);
  free(b->paiRowCol);
  free(b->paiRowWork);
  free(b->paiColWork);
  free(b->pszName1);
  free(b->pszName2);
  free(b->pszTitle);
  for (int k = 0; k < b->nBlockAlloc; ++k) {
    if (b->ppBlockRows) free(b->ppBlockRows[k]);
    if (b->ppBlockCols) free(b->ppBlockCols[k]);
  }
  free(b->ppBlockRows);
  free(b->ppBlockCols);
  free(b->pOwned);
  free(b);
  *pb = nullptr;
  return 0;
}

int VQallocateBlockInfo(BlockInfo **pb, int nRows, int nCols) {
  if (!pb) return 2010;
  VQdeleteBlockInfo(pb);
  BlockInfo *b = static_cast<BlockInfo *>(calloc(1, sizeof(BlockInfo)));
  if (!b) return 2001;
  *pb = b;
  if (nRows < 0) nRows = 0;
  if (nCols < 0) nCols = 0;
  b->nRows = nRows;
  b->nCols = nCols;
  b->nStructure = 1;
  if (vqi_new(&b->paiColBlock, nCols) || vqi_new(&b->paiRowBlock, nRows) ||
      vqi_new(&b->paiRowCol, (int64_t)nRows + nCols) || vqi_new(&b->paiRowWork, nRows) ||
      vqi_new(&b->paiColWork, nCols) || vqi_new(&b->pszName1, 256) || vqi_new(&b->pszName2, 256) ||
      vqi_new(&b->pszTitle, 256)) {
    VQdeleteBlockInfo(pb);
    return 2001;
  }
  strcpy(b->pszTitle, "NO_TITLE");
  return 0;
}

int VQdeleteIISInfo(IISInfo **pi) {
  if (!pi || !*pi) return 0;
  IISInfo *s = *pi;
  free(s->paiBndCols);
  free(s->paiBndTypes);
  free(s->paiInts);
  free(s->paiRows);
  free(s->paiSets);
  free(s->pOwned);
  free(s);
  *pi = nullptr;
  return 0;
}

int VQallocateIISInfo(Model *m) {
  if (!m) return 2010;
  VQdeleteIISInfo(&m->iisinfo);
  IISInfo *s = static_cast<IISInfo *>(calloc(1, sizeof(IISInfo)));
  if (!s) return 2001;
  m->iisinfo = s;
  s->nSets = m->nSETS;
  if (vqi_new(&s->paiBndCols, m->nVars) || vqi_new(&s->paiBndTypes, m->nVars) || vqi_new(&s->paiInts, m->nVars) ||
      vqi_new(&s->paiRows, m->nCons) || (m->nSETS > 0 && vqi_new(&s->paiSets, m->nSETS))) {
    VQdeleteIISInfo(&m->iisinfo);
    return 2001;
  }
  return 0;
}

int VQdeleteIUSInfo(IUSInfo **pi) {
  if (!pi || !*pi) return 0;
  free((*pi)->paiCols);
  free((*pi)->pOwned);
  free(*pi);
  *pi = nullptr;
  return 0;
}

int VQallocateIUSInfo(Model *m) {
  if (!m) return 2010;
  VQdeleteIUSInfo(&m->iusinfo);
  IUSInfo *s = static_cast<IUSInfo *>(calloc(1, sizeof(IUSInfo)));
  if (!s) return 2001;
  m->iusinfo = s;
  s->nKind = 2;
  if (vqi_new(&s->paiCols, m->nVars)) {
    VQdeleteIUSInfo(&m->iusinfo);
    return 2001;
  }
  return 0;
}

int VQdeleteJavaHandle(JavaHandle **ph) {
  if (!ph || !*ph) return 0;
  free(*ph);
  *ph = nullptr;
  return 0;
}

int VQallocateJavaHandle(JavaHandle **ph) {
  if (!ph) return 2010;
  VQdeleteJavaHandle(ph);
  *ph = static_cast<JavaHandle *>(calloc(1, sizeof(JavaHandle)));
  return *ph ? 0 : 2001;
}
