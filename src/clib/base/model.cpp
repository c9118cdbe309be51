// Model lifecycle: creation with private copies of the environment's
// parameter blocks, registration in the environment's model list under its
// mutex, release of everything a model owns, and deletion.
#include "clib/base/model.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "bnb/cut_pool.h"
#include "bnb/lt_timer.h"
#include "clib/base/env.h"
#include "clib/base/kkt_pool.h"
#include "clib/base/model_internal.h"
#include "clib/base/model_objpool.h"
#include "clib/base/model_services.h"
#include "clib/base/vq_internal.h"
#include "clib/simplex/model_stats.h"
#include "pnplib/poststack.h"
#include "spex/spdata.h"

namespace {

// Locks the environment's mutex when it was initialised at creation. A lock
// that fails is not retried; the caller then neither links nor unlinks.
int lock_env(Env *env, bool *locked) {
  *locked = false;
  if (env->mutexReady == 1 && env->mutex) {
    if (pthread_mutex_lock(env->mutex) != 0) return 2015;
    *locked = true;
  }
  return 0;
}

void unlock_env(Env *env, bool locked) {
  if (locked) pthread_mutex_unlock(env->mutex);
}

void free_reduction_maps(Model *m) {
  for (ModelReductionMap &r : m->redMaps) {
    vqi_free(&r.pai1);
    vqi_free(&r.pai2);
    vqi_free(&r.pad3);
    r.n = 0;
  }
}

void set_creation_defaults(Model *m) {
  m->nStatus = VQ_STATUS_UNLOADED;
  m->nObjSense = 1;
  m->nStringLenLmt = 20;
  m->useNameData = 1;
  m->dObjPrintMul = 1.0;
  m->nSETSMinus1 = -1;
  m->nInstrCount2 = -1;
  m->nAfterLsq = -1;
  m->dCoefMin = 1e30;
  m->nCoefMinRow = m->nCoefMinCol = -2;
  m->dCoefMax = 0;
  m->nCoefMaxRow = m->nCoefMaxCol = -2;
  m->cutsValid = 1;
  VQclearHashTable(&m->varHash);
  VQclearHashTable(&m->conHash);
  VQclearHashTable(&m->coneHash);
  VQclearHashTable(&m->stageHash);
}

}  // namespace

int vqi_strdup(char **dst, const char *src) {
  vqi_free(dst);
  if (!src) return 0;
  size_t n = strlen(src) + 1;
  char *c = static_cast<char *>(malloc(n));
  if (!c) return 2001;
  memcpy(c, src, n);
  *dst = c;
  return 0;
}

void VQinitializeModel(Model *model) {
  if (!model) return;
  set_creation_defaults(model);
  model->cutpool = cp_create();
  model->tCreated = lt_get_cputime();
  model->tLastCallback = lt_get_cputime2();
}

void vqi_free_name_data(Model *m) {
  vqi_free(&m->pszTitle);
  vqi_free(&m->pszObjName);
  vqi_free(&m->pszRhsName);
  vqi_free(&m->pszRngName);
  vqi_free(&m->pszBndName);
  vqi_free(&m->pszConNameBuf);
  vqi_free(&m->paiConNameOff);
  vqi_free(&m->paszConNames);
  m->nConNameBufLen = 0;
  vqi_free(&m->pszVarNameBuf);
  vqi_free(&m->paiVarNameOff);
  vqi_free(&m->paszVarNames);
  m->nVarNameBufLen = 0;
  vqi_free(&m->pszStageNameBuf);
  vqi_free(&m->paiStageNameOff);
  vqi_free(&m->paszStageNames);
  m->nStageNameBufLen = 0;
  vqi_free(&m->pszConeNameBuf);
  vqi_free(&m->paiConeNameOff);
  vqi_free(&m->paszConeNames);
  vqi_free(&m->pszOwnedString);
  vqi_free(&m->pszFileErrText);
  m->nFileErrLine = 0;
}

static void free_hash(HashTable *t, int *built, char ***names, char **text) {
  HashTable_Delete(t);
  VQclearHashTable(t);
  vqi_free(names);
  vqi_free(text);
  *built = 0;
}

void vqi_free_var_hash(Model *m) {
  if (m) free_hash(&m->varHash, &m->varHashBuilt, &m->paszVarHashNames, &m->pszVarHashText);
}
void vqi_free_con_hash(Model *m) {
  if (m) free_hash(&m->conHash, &m->conHashBuilt, &m->paszConHashNames, &m->pszConHashText);
}
void vqi_free_cone_hash(Model *m) {
  if (m) free_hash(&m->coneHash, &m->coneHashBuilt, &m->paszConeHashNames, &m->pszConeHashText);
}

