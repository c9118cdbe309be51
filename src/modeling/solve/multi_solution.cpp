// The K-best store: each solution of a K-best run is appended to heap
// blocks (scalars one entry per solution, vectors one slice per solution),
// and a stored solution can be brought back as the current one.
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/solve/solve_driver.h"

namespace {

// Grows block h to count elements of kind code, keeping its entries.
bool grow(int32_t *heap, EngineWorkArea *wa, int code, int64_t count, int &h) {
  if (count > kTvrMaxInt) return false;
  int n = static_cast<int>(count < 1 ? 1 : count);
  int wanted = n, status = 0;
  setblk_(code, n, heap, wa, h, status);
  return status == 0 && h > 0 && n >= wanted;
}

// Makes block h hold at least count doubles (a solution block may be larger).
bool ensure(int32_t *heap, EngineWorkArea *wa, int64_t count, int &h) {
  SolveHeap sh{heap, wa};
  if (h > 0 && sh.doubles(h) >= count) return true;
  return grow(heap, wa, 6, count, h);
}

void copy_doubles(int32_t *heap, EngineWorkArea *wa, int to, int toFirst, int from, int fromFirst, int n) {
  SolveHeap h{heap, wa};
  for (int i = 0; i < n; ++i) h.dput(to, toFirst + i, h.dget(from, fromFirst + i));
}

}  // namespace

void savemultisol_(int32_t *heap, EngineWorkArea *wa, int &error) {
  error = 0;
  int *b = wa->multi_solution_blocks;
  const int k = wa->kbest_index;
  const int V = wa->var_count, R1 = wa->gen_maps.last_row + 1;
  for (int s = kKbStatus; s <= kKbIterations; ++s)
    if (!grow(heap, wa, 2, k, b[s])) return void(error = 1);
  for (int s = kKbObjective; s <= kKbInfeasibility; ++s)
    if (!grow(heap, wa, 6, k, b[s])) return void(error = 1);
  if (!grow(heap, wa, 6, int64_t(V) * k, b[kKbValues]) || !grow(heap, wa, 6, int64_t(V) * k, b[kKbRedcosts]) ||
      !grow(heap, wa, 6, int64_t(R1) * k, b[kKbSlacks]) || !grow(heap, wa, 6, int64_t(R1) * k, b[kKbDuals]))
    return void(error = 1);
  SolveHeap h{heap, wa};
  h.iput(b[kKbStatus], k, wa->model_status);
  h.iput(b[kKbDualco], k, wa->settings.DUALCO);
  h.iput(b[kKbSteps], k, wa->progress_int[kPrgSteps]);
  h.iput(b[kKbIterations], k, wa->progress_int[kPrgIterations]);
  h.dput(b[kKbObjective], k, wa->objective_value);
  h.dput(b[kKbBound], k, wa->objective_bound);
  h.dput(b[kKbInfeasibility], k, wa->infeasibility_value);
  copy_doubles(heap, wa, b[kKbValues], (k - 1) * V + 1, wa->var_value_block, 1, V);
  copy_doubles(heap, wa, b[kKbRedcosts], (k - 1) * V + 1, wa->var_redcost_block, 1, V);
  copy_doubles(heap, wa, b[kKbSlacks], (k - 1) * R1 + 1, wa->row_slack_block, 1, R1);
  copy_doubles(heap, wa, b[kKbDuals], (k - 1) * R1 + 1, wa->row_dual_block, 1, R1);
}

void restoremultisol_(int32_t *heap, EngineWorkArea *wa, int k, int &error) {
  error = 0;
  if (k < 1 || k > wa->kbest_index) return void(error = 2);
  const int *b = wa->multi_solution_blocks;
  const int V = wa->var_count, R1 = wa->gen_maps.last_row + 1;
  SolveHeap h{heap, wa};
  wa->model_status = h.iget(b[kKbStatus], k);
  wa->settings.DUALCO = h.iget(b[kKbDualco], k);
  wa->objective_value = h.dget(b[kKbObjective], k);
  wa->infeasibility_value = h.dget(b[kKbInfeasibility], k);
  wa->objective_bound = h.dget(b[kKbBound], k);
  wa->progress_int[kPrgIterations] = h.iget(b[kKbIterations], k);
  wa->progress_int[kPrgSteps] = h.iget(b[kKbSteps], k);
  wa->reported_iterations = wa->progress_int[kPrgIterations];
  wa->progress_dbl[kPrgInfeasibility] = wa->infeasibility_value;
  wa->progress_dbl[kPrgObjective] = wa->objective_value;
  wa->progress_dbl[kPrgBound] = wa->objective_bound;
  if (!ensure(heap, wa, V, wa->var_value_block) || !ensure(heap, wa, V, wa->var_redcost_block) ||
      !ensure(heap, wa, R1, wa->row_slack_block) || !ensure(heap, wa, R1, wa->row_dual_block))
    return void(error = 1);
  copy_doubles(heap, wa, wa->var_value_block, 1, b[kKbValues], (k - 1) * V + 1, V);
  copy_doubles(heap, wa, wa->var_redcost_block, 1, b[kKbRedcosts], (k - 1) * V + 1, V);
  copy_doubles(heap, wa, wa->row_slack_block, 1, b[kKbSlacks], (k - 1) * R1 + 1, R1);
  copy_doubles(heap, wa, wa->row_dual_block, 1, b[kKbDuals], (k - 1) * R1 + 1, R1);
}
