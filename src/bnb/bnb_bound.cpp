// Global bound and optimality tests of a search: raising the global bound
// (also per independent tree), the exact and approximate optimality tests
// with their time rules, the publication of the best bound and the search
// counters to the MIP solution record, and the time helpers every MIP routine
// uses. Bounds are compared in minimisation form.
#include <algorithm>
#include <cmath>

#include "bnb/bnb_context.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/simplex/simplex.h"
#include "varko.h"

namespace {

double seconds_since(lt_time t) {
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &t));
}

double model_dpar(Model *m, int id, double dflt) {
  double v = dflt;
  if (VQgetModelDouParameter(m, id, &v) != 0) v = dflt;
  return v;
}

// The test bound: global_bound, or the outer bound by its mode.
double test_bound(const BnbContext *c) {
  if (c->outer_bound_mode == 1) return c->outer_bound;
  if (c->outer_bound_mode >= 2) return std::max(c->global_bound, c->outer_bound);
  return c->global_bound;
}

bool has_incumbent(const BnbContext *c) {
  return c->search_status == 3 || c->search_status == 4 || c->search_status == 5;
}

// U and V of the gap rules (model sense); false when neither applies.
bool upper_and_ref(const BnbContext *c, bool approx, double *U, double *V) {
  const double sg = c->lp.obj_sign;
  if (has_incumbent(c)) {
    *U = c->best_obj;
    if (c->cutoff_mode != 0 && sg * c->cutoff_obj < sg * c->best_obj) *U = c->cutoff_obj;
    *V = approx ? *U : c->best_obj;
  } else if (c->cutoff_mode == 1) {
    if (approx) return false;
    *U = *V = 1e30 * sg;
  } else if (c->cutoff_mode >= 2) {
    *U = *V = c->cutoff_obj;
  } else {
    return false;
  }
  if (c->internal_mode >= 2) *V = c->internal_target_obj;
  return true;
}

void gaps(const BnbContext *c, double U, double V, double *g1, double *g2) {
  const double sg = c->lp.obj_sign, gb = c->global_bound, B = test_bound(c);
  *g1 = gb >= sg * U ? 0.0
                     : std::fabs(U - sg * gb) / std::max({std::fabs(U), std::fabs(gb), 1.0});
  *g2 = B >= sg * V ? 0.0 : std::fabs(V - sg * B) / std::max({std::fabs(V), std::fabs(B), 1.0});
}

}  // namespace

void bnb_publish_counters(BnbContext *ctx, MIPSolutionRecord *rec) {
  if (!rec) return;
  rec->nLPs = ctx->lp_count;
  rec->nBranches = ctx->branch_count;
  rec->nActive = ctx->n_active_nodes + ctx->node_count_base;
  rec->dSimplexIters = ctx->simplex_iters;
  rec->dBarrierIters = ctx->barrier_iters;
  rec->dNlpIters = ctx->nlp_iters;
}

int bnb_timelapsed(Model *model, lt_time start, int location, int force, double time_limit) {
  if (!model) return 0;
  if (model->nInterruptLatch) return -1;
  int r = timelapsed(model, start, location, force, time_limit);
  if (r < 0) model->nInterruptLatch = 1;
  return r;
}

double bnb_cal_time_limit(BnbContext *ctx, double total_limit, double wanted) {
  if (total_limit > -1) wanted = std::max(0.1, std::min(0.5 * total_limit, wanted));
  return seconds_since(ctx->start_time) + wanted;
}

void bnb_set_bestbound(BnbContext *ctx, double bound) {
  MIPSolutionRecord *rec = ctx->model ? ctx->model->mipsol : nullptr;
  const double sg = ctx->lp.obj_sign;
  double value = bound;
  if (ctx->outer_bound_mode == 0) {
    value = sg * std::min(sg * bound, ctx->max_global_bound);
    if (rec) rec->dBestBound = value;
  } else if (ctx->outer_bound_mode >= 2) {
    if (rec) rec->dBestBound = value;
  } else {
    if (rec) value = rec->dBestBound;
  }
  if (ctx->outer_model && ctx->outer_model->mipsol &&
      (!ctx->is_internal || ctx->outer_bound_mode >= 2))
    ctx->outer_model->mipsol->dBestBound = value;
}