void vqi_free_name_hashes(Model *m) {
  vqi_free_var_hash(m);
  vqi_free_con_hash(m);
  vqi_free_cone_hash(m);
  int built = 0;
  free_hash(&m->stageHash, &built, &m->paszStageHashNames, &m->pszStageHashText);
}

void vqi_free_cone_data(Model *m) {
  vqi_free(&m->pszConeTypes);
  vqi_free(&m->padConeAlpha);
  vqi_free(&m->paiConebegcone);
  vqi_free(&m->paiConecols);
  vqi_free(&m->paiConeSize);
  vqi_free(&m->pachConeMark);
  m->nCones = m->nConeNnz = m->nConeNnzAlloc = m->nConeExtra = 0;
  vqi_free(&m->pszConeNameBuf);
  vqi_free(&m->paiConeNameOff);
  vqi_free(&m->paszConeNames);
  vqi_free_cone_hash(m);
}

void vqi_free_sets_data(Model *m) {
  vqi_free(&m->pszSETStype);
  vqi_free(&m->paiCARDnum);
  vqi_free(&m->paiSETSbegcol);
  vqi_free(&m->paiSETScols);
  vqi_free(&m->panSETScnt);
  vqi_free(&m->paiSETSwork);
  vqi_free(&m->paiSETSoff);
  m->nSETS = m->nSETSAlloc = m->nSETSnnz = m->nSETSnnzAlloc = 0;
}

void vqi_free_sc_data(Model *m) {
  vqi_free(&m->paiSCvars);
  vqi_free(&m->paiSCpos);
  vqi_free(&m->padSCl);
  m->nSC = m->nSCAlloc = 0;
  m->scGuard = 0;
}

void vqi_free_posd_data(Model *m) {
  for (int k = 0; k < m->nPOSD && m->pPOSDBlocks; ++k) vqi_free(&m->pPOSDBlocks[k].paiTriVar);
  vqi_free(&m->pPOSDBlocks);
  m->nPOSD = m->nPOSDAlloc = 0;
}

void vqi_free_alldiff_data(Model *m) {
  for (int k = 0; k < m->nALLDIFF && m->pALLDIFFCons; ++k) vqi_free(&m->pALLDIFFCons[k].paiVars);
  vqi_free(&m->pALLDIFFCons);
  m->nALLDIFF = m->nALLDIFFAlloc = 0;
}

void vqi_free_qc_data(Model *m) {
  m->nQCrows = m->nQCnnz = m->nQCnnzAlloc = m->nQCrowsCopy = m->nQCnnzCopy = 0;
  m->nQCconic = m->qcCompressDue = m->nQCSearchPos = 0;
  m->nQCvarCntSize = 0;
  vqi_free(&m->panQCrowNnz);  // one block holds the three per-row arrays
  m->paiQCrowIdx = m->paiQCrowBeg = nullptr;
  vqi_free(&m->paiQCrowPos);
  vqi_free(&m->panQCvarCnt);
  vqi_free(&m->paiQCrows);
  vqi_free(&m->paiQCcols1);
  vqi_free(&m->paiQCcols2);
  vqi_free(&m->padQCcoef);
  vqi_free(&m->padQCwork);
}

void vqi_free_nlp_pattern(Model *m) {
  vqi_free(&m->paiNLPcols);
  vqi_free(&m->panNLPcols);
  vqi_free(&m->paiNLProws);
  vqi_free(&m->panNLProwCnt);
  vqi_free(&m->paiNLPobj);
  vqi_free(&m->paiNLPobjPos);
  m->nNLPnnz = m->nNLPnnzAlloc = m->nNLPobj = m->nNLProws = 0;
}

static void free_start_points(Model *m) {
  vqi_free(&m->padPrimalStart);
  vqi_free(&m->padMIPStart);
  vqi_free(&m->paiPartialMIPStart);
  vqi_free(&m->padPartialMIPStart);
  vqi_free(&m->padPartialMIPStart2);
  vqi_free(&m->panPartialMIPStart);
  vqi_free(&m->paiSetsSavedPartial);
  m->nPartialMIPStart = 0;
  vqi_free(&m->paiIISColPriorities);
  vqi_free(&m->paiIISRowPriorities);
  m->nIISColPrioSize = m->nIISRowPrioSize = 0;
  vqi_free(&m->pszTaskFile);
  vqi_free(&m->paiPartialStart);
  vqi_free(&m->padPartialStart);
  m->nPartialStart = 0;
}

