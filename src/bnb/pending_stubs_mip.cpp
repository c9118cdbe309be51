// Entry points of search services whose subsystems have not landed yet. Each
// answers "nothing changed", so the search runs without them.
#include "bnb/bnb_context.h"
#include "bnb/mip_solve.h"
#include "clib/base/model.h"
#include "varko.h"

// Root reduced-cost fixing: no changes.
int bnb_rec_cost_fixing_ini(BnbContext *, int, int *out) {
  if (out) *out = 0;
  return 0;
}

// Pruning of the open nodes against the incumbent: nothing pruned.
int bnb_prune_treebds(BnbContext *) { return 0; }

// ---- Solvers the MIP entry routes to -----------------------------------------
// Until the decomposition solvers land no model is solved by blocks.
__attribute__((weak)) int solve_mip_total_decompose(Model *, int) { return 0; }
__attribute__((weak)) int solve_mip_dual_decompose(Model *, int) { return 0; }

// The concurrent solver is not built yet: its strategies all reduce to the
// serial path.
__attribute__((weak)) int VQsolveMIPCC(Model *model, int *status) { return VQsolveMIPSerial(model, status); }
// The pre-relaxation heuristic finds nothing until its subsystem lands.
__attribute__((weak)) int VQPreRelaxMIP2(Model *model, int, int, int *result) {
  if (result) *result = 0;
  return model ? 0 : 2010;
}

// The global optimiser is not built yet.
__attribute__((weak)) int VQsolveGOP(Model *model, int *status) {
  if (status) *status = VQ_STATUS_UNKNOWN;
  return model ? 2029 : 2010;
}
