// Incumbent update of a search: every integer-feasible point found anywhere
// is offered to bnb_update_ipsol, which decides acceptance and then, in a
// fixed order, verifies the point, tightens the prune objective (with the
// objective lattice), fills the MIP solution record and the k-best pool,
// runs the user's MIP callback with the postsolved point, writes the
// solution file and the log line, and counts offers against the solution
// limit. Also the merging of independent trees and slack evaluation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "bnb/bnb_context.h"
#include "clib/base/alloc.h"
#include "clib/base/model.h"
#include "clib/base/model_nonlinear.h"
#include "clib/base/solve_services.h"
#include "clib/io/text_model.h"
#include "pnplib/mip_pre.h"
#include "varko.h"

namespace {

int open_node_count(const BnbContext *ctx) {
  int n = ctx->open_heap.size + ctx->open_heap.delay_count;
  if (ctx->tree_heaps)
    for (int t = 0; t < ctx->n_trees; ++t)
      n += ctx->tree_heaps[t].size + ctx->tree_heaps[t].delay_count;
  return n;
}

// Largest bound, integrality and row violations of an accepted point.
void verify_point(BnbContext *ctx, const double *x, double *pinf, double *intinf) {
  *pinf = 0;
  *intinf = 0;
  Model *m = ctx->model;
  const lpdata &lp = ctx->lp;
  double *slack = nullptr;
  if (DoubleMalloc(&slack, std::max(std::max(lp.nrows, m->nCons), 1), __FILE__, __LINE__)) return;
  double bviol = 0;
  if (lp.lb && lp.ub)
    for (int j = 0; j < lp.ncols; ++j)
      bviol = std::max({bviol, lp.lb[j] - x[j], x[j] - lp.ub[j]});
  if (m->pszVarTypes && ctx->ip.int_index) {
    for (int j = 0; j < lp.ncols; ++j) {
      char t = m->pszVarTypes[j];
      if ((t != 'B' && t != 'I') || ctx->ip.int_index[j] < 0 || std::fabs(x[j]) >= 1e8) continue;
      double r = std::trunc(x[j]), f = x[j] - r;
      if (f >= 0.5) r += 1;
      else if (f < -0.5) r -= 1;
      *intinf = std::max(*intinf, std::fabs(x[j] - r));
    }
  }
  int err = 0;
  bnb_VQcalSlacks(ctx, x, slack, &err, 0, 0);
  double rviol = err ? 0.0 : do_slack_feas(slack, &lp, 0);
  *pinf = err ? 0.0 : std::max(bviol, rviol);
  VQIFree(&slack);
}

}  // namespace

