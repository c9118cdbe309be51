// The model record: the unit a caller loads, modifies, solves and queries.
// A Model belongs to one Env, holds private copies of the environment's
// parameter blocks, its data (linear, quadratic, conic, semidefinite, sets,
// semicontinuous, nonlinear), names, solution and analysis records, and the
// working state the solution methods keep between calls. This header also
// holds the solution and analysis records a model owns.
#pragma once

#include <cstdint>

#include "varko.h"
#include "clib/io/hash_table.h"
#include "bnb/lt_timer.h"

struct Env;
struct SolverPam;
struct SplexPam;
struct BandBPam;
struct NLPPam;
struct GOPPam;
struct IISPam;
struct SPPam;
struct par_list_t;
struct glp;
struct poststack;
struct MipPresolveRecord;
struct CutPool;
struct KKTPool;
struct InstructionList;
struct SPData;
struct ModelStats;
struct lmat;
struct BLTData;
struct TLTData;
struct PerspectiveCutsData;
struct ASLData;
struct ConvexFunc;
struct GeneticData;
struct ProfRegion;
struct ProfCounter;
struct ObjPoolList;
struct Model;

// ---- Callback signatures kept in the model --------------------------------
using ModelCallbackFunc = int (*)(Model *model, int loc, void *cbData);
using ModelMIPFunc = int (*)(Model *model, void *data, double obj, double *x);
using ModelGOPFunc = int (*)(Model *model, void *data, double obj, double *x);
// Function value of a row (-1 the objective) at x: (model, data, row, x,
// changed column or -1 for a new point, result, base value, reserved).
using ModelFuncFunc = int (*)(Model *model, void *data, int row, double *x, int jCol, double *f, double base,
                              void *reserved);
// Evaluation adaptor: (model, data, row base, row, mode 1 value / 2 partials /
// 3 both, x, point changed, variables, count, value, partials, failures).
using ModelFDEFunc = int (*)(Model *model, void *data, int rowBase, int row, int mode, double *x, int changed,
                             int *vars, int count, double *f, double *partials, int *nfail);
// Partial derivatives of a row at x for the listed variables: (model, data,
// row, x, lower bounds, upper bounds, new point, count, variables, values).
using ModelGradFunc = int (*)(Model *model, void *data, int row, double *x, double *lb, double *ub, int newPoint,
                              int count, int *vars, double *partials);
using ModelGradFullPartialFunc = ModelGradFunc;
// Hessian of a row at x times a direction for the listed variables: (model,
// data, row, x, direction, lower bounds, upper bounds, new point, count,
// variables, values).
using ModelHessFunc = int (*)(Model *model, void *data, int row, double *x, double *dir, double *lb, double *ub,
                              int newPoint, int count, int *vars, double *out);
using ModelUserInstrFunc = double (*)(Model *model, int nArgs, double *args, void *data);
using ModelLogFunc = void (*)(Model *model, const char *text, void *data);
using ModelInsSolFunc = int (*)(Model *model, void *data, double *x, int *nVars);
using ModelInsObjFunc = int (*)(Model *model, void *data, double *obj);
using ModelCCStrategyFunc = int (*)(Model *model, int slot, void *data);

// ---- Solution and analysis records ----------------------------------------

