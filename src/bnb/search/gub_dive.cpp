// The GUB-row dive of the root: when one GUB row holds every integer column,
// the model is solved by trying each member of the row at its preferred
// value with one LP and then excluding that value for good; the LP of what
// remains bounds the rest, so the dive ends once that LP is infeasible, cut
// off or integral.
#include <algorithm>
#include <cmath>

#include "bnb/heur/heur.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

// The member of the row to try next: the unfixed integer column with the
// largest preference (its LP value, or one minus it for a reversed
// coefficient); -1 when none is left.
int pick_member(BnbContext *ctx, int row, double w, double *a_out) {
  const lmat *A = ctx->lp.arow;
  const double *x = ctx->lp_sol.primal;
  int best = -1;
  double bv = -1e300;
  for (int q = A->adjlist[row]; q < A->adjlist[row + 1]; ++q) {
    int j = A->ind[q] < 0 ? ~A->ind[q] : A->ind[q];
    int k = tree_int_index(ctx, j);
    if (k < 0 || ctx->ip.int_lb[k] == ctx->ip.int_ub[k]) continue;
    double a = A->val[q];
    double p = a * w > 0 ? x[j] : 1 - x[j];
    if (p > bv) bv = p, best = j, *a_out = a;
  }
  return best;
}

int solve_lp(BnbContext *ctx) {
  int st = 0, aux = 0;
  bnb_optimizeLP(ctx, &st, 4, ctx->dwork, 1, &aux, ctx->time_limit, -1, -1, -1, bnb_get_globalbound_opt(ctx), 1, 1, 0);
  return st;
}

int frac_count(BnbContext *ctx) {
  int near = 0, ff = 0;
  ctx->ip.n_frac = ipdata_x_vio_list(&ctx->ip, ctx->lp_sol.primal, ctx->ip.frac_list, &near, &ff, ctx->inttol,
                                     ctx->relinttol);
  return ctx->ip.n_frac;
}

// Offers a rounding of the fractional LP point; 0 or the stop an incumbent
// asked for.
int try_rounding(BnbContext *ctx) {
  int ok = 0;
  int rc = bnb_try_round_solution(ctx, ctx->lp_sol.primal, ctx->ip.frac_list, ctx->ip.n_frac, ctx->lp_sol.objective,
                                  nullptr, nullptr, &ok, 100, -6);
  return rc == 2023 || rc == 2089 ? rc : 0;
}

bool is_limit(int st) { return st == 2016 || st == 2017 || st == 2023 || st == 2001; }

}  // namespace

int bnb_find_all_int_gub_row(BnbContext *ctx) {
  const lpdata &lp = ctx->lp;
  if (!lp.arow || !lp.row_class || ctx->ip.n_int <= 0) return -1;
  for (int i = 0; i < lp.nrows; ++i) {
    if (lp.row_class[i] != 3 && lp.row_class[i] != 15) continue;
    int ints = 0;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      int j = lp.arow->ind[q] < 0 ? ~lp.arow->ind[q] : lp.arow->ind[q];
      if (tree_int_index(ctx, j) >= 0) ++ints;
    }
    if (ints == ctx->ip.n_int) return i;
  }
  return -1;
}

