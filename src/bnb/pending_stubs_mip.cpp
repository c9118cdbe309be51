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

// Probing of the root: nothing probed, no LP solved.
int bnb_do_probe(BnbContext *, int, int, int, int, int *changes, int *code, int *lp_status) {
  *changes = 0;
  *code = 0;
  *lp_status = -1;
  return 0;
}

// Tree heuristics: polishing, the objective-cut reduced problem, the node
// sub-MIP and the node enumerator find nothing.
int bnb_polishing_heu_tree(BnbContext *, const double *, int, int, int *code, int *aux, double, int *improved) {
  *code = 0;
  if (aux) *aux = 0;
  if (improved) *improved = 0;
  return 0;
}
int bnb_solve_reduced_problem_cut(BnbContext *, int, int *closed, double) {
  *closed = 0;
  return 0;
}
int bnb_solve_reduced_problem_node(BnbContext *, int *result, int) {
  *result = 3;
  return 0;
}
int bnb_simple_enumerator(BnbContext *, const double *, const double *, int *result, int32_t *, double *, int64_t,
                          int64_t) {
  *result = -1;
  return 0;
}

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
