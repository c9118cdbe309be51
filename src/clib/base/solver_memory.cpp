// Release of the data a model derives from its own during solves and
// queries (the kept simplex instance, outside-solver handles, the presolved
// model, row-wise copies, name lookup tables, nonlinear matrix copies,
// derivative structures, solution records) and the compaction of the
// column-wise matrix and the quadratic store after deletions. The model
// store calls the release routines after every change; all of them accept a
// null model and clear what they free, so a second call does nothing.
#include <cstdlib>
#include <cstring>

#include "bnb/lmat.h"
#include "clib/base/alloc.h"
#include "clib/base/env.h"
#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_services.h"
#include "clib/common/xsolver_table.h"
#include "clib/simplex/simplex.h"
#include "pnplib/poststack.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/instruction_list.h"

extern "C" VQ_API int VQdeleteModel(pVQmodel *pModel);
void deallocate_poststack(poststack *stack);
void VQfreeStocHashMemory(Model *model);

namespace {

// The outside solver's LP handle goes back through the table it came from.
void free_outside_handle(Model *m) {
  if (!m->pXTask) return;
  ExternalSolverTable *t = m->env ? m->env->xsolver : nullptr;
  if (t && t->deleteModel) t->deleteModel(&m->pXTask);
  m->pXTask = nullptr;
}

void free_glp(Model *m) {
  if (m->glp) {
    freeglp(m->glp);
    m->glp = nullptr;
  }
}

}  // namespace

int VQfreePresolvMemory(Model *model) {
  if (!model) return 0;
  if (model->pPrepModel) VQdeleteModel(&model->pPrepModel);
  if (model->pPostStack) {
    deallocate_poststack(model->pPostStack);
    free(model->pPostStack);
    model->pPostStack = nullptr;
  }
  return 0;
}

void VQfreeconHashMemory(Model *model) { vqi_free_con_hash(model); }
void VQfreevarHashMemory(Model *model) { vqi_free_var_hash(model); }
void VQfreeconeHashMemory(Model *model) { vqi_free_cone_hash(model); }

void VQfreeRowMemory(Model *model) {
  if (!model) return;
  VQfreeconHashMemory(model);
  vqi_free_row_aids(model);
}