int bnb_solve_use_gub_row(BnbContext *ctx, int row, int *solved) {
  *solved = 0;
  Model *m = ctx->model;
  lpdata &lp = ctx->lp;
  ipdata &ip = ctx->ip;
  if (!lp.arow || !lp.row_class || !ip.frac_list || row < 0 || row >= lp.nrows) return 0;
  const double w = lp.row_class[row] == 15 ? -1 : 1;
  const bool equality = lp.row_sense[row] == 0;
  const int n = lp.ncols;
  int *cst = ctx->iwork, *rst = ctx->iwork + n;
  bool have_basis = !ctx->no_basis && VQgetBasis(m, cst, rst) == 0;
  for (;;) {
    // 2.
    ++ctx->branch_count;
    ++ctx->lp_count;
    if (m->mipsol) m->mipsol->nBranches = ctx->branch_count;
    if (ctx->branch_limit >= 0 && ctx->branch_count >= ctx->branch_limit) return 2037;
    double a = 0;
    int j = pick_member(ctx, row, w, &a);
    if (j >= 0) {
      // 4. Try the member at its preferred value.
      const bool up = a * w > 0;
      double trial = up ? 1.0 : 0.0, saved = up ? m->padL[j] : m->padU[j];
      if (up) bnb_VQmodifyLowerBounds(ctx, 1, &j, &trial);
      else bnb_VQmodifyUpperBounds(ctx, 1, &j, &trial);
      int st = solve_lp(ctx);
      auto undo = [&]() {
        if (up) bnb_VQmodifyLowerBounds(ctx, 1, &j, &saved);
        else bnb_VQmodifyUpperBounds(ctx, 1, &j, &saved);
      };
      if (st == 1 || st == 2) {
        int rc = solution_load(&ctx->lp_sol, ctx, 1, nullptr);
        undo();
        if (rc) return rc;
        if (have_basis) VQloadBasis(m, cst, rst);
        // Only a member whose trial is settled may be excluded: a fractional
        // trial leaves the rest to the tree, with a rounding of its point.
        if (frac_count(ctx) != 0) return try_rounding(ctx);
        int outcome = 0;
        rc = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0, &outcome, 5);
        if (!rc && outcome) rc = bnb_incumbent_stop(ctx, outcome);
        if (rc) return rc;
      } else if (st == 3 || st == 10) {
        undo();
        if (have_basis) VQloadBasis(m, cst, rst);
      } else {
        undo();
        return is_limit(st) ? st : 0;
      }
      // 6. Exclude the tried value for good.
      int k = ip.int_index[j];
      if (up) {
        double z = 0;
        lpdata_update_row_ubound(&lp, j, ip.int_ub[k], 0);
        ip.int_ub[k] = 0;
        ctx->orig_ub[j] = 0;
        bnb_VQmodifyUpperBounds(ctx, 1, &j, &z);
      } else {
        double o = 1;
        lpdata_update_row_lbound(&lp, j, ip.int_lb[k], 1);
        ip.int_lb[k] = 1;
        ctx->orig_lb[j] = 1;
        bnb_VQmodifyLowerBounds(ctx, 1, &j, &o);
      }
    } else if (equality) {
      // 8. Every member has been tried.
      *solved = 1;
      return 0;
    }
    // 7. The LP of what remains.
    for (;;) {
      if (bound_tighing(ctx, 0, 0) < 0) {
        *solved = 1;
        return 0;
      }
      int st = solve_lp(ctx);
      if (st == 3 || st == 10) {
        *solved = 1;
        return 0;
      }
      if (st != 1 && st != 2) return is_limit(st) ? st : 0;
      int rc = solution_load(&ctx->lp_sol, ctx, 1, nullptr);
      if (rc) return rc;
      rc = bnb_update_global_bound(ctx, ctx->lp_sol.primal, 0, 1, 0, 2, ctx->lp_sol.objective * lp.obj_sign,
                                   ctx->time_limit);
      if (rc) return rc;
      if (frac_count(ctx) == 0) {
        int outcome = 0;
        rc = bnb_update_ipsol(ctx, ctx->lp_sol.primal, nullptr, 1, 1, 1, ctx->lp_sol.objective, -1.0, &outcome, 5);
        if (!rc && outcome) rc = bnb_incumbent_stop(ctx, outcome);
        if (rc) return rc;
        *solved = 1;
        if (ctx->search_status == 3) {
          ctx->search_status = 4;
          if (m->mipsol) {
            m->mipsol->MIPstatus = 1;
            bnb_set_bestbound(ctx, m->mipsol->dObj);
          }
        }
        return 0;
      }
      if ((rc = try_rounding(ctx)) != 0) return rc;
      int f = bnb_rec_cost_fixing_ini(ctx, 1, nullptr);
      if (f < 0) {
        *solved = 1;
        return 0;
      }
      if (f == 0) break;
    }
    if (j < 0) {
      // An inequality row with every member tried: the remaining LP was
      // fractional, which the dive cannot settle.
      return 0;
    }
    if (have_basis) have_basis = VQgetBasis(m, cst, rst) == 0;
  }
}