static void free_linear_data(Model *m) {
  m->nAnnz = 0;
  vqi_free(&m->padAcoef);
  vqi_free(&m->paiAcols);
  vqi_free(&m->panAcols);
  vqi_free(&m->paiArows);
  vqi_free(&m->paiRowBeg);
  vqi_free(&m->paiRowCols);
  vqi_free(&m->padRowVals);
  m->nRowCopyNnz = m->nRowCopyRows = 0;
  vqi_free(&m->padB);
  vqi_free(&m->padR);
  vqi_free(&m->padC);
  m->dObjConst = 0;
  vqi_free(&m->padL);
  vqi_free(&m->padU);
  vqi_free(&m->pszConTypes);
  vqi_free(&m->pszVarTypes);
  vqi_free(&m->paiColWork);
  m->nColWorkAlloc = 0;
  vqi_free(&m->paiVarPriorities);
  vqi_free(&m->paiIisWork1);
  vqi_free(&m->paiIisWork2);
  vqi_free(&m->padInsSolX);
  vqi_free(&m->paiStatWork);
  m->nStatWorkN = m->nStatWorkM = 0;
}

// Everything that belongs to the loaded data; parameters, the item list, the
// cut pool, the statistics record and the callbacks stay.
void vqi_release_model_data(Model *m) {
  if (!m) return;
  vqi_objpool_release(m);
  KKT_delete(m->pMultistartPool, -1);
  KKT_delete(m->pLPObjPool, -1);
  KKT_delete(m->pMIPObjPool, -1);
  m->pMultistartPool = m->pLPObjPool = m->pMIPObjPool = nullptr;
  VQdeleteSolution(&m->sol);
  VQmipdeleteSolution(&m->mipsol);
  VQgopdeleteSolution(&m->gopsol);
  VQdeleteBlockInfo(&m->blockinfo);
  VQdeleteIISInfo(&m->iisinfo);
  VQdeleteIUSInfo(&m->iusinfo);
  VQfreeSolverMemory(m);
  vqi_free_name_hashes(m);
  vqi_free_name_data(m);
  free_linear_data(m);
  vqi_free_qc_data(m);
  vqi_free_cone_data(m);
  vqi_free_sets_data(m);
  vqi_free_sc_data(m);
  VQdeleteJacobian(m);
  vqi_free_posd_data(m);
  vqi_free_alldiff_data(m);
  VQdeleteASLData(m);
  VQdeleteBLTData(m);
  VQdeleteTLTData(m);
  VQdeletePerspectiveCutsData(m);
  VQdeleteInstruction(&m->instrList);
  vqi_free(&m->paiInstrIdx1);
  vqi_free(&m->paiInstrIdx2);
  vqi_free(&m->paiInstrIdx3);
  vqi_free(&m->paiFuncList);
  m->nFuncList = m->nInstrIdx3 = 0;
  m->nInstrLoaded = 0;
  m->nInstrCount3 = 0;
  vqi_free_nlp_pattern(m);
  vqi_free_row_aids(m);
  vqi_free(&m->pachGradRowMask);
  vqi_free(&m->padEvalWork);
  vqi_free(&m->paiEvalWork);
  free_start_points(m);
  if (m->stats) {
    m->stats->current = 0;
  }
  m->nCons = m->nVars = m->nReaderCols = m->nArtVars = 0;
  m->nAnnzAlloc = m->nConsAlloc = m->nVarsAlloc = 0;
  m->nNLPvars = 0;
  m->colsSorted = 0;
  m->nObjSense = 1;
  m->nStatus = VQ_STATUS_UNLOADED;
}

