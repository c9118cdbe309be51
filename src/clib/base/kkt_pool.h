// Solution pools kept by a model: the multistart pool, the LP objective pool
// and the MIP objective pool. A pool stores whole solution records together
// with the objective level they belong to.
#pragma once

struct Model;
struct SolutionRecord;
struct ObjPoolList;

struct KKTPool {
  void *pCallback;       // first slot: callback pointer
  int nKind;             // 1 LP/NLP-type records, 5 MIP-type records
  ObjPoolList *objList;  // third slot: the objective list
  int nSols;             // solutions stored
  int nSolsAlloc;
  void **pSols;          // the stored solution records
  int *paiObjLevel;      // objective level of each stored solution
  int nTried;            // counters read by the information items
  int nRejected;
  int nLocalOpt;
  int nInfeas;
  int nFeas;
};

KKTPool *KKT_create_pool(Model *model, int kind, int *pnErrorCode);
void KKT_delete(KKTPool *pool, int mode);
int KKT_getSize(KKTPool *pool);
int KKT_load_kkt2sol(Model *model, KKTPool *pool, int index);
int KKT_load_kkt2mipsol(Model *model, KKTPool *pool, int index);
int KKT_add_sol2pool(Model *model, int objLevel, SolutionRecord *sol, ObjPoolList *objList, int *pnNew);