int bnb_update_ipsol(BnbContext *ctx, double *x, BnbNode *node, int print, int save,
                     int rcfix_arg, double obj, double time_limit, int *outcome, int source) {
  (void)rcfix_arg;
  *outcome = 0;
  Model *m = ctx->model;
  MIPSolutionRecord *rec = m ? m->mipsol : nullptr;
  const double sg = ctx->lp.obj_sign;
  int result = 0;
  // 1.
  if (std::fabs(obj) < 1e-10) obj = std::max(ctx->global_bound, obj);
  // 2. Tree merging.
  int h = 0;
  if (std::abs(source) < 100) h = bnb_check_sol_indep(ctx, x, 0, source, 1, outcome, time_limit, print);
  if (source >= 100) source -= 100;
  else if (source < -100) source += 100;
  // 3. Acceptance.
  const bool better = ctx->search_status == 0 ||
                      sg * ctx->best_obj - (std::fabs(ctx->best_obj) + 1) * 1e-10 > sg * obj;
  const bool under_cut = ctx->cutoff_mode == 0 ||
                         sg * obj <= std::min(sg * ctx->cutoff_obj, ctx->prune_obj);
  const bool accepted = better && under_cut && rec;
  if (accepted) {
    // 4. Verification.
    double pinf = 0, intinf = 0;
    if (ctx->internal_mode == 0) verify_point(ctx, x, &pinf, &intinf);
    // 5.
    ctx->last_sol_state = 1;
    ctx->last_incumbent_time = lt_get_cputime();
    double B = ctx->outer_bound_mode == 1 ? ctx->outer_bound
               : ctx->outer_bound_mode >= 2 ? std::max(ctx->global_bound, ctx->outer_bound)
                                            : ctx->global_bound;
    // 6.
    ctx->best_obj = obj;
    double w = obj;
    if (ctx->cutoff_mode != 0 && sg * ctx->cutoff_obj < sg * obj) w = ctx->cutoff_obj;
    const double C = sg * w;
    const double rel = ctx->relopttol;
    // 7. Prune objective.
    if (std::fabs(w) < 1e8) {
      ctx->prune_obj = std::min(
          {C - std::min(1e-10, rel) * (std::min(std::fabs(w), std::fabs(ctx->global_bound)) + 1),
           C + 1e-5 * std::fabs(w) - ctx->obj_improve_step, ctx->prune_obj});
      if (ctx->minabsobjstep > ctx->obj_improve_step)
        ctx->prune_obj = std::max(ctx->prune_obj, C - 0.9999 * ctx->minabsobjstep);
    } else {
      ctx->prune_obj = std::min(C, ctx->prune_obj);
    }
    // 8. Objective lattice.
    if (ctx->obj_improve_step > 0 && std::fabs(w) < 1e8 && ctx->obj_unit > 0) {
      double H = (w - ctx->lp.obj_const) / ctx->obj_unit;
      double I = H > 0 ? std::trunc(H + 0.5) : std::trunc(H - ctx->inttol);
      if (I != H)
        ctx->prune_obj = std::min(C - (1 + std::fabs(w)) * rel,
                                  1e-5 * std::fabs(w) - ctx->obj_improve_step +
                                      sg * (ctx->lp.obj_const + ctx->obj_unit * I));
    }
    // 9. The MIP solution record.
    const int prev_status = ctx->search_status;
    rec->dObj = obj;
    if (ctx->search_status == 0) ctx->search_status = 3;
    rec->MIPstatus = 5;
    const int nc = std::min(ctx->lp.ncols, m->nVars);
    if (rec->padX) {
      if (ctx->n_trees == 0 && ctx->open_heap.delay_count > 0 && prev_status == 3) {
        for (int k = 0; k < ctx->ip.n_int; ++k) {
          int j = ctx->ip.int_cols[k];
          double flips = ctx->incumbent_flips + std::floor(std::fabs(rec->padX[j] - x[j]) + 0.5);
          ctx->incumbent_flips = static_cast<int32_t>(std::min(flips, 2147483647.0));
        }
      }
      std::copy(x, x + nc, rec->padX);
    }
    if (ctx->internal_mode == 0) {
      rec->dValues[0] = rec->dInterimPinf = pinf;
      rec->dValues[1] = rec->dInterimIntPinf = intinf;
    }
    // 10.
    if (ctx->outer_bound_mode == 1) source = -source;
    if (ctx->sol_pool_size > 1) bnb_store_mip_sol_pool(ctx, x, obj);
    // 11.
    double gap = 0, left = -1;
    bnb_check_approx_opt(ctx, &gap, &left);
    rec->dTimeToStop = left;
    bnb_publish_counters(ctx, rec);
    bnb_set_bestbound(ctx, B * sg);
    if (ctx->internal_mode == 0) rec->nSolSource = source;
    // 12. The user's MIP callback with the postsolved point.
    if (ctx->mip_callback) {
      Model *cbm = ctx->outer_model ? ctx->outer_model : m;
      int cbres = 0;
      if (ctx->internal_mode == 0) {
        double *post = nullptr;
        // The callback sees a point of its own model: a reduced model's
        // point is mapped back through the presolve stack.
        poststack *pre = ctx->outer_model && m->pre_stack && m->pre_parent == ctx->outer_model ? m->pre_stack : nullptr;
        const int npost = pre ? cbm->nVars : m->nVars;
        if (DoubleMalloc(&post, std::max(npost, 1), __FILE__, __LINE__) == 0) {
          int perr = 0;
          if (pre && rec->padX)
            mip_undo_pre_stack(pre, nullptr, post, rec->padX, &perr);
          else if (rec->padX)
            std::copy(rec->padX, rec->padX + m->nVars, post);
          if (ctx->solfile_path && save)
            VQ_save_sol_file(m, ctx->solfile_path, post, ctx->search_status == 4 ? 1 : 0,
                             ctx->lp.lb, ctx->lp.ub, ctx->best_obj, ctx->relinttol, 1);
          const int mark = cbm->nCallbackMark;
          cbm->nCallbackMark = 5;
          cbres = ctx->mip_callback(cbm, ctx->mip_callback_data, ctx->best_obj, post);
          cbm->nCallbackMark = mark;
          VQIFree(&post);
        } else {
          *outcome = 2001;
        }
        rec->nCbEvent = 1;
      }
      int r = bnb_timelapsed(cbm, ctx->start_time, 5, 1, time_limit);
      if (r < 0 || cbres != 0) *outcome = 2023;
      else if (r > 0 && *outcome == 0) *outcome = 2017;
      rec->nCbEvent = 0;
    }
  }
  if (accepted || h != 0) {
    // 13. Objective-lattice prune.
    const double bo = ctx->best_obj;
    if (ctx->ip.obj_lattice_on && ctx->ip.n_int > 0 && std::fabs(bo) < 1e8) {
      double u = bo - ctx->lp.obj_const - ctx->ip.obj_lattice_shift;
      if (ctx->obj_improve_step > 0)
        u -= ctx->obj_improve_step * sg;
      else
        u -= (std::fabs(u) + 1) * sg * std::min({ctx->feas_tol, 1e-6, ctx->relopttol});
      double v = vqttngp(ctx->ip.obj_step_a, ctx->ip.obj_step_b, u * sg);
      double vp = (ctx->lp.obj_const + ctx->ip.obj_lattice_shift) * sg + v;
      ctx->prune_obj = std::min(
          ctx->prune_obj, vp + std::max(0.001 * std::max(1.0, ctx->obj_improve_step), 1e-6 * std::fabs(vp)));
    }
    // 14. Log line.
    if (print && *outcome == 0) print_banner(ctx, 1, std::abs(source), -1.0);
    // 15, 16.
    if (node) {
      node_fathom_dead(node, ctx);
      bnb_prune_treebds(ctx);
    } else {
      ctx->new_sol_count++;
    }
    if (save && ctx->ip.n_int > 0) result = bnb_rec_cost_fixing_ini(ctx, 1, nullptr);
  } else if (node) {
    node_fathom_dead(node, ctx);
    bnb_prune_treebds(ctx);
  }
  // 17. Bookkeeping of every offer.
  ctx->lps_at_incumbent = ctx->lp_count;
  ctx->open_nodes_at_incumbent = open_node_count(ctx);
  if (rec) {
    rec->nNewSols += 1;
    if (ctx->sollim >= 0 && rec->nNewSols >= ctx->sollim) *outcome = 2089;
  }
  return result;
}

