// Trial fixing LPs: what happens to the node LP when one integer variable's
// bound moves to a given value. The bound change lives in a detached node
// record for the duration of the trial; the propagation works on the
// integer bounds, which are saved first and restored afterwards, so the node
// is left exactly as it was found (the basis excepted: that is the trial's,
// and the caller reloads the node's). Also the objective-based implications
// strong branching derives from a trial objective against the incumbent.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

double now_secs(const BnbContext *ctx) { return -bnb_time_left(ctx, 0.0); }


// Working-model bounds of the integer variables whose integer bounds differ
// from the saved ones (the propagation's result) are installed on the LP.
void apply_changed_int_bounds(BnbContext *ctx, const int32_t *lo, const int32_t *up) {
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    int c = ctx->ip.int_cols[k];
    if (ctx->ip.int_lb[k] != lo[k]) {
      double v = ctx->ip.int_lb[k] <= INT_BOUND_MBIG ? -1e30 : (double)ctx->ip.int_lb[k];
      if (ctx->orig_lb) v = std::max(v, ctx->orig_lb[c]);
      bnb_VQmodifyLowerBounds(ctx, 1, &c, &v);
    }
    if (ctx->ip.int_ub[k] != up[k]) {
      double v = ctx->ip.int_ub[k] >= INT_BOUND_BIG ? 1e30 : (double)ctx->ip.int_ub[k];
      if (ctx->orig_ub) v = std::min(v, ctx->orig_ub[c]);
      bnb_VQmodifyUpperBounds(ctx, 1, &c, &v);
    }
  }
}

bool rows_infeasible(BnbContext *ctx) {
  Model *m = ctx->model;
  return bnb_test_infeas_rows(ctx, &ctx->lp, nullptr, m->padL, m->padU, 0, ctx->feas_tol, ctx->zero_tol) < 0;
}

}  // namespace

int propagate_rows(BnbContext *ctx) {
  const lpdata &lp = ctx->lp;
  const lmat *A = lp.arow;
  Model *m = ctx->model;
  const double *rhs = ctx->orig_rhs ? ctx->orig_rhs : m->padB;
  if (!A || !rhs) return 0;
  ipdata &ip = ctx->ip;
  int changes = 0;
  auto bounds = [&](int j, double *l, double *u) {
    int k = tree_int_index(ctx, j);
    if (k >= 0) {
      // The working model's bounds of integer columns may lag behind (the
      // node moves defer them): the integer bounds alone count.
      *l = ip.int_lb[k] <= INT_BOUND_MBIG ? -1e30 : (double)ip.int_lb[k];
      *u = ip.int_ub[k] >= INT_BOUND_BIG ? 1e30 : (double)ip.int_ub[k];
      if (ctx->orig_lb) *l = std::max(*l, ctx->orig_lb[j]);
      if (ctx->orig_ub) *u = std::min(*u, ctx->orig_ub[j]);
    } else {
      *l = m->padL[j];
      *u = m->padU[j];
    }
  };
  for (int i = 0; i < lp.nrows && i < A->nvec; ++i) {
    int sense = lp.row_sense[i];
    if (sense == -2) continue;
    double mn = 0, mx = 0;
    int inf_mn = 0, inf_mx = 0;
    for (int q = A->adjlist[i]; q < A->adjlist[i + 1]; ++q) {
      int j = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
      double a = A->val[q], l, u;
      bounds(j, &l, &u);
      if (a > 0) {
        if (l <= -1e30) ++inf_mn; else mn += a * l;
        if (u >= 1e30) ++inf_mx; else mx += a * u;
      } else if (a < 0) {
        if (u >= 1e30) ++inf_mn; else mn += a * u;
        if (l <= -1e30) ++inf_mx; else mx += a * l;
      }
    }
    double b = rhs[i], tol = ctx->feas_tol * (std::fabs(b) + 1);
    bool le = sense == 1 || sense == 0, ge = sense == -1 || sense == 0;
    if ((le && !inf_mn && mn > b + tol) || (ge && !inf_mx && mx < b - tol)) return -1;
    if (!((le && !inf_mn) || (ge && !inf_mx))) continue;
    for (int q = A->adjlist[i]; q < A->adjlist[i + 1]; ++q) {
      int j = A->ind[q] < 0 ? -A->ind[q] - 1 : A->ind[q];
      int k = tree_int_index(ctx, j);
      double a = A->val[q];
      if (k < 0 || std::fabs(a) < 1e-9 || ip.int_lb[k] == ip.int_ub[k]) continue;
      double l, u;
      bounds(j, &l, &u);
      // The rest of the row at its extreme leaves a*x_j this much room.
      double newu = 1e30, newl = -1e30;
      if (le && !inf_mn) {
        double rest = mn - (a > 0 ? a * l : a * u);
        if (a > 0) newu = (b - rest) / a;
        else newl = (b - rest) / a;
      }
      if (ge && !inf_mx) {
        double rest = mx - (a > 0 ? a * u : a * l);
        if (a > 0) newl = std::max(newl, (b - rest) / a);
        else newu = std::min(newu, (b - rest) / a);
      }
      if (newu < 1e8 && std::floor(newu + 1e-6) < ip.int_ub[k]) {
        int32_t v = (int32_t)std::floor(newu + 1e-6);
        if (v < ip.int_lb[k]) return -1;
        ip.int_ub[k] = v;
        ++changes;
      }
      if (newl > -1e8 && std::ceil(newl - 1e-6) > ip.int_lb[k]) {
        int32_t v = (int32_t)std::ceil(newl - 1e-6);
        if (v > ip.int_ub[k]) return -1;
        ip.int_lb[k] = v;
        ++changes;
      }
    }
  }
  return changes;
}