// LP and NLP solution. Row arrays cover the model's constraints plus the rows
// of its cut pool.
struct SolutionRecord {
  double dPobj, dPinf, dDinf, dDobj;
  double dIpmPobj, dIpmPinf, dIpmDinf, dIpmDobj;
  int *panColBasis;
  int *panRowBasis;
  double *padX;      // second half of the column block
  double *padY;      // second half of the row block
  double *padSlack;  // first half of the row block
  double *padDj;     // first half of the column block
  double *padConeX;  // only with cones
  double *padIpmX, *padIpmY, *padIpmSlack, *padIpmDj;
  void *pRowAux;  // per-row data dropped whenever the row count changes
  int nColCap;
  int nRowCap;
  double *padPosdX;
  double *padPosdY;
  int nPosdDim;
  int model_status;
  int nBasisStatus;
  int nIpmStatus;
  int nSolStatus;
  int nRows;
  int nCols;
  int nMethod;
  lt_time tStamp;  // set when allocated for a presolved copy
  double dObj;
  int nLastStatus;
  int nFlag1, nFlag2, nFlag3;
  // 1 while a closing progress callback runs: the callback information
  // getters then answer from this record rather than from the live solver.
  int nFinalCallback;
  void *pOwned;
  // Counters written by the solvers and read by information items.
  double dSimplexIters;
  double dBarrierIters;
  double dNlpIters;
  double dElapsed;
  int nRedCons, nRedVars, nRedNnz;  // sizes of the reduced model
  int nGopCounters[3];
  double dMswIters[3];  // multistart iteration totals
  int nLastNlpStatus;
  int nDualStatus;
  // Local NLP solve: running iteration counters of the current solve (moved
  // into the totals at its end), the progress-log line counter, the phase,
  // the number and sum of infeasibilities, the last objective and the first
  // model status of a solve.
  double dRunNlpIters, dRunBarIters, dRunSimIters;
  int nLogLineCnt, nNlpPhase, nNumInf;
  double dSumInf, dLastObj;
  int nFirstModelStatus;
  // LP driver: requested method, iterations of earlier (retried) runs and the
  // statistics the acceptance tests read.
  int nReqMethod;
  double dAccSimplexIters, dAccBarrierIters, dAccNlpIters;
  double dCondEst1, dCondEst2, dFinalPrimTol, dFinalOptTol, dYnorm;
  // Row recorded with a numerical error (model_status 11), VQgetErrorRowIndex.
  int nErrorRow;
  // Values read by the information items: multistart best objective, passes
  // and solutions; the counter of item 11224; the pool counter a loaded pool
  // solution carries (11238); two further values (11239, 11240); thread
  // counts of the barrier, nonlinear and simplex solvers and the work amount
  // of each thread (nThreadWork entries in use).
  double dMswObj;
  int nMswPass, nMswNsol;
  int nMswMark;  // 1 once a multistart run ended on this record
  int nInfoCounter;
  int nPoolCounter;
  double dInfoExtra[2];
  int nThreadsBar, nThreadsNlp, nThreadsSim;
  int nThreadWork;
  double dThreadWork[64];
};

// MIP solution.
struct MIPSolutionRecord {
  double dObj;
  double dBestBound;
  int *panColBasis;  // basis of the final LP with the integers fixed
  int *panRowBasis;
  double *padX;
  double *padY;
  double *padDj;
  double *padPosdX;
  double *padPosdY;
  int nPosdDim;
  int MIPstatus;
  // Interim state while a search runs.
  int nInterim;
  int nInterimStatus;
  double dInterimObj;
  int nTermState;  // above 1 reports the status as FEASIBLE
  MIPSolutionRecord *pSearch;  // MIP record of the presolved model searched
  // Counters and values written by the MIP search.
  int nLastLpType;      // -1 at allocation
  int nLastBranchStat;  // -1 at allocation
  int nOne1;            // 1 at allocation
  double dTimeToStop;   // 1e30 at allocation
  int nOne2;            // 1 at allocation
  int nZero;            // 0 at allocation
  double dSimplexIters, dBarrierIters, dNlpIters;
  int nLPs, nBranches, nActive, nNewSols;
  int nRedCons, nRedVars, nRedNnz, nRedInts;
  int nCuts[17];
  int nRowClass[9];
  int nHeuLevel;
  int nStateFlags[3];
  int nStateCounter;
  int nThreads;
  double *padThreadLoad;
  int nStrategyMask;
  lt_time tStart, tOpt, tHeu;
  lt_time tStamps[3];
  int nCounters[6];
  double dValues[4];
  void *pOwned;
  // Values read by the information items: primal and integer infeasibility of
  // the incumbent while a search runs, two further values (11369, 11370) and
  // three counters of a global solve (21510-21512).
  double dInterimPinf, dInterimIntPinf;
  double dInfoExtra[2];
  int nGopCounters[3];
  // Written by the branch-and-bound search: source code of the last
  // incumbent, event code around its callbacks (9, 11 or 1 at a callback,
  // 4 at a log line, 0 otherwise), log lines written and cut passes made.
  int nSolSource;
  int nCbEvent;
  int nLogLines;
  int nCutPass;
  // Written by the MIP entry and driver: both gaps of the answer, the
  // presolve time in seconds, the known-solution state (0 none, 1 start point
  // taken, 2 a feasible solution known, -1 the known one is the answer), the
  // phase word (10 during MIP presolve, 6 during the closing progress call),
  // the local-solution flag with the word after it, and the nodes pruned by
  // the cutoff value alone.
  double dAbsGap, dRelGap;
  double dPresolveTime;
  int nKnownState;
  int nPhase;
  int nLocalSol, nLocalAux;
  int nCutoffPruned;
  // Structure counters of the search initialisation: the row classes that
  // nRowClass does not hold (GKNAP, GINVAR, MIXED), semicontinuous columns,
  // big-M columns by the two rules, and flag bit 0 (symmetry used).
  int nRowClassMore[3];
  int nSemiContCols;
  int nBigMCols[2];
  int nSearchFlags;
};

