// Entry points of search services whose subsystems have not landed yet. Each
// answers "nothing changed", so the search runs without them.
#include "bnb/bnb_context.h"

// Root reduced-cost fixing: no changes.
int bnb_rec_cost_fixing_ini(BnbContext *, int, int *out) {
  if (out) *out = 0;
  return 0;
}

// Pruning of the open nodes against the incumbent: nothing pruned.
int bnb_prune_treebds(BnbContext *) { return 0; }

// Objective cut refresh: no cut added.
int bnb_add_objcut(BnbContext *, void *, int, double *out) {
  if (out) *out = 0.0;
  return 0;
}