int bnb_update_global_bound(BnbContext *ctx, const double *x, int, int add_objcut, int force,
                            int caller, double bound, double time_limit) {
  const double sg = ctx->lp.obj_sign;
  Model *m = ctx->model;
  if (x && ctx->n_trees > 0 && m && m->padC) {
    for (int i = 0; i < ctx->n_trees; ++i) {
      if (ctx->current_tree >= 0 && i != ctx->current_tree) continue;
      double s = 0;
      int beg = i == 0 ? 0 : ctx->tree_col_end[i - 1];
      for (int p = beg; p < ctx->tree_col_end[i]; ++p) s += m->padC[ctx->tree_cols[p]] * x[ctx->tree_cols[p]];
      ctx->tree_bound[i] = std::max(sg * s, ctx->tree_bound[i]);
      if (ctx->tree_status[i] == 4) ctx->tree_bound[i] = sg * ctx->tree_obj[i];
      if (ctx->tree_status[i] == 3) ctx->tree_bound[i] = std::min(ctx->tree_bound[i], sg * ctx->tree_obj[i]);
      if (ctx->print_level & 0x40)
        bnb_log_msg(ctx, "\nUpdating global bound IPT[%d]=%u objval=%e globalbound=%e ", i,
                    static_cast<unsigned>(ctx->tree_status[i]), s, ctx->tree_bound[i]);
    }
  }
  if (bound == ctx->global_bound && !force) return 0;
  ctx->global_bound = bound;
  if (ctx->outer_bound_mode != 0) {
    double b = ctx->outer_bound_mode == 1 ? ctx->outer_bound : std::max(bound, ctx->outer_bound);
    if (ctx->search_status == 3 && b > sg * ctx->best_obj) ctx->global_bound = sg * ctx->best_obj;
  }
  if (ctx->print_level & 0x40) {
    ++ctx->trace_bound_calls;
    bnb_log_msg(ctx,
                "\nUpdating GLOBAL_BOUND, k12:%d, MIN(max_global_bound=%e,global_bound=%e)=%e, where:%d",
                ctx->trace_bound_calls, ctx->max_global_bound, ctx->global_bound,
                std::min(ctx->max_global_bound, ctx->global_bound), caller);
  }
  ctx->global_bound = std::min(ctx->max_global_bound, ctx->global_bound);
  double gap = 0, left = -1;
  bnb_check_approx_opt(ctx, &gap, &left);
  MIPSolutionRecord *rec = m ? m->mipsol : nullptr;
  if (rec) rec->dTimeToStop = left;
  bnb_publish_counters(ctx, rec);
  bnb_set_bestbound(ctx, ctx->global_bound * sg);
  Model *cbm = ctx->outer_model ? ctx->outer_model : m;
  int code = 0;
  if (cbm && cbm->mipsol) {
    cbm->mipsol->nCbEvent = force ? 11 : 9;
    if (ctx->outer_model) {
      cbm->mipsol->dTimeToStop = left;
      bnb_publish_counters(ctx, cbm->mipsol);
    }
    int r = bnb_timelapsed(cbm, ctx->start_time, 5, 1, time_limit);
    cbm->mipsol->nCbEvent = 0;
    code = r < 0 ? 2023 : r > 0 ? 2017 : 0;
  }
  if (add_objcut) {
    // The objective cut, when there is one, follows the new bound.
    int added = 0, lps = 0, kind = 0;
    bnb_add_objcut(ctx, 0, 0, 0, nullptr, &added, &lps, nullptr, 0, ctx->cutlevel_top, 0, &kind);
  }
  return code;
}