// Global-optimiser solution.
struct GOPSolutionRecord {
  double *padX;
  double *padPosdX;
  double *padPosdY;
  int nPosdDim;
  int GOPstatus;
  double dVals[3];  // -1.0 at allocation
  int nZero;        // 0 at allocation
  int nOne;         // 1 at allocation
  double dObj;
  double dBestBound;
  double dCounts[10];
  int nCounts[8];
  double dTimes[5];
  int nThreads;
  double *padThreadLoad;
  void *pOwned;
};

// Block structure of a model.
struct BlockInfo {
  int *paiColBlock;
  int *paiRowBlock;
  int *paiRowCol;  // rows plus columns
  int *paiRowWork;
  int *paiColWork;
  int nBlocks;
  int nStructure;  // 1 at allocation
  int nRows;
  int nCols;
  char *pszName1;  // 255 characters each
  char *pszName2;
  char *pszTitle;  // "NO_TITLE"
  int **ppBlockRows;  // per-block arrays, freed entry by entry
  int **ppBlockCols;
  int nBlockAlloc;
  void *pOwned;
};

// Irreducible infeasible set.
struct IISInfo {
  int *paiBndCols;   // per column: IIS bound columns
  int *paiBndTypes;  // per column: their bound types
  int *paiInts;      // per column: IIS integer restrictions
  int *paiRows;      // per row: IIS rows
  int *paiSets;      // per set: IIS sets (only with set constraints)
  int nSets;
  int nSufRows, nIISRows;
  int nSufBnds, nIISBnds;
  int nSufInts, nIISInts;
  int nSufSets, nIISSets;
  int nIter;
  void *pOwned;
  // Run figures read by the information items: barrier, simplex and
  // nonlinear iterations, total time, active nodes, LP, NLP and MIP solves
  // and one further counter.
  double dIters[3];
  lt_time tTotal;
  int nActNodes;
  int nSolves[4];
};

// Irreducible unbounded set.
struct IUSInfo {
  int *paiCols;
  int nKind;  // 2 at allocation
  int nSufCols;
  int nIUSCols;
  void *pOwned;
  // Run figures as in IISInfo.
  double dIters[3];
  lt_time tTotal;
  int nActNodes;
  int nSolves[4];
};

// Handles a language binding stores with a model.
struct JavaHandle {
  void *slots[12];
};

// Positive-semidefinite block.
struct POSDBlock {
  int marker;  // -1 at load
  int dim;
  int nTri;
  int nEntries;
  int *paiTriVar;
};

