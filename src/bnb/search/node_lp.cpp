// The node LP solve of a search: every relaxation the search solves (root,
// tree nodes, heuristics) goes through bnb_optimizeLP, which sets the LP
// method, the iteration budget, the deadline and the cutoff on the working
// model, retries unreliable results (numerical trouble, a failed barrier,
// results below a proven bound) and maps the solver's outcome to one
// node-status code. bnb_do_the_opt is the one place that calls the solver
// on the working model. Also the small services beside it: restoring root
// bounds of continuous columns, counting fixed basic columns and the largest
// violation of a point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "clib/base/solve_dispatch.h"
#include "varko.h"

namespace {

double elapsed(const BnbContext *ctx) {
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &ctx->start_time));
}

void set_int(Model *m, int id, int v) { VQsetModelIntParameter(m, id, v); }
void set_dou(Model *m, int id, double v) { VQsetModelDouParameter(m, id, v); }

double total_iters(const BnbContext *ctx) { return ctx->simplex_iters + ctx->barrier_iters + ctx->nlp_iters; }

// An iteration limit of the search is reached.
bool search_itrlim_hit(const BnbContext *ctx) {
  if (ctx->itrlim >= 0 && total_iters(ctx) >= ctx->itrlim) return true;
  if (ctx->itrlim_sim >= 0 && ctx->simplex_iters >= ctx->itrlim_sim) return true;
  if (ctx->itrlim_ipm >= 0 && ctx->barrier_iters >= ctx->itrlim_ipm) return true;
  if (ctx->itrlim_nlp >= 0 && ctx->nlp_iters >= ctx->itrlim_nlp) return true;
  return false;
}

int cut_rows(const BnbContext *ctx) {
  return (ctx->model && ctx->model->cutpool) ? ctx->model->cutpool->num_cuts : 0;
}

// The LP status the mapping reads: the model status when it is 3, 4 or 9,
// else the primal status; 13 when a query fails.
int read_lp_status(Model *m) {
  int ms = 13, ps = 13;
  if (VQgetInfo(m, VQ_IINFO_MODEL_STATUS, &ms)) return 13;
  if (ms == 3 || ms == 4 || ms == 9) return ms;
  if (VQgetInfo(m, VQ_IINFO_PRIMAL_STATUS, &ps)) return 13;
  return ps;
}

void read_infeas(BnbContext *ctx) {
  Model *m = ctx->model;
  if (VQgetInfo(m, VQ_DINFO_PINFEAS, &ctx->lp_pinf) || VQgetInfo(m, VQ_DINFO_DINFEAS, &ctx->lp_dinf)) {
    ctx->lp_pinf = ctx->lp_dinf = 100;
  }
}

// Lowers a solver limit to the budget left (never raises it); a negative
// limit counts as none and is always replaced.
double lowered(double current, double left) { return (current < 0 || current > left) ? left : current; }

}  // namespace

int bnb_node_status(int rc, int lp_status, int linear, int feasible_unreliable) {
  if (rc == 2001 || rc == 2017 || rc == 2023) return rc;
  if (rc != 0) return NODE_LP_UNRELIABLE;
  switch (lp_status) {
    case 1:
    case 8:
      return NODE_LP_OPTIMAL;
    case 2:
      return NODE_LP_BASIC;
    case 5:
      return feasible_unreliable ? NODE_LP_UNRELIABLE : NODE_LP_OPTIMAL;
    case 4:
      return NODE_LP_UNBOUNDED;
    case 10:
      return NODE_LP_CUTOFF;
    case 3:
    case 6:
    case 9:
      return NODE_LP_INFEASIBLE;
    case 11:
      // A numerical failure does not prove a linear node infeasible: the
      // node is kept and solved again later from a fresh start.
      return linear ? NODE_LP_UNRELIABLE : NODE_LP_INFEASIBLE;
    default:
      return NODE_LP_UNRELIABLE;
  }
}