int update_globalbound(BnbContext *ctx) {
  const double sg = ctx->lp.obj_sign;
  auto B = [&](int idx) -> double {
    BnbNode *n = node_get_pool_node(&ctx->nodes, idx);
    return n ? n->bound : 1e30;
  };
  auto heap_min = [&](const NodeHeap &h) {
    double e = 1e30;
    for (int t = 0; t < h.size; ++t) e = std::min(e, B(h.entries[t]));
    for (int t = 0; t < h.delay_count; ++t) e = std::min(e, B(h.delay_entries[t].node));
    return e;
  };
  auto lists_min = [&]() {
    double e = 1e30;
    for (int t = 0; t < ctx->child_count && t < 4; ++t) e = std::min(e, B(ctx->child_list[t]));
    for (int t = 0; t < ctx->backtrack_count && t < 4; ++t)
      e = std::min(e, B(ctx->backtrack_list[t]));
    return e;
  };
  double e;
  if (ctx->n_trees == 0) {
    e = std::min(lists_min(), heap_min(ctx->open_heap));
  } else {
    e = (ctx->lp.obj_const + ctx->tree_obj_const) * sg;
    for (int j = 0; j < ctx->n_trees; ++j) {
      double g = ctx->tree_heaps ? heap_min(ctx->tree_heaps[j]) : 1e30;
      if (j == ctx->current_tree) g = std::min(g, lists_min());
      if (g > ctx->tree_bound[j] && g < 1e30) {
        ctx->tree_bound[j] = g;
        if (ctx->tree_status[j] == 3 || ctx->tree_status[j] == 4)
          ctx->tree_bound[j] = std::min(ctx->tree_bound[j], sg * ctx->tree_obj[j]);
      }
      e += ctx->tree_bound[j];
    }
  }
  if (e == 1e30) return 0;
  return bnb_update_global_bound(ctx, nullptr, 0, 1, 0, 4, std::max(e, ctx->global_bound), -1.0);
}

int bnb_check_if_opt(BnbContext *ctx) {
  Model *m = ctx->model;
  const double rel = model_dpar(m, VQ_DPARAM_MIP_RELOPTTOL, ctx->relopttol);
  const double abs_tol = model_dpar(m, VQ_DPARAM_MIP_ABSOPTTOL, ctx->absopttol);
  int ans = 0;
  double U = 0, V = 0;
  if ((ctx->search_status == 3 || ctx->cutoff_mode != 0) && upper_and_ref(ctx, false, &U, &V)) {
    double g1, g2;
    gaps(ctx, U, V, &g1, &g2);
    if (rel >= g2 || rel > g1) {
      ans = 1;
    } else if (abs_tol > 0 && ctx->search_status == 3 && ctx->best_obj < 1e30 &&
               std::fabs(test_bound(ctx) - ctx->lp.obj_sign * ctx->best_obj) < abs_tol) {
      ans = 1;
    }
  }
  if (ctx->print_level & 0x40) {
    ++ctx->trace_opt_calls;
    bnb_log_msg(ctx, "\nChecked exact opt. k12:%d, retval:%d, global_bound=%e, best_obj=%e ",
                ctx->trace_opt_calls, ans, ctx->global_bound, ctx->best_obj);
  }
  return ans;
}