// All-different constraint.
struct ALLDIFFCon {
  int marker;  // -1 at load
  int n;
  int lower;
  int upper;
  int *paiVars;
};

// Jacobian and Hessian structure of the nonlinear solver.
struct JacobianStore {
  int nNnz;
  int nNnzAlloc;
  int *paiRows;  // row starts, objective row 0 (m + 2 entries)
  int *paiCols;
  double *padVals;  // constant values, 0 at evaluated entries
  // Positions whose value is evaluated: per row a range of them, each with
  // its variable and the entry that receives the partial.
  int nNlPos;
  int *paiNlStart;
  int *paiNlVar;
  int *paiNlEntry;
  int nHessNnz;
  int *paiHessRows;
  int *paiHessCols;
  double *padHessVals;
  // Hessian sparsity found by the instruction-list parse: per row whether its
  // entries carry exact values (objective at 0), and entry end offsets
  // (objective at 1, constraint i at i + 2).
  int *paiHessRowExact;
  int *paiHessRowStart;
};

// Model-reduction map group.
struct ModelReductionMap {
  int n;
  int *pai1;
  int *pai2;
  double *pad3;
};

// Global-optimiser quadratic data.
struct GOPQuadData {
  int n1, n2;
  int *pai1;
  int *pai2;
  double *pad;
  Model *pModel;
};

// Per-index pivot-activity counts.
struct PivotCounts {
  int *pan;
  int nAlloc;
  int nTotal;
};

// ---- The model -------------------------------------------------------------

struct Model {
  // Header and callbacks.
  Env *env;
  ModelCallbackFunc cbFunc;
  ModelCallbackFunc cbHook;
  void *cbData;
  int nCCStrategies;
  ModelCCStrategyFunc *pCCStrategyFuncs;
  void *pCCStrategyData;
  char **paszCCStrategyNames;
  ModelFDEFunc fdeFunc;
  void *fdeData;
  ModelGradFunc gradFunc;
  ModelGradFullPartialFunc gradFullPartialFunc;
  void *gradData;
  ModelFuncFunc funcFunc;
  void *funcData;
  ModelHessFunc hessFunc;
  void *hessData;
  ModelUserInstrFunc userInstrFunc;
  void *userInstrData;
  ModelLogFunc logFunc;
  ModelLogFunc userLogFunc;
  void *logData;
  ModelMIPFunc mipFunc;
  void *mipData;
  ModelInsSolFunc insMIPSolFunc;
  void *insMIPSolData;
  ModelInsObjFunc insMIPObjFunc;
  void *insMIPObjData;
  double *padInsSolX;
  ModelGOPFunc gopFunc;
  void *gopData;
  int nErrorCode;
  // Line number and text of the last file-format error (VQgetFileError).
  int nFileErrLine;
  char *pszFileErrText;
  int nStatus;

  // Solution records and parameter copies.
  SolutionRecord *sol;
  MIPSolutionRecord *mipsol;
  GOPSolutionRecord *gopsol;
  struct SolverPam *SolverPam;
  struct SplexPam *SplexPam;
  struct BandBPam *BandBPam;
  struct NLPPam *NLPPam;
  struct GOPPam *GOPPam;
  struct IISPam *IISPam;
  struct SPPam *SPPam;
  par_list_t *AllPamItems;
  int nAllPamItems;

  // Solver working state and title.
  Model *pPrepModel;
  poststack *pPostStack;
  struct glp *glp;
  void *pMosekTask;
  void *pXTask;
  char *pszTitle;
  char szModelClass[64];

  // Dimensions.
  int nCons;
  int nVars;
  int nReaderCols;
  int nStages;
  int nArtVars;
  int nAnnzAlloc;
  int nConsAlloc;
  int nVarsAlloc;
  int nConNameBufLen;
  int nVarNameBufLen;
  int nQCrowsCopy;
  int nQCnnzCopy;
  int nNLPnnzAlloc;
  int nObjSense;