double bnb_time_left(const BnbContext *ctx, double deadline) {
  if (deadline == -1) return -1;
  return deadline - elapsed(ctx);
}

double bnb_half_time_left(const BnbContext *ctx, double deadline) {
  if (deadline == -1) return -1;
  double now = elapsed(ctx);
  return now + 0.5 * std::max(0.0, deadline - now);
}

int bnb_do_the_opt(BnbContext *ctx, int method, int apply_deadline, int apply_budgets, int set_orientation, int,
                   double deadline) {
  Model *m = ctx->model;
  if (!m) return 2010;
  if (set_orientation) set_int(m, VQ_IPARAM_PROB_TO_SOLVE, (method == 1 || method == 2) ? 1 : 0);
  if (m->logFunc && !ctx->is_internal && vqi_model_int(m, VQ_IPARAM_LP_PRINTLEVEL, 0) != 0)
    m->logFunc(m, "\n", m->logData);
  if (apply_deadline) {
    if (deadline != -1) {
      double rem = bnb_time_left(ctx, deadline);
      if (rem <= 0) return 2017;
      set_dou(m, VQ_DPARAM_SOLVER_TIMLMT, rem);
    } else {
      set_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1);
    }
  }
  if (apply_budgets && (ctx->itrlim > -1 || ctx->itrlim_nlp > -1 || ctx->itrlim_sim > -1 || ctx->itrlim_ipm > -1)) {
    auto own_left = [](double lim, double used) { return lim > -1 ? std::max(0.0, lim - used) : -1.0; };
    double l_nlp = own_left(ctx->itrlim_nlp, ctx->nlp_iters);
    double l_sim = own_left(ctx->itrlim_sim, ctx->simplex_iters);
    double l_ipm = own_left(ctx->itrlim_ipm, ctx->barrier_iters);
    if (ctx->itrlim > -1) {
      double L = std::max(0.0, ctx->itrlim - total_iters(ctx));
      l_nlp = l_nlp < 0 ? L : std::min(L, l_nlp);
      l_sim = l_sim < 0 ? L : std::min(L, l_sim);
      l_ipm = l_ipm < 0 ? L : std::min(L, l_ipm);
    }
    if (l_nlp >= 0) set_dou(m, VQ_DPARAM_NLP_ITRLMT, lowered(vqi_model_dou(m, VQ_DPARAM_NLP_ITRLMT, -1), l_nlp));
    if (l_sim >= 0) set_dou(m, VQ_DPARAM_LP_ITRLMT, lowered(vqi_model_dou(m, VQ_DPARAM_LP_ITRLMT, -1), l_sim));
    if (l_ipm >= 0) {
      double cur = vqi_model_int(m, VQ_IPARAM_IPM_MAX_ITERATIONS, -1);
      set_int(m, VQ_IPARAM_IPM_MAX_ITERATIONS, (int)std::min(2147483647.0, lowered(cur, l_ipm)));
    }
  }
  int st = 0;
  int rc = VQoptimize(m, method, &st);
  set_int(m, VQ_IPARAM_SOLVER_RESTART, 0);
  ctx->last_lp_method = method;
  if (rc == 0) ctx->coef_change_count = ctx->coef_delete_count = 0;
  if (m->sol) {
    SolutionRecord *s = m->sol;
    ctx->simplex_iters = std::max(0.0, ctx->simplex_iters + s->dSimplexIters);
    ctx->barrier_iters += s->dBarrierIters;
    ctx->nlp_iters = std::max(0.0, ctx->nlp_iters + s->dNlpIters);
    ctx->simplex_iters_all += s->dSimplexIters;
    bnb_publish_counters(ctx, m->mipsol);
    if (ctx->outer_model) bnb_publish_counters(ctx, ctx->outer_model->mipsol);
  }
  return rc;
}

