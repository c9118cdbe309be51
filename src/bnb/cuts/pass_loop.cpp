// The cut pass loop: passes of re-using violated pool cuts or separating new
// ones on the LP relaxation of the current node, applying the one-variable
// bounds the separators found, re-solving, and measuring progress, until the
// passes stop paying off or a limit is reached. Also the re-solve after a
// pass with its clean-up of slack new cuts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

bool nlp_mode(const BnbContext *ctx) { return ctx->lp.has_nonlinear != 0; }

bool light_sub_mip(const BnbContext *ctx) { return ctx->sub_search != 0; }

bool may_log(const BnbContext *ctx) {
  return ctx->print_level > 1 && !light_sub_mip(ctx) && ctx->model && ctx->model->logFunc;
}

double seconds_since(const lt_time &t) {
  lt_time now = lt_get_realtime();
  return lt_get_dsec(lt_diff_time(&now, &t));
}

int64_t pool_nnz(Model *m) {
  int64_t t = 0;
  const int k = cp_num_cuts(m);
  for (int c = 0; c < k; ++c) {
    int len = 0;
    if (VQgetCutPrt(m, c, nullptr, nullptr, nullptr, &len, nullptr, nullptr, nullptr) == 0) t += len;
  }
  return t;
}

// A saved basis of the working model (columns, then rows).
struct SavedBasis {
  std::vector<int> cst, rst;
  bool ok = false;
  void save(BnbContext *ctx) {
    Model *m = ctx->model;
    cst.resize(std::max(m->nVars, 1));
    rst.assign((size_t)m->nCons + cp_num_cuts(m) + 1, 0);
    ok = !nlp_mode(ctx) && VQgetBasis(m, cst.data(), rst.data()) == 0;
  }
};

}  // namespace

double cut_rel_gap(BnbContext *ctx) {
  double gap = 1e30, left = -1;
  bnb_check_approx_opt(ctx, &gap, &left);
  return gap >= 1e30 ? 1.0 : gap;
}

bool cut_gap_closed(BnbContext *ctx) {
  double gap = 0, left = -1;
  const int r = bnb_check_approx_opt(ctx, &gap, &left);
  return r == 1 || r == 2;
}

bool cut_have_incumbent(const BnbContext *ctx) {
  return ctx->search_status == 3 || ctx->search_status == 4 || ctx->search_status == 5;
}

int (*cut_resolve_lp_override)(BnbContext *ctx, int tag) = nullptr;

int cut_resolve_lp(BnbContext *ctx, int tag) {
  if (cut_resolve_lp_override) return cut_resolve_lp_override(ctx, tag);
  int lps = 0, aux = 0;
  bnb_optimizeLP(ctx, &lps, 4, ctx->dwork, 1, &aux, ctx->time_limit, -1, -1, -1, bnb_get_globalbound_opt(ctx), 1, 1,
                 tag);
  if ((lps == 1 || lps == 2) && solution_load(&ctx->lp_sol, ctx, 1, nullptr)) lps = 2015;
  return lps;
}

