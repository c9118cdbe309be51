// The presolve undo stack: the reductions that MIP and general presolve made
// to build a reduced model, replayed backwards to map its solutions back. A
// model with a presolved copy keeps the stack in `pPostStack`.
#pragma once

struct poststack {
  int nRecords;       // undo records in use
  int nRecordsAlloc;  // records allocated
  int *paiKind;       // kind of each record
  int *paiBeg;        // start of each record's data in the arrays below
  int *paiData;       // integer data of the records
  double *padData;    // numeric data of the records
  int nIntAlloc;
  int nDouAlloc;
  int nIntLen;
  int nDouLen;
};

// The record MIP presolve keeps with a model that has a reduced model: the
// map from model column to reduced column and saved bounds indexed through it.
struct MipPresolveRecord {
  int nCols;      // model columns covered
  int *paiMap;    // reduced column of each model column, -1 when removed
  double *padL;   // saved lower bounds (may be null)
  double *padU;   // saved upper bounds (may be null)
};

// Frees the arrays of the undo stack (not the record itself).
void deallocate_poststack(poststack *stack);