int check_cont_bounds_cutoff(BnbContext *ctx) {
  Model *m = ctx->model;
  if (!ctx->ip.int_index || !ctx->orig_lb || !m || !m->padL) return 0;
  int n = ctx->lp.ncols;
  std::vector<double> x(std::max(n, 1));
  if (VQgetPrimalSolution(m, x.data())) return 0;
  int count = 0;
  const double f = ctx->feas_tol;
  for (int j = 0; j < n; ++j) {
    if (ctx->ip.int_index[j] >= 0 || ctx->orig_lb[j] == ctx->orig_ub[j]) continue;
    if (ctx->orig_lb[j] > m->padL[j] + f && x[j] < ctx->orig_lb[j] - f) {
      double v = ctx->orig_lb[j];
      bnb_VQmodifyLowerBounds(ctx, 1, &j, &v);
      ++count;
    } else if (ctx->orig_ub[j] < m->padU[j] - f && x[j] > ctx->orig_ub[j] + f) {
      double v = ctx->orig_ub[j];
      bnb_VQmodifyUpperBounds(ctx, 1, &j, &v);
      ++count;
    }
  }
  return count;
}

int fixed_in_thebasis(BnbContext *ctx) {
  if (ctx->basis_loaded != 1 && ctx->basis_loaded != 2) return 0;
  Model *m = ctx->model;
  if (!m || !m->sol || !m->sol->panColBasis) return 0;
  int count = 0;
  for (int j = 0; j < ctx->lp.ncols; ++j) {
    if (m->sol->panColBasis[j] < 0) continue;
    int k = tree_int_index(ctx, j);
    bool fixed = (k >= 0 && ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) ||
                 (ctx->orig_lb && ctx->orig_lb[j] == ctx->orig_ub[j]);
    if (fixed) ++count;
  }
  return count;
}

int bnb_check_feas_prob(BnbContext *ctx, const double *x, double *max_violation, int) {
  *max_violation = 0;
  Model *m = ctx->model;
  int rows = std::max(ctx->lp.nrows, m ? m->nCons + cut_rows(ctx) : 0);
  std::vector<double> slack;
  try {
    slack.resize(std::max(rows, 1));
  } catch (...) {
    return 0;
  }
  double col = 0;
  if (ctx->lp.lb && ctx->lp.ub) {
    for (int j = 0; j < ctx->lp.ncols; ++j) {
      if (x[j] < ctx->lp.lb[j]) col = std::max(col, ctx->lp.lb[j] - x[j]);
      else if (x[j] > ctx->lp.ub[j]) col = std::max(col, x[j] - ctx->lp.ub[j]);
    }
  }
  int err = 0;
  if (bnb_VQcalSlacks(ctx, x, slack.data(), &err, 0, 0) || err) return 0;
  *max_violation = std::max(col, do_slack_feas(slack.data(), &ctx->lp, 0));
  return 1;
}