int do_opt_sol(BnbContext *ctx, CutLoopArgs *a, int *pass_cuts, int pass_cuts2, int *total_nnz, int *lp_flag_seen,
               int *nfrac, cutgenar *gen, CutStats *stats, int clean_new, int *basic_opt) {
  *nfrac = 0;
  *lp_flag_seen = 0;
  if (basic_opt) *basic_opt = 0;
  const double iters0 = ctx->simplex_iters + ctx->barrier_iters + ctx->nlp_iters;
  Model *m = ctx->model;
  int lps = cut_resolve_lp(ctx, 110);
  if (lps == 2 && basic_opt) *basic_opt = 1;
  if (clean_new && *pass_cuts > 1 && lps == 2) {
    if (ctx->cut_node_depth == 0 && gen) {
      for (int rep = 0; rep < 2 && lps == 2; ++rep) {
        setup_ivbnd_loop(ctx, gen, ctx->lp_sol.primal);
        const int changed = check_slack_disagg_cuts(ctx, gen, ctx->lp_sol.primal, 1e-6);
        if (!changed) break;
        if (ctx->lp.col_flags)
          for (int j = 0; j < ctx->lp.ncols; ++j) ctx->lp.col_flags[j] &= ~0x1000;
        lps = cut_resolve_lp(ctx, 110);
        if (changed <= 10) break;
      }
    }
    if (lps == 2) {
      int nnew = 0;
      const int d = delete_just_added_slack_rcuts(ctx, *pass_cuts, stats, &nnew);
      if (d < 0) return -d;
      if (d > 0) {
        lps = cut_resolve_lp(ctx, 110);
        *pass_cuts -= nnew;
        a->left += d - nnew;
      }
    }
  }
  a->lp_status = lps;
  auto settle = [&]() {
    a->counters0 += *pass_cuts;
    a->left -= *pass_cuts;
    a->nres += pass_cuts2;
    a->reserved = std::max(0, a->reserved - pass_cuts2);
  };
  int result = 0;
  if (lps == 2023 || lps == 2016 || lps == 2017) {
    settle();
    *pass_cuts = 0;
    result = lps;
  } else if (lps == 1 || lps == 2 || lps == 50) {
    settle();
    const int k = cp_num_cuts(m);
    for (int c = std::max(0, k - *pass_cuts); c < k; ++c) {
      int len = 0;
      if (VQgetCutPrt(m, c, nullptr, nullptr, nullptr, &len, nullptr, nullptr, nullptr) == 0) *total_nnz += len;
    }
    const double s = ctx->lp.obj_sign;
    if (lps == 1 || lps == 2) {
      const double z = ctx->lp_sol.objective * s;
      if (z > ctx->prune_obj) {
        a->lp_status = 3;
        a->result = 1;
      } else {
        if (ctx->cut_node_depth == 0 && a->update_bounds) {
          result = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 1, 0, 10, z, ctx->time_limit);
        }
        if (!result && ctx->lp_sol.primal) {
          ipdata_is_x_int3(&ctx->ip, ctx->lp_sol.primal, nfrac, ctx->inttol, ctx->relinttol);
          if (*nfrac == 0) {
            int outcome = 0;
            result = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0,
                                      &outcome, 4);
            if (!result && outcome) result = bnb_incumbent_stop(ctx, outcome);
            a->result = 1;
          }
        }
      }
    }
  } else if (lps == 3 || lps == 10) {
    settle();
    a->result = 1;
  }
  ctx->cut_lp_iters += ctx->simplex_iters + ctx->barrier_iters + ctx->nlp_iters - iters0;
  return result;
}

