// When the tree loop runs its expensive heuristics: polishing or a restart
// of the root cut-and-heuristic driver at the start of an iteration, the
// top-tree re-optimisation once per loop call, and an enumeration or a
// sub-MIP for a solved node. The decisions rest on open-node and LP counts,
// on the time since the last restart scaled by the longest node LP, and on
// the gap. Also the routines that run those heuristics from the root.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bnb/cuts/cut_loop.h"
#include "bnb/search/search.h"
#include "bnb/tree/tree_internal.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {

double seconds_since(const lt_time &mark) {
  lt_time now = lt_get_cputime();
  return lt_get_dsec(lt_diff_time(&now, &mark));
}

int incumbents(const BnbContext *ctx) { return ctx->model && ctx->model->mipsol ? ctx->model->mipsol->nNewSols : 0; }

bool top_work(const BnbContext *ctx) { return ctx->is_internal == 0 || ctx->outer_bound_mode > 1; }

// Moves the working LP between the node the loop is at and the tree's root.
int to_root(BnbContext *ctx) {
  const int top = tree_top_node(ctx);
  if (ctx->cur_node >= 0 && top >= 0 && ctx->cur_node != top) return node_constructLP(ctx->cur_node, top, ctx, nullptr);
  return 0;
}
int from_root(BnbContext *ctx, int node) {
  const int top = tree_top_node(ctx);
  if (node >= 0 && top >= 0 && node != top) return node_constructLP(top, node, ctx, nullptr);
  return 0;
}

// Solves the LP at the root before a driver separates its point; 3 or 10
// when nothing better than the incumbent exists, a library code, or 1/2.
int solve_root_lp(BnbContext *ctx) {
  int st = 0, aux = 0;
  bnb_optimizeLP(ctx, &st, 4, ctx->dwork, 0, &aux, ctx->time_limit, -1, -1, -1, bnb_get_globalbound_opt(ctx), 0, 1,
                 0);
  if ((st == 1 || st == 2) && solution_load(&ctx->lp_sol, ctx, 1, nullptr)) return 2001;
  return st;
}

bool limit_code(int c) { return c == 2023 || c == 2016 || c == 2017 || c == 2001; }

// The cuts nodes may refer to keep their rows while a root driver runs.
struct KeepCuts {
  BnbContext *ctx;
  int saved;
  explicit KeepCuts(BnbContext *c) : ctx(c), saved(c->pool_cuts_at_load) {
    ctx->pool_cuts_at_load = std::max(saved, cp_num_cuts(ctx->model));
  }
  ~KeepCuts() { ctx->pool_cuts_at_load = saved; }
};

// The time gate of the root restart (gate 4).
bool restart_time_gate(const BnbContext *ctx, const TreeHeurState *st) {
  const int64_t A = ctx->n_active_nodes, L = ctx->lp_count;
  const int k = st->restart_calls;
  const double S = std::floor(seconds_since(st->mark_time));
  const double H = std::floor(100 * lt_get_dsec(ctx->max_node_lp_time)), H2 = std::floor(H / 2);
  const bool work_mode = (ctx->general_mode & 2) != 0;
  int step = 1;
  for (int guard = 0; guard < 8; ++guard) {
    switch (step) {
      case 1:
        if (k > 0) step = 3;
        else if (work_mode || S <= std::min({600.0, st->time_cap, std::max(100.0, H2)})) step = 2;
        else if (ctx->cur_node == -1) step = 3;
        else if (A > 1500) return true;
        else if (L >= 1000) step = 4;
        else if (S > std::max(600.0, H2)) return true;
        else step = 3;
        break;
      case 2:
        if (A <= 3000) step = 4;
        else if (ctx->search_status != 3 && ctx->cur_node >= 0) return true;
        else step = 3;
        break;
      case 3:
        if (A <= 10000) {
          step = 4;
          break;
        }
        if (!work_mode && S > std::min({1200.0, st->time_cap, std::max(600.0, H)})) return true;
        if (L > 50000 || k == 0) return true;
        step = 4;
        break;
      default:
        return A >= st->restart_mark_active + 5000 && top_work(ctx);
    }
  }
  return false;
}