void bnb_optimizeLP(BnbContext *ctx, int *status, int caller_kind, double *work, int retry_mode, int *suspicious,
                    double deadline, double sim_itr_lim, double, double, double node_bound, int check_bound,
                    int use_cutoff, int tag) {
  Model *m = ctx->model;
  int aux = 0;
  if (!suspicious) suspicious = &aux;
  if (!m) {
    *status = 2010;
    return;
  }
  const double entry_timlmt = vqi_model_dou(m, VQ_DPARAM_SOLVER_TIMLMT, -1);
  const int entry_prob = vqi_model_int(m, VQ_IPARAM_PROB_TO_SOLVE, 0);
  const bool linear = !ctx->lp.has_nonlinear;
  const double s = ctx->lp.obj_sign;
  int budget_lp = -1, budget_ipm = 1000;
restart:
  // 1.
  if (m->nInterruptLatch) {
    *status = 2023;
    return;
  }
  set_int(m, VQ_IPARAM_IPM_CHECK_CONVEXITY, caller_kind == 2 ? 1 : 0);
  *suspicious = 0;
  lt_time call_start = lt_get_cputime();
  // 2.
  if (work) bnb_update_bounds_stack(ctx, work);
  ++ctx->lp_count;
  ++ctx->own_lp_count;
  {
    double gap = 0, left = -1;
    bnb_check_approx_opt(ctx, &gap, &left);
    if (m->mipsol) m->mipsol->dTimeToStop = left;
    bnb_publish_counters(ctx, m->mipsol);
  }
  if (search_itrlim_hit(ctx)) {
    *status = 2016;
    return;
  }
  // 3. Iteration budget.
  set_int(m, VQ_IPARAM_SOLVER_IUSOL, 0);
  {
    int prev_ipm = vqi_model_int(m, VQ_IPARAM_IPM_MAX_ITERATIONS, 1000);
    if (ctx->itrlim >= 0) {
      double rem = std::max(0.0, ctx->itrlim - total_iters(ctx));
      int r = rem >= 2147483647.0 ? 2147483647 : (int)rem;
      budget_lp = r;
      budget_ipm = std::max(prev_ipm, r) <= 100 ? r : std::min(r, 1000);
      set_int(m, VQ_IPARAM_NLP_ITRLMT, r);
    } else {
      budget_lp = -1;
      budget_ipm = 1000;
      set_int(m, VQ_IPARAM_NLP_ITRLMT, 1000000);
    }
    set_int(m, VQ_IPARAM_LP_ITRLMT, budget_lp);
    set_int(m, VQ_IPARAM_IPM_MAX_ITERATIONS, budget_ipm);
  }
  // 4. Method set-up and its test against the model.
  int prefer_dual = 0, prefer_barrier = 0, barrier = 0, method0 = 2, nlp = 0;
  init_opt_loop(ctx, 1, &prefer_dual, &prefer_barrier, &barrier, &method0, &nlp);
  const bool started_barrier = barrier != 0;
  int st = 0;
  {
    bool has_cones = ctx->lp.ncones > 0;
    if (nlp && ctx->topopt != 0 && ctx->topopt != 4)
      st = (ctx->topopt == 3 && (ctx->lp.n_qcnnz > 0 || ctx->lp.n_conennz > 0)) ? 40 : 60;
    else if (!linear) {
      if (ctx->topopt == 1 || ctx->topopt == 2) st = 60;
      else if (has_cones && ((ctx->topopt != 0 && ctx->topopt != 3) || (ctx->reopt != 0 && ctx->reopt != 3))) st = 60;
      else if (!has_cones && (ctx->reopt == 1 || ctx->reopt == 2) &&
               !(ctx->basis_loaded == 0 || ctx->basis_loaded == 1 || ctx->basis_loaded == 5))
        st = 60;
    } else if (has_cones && ((ctx->topopt != 0 && ctx->topopt != 3) || (ctx->reopt != 0 && ctx->reopt != 3))) {
      st = 60;
    }
  }
  int proved = 0;
  bool repeat_whole = false, first_lp = false;
  double solve_secs = 0;
  if (st == 0) {
    bool barrier_allowed = true;
    int attempt = 0;
    int retry_flag = 0, bound_retries = 0;
    int method = 1;
    while (attempt < 3) {
      // 5.1 Deadline of the attempt.
      double gap = 0, left = -1;
      bnb_check_approx_opt(ctx, &gap, &left);
      double eff = deadline;
      double now = elapsed(ctx);
      if (left >= 0 && (eff == -1 || now + left < eff)) eff = now + left;
      double attempt_timlmt = -1;
      if (eff != -1) {
        double rem = eff - now;
        if (rem <= 0) {
          st = 2017;
          break;
        }
        attempt_timlmt = rem;
      }
      set_dou(m, VQ_DPARAM_SOLVER_TIMLMT, attempt_timlmt);
      // 5.2 Attempt start and cutoff.
      int warm = 0;
      init_optimizeLP(ctx, prefer_dual, barrier, 1, retry_flag, &method, &warm);
      if (retry_flag) ctx->basis_loaded = 0;
      retry_flag = 0;
      set_int(m, VQ_IPARAM_SOLVER_USECUTOFFVAL, 0);
      double cutoff = 1e30 * s;
      bool cutoff_armed = false;
      if (use_cutoff && (ctx->search_status == 3 || ctx->cutoff_mode > 0)) {
        cutoff = ctx->prune_obj * s;
        if (ctx->cutoff_mode > 0) cutoff = s * std::min(ctx->cutoff_obj * s, ctx->prune_obj);
        cutoff_armed = true;
      }
      set_dou(m, VQ_DPARAM_SOLVER_CUTOFFVAL, cutoff);
      // 5.3/5.4 Caps: the caller's simplex limit.
      if (ctx->node_lp_method == -1) {
        first_lp = true;
        ctx->node_lp_method = method;
      }
      bool caller_cap = false;
      if (sim_itr_lim > -1 && !first_lp && (method == 1 || method == 2)) {
        set_dou(m, VQ_DPARAM_LP_ITRLMT, sim_itr_lim);
        caller_cap = true;
      }
      // 5.7 Solve.
      lt_time t0 = lt_get_cputime();
      int rc = bnb_do_the_opt(ctx, method, 0, 1, 1, tag, deadline);
      lt_time t1 = lt_get_cputime();
      solve_secs += lt_get_dsec(lt_diff_time(&t1, &t0));
      if (caller_cap) set_dou(m, VQ_DPARAM_LP_ITRLMT, -1);
      if (first_lp) {
        SolutionRecord *sr = m->sol;
        if (method == 3) {
          ctx->ref_sim_iter = -1;
          ctx->ref_ipm_iter = sr ? (int)sr->dBarrierIters : 0;
        } else {
          ctx->ref_sim_iter = sr ? (int)sr->dSimplexIters : 0;
        }
        ctx->ref_nlp_iter = sr ? (int)sr->dNlpIters : 0;
      }
      set_dou(m, VQ_DPARAM_SOLVER_TIMLMT, attempt_timlmt);
      // Post-solve 2: the deadline has passed.
      bool deadline_passed = deadline != -1 && bnb_time_left(ctx, deadline) <= 0;
      // Post-solve 5.
      if (rc == 2023) {
        st = 2023;
        break;
      }
      // Post-solve 7: numerical trouble of a simplex attempt.
      if (!deadline_passed && rc == 2019 && (method == 1 || method == 2) &&
          vqi_model_int(m, VQ_IPARAM_LP_PRELEVEL, 0) == 0) {
        set_int(m, VQ_IPARAM_LP_PRELEVEL, 126);
        rc = bnb_do_the_opt(ctx, method, 0, 1, 1, tag, deadline);
        set_int(m, VQ_IPARAM_LP_PRELEVEL, 0);
        if (rc == 2023) {
          st = 2023;
          break;
        }
      }
      set_int(m, VQ_IPARAM_LP_ITRLMT, budget_lp);
      // Post-solve 8.
      int lps = read_lp_status(m);
      read_infeas(ctx);
      if (!deadline_passed && method == 3 && lps == 2 && ctx->lp_pinf > 1e-6) {
        double obj = 0;
        VQgetObjective(m, &obj);
        if (caller_kind == 4 || obj < s * ctx->global_bound - (std::fabs(ctx->global_bound) + 1) * 1e-8) lps = 12;
      }
      if (!deadline_passed && method == 3 && linear && (lps == 12 || rc == 2019)) {
        // The primal re-solve gets half of the time left to the deadline.
        rc = bnb_do_the_opt(ctx, 1, 1, 1, 1, 1000001, bnb_half_time_left(ctx, deadline));
        if (rc == 2017) rc = 0;
        if (rc == 2023) {
          st = 2023;
          break;
        }
        method = 1;
        lps = read_lp_status(m);
        read_infeas(ctx);
      }
      // Post-solve 9: dual screening of an optimal simplex result, then the mapping.
      int p = 0;
      if (!deadline_passed && rc == 0 && (lps == 1 || lps == 2) &&
          check_feas(ctx, &st, &rc, suspicious, method, lps, deadline, retry_mode, &p, tag)) {
        st = 50;
        break;
      }
      if (p) proved = 1;
      lps = read_lp_status(m);
      read_infeas(ctx);
      double obj = 0;
      VQgetObjective(m, &obj);
      auto cut_off = [&]() {
        if (cutoff_armed && obj * s >= s * cutoff) return true;
        if (ctx->n_trees > 0 && ctx->current_tree >= 0 && ctx->tree_status &&
            ctx->tree_status[ctx->current_tree] == 3 && ctx->lp_sol.primal) {
          std::vector<double> xx(std::max(ctx->lp.ncols, 1));
          VQgetPrimalSolution(m, xx.data());
          double v = 0;
          for (int q = ctx->current_tree == 0 ? 0 : ctx->tree_col_end[ctx->current_tree - 1];
               q < ctx->tree_col_end[ctx->current_tree]; ++q)
            v += m->padC[ctx->tree_cols[q]] * xx[ctx->tree_cols[q]];
          return ctx->tree_prune_obj[ctx->current_tree] <= v * s;
        }
        return false;
      };
      if (deadline_passed) {
        st = 2017;
      } else {
        bool plain = linear || ctx->lp.ncones > 0 || (ctx->lp.n_qcnnz && ctx->lp.nlp_convex);
        st = bnb_node_status(rc, lps, linear, plain);
        if ((st == 1 || st == 2) && cut_off()) st = 10;
        if (rc == 2016 && (caller_cap || search_itrlim_hit(ctx))) st = 2016;
      }
      if (st == 1 || st == 2) ctx->basis_loaded = 4;
      // 10. Node-bound test.
      if (attempt == 0 && linear && check_bound && (st == 1 || st == 2) && !barrier && !caller_cap &&
          !ctx->lp_recheck_off) {
        double v = bnb_local_bound_obj(ctx, obj * s);
        double G = ctx->global_bound;
        if (ctx->n_trees > 0 && ctx->current_tree >= 0 && ctx->tree_bound) G = ctx->tree_bound[ctx->current_tree];
        double tol = std::max(ctx->relopttol + 1e-16, 1e-6) * std::max(std::fabs(v), 1e-5);
        if (node_bound > v + tol) {
          if (v + tol < G) {
            std::vector<double> xx(std::max(ctx->lp.ncols, 1));
            double viol = 0;
            int measured = 0;
            if (VQgetPrimalSolution(m, xx.data()) == 0) measured = bnb_check_feas_prob(ctx, xx.data(), &viol, 0);
            if (measured && viol > 10 * std::max(ctx->lp_pinf, ctx->feas_tol)) st = 20;
            if (measured) ctx->lp_pinf = std::max(ctx->lp_pinf, viol);
          }
          *suspicious = 1;
          if (G > v + tol) {
            if (bound_retries == 0) {
              // Solve once more from a cold start before believing it.
              ++bound_retries;
              retry_flag = 1;
              if (retry_mode == 0) st = 20;
            } else if (retry_mode != 0 && st != 20) {
              st = 50;
            } else {
              st = 20;
            }
          }
        }
      }
      // 11. Loop control.
      if (search_itrlim_hit(ctx)) {
        st = 2016;
        break;
      }
      if (st == 2001 || st == 2017) break;
      if (st == 10) {
        if (!linear || method == 3) break;
        double scale = std::max(1.0, std::sqrt((ctx->lp.obj_absmax + ctx->lp.obj_abslast) / 2));
        if (ctx->lp_dinf <= 1e-6 && ctx->lp_dinf <= scale * ctx->feas_tol) break;
        bool ok = false;
        if (ctx->lp_dinf > std::max(ctx->feas_tol, ctx->lp_opttol) && ctx->feas_tol >= ctx->lp_pinf) {
          double r = cal_rel_dual_feas(ctx);
          if (r <= ctx->lp_opttol) {
            ctx->lp_dinf = r;
            ok = true;
          }
        }
        if (!ok) {
          double b = 0, h = 0;
          ok = make_dual_feas(ctx, &b, &h, cutoff_armed ? 1 : 0, cutoff) != 0;
        }
        if (ok) {
          proved = 1;
          break;
        }
        if (method == 1) {
          st = 50;
          break;
        }
        st = 20;
      } else if (st == 4) {
        if (method == 3) break;
        if (!(ctx->global_bound > -1e30 && retry_mode <= 1)) break;
      } else if (st != 20) {
        if (!retry_flag || st == 50) break;
      } else if (retry_mode > 2 && ctx->lp_pinf < std::max(1e-6, ctx->feas_tol)) {
        st = 50;
        break;
      }
      // 12. Next attempt.
      if (method == 3) barrier_allowed = false;
      if (!linear) break;
      if (retry_flag) continue;
      ++attempt;
      if (barrier_allowed && !started_barrier &&
          ((attempt == 1 && ctx->node_lp_method == 3) || (attempt == 2 && ctx->node_lp_method != 3))) {
        barrier = 1;
      } else {
        prefer_dual = !prefer_dual;
        if (barrier) barrier = 0;
        else ctx->basis_loaded = 0;
      }
    }
  }
  // 6. After the attempts.
  set_int(m, VQ_IPARAM_SOLVER_USECUTOFFVAL, 0);
  lt_time call_end = lt_get_cputime();
  lt_time dur = lt_diff_time(&call_end, &call_start);
  ctx->lp_time = lt_add_time(&ctx->lp_time, &dur);
  if (search_itrlim_hit(ctx) && st != 2023) st = 2016;
  ctx->suspicious_lp_count += *suspicious;
  ++ctx->lp_call_count;
  if (VQgetInfo(m, VQ_DINFO_POBJ, &ctx->lp_pobj) || VQgetInfo(m, VQ_DINFO_DOBJ, &ctx->lp_dobj)) {
    ctx->lp_pobj = ctx->lp_dobj = 100;
  }
  read_infeas(ctx);
  if (proved) ctx->lp_dinf = 1e-8;
  // 7. Safe bound.
  if (st == 1 || st == 2 || st == 10 || st == 50 || (st != 3 && ctx->lp_dinf < 1e-4)) {
    int inv = 0;
    ctx->lp_bty = cal_bTy(ctx, &inv, st);
    ctx->lp_bty_invalid = inv;
  }
  // 8. Continuous columns outside their root bounds: solve again.
  if ((st == 1 || st == 2) && check_cont_bounds_cutoff(ctx) > 0) repeat_whole = true;
  // 9. First-LP bookkeeping.
  if (first_lp && lt_get_dsec(ctx->max_node_lp_time) < solve_secs) {
    ctx->max_node_lp_time.sec = (int32_t)solve_secs;
    ctx->max_node_lp_time.msec = (int32_t)((solve_secs - (int32_t)solve_secs) * 1000);
  }
  // 10. Restore.
  set_dou(m, VQ_DPARAM_SOLVER_TIMLMT, entry_timlmt);
  set_int(m, VQ_IPARAM_LP_ITRLMT, budget_lp);
  set_int(m, VQ_IPARAM_IPM_MAX_ITERATIONS, budget_ipm);
  set_int(m, VQ_IPARAM_SOLVER_RESTART, 0);
  set_int(m, VQ_IPARAM_LP_PRELEVEL, 0);
  set_int(m, VQ_IPARAM_PROB_TO_SOLVE, entry_prob);
  if (st == 2023) m->nInterruptLatch = 1;
  *status = st;
  if (repeat_whole) {
    repeat_whole = false;
    goto restart;
  }
}