int bnb_vqcuts_loop(BnbContext *ctx, CutStats *stats, cutgenar *gen, CutWorkBuffers *bufs, CutScratch *scratch,
                    CutLoopArgs *a) {
  Model *m = ctx->model;
  const int n = ctx->lp.ncols;
  const double s = ctx->lp.obj_sign;
  const bool linear = !nlp_mode(ctx);
  double gap0 = cut_rel_gap(ctx);
  a->lp_status = 1;
  gen->fs_live = 1;
  if (gen->col_iw) std::fill(gen->col_iw, gen->col_iw + n, 0);
  int weak = 0;
  a->end_reason = 0;
  double cur_eff = a->node_mode ? a->min_eff : std::max(0.25, a->min_eff);
  double coef_tol = 0.00055625;
  int total_nnz = (int)std::min<int64_t>(pool_nnz(m), 1 << 30);
  const int mat_nnz = ctx->lp.nnz;
  double xint = 0;
  a->cur_eff = cur_eff;
  if (ctx->ip.n_int == 0 || a->cut_level == 0 || !ctx->lp_sol.primal) return 0;
  if (ipdata_is_x_int(&ctx->ip, ctx->lp_sol.primal, &xint, ctx->inttol, ctx->relinttol)) return 0;
  int cut_level = a->cut_level;
  const int limit0 = a->max_passes > 0 ? a->max_passes + 1 : a->max_passes;
  int limit = limit0;
  a->result = 0;
  const int start = a->pass;
  int err = 0, abort_mode = 0;
  int ncut_pass = 1, nns_pass = 0, npool_passes = 0, ngomory = 0, ncard = 0, card_ok = 1, nonimp = 0, stall = 0,
      bound_drops = 0, lp_count = 0, productive = 0, gub_exception_used = 0;
  bool pool_pass = false, prev_pool_pass = false, slack_disagg_done = false, eff_lowered = false,
       lp_flag_seen = false;
  double bound_check = ctx->global_bound;
  SavedBasis saved;
  std::vector<int> list(std::max<int64_t>((int64_t)ctx->lp.nrows + n, 1));
  SepArgs sa{};
  sa.ctx = ctx, sa.gen = gen, sa.stats = stats, sa.bufs = bufs, sa.scratch = scratch, sa.err = &err;
  sa.min_eff = a->min_eff, sa.agg_limit = a->agg_limit, sa.gom_off = a->gom_time == -1 ? 1 : 0;
  if (start >= limit) goto exit_handling;
  do {
    const double xint_prev = xint;
    bool gc_pass = false, dense = false;
    const double z_prev = ctx->lp_sol.objective;
    const int q_before = a->pass - start - npool_passes;
    int weak_next = weak;
    int ngub = 0;
    // Threshold.
    if ((ncut_pass == 0 || (a->keep_eff && start > 0)) && cur_eff > a->min_eff) {
      cur_eff = std::max(cur_eff / 10, a->min_eff);
      coef_tol = 100 * 1e-6;
    }
    // Room.
    if (a->left - a->reserved < 1 && !prev_pool_pass) {
      bool go_on = false;
      if (a->budget0 >= 1 && !a->node_mode && (a->reserved == 0 || ncut_pass == 0)) {
        update_maxcut(ctx, &a->left, a->budget0, a->npool0);
        go_on = a->left - a->reserved >= 1;
      }
      if (!go_on) {
        if (a->left == 0) {
          if (a->gom_time >= 0 || a->node_mode) break;
          const int k = cp_num_cuts(m);
          const int d = delete_slack_cuts(ctx, ctx->lp_sol.primal, std::max(k / 40, 10), ctx->feas_tol,
                                          &a->counters0, &a->ndeactivated, 3);
          if (d == 0) break;
          if (may_log(ctx))
            bnb_log_msg(ctx, "\n WARNING: The cut pool is empty, deleting cuts with slack num=%u ", (unsigned)d);
          a->left += d;
          goto end_of_pass;
        } else if (!(a->node_mode || (a->reserved != 0 && ncut_pass > 0))) {
          if (a->gom_time >= 0) break;
          const int k = cp_num_cuts(m);
          const int d = delete_slack_cuts(ctx, ctx->lp_sol.primal, std::max(k / 40, 10), 1000 * ctx->feas_tol,
                                          &a->counters0, &a->ndeactivated, 3);
          if (d > 0) {
            if (may_log(ctx))
              bnb_log_msg(ctx, "\n WARNING: The cut pool is empty, deleting cuts with slack num=%u ", (unsigned)d);
            cut_level &= ~4096;
            a->left += d;
          }
        }
      }
    }
    // Counting and progress line.
    if (a->pass > start && !a->node_mode && ncut_pass > 0) {
      ++ctx->ncut_passes;
      if (!light_sub_mip(ctx) && m->mipsol) ++m->mipsol->nCutPass;
      if (may_log(ctx) && a->update_bounds) {
        ctx->cut_pass_on = 1;
        const int r = print_banner(ctx, 0, 201, ctx->time_limit);
        ctx->cut_pass_on = 0;
        if (r) return r;
      }
    }
    if (cut_gap_closed(ctx)) break;
    ncut_pass = nns_pass = 0;
    pool_pass = false;
    scratch->bounds.nbounds = scratch->bounds.ncutoff = 0;
    // Slack disaggregation cuts replaced by stronger ones.
    if ((cut_level & 32) && ctx->cut_node_depth == 0 && !slack_disagg_done) {
      const int r = check_slack_disagg_cuts(ctx, gen, ctx->lp_sol.primal, 1e-6);
      slack_disagg_done = true;
      if (r) {
        ++npool_passes;
        pool_pass = true;
        if (ctx->lp.col_flags)
          for (int j = 0; j < n; ++j) ctx->lp.col_flags[j] &= ~0x1000;
      }
    }
    // Re-use of violated pool cuts.
    {
      int count = 0;
      cp_check_for_vio_cuts(m, ctx->lp_sol.primal, gen->col_lb, gen->col_ub, list.data(), &count, cur_eff / 10,
                            (int)list.size(), 100);
      if (count > 0) {
        if (!pool_pass) ++npool_passes;
        pool_pass = true;
        err = VQsetCutsActive(m, count, list.data());
        a->nreactivated += count;
        if (err) break;
        goto bounds;
      }
    }
    {
      // Separation.
      sa.eff = cur_eff, sa.coef_tol = coef_tol, sa.ncut = &ncut_pass, sa.nns = &nns_pass, sa.left = a->left,
      sa.reserved = a->reserved, sa.x = ctx->lp_sol.primal, sa.cut_level = cut_level,
      sa.eff_lowered = eff_lowered ? 1 : 0, sa.npasses = a->pass - start - npool_passes;
      const bool tableau = linear && !ctx->no_basis;
      bool gomory_done = false;
      int gstatus = 0;
      auto gomory_step = [&]() -> bool {  // false: the loop ends
        if (!(a->left - a->reserved - ncut_pass >= 1 && linear && a->gomory_ok && (cut_level & 4096) &&
              (a->gom_rounds < 0 || ngomory < a->gom_rounds)))
          return true;
        ++ngomory;
        const int before = ncut_pass;
        int gt = a->gom_time;
        const int r = new_basis_gomory_cuts(&sa, &gstatus, &gt);
        if (r) {
          err = r;
          return false;
        }
        gomory_done = true;
        if (gstatus < 0) {
          a->result = 1;
          a->lp_status = 3;
          return false;
        }
        if (ncut_pass > before) gc_pass = true;
        return true;
      };
      bool run_find = true;
      if (linear && tableau && (weak != 0 || (a->pass > start && a->pass - start - npool_passes > 0 &&
                                              (a->pass - start - npool_passes) % 20 == 0))) {
        if (!gomory_step()) break;
        if (gomory_done) run_find = weak >= 2 && ncut_pass <= 2;
      }
      if (run_find) {
        sa.ncut = &ncut_pass;
        find_cuts(&sa, a->keep_eff, &ngub, 1, a->gub_ok);
        if (err) return err;
      }
      if (ncut_pass <= 1 && ncut_pass == 0 && tableau && !gomory_done && (cut_level & 4096) &&
          ctx->nbasis_cut_nnz <= 100 * std::max(ctx->nbasis_cuts, 1) && linear) {
        if (!gomory_step()) break;
        if (!light_sub_mip(ctx) && (cut_level & 8192) && !a->node_mode && a->left - a->reserved >= 1 &&
            ncut_pass == 0 && a->gomory_ok && linear && ncard < 3 && card_ok) {
          ++ncard;
          const int c = drive_cardinal_gub_cut(&sa);
          stats->n_card += c;
          if (c == 0) card_ok = 0;
          if (ncut_pass > 0) gc_pass = true;
        }
      }
    }
  bounds:
    if (scratch->bounds.nbounds > 0) {
      a->nbounds_applied += scratch->bounds.nbounds;
      const int r = insert_simple_bounds(ctx, &scratch->bounds, gen->row_rhs, ctx->iwork);
      if (r < 0) {
        a->lp_status = 3;
        a->result = 1;
        break;
      }
      if (r == 2015) return 2015;
    }
    if (!a->node_mode) {
      int out = 0;
      const int r = bnb_rec_cost_fixing_ini(ctx, 1, &out);
      if (r < 0) {
        a->lp_status = 3;
        a->result = 1;
        break;
      }
      if (r) load_lb_ub_rhs(ctx, gen->row_rhs, gen->col_lb, gen->col_ub);
    }
    if (ncut_pass == 0 && !pool_pass && scratch->bounds.nbounds == 0) {
      // Nothing found: a lower threshold, else a weaker pass next.
      if (cur_eff > a->min_eff) {
        cur_eff = std::max(cur_eff * 0.125, a->min_eff);
        coef_tol = 1e-5;
        eff_lowered = true;
        goto end_of_pass;
      }
      if (gc_pass || !linear) break;
      weak_next = weak + 1;
      goto end_of_pass;
    }
    ++productive;
    eff_lowered = false;
    if (ncut_pass > 0) slack_disagg_done = false;
    {
      if (ncut_pass > 0) {
        if (bnb_increase_work(ctx)) return 2001;
        saved.save(ctx);
        const int k = cp_num_cuts(m);
        cp_cal_slack_bounds(m, std::max(0, k - ncut_pass), gen->col_lb, gen->col_ub);
        ctx->warm_start = (ncut_pass < 3 || (10LL * (k + ctx->lp.nrows) < n && ncut_pass < 10)) ? 2 : 1;
      } else {
        saved.save(ctx);
      }
      const int kept = ncut_pass;
      int nfrac = 0, seen = 0;
      const int r =
          do_opt_sol(ctx, a, &ncut_pass, nns_pass, &total_nnz, &seen, &nfrac, gen, stats, !pool_pass, nullptr);
      lp_flag_seen = seen != 0;
      if (r) return r;
      if (a->lp_status == 50 || a->result != 0) break;
      // Evaluation of the new point.
      const int lps = a->lp_status;
      const double z = ctx->lp_sol.objective;
      const double gap = cut_rel_gap(ctx);
      if (lps == 1 || (lps == 2 && !pool_pass)) {
        if (ctx->global_bound - std::min(1e-5, gap / 10) * (std::fabs(ctx->global_bound) + 1) > z * s &&
            a->update_bounds)
          ++bound_drops;
        const double t = std::min(gap / 10, ctx->addcutobjtol);
        if (std::fabs(z - z_prev) < (std::fabs(z_prev) + 1) * t || s * z_prev > s * z)
          ++stall;
        else
          stall = 0;
      }
      if (lps != 1 && lps != 2 && lps != 12) {
        if (lps == 10 || (lps == 3 && linear) || kept == 0 || a->node_mode) {
          if (lps == 10 || lps == 3) {
            a->result = 1;
            break;
          }
        }
        // The re-solve failed: the pass's cuts go, and the LP is solved
        // again from the basis before the pass; this is the last pass.
        abort_mode = lps == 2023 ? 2 : lps == 2017 ? 1 : 0;
        if (kept > 0) {
          if (const int d = delete_cuts(ctx, kept, nullptr)) return d;
          a->counters0 -= kept;
          a->left += kept;
        }
        ctx->warm_start = 2;
        if (saved.ok) VQloadBasis(m, saved.cst.data(), saved.rst.data());
        const int l2 = cut_resolve_lp(ctx, 111);
        a->lp_status = l2;
        if (l2 == 2023 || l2 == 2017 || l2 == 2016) return l2;
        if (l2 == 2001 || l2 == 2015) return l2;
        ncut_pass = 0;
        break;
      }
      // Heuristics on the new point.
      if (!a->node_mode && nfrac > 0 && ctx->ip.frac_list && lp_count % 6 != 0) {
        int near = 0, ff = 0, ok = 0;
        const int nf = ipdata_x_vio_list(&ctx->ip, ctx->lp_sol.primal, ctx->ip.frac_list, &near, &ff, ctx->inttol,
                                         ctx->relinttol);
        const int hr = bnb_try_round_solution(ctx, ctx->lp_sol.primal, ctx->ip.frac_list, nf, ctx->lp_sol.objective,
                                              nullptr, nullptr, &ok, 100, 5);
        if (hr == 2023 || hr == 2089) return hr;
      }
      ++lp_count;
      ipdata_is_x_int(&ctx->ip, ctx->lp_sol.primal, &xint, ctx->inttol, ctx->relinttol);
      if (ncut_pass > 0) {
        const int k = cp_num_cuts(m);
        dense = gc_pass && total_nnz > std::min(ctx->lp.nrows / 10, 50) * (double)k &&
                ((total_nnz > 0.5 * mat_nnz && ncut_pass < 5 &&
                  (a->pass - npool_passes > 10 || ncut_pass < 3)) ||
                 (total_nnz > mat_nnz + 10.0 * n && ncut_pass < 10));
        double best = 0, bound = 0;
        bnb_get_best_obj(ctx, &bound, &best);
        const bool has_target = cut_have_incumbent(ctx) || ctx->cutoff_mode > 0;
        const double target = best;
        if (bnb_check_if_opt(ctx)) {
          a->result = 2;
          break;
        }
        if (a->node_mode && has_target &&
            s * target - (std::fabs(target) + 1) * ctx->relopttol < s * z) {
          a->result = 2;
          break;
        }
        // Progress classification.
        const double d = std::fabs(z - z_prev), f = std::fabs(z_prev) + 1, g0 = gap0 / 10, g = gap / 10,
                     T = std::fabs(target) + 1, e = std::fabs(z - target), tol = ctx->addcutobjtol;
        enum { STRONG, WEAK, NOPROG } cls = STRONG;
        bool decided = false;
        if (has_target) {
          if (e <= std::min(1e-4, g0) * T && d < std::min(1e-5, g0) * f) {
            ++a->pass;
            break;
          }
          if (e <= 0.001 * T && d < std::min(tol, g) * f) cls = NOPROG, decided = true;
        }
        if (!decided) {
          if ((d < std::min(std::max(1e-4, tol), g) * f && (ncut_pass > 3 || xint >= xint_prev)) ||
              d < std::min(tol, 1e-6) * f)
            cls = NOPROG;
          else if (d < std::min(tol, g) * f && xint_prev - xint < 10 * a->min_eff * (xint_prev + 1))
            cls = WEAK;
          else
            cls = STRONG;
        }
        bool end_loop = false;
        const int maxn = a->max_nonimp;
        if (cls == STRONG) {
          if (!pool_pass) {
            nonimp = 0;
            cur_eff = std::min(4 * cur_eff, 0.1);
          }
        } else if (cls == WEAK) {
          if (!pool_pass) {
            if (ngub != 0 && !gub_exception_used) {
              gub_exception_used = 1;
            } else if (!gc_pass && linear) {
              weak_next = weak + 1;
            } else if (gc_pass && dense) {
              end_loop = true;
            } else {
              ++nonimp;
              if (!(nonimp < maxn && !a->node_mode)) {
                if (cur_eff > a->min_eff) {
                  cur_eff = std::max(cur_eff / 10, a->min_eff);
                  coef_tol = 1e-5;
                } else if (ncut_pass == 0 || weak > std::min(maxn, 3)) {
                  ++a->pass;
                  end_loop = true;
                } else {
                  weak_next = weak + 1;
                }
              }
            }
          }
        } else if (!pool_pass) {
          int step = 0;  // 2: N2, 3: N3
          if (gc_pass) {
            ++nonimp;
            if (ncut_pass < 4 && cur_eff > a->min_eff) cur_eff = std::max(cur_eff / 10, 4 * a->min_eff);
            if (dense) end_loop = true;
            step = 2;
          } else if (linear) {
            if (!(ncut_pass >= 10 && stall == 0)) weak_next = weak + 1;
          } else {
            ++nonimp;
            if (ncut_pass < 4) {
              if (cur_eff > a->min_eff) {
                cur_eff = std::max(cur_eff / 10, 4 * a->min_eff);
                step = 2;
              } else {
                step = 3;
              }
            } else {
              step = 2;
            }
          }
          if (!end_loop && step == 2) {
            if (nonimp <= maxn && !a->node_mode) {
              step = 0;
            } else if (cur_eff > a->min_eff) {
              cur_eff = std::max(cur_eff / 10, a->min_eff);
              coef_tol = 1e-5;
              step = 0;
            } else {
              step = 3;
            }
          }
          if (!end_loop && step == 3) {
            if (weak > std::min(maxn, 3) || (!linear && nonimp > maxn)) {
              ++a->pass;
              end_loop = true;
            } else if (!(nonimp < maxn - 1 && ncut_pass >= 10)) {
              weak_next = weak + 1;
            }
          }
        }
        if (end_loop) break;
      }
      // Periodic deactivation of slack cuts.
      if (a->lp_status == 2 && !a->node_mode &&
          (ncut_pass > 3 || (ncut_pass >= 1 && (a->pass - start + 1) % 5 == 0))) {
        const int k = cp_num_cuts(m);
        delete_slack_cuts(ctx, ctx->lp_sol.primal, std::max(k / 40, 10), 1000 * ctx->feas_tol, &a->counters0,
                          &a->ndeactivated, 10);
      }
    }
  end_of_pass : {
    // End-of-pass tests.
    const double z = ctx->lp_sol.objective;
    const int q = a->pass - start - npool_passes;
    if (ctx->cuttimlim > -1 && seconds_since(a->start_time) >= ctx->cuttimlim) {
      if (may_log(ctx) && a->time_unchanged && !a->node_mode)
        bnb_log_msg(ctx, "\n WARNING: The time limit for adding cuts have run out \n");
      a->timed_out = 1;
      break;
    }
    if (a->gom_time >= 0 && a->result == 0 && ctx->ncut_passes >= a->stall_param) {
      const double gap = cut_rel_gap(ctx), d = std::fabs(z - z_prev), f = std::fabs(z_prev) + 1;
      if (gap <= 0.001 || d < 0.001 * f || (q >= 20 && d < 1e-4 * f) ||
          (q >= 15 && a->gom_time / 100 > 100 && d < 0.001 * (std::fabs(z) + 1)) ||
          (weak + ngomory > 2 && productive == ngomory)) {
        a->end_reason = 1;
        break;
      }
    }
    (void)lp_flag_seen;
    if (bound_drops > 2 || (stall > 0 && stall >= 2 * a->max_nonimp)) {
      if ((cut_level & 4096) && ngomory <= 3 && (a->gom_time == -1 || ngomory == 0) &&
          (!light_sub_mip(ctx) || ngomory == 0) && a->max_nonimp != 0 && weak == 0) {
        weak_next = 1;
        stall = 0;
        bound_drops = 0;
      } else {
        break;
      }
    }
    const int every = std::max(a->max_nonimp, 10);
    if (q > 0 && q % every == 0 && !a->node_mode) {
      if (q > 20 && std::fabs(ctx->global_bound - bound_check) / (std::fabs(bound_check) + 1) <
                        100 * ctx->addcutobjtol) {
        if ((cut_level & 4096) && ngomory <= 3 &&
            !(a->gom_time != -1 && ngomory != 0 && ctx->ncut_passes >= a->stall_param - 5) &&
            !(light_sub_mip(ctx) && ngomory != 0)) {
          weak_next = 1;
        } else {
          a->end_reason = -1;
          break;
        }
      } else {
        bound_check = ctx->global_bound;
      }
    }
    weak = weak_next;
    prev_pool_pass = pool_pass;
    ++a->pass;
    (void)q_before;
  }
  } while (a->pass < limit + npool_passes);

exit_handling:
  if (ctx->objcut_row >= 1 && !a->node_mode && a->result != 0) {
    int cap = a->left, added = 0, lps = 0, kind = 0;
    if (bnb_add_objcut(ctx, 0, 0, 0, &cap, &added, &lps, nullptr, 0, cut_level, 1, &kind)) return 1;
  }
  if (ncut_pass > 0 && !a->node_mode) {
    ++ctx->ncut_passes;
    if (!light_sub_mip(ctx) && m->mipsol) ++m->mipsol->nCutPass;
  }
  if (ncut_pass > 0 && err == 0 && a->max_passes != 0 && !light_sub_mip(ctx) && !a->node_mode && a->update_bounds) {
    if (may_log(ctx)) {
      ctx->cut_pass_on = 1;
      const int r = print_banner(ctx, 0, 202, ctx->time_limit);
      ctx->cut_pass_on = 0;
      if (r) return r;
    }
    if (a->left - a->reserved < 1) update_maxcut(ctx, &a->left, a->budget0, a->npool0);
    if (a->left - a->reserved < 1 && ctx->print_level > 1 && m->logFunc)
      bnb_log_msg(ctx, "\n WARNING: The cut pool is empty, try and increase VQ_DPARAM_MIP_ADDCUTPER");
  }
  int ret = err;
  if (abort_mode == 2) ret = 2023;
  if (abort_mode == 1 && ret == 0) ret = 2017;
  a->pass -= npool_passes;
  a->cur_eff = cur_eff;
  (void)limit0;
  return ret;
}