  // Names.
  char *pszObjName;
  char *pszRhsName;
  char *pszRngName;
  char *pszBndName;
  int *paiConNameOff;
  char **paszConNames;
  char *pszConNameBuf;
  int *paiVarNameOff;
  char **paszVarNames;
  char *pszVarNameBuf;
  int *paiConeNameOff;
  char **paszConeNames;
  char *pszConeNameBuf;
  HashTable varHash;
  int varHashBuilt;
  HashTable conHash;
  int conHashBuilt;
  HashTable coneHash;
  int coneHashBuilt;
  char **paszStageNames;
  char *pszStageNameBuf;
  int *paiStageNameOff;
  int nStageNameBufLen;
  HashTable stageHash;
  // Copies of the name strings the lookup tables own (the tables append
  // names to their own arrays, not to the packed buffers above).
  char **paszVarHashNames;
  char *pszVarHashText;
  char **paszConHashNames;
  char *pszConHashText;
  char **paszConeHashNames;
  char *pszConeHashText;
  char **paszStageHashNames;
  char *pszStageHashText;

  // Set constraints and semicontinuous variables.
  int setsGuard;
  int nSETS;
  int nSETSAlloc;
  char *pszSETStype;
  int *paiCARDnum;
  int *paiSETSbegcol;
  int *paiSETScols;
  int *panSETScnt;
  int *paiSETSwork;
  int *paiSETSoff;
  int nSETSnnz;
  int nSETSnnzAlloc;
  int nSETSMinus1;  // -1 at creation
  int scGuard;
  int nSC;
  int nSCAlloc;
  int *paiSCvars;
  int *paiSCpos;
  double *padSCl;
  int nSetsToMip1;  // 1 while set constraints are represented by appended rows
  int nSetsToMip2;  // 1 while semicontinuous columns are represented by appended rows
  // Rows and columns appended by the set reformulation, and the column list
  // of the partial MIP start it rewrote (put back when the rows go).
  int nSetsAddedRows;
  int nSetsAddedCols;
  int *paiSetsSavedPartial;
  // Failure flags of the last k-best search: 2 a re-solve ended without a
  // solution, 4 the model has no binary column.
  int nKBestFlags;

  // Linear data, column-wise with spare slots after each column.
  int colsSorted;
  int nAnnz;
  double *padAcoef;
  int *paiAcols;
  int *panAcols;
  int *paiArows;
  void *pConProp1;
  void *pConProp2;
  // Row-wise copy built on demand.
  int *paiRowBeg;
  int nRowCopyNnz;
  int nRowCopyRows;
  int *paiRowCols;
  double *padRowVals;
  void *pLoaderData;
  double *padB;
  double *padR;
  double *padC;
  double dObjConst;
  double *padL;
  double *padU;
  char *pszConTypes;
  int *paiIisWork1;
  int *paiIisWork2;
  int *paiVarPriorities;
  char *pszVarTypes;
  int *paiColWork;
  int nColWorkAlloc;
  CutPool *cutpool;
  int nCutsInt;
  int cutsValid;
  int nReaderState;
  void *pReaderData;

  // Cones.
  int nCones;
  int nConeNnzAlloc;
  int nConeNnz;
  char *pszConeTypes;
  double *padConeAlpha;
  int *paiConebegcone;
  int *paiConecols;
  int *paiConeSize;
  char *pachConeMark;
  int nConeExtra;

  // Quadratic store.
  int nQCrows;
  int nQCrowsAlloc;   // quadratic row capacity
  int nQCrowPosSize;  // entries of paiQCrowPos
  int qcCompressDue;
  int *panQCrowNnz;
  int *paiQCrowIdx;
  int *paiQCrowBeg;
  int *paiQCrowPos;
  int nQCconic;
  int *panQCvarCnt;
  int nQCnnz;
  int nQCnnzAlloc;
  int *paiQCrows;
  int *paiQCcols1;
  int *paiQCcols2;
  double *padQCcoef;
  double *padQCwork;  // 2 * nVarsAlloc doubles
  int nQCSearchPos;   // quadratic search position of the getters