// Simplex limit derived from the reference iteration counts of the node LP.
double reference_iteration_limit(const BnbContext *ctx) {
  double L;
  if (ctx->ref_nlp_iter != 0) {
    L = 2.0 * (ctx->ref_sim_iter + ctx->ref_nlp_iter);
  } else if (ctx->lp.has_nonlinear) {
    L = 1.5 * ctx->ref_ipm_iter;
  } else {
    L = ctx->ref_ipm_iter + std::fabs((double)ctx->ref_sim_iter);
    if (ctx->ref_sim_iter < 0) L *= std::sqrt((double)std::max(ctx->lp.nrows, 1));
  }
  return 2 * std::max(L, 100.0);
}

namespace {

// Hands each saved row array of the working LP with its copy to f.
template <class Lp, class Copy, class F>
void each_row_array(Lp &lp, Copy &c, F f) {
  f(lp.row_res_max, c.res_max);
  f(lp.row_res_min, c.res_min);
  f(lp.row_nfin_min, c.nfin_min);
  f(lp.row_nfin_max, c.nfin_max);
  f(lp.row_nupdates, c.nupdates);
  f(lp.row_flags, c.flags);
}

}  // namespace

void RowActivity::save(const lpdata &lp) {
  const int r = lp.nrows;
  each_row_array(lp, *this, [r](auto *p, auto &v) {
    if (p) v.assign(p, p + r);
  });
}

void RowActivity::restore(lpdata &lp) const {
  each_row_array(lp, *this, [](auto *p, const auto &v) {
    if (p) std::copy(v.begin(), v.end(), p);
  });
}