extern "C" VQ_API int VQfreeNLPSolverMemory(pVQmodel model) try {
  if (!model) return 0;
  lmat_destroy(&model->pQmat);
  if (model->pNLPmat1) {
    lmat_destroy(&model->pNLPmat1);
    lmat_destroy(&model->pNLPmat2);
  }
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQfreeSolverMemory(pVQmodel model) try {
  if (!model) return 0;
  free_glp(model);
  free_outside_handle(model);
  VQfreeRowMemory(model);
  VQfreeNLPSolverMemory(model);
  // No MOSEK back end is linked into this library, so no task exists to free.
  VQfreePresolvMemory(model);
  return 0;
} VQI_API_CATCH(int)

int VQfreeLPSolverMemory(Model *model) {
  if (!model) return 0;
  free_glp(model);
  free_outside_handle(model);
  VQfreePresolvMemory(model);
  return 0;
}

extern "C" VQ_API int VQfreeSolutionMemory(pVQmodel model) try {
  if (model) VQdeleteSolution(&model->sol);
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQfreeMIPSolutionMemory(pVQmodel model) try {
  if (model) VQmipdeleteSolution(&model->mipsol);
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQfreeGOPSolutionMemory(pVQmodel model) try {
  if (model) VQgopdeleteSolution(&model->gopsol);
  return 0;
} VQI_API_CATCH(int)

extern "C" VQ_API int VQfreeHashMemory(pVQmodel model) try {
  if (!model) return 0;
  VQfreevarHashMemory(model);
  VQfreeconHashMemory(model);
  VQfreeconeHashMemory(model);
  VQfreeStocHashMemory(model);
  return 0;
} VQI_API_CATCH(int)

void freeQCmem(Model *model) {
  if (!model) return;
  vqi_free_qc_data(model);
  lmat_destroy(&model->pQmat);
  lmat_destroy(&model->pNLPmat1);
  lmat_destroy(&model->pNLPmat2);
}

int VQdeleteHessian(Model *model) {
  if (!model) return 0;
  vqi_free(&model->jac.paiHessRows);
  vqi_free(&model->jac.paiHessCols);
  vqi_free(&model->jac.padHessVals);
  vqi_free(&model->jac.paiHessRowExact);
  vqi_free(&model->jac.paiHessRowStart);
  model->jac.nHessNnz = 0;
  return 0;
}

int VQdeleteJacobian(Model *model) {
  if (!model) return 0;
  vqi_free(&model->jac.paiRows);
  vqi_free(&model->jac.paiCols);
  vqi_free(&model->jac.padVals);
  vqi_free(&model->jac.paiNlStart);
  vqi_free(&model->jac.paiNlVar);
  vqi_free(&model->jac.paiNlEntry);
  model->jac.nNnz = model->jac.nNnzAlloc = model->jac.nNlPos = 0;
  return VQdeleteHessian(model);
}

namespace {

template <typename T>
int copy_hess_array(T **dst, const T *src, int n) {
  if (!src || n <= 0) return 0;
  if (vqi_new(dst, n, false)) return 2001;
  memcpy(*dst, src, sizeof(T) * (size_t)n);
  return 0;
}

}  // namespace

int VQcopyHessian(Model *src, Model *dst) {
  if (!src || !dst) return 2010;
  if (src == dst) return 0;
  VQdeleteHessian(dst);
  const JacobianStore &S = src->jac;
  const int nz = S.nHessNnz;
  if (nz <= 0) return 0;
  JacobianStore &D = dst->jac;
  D.nHessNnz = nz;
  // The per-row arrays were sized by the parse from the instruction list's
  // constraint count: one flag per row plus the objective, one end offset per
  // row plus two.
  const int nc = src->instrList ? src->instrList->conList.nRows : -1;
  int rc = copy_hess_array(&D.paiHessRows, S.paiHessRows, nz);
  if (!rc) rc = copy_hess_array(&D.paiHessCols, S.paiHessCols, nz);
  if (!rc) rc = copy_hess_array(&D.padHessVals, S.padHessVals, nz);
  if (!rc && nc >= 0) rc = copy_hess_array(&D.paiHessRowExact, S.paiHessRowExact, nc + 1);
  if (!rc && nc >= 0) rc = copy_hess_array(&D.paiHessRowStart, S.paiHessRowStart, nc + 2);
  if (rc) VQdeleteHessian(dst);
  return rc;
}

// Moves the terms of every non-empty quadratic row to the front of the term
// arrays, in order, and drops the quadratic rows left without terms.
void compressQC(Model *m) {
  if (!m) return;
  m->qcCompressDue = 0;
  m->nQCconic = 0;
  if (m->nQCrows <= 0 || !m->panQCrowNnz || !m->paiQCrowBeg || !m->paiQCrowIdx) {
    m->nQCrows = 0;
    m->nQCnnz = 0;
    return;
  }
  int write = 0, kept = 0;
  for (int b = 0; b < m->nQCrows; ++b) {
    const int cnt = m->panQCrowNnz[b], beg = m->paiQCrowBeg[b], row = m->paiQCrowIdx[b];
    if (m->paiQCrowPos && row >= -1 && row < m->nCons) m->paiQCrowPos[row + 1] = 0;
    if (cnt <= 0) continue;
    if (beg != write) {
      if (m->paiQCrows) memmove(m->paiQCrows + write, m->paiQCrows + beg, sizeof(int) * (size_t)cnt);
      if (m->paiQCcols1) memmove(m->paiQCcols1 + write, m->paiQCcols1 + beg, sizeof(int) * (size_t)cnt);
      if (m->paiQCcols2) memmove(m->paiQCcols2 + write, m->paiQCcols2 + beg, sizeof(int) * (size_t)cnt);
      if (m->padQCcoef) memmove(m->padQCcoef + write, m->padQCcoef + beg, sizeof(double) * (size_t)cnt);
    }
    m->paiQCrowIdx[kept] = row;
    m->paiQCrowBeg[kept] = write;
    m->panQCrowNnz[kept] = cnt;
    if (m->paiQCrowPos && row >= -1 && row < m->nCons) m->paiQCrowPos[row + 1] = kept + 1;
    ++kept;
    write += cnt;
  }
  m->nQCrows = kept;
  m->nQCnnz = write;
}

// Column compaction: the spare room behind each column is given up and the
// row arrays shrink to the number of rows.
void VQcompressA(Model *m) {
  if (!m || m->nVars <= 0 || !m->panAcols || !m->paiAcols) return;
  int write = 0;
  for (int j = 0; j < m->nVars; ++j) {
    const int beg = m->paiAcols[j], len = m->panAcols[j];
    m->paiAcols[j] = write;
    if (len > 0 && beg != write) {
      memmove(m->paiArows + write, m->paiArows + beg, sizeof(int) * (size_t)len);
      memmove(m->padAcoef + write, m->padAcoef + beg, sizeof(double) * (size_t)len);
    }
    write += len > 0 ? len : 0;
  }
  m->paiAcols[m->nVars] = write;
  m->nAnnz = write;
  // A failed shrink keeps the larger array, which stays valid.
  // The capacity is the smaller of the two arrays less the spare entry.
  const bool shrunk = IntRealloc(&m->paiArows, (uint64_t)write + 1, __FILE__, __LINE__) == 0;
  const bool shrunk2 = DoubleRealloc(&m->padAcoef, (uint64_t)write + 1, __FILE__, __LINE__) == 0;
  if (shrunk || shrunk2) m->nAnnzAlloc = write;
}

extern "C" VQ_API int VQcompressModel(pVQmodel m) try {
  if (!m) return 2010;
  if (m->nVars <= 0 || !m->panAcols) return 0;
  lmat_destroy(&m->pQmat);
  lmat_destroy(&m->pNLPmat1);
  lmat_destroy(&m->pNLPmat2);
  VQcompressA(m);
  vqi_free_row_aids(m);
  if (m->nConsAlloc > m->nCons && m->nCons > 0) {
    const uint64_t r = (uint64_t)m->nCons + 1;
    if (CharRealloc(&m->pszConTypes, r, __FILE__, __LINE__)) return 0;
    if (DoubleRealloc(&m->padB, r, __FILE__, __LINE__)) return 0;
    if (m->padR && DoubleRealloc(&m->padR, r, __FILE__, __LINE__)) return 0;
    if (m->panNLProwCnt && IntRealloc(&m->panNLProwCnt, r, __FILE__, __LINE__)) return 0;
    m->nConsAlloc = m->nCons;
  }
  return 0;
} VQI_API_CATCH(int)

int VQcompressLPdata() { return 0; }
int VQuncompressLPdata() { return 0; }