int VQclearModel(Model *m) {
  if (!m) return 0;
  Env *env = m->env;
  m->nStatus = VQ_STATUS_UNLOADED;
  m->cbFunc = nullptr;
  m->cbData = nullptr;
  XSPGA_Free(&m->pGAData);
  VQIprofDispose(m);
  VQdeleteJavaHandle(&m->javahandle);
  vqi_free(&m->pOwnedAtClear);
  vqi_free(&m->pszFileErrText);
  // The solver memory release must run while the parameter copies exist
  // only if it needs them; it does not, but releasing data first keeps the
  // order independent of that.
  vqi_release_model_data(m);
  vqi_model_free_pams(m);
  VQfreeCutpool(m);
  if (m->cutpool) cp_destroy(&m->cutpool);
  VQfreeStocMemory(m);
  m->spdata = nullptr;
  // Concurrent-strategy tables.
  if (m->paszCCStrategyNames) {
    for (int k = 0; k < m->nCCStrategies; ++k) vqi_free(&m->paszCCStrategyNames[k]);
  }
  vqi_free(&m->paszCCStrategyNames);
  vqi_free(&m->pCCStrategyFuncs);
  vqi_free(&m->pScratchRecord);
  VQI_FreeStats(&m->stats);
  lmat_destroy(&m->pQmat);
  lmat_destroy(&m->pNLPmat1);
  lmat_destroy(&m->pNLPmat2);
  vqi_free(&m->padLsq1);
  vqi_free(&m->padLsq2);
  free_reduction_maps(m);
  vqi_free(&m->gopQuad.pai1);
  vqi_free(&m->gopQuad.pai2);
  vqi_free(&m->gopQuad.pad);
  vqi_free(&m->colPivots.pan);
  vqi_free(&m->rowPivots.pan);
  vqi_free(&m->pszLogScratch);
  VQdeleteConvex_func(m);
  vqi_free(&m->pConvexFuncs);
  vqi_free(&m->pWorkerModels);
  memset(static_cast<void *>(m), 0, sizeof(Model));
  m->env = env;
  m->nObjSense = 1;
  m->dObjPrintMul = 1.0;
  m->dCoefMin = 1e30;
  m->dCoefMax = -1e30;
  m->nCoefMinRow = m->nCoefMinCol = m->nCoefMaxRow = m->nCoefMaxCol = -1;
  m->nAfterLsq = -1;
  VQclearHashTable(&m->varHash);
  VQclearHashTable(&m->conHash);
  VQclearHashTable(&m->coneHash);
  VQclearHashTable(&m->stageHash);
  return 0;
}

extern "C" VQ_API pVQmodel VQcreateModel(pVQenv env, int *pnErrorCode) try {
  if (!pnErrorCode) return nullptr;
  if (!env) {
    *pnErrorCode = 2010;
    return nullptr;
  }
  *pnErrorCode = 0;
  Model *m = static_cast<Model *>(calloc(1, sizeof(Model)));
  if (!m) {
    *pnErrorCode = 2001;
    return nullptr;
  }
  VQinitializeModel(m);
  ModelNode *node = static_cast<ModelNode *>(calloc(1, sizeof(ModelNode)));
  if (!node || !m->cutpool) {
    free(node);
    if (m->cutpool) cp_destroy(&m->cutpool);
    free(m);
    *pnErrorCode = 2001;
    return nullptr;
  }
  node->model = m;
  bool locked;
  if (lock_env(env, &locked) != 0) {
    cp_destroy(&m->cutpool);
    free(node);
    free(m);
    *pnErrorCode = 2015;
    return nullptr;
  }
  ModelNode **tail = &env->modelList;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  unlock_env(env, locked);
  m->env = env;

  int rc = vqi_model_copy_env_pams(m);
  if (rc == 0) {
    m->pScratchRecord = calloc(1, 64);
    m->stats = static_cast<ModelStats *>(calloc(1, sizeof(ModelStats)));
    if (!m->pScratchRecord || !m->stats) rc = 2001;
  }
  if (rc != 0) {
    Model *dead = m;
    VQdeleteModel(&dead);
    *pnErrorCode = rc;
    return nullptr;
  }
  return m;
} VQI_API_CATCH_ERR(pVQmodel, pnErrorCode)

extern "C" VQ_API int VQdeleteModel(pVQmodel *pModel) {
  if (!pModel || !*pModel) return 0;
  return vqi_api_guard([&]() -> int {
    Model *m = *pModel;
    Env *env = m->env;
    ModelNode *found = nullptr;
    if (env) {
      bool locked;
      if (lock_env(env, &locked) != 0) return 2015;
      for (ModelNode **p = &env->modelList; *p; p = &(*p)->next) {
        if ((*p)->model == m) {
          found = *p;
          *p = found->next;
          break;
        }
      }
      unlock_env(env, locked);
    }
    if (!found) return 2015;
    VQclearModel(m);
    free(m);
    *pModel = nullptr;
    free(found);
    return 0;
  });
}

extern "C" VQ_API pVQmodel VQgetMasterModel(pVQmodel model) try {
  if (!model) return nullptr;
  if (model->pMasterModel) return model->pMasterModel;
  if (model->pParentModel) return model->pParentModel->pMasterModel;
  return nullptr;
} VQI_API_CATCH(pVQmodel)

extern "C" VQ_API int VQsetSETSStatei(pVQmodel model, int iSet, int nState) try {
  if (!model) return 2010;
  if (iSet < 0 || iSet >= model->nSETS) return 2012;
  if (nState != 0 && nState != 1) return 2025;
  if (!model->paiSETSoff && vqi_new(&model->paiSETSoff, model->nSETS)) return 2001;
  model->paiSETSoff[iSet] = 1 - nState;
  return 0;
} VQI_API_CATCH(int)