int bnb_check_sol_indep(BnbContext *ctx, const double *x, int, int source, int install,
                        int *outcome, double time_limit, int print) {
  if (ctx->n_trees <= 0 || !ctx->ip.int_index || !ctx->model || !ctx->model->padC) return 0;
  const double sg = ctx->lp.obj_sign;
  const double t = ctx->inttol, r = ctx->relinttol;
  const double z = std::max(1e-16, std::min(1e-10, t * t));
  const double rel = ctx->relopttol;
  const double *c = ctx->model->padC;
  int res = 0;
  bool taken = false;
  for (int i = 0; i < ctx->n_trees; ++i) {
    if (ctx->tree_status[i] == 4) continue;
    int beg = i == 0 ? 0 : ctx->tree_col_end[i - 1];
    double s = 0;
    int viol = 0;
    for (int p = beg; p < ctx->tree_col_end[i]; ++p) {
      int j = ctx->tree_cols[p];
      s += c[j] * x[j];
      int k = ctx->ip.int_index[j];
      if (k < 0) continue;
      double v = x[j], f;
      if (std::fabs(v) > 2147483646)
        f = 0;
      else if (v < ctx->ip.int_lb[k] - t || v > ctx->ip.int_ub[k] + t)
        f = 0.5;
      else
        f = std::fabs(v - std::nearbyint(v));
      bool bigm = ctx->lp.col_flags && (ctx->lp.col_flags[j] & LPD_COL_BIGM);
      if (!(f <= t || f / (std::fabs(v) + 1) <= r) || f > 100 * t || (bigm && f > z)) ++viol;
    }
    if (ctx->tree_status[i] != 0 && sg * s >= ctx->tree_prune_obj[i] && i == ctx->current_tree) res = 2;
    if (viol == 0 && (ctx->tree_status[i] == 0 || sg * ctx->tree_obj[i] > sg * s)) {
      if (ctx->tree_status[i] == 0) ctx->n_trees_with_solution++;
      ctx->tree_status[i] = 3;
      ctx->tree_obj[i] = s;
      ctx->tree_prune_obj[i] = ctx->current_tree >= 0
                                   ? std::min(sg * s - std::min(1e-10, rel) * (std::fabs(s) + 1),
                                              sg * s - ctx->obj_improve_step)
                                   : sg * s + (std::fabs(s) + 1) * std::max(rel, 1e-6);
      if (ctx->tree_solution)
        for (int p = beg; p < ctx->tree_col_end[i]; ++p)
          ctx->tree_solution[ctx->tree_cols[p]] = x[ctx->tree_cols[p]];
      taken = true;
    }
  }
  if (taken && ctx->tree_solution) {
    bool all = true;
    for (int i = 0; i < ctx->n_tree_total - ctx->n_tree_trivial && i < ctx->n_trees; ++i)
      if (ctx->tree_status[i] != 3 && ctx->tree_status[i] != 4) all = false;
    if (all) {
      int err = 0;
      ctx->tree_solution_obj = VQcalObjective(ctx->model, ctx->tree_solution, &err);
      if (install) {
        int src = source >= 0 ? source + 100 : source - 100;
        bnb_update_ipsol(ctx, ctx->tree_solution, nullptr, print, 0, 0, ctx->tree_solution_obj,
                         time_limit, outcome, src);
        return 1;
      }
    }
  }
  return res;
}