int node_compute_lp_fixe_j(BnbContext *ctx, int j, int32_t w, int type, int32_t *, int itlim, TrialOut *out,
                           int at_top, TrialBoundList *list, int32_t *posmap, const double *o, const int32_t *v,
                           int collect, int propagate, const DualFixRecord *dfr) {
  Model *m = ctx->model;
  const int ni = ctx->ip.n_int, n = ctx->lp.ncols;
  const double s = ctx->lp.obj_sign;
  *out = TrialOut{};
  out->rows_ok = 1;
  const bool trace = ctx->print_level > 10 && m->logFunc;
  if (trace) bnb_log_msg(ctx, "\nSolving node, var:%d, fix_at:%d", j, w);
  int result = -2;
  const int i = tree_int_index(ctx, j);
  if (i < 0 || ni <= 0) return -2;
  bnb_update_bounds_stack(ctx, nullptr);
  // 1. The bound change, as detached records applied at once.
  int rec_lo = -1, rec_up = -1;
  bool no_record = false;
  if ((type == 0 || type == 2) && w != ctx->ip.int_lb[i])
    no_record = make_node_mod_bound(-1, 0, j, w, ctx, &rec_lo, -1e30, 1, 0, 1, 0) != 0;
  if (!no_record && (type == 1 || type == 2) && w != ctx->ip.int_ub[i])
    no_record = make_node_mod_bound(-1, 1, j, w, ctx, &rec_up, -1e30, 1, 0, 1, 0) != 0;
  int status = 0;
  std::vector<int32_t> saved;
  bool applied = false, fixed_any = false, own_limit = false;
  if (no_record) {
    out->err = 2001;
    result = -3;
  } else if (rows_infeasible(ctx)) {
    // 2. The bound change alone empties a row.
    status = 3;
    out->rows_ok = 0;
  } else {
    saved.assign(ctx->ip.int_lb, ctx->ip.int_lb + ni);
    saved.insert(saved.end(), ctx->ip.int_ub, ctx->ip.int_ub + ni);
    const int32_t *slo = saved.data(), *sup = saved.data() + ni;
    RowActivity rows;
    const int32_t fixed_ints = ctx->fixed_ints;
    if (propagate) rows.save(ctx->lp);
    // 3. Limits.
    bool deterministic = (ctx->general_mode & 2) != 0;
    double sim_lim = itlim > -1 ? itlim : -1;
    double deadline = ctx->time_limit;
    if (at_top || deterministic || ctx->heu_mode == 2) {
      double L = reference_iteration_limit(ctx);
      if (propagate) sim_lim = itlim > -1 ? std::min<double>(L, itlim) : L;
    } else {
      double maxlp = lt_get_dsec(ctx->max_node_lp_time);
      double budget = std::max(ctx->lp.has_nonlinear ? 3 * maxlp : 2 * maxlp, 0.05);
      double t = now_secs(ctx);
      if (ctx->time_limit == -1 || t + budget < ctx->time_limit) {
        deadline = t + budget;
        own_limit = true;
      }
    }
    // 4. Propagation through the node's bounds and dual information.
    if (propagate) {
      for (int round = 0; round < 6; ++round) {
        int fixed_round = 0;
        int tightened = (ctx->prelevel_tree & 2) ? propagate_rows(ctx) : 0;
        if (tightened < 0) {
          status = 3;
          break;
        }
        if (ctx->rc_ready && ctx->root_rc) {
          int f = bnb_try_fixe_on_local_use_dual(ctx, ctx->root_rc, ctx->prev_lp_obj);
          if (f < 0) {
            status = 3;
            break;
          }
          fixed_round += f;
        }
        if (dfr && dfr->usable && !at_top) {
          int f = bnb_try_fixe_on_local_use_dual(ctx, dfr->rc, dfr->obj);
          if (f < 0) {
            status = 3;
            break;
          }
          fixed_round += f;
        }
        if (fixed_round > 0) ++out->fix_rounds;
        if (fixed_round == 0 && tightened == 0) break;
      }
      for (int k = 0; k < ni && !fixed_any; ++k)
        fixed_any = ctx->ip.int_lb[k] != slo[k] || ctx->ip.int_ub[k] != sup[k];
      if (status == 0 && fixed_any) {
        apply_changed_int_bounds(ctx, slo, sup);
        applied = true;
        if (rows_infeasible(ctx)) status = 3;
      }
    }
    // 5. Solve.
    if (status == 0) {
      const double sim_before = ctx->simplex_iters, ipm_before = ctx->barrier_iters;
      int susp = 0;
      bnb_update_bounds_stack(ctx, nullptr);
      bnb_optimizeLP(ctx, &status, 4, nullptr, 1, &susp, deadline, sim_lim, -1, -1, bnb_get_globalbound_opt(ctx), 0,
                     1, 201);
      out->lp_solved = 1;
      // A column in one row: the cut its variable upper bound implies, and
      // the pool cuts the trial point violates, may call for one more solve.
      const lmat *A = ctx->lp.acol;
      bool quiet = (status == 1 || status == 2) && !ctx->lp.has_nonlinear && ctx->barrier_iters == ipm_before &&
                   sim_lim < 0 && !(ctx->is_internal && ctx->internal_mode < 2) &&
                   ctx->simplex_iters - sim_before <= 1000 && A && j < A->nvec && A->adjlist[j + 1] - A->adjlist[j] == 1;
      if (quiet) {
        std::vector<double> xt(std::max(n, 1));
        if (VQgetPrimalSolution(m, xt.data()) == 0) {
          int added = check_slack_and_ivbndup(ctx, j, xt.data());
          added += trial_activate_violated_cuts(ctx, xt.data());
          if (added > 0) {
            bnb_optimizeLP(ctx, &status, 4, nullptr, 1, &susp, deadline, sim_lim, -1, -1, bnb_get_globalbound_opt(ctx),
                           0, 1, 201);
          }
        }
      }
    }
    // 6. Collection of the propagated bounds, then their restoration.
    if (list && status == 3) {
      // An empty side implies nothing; the other side's bounds stand alone.
      if (collect) list->count = 0;
    } else if (list && !fixed_any) {
      list->count = 0;
    } else if (list) {
      if (collect) {
        list->count = 0;
        for (int k = 0; k < ni; ++k) {
          if (k == i) continue;
          if (ctx->ip.int_lb[k] > slo[k] || ctx->ip.int_ub[k] < sup[k]) {
            list->ints[list->count] = k;
            list->bounds[2 * list->count] = ctx->ip.int_lb[k];
            list->bounds[2 * list->count + 1] = ctx->ip.int_ub[k];
            ++list->count;
          }
        }
      } else {
        int kept = 0;
        for (int e = 0; e < list->count; ++e) {
          int k = list->ints[e];
          int32_t lo = std::min(list->bounds[2 * e], ctx->ip.int_lb[k]);
          int32_t hi = std::max(list->bounds[2 * e + 1], ctx->ip.int_ub[k]);
          if (lo > slo[k] || hi < sup[k]) {
            list->ints[kept] = k;
            list->bounds[2 * kept] = lo;
            list->bounds[2 * kept + 1] = hi;
            ++kept;
          } else if (!at_top && posmap && posmap[k] > 0 && list->bounds[2 * e] == list->bounds[2 * e + 1] &&
                     ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) {
            posmap[k] = -posmap[k];
          }
        }
        list->count = kept;
      }
    }
    if (posmap && (status == 1 || status == 2 || status == 50)) {
      for (int k = 0; k < ni; ++k)
        if (k != i && posmap[k] > 0 && slo[k] != sup[k] && ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) ++out->new_fixed;
    }
    if (fixed_any || applied) {
      out->restored = 1;
      bnb_restore_int_bounds(ctx, slo, sup, nullptr, nullptr, applied ? 1 : 0);
    }
    if (propagate) {
      rows.restore(ctx->lp);
      ctx->fixed_ints = fixed_ints;
    }
  }
  // 7. Undo the trial's own bound change.
  if (rec_up >= 0) {
    undo_modification(tnode(ctx, rec_up), ctx, 0, 0, 1);
    tnode(ctx, rec_up)->parent = -1;
    node_free_Node(&ctx->nodes, rec_up);
  }
  if (rec_lo >= 0) {
    undo_modification(tnode(ctx, rec_lo), ctx, 0, 0, 1);
    tnode(ctx, rec_lo)->parent = -1;
    node_free_Node(&ctx->nodes, rec_lo);
  }
  // 8. Outcome.
  if (!no_record) {
    switch (status) {
      case 1:
      case 2:
      case 50: {
        std::vector<double> x(std::max(n, 1));
        if (VQgetObjective(m, &out->obj) || VQgetPrimalSolution(m, x.data())) {
          result = -2;
          break;
        }
        out->num_frac = ipdata_is_x_int2(&ctx->ip, x.data(), ctx->inttol, ctx->relinttol);
        if (out->num_frac == 0 && ctx->lp_pinf <= ctx->feas_tol && status != 50) {
          result = solution_load(&ctx->lp_sol, ctx, 1, nullptr) ? -2 : 1;
          break;
        }
        if (posmap && o && v) {
          for (int k = 0; k < ni; ++k) {
            if (posmap[k] <= 0 || ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) continue;
            int c = ctx->ip.int_cols[k];
            double xv = x[c];
            if (std::fabs(xv - std::round(xv)) > ctx->inttol) continue;
            int p = posmap[k] - 1;
            double ao = std::fabs(o[p]);
            ++out->landed;
            if (o[p] > 0) out->land_score += xv > v[p] ? 1 - ao : ao;
            else out->land_score += xv <= v[p] ? 1 - ao : ao;
          }
        }
        result = status == 50 ? 2 : 0;
        break;
      }
      case 4:
      case 20: result = -2; break;
      case 10:
        out->cut_off = 1;
        VQgetObjective(m, &out->obj);
        result = -1;
        break;
      case 3: result = -1; break;
      case 2001:
        out->err = 2001;
        result = -3;
        break;
      case 2016:
      case 2017:
        if (status == 2017 && !own_limit) {
          result = -3;
        } else if (ctx->lp_pinf < std::min(1e-6, ctx->relopttol)) {
          VQgetObjective(m, &out->obj);
          result = 2;
        } else if (status == 2017 || itlim > -1 || out->lp_solved) {
          result = -4;
        } else {
          out->err = 2016;
          result = 0;
        }
        break;
      case 2023:
        out->err = 2023;
        result = 0;
        break;
      default: result = -2; break;
    }
  }
  (void)s;
  if (trace) bnb_log_msg(ctx, "\nCompleted solving node, var:%d, fix_at:%d, retval:%d", j, w, result);
  return result;
}

