// The objective pool of a model: further objectives with rank, sense,
// weight and tolerances for lexicographic optimisation, each with the
// solutions stored for it. The pool itself is a KKTPool (pLPObjPool for a
// model without integers when the first objective is added, pMIPObjPool
// otherwise) whose objective list is an ObjPoolList.
#pragma once

#include "clib/base/model.h"

struct KKTPool;

// Flag bit of a pool list closed to further objectives (the pool the
// next-best edge enumeration makes for itself).
constexpr int kObjPoolFull = 4;

struct ObjPoolEntry {
  void *pSolutions;   // solution records of this objective (owned by the pool)
  int *paiSolIds;     // pool index of each stored solution
  int nSolAlloc;      // capacity of paiSolIds
  int nSol;
  int nSense;         // 1 minimise, -1 maximise
  int nRank;          // -1 for objective 0, the model's own
  char *pszName;      // 33 bytes
  double *padCoef;    // nVars; negated when nSense differs from the model's
  double dObjVal;     // attained objective (items 11201/11301)
  double dWeight;
  double dAbsTol;
  double dScale;      // e raised to the mean of log2 |c_j|
  double dRelTol;
  int nCoefs;         // length of padCoef: the model's columns when added
  double dAux;        // -1 in the MIP pool, 0 in the LP pool at creation
};

struct ObjPoolList {
  CutPool *cutpool;
  ObjPoolEntry *entries;
  int *paiScratch;     // 2 nVars
  double *padScratch;  // 2 nVars
  double *padWork[3];
  int nLevels;         // objective levels the LP callback stores solutions for
  int nWorkAlloc;
  int nCount;
  int nAlloc;
  int nFlags;  // the pool's flag word: kObjPoolFull, 2 mark stored solutions basic optimal
  int nCurrent;  // objective the model carries during a pool solve
  int nLastOpt;  // last objective optimised
};

// One objective read from a model file, to be added to the pool.
struct ObjPoolRecord {
  int sense;           // 1 minimise, -1 maximise
  int rank;            // negative: not added
  double weight, absTol, relTol;
  const double *coef;  // one per column of the model
};
// Adds file records to the model's pool in order. A failing add ends the
// loop: silently at print level 0 or less (what was added stays), else with
// warnings naming `label`, after which the whole pool is freed. Weight and
// absolute tolerance are set on the entry just added; their failures are
// logged and the loop goes on. Returns 0, 2010 without records.
int vqi_add_objpool(Model *model, const ObjPoolRecord *recs, int count, const char *label, int printLevel);
// The objective list of the model's pool (LP pool first), or null.
ObjPoolList *vqi_get_objpool_t(const Model *model);

// Frees the objective lists of the model's pools (before the pools go).
void vqi_objpool_release(Model *model);
// True while the pool's vectors and every objective's coefficients cover
// exactly the model's columns (columns added or deleted since make the pool
// unusable for solves).
bool vqi_objpool_fits(const Model *model, const KKTPool *pool);
// Records pool entry `solIdx` in objective `objIdx`'s solution list (once).
int vqi_objpool_note_sol(ObjPoolList *list, int objIdx, int solIdx);
// The pool callbacks.
int cbObjPoolLoadSol(Model *model, void *a, void *b, int *pnNew);
int cbObjPoolLoadMipSol(Model *model, void *a, void *b, int *pnNew);

// Services of the pool solves (objpool_solve.cpp), shared by the next-best
// edge enumeration and the lexicographic optimisation.
// Adds the objective cut of an objective with attained value v, tolerance
// t and weight w: it keeps coef.x / w within t of v in the direction in
// which the model optimises (<= (v + t) / w when minimising, >= (v - t) / w
// when maximising).
int vqi_objpool_add_cut(Model *model, ObjPoolList *list, const double *coef, double v, double t, double w);
// Makes a cut pool the model's active cut set for a scope; on leaving, the
// cut rows still in use are removed and the model's own set is back, also
// when the scope is left by an exception.
struct ActiveCutsScope {
  Model *model;
  CutPool *saved;
  ActiveCutsScope(Model *m, CutPool *use);
  ~ActiveCutsScope() { end(); }
  // Ends the scope early (once): removes the rows in use and puts the
  // model's own set back; returns the removal's code (0 when none were in
  // use or the scope has ended).
  int end();
  ActiveCutsScope(const ActiveCutsScope &) = delete;
  ActiveCutsScope &operator=(const ActiveCutsScope &) = delete;
};
// Installs `coef` as the model's whole cost vector.
int vqi_objpool_set_costs(Model *model, const double *coef);
// One pool solve: names off (for good), LP print level two below `printLevel`,
// earlier iteration counts carried into the running totals, which are
// cleared afterwards. Returns the solve's code.
int vqi_objpool_solve(Model *model, int printLevel);