int bnb_store_mip_sol_pool(BnbContext *ctx, const double *x, double obj) {
  BnbSolPool &P = ctx->sol_pool;
  const int n = ctx->ip.n_int;
  const double sg = ctx->lp.obj_sign;
  if (P.capacity == 0) {
    if (n == 0 || ctx->sol_pool_size <= 0) return 0;
    const int cap = ctx->sol_pool_size;
    if (IntMalloc(&P.probe, n, __FILE__, __LINE__) ||
        IntCalloc(&P.block, n + static_cast<int64_t>(n + 3) * cap, __FILE__, __LINE__) ||
        CharCalloc(&P.free_marks, static_cast<int64_t>(n) * cap, __FILE__, __LINE__) ||
        DoubleCalloc(&P.objs, cap, __FILE__, __LINE__)) {
      VQIFree(&P.probe);
      VQIFree(&P.block);
      VQIFree(&P.free_marks);
      VQIFree(&P.objs);
      P = BnbSolPool{};
      return 2001;
    }
    P.capacity = cap;
    P.count = 0;
    P.width = n;
    P.slots = P.block;
    P.aux = P.slots + static_cast<int64_t>(n) * cap;
    P.slot_flags = P.aux + cap;
    P.order = P.slot_flags + cap;
    P.aux_w = P.order + cap;
  }
  const int W = P.width;
  for (int k = 0; k < W && k < n; ++k) {
    double v = x[ctx->ip.int_cols[k]], av = std::fabs(v);
    double kk = std::trunc(av);
    if (kk > av + 0.5) kk -= 1;
    else if (av - 0.5 > kk) kk += 1;
    kk = std::min(kk, 2147483647.0);
    P.probe[k] = static_cast<int32_t>(v < -0.5 ? -kk : kk);
  }
  // Writes the probe into slot s and moves s to the front of the order list
  // (fresh: s is not yet listed).
  auto write_slot = [&](int s, bool nearest, bool fresh) {
    int32_t *slot = P.slots + static_cast<int64_t>(s) * W;
    char *mk = P.free_marks + static_cast<int64_t>(s) * W;
    if (nearest) {
      for (int k = 0; k < W; ++k) {
        if (slot[k] != P.probe[k] || mk[k]) {
          int j = ctx->ip.int_cols[k];
          bool binary = ctx->orig_lb && ctx->orig_ub && ctx->orig_lb[j] == 0.0 &&
                        ctx->orig_ub[j] == 1.0;
          mk[k] = binary ? 1 : 0;
        }
      }
    }
    std::copy(P.probe, P.probe + W, slot);
    P.objs[s] = obj;
    P.slot_flags[s] = 0;
    int pos = fresh ? P.count - 1 : 0;
    if (!fresh)
      while (pos < P.count - 1 && P.order[pos] != s) ++pos;
    for (int q = pos; q > 0; --q) P.order[q] = P.order[q - 1];
    P.order[0] = s;
  };
  if (P.count == 0) {
    P.count = 1;
    write_slot(0, false, true);
    return 0;
  }
  int nearest = -1, worst = -1, dmin = 1 << 30;
  for (int s = 0; s < P.count; ++s) {
    const int32_t *slot = P.slots + static_cast<int64_t>(s) * W;
    const char *mk = P.free_marks + static_cast<int64_t>(s) * W;
    int d = 0;
    for (int k = 0; k < W; ++k)
      if (slot[k] != P.probe[k] && !mk[k]) ++d;
    if (d == 0) {
      P.objs[s] = obj;
      return 0;
    }
    if (d < dmin || (d == dmin && sg * P.objs[s] > sg * P.objs[nearest])) {
      dmin = d;
      nearest = s;
    }
    if (worst < 0 || sg * P.objs[s] > sg * P.objs[worst]) worst = s;
  }
  if (P.count < P.capacity) {
    int s = P.count++;
    write_slot(s, false, true);
    return 0;
  }
  if (dmin <= std::max(1, std::min(25, W / 100)))
    write_slot(nearest, true, false);
  else
    write_slot(worst, false, false);
  return 0;
}