namespace {

// The target of the implications: the incumbent, else a user cutoff.
bool imply_target(const BnbContext *ctx, double *target) {
  if (tree_has_incumbent(ctx)) *target = ctx->best_obj;
  else if (ctx->cutoff_mode) *target = ctx->cutoff_obj;
  else return false;
  return true;
}

bool imply_applies(const BnbContext *ctx, double T, double z) {
  double s = ctx->lp.obj_sign;
  return s * T > s * z + std::fabs(z) * 100 * ctx->relopttol && (!ctx->lp.has_nonlinear || ctx->lp.nlp_convex);
}

int imply_install(BnbContext *ctx, int j, int upper, int32_t value, int *node_io) {
  int rec = -1;
  if (*node_io >= 0) {
    if (make_node_mod_bound(*node_io, upper, j, value, ctx, &rec, -1e30, 1, 0, 1, 0)) return 0;
    *node_io = rec;
    return 1;
  }
  // At the top the bound holds everywhere.
  if (make_node_mod_bound(-1, upper, j, value, ctx, &rec, -1e30, 1, 0, 1, 0)) return 0;
  tnode(ctx, rec)->parent = -1;
  node_free_Node(&ctx->nodes, rec);
  if (ctx->orig_lb && ctx->orig_ub) {
    if (upper) ctx->orig_ub[j] = std::min(ctx->orig_ub[j], (double)value);
    else ctx->orig_lb[j] = std::max(ctx->orig_lb[j], (double)value);
  }
  return 1;
}

}  // namespace

