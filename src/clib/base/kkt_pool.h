// Solution pools kept by a model (an LP/NLP pool and a MIP pool) and by the
// multistart search: distinct solutions matched by a vector distance within
// a threshold; a solution close to a stored one is a re-hit of that entry,
// anything else is appended. Entries grow in steps of 10.
#pragma once

struct Model;
struct SolutionRecord;
struct MIPSolutionRecord;
struct ObjPoolList;

// Bit of Model::nModelFlags: the pool-lookup flag, raised while the next-best
// enumeration runs; the lookup then accepts a solution of any status and
// stops at the first matching entry.
constexpr int kModelPoolLookup = 2;

// State of a multistart pool (kind 6).
struct KKTMultistart {
  void *env;     // the multistart run filling the pool (null outside a run)
  int bestIdx;   // -1 while the pool is empty; read unlocked through std::atomic_ref
  int bestTag;   // caller's tag minus one of the best entry
  int *hits;     // per entry, from 1
  int mostHits;
  double *radius;      // per entry
  double *maxDual;     // per row: largest |dual| seen
  int nMaxDual;
  double **refPoints;  // per entry: the reference point when added, or null
};

struct KKTPool {
  void *pCallback;       // solution receiver installed by the objective pool
  int nKind;             // 1 LP/NLP (2, 3 alike), 5 MIP, 6 multistart
  ObjPoolList *objList;  // objective-pool record (owned by the objective pool)
  int nSols;             // entries in use
  int nSolsAlloc;        // entry records allocated
  int nCursor;           // entry last handed out by the next-best enumeration
  SolutionRecord **entries;        // kinds 1 to 3 and 6
  MIPSolutionRecord **mipEntries;  // kind 5
  SolutionRecord *composite;       // statistics of the search filling the pool
  KKTMultistart *msw;
  int nFlags;
  int nSense;
  int nCols, nRows;  // vector lengths of the entries
  // Counters read by the information items.
  int nTried;
  int nRejected;
  int nLocalOpt;
  int nInfeas;
  int nFeas;
};

KKTPool *KKT_create_pool(Model *model, int kind, int *pnErrorCode);
void KKT_delete(KKTPool *pool, int what);
int KKT_getSize(KKTPool *pool);
double KKT_getObjAt(KKTPool *pool, int index);
double KKT_getCompositeIterCnt(KKTPool *pool, int kind);
double KKT_dist(int norm, const double *x, const double *y, int n);
int KKT_load_sol2kkt(Model *model, SolutionRecord *sol, KKTPool *pool, int tag, int printLevel, int *index);
int KKT_load_mipsol2kkt(Model *model, MIPSolutionRecord *sol, KKTPool *pool, int printLevel, int *index);
int KKT_add_sol2pool(Model *model, int objIndex, SolutionRecord *sol, ObjPoolList *objList, int *added);
// Stores the MIP solution in the model's MIP pool and, with an objective
// list, in the solution list of objective objIndex; *added is 1 when the
// objective had not listed it, or -1 when it belongs to no objective and
// the pool grew (a warning is logged then).
int KKT_add_mipsol2pool(Model *model, int objIndex, MIPSolutionRecord *sol, ObjPoolList *objList, int *added);
int KKT_load_kkt2sol(Model *model, KKTPool *pool, int index);
int KKT_load_kkt2mipsol(Model *model, KKTPool *pool, int index);
