// Re-optimisation of the top of the tree: once the search has an incumbent,
// the working LP goes back to the root, the root LP is solved again against
// the incumbent's cutoff, the root basis is stored anew, and reduced-cost
// fixing, probing and a short cut round repeat while they make progress.
// The working LP then returns to the node the tree loop was at.
#include <algorithm>
#include <vector>

#include "bnb/cut_pool.h"
#include "bnb/cuts/cut_loop.h"
#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

int cut_rows_of(const BnbContext *ctx) { return ctx->model ? cp_num_cuts(ctx->model) : 0; }

bool limit_code(int c) { return c == 2023 || c == 2016 || c == 2017 || c == 2001; }

}  // namespace

int bnb_do_reopt_top_tree(BnbContext *ctx, int *solved) {
  *solved = 0;
  if (ctx->n_trees > 0 || ctx->lp.has_nonlinear) return 0;
  Model *m = ctx->model;
  const int root = ctx->root_node;
  if (!m || root < 0) return 0;
  const double s = ctx->lp.obj_sign;
  int code = 0;
  // Move the working LP to the root.
  if (ctx->cur_node != -1 && ctx->cur_node != root) {
    if ((code = node_constructLP(ctx->cur_node, root, ctx, nullptr)) != 0) return code;
    ctx->prev_node = ctx->cur_node;
    ctx->cur_node = root;
  } else if (ctx->cur_node == root) {
    ctx->prev_node = root;
  }
  // The basis the working model holds comes back at the end.
  const int n = ctx->lp.ncols;
  std::vector<int> saved;
  bool have_saved = false;
  try {
    saved.assign((size_t)cut_rows_of(ctx) + n + ctx->lp.nrows + 100, 0);
    have_saved = VQgetBasis(m, saved.data(), saved.data() + n) == 0;
  } catch (...) {
    saved.clear();
  }
  const int rows_at_save = cut_rows_of(ctx) + ctx->lp.nrows;
  if (!saved.empty()) bnb_loadbasic_pool(ctx, root, ctx->iwork, ctx->iwork + n, 0);
  // Cuts that nodes may refer to keep their rows: only the cuts this routine
  // adds may be dropped again by the cut round.
  const int pool_mark = ctx->pool_cuts_at_load;
  ctx->pool_cuts_at_load = std::max(pool_mark, cut_rows_of(ctx));
  int pass = 0, cut_passes = 0, fixed = 0;
  bool resolve = true;
  int lp_status = 0;
  // Passes end when nothing more is gained; the cap only guards the loop.
  while (!saved.empty() && pass < 100) {
    if (resolve) {
      int aux = 0;
      bnb_optimizeLP(ctx, &lp_status, 4, ctx->dwork, 0, &aux, ctx->time_limit, -1, -1, -1,
                     bnb_get_globalbound_opt(ctx), 0, 1, 0);
    }
    // Dispatch on the LP outcome.
    if (limit_code(lp_status)) {
      code = lp_status;
      break;
    }
    if (lp_status == 3 || lp_status == 10) {
      *solved = 1;
      break;
    }
    if (lp_status != 1 && lp_status != 2) break;
    // The root's stored basis becomes this one.
    if (!ctx->no_basis) {
      BnbNode *rn = tnode(ctx, root);
      if (rn->basis >= 0) node_dec_usebasic(&ctx->basis_pool, rn->basis);
      bnb_free_basic(ctx, root);
      int slot = bnb_storebasic_pool(ctx, root, ctx->iwork);
      if (slot >= 0) node_inc_usebasic(&ctx->basis_pool, slot);
    }
    if ((code = solution_load(&ctx->lp_sol, ctx, 1, nullptr)) != 0) break;
    ctx->basis_loaded = 1;
    const double z = ctx->lp_sol.objective * s;
    if ((code = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 0, 0, 2, std::max(z, ctx->global_bound),
                                        ctx->time_limit)) != 0)
      break;
    int near = 0, fixed_frac = 0;
    ctx->ip.n_frac = ctx->ip.frac_list ? ipdata_x_vio_list(&ctx->ip, ctx->lp_sol.primal, ctx->ip.frac_list, &near,
                                                           &fixed_frac, ctx->inttol, ctx->relinttol)
                                       : 1;
    if (ctx->ip.n_frac == 0) {
      int outcome = 0;
      code = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0, &outcome, 5);
      if (!code && outcome) code = bnb_incumbent_stop(ctx, outcome);
      if (code) break;
      *solved = 1;
      break;
    }
    if (ctx->heulevel > 0) {
      int ok = 0;
      code = bnb_try_round_solution(ctx, ctx->lp_sol.primal, ctx->ip.frac_list, ctx->ip.n_frac,
                                    ctx->lp_sol.objective, nullptr, nullptr, &ok, 20, 5);
      if (code) break;
    }
    if (z >= ctx->setup_ini_obj * s) ctx->setup_ini_obj = ctx->lp_sol.objective;
    // Root reduced-cost fixing.
    int f = bnb_rec_cost_fixing_ini(ctx, 1, nullptr);
    if (f < 0) {
      *solved = 1;
      break;
    }
    fixed = f;
    // Probing of the root.
    int changes = 0, probe_code = 0, probe_status = -1;
    const int progress = bnb_do_probe(ctx, 1, pass, pass == 0 ? 1 : 0, 1, &changes, &probe_code, &probe_status);
    if (probe_code) {
      code = probe_code;
      break;
    }
    if (probe_status != -1) {
      ++pass;
      lp_status = probe_status;
      resolve = false;
      continue;
    }
    bool go_on;
    if (cut_passes > 0) {
      go_on = fixed > 100 || progress != 0 || changes != 0;
    } else if (progress != 0) {
      go_on = true;
    } else {
      int cut_result = 0, cut_code = 0;
      if (ctx->cutlevel_top == 0) {
        int activated = 0;
        cut_result = bnb_check_cuts_vio(ctx, ctx->lp_sol.primal, &activated, ctx->iwork,
                                        (int)std::min<int64_t>(ctx->iwork_size, 1 << 30), 5.5625e-4);
        resolve = true;
      } else {
        int ncuts = 0, count2 = 0, cut_lp_status = 0;
        const int room = std::min(100, std::max(20, ctx->cut_rows_top - ctx->cuts_added));
        cut_result = bnb_add_cuts_top(ctx, &ncuts, &count2, room, std::max(0, ctx->ns_cut_rows - ctx->cuts_added2),
                                      std::min(2, ctx->maxcutpass_top), ctx->cutlevel_top, &cut_code,
                                      &cut_lp_status, 0);
        resolve = cut_result == 0;
        if (!resolve) lp_status = cut_lp_status != 0 ? cut_lp_status : lp_status;
      }
      ++cut_passes;
      if (cut_code) {
        code = cut_code;
        break;
      }
      go_on = fixed > 100 || changes != 0 || cut_result != 0;
    }
    ++pass;
    if (!go_on) break;
    // A cut round that re-solved the LP itself leaves its outcome in the
    // model; solve again when it did not say.
    if (!resolve && lp_status == 0) resolve = true;
  }
  ctx->pool_cuts_at_load = pool_mark;
  // Exit: the saved basis, then the LP of the node the loop was at.
  if (have_saved && rows_at_save == cut_rows_of(ctx) + ctx->lp.nrows) VQloadBasis(m, saved.data(), saved.data() + n);
  if (ctx->prev_node >= 0 && ctx->prev_node != root && ctx->cur_node == root) {
    // A node whose bounds cross after the move is left to the tree: its LP
    // comes out infeasible when it is selected.
    const int back = ctx->prev_node;
    int rc = node_constructLP(root, back, ctx, nullptr);
    ctx->cur_node = back;
    if (rc && !code) code = rc;
  }
  return code;
}