int bnb_find_imply_ub(double T, double z, double o, BnbContext *ctx, int j, int32_t v, int *node_io) {
  double target;
  int i = tree_int_index(ctx, j);
  if (i < 0 || !imply_target(ctx, &target) || !(o > 0) || !imply_applies(ctx, T, z)) return 0;
  double h = v + o + (target - z) * (1 - o) / (T - z);
  int32_t U = ctx->ip.int_ub[i];
  double f = std::floor(h + 0.001);
  if (!(0.99 * U - ctx->inttol > h) || !(f < U) || std::fabs(f) >= 1e8) return 0;
  return imply_install(ctx, j, 1, (int32_t)f, node_io);
}

int bnb_find_imply_lb(double T, double z, double o, BnbContext *ctx, int j, int32_t v, int *node_io) {
  double target;
  int i = tree_int_index(ctx, j);
  if (i < 0 || !imply_target(ctx, &target) || !(o > 0) || !imply_applies(ctx, T, z)) return 0;
  double h = v + o - (target - z) * o / (T - z);
  int32_t L = ctx->ip.int_lb[i];
  double f = std::floor(h + 0.99);
  if (!(0.99 * h > L + ctx->inttol) || !(L < f) || std::fabs(f) >= 1e8) return 0;
  return imply_install(ctx, j, 0, (int32_t)f, node_io);
}
