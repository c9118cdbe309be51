// Cut passes outside the root driver: a root-style pass for the top of the
// tree, the pass at tree nodes, the re-activation of violated pool cuts, and
// the cheap cut step at nodes where no full pass runs (pool cuts and
// variable-upper-bound disaggregation cuts, with an LP re-solve when anything
// was added).
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

bool light_sub_mip(const BnbContext *ctx) { return ctx->sub_search != 0; }

bool rows_full(const BnbContext *ctx, int k) {
  return ctx->basis_rows_cap != -1 && ctx->lp.nrows + k >= ctx->basis_rows_cap - 1;
}

bool done(BnbContext *ctx) { return bnb_check_if_opt(ctx) || cut_gap_closed(ctx); }

bool objcut_wanted(const BnbContext *ctx) {
  return (ctx->objcut_row == 0 && ctx->obj_improve_step > 0) || ctx->obj_two_values || ctx->ip.obj_int_only;
}

// One pass of the loop in root or node mode over records of its own.
int run_pass(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int passes, int cut_level,
             int *status, int *lp_status, int node_mode, int verbose, int *changes) {
  Model *m = ctx->model;
  CutStats stats{};
  cutgenar gen{};
  CutWorkBuffers bufs{};
  CutScratch scratch{};
  const int k = cp_num_cuts(m);
  *changes = 0;
  if (!setup_cutgenar(&gen, ctx, maxcut) ||
      !cut_scratch_reserve(&scratch, maxcut + k + ctx->lp.nrows + ctx->lp.ncols, &gen)) {
    delete_cutgenar(&gen);
    cut_scratch_free(&scratch);
    return 0;
  }
  lt_time t0 = lt_get_realtime();
  int result = 0;
  if (!done(ctx) && *status == 0 && load_lb_ub_rhs(ctx, gen.row_rhs, gen.col_lb, gen.col_ub) &&
      alloc_bufs(ctx, &bufs, maxcut, 100, 0, 0)) {
    setup_ivbnd2(ctx, &gen, ctx->lp_sol.primal, 1);
    // The flow-structure rows read the implied bounds just set up.
    if (!node_mode) find_FS_constraints(&gen, ctx, 0);
    CutLoopArgs a{};
    a.min_eff = node_mode ? 0.278125 : 0.0055625;
    a.left = maxcut;
    a.reserved = std::min(std::max(budget2, 0), maxcut);
    a.max_passes = passes;
    a.cut_level = cut_level;
    a.agg_limit = node_mode ? ctx->aggcutlim_tree : ctx->aggcutlim_top;
    a.heu_level = -ctx->heulevel;
    a.start_time = t0;
    a.gomory_ok = node_mode ? ((cut_level & 4096) ? 1 : 0) : 1;
    a.max_nonimp = node_mode ? std::min(ctx->maxnonimp_cutpass, 0) : std::min(ctx->maxnonimp_cutpass, 1);
    a.node_mode = node_mode;
    a.lp_status = *lp_status;
    a.gom_rounds = -1;
    a.gom_time = -1;
    a.gub_ok = 1;
    a.time_unchanged = verbose;
    a.budget0 = maxcut;
    a.npool0 = k;
    a.update_bounds = node_mode ? 0 : 1;
    a.stall_param = 15;
    *status = bnb_vqcuts_loop(ctx, &stats, &gen, &bufs, &scratch, &a);
    *numcuts += a.counters0;
    *count2 += a.nres;
    *lp_status = a.lp_status;
    *changes = a.nbounds_applied + a.nreactivated;
    if (a.result == 1) *lp_status = 3;
    if ((cut_level & 2048) && *status == 0 && *lp_status != 3 && *lp_status != 50 && (verbose || node_mode) &&
        (*numcuts == 0 || !node_mode) && objcut_wanted(ctx)) {
      int added = 0, budget = std::max(maxcut - *numcuts, 0), newinc = 0, changed = 0;
      *status = bnb_try_add_obj_cut(ctx, &added, &budget, &newinc, &changed, lp_status, cut_level,
                                    ctx->cut_node_depth == 0 ? 0 : 1);
      *numcuts += added;
      stats.n_obj += added;
      if (newinc < 0) *lp_status = 3;
    }
    lt_time now = lt_get_realtime();
    ctx->cut_time_used += lt_get_dsec(lt_diff_time(&now, &t0));
  }
  if (*status != 2023 && *status != 2017 && (!light_sub_mip(ctx))) {
    if (*numcuts > 0 && m->logFunc && ctx->print_level > (node_mode ? 3 : 2) && (verbose || node_mode))
      print_cuts_added(&stats, m);
    add_cuts_mipsol(&stats, m);
  }
  result = (*numcuts + *changes) != 0 ? 1 : 0;
  ctx->cuts_added += *numcuts;
  ctx->cuts_added2 += *count2;
  delete_cutgenar(&gen);
  cut_scratch_free(&scratch);
  dealloc_buffers(&bufs);
  return result;
}

}  // namespace