  JacobianStore jac;

  int nPOSDAlloc;
  int nPOSD;
  POSDBlock *pPOSDBlocks;
  int nALLDIFFAlloc;
  int nALLDIFF;
  ALLDIFFCon *pALLDIFFCons;
  BLTData *pBLTData;
  TLTData *pTLTData;
  PerspectiveCutsData *pPerspData;

  // Nonlinear data and instruction lists.
  int nNLPnnz;
  int nNLPobj;
  int *paiNLPobj;
  int *paiNLPobjPos;
  int *paiNLPcols;
  int *panNLPcols;
  int *paiNLProws;
  int *panNLProwCnt;
  char *pachGradRowMask;
  double *padEvalWork;
  int *paiEvalWork;
  int nNLPvars;
  int nNLProws;
  int nFuncList;
  int *paiFuncList;
  InstructionList *instrList;
  int nInstrLoaded;  // nonzero exactly when an instruction list is loaded
  int nInstrCount2;  // -1 at creation
  int nInstrCount3;
  int instrCodeModel;
  int nInstrFlag;
  int instLoading;       // 1 while an instruction-list load runs
  int rowWiseLoading;    // 1 while a row-wise load is open, 2 once one of its rows failed
  int instStringsBuilt;  // -1 string constants not numbered yet, 1 numbered
  int nConvexFlag;       // 1 when a loaded instruction model is convex
  // Loading counters (VQ_DINFO_GEN_PERCENT, VQ_IINFO_GEN_*).
  double dGenPercent;
  int nGenNonzTtl, nGenNonzNl, nGenRowNl, nGenVarNl;
  int nStringLenLmt;
  int useNameData;
  int nRowLoadCons;
  int nRowLoadNnz;
  double dRowLoadWork;
  int nConvexFuncs;
  int nConvexFuncsAlloc;
  ConvexFunc **pConvexFuncs;
  int nInstrDims[9];
  int *paiInstrIdx1;
  int *paiInstrIdx2;
  int nInstrIdx3;
  int *paiInstrIdx3;
  GOPQuadData gopQuad;
  Model *pInstrOrigin;
  double dCoefMin;
  int nCoefMinRow, nCoefMinCol;
  double dCoefMax;
  int nCoefMaxRow, nCoefMaxCol;