// Gates 1 to 3 of the root restart.
bool restart_gates(const BnbContext *ctx, const TreeHeurState *st, const TreeLoopMarks &mk) {
  const int64_t A = ctx->n_active_nodes, L = ctx->lp_count;
  const int k = st->restart_calls;
  const double gap = mk.gap;
  if (k > 0 && !(A > st->restart_mark_active + 5000) && !(A > 15000 && L > st->restart_mark_lps + 50000))
    return false;
  const bool c = L > mk.bound_mark_lps + 5000 || gap > 0.1 || k <= 0;
  bool pass = (c && (A + 500 > mk.bound_mark_active || A > 5000)) ||
              (!c && A > 5000 && L > (int64_t)ctx->lps_at_incumbent + 10000);
  if (!pass) pass = ctx->search_status != 3 && ctx->cutoff_mode != 2;
  if (!pass || ctx->heulevel <= 2) return false;
  if (top_work(ctx) && (ctx->search_status != 3 || gap > 0.005 || (gap > 1e-4 && A > 10000))) return true;
  return gap > 5e-4 && (k == 1 || (k == 0 && ctx->is_internal && ctx->outer_bound_mode > 1 && A > 5000));
}

}  // namespace

void tree_heur_init(BnbContext *ctx, TreeHeurState *st, double time_limit) {
  *st = TreeHeurState{};
  st->mark_time = lt_get_cputime();
  st->time_cap = time_limit > 0 ? 0.5 * time_limit + 8 : 1e30;
  st->frac_a = std::min(0.25, ctx->enum_target_frac);
  st->frac_b = std::min(0.001, ctx->enum_target_frac);
}

TreeLoopMarks tree_loop_marks(const BnbContext *ctx, bool top_level, int64_t bound_mark_lps,
                              int64_t bound_mark_active) {
  TreeLoopMarks mk;
  const double s = ctx->lp.obj_sign;
  const double t = ctx->prune_obj - ctx->obj_improve_step;
  mk.target = t > ctx->global_bound ? t * s : ctx->prune_obj * s;
  if (ctx->search_status != 3 && ctx->cutoff_mode > 0) mk.target = ctx->cutoff_obj;
  mk.gap = std::fabs(s * mk.target - ctx->global_bound) / (std::fabs(mk.target) + 1);
  mk.top_level = top_level;
  mk.bound_mark_lps = bound_mark_lps;
  mk.bound_mark_active = bound_mark_active;
  return mk;
}

int tree_heur_iteration(BnbContext *ctx, TreeHeurState *st, const TreeLoopMarks &mk, bool *finished) {
  *finished = false;
  st->heur_closed = 0;
  if (ctx->lp.has_nonlinear) return 0;
  const int64_t A = ctx->n_active_nodes;
  if (mk.gap > 1e-5 && incumbents(ctx) > 1 && ctx->polish_num_branch_next > 0 &&
      std::max(10, ctx->polish_num_branch_next) + ctx->polish_branch_mark < ctx->branch_count && top_work(ctx)) {
    int improved = 0;
    const int rc = bnb_try_get_better_bound_ip_polish(ctx, &st->heur_closed, &improved, st->polish_fails);
    ctx->polish_branch_mark = ctx->branch_count;
    if (rc == 2023) return 2023;
    st->polish_fails = improved ? 0 : st->polish_fails + 1;
    *finished = st->heur_closed != 0;
    return 0;
  }
  if (!restart_gates(ctx, st, mk) || !restart_time_gate(ctx, st)) return 0;
  const int long_run = ctx->lp_count < 500 && seconds_since(st->mark_time) > 600 ? 1 : 0;
  const int rc = bnb_try_get_better_bound_ip_sol2(ctx, &st->heur_closed, long_run);
  st->restart_mark_lps = ctx->lp_count;
  st->restart_mark_active = std::max(st->restart_mark_active, A);
  if (rc == 2023) return 2023;
  st->restart_calls += st->heur_closed ? 1 : 2;
  st->mark_time = lt_get_cputime();
  // The switch to a reduced-problem solve has no solver to switch to yet; a
  // driver that proved the search finished ends the loop.
  *finished = st->heur_closed != 0;
  return 0;
}

