// The SET-parameter snapshot of the outermost solve-driver call, so that
// parameter changes made by procedures during a GO end with it, and small
// helpers of the solve subsystem: the length of a NUL-ended text and two
// readers of the stored K-best solutions.
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_driver.h"

void saveparams_(int32_t *heap, EngineWorkArea *wa, int &intBlock, int &dblBlock) {
  intBlock = 0;
  dblBlock = 0;
  if (!tvr_sized_block(heap, wa, 2, kTvrParamCount, intBlock) ||
      !tvr_sized_block(heap, wa, 6, kTvrParamCount, dblBlock)) {
    if (intBlock > 0) rlsblk_(wa, intBlock);
    if (dblBlock > 0) rlsblk_(wa, dblBlock);
    intBlock = dblBlock = 0;
    return;
  }
  loadpvector_(wa);
  SolveHeap h{heap, wa};
  for (int k = 1; k <= kTvrParamCount; ++k) {
    h.iput(intBlock, k, wa->param_int[k]);
    h.dput(dblBlock, k, wa->param_dbl[k]);
  }
}

void restparams_(int32_t *heap, EngineWorkArea *wa, int &intBlock, int &dblBlock) {
  if (intBlock > 0 && dblBlock > 0) {
    SolveHeap h{heap, wa};
    for (int k = 1; k <= kTvrParamCount; ++k) {
      wa->param_int[k] = h.iget(intBlock, k);
      wa->param_dbl[k] = h.dget(dblBlock, k);
    }
    loadpscalar_(wa);
  }
  if (intBlock > 0) rlsblk_(wa, intBlock);
  if (dblBlock > 0) rlsblk_(wa, dblBlock);
  intBlock = dblBlock = 0;
}

int strlen0_(const char *text, int length) {
  int n = 0;
  while (n < length && text[n] != '\0') ++n;
  return n;
}

void getmultimipobjvals_(int32_t *heap, EngineWorkArea *wa, double *values) {
  SolveHeap h{heap, wa};
  for (int s = 1; s <= wa->kbest_index; ++s) values[s - 1] = h.dget(wa->multi_solution_blocks[kKbObjective], s);
}

int getmultimiptradeoffs_(int32_t *heap, EngineWorkArea *wa, const char *name, double *values) {
  int kind = 0, number = 0;
  fndnmm_(heap, wa, name, kind, number);
  if (kind != 5) return 0;
  SolveHeap h{heap, wa};
  for (int s = 1; s <= wa->kbest_index; ++s)
    values[s - 1] = h.dget(wa->multi_solution_blocks[kKbValues], number + (s - 1) * wa->var_count);
  return kTvrTrue;
}
