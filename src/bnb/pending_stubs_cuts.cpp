// Stand-ins for the separators of the cut families whose subsystems have not
// landed yet (row-structure cuts, lifting and flow covers, Gomory, rounding
// and implied-bound cuts). Each answers "no cut, no error", so the cut loop
// runs its passes with the families built so far.
#include "bnb/bnb_context.h"
#include "bnb/cuts/cut_loop.h"

#define VQ_PENDING __attribute__((weak))

VQ_PENDING int find_list_clique_cuts(SepArgs *a) {
  if (a && a->gen) a->gen->aux_n1 = a->gen->aux_n2 = 0;
  return 0;
}
VQ_PENDING int setup_ivbndup_tub(SepArgs *) { return 0; }
VQ_PENDING int bnb_gub(SepArgs *) { return 0; }
VQ_PENDING int bnb_check_imply_cuts(SepArgs *) { return 0; }
VQ_PENDING int bnb_check_for_CROSS_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_soft_knapsack_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_lp_rounding_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_perspective_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_invar_invbndup_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_ivbndlb_xj_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_GUBCOV_ivbndlb_xj_cuts(SepArgs *) { return 0; }
VQ_PENDING int check_cut_cols(SepArgs *) { return 0; }
VQ_PENDING int gen_im_bound_cuts(SepArgs *) { return 0; }
VQ_PENDING int check_onebin_row(SepArgs *) { return 0; }
VQ_PENDING int check_bin_row(SepArgs *) { return 0; }
VQ_PENDING int make_planloc_cut(SepArgs *) { return 0; }
VQ_PENDING int check_reduced_row_cut(SepArgs *) { return 0; }
VQ_PENDING int try_cut_no_cov(SepArgs *) { return 0; }
// Not turned into a knapsack row: the cover separators are skipped.
VQ_PENDING int gen_knapsack_cov(SepArgs *) { return 2; }
VQ_PENDING int bnb_vqlice2(SepArgs *) { return 0; }
VQ_PENDING int check_bcover_rows(SepArgs *) { return 0; }
VQ_PENDING int find_implied_bound_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_gen_disagg_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_disagg_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_pure_FS_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_mixed_cuts(SepArgs *) { return 0; }
VQ_PENDING int find_mixed_agg_cuts(SepArgs *, int, int *, int, int, int *outcome) {
  if (outcome) *outcome = 0;
  return 0;
}
VQ_PENDING int new_basis_gomory_cuts(SepArgs *, int *status, int *) {
  if (status) *status = 0;
  return 0;
}
VQ_PENDING int drive_cardinal_gub_cut(SepArgs *) { return 0; }
VQ_PENDING int check_slack_disagg_cuts(BnbContext *, cutgenar *, const double *, double) { return 0; }
// The implied-bound set-up leaves its members empty: no candidate rows, no
// implied-bound references.
VQ_PENDING void setup_ivbnd2(BnbContext *, cutgenar *gen, const double *, int) {
  if (!gen) return;
  gen->nrow_list = gen->nrow_list2 = 0;
}
VQ_PENDING void setup_ivbnd_loop(BnbContext *, cutgenar *, const double *) {}
VQ_PENDING void setup_disagg_marker(BnbContext *ctx, const double *, const double *, const double *, int *marker) {
  if (ctx && marker)
    for (int j = 0; j < ctx->lp.ncols; ++j) marker[j] = 0;
}