int tree_heur_reopt(BnbContext *ctx, TreeHeurState *st, const TreeLoopMarks &mk, double time_limit, bool *finished) {
  *finished = false;
  if (st->reopt_done || !(ctx->obj_unit > 0) || ctx->n_trees != 0 || !(ctx->cutlevel_tree & 0x800) ||
      ctx->lp.has_nonlinear || !mk.top_level)
    return 0;
  // At least one step of the objective lattice lies between the bound and
  // the incumbent (or the cutoff): the root may gain from it.
  const double s = ctx->lp.obj_sign;
  const double b = bnb_local_bound_obj(ctx, ctx->global_bound);
  const bool inc = ctx->search_status == 3 && (s * ctx->best_obj - b) / ctx->obj_unit >= 1;
  const bool cut = ctx->cutoff_mode > 1 && (s * ctx->cutoff_obj - b) / ctx->obj_unit >= 1;
  if (!inc && !cut) return 0;
  st->reopt_done = true;
  int solved = 0;
  int rc = bnb_do_reopt_top_tree(ctx, &solved);
  if (rc) return limit_code(rc) ? rc : 0;
  if (solved) {
    *finished = true;
    return 0;
  }
  st->heur_closed = 0;
  rc = bnb_try_lift_cut(ctx, &st->heur_closed, -1, time_limit);
  if (rc == 2023) return 2023;
  *finished = st->heur_closed != 0;
  return 0;
}

int tree_heur_node(BnbContext *ctx, TreeHeurState *st, int node, int *lp_status, int n_free_bin, int n_free_gen,
                   int simple, double *target, int *restart) {
  if (!(*lp_status == 1 || *lp_status == 2 || *lp_status == 50)) return 0;
  if (!(ctx->enum_heumode == 4 || ctx->enum_heumode == 2) || ctx->ip.n_frac <= 0) return 0;
  const int f = n_free_gen, b = n_free_bin, m = std::abs(ctx->is_internal);
  const double zb = ctx->lp_sol.objective * ctx->lp.obj_sign;
  const double hi = (1 - st->frac_a) * ctx->global_bound + st->frac_a * ctx->prune_obj;
  const double lo = (1 - st->frac_b) * ctx->global_bound + st->frac_b * ctx->prune_obj;
  const BnbNode *nd = tnode(ctx, node);
  const bool is_root = node == tree_top_node(ctx);
  const bool candidate =
      (!is_root && ctx->is_internal == 0 && ctx->ip.n_int > 20 && 3 < f + b && b + 2 * f < 6 && hi > zb) ||
      (f == 0 && b < 13 - 2 * m && hi > zb) ||
      (f == 0 && b >= 10 && b < 18 - 3 * m && std::fabs(zb - ctx->global_bound) < ctx->feas_tol);
  // 0 stop, 1 decide, 2 gate; the chain starts at its test of `from`.
  auto chain = [&](int from) {
    const int calls = st->subsolve_calls;
    if (from <= 3) {
      if (b >= 11) return 0;
      if (calls < 3) return 2;
    }
    if (b >= 10) return 0;
    if (calls < 10) return 2;
    if (b >= 9) return 0;
    if (calls < 100) return 2;
    if (b >= 8 || calls >= 1000) return 0;
    return 2;
  };
  int step;
  if (candidate) step = simple ? 1 : chain(3);
  else if (f == 0 && b < 10) step = simple ? 1 : (st->subsolve_calls < 3 ? 2 : chain(10));
  else step = chain(3);
  if (step == 2) step = (lo > zb && f == 0) ? 1 : 0;
  if (step == 0 || ctx->lp.has_nonlinear) return 0;
  // Closes the node: nothing better than the incumbent lies below it.
  auto close = [&](bool look_at_prune, double prune_before) {
    *lp_status = 3;
    bool sibling = false;
    for (int q = 0; q < ctx->child_count; ++q)
      if (tnode(ctx, ctx->child_list[q])->depth == nd->depth) sibling = true;
    if (!sibling && (!look_at_prune || ctx->prune_obj == prune_before)) *restart = 1;
  };
  if (simple) {
    bnb_update_bounds_stack(ctx, ctx->dwork);
    *target = ctx->prune_obj;
    const double prune_before = ctx->prune_obj;
    int result = -1;
    const int rc = bnb_simple_enumerator(ctx, ctx->lp_sol.primal, nullptr, &result, ctx->iwork, ctx->dwork,
                                         ctx->iwork_size, ctx->dwork_size);
    if (rc) return rc;
    if (result >= 0) close(true, prune_before);
    return 0;
  }
  // The node sub-MIP: only for nodes with enough binaries fixed on the way.
  int fixed = 0;
  for (int k = 0; k < ctx->ip.n_int; ++k) {
    const int j = ctx->ip.int_cols[k];
    if (ctx->ip.int_lb[k] == ctx->ip.int_ub[k] && ctx->orig_lb && ctx->orig_lb[j] == 0 && ctx->orig_ub[j] == 1)
      ++fixed;
  }
  if (fixed <= 0) return 0;
  if (find_gub_cover_all_ints_not_fixed(ctx) == 0) {
    const bool enough = fixed > 10 || (fixed > 1 && fixed > b / 2);
    const bool small = ctx->lp.ncols - ctx->ip.n_int < 100 || (lo > zb && b > 4) || nd->depth < 10;
    if (!enough || b <= 3 || !small) return 0;
  }
  bnb_update_bounds_stack(ctx, ctx->dwork);
  int result = 3;
  const int rc = bnb_try_get_better_bound_ip_sol(ctx, &result);
  ++st->subsolve_calls;
  if (rc == 2023) {
    *lp_status = 2023;
    return 0;
  }
  if (rc == 2037 || rc == 2016) return rc;
  if (rc) return 0;
  if (result == 0) close(false, 0);
  else if (result == 2) *lp_status = 2023;
  return 0;
}