int bnb_check_approx_opt(BnbContext *ctx, double *gap, double *time_left) {
  *gap = 1e30;
  *time_left = -1.0;
  Model *m = ctx->model;
  MIPSolutionRecord *rec = m ? m->mipsol : nullptr;
  const double sg = ctx->lp.obj_sign;
  // 2. A solution placed in the record from outside.
  if (rec && rec->MIPstatus == 5 && rec->padX && m->nVars > 0 &&
      sg * ctx->best_obj > sg * rec->dObj) {
    double *x = nullptr;
    if (DoubleMalloc(&x, m->nVars, __FILE__, __LINE__) == 0) {
      std::copy(rec->padX, rec->padX + m->nVars, x);
      int outcome = 0;
      bnb_update_ipsol(ctx, x, nullptr, 1, 0, 0, rec->dObj, -1.0, &outcome, 13);
      VQIFree(&x);
    }
  }
  // 3. An objective reported from outside.
  if (rec && rec->nInterimStatus == 5 && sg * rec->dInterimObj < ctx->prune_obj) {
    const double v = rec->dInterimObj;
    ctx->best_obj = v;
    if (std::fabs(v) < 1e8) {
      ctx->prune_obj = std::min(
          {sg * v - std::min(1e-10, ctx->relopttol) * (std::min(std::fabs(v), std::fabs(ctx->global_bound)) + 1),
           sg * v + 1e-5 * std::fabs(v) - ctx->obj_improve_step, ctx->prune_obj});
      if (ctx->minabsobjstep > ctx->obj_improve_step)
        ctx->prune_obj = std::max(ctx->prune_obj, sg * v - 0.9999 * ctx->minabsobjstep);
    } else {
      ctx->prune_obj = std::min(sg * v, ctx->prune_obj);
    }
  }
  int ans = 0;
  double U = 0, V = 0;
  if ((!has_incumbent(ctx) && ctx->cutoff_mode != 2) || ctx->internal_mode == 1 ||
      !upper_and_ref(ctx, true, &U, &V)) {
    ans = 0;
  } else {
    double g1, g2;
    gaps(ctx, U, V, &g1, &g2);
    *gap = g2;
    const double aopt = ctx->aopttimlim;
    const double elapsed = seconds_since(ctx->start_time);
    if (aopt < 0 && ctx->stop_gap_time < 0) {
      ans = bnb_check_if_opt(ctx) ? 1 : 0;
    } else {
      bool done = false;
      if (aopt > -1 && g2 < ctx->peropttol) {
        double left = aopt - elapsed;
        if (left <= 0) {
          *time_left = 0;
          ans = 1;
          done = true;
        } else {
          *time_left = left;
        }
      }
      if (!done && bnb_check_if_opt(ctx)) {
        ans = 1;
        done = true;
      }
      if (!done && ctx->stop_gap_time >= 0 && ctx->stop_gap > g1 &&
          (ctx->n_active_nodes > 500 ||
           (3 * model_dpar(m, VQ_DPARAM_MIP_RELOPTTOL, ctx->relopttol) > ctx->stop_gap &&
            ctx->n_active_nodes > 50)) &&
          (!(ctx->lp.has_nonlinear && ctx->lp.nlp_convex == 0) ||
           ctx->prune_obj > ctx->global_bound - (std::fabs(ctx->global_bound) + 1) * 1e-4) &&
          ctx->stop_gap_time - elapsed <= 0) {
        ans = 2;
        done = true;
      }
      if (!done && ctx->obj_threshold > -1e30 && rec && rec->MIPstatus == 5 &&
          ctx->relopttol >= (rec->dObj - ctx->obj_threshold) * sg) {
        ans = 2;
        done = true;
      }
      if (!done && ctx->last_sol_timlim >= 0 && ctx->last_sol_state > 0) {
        ans = seconds_since(ctx->last_incumbent_time) >= ctx->last_sol_timlim ? 3 : 0;
        done = true;
      }
    }
  }
  if (ctx->print_level & 0x40) {
    ++ctx->trace_apprx_calls;
    bnb_log_msg(ctx, "\nChecked apprx opt. k12:%d, retval:%d, global_bound=%e, prune_obj=%e ",
                ctx->trace_apprx_calls, ans, ctx->global_bound, ctx->prune_obj);
  }
  return ans;
}

void set_prune_obj(BnbContext *ctx) {
  const double sg = ctx->lp.obj_sign;
  for (int i = 0; i < ctx->n_trees; ++i) {
    if (ctx->tree_status[i] == 0) continue;
    double o = ctx->tree_obj[i];
    ctx->tree_prune_obj[i] = std::min(sg * o - std::min(1e-10, ctx->relopttol) * (std::fabs(o) + 1),
                                      sg * o - ctx->obj_improve_step);
  }
}
