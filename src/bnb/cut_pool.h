// The cut pool of a model: cut rows kept by the cut loop of the MIP search.
// The model store creates an empty pool with each model and reads only the
// number of cut rows and the cut-row capacity (solution-record sizing and the
// row counts of the getters while the LP carries the cut rows).
#pragma once

struct CutPool {
  int nRows;       // cut rows in the pool
  int nRowsAlloc;  // cut-row capacity
};

struct Model;
struct cgraph;

// Creates an empty pool; null when memory is short.
CutPool *cp_create();
// Frees a pool and sets the pointer to null.
void cp_destroy(CutPool **pool);
// Destroys the model's cut pool, sets it to null and compacts the model's
// column storage.
int VQfreeCutpool(Model *model);
// Frees a conflict graph and sets the pointer to null.
void cgraph_destroy(cgraph **graph);
