// The root cut-and-heuristic driver: after the root LP, disaggregation and
// maximal clique cuts in single passes, then at most two cycles of the cut
// pass loop, each followed by the objective cut, reduced-cost fixing and the
// coefficient tightening of the pool's cuts. The per-family counters are
// reported and added to the MIP solution record; the totals go to the search
// and the pool gives back the room it did not use.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

bool light_sub_mip(const BnbContext *ctx) { return ctx->sub_search != 0; }

double seconds_since(const lt_time &t) {
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &t));
}

// Any counter besides the quiet families is set.
bool worth_report(const CutStats &s) {
  CutStats q = s;
  q.n_planloc = q.n_softknap = q.n_lpround = q.n_persp = 0;
  const int32_t *p = reinterpret_cast<const int32_t *>(&q);
  for (size_t i = 0; i < sizeof(CutStats) / sizeof(int32_t); ++i)
    if (p[i] != 0) return true;
  return false;
}

void report(BnbContext *ctx, CutStats *stats, bool always = false) {
  Model *m = ctx->model;
  if (!(always || (worth_report(*stats) && ctx->print_level > 1)) || light_sub_mip(ctx)) return;
  if (m->logFunc && ctx->print_level > 2) {
    m->logFunc(m, "\n", m->logData);
    print_cuts_added(stats, m);
  }
  add_cuts_mipsol(stats, m);
}

}  // namespace

int cut_scratch_reserve(CutScratch *s, int cap, cutgenar *gen) {
  if (gen) gen->pass_link = &s->bounds;
  if (cap <= s->cap && s->cand_ind) return 1;
  cap = std::max(cap, 1);
  void *a = std::realloc(s->cand_ind, sizeof(int) * (size_t)cap);
  if (!a) return 0;
  s->cand_ind = static_cast<int *>(a);
  void *b = std::realloc(s->cand_val, sizeof(double) * (size_t)cap);
  if (!b) return 0;
  s->cand_val = static_cast<double *>(b);
  s->cap = cap;
  return 1;
}

void cut_scratch_free(CutScratch *s) {
  std::free(s->cand_ind);
  std::free(s->cand_val);
  s->cand_ind = nullptr;
  s->cand_val = nullptr;
  s->cap = 0;
}

void bnb_delete_all_cuts(BnbContext *ctx) {
  ctx->cuts_added = 0;
  ctx->objcut_row = 0;
  for (int &r : ctx->objcut2_rows) r = 0;
  VQfreeCutpool(ctx->model);
}

