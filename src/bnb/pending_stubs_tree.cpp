// Stand-ins for services the tree code calls whose subsystems have not landed
// yet.
#include "bnb/bnb_context.h"
#include "bnb/tree/tree_branch.h"
#include "clib/base/model.h"

// ---- Services of later subsystems ----------------------------------------------
// The tightening and fixing routines of the tree find nothing.
int bnb_ip_fix_j(BnbContext *, int, int, int32_t *, int32_t *, int32_t *) { return 0; }
int bnb_try_fixe_on_local_use_dual(BnbContext *, const double *, double) { return 0; }
int bnb_try_fixe_on_tree_use_dual(BnbContext *, const double *, int, const int32_t *, const int32_t *, double) {
  return 0;
}
int bnb_cgraph_fixing(BnbContext *, int, int32_t *, int) { return 0; }
