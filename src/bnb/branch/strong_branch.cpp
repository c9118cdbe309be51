// Strong branching: the branching variable of a node is chosen by solving,
// for a bounded number of candidates, the LPs of both children (trial LPs)
// and scoring the candidates by the objective rise of their children. The
// trials also teach: an infeasible or cut-off side reduces the node to the
// other side at once, bounds implied by both sides are installed, pseudocosts
// learn from the trial objectives, integral trial optima become incumbents,
// and trial objectives against the incumbent imply bounds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/branch/branch.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"

namespace {

constexpr int kReliable = 7;

struct SideRec {
  int nfrac = 0, newfix = 0, landed = 0, rounds = 0;
  double land = 0, obj = 0, iobj = 0;
  bool real = false, has_obj = false;
};

struct Best {
  int pos = -1;
  double score = -1e30, lo = -1e30, fsum = 0;
  int mf = 0, key = 0, evaluated = 0;
  bool complete = false;
  StrongBranchResult rec{};
};

bool has_cutoff(const BnbContext *ctx) { return tree_has_incumbent(ctx) || ctx->cutoff_mode != 0; }

double now_secs(const BnbContext *ctx) { return -bnb_time_left(ctx, 0.0); }

void estimates(const BnbContext *ctx, int i, double f, double *e_min, double *e_max) {
  double d = ctx->ip.pcost_dn ? ctx->ip.pcost_dn[i] * f : 0, u = ctx->ip.pcost_up ? ctx->ip.pcost_up[i] * (1 - f) : 0;
  *e_min = std::min(d, u);
  *e_max = std::max(d, u);
}

}  // namespace