int bnb_top_cuts_heu(BnbContext *ctx, int *ncuts, int *nres, int cut_budget, int reserved_budget, int max_passes,
                     int cut_level, int heu_level, int *err, int /*do_heur*/, int do_disagg, int *result) {
  Model *m = ctx->model;
  const lpdata &lp = ctx->lp;
  const int n = lp.ncols, mr = lp.nrows;
  *result = 0;
  *err = 0;
  *ncuts = 0;
  if (ctx->agg_effort == 0) ctx->agg_effort = 100;
  *nres = 0;
  int left = std::max(cut_budget, 0);
  int reserved = std::max(0, std::min(reserved_budget, left));
  if (left > 0 && (*err = VQincCutpoolSpace(m, left, ctx->cut_pool_space)) != 0) return 0;
  const int budget0 = left, npool0 = cp_num_cuts(m);
  CutStats stats{};
  cutgenar gen{};
  CutWorkBuffers bufs{};
  CutScratch scratch{};
  int ret = 0;
  int cycle = 0, pass = 0, nbounds = 0;
  lt_time t_start = lt_get_cputime();
  auto cleanup = [&]() {
    delete_cutgenar(&gen);
    cut_scratch_free(&scratch);
    dealloc_buffers(&bufs);
    if (lp.row_flags)
      for (int i = 0; i < mr; ++i) lp.row_flags[i] &= ~LPD_ROW_SEMIFREE_WORK;
    if (left > 0 || budget0 > 0) VQfixCutpoolSpace(m);
  };
  if (!setup_cutgenar(&gen, ctx, left) || !load_lb_ub_rhs(ctx, gen.row_rhs, gen.col_lb, gen.col_ub)) {
    cleanup();
    return 0;
  }
  if (!cut_scratch_reserve(&scratch, left + cp_num_cuts(m) + mr + n, &gen)) {
    cleanup();
    return 0;
  }
  setup_ivbnd2(ctx, &gen, ctx->lp_sol.primal, 0);
  const int nfs = find_FS_constraints(&gen, ctx, 0);
  const bool many_fs = nfs >= std::max(mr / 10, 10);
  const bool promising = true;
  // Single passes before the cycles.
  if (left > 0 && do_disagg && promising && ctx->ip.n_int > 0) {
    int count2 = 0, b2 = reserved, outcome = 0, lps = 0;
    const int before = *ncuts;
    *err = bnb_add_all_disagg(ctx, &gen, ncuts, &count2, &left, &b2, cut_level, heu_level > 0, &stats, gen.col_lb,
                              gen.col_ub, &outcome, &lps);
    if (*ncuts > before) report(ctx, &stats);
    if (*err || outcome) {
      *result = outcome;
      ctx->cuts_added += *ncuts;
      cleanup();
      return outcome;
    }
    stats = CutStats{};
  }
  if (left > 0 && (cut_level & 2) && !ctx->clique_cuts_done && ctx->ip.n_int > 0) {
    int st = 0;
    int got = find_maximal_clique_cuts(ctx, ncuts, left, &st);
    left -= got, stats.n_clique += got;
    if (!st) {
      got = find_complementary_maximal_clique_cuts(ctx, ncuts, left, &st);
      left -= got, stats.n_clique += got;
    }
    ctx->clique_cuts_done = 1;
    if (st) {
      *err = st;
      cleanup();
      return 0;
    }
    if (*ncuts > 0 && bnb_increase_work(ctx)) {
      cleanup();
      return 0;
    }
  }
  if (ctx->ip.n_int == 0) {
    cleanup();
    return 1;
  }
  int lps = 1;
  bool reduced_mode = false;
  int end_reason = 0, ndeactivated = 0;
  const double saved_cuttimlim = ctx->cuttimlim;
  // The cuts the single passes added change the LP: it is solved again in
  // the first cycle.
  bool resolve = *ncuts > 0;
  for (;; ++cycle) {
    lt_time cycle_start = lt_get_realtime();
    lt_time cycle_cpu = lt_get_cputime();
    if (bnb_check_if_opt(ctx)) {
      *result = 2;
      break;
    }
    if (*err) break;
    if (cut_gap_closed(ctx)) break;
    if (cycle > 0 || resolve) {
      lps = cut_resolve_lp(ctx, 114);
      if (lps == 3 || lps == 10) {
        *result = 1;
        break;
      }
      if (lps == 2017 || lps == 2023) {
        *err = lps;
        break;
      }
      if (lps != 1 && lps != 2) break;
      if ((*err = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 1, 0, 12,
                                          ctx->lp_sol.objective * lp.obj_sign, ctx->time_limit)) != 0)
        break;
      if (bnb_check_if_opt(ctx)) {
        *result = 2;
        break;
      }
      if (cut_gap_closed(ctx)) break;
    }
    if (!load_lb_ub_rhs(ctx, gen.row_rhs, gen.col_lb, gen.col_ub)) break;
    if (bnb_test_infeas_rows(ctx, &ctx->lp, nullptr, gen.col_lb, gen.col_ub, 1, ctx->feas_tol, ctx->zero_tol) < 0) {
      *result = 1;
      lps = 3;
      break;
    }
    setup_ivbnd2(ctx, &gen, ctx->lp_sol.primal, 0);
    if (!alloc_bufs(ctx, &bufs, left, 1000, 0, 0) ||
        !cut_scratch_reserve(&scratch, left + cp_num_cuts(m) + mr + n, &gen)) {
      cleanup();
      return 0;
    }
    const double gap = cut_rel_gap(ctx);
    CutLoopArgs a{};
    a.counters0 = *ncuts - ndeactivated;
    a.min_eff = 0.0055625;
    a.left = left;
    a.reserved = reserved;
    a.pass = pass;
    a.max_passes = max_passes;
    a.cut_level = cut_level;
    a.agg_limit = ctx->aggcutlim_top;
    a.heu_level = heu_level;
    a.start_time = cycle_start;
    a.gomory_ok = 1;
    a.max_nonimp = ctx->maxnonimp_cutpass;
    a.lp_status = lps;
    a.gom_rounds = 100;
    a.gom_time = -1;
    a.keep_eff = cycle == 0 ? 0 : 1;
    a.gub_ok = 1;
    a.budget0 = budget0;
    a.npool0 = npool0;
    a.update_bounds = 1;
    a.stall_param = light_sub_mip(ctx) ? 10 : (gap > 0.001 && gap < 0.9 ? 30 : 15);
    if (many_fs) a.stall_param = 50;
    const bool first_cycle_heur = cycle == 0 && !reduced_mode && heu_level > 1;
    if (first_cycle_heur) {
      a.gom_rounds = 10;
      a.gom_time = std::max((int)(ctx->lp_time.sec * 100 + ctx->lp_time.msec / 10), 10) * (many_fs ? 20 : 10);
    }
    if (light_sub_mip(ctx)) a.gom_rounds = 3;
    // The cut time limit: half of the time left when none is set.
    const double time_left = ctx->time_limit - seconds_since(ctx->start_time);
    if (ctx->time_limit > 0 && time_left >= 1) {
      if (light_sub_mip(ctx))
        ctx->cuttimlim = (saved_cuttimlim > 0 && saved_cuttimlim < time_left / 10) ? saved_cuttimlim : time_left / 10;
      else if (saved_cuttimlim < 0)
        ctx->cuttimlim = time_left * 0.5;
    }
    a.time_unchanged = ctx->cuttimlim == saved_cuttimlim;
    ctx->cut_node_depth = 0;
    *err = bnb_vqcuts_loop(ctx, &stats, &gen, &bufs, &scratch, &a);
    left = a.left;
    reserved = a.reserved;
    pass = a.pass;
    nbounds += a.nbounds_applied;
    *nres += a.nres;
    lps = a.lp_status;
    *result = a.result;
    end_reason = a.end_reason;
    ndeactivated += a.ndeactivated;
    // Objective cut after the pass loop.
    if ((cut_level & 2048) && *err == 0 && (lps == 1 || lps == 2) && *result == 0 &&
        ((ctx->objcut_row == 0 && ctx->obj_improve_step > 0) || ctx->obj_two_values ||
         (lp.n_obj_classes >= 2 && lp.n_obj_classes <= 10) || ctx->ip.obj_int_only)) {
      int added = 0, newinc = 0, changed = 0;
      *err = bnb_try_add_obj_cut(ctx, &added, &left, &newinc, &changed, &lps, cut_level, 0);
      a.counters0 += added;
      stats.n_obj += added;
      if (newinc != 0) *result = 1;
    }
    if ((lps == 10 || lps == 3) && cut_have_incumbent(ctx)) {
      if (MIPSolutionRecord *rec = m->mipsol) bnb_set_bestbound(ctx, rec->dObj);
      ctx->global_bound = lp.obj_sign * ctx->best_obj;
    }
    if (ctx->cuttimlim != saved_cuttimlim) a.timed_out = 0;
    ctx->cuttimlim = saved_cuttimlim;
    *ncuts = a.counters0 + ndeactivated;
    if (end_reason != 1) a.keep_eff = 1;
    {
      lt_time now = lt_get_cputime();
      ctx->cut_time_used += lt_get_dsec(lt_diff_time(&now, &cycle_cpu));
    }
    if (*result != 0 || cut_gap_closed(ctx) || *err) break;
    dealloc_buffers(&bufs);
    // Closing the cycle: coefficient tightening of the pool's cuts.
    int reset = 0;
    const int r = bnb_coef_tight_cuts(ctx, 1, 1, &reset, &left);
    if (r < 0) {
      *result = 1;
      lps = 3;
      break;
    }
    if (r >= 2000) {
      *err = r;
      break;
    }
    if (r > 0) {
      ctx->warm_start = 1;
      lps = cut_resolve_lp(ctx, 118);
      if (lps == 2001 || lps == 2016 || lps == 2023 || lps == 2017) {
        *err = lps;
        break;
      }
      if (lps == 3 || lps == 10) {
        *result = 1;
        break;
      }
    }
    {
      std::vector<int> cst(std::max(m->nVars, 1));
      if (VQgetBasis(m, cst.data(), nullptr) == 0)
        cp_reduce_nnz_last_ncuts(m, cp_num_cuts(m), m->padL, m->padU, cst.data(), ctx->objcut_row - 1);
    }
    if (a.timed_out) break;
    // A second cycle only after a first one with its heuristics, and never a
    // third.
    if (!(end_reason >= 0 && cycle < 1 && first_cycle_heur)) break;
    if (!(pass < max_passes && *err == 0)) break;
  }
  (void)t_start;
  if (*err != 2023 && *err != 2017) report(ctx, &stats);
  ret = 1;
  ctx->cuts_added += *ncuts;
  ctx->cuts_added2 += *nres;
  if (ctx->print_level > 1 && !light_sub_mip(ctx) && m->logFunc && !ctx->is_internal) m->logFunc(m, "\n", m->logData);
  (void)nbounds;
  cleanup();
  if (*ncuts > 0 && bnb_increase_work(ctx) && !*err) *err = 2001;
  return ret;
}
