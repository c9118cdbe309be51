// The cut pool of a model: cut rows kept by the cut loop of the MIP search,
// and linear cuts that other solves keep in a pool of their own (the
// objective cuts of the objective pool). The model store creates an empty
// pool with each model and reads the number of cut rows and the cut-row
// capacity (solution-record sizing and the row counts of the getters while
// the LP carries the cut rows). Linear cuts become model rows only between
// VQuseCuts and VQunuseCuts.
#pragma once

struct CutPool {
  int nRows;       // cut rows in the pool
  int nRowsAlloc;  // cut-row capacity
  // Linear cuts, row-wise: cut k holds entries [panBeg[k], panBeg[k + 1]).
  int nCuts;
  int nCutsAlloc;
  int nNzAlloc;
  int *panBeg;     // nCutsAlloc + 1
  int *panIdx;     // column of each entry
  double *padVal;  // coefficient of each entry
  double *padRhs;  // bound of each cut
  char *pachType;  // 'L' (direction 1) or 'G' (direction -1)
  int nInUse;      // cuts appended to the model as rows
  int nFirstRow;   // model row of the first appended cut
};

struct Model;
struct cgraph;

// Row information of the search's cut rows: the class tag and the pool
// position of each cut row the search appended to its working model.
struct CutPoolInfo {
  int nRows;       // cut rows described
  int nRowsAlloc;
  int *paiPoolPos; // pool position of each cut row
  char *pachKind;  // class tag of each cut row
};
// Frees the arrays of the row information and zeroes it.
void cp_destroy_info(CutPoolInfo *info);

// Creates an empty pool; null when memory is short.
CutPool *cp_create();
// Frees a pool and sets the pointer to null.
void cp_destroy(CutPool **pool);
// Adds one linear cut sum val[k] x[idx[k]] (<= bound for direction 1,
// >= bound for direction -1). Entries with |val| <= tol are left out.
// Returns 0, 2010, 2012 or 2024 for bad arguments, 2001.
int cp_insert_one_cut_cutpool2(Model *model, CutPool *pool, int nnz, const int *idx, const double *val, int kind,
                               double bound, double tol, int dir);
// Drops the pool's linear cuts and keeps their storage; a pool whose cuts
// are rows of the model (between VQuseCuts and VQunuseCuts) is left as it is.
void cp_clear_cuts(CutPool *pool);
// Appends the linear cuts of the model's active cut set as rows; 0 or an
// error code. A second call without VQunuseCuts in between is refused (2029).
int VQuseCuts(Model *model);
// Removes the rows VQuseCuts appended; 0 when none are in use.
int VQunuseCuts(Model *model);
// Destroys the model's cut pool, sets it to null and compacts the model's
// column storage.
int VQfreeCutpool(Model *model);
// Frees a conflict graph and sets the pointer to null.
void cgraph_destroy(cgraph **graph);