  // Times, start points and analysis records.
  int nTimeInt;
  lt_time tCreated;
  char *pszLogScratch;
  lt_time tLastCallback;
  double dObjPrintMul;
  double *padPrimalStart;
  int nPartialStart;
  int *paiPartialStart;
  double *padPartialStart;
  double *padMIPStart;
  int nPartialMIPStart;
  int *paiPartialMIPStart;
  double *padPartialMIPStart;
  double *padPartialMIPStart2;
  lmat *pQmat;
  lmat *pNLPmat1;
  lmat *pNLPmat2;
  void *pPresolveLink;
  int nPresolveLink1, nPresolveLink2;
  MipPresolveRecord *pMipPresolve;
  // Links of a model built by MIP presolve: the caller's model at the root
  // of a chain of presolves, the model it was presolved from, and the undo
  // stack that maps its points back (owned by the caller of the presolve).
  Model *root_model;
  Model *pre_parent;
  poststack *pre_stack;
  void *pEvalScratch;
  int nEvalScratch1, nEvalScratch2;
  int nMiscInt1;
  int nCallbackMark;
  int nCopyMark;
  int nBlockIndex;
  BlockInfo *blockinfo;
  IISInfo *iisinfo;
  IUSInfo *iusinfo;
  JavaHandle *javahandle;
  void *pOwnedAtClear;
  void *pScratchRecord;
  ModelStats *stats;
  int solReportStyle;
  int instructLoadType;
  void *pMiscPtr;
  Model *pParentModel;
  // General presolve's progress while it runs: changing passes, code of the
  // last pass, rows, columns, nonzeros and integer columns of the working
  // model, and a flag set only while presolve runs.
  int nPresolveProgress[7];
  int nAvailable;
  int nSolveState[8];
  int nNLPCodeLoad[4];
  char szSourceName[1024];
  char *pszOwnedString;
  SPData *spdata;
  void *pStocData2;
  GeneticData *pGAData;
  int nLsq;
  double *padLsq1;
  double *padLsq2;
  int nAfterLsq;  // -1 at creation
  ModelReductionMap redMaps[3];
  KKTPool *pMultistartPool;
  KKTPool *pLPObjPool;
  KKTPool *pMIPObjPool;
  Model *pMasterModel;
  Model **pWorkerModels;
  int nWorkerModels;
  Model *pParRefModel;
  ProfRegion *profRegions;
  ProfCounter *profCounters;
  Model *profOwner;
  int nProfRegions;
  int nProfCounters;
  PivotCounts colPivots;
  PivotCounts rowPivots;
  int pivotHistogram[64];
  int nMiscInt2;
  int nModelFlags;
  ASLData *pASLData;
  int nSavedPrintLevels[9];
  // Row nonzero counts of the statistics loader: n + m ints, the pair (n, m)
  // it was sized for.
  int *paiStatWork;
  int nStatWorkN;
  int nStatWorkM;
  // Row positions of the row getters: nVars column cursors then nCons row
  // counts, with the dimensions they were built for.
  int *paiAcolpos;
  int nAcolposVars;
  int nAcolposCons;
  // Row-wise nonlinear pattern built on first use.
  int *paiNLPRowBeg;
  int *paiNLPRowCols;
  // Objective pool entries of this model.
  ObjPoolList *pObjPool;
  // Entries of panQCvarCnt (it is sized for the columns of its last count).
  int nQCvarCntSize;
  // Integer values of the partial MIP start point (paiPartialMIPStart holds
  // its variables).
  int *panPartialMIPStart;
  // Priorities of infeasibility analysis, with their entry counts.
  int *paiIISColPriorities;
  int *paiIISRowPriorities;
  int nIISColPrioSize;
  int nIISRowPrioSize;
  // Task file name of the conic back end (1024 bytes).
  char *pszTaskFile;
  // The branch-and-bound search loaded on this model (null outside one), and
  // the interrupt latch: once a time check of a solve reported an interrupt,
  // every later check of that solve reports it at once.
  struct BnbContext *pBnbSearch;
  int nInterruptLatch;
  // Handle of the loaded NLP solver during a solve (null between solves) and
  // the new-point flags of its evaluation and second-derivative callbacks.
  void *pConoptHandle;
  int nFdeNewPoint;
  int n2DDirNewPoint;
};

// ---- Lifecycle (model.cpp) -------------------------------------------------
void VQinitializeModel(Model *model);
int VQclearModel(Model *model);
// Sorts the entries of every column by row index (model_load.cpp).
int VQtransposeA(Model *model);

// ---- Solution and analysis records (model_solution.cpp) --------------------
int VQallocateSolution(Model *model);
int VQreallocateSolution(Model *model);
int VQallocateIPMSolution(Model *model);
int VQdeleteSolution(SolutionRecord **sol);
int VQmipallocateSolution(Model *model);
int VQmipreallocateSolution(Model *model);
int VQmipdeleteSolution(MIPSolutionRecord **mipsol);
int VQgopallocateSolution(Model *model);
int VQgopreallocateSolution(Model *model);
int VQgopdeleteSolution(GOPSolutionRecord **gopsol);
int VQallocateBlockInfo(BlockInfo **info, int nRows, int nCols);
int VQdeleteBlockInfo(BlockInfo **info);
int VQallocateIISInfo(Model *model);
int VQdeleteIISInfo(IISInfo **info);
int VQallocateIUSInfo(Model *model);
int VQdeleteIUSInfo(IUSInfo **info);
int VQallocateJavaHandle(JavaHandle **handle);
int VQdeleteJavaHandle(JavaHandle **handle);