int bnb_VQcalSlacks(BnbContext *ctx, const double *x, double *slacks, int *err, int flag_a,
                    int flag_b) {
  Model *m = ctx->model;
  const lpdata &lp = ctx->lp;
  if (ctx->orig_rhs_on && lp.acol && lp.n_nlrows == 0 && ctx->orig_rhs) {
    *err = 0;
    std::copy(ctx->orig_rhs, ctx->orig_rhs + lp.nrows, slacks);
    for (int j = 0; j < lp.ncols; ++j) {
      if (x[j] == 0.0) continue;
      for (int p = lp.acol->adjlist[j]; p < lp.acol->adjlist[j + 1]; ++p) {
        int i = lp.acol->ind[p] < 0 ? ~lp.acol->ind[p] : lp.acol->ind[p];
        if (i < lp.nrows) slacks[i] -= lp.acol->val[p] * x[j];
      }
    }
    return 0;
  }
  *err = 0;
  int rc = VQcalSlacks(m, const_cast<double *>(x), slacks, err, flag_a, flag_b);
  if (rc) *err = rc;
  if (ctx->orig_rhs_on && ctx->orig_rhs && m->padB)
    for (int i = 0; i < lp.nrows && i < m->nCons; ++i)
      if (ctx->orig_rhs[i] != m->padB[i]) slacks[i] += ctx->orig_rhs[i] - m->padB[i];
  return rc;
}
