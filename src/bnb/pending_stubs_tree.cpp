// Stand-ins for services the tree code calls whose subsystems have not landed
// yet.
#include "bnb/bnb_context.h"
#include "bnb/tree/tree_branch.h"
#include "clib/base/model.h"


// ---- Branching services of later subsystems ----------------------------------
// Strong branching tries no candidate: no choice, the group unchanged.
int node_strong_branch(BnbContext *, int n, int32_t *, double *, int32_t *, int, int, DualFixRecord *, int, int *err,
                       int *, StrongBranchResult *, SbHistory *, int, int *fixed_count, int *count_after, int *lift,
                       int *) {
  if (err) *err = 0;
  if (fixed_count) *fixed_count = 0;
  if (count_after) *count_after = n;
  if (lift) *lift = 0;
  return -1;
}

// The tightening and fixing routines of the tree find nothing.
int bnb_ip_fix_j(BnbContext *, int, int, int32_t *, int32_t *, int32_t *) { return 0; }
int bnb_try_fixe_on_local_use_dual(BnbContext *, const double *, double) { return 0; }
int bnb_try_fixe_on_tree_use_dual(BnbContext *, const double *, int, const int32_t *, const int32_t *, double) {
  return 0;
}
int bnb_cgraph_fixing(BnbContext *, int, int32_t *, int) { return 0; }

// Cut and GUB branching decline; no special slack branch.
int check_cut_branch_use_obj(BnbContext *, int, double, double, int, int *, int *) { return 0; }
int find_gub_frac_feas(BnbContext *, int, int, const int32_t *, int *) { return -1; }
int check_eks_slack_branch(BnbContext *, int, int, int) { return 0; }