int bnb_try_get_better_bound_ip_sol2(BnbContext *ctx, int *closed, int long_run) {
  *closed = 0;
  Model *m = ctx->model;
  const int node = ctx->cur_node;
  int rc = to_root(ctx);
  if (rc) return rc;
  ctx->cur_node = -1;
  int o = 0;
  VQgetModelIntParameter(m, VQ_IPARAM_MIP_HEULEVEL, &o);
  const int saved_level = ctx->heulevel;
  const TreeLoopMarks mk = tree_loop_marks(ctx, true, 0, 0);
  const double s = ctx->lp.obj_sign;
  int level, param;
  if (std::fabs(s * mk.target - ctx->global_bound) > (std::fabs(mk.target) + 1) * 0.01) {
    level = long_run + 2 * ctx->heulevel + 1;
    param = 2 * (o + long_run) + 1 + (ctx->ip.n_int > 1000 ? 2 : 0);
  } else {
    level = param = 2;
  }
  ctx->heulevel = level;
  VQsetModelIntParameter(m, VQ_IPARAM_MIP_HEULEVEL, param);
  // The driver separates the root point: the root LP is solved first.
  const int st = solve_root_lp(ctx);
  if (st == 3 || st == 10) {
    *closed = 1;
  } else if (limit_code(st)) {
    rc = st;
  } else if (st == 1 || st == 2) {
    KeepCuts keep(ctx);
    int ncuts = 0, nres = 0, err = 0, result = 0;
    bnb_top_cuts_heu(ctx, &ncuts, &nres, std::max(1, ctx->cut_rows_top - ctx->cuts_added),
                     std::max(1, ctx->ns_cut_rows - ctx->cuts_added2), ctx->maxcutpass_top, ctx->cutlevel_top,
                     ctx->heulevel, &err, 0, 0, &result);
    *closed = result != 0;
    rc = err;
  }
  ctx->heulevel = saved_level;
  VQsetModelIntParameter(m, VQ_IPARAM_MIP_HEULEVEL, o);
  if (rc == 2023) ctx->stop_reason = 2;
  ctx->cur_node = node;
  const int back = from_root(ctx, node);
  if (!rc) rc = back;
  if (ctx->search_status == 3) bnb_rec_cost_fixing_ini(ctx, 1, nullptr);
  if (ctx->new_sol_count) {
    bnb_prune_treebds(ctx);
    ctx->new_sol_count = 0;
  }
  return rc;
}