int node_strong_branch(BnbContext *ctx, int *n_io, int32_t *cols, double *o, int32_t *v, int max_tc, int mode,
                       DualFixRecord *dfr, int *node_io, int *err, int *unchanged, StrongBranchResult *res,
                       SbHistory *hist, int nfrac_node, int *fixed_count, int *lift, int *node_infeasible) {
  *err = 0;
  *lift = 0;
  if (fixed_count) *fixed_count = 0;
  if (node_infeasible) *node_infeasible = 0;
  res->a.valid = res->b.valid = 0;
  int n = *n_io;
  if (n <= 0) return -1;
  Model *m = ctx->model;
  ipdata &ip = ctx->ip;
  const int ni = ip.n_int, nc = ctx->lp.ncols;
  const double s = ctx->lp.obj_sign;
  const bool linear = !ctx->lp.has_nonlinear;
  const bool top = *node_io < 0;
  const int start_node = *node_io;
  // 1. Set-up.
  const double z = ctx->lp_sol.objective, zi = s * z;
  const double zs = std::fabs(z) + 1, gap = std::fabs(zi - ctx->prune_obj);
  const float est_hi = (float)std::min(zs, gap), est_lo = (float)std::min(0.01 * zs, 0.99 * gap);
  const float pc_small = (float)(0.01 * std::fabs(ctx->global_bound));
  double tol = (std::fabs(ctx->global_bound) + 1) * 1e-6;
  if (ctx->prune_obj < 1e30) tol = std::min(tol, gap / 100);
  const double nb0 = top ? ctx->global_bound : tnode(ctx, start_node)->bound;
  const double nb = top ? nb0 : nb0 + (ctx->n_trees > 0 ? bnb_cal_non_tree_objbound(ctx, ctx->current_tree) : 0);
  const int depth = top ? 0 : tnode(ctx, start_node)->depth;
  const int cap_frac = std::max(nfrac_node + 3, 20);
  const int donum = std::max(ctx->strongbranchdonum, 0);
  const int R = (ctx->is_internal && ctx->internal_mode < 2) ? 4 : kReliable;
  if (ip.int_flags)
    for (int k = 0; k < ni; ++k) ip.int_flags[k] &= ~0x80;
  // Scratch of the call: basis statuses, the position map, the bound lists.
  int rows_all = m->nCons + (m->cutpool ? m->cutpool->num_cuts : 0);
  std::vector<int> bas((size_t)nc + rows_all + 8);
  std::vector<int32_t> posmap(ni, 0), list_ints(ni), list_bounds(2 * (size_t)ni), cgwork(2 * (size_t)nc + 8);
  TrialBoundList blist{0, list_ints.data(), list_bounds.data()};
  auto basis_node = [&]() { return *node_io >= 0 ? *node_io : tree_top_node(ctx); };
  // Trials may add cut rows: the status buffer follows the row count.
  auto fit_bas = [&]() {
    size_t need = (size_t)nc + m->nCons + (m->cutpool ? m->cutpool->num_cuts : 0) + 8;
    if (bas.size() < need) bas.resize(need);
  };
  auto reload = [&]() {
    fit_bas();
    if (linear && !ctx->no_basis) bnb_loadbasic_pool(ctx, basis_node(), bas.data(), bas.data() + nc, 0);
  };
  // 2. Pinning by pseudocosts.
  int pinned = 0;
  {
    int moved = 0;
    int pick = node_naiveSelectVar_qp3(n, cols, o, v, &moved, ctx, z);
    int i = pick >= 0 ? tree_int_index(ctx, cols[pick]) : -1;
    if (i >= 0) {
      double e_min, e_max;
      estimates(ctx, i, std::fabs(o[pick]), &e_min, &e_max);
      if (est_lo < e_min || (has_cutoff(ctx) && est_hi <= e_max)) {
        std::swap(cols[0], cols[pick]);
        std::swap(o[0], o[pick]);
        std::swap(v[0], v[pick]);
        pinned = 1;
      }
    }
  }
  // 4. Trial order.
  std::vector<PosWeight> pairs(n);
  node_sortlist_useweigth_qp(n, o, cols, v, ctx, pairs.data(), z, mode < 3 ? 1 : 0, pinned);
  std::vector<int32_t> order(n);
  {
    const int32_t *plain = reinterpret_cast<const int32_t *>(pairs.data());
    for (int k = 0; k < n; ++k) order[k] = plain[k];
  }
  if (ctx->lp.col_class) {
    std::stable_partition(order.begin(), order.end(), [&](int32_t p) { return ctx->lp.col_class[cols[p]] == 16; });
  }
  for (int k = 0; k < n; ++k) {
    int i = tree_int_index(ctx, cols[k]);
    if (i >= 0) posmap[i] = k + 1;
  }
  int ntry = std::min(max_tc, n);
  int mindo = donum < 5 ? 2 * donum : donum;
  const int L2 = std::min(std::max(donum + 1, 2), donum / 10 + 4);
  const double it0 = ctx->simplex_iters, t0 = now_secs(ctx);
  const bool deterministic = (ctx->general_mode & 2) != 0;
  const double maxlp = lt_get_dsec(ctx->max_node_lp_time);
  const double maxwork = (double)std::max(ctx->ref_sim_iter, 1);
  // 5. Trial loop.
  Best sb, low, few;
  int evaluated = 0, k = 0, last_trial = -1, cap = -1, nfath = 0, fath_since = 0, removed = 0, last_rc = 0;
  bool stop = false, restore = false, good = false, accepted = false;
  bool snapshot_changed = false;  // an integral trial point replaced the node's snapshot
  double viol = 0;
  const int ntotal = n;
  auto remove_cand = [&](int p) {
    if (cols[p] < 0) return;
    int i = tree_int_index(ctx, cols[p]);
    if (i >= 0 && posmap[i] > 0) posmap[i] = 0;
    cols[p] = -1 - cols[p];
    --n;
    ++removed;
  };
  // Candidates that no longer split at the node leave the list.
  auto prune_list = [&](int except) {
    for (int p = 0; p < ntotal; ++p) {
      if (p == except || cols[p] < 0) continue;
      int i = tree_int_index(ctx, cols[p]);
      if (i < 0 || ip.int_lb[i] == ip.int_ub[i] || v[p] < ip.int_lb[i] || v[p] >= ip.int_ub[i]) remove_cand(p);
    }
  };
  for (; ntotal > 0 && (mindo > 0 || ntry > 0) && k < ntotal && (evaluated < mindo || k < ntry) && !stop; ++k) {
    if (restore) {
      reload();
      restore = false;
    }
    int pos = order[k];
    if (cols[pos] < 0) continue;
    int j = cols[pos];
    int i = tree_int_index(ctx, j);
    if (i < 0 || ip.int_lb[i] == ip.int_ub[i] || posmap[i] < 0) {
      remove_cand(pos);
      if (fixed_count) ++*fixed_count;
      ++mindo;
      continue;
    }
    // 5.3 Reliability.
    double f = std::fabs(o[pos]);
    int cu = ip.pc_up_count ? ip.pc_up_count[i] : 0, cd = ip.pc_down_count ? ip.pc_down_count[i] : 0;
    int lo_c = std::min(cu, cd), hi_c = std::max(cu, cd);
    float pu = ip.pcost_up ? ip.pcost_up[i] : 0, pd = ip.pcost_dn ? ip.pcost_dn[i] : 0;
    bool promising = std::min(f, 1 - f) > 0.3 && std::min(pu * (1 - f), pd * f) > 0.1 * pc_small;
    bool forced = false;
    bool run_tests = (evaluated < mindo || evaluated < std::max(4, ntry)) &&
                     !(k - last_trial > donum + 1 && k > donum + 1);
    if (run_tests) {
      if (lo_c <= R && hi_c <= 2 * R && depth < 21) forced = true;
      else if (lo_c <= R && hi_c <= 2 * R && depth < 100 && promising) forced = true;
      if (!forced) {
        if (2 * hi_c <= R && 2 * depth <= std::min(50, ni)) forced = true;
        else if (ip.int_flags && (!(ip.int_flags[i] & 1) || !(ip.int_flags[i] & 2))) forced = true;
      }
    }
    bool both_init = ip.int_flags && (ip.int_flags[i] & 1) && (ip.int_flags[i] & 2);
    if (both_init && (mode != 1 || k > donum) && (!forced || lo_c > R)) continue;
    // 5.4 Sides.
    int dir = (o[pos] <= 0 && v[pos] != ip.int_lb[i]) ? -1 : 1;
    if (dir == -1 ? !(ip.int_lb[i] <= v[pos] - 1 && v[pos] <= ip.int_ub[i])
                  : !(ip.int_lb[i] <= v[pos] && v[pos] + 1 <= ip.int_ub[i]))
      break;
    // 5.5 Mode filter.
    if (mode != 1 && !forced && !(mode == 2 && promising)) break;
    // 5.6 Trial settings.
    bool uninit = ip.int_flags && !(ip.int_flags[i] & 1) && !(ip.int_flags[i] & 2);
    bool prop = true;
    double weight = 0;
    int itlim;
    if (uninit) {
      weight = 1.0;
      itlim = cap > 0 ? cap : (top ? -1 : 2000);
    } else if (!top && depth >= std::max(5, ctx->strongbranchlevel) && mode > 1 && k > 0) {
      prop = false;
      weight = ctx->sb_deep_weight;
      itlim = cap > 0 ? cap : 200;
    } else {
      itlim = cap > 0 ? cap : (top ? -1 : (mode == 1 ? 2000 : 1000));
    }
    const double tol_c = 1e-5 * zs, nb_tol = 0.01 * std::fabs(1 + nb);
    ++evaluated;
    last_trial = k;
    if (hist && hist->count < std::min(hist->capacity, 100)) {
      SbEntry &e = hist->entries[hist->count];
      e.a.valid = e.b.valid = 0;
    }
    SideRec side[2];
    bool cand_done = false, side0_collected = false;
    blist.count = 0;
    for (int d = 0; d < 2 && !cand_done && !stop; ++d) {
      int32_t fixv = d == 0 ? v[pos] : v[pos] + dir;
      bool down = (d == 0) == (dir == 1);
      int type = down ? 1 : 0;
      SideRec &sd = side[d];
      double c = m->padC ? m->padC[j] : 0;
      int cls = ctx->lp.col_class ? ctx->lp.col_class[j] : 0;
      bool skip = !top && ((cls == 3 && down && ((f < 1e-5 && std::fabs(c * f) < tol_c) ||
                                                 std::fabs(c * f) < ctx->relopttol * zs)) ||
                           (cls == 4 && !down && ((1 - f < 1e-5 && std::fabs(c * (1 - f)) < tol_c) ||
                                                  std::fabs(c * (1 - f)) < ctx->relopttol * zs)));
      int rc = 0;
      bool at_limit = false, fathomed = false;
      TrialOut to{};
      if (skip) {
        // Nothing was intersected: the first side's bounds alone do not hold.
        blist.count = 0;
        side0_collected = false;
        sd.obj = z;
        sd.nfrac = std::max(nfrac_node - 1, 0);
        sd.has_obj = true;
      } else {
        rc = node_compute_lp_fixe_j(ctx, j, fixv, type, nullptr, itlim, &to, top ? 1 : 0, &blist, posmap.data(), o,
                                    v, d == 0 ? 1 : 0, prop ? 1 : 0, dfr);
        last_rc = rc;
        if (d == 0 && blist.count > 0) side0_collected = true;
        if (to.err) {
          *err = to.err;
          stop = true;
          break;
        }
        if (rc == -3) {
          stop = true;
          break;
        }
        sd.obj = to.obj;
        sd.nfrac = to.num_frac;
        sd.newfix = to.new_fixed;
        sd.landed = to.landed;
        sd.land = to.land_score;
        sd.rounds = to.fix_rounds;
        // A side stopped at a limit proves no bound of its child (the
        // objective of a primal point at a limit is none), and a failed
        // trial teaches nothing: either counts as unchanged and is not valid.
        if (rc == -4 || rc == 2 || rc == -2) {
          sd.obj = z;
          sd.nfrac = std::max(nfrac_node - 1, 0);
          if (rc != -2) to.lp_solved = -1;
          at_limit = true;
        }
        sd.real = to.lp_solved == 1 && rc == 0;
        sd.has_obj = sd.real || rc == 1 || (rc == -1 && to.cut_off);
        if (rc == 1) {
          int outcome = 0;
          int before = ctx->sol_pool.count;
          int e = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, ctx->time_limit,
                                   &outcome, 3);
          if (!e && outcome) e = bnb_incumbent_stop(ctx, outcome);
          if (e) {
            *err = e;
            stop = true;
            break;
          }
          fathomed = true;
          snapshot_changed = true;
          if (ctx->sol_pool.count > before) stop = true;
        } else if (sd.real && !at_limit) {
          if (has_cutoff(ctx) && bnb_local_bound_obj(ctx, s * sd.obj) >= ctx->prune_obj) {
            fathomed = true;
          } else if (has_cutoff(ctx) && unchanged && *unchanged && !to.restored) {
            int before_node = *node_io;
            int applied = down ? bnb_find_imply_lb(sd.obj, z, f, ctx, j, v[pos], node_io)
                               : bnb_find_imply_ub(sd.obj, z, f, ctx, j, v[pos], node_io);
            if (applied) {
              *unchanged = 0;
              (void)before_node;
              bool gone = ip.int_lb[i] == ip.int_ub[i] || (down ? ip.int_lb[i] > v[pos] : ip.int_ub[i] <= v[pos]);
              if (gone) remove_cand(pos);
              restore = true;
              if (n == 0) stop = true;
              cand_done = true;
            }
          }
        } else if (rc == -1) {
          fathomed = true;
        }
        if (linear && to.lp_solved && !fathomed) {
          reload();
          restore = false;
        }
      }
      sd.iobj = s * sd.obj;
      // 5.9 Pseudocosts learn from every side with a proper objective.
      if (sd.has_obj && !at_limit && !skip) {
        double dist = down ? (o[pos] > 0 ? o[pos] : 1 - f) : (o[pos] > 0 ? 1 - o[pos] : f);
        node_update_pseudocosts2(ctx, i, 0, down ? 1 : 0, nb * s, sd.obj, dist, weight);
      }
      if (hist && hist->count < std::min(hist->capacity, 100) && !at_limit && sd.has_obj) {
        SbEntry &e = hist->entries[hist->count];
        SbSide &h = down ? e.a : e.b;
        h.valid = 1;
        h.obj = sd.obj;
        h.num_frac = sd.nfrac;
        h.fix_rounds = sd.rounds;
        e.col = j;
        e.v = v[pos];
        e.f = (float)f;
      }
      if (d == 1 && hist && hist->count < std::min(hist->capacity, 100)) ++hist->count;
      if (fathomed) {
        // 5.8 The other side survives: the node is reduced to it.
        restore = true;
        ++nfath;
        ++fath_since;
        if (!(ntry >= 5 && to.lp_solved && (ip.int_ub[i] - ip.int_lb[i] >= 2 || ntry >= 10))) ++ntry;
        int32_t w = d == 0 ? v[pos] + dir : v[pos];
        if (unchanged) *unchanged = 0;
        if (linear && to.lp_solved) reload();
        int rec = -1;
        int r = 0;
        bool reduced = false;
        // Surviving side: down fathomed -> x >= w (lower bound), else x <= w.
        if (make_node_mod_bound(-1, down ? 0 : 1, j, w, ctx, &rec, nb0, 1, 0, 0, 0) == 0) {
          if (top) {
            r = do_cutoff_branch_top(ctx, j, &rec, cgwork.data(), ntotal, cols, pos);
          } else {
            int here = *node_io;
            *node_io = rec;
            r = do_cutoff_branch_tree(ctx, j, fixv, down ? 1 : 0, here, node_io, cgwork.data(), ntotal, cols, pos,
                                      to.rows_ok ? 1 : 0);
          }
          reduced = true;
          if (r < 0) {
            *lift = 2;
            stop = true;
          }
        }
        // The dropped side's value of the candidate counts as violation.
        double xv = ctx->lp_sol.primal ? ctx->lp_sol.primal[j] : 0;
        viol += xv <= ip.int_ub[i] ? std::max(0.0, ip.int_lb[i] - xv) : xv - ip.int_ub[i];
        remove_cand(pos);
        if (reduced) prune_list(-1);
        if ((n == 0 || viol >= 0.5) && !(d == 1 && side0_collected)) stop = true;
        // Bounds implied by both sides hold in the surviving side too.
        if (d == 1 && side0_collected && !stop) {
          int ce = 0;
          int cr = change_bounds_list(ctx, blist.count, blist.ints, blist.bounds, *node_io, cgwork.data(), &ce);
          if (cr < 0) stop = true;
          if (cr > 0) prune_list(-1);
          if (ce) *err = ce;
        }
        if (!stop && !*err && reduced && linear) {
          // Re-solve the reduced node and go on with it.
          int st = 0, susp = 0;
          bnb_optimizeLP(ctx, &st, 4, nullptr, 1, &susp, ctx->time_limit, -1, -1, -1, bnb_get_globalbound_opt(ctx), 0,
                         1, 13);
          if (st == 1 || st == 2 || st == 50) {
            int bn = basis_node();
            bool is_top = bn == tree_top_node(ctx);
            if (!ctx->no_basis) {
              if (is_top && tnode(ctx, bn)->basis >= 0) node_dec_usebasic(&ctx->basis_pool, tnode(ctx, bn)->basis);
              bnb_free_basic(ctx, bn);
              fit_bas();
              bnb_storebasic_pool(ctx, bn, bas.data());
              if (is_top) node_inc_usebasic(&ctx->basis_pool, tnode(ctx, bn)->basis);
            }
            double zn = 0;
            VQgetObjective(m, &zn);
            if (st == 50 || std::fabs(zn - z) < (std::fabs(zn) + 1) * 1e-5) {
              prune_list(-1);
            } else {
              stop = true;
            }
          } else if (st == 2017 || st == 2023) {
            *err = st;
            stop = true;
          } else if (st == 10 || st == 3 || st == 2001) {
            *lift = 2;
            stop = true;
          }
        }
        if (n == 0) stop = true;
        cand_done = true;
        break;
      }
      if (d == 1 && side0_collected && !stop) {
        int ce = 0;
        int cr = change_bounds_list(ctx, blist.count, blist.ints, blist.bounds, *node_io, cgwork.data(), &ce);
        if (cr > 0) {
          if (unchanged) *unchanged = 0;
          prune_list(pos);
        }
        if (cr < 0) {
          *lift = 2;
          stop = true;
        }
        if (ce) *err = ce;
      }
    }
    if (stop || cand_done || *err) {
      if (*err) stop = true;
      goto budget;
    }
    // 5.10 Scoring.
    {
      SideRec &dn = dir == 1 ? side[0] : side[1];
      SideRec &up = dir == 1 ? side[1] : side[0];
      double lo = std::min(dn.iobj, up.iobj), hi = std::max(dn.iobj, up.iobj);
      double g_lo = std::max(0.0, lo - zi), g_hi = std::max(0.0, hi - zi);
      double score = ctx->score_w_min * g_lo + ctx->score_w_max * g_hi;
      if ((ctx->pseudocost_rule == 0 || ctx->pseudocost_rule == 3) && gap < 1e30 && ctx->score_w_min != 0 &&
          ctx->score_w_max != 0)
        score += ctx->score_w_min * (g_hi - g_lo) * g_hi / gap + ctx->score_w_max * g_lo * g_lo / gap;
      int mf = std::min(dn.nfrac, up.nfrac);
      int key = mf + std::max(dn.nfrac, up.nfrac) / 100;
      double fsum = dn.land + up.land;
      bool complete = dn.real && up.real;
      StrongBranchResult rec{};
      rec.a = SbSide{complete ? 1 : 0, dn.obj, dn.nfrac, dn.rounds};
      rec.b = SbSide{complete ? 1 : 0, up.obj, up.nfrac, up.rounds};
      if (few.pos < 0 || (mf < cap_frac && (key < few.key || (key == few.key && fsum > few.fsum))) ||
          (few.mf >= cap_frac && fsum > few.fsum)) {
        few.pos = pos, few.mf = mf, few.key = key, few.fsum = fsum, few.score = score, few.lo = lo;
        few.complete = complete;
        few.rec = rec;
      }
      if (low.pos < 0 || lo > low.lo) {
        low.pos = pos, low.lo = lo, low.complete = complete, low.rec = rec;
      }
      if (sb.pos < 0 || score > sb.score) {
        sb.pos = pos, sb.score = score, sb.lo = lo, sb.mf = mf, sb.key = key, sb.fsum = fsum;
        sb.evaluated = evaluated;
        sb.complete = complete;
        fath_since = 0;
        *res = rec;
        double e_min, e_max;
        estimates(ctx, i, f, &e_min, &e_max);
        if ((ctx->branchrule == 2 || est_lo < e_min || (has_cutoff(ctx) && est_hi <= e_max)) &&
            lo > tol + ctx->global_bound && (!top || ntry < 2 * evaluated) && low.pos >= 0 && low.lo - nb > nb_tol) {
          accepted = true;
          if (evaluated > std::max(4, mindo) && (ctx->simplex_iters - it0 <= 1000 || evaluated < 2)) stop = true;
          else good = true;
        }
      }
    }
  budget:
    // 6. Stop and budget rules.
    if (stop || *err || last_rc == -3 || *lift > 0) break;
    if (ntry < evaluated && sb.pos >= 0 && sb.lo > tol + ctx->global_bound && good) break;
    if (sb.pos >= 0 && evaluated - sb.evaluated - fath_since >= L2) break;
    if (nfath > 7) break;
    {
      double it = ctx->simplex_iters - it0, el = now_secs(ctx) - t0;
      double wk = it / maxwork;
      double per = 2.0 * evaluated + 2;
      bool nested_low = ctx->is_internal && ctx->internal_mode < 2;
      auto act = [&]() {
        if (nested_low) return true;
        if (mode == 1 && evaluated < ntry) {
          cap = 400;
          return false;
        }
        if (evaluated > 2 * donum || cap > 0) return true;
        cap = mode == 1 ? 400 : 200;
        return false;
      };
      if ((int64_t)ctx->lp.nrows * 100 < nc && evaluated < 10) {
        if (!(evaluated == 0 || k < mindo || it <= 500 * per || (evaluated < 2 && it <= 5000 * per)) && act()) break;
      } else {
        bool applies = !top || (deterministic ? (wk >= 2 && wk >= std::min(100.0, maxwork))
                                              : (el >= 2 && el >= std::min(100.0, maxlp)));
        if (applies && !(evaluated < 1 || mindo < k || it <= 200.0 * evaluated)) {
          bool slow = deterministic ? (wk > 100 + 1) : (el > maxlp / 100 + 1 || maxlp < 10);
          if (slow) {
            bool go = evaluated <= 1 ? (it > 1000 * per && (top ? good : (depth > 3 || good)))
                                     : ((!top && depth > 3) || evaluated >= 6 || good || (evaluated >= 3 && it / per > 1000));
            if (go && act()) break;
          }
        }
      }
      if (((it < 20 * per && ntry < 5) || (it < 10 * per && ntry < 10) || (it < 5 * per && ntry < 20)) &&
          ntry < 2 * max_tc && max_tc > 4 && linear)
        ++ntry;
      if (!linear && evaluated > 0 && el > 3 * maxlp && (ctx->strongbranchlevel <= 10 || evaluated > 2)) break;
    }
  }
  // 7. Completion.
  if (restore && linear) reload();
  ctx->sb_avg_iters = (int32_t)((ctx->simplex_iters - it0) / (2.0 * k + 2));
  int chosen = -1;
  if (removed) {
    // Compact in order; the tracked positions follow their candidates.
    std::vector<int> newpos(ntotal, -1);
    int w = 0;
    for (int p = 0; p < ntotal; ++p) {
      if (cols[p] < 0) continue;
      newpos[p] = w;
      cols[w] = cols[p], o[w] = o[p], v[w] = v[p];
      ++w;
    }
    if (sb.pos >= 0 && newpos[sb.pos] < 0) {
      if (*lift == 0) *lift = 2;
      sb.pos = -1;
    } else if (sb.pos >= 0) {
      sb.pos = newpos[sb.pos];
    }
    low.pos = low.pos >= 0 ? newpos[low.pos] : -1;
    few.pos = few.pos >= 0 ? newpos[few.pos] : -1;
  }
  *n_io = n;
  // The snapshot no longer holds the node's point: the node is solved again.
  if (snapshot_changed && *lift == 0) *lift = 2;
  if (*err) {
    res->a.valid = res->b.valid = 0;
    return -1;
  }
  double bs = sb.score;
  int cmfn = sb.mf;
  if (*lift == 0 && sb.pos >= 0) {
    chosen = sb.pos;
    double T = 1e5 * ctx->relopttol * (std::fabs(ctx->global_bound) + 1);
    if (low.pos >= 0 && last_rc != -3 && !top && low.lo - T > ctx->global_bound && low.lo - sb.lo > T) {
      chosen = low.pos;
      *res = low.rec;
      bs = low.lo;
    } else if (few.pos >= 0 && !top) {
      double mfs = few.score;
      int a = std::min(cmfn, cap_frac), b = std::min(few.mf, cap_frac);
      bool take = (cmfn > few.mf + 5 && mfs > bs - (1 + std::fabs(bs)) * 1e-4) ||
                  (std::fabs(bs - mfs) < 1e-5 &&
                   (b < a || (a == cap_frac && b == cap_frac && sb.fsum < few.fsum) ||
                    (a == b && a < cap_frac && (few.key < sb.key || (few.key == sb.key && sb.fsum < few.fsum)))));
      if (take) {
        chosen = few.pos;
        *res = few.rec;
        bs = mfs;
        cmfn = few.mf;
      }
    }
    if (chosen >= 0 && mode == 2 && !accepted && !(res->a.valid && res->b.valid)) chosen = -1;
    if (chosen >= 0) {
      int r = strong_check_frac_list(ctx, *node_io, -1, 1, cols + chosen, cgwork.data());
      if (r != 0) {
        *lift = 2;
        chosen = -1;
      }
    }
  }
  if (*lift != 0 || chosen < 0) res->a.valid = res->b.valid = 0;
  if (*lift != 0) chosen = -1;
  if (ctx->print_level > 10 && m->logFunc)
    bnb_log_msg(ctx, "\nSB completed, b_index=%d, max_tc=%d, lift=%d mfn=%d cmfn=%d bs=%e mfs=%e ", chosen, max_tc,
                *lift, few.mf, cmfn, bs, few.score);
  return chosen;
}