int bnb_add_cuts_top(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int passes, int cut_level,
                     int *status, int *lp_status, int verbose) {
  Model *m = ctx->model;
  *status = 0;
  int local = 0, local2 = 0;
  if (!numcuts) numcuts = &local;
  if (!count2) count2 = &local2;
  const int k = cp_num_cuts(m);
  const bool talk = ctx->print_level > 6 && m->logFunc;
  auto finish = [&](int r) {
    if (talk) bnb_log_msg(ctx, "\nTerminated add_cuts_top (numcuts:%d)", *numcuts);
    return r;
  };
  if (rows_full(ctx, k) || maxcut == 0) return finish(0);
  maxcut = std::max(maxcut, 0);
  if (talk) bnb_log_msg(ctx, "\nStarted add_cuts_top (maxcut:%d)", maxcut);
  if ((*status = VQincCutpoolSpace(m, maxcut, (int)(ctx->cut_pool_space / 100))) != 0) return finish(0);
  *numcuts = 0;
  if (ctx->ip.n_int == 0) return finish(1);
  const int saved_depth = ctx->cut_node_depth;
  ctx->cut_node_depth = 0;
  int changes = 0;
  int r = run_pass(ctx, numcuts, count2, maxcut, budget2, passes, cut_level, status, lp_status, 0, verbose, &changes);
  ctx->cut_node_depth = saved_depth;
  VQfixCutpoolSpace(m);
  if (*status == 0 && bnb_increase_work(ctx)) *status = 2001;
  return finish(r);
}

int bnb_add_cuts_tree(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int passes, int cut_level,
                      int *status, int *lp_status) {
  Model *m = ctx->model;
  *status = 0;
  const int k = cp_num_cuts(m);
  if (rows_full(ctx, k) || maxcut == 0) return 0;
  if ((*status = VQincCutpoolSpace(m, maxcut, (int)(ctx->cut_pool_space / 100))) != 0) return 0;
  *numcuts = 0;
  if (ctx->ip.n_int == 0) return 1;
  int changes = 0;
  const int r = run_pass(ctx, numcuts, count2, maxcut, budget2, passes, cut_level, status, lp_status, 1, 0, &changes);
  VQfixCutpoolSpace(m);
  if (*status == 0 && bnb_increase_work(ctx)) *status = 2001;
  return r;
}

int bnb_check_cuts_vio(BnbContext *ctx, const double *x, int *activated, int *list, int size, double tol) {
  *activated = 0;
  Model *m = ctx->model;
  int count = 0;
  cp_check_for_vio_cuts(m, x, m->padL, m->padU, list, &count, tol, size, 0x7fffffff);
  if (count <= 0) return 0;
  *activated = VQsetCutsActive(m, count, list);
  return 1;
}

int bnb_add_simple_cuts_tree(BnbContext *ctx, int *numcuts, int *count2, int maxcut, int budget2, int cut_level,
                             int *status, int *lp_status) {
  Model *m = ctx->model;
  const double tol = std::min(0.0055625, std::max(1e-5, std::min(1000 * ctx->feas_tol, 0.01)));
  *status = 0;
  const double *x = ctx->lp_sol.primal;
  if (!x) return 0;
  int result = 0;
  std::vector<int> list(std::max(ctx->lp.nrows + ctx->lp.ncols, 1));
  int count = 0;
  cp_check_for_vio_cuts(m, x, m->padL, m->padU, list.data(), &count, tol, (int)list.size(), 100);
  if (count > 0) {
    *status = VQsetCutsActive(m, count, list.data());
    result = 1;
  }
  (void)count2;
  (void)budget2;
  if ((cut_level & 2048) && objcut_wanted(ctx) && *numcuts == 0 && *status == 0) {
    int added = 0, budget = maxcut, newinc = 0, changed = 0;
    *status = bnb_try_add_obj_cut(ctx, &added, &budget, &newinc, &changed, lp_status, cut_level, 1);
    *numcuts += added;
    if (added) result = 1;
  }
  if (!result) return 0;
  if (*status == 0 && bnb_increase_work(ctx)) return result;
  *lp_status = cut_resolve_lp(ctx, 120);
  return 1;
}