int bnb_try_get_better_bound_ip_polish(BnbContext *ctx, int *closed, int *improved, int fails) {
  *closed = 0;
  *improved = 0;
  double gap = 0, left = -1;
  bnb_check_approx_opt(ctx, &gap, &left);
  if (gap < 1e-5) return 0;
  const int node = ctx->cur_node;
  int rc = to_root(ctx);
  if (rc) return rc;
  ctx->cur_node = -1;
  const double a = std::max(0.01, ctx->polish_alpha_target);
  const double alpha = fails >= 10 ? std::min(0.25, a) : fails < 5 ? a : std::min(0.5, a);
  int code = 0, aux = 0;
  *closed = bnb_polishing_heu_tree(ctx, ctx->lp_sol.primal, 0, 1, &code, &aux, alpha, improved) != 0;
  if (code == 2023) ctx->stop_reason = 2;
  ctx->cur_node = node;
  const int back = from_root(ctx, node);
  if (ctx->new_sol_count) {
    bnb_prune_treebds(ctx);
    ctx->new_sol_count = 0;
  }
  return code ? code : back;
}

int bnb_try_lift_cut(BnbContext *ctx, int *closed, int mode, double time_limit) {
  *closed = 0;
  int rc = to_root(ctx);
  if (rc) return rc;
  rc = bnb_solve_reduced_problem_cut(ctx, mode, closed, time_limit);
  const int back = from_root(ctx, ctx->cur_node);
  return rc ? rc : back;
}

int find_gub_cover_all_ints_not_fixed(BnbContext *ctx) {
  const lpdata &lp = ctx->lp;
  const ipdata &ip = ctx->ip;
  if (!lp.arow || !lp.row_class || !lp.row_nterms) return 0;
  int n = 0;
  for (int k = 0; k < ip.n_int; ++k)
    if (ip.int_lb[k] != ip.int_ub[k]) ++n;
  for (int i = 0; i < lp.nrows; ++i) {
    if (lp.row_class[i] != 3 && lp.row_class[i] != 15) continue;
    if (lp.row_nterms[i] - std::abs((int)lp.row_sense[i]) < n) continue;
    int cnt = 0;
    for (int q = lp.arow->adjlist[i]; q < lp.arow->adjlist[i + 1]; ++q) {
      const int j = lp.arow->ind[q] < 0 ? ~lp.arow->ind[q] : lp.arow->ind[q];
      const int k = tree_int_index(ctx, j);
      if (k >= 0 && ip.int_lb[k] != ip.int_ub[k]) ++cnt;
    }
    if (cnt == n) return i + 1;
  }
  return 0;
}

int bnb_try_get_better_bound_ip_sol(BnbContext *ctx, int *result) {
  *result = 3;
  Model *m = ctx->model;
  const int n = ctx->lp.ncols;
  const bool saved = !ctx->no_basis && ctx->iwork_size >= (int64_t)n + ctx->lp.nrows + cp_num_cuts(m) &&
                     VQgetBasis(m, ctx->iwork, ctx->iwork + n) == 0;
  std::vector<int32_t> basis;
  if (saved) basis.assign(ctx->iwork, ctx->iwork + n + ctx->lp.nrows + cp_num_cuts(m));
  const int rc = bnb_solve_reduced_problem_node(ctx, result, 1);
  if (saved && (rc || *result)) VQloadBasis(m, basis.data(), basis.data() + n);
  return rc;
}
